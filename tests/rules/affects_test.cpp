/*
 * Loads affect records from list files into a registry and checks what each key leaves behind,
 * along with the fixed positions in the name tables. Each test writes its files through DataFiles,
 * runs a loader on the fixture's registry, then finds records by name or by slot. One index covers
 * both kinds, with the character affects following the kAreaAffectCount area affects. Names that a
 * loader cannot place are expected as log lines, and the whole log is compared, so an extra line
 * fails a test as surely as a lost one.
 */
#include "rules/affects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_files.h"

namespace {

using Lines = std::vector<std::string>;

// Exact, case-sensitive lookup that gives -1 for an absent name. characterAffect() uses the result
// directly as an array index, so pass it names that are in the table.
int character(const char* name) {
  for (int i = 0; i < kCharacterAffectCount; ++i)
    if (std::string(kCharacterAffectNames[i]) == name) return i;
  return -1;
}

// Copies a counted array into a vector, so one comparison covers both the length and the elements.
std::vector<int> listOf(const int16_t* items, int count) { return std::vector<int>(items, items + count); }

class AffectsTest : public ::testing::Test {
 protected:
  const CAffectDefinition* characterAffect(const char* name) const {
    return registry.characterAffects()[character(name)];
  }
  DataFiles files;
  CAffectRegistry registry;
};

TEST_F(AffectsTest, TheNamesAreFixed) {
  EXPECT_STREQ(kAreaAffectNames[0], "Grass");
  EXPECT_STREQ(kAreaAffectNames[37], "LoudEcho");
  EXPECT_STREQ(kCharacterAffectNames[0], "Blind");
  EXPECT_STREQ(kCharacterAffectNames[29], "GreenWound");
  EXPECT_STREQ(kCharacterAffectNames[41], "Berserk");
}

TEST_F(AffectsTest, ACharacterAffectRecordReadsEveryKey) {
  files.write({{"world/aff_char.lst",
                "#CAFF NAME Poison\n"
                "  VITDAMPERTICK 5 0 1 -2\n"
                "  DAMAGETYPE poison ~  RESISTMOD poison 20 lava 3 cold -4 ~\n"
                "  STATMOD 0 0 0 0 0 -2 0 0  DFMOD 1 2 3 4  unknown\n"
                "  REQUIREDAFF Blind ~ PREVENTINGAFF cured ~ COMPETEAFF Regeneration Rain ~ REMOVEAFF Healed ~\n"
                "  SUPPORTINGAFF Sickness 50 ~ REMISSIVEAFF Bless 25 ~\n"
                "  CONVERTAFF Bless Curse ~ MIXINGAFF Sickness Disease ~\n"
                "  NATIVERACES Orc 2 Troll -0.5 ~ NATIVECLASSES Druid 0.5 ~ Neg -1\n"
                "#END\n"}});
  loadCharacterAffects(registry, "world/aff_char.lst");
  // Poison is character affect 3, so its registry slot is that number after all the area affects.
  const CAffectDefinition* poison = registry.at(kAreaAffectCount + 3);
  ASSERT_NE(poison, nullptr);
  EXPECT_STREQ(poison->name(), "Poison");
  // This compares pointers, not text: the record must refer to the table's own string.
  EXPECT_EQ(poison->name(), kCharacterAffectNames[3]);
  EXPECT_EQ(poison->kind(), akCharacter);
  EXPECT_EQ(std::vector<int>(poison->vitalDamagePerTick(), poison->vitalDamagePerTick() + 4),
            (std::vector<int>{5, 0, 1, -2}));
  EXPECT_EQ(poison->damageTypes().count, 1);
  EXPECT_EQ(poison->damageTypes().types[0], dtPoison);
  // Of the three pairs in the file, lava is no known type and goes together with its 3, which
  // leaves cold -4 at index 1.
  ASSERT_EQ(poison->resistModifiers().count, 2);
  EXPECT_EQ(poison->resistModifiers().types[1], dtCold);
  EXPECT_EQ(poison->resistModifiers().values[1], -4);
  EXPECT_EQ(poison->statModifiers()[5], -2);
  EXPECT_EQ(poison->combatModifiers()[3], 4);
  EXPECT_EQ(listOf(poison->required().affects, poison->required().count), (std::vector<int>{0}));
  EXPECT_EQ(listOf(poison->preventing().affects, poison->preventing().count), (std::vector<int>{33}));
  // Rain is an area affect: not among the character affects.
  EXPECT_EQ(listOf(poison->competing().affects, poison->competing().count), (std::vector<int>{17}));
  EXPECT_EQ(listOf(poison->removed().affects, poison->removed().count), (std::vector<int>{32}));
  EXPECT_EQ(listOf(poison->supporting().values, poison->supporting().count), (std::vector<int>{50}));
  EXPECT_EQ(listOf(poison->remissive().affects, poison->remissive().count), (std::vector<int>{18}));
  EXPECT_EQ(listOf(poison->conversions().second, poison->conversions().count), (std::vector<int>{1}));
  EXPECT_EQ(listOf(poison->mixes().second, poison->mixes().count), (std::vector<int>{9}));
  EXPECT_EQ(poison->negative(), -1);
  // The stray word "unknown" after DFMOD leaves no line here, while unknown names inside a list
  // do.
  EXPECT_EQ(files.log.text(), (Lines{"Unknown string constant lava", "Unknown string constant Rain"}));

  float factor = 0;
  int16_t sign = 0;
  // Race and class factors multiply, 2 * 0.5 = 1 for an Orc Druid. A negative factor comes out as
  // its size plus a sign, so Troll's -0.5 gives 0.5 and -1. Names without an entry count as 1, and
  // "orc" shows that race names must match in case.
  struct Case {
    const char* race;
    const char* characterClass;
    float factor;
    int sign;
  } cases[] = {
      {"Orc", "Druid", 1.0f, 1}, {"Troll", "Mage", 0.5f, -1}, {"orc", nullptr, 1.0f, 1}, {nullptr, "Druid", 0.5f, 1},
  };
  for (const Case& c : cases) {
    poison->nativeMultiplier(c.race, c.characterClass, &factor, &sign);
    EXPECT_FLOAT_EQ(factor, c.factor);
    EXPECT_EQ(sign, c.sign);
  }
}

TEST_F(AffectsTest, RecordsEnterAtTheirNameAndALaterOneReplacesTheEarlier) {
  // Lava is no character affect, so its record is dropped with a log line. BLIND lands in Blind's
  // slot and 4 replaces 3. With two NAME keys the record stands under the last one, Bind, and the
  // record without a name leaves no log line. The "$" ends the file before Stun.
  files.write({{"world/aff_char.lst",
                "junk #CAFF NAME Lava Neg 1 #END\n"
                "#caff NAME Blind Neg 3 #END\n"
                "#CAFF NAME BLIND Neg 4 #end\n"
                "#CAFF NAME Slow NAME Bind Neg 5 #END\n"
                "#CAFF Neg 6 #END\n"
                "$ #CAFF NAME Stun #END"},
               {"world/aff_glob.lst", "#GAFF NAME Rain SUPPORTINGAFF Flood 10 Blind 3 ~ #END #CAFF NAME Mud #END\n"
                                      "#GAFF NAME Hell"}});
  loadCharacterAffects(registry, "world/aff_char.lst");
  loadAreaAffects(registry, "world/aff_glob.lst");
  EXPECT_EQ(characterAffect("Blind")->negative(), 4);
  EXPECT_EQ(characterAffect("Slow"), nullptr);
  EXPECT_EQ(characterAffect("Bind")->negative(), 5);
  EXPECT_EQ(characterAffect("Stun"), nullptr);
  const CAffectDefinition* rain = registry.areaAffects()[5];
  ASSERT_NE(rain, nullptr);
  EXPECT_EQ(rain->kind(), akArea);
  // Blind is a character affect, so it is dropped from the area affect's list with its 3, and
  // Flood remains.
  EXPECT_EQ(listOf(rain->supporting().affects, rain->supporting().count), (std::vector<int>{6}));
  EXPECT_EQ(registry.areaAffects()[8], nullptr);  // "#CAFF" is no section of the area file
  // The file ends inside the record: it stands, still being read.
  ASSERT_NE(registry.areaAffects()[12], nullptr);
  EXPECT_EQ(registry.areaAffects()[12]->kind(), akReading);
  EXPECT_EQ(files.log.text(), (Lines{"Unknown string constant Lava", "Unknown string constant Blind"}));

  // A file that cannot be found leaves the records loaded earlier in place.
  loadCharacterAffects(registry, "world/missing.lst");
  EXPECT_EQ(characterAffect("Bind")->negative(), 5);
  registry.clear();
  for (int i = 0; i < kAffectRegistrySize; ++i) EXPECT_EQ(registry.at(i), nullptr);
}

}  // namespace
