// An index by name beside a pointer list whose items carry names, so that finding
// an item by name does not walk the list.
//
// The list stays the truth: its order decides which of several items of one name is
// "the first", so a name held more than once is answered by walking the list, and
// only such names are. Every item of the list must be in the index under its current
// name: add it after it joins the list, remove it before it leaves or renames, and
// clear the index when the list is emptied. Sorting the list needs nothing.
//
// Small lists are walked anyway; the table is built once a list passes kMinItems and
// then kept, so the many small directories of a tree cost no table at all.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/ptr_list.h"

class CNameIndex {
 public:
  // The name of an item of the list; null for an item that no name finds.
  using NameOf = const char* (*)(const void* item);
  static constexpr int kMinItems = 8;

  explicit CNameIndex(NameOf nameOf) : mNameOf(nameOf) {}
  ~CNameIndex();
  CNameIndex(const CNameIndex&) = delete;
  CNameIndex& operator=(const CNameIndex&) = delete;

  void add(const void* item, const CPtrListBase& list);
  void remove(const void* item, const CPtrListBase& list);
  void clear();
  // The first item of `list` named by the `length` bytes at `name`, or null.
  void* find(const char* name, size_t length, const CPtrListBase& list) const;

 private:
  struct Slot {
    const void* item;  // null for a free slot
    uint32_t hash;
    uint32_t count;  // items of this name in the list
  };

  bool build(const CPtrListBase& list);
  bool grow();
  void insert(const void* item, const char* name, uint32_t hash);
  Slot* slotOf(const char* name, size_t length, uint32_t hash) const;
  void* walk(const char* name, size_t length, const CPtrListBase& list, const void* except) const;
  void erase(Slot* slot);

  NameOf mNameOf;
  Slot* mSlots = nullptr;
  uint32_t mMask = 0;  // slot count - 1; the count is a power of two
  uint32_t mUsed = 0;
  // A table that could not be allocated leaves the index walking the list.
  bool mBuilt = false;
};
