// The talk statistics and the pickers of the apprentice's talk questions.
//
// Knowledge question. S(a) and F(a) are the success and failure totals of action a
// over the whole outcome table (the first 300 action ids met; later ones have no
// totals). A record r of a in a row of n columns has the metric
//   ((r.success / S(a) - r.failure / F(a)) / (S(a) + F(a)) x sqrt(S(a) x F(a))) x n,
// positive when a did better there than it does overall; 0 when a has no totals or
// S(a) or F(a) is 0, as the quotient has no value then. In every cell the best
// preferred record (greatest metric) and the best avoided one (greatest negated
// metric) are kept apart for negative-effect skills and for all others, from 0.00001
// up; the group whose two maxima sum higher is taken, and the cell whose complete
// group sums highest is the question. Its contrast column is the column of the row
// where the two actions swap most: the smallest sum below 0 of the preferred
// action's metric and the avoided action's negated metric there.
//
// Emotion question. In every row of at least two columns, the counts above 3 of each
// emotion are its frequencies per column (lower counts are frequency 0), each column
// normalised to sum 1 over the emotions met so far; the emotion whose greatest and
// least frequency (over the columns where it was counted at all) lie furthest apart
// gives the question.
//
// Sections: ---- talk statistics ----, ---- knowledge picker ----, ---- emotion picker ----.
#include "ai/talk_statistics.h"

#include <cmath>
#include <cstdlib>

#include "ai/ai_character.h"
#include "ai/ai_experience.h"
#include "ai/feature_table.h"
#include "rules/skills.h"

CTalkStatistics* gTalkStatistics = nullptr;

// ---- talk statistics ----

void CTalkStatistics::reset() {
  for (auto& row : mKeys)
    for (int32_t& key : row) key = -1;
}

void CTalkStatistics::remember(int32_t key, int32_t row) {
  if (row < 0 || row >= kRowCount) return;
  int32_t* keys = mKeys[row];
  if (key == -1)
    for (int i = 0; i < kKeyCount; ++i) keys[i] = -1;
  for (int i = 0; i + 1 < kKeyCount; ++i) keys[i] = keys[i + 1];
  keys[kKeyCount - 1] = key;
}

bool CTalkStatistics::contains(int32_t key, int32_t row) const {
  if (row < 0 || row >= kRowCount) return false;
  for (int32_t k : mKeys[row])
    if (k == key) return true;
  return false;
}

namespace {

constexpr int32_t kMaxActions = 300;
constexpr int32_t kMaxEmotions = 300;
constexpr float kFloor = 0.00001f;
constexpr float kCeiling = 0.99999f;

bool remembered(int32_t key, int32_t row) { return gTalkStatistics && gTalkStatistics->contains(key, row); }

// ---- knowledge picker ----

struct CActionTotals {
  int32_t count = 0;
  int32_t ids[kMaxActions];
  float success[kMaxActions];
  float failure[kMaxActions];

  int32_t find(int32_t id) const {
    for (int32_t i = 0; i < count; ++i)
      if (ids[i] == id) return i;
    return -1;
  }

  void sum(const CActionStatistics& table) {
    for (int32_t row = 0; row < table.mRowCount; ++row)
      for (int32_t column = 0; column < table.mColumnCounts[row]; ++column) {
        const COutcomeList* list = table.mOutcomes[row][column];
        for (int32_t i = 0; list && i < list->getCount(); ++i) {
          const COutcomeRecord* record = list->at(i);
          int32_t at = find(record->actionId);
          if (at < 0) {
            if (count == kMaxActions) continue;
            at = count++;
            ids[at] = record->actionId;
            success[at] = 0.0f;
            failure[at] = 0.0f;
          }
          success[at] += record->success;
          failure[at] += record->failure;
        }
      }
  }

  float metric(const COutcomeRecord& record, int32_t columns) const {
    int32_t at = find(record.actionId);
    if (at < 0) return 0.0f;
    double s = success[at], f = failure[at];
    if (s == 0.0 || f == 0.0) return 0.0f;
    auto value = float((record.success / s - record.failure / f) / (s + f) * std::sqrt(s * f));
    return value * float(columns);
  }
};

// The cell's record of the action without making one.
const COutcomeRecord* findOutcome(const CActionStatistics& table, int32_t row, int32_t column, int32_t actionId) {
  if (!table.hasCell(row, column)) return nullptr;
  const COutcomeList* list = table.mOutcomes[row][column];
  for (int32_t i = 0; list && i < list->getCount(); ++i)
    if (list->at(i)->actionId == actionId) return list->at(i);
  return nullptr;
}

struct CGroupMaxima {
  float preferredMetric = kFloor;
  float avoidedMetric = kFloor;
  COutcomeRecord* preferred = nullptr;
  COutcomeRecord* avoided = nullptr;

  void consider(COutcomeRecord* record, float metric) {
    if (metric > preferredMetric) {
      preferredMetric = metric;
      preferred = record;
    }
    if (-metric > avoidedMetric) {
      avoidedMetric = -metric;
      avoided = record;
    }
  }
  float sum() const { return preferredMetric + avoidedMetric; }
};

bool hasNegativeEffect(int32_t actionId) {
  int32_t polarity = 0;
  skillPolarity(actionId, &polarity);
  return polarity < 0;
}

}  // namespace

float CLearningAICharacter::pickOwnQuestion(CKnowledgeQuestion* question) { return pickKnowledgeQuestion(0, question); }

float CLearningAICharacter::pickOthersQuestion(CKnowledgeQuestion* question) {
  return pickKnowledgeQuestion(1, question);
}

float CLearningAICharacter::pickKnowledgeQuestion(int32_t tableNumber, CKnowledgeQuestion* question) {
  *question = CKnowledgeQuestion();
  const CActionStatistics* table = mExperience ? mExperience->table(tableNumber) : nullptr;
  if (!table) return 0.0f;
  auto* totals = static_cast<CActionTotals*>(std::malloc(sizeof(CActionTotals)));
  if (!totals) return 0.0f;
  totals->count = 0;
  totals->sum(*table);

  float best = 0.0f;
  for (int32_t row = 0; row < table->mRowCount; ++row) {
    const CContextRow* context = mExperience->mContextTable.at(row);
    if (!context || remembered(context->mFeatureId, CTalkStatistics::kFeatures)) continue;
    int32_t columns = table->mColumnCounts[row];
    for (int32_t column = 0; column < columns; ++column) {
      CGroupMaxima negative, other;
      const COutcomeList* list = table->mOutcomes[row][column];
      for (int32_t i = 0; list && i < list->getCount(); ++i) {
        COutcomeRecord* record = list->at(i);
        if (remembered(record->actionId, CTalkStatistics::kActions) || record->taughtState != 0 ||
            !isFeatureRelevant(context->mFeatureId, record->actionId) || record->success + record->failure < 5.0f)
          continue;
        (hasNegativeEffect(record->actionId) ? negative : other).consider(record, totals->metric(*record, columns));
      }
      const CGroupMaxima& taken = negative.sum() > other.sum() ? negative : other;
      if (taken.preferred && taken.avoided && taken.sum() > best) {
        best = taken.sum();
        question->row = row;
        question->column = column;
        question->preferred = taken.preferred;
        question->avoided = taken.avoided;
      }
    }
  }

  if (question->preferred) {
    question->contrastColumn = question->column;
    float smallest = 0.0f;
    int32_t columns = table->mColumnCounts[question->row];
    for (int32_t column = 0; column < columns; ++column) {
      float sum = 0.0f;
      if (const COutcomeRecord* r = findOutcome(*table, question->row, column, question->preferred->actionId))
        sum += totals->metric(*r, columns);
      if (const COutcomeRecord* r = findOutcome(*table, question->row, column, question->avoided->actionId))
        sum -= totals->metric(*r, columns);
      if (sum < smallest) {
        smallest = sum;
        question->contrastColumn = column;
      }
    }
  }
  std::free(totals);
  return best;
}

// ---- emotion picker ----

float CLearningAICharacter::pickEmotionQuestion(CEmotionQuestion* question) {
  *question = CEmotionQuestion();
  const CActionStatistics* table = mExperience ? mExperience->table(0) : nullptr;
  if (!table) return 0.0f;
  float best = 0.0f;
  for (int32_t row = 0; row < table->mRowCount; ++row) {
    int32_t columns = table->mColumnCounts[row];
    if (columns < 2 || remembered(row, CTalkStatistics::kFeatures)) continue;
    // Per emotion met, one frequency and one noted pair per column.
    size_t cells = size_t(kMaxEmotions) * size_t(columns);
    auto* frequency = static_cast<float*>(std::calloc(cells, sizeof(float)));
    auto* noted = static_cast<CCountPair**>(std::calloc(cells, sizeof(CCountPair*)));
    int32_t emotions[kMaxEmotions];
    int32_t met = 0;
    if (!frequency || !noted) {
      std::free(frequency);
      std::free(noted);
      continue;
    }
    for (int32_t column = 0; column < columns; ++column) {
      const CCountPairList* list = table->mCountPairs[row][column];
      for (int32_t i = 0; list && i < list->getCount(); ++i) {
        CCountPair* pair = list->at(i);
        if (remembered(pair->id, CTalkStatistics::kEmotions)) continue;
        int32_t e = 0;
        while (e < met && emotions[e] != pair->id) ++e;
        if (e == met) {
          if (met == kMaxEmotions) continue;
          emotions[met++] = pair->id;
        }
        size_t at = size_t(e) * size_t(columns) + size_t(column);
        if (pair->count > 3) frequency[at] = float(pair->count);
        noted[at] = pair;
      }
      float sum = 0.0f;
      for (int32_t e = 0; e < met; ++e) sum += frequency[size_t(e) * size_t(columns) + size_t(column)];
      if (sum > 0.0f)
        for (int32_t e = 0; e < met; ++e) frequency[size_t(e) * size_t(columns) + size_t(column)] /= sum;
    }
    for (int32_t e = 0; e < met; ++e) {
      const float* f = frequency + size_t(e) * size_t(columns);
      CCountPair* const* pairs = noted + size_t(e) * size_t(columns);
      float greatest = kFloor, least = kCeiling;
      int32_t greatestColumn = -1, leastColumn = -1;
      for (int32_t column = 0; column < columns; ++column) {
        if (!pairs[column]) continue;
        if (f[column] > greatest) {
          greatest = f[column];
          greatestColumn = column;
        }
        if (f[column] < least) {
          least = f[column];
          leastColumn = column;
        }
      }
      if (greatestColumn >= 0 && leastColumn >= 0 && greatest - least > best) {
        best = greatest - least;
        question->row = row;
        question->leastColumn = leastColumn;
        question->greatestColumn = greatestColumn;
        question->least = pairs[leastColumn];
        question->greatest = pairs[greatestColumn];
      }
    }
    std::free(frequency);
    std::free(noted);
  }
  return best;
}
