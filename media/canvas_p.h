// Clipping shared by the canvas and the display, worked out in full int arithmetic.
#pragma once

#include <algorithm>

#include "core/geometry.h"

namespace canvas_detail {

// A rectangle in full int arithmetic, so clipping never wraps.
struct Area {
  int x, y, w, h;
  bool isEmpty() const { return w <= 0 || h <= 0; }
};

inline Area areaOf(const CRect& r) { return {r.left(), r.top(), r.width(), r.height()}; }
inline Area areaOf(const CSize& s) { return {0, 0, s.width, s.height}; }

inline Area intersected(const Area& a, const Area& b) {
  int x = std::max(a.x, b.x), y = std::max(a.y, b.y);
  return {x, y, std::min(a.x + a.w, b.x + b.w) - x, std::min(a.y + a.h, b.y + b.h) - y};
}

// Only for areas inside a canvas, whose members fit int16.
inline CRect rectOf(const Area& a) {
  return a.isEmpty() ? CRect() : CRect(CPoint(int16_t(a.x), int16_t(a.y)), CSize(int16_t(a.w), int16_t(a.h)));
}

// The part of `sourceRect` inside the source bounds whose target, at `destination`
// plus its offset within `sourceRect`, lies inside `clip`. `target` gets its target
// corner.
inline Area copiedArea(const CRect& sourceRect, const CSize& sourceSize, const CRect& clip,
                       const CPoint& destination, int& targetX, int& targetY) {
  Area r = intersected(areaOf(sourceRect), areaOf(sourceSize));
  if (r.isEmpty()) return r;
  Area clipInSource{clip.left() - destination.x + sourceRect.left(), clip.top() - destination.y + sourceRect.top(),
                    clip.width(), clip.height()};
  r = intersected(r, clipInSource);
  targetX = destination.x + (r.x - sourceRect.left());
  targetY = destination.y + (r.y - sourceRect.top());
  return r;
}

}  // namespace canvas_detail
