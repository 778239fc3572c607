// The slot itself: content, pen handling and the drag start. The drop rules of the
// slot classes are in item_slot_drops.cpp.
#include "interface/item_slot.h"

#include "core/description.h"
#include "core/system_event.h"
#include "interface/area_form.h"
#include "interface/info_dialog.h"
#include "interface/slot_drag_form.h"
#include "interface/slot_look.h"
#include "media/graphics.h"
#include "world/character.h"
#include "world/game_interface.h"
#include "world/template.h"
#include "world/world_object.h"
#include "world/world_service.h"

// The -1 also stands for no controlled character and for a null skill, so a caller that compares
// with -1 needs no check of its own for either.
int32_t skillUsability(const CSkillTemplate* skill) {
  CCharacter* controlled = CGameInterface::current().controlledCharacter();
  return controlled && skill ? controlled->skillData(skill) : -1;
}

// ---- CItemSlot ----

CItemSlot::CItemSlot(CFrame* parent, const CDescriptionNode& node, int32_t kind) : CHintControl(parent, node), mKind(kind) {
  // Both values are names to look up. Without the service, the registry or the value, the member
  // stays null, and a null place makes an object slot behave as an inventory or container place.
  if (gWorldService && node.hasValue(2)) mEquipmentPlace = gWorldService->findSlot(node.value(2));
  if (gGraphicsRegistry && node.hasValue(3)) mBackground = gGraphicsRegistry->findDrawable(node.value(3));
}

void CItemSlot::loadPlacement(const CDescriptionNode& node) {
  setTopLeft(CPoint(node.scaledValue(0), node.scaledValue(1)));
}

void CItemSlot::onLookChanged() {
  // A missing look or one of another class fails the cast and leaves the extent as it was.
  if (auto* look = dynamic_cast<CSlotLook*>(getLook())) setExtent(look->size());
}

bool CItemSlot::penDown(const CPenEvent& event) {
  if (!mInformation.isEmpty()) {
    CInfoDialog::showInfo(mTemplate ? mTemplate->displayName() : nullptr, mInformation.c_str(),
                          mTemplate ? mTemplate->picture() : nullptr);
    return true;
  }
  if (mHint && mHint[0]) {
    showHint();
    return true;
  }
  // A flag left from an earlier drag must go here, or penMove would answer true at once and start
  // no new drag.
  mDragging = 0;
  mPenDownPoint = event.position();
  select();
  return true;
}

bool CItemSlot::penMove(const CPenEvent& event) {
  if (isEmpty()) return false;
  if (mDragging) return true;
  // Movement inside the slot is taken but starts nothing, so a slightly shaky press stays a press.
  if (getScreenRect().contains(event.position())) return true;
  if (!canDrag()) return false;
  setDragging(true);
  CSlotDragForm::start(this, event.position());
  return true;
}

void CItemSlot::setTemplate(CTemplate* shown) {
  mTemplate = shown;
  mHintStore.assignText(shown ? shown->comment() : nullptr);
  // The hint points into the store's own text, so it is taken again after each assignment.
  mHint = mHintStore.c_str();
  invalidate();
}

void CItemSlot::setObject(CWorldObject* object) {
  mObject = object;
  invalidate();
}

void CItemSlot::setSkill(CSkillTemplate* skill) {
  mSkill = skill;
  invalidate();
}

void CItemSlot::setCount(uint16_t count) {
  mCount = count;
  invalidate();
}

void CItemSlot::setGlowLevel(uint8_t level) {
  mGlowLevel = level;
  invalidate();
}

void CItemSlot::setGlowColor(const CColor& colour) {
  mGlowColor.assign(colour);
  invalidate();
}

void CItemSlot::setDragging(bool flag) {
  mDragging = flag ? 1 : 0;
  invalidate();
}

void CItemSlot::setHighlighted(bool flag) {
  mHighlighted = flag ? 1 : 0;
  invalidate();
}

bool CItemSlot::isEquipped() const {
  // The character's equipment is asked, not this slot's place, so an inventory place showing a
  // worn object answers true as well.
  return mObject && mCharacter && mCharacter->equipment().containsObject(mObject);
}

void CItemSlot::clear() {
  // Template, hint, glow and the drag flag are left alone. The count becomes 0, though a new slot
  // starts with 1.
  mCharacter = nullptr;
  mObject = nullptr;
  mSkill = nullptr;
  mCount = 0;
  invalidate();
}

void CItemSlot::copyFrom(const CItemSlot& other) {
  mCharacter = other.mCharacter;
  mObject = other.mObject;
  mSkill = other.mSkill;
  mCount = other.mCount;
  invalidate();
}

// ---- slot classes ----

bool CShortcutSlot::penDown(const CPenEvent& event) {
  // Only a selected shortcut without a hint goes on to be deselected.
  if (!isSelected() || (mHint && mHint[0])) return CItemSlot::penDown(event);
  if (CSelectionLink* link = getLink())
    link->select(nullptr);
  else
    setSelected(false);
  return true;
}
