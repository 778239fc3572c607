// Membership in the AI manager's pointing lists of minds, groups and battles, where
// an entry must stand once and go wholly.
#pragma once

#include "rules/owning_ptr_list.h"

// Takes out every entry of the item; a pointing list never deletes it.
template <class T>
void removeEvery(COwningPtrList<T>& list, T* item) {
  while (list.contains(item)) list.CPtrList<T>::remove(item);
}

template <class T>
void addOnce(COwningPtrList<T>& list, T* item) {
  if (!list.contains(item)) list.add(item);
}
