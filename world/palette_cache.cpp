/*
 * Caches one recoloured palette per picture, matched by the picture's address; add makes the copy
 * once and lookup hands it out while the cache keeps ownership.
 */
#include "world/palette_cache.h"

#include "media/color.h"
#include "media/filter.h"
#include "media/picture.h"

CPaletteCache::~CPaletteCache() {
  for (int i = 0; i < mEntries.getCount(); ++i) {
    delete mEntries.at(i)->palette;
    delete mEntries.at(i);
  }
}

void CPaletteCache::add(CPicture* picture) {
  if (!picture || lookup(picture)) return;
  CPalette* palette = picture->copyPalette();
  if (!palette) return;
  // Filters the copy in place; without a filter the colours are stored unchanged.
  if (mFilter)
    for (int i = 0; i < palette->getCount(); ++i) mFilter->filterPixel(palette->getEntries()[i]);
  Entry* entry = new Entry{picture, palette};
  if (!entry || !mEntries.add(entry)) {
    delete palette;
    delete entry;
  }
}

CPalette* CPaletteCache::lookup(const CPicture* picture) const {
  for (int i = 0; i < mEntries.getCount(); ++i)
    if (mEntries.at(i)->picture == picture) return mEntries.at(i)->palette;
  return nullptr;
}
