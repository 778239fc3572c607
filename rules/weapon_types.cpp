/*
 * Fills the weapon type registry from a token file and turns names into registry positions and
 * back. File order sets each position, so code that stores an index depends on the load order, and
 * loading has to come before any name is looked up.
 */
#include "rules/weapon_types.h"

#include <cstring>

#include "rules/service_calls.h"
#include "rules/token_reader.h"

CWeaponTypeRegistry gWeaponTypes(true);

CWeaponType::CWeaponType(const char* name) {
  copyName(mName, kNameSize, name);
}

void loadWeaponTypes(const char* path) {
  CTokenReader* reader = readDataFile(path);
  if (!reader) return;
  while (!reader->atEnd()) {
    reader->readWord(gTokenBuffer);
    if (gTokenBuffer[0] == '$') break;
    // An empty word is no name; going back to the loop test lets the end of the file stop the
    // loop.
    if (!gTokenBuffer[0]) continue;
    // Positions are int16.
    if (gWeaponTypes.getCount() >= INT16_MAX) {
      gameLog("Too many weapon types; the rest is skipped");
      break;
    }
    auto* type = new CWeaponType(gTokenBuffer);
    if (!type || !gWeaponTypes.add(type)) {
      delete type;
      break;
    }
  }
  delete reader;
}

int16_t findWeaponType(const CWeaponTypeRegistry& registry, const char* name) {
  // The first match wins, so a repeated name yields its earliest position. The bound on i keeps
  // the int16 cast exact.
  if (name)
    for (int i = 0; i < registry.getCount() && i <= INT16_MAX; ++i)
      if (std::strcmp(registry.at(i)->name(), name) == 0) return int16_t(i);
  gameLogFormat("Unknown weapon: %s\n", name ? name : "");
  return -1;
}

void setWeaponSkill(CWeaponTypeRegistry& registry, int16_t weaponType, int16_t skill) {
  if (CWeaponType* type = registry.at(weaponType)) type->setSkill(skill);
}

bool readWeaponTypeList(CTokenReader& reader, int16_t** types, int8_t* count) {
  // Freed and nulled first, so reading again into the same pointer neither leaks the old array nor
  // extends it.
  std::free(*types);
  *types = nullptr;
  return reader.readList(count, [&] {
    int16_t type = findWeaponType(gWeaponTypes, gTokenBuffer);
    if (type < 0 || !growArray(types, *count)) return false;
    (*types)[*count] = type;
    return true;
  });
}

const char* weaponTypeName(int32_t weaponType) {
  CWeaponType* type = gWeaponTypes.at(weaponType);
  return type ? type->name() : nullptr;
}
