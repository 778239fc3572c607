// What a learning mind has learned: the context table (every battle feature met,
// with every value it showed and how often) and two outcome tables of the same
// shape, 0 for the mind's own actions and 1 for actions it watched. A cell (row,
// column) of an outcome table holds one outcome record per action id and one count
// pair per id.
//
// The arrays are C runtime memory grown one entry at a time, the lists the game
// side's owning pointer lists. Rows, columns and records are found by linear search;
// a lookup outside the shape gives null and every caller skips it.
#pragma once

#include <cstdint>

#include "rules/owning_ptr_list.h"

class CCandidateList;
class CInputStream;
class COutputStream;

// One feature of the context table; a value's position in the row is its column.
class CContextRow {
 public:
  CContextRow() = default;
  ~CContextRow();
  CContextRow(const CContextRow&) = delete;
  CContextRow& operator=(const CContextRow&) = delete;

  // The value's column or -1.
  int16_t findValue(int32_t value) const;
  // The existing column, or a new one at the end with counter 1; -1 when the row
  // cannot grow.
  int16_t addValue(int32_t value);

  int32_t mFeatureId = 0;
  int32_t* mValues = nullptr;
  // How often each value was part of the current context.
  int32_t* mCounters = nullptr;
  int32_t mValueCount = 0;
};

// One row per feature id, in order of first appearance.
class CContextTable : public COwningPtrList<CContextRow> {
 public:
  CContextTable() : COwningPtrList<CContextRow>(true) {}
  using COwningPtrList<CContextRow>::add;

  // The row of the feature or -1.
  int16_t findRow(int32_t featureId) const;
  // Adds the value to the feature's row, or appends a new row with that one value
  // (counter 1); the row's position, -1 when the table cannot grow.
  int16_t add(int32_t featureId, int32_t value);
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

  // A row with no columns; false when it cannot be had.
  bool addRow();
  // A column with empty lists at the end of the row; false for no such row.
  bool addColumn(int32_t row);
  // The cell's record of the action, made (zero sums, state 0) when missing; null
  // outside the shape.
  COutcomeRecord* outcome(int32_t row, int32_t column, int32_t actionId);
  // The cell's pair of the id, made with count 0 when missing; null outside.
  CCountPair* countPair(int32_t row, int32_t column, int32_t id);
  // A positive delta adds to success; any other subtracts from failure, so failure
  // grows by the size of a negative delta.
  void addOutcome(int32_t row, int32_t column, int32_t actionId, float delta);
  void addCount(int32_t row, int32_t column, int32_t id, int32_t n);

  bool hasCell(int32_t row, int32_t column) const {
    return row >= 0 && row < mRowCount && column >= 0 && column < mColumnCounts[row];
  }

  int32_t mRowCount = 0;
  int32_t* mColumnCounts = nullptr;
  COutcomeList*** mOutcomes = nullptr;
  CCountPairList*** mCountPairs = nullptr;
};

// A battle situation as the evaluator builds it: parallel feature ids and values.
// Registration turns them in place into rows and columns of the context table.
//
// Saved, little-endian: int32 stamp, int32 count n, then only for n > 0 the n
// feature positions and the n value positions.
struct CContextRecord {
  bool write(COutputStream& out) const;
  // Into an empty record. A count that the bytes left cannot hold is refused
  // before anything is allocated; n <= 0 gives no arrays (count 0). False, the
  // record left empty, when it cannot be read whole.
  bool read(CInputStream& in);

  int32_t* featureIds = nullptr;
  int32_t* values = nullptr;
  int32_t count = 0;
  int32_t stamp = 0;
};

// Frees both arrays and the record; null is allowed.
void freeContextRecord(CContextRecord* record);
// A new record with copies of both arrays, the same count and stamp 0; null when
// memory runs out.
CContextRecord* copyContextRecord(const CContextRecord& record);

class CAIExperience {
 public:
  // No new pairs, an empty context table, two empty outcome tables; a table that
  // cannot be had stays null.
  CAIExperience();
  ~CAIExperience();
  CAIExperience(const CAIExperience&) = delete;
  CAIExperience& operator=(const CAIExperience&) = delete;

  // Outcome table 0 (own actions) or 1 (watched ones); null for any other n.
  CActionStatistics* table(int32_t n) const { return n == 0 || n == 1 ? mTables[n] : nullptr; }

  // Turns the record's feature ids and values into rows and columns in place,
  // adding rows and columns for what is new and noting it as the new pairs. A pair
  // that finds no room becomes (-1, -1), outside every table.
  void registerContext(CContextRecord* record);
  // Adds 1 to the counter of every (row, column) of a registered record.
  void countContext(const CContextRecord* record);

  // The learned probability of the action over the cells of a registered context
  // in outcome table 0 or 1, and in `novelty` how new the action is there. A context
  // of no cells scores 0.5 with novelty 0.
  float score(const int32_t* rows, const int32_t* columns, int32_t count, int32_t actionId, int16_t* novelty,
              int32_t table);
  // One probability per candidate, 0.0 for an unusable one, scaled to add up to 1,
  // and the novelties in `novelty` (0 for an unusable one); both arrays C runtime
  // memory for the caller to free.
  float* normalisedScores(const int32_t* rows, const int32_t* columns, int32_t count, const CCandidateList& candidates,
                          int16_t** novelty, int32_t table);
  // Moves the sums after a choice of `chosen` among the candidates: success to the
  // chosen action in inverse proportion to how probable it seemed, failure to the
  // others in inverse proportion to how improbable. Without a list, recordUse.
  void learn(const int32_t* rows, const int32_t* columns, int32_t count, const CCandidateList* candidates,
             int32_t chosen, int32_t table);
  // 1.0 more success for the action in every cell of the context.
  void recordUse(const int32_t* rows, const int32_t* columns, int32_t count, int32_t actionId, int32_t table);
  // 1 more for the id's counter in every cell of the context.
  void recordCount(const int32_t* rows, const int32_t* columns, int32_t count, int32_t id, int32_t table);

  void clearNewPairs();
  bool addNewPair(int32_t featureId, int32_t value);

  // The experience body: "CWCS" (the context table), "CAAS" of table 0 and of table
  // 1, then the new pairs. False when the stream took fewer bytes.
  bool write(COutputStream& out) const;
  // Reads a body into new tables and takes them only when all four parts were read
  // and both outcome tables have the context table's shape; otherwise logs why and
  // keeps the experience as it was. Counts are checked against the bytes left
  // before anything is allocated, so the stream must know its size.
  bool read(CInputStream& in);

  // The (feature id, value) pairs first met in the last registered context.
  int16_t mNewPairCount = 0;
  int32_t* mNewPairFeatures = nullptr;
  int32_t* mNewPairValues = nullptr;
  CContextTable mContextTable;
  CActionStatistics* mTables[2] = {};
};
