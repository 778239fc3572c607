/*
 * Reads, writes, parses and scales the geometry types, and computes the rectangle operations that
 * are not inline. Rectangles and margins hand streaming and scaling to the points and sizes they
 * hold, so a change to the point or size stream form changes theirs too. Results are cut to 16
 * bits and not clamped, so a size can come out negative.
 */
#include "core/geometry.h"

#include "core/description.h"
#include "media/ratio.h"

namespace {
int smaller(int a, int b) { return a < b ? a : b; }
int larger(int a, int b) { return a > b ? a : b; }
}  // namespace

// ---- CPoint ----

void CPoint::read(CInputStream& in) {
  x = in.readI16();
  y = in.readI16();
}

void CPoint::write(COutputStream& out) const {
  // The cast keeps the bit pattern, so a negative value survives the round trip: -1 is written as
  // 0xFFFF and readI16 gives -1 again.
  out.writeU16(uint16_t(x));
  out.writeU16(uint16_t(y));
}

void CPoint::parse(const CDescriptionNode& node) {
  x = node.scaledValue(0, 0);
  y = node.scaledValue(1, 0);
}

uint32_t CPoint::squaredDistanceTo(const CPoint& p) const {
  // A negative difference wraps to a large unsigned number, yet its square is right modulo 2^32:
  // -3 still gives 9. Even the largest difference, 65535, has a square that fits.
  uint32_t dx = uint32_t(x - p.x), dy = uint32_t(y - p.y);
  return dx * dx + dy * dy;
}

void CPoint::scale(const CRatio& ratio) {
  x = ratio.scale(x);
  y = ratio.scale(y);
}

// ---- CSize ----

void CSize::read(CInputStream& in) {
  width = in.readI16();
  height = in.readI16();
}

void CSize::write(COutputStream& out) const {
  out.writeU16(uint16_t(width));
  out.writeU16(uint16_t(height));
}

void CSize::parse(const CDescriptionNode& node) {
  width = node.scaledValue(0, 0);
  // The count is tested, not the value, so a height given as 0 stays 0 instead of taking the
  // width.
  height = node.valueCount() > 1 ? node.scaledValue(1, 0) : width;
}

void CSize::scale(const CRatio& ratio) {
  width = ratio.scale(width);
  height = ratio.scale(height);
}

// ---- CRect ----

CRect::CRect(const CDescriptionNode& node) {
  if (node.valueCount() < 4) {
    mSize.set(node.scaledValue(0, 0), node.scaledValue(1, 0));
    return;
  }
  mPosition.set(node.scaledValue(0, 0), node.scaledValue(1, 0));
  mSize.set(node.scaledValue(2, 0), node.scaledValue(3, 0));
}

void CRect::read(CInputStream& in) {
  mPosition.read(in);
  mSize.read(in);
}

void CRect::write(COutputStream& out) const {
  mPosition.write(out);
  mSize.write(out);
}

void CRect::unite(const CRect& rect) {
  // Edges are compared as int, one past the last point, so sums beyond 16 bits don't wrap before
  // the comparison. Uniting (0, 0, 10, 10) with (20, 5, 5, 5) gives x 0, y 0, width 25, height 10.
  int x = smaller(left(), rect.left()), y = smaller(top(), rect.top());
  int w = larger(left() + width(), rect.left() + rect.width()) - x;
  int h = larger(top() + height(), rect.top() + rect.height()) - y;
  set(int16_t(x), int16_t(y), int16_t(w), int16_t(h));
}

CRect CRect::deflated(int n) const {
  // The size changes by twice n because both opposite sides move: (10, 10, 20, 20) deflated by 3
  // is (13, 13, 14, 14).
  int16_t twice = geom::mul(n, 2);
  return CRect(CPoint(geom::add(left(), n), geom::add(top(), n)),
               CSize(geom::sub(width(), twice), geom::sub(height(), twice)));
}

CRect CRect::inflated(int n) const {
  int16_t twice = geom::mul(n, 2);
  return CRect(CPoint(geom::sub(left(), n), geom::sub(top(), n)),
               CSize(geom::add(width(), twice), geom::add(height(), twice)));
}

CRect CRect::deflated(const CMargins& m) const {
  // Only the left and top margins move the corner, while the size loses both sides: (0, 0, 100,
  // 50) with margins 5, 10, 15, 20 becomes (5, 10, 80, 20).
  return CRect(CPoint(geom::add(left(), m.leftTop().width), geom::add(top(), m.leftTop().height)),
               CSize(geom::sub(width(), m.horizontal()), geom::sub(height(), m.vertical())));
}

CRect CRect::inflated(const CMargins& m) const {
  return CRect(CPoint(geom::sub(left(), m.leftTop().width), geom::sub(top(), m.leftTop().height)),
               CSize(geom::add(width(), m.horizontal()), geom::add(height(), m.vertical())));
}

void CRect::scale(const CRatio& ratio) {
  mPosition.scale(ratio);
  mSize.scale(ratio);
}

// ---- CMargins ----

void CMargins::read(CInputStream& in) {
  mLeftTop.read(in);
  mRightBottom.read(in);
}

void CMargins::write(COutputStream& out) const {
  mLeftTop.write(out);
  mRightBottom.write(out);
}

void CMargins::parse(const CDescriptionNode& node) {
  switch (node.valueCount()) {
    case 1: {
      int16_t n = node.scaledValue(0, 0);
      mLeftTop.set(n, n);
      mRightBottom.set(n, n);
      break;
    }
    case 2:
      mLeftTop.set(node.scaledValue(0, 0), node.scaledValue(1, 0));
      mRightBottom = mLeftTop;
      break;
    case 4:
      mLeftTop.set(node.scaledValue(0, 0), node.scaledValue(1, 0));
      mRightBottom.set(node.scaledValue(2, 0), node.scaledValue(3, 0));
      break;
    // Margins being built from a node keep their initial zeros here.
    default:
      break;
  }
}

void CMargins::scale(const CRatio& ratio) {
  mLeftTop.scale(ratio);
  mRightBottom.scale(ratio);
}
