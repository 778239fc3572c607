#include "world/area.h"

#include "core/log.h"
#include "world/area_cell.h"
#include "world/game_interface.h"
#include "world/object_template.h"
#include "world/placement.h"
#include "world/record_stream_p.h"
#include "world/wall_sprite.h"
#include "world/world_object.h"
#include "world/world_service.h"

namespace {

// The wall a Wall-kind object at the placement hangs on; null when there is none.
CWallSprite* wallAt(const CArea& area, const CPlacement& placement) {
  CAreaCell* cell = area.cellAtPos(placement.cell());
  return cell ? cell->wall(placement.facing()) : nullptr;
}

}  // namespace

CArea::CArea(const CAreaCreation& record)
    : mId(CUniqueId::makeNew()),
      mName(record.name),
      mTitle(record.title),
      mColumns(record.columns),
      mRows(record.rows) {
  int cells = mColumns * mRows;
  if (cells > 0) {
    mCells = new CAreaCell*[size_t(cells)];
    if (mCells)
      for (int i = 0; i < cells; ++i) mCells[i] = nullptr;
    else
      mColumns = mRows = 0;
  }
}

CArea::~CArea() {
  for (int i = 0; mCells && i < mColumns * mRows; ++i) delete mCells[i];
  delete[] mCells;
  mObjects.clear();
}

bool CArea::isShown() const { return this == CGameInterface::current().shownArea(); }

// ---- cells ----

CAreaCell* CArea::cellAt(uint8_t column, uint8_t row) const {
  if (!mCells || column >= mColumns || row >= mRows) return nullptr;
  return mCells[column * mRows + row];
}

CAreaCell* CArea::makeCell(uint8_t column, uint8_t row) {
  if (!mCells || column >= mColumns || row >= mRows) return nullptr;
  CAreaCell*& cell = mCells[column * mRows + row];
  if (!cell) cell = new CAreaCell(column, row);
  return cell;
}

void CArea::deleteCell(uint8_t column, uint8_t row) {
  CAreaCell* cell = cellAt(column, row);
  if (!cell) return;
  cell->destroy();
  mCells[column * mRows + row] = nullptr;
}

// ---- objects on cells ----

bool CArea::isFootprintWallFree(const CCellRect& footprint) const {
  if (!insideGrid(footprint)) return false;
  int right = footprint.left() + footprint.width() - 1, bottom = footprint.top() + footprint.height() - 1;
  for (int x = footprint.left(); x <= right; ++x)
    for (int y = footprint.top(); y <= bottom; ++y) {
      const CAreaCell* cell = cellAt(uint8_t(x), uint8_t(y));
      if (!cell) return false;
      if ((y > footprint.top() && cell->hasWall(0)) || (x < right && cell->hasWall(1)) ||
          (y < bottom && cell->hasWall(2)) || (x > footprint.left() && cell->hasWall(3)))
        return false;
    }
  return true;
}

bool CArea::canPlaceObject(const CWorldObject* object, const CCellRect& footprint) const {
  if (!object || !object->objectTemplate() || !insideGrid(footprint)) return false;
  bool passable = object->objectTemplate()->isPassable();
  for (int x = footprint.left(); x < footprint.left() + footprint.width(); ++x)
    for (int y = footprint.top(); y < footprint.top() + footprint.height(); ++y) {
      const CAreaCell* cell = cellAt(uint8_t(x), uint8_t(y));
      if (!cell || (cell->object() && cell->object() != object) || (cell->character() && !passable)) return false;
    }
  return isFootprintWallFree(footprint);
}

bool CArea::placeObject(CWorldObject* object, const CPlacement* placement) {
  if (!object || !object->objectTemplate()) return false;
  if (!placement) placement = object->areaPlacement();
  if (!placement) return false;
  if (object->objectTemplate()->isWallKind()) {
    CWallSprite* wall = wallAt(*this, *placement);
    if (!wall || wall->attachedObject()) return false;
    wall->attach(object);
    return true;
  }
  CCellRect footprint = placement->footprint(object->objectTemplate()->size());
  if (!canPlaceObject(object, footprint)) return false;
  bool shown = isShown();
  for (int x = footprint.left(); x < footprint.left() + footprint.width(); ++x)
    for (int y = footprint.top(); y < footprint.top() + footprint.height(); ++y) {
      CAreaCell* cell = cellAt(uint8_t(x), uint8_t(y));
      cell->setObject(object);
      if (shown) cell->invalidate();
    }
  return true;
}

void CArea::removeObject(CWorldObject* object) {
  const CPlacement* placement = object ? object->areaPlacement() : nullptr;
  if (!placement || !object->objectTemplate()) return;
  if (object->objectTemplate()->isWallKind()) {
    CWallSprite* wall = wallAt(*this, *placement);
    if (wall && wall->attachedObject() == object) wall->attach(nullptr);
    return;
  }
  CCellRect footprint = placement->footprint(object->objectTemplate()->size());
  bool shown = isShown();
  for (int x = footprint.left(); x < footprint.left() + footprint.width(); ++x)
    for (int y = footprint.top(); y < footprint.top() + footprint.height(); ++y) {
      CAreaCell* cell = x < mColumns && y < mRows ? cellAt(uint8_t(x), uint8_t(y)) : nullptr;
      if (!cell || cell->object() != object) continue;
      cell->setObject(nullptr);
      if (shown) cell->invalidate();
    }
}

// ---- "Objects" file ----

void CArea::settle(CWorldObject* object) {
  const CPlacement* placement = object->areaPlacement();
  if (object->objectTemplate()->isWallKind()) {
    CWallSprite* wall = wallAt(*this, *placement);
    if (wall && !wall->attachedObject()) wall->attach(object);
    return;
  }
  CCellRect footprint = placement->footprint(object->objectTemplate()->size());
  for (int x = footprint.left(); x < footprint.left() + footprint.width(); ++x)
    for (int y = footprint.top(); y < footprint.top() + footprint.height(); ++y)
      if (x < mColumns && y < mRows)
        if (CAreaCell* cell = cellAt(uint8_t(x), uint8_t(y))) cell->setObject(object);
}

bool CArea::readObjects(CInputStream& in) {
  for (int i = 0; i < mObjects.getCount(); ++i) removeObject(mObjects.at(i));
  bool complete = mObjects.load(in);
  for (int i = 0; i < mObjects.getCount();) {
    CWorldObject* object = mObjects.at(i);
    if (complete && !hasBytes(in, 6)) {
      logLine("Area %s: the Objects file ends before the places of its objects", mName.c_str() ? mName.c_str() : "");
      complete = false;
    }
    CPlacement* placement = nullptr;
    if (complete) {
      CCellPos cell;
      cell.read(in);
      int32_t facing = int32_t(in.readU32() & 3);
      placement = new CPlacement(cell, facing, this, object->objectTemplate()->rise());
    }
    if (!placement) {
      // Never an object in the area without a place.
      mObjects.removeAt(i);
      if (!gWorldService || !gWorldService->looseObjects().add(object)) delete object;
      continue;
    }
    object->setAreaPlacement(placement);
    object->updateCellRect();
    settle(object);
    ++i;
  }
  return complete;
}

void CArea::writeObjects(COutputStream& out) const {
  mObjects.save(out);
  for (int i = 0; i < mObjects.getCount(); ++i) {
    const CPlacement* placement = mObjects.at(i)->areaPlacement();
    CCellPos cell = placement ? placement->cell() : CCellPos();
    cell.write(out);
    out.writeU32(uint32_t(placement ? placement->facing() : 0));
  }
}
