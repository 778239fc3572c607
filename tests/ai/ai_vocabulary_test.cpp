// The random-string sets and the feature table, read from data files the fake UI
// service holds, and the vocabulary the AI service lends the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/ai_service.h"
#include "ai/feature_table.h"
#include "ai/random_strings.h"
#include "core/host/host.h"
#include "core/service_bus.h"
#include "game/fake_services.h"
#include "game/game_vocabulary.h"

namespace {

class AIVocabularyTest : public ::testing::Test {
 protected:
  ~AIVocabularyTest() override {
    host::clearRandomScript();
    freeRandomStrings();
    gFeatures.clear();
  }

  std::vector<std::string> valueNames(int32_t slot) const {
    std::vector<std::string> names;
    const CFeatureRecord* record = gFeatures.slot(slot);
    for (int32_t i = 0; record && i < record->mValueCount; ++i) names.push_back(record->mValueNames[i]);
    return names;
  }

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
  EXPECT_EQ(gRandomStrings->getCount(), 3);

  int draws[] = {4, 5};
  host::scriptRandom(draws, 2);
  EXPECT_STREQ(randomString("guess0"), "Is it you?");
  EXPECT_STREQ(randomString("GUESS0"), "Who goes there");
  EXPECT_STREQ(randomString("Empty"), "<<Undef>>");
  EXPECT_STREQ(randomString("Late"), "<<Undefined>>");
  EXPECT_STREQ(pickRandomString(nullptr, "Guess0"), "<<Undefined>>");
}

TEST_F(AIVocabularyTest, ASecondFileAppendsAndAMissingOneChangesNothing) {
  ui.files["a.lst"] = "#STRRND Name One Str first ~ #END";
  ui.files["b.lst"] = "#STRRND Name Two Str second~ #END";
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
  for (int i = 2; i < CFeatureTable::kSlotCount + 3; ++i)
    text += "#FEATURE Name f" + std::to_string(i) + " ValueStr v ~ #END\n";
  ui.files["char/feature.dsc"] = text + "$ #FEATURE Name after #END";
  ASSERT_TRUE(gFeatures.load("char/feature.dsc"));

  EXPECT_STREQ(gFeatures.slot(0)->mName, "state");
  EXPECT_EQ(valueNames(0), (std::vector<std::string>{"very short", "short", "long"}));
  EXPECT_STREQ(gFeatures.slot(1)->mName, "targtype");
  EXPECT_EQ(gFeatures.slot(1)->mValueCount, 0);
  EXPECT_STREQ(gFeatures.slot(CFeatureTable::kSlotCount - 1)->mName, "f101");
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

}  // namespace
