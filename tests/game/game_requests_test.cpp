#include "game/game_requests.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "fake_services.h"
#include "game/game_manager.h"
#include "game/game_service.h"
#include "rules/affect_set.h"
#include "rules/affects.h"
#include "rules/candidate_actions.h"
#include "rules/game_character.h"

namespace {

// The bus with the UI, World and AI stand-ins and the real game service, fourth.
class GameBus : public ::testing::Test {
 protected:
  GameBus() { game = std::make_unique<CGameService>(); }
  ~GameBus() override { game.reset(); }

  // The request type alone picks what is created, and the returned pointer is owned by the test.
  // If nothing could make it the pointer is empty, so callers assert it before reading fields.
  template <class T>
  std::unique_ptr<T> make() {
    return std::unique_ptr<T>(createGameRequest<T>());
  }

  // Members are built in this order and destroyed in reverse: the bus has to come before the
  // services that join it and outlast them.
  CServiceBus bus;
  FakeUIService ui;
  FakeWorldService world;
  FakeAIService ai;
  std::unique_ptr<CGameService> game;
};

// The gaps matter as much as the entries: 17, 23, 27, 31 to 39, 41, 42, 54, 55 and 57 must have no
// factory in the game service.
const std::set<uint32_t> kGameCodes = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                       15, 16, 18, 19, 20, 21, 22, 24, 25, 26, 28, 29, 30, 40,
                                       43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 56, 58};

}  // namespace

// The loop runs to 70, past the highest code 58, so a factory too many fails the test as well as
// one missing.
TEST_F(GameBus, TheGameMakesItsFortyOneCodesAndNoOther) {
  ASSERT_EQ(kGameCodes.size(), 41u);
  EXPECT_EQ(bus.getServiceCount(), 4);
  EXPECT_EQ(bus.getService(3), gGameService);
  EXPECT_EQ(gGameService->getName(), nullptr);
  // The AI stand-in makes the AI's codes of the same range.
  for (uint32_t code = 0; code <= 70; ++code) {
    bool game = kGameCodes.count(code) == 1;
    EXPECT_EQ(gGameService->findRequestFactory(code) != nullptr, game) << code;
    if (!game) continue;
    // Made through the bus rather than the service, which shows that the bus finds the factory
    // among four services and that the request reports the code it was asked for.
    std::unique_ptr<CBusRequest> request(bus.createRequest(code));
    ASSERT_NE(request, nullptr) << code;
    EXPECT_EQ(request->getType(), code);
  }
  // The game handles no request offered through the bus.
  CGameDeleteCharacterRequestImpl offered;
  EXPECT_FALSE(gGameService->handleRequest(&offered));
}

TEST_F(GameBus, EachCodeMakesItsOwnInterfaceWithItsDefaults) {
  auto action = make<CGamePerformActionRequest>();
  ASSERT_TRUE(action);
  // -1 stands for no skill position, since 0 is a valid one.
  EXPECT_EQ(*action->skillPosition(), -1);
  EXPECT_EQ(*action->skillName(), nullptr);
  EXPECT_TRUE(action->actorId()->equalsInt(0));

  auto interact = make<CGameInteractRequest>();
  ASSERT_TRUE(interact);
  EXPECT_EQ(*interact->actorKind(), 2);
  EXPECT_EQ(*interact->targetKind(), 2);
  EXPECT_EQ(*interact->mode(), 0);
  EXPECT_FALSE(interact->result());

  auto control = make<CGameAutoControlRequest>();
  ASSERT_TRUE(control);
  // This id starts as (1, 0), unlike the zero id of the action's actor above.
  EXPECT_EQ(control->characterId()->getRandom(), 1u);
  EXPECT_EQ(control->characterId()->getSerial(), 0u);
  EXPECT_FALSE(control->isAutomatic());

  auto create = make<CGameCreateCharacterRequest>();
  ASSERT_TRUE(create);
  EXPECT_EQ(*create->level(), 1);
  auto item = make<CGameCreateItemRequest>();
  ASSERT_TRUE(item);
  EXPECT_EQ(*item->level(), 1);
  auto skills = make<CGameSkillListRequest>();
  ASSERT_TRUE(skills);
  EXPECT_EQ(*skills->recomputeUsability(), 1);
  auto usability = make<CGameSkillUsabilityRequest>();
  ASSERT_TRUE(usability);
  EXPECT_TRUE(usability->usable());
  EXPECT_EQ(usability->failureText(), nullptr);
  auto resists = make<CGameCharacterResistsRequest>();
  ASSERT_TRUE(resists);
  // The count is fixed at 18 even without a character, but the names stay null until one is set.
  EXPECT_EQ(resists->resistCount(), 18);
  EXPECT_EQ(resists->damageTypeName(0), nullptr);
  auto score = make<CGameScoreInfoRequest>();
  ASSERT_TRUE(score);
  EXPECT_STREQ(score->rankTitle(0), "Unknown");
  auto quests = make<CGameQuestListRequest>();
  ASSERT_TRUE(quests);
  EXPECT_EQ(quests->questCount(), 0);
  // No service handles it: the base execute answers false.
  EXPECT_FALSE(quests->execute());

  // Until their work is built, executes answer false and leave the outputs alone.
  auto experience = make<CGameExperienceRequest>();
  ASSERT_TRUE(experience);
  EXPECT_FALSE(experience->execute());
  EXPECT_EQ(*experience->level(), 0);
  EXPECT_EQ(experience->progress(), 0);
  *experience->experience() = 150;
  *experience->levelStart() = 100;
  *experience->nextLevel() = 300;
  // 150 lies 50 above the level start of 100, and the level spans 300 - 100 = 200, so progress is
  // 50 of 200, or 25 percent.
  EXPECT_EQ(experience->progress(), 25);
}

TEST_F(GameBus, AutomaticControlIsWrittenOnlyOnceSet) {
  CGameAutoControlRequestImpl control;
  EXPECT_FALSE(control.isSet());
  control.setAutomatic(true);
  // Setting the value marks it as set at once, while isAutomatic still answers false because it
  // reads the character and not the stored value.
  EXPECT_TRUE(control.isSet());
  // The values read the character that execute finds, and there is none yet.
  EXPECT_FALSE(control.isAutomatic());
  EXPECT_TRUE(control.isFixed());
}

TEST_F(GameBus, LoadAndSaveOfAnAreaAreNotOfTheWholeGame) {
  CGameLoadRequestImpl load;
  CGameSaveRequestImpl save;
  EXPECT_TRUE(load.wholeGame());
  EXPECT_TRUE(save.wholeGame());
  EXPECT_EQ(*save.releaseAfterSaving(), 0);
  // Naming an area is what turns a whole-game request into one for that area; no separate flag is
  // set.
  load.setArea(CUniqueId(7, 0));
  save.setArea(CUniqueId(7, 0));
  EXPECT_FALSE(load.wholeGame());
  EXPECT_FALSE(save.wholeGame());
  EXPECT_TRUE(load.areaId().equalsInt(7));
}

TEST(ActiveAffect, MinutesAreWholeAndNegatedForInherentAndItemDurations) {
  CAffectRegistry registry;
  // Durations are in milliseconds. 150000 / 60000 is 2.5 and is cut to 2 minutes; 300001000 and
  // 300000000 both give 5000 whole minutes and come back as -5000.
  CAffectSet set(akCharacter, registry);
  set.store(3, 300001000, 4);
  set.store(5, 150000, 9);
  set.store(9, 300000000, 1);
  struct Case {
    int32_t index;
    int16_t power;
    int16_t minutes;
    int32_t place;
  };
  // The index counts active affects in order of place, not places themselves: places 3, 5 and 9
  // are indices 0, 1 and 2.
  for (const Case& c : {Case{0, 4, -5000, 3}, Case{1, 9, 2, 5}, Case{2, 1, -5000, 9}}) {
    const char* name = nullptr;
    int16_t power = 0, minutes = 0;
    ASSERT_TRUE(activeAffectOf(&set, c.index, &name, &power, &minutes)) << c.index;
    EXPECT_STREQ(name, set.nameAt(c.place));
    EXPECT_EQ(power, c.power);
    EXPECT_EQ(minutes, c.minutes);
  }
  // Below 0, past the active ones, or without a set: nothing is written.
  for (int32_t index : {-1, 3, 100}) {
    // Recognisable values go in first, so that an output written despite the false answer would
    // show.
    const char* name = "kept";
    int16_t power = 77, minutes = 88;
    EXPECT_FALSE(activeAffectOf(&set, index, &name, &power, &minutes));
    EXPECT_STREQ(name, "kept");
    EXPECT_EQ(power, 77);
    EXPECT_EQ(minutes, 88);
  }
  // Without a set the outputs may be null too, as they are not touched.
  EXPECT_FALSE(activeAffectOf(nullptr, 0, nullptr, nullptr, nullptr));
}

TEST(IndexAccessors, OutsideTheirCountAnswerTheDefault) {
  CGameUsableSkillsRequestImpl usable;
  EXPECT_EQ(usable.entryCount(), 0);
  EXPECT_EQ(usable.skillPosition(0), -1);
  EXPECT_EQ(usable.targetType(0), -1);
  auto* list = new CCandidateList;
  auto* entry = new CCandidateAction;
  entry->skillName = "Slash";
  entry->skillPosition = 4;
  entry->targetType = 1;
  entry->usable = 1;
  list->add(entry);
  // The request owns the list from here and frees it with its entries.
  *usable.usableSkillList() = list;
  EXPECT_EQ(usable.entryCount(), 1);
  EXPECT_STREQ(usable.skillName(0), "Slash");
  EXPECT_TRUE(usable.usable(0));
  EXPECT_EQ(usable.skillPosition(0), 4);
  // With one entry only index 0 is valid; -1 and 1 are its nearest neighbours outside.
  for (int32_t index : {-1, 1}) {
    EXPECT_EQ(usable.skillName(index), nullptr);
    EXPECT_FALSE(usable.usable(index));
    EXPECT_EQ(usable.skillPosition(index), -1);
    EXPECT_EQ(usable.targetType(index), -1);
  }

  CGameInventoryRequestImpl inventory;
  CUniqueId id(5, 5);
  // A negative index leaves the caller's id alone, while index 0 with no inventory behind it
  // overwrites the id with zero.
  inventory.itemId(-1, &id);
  EXPECT_TRUE(id.equals(CUniqueId(5, 5)));
  inventory.itemId(0, &id);
  EXPECT_TRUE(id.equalsInt(0));

  CGameFleeRequestImpl flee;
  EXPECT_EQ(flee.groupCount(), 0);
  CUniqueId group(3, 3);
  // Here even index 0 is outside, as there are no groups, so the id keeps its value.
  flee.groupId(0, &group);
  EXPECT_TRUE(group.equals(CUniqueId(3, 3)));
}

TEST_F(GameBus, EventsOutsideTheTableAreIgnoredWithoutALine) {
  // The log may already hold lines from setting up the services, so its growth is compared and not
  // its content.
  size_t lines = ui.log.size();
  CBusEvent vitalsChanged(2);
  gGameService->onEvent(&vitalsChanged);
  EXPECT_EQ(ui.log.size(), lines);
}

TEST_F(GameBus, SayLeavesTheOptionsAtTheirDefaultWithoutThem) {
  CGameService::say(CUniqueId(9, 0), "Hello", nullptr);
  CGameService::say(CUniqueId(9, 0), "Well?", "Talk\nBye");
  ASSERT_EQ(ui.said.size(), 2u);
  EXPECT_EQ(ui.said[0], "9: Hello");
  EXPECT_EQ(ui.said[1], "9: Well? [Talk\nBye]");
  CGameService::log("GameService : line");
  EXPECT_EQ(ui.log.back(), "GameService : line");
}

TEST_F(GameBus, NewIdsComeFromTheBusAndDiffer) {
  CUniqueId a = gGameService->newId();
  CUniqueId b = gGameService->newId();
  EXPECT_FALSE(a.equalsInt(0));
  EXPECT_FALSE(a.equals(b));
}

TEST_F(GameBus, AServiceWithoutAManagerOnlyLeavesTheBus) {
  // The manager goes before its service here, the reverse of the usual order, so the service's
  // destructor has to cope with a null gGameManager.
  delete gGameManager;
  EXPECT_EQ(gGameManager, nullptr);
  game.reset();
  EXPECT_EQ(gGameService, nullptr);
  EXPECT_EQ(bus.getServiceCount(), 3);
  // With the game service gone no service on the bus has a factory for this code, and creation
  // yields null.
  EXPECT_EQ(bus.createRequest(rtGameCreateCharacter), nullptr);
}

TEST_F(GameBus, TheServiceMakesTheManagerAndItsHooks) {
  ASSERT_NE(gGameManager, nullptr);
  // The service owns the manager's lifetime: ending it clears gGameManager as well.
  game.reset();
  EXPECT_EQ(gGameManager, nullptr);
}

TEST(CharacterValues, NamesInAnyCaseReadTheFoundCharacter) {
  CGameCharacter character;
  character.mCombatValues[2] = 31;
  character.mStatPoints = 3;
  character.mResists[8] = 15;
  character.mAffects.store(4, 300001000, 2);

  CGameCharacterStatsRequestImpl stats;
  // Starting from -1 shows that 0 is really written when no character is set, and again below for
  // an unknown name.
  int16_t base = -1, bonus = -1;
  stats.stat("dex", &base, &bonus);
  EXPECT_EQ(base, 0);
  EXPECT_EQ(bonus, 0);
  *stats.character() = &character;
  base = bonus = -1;
  stats.stat("Speed", &base, &bonus);
  EXPECT_EQ(base, 0);
  EXPECT_EQ(bonus, 0);
  EXPECT_EQ(stats.combatValue("atk"), 31);
  EXPECT_EQ(stats.combatValue("HIT"), 0);
  EXPECT_EQ(stats.unspentStatPoints(), 3);

  CGameCharacterResistsRequestImpl resists;
  *resists.character() = &character;
  EXPECT_EQ(resists.resist(8), 15);
  EXPECT_STREQ(resists.damageTypeName(8), "fire");
  // Valid resist indices are 0 to 17; 18 is the first one past the end.
  EXPECT_EQ(resists.resist(18), 0);
  EXPECT_EQ(resists.resist(-1), 0);
  EXPECT_EQ(resists.damageTypeName(18), nullptr);

  CGameCharacterAffectsRequestImpl affects;
  *affects.character() = &character;
  int16_t power = 0, minutes = 0;
  // The name output may be null when the caller wants just the numbers.
  ASSERT_TRUE(affects.activeAffect(0, nullptr, &power, &minutes));
  EXPECT_EQ(power, 2);
  EXPECT_EQ(minutes, -5000);
}
