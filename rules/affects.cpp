/*
 * Holds the affect names in position order and fills the registry with affect templates read from
 * data files. The loader looks for section words, lets a new definition read itself up to its end
 * mark, and hands it to the registry, which owns it and deletes whatever it replaces. Area affects
 * take the first registry positions and character affects follow them. Words pass through shared
 * global buffers, so each must be used before the next read into the same buffer.
 */
#include "rules/affects.h"

#include <cstdlib>
#include <cstring>

#include "rules/token_reader.h"

// The position of a name is the index used by template lists, affect sets and the registry, so the
// order must match wherever indices are kept. Saved games hold the names themselves, so a renamed
// affect is no longer found in them.
const char* const kAreaAffectNames[kAreaAffectCount] = {
    "Grass",         "DenseGrass",   "Tropics",      "NatureForce",    "DarkSky",     "Rain",
    "Flood",         "ActiveGround", "Mud",          "Earthquake",     "Heat",        "LavaFlows",
    "Hell",          "Sultriness",   "LivelyAir",    "Hurricane",      "SunShine",    "DivinePresence",
    "HigherForce",   "UnholySong",   "BurialGround", "Frost",          "Snowfall",    "Snowstorm",
    "VenomousSphere", "ToxicArea",   "Abiocoen",     "EnergyAbundance", "PowerFlows", "WarSong",
    "Atheism",       "BlackShadow",  "DarkNight",    "MemoryHeroes",   "PaganIdol",   "AncientBreath",
    "Busido",        "LoudEcho",
};

// In the registry these follow the area affects: Curse is 1 here and 38 + 1 = 39 there.
const char* const kCharacterAffectNames[kCharacterAffectCount] = {
    "Blind",         "Curse",         "Damn",       "Poison",        "Confuse",      "Disorder",
    "Headache",      "Chilled",       "Sickness",   "Disease",       "Weaken",       "Exhausted",
    "Slow",          "Bind",          "Web",        "Stun",          "Paralyze",     "Regeneration",
    "Bless",         "Haste",         "Shield",     "StoneSkin",     "ProtectNature", "ProtectElements",
    "ProtectHoly",   "ProtectDeath",  "HolyAura",   "TrueSight",     "OpenedMind",   "GreenWound",
    "GreenWnds",     "FatalWnds",     "Healed",     "Cured",         "MentalBarrier", "GiantStrength",
    "Armor",         "IronBody",      "Mandrake",   "AntiMagic",     "Peaceful",     "Berserk",
};

namespace {

// The count goes back to 0 together with the arrays, so a freed list reads as empty.
void freeList(CAffectIndexList& list) {
  freeFields(list.affects);
  list.count = 0;
}
void freeList(CAffectValueList& list) {
  freeFields(list.affects, list.values);
  list.count = 0;
}
void freeList(CAffectPairList& list) {
  freeFields(list.first, list.second);
  list.count = 0;
}
void freeList(CDamageTypeList& list) {
  freeFields(list.types, list.values);
  list.count = 0;
}
void freeList(CNativeFactorList& list) {
  // The strings go first, while the count still tells how many there are.
  freeStringArray(list.names, list.count);
  freeFields(list.factors);
  list.count = 0;
}

// Every match multiplies, so a name listed twice with 0.5 leaves a quarter of the factor passed
// in. A null name or one without a match returns that factor unchanged. The comparison is
// case-sensitive, unlike that of the keywords.
float factorOf(const CNativeFactorList& list, const char* name, float factor) {
  if (!name) return factor;
  for (int i = 0; i < list.count; ++i)
    if (list.names[i] && std::strcmp(list.names[i], name) == 0) factor *= list.factors[i];
  return factor;
}

void loadAffects(CAffectRegistry& registry, const char* path, const char* section, EAffectKind kind) {
  CTokenReader* reader = readDataFile(path);
  if (!reader) return;
  // Definitions report a position within their kind; this offset turns it into a registry
  // position.
  int32_t base = kind == akArea ? 0 : kAreaAffectCount;
  while (!reader->atEnd()) {
    reader->readWord(gTokenBuffer);
    // A word that begins with '$' ends the data, whatever follows it. Other words outside a
    // section are skipped.
    if (gTokenBuffer[0] == '$') break;
    if (!equalsIgnoreCase(gTokenBuffer, section)) continue;
    auto* definition = new CAffectDefinition;
    if (!definition) break;
    // Reading consumes the section through its #END, so the loop goes on behind it. A negative
    // position means that no known name was given; such a definition has no place in the registry
    // and is deleted here.
    int32_t position = definition->read(*reader, kind);
    if (position >= 0)
      registry.enter(base + position, definition);
    else
      delete definition;
  }
  delete reader;
}

}  // namespace

// ---- CAffectDefinition ----

CAffectDefinition::~CAffectDefinition() {
  // The name is not freed, because it points into the constant name tables.
  freeList(mRequired);
  freeList(mPreventing);
  freeList(mSupporting);
  freeList(mRemissive);
  freeList(mCompeting);
  freeList(mRemoved);
  freeList(mConversions);
  freeList(mMixes);
  freeList(mDamageTypes);
  freeList(mResistModifiers);
  freeList(mNativeRaces);
  freeList(mNativeClasses);
}

int32_t CAffectDefinition::read(CTokenReader& reader, EAffectKind kind) {
  const char* const* names = kind == akArea ? kAreaAffectNames : kCharacterAffectNames;
  int32_t size = kind == akArea ? kAreaAffectCount : kCharacterAffectCount;
  int32_t position = -1;
  // The real kind is set only at #END, so a definition whose data ends early stays marked as being
  // read.
  mKind = akReading;
  while (!reader.atEnd()) {
    // Keys have a buffer of their own, apart from the one that receives the name. A word that
    // matches no key is passed over and the next one is tried.
    reader.readWord(gKeyBuffer);
    const char* key = gKeyBuffer;
    if (equalsIgnoreCase(key, "#END")) {
      mKind = kind;
      break;
    }
    if (equalsIgnoreCase(key, "NAME")) {
      // At the end the token buffer still holds an earlier token.
      if (reader.atEnd()) break;
      reader.readWord(gTokenBuffer);
      int32_t found = indexOfName(gTokenBuffer, names, size);
      // The lookup answers with a number outside the table for an unknown name, which becomes -1
      // here. With several NAME keys the last one decides.
      position = found < size ? found : -1;
      mName = position >= 0 ? names[position] : nullptr;
    } else if (equalsIgnoreCase(key, "REQUIREDAFF")) {
      // Lists are resolved against the names of the definition's own kind, so an area affect can
      // refer only to area affects, and its indices fit the set that uses them.
      reader.readIndexList(names, size, &mRequired.affects, &mRequired.count);
    } else if (equalsIgnoreCase(key, "PREVENTINGAFF")) {
      reader.readIndexList(names, size, &mPreventing.affects, &mPreventing.count);
    } else if (equalsIgnoreCase(key, "COMPETEAFF")) {
      reader.readIndexList(names, size, &mCompeting.affects, &mCompeting.count);
    } else if (equalsIgnoreCase(key, "REMOVEAFF")) {
      reader.readIndexList(names, size, &mRemoved.affects, &mRemoved.count);
    } else if (equalsIgnoreCase(key, "SUPPORTINGAFF")) {
      reader.readIndexValueList(names, size, &mSupporting.affects, &mSupporting.values, &mSupporting.count);
    } else if (equalsIgnoreCase(key, "REMISSIVEAFF")) {
      reader.readIndexValueList(names, size, &mRemissive.affects, &mRemissive.values, &mRemissive.count);
    } else if (equalsIgnoreCase(key, "CONVERTAFF")) {
      reader.readIndexPairList(names, size, &mConversions.first, &mConversions.second, &mConversions.count);
    } else if (equalsIgnoreCase(key, "MIXINGAFF")) {
      reader.readIndexPairList(names, size, &mMixes.first, &mMixes.second, &mMixes.count);
    } else if (equalsIgnoreCase(key, "VITDAMPERTICK")) {
      reader.readInt32Array(mVitalDamagePerTick, kVitalCount);
    } else if (equalsIgnoreCase(key, "DAMAGETYPE")) {
      reader.readDamageTypeList(&mDamageTypes.types, &mDamageTypes.count);
    } else if (equalsIgnoreCase(key, "STATMOD")) {
      reader.readInt16Array(mStatModifiers, kStatCount);
    } else if (equalsIgnoreCase(key, "DFMOD")) {
      reader.readInt16Array(mCombatModifiers, kCombatValueCount);
    } else if (equalsIgnoreCase(key, "RESISTMOD")) {
      reader.readDamageTypeValueList(&mResistModifiers.types, &mResistModifiers.values, &mResistModifiers.count);
    } else if (equalsIgnoreCase(key, "NATIVERACES")) {
      reader.readNameFloatList(&mNativeRaces.names, &mNativeRaces.factors, &mNativeRaces.count);
    } else if (equalsIgnoreCase(key, "NATIVECLASSES")) {
      reader.readNameFloatList(&mNativeClasses.names, &mNativeClasses.factors, &mNativeClasses.count);
    } else if (equalsIgnoreCase(key, "Neg")) {
      reader.readInt(&gLastInteger);
      mNegative = int8_t(gLastInteger);
    }
  }
  return position;
}

void CAffectDefinition::nativeMultiplier(const char* race, const char* characterClass, float* factor,
                                         int16_t* sign) const {
  // The race factor starts from 1 and is passed on as the start of the class factor, so the two
  // multiply. Race 1.5 and class -0.5 give -0.75, returned as factor 0.75 and sign -1. Without a
  // match the result is 1 with sign 1, and a product of 0 also has sign 1.
  float value = factorOf(mNativeClasses, characterClass, factorOf(mNativeRaces, race, 1.0f));
  *sign = value < 0 ? -1 : 1;
  *factor = value < 0 ? -value : value;
}

// ---- CAffectRegistry ----

void CAffectRegistry::clear() {
  // The loop variable is a reference, so the null reaches the array and a later clear or enter
  // does not delete the same definition twice.
  for (CAffectDefinition*& entry : mEntries) {
    delete entry;
    entry = nullptr;
  }
}

void CAffectRegistry::enter(int32_t position, CAffectDefinition* definition) {
  if (position < 0 || position >= kAffectRegistrySize) {
    // The registry takes ownership even when it has no place for the definition, so the caller
    // must not use the pointer after an out-of-range position.
    delete definition;
    return;
  }
  // Entering the definition already held must not delete it. Otherwise the later one wins, so a
  // repeated record in the data replaces the earlier one, and pointers to the old definition
  // become invalid.
  if (mEntries[position] != definition) delete mEntries[position];
  mEntries[position] = definition;
}

CAffectRegistry gAffects;

void loadAreaAffects(CAffectRegistry& registry, const char* path) { loadAffects(registry, path, "#GAFF", akArea); }

void loadCharacterAffects(CAffectRegistry& registry, const char* path) {
  loadAffects(registry, path, "#CAFF", akCharacter);
}
