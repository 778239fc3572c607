// The random-string sets and the feature table, read from data files the fake UI
// service holds, and the vocabulary the AI service lends the game.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "ai/ai_service.h"
#include "ai/feature_table.h"
#include "ai/random_strings.h"
#include "core/host/host.h"
#include "core/service_bus.h"
#include "game/fake_services.h"
#include "game/game_vocabulary.h"
#include "rules/affects.h"
#include "rules/emotions.h"
#include "rules/materials.h"
#include "rules/races_classes.h"
#include "rules/skills.h"
#include "rules/weapon_types.h"

namespace {

// Feeds small texts, held in memory by the fake UI service, to the loaders of random strings,
// features and emotions, then checks what the lookups return. The loaded data lives in globals
// such as gRandomStrings and gFeatures, so the fixtures empty them after a test. Tests go from
// file text through a load call to a lookup by name or number, with random draws scripted where a
// text is picked. The later fixture adds small rule catalogues, because condition texts take their
// words from those as well as from the feature table.
class AIVocabularyTest : public ::testing::Test {
 protected:
  // This body runs before the members are destroyed, so the globals are emptied while the bus and
  // the UI service still exist.
  ~AIVocabularyTest() override {
    host::clearRandomScript();
    freeRandomStrings();
    gFeatures.clear();
  }

  // A slot number out of range gives an empty list: the loop tests the record for null before it
  // reads the count. The names are copied into strings so that lists compare by text, not by
  // pointer.
  std::vector<std::string> valueNames(int32_t slot) const {
    std::vector<std::string> names;
    const CFeatureRecord* record = gFeatures.slot(slot);
    for (int32_t i = 0; record && i < record->mValueCount; ++i) names.push_back(record->mValueNames[i]);
    return names;
  }

  // Members are made in this order and destroyed in reverse, so the bus is there for the whole
  // life of the fake UI service.
  CServiceBus bus;
  FakeUIService ui;
};

TEST_F(AIVocabularyTest, SetsAreFoundByNameIgnoringCaseAndPickTheirTextsByTheRandomValue) {
  ui.files["char/strrand.lst"] =
      "junk #STRRND Name Guess0 Str Is it you?~ Str Who goes there~ #END\n"
      "#strrnd name Empty #end\n"
      "#STRRND Name Guess0 Str shadowed ~ #END $ #STRRND Name Late Str never ~ #END";
  ASSERT_TRUE(loadRandomStrings("char/strrand.lst"));
  ASSERT_NE(gRandomStrings, nullptr);
  // The three are Guess0, Empty and the second Guess0. The lone $ ends the reading, so Late is not
  // among them.
  EXPECT_EQ(gRandomStrings->getCount(), 3);

  // Guess0 has two texts, and a draw picks by its remainder: 4 % 2 = 0 gives the first, 5 % 2 = 1
  // the second. The later set of the same name is not reached.
  int draws[] = {4, 5};
  host::scriptRandom(draws, 2);
  EXPECT_STREQ(randomString("guess0"), "Is it you?");
  EXPECT_STREQ(randomString("GUESS0"), "Who goes there");
  // A set that exists but holds no text answers <<Undef>>, unlike an unknown name or a null list,
  // which answer <<Undefined>>.
  EXPECT_STREQ(randomString("Empty"), "<<Undef>>");
  EXPECT_STREQ(randomString("Late"), "<<Undefined>>");
  EXPECT_STREQ(pickRandomString(nullptr, "Guess0"), "<<Undefined>>");
}

TEST_F(AIVocabularyTest, ASecondFileAppendsAndAMissingOneChangesNothing) {
  ui.files["a.lst"] = "#STRRND Name One Str first ~ #END";
  ui.files["b.lst"] = "#STRRND Name Two Str second~ #END";
  // The failing load is tried both before any set exists and after two files are in, since these
  // are different starting states.
  EXPECT_FALSE(loadRandomStrings("missing.lst"));
  ASSERT_TRUE(loadRandomStrings("a.lst"));
  ASSERT_TRUE(loadRandomStrings("b.lst"));
  EXPECT_FALSE(loadRandomStrings("missing.lst"));
  EXPECT_EQ(gRandomStrings->getCount(), 2);
  EXPECT_STREQ(randomString("Two"), "second");
  EXPECT_EQ(ui.log, (std::vector<std::string>{"Cannot read file missing.lst", "Cannot read file missing.lst"}));
}

TEST_F(AIVocabularyTest, FeatureRecordsFillTheSlotsInOrderWithTheirValueNames) {
  std::string text =
      "#FEATURE Name state ValueStr very short~ ValueStr short~ ValueStr long~ #END\n"
      "skipped #feature name targtype #end\n";
  // With the two records above, this makes three more than there are slots. Slot 101 is the last,
  // so f102 to f104 find no place, and the load still succeeds.
  for (int i = 2; i < CFeatureTable::kSlotCount + 3; ++i)
    text += "#FEATURE Name f" + std::to_string(i) + " ValueStr v ~ #END\n";
  ui.files["char/feature.dsc"] = text + "$ #FEATURE Name after #END";
  ASSERT_TRUE(gFeatures.load("char/feature.dsc"));

  EXPECT_STREQ(gFeatures.slot(0)->mName, "state");
  EXPECT_EQ(valueNames(0), (std::vector<std::string>{"very short", "short", "long"}));
  EXPECT_STREQ(gFeatures.slot(1)->mName, "targtype");
  EXPECT_EQ(gFeatures.slot(1)->mValueCount, 0);
  EXPECT_STREQ(gFeatures.slot(CFeatureTable::kSlotCount - 1)->mName, "f101");
  // Past the last slot there is no record at all, whereas an unused slot within range is a record
  // with a null name, as the end of this test shows.
  EXPECT_EQ(gFeatures.slot(CFeatureTable::kSlotCount), nullptr);

  // A second file starts the table afresh; one that cannot be read keeps it.
  ui.files["small.dsc"] = "#FEATURE Name only #END";
  ASSERT_TRUE(gFeatures.load("small.dsc"));
  EXPECT_FALSE(gFeatures.load("missing.dsc"));
  EXPECT_STREQ(gFeatures.slot(0)->mName, "only");
  EXPECT_EQ(gFeatures.slot(1)->mName, nullptr);
}

TEST_F(AIVocabularyTest, TheAIServiceLendsTheGameItsVocabularyWhileItLives) {
  ui.files["char/strrand.lst"] = "#STRRND Name Passer2 Str Good day~ #END";
  ui.files["char/feature.dsc"] = "#FEATURE Name state #END";
  EXPECT_STREQ(pickGameString("Passer2"), "<<Undefined>>");
  {
    // The inner scope ends the service's life before the checks below, which expect the
    // vocabulary, the string sets and the feature names to be gone with it.
    CAIService ai;
    ASSERT_NE(gameVocabulary(), nullptr);
    gameVocabulary()->loadRandomStrings("char/strrand.lst");
    gameVocabulary()->loadFeatures("char/feature.dsc");
    EXPECT_STREQ(pickGameString("passer2"), "Good day");
    EXPECT_STREQ(gFeatures.slot(0)->mName, "state");
  }
  EXPECT_EQ(gameVocabulary(), nullptr);
  EXPECT_EQ(gRandomStrings, nullptr);
  EXPECT_EQ(gFeatures.slot(0)->mName, nullptr);
}

// ---- names, condition texts and relevance ----

class FeatureWordsTest : public AIVocabularyTest {
 protected:
  // The order of adding matters: condition values are positions in these lists, so weapon type 0
  // is Hands and 1 is Sword.
  FeatureWordsTest() {
    auto* race = new CRaceDefinition;
    std::strcpy(race->mName, "Elf");
    gRaces.add(race);
    auto* job = new CClassDefinition;
    std::strcpy(job->mName, "Mage");
    gClasses.add(job);
    gWeaponTypes.add(new CWeaponType("Hands"));
    gWeaponTypes.add(new CWeaponType("Sword"));
    gMaterials.add(new CMaterial("Cloth"));
  }
  // The skill and emotion catalogues are filled by single tests, not by the constructor, but must
  // be emptied too: emotion numbers are positions, so leftovers would shift those of the next
  // test.
  ~FeatureWordsTest() override {
    gRaces.clear();
    gClasses.clear();
    gWeaponTypes.clear();
    gMaterials.clear();
    gSkillCatalog.clear();
    gEmotions.clear();
  }
};

TEST_F(FeatureWordsTest, FeatureNamesAreTheCodeNamesAndTheAffectNames) {
  // No feature file is loaded here, so these names cannot come from gFeatures. Affect names are
  // found by offset: 4041 - 4000 = 41, and 5037 - 5000 = 37.
  EXPECT_STREQ(featureName(3000), "state");
  EXPECT_STREQ(featureName(3013), "relhp");
  EXPECT_STREQ(featureName(3021), "lactbat");
  EXPECT_STREQ(featureName(4003), "Poison");
  EXPECT_STREQ(featureName(4041), kCharacterAffectNames[41]);
  EXPECT_STREQ(featureName(5000), kAreaAffectNames[0]);
  EXPECT_STREQ(featureName(5037), kAreaAffectNames[37]);
  // The ids just outside the three ranges, 3000 to 3021, 4000 to 4041 and 5000 to 5037.
  for (int32_t id : {2999, 3022, 3999, 4042, 4999, 5038, -1})
    EXPECT_STREQ(featureName(id), "<<Undefined>>") << id;
}

TEST_F(FeatureWordsTest, ConditionTextsInTheirFullAndShortForms) {
  ui.files["char/feature.dsc"] =
      "#FEATURE Name state ValueStr very short~ ValueStr short~ ValueStr long~ #END\n"
      "#FEATURE Name targtype #END #FEATURE #END";
  ASSERT_TRUE(gFeatures.load("char/feature.dsc"));
  struct Case {
    // Mode 1 asks for the full sentence, 0 and 2 for the short form. For 3000 the value picks one
    // of three value names, and a value outside 0 to 2 falls back to the feature's own name. An
    // area affect holds only at value 1, so 7 reads as not affected.
    int32_t feature, value, mode;
    const char* text;
  } cases[] = {
      {3000, 0, 1, "very short"},
      {3000, 1, 0, "short"},
      {3000, 2, 1, "long"},
      {3000, 3, 1, "state"},
      {3000, -1, 0, "state"},
      {3001, 0, 1, "targtype"},
      {3002, 0, 1, "<<Undefined>>"},
      {3050, 0, 1, "<<Undefined>>"},
      {4003, 1, 1, "when I'm affected by 'Poison'"},
      {4003, 0, 1, "when I'm not affected by 'Poison'"},
      {4003, 0, 0, "to be affected by 'Poison'"},
      {4003, 1, 2, "to be affected by 'Poison'"},
      {5000, 1, 1, "when battle area is affected by 'Grass'"},
      {5000, 7, 1, "when battle area is not affected by 'Grass'"},
      {5000, 1, 0, "'Grass'"},
      {3005, 0, 1, "while acting on Elf"},
      {3005, 0, 0, "Elf"},
      {3006, 0, 1, "while acting on Mage"},
      {3016, 1, 1, "when using Sword"},
      {3017, 1, 1, "if target character uses Sword"},
      {3017, 0, 0, "Hands"},
      {3018, 0, 1, "when equipped in Cloth"},
      {3019, 0, 1, "when target character is equipped in Cloth"},
      {3020, 0, 1, "after using no skill"},
      {3021, 0, 0, "no skill"},
      // Ids and values from saves that name nothing.
      {3005, 1, 1, "<<Undefined>>"},
      {3006, -3, 0, "<<Undefined>>"},
      {3016, 2, 1, "<<Undefined>>"},
      {3019, 1, 0, "<<Undefined>>"},
      {2999, 0, 1, "<<Undefined>>"},
      {3102, 0, 1, "<<Undefined>>"},
      {4042, 1, 1, "<<Undefined>>"},
      {5038, 1, 0, "<<Undefined>>"},
      {INT32_MIN, 0, 1, "<<Undefined>>"},
      {INT32_MAX, 0, 1, "<<Undefined>>"},
  };
  // An id like INT32_MIN must be ruled out before 3000 is subtracted from it, as the difference
  // does not fit in 32 bits.
  for (const Case& k : cases)
    EXPECT_STREQ(conditionText(k.feature, k.value, k.mode), k.text) << k.feature << " " << k.value;

  // The shared buffer holds any value name, cut to its size.
  ui.files["long.dsc"] = "#FEATURE Name state ValueStr " + std::string(3000, 'x') + "~ #END";
  ASSERT_TRUE(gFeatures.load("long.dsc"));
  // Only a lower bound is checked, so the buffer's size can change without breaking the test.
  EXPECT_GT(std::strlen(conditionText(3000, 0, 1)), 100u);
}

TEST_F(FeatureWordsTest, OnlyMagicSummonsAndWeaponAttacksLearnOverTheFeaturesTheyCanTouch) {
  auto add = [](CSkill* skill, int32_t targetType) {
    skill->mTargetType = targetType;
    gSkillCatalog.append(skill);
    return skill->id();
  };
  int32_t single = add(new CBasicMagicSkill, ttSingle);
  int32_t group = add(new CWeaponAttackSkill, ttGroup);
  int32_t none = add(new CSummonSkill, ttNone);
  // This skill and the next are of kinds that do not learn, so they are refused even for features
  // that suit their target type.
  int32_t weapon = add(new CWeaponSkill, ttSingle);
  int32_t improvement = add(new CImprovementSkill, ttNone);
  struct Case {
    // Without a target, the actor's own weapon, material and last skill (3016, 3018, 3020) still
    // matter, but the target's (3017, 3019) do not. Feature 3004 needs a group target. Action
    // 999999 names no skill.
    int32_t feature, action;
    bool relevant;
  } cases[] = {
      {3000, single, true},       {3001, single, false},  {3002, group, false},      {3004, single, false},
      {3004, group, true},        {3004, none, false},    {3005, single, true},      {3005, none, false},
      {3010, none, false},        {3015, none, false},    {3016, none, true},        {3017, none, false},
      {3018, none, true},         {3019, none, false},    {3020, none, true},        {4000, none, true},
      {5037, single, true},       {3000, weapon, false},  {4003, improvement, false}, {3000, 999999, false},
  };
  for (const Case& k : cases) EXPECT_EQ(isFeatureRelevant(k.feature, k.action), k.relevant) << k.feature;
}

// Numbers are positions + 1, so a second load only adds numbers past the first.
TEST_F(FeatureWordsTest, AnEmotionFileLoadedTwiceAppendsCopies) {
  ui.files["char/emotion.dsc"] = "#EMOTION NAME Joy QUALITY 3 #END #EMOTION NAME Fear QUALITY -2 #END";
  ASSERT_TRUE(gEmotions.load("char/emotion.dsc"));
  // The pointer is kept across the second load to show that emotion 2 is still the same object,
  // not a replacement with equal contents.
  CEmotion* fear = gEmotions.emotionById(2);
  ASSERT_TRUE(gEmotions.load("char/emotion.dsc"));
  ASSERT_EQ(gEmotions.count(), 4);
  EXPECT_EQ(gEmotions.emotionById(2), fear);
  EXPECT_EQ(fear->mQuality, -2);
  EXPECT_STREQ(gEmotions.emotionById(1)->mName, "Joy");
  EXPECT_STREQ(gEmotions.emotionById(3)->mName, "Joy");
  EXPECT_STREQ(gEmotions.emotionById(4)->mName, "Fear");
  // Fear now stands at positions 1 and 3; the search by name returns the earlier, which is number
  // 2.
  EXPECT_EQ(gEmotions.indexOf("Fear"), 1);
}

}  // namespace
