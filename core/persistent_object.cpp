/*
 * Gives objects their ids and keeps them findable: construction adds an object to one shared
 * table, destruction removes it, and findById searches that table from the front.
 */
#include "core/persistent_object.h"

#include "core/object_list.h"

namespace {

uint32_t gNextId = 1;

CObjectList<CPersistentObject>& table() {
  // Built on first use, so it is ready for objects constructed before main. It does not own its
  // items, which remove themselves.
  static CObjectList<CPersistentObject> sTable(false);
  return sTable;
}

uint32_t takeNextId() {
  uint32_t id = gNextId;
  gNextId = gNextId == 0xFFFFFFFFu ? 1 : gNextId + 1;
  return id;
}

}  // namespace

CPersistentObject::CPersistentObject(const char* name) : mName(name), mId(takeNextId()) { table().add(this); }

CPersistentObject::CPersistentObject(uint32_t id) : mId(id) {
  // With the counter at 5, id 7 moves it to 8 and id 3 leaves it.
  if (id >= gNextId) gNextId = id == 0xFFFFFFFFu ? 1 : id + 1;
  table().add(this);
}

CPersistentObject::~CPersistentObject() { table().remove(this); }

CPersistentObject* CPersistentObject::findById(uint32_t id) {
  CObjectList<CPersistentObject>& objects = table();
  for (int i = 0; i < objects.getCount(); ++i)
    if (objects.at(i)->getId() == id) return objects.at(i);
  return nullptr;
}

void CPersistentObject::resetIdCounter() { gNextId = 1; }
