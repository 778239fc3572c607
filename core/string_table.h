// Display texts by "Section.Key": sections are description nodes of class
// "Strings", their children the keys (sorted by name), a key's value 0 its text.
// A bare key (no '.') searches every section in the order they were added; a named
// section is only ever the first one of that name. The table owns nothing.
#pragma once

#include "core/ptr_list.h"

class CDescriptionNode;

class CStringTable {
 public:
  CStringTable();
  ~CStringTable();
  CStringTable(const CStringTable&) = delete;
  CStringTable& operator=(const CStringTable&) = delete;

  // Appends a section and sorts its children by name, in place in its tree.
  void addSection(CDescriptionNode* node);
  // A null section searches every section.
  const char* find(const char* section, const char* key, const char* defaultText) const;
  // Splits at the first '.': "Items.Sword.Hilt" is the key "Sword.Hilt" of "Items".
  const char* lookup(const char* text, const char* defaultText) const;
  int getSectionCount() const { return mSections.getCount(); }

 private:
  CPtrList<CDescriptionNode> mSections;
};

extern CStringTable* gStringTable;
