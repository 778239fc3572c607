// Sections: ---- helpers ----, ---- counters ----, ---- difficulty ----,
// ---- categories ----, ---- details ----, ---- save ----
#include "game/score_board.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "core/stream.h"
#include "game/difficulty.h"
#include "game/game_manager.h"
#include "game/game_progress.h"
#include "rules/area_descriptors.h"
#include "rules/character_templates.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_hooks.h"
#include "rules/item_templates.h"
#include "rules/items.h"
#include "rules/races_classes.h"
#include "rules/save_data.h"
#include "rules/service_calls.h"
#include "rules/token_reader.h"
#include "world/world_requests.h"

// Changed only by install, which deletes the board it replaces, so a pointer kept from before a
// new game dangles. The difficulty queries below are members and need a board; callers check for
// null first.
CScoreBoard* gScoreBoard = nullptr;

// ---- helpers ----

namespace {

// Value in gold, with one gem counted as 100: 50 gold and 2 gems are worth 250. The sum is made in
// 64 bits and then narrowed to 32.
int32_t worth(int32_t gold, int32_t gems) { return int32_t(int64_t(gold) + 100 * int64_t(gems)); }
int32_t worth(const CGameItem& item) { return worth(item.mGold, item.mGems); }

// The order must match kAliases in categoryOf, which casts an array position to this type.
// kNoCategory doubles as the number of real categories.
enum ECategory { kKiller, kArtefacter, kExplorer, kWorker, kHero, kLandlord, kSensei, kNoCategory };

// Categories are recognised by alias, so the rubrics may stand in any order in their file. Any
// result but kNoCategory proves that the rubric at this index exists, which categoryDetails relies
// on.
ECategory categoryOf(int32_t index) {
  static const char* const kAliases[] = {"Killer", "Artefacter", "Explorer", "Worker", "Hero", "Landlord", "Sensei"};
  const CRubric* rubric = gRubrics.at(index);
  for (int c = 0; rubric && rubric->mAlias && c < kNoCategory; ++c)
    if (equalsIgnoreCase(rubric->mAlias, kAliases[c])) return ECategory(c);
  return kNoCategory;
}

CGameProgress* progress() { return gGameManager ? &gGameManager->progress() : nullptr; }

// One figure of a category's details.
struct CFigure {
  // Selects the member that counts: text when true, number when false.
  bool isText;
  int64_t number;
  // Borrowed, not owned: the string it came from must outlive the figure and stay unchanged.
  const char* text;
};
CFigure number(int64_t n) { return {false, n, nullptr}; }
// Pass only strings that live on past the formatting, such as the board's own name fields; a
// temporary would leave a dangling pointer.
CFigure text(const std::string& s) { return {true, 0, s.c_str()}; }

// The format with the figures in place; null when a conversion is not %d, %s or %%,
// or does not match the figure in its place. Fewer conversions than figures are
// fine.
char* formatFigures(const char* format, const std::vector<CFigure>& figures) {
  if (!format) return nullptr;
  std::string out;
  size_t used = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    // A "%" at the very end puts p on the terminator, which is neither d nor s, so the function
    // returns below before the loop could step past the end.
    ++p;
    if (*p == '%') {
      out += '%';
      continue;
    }
    // The conversion must agree with the figure in its place: "%s" against a number gives null,
    // and so does a third "%d" when there are two figures. The format comes from a data file, so
    // it is never handed to printf.
    if (used >= figures.size() || (*p != 'd' && *p != 's') || (*p == 's') != figures[used].isText) return nullptr;
    out += figures[used].isText ? figures[used].text : std::to_string(figures[used].number);
    ++used;
  }
  return duplicateString(out.c_str());
}

// An empty string is written as a null one, and readText turns null back into an empty string, so
// the round trip loses nothing.
bool writeText(const std::string& s, COutputStream& out) {
  return writeCountedString(s.empty() ? nullptr : s.c_str(), out);
}

bool readText(std::string* s, CInputStream& in) {
  char* read = nullptr;
  if (!readBoundedString(in, &read)) return false;
  *s = read ? read : "";
  // The reader hands over a C runtime buffer; its content has been copied into the string by now.
  std::free(read);
  return true;
}

bool writeIds(const std::vector<CUniqueId>& ids, COutputStream& out) {
  // The count is stored in 16 bits, so ids after the first 32767 are left out of the save.
  size_t count = std::min<size_t>(ids.size(), INT16_MAX);
  bool ok = writeSaveInt16(int16_t(count), out);
  for (size_t i = 0; ok && i < count; ++i) ok = writeSaveId(ids[i], out);
  return ok;
}

bool readIds(std::vector<CUniqueId>* ids, CInputStream& in) {
  int16_t count = 0;
  // Each id takes 8 bytes. Checking the count first keeps a damaged one from causing a large
  // allocation: 1000 ids need 8000 bytes, so with 500 left the read fails here.
  if (!readSaveInt16(&count, in) || count < 0 || uint32_t(count) * 8 > bytesLeft(in)) return false;
  ids->assign(size_t(count), CUniqueId());
  for (CUniqueId& id : *ids)
    if (!readSaveId(&id, in)) return false;
  return true;
}

// The order of the list is the order in the file. A failure leaves the earlier fields already
// overwritten, which is why read works on a temporary board.
bool readInts(CInputStream& in, std::initializer_list<int32_t*> fields) {
  for (int32_t* field : fields)
    if (!readSaveInt32(field, in)) return false;
  return true;
}

// The order of the list must mirror that of the matching readInts call.
bool writeInts(COutputStream& out, std::initializer_list<int32_t> values) {
  for (int32_t value : values)
    if (!writeSaveInt32(value, out)) return false;
  return true;
}

}  // namespace

CScoreBoard::CScoreBoard(const char* difficultyName) : mDifficulty(findDifficulty(difficultyName)) {}

void CScoreBoard::install(CScoreBoard* board) {
  // Without this test, installing the current board again would delete it and leave the global
  // pointing at freed memory.
  if (board == gScoreBoard) return;
  delete gScoreBoard;
  gScoreBoard = board;
  setDifficultyItemLevel(board ? board->itemLevel() : 0);
}

// ---- counters ----

void CScoreBoard::recordTrade(const CGameItem& item, bool bought) {
  // A purchase is only remembered by id, so that selling the same item later is not taken for a
  // real sale.
  if (bought) {
    mBought.push_back(item.mId);
    return;
  }
  auto found = std::find(mBought.begin(), mBought.end(), item.mId);
  // Selling something bought earlier cancels the purchase and counts as no sale. The order of
  // mBought has no meaning, so the last id fills the gap instead of shifting the rest.
  if (found != mBought.end()) {
    *found = mBought.back();
    mBought.pop_back();
    return;
  }
  ++mSales;
  mSalesValue += worth(item);
  // Strictly greater, so the earlier of two equal sales stays the best, and an item worth nothing
  // never becomes it.
  if (worth(item) > worth(mBestSaleGold, mBestSaleGems)) {
    mBestSaleGold = item.mGold;
    mBestSaleGems = item.mGems;
    mBestSaleName = item.mName ? item.mName : "";
  }
}

void CScoreBoard::recordKill(const CGameCharacter& victim, int32_t averageExperience, int32_t killPoints,
                             int16_t groupLevel) {
  ++mKills;
  mKillPoints += killPoints;
  mKillExperience += averageExperience;
  // The group's level weighs in when kills are compared: 40 points at level 6 make 70 and beat 60
  // points at level 1, which make 65. This value only picks the best kill; the score uses
  // mKillPoints.
  int32_t value = killPoints + 5 * groupLevel;
  if (value > mBestKillValue) {
    mBestKillValue = value;
    mBestKillName = victim.mName;
    mBestKillLevel = victim.mLevel;
  }
}

void CScoreBoard::recordQuest(int32_t gold, int32_t gems, bool accomplished) {
  // A failed quest adds no money, but it lowers the Worker factor in categoryScore.
  if (!accomplished) {
    ++mFailedQuests;
    return;
  }
  mQuestGold += gold;
  mQuestGems += gems;
  ++mAccomplishedQuests;
}

void CScoreBoard::recordFoundItem(bool flag) {
  if (!flag) return;
  // A found item counts as an accomplished quest too; categoryDetails subtracts mFoundItems again
  // when it totals the quests.
  ++mAccomplishedQuests;
  ++mFoundItems;
}

// Compares the aliases stored by recordVisit, whereas recordVisit itself tells areas apart by id.
bool CScoreBoard::isVisited(const char* areaName) const {
  for (const CVisitedArea& area : mVisited)
    if (equalsIgnoreCase(area.name.c_str(), areaName)) return true;
  return false;
}

void CScoreBoard::recordVisit(const CGameBattle& battle, const CGameCharacter& master) {
  for (const CVisitedArea& area : mVisited)
    if (area.id.equals(battle.mAreaId)) return;
  // Stored before the world is asked, so the area counts as visited even when the request fails.
  // The farthest name below is taken from this entry.
  mVisited.push_back({battle.mAreaId, battle.mAlias ? battle.mAlias : ""});
  auto* info = createWorldRequest<CWorldAreaInfoRequest>();
  if (info) *info->areaId() = battle.mAreaId;
  if (info && info->execute()) {
    // An area away from home earns points for its size, 120 by 100 cells giving 120. The home
    // earns none for size and supplies the position that distances are measured from.
    if (master.mHomeId.differs(battle.mAreaId)) {
      mExplorerPoints += int32_t(info->columns()) * int32_t(info->rows()) / 100;
      // Until the home's position is known there is nothing to measure from, so areas visited
      // earlier take no part in the farthest distance.
      if (mHomeX != kUnknownPosition && mHomeY != kUnknownPosition) {
        int64_t dx = int64_t(info->mapX()) - mHomeX, dy = int64_t(info->mapY()) - mHomeY;
        // This is the squared distance, computed in 64 bits so that far-apart map positions do not
        // overflow; categoryScore takes the root. An offset of 30 and 40 gives 2500, a distance of
        // 50.
        int64_t d = dx * dx + dy * dy;
        if (d > mFarthestDistance) {
          mFarthestDistance = int32_t(std::min<int64_t>(d, INT32_MAX));
          mFarthestName = mVisited.back().name;
        }
      }
    } else {
      mHomeX = info->mapX();
      mHomeY = info->mapY();
    }
  }
  delete info;
  // Added for the home as well, and whether or not the world request succeeded. An addScore of 5
  // gives 20 points.
  if (const CAreaDesc* desc = areaDescriptor(battle.mDescriptorIndex)) mExplorerPoints += 4 * desc->addScore;
}

void CScoreBoard::recordHomeItem(const CGameItem& item, bool add) {
  if (item.is(ibRune)) return;
  // Adding and removing use the same worth, so an item put in and taken out at an unchanged price
  // leaves the total as it was.
  mLandlordValue += add ? worth(item) : -worth(item);
}

void CScoreBoard::noteCharacter(const CGameCharacter& c) {
  CRulesGameHooks* game = rulesGameHooks();
  if (!game || !game->isPlaying()) return;
  // A null id marks a free slot, so later characters of the same type do not replace the first.
  // The sums taken here are the baseline from which heroParts measures growth.
  if (c.mCharacterType == ctMaster && mMaster.equalsInt(0)) {
    mMaster = c.mId;
    mMasterStats = c.statSum(true);
    mMasterSkills = c.skillLevelSum();
  } else if (c.mCharacterType == ctApprentice && mApprentice.equalsInt(0)) {
    mApprentice = c.mId;
    mApprenticeStats = c.statSum(true);
    mApprenticeSkills = c.skillLevelSum();
  }
}

void CScoreBoard::addPurified(const CUniqueId& area) { mPurified.push_back(area); }

// ---- difficulty ----

const CDifficulty& CScoreBoard::difficulty() const {
  // Static, because a reference to it is returned. It is used only when neither the chosen index
  // nor index 0 has a record.
  static const CDifficulty kDefaults;
  const CDifficulty* d = gDifficulties.at(mDifficulty);
  if (!d) d = gDifficulties.at(0);
  return d ? *d : kDefaults;
}

int16_t CScoreBoard::dayDelay() const { return difficulty().mDayDelay; }
int16_t CScoreBoard::levelRound() const { return difficulty().mLevelRound; }
int16_t CScoreBoard::experienceStart() const { return difficulty().mExperienceStart; }
int16_t CScoreBoard::experienceStep() const { return difficulty().mExperienceStep; }
int16_t CScoreBoard::itemLevel() const { return difficulty().mItemLevel; }
int16_t CScoreBoard::scorePercent() const { return difficulty().mScorePercent; }

int16_t CScoreBoard::monsterDefenceBonus(int16_t level) const {
  const CDifficulty& d = difficulty();
  // A base of 2 with 3 per level gives 14 at level 4.
  return int16_t(d.mMonsterDefence + level * d.mMonsterDefencePerLevel);
}

int16_t CScoreBoard::monsterPowerBonus(int16_t level) const {
  const CDifficulty& d = difficulty();
  return int16_t(d.mMonsterPower + level * d.mMonsterPowerPerLevel);
}

// ---- categories ----

void CScoreBoard::rememberCurrentCharacters() {
  if (!gGameManager) return;
  // Only slots that noteCharacter left empty are filled, with the game's first Master or
  // Apprentice. Their baseline is taken now, so growth before this call does not count. Hero score
  // and details both call this before heroParts.
  CGameCharacter* master = mMaster.equalsInt(0) ? gGameManager->firstMaster() : nullptr;
  CGameCharacter* apprentice = mApprentice.equalsInt(0) ? gGameManager->firstApprentice() : nullptr;
  if (master) {
    mMaster = master->mId;
    mMasterStats = master->statSum(true);
    mMasterSkills = master->skillLevelSum();
  }
  if (apprentice) {
    mApprentice = apprentice->mId;
    mApprenticeStats = apprentice->statSum(true);
    mApprenticeSkills = apprentice->skillLevelSum();
  }
}

void CScoreBoard::heroParts(bool master, int32_t* stats, int32_t* skills) const {
  *stats = *skills = 0;
  const CUniqueId& id = master ? mMaster : mApprentice;
  const CGameCharacter* c = gGameManager && !id.equalsInt(0) ? gGameManager->findCharacter(id) : nullptr;
  // Both parts stay 0 when the slot is empty or the character is no longer found.
  if (!c) return;
  const CClassDefinition* cls = gClasses.at(c->mClass);
  // The skill part is the gain less 100, times 10, divided by the class's number of skills: 160
  // gained over 4 skills gives 150. The stat part is the gain less 3, times 5: 13 gained gives 50.
  // Either may be negative, as with no stat gain, which gives -15.
  int32_t skillCount = cls ? cls->mSkills.count() : 0;
  // A class without skills has no skill part.
  if (skillCount > 0) *skills = (c->skillLevelSum() - (master ? mMasterSkills : mApprenticeSkills) - 100) * 10 / skillCount;
  *stats = (c->statSum(true) - (master ? mMasterStats : mApprenticeStats) - 3) * 5;
}

// A result that is not null also proves that gGameManager is set, so the Landlord branch can look
// up trophies without testing it again.
CGameBattle* CScoreBoard::homeRecord() const {
  const CGameCharacter* master = gGameManager && !mMaster.equalsInt(0) ? gGameManager->findCharacter(mMaster) : nullptr;
  if (!master || master->mHomeId.equalsInt(0)) return nullptr;
  return gGameManager->findBattle(master->mHomeId, true);
}

int32_t CScoreBoard::categoryScore(int32_t index) {
  switch (categoryOf(index)) {
    case kKiller: return mKillPoints / 30;
    case kArtefacter: return mSalesValue / 240;
    // The truncated term is negative, so subtracting it adds a tenth of the farthest distance.
    // With 200 points and a squared distance of 10000, the score is 50 + 10 = 60.
    case kExplorer: return mExplorerPoints / 4 - int32_t(std::trunc(-0.1 * std::sqrt(double(mFarthestDistance))));
    case kWorker: {
      // The division by 3 is an integer one, so the first two failures cost nothing. With 6
      // accomplished and 4 failed the factor is (6 - 1 + 6) / 6, about 1.83; with no quests it is
      // 1. It scales only the quest money, not found items or story points.
      double f = (mAccomplishedQuests - mFailedQuests / 3 + 6) * (1.0 / 6);
      f = std::clamp(f, 0.8, 3.0);
      return int32_t(std::trunc(double(worth(mQuestGold, mQuestGems)) * f * 0.01 + 10.0 * mFoundItems + mStoryPoints));
    }
    case kHero: {
      rememberCurrentCharacters();
      int32_t parts[4];
      heroParts(true, &parts[0], &parts[1]);
      heroParts(false, &parts[2], &parts[3]);
      int32_t h = parts[0] + parts[1] + parts[2] + parts[3];
      // A negative part offsets the others here before the total is cut at 0, unlike in
      // categoryDetails, which cuts each part separately.
      return (h < 0 ? 0 : h) / 6;
    }
    case kLandlord: {
      int32_t score = mLandlordValue / 50;
      CGameBattle* home = homeRecord();
      // Without a home only the value of the items counts. With one, each place for a trophy or
      // pet beyond three in total adds 25, so 4 and 2 places add 75.
      if (!home) return score;
      if (const CAreaDesc* desc = areaDescriptor(home->mDescriptorIndex))
        score += 25 * (desc->trophyCapacity + desc->petCapacity - 3);
      // Null ids are empty trophy places and are skipped. A trophy worth 500 adds 20.
      for (const CUniqueId& id : home->mTrophies)
        if (const CGameItem* item = id.equalsInt(0) ? nullptr : gGameManager->findItem(id)) score += worth(*item) / 25;
      return score;
    }
    case kSensei: {
      CGameProgress* p = progress();
      if (!p) return 0;
      // Grows with the margin between the earliest and the scheduled day.
      double x = double(p->tournamentScheduledDay()) - dayDelay() - p->tournamentEarliestDay() + 2;
      if (x > 50) x = 50;
      // Subtracting the negative term gives a bonus while x is positive: 2 rounds won and x = 25
      // make 40 + 200 = 240. The cap on x limits the bonus to 500.
      int32_t score = 20 * p->tournamentRoundsWon() - int32_t(std::trunc(-0.08 * x * (x + 75)));
      return score > 0 ? score : 0;
    }
    case kNoCategory: break;
  }
  return 0;
}

int32_t CScoreBoard::rankIndex(int32_t index) {
  const CRubric* rubric = gRubrics.at(index);
  return rubric ? rubric->rankIndex(categoryScore(index)) : -1;
}

const char* CScoreBoard::rankTitle(int32_t index) {
  const CRubric* rubric = gRubrics.at(index);
  int32_t rank = rankIndex(index);
  // A missing rubric already made the rank -1, so both cases end in the fallback title.
  const CRank* r = rubric && rank >= 0 ? rubric->mRanks.at(rank) : nullptr;
  return r && r->mTitle ? r->mTitle : "Unknown";
}

// ---- details ----

char* CScoreBoard::categoryDetails(int32_t index) {
  ECategory category = categoryOf(index);
  // The rubric is dereferenced without a test because a known category implies that it exists.
  const char* format = category == kNoCategory ? nullptr : gRubrics.at(index)->mAdditInfo;
  const char* fixed = nullptr;
  bool empty = false;
  std::vector<CFigure> figures;
  switch (category) {
    case kKiller:
      fixed = "You haven't killed any monsters.";
      empty = mBestKillName.empty();
      // The order of the figures is the contract with the rubric's AdditInfo text; changing it
      // here breaks the match there. The average is guarded against division by zero.
      figures = {number(mKills), number(mKills ? mKillExperience / mKills : 0), text(mBestKillName),
                 number(mBestKillLevel)};
      break;
    case kArtefacter:
      fixed = "You havn't sold any items.";
      empty = mBestSaleName.empty();
      figures = {number(mSales), number(mSales ? mSalesValue / mSales : 0), text(mBestSaleName),
                 number(mBestSaleGold), number(mBestSaleGems)};
      break;
    case kExplorer:
      fixed = "You havn't visited any areas.";
      empty = mFarthestName.empty();
      figures = {number(int64_t(mVisited.size())), text(mFarthestName)};
      break;
    case kWorker: {
      fixed = "You havn't accomplished any quests.";
      empty = mAccomplishedQuests + mFailedQuests <= 0;
      CGameProgress* p = progress();
      int32_t active = p ? p->activeQuestCount() : 0;
      // Quests met in all, without the found items that recordFoundItem also counted as
      // accomplished: 2 active, 1 failed and 5 accomplished with 2 found make 6.
      int32_t n = active + mFailedQuests + mAccomplishedQuests - mFoundItems;
      figures = {number(n), number(mFoundItems), number(mAccomplishedQuests), number(mFailedQuests), number(active),
                 number(n ? mQuestGems / n : 0), number(mStoryPoints)};
      break;
    }
    case kHero: {
      rememberCurrentCharacters();
      int32_t parts[4];
      heroParts(true, &parts[0], &parts[1]);
      heroParts(false, &parts[2], &parts[3]);
      // Each part is cut at 0 and divided on its own, so the four shown need not add up to the
      // Hero score.
      for (int32_t part : parts) figures.push_back(number((part < 0 ? 0 : part) / 6));
      break;
    }
    case kLandlord: {
      fixed = "You have no home.";
      CGameBattle* home = homeRecord();
      const CAreaDesc* desc = home ? areaDescriptor(home->mDescriptorIndex) : nullptr;
      // Either a missing home or a missing descriptor leaves the figures unset and leads to the
      // fixed text.
      empty = !desc;
      if (desc) figures = {number(desc->trophyCapacity), number(desc->petCapacity), number(mLandlordValue)};
      break;
    }
    case kSensei: {
      CGameProgress* p = progress();
      // Days are counted from 0 inside the game and shown from 1.
      figures = {number(p ? p->tournamentRoundsWon() : 0), number(p ? int64_t(p->tournamentEarliestDay()) + 1 : 1),
                 number(p ? int64_t(p->tournamentScheduledDay()) + 1 : 1)};
      break;
    }
    case kNoCategory: return nullptr;
  }
  char* details = empty ? nullptr : formatFigures(format, figures);
  // Reached with null when the format is absent or does not fit. Hero and Sensei have no fixed
  // text, so they then return null. Both kinds of text are fresh copies that the caller frees.
  return details ? details : fixed ? duplicateString(fixed) : nullptr;
}

// ---- save ----

bool CScoreBoard::write(COutputStream& out) const {
  // The chain stops at the first failed write. Any change of order or width here needs the same
  // change in read and a new kSaveVersion.
  bool ok = writeSaveData("SCR", 1, 3, out) && writeSaveInt32(kSaveVersion, out) && writeSaveInt16(mDifficulty, out) &&
            writeInts(out, {mKills, mKillPoints, mKillExperience, mBestKillValue}) &&
            writeSaveInt16(mBestKillLevel, out) && writeText(mBestKillName, out) &&
            writeInts(out, {mSalesValue, mSales, mBestSaleGold, mBestSaleGems}) && writeText(mBestSaleName, out) &&
            writeIds(mBought, out) && writeInts(out, {mHomeX, mHomeY, mExplorerPoints, mFarthestDistance}) &&
            writeText(mFarthestName, out);
  size_t visited = std::min<size_t>(mVisited.size(), INT16_MAX);
  ok = ok && writeSaveInt16(int16_t(visited), out);
  for (size_t i = 0; ok && i < visited; ++i) ok = writeSaveId(mVisited[i].id, out) && writeText(mVisited[i].name, out);
  return ok &&
         writeInts(out, {mQuestGold, mQuestGems, mFailedQuests, mAccomplishedQuests, mFoundItems, mStoryPoints}) &&
         writeSaveId(mMaster, out) && writeSaveId(mApprentice, out) &&
         writeInts(out, {mMasterStats, mMasterSkills, mApprenticeStats, mApprenticeSkills, mLandlordValue}) &&
         writeIds(mPurified, out);
}

bool CScoreBoard::read(CInputStream& in) {
  // Holds the three letters without a terminator, hence memcmp and not a string comparison.
  char tag[3] = {};
  int32_t version = 0;
  if (!readSaveData(tag, 1, 3, in) || std::memcmp(tag, "SCR", 3) != 0) {
    gameLog("Error in score format");
    return false;
  }
  // Everything is read into a temporary board, which replaces this one only after the last field
  // succeeded. Its defaults stand for fields that an older version lacks, such as no best sale
  // gems in version 1.
  CScoreBoard b;
  // Older chunks have no place for them.
  b.mFoundItems = mFoundItems;
  b.mStoryPoints = mStoryPoints;
  bool ok = readSaveInt32(&version, in) && version >= 1 && version <= kSaveVersion &&
            readSaveInt16(&b.mDifficulty, in) &&
            readInts(in, {&b.mKills, &b.mKillPoints, &b.mKillExperience, &b.mBestKillValue}) &&
            readSaveInt16(&b.mBestKillLevel, in) && readText(&b.mBestKillName, in) &&
            readInts(in, {&b.mSalesValue, &b.mSales, &b.mBestSaleGold}) &&
            (version < 2 || readSaveInt32(&b.mBestSaleGems, in)) && readText(&b.mBestSaleName, in) &&
            readIds(&b.mBought, in) && readInts(in, {&b.mHomeX, &b.mHomeY, &b.mExplorerPoints, &b.mFarthestDistance}) &&
            readText(&b.mFarthestName, in);
  int16_t visited = 0;
  // Each entry holds at least its id and its name's length.
  ok = ok && readSaveInt16(&visited, in) && visited >= 0 && uint32_t(visited) * 10 <= bytesLeft(in);
  for (int16_t i = 0; ok && i < visited; ++i) {
    CVisitedArea area;
    ok = readSaveId(&area.id, in) && readText(&area.name, in);
    b.mVisited.push_back(std::move(area));
  }
  if (ok && version >= 3) {
    ok = readInts(in, {&b.mQuestGold, &b.mQuestGems, &b.mFailedQuests, &b.mAccomplishedQuests});
  } else if (ok) {
    // The two old values are not used but must be consumed, or the ids after them would be read
    // from the wrong place.
    int32_t dropped[2];
    ok = readInts(in, {&dropped[0], &dropped[1]});
  }
  ok = ok && (version < 5 || readInts(in, {&b.mFoundItems, &b.mStoryPoints})) && readSaveId(&b.mMaster, in) &&
       readSaveId(&b.mApprentice, in) &&
       readInts(in, {&b.mMasterStats, &b.mMasterSkills, &b.mApprenticeStats, &b.mApprenticeSkills, &b.mLandlordValue}) &&
       (version < 4 || readIds(&b.mPurified, in));
  if (!ok) {
    gameLog("Error in score format");
    return false;
  }
  *this = std::move(b);
  // Loading may change the difficulty, so the level of created equipment is set again, but only
  // for the installed board.
  if (this == gScoreBoard) setDifficultyItemLevel(itemLevel());
  return true;
}
