/*
 * Reads the two record files into global lists with one shared loop: loadRecords looks for the
 * section word, makes a record and lets a reader fill it from keys and values up to "#END". The
 * readers work in global token buffers, so a value has to be stored before the next word is read.
 * Records are found by their index, which makes the order in the files significant.
 */
#include "game/difficulty.h"

#include <cstdlib>
#include <memory>

#include "rules/token_reader.h"

COwningPtrList<CDifficulty> gDifficulties(true);
COwningPtrList<CRubric> gRubrics(true);

CDifficulty::~CDifficulty() { std::free(mName); }
CRank::~CRank() { std::free(mTitle); }
CRubric::~CRubric() { freeFields(mAlias, mName, mAdditInfo); }

int32_t CRubric::rankIndex(int32_t score) const {
  // With thresholds 0, 100 and 500, a score of 100 stops at 500 and gives 1, 700 gives 2 and -5
  // gives -1. Without ranks the result is -1. The search relies on rising thresholds.
  for (int32_t i = 0; i < mRanks.getCount(); ++i)
    if (mRanks.at(i)->mThreshold > score) return i - 1;
  return mRanks.getCount() - 1;
}

int16_t findDifficulty(const char* name) {
  // The INT16_MAX bound keeps the index within the return type. A null name or an empty list also
  // gives 0, so 0 does not prove that a record exists.
  for (int32_t i = 0; name && i < gDifficulties.getCount() && i < INT16_MAX; ++i)
    if (equalsIgnoreCase(gDifficulties.at(i)->name(), name)) return int16_t(i);
  return 0;
}

namespace {

int16_t readInt16(CTokenReader& reader) {
  // Cleared first, so that a read which stores nothing gives 0 and not the previous number.
  gLastInteger = 0;
  reader.readInt(&gLastInteger);
  return int16_t(gLastInteger);
}

// The text up to "~" as a C runtime copy, replacing what the field held.
void readText(CTokenReader& reader, char** field) {
  int32_t length = 0;
  // Emptied first, so that a read which stores nothing does not leave the last token as the text.
  gTokenBuffer[0] = 0;
  reader.readUntil(gTokenBuffer, sizeof gTokenBuffer, '~', &length);
  std::free(*field);
  *field = duplicateString(gTokenBuffer);
}

void readDifficulty(CTokenReader& reader, CDifficulty& d) {
  struct Key {
    const char* name;
    int16_t CDifficulty::*field;
  };
  static const Key kKeys[] = {
      {"DayDelay", &CDifficulty::mDayDelay},
      {"LevelRound", &CDifficulty::mLevelRound},
      {"MonsterAddDef", &CDifficulty::mMonsterDefence},
      {"MonsterAddPow", &CDifficulty::mMonsterPower},
      {"MonsterLAddDef", &CDifficulty::mMonsterDefencePerLevel},
      {"MonsterLAddPow", &CDifficulty::mMonsterPowerPerLevel},
      {"ScorePercent", &CDifficulty::mScorePercent},
      {"AddExpStart", &CDifficulty::mExperienceStart},
      {"AddExpLvl", &CDifficulty::mExperienceStep},
      {"ItemLevel", &CDifficulty::mItemLevel},
  };
  // An unknown key is skipped alone; its value is then read as a key, matches nothing and is
  // skipped too. A repeated key overwrites the earlier value.
  while (!reader.atEnd()) {
    reader.readWord(gKeyBuffer);
    if (equalsIgnoreCase(gKeyBuffer, "#END")) return;
    if (equalsIgnoreCase(gKeyBuffer, "Name")) {
      reader.readWordCopy(gTokenBuffer, sizeof gTokenBuffer, &d.mName);
      continue;
    }
    for (const Key& key : kKeys)
      if (equalsIgnoreCase(gKeyBuffer, key.name)) {
        d.*key.field = readInt16(reader);
        break;
      }
  }
}

void readRubric(CTokenReader& reader, CRubric& r) {
  while (!reader.atEnd()) {
    reader.readWord(gKeyBuffer);
    if (equalsIgnoreCase(gKeyBuffer, "#END")) return;
    if (equalsIgnoreCase(gKeyBuffer, "Alias")) {
      reader.readWordCopy(gTokenBuffer, sizeof gTokenBuffer, &r.mAlias);
    } else if (equalsIgnoreCase(gKeyBuffer, "Name")) {
      readText(reader, &r.mName);
    } else if (equalsIgnoreCase(gKeyBuffer, "AdditInfo")) {
      readText(reader, &r.mAdditInfo);
    } else if (equalsIgnoreCase(gKeyBuffer, "Rank")) {
      // The order is fixed: title up to "~", then mFirst, then mThreshold. The rank is released
      // only once the list has accepted it.
      auto rank = std::make_unique<CRank>();
      readText(reader, &rank->mTitle);
      reader.readInt(&rank->mFirst);
      reader.readInt(&rank->mThreshold);
      if (r.mRanks.add(rank.get())) rank.release();
    }
  }
}

template <class Record, class Read>
void loadRecords(const char* path, const char* section, COwningPtrList<Record>& list, Read&& read) {
  std::unique_ptr<CTokenReader> reader(readDataFile(path));
  // A file that cannot be read leaves the list as it was.
  while (reader && !reader->atEnd()) {
    reader->readWord(gTokenBuffer);
    if (gTokenBuffer[0] == '$') break;
    if (!equalsIgnoreCase(gTokenBuffer, section)) continue;
    auto record = std::make_unique<Record>();
    read(*reader, *record);
    if (list.add(record.get())) record.release();
  }
}

}  // namespace

void loadDifficulties(const char* path) { loadRecords(path, "#DIFFICULTY", gDifficulties, readDifficulty); }
void loadRanks(const char* path) { loadRecords(path, "#RUBRIC", gRubrics, readRubric); }
