// Recoloured palettes of a model's pictures for one coloured character: for each
// palette picture, a copy of its palette run through the model's filter. Only palette
// pictures have one; other pictures are drawn with their own colours.
#pragma once

#include "core/ptr_list.h"

class CFilter;
class CPalette;
class CPicture;

class CPaletteCache {
 public:
  // The filter is not owned.
  explicit CPaletteCache(CFilter* filter) : mFilter(filter) {}
  ~CPaletteCache();
  CPaletteCache(const CPaletteCache&) = delete;
  CPaletteCache& operator=(const CPaletteCache&) = delete;

  // Stores the filtered copy of the picture's palette; nothing for a picture without
  // one, or one already stored.
  void add(CPicture* picture);
  // The stored palette of the picture, or null.
  CPalette* lookup(const CPicture* picture) const;

 private:
  struct Entry {
    CPicture* picture;
    CPalette* palette;
  };

  CFilter* mFilter;
  CPtrList<Entry> mEntries;
};
