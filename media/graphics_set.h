// A graphics set: a named library of bitmaps and icon families, each kept sorted by
// name (byte order) so that lookups are binary searches. "Design.Arrows" names the
// bitmap Arrows of the set Design; the registry splits such names.
#pragma once

#include <cstddef>

#include "core/ptr_list.h"

class CIcon;
class CIconFamily;
class CPicture;

class CGraphicsSet {
 public:
  // The name is not copied.
  explicit CGraphicsSet(const char* name) : mName(name) {}
  ~CGraphicsSet();
  CGraphicsSet(const CGraphicsSet&) = delete;
  CGraphicsSet& operator=(const CGraphicsSet&) = delete;

  const char* getName() const { return mName; }
  bool hasName(const char* name) const;
  const CPtrList<CPicture>& getBitmaps() const { return mBitmaps; }

  // The set takes each and keeps its list sorted; false (nothing taken) for null or
  // when the list is full.
  bool addBitmap(CPicture* picture);
  bool addIconFamily(CIconFamily* family);

  // Exact names; `length` compares only that many characters of the text (the part
  // of a longer name before a dot). Null when nothing matches.
  CPicture* findBitmap(const char* name, size_t length) const;
  CPicture* findBitmap(const char* name) const;
  CIconFamily* findIconFamily(const char* name, size_t length) const;
  CIconFamily* findIconFamily(const char* name) const;
  // "family.icon": the family by binary search, then the icon in it.
  CIcon* findIcon(const char* name) const;

 private:
  const char* mName;
  // Both own their items.
  CPtrList<CPicture> mBitmaps;
  CPtrList<CIconFamily> mIconFamilies;
};
