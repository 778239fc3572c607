// A character's equipment: one link per slot of its race, in the order of the race's
// slot list, each naming the world object worn there. The objects live in the
// character's inventory; links only point at them.
//
// Stream form: per link in order, the linked object's 8-byte id, or 8 zero bytes
// for an empty slot. Reading finds each id among the inventory's own objects (not
// inside them); an id not found, or bytes that run out, leave the slot empty.
#pragma once

#include "core/object_list.h"

class CObjectCollection;
class CSlotTemplate;
class CSlotTemplateList;
class CWorldObject;

// ---- CEquipmentLink ----

class CEquipmentLink {
 public:
  explicit CEquipmentLink(CSlotTemplate* slotTemplate) : mSlotTemplate(slotTemplate) {}

  CSlotTemplate* slotTemplate() const { return mSlotTemplate; }
  CWorldObject* object() const { return mObject; }
  void setObject(CWorldObject* object) { mObject = object; }

 private:
  CSlotTemplate* mSlotTemplate;
  CWorldObject* mObject = nullptr;
};

// ---- CEquipmentLinks ----

class CEquipmentLinks : public CObjectList<CEquipmentLink> {
 public:
  CEquipmentLinks() : CObjectList<CEquipmentLink>(true) {}

  // Empties the list, then one empty link per slot, in order.
  void build(const CSlotTemplateList& slots);
  // Null for a null slot or none.
  CEquipmentLink* findBySlot(const CSlotTemplate* slot) const;
  CEquipmentLink* findByObject(const CWorldObject* object) const;
  bool containsObject(const CWorldObject* object) const { return object && findByObject(object); }

  // The links' own form; the generic list form is not used.
  void read(CInputStream& in, const CObjectCollection& inventory);
  void write(COutputStream& out) const override;

 private:
  using CObjectList<CEquipmentLink>::read;
};
