// What a learning mind has learned: the context table (every battle feature met,
// with every value it showed and how often) and two outcome tables of the same
// shape, 0 for the mind's own actions and 1 for actions it watched. A cell (row,
// column) of an outcome table holds one outcome record per action id and one count
// pair per id.
//
// The arrays are C runtime memory grown one entry at a time, the lists the game
// side's owning pointer lists.
#pragma once

#include <cstdint>

#include "rules/owning_ptr_list.h"

class CCandidateList;

// One feature of the context table; a value's position in the row is its column.
class CContextRow {
 public:
  CContextRow() = default;
  ~CContextRow();
  CContextRow(const CContextRow&) = delete;
  CContextRow& operator=(const CContextRow&) = delete;

  int32_t mFeatureId = 0;
  int32_t* mValues = nullptr;
  // How often each value was part of the current context.
  int32_t* mCounters = nullptr;
  int32_t mValueCount = 0;
};

struct COutcomeRecord {
  float success = 0.0f;
  float failure = 0.0f;
  int32_t actionId = 0;
  // 0 as made; 1 to 4 as the talk set it.
  uint8_t taughtState = 0;
};

struct CCountPair {
  int32_t id = 0;
  int32_t count = 0;
};

using COutcomeList = COwningPtrList<COutcomeRecord>;
using CCountPairList = COwningPtrList<CCountPair>;

// One outcome table: per row a column count and two arrays of lists, one list per
// column.
class CActionStatistics {
 public:
  CActionStatistics() = default;
  ~CActionStatistics();
  CActionStatistics(const CActionStatistics&) = delete;
  CActionStatistics& operator=(const CActionStatistics&) = delete;

  int32_t mRowCount = 0;
  int32_t* mColumnCounts = nullptr;
  COutcomeList*** mOutcomes = nullptr;
  CCountPairList*** mCountPairs = nullptr;
};

// A battle situation as the evaluator builds it: parallel feature ids and values.
struct CContextRecord {
  int32_t* featureIds = nullptr;
  int32_t* values = nullptr;
  int32_t count = 0;
  int32_t stamp = 0;
};

// Frees both arrays and the record; null is allowed.
void freeContextRecord(CContextRecord* record);

class CAIExperience {
 public:
  // No new pairs, an empty context table, two empty outcome tables; a table that
  // cannot be had stays null.
  CAIExperience();
  ~CAIExperience();
  CAIExperience(const CAIExperience&) = delete;
  CAIExperience& operator=(const CAIExperience&) = delete;

  // Turns the record's feature ids and values into rows and columns in place.
  // Learning is not built in: the record stays as it is.
  void registerContext(CContextRecord* record);
  // The learned probability of the action over the cells of a registered context
  // in outcome table 0 or 1, and in `novelty` how new the action is there. Without
  // learning every action is as probable as any other and none is new: 0.5 and 0.
  float score(const int32_t* rows, const int32_t* columns, int32_t count, int32_t actionId, int16_t* novelty,
              int32_t table);
  // One probability per candidate, 0.0 for an unusable one, and the novelties in
  // `novelty`; both arrays C runtime memory for the caller to free. Without
  // learning the usable candidates share the probability evenly.
  float* normalisedScores(const int32_t* rows, const int32_t* columns, int32_t count, const CCandidateList& candidates,
                          int16_t** novelty, int32_t table);

  // The (feature id, value) pairs first met in the last registered context.
  int16_t mNewPairCount = 0;
  int32_t* mNewPairFeatures = nullptr;
  int32_t* mNewPairValues = nullptr;
  COwningPtrList<CContextRow> mContextTable{true};
  CActionStatistics* mTables[2] = {};
};
