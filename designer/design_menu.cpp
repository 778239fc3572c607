// Sections: ---- helpers ----, ---- CWallMenu ----, ---- CDesignMenu: life ----,
// ---- CDesignMenu: templates ----, ---- CDesignMenu: popup ----,
// ---- CDesignMenu: choices ----
#include "designer/design_menu.h"

#include <cstdio>

#include "core/description_registry.h"
#include "core/log.h"
#include "core/strings.h"
#include "designer/region_dialogs.h"
#include "designer/submenus.h"
#include "interface/area_form.h"
#include "interface/area_view.h"
#include "interface/ui_service.h"
#include "ui/signal.h"
#include "world/area.h"
#include "world/area_cell.h"
#include "world/area_exit.h"
#include "world/character.h"
#include "world/object_collection.h"
#include "world/carpet_template.h"
#include "world/object_template.h"
#include "world/tile_templates.h"
#include "world/wall_sprite.h"
#include "world/world_object.h"
#include "world/world_service.h"

// Builds the menu for the area view's selected cells and carries out what is chosen from it.
// fillTemplates() adds the entries that come from the World's templates; onPopup() fits caption,
// visibility and submenus to the selection each time, and currentChanging() builds the object
// submenus only once that item is reached. Entries carry a template or region as an untyped value.
// itemChosen() offers the entry to the apply methods in turn, which tell its kind from the item
// itself or from the menu group it sits in, and rely on that for the cast.
CDesignMenu* gDesignMenu = nullptr;

namespace {

// ---- helpers ----

constexpr const char* kWallMenu = "WallMenu";
// The index is the side number used throughout: 0 to 3 are the sides that wall() and setWall() of
// a cell take, 4 means all of them. The order must match the edge tests in applyCells() and
// applyWall(), and the names are also the item names that load() looks up.
constexpr const char* kWallNames[5] = {"North", "East", "South", "West", "Room"};
constexpr int kRoom = 4;

// Every entry of the menu that carries a value deleted; the layout's own stay.
void deleteValueEntries(CPopupMenu* menu) {
  if (!menu) return;
  // Runs from the end because a deleted entry leaves the group: the indices still to come do not
  // shift. With entries 0 to 4, deleting 3 moves only 4, which has been visited already.
  const CPtrList<CMenuItem>& items = menu->getGroup().getItems();
  for (int i = items.getCount() - 1; i >= 0; --i)
    if (items.at(i)->getValue()) delete items.at(i);
}

// True only for an item directly in the owner's submenu, not for one nested deeper. Callers rely
// on this to know what type the item's value has.
bool inGroupOf(const CMenuItem* item, const CMenuItem* owner) {
  return item && owner && owner->getSubmenu() && item->getGroup() == &owner->getSubmenu()->getGroup();
}

int16_t cellHeight() { return gAreaView ? int16_t(gAreaView->cellHeight()) : 0; }

// The cell's place and the cell height above it.
void invalidateTall(CAreaCell& cell) { cell.invalidate(0, int16_t(2 * cellHeight())); }

template <class Act>
void forEachPosition(CArea& area, const CCellRect& cells, Act act) {
  // The bounds are computed in int and clipped to the area, so the selection may reach past it:
  // left 8 and width 4 in an area of 10 columns visits columns 8 and 9. Positions without a cell
  // are visited too, so `act` has to test cellAt() itself.
  for (int x = cells.left(); x < cells.left() + cells.width(); ++x)
    for (int y = cells.top(); y < cells.top() + cells.height(); ++y)
      if (x < area.columns() && y < area.rows()) act(uint8_t(x), uint8_t(y));
}

}  // namespace

// ---- CWallMenu ----

CWallMenu::CWallMenu(const CDescriptionNode& node, CMenuItem* owner) : CPopupMenu(node, owner) {}

void CWallMenu::load(const CDescriptionNode& node) {
  CPopupMenu::load(node);
  mType = findItem(getGroup(), kWallMenu, "Type");
  mObject = findItem(getGroup(), kWallMenu, "Object");
}

CPopupMenu* CWallMenu::objectMenu() const { return mObject ? mObject->getSubmenu() : nullptr; }

// ---- CDesignMenu: life ----

CDesignMenu::CDesignMenu(const CDescriptionNode& node) : CPopupMenu(node) {
  gDesignMenu = this;
  addHandler(CMethodHandler::bind<&CDesignMenu::fillTemplates>("fillTemplates", this));
}

CDesignMenu::~CDesignMenu() {
  // The caption item outlives this menu's buffers.
  if (mCaption) mCaption->setCaption(nullptr);
  if (gDesignMenu == this) gDesignMenu = nullptr;
}

void CDesignMenu::load(const CDescriptionNode& node) {
  CPopupMenu::load(node);
  const char* layout = "DesignMenu";
  CMenuItemGroup& group = getGroup();
  mCaption = findItem(group, layout, "Caption");
  mCell = findItem(group, layout, "Cell");
  mAdd = findItem(group, layout, "Add");
  mRemove = findItem(group, layout, "Remove");
  mRegion = findItem(group, layout, "Region");
  mThis = findItem(group, layout, "This");
  mTarget = findItem(group, layout, "Target");
  mFloor = findItem(group, layout, "Floor");
  mCarpet = findItem(group, layout, "Carpet");
  mWall = findItem(group, layout, "Wall");
  for (int side = 0; side < 5; ++side) mWalls[side] = findItem(group, layout, kWallNames[side]);
  mCleanup = findItem(group, layout, "Cleanup");
  mRoof = findItem(group, layout, "Roof");
  mObject = findItem(group, layout, "Object");
  mCharacter = findItem(group, layout, "Character");
  // The caption is a heading and not a choice, so it is disabled.
  enable(mCaption, false);
}

const char* CDesignMenu::caption() const { return mCaption ? mCaption->getCaption() : nullptr; }

// Null for a side out of range, for an item the layout lacks, and while the item's submenu is not
// a CWallMenu, which can be so before the first fillTemplates(). Callers skip such a side.
CWallMenu* CDesignMenu::wallMenu(int side) const {
  return side >= 0 && side < 5 && mWalls[side] ? dynamic_cast<CWallMenu*>(mWalls[side]->getSubmenu()) : nullptr;
}

CMenuItem* CDesignMenu::item(const char* name) { return getGroup().findItem(name); }

void CDesignMenu::onHide() {
  CPopupMenu::onHide();
  if (gAreaView) gAreaView->setSelectionVisible(false);
}

// ---- CDesignMenu: templates ----

template <class List>
void CDesignMenu::fillEntries(CMenuItem* owner, List& templates) {
  if (!owner) return;
  CPopupMenu* menu = owner->getSubmenu() ? owner->getSubmenu() : owner->createSubmenu();
  if (!menu) return;
  // This can run any number of times: the templates of the last fill go first, so none is listed
  // twice, while the layout's own entries, which carry no value, stay.
  deleteValueEntries(menu);
  for (int i = 0; i < templates.getCount(); ++i) menu->addItem(templates.at(i)->displayName(), nullptr, templates.at(i));
}

void CDesignMenu::fillTemplates() {
  if (!gWorldService) return;
  fillEntries(mFloor, gWorldService->floors());
  fillEntries(mCarpet, gWorldService->carpets());
  fillEntries(mRoof, gWorldService->roofs());
  // Without a layout node for the wall menu the loop below does not run, and the wall items keep
  // the submenus they had.
  const CDescriptionNode* node = gDescriptionRegistry ? gDescriptionRegistry->findNodeOrDefault(kWallMenu) : nullptr;
  CTemplateList<CWallTemplate>& walls = gWorldService->walls();
  CTemplateList<CObjectTemplate>& objects = gWorldService->objectTemplates();
  for (int side = 0; side < 5 && node; ++side) {
    if (!mWalls[side]) continue;
    // A fresh menu in place of the last fill's.
    auto* menu = new CWallMenu(*node, mWalls[side]);
    if (!menu) continue;
    menu->load(*node);
    // A room concerns four sides at once, so it offers wall templates only: the items for the type
    // and the object of one wall are hidden, and no objects are listed for it below.
    if (side == kRoom) {
      setShown(menu->typeItem(), false);
      setShown(menu->objectItem(), false);
    }
    for (int i = 0; i < walls.getCount(); ++i) menu->addItem(walls.at(i)->displayName(), nullptr, walls.at(i));
    // The layout may have no submenu under "Object"; one is then created. Only objects of the wall
    // kind are listed, and onPopup() narrows them down to those that fit the wall at hand.
    CPopupMenu* objectMenu = side == kRoom ? nullptr : menu->objectMenu();
    if (!objectMenu && side != kRoom && menu->objectItem()) objectMenu = menu->objectItem()->createSubmenu();
    for (int i = 0; objectMenu && i < objects.getCount(); ++i)
      if (objects.at(i)->isWallKind()) objectMenu->addItem(objects.at(i)->displayName(), nullptr, objects.at(i));
  }
}

// ---- CDesignMenu: popup ----

void CDesignMenu::onPopup() {
  CArea* area = gAreaForm ? gAreaForm->area() : nullptr;
  const CCellRect cells = gAreaView ? gAreaView->selection() : CCellRect();
  // Several steps below need exactly one cell. A larger selection leaves `cell` null, which hides
  // the entries for wall type, wall object, object and character.
  const bool single = cells.width() == 1 && cells.height() == 1;
  const CCellPos first(cells.left(), cells.top());

  // 1. The caption.
  char* text = mCaptionText[mCaptionSlot ^= 1];
  // The text goes into the buffer not used last time, since the caption item may still point to
  // the other one. Three by four cells from column 3, row 2 give "col 3 row 2 size 3x4"; a single
  // cell gets no size.
  if (single)
    std::snprintf(text, sizeof mCaptionText[0], "col %d row %d", int(cells.left()), int(cells.top()));
  else
    std::snprintf(text, sizeof mCaptionText[0], "col %d row %d size %dx%d", int(cells.left()), int(cells.top()),
                  int(cells.width()), int(cells.height()));
  if (mCaption) mCaption->setCaption(text);

  // 2. Which positions hold cells.
  bool present = false, missing = false;
  if (area)
    forEachPosition(*area, cells, [&](uint8_t x, uint8_t y) { (area->cellAt(x, y) ? present : missing) = true; });
  // Both can be shown together: a partly filled selection offers "Add" for its gaps and "Remove"
  // for its cells. Positions outside the area count for neither.
  setShown(mAdd, missing);
  setShown(mRemove, present);

  // 3. The regions of the area, listed afresh.
  CAreaCell* cell = area && single ? area->cellAtPos(first) : nullptr;
  if (CPopupMenu* regions = mRegion ? mRegion->getSubmenu() : nullptr) {
    deleteValueEntries(regions);
    for (int i = 0; area && i < area->exits().getCount(); ++i) {
      CAreaExit* exit = area->exits().at(i);
      regions->addItem(exit->name().c_str(), nullptr, exit);
    }
  }
  // Hidden first, and shown again only when an exit lies under the single selected cell; "Target"
  // also needs that exit to have a target. The old submenu is deleted in either case, because it
  // was made for the exit of an earlier popup.
  setShown(mThis, false);
  setShown(mTarget, false);
  if (mThis) delete mThis->getSubmenu();
  if (CAreaExit* under = area && single && mThis ? area->exitAt(first) : nullptr) {
    setShown(mThis, true);
    setShown(mTarget, under->targetExit() != nullptr);
    if (const CDescriptionNode* node = menuLayout("RegionMenu")) {
      auto* menu = new CRegionMenu(*node, mThis, under);
      if (menu) menu->load(*node);
    }
  }

  // 4. What lies on cells.
  for (CMenuItem* item : {mFloor, mCarpet, mWall, mRoof}) setShown(item, present);

  // 5. The wall menus of the four sides.
  for (int side = 0; side < 4; ++side) {
    CWallMenu* menu = wallMenu(side);
    if (!menu) continue;
    CWallSprite* wall = cell ? cell->wall(side) : nullptr;
    setShown(menu->typeItem(), wall != nullptr);
    setShown(menu->objectItem(), wall != nullptr);
    if (CPopupMenu* objects = menu->objectMenu()) {
      const CPtrList<CMenuItem>& items = objects->getGroup().getItems();
      for (int i = 0; i < items.getCount(); ++i)
        if (auto* made = static_cast<CObjectTemplate*>(items.at(i)->getValue())) {
          // The value was stored as a CObjectTemplate pointer, so it must be cast back to that
          // type before the dynamic_cast can test for a wall object. Over a wall in state wtWindow
          // only templates whose wallType() is wtWindow stay visible; an entry without a value is
          // left as it is.
          auto* forWalls = dynamic_cast<CWallObjectTemplate*>(made);
          setShown(items.at(i), wall && forWalls && forWalls->wallType() == wall->state());
        }
    }
  }

  // 6. Objects, on one cell without a character.
  if (mObject) delete mObject->getSubmenu();
  // The old submenu is gone and none is built here: currentChanging() takes the missing submenu as
  // the sign to build one for this cell.
  setShown(mObject, cell && !cell->character());

  // 7. Characters, on one cell without an object, while some stand outside the areas.
  if (mCharacter) delete mCharacter->getSubmenu();
  bool outside = gWorldService && gWorldService->characters().getCount() > 0;
  const bool characters = cell && !cell->object() && outside;
  setShown(mCharacter, characters);
  if (!characters || !mCharacter) return;
  // An occupied cell gets the menu of the character standing on it, a free one the menu for
  // placing a character. Either is handed mCharacter as its owner and is found again through it,
  // for deletion at the next popup.
  if (CCharacter* standing = cell->character()) {
    if (const CDescriptionNode* node = menuLayout("CharacterMenu")) {
      auto* menu = new CCharacterMenu(*node, mCharacter, standing);
      if (menu) menu->load(*node);
    }
  } else {
    new CPlaceCharacterMenu(mCharacter);
  }
}

void CDesignMenu::currentChanging(CMenuItem* item) {
  // Once built, the submenu stays until the next popup, so moving to another item and back does
  // not build it twice.
  if (item && item == mObject && !mObject->getSubmenu()) buildObjectMenus();
}

// Climbs a stack one object per pass, nesting each menu under the platform item of the one below.
// For a vase on a table, the first pass makes the table's menu under mObject and the second the
// vase's menu under the table's platform item; a vase without a grid then makes the owner null and
// ends the loop. If that spot on the table is free, the second pass makes a platform menu instead.
// An empty cell gets a platform menu in the first pass.
void CDesignMenu::buildObjectMenus() {
  CArea* area = gAreaForm ? gAreaForm->area() : nullptr;
  if (!area || !gAreaView || !mObject) return;
  const CCellRect cells = gAreaView->selection();
  const CCellPos first(cells.left(), cells.top());
  CAreaCell* cell = area->cellAtPos(first);
  CWorldObject* object = cell ? cell->object() : nullptr;
  CMenuItem* owner = mObject;
  // Each object's platform item owns the menu of what stands on it there; a stack
  // is at most as deep as the world lets platforms go, and each object once.
  for (int depth = 0; owner; ++depth) {
    // The limit ends a chain that would never stop: passes 0 to 64 make at most 65 object menus,
    // then a platform menu closes the chain.
    if (!object || depth > 64) {
      if (const CDescriptionNode* node = menuLayout("PlatformMenu")) {
        // After the first pass the owner is the platform item of a CObjectMenu made one pass
        // earlier, which is what makes the static_cast valid. Null is passed when the menu belongs
        // to the cell itself.
        CWorldObject* platformOwner = owner == mObject ? nullptr : static_cast<CObjectMenu*>(owner->getForm())->object();
        auto* menu = new CPlatformMenu(*node, owner, platformOwner);
        if (menu) menu->load(*node);
      }
      return;
    }
    const CDescriptionNode* node = menuLayout("ObjectMenu");
    auto* menu = node ? new CObjectMenu(*node, owner, object) : nullptr;
    if (!menu) return;
    menu->load(*node);
    CObjectGrid* grid = object->platformGrid();
    owner = grid ? menu->platformItem() : nullptr;
    object = grid ? grid->objectAt(localCellOf(*object, first)) : nullptr;
  }
}

// ---- CDesignMenu: choices ----

bool CDesignMenu::itemChosen(CMenuItem* item) {
  CArea* area = gAreaForm ? gAreaForm->area() : nullptr;
  if (!item || !area || !gAreaView) return false;
  const CCellRect cells = gAreaView->selection();
  // True means that the entry was recognised, not that something changed; it stops the search, so
  // the later methods see only entries the earlier ones did not claim.
  return applyCells(item, *area, cells) || applyTemplate(item, *area, cells) || applyRegion(item, *area, cells) ||
         applyWall(item, *area, cells);
}

bool CDesignMenu::applyCells(CMenuItem* item, CArea& area, const CCellRect& cells) {
  if (item == mAdd && mAdd) {
    forEachPosition(area, cells, [&](uint8_t x, uint8_t y) {
      if (area.cellAt(x, y)) return;
      if (CAreaCell* made = area.makeCell(x, y)) made->invalidate();
    });
    return true;
  }
  if (item == mRemove && mRemove) {
    forEachPosition(area, cells, [&](uint8_t x, uint8_t y) {
      CAreaCell* cell = area.cellAt(x, y);
      if (!cell) return;
      // Marked for repaint before the deletion, as `cell` must not be used after it.
      invalidateTall(*cell);
      area.deleteCell(x, y);
    });
    return true;
  }
  if (item == mCleanup && mCleanup) {
    const int right = cells.left() + cells.width() - 1, bottom = cells.top() + cells.height() - 1;
    forEachPosition(area, cells, [&](uint8_t x, uint8_t y) {
      CAreaCell* cell = area.cellAt(x, y);
      if (!cell) return;
      // True for a side facing another position of the selection. With columns 3 to 5 selected, a
      // cell in column 3 loses its east wall but keeps its west one, so the outer walls stay. A
      // single cell has no inner side and keeps all its walls.
      const bool inner[4] = {y != cells.top(), x != right, y != bottom, x != cells.left()};
      for (int side = 0; side < 4; ++side)
        if (inner[side] && cell->wall(side)) cell->setWall(side, nullptr, true);
    });
    gAreaView->invalidateAll();
    return true;
  }
  return false;
}

bool CDesignMenu::applyTemplate(CMenuItem* item, CArea& area, const CCellRect& cells) {
  // Null for an entry of the layout itself, which then clears the floor, carpet or roof of the
  // cells. The static_casts below check nothing, so each must come after the group test that
  // establishes the type.
  void* chosen = item->getValue();
  if (inGroupOf(item, mFloor)) {
    auto* floor = static_cast<CFloorTemplate*>(chosen);
    forEachPosition(area, cells, [&](uint8_t x, uint8_t y) {
      CAreaCell* cell = area.cellAt(x, y);
      if (!cell || cell->floor() == floor) return;
      cell->setFloor(floor);
      cell->invalidate();
    });
    return true;
  }
  if (inGroupOf(item, mCarpet)) {
    auto* carpet = static_cast<CCarpetTemplate*>(chosen);
    forEachPosition(area, cells, [&](uint8_t x, uint8_t y) {
      CAreaCell* cell = area.cellAt(x, y);
      if (!cell || cell->carpet() == carpet) return;
      // The neighbours' positions are worked out in int and tested before they are narrowed to
      // uint8_t; otherwise the one left of column 0 would wrap round to column 255.
      cell->setCarpet(carpet);
      // Carpets join with their neighbours.
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
          if (x + dx >= 0 && y + dy >= 0 && x + dx <= 255 && y + dy <= 255)
            gAreaView->invalidateCell(CCellPos(uint8_t(x + dx), uint8_t(y + dy)), 0, cellHeight());
    });
    return true;
  }
  if (inGroupOf(item, mRoof)) {
    auto* roof = static_cast<CRoofTemplate*>(chosen);
    forEachPosition(area, cells, [&](uint8_t x, uint8_t y) {
      CAreaCell* cell = area.cellAt(x, y);
      if (!cell || cell->roof() == roof) return;
      cell->setRoof(roof);
      invalidateTall(*cell);
    });
    return true;
  }
  return false;
}

bool CDesignMenu::applyRegion(CMenuItem* item, CArea& area, const CCellRect& cells) {
  if (item == mTarget && mTarget) {
    CAreaExit* under = area.exitAt(CCellPos(cells.left(), cells.top()));
    CAreaExit* target = under ? under->targetExit() : nullptr;
    // Without a place to go to, the entry still counts as handled, hence true.
    if (!target || !under->targetArea()) return true;
    // The area is changed first, because the target's rectangle lies in the new area and the view
    // is to be centred on it there.
    gAreaForm->setArea(under->targetArea());
    if (gAreaView) gAreaView->centerOnLocation(target->cellRect(), false);
    return true;
  }
  if (!inGroupOf(item, mRegion)) return false;
  // An existing region is moved to the selection. The membership test only compares pointers and
  // comes before the first use of `region`, so an entry whose region has left the area is not
  // followed.
  if (auto* region = static_cast<CAreaExit*>(item->getValue())) {
    // Only a region of this area, as the preparation listed them.
    if (area.exits().indexOf(region) < 0) return true;
    // Has to come before setCellRect(), while the region still reports the place it is leaving.
    gAreaView->invalidateCellRect(region->cellRect(), cellHeight());
    region->setCellRect(cells);
    return true;
  }
  // The layout's entry without a region: a new region over the selection.
  if (item->nameEquals("New") && gNewRegionDialog) gNewRegionDialog->open(cells);
  return true;
}

// An item may sit in the wall menu itself, in its type submenu or in its object submenu, and
// `menu` tells the caller which. It is written only when a side is found; with -1 it keeps its
// value.
int CDesignMenu::wallSide(const CMenuItem* item, CPopupMenu** menu) const {
  for (int side = 0; side < 5; ++side) {
    CWallMenu* wall = wallMenu(side);
    if (!wall) continue;
    CPopupMenu* candidates[] = {wall, wall->typeItem() ? wall->typeItem()->getSubmenu() : nullptr, wall->objectMenu()};
    for (CPopupMenu* candidate : candidates)
      if (candidate && item->getGroup() == &candidate->getGroup()) {
        *menu = candidate;
        return side;
      }
  }
  return -1;
}

bool CDesignMenu::applyWall(CMenuItem* item, CArea& area, const CCellRect& cells) {
  CPopupMenu* menu = nullptr;
  const int side = wallSide(item, &menu);
  if (side < 0) return false;
  CWallMenu* walls = wallMenu(side);
  const CCellPos first(cells.left(), cells.top());
  CAreaCell* firstCell = area.cellAtPos(first);

  if (menu == walls) {
    // A wall template, or none to take the walls away, along the selection's edges.
    auto* wallTemplate = static_cast<CWallTemplate*>(item->getValue());
    // These two share the group with the wall templates but only lead to submenus. They were added
    // without a template, so without this test choosing one could be taken for the entry that
    // removes walls.
    if (item == walls->typeItem() || item == walls->objectItem())
      return true;
    const int right = cells.left() + cells.width() - 1, bottom = cells.top() + cells.height() - 1;
    bool removed = false;
    forEachPosition(area, cells, [&](uint8_t x, uint8_t y) {
      CAreaCell* cell = area.cellAt(x, y);
      if (!cell) return;
      const bool edge[4] = {y == cells.top(), x == right, y == bottom, x == cells.left()};
      // With columns 3 to 5 and rows 2 to 4 selected, the cell at column 5, row 2 lies on the top
      // and the right edge: "Room" sets its sides 0 and 1, "North" only side 0. The cell in the
      // middle is on no edge and stays unchanged.
      for (int s = 0; s < 4; ++s) {
        if ((side != kRoom && s != side) || !edge[s]) continue;
        // Must be read before setWall() replaces the wall. It stays true once one wall has been
        // taken away, and the sprites are then rebuilt once after the loop, not for each cell.
        removed = removed || (!wallTemplate && cell->wall(s));
        cell->setWall(s, wallTemplate, true);
      }
    });
    if (removed) gAreaView->rebuildSprites();
    gAreaView->invalidateAll();
    return true;
  }
  // The type and object entries act on the wall of the selection's first cell alone. For the room,
  // side 4, there is no single wall and this stays null.
  CWallSprite* wall = firstCell && side < 4 ? firstCell->wall(side) : nullptr;
  if (walls->typeItem() && menu == walls->typeItem()->getSubmenu()) {
    const int32_t types[] = {wtSolid, wtWindow, wtDoorway};
    const char* names[] = {"Solid", "Window", "Doorway"};
    // The two arrays run in parallel: "Window" at index 1 sets wtWindow. Without a wall nothing is
    // set, but the entry still counts as handled.
    for (int i = 0; i < 3; ++i)
      if (item->nameEquals(names[i]) && wall) wall->setState(types[i]);
    gAreaView->invalidateAll();
    return true;
  }
  // The "Object" submenu: an object for the wall, or none to take it away.
  if (!wall) return true;
  if (auto* made = static_cast<CObjectTemplate*>(item->getValue())) {
    CWorldObject* object = gWorldService ? gWorldService->createObject(made) : nullptr;
    if (!object) return true;
    // The object is created before it has a place, so a refused placement has to delete it again,
    // or it would be left over without one. gWorldService needs no test there, since the object
    // came from it.
    if (object->placeInArea(&area, first, made->rise(), side)) {
      object->invalidate();
    } else {
      if (gUIService) gUIService->showMessage("object insertion failed");
      gWorldService->deleteObject(object);
    }
    return true;
  }
  if (CWorldObject* attached = wall->attachedObject()) {
    // The repaint is asked for while the object still exists; the sprites are rebuilt only after
    // it has been deleted.
    attached->invalidate();
    if (gWorldService) gWorldService->deleteObject(attached);
    gAreaView->rebuildSprites();
  }
  return true;
}
