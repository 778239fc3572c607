#include "media/graphics_set.h"

#include <cstring>

#include "media/icon_family.h"
#include "media/picture.h"

namespace {

// strcmp of `entry` against the first `length` characters of `text`, which has at
// least that many. When those agree, `entry` has as many, and is greater if longer.
int compareName(const char* entry, const char* text, size_t length) {
  if (!entry) entry = "";
  int order = std::strncmp(entry, text, length);
  if (order != 0) return order;
  return entry[length] ? 1 : 0;
}

const char* nameOf(const CPicture* picture) { return picture->getName(); }
const char* nameOf(const CIconFamily* family) { return family->getName(); }

template <class T>
T* binarySearch(const CPtrList<T>& list, const char* text, size_t length) {
  if (!text) return nullptr;
  int lo = 0, hi = list.getCount();
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    int order = compareName(nameOf(list.at(mid)), text, length);
    if (order == 0) return list.at(mid);
    if (order > 0)
      hi = mid;
    else
      lo = mid + 1;
  }
  return nullptr;
}

template <class T>
bool insertSorted(CPtrList<T>& list, T* item) {
  if (!item) return false;
  const char* name = nameOf(item);
  if (!name) name = "";
  int at = list.getCount();
  while (at > 0) {
    const char* before = nameOf(list.at(at - 1));
    if (std::strcmp(before ? before : "", name) <= 0) break;
    --at;
  }
  return list.insertAt(at, item) != nullptr;
}

}  // namespace

CGraphicsSet::~CGraphicsSet() {
  for (int i = 0; i < mIconFamilies.getCount(); ++i) delete mIconFamilies.at(i);
  for (int i = 0; i < mBitmaps.getCount(); ++i) delete mBitmaps.at(i);
}

bool CGraphicsSet::hasName(const char* name) const {
  return mName == name || (mName && name && std::strcmp(mName, name) == 0);
}

bool CGraphicsSet::addBitmap(CPicture* picture) { return insertSorted(mBitmaps, picture); }

bool CGraphicsSet::addIconFamily(CIconFamily* family) { return insertSorted(mIconFamilies, family); }

CPicture* CGraphicsSet::findBitmap(const char* name, size_t length) const {
  return binarySearch(mBitmaps, name, length);
}

CPicture* CGraphicsSet::findBitmap(const char* name) const {
  return name ? findBitmap(name, std::strlen(name)) : nullptr;
}

CIconFamily* CGraphicsSet::findIconFamily(const char* name, size_t length) const {
  return binarySearch(mIconFamilies, name, length);
}

CIconFamily* CGraphicsSet::findIconFamily(const char* name) const {
  return name ? findIconFamily(name, std::strlen(name)) : nullptr;
}

CIcon* CGraphicsSet::findIcon(const char* name) const {
  const char* dot = name ? std::strchr(name, '.') : nullptr;
  if (!dot) return nullptr;
  CIconFamily* family = findIconFamily(name, size_t(dot - name));
  return family ? family->findIcon(dot + 1) : nullptr;
}
