/*
 * Defines the tables that turn an index into its name; kVitalNames runs in the order of EVital and
 * kDamageTypeNames in that of EDamageType, so an entry moved without its enumerator gives the name
 * to another value.
 */
#include "rules/rule_names.h"

const char* const kStatNames[kStatCount] = {"Str", "Int", "Wis", "Dex", "Agi", "Con", "Cha", "Lck"};

const char* const kCombatValueNames[kCombatValueCount] = {"DEF", "MDEF", "ATK", "MATK"};

const char* const kVitalNames[kVitalCount] = {"HP", "MANA", "STAMINA", "TIME"};

const char* const kDamageTypeNames[kDamageTypeCount] = {
    "general", "pierce", "slash", "chop",   "crush",  "shake",  "penetrate", "vibrate", "fire",
    "water",   "air",    "earth", "cold",   "poison", "mental", "energy",    "holy",    "death",
};

const char* const kEmotionNames[kEmotionCount] = {"exc", "rlx",    "lrn",    "pls",   "dmg",  "lat",
                                                  "isp", "feelfr", "feelen", "ispfr", "ispen"};
