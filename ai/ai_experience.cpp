#include "ai/ai_experience.h"

#include <cstdlib>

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
