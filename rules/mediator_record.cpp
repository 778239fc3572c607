/*
 * Moves a character's stimulus counters from the recent row into the accumulated one, lets that
 * row settle, and carries the record through the save stream. Writing and reading go through the
 * fields in the same order, so a change on one side needs the same change on the other and a new
 * version number.
 */
#include "rules/mediator_record.h"

#include <cstring>

#include "core/stream.h"
#include "rules/character_templates.h"
#include "rules/save_data.h"
#include "rules/service_calls.h"

void CMediatorRecord::clear() {
  std::memset(mAccumulated, 0, sizeof mAccumulated);
  std::memset(mRecent, 0, sizeof mRecent);
}

// Values from -5 to 5 are left alone, so a counter settles near 0 without crossing it: 12 goes to
// 7, then to 2, and stays there.
void CMediatorRecord::calmDown() {
  for (int32_t& value : mAccumulated) {
    if (value < -5)
      value += 5;
    else if (value > 5)
      value -= 5;
  }
}

void CMediatorRecord::fold() {
  for (int i = 0; i < kEmotionCount; ++i) {
    // Saved counters can be anything: the sum stops at the ends of the range.
    int64_t sum = int64_t(mAccumulated[i]) + mRecent[i];
    mAccumulated[i] = sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : int32_t(sum);
    mRecent[i] = 0;
  }
}

bool CMediatorRecord::write(COutputStream& out) const {
  bool good = writeSaveData("NMDR", 1, 4, out) && writeSaveInt32(kSaveVersion, out);
  for (int i = 0; good && i < kEmotionCount; ++i) good = writeSaveInt32(mAccumulated[i], out);
  for (int i = 0; good && i < kEmotionCount; ++i) good = writeSaveInt32(mRecent[i], out);
  // The template goes out by alias because its number is a position in the registry, which holds
  // only for the data as loaded.
  const CCharacterTemplate* characterTemplate = mTemplate >= 0 ? gCharacterTemplates.at(mTemplate) : nullptr;
  good = good && writeCountedString(characterTemplate ? characterTemplate->mAlias : nullptr, out);
  return good && writeSaveData(&mAutomaticControl, 1, 1, out);
}

bool CMediatorRecord::read(CInputStream& in) {
  char tag[4] = {};
  int32_t version = 1;
  bool known = readSaveData(tag, 1, 4, in);
  if (known && std::memcmp(tag, "NMDR", 4) == 0)
    known = readSaveInt32(&version, in);
  else
    known = known && std::memcmp(tag, "NMED", 4) == 0;
  if (!known) {
    gameLog("ERROR in mediators");
    return false;
  }
  // Both rows land in locals first, so a stream that ends early leaves the record as it was.
  int32_t accumulated[kEmotionCount];
  int32_t recent[kEmotionCount];
  bool good = true;
  for (int i = 0; good && i < kEmotionCount; ++i) good = readSaveInt32(&accumulated[i], in);
  for (int i = 0; good && i < kEmotionCount; ++i) good = readSaveInt32(&recent[i], in);
  char alias[CCharacterTemplate::kNameSize * 2];
  good = good && readCountedStringInto(in, alias, sizeof alias);
  uint8_t automatic = 0;
  if (good && version >= 2) good = readSaveData(&automatic, 1, 1, in);
  if (!good) {
    gameLog("ERROR in mediators: the data ends early");
    return false;
  }
  std::memcpy(mAccumulated, accumulated, sizeof mAccumulated);
  std::memcpy(mRecent, recent, sizeof mRecent);
  // The template must be resolved before the next line, which for version 1 derives the flag from
  // it.
  mTemplate = findCharacterTemplate(gCharacterTemplates, alias);
  mAutomaticControl = version >= 2 ? automatic : mTemplate >= 0 ? 1 : 0;
  return true;
}
