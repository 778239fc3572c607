// The lists of the title menu, the score dialog and the new-game menu: the
// apprentice templates (made once and kept), the score board's categories and the
// races with their models and classes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/difficulty.h"
#include "game/quests.h"
#include "game/score_board.h"
#include "request_world.h"
#include "rules/token_reader.h"

namespace {

using Lines = std::vector<std::string>;

// Adds character templates to the request world and reads the lists back through the requests, as
// the menus would.
class ListRequestsTest : public RequestWorld {
 protected:
  // The score board and the rubrics are global and would outlast the fixture, so they are taken
  // down here for the next test.
  ~ListRequestsTest() override {
    CScoreBoard::install(nullptr);
    gRubrics.clear();
  }
  // A template of the type; a level entry (level, name, colour) when level >= 0.
  CCharacterTemplate* characterTemplate(const char* alias, int32_t type, const char* model, int16_t level = -1,
                                        const char* name = nullptr) {
    // The new template goes into the global list, so its index follows the order of the calls.
    // Alias and model must fit the template's own buffers, because strcpy copies the whole text.
    auto* t = new CCharacterTemplate;
    std::strcpy(t->mAlias, alias);
    std::strcpy(t->mModel, model);
    t->mCharacterType = type;
    t->mRace = 0;
    t->mClass = 0;
    // The default of -1 makes a template without any level entry. Level 0 does make one, and its
    // name may be null.
    if (level >= 0) {
      auto* entry = new CLevelInfo;
      entry->level = level;
      entry->name = duplicateString(name);
      entry->red = 10;
      entry->green = 20;
      entry->blue = 30;
      t->mLevelInfos.add(entry);
    }
    gCharacterTemplates.add(t);
    return t;
  }
  // Joins model, display name, race and class into one line per apprentice, so that a single
  // comparison covers both content and order.
  Lines apprentices(CGameApprenticeListRequest& list) {
    Lines lines;
    for (int32_t i = 0; i < list.count(); ++i)
      lines.push_back(textOrNull(list.modelName(i)) + " " + textOrNull(list.displayName(i)) + " " +
                      textOrNull(list.raceName(i)) + " " + textOrNull(list.className(i)));
    return lines;
  }
};

TEST_F(ListRequestsTest, TheApprenticeListIsMadeOnceFromTheApprenticeTemplatesInOrder) {
  characterTemplate("Kid", ctApprentice, "kid", 1, "Young Kid");
  characterTemplate("Wolf", ctNPC, "wolf");
  characterTemplate("Lass", ctApprentice, "lass", 2, "Older Lass");
  characterTemplate("Nameless", ctApprentice, "nameless", 0, nullptr);
  auto list = make<CGameApprenticeListRequest>();
  ASSERT_TRUE(list->execute());
  // Wolf is not an apprentice and is left out without leaving a gap. Lass gets her name from a
  // level 2 entry, while the entry without a name falls back to the alias, Nameless.
  Lines first = {"kid Young Kid Elf Scout", "lass Lass Elf Scout", "nameless Nameless Elf Scout"};
  EXPECT_EQ(apprentices(*list), first);
  uint8_t red = 0, green = 0, blue = 0;
  EXPECT_TRUE(list->colour(0, &red, &green, &blue));
  EXPECT_EQ(std::vector<int>({red, green, blue}), std::vector<int>({10, 20, 30}));
  // A marker value: a refused colour request must leave the caller's variables as they were.
  red = 99;
  EXPECT_FALSE(list->colour(1, &red, &green, &blue));  // its only entry is for level 2
  EXPECT_EQ(red, 99);

  // Added after the first request made the list, so a second request object must still answer with
  // the same three lines.
  characterTemplate("Late", ctApprentice, "late");
  auto again = make<CGameApprenticeListRequest>();
  ASSERT_TRUE(again->execute());
  EXPECT_EQ(apprentices(*again), first);
}

TEST_F(ListRequestsTest, TheScoreValuesReadTheBoardAndAScoreBelowEveryRankIsUnknown) {
  auto* killer = new CRubric;
  killer->mAlias = duplicateString("Killer");
  killer->mName = duplicateString("Killer");
  auto* rank = new CRank;
  rank->mTitle = duplicateString("Slayer");
  rank->mThreshold = 10;
  killer->mRanks.add(rank);
  gRubrics.add(killer);
  // This rubric has no ranks at all, and its title must read Unknown just like a score below the
  // lowest threshold.
  auto* sensei = new CRubric;
  sensei->mAlias = duplicateString("Unheard");
  sensei->mName = duplicateString("Stranger");
  gRubrics.add(sensei);
  CScoreBoard::install(new CScoreBoard("Normal"));

  auto score = make<CGameScoreInfoRequest>();
  ASSERT_TRUE(score->execute());
  ASSERT_EQ(score->categoryCount(), 2);
  EXPECT_STREQ(score->categoryName(0), "Killer");
  EXPECT_STREQ(score->rankTitle(0), "Unknown");
  EXPECT_EQ(score->rankIndex(0), -1);
  EXPECT_STREQ(score->description(0), "You haven't killed any monsters.");
  // These are character pointers, so the comparison is of addresses, not of text.
  EXPECT_EQ(score->description(0), score->description(0));  // kept, not made again
  EXPECT_STREQ(score->rankTitle(1), "Unknown");

  // The category score is the kill points divided by 30: 360 gives 12, which passes the threshold
  // of 10 and reaches rank 0. The same request object shows the change, so scores are read from
  // the board at each call.
  gScoreBoard->mKillPoints = 30 * 12;
  EXPECT_EQ(score->categoryScore(0), 12);
  EXPECT_STREQ(score->rankTitle(0), "Slayer");
  EXPECT_EQ(score->rankIndex(0), 0);
  // An index past the two categories yields null.
  EXPECT_EQ(score->description(5), nullptr);
}

TEST_F(ListRequestsTest, ARaceOfTheDataListsItsTemplatesDistinctModelsAndItsClasses) {
  // Kid, Lass and Twin are of race 0, but Twin shares the model kid, so two distinct models
  // remain. Orc is moved to race 1 and must not appear.
  characterTemplate("Kid", ctApprentice, "kid");
  characterTemplate("Lass", ctApprentice, "lass");
  characterTemplate("Twin", ctNPC, "kid");
  characterTemplate("Orc", ctNPC, "orc")->mRace = 1;
  CRaceDefinition* elf = gRaces.at(0);
  // The array has no end marker, so mClassCount must match the number of slots filled.
  elf->mClasses = static_cast<char**>(std::calloc(2, sizeof(char*)));
  elf->mClasses[0] = duplicateString("Scout");
  elf->mClasses[1] = duplicateString("Mage");
  elf->mClassCount = 2;

  // raceName() gives access to the request's own field, which has to be filled in before execute()
  // looks the race up.
  auto race = make<CGameRaceInfoRequest>();
  *race->raceName() = "Elf";
  ASSERT_TRUE(race->execute());
  Lines models;
  for (int32_t i = 0; i < race->modelCount(); ++i) models.push_back(race->modelName(i));
  EXPECT_EQ(models, (Lines{"kid", "lass"}));
  ASSERT_EQ(race->classCount(), 2);
  EXPECT_STREQ(race->className(1), "Mage");

  // An unknown race fails the request and leaves both lists empty, so a caller that goes on to
  // loop over them does nothing.
  auto unknown = make<CGameRaceInfoRequest>();
  *unknown->raceName() = "Dwarf";
  EXPECT_FALSE(unknown->execute());
  EXPECT_EQ(unknown->modelCount(), 0);
  EXPECT_EQ(unknown->classCount(), 0);
}

}  // namespace

namespace {

TEST_F(ListRequestsTest, TheQuestValuesNameTheKindsAndBringTheQuestUpToDate) {
  CGameCharacter* giver = character(3);
  giver->setName("Oswin");
  // The kinds stand in the same order as the expected names below; qtOther has no name of its own
  // and reads as Unknown quest.
  const int32_t kinds[] = {CQuest::qtKill, CQuest::qtFetch, CQuest::qtObelisk, CQuest::qtFind, CQuest::qtOther};
  for (int32_t kind : kinds) {
    auto* quest = new CQuest;
    quest->mType = kind;
    quest->mGiver = giver->mId;
    quest->mGold = 40;
    quest->mArea = "Millbrook";
    gQuests.add(quest);
  }
  manager->mGameTime = 5000;
  // At time 5000 the first quest has 9000 - 5000 = 4000 left, while the second is already 1000
  // past its deadline.
  gQuests.at(0)->mDeadline = 9000;
  gQuests.at(1)->mDeadline = 4000;
  // No character here has this id, so the name must come from the stored giver text instead.
  gQuests.at(1)->mGiver = CUniqueId(99, 0);
  gQuests.at(1)->mGiverText = "Mara (at Fen)";
  auto list = make<CGameQuestListRequest>();
  ASSERT_EQ(list->questCount(), 5);
  Lines names;
  for (int32_t i = 0; i < 5; ++i) names.push_back(list->kindName(i));
  EXPECT_EQ(names, (Lines{"Slayer", "Tomb rider", "Purification", "Lost item", "Unknown quest"}));
  EXPECT_STREQ(list->questorName(0), "Oswin");
  EXPECT_STREQ(list->questorName(1), "Mara (at Fen)");
  EXPECT_EQ(list->reward(0), 40);
  EXPECT_STREQ(list->destinationAreaName(0), "Millbrook");
  EXPECT_EQ(list->status(0), CQuest::qsActive);
  EXPECT_EQ(list->timeLeft(0), 4000);
  // Its time ran out: the status read fails it, and a failed quest stays a day.
  EXPECT_EQ(list->status(1), CQuest::qsFailed);
  // The day is counted from the failure, so status(1) has to be read before this line; 86400000 is
  // 24 hours in milliseconds.
  EXPECT_EQ(list->timeLeft(1), 86400000);
  // Index 5 is one past the last quest and gets neutral answers instead of an error.
  EXPECT_EQ(list->status(5), 0);
  EXPECT_STREQ(list->kindName(5), "Unknown quest");
}

}  // namespace
