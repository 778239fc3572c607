/*
 * Exercises the skill catalogue, the skill records and the set of skills a character carries. Text
 * is written to a data file and read into the global catalogue, and sets then refer to catalogue
 * entries by kind and index within the kind. Saves store names instead, so loading needs a
 * catalogue that has already been read. The catalogue and the weapon types are global, so the
 * fixture fills the types before each test and clears both afterwards.
 */
#include "rules/skills.h"

#include <gtest/gtest.h>

#include <string>

#include "core/stream.h"
#include "data_files.h"
#include "rules/description_lines.h"
#include "rules/weapon_types.h"

namespace {

std::string bytesOf(CMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.data()), stream.getSize());
}

bool logHas(const LogCapture& log, const std::string& part) {
  for (const auto& line : log.text())
    if (line.find(part) != std::string::npos) return true;
  return false;
}

class SkillsTest : public ::testing::Test {
 protected:
  // The order gives the indices the tests use: Hands 0, Sword 1, Axe 2. They must exist before a
  // file is read, because records look up weapon types by name.
  SkillsTest() {
    gWeaponTypes.add(new CWeaponType("Hands"));
    gWeaponTypes.add(new CWeaponType("Sword"));
    gWeaponTypes.add(new CWeaponType("Axe"));
  }
  ~SkillsTest() override {
    gSkillCatalog.clear();
    gWeaponTypes.clear();
  }

  void read(const std::string& text) {
    files.write({{"world/skills.lst", text}});
    gSkillCatalog.readFile("world/skills.lst");
  }

  // The caller owns the list that describe returns, so the text is copied out before the list is
  // deleted. No list and an empty list both give an empty string.
  std::string describe(const CSkill* skill) {
    CStringList* list = skill->describe();
    std::string text = list && list->count() ? list->line(0) : "";
    delete list;
    return text;
  }

  DataFiles files;
};

TEST_F(SkillsTest, IdsCountWithinEachKindWhateverTheFileOrder) {
  // Unordered kinds, a lower-case kind and an unknown one. The unknown record is dropped without
  // disturbing the numbering of the others.
  read("#SKILL BASICMAGIC NAME Bolt #END #SKILL SUMMON NAME Wolf #END #SKILL basicmagic NAME Frost #END\n"
       "#SKILL WEAPON NAME Blades #END #SKILL BASICMAGIC NAME Flame #END #SKILL NOKIND NAME Lost #END\n"
       "#SKILL IMPROVEMENT NAME Focus #END");
  int32_t kind = -1;
  int16_t index = 0;
  const CSkill* flame = gSkillCatalog.findByName("Flame", &kind, &index);
  ASSERT_NE(flame, nullptr);
  // Ids are a thousand for the kind plus the index within it plus one: Flame is the third basic
  // magic skill, index 2, so 1003.
  EXPECT_EQ(flame->id(), 1003);
  EXPECT_EQ(kind, skBasicMagic);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(gSkillCatalog.findByName("Wolf", &kind, &index)->id(), 2001);
  EXPECT_EQ(gSkillCatalog.findByName("Blades", &kind, &index)->id(), 3001);
  EXPECT_EQ(gSkillCatalog.findById(5001)->name(), std::string("Focus"));
  EXPECT_EQ(gSkillCatalog.findByName("Lost", &kind, &index), nullptr);
  // Positions run through the kinds one after another: three basic magic skills take 0 to 2, Wolf
  // 3, Blades 4 and Focus 5, so 6 is past the end.
  EXPECT_EQ(gSkillCatalog.skillAtPosition(3)->name(), std::string("Wolf"));
  EXPECT_EQ(gSkillCatalog.skillAtPosition(6), nullptr);
  // Null although id 5001 exists, so the thousands digit of an id must not be used as a kind.
  EXPECT_EQ(gSkillCatalog.skill(5, 0), nullptr);
  EXPECT_EQ(gSkillCatalog.skill(skBasicMagic, 3), nullptr);
  EXPECT_EQ(flame->classFlags(), uint32_t(scAction | scEffect | scBasicMagic));
}

TEST_F(SkillsTest, ARecordReadsItsClassChainOfKeys) {
  // Mixes key and value case, unknown names inside lists, a stray word and a record after the $ to
  // show what the reader tolerates. An unknown name is skipped and the rest of its list still
  // read.
  read("#SKILL WEAPONATTACK NAME Cleave TARGETTYPE single FORCESOURCE Inner SCHOOL Kendo LEARNFACTOR -20\n"
       "  MinRadius 2 REQUIREDGAFF Grass Nowhere ~ SUPPORTINGGAFF Grass 15 ~ PREVENTINGCAFF Blind ~\n"
       "  COSTACTORMIN 1 2 3 -4 COSTACTORMAX 5 6 7 -2 POWERBASE physic ACTIONNAME swings a great axe ~\n"
       "  DAMAGETYPE slash chop ~ IMPOSECAFF Blind 30 2 50 ~ DAMAGETARGETMIN 4 0 0 0 DAMAGETARGETMAX 9 0 0 0\n"
       "  FLAGS Vorpal 25 Bogus 7 ~ NEG 0 WEAPONTYPES Axe Club Sword ~ DAMAGEPERC 40 stray #END\n"
       "#SKILL SUMMON NAME Wolf SUMMONRACE Wolfkin ADDLEVEL 300 MODEL wolf.mdl #END\n"
       "$ #SKILL BASICMAGIC NAME AfterTheEnd #END");
  int32_t kind = 0;
  int16_t index = 0;
  auto* cleave = static_cast<CWeaponAttackSkill*>(gSkillCatalog.findByName("Cleave", &kind, &index));
  ASSERT_NE(cleave, nullptr);
  EXPECT_EQ(cleave->mTargetType, ttSingle);
  EXPECT_EQ(cleave->mForceSource, fsInner);
  EXPECT_STREQ(cleave->mSchool, "Kendo");
  EXPECT_EQ(cleave->mLearnFactor, -20);
  EXPECT_EQ(cleave->mMinRadius, 2);
  // Nowhere is not a known affect, so one of the two names is kept. Club is dropped from the
  // weapon types in the same way.
  ASSERT_EQ(cleave->mRequiredAreaAffectCount, 1);
  EXPECT_EQ(cleave->mRequiredAreaAffects[0], 0);
  EXPECT_EQ(cleave->mSupportingValues[0], 15);
  EXPECT_EQ(cleave->mPreventingCharacterAffectCount, 1);
  EXPECT_EQ(cleave->mCostMax[3], -2);
  EXPECT_EQ(cleave->mPowerBase, pbPhysic);
  // Free text runs up to the ~ and keeps the space before it.
  EXPECT_STREQ(cleave->mActionName, "swings a great axe ");
  EXPECT_EQ(cleave->mDamageTypeCount, 2);
  ASSERT_EQ(cleave->mImposedCharacterAffects.count, 1);
  EXPECT_EQ(cleave->mImposedCharacterAffects.chances[0], 30);
  EXPECT_EQ(cleave->mImposedCharacterAffects.modifiers[0], 50);
  EXPECT_EQ(cleave->mDamageTargetMax[0], 9);
  EXPECT_EQ(cleave->mFlagValues[sfVorpal], 25);
  EXPECT_EQ(cleave->mNegative, 0);
  EXPECT_EQ(cleave->mWeaponTypeCount, 2);
  EXPECT_TRUE(cleave->allowsWeaponType(2));
  EXPECT_FALSE(cleave->allowsWeaponType(0));
  EXPECT_EQ(cleave->mDamagePercent, 40);

  auto* wolf = static_cast<CSummonSkill*>(gSkillCatalog.findByName("Wolf", &kind, &index));
  ASSERT_NE(wolf, nullptr);
  EXPECT_STREQ(wolf->mSummonRace, "Wolfkin");
  EXPECT_STREQ(wolf->mSummonClass, "noname");
  // The field is a signed byte, so 300 is stored as 300 - 256 = 44.
  EXPECT_EQ(wolf->mAddLevel, int8_t(300));
  EXPECT_STREQ(wolf->mModel, "wolf.mdl");
  // Without the keys the unset values stay.
  EXPECT_EQ(wolf->mTargetType, kTargetTypeCount);
  EXPECT_EQ(wolf->mPowerBase, kPowerBaseCount);
  // The $ ends the file, so the basic magic record after it is never read.
  EXPECT_EQ(gSkillCatalog.count(skBasicMagic), 0);
}

TEST_F(SkillsTest, UnknownNamesAreLoggedAndLongTextsCut) {
  read("#SKILL BASICMAGIC NAME Bolt SCHOOL Cooking TARGETTYPE Everyone\n"
       "  ACTIONNAME a text that goes on far longer than the field holds ~ #END");
  int32_t kind = 0;
  int16_t index = 0;
  const auto* bolt = static_cast<CBasicMagicSkill*>(gSkillCatalog.findByName("Bolt", &kind, &index));
  ASSERT_NE(bolt, nullptr);
  // An unknown school is logged but its text is kept, while an unknown target type leaves the
  // field at its unset value, the count of types.
  EXPECT_STREQ(bolt->mSchool, "Cooking");
  EXPECT_TRUE(logHas(files.log, "Unknown school Cooking for skill Bolt"));
  EXPECT_EQ(bolt->mTargetType, kTargetTypeCount);
  // The field has room for 31 characters and the NUL. The rest is cut and the record still loads.
  EXPECT_EQ(std::string(bolt->mActionName).size(), 31u);
  EXPECT_TRUE(logHas(files.log, "Buffer overflow error!!!"));

  // The catalogue matches names exactly; a set ignores case.
  index = 7;
  kind = 3;
  EXPECT_EQ(gSkillCatalog.findByName("bolt", &kind, &index), nullptr);
  // A failed lookup sets the index to -1 but leaves the kind as it was, so callers must not take
  // the kind as a sign of success.
  EXPECT_EQ(index, -1);
  EXPECT_EQ(kind, 3);
  EXPECT_TRUE(logHas(files.log, "Unknown skill : bolt"));
  CSkillSet set;
  ASSERT_TRUE(set.addByName("Bolt", 5));
  EXPECT_EQ(set.positionOf("BOLT"), 0);
  EXPECT_EQ(set.positionOf("Flame"), -1);
}

TEST_F(SkillsTest, WeaponSkillsClaimTheirWeaponTypes) {
  read("#SKILL WEAPON NAME Blades WEAPONTYPES Sword ~ #END #SKILL WEAPON NAME Chopping WEAPONTYPES Axe Sword ~ #END");
  // The type stores the index of its weapon skill within that kind. Both skills name Sword, and
  // the later one, Chopping at index 1, takes it over.
  EXPECT_EQ(gWeaponTypes.at(1)->skill(), 1);
  EXPECT_EQ(gWeaponTypes.at(2)->skill(), 1);
  // Hands is named by no skill and keeps -1.
  EXPECT_EQ(gWeaponTypes.at(0)->skill(), -1);
  int32_t kind = 0;
  int16_t index = 0;
  auto* blades = static_cast<CWeaponSkill*>(gSkillCatalog.findByName("Blades", &kind, &index));
  // Losing the claim does not change the skill's own list, so Blades still handles Sword.
  EXPECT_TRUE(blades->handlesWeaponType(1));
  EXPECT_FALSE(blades->handlesWeaponType(2));
}

TEST_F(SkillsTest, DescriptionsShowCostsAndEffectsOnlyWhenThere) {
  read("#SKILL BASICMAGIC NAME Heal TARGETTYPE Single COSTACTORMIN 0 5 0 10 COSTACTORMAX 0 8 0 20\n"
       "  DAMAGETARGETMIN -10 0 0 0 DAMAGETARGETMAX -20 0 0 0 #END\n"
       "#SKILL BASICMAGIC NAME Nothing #END #SKILL IMPROVEMENT NAME Focus SCHOOL Kendo #END");
  int32_t kind = 0;
  int16_t index = 0;
  std::string heal = describe(gSkillCatalog.findByName("Heal", &kind, &index));
  // Time is printed with its sign reversed and the ends swapped, so a cost of 10 to 20 reads -20
  // to -10.
  EXPECT_NE(heal.find("Takes:\nMANA: 5-8  TIME: -20--10 \nTarget: Single"), std::string::npos) << heal;
  // Negative damage is healing: -10 to -20 moves to the Restores part and is shown as 10-20.
  EXPECT_NE(heal.find("Restores:\nHP: 10-20"), std::string::npos) << heal;
  std::string nothing = describe(gSkillCatalog.findByName("Nothing", &kind, &index));
  EXPECT_EQ(nothing.find("Takes:"), std::string::npos);
  EXPECT_EQ(nothing.find("Damages:"), std::string::npos);
  EXPECT_EQ(nothing.find("Restores:"), std::string::npos);
  EXPECT_NE(nothing.find("Target:"), std::string::npos);
  std::string focus = describe(gSkillCatalog.findByName("Focus", &kind, &index));
  // A match at position 0 means the text starts with these words.
  EXPECT_EQ(focus.rfind("Improving skills of ", 0), 0u) << focus;
  EXPECT_EQ(focus.find("Skill:"), std::string::npos);
}

TEST_F(SkillsTest, PolarityAndDisplayNames) {
  read("#SKILL BASICMAGIC NAME Bolt #END #SKILL BASICMAGIC NAME Heal NEG 0 #END #SKILL WEAPON NAME Blades #END");
  struct Case {
    int32_t id;
    // Expected 7 means the value is untouched: an id that names no skill writes nothing, so
    // callers have to set a default first.
    int32_t expected;
  } cases[] = {{1001, -1}, {1002, 1}, {3001, 0}, {0, 7}, {4001, 7}};
  for (const auto& c : cases) {
    int32_t value = 7;
    skillPolarity(c.id, &value);
    EXPECT_EQ(value, c.expected) << c.id;
  }
  EXPECT_STREQ(skillDisplayName(0), "no skill");
  EXPECT_STREQ(skillDisplayName(9001), "Unknown skill");
}

TEST_F(SkillsTest, CanAffordChecksReadinessThenTheLargestCosts) {
  CActionSkill skill;
  // The 99 for time is never charged against the vitals here. Time is tested only when readiness
  // is asked for, and then it must be 0.
  int32_t costs[4] = {10, 5, 0, 99};
  for (int v = 0; v < 4; ++v) skill.mCostMax[v] = costs[v];
  struct Case {
    int32_t vitals[4];
    bool ready;
    bool expected;
    // The first shortage in order is reported: with 9 HP and no mana both fall short, but HP is
    // named. On success it keeps its -1.
    int32_t failing;
  } cases[] = {
      {{10, 5, 0, 0}, true, true, -1},  {{10, 5, 0, 1}, true, false, vtTime}, {{10, 5, 0, 1}, false, true, -1},
      {{9, 0, 0, 0}, false, false, vtHP}, {{10, 4, 0, 0}, false, false, vtMana},
  };
  for (const auto& c : cases) {
    int32_t failing = -1;
    EXPECT_EQ(skill.canAfford(c.vitals, c.ready, &failing), c.expected);
    EXPECT_EQ(failing, c.failing);
  }
}

TEST_F(SkillsTest, SetLevelsAndWeaponMinimum) {
  CSkillSet set;
  struct Case {
    int32_t index;
    int32_t kind;
    int16_t level;
    // Adding lifts a weapon skill of level 1 to 9 up to 10, but leaves 0 and applies no upper
    // limit, so 120 stays.
    int16_t stored;
  } cases[] = {{0, skWeapon, 1, 10}, {1, skWeapon, 9, 10}, {2, skWeapon, 0, 0},
               {3, skWeapon, 120, 120}, {4, skBasicMagic, 5, 5}};
  for (const auto& c : cases) ASSERT_TRUE(set.add(c.index, c.kind, c.level));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(set.level(i), cases[i].stored) << i;
  // Adding a skill that is already there succeeds without changing its level or the count.
  EXPECT_TRUE(set.add(0, skWeapon, 50));
  EXPECT_EQ(set.count(), 5);
  EXPECT_EQ(set.level(0), 10);
  EXPECT_TRUE(set.contains(0, skBasicMagic) == false);
  // Unlike add, setLevel caps at 100, but it has no lower limit, not even the weapon minimum.
  set.setLevel(0, 150);
  EXPECT_EQ(set.level(0), 100);
  set.setLevel(1, -5);
  EXPECT_EQ(set.level(1), -5);
  // The flag is a signed byte, so the default of 255 reads as -1. Test it against 0, not against
  // 1.
  EXPECT_EQ(set.isUsable(0), int8_t(255));
  // Positions outside the set give neutral values. An index of 0 is also a real index, so check
  // the kind or the count first.
  EXPECT_EQ(set.level(5), 0);
  EXPECT_EQ(set.kindAt(-1), skNone);
  EXPECT_EQ(set.indexAt(9), 0);
  EXPECT_EQ(set.isUsable(5), 0);
  // The catalogue is empty: no entry names a skill.
  EXPECT_EQ(set.skillAt(0), nullptr);
}

// A battle copy reuses its arrays: copying over a set that holds more, fewer or no
// skills leaves exactly the other's entries, usable flags included.
TEST_F(SkillsTest, CopyFromGivesExactlyTheOthersEntries) {
  CSkillSet three, one, none, copy;
  for (int32_t i = 0; i < 3; ++i) ASSERT_TRUE(three.add(i, skBasicMagic, int16_t(20 + i)));
  // One flag differs from the default, so a copy that only reset the flags would be noticed.
  three.setUsable(1, 0);
  ASSERT_TRUE(one.add(7, skWeapon, 40));
  auto show = [](const CSkillSet& set) {
    std::string out;
    for (int32_t i = 0; i < set.count(); ++i)
      out += std::to_string(set.indexAt(i)) + ":" + std::to_string(set.kindAt(i)) + ":" +
             std::to_string(set.level(i)) + ":" + std::to_string(set.isUsable(i)) + " ";
    return out;
  };
  // One target takes sources of 3, 1, 3, 0 and 1 entries, so it has to shrink, grow again, become
  // empty and refill.
  for (const CSkillSet* from : {&three, &one, &three, &none, &one}) {
    ASSERT_TRUE(copy.copyFrom(*from));
    EXPECT_EQ(show(copy), show(*from));
  }
}

TEST_F(SkillsTest, TheSaveFormRoundTripsByName) {
  read("#SKILL BASICMAGIC NAME Bolt #END #SKILL WEAPON NAME Blades #END");
  CSkillSet set;
  set.addByName("Blades", 40);
  set.addByName("Bolt", 7);
  set.setUsable(1, 0);
  CMemoryStream out;
  ASSERT_TRUE(set.save(out));
  // Layout: tag, 32-bit count, then all names, then all 16-bit levels, then all usable bytes, that
  // is 4 + 4 + 14 + 4 + 2 = 28. Values are grouped by field, not by skill.
  EXPECT_EQ(bytesOf(out), std::string("SKLS\x02\0\0\0\x06\0Blades\x04\0Bolt\x28\0\x07\0\xff\0", 28));

  out.rewind();
  CSkillSet loaded;
  ASSERT_TRUE(loaded.load(out));
  ASSERT_EQ(loaded.count(), 2);
  EXPECT_EQ(loaded.kindAt(0), skWeapon);
  // The index comes from looking the name up in the catalogue, so saves survive a reordered skill
  // file.
  EXPECT_EQ(loaded.indexAt(1), 0);
  EXPECT_EQ(loaded.level(0), 40);
  EXPECT_EQ(loaded.isUsable(1), 0);
  CMemoryStream again;
  loaded.save(again);
  EXPECT_EQ(bytesOf(again), bytesOf(out));

  CSkillSet empty;
  CMemoryStream eight;
  empty.save(eight);
  // An empty set still writes its tag and a zero count, 8 bytes, so a reader finds the chunk in
  // its place.
  EXPECT_EQ(bytesOf(eight), std::string("SKLS\0\0\0\0", 8));
}

TEST_F(SkillsTest, ASavedNameTheCatalogueLacksKeepsNoSkill) {
  read("#SKILL BASICMAGIC NAME Bolt #END");
  std::string bytes("SKLS\x01\0\0\0\x04\0Gone\x05\0\x01", 17);
  CMemoryStream in(bytes.data(), uint32_t(bytes.size()));
  CSkillSet set;
  ASSERT_TRUE(set.load(in));
  // The entry stays with index -1 and its level, which keeps the later levels and flags lined up
  // with their names. Code that walks a set must expect a null skill.
  EXPECT_EQ(set.indexAt(0), -1);
  EXPECT_EQ(set.skillAt(0), nullptr);
  EXPECT_EQ(set.level(0), 5);
  EXPECT_TRUE(logHas(files.log, "Unknown skill : Gone"));
}

TEST_F(SkillsTest, CorruptChunksAreRefused) {
  struct Case {
    std::string bytes;
    // A wrong tag is noticed before the set is touched, so the old entry remains. Once the tag is
    // accepted the old content is gone, and a later failure leaves the set empty rather than half
    // filled.
    bool keepsOld;
  } cases[] = {
      {std::string("SKLX\0\0\0\0", 8), true},
      {std::string("SKLS\xff\xff\xff\x7f", 8), false},
      {std::string("SKLS\x01\0\0\0\x40\0Bolt\x05\0\x01", 17), false},
      {std::string("SKLS\x01\0\0\0\xfe\xff\x05\0\x01", 13), false},
      {std::string("SKLS\x01\0\0\0\x04\0Bolt\x05\0", 16), false},
      {std::string("SKLS\x01\0", 6), false},
  };
  for (const auto& c : cases) {
    CSkillSet set;
    // Gives the set one entry to lose, so that keeping and clearing can be told apart.
    set.add(3, skSummon, 4);
    CMemoryStream in(c.bytes.data(), uint32_t(c.bytes.size()));
    EXPECT_FALSE(set.load(in));
    EXPECT_EQ(set.count(), c.keepsOld ? 1 : 0);
    EXPECT_TRUE(logHas(files.log, "ERROR in skills"));
  }
}

}  // namespace
