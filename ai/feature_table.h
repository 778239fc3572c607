// The context features the AI learns over ("char/feature.dsc"): 102 slots, the
// feature id of slot s being 3000 + s, each with a name and the names of its values
// 0, 1, 2 ... in file order.
//
// Records "#FEATURE" up to "#END" fill the slots in file order: "Name" and one
// token, "ValueStr" and a text up to "~" (blanks kept) for the next value. Keys
// compare ignoring case; other tokens are skipped; "$" between records ends the
// file; records past the 102nd are not kept.
#pragma once

#include <cstdint>

struct CFeatureRecord {
  CFeatureRecord() = default;
  ~CFeatureRecord();
  CFeatureRecord(const CFeatureRecord&) = delete;
  CFeatureRecord& operator=(const CFeatureRecord&) = delete;
  void clear();

  char* mName = nullptr;
  char** mValueNames = nullptr;
  int32_t mValueCount = 0;
};

class CFeatureTable {
 public:
  static constexpr int32_t kSlotCount = 102;
  static constexpr int32_t kFirstId = 3000;

  // Empties every slot and fills them from the file. A file that cannot be read
  // (logged by the reader) leaves the table as it was and answers false.
  bool load(const char* path);
  void clear();
  // Null for a slot outside the table; an empty slot has no name.
  const CFeatureRecord* slot(int32_t index) const {
    return index >= 0 && index < kSlotCount ? &mSlots[index] : nullptr;
  }

 private:
  CFeatureRecord mSlots[kSlotCount];
};

extern CFeatureTable gFeatures;

// The code name of a context feature: 3000-3021 their fixed names, 4000-4041 the
// character affects, 5000-5037 the area affects; "<<Undefined>>" for any other id.
const char* featureName(int32_t featureId);

// The words for a feature having a value: mode 1 the full condition phrase, any
// other mode the short form. Ids and values may come from saves: an index outside
// its registry (race, class, weapon type, material) or an id outside 3000-3101,
// 4000-4041 and 5000-5037 gives "<<Undefined>>". The text lives in one shared
// buffer and stays valid until the next call.
const char* conditionText(int32_t featureId, int32_t value, int32_t mode);

// Whether the feature can matter for the action of that skill id: only magic,
// summons and weapon attacks learn, and not over features they cannot touch.
bool isFeatureRelevant(int32_t featureId, int32_t actionId);
