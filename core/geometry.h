// Positions, extents, rectangles and borders, in signed 16-bit screen or design units.
//
// Arithmetic is done in 32 bits and stored back into the 16-bit members by
// two's-complement truncation, never saturated. Division truncates toward zero
// after cutting the divisor to 16 bits; a divisor that is 0 then leaves the value
// as it was. A rectangle's right and bottom are inclusive: (10, 20, 1, 1) covers the
// single point (10, 20) and has right() 10.
//
// Stream forms, little-endian int16s, no header: CPoint x, y; CSize width, height;
// CRect its point then its size; CMargins left, top, right, bottom.
//
// Built from a description node, every value passes through the design scale
// (CDescriptionNode::scaledValue).
//
// Sections: ---- arithmetic ----, ---- CPoint ----, ---- CSize ----, ---- CRect ----,
// ---- CMargins ----, ---- inline definitions ----
#pragma once

#include <cstdint>

#include "core/stream.h"

class CDescriptionNode;
class CRatio;
class CSize;
class CRect;

// ---- arithmetic ----

namespace geom {
// Unsigned 32-bit arithmetic wraps where signed would overflow; the cut to int16
// keeps the low 16 bits either way.
inline int16_t add(int a, int b) { return int16_t(uint32_t(a) + uint32_t(b)); }
inline int16_t sub(int a, int b) { return int16_t(uint32_t(a) - uint32_t(b)); }
inline int16_t mul(int a, int b) { return int16_t(uint32_t(a) * uint32_t(b)); }
inline int16_t div(int a, int b) {
  int16_t divisor = int16_t(b);
  return divisor ? int16_t(a / divisor) : int16_t(a);
}
}  // namespace geom

// ---- CPoint ----

class CPoint : public CStreamable {
 public:
  CPoint() = default;
  CPoint(int16_t x, int16_t y) : x(x), y(y) {}
  explicit CPoint(const CDescriptionNode& node) { parse(node); }

  void read(CInputStream& in) override;
  void write(COutputStream& out) const override;

  void set(int16_t newX, int16_t newY) { x = newX, y = newY; }
  void parse(const CDescriptionNode& node);
  CRect toRect(const CSize& size) const;
  CRect centeredRect(const CSize& size) const;
  bool isInside(const CRect& rect) const;
  uint32_t squaredDistanceTo(const CPoint& p) const;
  void scale(const CRatio& ratio);

  CPoint& operator+=(const CPoint& p) {
    x = geom::add(x, p.x);
    y = geom::add(y, p.y);
    return *this;
  }
  CPoint& operator-=(const CPoint& p) {
    x = geom::sub(x, p.x);
    y = geom::sub(y, p.y);
    return *this;
  }
  CPoint& operator+=(const CSize& s);
  CPoint& operator-=(const CSize& s);
  CPoint& operator*=(int n) {
    x = geom::mul(x, n);
    y = geom::mul(y, n);
    return *this;
  }
  CPoint& operator/=(int n) {
    x = geom::div(x, n);
    y = geom::div(y, n);
    return *this;
  }
  CPoint operator-() const { return CPoint(geom::sub(0, x), geom::sub(0, y)); }
  CPoint operator+(const CPoint& p) const { return CPoint(*this) += p; }
  CPoint operator-(const CPoint& p) const { return CPoint(*this) -= p; }
  CPoint operator+(const CSize& s) const;
  CPoint operator-(const CSize& s) const;
  CPoint operator*(int n) const { return CPoint(*this) *= n; }
  CPoint operator/(int n) const { return CPoint(*this) /= n; }
  bool operator==(const CPoint& p) const { return x == p.x && y == p.y; }

  int16_t x = 0;
  int16_t y = 0;
};

// ---- CSize ----

class CSize : public CStreamable {
 public:
  CSize() = default;
  CSize(int16_t width, int16_t height) : width(width), height(height) {}
  explicit CSize(const CDescriptionNode& node) { parse(node); }

  void read(CInputStream& in) override;
  void write(COutputStream& out) const override;

  void set(int16_t newWidth, int16_t newHeight) { width = newWidth, height = newHeight; }
  void clear() { width = height = 0; }
  void makeNonNegative() {
    if (width < 0) width = 0;
    if (height < 0) height = 0;
  }
  // More than one value: width, height; else both are value 0.
  void parse(const CDescriptionNode& node);
  bool isEmpty() const { return width <= 0 || height <= 0; }
  int32_t area() const { return width < 0 || height < 0 ? 0 : int32_t(width) * height; }
  CPoint center() const { return CPoint(int16_t(width / 2), int16_t(height / 2)); }
  bool contains(const CPoint& p) const { return p.x >= 0 && p.x < width && p.y >= 0 && p.y < height; }
  void scale(const CRatio& ratio);

  CSize& operator+=(const CSize& s) {
    width = geom::add(width, s.width);
    height = geom::add(height, s.height);
    return *this;
  }
  CSize& operator-=(const CSize& s) {
    width = geom::sub(width, s.width);
    height = geom::sub(height, s.height);
    return *this;
  }
  CSize& operator*=(int n) {
    width = geom::mul(width, n);
    height = geom::mul(height, n);
    return *this;
  }
  CSize& operator/=(int n) {
    width = geom::div(width, n);
    height = geom::div(height, n);
    return *this;
  }
  CSize operator+(const CSize& s) const { return CSize(*this) += s; }
  CSize operator-(const CSize& s) const { return CSize(*this) -= s; }
  CSize operator*(int n) const { return CSize(*this) *= n; }
  CSize operator/(int n) const { return CSize(*this) /= n; }
  bool operator==(const CSize& s) const { return width == s.width && height == s.height; }

  int16_t width = 0;
  int16_t height = 0;
};

// ---- CRect ----

class CMargins;

class CRect : public CStreamable {
 public:
  CRect() = default;
  CRect(const CPoint& position, const CSize& size) : mPosition(position), mSize(size) {}
  // Fewer than four values: at (0, 0) with the size of values 0 and 1 (0 when
  // missing); four or more: x, y, width, height.
  explicit CRect(const CDescriptionNode& node);

  void read(CInputStream& in) override;
  void write(COutputStream& out) const override;

  void clear() { mPosition.set(0, 0), mSize.clear(); }
  void set(int16_t x, int16_t y, int16_t w, int16_t h) { mPosition.set(x, y), mSize.set(w, h); }
  void set(int16_t w, int16_t h) { set(0, 0, w, h); }
  void set(const CPoint& position, const CSize& size) { mPosition = position, mSize = size; }
  void set(const CSize& size) { set(CPoint(), size); }
  void get(int16_t& x, int16_t& y, int16_t& w, int16_t& h) const {
    x = left(), y = top(), w = width(), h = height();
  }
  void getEdges(int16_t& l, int16_t& t, int16_t& r, int16_t& b) const {
    l = left(), t = top(), r = right(), b = bottom();
  }

  CPoint& topLeft() { return mPosition; }
  const CPoint& topLeft() const { return mPosition; }
  CSize& size() { return mSize; }
  const CSize& size() const { return mSize; }
  int16_t left() const { return mPosition.x; }
  int16_t top() const { return mPosition.y; }
  int16_t width() const { return mSize.width; }
  int16_t height() const { return mSize.height; }
  int16_t right() const { return int16_t(mPosition.x + mSize.width - 1); }
  int16_t bottom() const { return int16_t(mPosition.y + mSize.height - 1); }
  void setWidth(int16_t w) { mSize.width = w; }
  void setHeight(int16_t h) { mSize.height = h; }
  CPoint topRight() const { return CPoint(right(), top()); }
  CPoint bottomLeft() const { return CPoint(left(), bottom()); }
  CPoint bottomRight() const { return CPoint(right(), bottom()); }
  CPoint center() const { return CPoint(int16_t(left() + width() / 2), int16_t(top() + height() / 2)); }
  void makeNonNegative() { mSize.makeNonNegative(); }
  bool isEmpty() const { return mSize.isEmpty(); }
  int32_t area() const { return mSize.area(); }

  bool contains(const CPoint& p) const {
    return p.x >= left() && p.x < left() + width() && p.y >= top() && p.y < top() + height();
  }
  bool contains(const CRect& o) const {
    return o.left() >= left() && o.right() < left() + width() && o.top() >= top() && o.bottom() < top() + height();
  }
  bool isInside(const CRect& rect) const { return rect.contains(*this); }
  // Inline: the area view asks these of every sprite and tile it walks.
  bool intersects(const CRect& rect) const { return overlapWidth(rect) > 0 && overlapHeight(rect) > 0; }
  int32_t overlapArea(const CRect& rect) const {
    int16_t w = overlapWidth(rect), h = overlapHeight(rect);
    return w > 0 && h > 0 ? int32_t(w) * h : 0;
  }
  // A rectangle that does not overlap gives a size of 0 or less, left so: isEmpty holds.
  void intersect(const CRect& rect) {
    int16_t w = overlapWidth(rect), h = overlapHeight(rect);
    mPosition.set(left() > rect.left() ? left() : rect.left(), top() > rect.top() ? top() : rect.top());
    mSize.set(w, h);
  }
  // Empty rectangles take part too: uniting with (0, 0, 0, 0) reaches to the origin.
  void unite(const CRect& rect);
  CRect deflated(int n) const;
  CRect inflated(int n) const;
  CRect deflated(const CMargins& margins) const;
  CRect inflated(const CMargins& margins) const;
  void centerOn(const CPoint& p) {
    mPosition.set(geom::sub(p.x, width() / 2), geom::sub(p.y, height() / 2));
  }
  // The four members each; the right edge is not scaled as such.
  void scale(const CRatio& ratio);

  CRect& operator&=(const CRect& rect) {
    intersect(rect);
    return *this;
  }
  CRect& operator|=(const CRect& rect) {
    unite(rect);
    return *this;
  }
  CRect operator&(const CRect& rect) const { return CRect(*this) &= rect; }
  CRect operator|(const CRect& rect) const { return CRect(*this) |= rect; }
  CRect& operator+=(const CPoint& p) {
    mPosition += p;
    return *this;
  }
  CRect& operator-=(const CPoint& p) {
    mPosition -= p;
    return *this;
  }
  CRect& operator+=(const CSize& s) {
    mSize += s;
    return *this;
  }
  CRect& operator-=(const CSize& s) {
    mSize -= s;
    return *this;
  }
  CRect& operator*=(int n) {
    mPosition *= n;
    mSize *= n;
    return *this;
  }
  CRect& operator/=(int n) {
    mPosition /= n;
    mSize /= n;
    return *this;
  }
  CRect operator+(const CPoint& p) const { return CRect(*this) += p; }
  CRect operator-(const CPoint& p) const { return CRect(*this) -= p; }
  CRect operator+(const CSize& s) const { return CRect(*this) += s; }
  CRect operator-(const CSize& s) const { return CRect(*this) -= s; }
  CRect operator*(int n) const { return CRect(*this) *= n; }
  CRect operator/(int n) const { return CRect(*this) /= n; }
  bool operator==(const CRect& r) const { return mPosition == r.mPosition && mSize == r.mSize; }

 private:
  // The span both share across and down, cut to 16 bits: 0 or less when none.
  int16_t overlapWidth(const CRect& o) const {
    int end = left() + width(), otherEnd = o.left() + o.width();
    return int16_t((end < otherEnd ? end : otherEnd) - (left() > o.left() ? left() : o.left()));
  }
  int16_t overlapHeight(const CRect& o) const {
    int end = top() + height(), otherEnd = o.top() + o.height();
    return int16_t((end < otherEnd ? end : otherEnd) - (top() > o.top() ? top() : o.top()));
  }

  CPoint mPosition;
  CSize mSize;
};

// ---- CMargins ----

// leftTop holds left and top, rightBottom holds right and bottom.
class CMargins : public CStreamable {
 public:
  CMargins() = default;
  explicit CMargins(int16_t n) : mLeftTop(n, n), mRightBottom(n, n) {}
  CMargins(int16_t horizontal, int16_t vertical)
      : mLeftTop(horizontal, vertical), mRightBottom(horizontal, vertical) {}
  explicit CMargins(const CSize& s) : mLeftTop(s), mRightBottom(s) {}
  CMargins(const CSize& leftTop, const CSize& rightBottom) : mLeftTop(leftTop), mRightBottom(rightBottom) {}
  explicit CMargins(const CDescriptionNode& node) { parse(node); }

  void read(CInputStream& in) override;
  void write(COutputStream& out) const override;

  // One value: all four; two: horizontal, vertical; four: left, top, right, bottom;
  // any other count leaves the margins as they are.
  void parse(const CDescriptionNode& node);
  CSize& leftTop() { return mLeftTop; }
  const CSize& leftTop() const { return mLeftTop; }
  CSize& rightBottom() { return mRightBottom; }
  const CSize& rightBottom() const { return mRightBottom; }
  CSize size() const { return CSize(horizontal(), vertical()); }
  int16_t horizontal() const { return geom::add(mLeftTop.width, mRightBottom.width); }
  int16_t vertical() const { return geom::add(mLeftTop.height, mRightBottom.height); }
  bool isZero() const { return mLeftTop == CSize() && mRightBottom == CSize(); }
  CRect innerRect(const CRect& rect) const { return rect.deflated(*this); }
  CRect outerRect(const CRect& rect) const { return rect.inflated(*this); }
  void scale(const CRatio& ratio);

  bool operator==(const CMargins& m) const { return mLeftTop == m.mLeftTop && mRightBottom == m.mRightBottom; }

 private:
  CSize mLeftTop;
  CSize mRightBottom;
};

// ---- inline definitions ----

inline CRect CPoint::toRect(const CSize& size) const { return CRect(*this, size); }
inline CRect CPoint::centeredRect(const CSize& size) const {
  return CRect(CPoint(geom::sub(x, size.width / 2), geom::sub(y, size.height / 2)), size);
}
inline bool CPoint::isInside(const CRect& rect) const { return rect.contains(*this); }
inline CPoint& CPoint::operator+=(const CSize& s) {
  x = geom::add(x, s.width);
  y = geom::add(y, s.height);
  return *this;
}
inline CPoint& CPoint::operator-=(const CSize& s) {
  x = geom::sub(x, s.width);
  y = geom::sub(y, s.height);
  return *this;
}
inline CPoint CPoint::operator+(const CSize& s) const { return CPoint(*this) += s; }
inline CPoint CPoint::operator-(const CSize& s) const { return CPoint(*this) -= s; }
