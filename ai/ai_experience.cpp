/*
 * Keeps what a mind has learned from battle contexts, scores candidate actions from it, adjusts it
 * after choices, and saves and loads it. A context record first goes through registerContext,
 * which swaps its feature ids and values for rows and columns of the context table; scoring,
 * learning and counting then take those positions. The two outcome tables are indexed by the same
 * positions, so a new row or column in the context table is added to both of them as well. learn
 * turns normalised scores into success and failure sums, which later calls to score read back.
 * Loading builds separate tables first and swaps them in once the whole body has been read.
 */
#include "ai/ai_experience.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "ai/ai_service.h"
#include "ai/feature_table.h"
#include "core/stream.h"
#include "rules/candidate_actions.h"
#include "rules/save_data.h"
#include "rules/skills.h"

namespace {

// Grows a C runtime array by one entry; the old array stays valid on failure.
template <class T>
bool growByOne(T** array, int32_t count) {
  // The arrays keep no spare capacity: the caller's count is also the allocated length. A null
  // array works too, since realloc then acts like malloc, and this is how the first entry is made.
  auto* grown = static_cast<T*>(std::realloc(*array, sizeof(T) * size_t(count + 1)));
  if (!grown) return false;
  *array = grown;
  return true;
}

// Positions are int16 where the tables hand them out.
constexpr int32_t kMostPositions = INT16_MAX;

// The sum is formed in 64 bits so that it cannot overflow before it is clamped. INT32_MAX plus 1
// stays INT32_MAX instead of wrapping to a negative count.
int32_t saturatedAdd(int32_t a, int64_t b) {
  int64_t sum = int64_t(a) + b;
  return int32_t(sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : sum);
}

bool knownTable(int32_t table) {
  if (table == 0 || table == 1) return true;
  CAIService::log("Error InContext");
  return false;
}

}  // namespace

// ---- CContextRow ----

CContextRow::~CContextRow() {
  std::free(mValues);
  std::free(mCounters);
}

// The bound on i keeps the cast to int16_t exact, so a valid position cannot turn into a negative
// number and be mistaken for -1.
int16_t CContextRow::findValue(int32_t value) const {
  for (int32_t i = 0; i < mValueCount && i < kMostPositions; ++i)
    if (mValues[i] == value) return int16_t(i);
  return -1;
}

// Meeting a known value again leaves its counter alone; raising it is the work of countContext.
int16_t CContextRow::addValue(int32_t value) {
  int16_t found = findValue(value);
  if (found >= 0) return found;
  if (mValueCount >= kMostPositions) return -1;
  // If the first array grows and the second does not, the row is still consistent: mValueCount is
  // unchanged, and the next attempt reallocates the first array to the same length.
  if (!growByOne(&mValues, mValueCount) || !growByOne(&mCounters, mValueCount)) return -1;
  mValues[mValueCount] = value;
  mCounters[mValueCount] = 1;
  return int16_t(mValueCount++);
}

// ---- CContextTable ----

int16_t CContextTable::findRow(int32_t featureId) const {
  for (int32_t i = 0; i < getCount() && i < kMostPositions; ++i)
    if (at(i)->mFeatureId == featureId) return int16_t(i);
  return -1;
}

// The result is the row and not the column, even when the value was added to an existing row.
// registerContext therefore calls addValue itself for known rows and uses this for features it has
// not found.
int16_t CContextTable::add(int32_t featureId, int32_t value) {
  int16_t row = findRow(featureId);
  if (row >= 0) return at(row)->addValue(value) >= 0 ? row : int16_t(-1);
  if (getCount() >= kMostPositions) return -1;
  auto fresh = std::make_unique<CContextRow>();
  fresh->mFeatureId = featureId;
  if (fresh->addValue(value) < 0) return -1;
  int32_t position = getCount();
  // The base list's add is named explicitly because this class has its own add. The unique_ptr
  // keeps the row until the list has accepted it, so a refusal frees the row instead of leaking
  // it.
  if (!COwningPtrList<CContextRow>::add(fresh.get())) return -1;
  fresh.release();
  return int16_t(position);
}

// ---- CActionStatistics ----

CActionStatistics::~CActionStatistics() {
  // Works from the inside out: the lists of a row go before the arrays that point to them, and
  // mColumnCounts goes last because it says how many lists a row has.
  for (int32_t row = 0; row < mRowCount; ++row) {
    int32_t columns = mColumnCounts ? mColumnCounts[row] : 0;
    for (int32_t column = 0; column < columns; ++column) {
      if (mOutcomes && mOutcomes[row]) delete mOutcomes[row][column];
      if (mCountPairs && mCountPairs[row]) delete mCountPairs[row][column];
    }
    if (mOutcomes) std::free(mOutcomes[row]);
    if (mCountPairs) std::free(mCountPairs[row]);
  }
  std::free(mOutcomes);
  std::free(mCountPairs);
  std::free(mColumnCounts);
}

bool CActionStatistics::addRow() {
  if (mRowCount >= kMostPositions) return false;
  if (!growByOne(&mColumnCounts, mRowCount) || !growByOne(&mOutcomes, mRowCount) ||
      !growByOne(&mCountPairs, mRowCount))
    return false;
  // The three entries are filled in before mRowCount is raised. The null arrays are what growByOne
  // expects when addColumn puts the first column into this row.
  mColumnCounts[mRowCount] = 0;
  mOutcomes[mRowCount] = nullptr;
  mCountPairs[mRowCount] = nullptr;
  ++mRowCount;
  return true;
}

bool CActionStatistics::addColumn(int32_t row) {
  if (row < 0 || row >= mRowCount) return false;
  int32_t columns = mColumnCounts[row];
  if (columns >= kMostPositions) return false;
  if (!growByOne(&mOutcomes[row], columns) || !growByOne(&mCountPairs[row], columns)) return false;
  // Both lists must exist before the column count rises, because hasCell goes by that count and
  // outcome and countPair dereference the lists without a further check.
  mOutcomes[row][columns] = new COutcomeList(true);
  mCountPairs[row][columns] = new CCountPairList(true);
  mColumnCounts[row] = columns + 1;
  return true;
}

// A lookup is also an insertion: asking for an unknown action appends an empty record, which is
// saved with the table. score comes through here, so merely scoring an action makes the table
// grow. The list owns the record returned.
COutcomeRecord* CActionStatistics::outcome(int32_t row, int32_t column, int32_t actionId) {
  if (!hasCell(row, column)) return nullptr;
  COutcomeList& list = *mOutcomes[row][column];
  for (int32_t i = 0; i < list.getCount(); ++i)
    if (list.at(i)->actionId == actionId) return list.at(i);
  auto* record = new COutcomeRecord;
  record->actionId = actionId;
  if (!list.add(record)) {
    delete record;
    return nullptr;
  }
  return record;
}

CCountPair* CActionStatistics::countPair(int32_t row, int32_t column, int32_t id) {
  if (!hasCell(row, column)) return nullptr;
  CCountPairList& list = *mCountPairs[row][column];
  for (int32_t i = 0; i < list.getCount(); ++i)
    if (list.at(i)->id == id) return list.at(i);
  auto* pair = new CCountPair;
  pair->id = id;
  if (!list.add(pair)) {
    delete pair;
    return nullptr;
  }
  return pair;
}

// A delta of 2.5 raises success by 2.5, one of -2.5 raises failure by 2.5, and 0 changes neither
// sum, though the record is still made if it was missing.
void CActionStatistics::addOutcome(int32_t row, int32_t column, int32_t actionId, float delta) {
  COutcomeRecord* record = outcome(row, column, actionId);
  if (!record) return;
  if (delta > 0.0f)
    record->success += delta;
  else
    record->failure -= delta;
}

void CActionStatistics::addCount(int32_t row, int32_t column, int32_t id, int32_t n) {
  if (CCountPair* pair = countPair(row, column, id)) pair->count = saturatedAdd(pair->count, n);
}

// ---- context records ----

void freeContextRecord(CContextRecord* record) {
  if (!record) return;
  // The record has no destructor, so its arrays must be released by hand. They come from malloc
  // and the record from new, hence free for the former and delete for the latter.
  std::free(record->featureIds);
  std::free(record->values);
  delete record;
}

CContextRecord* copyContextRecord(const CContextRecord& record) {
  auto copy = std::make_unique<CContextRecord>();
  // A record that lacks either array, or has a count of 0 or less, gives an empty copy rather than
  // null, so null is left to mean that memory ran out.
  if (record.count > 0 && record.featureIds && record.values) {
    size_t bytes = sizeof(int32_t) * size_t(record.count);
    copy->featureIds = static_cast<int32_t*>(std::malloc(bytes));
    copy->values = static_cast<int32_t*>(std::malloc(bytes));
    if (!copy->featureIds || !copy->values) {
      // The unique_ptr would delete only the record itself, so whichever of the two arrays was
      // obtained has to be freed here.
      std::free(copy->featureIds);
      std::free(copy->values);
      return nullptr;
    }
    std::memcpy(copy->featureIds, record.featureIds, bytes);
    std::memcpy(copy->values, record.values, bytes);
    copy->count = record.count;
  }
  return copy.release();
}

// ---- CAIExperience ----

CAIExperience::CAIExperience() {
  mTables[0] = new CActionStatistics;
  mTables[1] = new CActionStatistics;
}

CAIExperience::~CAIExperience() {
  delete mTables[0];
  delete mTables[1];
  std::free(mNewPairFeatures);
  std::free(mNewPairValues);
}

void CAIExperience::clearNewPairs() {
  std::free(mNewPairFeatures);
  std::free(mNewPairValues);
  // The pointers must become null because addNewPair hands them to realloc and the destructor
  // frees them again.
  mNewPairFeatures = mNewPairValues = nullptr;
  mNewPairCount = 0;
}

bool CAIExperience::addNewPair(int32_t featureId, int32_t value) {
  // mNewPairCount is an int16_t, so one more pair at INT16_MAX would overflow it.
  if (mNewPairCount >= INT16_MAX) return false;
  if (!growByOne(&mNewPairFeatures, mNewPairCount) || !growByOne(&mNewPairValues, mNewPairCount)) return false;
  mNewPairFeatures[mNewPairCount] = featureId;
  mNewPairValues[mNewPairCount] = value;
  ++mNewPairCount;
  return true;
}

// Must run once per record: afterwards the arrays hold positions, and a second pass would take row
// numbers for feature ids and add them to the context table.
void CAIExperience::registerContext(CContextRecord* record) {
  clearNewPairs();
  if (!record || !record->featureIds || !record->values) return;
  // A context lists its features in the order the table met them first, so the row
  // after the last one found is tried before the scan (feature ids are unique).
  int32_t next = 0;
  for (int32_t i = 0; i < record->count; ++i) {
    int32_t feature = record->featureIds[i];
    int32_t value = record->values[i];
    // With rows 0, 1 and 2 holding the record's first three features in order, each is found by a
    // single comparison. A feature that breaks the order costs one scan, and the guess resumes
    // after its row.
    int32_t row = next < mContextTable.getCount() && next < kMostPositions &&
                          mContextTable.at(next)->mFeatureId == feature
                      ? next
                      : mContextTable.findRow(feature);
    int32_t column = -1;
    if (row >= 0) {
      CContextRow* known = mContextTable.at(row);
      column = known->findValue(value);
      if (column < 0) {
        column = known->addValue(value);
        if (column >= 0) {
          // Both outcome tables get the new column, whichever of them will be used, because a
          // column must mean the same value in each of them.
          for (CActionStatistics* table : mTables) table->addColumn(row);
          addNewPair(feature, value);
        }
      }
    } else {
      row = mContextTable.add(feature, value);
      if (row >= 0) {
        for (CActionStatistics* table : mTables)
          if (table->addRow()) table->addColumn(table->mRowCount - 1);
        addNewPair(feature, value);
        // A row just made holds a single value, so its column is 0 without a search.
        column = 0;
      }
    }
    // A known feature whose value found no room loses its row as well, so that the pair ends up
    // wholly outside the tables. It also makes next 0, and the following guess starts at the top.
    if (column < 0) row = -1;
    next = row + 1;
    record->featureIds[i] = row;
    record->values[i] = column;
  }
}

void CAIExperience::countContext(const CContextRecord* record) {
  if (!record || !record->featureIds || !record->values) return;
  for (int32_t i = 0; i < record->count; ++i) {
    int32_t row = record->featureIds[i];
    int32_t column = record->values[i];
    // Skips the (-1, -1) pairs that registerContext leaves for what found no room.
    if (row < 0 || row >= mContextTable.getCount()) continue;
    CContextRow* known = mContextTable.at(row);
    if (column < 0 || column >= known->mValueCount) continue;
    known->mCounters[column] = saturatedAdd(known->mCounters[column], 1);
  }
}

float CAIExperience::score(const int32_t* rows, const int32_t* columns, int32_t count, int32_t actionId,
                           int16_t* novelty, int32_t table) {
  if (novelty) *novelty = 0;
  if (!knownTable(table)) return 0.0f;
  // No cells: nothing is known either way, and 1 / N would divide by zero.
  if (count <= 0 || !rows || !columns) return 0.5f;
  CActionStatistics* statistics = mTables[table];
  int32_t taught = 0, preferred = 0, avoided = 0, unseen = 0, seen = 0;
  float successes = 0.0f, failures = 0.0f;
  for (int32_t j = 0; j < count; ++j) {
    COutcomeRecord* record = statistics->outcome(rows[j], columns[j], actionId);
    if (!record) continue;
    // States 1, 2 and 3 count as taught, 0 and 4 do not. State 2 takes the cell out of the sums
    // and the seen and unseen counts, while 1 and 3 keep it in and also shift the final score.
    uint8_t state = record->taughtState;
    if (state != 0 && state != 4) ++taught;
    if (state == 2) continue;
    if (state == 1) ++preferred;
    if (state == 3) ++avoided;
    successes += record->success;
    failures += record->failure;
    // A cell counts as seen once the action's success there reaches 2, so a single recordUse,
    // which adds 1, still leaves it unseen.
    if (record->success < 2.0f)
      ++unseen;
    else
      ++seen;
  }
  // The weight g falls from 94 by 8 per taught cell, to 46 at six or more. With 5 unseen, 5 seen
  // and none taught, raw is (5 * 94 - 6 * 5) / 100 = 4 in integer division.
  int64_t g = 94 - 8 * (taught < 6 ? taught : 6);
  int64_t raw = (int64_t(unseen) * g - (100 - g) * int64_t(seen)) / 100;
  // Without teaching, novelty stops at 0: 20 seen cells would give -120 / 100 = -1. With taught
  // cells it may go negative.
  if (raw < 0 && taught == 0) raw = 0;
  if (novelty) *novelty = int16_t(raw > INT16_MAX ? INT16_MAX : raw < INT16_MIN ? INT16_MIN : raw);
  // The averages divide by the full count, so cells left out by state 2 or lying outside the table
  // still pull p and qf down.
  float q = 1.0f / float(count);
  float p = q * successes;
  float qf = q * failures;
  float o = (p + qf + 10.0f) * 0.5f;
  // The constants 5 and 10 act as a prior: with empty sums the result is 5 / 10 = 0.5. One cell
  // with success 3 and failure 2 gives 8 / 15, about 0.53. If that cell is avoided, o is 7.5 and
  // the result drops to 8 / 22.5, about 0.36; if preferred, it rises to 15.5 / 15, so the result
  // can pass 1 before normalisedScores scales it.
  return (float(preferred) * o + p + 5.0f) / (float(avoided) * o + p + qf + 10.0f);
}

float* CAIExperience::normalisedScores(const int32_t* rows, const int32_t* columns, int32_t count,
                                       const CCandidateList& candidates, int16_t** novelty, int32_t table) {
  int32_t n = candidates.getCount();
  // At least one entry is requested, because calloc may return null for a size of 0 and an empty
  // candidate list would then look like a lack of memory.
  size_t entries = size_t(n > 0 ? n : 1);
  auto* scores = static_cast<float*>(std::calloc(entries, sizeof(float)));
  auto* novelties = static_cast<int16_t*>(std::calloc(entries, sizeof(int16_t)));
  // The novelties are handed over before scores is checked, so a caller that passed novelty must
  // free that array even when the function returns null.
  if (novelty) *novelty = novelties;
  else std::free(novelties), novelties = nullptr;
  if (!scores) return nullptr;
  float sum = 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    const CCandidateAction* candidate = candidates.at(i);
    if (!candidate->usable) continue;
    int16_t one = 0;
    scores[i] = score(rows, columns, count, candidate->skillId, &one, table);
    if (novelties) novelties[i] = one;
    sum += scores[i];
  }
  // Scores 0.5 and 0.3 become 0.625 and 0.375. With no usable candidate the sum is 0 and so is the
  // factor, which leaves zeros instead of dividing by zero.
  float factor = sum > 1e-9f ? 1.0f / sum : sum;
  for (int32_t i = 0; i < n; ++i) scores[i] *= factor;
  return scores;
}

void CAIExperience::learn(const int32_t* rows, const int32_t* columns, int32_t count,
                          const CCandidateList* candidates, int32_t chosen, int32_t table) {
  if (!knownTable(table)) return;
  if (!candidates) {
    recordUse(rows, columns, count, chosen, table);
    return;
  }
  int32_t usable = countUsableActions(*candidates);
  // A choice without alternative teaches nothing.
  if (usable <= 1) return;
  // u is an even share among the usable actions other than the chosen one; it sets the thresholds
  // below at which a probability counts as extreme.
  double u = 1.0 / double(usable - 1);
  int32_t d = usable - 1;
  // The probabilities are taken before any sum changes, so the updates in the loop below do not
  // influence one another.
  float* p = normalisedScores(rows, columns, count, *candidates, nullptr, table);
  if (!p) return;
  int32_t n = candidates->getCount();
  for (int32_t i = 0; i < n; ++i)
    if (candidates->at(i)->level < 30) {
      // Candidates below level 30 give up their probability, and the rest is scaled back to a sum
      // of 1: from 0.5, 0.3 and 0.2 with the last one dropped, 0.625 and 0.375 remain.
      p[i] = 0.0f;
      --d;
    }
  float sum = 0.0f;
  for (int32_t i = 0; i < n; ++i) sum += p[i];
  // When practically nothing remains, the values stay as they are, since dividing by a sum near 0
  // would blow them up.
  if (!(sum < 1e-6f))
    for (int32_t i = 0; i < n; ++i) p[i] /= sum;
  bool* relevant = static_cast<bool*>(std::calloc(size_t(count > 0 ? count : 1), sizeof(bool)));
  if (!relevant) {
    std::free(p);
    return;
  }
  for (int32_t j = 0; j < count && rows; ++j) {
    int32_t row = rows[j];
    // Relevance is judged by the chosen action alone, and the same flags then steer the updates of
    // the other candidates. The range check must come first, because a pair without room has row
    // -1.
    relevant[j] = row >= 0 && row < mContextTable.getCount() &&
                  isFeatureRelevant(mContextTable.at(row)->mFeatureId, chosen);
  }
  CActionStatistics* statistics = mTables[table];
  for (int32_t i = 0; i < n; ++i) {
    const CCandidateAction* candidate = candidates->at(i);
    if (!candidate->usable || candidate->level < 30) continue;
    double probability = p[i];
    double update = 0.0;
    if (candidate->skillId == chosen) {
      // The limits keep 1 / probability from growing without bound. With four usable candidates,
      // all of level 30 or more, u is 1/3 and d is 3: a chosen action at 0.25 gets 4, while one
      // below 0.1 gets the fixed 9.
      if (probability < 0.3 * u) {
        CAIService::log("AI: Strange behaviour!!!");
        update = 3.0 * d;
      } else {
        update = 1.0 / probability;
      }
    } else if (probability > 1.0 - 0.3 * u) {
      CAIService::log("Strange behaviour!!!");
      // The mirror case: under the same numbers, an action that was not chosen gets -2 at 0.5, and
      // the fixed -9 above 0.9, where 1 - probability comes close to 0. addOutcome books these as
      // failure.
      update = -3.0 * d;
    } else {
      update = -1.0 / (1.0 - probability);
    }
    CAIService::logFormat("Probability of %s : %f, Update : %f\n", skillDisplayName(candidate->skillId),
                          probability, update);
    for (int32_t j = 0; j < count && rows && columns; ++j)
      if (relevant[j]) statistics->addOutcome(rows[j], columns[j], candidate->skillId, float(update));
  }
  std::free(relevant);
  std::free(p);
}

void CAIExperience::recordUse(const int32_t* rows, const int32_t* columns, int32_t count, int32_t actionId,
                              int32_t table) {
  if (!knownTable(table) || !rows || !columns) return;
  // Unlike learn, this applies no relevance test: each cell of the context inside the table gains.
  // Cells outside it are dropped in addOutcome.
  for (int32_t j = 0; j < count; ++j) mTables[table]->addOutcome(rows[j], columns[j], actionId, 1.0f);
}

void CAIExperience::recordCount(const int32_t* rows, const int32_t* columns, int32_t count, int32_t id,
                                int32_t table) {
  if (!knownTable(table) || !rows || !columns) return;
  for (int32_t j = 0; j < count; ++j) mTables[table]->addCount(rows[j], columns[j], id, 1);
}

// ---- saving ----

namespace {

// Saved size of an outcome record: two floats and the action id at 4 bytes each, plus 1 byte for
// the taught state. It must follow any change to the fields in writeOutcomeTable.
constexpr uint32_t kRecordBytes = 13;
constexpr uint32_t kPairBytes = 8;

bool writeFloat(float value, COutputStream& out) {
  uint32_t bits = 0;
  // Copying the bits lets a float pass through the int32 writer unchanged and in the same byte
  // order as the integers; a cast would round it.
  std::memcpy(&bits, &value, sizeof bits);
  return writeSaveInt32(int32_t(bits), out);
}

bool readFloat(float* value, CInputStream& in) {
  int32_t bits = 0;
  if (!readSaveInt32(&bits, in)) return false;
  std::memcpy(value, &bits, sizeof *value);
  return true;
}

bool writeInts(const int32_t* values, int32_t count, COutputStream& out) {
  for (int32_t i = 0; i < count; ++i)
    if (!writeSaveInt32(values[i], out)) return false;
  return true;
}

bool readInts(int32_t* values, int32_t count, CInputStream& in) {
  for (int32_t i = 0; i < count; ++i)
    if (!readSaveInt32(&values[i], in)) return false;
  return true;
}

bool readTag(const char* tag, CInputStream& in) {
  char read[4] = {};
  return CAIService::readSaveData(read, 1, 4, in) && std::memcmp(read, tag, 4) == 0;
}

// A saved count: a negative one reads nothing; one whose entries of at least
// `leastBytes` each could not fit in what is left, or past what a table can hand
// out, is refused before anything is allocated.
bool readCount(int32_t* count, uint32_t leastBytes, CInputStream& in) {
  if (!readSaveInt32(count, in)) return false;
  if (*count < 0) *count = 0;
  // The position limit also makes the casts to uint16_t in the callers' setCapacity calls
  // lossless. For entry sizes, 5 outcome records need at least 65 bytes left.
  return *count <= kMostPositions && uint64_t(*count) * leastBytes <= bytesLeft(in);
}

bool writeContextTable(const CContextTable& table, COutputStream& out) {
  if (!CAIService::writeSaveData("CWCS", 1, 4, out) || !writeSaveInt32(table.getCount(), out)) return false;
  for (int32_t r = 0; r < table.getCount(); ++r) {
    const CContextRow* row = table.at(r);
    // A row is its feature id, its value count, then the whole run of values followed by the whole
    // run of counters. readContextTable depends on this order.
    if (!writeSaveInt32(row->mFeatureId, out) || !writeSaveInt32(row->mValueCount, out) ||
        !writeInts(row->mValues, row->mValueCount, out) || !writeInts(row->mCounters, row->mValueCount, out))
      return false;
  }
  return true;
}

bool readContextTable(CContextTable* table, CInputStream& in) {
  int32_t rows = 0;
  // The smallest row is 8 bytes: a feature id and a value count of 0.
  if (!readTag("CWCS", in) || !readCount(&rows, 8, in)) return false;
  if (!table->setCapacity(uint16_t(rows))) return false;
  for (int32_t r = 0; r < rows; ++r) {
    auto row = std::make_unique<CContextRow>();
    int32_t values = 0;
    if (!readSaveInt32(&row->mFeatureId, in) || !readCount(&values, 8, in)) return false;
    if (values > 0) {
      row->mValues = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * size_t(values)));
      row->mCounters = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * size_t(values)));
      // Returning early leaks nothing: the row's destructor frees both arrays whatever mValueCount
      // says.
      if (!row->mValues || !row->mCounters) return false;
      row->mValueCount = values;
      if (!readInts(row->mValues, values, in) || !readInts(row->mCounters, values, in)) return false;
    }
    // This is the base list's add, which appends the row as read. Positions must survive loading,
    // because the outcome tables that follow refer to rows by number.
    if (!table->add(row.get())) return false;
    row.release();
  }
  return true;
}

bool writeOutcomeTable(const CActionStatistics& table, COutputStream& out) {
  if (!CAIService::writeSaveData("CAAS", 1, 4, out) || !writeSaveInt32(table.mRowCount, out)) return false;
  if (table.mRowCount <= 0) return true;
  // The column counts of the whole table come before the first cell, which is why reading takes
  // two passes over the rows.
  if (!writeInts(table.mColumnCounts, table.mRowCount, out)) return false;
  for (int32_t r = 0; r < table.mRowCount; ++r) {
    for (int32_t c = 0; c < table.mColumnCounts[r]; ++c) {
      const COutcomeList& records = *table.mOutcomes[r][c];
      if (!writeSaveInt32(records.getCount(), out)) return false;
      for (int32_t i = 0; i < records.getCount(); ++i) {
        const COutcomeRecord* record = records.at(i);
        if (!writeFloat(record->success, out) || !writeFloat(record->failure, out) ||
            !writeSaveInt32(record->actionId, out) || !CAIService::writeSaveData(&record->taughtState, 1, 1, out))
          return false;
      }
      const CCountPairList& pairs = *table.mCountPairs[r][c];
      if (!writeSaveInt32(pairs.getCount(), out)) return false;
      for (int32_t i = 0; i < pairs.getCount(); ++i)
        if (!writeSaveInt32(pairs.at(i)->id, out) || !writeSaveInt32(pairs.at(i)->count, out)) return false;
    }
  }
  return true;
}

// Only a table of the context table's shape is taken: its cells are the context
// table's (row, value) pairs.
bool readOutcomeTable(const CContextTable& shape, CActionStatistics* table, CInputStream& in) {
  int32_t rows = 0;
  if (!readTag("CAAS", in) || !readSaveInt32(&rows, in)) return false;
  if (rows < 0) rows = 0;
  if (rows != shape.getCount() || uint64_t(rows) * 4 > bytesLeft(in)) return false;
  for (int32_t r = 0; r < rows; ++r) {
    int32_t columns = 0;
    // Building the shape here, with empty lists in each cell, means the second pass can use the
    // lists directly. A column count that differs from the context row's value count rejects the
    // table.
    if (!readSaveInt32(&columns, in) || columns != shape.at(r)->mValueCount || !table->addRow()) return false;
    for (int32_t c = 0; c < columns; ++c)
      if (!table->addColumn(r)) return false;
  }
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < table->mColumnCounts[r]; ++c) {
      int32_t records = 0;
      if (!readCount(&records, kRecordBytes, in)) return false;
      COutcomeList& outcomes = *table->mOutcomes[r][c];
      if (!outcomes.setCapacity(uint16_t(records))) return false;
      for (int32_t i = 0; i < records; ++i) {
        auto record = std::make_unique<COutcomeRecord>();
        // Adding to the list is the last condition, so on a short read or a refused add the
        // unique_ptr still owns the record and frees it.
        if (!readFloat(&record->success, in) || !readFloat(&record->failure, in) ||
            !readSaveInt32(&record->actionId, in) || !CAIService::readSaveData(&record->taughtState, 1, 1, in) ||
            !outcomes.add(record.get()))
          return false;
        record.release();
      }
      int32_t pairs = 0;
      if (!readCount(&pairs, kPairBytes, in)) return false;
      CCountPairList& counts = *table->mCountPairs[r][c];
      if (!counts.setCapacity(uint16_t(pairs))) return false;
      for (int32_t i = 0; i < pairs; ++i) {
        auto pair = std::make_unique<CCountPair>();
        if (!readSaveInt32(&pair->id, in) || !readSaveInt32(&pair->count, in) || !counts.add(pair.get()))
          return false;
        pair.release();
      }
    }
  }
  return true;
}

// The new pairs as read, before the experience takes them.
struct CNewPairs {
  ~CNewPairs() {
    std::free(features);
    std::free(values);
  }
  int16_t count = 0;
  int32_t* features = nullptr;
  int32_t* values = nullptr;
};

bool readNewPairs(CNewPairs* pairs, CInputStream& in) {
  int16_t count = 0;
  if (!readSaveInt16(&count, in)) return false;
  if (count <= 0) return true;
  if (uint64_t(count) * 8 > bytesLeft(in)) return false;
  // Both arrays go straight into the struct, whose destructor frees them if a later step fails.
  pairs->features = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * size_t(count)));
  pairs->values = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * size_t(count)));
  if (!pairs->features || !pairs->values) return false;
  pairs->count = count;
  return readInts(pairs->features, count, in) && readInts(pairs->values, count, in);
}

}  // namespace

bool CAIExperience::write(COutputStream& out) const {
  // The order of the parts is fixed by read: the context table has to come first, since the
  // outcome tables are checked against its shape.
  if (!writeContextTable(mContextTable, out) || !writeOutcomeTable(*mTables[0], out) ||
      !writeOutcomeTable(*mTables[1], out) || !writeSaveInt16(mNewPairCount, out))
    return false;
  return mNewPairCount <= 0 ||
         (writeInts(mNewPairFeatures, mNewPairCount, out) && writeInts(mNewPairValues, mNewPairCount, out));
}

bool CAIExperience::read(CInputStream& in) {
  // Everything is read into locals, so a return before the swap below drops them and leaves the
  // members untouched.
  CContextTable table;
  if (!readContextTable(&table, in)) {
    CAIService::log("Incorrect AI character description format");
    return false;
  }
  std::unique_ptr<CActionStatistics> outcomes[2] = {std::make_unique<CActionStatistics>(),
                                                    std::make_unique<CActionStatistics>()};
  CNewPairs pairs;
  if (!readOutcomeTable(table, outcomes[0].get(), in) || !readOutcomeTable(table, outcomes[1].get(), in) ||
      !readNewPairs(&pairs, in)) {
    CAIService::log("Error in AI save file");
    return false;
  }
  // Room first, so that taking the rows cannot fail half-way.
  if (mContextTable.getCapacity() < table.getCount() && !mContextTable.setCapacity(uint16_t(table.getCount()))) {
    CAIService::log("Error in AI save file");
    return false;
  }
  mContextTable.clear();
  for (int32_t r = 0; r < table.getCount(); ++r) mContextTable.add(table.at(r));
  // For a moment two owning lists hold the same rows. The local one must let go of them without
  // deleting, or its destructor would destroy rows that mContextTable now owns.
  table.removeAll();
  for (int32_t n = 0; n < 2; ++n) {
    delete mTables[n];
    mTables[n] = outcomes[n].release();
  }
  // The old pair arrays must be freed before the pointers are overwritten.
  clearNewPairs();
  mNewPairCount = pairs.count;
  mNewPairFeatures = pairs.features;
  mNewPairValues = pairs.values;
  // Ownership has moved to the experience; without the nulls the destructor of pairs would free
  // the arrays just taken.
  pairs.features = pairs.values = nullptr;
  pairs.count = 0;
  return true;
}

// ---- context records ----

bool CContextRecord::write(COutputStream& out) const {
  // A record lacking either array is saved with count 0, so the count written agrees with the data
  // that follows.
  int32_t n = featureIds && values ? count : 0;
  return writeSaveInt32(stamp, out) && writeSaveInt32(n, out) &&
         (n <= 0 || (writeInts(featureIds, n, out) && writeInts(values, n, out)));
}

bool CContextRecord::read(CInputStream& in) {
  int32_t readStamp = 0;
  int32_t n = 0;
  if (!readSaveInt32(&readStamp, in) || !readSaveInt32(&n, in)) return false;
  stamp = readStamp;
  if (n <= 0) return true;
  if (uint64_t(n) * 8 > bytesLeft(in)) return false;
  auto* ids = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * size_t(n)));
  auto* positions = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * size_t(n)));
  if (!ids || !positions || !readInts(ids, n, in) || !readInts(positions, n, in)) {
    std::free(ids);
    std::free(positions);
    return false;
  }
  // The arrays are attached once both have been filled, so a short read does not leave half-read
  // data in the record. Arrays it already held would be lost here, which is why the record must be
  // empty beforehand.
  featureIds = ids;
  values = positions;
  count = n;
  return true;
}
