// Named sets of interchangeable texts ("char/strrand.lst"), of which one is picked
// at random: the AI's talk, the dialogs and the game take phrases from them.
//
// Records "#STRRND" up to "#END": "Name" and one token (at most 31 characters),
// "Str" and a text up to "~" (blanks kept), any number of them. Keys compare
// ignoring case; other tokens are skipped; "$" between records ends the file.
#pragma once

#include <cstdint>

#include "rules/owning_ptr_list.h"

class CRandomStringSet {
 public:
  static constexpr int kNameSize = 32;

  CRandomStringSet() = default;
  ~CRandomStringSet();
  CRandomStringSet(const CRandomStringSet&) = delete;
  CRandomStringSet& operator=(const CRandomStringSet&) = delete;

  // One text at random (one random value); "<<Undef>>" for a set without texts.
  const char* pick() const;

  char mName[kNameSize] = "Undef";
  char** mTexts = nullptr;
  int32_t mTextCount = 0;
};

using CRandomStringSetList = COwningPtrList<CRandomStringSet>;

// Null until the first load makes it.
extern CRandomStringSetList* gRandomStrings;

// Appends the file's sets to the global list, made when there is none; false when
// the file cannot be read.
bool loadRandomStrings(const char* path);
// Deletes the global list and its sets.
void freeRandomStrings();
// A text of the first set whose name equals the name ignoring case; "<<Undefined>>"
// for none (also for a null list or name).
const char* pickRandomString(const CRandomStringSetList* sets, const char* name);
// pickRandomString on the global list.
const char* randomString(const char* name);
