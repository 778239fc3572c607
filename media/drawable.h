// Things of a fixed size that draw themselves onto the current canvas with their
// top-left at a given point: pictures and icons. The name is not copied: it points
// into a description or a file name that outlives the drawable.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "media/color.h"

class CDrawable {
 public:
  CDrawable() = default;
  explicit CDrawable(const char* name) : mName(name) {}
  virtual ~CDrawable() = default;
  CDrawable(const CDrawable&) = delete;
  CDrawable& operator=(const CDrawable&) = delete;

  virtual CColor colorAt(const CPoint& p) { return colorAt(p.x, p.y); }
  virtual CColor colorAt(int16_t x, int16_t y) = 0;
  virtual bool hasAlpha() = 0;
  virtual uint8_t alphaAt(const CPoint& p) { return alphaAt(p.x, p.y); }
  virtual uint8_t alphaAt(int16_t x, int16_t y) = 0;
  virtual void draw(const CPoint& p) { draw(p.x, p.y); }
  virtual void draw(int16_t x, int16_t y) = 0;

  const char* getName() const { return mName; }
  void setName(const char* name) { mName = name; }
  // The same pointer, or both set and equal.
  bool hasName(const char* text) const;
  const CSize& getSize() const { return mSize; }
  int16_t getWidth() const { return mSize.width; }
  int16_t getHeight() const { return mSize.height; }
  // Centred in a box of `box` placed at the canvas origin; each half cut toward zero.
  void drawCentred(const CSize& box) {
    draw(int16_t((box.width - mSize.width) / 2), int16_t((box.height - mSize.height) / 2));
  }

 protected:
  const char* mName = nullptr;
  CSize mSize;
};
