// A pointer list that writes itself on streams. An owning list deletes its items when
// it goes; a non-owning one only points at them. Ownership is the instance's, never
// the data's.
//
// Stream form: u8 owning flag (ignored on reading), u16 capacity, u16 count, then
// count object references (u32 persistent ids, 0 for null). A stored count above the
// stored capacity makes the array as large as the count; a stream that ends early
// yields the items read so far.
#pragma once

#include <type_traits>

#include "core/persistent_object.h"
#include "core/ptr_list.h"
#include "core/stream.h"

// ---- stream form, untyped ----

void writeObjectList(COutputStream& out, const CPtrListBase& list, bool owning,
                     uint32_t (*idOf)(const void* item));
// Replaces the list's items; `resolve` turns a persistent object into an item or null.
void readObjectList(CInputStream& in, CPtrListBase& list, void* (*resolve)(CPersistentObject* object));

// ---- CObjectList<T> ----

template <class T>
class CObjectList : public CStreamable, public CPtrList<T> {
 public:
  explicit CObjectList(bool owning, uint16_t capacity = 0) : CPtrList<T>(capacity), mOwning(owning) {}
  CObjectList(const CObjectList&) = delete;
  CObjectList& operator=(const CObjectList&) = delete;
  ~CObjectList() {
    if (mOwning) deleteItems();
  }

  bool isOwning() const { return mOwning; }

  // Deletes every item (owning or not) and empties the list, keeping the capacity.
  void deleteItems() {
    for (int i = 0; i < this->getCount(); ++i) delete this->at(i);
    this->removeAll();
  }

  void read(CInputStream& in) override { readObjectList(in, *this, &resolve); }
  void write(COutputStream& out) const override { writeObjectList(out, *this, mOwning, &idOf); }

 private:
  static uint32_t idOf(const void* item) {
    if constexpr (std::is_base_of_v<CPersistentObject, T>)
      return item ? static_cast<const T*>(item)->getId() : 0;
    else
      return 0;
  }
  static void* resolve(CPersistentObject* object) {
    if constexpr (std::is_base_of_v<CPersistentObject, T>)
      return dynamic_cast<T*>(object);
    else
      return nullptr;
  }

  bool mOwning;
};
