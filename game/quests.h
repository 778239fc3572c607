// Quests the characters of the world give the player: kill a monster of an area,
// find an item and bring it back, purify an area by activating its obelisk, find an
// item a dialog script names, or another task. One global list holds them in the
// order they were made; the round step checks their time limits, a kill or a use
// moves them on, the quest talk rewards them.
//
// States: 0 active, 1 offered (the player thinks it over), 2 failed, 3 rejected,
// 4 done (waiting for the reward), 5 rewarded (the giver offers nothing for a while),
// 6 gone (the round step removes it). A deadline passing moves 0 to 2 and 1, 2, 3, 5
// to 6; accomplishing moves 0 or 4 to 5.
//
// Save form, the "QLST" chunk (written as version 3, read from 1; little-endian):
// "QLST", int16 version, int32 count, then per quest a "QST" record: "QST", int32
// deadline, counted target, 8-byte target item, int16 minimum and maximum level,
// counted area, u8 has-area, 8-byte giver and taker, counted giver text, 8-byte
// return-to, counted return-to name, int32 type, state, gold, gems, (2+) counted
// reward item and int32 reward item level, (3+) counted assignments. A counted
// string is an int16 length and its bytes, 0 for none; the goal text is not stored.
// The count and every length are checked against the bytes left; a damaged chunk is
// refused whole with "Error in quest save" and the list stays as it was.
//
// Sections: ---- quest ----, ---- list ----, ---- areas ----, ---- save ----
#pragma once

#include <cstdint>
#include <string>

#include "core/unique_id.h"
#include "rules/owning_ptr_list.h"

class CGameCharacter;
class CInputStream;
class COutputStream;
class CScoreBoard;

// ---- quest ----

class CQuest {
 public:
  enum EType : int32_t { qtKill, qtFetch, qtObelisk, qtFind, qtOther };
  enum EState : int32_t { qsActive, qsOffered, qsFailed, qsRejected, qsDone, qsRewarded, qsGone };
  static constexpr int32_t kDayMs = 86400000;
  static constexpr int32_t kRewardPauseMs = 14400000;
  static constexpr int16_t kSaveVersion = 3;

  // The area and the target for the giver's quest of that type, for the taker; the
  // visited table (none: nothing is visited) keeps known areas out. False when no
  // area or target qualifies.
  bool setup(const CUniqueId& giver, const CScoreBoard* visited, CGameCharacter& taker, int32_t type);
  // Made again on every call; valid until the next.
  const char* goalText();
  // False when this call changed the quest because its time ran out.
  bool checkTime();
  void accomplish(CGameCharacter& taker);
  // A null name or id matches any target.
  bool matches(int32_t type, const char* targetName, const CUniqueId& targetId, const char* areaAlias);
  // Null when the template is unknown.
  const char* rewardItemName() const;

  bool write(COutputStream& out) const;
  // One "QST" record of the chunk's version; false for a damaged one.
  bool read(CInputStream& in, int16_t version);

  // ---- fields ----
  // Game time in ms; 0 or less: no limit in state 0.
  int32_t mDeadline = 0;
  // Kill: a character template's ALIAS; find: an item template's NAME.
  std::string mTarget;
  CUniqueId mTargetItem;
  int16_t mMinimumLevel = 0;
  int16_t mMaximumLevel = 0;
  std::string mArea;
  uint8_t mHasArea = 0;
  CUniqueId mGiver;
  CUniqueId mTaker;
  // "giver (at area)", the caption of the quest's message boxes.
  std::string mGiverText;
  CUniqueId mReturnTo;
  std::string mReturnToName;
  int32_t mType = qtKill;
  int32_t mState = qsActive;
  int32_t mGold = 0;
  int32_t mGems = 0;
  // "#name#value", set as the giver's global dialog variable at reward time.
  std::string mAssignments;
  std::string mRewardItem;
  // -1: the taker's level.
  int32_t mRewardItemLevel = -1;
  std::string mGoalText;
};

// ---- list ----

extern COwningPtrList<CQuest> gQuests;

CQuest* findMatchingQuest(int32_t type, const char* targetName, const CUniqueId& targetId, const char* areaAlias);
CQuest* findQuestByGiver(const CUniqueId& giver);
// By the return-to id, or the return-to name against the character's template ALIAS
// (ignoring case); rewarded quests only with includeRewarded.
CQuest* findQuestToReturn(const CGameCharacter& character, bool includeRewarded);
int32_t countQuestsInState(int32_t state);
// Ignoring case; with a type, only quests of that type.
CQuest* findQuestByArea(const char* alias, int32_t type = -1);

// ---- areas ----

// A random alias of the descriptors whose creatures' average level lies within the
// bounds (a bound of 0 or less is none), or that have fixed container items of the
// type mask; never a visited one. Empty for none.
std::string pickKillQuestArea(const CScoreBoard* visited, int32_t minimumAverage, int32_t maximumAverage);
std::string pickFetchQuestArea(const CScoreBoard* visited, int32_t typeMask);

// ---- save ----

bool writeQuestList(COutputStream& out);
// Appends the chunk's quests to the list.
bool readQuestList(CInputStream& in);
