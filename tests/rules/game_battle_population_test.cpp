/*
 * Fills areas with containers, creatures and travellers and checks what a CGameBattle made of
 * them. script() lays down the random draws in advance, so a spawn is decided by the order in
 * which the battle uses them up; one more draw in the battle's code would shift those that follow.
 * The results are read from world.created and world.removed for characters, from
 * worldService.calls for requests to the World, and from the log for failures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "battle_world.h"

namespace {

class PopulationTest : public BattleWorld {
 protected:
  PopulationTest() {
    auto* wolf = new CCharacterTemplate;
    std::strcpy(wolf->mAlias, "wolf");
    gCharacterTemplates.add(wolf);
    desc = new CAreaDesc;
    std::strcpy(desc->alias, "forest");
    gAreaDescriptors.add(desc);
  }

  CNpcGroupDesc* creatures(std::initializer_list<int8_t> chances, int16_t maximum = -1) {
    auto* group = new CNpcGroupDesc;
    for (int8_t chance : chances) {
      auto* entry = new CNpcEntry;
      entry->templateIndex = 0;
      entry->chance = chance;
      entry->maximumCount = maximum;
      entry->minimumLevel = 3;
      // A maximum below the minimum gives the minimum.
      entry->maximumLevel = 2;
      group->entries.add(entry);
    }
    desc->npcGroups.add(group);
    return group;
  }
  int lines(const std::string& text) const {
    return int(std::count(files.log.text().begin(), files.log.text().end(), text));
  }

  CAreaDesc* desc = nullptr;
};

TEST_F(PopulationTest, RandomItemsThatCannotBeMadeEndTheDrawAfterNRandomAttempts) {
  auto* chest = new CAreaContainer;
  std::strcpy(chest->alias, "Chest");
  chest->randomCount = 3;
  chest->placement[2] = chest->placement[3] = 4;
  for (uint8_t random : {0, 1, 1}) {
    auto* item = new CContainerItem;
    item->itemTemplate = 7;  // no such template: the item cannot be made
    item->random = random;
    chest->items.add(item);
  }
  desc->containers.add(chest);
  // Two for the chest's cell; then draws of entries 0 (fixed, skipped), 1, 2, 1.
  script({0, 0, 0, 1, 2, 1, 0, 0});
  battle.populate("forest");
  EXPECT_EQ(battle.mPopulated, 1);
  EXPECT_EQ(worldService.calls, (std::vector<std::string>{"create Chest", "put 1 on cell"}));
  // One failure is the fixed item, three are random draws. A failed random item still uses up one
  // of the randomCount of 3; otherwise a template that cannot be made would keep the draw going
  // forever. Drawing the fixed entry 0 uses up none.
  EXPECT_EQ(lines("Cannot create item"), 1 + 3);

  // A World that refuses the container makes none of its items.
  files.log.reset();
  CGameBattle other(CUniqueId(42, 0));
  worldService.refuseObjects = true;
  other.populate("forest");
  EXPECT_EQ(lines("Cannot create container"), 1);
  EXPECT_EQ(lines("Cannot create item"), 0);
}

TEST_F(PopulationTest, OutsideThePlayNothingIsSpawnedUntilTheGameIsPlayed) {
  auto* chest = new CAreaContainer;
  std::strcpy(chest->alias, "Chest");
  desc->containers.add(chest);
  world.playing = false;
  battle.populate("forest");
  // The alias is resolved even while nothing may spawn. The later populate(nullptr) relies on this
  // remembered index.
  EXPECT_EQ(battle.mDescriptorIndex, 0);
  EXPECT_EQ(battle.mPopulated, 0);
  EXPECT_TRUE(worldService.calls.empty());
  world.playing = true;
  script({0, 0});
  battle.populate(nullptr);
  EXPECT_EQ(battle.mPopulated, 1);
  EXPECT_EQ(worldService.calls.front(), "create Chest");
  // A record that has its area does not look the alias up again, so the wrong name goes unreported
  // here, while the new record below logs it.
  battle.populate("nowhere");
  EXPECT_FALSE(logHas("Unknown area alias"));
  CGameBattle unknown(CUniqueId(43, 0));
  unknown.populate("nowhere");
  EXPECT_TRUE(logHas("Unknown area alias : nowhere"));
}

TEST_F(PopulationTest, FirstPopulationCreaturesComeOnceAndChanceZeroNever) {
  // Chance -1 marks a creature for the first population: it comes with populate(), and the later
  // spawnCreatureGroup() leaves the count at 1. Chance 0 yields nothing either time.
  creatures({-1, 0});
  script({50, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  battle.populate("forest");
  ASSERT_EQ(world.created.size(), 1u);
  CGameCharacter* first = world.created[0].get();
  EXPECT_EQ(first->mLevel, 3);
  EXPECT_EQ(first->mAreaPopulation, 0);
  // One spawned character has no group.
  EXPECT_TRUE(first->mGroupId.equalsInt(0));
  EXPECT_EQ(battle.findCharacter(first->mId), first);
  EXPECT_EQ(worldService.calls.back(), "place 1 in rect");
  battle.spawnCreatureGroup(*desc->npcGroups.at(0));
  EXPECT_EQ(world.created.size(), 1u);
}

TEST_F(PopulationTest, TheSecondCreatureMakesTheGroupAndAGroupOfOneRespawnsEachRound) {
  CNpcGroupDesc* pack = creatures({100, 100, 100}, 5);
  pack->repopTime = 1;
  pack->initialCount = 0;
  // Setting the fields directly skips the first population, so the creatures counted below come
  // from rollRepopulation() alone.
  battle.mDescriptorIndex = 0;
  battle.mPopulated = 1;
  battle.mState = 1;
  script({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  battle.rollRepopulation();
  ASSERT_EQ(world.created.size(), 3u);
  CGameCharacter* leader = world.created[0].get();
  EXPECT_FALSE(leader->mGroupId.equalsInt(0));
  EXPECT_TRUE(world.findGroup(leader->mGroupId)->mLeader.equals(leader->mId));
  EXPECT_EQ(world.findGroup(leader->mGroupId)->count(), 3);
  EXPECT_EQ(world.created[1]->mAreaPopulation, 1);
  EXPECT_EQ(worldService.calls[1], "place 2 near 1");
  // The maximum count stops the entries once five stand here.
  script({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  battle.rollRepopulation();
  // Three stood here, so the round may add two: 3 + 2 = 5. The limit is set on each entry but
  // measured over the creatures of all three, or the round would end at 6.
  EXPECT_EQ(world.created.size(), 5u);
}

TEST_F(PopulationTest, ACharacterNobodyCanPlaceIsGoneAndJoinsNoGroup) {
  creatures({100, 100});
  // The refusals cover the tries for the first wolf, so it is taken out of the game, and the
  // second then finds a place. The removed character is still held in world.created, which is why
  // its id can be read below.
  worldService.refusePlacements = 20;
  script({0, 0, 0, 0, 0, 0, 0, 0});
  battle.populate("forest");
  ASSERT_EQ(world.created.size(), 2u);
  EXPECT_EQ(world.removed, (std::vector<uint32_t>{world.created[0]->mId.getSerial()}));
  EXPECT_EQ(lines("Failed to place character in area"), 1);
  // The second became the first of the spawn and stands alone.
  EXPECT_TRUE(world.created[1]->mGroupId.equalsInt(0));
  EXPECT_EQ(battle.mCharacters.getCount(), 1);
}

// ---- travellers ----

class TravellersTest : public PopulationTest {
 protected:
  TravellersTest() {
    auto* set = new CWalkingTemplate;
    set->templates.add(new int16_t(0));
    gWalkingTemplates.add(set);
    gWalkingTemplates.add(new CWalkingTemplate);
    route = new CWalkingGroup;
    for (const char* region : {"West", "Well", "East"}) {
      auto* point = new CWalkingPoint;
      std::strcpy(point->region, region);
      route->points.add(point);
    }
    auto* member = new CWalkingMember;
    member->walkingSet = 0;
    route->members.add(member);
    desc->walking.add(route);
    desc->startWalk = 1;
    battle.populate("forest");
  }
  void travellersStanding(int n) {
    for (int i = 0; i < n; ++i) fighter(uint32_t(20 + i), ctTraveller);
  }
  CWalkingGroup* route = nullptr;
};

TEST_F(TravellersTest, EvenASingleTravellerHasAGroupAndAWalkerEntry) {
  script({0, 0, 0, 0});
  battle.spawnTravellers();
  ASSERT_EQ(world.created.size(), 1u);
  CGameCharacter* t = world.created[0].get();
  EXPECT_EQ(t->mCharacterType, ctTraveller);
  // A lone creature keeps group id 0, a lone traveller does not. The walker entry holds the
  // leader's id, through which later steps find the character.
  EXPECT_FALSE(t->mGroupId.equalsInt(0));
  EXPECT_EQ(worldService.calls.back(), "place 1 in West");
  ASSERT_EQ(battle.mWalkers.getCount(), 1);
  EXPECT_TRUE(battle.mWalkers.at(0)->leaderId.equals(t->mId));
}

TEST_F(TravellersTest, MoreTravellersMakeANewGroupRarer) {
  // With one traveller present a draw of 9 succeeds and 10 fails, with two just 0 succeeds, with
  // three not even that: the chance falls from 10 to 1 to 0.
  struct Case {
    int standing;
    int chanceDraw;
    size_t made;
  } cases[] = {{1, 9, 1}, {1, 10, 0}, {2, 0, 1}, {2, 1, 0}, {3, 0, 0}};
  for (const Case& c : cases) {
    BattleGame fresh;
    setRulesGameHooks(&fresh);
    CGameBattle area(CUniqueId(44, 0));
    fresh.battle = &area;
    area.populate("forest");
    std::vector<std::unique_ptr<CGameCharacter>> standing;
    for (int i = 0; i < c.standing; ++i) {
      standing.push_back(std::make_unique<CGameCharacter>(0, 0, CUniqueId(7, uint32_t(30 + i)), ctTraveller, -1));
      area.addCharacter(standing.back().get());
    }
    script({c.chanceDraw, 0, 0, 0, 0});
    area.spawnTravellers();
    EXPECT_EQ(fresh.created.size(), c.made) << c.standing << " " << c.chanceDraw;
    // fresh ends with this pass, so the hooks must point back at world first. The check above is
    // an EXPECT because a failed ASSERT would leave the test before this line.
    setRulesGameHooks(&world);
  }
}

TEST_F(TravellersTest, ALeaderWalksItsRouteAndLeavesAtItsEnd) {
  script({0, 0, 0, 0});
  battle.spawnTravellers();
  CGameCharacter* leader = world.created[0].get();
  const CWalkingProgress* entry = battle.mWalkers.at(0);
  battle.stepTravellers();
  // The step is the index of the point the leader heads for: 0 is West, where it was placed, 1 is
  // Well and 2 is East.
  EXPECT_EQ(entry->step, 1);
  worldService.calls.clear();
  // Not there yet: sent to the point, and it waits ten rounds.
  worldService.regions[leader->mId.getSerial()] = "West";
  battle.stepTravellers();
  EXPECT_EQ(worldService.calls, (std::vector<std::string>{"walk 1 to Well"}));
  EXPECT_EQ(leader->mWaitingCountdown, 10);
  battle.stepTravellers();
  EXPECT_EQ(worldService.calls.size(), 1u);
  // Arrived: the step advances, and it is sent to the same point once more.
  leader->mWaitingCountdown = 0;
  // Clearing the countdown stands for the ten rounds of waiting. Region names match without regard
  // to case, so WELL counts as Well.
  worldService.regions[leader->mId.getSerial()] = "WELL";
  battle.stepTravellers();
  EXPECT_EQ(entry->step, 2);
  EXPECT_EQ(worldService.calls.back(), "walk 1 to Well");
  leader->mWaitingCountdown = 0;
  worldService.regions[leader->mId.getSerial()] = "East";
  battle.stepTravellers();
  // East is the last point, so the walker entry and the character go together.
  EXPECT_EQ(battle.mWalkers.getCount(), 0);
  EXPECT_EQ(world.removed, (std::vector<uint32_t>{leader->mId.getSerial()}));
}

TEST_F(TravellersTest, SetsWithoutTemplatesAndAbsentLeadersAreSkipped) {
  route->members.at(0)->walkingSet = 1;
  script({0, 0, 0, 0});
  battle.spawnTravellers();
  EXPECT_TRUE(world.created.empty());
  EXPECT_EQ(battle.mWalkers.getCount(), 0);
  EXPECT_TRUE(logHas("Walking set without character templates"));
  auto* lost = new CWalkingProgress;
  lost->descriptorIndex = 0;
  // No character in the area has this id, so the step drops the entry instead of trying it again
  // each round.
  lost->leaderId = CUniqueId(7, 77);
  battle.mWalkers.add(lost);
  battle.stepTravellers();
  EXPECT_EQ(battle.mWalkers.getCount(), 0);
  EXPECT_TRUE(logHas("Traveller leader is not in the area"));
}

}  // namespace
