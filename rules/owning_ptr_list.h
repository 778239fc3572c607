// The game side's pointer list: the engine's pointer list with an owns-items flag.
// Registries of the rules data, a group's members and a character's inventory are
// instances; an owning list deletes its items when it is emptied or destroyed.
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

  // Deletes the items when the list owns them; the count becomes 0 either way.
  void clear() {
    if (mOwnsItems)
      for (int i = 0; i < this->getCount(); ++i) delete this->at(i);
    this->removeAll();
  }

 private:
  uint8_t mOwnsItems;
};
