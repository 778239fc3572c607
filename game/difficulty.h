// Difficulty levels and rank titles, read at start from "world/difficulties.lst"
// ("#DIFFICULTY" records) and "char/ranks.dsc" ("#RUBRIC" records).
//
// A difficulty makes monsters stronger, sets the tournament's pace, the experience
// the Master and the Apprentice need and the level of created equipment; the score
// board keeps the current one and answers its queries. A rubric is one score
// category (its Alias is the key: "Killer", "Artefacter", "Explorer", "Worker",
// "Hero", "Landlord", "Sensei"); the order of the rubrics is the order of the
// categories everywhere. Its ranks are listed with rising thresholds.
//
// Keys compare ignoring case; a token starting with "$" at the top level ends the
// file; other tokens are skipped. Texts ("Name", "AdditInfo", a rank's title) run
// up to "~" and are cut to 511 bytes.
#pragma once

#include <cstdint>

#include "rules/owning_ptr_list.h"

struct CDifficulty {
  CDifficulty() = default;
  ~CDifficulty();
  CDifficulty(const CDifficulty&) = delete;
  CDifficulty& operator=(const CDifficulty&) = delete;

  // "default" without a Name.
  const char* name() const { return mName ? mName : "default"; }

  char* mName = nullptr;
  int16_t mDayDelay = 5;
  int16_t mLevelRound = 5;
  int16_t mMonsterDefence = 0;
  int16_t mMonsterPower = 0;
  int16_t mMonsterDefencePerLevel = 0;
  int16_t mMonsterPowerPerLevel = 0;
  int16_t mScorePercent = 0;
  int16_t mExperienceStart = 0;
  int16_t mExperienceStep = 0;
  int16_t mItemLevel = 0;
};

struct CRank {
  CRank() = default;
  ~CRank();
  CRank(const CRank&) = delete;
  CRank& operator=(const CRank&) = delete;

  char* mTitle = nullptr;
  // Stored; no rule reads it.
  int32_t mFirst = 0;
  // The score from which this rank holds.
  int32_t mThreshold = 0;
};

struct CRubric {
  CRubric() : mRanks(true) {}
  ~CRubric();
  CRubric(const CRubric&) = delete;
  CRubric& operator=(const CRubric&) = delete;

  // The rank that holds for the score: the one before the first whose threshold is
  // above it, the last when none is; -1 below the first threshold.
  int32_t rankIndex(int32_t score) const;

  COwningPtrList<CRank> mRanks;
  char* mAlias = nullptr;
  char* mName = nullptr;
  // The format of the category's details.
  char* mAdditInfo = nullptr;
};

extern COwningPtrList<CDifficulty> gDifficulties;
extern COwningPtrList<CRubric> gRubrics;

void loadDifficulties(const char* path);
void loadRanks(const char* path);
// Ignoring case; 0 (the first record) when no Name matches.
int16_t findDifficulty(const char* name);
