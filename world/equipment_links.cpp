/*
 * Ties worn objects to a race's slots and streams them as bare ids. build has to run before read,
 * because the stream carries neither count nor slot names and ids match links by position alone.
 */
#include "world/equipment_links.h"

#include "core/unique_id.h"
#include "world/object_collection.h"
#include "world/record_stream_p.h"
#include "world/slot_template.h"
#include "world/world_object.h"

void CEquipmentLinks::build(const CSlotTemplateList& slots) {
  deleteItems();
  for (int i = 0; i < slots.getCount(); ++i) {
    auto* link = new CEquipmentLink(slots.at(i));
    if (link && !add(link)) delete link;
  }
}

CEquipmentLink* CEquipmentLinks::findBySlot(const CSlotTemplate* slot) const {
  if (!slot) return nullptr;
  for (int i = 0; i < getCount(); ++i)
    if (at(i)->slotTemplate() == slot) return at(i);
  return nullptr;
}

CEquipmentLink* CEquipmentLinks::findByObject(const CWorldObject* object) const {
  // A null object matches the first empty link, so containsObject rules out null beforehand.
  for (int i = 0; i < getCount(); ++i)
    if (at(i)->object() == object) return at(i);
  return nullptr;
}

void CEquipmentLinks::read(CInputStream& in, const CObjectCollection& inventory) {
  for (int i = 0; i < getCount(); ++i) {
    CUniqueId id;
    if (hasBytes(in, 8)) id.read(in);
    // Runs even when the bytes ran out, so no earlier object stays linked.
    at(i)->setObject(inventory.findById(id));
  }
}

void CEquipmentLinks::write(COutputStream& out) const {
  for (int i = 0; i < getCount(); ++i) {
    const CWorldObject* object = at(i)->object();
    (object ? object->id() : CUniqueId()).write(out);
  }
}
