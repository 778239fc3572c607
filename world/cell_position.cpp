/*
 * Does the arithmetic and byte streaming for cell positions, sizes and rectangles. Sums are worked
 * out in int and only then clamped or cut to a byte, and the rectangle's stream form is built from
 * those of its origin and size.
 */
#include "world/cell_position.h"

#include "core/description.h"

// ---- cell offsets ----

CCellOffset packCellPair(int column, int row) {
  CCellOffset offset;
  offset.column = int8_t(column);
  offset.row = int8_t(row);
  return offset;
}

// An offset of -128 stays -128, as 128 does not fit a signed byte.
CCellOffset negateCellOffset(const CCellOffset& offset) { return packCellPair(-offset.column, -offset.row); }

CCellOffset parseCellOffset(const CDescriptionNode& node) { return packCellPair(node.intValue(0), node.intValue(1)); }

// ---- CCellPos ----

namespace {
// Takes an int so that sums outside a byte arrive intact: 120 + 20 gives 127, and 3 - 5 gives 0.
uint8_t clampCoordinate(int v) {
  return uint8_t(v <= 0 ? 0 : v >= CCellPos::kMaxCoordinate ? CCellPos::kMaxCoordinate : v);
}
}  // namespace

void CCellPos::read(CInputStream& in) {
  mColumn = in.readU8();
  mRow = in.readU8();
}

void CCellPos::write(COutputStream& out) const {
  out.writeU8(mColumn);
  out.writeU8(mRow);
}

void CCellPos::offsetBy(const CCellOffset& offset) {
  set(clampCoordinate(mColumn + offset.column), clampCoordinate(mRow + offset.row));
}

CCellOffset CCellPos::difference(const CCellPos& other) const {
  // Exact while both positions lie in 0..127; beyond that it can wrap, as 200 - 10 = 190 becomes
  // -66.
  return packCellPair(mColumn - other.mColumn, mRow - other.mRow);
}

// ---- CCellSize ----

void CCellSize::read(CInputStream& in) {
  mWidth = in.readU8();
  mHeight = in.readU8();
}

void CCellSize::write(COutputStream& out) const {
  out.writeU8(mWidth);
  out.writeU8(mHeight);
}

// ---- CCellRect ----

void CCellRect::read(CInputStream& in) {
  // Same order as in write: origin, then size.
  mOrigin.read(in);
  mSize.read(in);
}

void CCellRect::write(COutputStream& out) const {
  mOrigin.write(out);
  mSize.write(out);
}

// Both corners are included, hence the + 1: (5, 2) and (3, 6) give left 3, top 2, width 3, height
// 5.
void CCellRect::setCorners(const CCellPos& a, const CCellPos& b) {
  int left = a.column() < b.column() ? a.column() : b.column();
  int right = a.column() < b.column() ? b.column() : a.column();
  int top = a.row() < b.row() ? a.row() : b.row();
  int bottom = a.row() < b.row() ? b.row() : a.row();
  set(uint8_t(left), uint8_t(top), uint8_t(right - left + 1), uint8_t(bottom - top + 1));
}

CCellPos CCellRect::center() const { return CCellPos(uint8_t(left() + width() / 2), uint8_t(top() + height() / 2)); }

bool CCellRect::contains(const CCellPos& cell) const {
  // The right and bottom ends are exclusive, so an empty rectangle contains no cell.
  return left() <= cell.column() && cell.column() < left() + width() && top() <= cell.row() &&
         cell.row() < top() + height();
}

bool CCellRect::intersects(const CCellRect& other) const {
  auto larger = [](int a, int b) { return a > b ? a : b; };
  auto smaller = [](int a, int b) { return a < b ? a : b; };
  // The overlap runs from the larger start to the smaller end; the strict comparison also makes an
  // empty rectangle meet nothing.
  return larger(left(), other.left()) < smaller(left() + width(), other.left() + other.width()) &&
         larger(top(), other.top()) < smaller(top() + height(), other.top() + other.height());
}
