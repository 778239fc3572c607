// The score board: what the player achieves in seven categories, turned into a
// score and a rank title per category (Killer: monsters killed, Artefacter: items
// sold, Explorer: areas visited, Worker: quests and story, Hero: growth of the Master
// and the Apprentice, Landlord: the home, Sensei: the tournament). It also keeps the
// current difficulty and answers its queries, the table of visited areas and the
// purified areas. Every new game makes a new one for the chosen difficulty.
//
// The categories are the rubrics of "char/ranks.dsc" in file order, chosen by their
// Alias. A category's details use its AdditInfo as the format of its figures only
// when its conversions (%d, %s, %%) match the category's figures in order; otherwise
// the category's fixed text stands.
//
// Save form, the score chunk (written as version 5, read from 1; little-endian):
// "SCR", int32 version, int16 difficulty, int32 kills, kill points, kill experience,
// best kill value, int16 best kill level, counted best kill name, int32 sales value,
// sales, best sale gold, (2+) best sale gems, counted best sale name, int16 bought
// count and 8-byte ids, int32 home x, home y, explorer points, farthest distance,
// counted farthest name, int16 visited count and per entry 8-byte id and counted
// name, (3+) int32 quest gold, quest gems, failed, accomplished (versions 1 and 2: two
// int32 read and dropped), (5+) int32 found items, story points, 8-byte Master and
// Apprentice ids, int32 Master stats, Master skills, Apprentice stats, Apprentice
// skills, landlord value, (4+) int16 purified count and 8-byte ids. Every count and
// length is checked against the bytes left; a damaged chunk is refused whole with
// one line and the board stays as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/unique_id.h"

class CGameBattle;
class CGameCharacter;
class CGameItem;
class CInputStream;
class COutputStream;
struct CDifficulty;

class CScoreBoard {
 public:
  static constexpr int32_t kSaveVersion = 5;
  static constexpr int32_t kUnknownPosition = -1000;

  // The first difficulty when no record has the name (ignoring case).
  explicit CScoreBoard(const char* difficultyName);
  // Replaces the current board (deleting the old one) and sets the level of created
  // equipment to its difficulty's (0 without a board).
  static void install(CScoreBoard* board);

  // ---- counters ----
  void recordTrade(const CGameItem& item, bool bought);
  void recordKill(const CGameCharacter& victim, int32_t averageExperience, int32_t killPoints, int16_t groupLevel);
  void recordQuest(int32_t gold, int32_t gems, bool accomplished);
  void recordFoundItem(bool flag);
  void addStoryPoints(int32_t n) { mStoryPoints += n; }
  // The Master placed in the area of the battle record; a second visit changes
  // nothing.
  void recordVisit(const CGameBattle& battle, const CGameCharacter& master);
  // Runes do not count.
  void recordHomeItem(const CGameItem& item, bool add);
  // The first Master and the first Apprentice made in play mode.
  void noteCharacter(const CGameCharacter& character);
  void addPurified(const CUniqueId& area);
  // Ignoring case.
  bool isVisited(const char* areaName) const;

  // ---- difficulty ----
  // The record defaults while there is no difficulty record.
  const CDifficulty& difficulty() const;
  int16_t dayDelay() const;
  int16_t levelRound() const;
  int16_t experienceStart() const;
  int16_t experienceStep() const;
  int16_t itemLevel() const;
  int16_t scorePercent() const;
  int16_t monsterDefenceBonus(int16_t level) const;
  int16_t monsterPowerBonus(int16_t level) const;

  // ---- categories ----
  // By the index of the rubric; 0 for an unknown one.
  int32_t categoryScore(int32_t index);
  int32_t rankIndex(int32_t index);
  // "Unknown" below the first rank.
  const char* rankTitle(int32_t index);
  // A C runtime string for the caller to free; null when the category has no text.
  char* categoryDetails(int32_t index);

  // ---- save ----
  bool write(COutputStream& out) const;
  bool read(CInputStream& in);

  // ---- fields ----
  struct CVisitedArea {
    CUniqueId id;
    std::string name;
  };

  int16_t mDifficulty = 0;
  int32_t mKills = 0;
  int32_t mKillPoints = 0;
  int32_t mKillExperience = 0;
  int32_t mBestKillValue = 0;
  int16_t mBestKillLevel = 0;
  std::string mBestKillName;
  int32_t mSalesValue = 0;
  int32_t mSales = 0;
  int32_t mBestSaleGold = 0;
  int32_t mBestSaleGems = 0;
  std::string mBestSaleName;
  std::vector<CUniqueId> mBought;
  int32_t mHomeX = kUnknownPosition;
  int32_t mHomeY = kUnknownPosition;
  int32_t mExplorerPoints = 0;
  int32_t mFarthestDistance = 0;
  std::string mFarthestName;
  std::vector<CVisitedArea> mVisited;
  int32_t mQuestGold = 0;
  int32_t mQuestGems = 0;
  int32_t mFailedQuests = 0;
  int32_t mAccomplishedQuests = 0;
  int32_t mFoundItems = 0;
  int32_t mStoryPoints = 0;
  CUniqueId mMaster;
  CUniqueId mApprentice;
  int32_t mMasterStats = 0;
  int32_t mMasterSkills = 0;
  int32_t mApprenticeStats = 0;
  int32_t mApprenticeSkills = 0;
  int32_t mLandlordValue = 0;
  std::vector<CUniqueId> mPurified;

 private:
  CScoreBoard() = default;
  void rememberCurrentCharacters();
  // The two parts of H: stats and skills, of the character remembered in that slot.
  void heroParts(bool master, int32_t* stats, int32_t* skills) const;
  // The remembered Master's home record and descriptor, either null.
  CGameBattle* homeRecord() const;
};

// The current game's; null before the first new game.
extern CScoreBoard* gScoreBoard;
