// Sections: ---- helpers ----, ---- CInventoryMenu ----, ---- CEquipmentMenu ----
#include "interface/item_menus.h"

#include "core/log.h"
#include "interface/character_view.h"
#include "interface/info_dialog.h"
#include "interface/item_slot.h"
#include "ui/hint_window.h"
#include "ui/signal.h"
#include "world/character.h"
#include "world/equipment_links.h"
#include "world/game_interface.h"
#include "world/game_requests.h"
#include "world/object_collection.h"
#include "world/object_template.h"
#include "world/party.h"
#include "world/slot_template.h"
#include "world/world_object.h"

// Each points to the menu constructed last, and is null once that menu is destroyed.
CInventoryMenu* gInventoryMenu = nullptr;
CEquipmentMenu* gEquipmentMenu = nullptr;

// ---- helpers ----

namespace {

// The entry of that name, connected to the menu's handler of that name when it has
// one; null, after one log line, when the layout lacks it.
CMenuItem* findEntry(CPopupMenu& menu, const char* layout, const char* name, bool handled) {
  CMenuItem* item = menu.getGroup().findItem(name);
  if (!item) {
    logLine("%s: no item %s, left out", layout, name);
    return nullptr;
  }
  // An entry whose name has no registered handler is still returned, just not connected.
  if (handled)
    if (CHandler* handler = menu.findHandler(name)) item->connectDefault(handler);
  return item;
}

// The submenu an opening built before goes.
void dropSubmenu(CMenuItem* item) {
  if (item && item->getSubmenu()) delete item->getSubmenu();
}

// Whether the entry stands in the item's submenu.
bool inSubmenu(const CMenuItem* entry, const CMenuItem* item) {
  // Compares the groups, not the names, so a party member called "Drop" in the Give submenu is not
  // taken for the Drop entry.
  return entry && item && item->getSubmenu() && entry->getGroup() == &item->getSubmenu()->getGroup();
}

// An empty submenu is deleted and its entry disabled; one with entries enables it.
void settleSubmenu(CMenuItem* item) {
  if (!item) return;
  CPopupMenu* submenu = item->getSubmenu();
  // Disabled entries count too: Equip stays enabled when every listed place is taken, and the
  // player can still see the places.
  bool any = submenu && submenu->getGroup().getItems().getCount() > 0;
  if (!any) dropSubmenu(item);
  enable(item, any);
}

// Null when there is no object, no template or no list of places; the callers read each of these
// as "cannot be worn".
const CSlotTemplateList* placesOf(const CWorldObject* object) {
  const CObjectTemplate* shape = object ? object->objectTemplate() : nullptr;
  return shape ? shape->slots() : nullptr;
}

// Returns the item rather than its submenu, so one null test in the caller covers both a missing
// entry and a submenu that could not be made.
CMenuItem* makeSubmenu(CMenuItem* item) { return item && item->createSubmenu() ? item : nullptr; }

}  // namespace

// ---- CInventoryMenu ----

CInventoryMenu::CInventoryMenu(const CDescriptionNode& node) : CPopupMenu(node) {
  gInventoryMenu = this;
  // The names must match those that load passes to findEntry as handled. Equip and Give have no
  // handler, since the choices in their submenus arrive through itemChosen.
  addHandler(CMethodHandler::bind<&CInventoryMenu::Examine>("Examine", this));
  addHandler(CMethodHandler::bind<&CInventoryMenu::Use>("Use", this));
  addHandler(CMethodHandler::bind<&CInventoryMenu::Unequip>("Unequip", this));
  addHandler(CMethodHandler::bind<&CInventoryMenu::Drop>("Drop", this));
}

CInventoryMenu::~CInventoryMenu() {
  // Closed here, while the hide still reaches this class.
  Close();
  // A menu constructed later may already own the global, which then must stay.
  if (gInventoryMenu == this) gInventoryMenu = nullptr;
}

void CInventoryMenu::load(const CDescriptionNode& node) {
  // The base load comes first, as the entries looked up below are expected in the menu's group by
  // then.
  CPopupMenu::load(node);
  mExamine = findEntry(*this, "InventoryMenu", "Examine", true);
  mUse = findEntry(*this, "InventoryMenu", "Use", true);
  mEquip = findEntry(*this, "InventoryMenu", "Equip", false);
  mUnequip = findEntry(*this, "InventoryMenu", "Unequip", true);
  mGive = findEntry(*this, "InventoryMenu", "Give", false);
  mDrop = findEntry(*this, "InventoryMenu", "Drop", true);
}

CMenuItem* CInventoryMenu::entry(const char* name) const {
  return const_cast<CInventoryMenu*>(this)->getGroup().findItem(name);
}

void CInventoryMenu::openFor(CObjectSlot* slot) {
  if (!slot) return;
  slot->setSelected(true);
  mSlot = slot;
  // Submenu entries carry plain pointers to links and characters, so those of the last opening are
  // dropped before anything else is decided.
  dropSubmenu(mEquip);
  dropSubmenu(mGive);
  enable(mExamine, true);
  CCharacter* character = slot->character();
  CWorldObject* object = slot->object();
  if (!character) {
    // Without a character there is nobody to act on the object, so only Examine stays enabled.
    for (CMenuItem* item : {mUse, mEquip, mUnequip, mGive, mDrop}) enable(item, false);
    popupBeside(slot->getScreenRect(), false);
    return;
  }
  bool worn = character->equipment().containsObject(object);
  const CObjectTemplate* shape = object ? object->objectTemplate() : nullptr;
  enable(mUse, shape && shape->kind() == 1);
  // Three cases follow. A worn object can only be taken off, not dropped. A wearable one not worn
  // offers its places and can be dropped. For one that cannot be worn, Equip and Unequip are
  // hidden altogether.
  if (const CSlotTemplateList* places = placesOf(object)) {
    setShown(mEquip, true);
    setShown(mUnequip, true);
    if (worn) {
      enable(mEquip, false);
      enable(mUnequip, true);
      enable(mDrop, false);
    } else {
      if (CMenuItem* equip = makeSubmenu(mEquip)) {
        // One entry per place of the item's that the character's race has.
        for (int i = 0; i < places->getCount(); ++i) {
          CSlotTemplate* place = places->at(i);
          CEquipmentLink* link = character->equipment().findBySlot(place);
          // A place for which this character has no equipment link is left out, while one whose
          // link already holds an object is listed but disabled. Two places, one of them taken,
          // give two entries with one to choose.
          if (!link) continue;
          CPopupMenuItem* added = equip->getSubmenu()->addItem(place->displayName(), nullptr, link);
          if (added && link->object()) added->setEnabled(false);
        }
      }
      // Also reached when no submenu could be made or no place matched; Equip is then disabled.
      settleSubmenu(mEquip);
      enable(mUnequip, false);
      enable(mDrop, true);
    }
  } else {
    setShown(mEquip, false);
    setShown(mUnequip, false);
    enable(mDrop, true);
  }
  CParty* party = character->party();
  // A worn object cannot be given away, and a party of one has nobody to receive it. In a party of
  // two the submenu gets a single entry, as the giver is skipped.
  if (worn || !party || party->members().getCount() < 2) {
    enable(mGive, false);
  } else if (CMenuItem* give = makeSubmenu(mGive)) {
    for (int i = 0; i < party->members().getCount(); ++i) {
      CCharacter* member = party->members().at(i);
      if (member != character) give->getSubmenu()->addItem(member->displayName().c_str(), nullptr, member);
    }
    settleSubmenu(mGive);
  }
  popupBeside(slot->getScreenRect(), false);
}

// Choices in the two built submenus are carried out here and reported as handled even when the
// game refuses them; the fixed entries go on to the base class, which has their handlers.
bool CInventoryMenu::itemChosen(CMenuItem* item) {
  CCharacter* character = mSlot ? mSlot->character() : nullptr;
  CWorldObject* object = mSlot ? mSlot->object() : nullptr;
  if (inSubmenu(item, mEquip)) {
    // The cast relies on openFor having stored a CEquipmentLink in each Equip entry; the Give
    // entries hold a CCharacter instead. Changing what is stored there means changing the cast
    // here.
    auto* link = static_cast<CEquipmentLink*>(item->getValue());
    // The slot keeps the object after it is put on, so it only needs repainting; a gift, in
    // contrast, empties the slot.
    if (character && object && link && character->equipObject(link, object, true)) mSlot->invalidate();
    return true;
  }
  if (inSubmenu(item, mGive)) {
    auto* member = static_cast<CCharacter*>(item->getValue());
    // A refused gift shows nothing here.
    if (character && object && member && character->giveObject(member, object, true)) mSlot->setObject(nullptr);
    return true;
  }
  return CPopupMenu::itemChosen(item);
}

void CInventoryMenu::onHide() { CPopupMenu::onHide(); }

void CInventoryMenu::Use() {
  // The user is the controlled character from the game interface, not the slot's character, which
  // the other handlers work with.
  CCharacter* user = CGameInterface::current().controlledCharacter();
  if (user && mSlot && mSlot->object()) user->useItem(mSlot->object());
}

void CInventoryMenu::Unequip() {
  CCharacter* character = mSlot ? mSlot->character() : nullptr;
  if (!character || !mSlot->object()) return;
  character->unequipObject(nullptr, mSlot->object(), true);
  // The object stays in this inventory slot; only its look has to be brought up to date.
  mSlot->invalidate();
}

void CInventoryMenu::Drop() {
  CCharacter* character = mSlot ? mSlot->character() : nullptr;
  CWorldObject* object = mSlot ? mSlot->object() : nullptr;
  CCharacterLocation* location = character ? character->location() : nullptr;
  // The target area is checked before the object leaves the inventory, so a character without a
  // location or an area loses nothing.
  if (!object || !location || !location->area()) return;
  // When the removal is refused, the slot and the view are left as they were.
  if (!character->removeFromInventory(object, true)) return;
  // Where nothing leaves room for it, the character keeps it rather than the
  // object lying among the loose ones, in no area.
  if (!object->placeNear(location->area(), location->cell())) character->takeObject(object, false);
  if (gCharacterView) gCharacterView->refresh();
  // The slot is forgotten after the refresh, so the handlers do nothing until openFor names a slot
  // again.
  mSlot = nullptr;
}

// ---- CEquipmentMenu ----

CEquipmentMenu::CEquipmentMenu(const CDescriptionNode& node) : CPopupMenu(node) {
  gEquipmentMenu = this;
  // As in the inventory menu, Equip gets no handler, because its choices come in through
  // itemChosen.
  addHandler(CMethodHandler::bind<&CEquipmentMenu::Examine>("Examine", this));
  addHandler(CMethodHandler::bind<&CEquipmentMenu::Unequip>("Unequip", this));
}

CEquipmentMenu::~CEquipmentMenu() {
  // Closed while the object is still a CEquipmentMenu, so that a hide it causes runs this class's
  // onHide.
  Close();
  if (gEquipmentMenu == this) gEquipmentMenu = nullptr;
}

void CEquipmentMenu::load(const CDescriptionNode& node) {
  CPopupMenu::load(node);
  mExamine = findEntry(*this, "EquipmentMenu", "Examine", true);
  mEquip = findEntry(*this, "EquipmentMenu", "Equip", false);
  mUnequip = findEntry(*this, "EquipmentMenu", "Unequip", true);
}

CMenuItem* CEquipmentMenu::entry(const char* name) const {
  return const_cast<CEquipmentMenu*>(this)->getGroup().findItem(name);
}

void CEquipmentMenu::openFor(CObjectSlot* slot) {
  if (!slot) return;
  slot->setSelected(true);
  mSlot = slot;
  dropSubmenu(mEquip);
  // The slot's content decides the menu: a filled slot offers Examine and Unequip, an empty one
  // only Equip with the objects that fit.
  if (slot->object()) {
    setShown(mExamine, true);
    setShown(mEquip, false);
    setShown(mUnequip, true);
  } else {
    setShown(mExamine, false);
    setShown(mUnequip, false);
    setShown(mEquip, true);
    CCharacter* character = slot->character();
    // Without a character or an equipment place no submenu is made, and settleSubmenu then
    // disables Equip.
    if (CMenuItem* equip = character && slot->equipmentPlace() ? makeSubmenu(mEquip) : nullptr) {
      CObjectCollection& inventory = character->inventory();
      CPtrList<CObjectTemplate> listed;
      for (int i = 0; i < inventory.getCount(); ++i) {
        CWorldObject* object = inventory.at(i);
        const CSlotTemplateList* places = placesOf(object);
        // Passing this test also proves that the object has a template, so the template is used
        // below without a null test.
        if (!places || places->indexOf(slot->equipmentPlace()) < 0) continue;
        // This must come before the template is listed. Of two rings with one template, the first
        // of them worn, the worn one is skipped unlisted and the second is still offered.
        if (character->equipment().containsObject(object)) continue;
        // One entry per template: the first of its objects in inventory order.
        CObjectTemplate* shape = object->objectTemplate();
        if (listed.indexOf(shape) >= 0) continue;
        listed.add(shape);
        // The entry shows the template's name but carries the object itself, which is what
        // itemChosen equips.
        equip->getSubmenu()->addItem(shape->displayName(), nullptr, object);
      }
    }
    settleSubmenu(mEquip);
  }
  popupBeside(slot->getScreenRect(), false);
}

bool CEquipmentMenu::itemChosen(CMenuItem* item) {
  if (!inSubmenu(item, mEquip)) return CPopupMenu::itemChosen(item);
  CCharacter* character = mSlot ? mSlot->character() : nullptr;
  auto* object = static_cast<CWorldObject*>(item->getValue());
  // A character here implies a slot, so mSlot can be used without a test of its own. The link is
  // looked up again from the slot's place, as the entry carries only the object.
  CEquipmentLink* link = character ? character->equipment().findBySlot(mSlot->equipmentPlace()) : nullptr;
  // The slot was empty when the menu opened, so it takes the object over, but only once the game
  // has accepted it.
  if (link && object && character->equipObject(link, object, true)) mSlot->setObject(object);
  return true;
}

void CEquipmentMenu::onHide() { CPopupMenu::onHide(); }

void CInventoryMenu::Examine() { CInfoDialog::showItemInfo(mSlot ? mSlot->object() : nullptr); }

// Shows the same details as the inventory menu's Examine, but as a hint below the slot instead of
// a modal dialog, so play is not paused by it.
void CEquipmentMenu::Examine() {
  CWorldObject* object = mSlot ? mSlot->object() : nullptr;
  if (!object) return;
  auto* request = createGameRequest<CGameItemInfoRequest>();
  if (!request) return;
  *request->itemId() = object->id();
  // The window keeps its own copy of the text.
  if (request->execute() && request->details())
    CHintWindow::showHintBelow(mSlot->getScreenRect(), request->details(),
                               mSlot->getForm() ? mSlot->getForm()->getScheme() : nullptr);
  delete request;
}

void CEquipmentMenu::Unequip() {
  CCharacter* character = mSlot ? mSlot->character() : nullptr;
  // The first test also covers a missing slot, since character is then null, so mSlot can be read
  // in the second.
  if (!character || !mSlot->object()) return;
  character->unequipObject(nullptr, mSlot->object(), true);
  mSlot->setObject(nullptr);
}
