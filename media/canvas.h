// Canvases: rectangles of RGB565 pixels with the drawing state every drawing
// operation goes through. The state persists between operations, so callers set
// what they need first.
//
// Which state each operation uses:
//   pixelAddress, getPixel      none: no origin, no clip, no bounds check
//   putPixel, hline, vline,     the origin is added, the clip applies, and each pixel
//   fill, line, frame,          follows the solid-colour rules below
//   frameMargins
//   move                        the clip applies to the destination; with a filter
//                               set nothing is moved; opacity is ignored
//   blit                        the clip applies to the destination; each pixel goes
//                               through the filter's filtered(), when there is one;
//                               opacity is ignored
// The clip is in surface coordinates: the origin never applies to it.
//
// How a solid colour reaches a pixel:
//   opacity 255   with a filter, its colourOnto decides (it may ignore the colour, or
//                 write nothing); without, the packed colour is stored
//   opacity 0     nothing is written
//   otherwise     blendColor at the opacity; the filter is not consulted
//
// Coordinates and sizes are int16 and the origin is added with a cut to int16; the
// clipping itself is worked out in full, so no rectangle, however large or
// negative, reaches outside the clip.
//
// One canvas at a time is current: pictures, icons and fonts draw into it. Deleting
// the current canvas leaves none current, and drawables draw nothing then.
//
// Sections: ---- CCanvas ----, ---- CMemoryCanvas ----, ---- CBufferCanvas ----,
// ---- CHandleCanvas ----
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "media/color.h"

class CFilter;
class CMemoryBlock;

// ---- CCanvas ----

class CCanvas {
 public:
  // No pixels, size 0 x 0, an empty clip, black colours, no filter, opaque.
  CCanvas() = default;
  virtual ~CCanvas();
  CCanvas(const CCanvas&) = delete;
  CCanvas& operator=(const CCanvas&) = delete;

  virtual uint16_t* pixelAddress(int16_t x, int16_t y) const { return mPixels + y * mStride + x; }
  virtual void makeCurrent();
  virtual void resetOrigin() { mOrigin.set(0, 0); }
  virtual void setOrigin(const CPoint& origin) { mOrigin = origin; }
  virtual void resetClip() { mClip.set(mSize); }
  // The rectangle within the canvas; false when that leaves nothing.
  virtual bool setClip(const CRect& rect);
  // Bracket drawing: the display maps its frame buffer, a handle canvas locks its block.
  virtual void beginDraw() {}
  virtual void endDraw() {}
  virtual CColor getPixel(int16_t x, int16_t y) const { return CColor::fromPixel(*pixelAddress(x, y)); }
  virtual void putPixel(int16_t x, int16_t y);
  // Runs of `length` pixels rightward and downward from the point; none for 0 or less.
  virtual void hline(int16_t x, int16_t y, int16_t length);
  virtual void vline(int16_t x, int16_t y, int16_t length);
  // Bresenham, both ends included; a tie of the distances makes x the major axis.
  virtual void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
  // Top and bottom rows, then the sides between them: a rectangle one pixel high
  // gets its row twice.
  virtual void frame(const CRect& rect);
  virtual void fill(const CRect& rect);
  // The four bands of the margins inside the rectangle: top rows, bottom rows, then
  // left and right columns between them.
  virtual void frameMargins(const CRect& rect, const CMargins& margins);
  // Copies a rectangle within this canvas; overlaps are safe.
  virtual void move(const CRect& source, const CPoint& destination);
  // Copies a rectangle of another canvas (a move when it is this one). Only the part
  // inside the source canvas is copied, to the place that part has in the rectangle.
  virtual void blit(CCanvas* source, const CRect& sourceRect, const CPoint& destination);

  uint16_t* pixelAddress(const CPoint& p) const { return pixelAddress(p.x, p.y); }
  void drawLine(const CPoint& from, const CPoint& to) { line(from.x, from.y, to.x, to.y); }
  // Narrows the clip; false when that leaves nothing.
  bool intersectClip(const CRect& rect);

  const CSize& getSize() const { return mSize; }
  // The first pixel; null when the canvas has none (the display outside a bracket).
  uint16_t* getPixels() const { return mPixels; }
  // Pixels from one row to the next, for drawables that walk the rows themselves.
  int16_t getStride() const { return mStride; }
  const CPoint& getOrigin() const { return mOrigin; }
  const CRect& getClipRect() const { return mClip; }
  const CColor& getForeColor() const { return mForeColor; }
  const CColor& getBackColor() const { return mBackColor; }
  const CColor& getTextColor() const { return mTextColor; }
  CFilter* getFilter() const { return mFilter; }
  uint8_t getOpacity() const { return mOpacity; }
  void setForeColor(const CColor& colour) { mForeColor.assign(colour); }
  void setBackColor(const CColor& colour) { mBackColor.assign(colour); }
  void setTextColor(const CColor& colour) { mTextColor.assign(colour); }
  // Not owned.
  void setFilter(CFilter* filter) { mFilter = filter; }
  void setOpacity(uint8_t opacity) { mOpacity = opacity; }

 protected:
  // `count` pixels from `first`, `step` apart, by the solid-colour rules.
  void solidRun(uint16_t* first, int count, int step, const CColor& colour) const;
  // The clipped part of a run of hline (across) or vline from (x, y) plus the
  // origin: its first pixel and count; false when nothing of it is drawn.
  bool clipRun(int16_t x, int16_t y, int16_t length, bool across, int16_t& px, int16_t& py, int& count) const;

  uint16_t* mPixels = nullptr;  // not owned by the base
  int16_t mStride = 0;
  CPoint mOrigin;
  CSize mSize;
  CRect mClip;

 private:
  CColor mForeColor;
  CColor mBackColor;
  CColor mTextColor;
  CFilter* mFilter = nullptr;
  uint8_t mOpacity = 255;
};

// The canvas pictures, icons and fonts draw into; set by makeCurrent, null when
// there is none.
extern CCanvas* currentCanvas;

// ---- CMemoryCanvas ----

// An off-screen canvas: its pixels come with its size.
class CMemoryCanvas : public CCanvas {
 public:
  virtual void release() { setSize(CSize()); }
  // Size and clip follow; the subclasses provide the pixels, and a canvas that
  // cannot get them stays 0 x 0 with an empty clip.
  virtual void setSize(const CSize& size) {
    mSize = size;
    mClip.set(size);
  }
  // The display's blit of this canvas, when there is a display.
  virtual void copyToDisplay(const CRect& rect, const CPoint& point);

  // Tests watch what reaches the display: while an observer is set, every
  // copyToDisplay reports its canvas, rectangle and point to it first, with or
  // without a display. Null, the default, turns it off.
  using CopyObserver = void (*)(const CMemoryCanvas& canvas, const CRect& rect, const CPoint& point, void* userData);
  static void setCopyObserver(CopyObserver observer, void* userData);
};

// ---- CBufferCanvas ----

// Pixels in a buffer of its own, zeroed whenever the size is set.
class CBufferCanvas : public CMemoryCanvas {
 public:
  explicit CBufferCanvas(const CSize& size) { CBufferCanvas::setSize(size); }
  ~CBufferCanvas() override;

  void setSize(const CSize& size) override;
};

// ---- CHandleCanvas ----

// Pixels in a block of the movable memory, zeroed whenever the size is set and
// locked between beginDraw and endDraw.
class CHandleCanvas : public CMemoryCanvas {
 public:
  CHandleCanvas() = default;
  explicit CHandleCanvas(const CSize& size) { CHandleCanvas::setSize(size); }
  ~CHandleCanvas() override;

  void beginDraw() override;
  void endDraw() override;
  void setSize(const CSize& size) override;

  CMemoryBlock* getBlock() const { return mBlock; }

 private:
  void dropBlock();

  CMemoryBlock* mBlock = nullptr;  // owned
};
