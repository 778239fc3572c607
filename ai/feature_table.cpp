#include "ai/feature_table.h"

#include <cstdlib>

#include "rules/token_reader.h"

CFeatureTable gFeatures;

namespace {

void readFeature(CTokenReader& reader, CFeatureRecord* record) {
  while (!reader.atEnd()) {
    reader.readWord(gKeyBuffer);
    if (equalsIgnoreCase(gKeyBuffer, "#END")) break;
    if (equalsIgnoreCase(gKeyBuffer, "Name")) {
      reader.readWord(gTokenBuffer);
      if (!record) continue;
      std::free(record->mName);
      record->mName = duplicateString(gTokenBuffer);
    } else if (equalsIgnoreCase(gKeyBuffer, "ValueStr")) {
      int32_t length = 0;
      reader.readUntil(gTokenBuffer, sizeof gTokenBuffer, '~', &length);
      if (!record || record->mValueCount == INT32_MAX) continue;
      char* text = duplicateString(gTokenBuffer);
      if (!text || !growArray(&record->mValueNames, record->mValueCount)) {
        std::free(text);
        continue;
      }
      record->mValueNames[record->mValueCount++] = text;
    }
  }
}

}  // namespace

CFeatureRecord::~CFeatureRecord() { clear(); }

void CFeatureRecord::clear() {
  std::free(mName);
  mName = nullptr;
  freeStringArray(mValueNames, mValueCount);
  mValueCount = 0;
}

void CFeatureTable::clear() {
  for (CFeatureRecord& record : mSlots) record.clear();
}

// A record past the last slot is still read through, so that its keys are not
// taken for records.
bool CFeatureTable::load(const char* path) {
  CTokenReader* reader = readDataFile(path);
  if (!reader) return false;
  clear();
  int32_t next = 0;
  while (!reader->atEnd()) {
    reader->readWord(gTokenBuffer);
    if (gTokenBuffer[0] == '$') break;
    if (!equalsIgnoreCase(gTokenBuffer, "#FEATURE")) continue;
    readFeature(*reader, next < kSlotCount ? &mSlots[next] : nullptr);
    if (next < kSlotCount) ++next;
  }
  delete reader;
  return true;
}
