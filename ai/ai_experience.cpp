#include "ai/ai_experience.h"

#include <cstdlib>

#include "rules/candidate_actions.h"

CContextRow::~CContextRow() {
  std::free(mValues);
  std::free(mCounters);
}

CActionStatistics::~CActionStatistics() {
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

void freeContextRecord(CContextRecord* record) {
  if (!record) return;
  std::free(record->featureIds);
  std::free(record->values);
  delete record;
}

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

void CAIExperience::registerContext(CContextRecord*) {}

float CAIExperience::score(const int32_t*, const int32_t*, int32_t, int32_t, int16_t* novelty, int32_t) {
  if (novelty) *novelty = 0;
  return 0.5f;
}

float* CAIExperience::normalisedScores(const int32_t*, const int32_t*, int32_t, const CCandidateList& candidates,
                                       int16_t** novelty, int32_t) {
  int32_t count = candidates.getCount();
  auto* scores = static_cast<float*>(std::calloc(size_t(count > 0 ? count : 1), sizeof(float)));
  if (novelty) *novelty = static_cast<int16_t*>(std::calloc(size_t(count > 0 ? count : 1), sizeof(int16_t)));
  int32_t usable = countUsableActions(candidates);
  for (int32_t i = 0; scores && i < count; ++i)
    if (candidates.at(i)->usable) scores[i] = 1.0f / float(usable);
  return scores;
}
