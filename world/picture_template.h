// Picture templates: templates that own a bitmap cut into views and frames. Floors,
// roofs, carpets, walls and object templates are picture templates.
//
// Symmetry gives the number of views, one per quarter turn of the area view or
// shared: stNone 4, stPoint 1, stLine 2 (one for even, one for odd rotations); 0
// until settled. A still picture has its views side by side in one row; an animated
// one has one row per view with its frames side by side, in the first 1/views of the
// bitmap's width. Frame size from the bitmap's W x H (integer division):
//   width  = W / 4 (stNone), W (stPoint), W / 2 (stLine), then / frames;
//   height = H, or with 2 frames or more H / 4 (stNone), H / 2 (stLine).
// The frame of view v: column v (stNone), v mod 2 (stLine) or 0; animated templates
// step one frame per frameDelayMin + 1 ticks of the view, in row v.
//
// Keys: "Bitmap" (else the library's bitmaps section + "." + name), "Symmetry",
// "Frames" (default 1; 0 counts as 1), "FrameDelay" minimum and random range (only
// with 2 frames or more), "Height".
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "media/color.h"
#include "world/template.h"

class CPicture;

enum { stNone = 1, stPoint = 2, stLine = 3 };

class CPictureTemplate : public CTemplate {
 public:
  explicit CPictureTemplate(const CDescriptionNode& node);

  // Called once by the loader with the template's node; per kind.
  virtual void prepare(const CDescriptionNode& /*node*/) {}
  // Draws the current frame of the view at the canvas origin; nothing without a bitmap.
  virtual void drawFrame(int view);

  // The library defaults, the bitmap from its section, then the frame size.
  void resolveDefaults(const char* names, const char* comments, const char* pictures, const char* bitmaps,
                       const char* sounds);
  void computeFrameSize();
  // Source rectangle of the current frame of a view (0 to 3).
  CRect frameRect(int view) const;
  // Whether the frame's pixel under `point` has an alpha above 15; false outside it.
  bool hitTest(int view, const CPoint& point) const;
  bool isAnimated() const { return mFrames > 1; }
  // The minimum, plus a random share of the range when there is one.
  uint8_t frameDelay() const;
  // Computed from the bitmap on first call and kept; black without a bitmap.
  CColor averageColor();

  CPicture* bitmap() const { return mBitmap; }
  int32_t symmetry() const { return mSymmetry; }
  uint8_t frames() const { return mFrames; }
  uint8_t frameDelayMin() const { return mFrameDelayMin; }
  uint8_t frameDelayRange() const { return mFrameDelayRange; }
  const CSize& frameSize() const { return mFrameSize; }
  int16_t height() const { return mHeight; }

 protected:
  CPicture* mBitmap = nullptr;
  int32_t mSymmetry;
  uint8_t mFrames;
  uint8_t mFrameDelayMin = 0;
  uint8_t mFrameDelayRange = 0;
  CSize mFrameSize;
  int16_t mHeight;

 private:
  CColor mAverageColor;
  uint8_t mAverageComputed = 0;
};
