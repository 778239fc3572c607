// Reads a learning mind's experience body ("CWCS", two "CAAS", the new pairs) from
// arbitrary bytes. An accepted body writes as many bytes as it took, and those read
// back write the same bytes again; a refused one leaves the experience empty. An
// accepted experience is then scored and taught over a context of its own rows.
#include <cstdlib>
#include <string>

#include "ai/ai_experience.h"
#include "core/stream.h"
#include "rules/candidate_actions.h"

namespace {

std::string bytesOf(CMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.data()), stream.getSize());
}

bool isEmpty(const CAIExperience& experience) {
  return experience.mContextTable.getCount() == 0 && experience.table(0)->mRowCount == 0 &&
         experience.table(1)->mRowCount == 0 && experience.mNewPairCount == 0;
}

// Every row's first value, and one value never seen, as a context to register.
void exercise(CAIExperience& experience) {
  int32_t rows = experience.mContextTable.getCount();
  auto* context = new CContextRecord;
  context->count = rows + 1;
  context->featureIds = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * size_t(rows + 1)));
  context->values = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * size_t(rows + 1)));
  for (int32_t r = 0; r < rows; ++r) {
    const CContextRow* row = experience.mContextTable.at(r);
    context->featureIds[r] = row->mFeatureId;
    context->values[r] = row->mValueCount > 0 ? row->mValues[0] : 0;
  }
  context->featureIds[rows] = 3000;
  context->values[rows] = -77;
  experience.registerContext(context);
  experience.countContext(context);
  CCandidateList candidates;
  for (int32_t id : {1000, 1001}) {
    auto* candidate = new CCandidateAction;
    candidate->skillId = id;
    candidate->level = 40;
    candidate->usable = 1;
    candidates.add(candidate);
  }
  int16_t novelty = 0;
  for (int32_t table : {0, 1}) {
    experience.score(context->featureIds, context->values, context->count, 1000, &novelty, table);
    experience.learn(context->featureIds, context->values, context->count, &candidates, 1000, table);
    experience.recordCount(context->featureIds, context->values, context->count, 1, table);
  }
  freeContextRecord(context);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CMemoryStream in(data, uint32_t(size));
  CAIExperience experience;
  if (!experience.read(in)) {
    if (!isEmpty(experience)) std::abort();
    return 0;
  }
  CMemoryStream first;
  if (!experience.write(first) || first.getSize() != in.getPosition()) std::abort();
  first.rewind();
  CAIExperience again;
  if (!again.read(first)) std::abort();
  CMemoryStream second;
  if (!again.write(second) || bytesOf(first) != bytesOf(second)) std::abort();
  exercise(again);
  return 0;
}
