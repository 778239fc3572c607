// The shortcut bar ("ShortcutBar"): a frame of shortcut slots that share one
// selection link, so at most one shortcut is selected, and the trash can the drag
// form throws things on. The bar and the controlled character's shortcut list hold
// one entry per slot, in slot order: the slots are the live copy, written back into
// the list by storeTo (a drop on a slot stores at once; a slot cleared by the trash
// can reaches the list at the next store).
#pragma once

#include "core/object_list.h"
#include "core/ptr_list.h"
#include "ui/frame.h"
#include "ui/selection_link.h"

class CShortcutSlot;
class CTrashCan;
class CWorldObject;
struct CShortcutEntry;

class CShortcutBar : public CFrame {
 public:
  CShortcutBar(CFrame* parent, const CDescriptionNode& node) : CFrame(parent, node) {}
  // The slots leave the link before it goes.
  ~CShortcutBar() override;

  // The frame's load, then the trash can and every shortcut slot below the bar.
  void load(const CDescriptionNode& node) override;

  // Every slot empty.
  void clearSlots();
  // Slot i takes entry i's object, skill and count; a list shorter than the bar
  // (a character never controlled before) is padded with empty entries first.
  void loadFrom(CObjectList<CShortcutEntry>& list);
  // Entry i gets slot i's object, skill and count; missing entries are appended.
  void storeTo(CObjectList<CShortcutEntry>& list) const;
  // The controlled character's skill levels, from the game, become the counts of
  // the first slot holding each skill.
  void refreshSkillLevels();
  // With a controlled character, every slot showing the object is cleared.
  void forgetObject(CWorldObject* object);
  CShortcutSlot* selectedSlot() const;
  CTrashCan* trashCan() const { return mTrashCan; }
  const CPtrList<CShortcutSlot>& slots() const { return mSlots; }
  int slotCount() const { return mSlots.getCount(); }

  // The area form's bar; null while there is none.
  static CShortcutBar* ofAreaForm();

 private:
  CPtrList<CShortcutSlot> mSlots;
  CSelectionLink mLink;
  CTrashCan* mTrashCan = nullptr;
};
