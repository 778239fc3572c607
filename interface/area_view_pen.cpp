// The area view's pen. The UI manager turns the stylus into pen down, move and up
// and the gestures tap (250 ms after the pen down), double tap, hold (800 ms, pen
// still down) and drag start (more than 5 pixels away); this file says what each
// does in the view's four modes:
//   vmPlay      a pen down picks the character or object under it, or walks the
//               current character to a free cell (and on while the pen drags);
//               the gesture that follows acts on the pick and consumes it;
//   vmScroll    a drag scrolls, nothing is picked;
//   vmBasic     a drag from an object moves it cell by cell, a double tap turns
//               it; a drag from anywhere else scrolls;
//   vmAdvanced  a drag selects a rectangle of cells; lifting the pen opens the
//               design menu, while there is one.
// Children (the compass) take the pen first; camping ends at any pen down.
//
// The held tap. A pen held still on an object would get the tap at 250 ms, which
// consumes the pick before the hold could open the object's menu. So while the pen
// is still down, the tap on a picked object waits: a hold drops it and opens the
// menu, a drag start or a pen cancel drops it (and the pick), and the pen up runs
// it. A picked character's tap never waits: a long press on a party member still
// switches control at 250 ms.
//
// Picks: highlighting on, found by hitTest front to back, where the sprite's
// picture has an alpha above 15.
//
// Sections: ---- cells and hits ----, ---- pen down, move, up ----,
// ---- gestures ----, ---- helpers ----
#include "interface/area_view.h"

#include "core/description.h"
#include "core/description_registry.h"
#include "core/game_clock.h"
#include "core/settings.h"
#include "core/strings.h"
#include "core/system_event.h"
#include "interface/area_form.h"
#include "interface/item_slot.h"
#include "interface/object_action_menu.h"
#include "interface/shortcut_bar.h"
#include "media/icon_family.h"
#include "ui/form.h"
#include "ui/menu.h"
#include "ui/ui_manager.h"
#include "world/area.h"
#include "world/area_cell.h"
#include "world/area_sprite.h"
#include "world/character.h"
#include "world/character_tasks.h"
#include "world/object_template.h"
#include "world/placement.h"
#include "world/world_object.h"

namespace {

constexpr uint8_t kHitAlpha = 15;

// Rounds towards minus infinity, so that points left of the grid give negative cells.
int floorDiv(int value, int size) { return value >= 0 ? value / size : -((size - 1 - value) / size); }

bool shortcutBarShown() {
  CControl* bar = gAreaForm ? gAreaForm->shortcutBar() : nullptr;
  return bar && bar->isShowing(true);
}

// The shortcut the player chose with one tap; a tap on another party's character
// or on an object then uses it.
CShortcutSlot* selectedShortcut() {
  CShortcutBar* bar = CShortcutBar::ofAreaForm();
  return bar ? bar->selectedSlot() : nullptr;
}

void showSelected(const char* name) {
  CString text;
  text.format("%s selected", name ? name : "");
  CGameInterface::current().showMessage(text.c_str());
}

bool debugMode() { return gSettings && gSettings->getBoolean("Debug", false); }

void giveInteractTask(CCharacter* character, CWorldObject* object, uint8_t mode) {
  if (!character) return;
  if (auto* task = new CInteractTask(character, object, mode)) character->setTask(task);
}

CCellPos cellPos(const CPoint& cell) { return CCellPos(uint8_t(cell.x), uint8_t(cell.y)); }

}  // namespace

// ---- cells and hits ----

bool CAreaView::cellUnder(const CPoint& screen, bool floor, CPoint& cell) const {
  CForm* form = getForm();
  CPoint p = screen - getOrigin();
  if (form) p -= form->getTopLeft();
  CPoint q = screenToCell(p);
  int c = cellSize();
  if (c <= 0) return false;
  if (floor) {
    cell = CPoint(int16_t(floorDiv(q.x, c)), int16_t(floorDiv(q.y, c)));
    return true;
  }
  if (q.x < 0 || q.y < 0) return false;
  cell = CPoint(int16_t(q.x / c), int16_t(q.y / c));
  return true;
}

bool CAreaView::isInside(const CPoint& cell) const {
  return cell.x >= 0 && cell.y >= 0 && cell.x < columns() && cell.y < rows();
}

bool CAreaView::hitTest(const CPoint& point, CCharacter*& character, CWorldObject*& object) const {
  character = nullptr;
  object = nullptr;
  for (int i = mSprites.getCount() - 1; i >= 0; --i) {
    CAreaSprite* sprite = mSprites.at(i);
    const CRect& bounds = sprite->screenRect();
    if (!bounds.contains(point)) continue;
    CPoint local = point - bounds.topLeft();
    if (sprite->isCharacter()) {
      auto* hit = static_cast<CCharacter*>(sprite);
      CIcon* picture = hit->framePicture();
      if (picture && local.x < picture->getWidth() && local.y < picture->getHeight() &&
          picture->alphaAt(local) > kHitAlpha) {
        character = hit;
        return true;
      }
    } else if (sprite->isWorldObject()) {
      auto* hit = static_cast<CWorldObject*>(sprite);
      CObjectTemplate* objectTemplate = hit->objectTemplate();
      const CPlacement* placement = hit->areaPlacement();
      int facing = placement ? placement->facing() : 0;
      if (objectTemplate && objectTemplate->hitTest(viewDirection(facing), local)) {
        object = hit;
        return true;
      }
    }
  }
  return false;
}

// ---- pen down, move, up ----

bool CAreaView::penDown(const CPenEvent& event) {
  if (CCellView::penDown(event)) return true;
  mTapHeld = 0;
  if (gAreaForm && gAreaForm->isCamping()) {
    gAreaForm->ToggleCamping();
    return true;
  }
  mPenPosition = event.position();
  if (mMode == vmScroll) return true;
  mRectangleDrag = 0;
  CPoint cell;
  cellUnder(mPenPosition, true, cell);
  mPenCell = cell;
  bool inside = isInside(cell);
  if (mMode == vmBasic) {
    if (!inside) return false;
    CAreaCell* under = area() ? area()->cellAt(uint8_t(cell.x), uint8_t(cell.y)) : nullptr;
    mPickedObject = under ? under->object() : nullptr;
    if (mPickedObject) setObjectHighlighted(mPickedObject, true);
    return true;
  }
  if (mMode == vmAdvanced) {
    if (!inside) return false;
    mRectangleDrag = 1;
    if (mSelectionVisible) invalidateCellRect(mSelection, 0);
    mSelectionStart = mSelectionEnd = cellPos(cell);
    mSelection = CCellRect(mSelectionStart, mSelectionEnd);
    setSelectionVisible(true);
    return true;
  }
  CCharacter* current = currentCharacter();
  if (!current) return false;
  CCharacter* character = nullptr;
  CWorldObject* object = nullptr;
  CPoint local = mPenPosition - getOrigin();
  if (CForm* form = getForm()) local -= form->getTopLeft();
  hitTest(local, character, object);
  if (character) {
    showSelected(character->displayName().c_str());
    if (gAreaForm && gAreaForm->targetSelection() == 1) {
      gAreaForm->targetChosen(character);
    } else if (character != mPickedCharacter) {
      mPickedCharacter = character;
      setCharacterHighlighted(character, true);
    }
  } else if (object) {
    showSelected(object->objectTemplate() ? object->objectTemplate()->displayName() : nullptr);
    if (current->location() && object != mPickedObject) {
      mPickedObject = object;
      setObjectHighlighted(object, true);
    }
  } else if (inside) {
    current->walkTo(cellPos(cell), true, true);
    if (gGameClock) gGameClock->start();
    mWalkingDrag = 1;
  }
  return true;
}

bool CAreaView::penMove(const CPenEvent& event) {
  if (CCellView::penMove(event)) return true;
  if (mMode == vmScroll || (mMode == vmBasic && !mPickedObject)) {
    // The map follows the stylus.
    CPoint delta = mPenPosition - event.position();
    mPenPosition = event.position();
    scrollTo(scrollOrigin() + delta, false);
    if (gUIManager) gUIManager->redraw();
    return true;
  }
  if ((mMode == vmPlay && mWalkingDrag) || (mMode == vmBasic && mPickedObject)) {
    mPenPosition = event.position();
    CPoint cell;
    if (!cellUnder(mPenPosition, false, cell) || !isInside(cell)) return false;
    if (mMode == vmBasic) {
      const CPlacement* placement = mPickedObject->areaPlacement();
      if (!placement) return false;
      const CCellPos& at = placement->cell();
      if (cell.x == at.column() && cell.y == at.row()) return false;
      if (mPickedObject->moveBy(int8_t(cell.x - at.column()), int8_t(cell.y - at.row())))
        mPickedObject->updatePosition();
      return true;
    }
    CCharacter* current = currentCharacter();
    if (!current) {
      mWalkingDrag = 0;
      return false;
    }
    // A new walk only for a new cell: every walk starts its path again.
    if (cell == mPenCell) return true;
    mPenCell = cell;
    current->walkTo(cellPos(cell), true, true);
    return true;
  }
  if (mMode == vmAdvanced && mRectangleDrag) {
    CPoint cell;
    if (!cellUnder(event.position(), false, cell) || !isInside(cell)) return false;
    if (cellPos(cell) == mSelectionEnd) return false;
    mSelectionEnd = cellPos(cell);
    invalidateCellRect(mSelection, 0);
    mSelection = CCellRect(mSelectionStart, mSelectionEnd);
    invalidateCellRect(mSelection, 0);
    return true;
  }
  return false;
}

bool CAreaView::penUp(const CPenEvent& event) {
  if (CCellView::penUp(event)) return true;
  mWalkingDrag = 0;
  if (mTapHeld) {
    mTapHeld = 0;
    return runTap();
  }
  if (mMode == vmBasic && mPickedObject) {
    unpickObject();
    return true;
  }
  if (mMode != vmAdvanced) return false;
  if (mRectangleDrag) {
    // The designer's menu, once there is one.
    CForm* found = gUIManager ? gUIManager->findFormByName("DesignMenu") : nullptr;
    if (auto* menu = dynamic_cast<CPopupMenu*>(found)) menu->popupAt(event.position());
  }
  return true;
}

void CAreaView::penCancel() {
  CCellView::penCancel();
  mWalkingDrag = 0;
  if (mTapHeld) {
    dropHeldTap();
    unpickObject();
  }
}

void CAreaView::walkAfterScroll() {
  if (mMode != vmPlay || !mWalkingDrag) return;
  CPoint cell;
  if (!cellUnder(mPenPosition, false, cell) || cell == mPenCell) return;
  mPenCell = cell;
  if (!isInside(cell)) return;
  CCharacter* current = currentCharacter();
  if (current)
    current->walkTo(cellPos(cell), true, true);
  else
    mWalkingDrag = 0;
}

// ---- gestures ----

bool CAreaView::tap(const CPoint& point) {
  if (getPenChild()) return CCellView::tap(point);
  if (mMode != vmPlay) return false;
  if (mPickedObject && gUIManager && gUIManager->isPenDown()) {
    mTapHeld = 1;
    return true;
  }
  return runTap();
}

bool CAreaView::runTap() {
  CCharacter* current = currentCharacter();
  if (CWorldObject* object = mPickedObject) {
    unpickObject();
    if (!shortcutBarShown()) return true;
    if (CShortcutSlot* slot = selectedShortcut()) return slot->useOnObject(object);
    giveInteractTask(current, object, 0);
    return true;
  }
  CCharacter* character = mPickedCharacter;
  if (!character) return false;
  unpickCharacter();
  if (!current || character == current) return true;
  if (character->party() && character->party() == current->party()) {
    if (!current->interactCharacter(character, 0) && gAreaForm) gAreaForm->setCharacter(character);
    return true;
  }
  if (!shortcutBarShown()) return true;
  if (CShortcutSlot* slot = selectedShortcut()) return slot->useOnCharacter(character);
  return current->interactCharacter(character, 0);
}

bool CAreaView::doubleTap(const CPenEvent& event) {
  if (CCellView::doubleTap(event)) return true;
  if (mMode == vmBasic) {
    CWorldObject* object = mPickedObject;
    if (!object) return false;
    CCellRect footprint = object->footprint();
    // A turn of a long object leaves part of the old bounds uncovered.
    if (footprint.width() != footprint.height()) object->invalidate();
    if (object->rotate(CCellPos(0, 0), 1)) object->updatePosition();
    return true;
  }
  if (mMode != vmPlay) return false;
  CCharacter* current = currentCharacter();
  if (CWorldObject* object = mPickedObject) {
    if (current) {
      if (debugMode())
        current->useObject(object, 1);
      else
        giveInteractTask(current, object, 1);
    }
    unpickObject();
    return true;
  }
  CCharacter* character = mPickedCharacter;
  if (!character) return false;
  if (current) current->interactCharacter(character, 1);
  unpickCharacter();
  return true;
}

bool CAreaView::hold(const CPoint& point) {
  if (CCellView::hold(point)) return true;
  if (mMode != vmPlay) return false;
  dropHeldTap();
  if (CWorldObject* object = mPickedObject) {
    // The menu keeps the highlight until it hides.
    mPickedObject = nullptr;
    deleteActionMenu();
    CDescriptionNode* node = gDescriptionRegistry ? gDescriptionRegistry->findNode("ObjectActionMenu") : nullptr;
    if (node) {
      mActionMenu = new CObjectActionMenu(*node, object);
      if (mActionMenu) {
        mActionMenu->load(*node);
        mActionMenu->popupAt(point);
      }
    }
    if (!mActionMenu || !mActionMenu->isShowing(false)) setObjectHighlighted(object, false);
    return true;
  }
  if (mPickedCharacter) {
    unpickCharacter();
    return true;
  }
  return false;
}

bool CAreaView::dragStart(const CPenEvent& /*event*/) {
  if (mMode != vmPlay) return false;
  dropHeldTap();
  if (mPickedObject) {
    unpickObject();
    return true;
  }
  if (mPickedCharacter) {
    unpickCharacter();
    return true;
  }
  return false;
}

// ---- helpers ----

void CAreaView::setSelectionVisible(bool flag) {
  mSelectionVisible = flag ? 1 : 0;
  invalidateCellRect(mSelection, 0);
}

void CAreaView::unpickObject() {
  CWorldObject* object = mPickedObject;
  mPickedObject = nullptr;
  if (object) setObjectHighlighted(object, false);
}

void CAreaView::unpickCharacter() {
  CCharacter* character = mPickedCharacter;
  mPickedCharacter = nullptr;
  if (character) setCharacterHighlighted(character, false);
}

void CAreaView::dropHeldTap() { mTapHeld = 0; }

void CAreaView::deleteActionMenu() {
  CObjectActionMenu* menu = mActionMenu;
  mActionMenu = nullptr;
  delete menu;
}

void CAreaView::forgetPenObject(CWorldObject* object) {
  if (!mPickedObject) mTapHeld = 0;
  if (mActionMenu) mActionMenu->forgetObject(object);
}
