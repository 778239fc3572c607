// Sections: ---- life ----, ---- cells ----, ---- minimap ----, ---- editing ----, ---- exits ----,
// ---- parties ----, ---- objects on cells ----
#include "world/area.h"

#include <cstring>

#include "core/description.h"
#include "core/description_registry.h"
#include "core/file_system.h"
#include "core/log.h"
#include "core/service_bus.h"
#include "core/timer.h"
#include "media/picture.h"
#include "world/area_cell.h"
#include "world/character.h"
#include "world/game_interface.h"
#include "world/object_template.h"
#include "world/party.h"
#include "world/placement.h"
#include "world/record_stream_p.h"
#include "world/wall_sprite.h"
#include "world/world_object.h"
#include "world/world_service.h"

namespace {

// The wall a Wall-kind object at the placement hangs on; null when there is none.
CWallSprite* wallAt(const CArea& area, const CPlacement& placement) {
  // A missing cell counts as no wall; otherwise the placement's facing picks the side.
  CAreaCell* cell = area.cellAtPos(placement.cell());
  return cell ? cell->wall(placement.facing()) : nullptr;
}

}  // namespace

// ---- life ----

bool CArea::isValidName(const char* name) { return isPlainName(name, '\\'); }

// The timer holds a plain pointer to this area and is stopped at once, so nothing fires until
// startUnloadTimer is called.
CArea::CArea() {
  mUnloadTimer = new CCallbackTimer(kUnloadPeriod, true, &CArea::timerCallback, this);
  if (mUnloadTimer) mUnloadTimer->stop();
}

// Makes a new area from a record, with an id of its own. Null means a refused name or no memory
// for the area itself; a failed cell array still gives an area, but an empty one.
CArea* CArea::create(const CAreaCreation& record) {
  if (!isValidName(record.name)) {
    logLine("Area: the name \"%s\" cannot name an area's folder", record.name ? record.name : "");
    return nullptr;
  }
  auto* area = new CArea;
  if (!area) return nullptr;
  area->mId = CUniqueId::makeNew();
  area->mLoaded = 1;
  area->mName.assignText(record.name);
  area->mTitle.assignText(record.title);
  area->mColumns = record.columns;
  area->mRows = record.rows;
  area->setTexture(record.texture);
  // The size goes back to 0 x 0 so that it does not promise cells that have no array behind them.
  // The map data is allocated after this because it uses the final size.
  if (!area->allocateCells()) area->mColumns = area->mRows = 0;
  area->allocateMapData();
  return area;
}

// Name and title come from the folder before readInfo runs, so a value that readInfo stores is the
// one that stays.
CArea* CArea::fromFolder(CDirectory* folder) {
  if (!folder || !isValidName(folder->name().c_str())) {
    const char* name = folder ? folder->name().c_str() : nullptr;
    logLine("Area: the folder \"%s\" cannot be an area's", name ? name : "");
    return nullptr;
  }
  auto* area = new CArea;
  if (!area) return nullptr;
  area->mName.assignText(folder->name().c_str());
  area->mTitle.assignText(folder->name().c_str());
  area->readFile("Info", &CArea::readInfo, folder);
  // The description node wins over the Info file.
  area->mMapPosition = CPoint();
  // Reset even without a registry, so a place taken from the Info file is dropped in that case
  // too.
  area->mMapLevel = 0;
  if (gDescriptionRegistry) {
    const CDescriptionNode* coords = gDescriptionRegistry->findNodeOrDefault("Coords");
    // The child of "Coords" with the area's name holds x, y and level: the values 120, 80 and 1
    // give the position (120, 80) on level 1.
    const CDescriptionNode* place = coords->findChildOrDefault(area->mName.c_str());
    area->mMapPosition = CPoint(int16_t(place->intValue(0)), int16_t(place->intValue(1)));
    area->mMapLevel = uint32_t(place->intValue(2));
  }
  return area;
}

// Everything that points at this area or its exits is cut loose first, while the exits still
// exist; only then are the timer, the cells and the lists released.
CArea::~CArea() {
  // A posted exit event names the area and its exits; exits elsewhere may lead here.
  if (gServiceBus) {
    gServiceBus->invalidateEventsFor(this);
    for (int i = 0; i < mExits.getCount(); ++i) gServiceBus->invalidateEventsFor(mExits.at(i));
  }
  if (gWorldService)
    for (int a = 0; a < gWorldService->areas().getCount(); ++a) {
      CArea* other = gWorldService->areas().at(a);
      // Its own exits need no unlinking, since they are deleted below.
      if (other == this) continue;
      for (int i = 0; i < other->mExits.getCount(); ++i)
        if (other->mExits.at(i)->targetArea() == this) other->mExits.at(i)->link(nullptr, nullptr);
    }
  // The timer has to go before the members do, because its callback would otherwise run on a
  // deleted area.
  if (mUnloadTimer) mUnloadTimer->stopAndRelease();
  mUnloadTimer = nullptr;
  deleteCells();
  delete[] mMapData;
  mMapData = nullptr;
  delete[] mReached;
  mExits.deleteItems();
  mParties.deleteItems();
  mObjects.clear();
  mCharacters.deleteItems();
}

// The void pointer has to be the CArea that the constructor gave the timer.
void CArea::timerCallback(void* area) { static_cast<CArea*>(area)->onUnloadTimer(); }

bool CArea::isUnloadTimerRunning() const { return mUnloadTimer && mUnloadTimer->isEnabled(); }

void CArea::startUnloadTimer() {
  if (mUnloadTimer) mUnloadTimer->start(true);
}

void CArea::setTexture(CPicture* texture) {
  // The averaged colour is thrown away only for a different picture; the ground edit is noted in
  // either case.
  if (texture != mTexture) mTextureColorValid = 0;
  mTexture = texture;
  CAreaCell::noteGroundEdit();
}

// The average is worked out at the first request after a texture change and then kept. Without a
// texture the default colour is returned, even if an earlier texture's average is still stored.
CColor CArea::textureColor() {
  if (!mTextureColorValid && mTexture) {
    mTextureColor = mTexture->averageColor();
    mTextureColorValid = 1;
  }
  return mTexture ? mTextureColor : CColor();
}

bool CArea::isShown() const { return this == CGameInterface::current().shownArea(); }

// ---- cells ----

bool CArea::allocateCells() {
  // deleteCells walks the old array by the current mColumns and mRows, so these may be changed
  // beforehand only while there is no array, as create does.
  deleteCells();
  int count = mColumns * mRows;
  // An empty grid is a success with a null array, and the cell functions accept that.
  if (count == 0) return true;
  mCells = new CAreaCell*[size_t(count)];
  if (!mCells) return false;
  // A null slot is a place without a cell; makeCell fills it on demand.
  for (int i = 0; i < count; ++i) mCells[i] = nullptr;
  return true;
}

void CArea::deleteCells() {
  for (int i = 0; mCells && i < mColumns * mRows; ++i) delete mCells[i];
  delete[] mCells;
  mCells = nullptr;
}

// Cells are stored column by column: in a grid with 8 rows, column 3, row 2 is at 3 * 8 + 2 = 26.
// Null means outside the grid or no cell there, and callers can't tell which.
CAreaCell* CArea::cellAt(uint8_t column, uint8_t row) const {
  if (!mCells || column >= mColumns || row >= mRows) return nullptr;
  return mCells[column * mRows + row];
}

CAreaCell* CArea::makeCell(uint8_t column, uint8_t row) {
  if (!mCells || column >= mColumns || row >= mRows) return nullptr;
  // A reference to the slot, so that the new cell is stored in the grid as it is made. A cell
  // already there is returned unchanged.
  CAreaCell*& cell = mCells[column * mRows + row];
  if (!cell) cell = new CAreaCell(column, row);
  return cell;
}

void CArea::deleteCell(uint8_t column, uint8_t row) {
  CAreaCell* cell = cellAt(column, row);
  if (!cell) return;
  cell->destroy();
  // The slot must be cleared, or cellAt would go on handing out the destroyed cell.
  mCells[column * mRows + row] = nullptr;
}

// ---- minimap ----

void CArea::allocateMapData() {
  // The old entries are lost, so buildMapData has to run before the map shows anything. An empty
  // grid leaves the pointer null.
  delete[] mMapData;
  mMapData = nullptr;
  int count = mColumns * mRows;
  if (count > 0) mMapData = new CMapEntry[size_t(count)];
}

void CArea::buildMapData() {
  if (!mMapData) allocateMapData();
  if (!mMapData) return;
  // Fetched once for the whole grid, as the colour handed to each cell's mapColor.
  CColor fallback = textureColor();
  for (int column = 0; column < mColumns; ++column)
    for (int row = 0; row < mRows; ++row) {
      CMapEntry& entry = mMapData[column * mRows + row];
      const CAreaCell* cell = cellAt(uint8_t(column), uint8_t(row));
      if (!cell) {
        entry = CMapEntry();
        continue;
      }
      entry.flags |= CMapEntry::kCell;
      // Each side has its own bit, found by shifting kWall: side 0 sets kWall itself, side 3 sets
      // kWall << 3.
      for (int side = 0; side < 4; ++side)
        if (cell->hasWall(side)) entry.flags |= uint16_t(CMapEntry::kWall << side);
      entry.color |= cell->mapColor(fallback).toRGB565();
    }
}

// ---- editing ----

bool CArea::edit(const CAreaEdit& record) {
  // A refused name returns before anything has changed.
  if (!isValidName(record.name)) {
    logLine("Area %s: the name \"%s\" cannot name an area's folder", mName.c_str() ? mName.c_str() : "",
            record.name ? record.name : "");
    return false;
  }
  mName.assignText(record.name);
  mTitle.assignText(record.title);
  if (record.columns != mColumns || record.rows != mRows) {
    // What stands outside the new size goes with its cell, as deleteCell takes it.
    for (int column = 0; column < mColumns; ++column)
      for (int row = 0; row < mRows; ++row)
        if (column >= record.columns || row >= record.rows) deleteCell(uint8_t(column), uint8_t(row));
    int count = record.columns * record.rows;
    CAreaCell** cells = count > 0 ? new CAreaCell*[size_t(count)] : nullptr;
    if (count > 0 && !cells) return false;
    for (int i = 0; i < count; ++i) cells[i] = nullptr;
    // The index depends on the number of rows, so cells have to be moved one by one: going from 4
    // rows to 6, the cell at column 2, row 1 moves from 2 * 4 + 1 = 9 to 2 * 6 + 1 = 13.
    for (int column = 0; column < mColumns && column < record.columns; ++column)
      for (int row = 0; row < mRows && row < record.rows; ++row)
        cells[column * record.rows + row] = mCells ? mCells[column * mRows + row] : nullptr;
    // Only the array of pointers is freed; the cells that stay now belong to the new one.
    delete[] mCells;
    mCells = cells;
    // Set only after the copying, which still reads the old array by the old row count.
    mColumns = record.columns;
    mRows = record.rows;
    allocateMapData();
    buildMapData();
  }
  setTexture(record.texture);
  return true;
}

// ---- exits ----

void CArea::addExit(CAreaExit* exit) {
  // The area takes over the exit, and one the list refuses is deleted, so the caller must not use
  // it after that.
  if (exit && !mExits.add(exit)) delete exit;
}

void CArea::deleteExit(CAreaExit* exit) {
  if (!exit) return;
  // Exits are matched by the exit they lead to, so other links into this area stay.
  auto unlink = [exit](CArea& area) {
    for (int i = 0; i < area.mExits.getCount(); ++i)
      if (area.mExits.at(i)->targetExit() == exit) area.mExits.at(i)->link(nullptr, nullptr);
  };
  if (gWorldService)
    for (int i = 0; i < gWorldService->areas().getCount(); ++i) unlink(*gWorldService->areas().at(i));
  // Covers an area that is not in the world service's list; for one that is, the second pass finds
  // nothing more.
  unlink(*this);
  // Only an exit from this area's own list is deleted. Posted events and characters may still
  // refer to it, so both are made to forget it before the delete.
  if (!mExits.remove(exit)) return;
  if (gServiceBus) gServiceBus->invalidateEventsFor(exit);
  for (int i = 0; i < mCharacters.getCount(); ++i) mCharacters.at(i)->forgetExit(exit);
  delete exit;
}

CAreaExit* CArea::exitByName(const char* name) const {
  for (int i = 0; i < mExits.getCount(); ++i)
    if (mExits.at(i)->name().equals(name)) return mExits.at(i);
  return nullptr;
}

CAreaExit* CArea::exitAt(const CCellPos& cell) const {
  // Where exits overlap, the one added first answers.
  for (int i = 0; i < mExits.getCount(); ++i)
    if (mExits.at(i)->cellRect().contains(cell)) return mExits.at(i);
  return nullptr;
}

CAreaExit* CArea::exitOverlapping(const CCellRect& rect) const {
  for (int i = 0; i < mExits.getCount(); ++i)
    if (mExits.at(i)->cellRect().intersects(rect)) return mExits.at(i);
  return nullptr;
}

// ---- parties ----

void CArea::addParty(CParty* party) {
  if (party && !mParties.add(party)) delete party;
}

// The party is taken off the list but not deleted, so it is the caller's to keep or delete.
void CArea::removeParty(CParty* party) { mParties.remove(party); }

CParty* CArea::partyById(const CUniqueId& id) const {
  // Id 0 stands for no party and must not match one that has no id yet.
  if (id.equalsInt(0)) return nullptr;
  for (int i = 0; i < mParties.getCount(); ++i)
    if (mParties.at(i)->id() == id) return mParties.at(i);
  return nullptr;
}

// ---- objects on cells ----

bool CArea::isFootprintWallFree(const CCellRect& footprint) const {
  // Only walls between two cells of the footprint count; those along its outer edge are allowed. A
  // 2 x 1 footprint at (3, 5) has right = 4, so cell 3 is tested on side 1 and cell 4 on side 3:
  // the shared edge is checked from both cells. Sides 0 to 3 run top, right, bottom, left.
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
  // The grid test has to come before the loops, because the casts to uint8_t would turn a column
  // of 256 into 0.
  if (!object || !object->objectTemplate() || !insideGrid(footprint)) return false;
  bool passable = object->objectTemplate()->isPassable();
  for (int x = footprint.left(); x < footprint.left() + footprint.width(); ++x)
    for (int y = footprint.top(); y < footprint.top() + footprint.height(); ++y) {
      const CAreaCell* cell = cellAt(uint8_t(x), uint8_t(y));
      // Cells that already hold this object do not block it, so it can shift onto part of its old
      // footprint. A character blocks it unless the template is passable.
      if (!cell || (cell->object() && cell->object() != object) || (cell->character() && !passable)) return false;
    }
  return isFootprintWallFree(footprint);
}

bool CArea::placeObject(CWorldObject* object, const CPlacement* placement) {
  if (!object || !object->objectTemplate()) return false;
  // The cells are needed for the tests below, so the contents are loaded before any of them.
  loadContents();
  if (!placement) placement = object->areaPlacement();
  if (!placement) return false;
  if (object->objectTemplate()->isWallKind()) {
    CWallSprite* wall = wallAt(*this, *placement);
    // A wall carries one object at most, and a wall object takes up no cells, so the footprint is
    // not tested.
    if (!wall || wall->attachedObject()) return false;
    wall->attach(object);
    return true;
  }
  CCellRect footprint = placement->footprint(object->objectTemplate()->size());
  // The whole footprint is tested before the first cell is written, so a refusal leaves no object
  // half placed. It also proves that each cell exists, which the loop below relies on.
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

// Finds the cells through the object's own placement, so it must be called while that still says
// where the object stands; after a change the old cells would keep pointing at it.
void CArea::removeObject(CWorldObject* object) {
  const CPlacement* placement = object ? object->areaPlacement() : nullptr;
  if (!placement || !object->objectTemplate()) return;
  if (object->objectTemplate()->isWallKind()) {
    CWallSprite* wall = wallAt(*this, *placement);
    // Another object may hang on that wall by now, and it must stay.
    if (wall && wall->attachedObject() == object) wall->attach(nullptr);
    return;
  }
  CCellRect footprint = placement->footprint(object->objectTemplate()->size());
  bool shown = isShown();
  for (int x = footprint.left(); x < footprint.left() + footprint.width(); ++x)
    for (int y = footprint.top(); y < footprint.top() + footprint.height(); ++y) {
      // The bounds are compared before the casts, as this footprint has not been tested against
      // the grid and a column of 256 would wrap to 0.
      CAreaCell* cell = x < mColumns && y < mRows ? cellAt(uint8_t(x), uint8_t(y)) : nullptr;
      // Cells that hold a different object, or none, are left as they are.
      if (!cell || cell->object() != object) continue;
      cell->setObject(nullptr);
      if (shown) cell->invalidate();
    }
}

