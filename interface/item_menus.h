// The item menus a held pen opens on an object slot: the inventory menu for an
// inventory or container place (examine, use, equip into a chosen place, unequip,
// give to a party member, drop to the ground) and the equipment menu for an
// equipment place (examine, equip one of the fitting inventory items, unequip).
//
// Each is a form ("InventoryMenu", "EquipmentMenu") built once at start-up from
// its layout, whose fixed entries it finds by name; the submenus of Equip and Give
// are built anew at each opening, their entries carrying their target (an
// equipment link, a party member or an object) as the entry's value. Every opening
// sets the enabled and shown states of the fixed entries it uses, which otherwise
// keep their last ones. A menu remembers the slot it was opened for; its actions
// act on that slot's character and object through the World, with the game's
// check, and show nothing when the World or the game refuses.
//
// Sections: ---- CInventoryMenu ----, ---- CEquipmentMenu ----
#pragma once

#include "ui/menu.h"

class CDescriptionNode;
class CObjectSlot;

// ---- CInventoryMenu ----

class CInventoryMenu : public CPopupMenu {
 public:
  explicit CInventoryMenu(const CDescriptionNode& node);
  ~CInventoryMenu() override;

  // The popup's load, then the entries by name, the fixed ones on their handlers.
  void load(const CDescriptionNode& node) override;
  // A container's place (no character) leaves only Examine enabled.
  void openFor(CObjectSlot* slot);
  // An entry of the Equip or Give submenu acts here; the fixed ones run their
  // handlers.
  bool itemChosen(CMenuItem* item) override;
  // The chain closes and no entry stays current.
  void onHide() override;

  // ---- handlers ----
  // The information dialog of the slot's item.
  void Examine();
  // The controlled character uses the object.
  void Use();
  void Unequip();
  // Onto the character's cell, else the nearest cell where it fits; nothing for a
  // character placed in no area.
  void Drop();

  CObjectSlot* slot() const { return mSlot; }
  CMenuItem* entry(const char* name) const;

 private:
  CObjectSlot* mSlot = nullptr;
  CMenuItem* mExamine = nullptr;
  CMenuItem* mUse = nullptr;
  CMenuItem* mEquip = nullptr;
  CMenuItem* mUnequip = nullptr;
  CMenuItem* mGive = nullptr;
  CMenuItem* mDrop = nullptr;
};

// ---- CEquipmentMenu ----

class CEquipmentMenu : public CPopupMenu {
 public:
  explicit CEquipmentMenu(const CDescriptionNode& node);
  ~CEquipmentMenu() override;

  void load(const CDescriptionNode& node) override;
  // A worn place offers Examine and Unequip; an empty one Equip, with one entry per
  // template of the inventory's objects that fit it and are not worn.
  void openFor(CObjectSlot* slot);
  bool itemChosen(CMenuItem* item) override;
  void onHide() override;

  // ---- handlers ----
  // The item's details in the hint window below the slot.
  void Examine();
  // The slot empties whatever the World answers.
  void Unequip();

  CObjectSlot* slot() const { return mSlot; }
  CMenuItem* entry(const char* name) const;

 private:
  CObjectSlot* mSlot = nullptr;
  CMenuItem* mExamine = nullptr;
  CMenuItem* mEquip = nullptr;
  CMenuItem* mUnequip = nullptr;
};

extern CInventoryMenu* gInventoryMenu;
extern CEquipmentMenu* gEquipmentMenu;
