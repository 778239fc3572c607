/*
 * Keeps a world object's placement, occupied cells, sprite rectangle and list membership in step
 * while it is placed, moved, turned and removed. Placing asks the area or grid for cells first,
 * then joins its list, recomputes the rectangle, leaves the loose objects and sends the placed
 * event; removal takes these steps back. Moves and turns free the cells, change the placement and
 * claim cells again. updateCellRect follows a change of position and carries it to the objects on
 * the platform grid. Reading relies on the template given at construction.
 */
#include "world/world_object.h"

#include <algorithm>

#include "core/host/host.h"
#include "core/log.h"
#include "world/game_requests.h"
#include "media/canvas.h"
#include "media/sound_resource.h"
#include "ui/user_dialog.h"
#include "world/area.h"
#include "world/cell_view_geometry.h"
#include "world/character.h"
#include "world/game_interface.h"
#include "world/object_collection.h"
#include "world/object_template.h"
#include "world/placement.h"
#include "world/record_stream_p.h"
#include "world/world_events.h"
#include "world/world_service.h"

namespace {

void leaveLooseObjects(CWorldObject* object) {
  if (gWorldService) gWorldService->looseObjects().remove(object);
}

// The contains check keeps an object from entering the list twice.
void joinLooseObjects(CWorldObject* object) {
  if (gWorldService && !gWorldService->looseObjects().contains(object)) gWorldService->looseObjects().add(object);
}

// A null area does not count as shown, even when the interface shows no area.
bool isShown(const CArea* area) { return area && area == CGameInterface::current().shownArea(); }

}  // namespace

// ---- CWorldObject: life ----

CWorldObject::CWorldObject(CObjectTemplate* objectTemplate) : mTemplate(objectTemplate) {
  if (!mTemplate) return;
  if (mTemplate->isPlatform()) mPlatformGrid = new CObjectGrid(this, mTemplate->size());
  if (mTemplate->capacity() != 0) mContents = new CObjectCollection(mTemplate->capacity());
}

// None of these lines gives back cells or leaves an area's list; removeFromPlacement does that.
CWorldObject::~CWorldObject() {
  delete mPlatformGrid;
  delete mContents;
  delete mAreaPlacement;
  delete mPlatformPlacement;
}

// ---- CWorldObject: sprite ----

int16_t CWorldObject::drawOffset() const { return mAreaPlacement ? int16_t(mAreaPlacement->rise()) : 0; }

int16_t CWorldObject::height() const { return mTemplate ? mTemplate->height() : 0; }

void CWorldObject::draw() {
  if (!mTemplate) return;
  CWorldView* view = areaView();
  CCanvas* canvas = currentCanvas;
  if (canvas && view && view->isHighlighted(this)) canvas->setFilter(view->highlightFilter());
  int rotation = view ? view->geometry().rotation() : 0;
  int facing = mAreaPlacement ? mAreaPlacement->facing() : 0;
  // Facing 0 at rotation 3 gives 1; adding 4 keeps the sum from going negative before the mask.
  mTemplate->drawFrame((facing - rotation + 4) & 3);
  // Clears the filter so that whatever is drawn next on this canvas does not inherit the
  // highlight.
  if (canvas) canvas->setFilter(nullptr);
}

void CWorldObject::tick() {
  if (!mTemplate || !mTemplate->isAnimated()) return;
  int delay = mTemplate->frameDelay();
  CWorldView* view = areaView();
  // A delay of 2 redraws when the view's tick is 0, 3, 6 and so on. The counter belongs to the
  // view, so objects with equal delays change together.
  if (view && view->animationTick() % (delay + 1) == 0) invalidate();
}

bool CWorldObject::interact(CCharacter* actor, uint8_t mode) {
  // The game answers first; a refusal, or no game to ask, leaves containers to open.
  if (auto* request = createGameRequest<CGameInteractRequest>()) {
    *request->actorId() = actor ? actor->id() : CUniqueId();
    *request->actorKind() = CGameInteractRequest::ikCharacter;
    *request->targetId() = mId;
    *request->targetKind() = CGameInteractRequest::ikItem;
    *request->mode() = mode == 0 ? 1 : 0;
    bool executed = request->execute();
    bool handled = executed && request->result();
    delete request;
    // An executed request is final, even when its result is false. A request that could not be
    // made or executed goes on to the container code below.
    if (executed) {
      if (handled) CGameInterface::current().refreshCharacterView(actor);
      return handled;
    }
  }
  if (!mContents) return false;
  if (mTemplate && mTemplate->sound()) mTemplate->sound()->play(false);
  CGameInterface::current().openContainerView(actor, this);
  return true;
}

// ---- CWorldObject: places ----

void CWorldObject::setAreaPlacement(CPlacement* placement) {
  // Setting the placement already held must do nothing, or the delete would leave the member
  // pointing at freed memory.
  if (placement == mAreaPlacement) return;
  delete mAreaPlacement;
  mAreaPlacement = placement;
}

void CWorldObject::setPlatformPlacement(CPlacement* placement) {
  if (placement == mPlatformPlacement) return;
  delete mPlatformPlacement;
  mPlatformPlacement = placement;
}

// An object on a platform holds both placements. The platform one comes first because the area one
// is derived from it and is replaced at the next updateCellRect.
CPlacement* CWorldObject::placement() const { return mPlatformPlacement ? mPlatformPlacement : mAreaPlacement; }

CCellRect CWorldObject::footprint() const {
  return mAreaPlacement && mTemplate ? mAreaPlacement->footprint(mTemplate->size()) : CCellRect();
}

bool CWorldObject::placeInArea(CArea* area, const CCellPos& cell, int32_t rise, int32_t facing) {
  if (!area || !mTemplate || placement()) return false;
  auto* place = new CPlacement(cell, facing, area, rise);
  if (!place) return false;
  if (!area->placeObject(this, place)) {
    delete place;
    return false;
  }
  // From here the object owns the placement, so a failure to join the list is undone through
  // setAreaPlacement, which deletes it.
  mAreaPlacement = place;
  if (!area->objects().add(this)) {
    area->removeObject(this);
    setAreaPlacement(nullptr);
    return false;
  }
  updateCellRect();
  leaveLooseObjects(this);
  if (isShown(area)) show();
  // Sent last, so receivers find the cells, the list and the rectangle already settled.
  CWorldService::send(new CWorldObjectPlacedEvent(this));
  return true;
}

bool CWorldObject::placeNear(CArea* area, const CCellPos& cell) {
  if (!area || !mTemplate) return false;
  int32_t facing = host::random() % 4;
  int column = cell.column(), row = cell.row();
  // Distances run from 0 to reach - 1, so an area of 10 by 6 cells is searched up to 9 steps from
  // the start.
  int reach = std::max(area->columns(), area->rows());
  for (int i = 0; i < reach; ++i)
    for (int x = column - i; x <= column + i; ++x)
      for (int y = row - i; y <= row + i; ++y) {
        // Checked before the casts to uint8_t, which would wrap a negative coordinate to a large
        // one.
        if (x < 0 || y < 0 || x >= area->columns() || y >= area->rows()) continue;
        // Keeps just the ring itself: distance 1 tries the left, upper, lower and right
        // neighbours, while a diagonal one has distance 2 and waits for the next round.
        if (std::abs(x - column) + std::abs(y - row) != i) continue;
        if (placeInArea(area, CCellPos(uint8_t(x), uint8_t(y)), mTemplate->rise(), facing)) return true;
      }
  return false;
}

// Tries a rise of 0, not the template's. An empty rectangle makes no attempt and returns false.
bool CWorldObject::placeInRect(CArea* area, const CCellRect& rect) {
  for (int dx = 0; dx < rect.width(); ++dx)
    for (int dy = 0; dy < rect.height(); ++dy)
      for (int32_t facing = 0; facing < 4; ++facing)
        if (placeInArea(area, CCellPos(uint8_t(rect.left() + dx), uint8_t(rect.top() + dy)), 0, facing)) return true;
  return false;
}

// Climbs from the grid's owner through the platforms beneath it. With a tray on a table, the
// tray's grid leads to the tray and then the table, so the table cannot be put on the tray.
bool CWorldObject::holdsGrid(const CObjectGrid* grid) const {
  for (const CWorldObject* platform = grid ? grid->owner() : nullptr; platform;) {
    if (platform == this) return true;
    const CPlacement* on = platform->platformPlacement();
    platform = on && on->grid() ? on->grid()->owner() : nullptr;
  }
  return false;
}

bool CWorldObject::placeOnPlatform(CObjectGrid* grid, const CCellPos& local, int32_t facing) {
  if (!grid || !mTemplate || placement() || holdsGrid(grid)) return false;
  auto* place = new CPlacement(local, facing, grid);
  if (!place) return false;
  if (!grid->occupy(this, place)) {
    delete place;
    return false;
  }
  mPlatformPlacement = place;
  if (!grid->add(this)) {
    grid->release(this);
    setPlatformPlacement(nullptr);
    return false;
  }
  // Derives the area placement from the platform placement just set, before receivers of the event
  // can ask for it.
  updateCellRect();
  leaveLooseObjects(this);
  CWorldService::send(new CWorldObjectPlacedEvent(this));
  return true;
}

void CWorldObject::removeFromPlacement() {
  // Tested first because an object on a platform also has an area placement, yet its cells and
  // list entry belong to the grid.
  if (mPlatformPlacement) {
    CObjectGrid* grid = mPlatformPlacement->grid();
    grid->release(this);
    grid->remove(this);
  } else if (mAreaPlacement) {
    CArea* area = mAreaPlacement->area();
    area->removeObject(this);
    area->objects().remove(this);
    hide();
  } else {
    return;
  }
  // Both go, since a derived area placement has no meaning once the object has left its platform.
  // The area or grid has been told by now, while the placements still existed.
  setAreaPlacement(nullptr);
  setPlatformPlacement(nullptr);
  joinLooseObjects(this);
  CWorldService::send(new CWorldObjectRemovedEvent(this));
  if (CWorldView* view = areaView()) view->forgetObject(this);
  // With no placement left, this just updates the objects on this one's own grid.
  updateCellRect();
}

void CWorldObject::releaseCells() {
  if (mPlatformPlacement)
    mPlatformPlacement->grid()->release(this);
  else if (mAreaPlacement)
    mAreaPlacement->area()->removeObject(this);
}

bool CWorldObject::occupyCells() {
  if (mPlatformPlacement) return mPlatformPlacement->grid()->occupy(this);
  return mAreaPlacement && mAreaPlacement->area()->placeObject(this);
}

// A refused move puts back the saved placement itself: undoing a clamped offset by
// its negation could land on another cell.
bool CWorldObject::moveBy(int8_t columns, int8_t rows) {
  CPlacement* place = placement();
  if (!place) return false;
  CPlacement saved = *place;
  // Freed before the new cells are claimed, so that an object two cells wide moving by one column
  // is not blocked by itself.
  releaseCells();
  place->moveBy(columns, rows);
  if (occupyCells()) {
    updateCellRect();
    return true;
  }
  *place = saved;
  // Claims the old cells again, which works from the placement restored just before.
  occupyCells();
  return false;
}

bool CWorldObject::rotate(const CCellPos& pivot, int32_t turns) {
  CPlacement* place = placement();
  if (!place) return false;
  CPlacement saved = *place;
  // As in moveBy, the object's own cells must be free before the turned footprint is tried.
  releaseCells();
  place->rotate(pivot, turns);
  if (occupyCells()) {
    updateCellRect();
    return true;
  }
  *place = saved;
  occupyCells();
  return false;
}

void CWorldObject::updateCellRect() {
  // Comes first: the grid update and the rectangle below both build on this object's area
  // placement.
  if (mPlatformPlacement) setAreaPlacement(mPlatformPlacement->fromPlatform());
  if (mPlatformGrid) mPlatformGrid->updateAll();
  if (!mAreaPlacement || !mTemplate) return;
  CWorldView* view = areaView();
  // Without a view the cell size is 0, so the rectangle has no extent along the cells.
  int c = view ? view->geometry().cellSize() : 0;
  int column = mAreaPlacement->cell().column(), row = mAreaPlacement->cell().row();
  auto at = [](int x, int y, int w, int h) {
    return CRect(CPoint(int16_t(x), int16_t(y)), CSize(int16_t(w), int16_t(h)));
  };
  if (mTemplate->isWallKind()) {
    // One pixel inside the wall line of its side.
    switch (mAreaPlacement->facing()) {
      case 1:
        // With 16-pixel cells, column 3 ends at pixel 63 and the strip lies at 4 * 16 - 2 = 62.
        setCellRect(at(c * (column + 1) - 2, c * row, 1, c));
        break;
      case 2:
        setCellRect(at(c * column, c * (row + 1) - 2, c, 1));
        break;
      case 3:
        setCellRect(at(c * column + 1, c * row, 1, c));
        break;
      default:
        setCellRect(at(c * column, c * row + 1, c, 1));
    }
    return;
  }
  CCellRect cells = footprint();
  // Cells starting at column 2, row 1, two wide and one high, become a 32 by 16 rectangle at (32,
  // 16) when c is 16.
  setCellRect(at(c * cells.left(), c * cells.top(), c * cells.width(), c * cells.height()));
}

// Goes up through stacked platforms, translating the cell into each standing object's own
// coordinates, until nothing stands there; that object's average colour is the answer.
CColor CWorldObject::mapColor(const CCellPos& local) const {
  if (mPlatformGrid)
    if (CWorldObject* standing = mPlatformGrid->objectAt(local))
      if (standing->platformPlacement()) return standing->mapColor(standing->platformPlacement()->toLocal(local));
  return mTemplate ? mTemplate->averageColor() : CColor();
}

// ---- CWorldObject: stream form ----

int CWorldObject::read(CInputStream& in, int depth) {
  if (!hasBytes(in, 8)) {
    logLine("Object record: the stream ends inside a record");
    return rrRefused;
  }
  // The id is replaced before the name is checked, so a refused record still leaves its id in the
  // object.
  mId.read(in);
  CString name, reserved;
  if (!readRecordString(in, name) || !readRecordString(in, reserved)) {
    logLine("Object record: the stream ends inside a record");
    return rrRefused;
  }
  CObjectTemplate* named = gWorldService ? gWorldService->findObjectTemplate(name.c_str()) : nullptr;
  // Compares pointers: the name must lead to the very template this object was built with. Without
  // a World service the lookup gives null and the record is refused.
  if (!mTemplate || named != mTemplate) {
    logLine("Object record: template %s is not the record's own", name.c_str() ? name.c_str() : "");
    return rrRefused;
  }
  if ((mTemplate->isPlatform() && !mPlatformGrid) || (mTemplate->capacity() != 0 && !mContents)) {
    logLine("Object record: no memory for the object's grid or contents");
    return rrRefused;
  }
  takeReservedText(reserved);
  // The grid precedes the contents, as in write. If it stops early, the contents are not tried,
  // because the stream may not stand at their start.
  if (mPlatformGrid && !mPlatformGrid->readFrom(in, depth + 1)) return rrStopped;
  if (mContents && !mContents->readFrom(in, depth + 1)) return rrStopped;
  return rrComplete;
}

void CWorldObject::write(COutputStream& out) const {
  mId.write(out);
  writeRecordString(out, mTemplate ? mTemplate->name() : nullptr);
  const CString* reserved = reservedText();
  writeRecordString(out, reserved && !reserved->isEmpty() ? reserved->c_str() : nullptr);
  if (mPlatformGrid) mPlatformGrid->write(out);
  if (mContents) mContents->write(out);
}

// ---- CSignObject ----

bool CSignObject::interact(CCharacter* actor, uint8_t mode) {
  // False from the base means the game declined or there was nothing to open; either way the
  // sign's text gets its turn, and an empty text leaves the use unhandled.
  if (CWorldObject::interact(actor, mode)) return true;
  if (mText.isEmpty()) return false;
  showUserDialog("Sign", mText.c_str(), "OK");
  return true;
}

bool CSignObject::designerEdit() {
  CGameInterface::current().editSign(this);
  return true;
}

void CSignObject::setText(const char* text) {
  if (text)
    mText.assignText(text);
  else
    mText.clear();
}
