/*
 * Reads the feature records into gFeatures and turns feature ids and values into words. load walks
 * the file's tokens and lets readFeature fill one slot per record; conditionText later reads those
 * slots for ids that have no fixed phrase. Names of races, classes, materials, weapons, skills and
 * affects come from the rules registries instead. isFeatureRelevant needs only the skill catalog,
 * not the loaded table.
 */
#include "ai/feature_table.h"

#include <cstdio>
#include <cstdlib>

#include "rules/affects.h"
#include "rules/materials.h"
#include "rules/races_classes.h"
#include "rules/skills.h"
#include "rules/token_reader.h"
#include "rules/weapon_types.h"

CFeatureTable gFeatures;

namespace {

// Consumes one record up to "#END" or the end of the data. With a null record the tokens are still
// read, each key with its text, but nothing is stored.
void readFeature(CTokenReader& reader, CFeatureRecord* record) {
  while (!reader.atEnd()) {
    reader.readWord(gKeyBuffer);
    if (equalsIgnoreCase(gKeyBuffer, "#END")) break;
    if (equalsIgnoreCase(gKeyBuffer, "Name")) {
      reader.readWord(gTokenBuffer);
      if (!record) continue;
      // A second "Name" in the same record replaces the first.
      std::free(record->mName);
      record->mName = duplicateString(gTokenBuffer);
    } else if (equalsIgnoreCase(gKeyBuffer, "ValueStr")) {
      int32_t length = 0;
      reader.readUntil(gTokenBuffer, sizeof gTokenBuffer, '~', &length);
      if (!record || record->mValueCount == INT32_MAX) continue;
      char* text = duplicateString(gTokenBuffer);
      // When the copy or the growth fails the value is dropped, and the values after it move down
      // one index.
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
  // The count tells how many strings to free, so it is zeroed only afterwards.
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
  // Values are appended to a record, so without this a second load would add its names behind the
  // old ones. It waits for the reader, since a failed open must keep the table.
  clear();
  int32_t next = 0;
  while (!reader->atEnd()) {
    reader->readWord(gTokenBuffer);
    // Only the first character counts, so any token starting with "$" ends the load here; inside a
    // record readFeature skips it as an unknown key.
    if (gTokenBuffer[0] == '$') break;
    if (!equalsIgnoreCase(gTokenBuffer, "#FEATURE")) continue;
    readFeature(*reader, next < kSlotCount ? &mSlots[next] : nullptr);
    if (next < kSlotCount) ++next;
  }
  delete reader;
  return true;
}

// ---- names and condition texts ----

namespace {

constexpr const char* kUndefined = "<<Undefined>>";

// Indexed by feature id minus 3000, so the order is fixed: 3005 is "ntargrace" and 3021, the last,
// is "lactbat".
constexpr const char* kFeatureCodeNames[] = {
    "state",    "targtype", "ngroups", "nally",   "ntarg",   "ntargrace", "ntargclass", "charhp",
    "charstam", "charmana", "targhp",  "targstam", "targmana", "relhp",    "relstam",    "relmana",
    "charweap", "targweap", "charmat", "targmat", "lactchar", "lactbat"};
constexpr int32_t kFeatureCodeCount = int32_t(sizeof kFeatureCodeNames / sizeof kFeatureCodeNames[0]);

char gConditionText[512];

// The format must hold exactly one %s. The name must not be an earlier result of this function,
// because snprintf may not read from the buffer it writes.
const char* fill(const char* format, const char* name) {
  std::snprintf(gConditionText, sizeof gConditionText, format, name);
  return gConditionText;
}

// Null for an index outside the registry, which named() turns into kUndefined; className and
// materialName work the same way.
const char* raceName(int32_t index) {
  return index >= 0 && index < gRaces.getCount() ? gRaces.at(index)->mName : nullptr;
}

const char* className(int32_t index) {
  return index >= 0 && index < gClasses.getCount() ? gClasses.at(index)->mName : nullptr;
}

const char* materialName(int32_t index) {
  return index >= 0 && index < gMaterials.getCount() ? gMaterials.at(index)->name() : nullptr;
}

// The registry-named features: the full phrase around the name, or the name alone.
const char* named(const char* name, const char* full, int32_t mode) {
  // Tested before fill, as a null string for %s is undefined behaviour.
  if (!name) return kUndefined;
  return fill(mode == 1 ? full : "%s", name);
}

}  // namespace

// Ids 3022 to 3101 have a slot in the table but no code name, so they give kUndefined here while
// conditionText can still describe them.
const char* featureName(int32_t featureId) {
  if (featureId >= CFeatureTable::kFirstId && featureId < CFeatureTable::kFirstId + kFeatureCodeCount)
    return kFeatureCodeNames[featureId - CFeatureTable::kFirstId];
  if (featureId >= 4000 && featureId < 4000 + kCharacterAffectCount) return kCharacterAffectNames[featureId - 4000];
  if (featureId >= 5000 && featureId < 5000 + kAreaAffectCount) return kAreaAffectNames[featureId - 5000];
  return kUndefined;
}

// The ranges are tested from the highest down, so each test needs only its lower bound. For an
// affect only value 1 reads as affected, any other value as not affected, and the short form
// ignores the value.
const char* conditionText(int32_t featureId, int32_t value, int32_t mode) {
  bool full = mode == 1;
  if (featureId >= 5000) {
    if (featureId >= 5000 + kAreaAffectCount) return kUndefined;
    const char* name = kAreaAffectNames[featureId - 5000];
    if (!full) return fill("'%s'", name);
    return fill(value == 1 ? "when battle area is affected by '%s'" : "when battle area is not affected by '%s'",
                name);
  }
  if (featureId >= 4000) {
    if (featureId >= 4000 + kCharacterAffectCount) return kUndefined;
    const char* name = kCharacterAffectNames[featureId - 4000];
    if (!full) return fill("to be affected by '%s'", name);
    return fill(value == 1 ? "when I'm affected by '%s'" : "when I'm not affected by '%s'", name);
  }
  switch (featureId) {
    case 3005: return named(raceName(value), "while acting on %s", mode);
    case 3006: return named(className(value), "while acting on %s", mode);
    case 3016: return named(weaponTypeName(value), "when using %s", mode);
    case 3017: return named(weaponTypeName(value), "if target character uses %s", mode);
    case 3018: return named(materialName(value), "when equipped in %s", mode);
    case 3019: return named(materialName(value), "when target character is equipped in %s", mode);
    case 3020: return named(skillDisplayName(value), "after using %s", mode);
    case 3021: return named(skillDisplayName(value), "after someone has used %s", mode);
    default: break;
  }
  if (featureId < CFeatureTable::kFirstId) return kUndefined;
  // Id 3022 looks up slot 22; id 3102 asks for slot 102, gets null and ends as kUndefined.
  const CFeatureRecord* record = gFeatures.slot(featureId - CFeatureTable::kFirstId);
  if (!record || !record->mName) return kUndefined;
  // A value without a name falls back to the feature's own name: value 3 in a record with two
  // value names gives mName. The mode makes no difference here.
  const char* name = value >= 0 && value < record->mValueCount ? record->mValueNames[value] : nullptr;
  return fill("%s", name ? name : record->mName);
}

bool isFeatureRelevant(int32_t featureId, int32_t actionId) {
  const CSkill* skill = gSkillCatalog.findById(actionId);
  if (!skill) return false;
  ESkillKind kind = skill->kind();
  if (kind != skBasicMagic && kind != skSummon && kind != skWeaponAttack) return false;
  // Affects count for every skill that passed the kind test, whatever its target type.
  if (featureId >= 4000) return true;
  switch (featureId) {
    case 3001:
    case 3002: return false;
    case 3004: return skill->mTargetType == ttGroup;
    default: break;
  }
  // A skill with no target drops the features about one, such as 3010 "targhp", 3013 "relhp" and
  // 3017 "targweap"; the character's own, such as 3007 "charhp", stay.
  if (skill->mTargetType == ttNone)
    switch (featureId) {
      case 3005:
      case 3006:
      case 3010:
      case 3011:
      case 3012:
      case 3013:
      case 3014:
      case 3015:
      case 3017:
      case 3019: return false;
      default: break;
    }
  return true;
}
