/*
 * Converts points between the map's cell space and view pixels under four rotations, and builds
 * tile, cell and area rectangles from that one projection. The setters derive tile and map size
 * from the scaled cell size, so cell size, grid and extent must be in place before a result is
 * meaningful. Projection adds the centring offset less the scroll origin, and picking takes the
 * same offset off again. The rectangle methods project chosen corners only, and tileSteps samples
 * three of those rectangles.
 */
#include "world/cell_view_geometry.h"

#include "core/description.h"
#include "media/ratio.h"
#include "world/cell_position.h"

void CCellViewGeometry::load(const CDescriptionNode& node) {
  setCellSize(node.findAttributeOrDefault("CellSize")->int16Value(0));
  setCellHeight(node.findAttributeOrDefault("CellHeight")->int16Value(0));
}

void CCellViewGeometry::setCellSize(int16_t raw) {
  const CRatio& scale = designScale();
  mRawCellSize = raw;
  mCellSize = scale.scale(raw);
  // The width is worked out in design units and scaled once, so the 2 taken off scales too. At a
  // 1:1 scale a cell size of 16 gives a tile of 62 by 32.
  mTileSize.set(scale.scale(int16_t(4 * scale.unscale(mCellSize) - 2)), geom::mul(2, mCellSize));
  // The map size depends on the cell size, so it is derived again for the unchanged grid.
  setGrid(mColumns, mRows);
}

void CCellViewGeometry::setCellHeight(int16_t raw) { mCellHeight = designScale().scale(raw); }

void CCellViewGeometry::setGrid(uint8_t columns, uint8_t rows) {
  mColumns = columns;
  mRows = rows;
  int sum = columns + rows;
  mMapSize.set(int16_t(sum * mCellSize * 2 - 2), int16_t(sum * mCellSize));
  // An empty grid would otherwise be -2 wide.
  if (sum == 0) mMapSize.clear();
}

CPoint CCellViewGeometry::cellToScreen(const CPoint& p) const {
  int bx = (mExtent.width - mMapSize.width) / 2 - mScrollOrigin.x;
  int by = (mExtent.height - mMapSize.height) / 2 - mScrollOrigin.y;
  int c = mCellSize, columns = mColumns, rows = mRows, px = p.x, py = p.y;
  switch (mRotation) {
    case 0:
      return CPoint(int16_t(bx + 2 * (px + py)), int16_t(by + columns * c - px + py - 1));
    case 1:
      return CPoint(int16_t(bx + 2 * (columns * c - px + py) - 2), int16_t(by + (columns + rows) * c - px - py - 2));
    case 2:
      return CPoint(int16_t(bx + 2 * ((columns + rows) * c - px - py) - 4), int16_t(by + rows * c + px - py - 1));
    case 3:
      return CPoint(int16_t(bx + 2 * (rows * c + px - py) - 2), int16_t(by + px + py));
    default:
      return CPoint(int16_t(bx), int16_t(by));
  }
}

CPoint CCellViewGeometry::screenToCell(const CPoint& p) const {
  int qx = p.x + (mMapSize.width - mExtent.width) / 2 + mScrollOrigin.x;
  int qy = p.y + (mMapSize.height - mExtent.height) / 2 + mScrollOrigin.y;
  int c = mCellSize, columns = mColumns, rows = mRows;
  int d = qx / 2;
  // Without a cell size there is no staircase to pick a row of.
  int m = c ? qy % c : 0;
  // Each cell-space point covers two by two pixels. With c = 4, a 2 by 2 grid filling the view and
  // rotation 0, point (5, 3) projects to (16, 5); both (16, 5) and (16, 6) give e = 5 and lead
  // back to (5, 3).
  int e = d % 2 == m % 2 ? qy - 1 : qy;
  switch (mRotation) {
    case 0:
      return CPoint(int16_t((columns * c - e + d - 1) / 2), int16_t((e - columns * c + d + 1) / 2));
    case 1:
      return CPoint(int16_t(((rows + 2 * columns) * c - e - d - 2) / 2), int16_t((rows * c - e + d - 1) / 2));
    case 2:
      return CPoint(int16_t((columns * c - d + e - 1) / 2), int16_t(((columns + 2 * rows) * c - e - d - 2) / 2));
    case 3:
      return CPoint(int16_t((e - rows * c + d + 1) / 2), int16_t((rows * c - d + e - 1) / 2));
    default:
      return CPoint();
  }
}

namespace {

// The corner of a cell that is the tile's top vertex in each rotation.
const int kTop[4][2] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};

}  // namespace

CRect CCellViewGeometry::tileRectAt(const CPoint& p) const {
  const int* t = kTop[mRotation & 3];
  int c = mCellSize;
  CPoint s = cellToScreen(CPoint(int16_t(p.x + (c - 1) * t[0]), int16_t(p.y + (c - 1) * t[1])));
  // The top vertex is two pixels wide with 2c - 2 pixels on either side, so c = 16 puts the left
  // edge 30 pixels before it.
  return CRect(CPoint(int16_t(s.x - 2 * c + 2), s.y), mTileSize);
}

CRect CCellViewGeometry::cellRect(const CCellPos& cell, int16_t lift, int16_t height) const {
  int c = mCellSize;
  CRect rect = tileRectAt(CPoint(int16_t(cell.column() * c), int16_t(cell.row() * c)));
  // The bottom edge rises by the lift alone, because the height is added back below.
  rect.topLeft().y = int16_t(rect.top() - lift - height);
  rect.setHeight(int16_t(mTileSize.height + height));
  return rect;
}

bool CCellViewGeometry::tileSteps(CTileSteps& steps) const {
  // Cell-space points stay below 32768 here, so each projected coordinate is an
  // integer sum linear in the column and the row, cut to 16 bits once.
  if (mCellSize <= 0 || 256 * mCellSize >= 32768) return false;
  CRect origin = cellRect(CCellPos(0, 0), 0, 0);
  CRect column = cellRect(CCellPos(1, 0), 0, 0), row = cellRect(CCellPos(0, 1), 0, 0);
  steps.origin = origin;
  steps.columnX = int16_t(column.left() - origin.left());
  steps.columnY = int16_t(column.top() - origin.top());
  steps.rowX = int16_t(row.left() - origin.left());
  steps.rowY = int16_t(row.top() - origin.top());
  return true;
}

CRect CCellViewGeometry::cellSpaceRectToScreen(const CRect& rect) const {
  // Corners are the last points inside the rectangle, not the ones just past it.
  int16_t right = int16_t(rect.left() + rect.width() - 1), bottom = int16_t(rect.top() + rect.height() - 1);
  const CPoint corners[4] = {cellToScreen(rect.topLeft()), cellToScreen(CPoint(right, rect.top())),
                             cellToScreen(CPoint(rect.left(), bottom)), cellToScreen(CPoint(right, bottom))};
  int left = corners[0].x, top = corners[0].y, maxX = left, maxY = top;
  for (const CPoint& p : corners) {
    if (p.x < left) left = p.x;
    if (p.y < top) top = p.y;
    if (p.x > maxX) maxX = p.x;
    if (p.y > maxY) maxY = p.y;
  }
  // The extra 2 covers the full two by two pixels of the furthest projected point.
  return CRect(CPoint(int16_t(left), int16_t(top)), CSize(int16_t(maxX - left + 2), int16_t(maxY - top + 2)));
}
