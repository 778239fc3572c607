/*
 * Turns skill records from text data into objects of one class per kind and keeps them in the
 * catalog, one list per kind. readFile picks the class from the kind word, readRecord feeds the
 * keys to readKey, and append numbers the finished skill. The parsing steps share the global
 * buffers gTokenBuffer, gKeyBuffer and gLastInteger, so a value has to be used before the next
 * read. CSkillSet holds entries as kind and index into the catalog but saves them by name, so the
 * catalog must be filled before a set is loaded or looked up. The describe methods build the
 * display text from the same fields.
 */
#include "rules/skills.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/stream.h"
#include "rules/affects.h"
#include "rules/description_lines.h"
#include "rules/save_data.h"
#include "rules/service_calls.h"
#include "rules/token_reader.h"
#include "rules/weapon_types.h"

// ---- enumerations ----

const char* const kSkillKindNames[kSkillKindCount] = {"BASICMAGIC", "SUMMON", "WEAPON", "WEAPONATTACK",
                                                      "IMPROVEMENT"};
// In this table and the next three, a word's place is the number that readKey stores or indexes
// with, so the order has to agree with the matching enumerators. "Item" is stored as 2.
const char* const kTargetTypeNames[kTargetTypeCount] = {"Group", "Single", "Item", "None"};
const char* const kForceSourceNames[kForceSourceCount] = {"Astral", "Elements", "Nature", "Divine", "Inner"};
const char* const kPowerBaseNames[kPowerBaseCount] = {"Magic", "Physic", "Both"};
const char* const kSkillFlagNames[kSkillFlagCount] = {"Vampiric", "Vorpal"};
// Used as a check list: the skill itself keeps the school as text, not as a number.
const char* const kSchoolNames[kSchoolCount] = {
    "Mysticism", "ElementalForces",  "Necromancy",   "Theology",    "Shamanism",
    "Naturalism", "ImprovedMental",  "Diablerie",    "Ninjutsu",    "Kendo",
    "AdvancedFighting", "MasterWeapon", "CombatMagic", "Summoning", "Meditation"};

CSkillCatalog gSkillCatalog;

namespace {

// One word cut to the field.
int32_t readEnumeration(CTokenReader& reader, const char* const* names, int32_t size) {
  // A word outside the table comes back as a number of at least size, not as an error. Code that
  // later indexes the names with it has to test the range first, as describeAction does.
  reader.readWord(gTokenBuffer);
  return indexOfName(gTokenBuffer, names, size);
}

// Keeps the low 8 bits, so values beyond -128 to 127 wrap: 200 is returned as -56.
int8_t readSmall(CTokenReader& reader) {
  reader.readInt(&gLastInteger);
  return int8_t(gLastInteger);
}

void freeImposed(CImposedAffects& list) {
  freeFields(list.affects, list.minutes, list.modifiers);
  std::free(list.chances);
  list.chances = nullptr;
  list.count = 0;
}

// An empty list may have a null array, since items is not touched when count is 0. The answer is
// then false for every value.
bool contains(const int16_t* items, int8_t count, int32_t value) {
  for (int i = 0; i < count; ++i)
    if (items[i] == value) return true;
  return false;
}

// The lookup key is prefix and name joined, such as "SkillNames.Kendo", cut to capacity if it is
// longer. The caller supplies the buffer for it.
const char* displayName(const char* prefix, const char* name, char* key, size_t capacity) {
  std::snprintf(key, capacity, "%s%s", prefix, name);
  return lookupText(key);
}

// The format needs exactly one %s, which takes text. A line longer than the buffer is cut.
void appendFormat(CStringList& list, char separator, const char* format, const char* text) {
  char line[kGameLogBuffer];
  std::snprintf(line, sizeof line, format, text);
  list.append(line, true, separator);
}

}  // namespace

// ---- skill classes ----

CSkill::~CSkill() {
  freeFields(mRequiredAreaAffects, mPreventingAreaAffects, mSupportingAreaAffects, mSupportingValues,
             mRemissiveAreaAffects, mRemissiveValues, mRequiredCharacterAffects, mPreventingCharacterAffects);
}

// The result of readKey is ignored: an unknown key is passed over as a single word, and the words
// after it are tried as keys in turn. Running out of data ends the record just as #END does.
void CSkill::readRecord(CTokenReader& reader) {
  while (!reader.atEnd()) {
    reader.readWord(gKeyBuffer);
    if (equalsIgnoreCase(gKeyBuffer, "#END")) break;
    readKey(reader, gKeyBuffer);
  }
}

// Returns true once the key and its values are consumed. False means that nothing was read, which
// lets a derived class try the same key. The derived versions ask their base class first, so a key
// known to the base cannot be given a new meaning further down.
bool CSkill::readKey(CTokenReader& reader, const char* key) {
  if (equalsIgnoreCase(key, "NAME")) {
    readName(reader, mName, sizeof mName);
  } else if (equalsIgnoreCase(key, "TARGETTYPE")) {
    mTargetType = readEnumeration(reader, kTargetTypeNames, kTargetTypeCount);
  } else if (equalsIgnoreCase(key, "FORCESOURCE")) {
    mForceSource = readEnumeration(reader, kForceSourceNames, kForceSourceCount);
  } else if (equalsIgnoreCase(key, "REQUIREDGAFF")) {
    reader.readIndexList(kAreaAffectNames, kAreaAffectCount, &mRequiredAreaAffects, &mRequiredAreaAffectCount);
  } else if (equalsIgnoreCase(key, "PREVENTINGGAFF")) {
    reader.readIndexList(kAreaAffectNames, kAreaAffectCount, &mPreventingAreaAffects,
                         &mPreventingAreaAffectCount);
  } else if (equalsIgnoreCase(key, "SUPPORTINGGAFF")) {
    reader.readIndexValueList(kAreaAffectNames, kAreaAffectCount, &mSupportingAreaAffects, &mSupportingValues,
                              &mSupportingCount);
  } else if (equalsIgnoreCase(key, "REMISSIVEGAFF")) {
    reader.readIndexValueList(kAreaAffectNames, kAreaAffectCount, &mRemissiveAreaAffects, &mRemissiveValues,
                              &mRemissiveCount);
  } else if (equalsIgnoreCase(key, "REQUIREDCAFF")) {
    reader.readIndexList(kCharacterAffectNames, kCharacterAffectCount, &mRequiredCharacterAffects,
                         &mRequiredCharacterAffectCount);
  } else if (equalsIgnoreCase(key, "PREVENTINGCAFF")) {
    reader.readIndexList(kCharacterAffectNames, kCharacterAffectCount, &mPreventingCharacterAffects,
                         &mPreventingCharacterAffectCount);
  } else if (equalsIgnoreCase(key, "LEARNFACTOR")) {
    reader.readInt(&gLastInteger);
    mLearnFactor = int16_t(gLastInteger);
  } else if (equalsIgnoreCase(key, "SCHOOL")) {
    readName(reader, mSchool, sizeof mSchool);
    // An unknown school is logged but kept. NAME has to come before SCHOOL in the record for the
    // line to show which skill is meant.
    if (indexOfName(mSchool, kSchoolNames, kSchoolCount) >= kSchoolCount)
      gameLogFormat("Unknown school %s for skill %s", mSchool, mName);
  } else if (equalsIgnoreCase(key, "MinRadius")) {
    // The cast back undoes the wrap in readSmall: 200 arrives as -56 and is stored as 200, so
    // radii up to 255 survive.
    mMinRadius = uint8_t(readSmall(reader));
  } else {
    return false;
  }
  return true;
}

// The caller owns the returned list. The class-specific text comes from describeInto, whose
// versions build on describeBase, describeAction and describeEffect by direct calls, so each level
// adds its lines after those of its base.
CStringList* CSkill::describe() const {
  auto* list = new CStringList;
  if (list) describeInto(*list);
  return list;
}

void CSkill::describeInto(CStringList& list) const { describeBase(list); }

void CSkill::describeBase(CStringList& list) const {
  char key[kGameLogBuffer];
  appendFormat(list, '\n', "Skill: %s", displayName("SkillNames.", mName, key, sizeof key));
  appendFormat(list, '\n', "School: %s", displayName("SkillNames.", mSchool, key, sizeof key));
  if (mRequiredAreaAffectCount > 0) {
    list.append("Required area affects:", true, '\n');
    appendAffectNames(mRequiredAreaAffects, mRequiredAreaAffectCount, true, list);
  }
}

// Checks against the highest possible cost, so a cost of 5 to 12 is refused with 10 left even
// though a lower amount might be charged. Having exactly the maximum is enough. failingVital is
// written only on refusal and names the first vital that fails, with time tested before the
// others.
bool CActionSkill::canAfford(const int32_t vitals[kVitalCount], bool mustBeReady, int32_t* failingVital) const {
  if (mustBeReady && vitals[vtTime] > 0) {
    *failingVital = vtTime;
    return false;
  }
  for (int v = vtHP; v <= vtStamina; ++v)
    if (vitals[v] < mCostMax[v]) {
      *failingVital = v;
      return false;
    }
  return true;
}

bool CActionSkill::readKey(CTokenReader& reader, const char* key) {
  if (CSkill::readKey(reader, key)) return true;
  if (equalsIgnoreCase(key, "COSTACTORMIN")) {
    reader.readInt32Array(mCostMin, kVitalCount);
  } else if (equalsIgnoreCase(key, "COSTACTORMAX")) {
    reader.readInt32Array(mCostMax, kVitalCount);
  } else if (equalsIgnoreCase(key, "POWERBASE")) {
    mPowerBase = readEnumeration(reader, kPowerBaseNames, kPowerBaseCount);
  } else if (equalsIgnoreCase(key, "ACTIONNAME")) {
    int32_t length = 0;
    // The name runs up to '~', so it may contain spaces, unlike the values taken with readWord.
    reader.readUntil(gTokenBuffer, sizeof gTokenBuffer, '~', &length);
    if (std::strlen(gTokenBuffer) >= sizeof mActionName - 1) gameLog("Buffer overflow error!!!");
    copyName(mActionName, sizeof mActionName, gTokenBuffer);
  } else {
    return false;
  }
  return true;
}

void CActionSkill::describeInto(CStringList& list) const { describeAction(list); }

void CActionSkill::describeAction(CStringList& list) const {
  describeBase(list);
  bool anyCost = false;
  for (int v = 0; v < kVitalCount; ++v) anyCost = anyCost || mCostMin[v] != 0 || mCostMax[v] != 0;
  if (anyCost) {
    list.append("Takes:", true, '\n');
    bool first = true;
    for (int v = 0; v < kVitalCount; ++v) {
      if (mCostMin[v] == 0 && mCostMax[v] == 0) continue;
      // Time costs are shown with the opposite sign, and negating also swaps the ends of the
      // range. A stored minimum of -30 and maximum of -10 give low 10 and high 30.
      int16_t low = int16_t(v == vtTime ? -mCostMax[v] : mCostMin[v]);
      int16_t high = int16_t(v == vtTime ? -mCostMin[v] : mCostMax[v]);
      char text[64];
      if (low == high)
        std::snprintf(text, sizeof text, "%s: %d ", kVitalNames[v], low);
      else
        std::snprintf(text, sizeof text, "%s: %d-%d ", kVitalNames[v], low, high);
      list.append(text, true, first ? '\n' : ' ');
      first = false;
    }
  }
  list.append("Target:", true, '\n');
  // An unknown word in the data leaves mTargetType outside the table, and the target is then shown
  // as empty text.
  list.append(mTargetType >= 0 && mTargetType < kTargetTypeCount ? kTargetTypeNames[mTargetType] : "", true, ' ');
}

CEffectSkill::~CEffectSkill() {
  std::free(mDamageTypes);
  freeImposed(mImposedAreaAffects);
  freeImposed(mImposedCharacterAffects);
}

// Keys are tried from the most general class down: CSkill, then CActionSkill, then the ones below.
bool CEffectSkill::readKey(CTokenReader& reader, const char* key) {
  if (CActionSkill::readKey(reader, key)) return true;
  if (equalsIgnoreCase(key, "DAMAGETYPE")) {
    reader.readDamageTypeList(&mDamageTypes, &mDamageTypeCount);
  } else if (equalsIgnoreCase(key, "IMPOSEGAFF")) {
    CImposedAffects& l = mImposedAreaAffects;
    reader.readIndexTripleList(kAreaAffectNames, kAreaAffectCount, &l.affects, &l.chances, &l.minutes, &l.modifiers,
                               &l.count);
  } else if (equalsIgnoreCase(key, "IMPOSECAFF")) {
    CImposedAffects& l = mImposedCharacterAffects;
    reader.readIndexTripleList(kCharacterAffectNames, kCharacterAffectCount, &l.affects, &l.chances, &l.minutes,
                               &l.modifiers, &l.count);
  } else if (equalsIgnoreCase(key, "DAMAGETARGETMIN")) {
    reader.readInt16Array(mDamageTargetMin, kVitalCount);
  } else if (equalsIgnoreCase(key, "DAMAGETARGETMAX")) {
    reader.readInt16Array(mDamageTargetMax, kVitalCount);
  } else if (equalsIgnoreCase(key, "FLAGS")) {
    // An unknown flag name ends the list at once, its value unread.
    while (!reader.atEnd()) {
      reader.readWord(gTokenBuffer);
      if (gTokenBuffer[0] == '~') break;
      int32_t flag = indexOfName(gTokenBuffer, kSkillFlagNames, kSkillFlagCount);
      // What follows an unknown flag is handed back to readRecord as keys. With "Other 5 Vorpal 2
      // ~" the words from 5 onward match no key and are passed over, so Vorpal is not set.
      if (flag >= kSkillFlagCount) break;
      reader.readInt(&gLastInteger);
      mFlagValues[flag] = int16_t(gLastInteger);
    }
  } else if (equalsIgnoreCase(key, "NEG")) {
    reader.readInt(&gLastInteger);
    // Any nonzero number is stored as 1. skillPolarity turns this into -1, and a stored 0 into 1.
    mNegative = gLastInteger != 0 ? 1 : 0;
  } else {
    return false;
  }
  return true;
}

void CEffectSkill::describeInto(CStringList& list) const { describeEffect(list); }

void CEffectSkill::describeEffect(CStringList& list) const {
  describeAction(list);
  list.append("Influence:", true, '\n');
  // Numbers outside the name table are left out of the text rather than used as an index.
  for (int i = 0; i < mDamageTypeCount; ++i)
    if (mDamageTypes[i] >= 0 && mDamageTypes[i] < kDamageTypeCount)
      list.append(kDamageTypeNames[mDamageTypes[i]], true, ' ');
  appendVitalEffects(mDamageTargetMin, mDamageTargetMax, list);
  if (mImposedAreaAffects.count > 0) {
    list.append("Imposes area affects:", true, '\n');
    appendAffectNames(mImposedAreaAffects.affects, mImposedAreaAffects.count, true, list);
  }
  if (mImposedCharacterAffects.count > 0) {
    list.append("Imposes character affects:", true, '\n');
    appendAffectNames(mImposedCharacterAffects.affects, mImposedCharacterAffects.count, false, list);
  }
}

CWeaponAttackSkill::~CWeaponAttackSkill() { std::free(mWeaponTypes); }

// A skill without a weapon type list allows no type at all.
bool CWeaponAttackSkill::allowsWeaponType(int32_t weaponType) const {
  return contains(mWeaponTypes, mWeaponTypeCount, weaponType);
}

bool CWeaponAttackSkill::readKey(CTokenReader& reader, const char* key) {
  if (CEffectSkill::readKey(reader, key)) return true;
  if (equalsIgnoreCase(key, "WEAPONTYPES")) {
    readWeaponTypeList(reader, &mWeaponTypes, &mWeaponTypeCount);
  } else if (equalsIgnoreCase(key, "DAMAGEPERC")) {
    reader.readInt(&gLastInteger);
    mDamagePercent = int16_t(gLastInteger);
  } else {
    return false;
  }
  return true;
}

void CWeaponAttackSkill::describeInto(CStringList& list) const {
  describeEffect(list);
  appendWeaponTypes(mWeaponTypes, mWeaponTypeCount, list);
  if (mDamagePercent != 0) {
    char text[64];
    std::snprintf(text, sizeof text, "Modifies weapon damage by %d%%", mDamagePercent);
    list.append(text, true, '\n');
  }
}

bool CSummonSkill::readKey(CTokenReader& reader, const char* key) {
  if (CActionSkill::readKey(reader, key)) return true;
  if (equalsIgnoreCase(key, "SUMMONRACE")) {
    readName(reader, mSummonRace, sizeof mSummonRace);
  } else if (equalsIgnoreCase(key, "SUMMONCLASS")) {
    readName(reader, mSummonClass, sizeof mSummonClass);
  } else if (equalsIgnoreCase(key, "ADDLEVEL")) {
    // This and the other small numbers below go through readSmall, so the data has to stay within
    // -128 to 127.
    mAddLevel = readSmall(reader);
  } else if (equalsIgnoreCase(key, "INITSKILLLEVELS")) {
    mInitSkillLevels = readSmall(reader);
  } else if (equalsIgnoreCase(key, "SKILLPERLEVEL")) {
    mSkillPerLevel = readSmall(reader);
  } else if (equalsIgnoreCase(key, "LEVELSPERMONSTER")) {
    mLevelsPerMonster = readSmall(reader);
  } else if (equalsIgnoreCase(key, "MAXMONSTERS")) {
    mMaxMonsters = readSmall(reader);
  } else if (equalsIgnoreCase(key, "MODEL")) {
    readName(reader, mModel, sizeof mModel);
  } else {
    return false;
  }
  return true;
}

CWeaponSkill::~CWeaponSkill() { std::free(mWeaponTypes); }

bool CWeaponSkill::handlesWeaponType(int32_t weaponType) const {
  return contains(mWeaponTypes, mWeaponTypeCount, weaponType);
}

bool CWeaponSkill::readKey(CTokenReader& reader, const char* key) {
  if (CSkill::readKey(reader, key)) return true;
  if (!equalsIgnoreCase(key, "WEAPONTYPES")) return false;
  readWeaponTypeList(reader, &mWeaponTypes, &mWeaponTypeCount);
  return true;
}

void CWeaponSkill::describeInto(CStringList& list) const {
  describeBase(list);
  list.append("Skill in handling weapon", true, '\n');
  appendWeaponTypes(mWeaponTypes, mWeaponTypeCount, list);
}

// Does not call describeBase, so the usual skill and school lines are absent and the single
// sentence replaces them.
void CImprovementSkill::describeInto(CStringList& list) const {
  char key[kGameLogBuffer];
  appendFormat(list, '\n', "Improving skills of %s school.", displayName("SkillNames.", mSchool, key, sizeof key));
}

void appendVitalEffects(const int16_t minimum[kVitalCount], const int16_t maximum[kVitalCount],
                        CStringList& list) {
  // The sign of the total over all vitals chooses one heading for the whole list, with time
  // counted the other way round. HP of -10 to -5 alone sums to -15, giving "Restores:" and, after
  // the flip, 5-10. In a mixed effect the minority keeps a minus sign: 10 to 20 on one vital and
  // -3 on another appear as 10-20 and -3 under "Damages:".
  int32_t magnitude = 0;
  int32_t sum = 0;
  for (int v = 0; v < kVitalCount; ++v) {
    magnitude += std::abs(minimum[v]) + std::abs(maximum[v]);
    sum += (v == vtTime ? -1 : 1) * (minimum[v] + maximum[v]);
  }
  // A sum of 0 gives no heading to show the numbers under.
  if (magnitude == 0 || sum == 0) return;
  int32_t sign = sum > 0 ? 1 : -1;
  list.append(sign > 0 ? "Damages:" : "Restores:", true, '\n');
  bool first = true;
  for (int v = 0; v < kVitalCount; ++v) {
    if (minimum[v] == 0 && maximum[v] == 0) continue;
    int32_t a = minimum[v] * sign;
    int32_t b = maximum[v] * sign;
    // Time is shown as a plain amount whichever heading was chosen, since its sign runs against
    // that of the other vitals.
    if (v == vtTime) {
      a = std::abs(a);
      b = std::abs(b);
    }
    // Flipping signs or taking absolute values can reverse the range: -30 to -10 becomes 30 and 10
    // and has to be turned round before printing.
    if (a > b) std::swap(a, b);
    char text[64];
    if (a == b)
      std::snprintf(text, sizeof text, "%s: %d", kVitalNames[v], a);
    else
      std::snprintf(text, sizeof text, "%s: %d-%d", kVitalNames[v], a, b);
    list.append(text, true, first ? '\n' : ' ');
    first = false;
  }
}

// ---- CSkillCatalog ----

CSkillCatalog::CSkillCatalog()
    : mLists{COwningPtrList<CSkill>{true}, COwningPtrList<CSkill>{true}, COwningPtrList<CSkill>{true},
             COwningPtrList<CSkill>{true}, COwningPtrList<CSkill>{true}} {}

// Skill sets hold positions in these lists, not pointers. After clearing, their entries resolve to
// null until the lists are refilled, and then to whatever skill stands at that position.
void CSkillCatalog::clear() {
  for (auto& list : mLists) list.clear();
}

// Adds to what the lists already hold, so several files can be read one after another. A file that
// gives no reader changes nothing. A word starting with '$' between records ends the reading.
void CSkillCatalog::readFile(const char* path) {
  CTokenReader* reader = readDataFile(path);
  if (!reader) return;
  while (!reader->atEnd()) {
    reader->readWord(gTokenBuffer);
    if (gTokenBuffer[0] == '$') break;
    if (!equalsIgnoreCase(gTokenBuffer, "#SKILL")) continue;
    reader->readWord(gTokenBuffer);
    if (gTokenBuffer[0] == '$') break;
    int32_t kind = skNone;
    for (int k = 0; k < kSkillKindCount; ++k)
      if (equalsIgnoreCase(gTokenBuffer, kSkillKindNames[k])) kind = k;
    CSkill* skill = nullptr;
    switch (kind) {
      case skBasicMagic: skill = new CBasicMagicSkill; break;
      case skSummon: skill = new CSummonSkill; break;
      case skWeapon: skill = new CWeaponSkill; break;
      case skWeaponAttack: skill = new CWeaponAttackSkill; break;
      case skImprovement: skill = new CImprovementSkill; break;
      // The continue belongs to the while loop: the words of a record of unknown kind are passed
      // over until the next #SKILL.
      default: continue;
    }
    if (!skill) break;
    skill->readRecord(*reader);
    // Must follow readRecord, because append registers the weapon types that the record has just
    // filled in. The catalog owns the skill from here on and deletes it if its kind is not valid,
    // so the pointer is not used again.
    append(skill);
    // gKeyBuffer still holds the last key word of the record, so this catches a '$' that closed
    // the data where #END was expected.
    if (gKeyBuffer[0] == '$') break;
  }
  delete reader;
}

bool CSkillCatalog::append(CSkill* skill) {
  int32_t kind = skill->kind();
  if (!isKind(kind)) {
    delete skill;
    return false;
  }
  mLists[kind].add(skill);
  int32_t count = mLists[kind].getCount();
  // Ids count from 1 within a kind: the first skill of kind 0 gets 1001, the third of kind 2 gets
  // 3003, and 0 stays free to mean no skill. The number depends on reading order. Ids of different
  // kinds stay apart only while a kind has at most 1000 skills, since number 1001 of kind 0 would
  // get 2001.
  skill->setId(1000 * (kind + 1) + count);
  if (kind == skWeapon) {
    auto* weapon = static_cast<CWeaponSkill*>(skill);
    for (int i = 0; i < weapon->mWeaponTypeCount; ++i)
      setWeaponSkill(gWeaponTypes, weapon->mWeaponTypes[i], int16_t(count - 1));
  }
  return true;
}

// A kind or index out of range gives null, which covers the skNone and -1 of set entries whose
// skill is unknown.
CSkill* CSkillCatalog::skill(int32_t kind, int32_t index) const {
  if (!isKind(kind) || index < 0 || index >= mLists[kind].getCount()) return nullptr;
  return mLists[kind].at(index);
}

// Compares with case, unlike CSkillSet::positionOf. If a name occurs twice, the lower kind and
// then the earlier entry wins. On failure, or for a null name, index becomes -1 but kind is left
// as it was, so callers set it beforehand.
CSkill* CSkillCatalog::findByName(const char* name, int32_t* kind, int16_t* index) const {
  for (int k = 0; k < kSkillKindCount && name; ++k)
    for (int i = 0; i < mLists[k].getCount(); ++i)
      if (std::strcmp(mLists[k].at(i)->name(), name) == 0) {
        *kind = k;
        *index = int16_t(i);
        return mLists[k].at(i);
      }
  gameLogFormat("Unknown skill : %s\n", name ? name : "");
  *index = -1;
  return nullptr;
}

// Treats the lists as one long row in order of kind. With 4 skills in the first list and 3 in the
// second, position 5 becomes 5 - 4 = 1, the second entry of the second list.
CSkill* CSkillCatalog::skillAtPosition(int32_t position) const {
  if (position < 0) return nullptr;
  for (const auto& list : mLists) {
    if (position < list.getCount()) return list.at(position);
    position -= list.getCount();
  }
  return nullptr;
}

CSkill* CSkillCatalog::findById(int32_t id) const {
  for (const auto& list : mLists)
    for (int i = 0; i < list.getCount(); ++i)
      if (list.at(i)->id() == id) return list.at(i);
  return nullptr;
}

// Gives 0 for a skill without effects, -1 for a negative one and 1 otherwise. For id 0 or an
// unknown id the value is left untouched, so the caller's starting value stands.
void skillPolarity(int32_t id, int32_t* value) {
  const CSkill* skill = id != 0 ? gSkillCatalog.findById(id) : nullptr;
  if (!skill) return;
  if (!skill->isEffect())
    *value = 0;
  else
    *value = static_cast<const CEffectSkill*>(skill)->mNegative ? -1 : 1;
}

const char* skillDisplayName(int32_t id) {
  if (id == 0) return "no skill";
  const CSkill* skill = gSkillCatalog.findById(id);
  if (!skill) return "Unknown skill";
  char key[kGameLogBuffer];
  return displayName("SkillNames.", skill->name(), key, sizeof key);
}

// ---- CSkillSet ----

void CSkillSet::clear() {
  release();
  mCount = 0;
}

// Leaves mCount as it is. A set that lives on has to go through clear, or its count would promise
// entries that are gone.
void CSkillSet::release() { freeFields(mIndices, mKinds, mLevels, mUsable); }

bool CSkillSet::copyFrom(const CSkillSet& other) {
  if (&other == this) return true;
  const int32_t count = other.mCount;
  if (count == 0) {
    clear();
    return true;
  }
  // Each array sized once to the other's count (a battle copy reuses its own).
  if (!sizeArray(&mIndices, count) || !sizeArray(&mKinds, count) || !sizeArray(&mLevels, count) ||
      !sizeArray(&mUsable, count)) {
    // Some arrays may already have been resized while mCount still holds the old count, so the set
    // is emptied rather than left half changed.
    clear();
    return false;
  }
  std::memcpy(mIndices, other.mIndices, sizeof *mIndices * size_t(count));
  std::memcpy(mKinds, other.mKinds, sizeof *mKinds * size_t(count));
  std::memcpy(mLevels, other.mLevels, sizeof *mLevels * size_t(count));
  std::memcpy(mUsable, other.mUsable, sizeof *mUsable * size_t(count));
  mCount = count;
  return true;
}

bool CSkillSet::contains(int32_t index, int32_t kind) const {
  for (int32_t i = 0; i < mCount; ++i)
    if (mIndices[i] == index && mKinds[i] == kind) return true;
  return false;
}

// A skill already in the set counts as success and keeps its old level; the new one is ignored.
bool CSkillSet::add(int32_t index, int32_t kind, int16_t level) {
  if (contains(index, kind)) return true;
  // All four arrays are grown before anything is written. If one fails, mCount has not moved and
  // the set still reads as before.
  if (!growArray(&mIndices, mCount) || !growArray(&mKinds, mCount) || !growArray(&mLevels, mCount) ||
      !growArray(&mUsable, mCount))
    return false;
  // A weapon skill starts at 10 at least once it has any level: 5 becomes 10, while 0 and 12 stay.
  // setLevel does not apply this minimum.
  if (kind == skWeapon && level >= 1 && level <= 9) level = 10;
  mIndices[mCount] = index;
  mKinds[mCount] = kind;
  mLevels[mCount] = level;
  mUsable[mCount] = kUsableOnAdding;
  ++mCount;
  return true;
}

bool CSkillSet::addByName(const char* name, int16_t level) {
  int32_t kind = skNone;
  int16_t index = -1;
  if (!gSkillCatalog.findByName(name, &kind, &index)) return false;
  return add(index, kind, level);
}

CSkill* CSkillSet::skillAt(int32_t position) const {
  return isPosition(position) ? gSkillCatalog.skill(mKinds[position], mIndices[position]) : nullptr;
}

// Levels are capped at kMaxLevel but have no lower limit here. A position outside the set is
// ignored.
void CSkillSet::setLevel(int32_t position, int16_t level) {
  if (isPosition(position)) mLevels[position] = level < kMaxLevel ? level : kMaxLevel;
}

// Returns the place within this set, not the catalog index. Entries without a catalog skill are
// passed over.
int16_t CSkillSet::positionOf(const char* name) const {
  for (int32_t i = 0; i < mCount; ++i) {
    const CSkill* skill = skillAt(i);
    if (skill && equalsIgnoreCase(skill->name(), name)) return int16_t(i);
  }
  return -1;
}

// Writes the tag, the count, then all names, all levels and all usable flags; load reads in the
// same order. Names are stored instead of indices because an index changes when the catalog is
// read in another order.
bool CSkillSet::save(COutputStream& out) const {
  if (!writeSaveData("SKLS", 4, 1, out) || !writeSaveInt32(mCount, out)) return false;
  if (mCount <= 0) return true;
  for (int32_t i = 0; i < mCount; ++i) {
    const CSkill* skill = skillAt(i);
    // An entry without a skill still writes a name, an empty one, so that there are as many names
    // as levels and flags.
    if (!writeCountedString(skill ? skill->name() : "", out)) return false;
  }
  for (int32_t i = 0; i < mCount; ++i)
    if (!writeSaveInt16(mLevels[i], out)) return false;
  return writeSaveData(mUsable, 1, uint32_t(mCount), out);
}

bool CSkillSet::load(CInputStream& in) {
  char tag[4] = {};
  if (!readSaveData(tag, 1, 4, in) || std::memcmp(tag, "SKLS", 4) != 0) {
    gameLog("ERROR in skills");
    return false;
  }
  // Comes after the tag check: a wrong tag leaves the set as it was, whereas a later failure
  // leaves it empty.
  clear();
  int32_t count = 0;
  if (!readSaveInt32(&count, in)) {
    gameLog("ERROR in skills: the data ends early");
    return false;
  }
  if (count <= 0) return true;
  // Each entry takes at least a name length, a level and a flag.
  if (uint32_t(count) > bytesLeft(in) / 5) {
    gameLogFormat("ERROR in skills: count %d", count);
    return false;
  }
  size_t n = size_t(count);
  mIndices = static_cast<int32_t*>(std::malloc(n * sizeof(int32_t)));
  mKinds = static_cast<int32_t*>(std::malloc(n * sizeof(int32_t)));
  mLevels = static_cast<int16_t*>(std::malloc(n * sizeof(int16_t)));
  mUsable = static_cast<uint8_t*>(std::malloc(n));
  bool good = mIndices && mKinds && mLevels && mUsable;
  for (size_t i = 0; good && i < n; ++i) {
    char name[CSkill::kNameSize * 2];
    int16_t length = 0;
    // A name longer than the data left is corrupt.
    good = readSaveInt16(&length, in) && length >= 0 && uint32_t(length) <= bytesLeft(in);
    if (!good) break;
    // One byte is kept for the terminator. The rest of a longer name is read and dropped below, so
    // that the stream stands at the next name.
    size_t keep = size_t(length) < sizeof name - 1 ? size_t(length) : sizeof name - 1;
    good = readSaveData(name, 1, uint32_t(keep), in);
    name[keep] = 0;
    for (size_t skip = keep; good && skip < size_t(length); ++skip) {
      char byte;
      good = readSaveData(&byte, 1, 1, in);
    }
    int32_t kind = skNone;
    int16_t index = -1;
    gSkillCatalog.findByName(name, &kind, &index);
    // A name the catalog does not know keeps its slot with -1 and skNone. Dropping it would shift
    // the levels and flags that follow against their skills.
    mIndices[i] = index;
    mKinds[i] = index >= 0 ? kind : skNone;
  }
  for (size_t i = 0; good && i < n; ++i) good = readSaveInt16(&mLevels[i], in);
  good = good && readSaveData(mUsable, 1, uint32_t(n), in);
  if (!good) {
    gameLog("ERROR in skills: the data ends early");
    clear();
    return false;
  }
  // Set last, so the set counts as empty until all four arrays are filled.
  mCount = count;
  return true;
}
