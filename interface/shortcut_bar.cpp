#include "interface/shortcut_bar.h"

#include "interface/area_form.h"
#include "interface/item_slot.h"
#include "interface/trash_can.h"
#include "world/character.h"

CShortcutBar::~CShortcutBar() {
  // Nobody is told: the slots are going too.
  mLink.forget(mLink.getCurrent());
  for (int i = 0; i < mSlots.getCount(); ++i) mSlots.at(i)->setLink(nullptr);
}

void CShortcutBar::load(const CDescriptionNode& node) {
  CFrame::load(node);
  mTrashCan = dynamic_cast<CTrashCan*>(findChild("TrashCan", nullptr));
  CPtrList<CControl> found;
  collectDescendants(found, "ShortcutSlot", true);
  mSlots.removeAll();
  for (int i = 0; i < found.getCount(); ++i)
    if (auto* slot = dynamic_cast<CShortcutSlot*>(found.at(i))) {
      slot->setLink(&mLink);
      mSlots.add(slot);
    }
}

void CShortcutBar::storeTo(CObjectList<CShortcutEntry>& list) const {
  for (int i = 0; i < mSlots.getCount(); ++i) {
    while (list.getCount() <= i) {
      auto* entry = new CShortcutEntry;
      if (!entry || !list.add(entry)) {
        delete entry;
        return;
      }
    }
    CShortcutEntry* entry = list.at(i);
    entry->object = mSlots.at(i)->object();
    entry->skill = mSlots.at(i)->skill();
    entry->value = mSlots.at(i)->count();
  }
}

CShortcutSlot* CShortcutBar::selectedSlot() const {
  for (int i = 0; i < mSlots.getCount(); ++i)
    if (mLink.getCurrent() == mSlots.at(i)) return mSlots.at(i);
  return nullptr;
}

CShortcutBar* CShortcutBar::ofAreaForm() {
  return gAreaForm ? dynamic_cast<CShortcutBar*>(gAreaForm->shortcutBar()) : nullptr;
}
