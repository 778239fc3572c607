// The shortcut bar ("ShortcutBar"): a frame of shortcut slots that share one
// selection link, so at most one shortcut is selected, and the trash can the drag
// form throws things on. The bar and the controlled character's shortcut list hold
// one entry per slot, in slot order.
#pragma once

#include "core/object_list.h"
#include "core/ptr_list.h"
#include "ui/frame.h"
#include "ui/selection_link.h"

class CShortcutSlot;
class CTrashCan;
struct CShortcutEntry;

class CShortcutBar : public CFrame {
 public:
  CShortcutBar(CFrame* parent, const CDescriptionNode& node) : CFrame(parent, node) {}
  // The slots leave the link before it goes.
  ~CShortcutBar() override;

  // The frame's load, then the trash can and every shortcut slot below the bar.
  void load(const CDescriptionNode& node) override;

  // Entry i gets slot i's object, skill and count; missing entries are appended.
  void storeTo(CObjectList<CShortcutEntry>& list) const;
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
