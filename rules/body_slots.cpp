/*
 * Keeps slot names and weights in one shared table, and keeps per set an ordered list of positions
 * in that table. The table has to be loaded before a set is read: names are turned into positions
 * at that moment, and a later reload does not renumber sets already read.
 */
#include "rules/body_slots.h"

#include <cstdlib>

#include "rules/service_calls.h"
#include "rules/token_reader.h"

CBodySlotTable gBodySlots;

// ---- CBodySlotTable ----

void CBodySlotTable::clear() {
  freeStringArray(mNames, mCount);
  std::free(mWeights);
  mWeights = nullptr;
  mCount = 0;
}

bool CBodySlotTable::add(const char* name, int8_t weight) {
  if (mCount >= kMaxSlots) return false;
  char* copy = duplicateString(name);
  // If only the names array grows, mCount stays as it was, so both arrays still agree for every
  // counted slot.
  if (!copy || !growArray(&mNames, mCount) || !growArray(&mWeights, mCount)) {
    std::free(copy);
    return false;
  }
  mNames[mCount] = copy;
  mWeights[mCount] = weight;
  ++mCount;
  return true;
}

void loadBodySlots(const char* path) {
  gBodySlots.clear();
  CTokenReader* reader = readDataFile(path);
  if (!reader) return;
  while (!reader->atEnd()) {
    reader->readWord(gTokenBuffer);
    if (gTokenBuffer[0] == '$') break;
    // A file that starts with a blank gives one empty word first.
    if (!gTokenBuffer[0]) continue;
    reader->readInt(&gLastInteger);
    if (gBodySlots.count() >= CBodySlotTable::kMaxSlots) {
      gameLog("More than 127 body slots; the rest is skipped");
      break;
    }
    gBodySlots.add(gTokenBuffer, int8_t(gLastInteger));
  }
  delete reader;
}

// ---- CBodySlotSet ----

CBodySlotSet::~CBodySlotSet() { std::free(mSlots); }

bool CBodySlotSet::read(CTokenReader& reader) {
  std::free(mSlots);
  mSlots = nullptr;
  return reader.readList(&mCount, [&] {
    // An unknown name yields the table's count, at most 127, so the cast to a signed byte below
    // cannot wrap it.
    int32_t slot = indexOfName(gTokenBuffer, gBodySlots.names(), gBodySlots.count());
    if (!growArray(&mSlots, mCount)) return false;
    mSlots[mCount] = int8_t(slot);
    return true;
  });
}

bool CBodySlotSet::add(int8_t slot) {
  if (mCount >= kMaxListEntries || !growArray(&mSlots, mCount)) return false;
  mSlots[mCount++] = slot;
  return true;
}

bool CBodySlotSet::contains(int8_t slot) const {
  for (int i = 0; i < mCount; ++i)
    if (mSlots[i] == slot) return true;
  return false;
}
