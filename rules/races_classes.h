// Races and classes (jobs in the display texts): the two definitions every game
// character is built from. A race gives the starting stats and their maxima, resists,
// native affects, body slots, the classes open to it and material preferences; a
// class gives stat modifiers, vital and defence rates, a prime stat, an objective, a
// disposition, a force source and favoured skills. Both grant skills: an entry of
// level -n comes to a character at level n.
//
// Each is read from its own file, listed in a list file, into a registry for the
// program's life; characters refer to them by position (int16, -1 for none).
//
// File layout: any text, "#RACE" (or "#CLASS"), keys in any order (any case; other
// tokens skipped), "#END". Keys outside a section are skipped; any other "#" word
// ends the file; several sections fill the same definition.
#pragma once

#include <cstdint>

#include "rules/body_slots.h"
#include "rules/materials.h"
#include "rules/owning_ptr_list.h"
#include "rules/rule_names.h"
#include "rules/skills.h"

class CTokenReader;

enum EObjective : int32_t { obLife, obBalance, obDeath, obNone };
enum EDisposition : int32_t { dpMagic, dpWarrior, dpBoth };

constexpr int kObjectiveCount = 4;
constexpr int kDispositionCount = 3;
extern const char* const kObjectiveNames[kObjectiveCount];
extern const char* const kDispositionNames[kDispositionCount];

class CRaceDefinition {
 public:
  static constexpr int kNameSize = 32;

  CRaceDefinition() = default;
  ~CRaceDefinition();
  CRaceDefinition(const CRaceDefinition&) = delete;
  CRaceDefinition& operator=(const CRaceDefinition&) = delete;

  // False when the file cannot be read; the definition keeps what it held.
  bool read(const char* path);
  // The text of "RaceNames." + name.
  const char* displayName() const;

  CSkillSet mSkills;
  CBodySlotSet mBodySlots;
  CMaterialValueList mMaterials;
  char mName[kNameSize] = "noname";
  int16_t mResists[kDamageTypeCount] = {};
  int16_t* mAffects = nullptr;
  int8_t mAffectCount = 0;
  int32_t mStatBase[kStatCount] = {};
  int32_t mStatMaxima[kStatCount] = {};
  char** mClasses = nullptr;
  int8_t mClassCount = 0;

  // The values of one key of the section; other tokens are skipped.
  void readKey(CTokenReader& reader, const char* key);
};

class CClassDefinition {
 public:
  static constexpr int kNameSize = 32;
  static constexpr int kMaxFavouredSkills = 10;

  CClassDefinition() = default;
  CClassDefinition(const CClassDefinition&) = delete;
  CClassDefinition& operator=(const CClassDefinition&) = delete;

  bool read(const char* path);
  // The text of "JobNames." + name.
  const char* displayName() const;

  CSkillSet mSkills;
  CMaterialValueList mMaterials;
  char mName[kNameSize] = "noname";
  int32_t mObjective = kObjectiveCount;
  int32_t mDisposition = kDispositionCount;
  int32_t mForceSource = kForceSourceCount;
  // HP, MANA, STAMINA, TIME.
  int32_t mVitalRates[kVitalCount] = {};
  // DEF, MDEF, ATK, MATK.
  int32_t mDefenceRates[kCombatValueCount] = {};
  int32_t mStatModifiers[kStatCount] = {};
  int32_t mPrimeStat = kStatCount;
  // Positions in the class's skill set.
  int32_t mFavouredSkills[kMaxFavouredSkills] = {};
  int32_t mFavouredSkillCount = 0;

  // The values of one key of the section; other tokens are skipped.
  void readKey(CTokenReader& reader, const char* key);
};

extern COwningPtrList<CRaceDefinition> gRaces;
extern COwningPtrList<CClassDefinition> gClasses;

// Every token of folder/list up to one that begins with "$" names a file of the
// folder, read into a new definition appended to the registry; one that cannot be
// read is appended with its defaults.
void loadRaces(const char* folder, const char* list);
void loadClasses(const char* folder, const char* list);
// Exact names; -1 and "Unknown race: %s" ("Unknown class: %s") when there is none.
int16_t findRace(const char* name);
int16_t findClass(const char* name);
