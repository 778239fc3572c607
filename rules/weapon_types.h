// Weapon types: the named kinds of weapons of "world/weapons.lst", each linked to the
// WEAPON skill that handles it. A weapon type is its position in the registry (an
// int16); position 0 is bare hands. Names compare exactly.
#pragma once

#include <cstdint>

#include "rules/owning_ptr_list.h"

class CTokenReader;

class CWeaponType {
 public:
  static constexpr int kNameSize = 32;

  // The name is cut to 31 bytes.
  explicit CWeaponType(const char* name);

  const char* name() const { return mName; }
  // The skill's position in the catalogue's WEAPON list; -1 until a skill claims it.
  int16_t skill() const { return mSkill; }
  void setSkill(int16_t skill) { mSkill = skill; }

 private:
  char mName[kNameSize];
  int16_t mSkill = -1;
};

using CWeaponTypeRegistry = COwningPtrList<CWeaponType>;

// The registry of the game's data, owning its entries.
extern CWeaponTypeRegistry gWeaponTypes;

// Appends every token up to one that begins with "$" as a weapon type.
void loadWeaponTypes(const char* path);
// The position of the type of exactly that name; -1 and "Unknown weapon: %s" when
// there is none.
int16_t findWeaponType(const CWeaponTypeRegistry& registry, const char* name);
// Stores the skill in that weapon type; a position that is no weapon type is ignored.
void setWeaponSkill(CWeaponTypeRegistry& registry, int16_t weaponType, int16_t skill);
// Weapon type names up to "~" as positions in gWeaponTypes; unknown ones are left
// out. Starts anew: the array (null or C runtime memory) is freed first.
bool readWeaponTypeList(CTokenReader& reader, int16_t** types, int8_t* count);
// The name of a weapon type of gWeaponTypes; null for a position that is none.
const char* weaponTypeName(int32_t weaponType);
