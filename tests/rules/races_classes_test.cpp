/*
 * Tests reading race and class definitions from text files. A list file names the definition
 * files, and each definition turns names of skills, materials, affects and body slots into
 * positions in global catalogues, which the fixture fills first. Unknown names are dropped without
 * spoiling the rest of the definition.
 */
#include "rules/races_classes.h"

#include <gtest/gtest.h>

#include <string>

#include "data_files.h"
#include "rules/affects.h"

namespace {

bool logHas(const LogCapture& log, const std::string& part) {
  for (const auto& line : log.text())
    if (line.find(part) != std::string::npos) return true;
  return false;
}

class RacesClassesTest : public ::testing::Test {
 protected:
  RacesClassesTest() {
    files.write({{"world/skills.lst",
                  "#SKILL WEAPON NAME Blades #END #SKILL BASICMAGIC NAME Bolt #END #SKILL BASICMAGIC NAME Frost #END"}});
    // Gives Blades position 0, Bolt 1 and Frost 2; the catalogue must be filled before a
    // definition that names them is read.
    gSkillCatalog.readFile("world/skills.lst");
    gMaterials.add(new CMaterial("Wood"));
    gMaterials.add(new CMaterial("Iron"));
    gBodySlots.add("Head", 1);
    gBodySlots.add("Hand", 2);
  }
  ~RacesClassesTest() override {
    gRaces.clear();
    gClasses.clear();
    gSkillCatalog.clear();
    gMaterials.clear();
    gBodySlots.clear();
  }
  DataFiles files;
};

TEST_F(RacesClassesTest, ARaceFileFillsItsDefinition) {
  // The list ends at "$", so never.txt is not loaded. In elf.txt the text before #RACE is ignored,
  // a second #RACE block continues the same race, and reading stops at the foreign #SKILL block,
  // so the name Later is not used.
  files.write({{"world/races/race.lst", "elf.txt missing.txt $ never.txt"},
               {"world/races/elf.txt",
                "NAME Before STATBASE 9 9 9 9 9 9 9 9\n"
                "#RACE NAME Elf SKILL Bolt 3 SKILL Unknown 1 STATBASE 1 2 3 4 5 6 7 8 MAXSTATS 20 20 20 20 20 20 20 21\n"
                "  RESISTS 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 RESISTS 70000 2 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 AFFECTS Blind Nothing ~\n"
                "  BODYSLOTS Head hand ~ CLASSES Mage Druid ~ MATERIALS Wood -1 Gold 2 ~ #END\n"
                "#RACE STATBASE 5 5 5 5 5 5 5 5 #END #SKILL BASICMAGIC NAME Bolt #END #RACE NAME Later #END"}});
  loadRaces("world/races", "race.lst");
  ASSERT_EQ(gRaces.getCount(), 2);
  const CRaceDefinition* elf = gRaces.at(0);
  EXPECT_STREQ(elf->mName, "Elf");
  ASSERT_EQ(elf->mSkills.count(), 1);
  // Levels from definition files are stored negated: 3 becomes -3. The unknown skill was dropped,
  // which leaves one.
  EXPECT_EQ(elf->mSkills.level(0), -3);
  // The later STATBASE replaces the earlier one, so 5 stands here and not 1.
  EXPECT_EQ(elf->mStatBase[0], 5);
  EXPECT_EQ(elf->mStatBase[1], 5);
  EXPECT_EQ(elf->mStatMaxima[7], 21);
  // The number is cut to 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(elf->mResists[0], int16_t(70000));
  EXPECT_EQ(elf->mResists[1], 2);
  ASSERT_EQ(elf->mAffectCount, 1);
  EXPECT_EQ(elf->mAffects[0], 0);
  // Slot names match regardless of case: "hand" finds "Hand".
  EXPECT_EQ(elf->mBodySlots.count(), 2);
  EXPECT_TRUE(elf->mBodySlots.contains(1));
  ASSERT_EQ(elf->mClassCount, 2);
  // Classes are kept as names, so they need not be loaded yet.
  EXPECT_STREQ(elf->mClasses[1], "Druid");
  EXPECT_EQ(elf->mMaterials.count(), 1);
  EXPECT_EQ(elf->mMaterials.valueOf(0), -1);

  // The missing file still takes a place in the list, as a race with default values.
  EXPECT_STREQ(gRaces.at(1)->mName, "noname");
  EXPECT_TRUE(logHas(files.log, "Cannot read file world/races/missing.txt"));
  EXPECT_EQ(findRace("Elf"), 0);
  // Races are matched with exact case, unlike body slots.
  EXPECT_EQ(findRace("elf"), -1);
  EXPECT_TRUE(logHas(files.log, "Unknown race: elf"));
}

TEST_F(RacesClassesTest, AClassFileWithFavouredSkills) {
  files.write({{"world/classes/class.lst", "mage.txt plain.txt"},
               {"world/classes/mage.txt",
                "#CLASS NAME Mage SKILL Blades 2 FSKILL Bolt 1 FSKILL Blades 4 FSKILL Nothing 1 PRIMESTAT int\n"
                "  RATES 1 2 3 4 DFRATE 5 6 7 8 STATMOD 0 2 0 0 0 0 0 -1 OBJECTIVE balance DISPOSITION Magic\n"
                "  FORCESOURCE Astral MATERIALS Iron 3 ~ #END"},
               {"world/classes/plain.txt", "#CLASS NAME Plain OBJECTIVE Chaos #END"}});
  loadClasses("world/classes", "class.lst");
  ASSERT_EQ(gClasses.getCount(), 2);
  const CClassDefinition* mage = gClasses.at(0);
  ASSERT_EQ(mage->mSkills.count(), 2);
  // The weapon skill keeps its first level; as favoured it keeps its position.
  EXPECT_EQ(mage->mSkills.level(0), -2);
  ASSERT_EQ(mage->mFavouredSkillCount, 2);
  EXPECT_EQ(mage->mFavouredSkills[0], 1);
  EXPECT_EQ(mage->mFavouredSkills[1], 0);
  // PRIMESTAT is given by name; "int" is stat 1.
  EXPECT_EQ(mage->mPrimeStat, 1);
  EXPECT_EQ(mage->mVitalRates[3], 4);
  EXPECT_EQ(mage->mDefenceRates[0], 5);
  EXPECT_EQ(mage->mStatModifiers[7], -1);
  // Objective names ignore case: the file says "balance".
  EXPECT_EQ(mage->mObjective, obBalance);
  EXPECT_EQ(mage->mDisposition, dpMagic);
  EXPECT_EQ(mage->mForceSource, fsAstral);
  EXPECT_EQ(mage->mMaterials.valueOf(1), 3);

  const CClassDefinition* plain = gClasses.at(1);
  // The count constants stand for a value the file did not give, as they lie one past the last
  // valid one.
  EXPECT_EQ(plain->mObjective, kObjectiveCount);
  EXPECT_EQ(plain->mDisposition, kDispositionCount);
  EXPECT_EQ(plain->mForceSource, kForceSourceCount);
  EXPECT_EQ(plain->mPrimeStat, kStatCount);
  EXPECT_EQ(findClass("Plain"), 1);
  EXPECT_EQ(findClass("Rogue"), -1);
  EXPECT_TRUE(logHas(files.log, "Unknown class: Rogue"));
}

TEST_F(RacesClassesTest, AnEleventhFavouredSkillIsIgnored) {
  std::string skills, text = "#CLASS NAME Many";
  // Builds eleven skills, S0 to S10, and a class that favours them all.
  for (int i = 0; i < 11; ++i) {
    skills += "#SKILL BASICMAGIC NAME S" + std::to_string(i) + " #END ";
    text += " FSKILL S" + std::to_string(i) + " 1";
  }
  files.write({{"world/more.lst", skills}, {"world/classes/many.txt", text + " #END"}});
  gSkillCatalog.readFile("world/more.lst");
  CClassDefinition many;
  ASSERT_TRUE(many.read("world/classes/many.txt"));
  // The limit covers only the favoured list: the eleventh skill is still learned, hence 11 skills
  // against 10 favoured.
  EXPECT_EQ(many.mFavouredSkillCount, 10);
  EXPECT_EQ(many.mSkills.count(), 11);
  EXPECT_TRUE(logHas(files.log, "Too many favoured skills in class Many"));
}

}  // namespace
