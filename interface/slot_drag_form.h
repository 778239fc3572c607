// The drag form: carries a slot's picture under the pen on the popup layer, lights
// the drop target or the trash can under it, and performs the drop at pen up. It
// owns nothing but its target list, and deletes itself when the drop is done.
//
// Drop targets are collected once, at the start: the area form's showing
// "ObjectSlot", then "SkillSlot", then "ShortcutSlot" descendants that accept the
// source, in that order; the first one under the pen is lit.
#pragma once

#include "core/ptr_list.h"
#include "ui/form.h"

class CDrawable;
class CItemSlot;

class CSlotDragForm : public CForm {
 public:
  // Places the form under the pen, collects the targets, shows it and takes the
  // pen capture; null when it cannot be made.
  static CSlotDragForm* start(CItemSlot* source, const CPoint& pen);
  // Clears the source's dragging flag.
  ~CSlotDragForm() override;

  bool isTransparent() const override { return true; }
  bool penMove(const CPenEvent& event) override;
  // The drop; the form is gone afterwards.
  bool penUp(const CPenEvent& event) override;
  void paint() override;

  CItemSlot* source() const { return mSource; }
  CItemSlot* target() const { return mTarget; }
  const CPtrList<CItemSlot>& targets() const { return mTargets; }
  CDrawable* picture() const { return mPicture; }

 private:
  CSlotDragForm(CItemSlot* source, CDrawable* picture);
  void collectTargets();
  void centreOn(const CPoint& pen);
  // An unequipped item of the controlled character dropped on another party
  // member's card is given to that member; a refusal is shown in a message box.
  void giveToCard(const CPoint& pen);

  CItemSlot* mSource;
  CItemSlot* mTarget;
  CDrawable* mPicture;
  CPtrList<CItemSlot> mTargets;
};
