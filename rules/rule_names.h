// The fixed name tables of the rules: the names are the keys of the data files and
// the texts of the messages, and a name's position is its index everywhere.
#pragma once

#include <cstdint>

constexpr int kStatCount = 8;
constexpr int kCombatValueCount = 4;
constexpr int kVitalCount = 4;
constexpr int kDamageTypeCount = 18;
constexpr int kEmotionCount = 11;

// "Str" "Int" "Wis" "Dex" "Agi" "Con" "Cha" "Lck".
extern const char* const kStatNames[kStatCount];
// "DEF" "MDEF" "ATK" "MATK".
extern const char* const kCombatValueNames[kCombatValueCount];
// "HP" "MANA" "STAMINA" "TIME".
extern const char* const kVitalNames[kVitalCount];
extern const char* const kDamageTypeNames[kDamageTypeCount];
// The stimulus counters of the AI's mediator record, in its order.
extern const char* const kEmotionNames[kEmotionCount];

enum EVital : int32_t { vtHP = 0, vtMana = 1, vtStamina = 2, vtTime = 3 };

enum EDamageType : int32_t {
  dtGeneral,
  dtPierce,
  dtSlash,
  dtChop,
  dtCrush,
  dtShake,
  dtPenetrate,
  dtVibrate,
  dtFire,
  dtWater,
  dtAir,
  dtEarth,
  dtCold,
  dtPoison,
  dtMental,
  dtEnergy,
  dtHoly,
  dtDeath,
};
