// Item slots: the small squares that show one thing of the game (an item, a skill,
// an affect or a resistance) with its count, and take part in drag and drop.
//
// A slot never owns what it shows; its page sets and clears the content. The drop
// protocol is a fixed set of virtual operations, asked of the source and the
// target by the drag form (slot_drag_form.h): canDrag, canAccept, canDiscard,
// prepareMenu, activate, canDropOn, acceptDrop, discard, and for shortcut slots
// useOnCharacter and useOnObject. A refused operation answers false and leaves both
// slots as they were.
//
// A slot's position comes from description values 0 and 1; its size is its look's
// (slot_look.h). Value 2 names the equipment place, value 3 the background picture.
//
// Sections: ---- CItemSlot ----, ---- slot classes ----
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/strings.h"
#include "media/color.h"
#include "ui/hint_control.h"

class CCharacter;
class CEquipmentLink;
class CDrawable;
class CObjectCollection;
class CSkillTemplate;
class CSlotTemplate;
class CTemplate;
class CWorldObject;

// Usability of a skill for the controlled character: -1 always in effect (or not
// the character's), 0 not usable now, 1 usable.
int32_t skillUsability(const CSkillTemplate* skill);

// ---- CItemSlot ----

class CItemSlot : public CHintControl {
 public:
  enum : int32_t { skAffect = 0, skObject = 1, skSkill = 2, skShortcut = 3 };

  CItemSlot(CFrame* parent, const CDescriptionNode& node, int32_t kind);

  // Position only; the extent is the look's.
  void loadPlacement(const CDescriptionNode& node) override;
  void onLookChanged() override;
  // Information text, else the hint, else selection (see item_slot.cpp).
  bool penDown(const CPenEvent& event) override;
  bool penUp(const CPenEvent& /*event*/) override { return true; }
  // Starts the drag once the pen leaves the slot.
  bool penMove(const CPenEvent& event) override;
  bool tap(const CPoint& /*point*/) override { return true; }
  bool doubleTap(const CPenEvent& /*event*/) override { return activate(); }

  // ---- slot protocol ----
  virtual bool canDrag() const { return false; }
  virtual bool canAccept(const CItemSlot& /*source*/) const { return false; }
  virtual bool canDiscard() const { return false; }
  virtual void prepareMenu() {}
  virtual bool activate() { return false; }
  virtual bool canDropOn(const CItemSlot& /*target*/) const { return true; }
  virtual bool acceptDrop(CItemSlot& /*source*/) { return false; }
  virtual bool discard() { return false; }

  // ---- content ----
  int32_t kind() const { return mKind; }
  CTemplate* getTemplate() const { return mTemplate; }
  // Also points the hint at a copy of the template's comment.
  void setTemplate(CTemplate* shown);
  CSlotTemplate* equipmentPlace() const { return mEquipmentPlace; }
  CDrawable* background() const { return mBackground; }
  CCharacter* character() const { return mCharacter; }
  void setCharacter(CCharacter* character) { mCharacter = character; }
  CWorldObject* object() const { return mObject; }
  void setObject(CWorldObject* object);
  CSkillTemplate* skill() const { return mSkill; }
  void setSkill(CSkillTemplate* skill);
  uint16_t count() const { return mCount; }
  void setCount(uint16_t count);
  uint8_t glowLevel() const { return mGlowLevel; }
  void setGlowLevel(uint8_t level);
  const CColor& glowColor() const { return mGlowColor; }
  void setGlowColor(const CColor& colour);
  const CString& information() const { return mInformation; }
  void setInformation(const char* text) { mInformation.assignText(text); }
  bool isDragging() const { return mDragging != 0; }
  void setDragging(bool flag);
  bool isHighlighted() const { return mHighlighted != 0; }
  void setHighlighted(bool flag);
  const CPoint& penDownPoint() const { return mPenDownPoint; }
  bool isEmpty() const { return !mObject && !mSkill; }
  // The object's equipment link on the slot's character holds it.
  bool isEquipped() const;

  // Character, object, skill and count to none together.
  void clear();
  void copyFrom(const CItemSlot& other);

 protected:
  int32_t mKind;
  CTemplate* mTemplate = nullptr;
  CSlotTemplate* mEquipmentPlace = nullptr;
  CDrawable* mBackground = nullptr;
  CCharacter* mCharacter = nullptr;
  CWorldObject* mObject = nullptr;
  CSkillTemplate* mSkill = nullptr;
  uint16_t mCount = 1;
  uint8_t mGlowLevel = 0;
  CColor mGlowColor;
  uint8_t mDragging = 0;
  uint8_t mHighlighted = 0;
  CPoint mPenDownPoint;
  CString mHintStore;
  CString mInformation;
};

// ---- slot classes ----

// Affects and resistances: shown only.
class CAffectSlot : public CItemSlot {
 public:
  CAffectSlot(CFrame* parent, const CDescriptionNode& node) : CItemSlot(parent, node, skAffect) {}
  // An affect slot holds neither object nor skill, so it never starts a drag.
  bool canDrag() const override { return true; }
};

// Inventory, equipment and container places.
class CObjectSlot : public CItemSlot {
 public:
  CObjectSlot(CFrame* parent, const CDescriptionNode& node) : CItemSlot(parent, node, skObject) {}

  // An equipment place opens the equipment menu, a filled inventory or container
  // place the inventory menu; an empty one answers false.
  bool hold(const CPoint& point) override;

  bool canDrag() const override { return true; }
  bool canAccept(const CItemSlot& source) const override;
  bool canDiscard() const override { return true; }
  bool activate() override;
  bool acceptDrop(CItemSlot& source) override;
  bool discard() override;

  CObjectCollection* collection() const { return mCollection; }
  void setCollection(CObjectCollection* collection) { mCollection = collection; }
  uint8_t placeNumber() const { return mPlaceNumber; }
  void setPlaceNumber(uint8_t number) { mPlaceNumber = number; }

 private:
  // The equipment place's link on the slot's character; null without either.
  CEquipmentLink* placeLink() const;
  bool activateEquipment();
  bool acceptOnEquipment(CItemSlot& source);
  bool acceptTrade(CObjectSlot& source);
  bool acceptInCollection(CObjectSlot& source);
  bool acceptFromCollection(CObjectSlot& source);

  CObjectCollection* mCollection = nullptr;
  uint8_t mPlaceNumber = 255;
};

// The skills of the skill page.
class CSkillSlot : public CItemSlot {
 public:
  CSkillSlot(CFrame* parent, const CDescriptionNode& node) : CItemSlot(parent, node, skSkill) {}

  bool canDrag() const override;
  bool activate() override;
};

// The places of the shortcut bar: references to items and skills of the controlled
// character.
class CShortcutSlot : public CItemSlot {
 public:
  CShortcutSlot(CFrame* parent, const CDescriptionNode& node) : CItemSlot(parent, node, skShortcut) {}

  // A selected shortcut is deselected instead.
  bool penDown(const CPenEvent& event) override;

  bool canDrag() const override { return true; }
  bool canAccept(const CItemSlot& source) const override;
  bool canDiscard() const override { return true; }
  bool activate() override;
  bool acceptDrop(CItemSlot& source) override;
  bool discard() override;
  virtual bool useOnCharacter(CCharacter* target);
  virtual bool useOnObject(CWorldObject* target);
};
