/*
 * Finds display texts in description nodes. lookup splits its text into section and key and hands
 * both to find, which relies on addSection having sorted each section's children.
 */
#include "core/string_table.h"

#include <cstring>

#include "core/description.h"

CStringTable* gStringTable = nullptr;

CStringTable::CStringTable() { gStringTable = this; }

CStringTable::~CStringTable() {
  if (gStringTable == this) gStringTable = nullptr;
}

void CStringTable::addSection(CDescriptionNode* node) {
  if (!node || !mSections.add(node)) return;
  node->sortChildren();
}

const char* CStringTable::find(const char* section, const char* key, const char* defaultText) const {
  const CDescriptionNode* keyNode = nullptr;
  if (section) {
    for (int i = 0; i < mSections.getCount(); ++i) {
      if (mSections.at(i)->hasName(section)) {
        keyNode = mSections.at(i)->findSortedChild(key);
        break;
      }
    }
  } else {
    // The first section that has the key ends the search, even if the key has no value there; the
    // default is then returned.
    for (int i = 0; i < mSections.getCount() && !keyNode; ++i) keyNode = mSections.at(i)->findSortedChild(key);
  }
  if (!keyNode || !keyNode->hasValue(0)) return defaultText;
  return keyNode->value(0);
}

const char* CStringTable::lookup(const char* text, const char* defaultText) const {
  if (!text) return defaultText;
  const char* dot = std::strchr(text, '.');
  if (!dot) return find(nullptr, text, defaultText);
  // The section name is the part before the first '.', copied so the text stays intact.
  char section[256];
  size_t length = size_t(dot - text);
  // The buffer holds 255 characters and the terminator. A longer name yields the default, since a
  // shortened one could match another section.
  if (length >= sizeof section) return defaultText;
  std::memcpy(section, text, length);
  section[length] = 0;
  return find(section, dot + 1, defaultText);
}
