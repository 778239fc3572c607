// Where one world object lies: an origin cell and a facing (quarter turns, 0..3) in
// its owner's coordinates, and the owner, either an area or the platform grid of
// another object. An area placement also carries the rise, how far the object is
// drawn above the ground.
//
// Footprint of an object w wide and h high placed at column c, row r, computed in
// bytes (so a footprint that would start left of column 0 or above row 0 wraps to a
// large byte and fails every bounds test):
//   facing 0: (c, r, w x h)            facing 1: (c - h + 1, r, h x w)
//   facing 2: (c - w + 1, r - h + 1, w x h)   facing 3: (c, r - w + 1, h x w)
// The origin cell is always covered: the top-left corner at facing 0, top-right at
// 1, bottom-right at 2, bottom-left at 3.
//
// Local cells (lx, ly) of the object and owner cells, for a placement at (c, r):
//   facing 0: (c + lx, r + ly)   1: (c - ly, r + lx)   2: (c - lx, r - ly)   3: (c + ly, r - lx)
#pragma once

#include <cstdint>

#include "world/cell_position.h"

class CArea;
class CObjectGrid;

class CPlacement {
 public:
  // The facing is taken modulo 4.
  CPlacement(const CCellPos& cell, int32_t facing, CArea* area, int32_t rise);
  CPlacement(const CCellPos& cell, int32_t facing, CObjectGrid* grid);
  CPlacement(const CPlacement&) = default;
  CPlacement& operator=(const CPlacement&) = default;

  const CCellPos& cell() const { return mCell; }
  int32_t facing() const { return mFacing; }
  // One of the two owners is set.
  CArea* area() const { return mArea; }
  CObjectGrid* grid() const { return mGrid; }
  int32_t rise() const { return mRise; }
  void addRise(int32_t pixels) { mRise += pixels; }

  // Each coordinate plus the offset, clamped to 0..127.
  void moveBy(int8_t columns, int8_t rows);
  void turn(int32_t turns);
  // Turns about a local cell, which keeps its owner cell.
  void rotate(const CCellPos& pivot, int32_t turns);
  CCellRect footprint(const CCellSize& size) const;
  CCellPos toArea(const CCellPos& local) const;
  CCellPos toLocal(const CCellPos& cell) const;
  // The area placement of an object that stands on a platform with this placement:
  // the platform's area placement moved to the local cell, turned by both facings
  // and raised by the platform template's height. Null when the platform lies in no
  // area or out of memory; the caller owns it.
  CPlacement* fromPlatform() const;

 private:
  CCellPos mCell;
  int32_t mFacing;
  CArea* mArea = nullptr;
  CObjectGrid* mGrid = nullptr;
  int32_t mRise = 0;
};
