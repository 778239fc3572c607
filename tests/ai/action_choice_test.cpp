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
#include "ai/ai_service.h"
#include "ai/personality.h"
#include "core/stream.h"
#include "ai_bus.h"
#include "rules/character_templates.h"
#include "rules/game_character.h"
#include "rules/game_events.h"
#include "rules/battle_world.h"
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
    send(CCharacterReadyEvent(id(5), id(30), &battle));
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

// The first pass of the step lets every emotional mind express the value of its
// situation: the change from the last step raises an emotion of quality 1.
TEST_F(ActionChoiceTest, TheStepExpressesTheSituationOfAnEmotionalMind) {
  ui.files["char/emotion.dsc"] = "#EMOTION NAME Joy MEDIATORS pls 1 ~ QUALITY 1 STRING yes ~ #END";
  ASSERT_TRUE(gEmotions.load("char/emotion.dsc"));
  gameCharacter(5, ctNPC, 0);
  CGameCharacter* character = gGameManager->findCharacter(id(5));
  character->mMediator.mRecent[3] = 1400;
  auto* emotional = new CEmotionalAICharacter(id(5), &character->mMediator);
  gAIManager->mCharacters.add(emotional);
  root(300, {});
  clock({0});
  EXPECT_EQ(ui.said, Lines{"5: yes "});
  EXPECT_EQ(emotional->mPersonality->mLastValue, 300);
  EXPECT_EQ(emotional->mPersonality->mCurrentEmotion, 1);
  EXPECT_EQ(character->mMediator.mAccumulated[3], 1400);
  gEmotions.clear();
}

// The learning mind's idle choice comes after three passes that each ask for its
// battle; it needs a current context, which the step's context pass enters, never
// automatic control.
TEST_F(ActionChoiceTest, TheStepAsksForTheBattleOfALearningMindInEveryPass) {
  gGameManager->mIntelligence = 0;
  ASSERT_TRUE(createMind(5, 1));
  ASSERT_EQ(mind(5)->mKind, 4);
  root(10, {{true, 12, "over", 12}});
  auto* learning = static_cast<CLearningAICharacter*>(mind(5));
  ASSERT_EQ(learning->mCurrentContext, nullptr);
  clock({1});
  EXPECT_EQ(game.requests, (Lines{"22 5", "22 5", "22 5", "22 5", "19 5 12 10"}));
  EXPECT_NE(learning->mCurrentContext, nullptr);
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

// ---- a real small fight ----

namespace {

// The game's side of the fight: the battle record of every character, the usable
// skills as the character offers them, and every action the AI has performed.
class FightGame : public CService {
 public:
  explicit FightGame(CGameBattle& battle) : CService(nullptr), mBattle(battle) {
    addRequestFactory(new FakeFactory<FightGame, Perform>(this));
    addRequestFactory(new FakeFactory<FightGame, Usable>(this));
    addRequestFactory(new FakeFactory<FightGame, Battle>(this));
  }

  struct Performed {
    CUniqueId actor, target;
    int16_t position;
  };
  std::vector<Performed> performed;

 private:
  class Perform : public CGamePerformActionRequest {
   public:
    explicit Perform(FightGame* owner) : mOwner(owner) {}
    CUniqueId* actorId() override { return &mActor; }
    CUniqueId* targetId() override { return &mTarget; }
    const char** skillName() override { return &mName; }
    int16_t* skillPosition() override { return &mPosition; }
    bool execute() override {
      mOwner->performed.push_back({mActor, mTarget, mPosition});
      return true;
    }

   private:
    FightGame* mOwner;
    CUniqueId mActor, mTarget;
    const char* mName = nullptr;
    int16_t mPosition = -1;
  };

  class Usable : public CGameUsableSkillsRequest {
   public:
    explicit Usable(FightGame* owner) : mOwner(owner) {}
    ~Usable() override { delete mList; }
    CUniqueId* characterId() override { return &mCharacter; }
    CCandidateList** usableSkillList() override { return &mList; }
    int32_t entryCount() override { return mList ? mList->getCount() : 0; }
    const char* skillName(int32_t i) override { return entry(i) ? entry(i)->skillName : nullptr; }
    bool usable(int32_t i) override { return entry(i) && entry(i)->usable; }
    int16_t skillPosition(int32_t i) override { return entry(i) ? entry(i)->skillPosition : -1; }
    int16_t targetType(int32_t i) override { return entry(i) ? entry(i)->targetType : -1; }
    bool execute() override {
      CGameCharacter* character = mOwner->mBattle.findCharacter(mCharacter);
      if (!character) return false;
      mList = character->usableActions(&mOwner->mBattle.mAffects);
      return true;
    }

   private:
    CCandidateAction* entry(int32_t i) { return mList ? mList->at(i) : nullptr; }
    FightGame* mOwner;
    CUniqueId mCharacter;
    CCandidateList* mList = nullptr;
  };

  class Battle : public CGameCharacterBattleRequest {
   public:
    explicit Battle(FightGame* owner) : mOwner(owner) {}
    CUniqueId* characterId() override { return &mCharacter; }
    CGameBattle** battleRecord() override { return &mRecord; }
    bool execute() override {
      mRecord = &mOwner->mBattle;
      return true;
    }

   private:
    FightGame* mOwner;
    CUniqueId mCharacter;
    CGameBattle* mRecord = nullptr;
  };

  CGameBattle& mBattle;
};

// A wounded knight that bites and a healer against a wolf that bites and one that
// bites or heals; every one of them a planning mind of its game group's AI party.
class RealFightTest : public BattleWorld {
 protected:
  RealFightTest() {
    addSkill(new CWeaponSkill, "NAME Brawl WEAPONTYPES Hands ~ #END");
    addSkill(new CWeaponAttackSkill,
             "NAME Bite TARGETTYPE Single POWERBASE Physic WEAPONTYPES Hands ~ DAMAGEPERC 100 "
             "DAMAGETARGETMIN 6 0 0 0 DAMAGETARGETMAX 10 0 0 0 COSTACTORMIN 0 0 0 -6 COSTACTORMAX 0 0 0 -6 #END");
    addSkill(new CBasicMagicSkill,
             "NAME Heal TARGETTYPE Single POWERBASE Magic NEG 0 DAMAGETARGETMIN -10 0 0 0 "
             "DAMAGETARGETMAX -20 0 0 0 COSTACTORMIN 0 5 0 -9 COSTACTORMAX 0 5 0 -9 #END");
    knight = side(1, 100, {"Bite"});
    healer = side(2, 80, {"Heal"});
    wolf1 = side(3, 40, {"Bite"});
    wolf2 = side(4, 40, {"Bite", "Heal"});
    knight->mVitals[vtHP] = 30;
    heroes = world.makeGroup({knight, healer});
    wolves = world.makeGroup({wolf1, wolf2});
    battle.addGroup(heroes, CUniqueId());
    battle.addGroup(wolves, CUniqueId());
    enemies(knight, wolf1);
    enemies(healer, wolf2);
    for (CGameGroup* group : {heroes, wolves}) {
      for (int32_t i = 0; i < group->count(); ++i) {
        std::unique_ptr<CAICreateCharacterRequest> mind(createAIRequest<CAICreateCharacterRequest>());
        *mind->characterId() = group->member(i)->mId;
        *mind->characterType() = ctNPC;
        mind->execute();
      }
      std::unique_ptr<CAICreatePartyRequest> party(createAIRequest<CAICreatePartyRequest>());
      *party->leaderId() = group->member(0)->mId;
      *party->groupId() = group->mId;
      party->execute();
      std::unique_ptr<CAIModifyPartyRequest> join(createAIRequest<CAIModifyPartyRequest>());
      *join->characterId() = group->member(1)->mId;
      *join->groupId() = group->mId;
      *join->join() = 1;
      join->execute();
    }
  }

  CGameCharacter* side(uint32_t serial, int16_t hp, std::initializer_list<const char*> skills) {
    CGameCharacter* c = fighter(serial);
    c->mMaxVitals[vtHP] = c->mVitals[vtHP] = hp;
    c->mMaxVitals[vtMana] = c->mVitals[vtMana] = 60;
    c->mVitals[vtTime] = 0;
    c->mCombatValues[cvAtk] = c->mCombatValues[cvMatk] = 30;
    give(c, "Brawl", 50);
    for (const char* skill : skills) give(c, skill, 60);
    return c;
  }

  // The live record's "GBFD" chunk and its characters' "GCHD" chunks.
  std::string saved() {
    CMemoryStream out;
    EXPECT_TRUE(battle.save(out));
    for (CGameCharacter* c : {knight, healer, wolf1, wolf2}) EXPECT_TRUE(c->save(out));
    return std::string(reinterpret_cast<const char*>(out.data()), out.getSize());
  }

  CAIService ai;
  FightGame game{battle};
  CGameCharacter* knight = nullptr;
  CGameCharacter* healer = nullptr;
  CGameCharacter* wolf1 = nullptr;
  CGameCharacter* wolf2 = nullptr;
  CGameGroup* heroes = nullptr;
  CGameGroup* wolves = nullptr;
};

// Each ready fighter acts once, with one of its usable skills: a bite on a member
// of the other group, a healing on one of its own. The planning leaves the live
// battle as it was.
TEST_F(RealFightTest, AReadyPlanningMindActsWithAUsableSkillOnTheRightSide) {
  // Every roll the simulations draw comes from a fixed sequence.
  std::vector<int> values;
  uint32_t seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1103515245u + 12345u;
    values.push_back(int((seed >> 16) & 0x7fff));
  }
  host::scriptRandom(values.data(), int(values.size()));
  std::vector<std::string> used;
  for (CGameCharacter* actor : {knight, healer, wolf1, wolf2}) {
    SCOPED_TRACE(actor->mId.getSerial());
    // Ready: its TIME has run out.
    actor->mVitals[vtTime] = 0;
    std::unique_ptr<CCandidateList> usable(actor->usableActions(&battle.mAffects));
    CAICharacter* mind = gAIManager->findCharacter(actor->mId);
    ASSERT_NE(mind, nullptr);
    ASSERT_TRUE(mind->mGroupId.equals(actor->mGroupId));

    std::string before = saved();
    CUniqueId planned;
    EXPECT_GE(mind->chooseAction(&battle, usable.get(), &planned), 0);
    EXPECT_EQ(saved(), before);

    game.performed.clear();
    CCharacterReadyEvent readyEvent(actor->mId, actor->mGroupId, &battle);
    gServiceBus->broadcastEvent(&readyEvent);
    ASSERT_EQ(game.performed.size(), 1u);
    const FightGame::Performed& done = game.performed[0];
    EXPECT_TRUE(done.actor.equals(actor->mId));
    const CCandidateAction* entry = nullptr;
    for (int32_t i = 0; i < usable->getCount(); ++i)
      if (usable->at(i)->skillPosition == done.position && usable->at(i)->usable) entry = usable->at(i);
    ASSERT_NE(entry, nullptr) << done.position;
    CGameCharacter* target = battle.findCharacter(done.target);
    ASSERT_NE(target, nullptr);
    bool healing = std::string(entry->skillName) == "Heal";
    EXPECT_EQ(target->mGroupId.equals(actor->mGroupId), healing) << entry->skillName;
    used.push_back(entry->skillName);
  }
  ASSERT_EQ(used.size(), 4u);
  EXPECT_EQ(used[0], "Bite");
  EXPECT_EQ(used[1], "Heal");
  EXPECT_EQ(used[2], "Bite");
}

}  // namespace
