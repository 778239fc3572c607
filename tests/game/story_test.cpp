// The story machine from a new game to the chosen Apprentice, the meetings of the
// party and the closing texts of a won game, with scripted draws, talks and answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/host/host.h"
#include "story_world.h"

namespace {

using Lines = std::vector<std::string>;

class StoryTest : public StoryFixture {
 protected:
  StoryTest() {
    kid = characterTemplate("Kid", ctApprentice);
    characterTemplate("Wolf", ctNPC);
  }

  // State 1 at a round ending in 9: the roll succeeds and the candidate greets; it
  // is the first Apprentice then.
  CGameCharacter* comeCandidate(uint32_t round, int32_t greeting, int32_t firstPath) {
    manager->mStoryState = 1;
    script({0});
    talk.answers = {greeting};
    world.paths = {firstPath};
    stepAtRound(round);
    return manager->firstApprentice();
  }

  int16_t kid = -1;
};

// ---- the opening ----

TEST_F(StoryTest, ANewGameGivesTheMasterAGroupAndHisPlaceAndTheTutorialSpeaks) {
  manager->mTutorialFlag = 1;
  stepAtRound(0);
  EXPECT_EQ(manager->mStoryState, 1);
  ASSERT_NE(manager->findGroup(master->mGroupId), nullptr);
  EXPECT_EQ(talk.talks, Lines{"1 1 -"});
  EXPECT_EQ(world.of("place"), Lines{"place 1 40 MASTER"});
  EXPECT_EQ(ui.calls, Lines{"locate 40 1"});
  EXPECT_STREQ(gameVariable("$G_home"), "1");

  // Without the tutorial nobody speaks; away from home "$G_home" is "0".
  manager->mTutorialFlag = 0;
  manager->mStoryState = 0;
  manager->mCurrentArea = kAway;
  stepAtRound(0);
  EXPECT_EQ(talk.talks.size(), 1u);
  EXPECT_STREQ(gameVariable("$G_home"), "0");
}

TEST_F(StoryTest, CandidatesComeOnlyOnRoundsEndingInNineAndWithTheChance) {
  manager->mStoryState = 1;
  std::vector<uint32_t> greeted;
  for (uint32_t round = 0; round < 42; ++round) {
    script({0});  // every roll would succeed
    size_t before = talk.talks.size();
    stepAtRound(round);
    if (talk.talks.size() > before) greeted.push_back(round);
  }
  EXPECT_EQ(greeted, (std::vector<uint32_t>{9, 19, 29, 39}));
  // Each greeting went unanswered: the candidate was removed again.
  EXPECT_EQ(manager->firstApprentice(), nullptr);
  EXPECT_EQ(manager->mStoryState, 1);
  EXPECT_EQ(world.of("delete").size(), 4u);

  script({33});  // the 33 percent roll fails
  stepAtRound(49);
  EXPECT_EQ(talk.talks.size(), 4u);
  EXPECT_EQ(world.of("create").size(), 4u);
}

TEST_F(StoryTest, ARequestedApprenticeComesOnRound39OnlyAndIsAskedForOnce) {
  characterTemplate("Chosen", ctApprentice);
  manager->mStoryState = 1;
  manager->mRequestedApprentice = "Chosen";
  for (uint32_t round : {9u, 19u, 29u, 38u}) stepAtRound(round);
  EXPECT_TRUE(talk.talks.empty());
  talk.answers = {0};
  stepAtRound(39);
  ASSERT_NE(manager->firstApprentice(), nullptr);
  EXPECT_EQ(manager->firstApprentice()->characterTemplate(), gCharacterTemplates.at(2));
  EXPECT_EQ(manager->mRequestedApprentice, nullptr);
  EXPECT_EQ(manager->mStoryState, 2);
}

TEST_F(StoryTest, AGreetedCandidateEntersByTheExitAndWalksToTheMaster) {
  CGameCharacter* candidate = comeCandidate(9, 0, 10);
  ASSERT_NE(candidate, nullptr);
  std::string id = idText(candidate->mId);
  EXPECT_EQ(talk.talks, Lines{"1 " + id + " Greetings"});
  EXPECT_EQ(world.of("place"), Lines{"place " + id + " 40 EXIT"});
  EXPECT_EQ(ui.calls, (Lines{"locate 40 " + id, "locate 0 1"}));
  // It follows at once and again in the same step (state 2): still far.
  EXPECT_EQ(world.of("follow"), (Lines{"follow " + id + " 1", "follow " + id + " 1"}));
  EXPECT_EQ(manager->mStoryState, 2);
  EXPECT_TRUE(ui.dialogs.empty());
}

TEST_F(StoryTest, ARejectedCandidateWalksToTheExitAndVanishesThereThenTheNextMayCome) {
  CGameCharacter* candidate = comeCandidate(9, 0, 10);
  ASSERT_NE(candidate, nullptr);
  CUniqueId id = candidate->mId;
  world.paths = {3};
  ui.answers = {1};
  stepAtRound(10);
  EXPECT_EQ(ui.dialogs,
            Lines{"Kid|The Greatest One, please, teach me (Elf Scout) how to win the Tournament!|Accept/Reject"});
  EXPECT_EQ(world.calls.back(), "walk " + idText(id) + " EXIT");
  EXPECT_EQ(manager->mStoryState, 3);

  // Nothing happens in state 3 but the leaving, at the home's exit only.
  stepAtRound(19);
  EXPECT_FALSE(leaveByExit(*manager, id, "GATE"));
  EXPECT_FALSE(leaveByExit(*manager, master->mId, "EXIT"));
  EXPECT_EQ(manager->firstApprentice(), candidate);
  EXPECT_TRUE(leaveByExit(*manager, id, "exit"));
  EXPECT_EQ(manager->firstApprentice(), nullptr);
  EXPECT_EQ(world.calls.back(), "delete " + idText(id));
  EXPECT_EQ(manager->mStoryState, 1);
  EXPECT_FALSE(leaveByExit(*manager, id, "EXIT"));

  EXPECT_NE(comeCandidate(29, 0, 10), nullptr);
}

TEST_F(StoryTest, ACandidateThatLeavesTheMastersAreaVanishesAtTheNextRound) {
  CGameCharacter* candidate = comeCandidate(9, 0, 10);
  ASSERT_NE(candidate, nullptr);
  candidate->setBattle(kAway);
  stepAtRound(10);
  EXPECT_EQ(manager->firstApprentice(), nullptr);
  EXPECT_EQ(manager->mStoryState, 1);
  EXPECT_TRUE(ui.dialogs.empty());
}

TEST_F(StoryTest, AnAcceptedCandidateJoinsTheMasterAndTheOpeningEndsWhenHeLeavesHome) {
  manager->mTutorialFlag = 1;
  stepAtRound(0);
  CGameCharacter* candidate = comeCandidate(9, 0, 10);
  ASSERT_NE(candidate, nullptr);
  std::string id = idText(candidate->mId);
  world.paths = {2};
  ui.answers = {0};
  stepAtRound(10);
  EXPECT_EQ(candidate->mGroupId, master->mGroupId);
  EXPECT_EQ(candidate->mHomeId, kHome);
  EXPECT_EQ(manager->mStoryState, 4);
  EXPECT_STREQ(gameVariable("$app"), "1");
  EXPECT_EQ(talk.talks, (Lines{"1 1 -", "1 " + id + " Greetings", "1 " + id + " ChosenApp"}));

  stepAtRound(11);
  EXPECT_EQ(manager->mStoryState, 4);
  master->setBattle(kAway);
  stepAtRound(12);
  EXPECT_EQ(manager->mStoryState, 5);
  EXPECT_EQ(talk.talks.back(), "1 1 -");
  EXPECT_EQ(talk.talks.size(), 4u);
}

TEST_F(StoryTest, NoCandidateWithoutAnApprenticeTemplateOrAwayFromHome) {
  gCharacterTemplates.at(kid)->mCharacterType = ctNPC;
  manager->mStoryState = 1;
  script({0});
  stepAtRound(9);
  EXPECT_TRUE(world.of("create").empty());

  gCharacterTemplates.at(kid)->mCharacterType = ctApprentice;
  master->setBattle(kAway);
  manager->mTutorialFlag = 1;
  script({0});
  stepAtRound(19);
  EXPECT_TRUE(world.of("create").empty());
  EXPECT_EQ(talk.talks, Lines{"1 1 -"});
}

// ---- meetings ----

TEST_F(StoryTest, PasserGreetingGrowsWithCharismaForTheLevel) {
  struct Case {
    int16_t charisma, level;
    int draw;
    const char* set;
  } cases[] = {
      {20, 1, 0, "Passer1"}, {20, 1, 1, "Passer2"}, {20, 1, 2, "Passer3"}, {0, 40, 0, "Passer0"},
      {0, 40, 2, "Passer0"}, {40, 1, 2, "Passer4"}, {17, 1, 0, "Passer1"}, {16, 1, 0, "Passer0"},  // (17 - 20) / 4 is 0
  };
  for (const Case& c : cases) {
    master->mBaseStats[6] = c.charisma;
    master->mLevel = c.level;
    script({c.draw});
    EXPECT_STREQ(passerGreeting(*master), c.set) << c.charisma << " " << c.level << " " << c.draw;
  }
}

}  // namespace
