// The World's template libraries: owning lists of one template type, found by name
// and sorted by display name.
#pragma once

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "core/object_list.h"

// ---- name comparison ----

// Both set and equal once upper-cased, byte by byte.
inline bool sameNameIgnoringCase(const char* a, const char* b) {
  if (!a || !b) return false;
  for (; *a && *b; ++a, ++b)
    if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

// ---- CTemplateList<T> ----

template <class T>
class CTemplateList : public CObjectList<T> {
 public:
  CTemplateList() : CObjectList<T>(true) {}

  // The first template whose name is the very pointer or equal to it (exact), or
  // equal once both are upper-cased; null for a null name or none.
  T* findByName(const char* name, bool exact) const {
    if (!name) return nullptr;
    for (int i = 0; i < this->getCount(); ++i) {
      T* item = this->at(i);
      if (exact ? item->hasName(name) : sameNameIgnoringCase(item->name(), name)) return item;
    }
    return nullptr;
  }

  // By display name with strcmp; equal names keep no defined order.
  void sortByDisplayName() {
    if (this->getCount() > 1)
      std::qsort(this->items(), size_t(this->getCount()), sizeof(T*), [](const void* a, const void* b) {
        const char* x = (*static_cast<T* const*>(a))->displayName();
        const char* y = (*static_cast<T* const*>(b))->displayName();
        return std::strcmp(x ? x : "", y ? y : "");
      });
  }
};
