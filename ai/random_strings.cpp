/*
 * Loads named sets of texts from a data file into one shared list and answers a name with a random
 * text of its set. loadRandomStrings fills the list, randomString looks names up in it without
 * regard to case, and freeRandomStrings empties it again.
 */
#include "ai/random_strings.h"

#include <cstdlib>

#include "core/host/host.h"
#include "rules/token_reader.h"

CRandomStringSetList* gRandomStrings = nullptr;

namespace {

void readSet(CTokenReader& reader, CRandomStringSet& set) {
  while (!reader.atEnd()) {
    reader.readWord(gKeyBuffer);
    if (equalsIgnoreCase(gKeyBuffer, "#END")) break;
    if (equalsIgnoreCase(gKeyBuffer, "Name")) {
      readName(reader, set.mName, sizeof set.mName);
    } else if (equalsIgnoreCase(gKeyBuffer, "Str")) {
      int32_t length = 0;
      reader.readUntil(gTokenBuffer, sizeof gTokenBuffer, '~', &length);
      // The token buffer is reused by the next read, so the set keeps its own copy, which is
      // released at once if it cannot be stored.
      char* text = duplicateString(gTokenBuffer);
      if (!text || set.mTextCount == INT32_MAX || !growArray(&set.mTexts, set.mTextCount)) {
        std::free(text);
        continue;
      }
      set.mTexts[set.mTextCount++] = text;
    }
  }
}

}  // namespace

CRandomStringSet::~CRandomStringSet() { freeStringArray(mTexts, mTextCount); }

const char* CRandomStringSet::pick() const {
  if (mTextCount <= 0) return "<<Undef>>";
  return mTexts[host::random() % mTextCount];
}

bool loadRandomStrings(const char* path) {
  // Created before the file is opened: a failed load still leaves a list, and later loads add to
  // it.
  if (!gRandomStrings) gRandomStrings = new CRandomStringSetList(true);
  CTokenReader* reader = readDataFile(path);
  if (!reader) return false;
  while (!reader->atEnd()) {
    reader->readWord(gTokenBuffer);
    if (gTokenBuffer[0] == '$') break;
    if (!equalsIgnoreCase(gTokenBuffer, "#STRRND")) continue;
    auto* set = new CRandomStringSet;
    readSet(*reader, *set);
    if (!gRandomStrings->add(set)) delete set;
  }
  delete reader;
  return true;
}

void freeRandomStrings() {
  delete gRandomStrings;
  gRandomStrings = nullptr;
}

// The first set of a name wins over later duplicates. A missing name and an empty set give
// different placeholders.
const char* pickRandomString(const CRandomStringSetList* sets, const char* name) {
  for (int i = 0; sets && name && i < sets->getCount(); ++i)
    if (equalsIgnoreCase(sets->at(i)->mName, name)) return sets->at(i)->pick();
  return "<<Undefined>>";
}

const char* randomString(const char* name) { return pickRandomString(gRandomStrings, name); }
