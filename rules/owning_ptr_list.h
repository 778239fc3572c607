// The game side's pointer list: the engine's pointer list with an owns-items flag.
// Registries of the rules data, a group's members, a character's inventory and the
// game manager's lists are instances; an owning list deletes its items when they are
// removed, when it is emptied and when it is destroyed.
//
// Growth is the engine list's: 10 slots at a time, never past 65535, a null item
// refused. Removal keeps the order.
#pragma once

#include "core/ptr_list.h"

template <class T>
class COwningPtrList : public CPtrList<T> {
 public:
  explicit COwningPtrList(bool ownsItems) : mOwnsItems(ownsItems ? 1 : 0) {}
  ~COwningPtrList() { clear(); }
  COwningPtrList(const COwningPtrList&) = delete;
  COwningPtrList& operator=(const COwningPtrList&) = delete;

  bool ownsItems() const { return mOwnsItems != 0; }
  void setOwnsItems(bool flag) { mOwnsItems = flag ? 1 : 0; }

  // Deletes the items when the list owns them; the count becomes 0 either way, the
  // slots stay.
  void clear() {
    if (mOwnsItems)
      for (int i = 0; i < this->getCount(); ++i) delete this->at(i);
    this->removeAll();
  }

  // Null for a null item or one not in the list. An owning list deletes the item and
  // answers null; a pointing one answers the item.
  T* remove(T* item) {
    T* removed = CPtrList<T>::remove(item);
    if (removed && mOwnsItems) {
      delete removed;
      return nullptr;
    }
    return removed;
  }

  // Exactly n slots, the count cut down to them; false when they cannot be had.
  bool reserve(uint16_t n) {
    if (n == this->getCapacity()) return true;
    if (mOwnsItems)
      for (int i = n; i < this->getCount(); ++i) delete this->at(i);
    return this->setCapacity(n);
  }

  bool contains(const T* item) const { return item && this->indexOf(item) >= 0; }

 private:
  uint8_t mOwnsItems;
};
