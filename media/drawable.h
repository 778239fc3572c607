// Things of a fixed size that draw themselves onto the current canvas (pictures,
// icons), with their top-left at the given point. They apply the canvas's origin,
// clip, opacity and filter themselves, and draw nothing while no canvas is current.
//
// The name is not copied: it points into description text or a set's file names.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/geometry.h"
#include "core/strings.h"
#include "media/color.h"

class CDrawable {
 public:
  virtual ~CDrawable() = default;
  CDrawable(const CDrawable&) = delete;
  CDrawable& operator=(const CDrawable&) = delete;

  // Not const: a picture loads its pixels on first use. Each point form passes its
  // point on to the coordinate form, which every drawable provides.
  virtual CColor colorAt(const CPoint& p) { return colorAt(p.x, p.y); }
  virtual CColor colorAt(int16_t x, int16_t y) = 0;
  virtual bool hasAlpha() = 0;
  virtual uint8_t alphaAt(const CPoint& p) { return alphaAt(p.x, p.y); }
  virtual uint8_t alphaAt(int16_t x, int16_t y) = 0;
  virtual void draw(const CPoint& p) { draw(p.x, p.y); }
  virtual void draw(int16_t x, int16_t y) = 0;

  const char* getName() const { return mName; }
  void setName(const char* name) { mName = name; }
  // The same pointer, or both non-null and equal texts.
  bool hasName(const char* text) const { return namesEqual(mName, text); }
  const CSize& getSize() const { return mSize; }
  int16_t getWidth() const { return mSize.width; }
  int16_t getHeight() const { return mSize.height; }

  // Centred on the point, each half of the size cut toward zero.
  void drawCentredAt(const CPoint& p) { draw(p - mSize / 2); }
  // Centred in a box at the canvas origin.
  void drawCentred(const CSize& box) {
    draw(int16_t((box.width - mSize.width) / 2), int16_t((box.height - mSize.height) / 2));
  }
  void drawCentredInRect(const CRect& r) { drawCentredAt(r.center()); }

 protected:
  explicit CDrawable(const char* name = nullptr, const CSize& size = CSize()) : mName(name), mSize(size) {}

  const char* mName;
  CSize mSize;
};
