/*
 * Converts between an object's local cells and its owner's cells for the four facings, and moves,
 * turns and stacks placements. The facing is kept within 0 to 3 by each change here, which the
 * switches rely on, their default case being facing 0. Coordinates are worked out in bytes, so
 * results below zero wrap to large values.
 */
#include "world/placement.h"

#include "world/object_collection.h"
#include "world/object_template.h"
#include "world/world_object.h"

CPlacement::CPlacement(const CCellPos& cell, int32_t facing, CArea* area, int32_t rise)
    : mCell(cell), mFacing(facing & 3), mArea(area), mRise(rise) {}

CPlacement::CPlacement(const CCellPos& cell, int32_t facing, CObjectGrid* grid)
    : mCell(cell), mFacing(facing & 3), mGrid(grid) {}

void CPlacement::moveBy(int8_t columns, int8_t rows) { mCell.offsetBy(CCellOffset{columns, rows}); }

// The remainder lies in -3 to 3, so adding 4 keeps the sum from going negative. Facing 1 turned by
// -6 gives 1 - 2 + 4 = 3.
void CPlacement::turn(int32_t turns) { mFacing = (mFacing + turns % 4 + 4) & 3; }

void CPlacement::rotate(const CCellPos& pivot, int32_t turns) {
  if (turns % 4 == 0) return;
  // The pivot's owner cell is taken before and after the turn, and the origin moves by the
  // difference. At (5, 5), facing 0, pivot (1, 0) lies on (6, 5); one turn puts it on (5, 6), so
  // the origin shifts by (1, -1) to (6, 4).
  CCellPos before = toArea(pivot);
  turn(turns);
  CCellOffset shift = before.difference(toArea(pivot));
  moveBy(shift.column, shift.row);
}

CCellRect CPlacement::footprint(const CCellSize& size) const {
  uint8_t c = mCell.column(), r = mCell.row(), w = size.width(), h = size.height();
  switch (mFacing) {
    case 1:
      return CCellRect(uint8_t(c - h + 1), r, h, w);
    case 2:
      return CCellRect(uint8_t(c - w + 1), uint8_t(r - h + 1), w, h);
    case 3:
      return CCellRect(c, uint8_t(r - w + 1), h, w);
    default:
      return CCellRect(c, r, w, h);
  }
}

CCellPos CPlacement::toArea(const CCellPos& local) const {
  uint8_t c = mCell.column(), r = mCell.row(), lx = local.column(), ly = local.row();
  switch (mFacing) {
    case 1:
      return CCellPos(uint8_t(c - ly), uint8_t(r + lx));
    case 2:
      return CCellPos(uint8_t(c - lx), uint8_t(r - ly));
    case 3:
      return CCellPos(uint8_t(c + ly), uint8_t(r - lx));
    default:
      return CCellPos(uint8_t(c + lx), uint8_t(r + ly));
  }
}

// The inverse of toArea. At (5, 5), facing 1, cell (4, 7) gives local (2, 1), and toArea leads
// back to (4, 7).
CCellPos CPlacement::toLocal(const CCellPos& cell) const {
  uint8_t c = mCell.column(), r = mCell.row(), x = cell.column(), y = cell.row();
  switch (mFacing) {
    case 1:
      return CCellPos(uint8_t(y - r), uint8_t(c - x));
    case 2:
      return CCellPos(uint8_t(c - x), uint8_t(r - y));
    case 3:
      return CCellPos(uint8_t(r - y), uint8_t(x - c));
    default:
      return CCellPos(uint8_t(x - c), uint8_t(y - r));
  }
}

CPlacement* CPlacement::fromPlatform() const {
  CWorldObject* platform = mGrid ? mGrid->owner() : nullptr;
  const CPlacement* base = platform ? platform->areaPlacement() : nullptr;
  if (!base) return nullptr;
  // The copy brings the platform's area and rise along; only cell, facing and rise are then
  // adjusted.
  auto* derived = new CPlacement(*base);
  if (!derived) return nullptr;
  int8_t lx = int8_t(mCell.column()), ly = int8_t(mCell.row());
  // The same turns as in toArea, but applied through moveBy, which clamps at the edges where byte
  // arithmetic would wrap.
  switch (base->facing()) {
    case 1:
      derived->moveBy(int8_t(-ly), lx);
      break;
    case 2:
      derived->moveBy(int8_t(-lx), int8_t(-ly));
      break;
    case 3:
      derived->moveBy(ly, int8_t(-lx));
      break;
    default:
      derived->moveBy(lx, ly);
  }
  derived->mFacing = (base->facing() + mFacing) & 3;
  derived->mRise += platform->objectTemplate()->height();
  return derived;
}
