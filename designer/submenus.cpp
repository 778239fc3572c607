// Sections: ---- helpers ----, ---- CRegionMenu ----, ---- CObjectMenu ----,
// ---- CPlatformMenu ----, ---- CCharacterMenu ----, ---- CPlaceCharacterMenu ----
#include "designer/submenus.h"

#include <cstdio>
#include <cstring>

#include "core/description_registry.h"
#include "core/log.h"
#include "designer/designer.h"
#include "designer/region_dialogs.h"
#include "interface/area_form.h"
#include "interface/area_view.h"
#include "interface/ui_service.h"
#include "ui/signal.h"
#include "world/area.h"
#include "world/area_exit.h"
#include "world/character.h"
#include "world/object_collection.h"
#include "world/object_template.h"
#include "world/placement.h"
#include "world/world_object.h"
#include "world/world_service.h"

namespace {

// ---- helpers ----

constexpr const char* kFacingLetters = "SWNE";
// Indexed by a character's facing in eighths of a turn, clockwise from north, so facing 3 is "SE".
// Objects use quarters and letters of their own.
constexpr const char* kCharacterFacings[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};

// The named entry's "Default" runs the menu's handler of the same name.
void connectItem(CControl& menu, CMenuItem* item, const char* handler) {
  // An item the layout lacks is passed over. The handler must already be registered, which the
  // menus do in their constructors.
  if (item) item->connectDefault(menu.findHandler(handler));
}

// The selection's first cell, and whether the selection is there at all.
bool firstCell(CCellPos& cell) {
  // On false the cell is left unwritten, so callers have to test the answer before they use it.
  if (!gAreaView) return false;
  const CCellRect cells = gAreaView->selection();
  cell = CCellPos(cells.left(), cells.top());
  return true;
}

void showFailure(const char* text) {
  // Without the UI service the failure passes silently.
  if (gUIService) gUIService->showMessage(text);
}

}  // namespace

CMenuItem* findItem(const CMenuItemGroup& group, const char* layout, const char* name) {
  // A missing item costs a log line and not the menu: the caller gets null and the loading goes
  // on.
  CMenuItem* item = group.findItem(name);
  if (!item) logLine("%s: no item %s, left out", layout, name);
  return item;
}

CCellPos localCellOf(const CWorldObject& object, const CCellPos& areaCell) {
  // For an object on a platform the cell is first turned into the local cells of the platform's
  // owner, by recursion, and then into its own. For a cup on a table on a stage the order is
  // stage, table, cup. The chain ends at an object placed straight in the area; one with no
  // placement gets the cell back unchanged.
  if (CPlacement* onPlatform = object.platformPlacement()) {
    CObjectGrid* grid = onPlatform->grid();
    CWorldObject* owner = grid ? grid->owner() : nullptr;
    return onPlatform->toLocal(owner ? localCellOf(*owner, areaCell) : areaCell);
  }
  if (CPlacement* inArea = object.areaPlacement()) return inArea->toLocal(areaCell);
  return areaCell;
}

const CDescriptionNode* menuLayout(const char* layout) {
  // A registry that does not exist is handled like an unknown layout: logged, with null for the
  // caller to test.
  const CDescriptionNode* node = gDescriptionRegistry ? gDescriptionRegistry->findNode(layout) : nullptr;
  if (!node) logLine("Designer: no layout %s, left out", layout);
  return node;
}

// ---- CRegionMenu ----

CRegionMenu::CRegionMenu(const CDescriptionNode& node, CMenuItem* owner, CAreaExit* region)
    : CPopupMenu(node, owner), mRegion(region) {}

CRegionMenu::~CRegionMenu() {
  // The caption points into mCaptionText, which is destroyed before the base class and its items
  // are. Cutting the link here keeps an item from holding text that is gone.
  if (mCaption) mCaption->setCaption(nullptr);
}

void CRegionMenu::load(const CDescriptionNode& node) {
  CPopupMenu::load(node);
  const char* layout = "RegionMenu";
  mCaption = findItem(getGroup(), layout, "Caption");
  mEdit = findItem(getGroup(), layout, "Edit");
  mDelete = findItem(getGroup(), layout, "Delete");
  mTarget = findItem(getGroup(), layout, "Target");
  // The menu keeps a copy of the name, so the caption doesn't depend on the region's own string
  // while the menu is open. A name longer than the buffer is cut off and still terminated.
  std::snprintf(mCaptionText, sizeof mCaptionText, "%s", mRegion && mRegion->name().c_str() ? mRegion->name().c_str() : "");
  if (mCaption) {
    mCaption->setCaption(mCaptionText);
    // The caption is a heading that names the region, so it can't be chosen.
    enable(mCaption, false);
  }
  // The entry leads to the linked region, so a region without a link does not show it.
  setShown(mTarget, mRegion && mRegion->targetExit());
}

bool CRegionMenu::itemChosen(CMenuItem* item) {
  if (CPopupMenu::itemChosen(item)) return true;
  CArea* area = gAreaForm ? gAreaForm->area() : nullptr;
  // The region may have been deleted since the menu was made. It is looked up by address in the
  // current area's list before anything is read from it, and a region not found there ends the
  // call.
  if (!item || !mRegion || !area || area->exits().indexOf(mRegion) < 0) return false;
  if (item == mEdit) {
    if (gEditRegionDialog) gEditRegionDialog->open(mRegion);
    return true;
  }
  if (item == mDelete) {
    // The designer gives up its selection first, and the cells are marked for redrawing while the
    // region can still tell which they are.
    if (gDesigner && gDesigner->selectedRegion() == mRegion) gDesigner->selectRegion(nullptr);
    if (gAreaView) gAreaView->invalidateCellRect(mRegion->cellRect(), int16_t(gAreaView->cellHeight()));
    CAreaExit* region = mRegion;
    // Cleared before the deletion, so that a later choice in this menu stops at the null test
    // above.
    mRegion = nullptr;
    area->deleteExit(region);
    if (gDesigner) gDesigner->refreshRegions();
    return true;
  }
  if (item == mTarget) {
    CAreaExit* target = mRegion->targetExit();
    if (target && mRegion->targetArea()) {
      // The form changes to the target's area before the view centres, since the rectangle is in
      // that area's cells. A link lacking its region or its area does nothing, but the choice
      // still counts as handled.
      gAreaForm->setArea(mRegion->targetArea());
      if (gAreaView) gAreaView->centerOnLocation(target->cellRect(), false);
    }
    return true;
  }
  return false;
}

// ---- CObjectMenu ----

CObjectMenu::CObjectMenu(const CDescriptionNode& node, CMenuItem* owner, CWorldObject* object)
    : CPopupMenu(node, owner), mObject(object) {
  // Registered before load(), which connects the layout's entries to these names.
  addHandler(CMethodHandler::bind<&CObjectMenu::Edit>("Edit", this));
  addHandler(CMethodHandler::bind<&CObjectMenu::Remove>("Remove", this));
  addHandler(CMethodHandler::bind<&CObjectMenu::MoveNorth>("MoveNorth", this));
  addHandler(CMethodHandler::bind<&CObjectMenu::MoveEast>("MoveEast", this));
  addHandler(CMethodHandler::bind<&CObjectMenu::MoveSouth>("MoveSouth", this));
  addHandler(CMethodHandler::bind<&CObjectMenu::MoveWest>("MoveWest", this));
  addHandler(CMethodHandler::bind<&CObjectMenu::TurnRound>("TurnRound", this));
  addHandler(CMethodHandler::bind<&CObjectMenu::TurnCW>("TurnCW", this));
  addHandler(CMethodHandler::bind<&CObjectMenu::TurnCCW>("TurnCCW", this));
}

CObjectMenu::~CObjectMenu() {
  if (mCaption) mCaption->setCaption(nullptr);
}

void CObjectMenu::load(const CDescriptionNode& node) {
  CPopupMenu::load(node);
  const char* layout = "ObjectMenu";
  CMenuItemGroup& group = getGroup();
  mCaption = findItem(group, layout, "Caption");
  mPlatform = findItem(group, layout, "Platform");
  CObjectTemplate* made = mObject ? mObject->objectTemplate() : nullptr;
  CPlacement* place = mObject ? mObject->placement() : nullptr;
  // The mask keeps the index within the four letters: 0 is S, 1 W, 2 N and 3 E. A display name of
  // "Table" with facing 2 gives "Table (N)"; an object without a placement shows S.
  std::snprintf(mCaptionText, sizeof mCaptionText, "%s (%c)", made && made->displayName() ? made->displayName() : "",
                kFacingLetters[place ? place->facing() & 3 : 0]);
  if (mCaption) {
    mCaption->setCaption(mCaptionText);
    enable(mCaption, false);
  }
  // Each pair holds the entry's name in the layout and the handler's name, which mostly differ:
  // "North" runs "MoveNorth".
  const std::pair<const char*, const char*> links[] = {
      {"Edit", "Edit"},          {"Remove", "Remove"},       {"North", "MoveNorth"}, {"East", "MoveEast"},
      {"South", "MoveSouth"},    {"West", "MoveWest"},       {"Round", "TurnRound"}, {"CW", "TurnCW"},
      {"CCW", "TurnCCW"}};
  for (const auto& [name, handler] : links) connectItem(*this, findItem(group, layout, name), handler);
  // Shown just for an object that has a platform of its own on which others can be put.
  setShown(mPlatform, mObject && mObject->platformGrid());
}

void CObjectMenu::Edit() {
  // The object is redrawn when designerEdit() answers true, and left alone otherwise.
  if (mObject && mObject->designerEdit()) mObject->invalidate();
}

void CObjectMenu::Remove() {
  if (!mObject || !gWorldService) return;
  // The cells are marked while the object still stands on them. The menu's pointer is then cleared
  // before the deletion, so the other handlers find null and do nothing.
  mObject->invalidate();
  CWorldObject* object = mObject;
  mObject = nullptr;
  gWorldService->deleteObject(object);
}

void CObjectMenu::move(int8_t columns, int8_t rows) {
  if (!mObject) return;
  // Two marks are needed: this one for the cells the object leaves, the one after the move for
  // those it reaches. If the move fails, the first one merely redraws the object where it stands.
  mObject->invalidate();
  if (mObject->moveBy(columns, rows))
    mObject->invalidate();
  else
    showFailure("failed to move the object");
}

void CObjectMenu::turn(int32_t turns) {
  CCellPos first;
  if (!mObject || !firstCell(first)) return;
  CObjectTemplate* made = mObject->objectTemplate();
  // A square footprint covers the same cells after a quarter turn.
  if (turns == 2 || !made || !made->isSquare()) mObject->invalidate();
  // The selection's first cell is the point to turn about. It is known in area cells, so it is
  // converted to the object's own cells first.
  if (mObject->rotate(localCellOf(*mObject, first), turns))
    mObject->invalidate();
  else
    showFailure("failed to turn the object");
}

// ---- CPlatformMenu ----

CPlatformMenu::CPlatformMenu(const CDescriptionNode& node, CMenuItem* ownerItem, CWorldObject* platformOwner)
    : CPopupMenu(node, ownerItem), mPlatformOwner(platformOwner) {}

void CPlatformMenu::load(const CDescriptionNode& node) {
  CPopupMenu::load(node);
  enable(findItem(getGroup(), "PlatformMenu", "Caption"), false);
  if (!gWorldService) return;
  CTemplateList<CObjectTemplate>& templates = gWorldService->objectTemplates();
  // An empty group name counts as none, so such a template lands in the main menu instead of under
  // a blank entry.
  auto groupOf = [](const CObjectTemplate* made) {
    const char* group = made->group();
    return group && *group ? group : nullptr;
  };
  auto groupEntry = [this](const char* group) -> CMenuItem* {
    const CPtrList<CMenuItem>& items = getGroup().getItems();
    for (int i = 0; i < items.getCount(); ++i)
      if (items.at(i)->nameEquals(group)) return items.at(i);
    return nullptr;
  };
  // The groups in byte-wise order, each once.
  const char* previous = nullptr;
  // Each pass picks the smallest name greater than the previous one, which sorts and drops
  // duplicates without a list. For "Walls", "Beds", "Walls" the passes find "Beds", then "Walls",
  // and the third finds nothing and ends the loop.
  for (;;) {
    const char* next = nullptr;
    for (int i = 0; i < templates.getCount(); ++i) {
      const char* group = groupOf(templates.at(i));
      if (group && (!previous || std::strcmp(group, previous) > 0) && (!next || std::strcmp(group, next) < 0))
        next = group;
    }
    if (!next) break;
    // A group that the layout already names keeps its entry, and no second one is added.
    if (!groupEntry(next))
      if (CPopupMenuItem* entry = addItem(next, nullptr, nullptr)) {
        // The name is what groupEntry() compares, so without it the loop further down would not
        // find this entry.
        entry->setName(next);
        entry->createSubmenu();
      }
    previous = next;
  }
  // An entry without text stands between the groups and the templates added straight to this menu.
  addItem(nullptr, nullptr, nullptr);
  for (int i = 0; i < templates.getCount(); ++i) {
    CObjectTemplate* made = templates.at(i);
    const char* group = groupOf(made);
    CMenuItem* entry = group ? groupEntry(group) : nullptr;
    // A group entry from the layout may have no submenu yet and gets one here. A template without
    // a group, or whose group entry could not be made, goes into this menu.
    CPopupMenu* menu = entry ? (entry->getSubmenu() ? entry->getSubmenu() : entry->createSubmenu()) : this;
    // Made as addItem makes an entry: created, so that it has its look and size.
    if (CPlatformMenuItem* item = menu ? new CPlatformMenuItem(menu, this, made) : nullptr) item->create();
  }
}

void CPlatformMenu::onHide() {
  CPopupMenu::onHide();
  // The preview follows the selected template, so it is taken away when the menu closes with one
  // still selected.
  if (gDesigner) gDesigner->showPreview(nullptr);
}

bool CPlatformMenu::itemChosen(CMenuItem* item) {
  // A direction is chosen in a submenu that hangs from a template's entry. The path back is from
  // the item to its menu and on to the owning entry, and a choice off that path, or belonging to
  // another platform menu, goes to the base class.
  auto* direction = item ? dynamic_cast<CPopupMenu*>(item->getForm()) : nullptr;
  auto* owner = direction ? dynamic_cast<CPlatformMenuItem*>(direction->getOwnerItem()) : nullptr;
  if (!owner || owner->platformMenu() != this) return CPopupMenu::itemChosen(item);
  CArea* area = gAreaForm ? gAreaForm->area() : nullptr;
  CCellPos first;
  // Still answered with true: the choice was a direction of this menu, even though there is no
  // place for an object.
  if (!area || !gWorldService || !firstCell(first)) return true;
  // The numbers are those of the caption letters "SWNE". West is the starting value and so also
  // stands for a name that matches none of the tests.
  int32_t facing = 1;
  if (item->nameEquals("North"))
    facing = 2;
  else if (item->nameEquals("East"))
    facing = 3;
  else if (item->nameEquals("South"))
    facing = 0;
  CWorldObject* object = gWorldService->createObject(owner->objectTemplate());
  if (!object) return true;
  bool placed = false;
  // On a platform the selected cell is converted to the owner's local cells; in the area it is
  // used as it is.
  if (mPlatformOwner)
    placed = mPlatformOwner->platformGrid() &&
             object->placeOnPlatform(mPlatformOwner->platformGrid(), localCellOf(*mPlatformOwner, first), facing);
  else
    placed = object->placeInArea(area, first, 0, facing);
  if (placed) {
    object->invalidate();
  } else {
    showFailure("object insertion failed");
    // The object was created before it had a place, so a failed placement has to delete it again.
    gWorldService->deleteObject(object);
  }
  return true;
}

CPlatformMenuItem::CPlatformMenuItem(CPopupMenu* menu, CPlatformMenu* platformMenu, CObjectTemplate* objectTemplate)
    : CPopupMenuItem(menu, objectTemplate ? objectTemplate->displayName() : nullptr, nullptr, objectTemplate),
      mPlatformMenu(platformMenu),
      mTemplate(objectTemplate) {}

void CPlatformMenuItem::setSelected(bool flag) {
  CPopupMenuItem::setSelected(flag);
  // The direction menu is made the first time the entry is selected, which spares building one for
  // each template beforehand. It gets this entry as its owner, which is how itemChosen() finds the
  // template.
  if (flag && !getSubmenu())
    if (const CDescriptionNode* node = menuLayout("DirectionMenu")) {
      auto* directions = new CPopupMenu(*node, this);
      if (directions) directions->load(*node);
    }
  // Losing the selection clears the preview, so moving to an entry that is not a template leaves
  // no old picture.
  if (gDesigner) gDesigner->showPreview(flag ? mTemplate : nullptr);
}

// ---- CCharacterMenu ----

CCharacterMenu::CCharacterMenu(const CDescriptionNode& node, CMenuItem* owner, CCharacter* character)
    : CPopupMenu(node, owner), mCharacter(character) {
  addHandler(CMethodHandler::bind<&CCharacterMenu::TurnRound>("TurnRound", this));
  addHandler(CMethodHandler::bind<&CCharacterMenu::TurnCW>("TurnCW", this));
  addHandler(CMethodHandler::bind<&CCharacterMenu::TurnCCW>("TurnCCW", this));
}

CCharacterMenu::~CCharacterMenu() {
  // As in the other menus, the caption's text lives in a member that is destroyed before the items
  // are.
  if (mCaption) mCaption->setCaption(nullptr);
}

void CCharacterMenu::load(const CDescriptionNode& node) {
  CPopupMenu::load(node);
  const char* layout = "CharacterMenu";
  CMenuItemGroup& group = getGroup();
  mCaption = findItem(group, layout, "Caption");
  mRemove = findItem(group, layout, "Remove");
  CCharacterLocation* location = mCharacter ? mCharacter->location() : nullptr;
  const char* name = mCharacter ? mCharacter->identifierName().c_str() : nullptr;
  // The mask keeps the index within the eight names; a character without a location shows "N".
  std::snprintf(mCaptionText, sizeof mCaptionText, "%s (%s)", name ? name : "",
                kCharacterFacings[location ? location->facing() & 7 : 0]);
  if (mCaption) {
    mCaption->setCaption(mCaptionText);
    enable(mCaption, false);
  }
  enable(findItem(group, layout, "Move"), false);
  connectItem(*this, findItem(group, layout, "Round"), "TurnRound");
  connectItem(*this, findItem(group, layout, "CW"), "TurnCW");
  connectItem(*this, findItem(group, layout, "CCW"), "TurnCCW");
}

void CCharacterMenu::turn(int8_t eighths) {
  CCharacterLocation* location = mCharacter ? mCharacter->location() : nullptr;
  if (!location) return;
  // Adding 8 keeps the sum from going negative and the mask wraps it: facing 1 turned by -2 gives
  // 7, northwest, and facing 7 turned by 2 gives 1, northeast.
  mCharacter->turnTo((location->facing() + eighths + 8) & 7);
  mCharacter->invalidate();
}

bool CCharacterMenu::itemChosen(CMenuItem* item) {
  if (!item || item != mRemove || !mCharacter) return CPopupMenu::itemChosen(item);
  // Marked for redrawing while the character still stands in the area. The menu then forgets it,
  // so a second choice of the entry falls through to the base class.
  mCharacter->invalidate();
  CCharacter* character = mCharacter;
  mCharacter = nullptr;
  character->removeFromArea();
  return true;
}

// ---- CPlaceCharacterMenu ----

CPlaceCharacterMenu::CPlaceCharacterMenu(CMenuItem* owner) : CPopupMenu(owner) {
  // No layout is needed here: the entries are the characters outside the areas at this moment,
  // each carrying its character as the value that itemChosen() reads.
  if (!gWorldService) return;
  CCharacterList& outside = gWorldService->characters();
  for (int i = 0; i < outside.getCount(); ++i)
    addItem(outside.at(i)->displayName().c_str(), nullptr, outside.at(i));
}

bool CPlaceCharacterMenu::itemChosen(CMenuItem* item) {
  auto* character = item ? static_cast<CCharacter*>(item->getValue()) : nullptr;
  // The cast above holds for entries of this menu's own group, since another group's entry may
  // carry a different kind of value. The pointer is not followed until this test has passed.
  if (!character || item->getGroup() != &getGroup()) return CPopupMenu::itemChosen(item);
  CArea* area = gAreaForm ? gAreaForm->area() : nullptr;
  CCellPos first;
  // Only a character still outside the areas, as listed.
  if (area && firstCell(first) && gWorldService && gWorldService->characters().indexOf(character) >= 0 &&
      character->moveTo(area, first, 0))
    character->invalidate();
  // The choice counts as handled even when the character could not be placed.
  return true;
}
