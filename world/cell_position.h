// Cell coordinates of an area: positions (column, row), extents and rectangles of
// cells, each a byte, and cell offsets (a pair of signed bytes without a stream
// form) for moves, drags and formation members.
//
// The column grows to the east, the row to the south. A rectangle covers columns
// left .. left + width - 1 and rows top .. top + height - 1. Moving a position by an
// offset clamps each coordinate to 0..127.
//
// Stream forms: CCellPos column byte, row byte; CCellSize width byte, height byte;
// CCellRect its origin then its size (4 bytes).
//
// Sections: ---- cell offsets ----, ---- CCellPos ----, ---- CCellSize ----,
// ---- CCellRect ----
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/stream.h"

class CDescriptionNode;

// ---- cell offsets ----

struct CCellOffset {
  int8_t column = 0;
  int8_t row = 0;
};

CCellOffset packCellPair(int column, int row);
CCellOffset negateCellOffset(const CCellOffset& offset);
// Values 0 and 1 (decimal, each cut to a byte; missing values give 0).
CCellOffset parseCellOffset(const CDescriptionNode& node);

// ---- CCellPos ----

class CCellPos : public CStreamable {
 public:
  static constexpr int kMaxCoordinate = 127;

  CCellPos() = default;
  CCellPos(const CCellPos& other) = default;
  CCellPos(uint8_t column, uint8_t row) : mColumn(column), mRow(row) {}
  CCellPos& operator=(const CCellPos& other) = default;
  virtual ~CCellPos() = default;

  void read(CInputStream& in) override;
  void write(COutputStream& out) const override;

  void set(uint8_t column, uint8_t row) { mColumn = column, mRow = row; }
  void assign(const CCellPos& other) { set(other.mColumn, other.mRow); }
  void get(uint8_t& column, uint8_t& row) const { column = mColumn, row = mRow; }
  uint8_t column() const { return mColumn; }
  uint8_t row() const { return mRow; }
  bool equals(const CCellPos& other) const { return mColumn == other.mColumn && mRow == other.mRow; }
  bool notEquals(const CCellPos& other) const { return !equals(other); }
  bool operator==(const CCellPos& other) const { return equals(other); }

  // Each coordinate plus the offset, clamped to 0..127.
  void offsetBy(const CCellOffset& offset);
  // This minus `other`, each member cut to a signed byte.
  CCellOffset difference(const CCellPos& other) const;
  // (column * k, row * k): the cell's corner with k pixels per cell.
  CPoint toPoint(int k) const { return CPoint(geom::mul(mColumn, k), geom::mul(mRow, k)); }

 private:
  uint8_t mColumn = 0;
  uint8_t mRow = 0;
};

// ---- CCellSize ----

class CCellSize : public CStreamable {
 public:
  CCellSize() = default;
  CCellSize(const CCellSize& other) = default;
  CCellSize(uint8_t width, uint8_t height) : mWidth(width), mHeight(height) {}
  CCellSize& operator=(const CCellSize& other) = default;
  virtual ~CCellSize() = default;

  void read(CInputStream& in) override;
  void write(COutputStream& out) const override;

  void set(uint8_t width, uint8_t height) { mWidth = width, mHeight = height; }
  void get(uint8_t& width, uint8_t& height) const { width = mWidth, height = mHeight; }
  void clear() { set(0, 0); }
  uint8_t width() const { return mWidth; }
  uint8_t height() const { return mHeight; }
  bool isEmpty() const { return mWidth == 0 || mHeight == 0; }
  CSize toPixels(int k) const { return CSize(geom::mul(mWidth, k), geom::mul(mHeight, k)); }
  bool operator==(const CCellSize& other) const { return mWidth == other.mWidth && mHeight == other.mHeight; }

 private:
  uint8_t mWidth = 0;
  uint8_t mHeight = 0;
};

// ---- CCellRect ----

class CCellRect : public CStreamable {
 public:
  CCellRect() = default;
  CCellRect(const CCellRect& other) = default;
  explicit CCellRect(const CCellSize& size) : mSize(size) {}
  CCellRect(uint8_t column, uint8_t row, uint8_t width, uint8_t height) : mOrigin(column, row), mSize(width, height) {}
  // The smallest rectangle holding both corners, given in either order.
  CCellRect(const CCellPos& a, const CCellPos& b) { setCorners(a, b); }
  CCellRect& operator=(const CCellRect& other) = default;
  virtual ~CCellRect() = default;

  void read(CInputStream& in) override;
  void write(COutputStream& out) const override;

  void set(uint8_t column, uint8_t row, uint8_t width, uint8_t height) {
    mOrigin.set(column, row);
    mSize.set(width, height);
  }
  void get(uint8_t& column, uint8_t& row, uint8_t& width, uint8_t& height) const {
    mOrigin.get(column, row);
    mSize.get(width, height);
  }
  void setCorners(const CCellPos& a, const CCellPos& b);
  void clear() { set(0, 0, 0, 0); }
  bool isEmpty() const { return mSize.isEmpty(); }

  const CCellPos& origin() const { return mOrigin; }
  const CCellSize& size() const { return mSize; }
  uint8_t left() const { return mOrigin.column(); }
  uint8_t top() const { return mOrigin.row(); }
  uint8_t width() const { return mSize.width(); }
  uint8_t height() const { return mSize.height(); }
  // (left + width / 2, top + height / 2): of an even width, the right middle column.
  CCellPos center() const;
  bool contains(const CCellPos& cell) const;
  // At least one common cell; touching edges do not count.
  bool intersects(const CCellRect& other) const;
  bool operator==(const CCellRect& other) const { return mOrigin == other.mOrigin && mSize == other.mSize; }

 private:
  CCellPos mOrigin;
  CCellSize mSize;
};
