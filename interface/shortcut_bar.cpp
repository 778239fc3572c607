/*
 * Copies shortcuts between a row of slots and a list of entries, matching them by index. load must
 * run first, since it fills mSlots, on which the other methods work, and joins each slot to the
 * shared link. The controlled character matters just to refreshSkillLevels and forgetObject, which
 * do nothing without one; loadFrom and storeTo work on whichever list the caller passes.
 */
#include "interface/shortcut_bar.h"

#include "interface/area_form.h"
#include "interface/item_slot.h"
#include "interface/trash_can.h"
#include "world/character.h"
#include "world/game_interface.h"
#include "world/game_requests.h"
#include "world/world_service.h"

CShortcutBar::~CShortcutBar() {
  // Nobody is told: the slots are going too.
  mLink.forget(mLink.getCurrent());
  for (int i = 0; i < mSlots.getCount(); ++i) mSlots.at(i)->setLink(nullptr);
}

void CShortcutBar::load(const CDescriptionNode& node) {
  CFrame::load(node);
  mTrashCan = dynamic_cast<CTrashCan*>(findPart("TrashCan"));
  CPtrList<CControl> found;
  collectDescendants(found, "ShortcutSlot", true);
  // The list starts afresh, so a second load adds no slot twice. The order found here fixes which
  // entry belongs to which slot.
  mSlots.removeAll();
  for (int i = 0; i < found.getCount(); ++i)
    if (auto* slot = dynamic_cast<CShortcutSlot*>(found.at(i))) {
      slot->setLink(&mLink);
      mSlots.add(slot);
    }
}

void CShortcutBar::clearSlots() {
  for (int i = 0; i < mSlots.getCount(); ++i) mSlots.at(i)->clear();
}

void CShortcutBar::loadFrom(CObjectList<CShortcutEntry>& list) {
  for (int i = 0; i < mSlots.getCount(); ++i) {
    // One append per step is enough, as i rises by one: with 8 slots and 3 entries, steps 3 to 7
    // each add one. An entry the list refuses still belongs to this method and is deleted.
    if (list.getCount() <= i) {
      auto* entry = new CShortcutEntry;
      if (!entry || !list.add(entry)) {
        delete entry;
        // The slots left without an entry show nothing rather than stale content.
        for (int j = i; j < mSlots.getCount(); ++j) mSlots.at(j)->clear();
        return;
      }
    }
    const CShortcutEntry* entry = list.at(i);
    CShortcutSlot* slot = mSlots.at(i);
    slot->setObject(entry->object);
    slot->setSkill(entry->skill);
    slot->setCount(entry->value);
  }
}

void CShortcutBar::storeTo(CObjectList<CShortcutEntry>& list) const {
  for (int i = 0; i < mSlots.getCount(); ++i) {
    while (list.getCount() <= i) {
      auto* entry = new CShortcutEntry;
      if (!entry || !list.add(entry)) {
        delete entry;
        // Slots before i are already stored at this point; the list simply ends short, and
        // loadFrom pads it later.
        return;
      }
    }
    CShortcutEntry* entry = list.at(i);
    entry->object = mSlots.at(i)->object();
    entry->skill = mSlots.at(i)->skill();
    entry->value = mSlots.at(i)->count();
  }
}

void CShortcutBar::refreshSkillLevels() {
  CCharacter* character = CGameInterface::current().controlledCharacter();
  if (!character || !gWorldService) return;
  auto* request = createGameRequest<CGameSkillListRequest>();
  if (!request) return;
  *request->characterId() = character->id();
  if (request->execute()) {
    for (int i = 0; i < request->skillCount(); ++i) {
      // The game knows skills by its own names, so each is converted before the lookup; a skill
      // the World does not know is skipped.
      CSkillTemplate* skill = gWorldService->findSkill(gWorldService->fromGameName(request->skillName(i)));
      if (!skill) continue;
      for (int s = 0; s < mSlots.getCount(); ++s)
        if (mSlots.at(s)->skill() == skill) {
          int16_t level = request->skillLevel(i);
          // A negative level becomes 0; cast directly, -1 would show as 65535.
          mSlots.at(s)->setCount(uint16_t(level > 0 ? level : 0));
          break;
        }
    }
  }
  // The request is owned here and is deleted whether or not it succeeded.
  delete request;
}

void CShortcutBar::forgetObject(CWorldObject* object) {
  // A null object would match slots that hold no object, skill shortcuts among them, and clear
  // them.
  if (!object || !CGameInterface::current().controlledCharacter()) return;
  for (int i = 0; i < mSlots.getCount(); ++i)
    if (mSlots.at(i)->object() == object) mSlots.at(i)->clear();
}

// Compares the link's current control with each slot by address, which yields the typed slot
// without a cast; null when nothing in the bar is selected.
CShortcutSlot* CShortcutBar::selectedSlot() const {
  for (int i = 0; i < mSlots.getCount(); ++i)
    if (mLink.getCurrent() == mSlots.at(i)) return mSlots.at(i);
  return nullptr;
}

CShortcutBar* CShortcutBar::ofAreaForm() {
  return gAreaForm ? dynamic_cast<CShortcutBar*>(gAreaForm->shortcutBar()) : nullptr;
}
