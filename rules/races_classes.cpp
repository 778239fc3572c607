/*
 * Builds the race and class registries from text files and finds their entries by name. A list
 * file names one file per definition; a shared section reader walks each of those and hands every
 * key inside the wanted section to the definition's readKey, which takes the key's values from the
 * same reader. Skills are resolved through gSkillCatalog and materials through gMaterials during
 * this reading, so both must be filled first.
 */
#include "rules/races_classes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rules/affects.h"
#include "rules/service_calls.h"
#include "rules/token_reader.h"

// A word's position here is the value that readEnumeration stores, so reordering the table changes
// the meaning of mObjective.
const char* const kObjectiveNames[kObjectiveCount] = {"Life", "Balance", "Death", "None"};
const char* const kDispositionNames[kDispositionCount] = {"Magic", "Warrior", "Both"};

COwningPtrList<CRaceDefinition> gRaces(true);
COwningPtrList<CClassDefinition> gClasses(true);

namespace {

// Reads the sections of the file into the definition, key by key.
template <class Definition>
bool readSections(const char* path, const char* section, Definition& definition) {
  CTokenReader* reader = readDataFile(path);
  if (!reader) return false;
  // Words outside the wanted section are ignored. A '#' word that is neither the section's name
  // nor "#END" stops the reading, while a section that opens again after "#END" adds to the same
  // definition.
  bool inside = false;
  while (!reader->atEnd()) {
    reader->readWord(gKeyBuffer);
    if (gKeyBuffer[0] == '#') {
      if (equalsIgnoreCase(gKeyBuffer, section))
        inside = true;
      else if (equalsIgnoreCase(gKeyBuffer, "#END"))
        inside = false;
      else
        break;
    } else if (inside) {
      // readKey must consume exactly the values of its key. A key it does not know consumes
      // nothing, so the values that follow are offered as keys in turn.
      definition.readKey(*reader, gKeyBuffer);
    }
  }
  delete reader;
  return true;
}

// SKILL and FSKILL: a skill name and n, added at level -n. The position of the
// skill in the set, or -1 when it is unknown.
int32_t readSkill(CTokenReader& reader, CSkillSet& skills) {
  // The name is kept in a local buffer because it is needed again for the catalog lookup after the
  // integer has been read.
  char name[kTokenBufferSize];
  reader.readWord(name);
  reader.readInt(&gLastInteger);
  // The file gives a positive number and the set stores its negative: 5 in the file is added as
  // level -5.
  if (!skills.addByName(name, int16_t(-gLastInteger))) return -1;
  int32_t kind = skNone;
  int16_t index = -1;
  // The set is searched by what the catalog knows of the name; index and kind must both agree for
  // an entry to count as this skill.
  gSkillCatalog.findByName(name, &kind, &index);
  for (int32_t i = 0; i < skills.count(); ++i)
    if (skills.indexAt(i) == index && skills.kindAt(i) == kind) return i;
  return -1;
}

int32_t readEnumeration(CTokenReader& reader, const char* const* names, int32_t size) {
  reader.readWord(gTokenBuffer);
  return indexOfName(gTokenBuffer, names, size);
}

// The prefix and the name form the lookup key: "RaceNames." with a race named Elf asks for
// "RaceNames.Elf".
const char* displayText(const char* prefix, const char* name) {
  char key[kGameLogBuffer];
  std::snprintf(key, sizeof key, "%s%s", prefix, name);
  return lookupText(key);
}

template <class Definition>
void loadDefinitions(const char* folder, const char* list, COwningPtrList<Definition>& registry) {
  char path[kGameLogBuffer];
  std::snprintf(path, sizeof path, "%s/%s", folder, list);
  CTokenReader* reader = readDataFile(path);
  if (!reader) return;
  while (!reader->atEnd()) {
    // Reading a definition overwrites the shared token and key buffers while this list is still
    // open, so the loop keeps the file name in a buffer of its own.
    char file[kTokenBufferSize];
    reader->readWord(file);
    if (file[0] == '$') break;
    // snprintf returns the length the whole path would need, so a result of at least the buffer's
    // size means it was cut. Such an entry is skipped rather than opened under a shortened name.
    if (std::snprintf(path, sizeof path, "%s/%s", folder, file) >= int(sizeof path)) {
      gameLogFormat("File name too long in %s: %.40s...", list, file);
      continue;
    }
    auto* definition = new Definition;
    if (!definition) break;
    definition->read(path);
    registry.add(definition);
  }
  delete reader;
}

template <class Definition>
int16_t findDefinition(const COwningPtrList<Definition>& registry, const char* name) {
  // A null name ends the loop before the first comparison. Names compare with case, unlike the
  // keys in the files, and the first of two equal names wins.
  for (int i = 0; i < registry.getCount() && name; ++i)
    if (std::strcmp(registry.at(i)->mName, name) == 0) return int16_t(i);
  return -1;
}

}  // namespace

// ---- CRaceDefinition ----

CRaceDefinition::~CRaceDefinition() {
  freeStringArray(mClasses, mClassCount);
  std::free(mAffects);
}

bool CRaceDefinition::read(const char* path) { return readSections(path, "#RACE", *this); }

const char* CRaceDefinition::displayName() const { return displayText("RaceNames.", mName); }

// Each branch takes its own values from the reader. SKILL may be repeated, one skill at a time,
// and its position is not needed because a race marks no favoured skills.
void CRaceDefinition::readKey(CTokenReader& reader, const char* key) {
  if (equalsIgnoreCase(key, "NAME")) {
    readName(reader, mName, sizeof mName);
  } else if (equalsIgnoreCase(key, "SKILL")) {
    readSkill(reader, mSkills);
  } else if (equalsIgnoreCase(key, "MAXSTATS")) {
    reader.readInt32Array(mStatMaxima, kStatCount);
  } else if (equalsIgnoreCase(key, "STATBASE")) {
    reader.readInt32Array(mStatBase, kStatCount);
  } else if (equalsIgnoreCase(key, "RESISTS")) {
    reader.readInt16Array(mResists, kDamageTypeCount);
  } else if (equalsIgnoreCase(key, "AFFECTS")) {
    reader.readIndexList(kCharacterAffectNames, kCharacterAffectCount, &mAffects, &mAffectCount);
  } else if (equalsIgnoreCase(key, "BODYSLOTS")) {
    mBodySlots.read(reader);
  } else if (equalsIgnoreCase(key, "CLASSES")) {
    reader.readNameList(&mClasses, &mClassCount);
  } else if (equalsIgnoreCase(key, "MATERIALS")) {
    mMaterials.read(reader);
  }
}

// ---- CClassDefinition ----

bool CClassDefinition::read(const char* path) { return readSections(path, "#CLASS", *this); }

const char* CClassDefinition::displayName() const { return displayText("JobNames.", mName); }

void CClassDefinition::readKey(CTokenReader& reader, const char* key) {
  if (equalsIgnoreCase(key, "NAME")) {
    readName(reader, mName, sizeof mName);
  } else if (equalsIgnoreCase(key, "SKILL")) {
    readSkill(reader, mSkills);
  } else if (equalsIgnoreCase(key, "FSKILL")) {
    // The skill joins the ordinary set first and is then marked as favoured, so an unknown one
    // takes up none of the favoured places.
    int32_t position = readSkill(reader, mSkills);
    if (position < 0) return;
    // Ten places: a further favoured skill stays an ordinary one.
    if (mFavouredSkillCount >= kMaxFavouredSkills) {
      gameLogFormat("Too many favoured skills in class %s", mName);
      return;
    }
    // What is stored is a position in mSkills, not a catalog index, so it holds only while the
    // order of that set stays the same.
    mFavouredSkills[mFavouredSkillCount++] = position;
  } else if (equalsIgnoreCase(key, "PRIMESTAT")) {
    mPrimeStat = readEnumeration(reader, kStatNames, kStatCount);
  } else if (equalsIgnoreCase(key, "RATES")) {
    reader.readInt32Array(mVitalRates, kVitalCount);
  } else if (equalsIgnoreCase(key, "DFRATE")) {
    reader.readInt32Array(mDefenceRates, kCombatValueCount);
  } else if (equalsIgnoreCase(key, "STATMOD")) {
    reader.readInt32Array(mStatModifiers, kStatCount);
  } else if (equalsIgnoreCase(key, "OBJECTIVE")) {
    mObjective = readEnumeration(reader, kObjectiveNames, kObjectiveCount);
  } else if (equalsIgnoreCase(key, "DISPOSITION")) {
    mDisposition = readEnumeration(reader, kDispositionNames, kDispositionCount);
  } else if (equalsIgnoreCase(key, "FORCESOURCE")) {
    mForceSource = readEnumeration(reader, kForceSourceNames, kForceSourceCount);
  } else if (equalsIgnoreCase(key, "MATERIALS")) {
    mMaterials.read(reader);
  }
}

// ---- registries ----

void loadRaces(const char* folder, const char* list) { loadDefinitions(folder, list, gRaces); }
void loadClasses(const char* folder, const char* list) { loadDefinitions(folder, list, gClasses); }

// A null name is logged as an empty one and gives -1, and so does a search before the races are
// loaded; callers must test for a negative position before indexing gRaces.
int16_t findRace(const char* name) {
  int16_t position = findDefinition(gRaces, name);
  if (position < 0) gameLogFormat("Unknown race: %s\n", name ? name : "");
  return position;
}

int16_t findClass(const char* name) {
  int16_t position = findDefinition(gClasses, name);
  if (position < 0) gameLogFormat("Unknown class: %s\n", name ? name : "");
  return position;
}
