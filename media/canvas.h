// Canvases: rectangular surfaces of RGB565 pixels with the drawing state every
// drawing operation goes through: an origin, a clip rectangle, an optional pixel
// filter and an opacity. One canvas at a time is current; pictures and icons always
// draw into it.
//
// The clip is in surface coordinates (the origin does not apply to it). A canvas
// without pixels has an empty clip, so nothing is ever written through it.
//
// Sections: ---- CCanvas ----, ---- CMemoryCanvas ----, ---- CBufferCanvas ----
#pragma once

#include <cstdint>

#include "core/geometry.h"

class CFilter;

// ---- CCanvas ----

class CCanvas {
 public:
  CCanvas() = default;
  // Stops being current, so no drawing reaches a deleted canvas.
  virtual ~CCanvas();
  CCanvas(const CCanvas&) = delete;
  CCanvas& operator=(const CCanvas&) = delete;

  // No origin, no clip and no bounds check: callers pass points inside the canvas.
  virtual uint16_t* pixelAddress(int16_t x, int16_t y) const { return mPixels + int32_t(y) * mStride + x; }
  virtual void makeCurrent();
  virtual void resetOrigin() { mOrigin.set(0, 0); }
  virtual void setOrigin(const CPoint& origin) { mOrigin = origin; }
  virtual void resetClip() { mClip.set(0, 0, mSize.width, mSize.height); }
  // The rectangle cut to the canvas; true when something is left.
  virtual bool setClip(const CRect& rect);

  uint16_t* pixelAddress(const CPoint& p) const { return pixelAddress(p.x, p.y); }
  const CSize& getSize() const { return mSize; }
  int16_t getStride() const { return mStride; }
  const CPoint& getOrigin() const { return mOrigin; }
  const CRect& getClipRect() const { return mClip; }
  CFilter* getFilter() const { return mFilter; }
  void setFilter(CFilter* filter) { mFilter = filter; }
  uint8_t getOpacity() const { return mOpacity; }
  void setOpacity(uint8_t opacity) { mOpacity = opacity; }
  // Narrows the clip (no origin); true when something is left.
  bool intersectClip(const CRect& rect);

 protected:
  uint16_t* mPixels = nullptr;
  int16_t mStride = 0;
  CPoint mOrigin;
  CSize mSize;
  CRect mClip;
  CFilter* mFilter = nullptr;
  uint8_t mOpacity = 255;
};

// Null until a canvas is made current; cleared when that canvas is deleted.
extern CCanvas* currentCanvas;

// ---- CMemoryCanvas ----

// The base of off-screen canvases: sizing sets the clip to the whole canvas.
class CMemoryCanvas : public CCanvas {
 public:
  virtual void release() { setSize(CSize()); }
  virtual void setSize(const CSize& size);
};

// ---- CBufferCanvas ----

// Pixels in a zeroed buffer of its own; an empty size, or a buffer that cannot be
// had, leaves no pixels and an empty clip.
class CBufferCanvas : public CMemoryCanvas {
 public:
  explicit CBufferCanvas(const CSize& size) { setSize(size); }
  ~CBufferCanvas() override;

  void setSize(const CSize& size) override;
};
