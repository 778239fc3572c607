// The metrics and projection of the isometric area view, as plain geometry: the view
// keeps one and the World's tiles and sprites read it through the view.
//
// Cell space is the unrotated grid with c pixels per cell: cell (column, row) covers
// x from column * c to column * c + c - 1, and the same for y with the row. View
// coordinates are pixels from the view's top-left corner. One cell's tile is 4c - 2
// (in design units, then scaled) wide and 2c high; the whole map of C columns and R
// rows is (C + R) * c * 2 - 2 wide and (C + R) * c high, centred in the view when the
// scroll origin is (0, 0).
//
// Cell space to view, with B = (extent - map size) / 2 - scroll origin:
//   rotation 0: X = Bx + 2(px + py),                 Y = By + C*c - px + py - 1
//   rotation 1: X = Bx + 2(C*c - px + py) - 2,        Y = By + (C + R)*c - px - py - 2
//   rotation 2: X = Bx + 2((C + R)*c - px - py) - 4,  Y = By + R*c + px - py - 1
//   rotation 3: X = Bx + 2(R*c + px - py) - 2,        Y = By + px + py
//
// View to cell space inverts it: with Q = P + (map size - extent) / 2 + scroll
// origin, d = Qx / 2 and m = Qy mod c, the row e is Qy - 1 when d and m have the same
// parity (remainders signed as their operands) and Qy otherwise, which picks the row
// of the two-pixel staircase the tile edges are drawn with. It is exact for every
// point of the grid when c is even.
// Values are signed 16-bit; sums are computed in integers and cut back; every
// division by 2 truncates toward zero.
#pragma once

#include <cstdint>

#include "core/geometry.h"

class CCellPos;
class CDescriptionNode;

// cellRect (lift and height 0) of every cell as one rectangle plus a step per column
// and per row, 16-bit wrap included: a walk over many cells adds steps instead of
// projecting each.
struct CTileSteps {
  CRect origin;  // cell (0, 0)
  int16_t columnX = 0, columnY = 0, rowX = 0, rowY = 0;
  CRect at(int column, int row) const {
    return CRect(CPoint(int16_t(origin.left() + column * columnX + row * rowX),
                        int16_t(origin.top() + column * columnY + row * rowY)),
                 origin.size());
  }
  // Raised by `lift` pixels, as a roof above its tile.
  CTileSteps lifted(int16_t lift) const {
    CTileSteps raised = *this;
    raised.origin.topLeft().y = int16_t(origin.top() - lift);
    return raised;
  }
};

class CCellViewGeometry {
 public:
  // The attributes "CellSize" and "CellHeight" (value 0 each, 0 when absent).
  void load(const CDescriptionNode& node);
  // The cell size as written; the screen cell size and the tile size follow it
  // through the design scale.
  void setCellSize(int16_t raw);
  // How far roofs stand above their tiles, as written; kept scaled.
  void setCellHeight(int16_t raw);
  void setGrid(uint8_t columns, uint8_t rows);
  void setExtent(const CSize& extent) { mExtent = extent; }
  void setRotation(int32_t rotation) { mRotation = rotation; }
  void setScrollOrigin(const CPoint& origin) { mScrollOrigin = origin; }

  int16_t rawCellSize() const { return mRawCellSize; }
  int16_t cellSize() const { return mCellSize; }
  const CSize& tileSize() const { return mTileSize; }
  int32_t cellHeight() const { return mCellHeight; }
  uint8_t columns() const { return mColumns; }
  uint8_t rows() const { return mRows; }
  const CSize& mapSize() const { return mMapSize; }
  const CSize& extent() const { return mExtent; }
  int32_t rotation() const { return mRotation; }
  const CPoint& scrollOrigin() const { return mScrollOrigin; }

  CPoint cellToScreen(const CPoint& p) const;
  // The cell-space point under a view point, which may lie off the grid.
  CPoint screenToCell(const CPoint& p) const;
  // The view rectangle of a cell's tile, lifted by `lift` and extended upward by
  // `height` (walls, objects and roofs stand above their tile).
  CRect cellRect(const CCellPos& cell, int16_t lift, int16_t height) const;
  // The steps of cellRect; false, with nothing set, for a cell size that a column or
  // row index of 255 times it would carry past 16 bits before the projection.
  bool tileSteps(CTileSteps& steps) const;
  // The tile rectangle of a tile whose unrotated top-left lies at a cell-space point.
  CRect tileRectAt(const CPoint& p) const;
  // The view rectangle that covers a cell-space rectangle: the bounding box of its
  // four projected corners, 2 wider and 2 higher.
  CRect cellSpaceRectToScreen(const CRect& rect) const;

 private:
  int16_t mRawCellSize = 0;
  int16_t mCellSize = 0;
  CSize mTileSize;
  int32_t mCellHeight = 0;
  uint8_t mColumns = 0;
  uint8_t mRows = 0;
  CSize mMapSize;
  CSize mExtent;
  int32_t mRotation = 0;
  CPoint mScrollOrigin;
};
