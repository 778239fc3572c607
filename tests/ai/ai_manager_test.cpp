/*
 * Drives the AI manager through bus requests, events and console commands, then checks its lists
 * of minds, groups and battles together with the exact lines sent to the UI log. The tests run on
 * the fixture aliased from AIBusTest, whose helpers create minds and parties, send events and look
 * minds up by id. Minds, groups and battles refer to one another, so much of the checking concerns
 * what stays linked after a join, a removal, a deletion or a reset. Setup steps write log lines
 * too, which is why many tests clear the log just before the step they measure.
 */
#include "ai/ai_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "ai/ai_character.h"
#include "ai/personality.h"
#include "ai/talk_statistics.h"
#include "ai_bus.h"
#include "rules/character_templates.h"
#include "rules/game_battle.h"
#include "rules/mediator_record.h"

namespace {

using AIManagerTest = AIBusTest;

// Asking again for an id in use still answers true, but nothing is made: the count stays 1, the
// pointer is the same and kind 2 survives requests for types 0 and 1. The single log line shows
// that repeats are silent.
TEST_F(AIManagerTest, ASecondCreationOfOneIdReturnsTheFirstMind) {
  ASSERT_TRUE(createMind(5, 2));
  CAICharacter* first = mind(5);
  ASSERT_TRUE(createMind(5, 0));
  std::unique_ptr<CAIAddCharacterRequest> add(createAIRequest<CAIAddCharacterRequest>());
  *add->characterId() = id(5);
  *add->characterType() = 1;
  EXPECT_TRUE(add->execute());
  EXPECT_EQ(gAIManager->mCharacters.getCount(), 1);
  EXPECT_EQ(mind(5), first);
  EXPECT_EQ(first->mKind, 2);
  EXPECT_EQ(ui.log, std::vector<std::string>{"AI: character is added (type 2)\n"});
}

// Type 0 gives kind 0, the one row that is not autonomous. Type 1 depends on the game manager's
// intelligence: 0 gives kind 4, while 1 and 2 give kind 2. The other types tried, including -1 and
// 7, end as kind 2.
TEST_F(AIManagerTest, TheCharacterTypeChoosesTheKind) {
  struct Case {
    int32_t type;
    int16_t intelligence;
    int32_t kind;
    uint8_t autonomous;
  } cases[] = {{0, 0, 0, 0}, {1, 0, 4, 1}, {1, 1, 2, 1}, {1, 2, 2, 1}, {2, 0, 2, 1}, {3, 0, 2, 1},
               {4, 0, 2, 1}, {7, 0, 2, 1}, {-1, 0, 2, 1}};
  // Incremented before each use, so the nine rows take ids 101 to 109. A repeated id would return
  // the mind of an earlier row.
  uint32_t word = 100;
  for (const Case& c : cases) {
    useGameManager(c.intelligence);
    ASSERT_TRUE(createMind(++word, c.type));
    CAICharacter* made = mind(word);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->mKind, c.kind) << c.type << " " << c.intelligence;
    EXPECT_EQ(made->mAutonomous, c.autonomous) << c.type;
    EXPECT_EQ(made->mCharacterType, c.type);
    EXPECT_EQ(ui.log.back(), "AI: character is added (type " + std::to_string(c.type) + ")\n");
    gameManager.reset();
  }
}

// A learning mind first made without a record is bound to the one the game's
// create-character request brings, once, taking the template's coefficients.
TEST_F(AIManagerTest, AnUnboundPersonalityIsBoundWhenTheMindIsAddedAgain) {
  // With intelligence 0, type 1 becomes the learning kind, which has the personality this test
  // reads.
  useGameManager(0);
  auto* wolfTemplate = new CCharacterTemplate;
  std::strcpy(wolfTemplate->mAlias, "GreyWolf");
  wolfTemplate->mPersonality[5] = 3.0f;
  gCharacterTemplates.add(wolfTemplate);
  CMediatorRecord record, other;
  // The template was added last, so its index is the count minus one. Both records name the same
  // template, so only the record's address can tell which of them was bound.
  record.mTemplate = int16_t(gCharacterTemplates.getCount() - 1);
  other.mTemplate = record.mTemplate;
  ui.log.clear();

  // Sent without a record, so the personality starts unbound and with the default weights.
  std::unique_ptr<CAIAddCharacterRequest> add(createAIRequest<CAIAddCharacterRequest>());
  *add->characterId() = id(5);
  *add->characterType() = 1;
  ASSERT_TRUE(add->execute());
  CPersonality* personality = mind(5)->personality();
  ASSERT_NE(personality, nullptr);
  EXPECT_EQ(personality->mMediator, nullptr);
  EXPECT_DOUBLE_EQ(personality->mTraits[5], kDefaultWeights[5]);

  // The first call binds the personality and the second must not rebind it. Trait 5 is therefore
  // multiplied by 3 once; applying the template twice would give 9 times the default. The alias
  // line likewise appears once.
  ASSERT_TRUE(createMind(5, 1, &record));
  ASSERT_TRUE(createMind(5, 1, &other));
  EXPECT_EQ(personality->mMediator, &record);
  EXPECT_DOUBLE_EQ(personality->mTraits[5], kDefaultWeights[5] * 3.0);
  EXPECT_DOUBLE_EQ(personality->mTraits[0], kDefaultWeights[0]);
  EXPECT_EQ(ui.log, (std::vector<std::string>{"AI: character is added (type 1)\n", "Body alias : GreyWolf"}));
}

TEST_F(AIManagerTest, CreatingAPartyTakesANewIdOrFindsTheOldOne) {
  ASSERT_TRUE(createMind(5, 2));
  ui.log.clear();
  // Group id 0 asks for a fresh id, which the request hands back and the leader's mind stores.
  CUniqueId made = createParty(5, 0);
  ASSERT_FALSE(made.equalsInt(0));
  EXPECT_EQ(ui.log, std::vector<std::string>{"AIService : Group is created Id = " +
                                             std::to_string(int(made.getRandom())) + ", Leader = 5\n"});
  EXPECT_TRUE(mind(5)->mGroupId.equals(made));

  ui.log.clear();
  // Naming an existing group returns its id without a log line or a second group.
  std::unique_ptr<CAICreatePartyRequest> request(createAIRequest<CAICreatePartyRequest>());
  *request->groupId() = made;
  ASSERT_TRUE(request->execute());
  EXPECT_TRUE(request->groupId()->equals(made));
  EXPECT_TRUE(ui.log.empty());
  EXPECT_EQ(gAIManager->mGroups.getCount(), 1);

  // Mind 6 was never created, so a party led by it is refused: the answer is the zero id and group
  // 31 does not come into being.
  EXPECT_TRUE(createParty(6, 31).equalsInt(0));
  EXPECT_EQ(gAIManager->findGroup(id(31)), nullptr);
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(AIManagerTest, JoiningAndLeavingAParty) {
  for (uint32_t word : {5u, 6u}) ASSERT_TRUE(createMind(word, 2));
  createParty(5, 30);
  // Character 0 means no leader, so group 31 starts empty.
  createParty(0, 31);
  ui.log.clear();
  // The rows run in order on the same state. Mind 6 must have left 31 before the row for the
  // unknown group 32 can expect group 0 afterwards.
  struct Case {
    uint32_t character, group;
    bool join, answer;
    uint32_t groupAfter;
  } cases[] = {
      {5, 30, true, false, 30},   // already a member
      {5, 31, true, true, 30},    // reported as joined, stays in its own group
      {5, 31, false, false, 30},  // not a member of 31
      {6, 31, true, true, 31},    {6, 31, false, true, 0}, {6, 32, true, false, 0}, {7, 31, true, false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(modifyParty(c.character, c.group, c.join), c.answer) << c.character << " " << c.group;
    // Character 7 has no mind, so its row checks the answer alone.
    if (CAICharacter* m = mind(c.character)) EXPECT_EQ(m->mGroupId.getRandom(), c.groupAfter) << c.character;
  }
  EXPECT_EQ(ui.log, (std::vector<std::string>{"AIService : Character 5 has joined the group 31\n",
                                               "AIService : Character 6 has joined the group 31\n",
                                               "AIService : Character 6 has leaved the group 31\n"}));
  EXPECT_EQ(gAIManager->findGroup(id(30))->mMembers.getCount(), 1);
  EXPECT_EQ(gAIManager->findGroup(id(31))->mMembers.getCount(), 0);
}

TEST_F(AIManagerTest, DeletingAPartyFreesItsMembersAndLeavesEveryBattle) {
  for (uint32_t word : {5u, 6u, 7u}) ASSERT_TRUE(createMind(word, 2));
  createParty(5, 30);
  modifyParty(6, 30, true);
  modifyParty(7, 30, true);
  send(AreaAddedEvent(id(40)));
  send(AreaAddedEvent(id(41)));
  // Character 0 leaves the minds out of the call; just party 30 enters the battle.
  modifyBattle(40, 0, 30, true);
  modifyBattle(41, 0, 30, true);
  ui.log.clear();

  std::unique_ptr<CAIDeletePartyRequest> request(createAIRequest<CAIDeletePartyRequest>());
  *request->groupId() = id(30);
  // The same request runs twice. The second run finds no group 30, answers false and adds nothing
  // to the log, which holds one heading and one entry per member.
  EXPECT_TRUE(request->execute());
  EXPECT_FALSE(request->execute());
  EXPECT_EQ(ui.log, (std::vector<std::string>{"AIService : Deleting group 30\ncharacters : ", "5 ", "6 ", "7 "}));
  for (uint32_t word : {5u, 6u, 7u}) EXPECT_TRUE(mind(word)->mGroupId.equalsInt(0)) << word;
  EXPECT_EQ(gAIManager->findBattle(id(40))->mGroups.getCount(), 0);
  EXPECT_EQ(gAIManager->findBattle(id(41))->mGroups.getCount(), 0);
  EXPECT_EQ(gAIManager->mGroups.getCount(), 0);
}

TEST_F(AIManagerTest, BattlesFollowTheWorldsAreasAndCharacters) {
  ASSERT_TRUE(createMind(5, 2));
  ui.log.clear();
  send(AreaAddedEvent(id(40)));
  send(AreaAddedEvent(id(40)));
  EXPECT_EQ(ui.log, std::vector<std::string>{"AIService : Battle has been added 40"});
  EXPECT_EQ(gAIManager->mBattles.getCount(), 1);

  // No battle exists for area 41 and no mind for character 6, so neither placement links anything.
  // The count of 0 below, once mind 5 has left, confirms that 6 was not listed.
  send(CharacterPlacedEvent(id(5), id(41)));
  send(CharacterPlacedEvent(id(6), id(40)));
  EXPECT_TRUE(mind(5)->mBattleId.equalsInt(0));
  send(CharacterPlacedEvent(id(5), id(40)));
  EXPECT_TRUE(mind(5)->mBattleId.equals(id(40)));
  send(CharacterRemovedEvent(id(5)));
  EXPECT_TRUE(mind(5)->mBattleId.equalsInt(0));
  EXPECT_EQ(gAIManager->findBattle(id(40))->mCharacters.getCount(), 0);

  // A finished battle's minds keep its id, and leaving it changes nothing then.
  send(CharacterPlacedEvent(id(5), id(40)));
  // Area 41 has no battle, so this must not disturb battle 40.
  send(BattleFinishedEvent(id(41)));
  ui.log.clear();
  send(BattleFinishedEvent(id(40)));
  EXPECT_EQ(ui.log, std::vector<std::string>{"AIService : Battle is finished"});
  EXPECT_EQ(gAIManager->findBattle(id(40)), nullptr);
  send(CharacterRemovedEvent(id(5)));
  EXPECT_TRUE(mind(5)->mBattleId.equals(id(40)));
}

// A mind placed twice in one area is listed once, and deleting it leaves no list
// pointing at it.
TEST_F(AIManagerTest, AMindPlacedTwiceIsListedOnceAndLeavesNothingBehind) {
  ASSERT_TRUE(createMind(5, 2));
  ASSERT_TRUE(createMind(6, 2));
  createParty(5, 30);
  send(AreaAddedEvent(id(40)));
  send(AreaAddedEvent(id(41)));
  send(CharacterPlacedEvent(id(5), id(40)));
  send(CharacterPlacedEvent(id(5), id(40)));
  // Mind 5 now stands in the lists of both battles while its own battle id names just 41. Deleting
  // it must therefore clean battle 40 as well, or that list would keep a pointer to a deleted
  // mind.
  modifyBattle(41, 5, 0, true);
  CAIBattle* battle = gAIManager->findBattle(id(40));
  EXPECT_EQ(battle->mCharacters.getCount(), 1);
  EXPECT_TRUE(mind(5)->mBattleId.equals(id(41)));

  std::unique_ptr<CAIDeleteCharacterRequest> request(createAIRequest<CAIDeleteCharacterRequest>());
  *request->characterId() = id(5);
  EXPECT_TRUE(request->execute());
  EXPECT_FALSE(request->execute());
  EXPECT_EQ(mind(5), nullptr);
  EXPECT_EQ(battle->mCharacters.getCount(), 0);
  EXPECT_EQ(gAIManager->findBattle(id(41))->mCharacters.getCount(), 0);
  EXPECT_EQ(gAIManager->findGroup(id(30))->mMembers.getCount(), 0);

  // What is left is walked without touching the deleted mind.
  send(CharacterPlacedEvent(id(6), id(40)));
  ui.log.clear();
  command({"ai", "groups"});
  command({"ai", "chars"});
  // Group 30 prints no member lines because its one member was deleted.
  EXPECT_EQ(ui.log, (std::vector<std::string>{"Group: Id=30", "Char: Id=6 Group=0 Area=40"}));
}

TEST_F(AIManagerTest, ResetDropsEverythingButTheClock) {
  ASSERT_TRUE(createMind(5, 2));
  createParty(5, 30);
  send(AreaAddedEvent(id(40)));
  send(CharacterPlacedEvent(id(5), id(40)));
  send(ClockEvent(true, 4000));
  // A marker value: finding -1 here afterwards shows that the reset clears the talk statistics
  // along with the manager's lists.
  gTalkStatistics->mKeys[1][2] = 7;
  ui.log.clear();
  send(CUIResetEvent());
  EXPECT_EQ(gAIManager->mCharacters.getCount(), 0);
  EXPECT_EQ(gAIManager->mGroups.getCount(), 0);
  EXPECT_EQ(gAIManager->mBattles.getCount(), 0);
  EXPECT_EQ(gTalkStatistics->mKeys[1][2], -1);
  EXPECT_EQ(gAIManager->mClockTime, 4000);
  command({"ai", "chars"});
  command({"ai", "groups"});
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(AIManagerTest, CharacterBattleAsksTheGame) {
  CGameBattle record(id(40));
  game.battles[5] = &record;
  EXPECT_EQ(gAIManager->characterBattle(id(5)), &record);
  EXPECT_EQ(gAIManager->characterBattle(id(6)), nullptr);
  // The game is asked even about character 6, for whom it has no battle. Each entry ends with the
  // id asked about.
  EXPECT_EQ(game.requests, (std::vector<std::string>{"22 5", "22 6"}));
  // With the game off the bus nobody can answer, and the result is null although the record still
  // exists.
  bus.removeService(&game);
  EXPECT_EQ(gAIManager->characterBattle(id(5)), nullptr);
}

}  // namespace
