/*
 * Holds a cell's ground, walls and occupants, and converts them to and from the record in the
 * area's file. Floor, carpet and roof are borrowed templates looked up by name through the World
 * service, while the wall sprites belong to the cell. Both reading and editing build walls through
 * setWall, and both setWall and destroy take them down through removeWall. The carpet decides
 * three results at once: passability, path cost and map colour. Ground changes raise a counter
 * shared by all cells, which views can compare.
 */
#include "world/area_cell.h"

#include "core/log.h"
#include "world/carpet_template.h"
#include "world/character.h"
#include "world/cell_view_geometry.h"
#include "world/game_interface.h"
#include "world/object_template.h"
#include "world/record_stream_p.h"
#include "world/tile_templates.h"
#include "world/wall_sprite.h"
#include "world/world_object.h"
#include "world/world_service.h"

namespace {

const char* nameOf(const CTemplate* tile) { return tile ? tile->name() : nullptr; }

}  // namespace

// After destroy() the wall slots are already null, so the loop finds sprites only when the cell is
// deleted directly. Deleting counts as a ground edit because the painted ground at this position
// is no longer current.
CAreaCell::~CAreaCell() {
  noteGroundEdit();
  for (CWallSprite*& wall : mWalls) {
    delete wall;
    wall = nullptr;
  }
}

// ---- walls ----

bool CAreaCell::wallBlocks(int side) const {
  const CWallSprite* sprite = wall(side);
  return sprite && sprite->state() != wtDoorway;
}

// Indexes the slot directly, so callers must pass 0 to 3. The sprite is hidden and destroyed while
// it is still in its slot, and the slot is emptied before the delete so it never holds a dangling
// pointer.
void CAreaCell::removeWall(int side, bool show) {
  CWallSprite* sprite = mWalls[side];
  if (!sprite) return;
  if (show) sprite->hide();
  sprite->destroy();
  mWalls[side] = nullptr;
  delete sprite;
}

void CAreaCell::setWall(int side, CWallTemplate* wallTemplate, bool show) {
  if (side < 0 || side >= 4) return;
  if (!wallTemplate) {
    removeWall(side, show);
    return;
  }
  if (mWalls[side]) {
    mWalls[side]->setWallTemplate(wallTemplate);
    return;
  }
  auto* sprite = new CWallSprite(wallTemplate, side, wtSolid, nullptr);
  if (!sprite) return;
  // The one-pixel line on that edge of the cell, c pixels per cell.
  int c = viewCellSize();
  // With c = 10, cell (3, 2) starts at pixel (30, 20): its east wall is the column x = 39, y 20 to
  // 29, and its south wall the row y = 29, x 30 to 39.
  int x = c * mPosition.column(), y = c * mPosition.row();
  CRect line;
  switch (side) {
    case 1:
      line = CRect(CPoint(int16_t(x + c - 1), int16_t(y)), CSize(1, int16_t(c)));
      break;
    case 2:
      line = CRect(CPoint(int16_t(x), int16_t(y + c - 1)), CSize(int16_t(c), 1));
      break;
    case 3:
      line = CRect(CPoint(int16_t(x), int16_t(y)), CSize(1, int16_t(c)));
      break;
    default:
      line = CRect(CPoint(int16_t(x), int16_t(y)), CSize(int16_t(c), 1));
  }
  sprite->setCellRect(line);
  mWalls[side] = sprite;
  if (show) sprite->show();
}

// ---- occupants and path finding ----

bool CAreaCell::isPassable() const {
  if (mCarpet && !mCarpet->isPassable()) return false;
  return !mObject || !mObject->objectTemplate() || mObject->objectTemplate()->isPassable();
}

void CAreaCell::resetPathCost() { mPathNode.pathCost = mCarpet ? mCarpet->resistance() : kBasePathCost; }

CColor CAreaCell::mapColor(const CColor& defaultColor) const {
  if (mCarpet) return mCarpet->averageColor();
  if (mFloor) return mFloor->averageColor();
  return defaultColor;
}

void CAreaCell::invalidate() {
  CWorldView* view = areaView();
  if (view) invalidate(0, int16_t(view->geometry().cellHeight()));
}

void CAreaCell::invalidate(int16_t lift, int16_t height) {
  if (CWorldView* view = areaView()) view->setDirty(view->geometry().cellRect(mPosition, lift, height));
}

// ---- destroy ----

void CAreaCell::destroy() {
  if (mObject && gWorldService) gWorldService->deleteObject(mObject);
  mObject = nullptr;
  for (int side = 0; side < 4; ++side) removeWall(side, false);
  // The local copy keeps the character reachable for the deletion even if leaving the area clears
  // mCharacter.
  if (CCharacter* standing = mCharacter) {
    standing->removeFromArea();
    if (gWorldService) gWorldService->deleteCharacter(standing, false);
  }
  mCharacter = nullptr;
  delete this;
}

// ---- stream form ----

bool CAreaCell::readRecord(CInputStream& in) {
  noteGroundEdit();
  if (!hasBytes(in, 2)) return false;
  CCellPos stored;
  stored.read(in);
  if (!stored.equals(mPosition))
    logLine("Cell record: the cell at (%d, %d) is stored as (%d, %d); it stays at (%d, %d)", mPosition.column(),
            mPosition.row(), stored.column(), stored.row(), mPosition.column(), mPosition.row());
  CWorldService* world = gWorldService;
  CString name;
  if (!readRecordString(in, name)) return false;
  mFloor = world ? world->findFloor(name.c_str()) : nullptr;
  if (!readRecordString(in, name)) return false;
  mCarpet = world ? world->findCarpet(name.c_str()) : nullptr;
  // The carpet was assigned directly, not through setCarpet, so the path cost has to be brought in
  // line here.
  resetPathCost();
  if (!readRecordString(in, name)) return false;
  mRoof = world ? world->findRoof(name.c_str()) : nullptr;
  for (int side = 0; side < 4; ++side) {
    if (!readRecordString(in, name)) return false;
    if (name.isNull()) continue;
    if (!hasBytes(in, 4)) return false;
    // The state is consumed before the template lookup, so an unknown wall name still leaves the
    // stream at the next side. Stored 0xFFFFFFFF becomes -1 and fails the range check below.
    int32_t state = int32_t(in.readU32());
    // Only three states exist (and are drawn); any other is damage, and the wall
    // stands solid rather than be lost.
    if (state < wtSolid || state > wtDoorway) {
      logLine("Cell record: the wall on side %d of the cell at (%d, %d) has state %d; it stands solid", side,
              mPosition.column(), mPosition.row(), int(state));
      state = wtSolid;
    }
    CWallTemplate* wallTemplate = world ? world->findWall(name.c_str()) : nullptr;
    if (!wallTemplate) continue;
    setWall(side, wallTemplate, false);
    if (mWalls[side]) mWalls[side]->setState(state);
  }
  return true;
}

void CAreaCell::write(COutputStream& out) const {
  mPosition.write(out);
  writeRecordString(out, nameOf(mFloor));
  writeRecordString(out, nameOf(mCarpet));
  writeRecordString(out, nameOf(mRoof));
  for (const CWallSprite* wall : mWalls) {
    const char* name = wall ? nameOf(wall->wallTemplate()) : nullptr;
    writeRecordString(out, name);
    // Written only after a name, matching the reader, which expects no state after an empty one; a
    // wall without a template is therefore stored as no wall.
    if (name) out.writeU32(uint32_t(wall->state()));
  }
}
