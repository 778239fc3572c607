// Affect templates: the lasting conditions of battle areas (38 area affects) and of
// characters (42 character affects). The affects are fixed by name; the data files
// give their rules: what they change, and how they meet other affects (required,
// preventing, supporting, remissive, competing, removed, converted, mixed).
//
// The registry holds 80 positions, 0..37 the area affects, 38..79 the character
// affects; a position without a record in the data stays null, and every rule that
// meets it skips it.
//
// Files: "world/aff_glob.lst" holds "#GAFF" records, "world/aff_char.lst" "#CAFF"
// records, each up to "#END"; "$" between records ends the file. Keys in any order
// (any case; other tokens are skipped):
//   NAME                          the affect's name among those of the file's kind
//   REQUIREDAFF PREVENTINGAFF     "~"-lists of affect names
//   COMPETEAFF REMOVEAFF
//   SUPPORTINGAFF REMISSIVEAFF    "~"-lists of affect name and percentage
//   CONVERTAFF MIXINGAFF          "~"-lists of affect name pairs
//   VITDAMPERTICK                 4 integers (HP MANA STAMINA TIME)
//   DAMAGETYPE                    "~"-list of damage type names
//   STATMOD / DFMOD               8 / 4 integers
//   RESISTMOD                     "~"-list of damage type name and integer
//   NATIVERACES NATIVECLASSES     "~"-lists of name and number
//   Neg                           1 integer
// Affect names in lists are of the record's kind; an unknown one is logged and left
// out. A record enters the registry at the position of its (last) NAME when it ends,
// replacing an earlier one of that name; a record without a known name is dropped.
//
// Sections: ---- names ----, ---- CAffectDefinition ----, ---- CAffectRegistry ----
#pragma once

#include <cstdint>

#include "rules/rule_names.h"

class CTokenReader;

// ---- names ----

constexpr int kAreaAffectCount = 38;
constexpr int kCharacterAffectCount = 42;
constexpr int kAffectRegistrySize = kAreaAffectCount + kCharacterAffectCount;

extern const char* const kAreaAffectNames[kAreaAffectCount];
extern const char* const kCharacterAffectNames[kCharacterAffectCount];

enum EAffectKind : int32_t { akCharacter = 0, akArea = 1, akReading = 2 };

// ---- CAffectDefinition ----

// Lists of a definition: C runtime arrays with a signed-byte count. Affect positions
// are within the definition's kind (0..37 or 0..41).
struct CAffectIndexList {
  int16_t* affects = nullptr;
  int8_t count = 0;
};
struct CAffectValueList {
  int16_t* affects = nullptr;
  int16_t* values = nullptr;
  int8_t count = 0;
};
struct CAffectPairList {
  int16_t* first = nullptr;
  int16_t* second = nullptr;
  int8_t count = 0;
};
struct CDamageTypeList {
  int32_t* types = nullptr;
  int16_t* values = nullptr;
  int8_t count = 0;
};
struct CNativeFactorList {
  char** names = nullptr;
  float* factors = nullptr;
  int8_t count = 0;
};

class CAffectDefinition {
 public:
  CAffectDefinition() = default;
  ~CAffectDefinition();
  CAffectDefinition(const CAffectDefinition&) = delete;
  CAffectDefinition& operator=(const CAffectDefinition&) = delete;

  // Reads the keys of one record after its section word, up to "#END" or the end of
  // the data, with the affect names of its kind. The position its NAME names, or -1.
  int32_t read(CTokenReader& reader, EAffectKind kind);

  // For each native race entry named exactly as the race, factor *= its number; then
  // the same for the classes. A negative factor turns into its magnitude with sign -1.
  void nativeMultiplier(const char* race, const char* characterClass, float* factor, int16_t* sign) const;

  const CAffectIndexList& required() const { return mRequired; }
  const CAffectIndexList& preventing() const { return mPreventing; }
  const CAffectValueList& supporting() const { return mSupporting; }
  const CAffectValueList& remissive() const { return mRemissive; }
  const CAffectIndexList& competing() const { return mCompeting; }
  const CAffectIndexList& removed() const { return mRemoved; }
  // first: convert from, second: convert to.
  const CAffectPairList& conversions() const { return mConversions; }
  // first: mix with, second: mix into.
  const CAffectPairList& mixes() const { return mMixes; }
  // Taken off HP, MANA, STAMINA, TIME per tick.
  const int32_t* vitalDamagePerTick() const { return mVitalDamagePerTick; }
  // Only the types (no values).
  const CDamageTypeList& damageTypes() const { return mDamageTypes; }
  const CDamageTypeList& resistModifiers() const { return mResistModifiers; }
  const CNativeFactorList& nativeRaces() const { return mNativeRaces; }
  const CNativeFactorList& nativeClasses() const { return mNativeClasses; }
  const int16_t* statModifiers() const { return mStatModifiers; }
  // DEF, MDEF, ATK, MATK.
  const int16_t* combatModifiers() const { return mCombatModifiers; }
  // Above 0 helpful, below 0 harmful, 0 not stated.
  int8_t negative() const { return mNegative; }
  // The registry's name text; null until NAME was read.
  const char* name() const { return mName; }
  EAffectKind kind() const { return mKind; }

 private:
  CAffectIndexList mRequired;
  CAffectIndexList mPreventing;
  CAffectValueList mSupporting;
  CAffectValueList mRemissive;
  CAffectIndexList mCompeting;
  CAffectIndexList mRemoved;
  CAffectPairList mConversions;
  CAffectPairList mMixes;
  int32_t mVitalDamagePerTick[kVitalCount] = {};
  CDamageTypeList mDamageTypes;
  CDamageTypeList mResistModifiers;
  CNativeFactorList mNativeRaces;
  CNativeFactorList mNativeClasses;
  int16_t mStatModifiers[kStatCount] = {};
  int16_t mCombatModifiers[kCombatValueCount] = {};
  int8_t mNegative = 0;
  const char* mName = nullptr;
  EAffectKind mKind = akReading;
};

// ---- CAffectRegistry ----

class CAffectRegistry {
 public:
  CAffectRegistry() = default;
  ~CAffectRegistry() { clear(); }
  CAffectRegistry(const CAffectRegistry&) = delete;
  CAffectRegistry& operator=(const CAffectRegistry&) = delete;

  // Deletes every definition; every position becomes null.
  void clear();
  // Takes the definition over, deleting the one it replaces.
  void enter(int32_t position, CAffectDefinition* definition);

  // Null for a position without a record or outside 0..79.
  CAffectDefinition* at(int32_t position) const {
    return position >= 0 && position < kAffectRegistrySize ? mEntries[position] : nullptr;
  }
  // The first of the 38 area or 42 character positions.
  CAffectDefinition* const* areaAffects() const { return mEntries; }
  CAffectDefinition* const* characterAffects() const { return mEntries + kAreaAffectCount; }

 private:
  CAffectDefinition* mEntries[kAffectRegistrySize] = {};
};

// The registry of the game's data, which characters' and battle areas' sets use.
extern CAffectRegistry gAffects;

void loadAreaAffects(CAffectRegistry& registry, const char* path);
void loadCharacterAffects(CAffectRegistry& registry, const char* path);
