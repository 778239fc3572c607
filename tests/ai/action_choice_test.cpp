// How computer-driven characters act: the AI step and its idle choices, the battle
// choice of a ready character and the learning request, on scripted battles and
// scripted random values; then a planning mind in a real small fight.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/ai_character.h"
#include "ai/ai_experience.h"
#include "ai/ai_manager.h"
#include "ai_bus.h"
#include "rules/character_templates.h"
#include "rules/game_character.h"
#include "rules/game_events.h"
#include "scripted_battle.h"

namespace {

using Lines = std::vector<std::string>;

// A learning mind that notes what it is asked to learn from.
class WatchingMind : public CLearningAICharacter {
 public:
  explicit WatchingMind(const CUniqueId& id) : CLearningAICharacter(id, nullptr) {}
  void learnFromObserved(CAICharacter* actor, CAICharacter* target, CContextRecord* context,
                         CCandidateList* candidates, int32_t actionId) override {
    seen.push_back({actor, target, context != nullptr, candidates != nullptr, actionId});
  }
  struct Seen {
    CAICharacter* actor;
    CAICharacter* target;
    bool context;
    bool candidates;
    int32_t actionId;
  };
  std::vector<Seen> seen;
};

class ActionChoiceTest : public AIBusTest {
 protected:
  ActionChoiceTest() {
    useGameManager(1);
    script.states["over"] = {};
    game.battles[5] = &battle;
  }

  // The game character of the mind, with its automatic-control flag.
  void gameCharacter(uint32_t word, int32_t type, uint8_t automatic) {
    auto* character = new CGameCharacter;
    character->mId = id(word);
    character->mCharacterType = type;
    character->mMediator.mAutomaticControl = automatic;
    gGameManager->mCharacters.add(character);
  }
  // Character 5 acts in "root" and the game offers it the root's candidates.
  void root(int32_t value, std::vector<ScriptedMove> moves) {
    script.states["root"] = {5, 30, value, std::move(moves)};
    std::unique_ptr<CCandidateList> list(ScriptedBattle::candidatesOf(script.states["root"]));
    game.skills[5].clear();
    for (int32_t i = 0; i < list->getCount(); ++i) game.skills[5].push_back(*list->at(i));
  }
  void clock(std::initializer_list<int> draws) {
    std::vector<int> values(draws);
    host::scriptRandom(values.data(), int(values.size()));
    game.requests.clear();
    send(ClockEvent(true, 1000));
  }
  void ready() {
    game.requests.clear();
    send(CCharacterReadyEvent(id(30), id(5), &battle));
  }

  BattleScript script;
  ScriptedBattle battle{script, "root"};
};

// The Master's mind (kind 0) under automatic control takes the usable candidate
// whose target scores best, the earlier of equals, when it beats the situation.
TEST_F(ActionChoiceTest, AnIdleCharacterActsOnlyToBetterItsSituation) {
  ASSERT_TRUE(createMind(5, 0));
  gameCharacter(5, ctMaster, 1);
  struct Case {
    const char* name;
    std::vector<ScriptedMove> moves;
    int draw;
    bool inBattleGroup;
    Lines requests;
  } cases[] = {
      {"equal to the baseline", {{true, 11, "over", 10}}, 1, false, {"22 5"}},
      {"two equal best",
       {{false, 11, "over", 50}, {true, 12, "over", 12}, {true, 13, "over", 12}, {true, 14, "over", 11}},
       1,
       false,
       {"22 5", "19 5 12 11"}},
      {"not drawn", {{true, 12, "over", 12}}, 2, false, {"22 5"}},
      {"its group fights here", {{true, 12, "over", 12}}, 1, true, {"22 5"}},
  };
  for (const Case& c : cases) {
    root(10, c.moves);
    script.inBattleGroup = c.inBattleGroup;
    clock({c.draw});
    EXPECT_EQ(game.requests, c.requests) << c.name;
  }
}

TEST_F(ActionChoiceTest, OnlyAutomaticControlLetsTheAIPlayAMindThatIsNotAutonomous) {
  ASSERT_TRUE(createMind(5, 0));
  gameCharacter(5, ctMaster, 0);
  root(10, {{true, 12, "over", 12}});
  clock({1});
  EXPECT_TRUE(game.requests.empty());
  ready();
  EXPECT_TRUE(game.requests.empty());
}

// The learning mind's idle choice comes after three passes that each ask for its
// battle; it needs a current context, never automatic control.
TEST_F(ActionChoiceTest, TheStepAsksForTheBattleOfALearningMindInEveryPass) {
  gGameManager->mIntelligence = 0;
  ASSERT_TRUE(createMind(5, 1));
  ASSERT_EQ(mind(5)->mKind, 4);
  root(10, {{true, 12, "over", 12}});
  clock({1});
  EXPECT_EQ(game.requests, (Lines{"22 5", "22 5", "22 5", "22 5"}));

  auto* learning = static_cast<CLearningAICharacter*>(mind(5));
  learning->mCurrentContext = new CContextRecord;
  clock({1});
  EXPECT_EQ(game.requests, (Lines{"22 5", "22 5", "22 5", "22 5", "19 5 12 10"}));
}

// Turn P of ally 6 is worth 9 at best, turn Q 5: a mind that plans for group 30
// takes P, one that took 6 for an opponent would take Q.
void planningScript(BattleScript& script) {
  script.states["P"] = {6, 30, 2, {{true, 5, "p1"}, {true, 5, "p9"}}};
  script.states["Q"] = {6, 30, 3, {{true, 5, "q4"}, {true, 5, "q5"}}};
  script.states["p1"] = {0, 0, 1, {}};
  script.states["p9"] = {0, 0, 9, {}};
  script.states["q4"] = {0, 0, 4, {}};
  script.states["q5"] = {0, 0, 5, {}};
}

// The Master's battle choice under automatic control is a planning mind's for the
// Master's group, made for this choice only; a planning mind needs automatic
// control as well.
TEST_F(ActionChoiceTest, AReadyCharacterUnderAutomaticControlActsOnThePlannersChoice) {
  planningScript(script);
  struct Case {
    int32_t mindType;
    int32_t characterType;
    uint8_t automatic;
    Lines requests;
  } cases[] = {
      {0, ctMaster, 1, {"20 5", "19 5 11 10"}},
      {2, ctNPC, 1, {"20 5", "19 5 11 10"}},
      {2, ctNPC, 0, {}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(createMind(5, c.mindType));
    ASSERT_FALSE(createParty(5, 30).equalsInt(0));
    gameCharacter(5, c.characterType, c.automatic);
    root(10, {{true, 11, "P"}, {true, 12, "Q"}});
    ready();
    EXPECT_EQ(game.requests, c.requests) << c.mindType << " " << int(c.automatic);
    EXPECT_EQ(gAIManager->mCharacters.getCount(), 1);
    EXPECT_EQ(mind(5)->mKind, c.mindType);
    gAIManager->reset();
    gGameManager->mCharacters.clear();
  }
}

TEST_F(ActionChoiceTest, AReadyCharacterWithoutAUsableSkillIsNotMadeToAct) {
  ASSERT_TRUE(createMind(5, 2));
  ready();
  EXPECT_TRUE(game.requests.empty()) << "no game character";

  gameCharacter(5, ctNPC, 1);
  root(10, {{false, 11, "over"}, {false, 12, "over"}});
  ready();
  EXPECT_EQ(game.requests, Lines{"20 5"});
  game.skills.erase(5);
  ready();
  EXPECT_EQ(game.requests, Lines{"20 5"});
}

TEST_F(ActionChoiceTest, EveryLearningMindOfTheBattleLearnsFromAnAction) {
  send(AreaAddedEvent(id(40)));
  ASSERT_TRUE(createMind(5, 2));
  auto* first = new WatchingMind(id(7));
  auto* second = new WatchingMind(id(8));
  gAIManager->mCharacters.add(first);
  gAIManager->mCharacters.add(second);
  for (uint32_t word : {5u, 7u, 8u}) send(CharacterPlacedEvent(id(word), id(40)));
  root(10, {{true, 11, "over"}});

  ScriptedBattle elsewhere(script, "root", 41);
  ui.log.clear();
  for (CGameBattle* evaluator : {static_cast<CGameBattle*>(&elsewhere), static_cast<CGameBattle*>(&battle)}) {
    std::unique_ptr<CAIUpdateActionsRequest> request(createAIRequest<CAIUpdateActionsRequest>());
    *request->evaluator() = evaluator;
    *request->actorId() = id(5);
    *request->targetId() = id(7);
    *request->skillId() = 1003;
    EXPECT_TRUE(request->execute());
  }
  EXPECT_EQ(ui.log, (Lines{"UpdateActions is requested", "UpdateActions is requested"}));
  for (WatchingMind* watching : {first, second}) {
    ASSERT_EQ(watching->seen.size(), 1u);
    const WatchingMind::Seen& seen = watching->seen[0];
    EXPECT_EQ(seen.actor, mind(5));
    EXPECT_EQ(seen.target, first);
    EXPECT_TRUE(seen.context);
    EXPECT_TRUE(seen.candidates);
    EXPECT_EQ(seen.actionId, 1003);
  }
}

}  // namespace
