/*
 * Moves a pointer list to and from its stream form; reading looks ids up in the persistent object
 * table, so the objects must exist before the list that refers to them is read.
 */
#include "core/object_list.h"

void writeObjectList(COutputStream& out, const CPtrListBase& list, bool owning,
                     uint32_t (*idOf)(const void* item)) {
  out.writeU8(owning ? 1 : 0);
  out.writeU16(list.getCapacity());
  out.writeU16(uint16_t(list.getCount()));
  for (int i = 0; i < list.getCount(); ++i) out.writeU32(idOf(list.at(i)));
}

void readObjectList(CInputStream& in, CPtrListBase& list, void* (*resolve)(CPersistentObject* object)) {
  in.readU8();
  uint16_t capacity = in.readU16();
  uint16_t count = in.readU16();
  // A count above the capacity gets an array as large as the count.
  list.removeAll();
  if (!list.setCapacity(count > capacity ? count : capacity)) return;
  uint16_t read = 0;
  for (; read < count; ++read) {
    uint8_t bytes[4];
    if (in.read(bytes, 4) != 4) break;
    uint32_t id = readU32LE(bytes);
    list.mItems[read] = id ? resolve(CPersistentObject::findById(id)) : nullptr;
  }
  // Only filled slots are counted: a count of 5 with 10 bytes left yields 2 items.
  list.setCountForReader(read);
}
