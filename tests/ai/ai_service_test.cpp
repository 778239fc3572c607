/*
 * Checks the AI service from the outside: which requests it makes, how it reacts to events and
 * console commands, and what happens when the bus, a battle or the UI service is absent. The first
 * test builds its own bus and service to cover the moment before either exists; the rest use the
 * shared fixture with its fake game and UI services. Many checks are about silence, so they
 * compare the log and the game's request list with empty ones after setup has been cleared away.
 */
#include "ai/ai_service.h"

#include <gtest/gtest.h>

#include <memory>

#include "ai_bus.h"
#include "core/service_bus.h"
#include "rules/ai_requests.h"
#include "rules/game_battle.h"
#include "rules/game_events.h"

namespace {

// The request answers true only when it has both an evaluator and a non-empty actor id. Target and
// skill are set in every row, so they cannot explain a refusal, and no mind has to exist for the
// actor.
TEST(AIService, UpdateActionsNeedsABattleAndAnActor) {
  // Has to come before the bus is constructed: with no bus there is nobody to make the request,
  // and the result is null.
  EXPECT_EQ(createAIRequest<CAIUpdateActionsRequest>(), nullptr);
  CServiceBus bus;
  CAIService ai;
  CGameBattle record(CUniqueId(40, 1));
  CGameBattle* battle = &record;
  struct Case {
    CGameBattle* battle;
    CUniqueId actor;
    bool expected;
  } cases[] = {{nullptr, CUniqueId(1, 2), false}, {battle, CUniqueId(), false}, {battle, CUniqueId(1, 2), true}};
  for (const auto& c : cases) {
    std::unique_ptr<CAIUpdateActionsRequest> request(createAIRequest<CAIUpdateActionsRequest>());
    ASSERT_NE(request, nullptr);
    *request->evaluator() = c.battle;
    *request->actorId() = c.actor;
    *request->targetId() = CUniqueId(3, 4);
    *request->skillId() = 1003;
    EXPECT_EQ(request->execute(), c.expected);
  }
}

}  // namespace

namespace {

using AIServiceTest = AIBusTest;

TEST_F(AIServiceTest, MakesEveryAIRequestAndHandlesNoneOffered) {
  // Each code must be found in the AI service and not in the fake game, so these requests are made
  // by the AI service and not by its neighbour.
  for (uint32_t code : {23u, 38u, 39u, 31u, 32u, 33u, 35u, 34u, 36u, 37u, 42u, 41u, 54u}) {
    EXPECT_NE(ai.findRequestFactory(code), nullptr) << code;
    EXPECT_EQ(game.findRequestFactory(code), nullptr) << code;
  }
  // The service makes requests that are then executed themselves; one offered to it directly is
  // declined.
  CBusRequest offered(rtAIModifyBattle);
  EXPECT_FALSE(ai.handleRequest(&offered));
}

// Events outside the AI's work leave no line and send no request, nor do a ready
// planning mind without a game character and the step of a mind that only acts in
// battle; the clock keeps its time only while it runs.
TEST_F(AIServiceTest, EventsItDoesNotActOnLeaveNoTrace) {
  ASSERT_TRUE(createMind(5, 2));
  ui.log.clear();
  CGameBattle record(id(40));
  CGameBattle* battle = &record;
  // The game is given a battle and a possible action for character 5, so the empty request list at
  // the end means that nothing was asked, not that there was nothing to find.
  game.battles[5] = battle;
  game.skills[5] = {CCandidateAction{}};
  send(CVitalsChangedEvent(id(5)));
  send(CCharacterReadyEvent(id(5), id(9), battle));
  send(ClockEvent(false, 7000));
  EXPECT_EQ(gAIManager->mClockTime, 0);
  send(ClockEvent(true, 8000));
  EXPECT_EQ(gAIManager->mClockTime, 8000);
  send(ClockEvent(false, 9000));
  EXPECT_EQ(gAIManager->mClockTime, 8000);
  EXPECT_TRUE(ui.log.empty());
  EXPECT_TRUE(game.requests.empty());
}

TEST_F(AIServiceTest, ConsoleListsOnlyItsOwnWords) {
  struct Case {
    const char* name;
    std::initializer_list<const char*> arguments;
  } silent[] = {{"list", {"ai"}}, {"list", {"ai", "items"}}, {"list", {"ai", "chars"}}, {"list", {"ai", "groups"}},
                {"list", {"game", "chars"}}, {"show", {"ai", "chars"}}};
  // These run while the manager is still empty, so even the valid words "chars" and "groups" print
  // nothing. The other rows fail on a missing or unknown word, another service's name or another
  // command.
  for (const Case& c : silent) send(CommandEvent(c.name, c.arguments));
  EXPECT_TRUE(ui.log.empty());

  ASSERT_TRUE(createMind(5, 2));
  ASSERT_TRUE(createMind(6, 0));
  CUniqueId party = createParty(5, 30);
  send(AreaAddedEvent(id(40)));
  send(CharacterPlacedEvent(id(6), id(40)));
  ui.log.clear();
  command({"ai", "chars"});
  // The surplus argument is ignored. A group prints its own line and then each member, in the form
  // used by "chars" behind five dots.
  command({"ai", "groups", "extra"});
  EXPECT_EQ(ui.log, (std::vector<std::string>{"Char: Id=5 Group=30 Area=0", "Char: Id=6 Group=0 Area=40",
                                               "Group: Id=30", ".....Char: Id=5 Group=30 Area=0"}));
  EXPECT_TRUE(party.equals(id(30)));
}

TEST_F(AIServiceTest, ModifyBattleWorksOnlyOnABattleItFound) {
  ASSERT_TRUE(createMind(5, 2));
  createParty(0, 30);
  send(AreaAddedEvent(id(40)));
  CAIBattle* battle = gAIManager->findBattle(id(40));
  ASSERT_NE(battle, nullptr);

  // Battle 41 does not exist, so neither the mind nor the party is linked anywhere, battle 40
  // included.
  modifyBattle(41, 5, 30, true);
  EXPECT_EQ(battle->mCharacters.getCount(), 0);
  EXPECT_EQ(battle->mGroups.getCount(), 0);
  EXPECT_TRUE(mind(5)->mBattleId.equalsInt(0));

  modifyBattle(40, 5, 30, true);
  // Repeating the call must not list the mind or the party twice; both counts stay 1.
  modifyBattle(40, 5, 30, true);
  EXPECT_EQ(battle->mCharacters.getCount(), 1);
  EXPECT_EQ(battle->mGroups.getCount(), 1);
  EXPECT_TRUE(mind(5)->mBattleId.equals(id(40)));

  // One call takes out both the mind and the party and sets the mind's battle id back to zero.
  modifyBattle(40, 5, 30, false);
  EXPECT_EQ(battle->mCharacters.getCount(), 0);
  EXPECT_EQ(battle->mGroups.getCount(), 0);
  EXPECT_TRUE(mind(5)->mBattleId.equalsInt(0));
}

// Minds made with type 2 are not learning ones. Both talk requests therefore answer false, and no
// dialog opens.
TEST_F(AIServiceTest, TalkOfASpeakerThatDoesNotLearnShowsNothing) {
  ASSERT_TRUE(createMind(5, 2));
  ASSERT_TRUE(createMind(6, 2));
  std::unique_ptr<CAIKnowledgeTalkRequest> knowledge(createAIRequest<CAIKnowledgeTalkRequest>());
  *knowledge->speakerId() = id(5);
  *knowledge->listenerId() = id(6);
  EXPECT_FALSE(knowledge->execute());
  std::unique_ptr<CAIEmotionTalkRequest> emotion(createAIRequest<CAIEmotionTalkRequest>());
  *emotion->speakerId() = id(5);
  *emotion->listenerId() = id(6);
  EXPECT_FALSE(emotion->execute());
  EXPECT_TRUE(ui.dialogs.empty());
}

// Without the UI service no file can be opened: both requests fail and the minds stay.
TEST_F(AIServiceTest, SaveAndLoadWithoutAFileChangeNothing) {
  ASSERT_TRUE(createMind(5, 2));
  bus.removeService(&ui);
  std::unique_ptr<CAISaveRequest> save(createAIRequest<CAISaveRequest>());
  *save->dropAfterSaving() = 1;
  EXPECT_FALSE(save->execute());
  std::unique_ptr<CAILoadRequest> load(createAIRequest<CAILoadRequest>());
  load->setArea(CUniqueId());
  EXPECT_FALSE(load->execute());
  EXPECT_NE(mind(5), nullptr);
  bus.addService(&ui);
}

TEST_F(AIServiceTest, LogAndConsoleNeedTheUIService) {
  bus.removeService(&ui);
  // A line logged without the UI service is lost, not queued: after the service returns, the log
  // holds just the later one.
  CAIService::log("dropped");
  command({"ai", "chars"});
  bus.addService(&ui);
  CAIService::logFormat("%s %d", "kept", 3);
  EXPECT_EQ(ui.log, std::vector<std::string>{"kept 3"});
}

}  // namespace
