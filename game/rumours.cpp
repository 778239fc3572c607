/*
 * Loads rumours from a data file into one global list and picks one that can be told now.
 * loadRumours finds each "#Rumor" block and readRumour fills its fields by keyword. pickRumour
 * splits the list by whether the game manager has an hour at which the rumour was heard, drops
 * those whose conditions fail in isAvailable, and draws at random. Telling a rumour is not
 * recorded here; the heard hours are only read.
 */
#include "game/rumours.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "core/host/host.h"
#include "game/game_manager.h"
#include "game/score_board.h"
#include "rules/token_reader.h"

COwningPtrList<CRumour> gRumours(true);

namespace {

constexpr uint32_t kDayMs = 86400000;
constexpr int kTextSize = 4096;

int16_t heardHour(const char* alias) { return gGameManager ? gGameManager->rumourHeardHour(alias) : int16_t(-1); }

void readText(CTokenReader& reader, char** field) {
  // Shared between calls, so this function is not reentrant. The text runs to the next "~", and a
  // repeated keyword replaces the earlier text, which is freed first.
  static char text[kTextSize];
  int32_t length = 0;
  text[0] = 0;
  reader.readUntil(text, sizeof text, '~', &length);
  std::free(*field);
  *field = duplicateString(text);
}

void readRumour(CTokenReader& reader, CRumour& r) {
  // Ends at "#END" or at the end of the data. An unknown keyword is passed over as a single word.
  while (!reader.atEnd()) {
    reader.readWord(gKeyBuffer);
    if (equalsIgnoreCase(gKeyBuffer, "#END")) return;
    if (equalsIgnoreCase(gKeyBuffer, "Alias")) {
      reader.readWordCopy(gTokenBuffer, sizeof gTokenBuffer, &r.mAlias);
    } else if (equalsIgnoreCase(gKeyBuffer, "Text")) {
      readText(reader, &r.mText);
    } else if (equalsIgnoreCase(gKeyBuffer, "Name")) {
      readText(reader, &r.mName);
    } else if (equalsIgnoreCase(gKeyBuffer, "After")) {
      reader.readNameFloatList(&r.mAfterNames, &r.mAfterHours, &r.mAfterCount);
    } else if (equalsIgnoreCase(gKeyBuffer, "Visited")) {
      reader.readNameList(&r.mVisited, &r.mVisitedCount);
    } else if (equalsIgnoreCase(gKeyBuffer, "AddLoc")) {
      reader.readNameList(&r.mAddLocations, &r.mAddLocationCount);
    } else if (equalsIgnoreCase(gKeyBuffer, "AddTopic")) {
      reader.readNameList(&r.mAddTopics, &r.mAddTopicCount);
    } else if (equalsIgnoreCase(gKeyBuffer, "MinDay")) {
      reader.readInt(&r.mMinDay);
    } else if (equalsIgnoreCase(gKeyBuffer, "MaxDay")) {
      reader.readInt(&r.mMaxDay);
    }
  }
}

}  // namespace

CRumour::~CRumour() {
  freeStringArray(mAfterNames, mAfterCount);
  freeStringArray(mVisited, mVisitedCount);
  freeStringArray(mAddLocations, mAddLocationCount);
  freeStringArray(mAddTopics, mAddTopicCount);
  freeFields(mAfterHours);
  freeFields(mText, mName, mAlias);
}

bool CRumour::isAvailable(uint32_t now) const {
  // Days count from 1: times up to 86,399,999 ms are day 1, so a minimum of 2 opens at 86,400,000.
  // A bound below 1 is no bound.
  int64_t day = now / kDayMs + 1;
  if ((mMinDay >= 1 && day < mMinDay) || (mMaxDay >= 1 && mMaxDay < day)) return false;
  for (int8_t i = 0; i < mAfterCount; ++i) {
    int16_t hour = heardHour(mAfterNames[i]);
    // A negative hour means not heard yet. With a delay of 5 and a rumour heard at hour 10, this
    // one opens at hour 15.
    if (hour < 0 || now / double(CGameManager::kHourMs) - mAfterHours[i] - hour < 0) return false;
  }
  for (int8_t i = 0; i < mVisitedCount; ++i)
    if (!gScoreBoard || !gScoreBoard->isVisited(mVisited[i])) return false;
  return true;
}

void loadRumours(const char* path) {
  std::unique_ptr<CTokenReader> reader(readDataFile(path));
  while (reader && !reader->atEnd()) {
    reader->readWord(gTokenBuffer);
    if (gTokenBuffer[0] == '$') break;
    if (!equalsIgnoreCase(gTokenBuffer, "#Rumor")) continue;
    auto rumour = std::make_unique<CRumour>();
    readRumour(*reader, *rumour);
    // Ownership passes on only if the list took the rumour; otherwise the unique_ptr frees it.
    if (gRumours.add(rumour.get())) rumour.release();
  }
}

const CRumour* findRumour(const char* alias) {
  for (int32_t i = 0; alias && i < gRumours.getCount(); ++i)
    if (gRumours.at(i)->mAlias && equalsIgnoreCase(gRumours.at(i)->mAlias, alias)) return gRumours.at(i);
  return nullptr;
}

const CRumour* pickRumour(bool fresh) {
  uint32_t now = gGameManager ? gGameManager->mGameTime : 0;
  std::vector<const CRumour*> candidates;
  for (int32_t i = 0; i < gRumours.getCount(); ++i) {
    const CRumour* r = gRumours.at(i);
    // A rumour without an alias cannot be looked up, so it stays fresh.
    bool heard = r->mAlias && heardHour(r->mAlias) >= 0;
    if (heard != fresh && r->isAvailable(now)) candidates.push_back(r);
  }
  if (candidates.empty()) return nullptr;
  return candidates[uint32_t(host::random()) % candidates.size()];
}
