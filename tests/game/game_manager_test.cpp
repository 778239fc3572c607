/*
 * Checks the owning pointer list by counting living objects, then the game manager's lookups, name
 * tables, trophies, rumours, obelisk states, reset and item creation. For the manager tests,
 * making a CGameService puts the manager into gGameManager, and the fakes beside it stand in for
 * the other services. Some tests go in through rulesGameHooks() and look at the manager
 * afterwards, which shows that both work on the same data. The service and the global area
 * descriptors are given up after each of these tests.
 */
#include "game/game_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "fake_services.h"
#include "game/game_service.h"
#include "rules/area_descriptors.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_group.h"
#include "rules/game_hooks.h"
#include "rules/item_templates.h"
#include "rules/items.h"
#include "rules/owning_ptr_list.h"

namespace {

// Counts its living instances, so that a test sees which list deleted what.
struct Counted {
  Counted() { ++alive; }
  ~Counted() { --alive; }
  // Shared by all the list tests, and some expect exact totals, so a test has to bring it back to
  // zero before it ends.
  static int alive;
};
int Counted::alive = 0;

class GameManagerTest : public ::testing::Test {
 protected:
  GameManagerTest() {
    game = std::make_unique<CGameService>();
    manager = gGameManager;
  }
  ~GameManagerTest() override {
    // The service goes first, while the area descriptors still exist; clearing the global list
    // afterwards keeps them from reaching the next test.
    game.reset();
    gAreaDescriptors.clear();
  }

  // A battle record of the area bound to a descriptor holding `capacity` trophies.
  CGameBattle* home(uint32_t area, int16_t capacity) {
    auto* desc = new CAreaDesc;
    desc->trophyCapacity = capacity;
    gAreaDescriptors.add(desc);
    auto* battle = new CGameBattle(CUniqueId(area, 0));
    // The new descriptor is last in the list, so its index is the count less one: 0 for the first
    // home of a test, 1 for the second.
    battle->mDescriptorIndex = int16_t(gAreaDescriptors.getCount() - 1);
    manager->mBattles.add(battle);
    return battle;
  }

  CServiceBus bus;
  FakeUIService ui;
  FakeWorldService world;
  FakeAIService ai;
  std::unique_ptr<CGameService> game;
  CGameManager* manager = nullptr;
};

}  // namespace

TEST(OwningPtrList, GrowsByTenAndIgnoresNull) {
  COwningPtrList<Counted> list(true);
  EXPECT_EQ(list.getCapacity(), 0);
  for (int i = 0; i < 10; ++i) list.add(new Counted);
  EXPECT_EQ(list.getCapacity(), 10);
  // Ten slots are full after the loop, so the eleventh object makes the list grow to 20. Null
  // takes no slot, and clear deletes the objects but keeps the room.
  list.add(new Counted);
  EXPECT_EQ(list.getCapacity(), 20);
  EXPECT_EQ(list.add(nullptr), nullptr);
  EXPECT_EQ(list.getCount(), 11);
  EXPECT_EQ(list.getCapacity(), 20);
  list.clear();
  EXPECT_EQ(Counted::alive, 0);
  EXPECT_EQ(list.getCapacity(), 20);
}

TEST(OwningPtrList, RemoveDeletesWhenOwningAndHandsBackOtherwise) {
  Counted kept;
  Counted outsider;
  {
    COwningPtrList<Counted> owning(true);
    Counted* a = owning.add(new Counted);
    Counted* b = owning.add(new Counted);
    // Null comes back both for an object deleted here and for one that was not in the list, so the
    // result cannot tell them apart. Four objects are alive before this call and three after it.
    EXPECT_EQ(owning.remove(a), nullptr);
    EXPECT_EQ(Counted::alive, 3);
    EXPECT_EQ(owning.at(0), b);
    EXPECT_EQ(owning.remove(&outsider), nullptr);
    EXPECT_EQ(owning.getCount(), 1);
    EXPECT_TRUE(owning.contains(b));
    EXPECT_FALSE(owning.contains(nullptr));
  }
  EXPECT_EQ(Counted::alive, 2);
  COwningPtrList<Counted> pointing(false);
  pointing.add(&kept);
  EXPECT_EQ(pointing.remove(&kept), &kept);
  EXPECT_EQ(pointing.remove(nullptr), nullptr);
  EXPECT_EQ(Counted::alive, 2);
}

TEST(OwningPtrList, ReserveCutsTheCountAndGrowthStopsAt65535) {
  COwningPtrList<Counted> list(true);
  for (int i = 0; i < 5; ++i) list.add(new Counted);
  EXPECT_TRUE(list.reserve(3));
  EXPECT_EQ(list.getCount(), 3);
  EXPECT_EQ(list.getCapacity(), 3);
  EXPECT_EQ(Counted::alive, 3);
  list.clear();

  static int item;
  COwningPtrList<int> full(false);
  // The list does not own the int, so one address can stand in it many times. From 65530 a step of
  // ten would reach 65540, past the limit, but the five places up to 65535 must still be usable.
  for (int i = 0; i < 65535; ++i) ASSERT_NE(full.add(&item), nullptr);
  EXPECT_EQ(full.add(&item), nullptr);
  EXPECT_EQ(full.getCount(), 65535);
}

TEST_F(GameManagerTest, TheManagerIsGlobalAndASecondOneStaysEmpty) {
  ASSERT_NE(manager, nullptr);
  EXPECT_NE(rulesGameHooks(), nullptr);
  {
    // Lives only inside the block, so the checks after it prove that neither its making nor its
    // destruction takes the global pointer or the hooks from the first manager.
    CGameManager second;
    EXPECT_EQ(gGameManager, manager);
  }
  EXPECT_EQ(gGameManager, manager);
  EXPECT_NE(rulesGameHooks(), nullptr);
  EXPECT_EQ(manager->mRoundLength, 8000u);
  EXPECT_EQ(manager->mLastTrainingDay, -1);
  EXPECT_EQ(manager->mGameTime, 0u);
}

TEST_F(GameManagerTest, LookupsAndTheNullGroupId) {
  auto* group = new CGameGroup(CUniqueId(4, 0));
  manager->mGroups.add(group);
  auto* nullGroup = new CGameGroup(CUniqueId(5, 0));
  // Puts a group with a null id in the list, so that a null lookup has a match to find and must
  // still answer nullptr.
  nullGroup->mId.initNull();
  manager->mGroups.add(nullGroup);
  EXPECT_EQ(manager->findGroup(CUniqueId(4, 0)), group);
  EXPECT_EQ(manager->findGroup(CUniqueId()), nullptr);
  EXPECT_EQ(manager->findBattleOfGroup(CUniqueId()), nullptr);
  EXPECT_EQ(rulesGameHooks()->findGroup(CUniqueId(4, 0)), group);

  auto* item = new CGameItem(nullptr);
  manager->mItems.add(item);
  EXPECT_EQ(manager->findItem(item->mId), item);
  EXPECT_EQ(rulesGameHooks()->findItem(item->mId), item);
  EXPECT_EQ(manager->findItem(CUniqueId(99, 99)), nullptr);
  EXPECT_EQ(manager->findCharacter(CUniqueId(99, 99)), nullptr);
  EXPECT_EQ(manager->firstMaster(), nullptr);
}

TEST_F(GameManagerTest, AreaNamesKeepTheFirstEntryOfAnId) {
  manager->rememberAreaName(CUniqueId(1, 0), "Arena");
  manager->rememberAreaName(CUniqueId(1, 0), "Other");
  rulesGameHooks()->recordAreaName(CUniqueId(2, 0), "Tower");
  EXPECT_STREQ(manager->areaNameOf(CUniqueId(1, 0)), "Arena");
  EXPECT_EQ(manager->areaNameOf(CUniqueId(3, 0)), nullptr);
  EXPECT_TRUE(manager->areaIdOf("tOWER").equalsInt(2));
  EXPECT_TRUE(manager->areaIdOf("Nowhere").equalsInt(0));
}

TEST_F(GameManagerTest, ANullTrophyAsksForRoomBelowTheDescriptorsCapacity) {
  CGameBattle* roomy = home(10, 3);
  home(11, 0);
  CGameBattle* full = home(12, 2);
  full->mTrophies[0] = CUniqueId(70, 1);
  full->mTrophies[1] = CUniqueId(70, 2);
  auto* bare = new CGameBattle(CUniqueId(13, 0));
  manager->mBattles.add(bare);
  // A null id only asks whether a trophy would fit and installs nothing, so slot 0 is still free
  // further down. Area 10 has room; 11 has capacity 0, 12 is full, 13 has no descriptor and 14 no
  // battle record.
  EXPECT_TRUE(manager->installTrophy(CUniqueId(10, 0), CUniqueId()));
  EXPECT_FALSE(manager->installTrophy(CUniqueId(11, 0), CUniqueId()));
  EXPECT_FALSE(manager->installTrophy(CUniqueId(12, 0), CUniqueId()));
  EXPECT_FALSE(manager->installTrophy(CUniqueId(13, 0), CUniqueId()));
  EXPECT_FALSE(manager->installTrophy(CUniqueId(14, 0), CUniqueId()));
  // A real item must be a game item of the rune kind.
  EXPECT_FALSE(manager->installTrophy(CUniqueId(10, 0), CUniqueId(80, 0)));
  EXPECT_FALSE(manager->removeTrophy(CUniqueId(10, 0), CUniqueId(80, 0)));
  EXPECT_EQ(roomy->freeTrophySlot(), 0);

  CItemTemplate runeKind;
  std::strcpy(runeKind.mAlias, "Rune");
  runeKind.mItemType = itRune;
  CItemTemplate stoneKind;
  std::strcpy(stoneKind.mAlias, "Stone");
  CGameItem* rune = manager->createItem(&runeKind, 1, false);
  CGameItem* stone = manager->createItem(&stoneKind, 1, false);
  ASSERT_TRUE(rune && stone);
  EXPECT_FALSE(manager->installTrophy(CUniqueId(10, 0), stone->mId));
  EXPECT_TRUE(manager->installTrophy(CUniqueId(10, 0), rune->mId));
  EXPECT_TRUE(roomy->mTrophies[0].equals(rune->mId));
  EXPECT_TRUE(manager->removeTrophy(CUniqueId(10, 0), rune->mId));
  EXPECT_EQ(roomy->freeTrophySlot(), 0);
  EXPECT_FALSE(manager->removeTrophy(CUniqueId(10, 0), rune->mId));

  // A move to a new home keeps to its capacity: none to the home of capacity 0 (the
  // rune stays), then one to the roomy home.
  CGameBattle* old = home(15, 1);
  ASSERT_TRUE(manager->installTrophy(CUniqueId(15, 0), rune->mId));
  ASSERT_NE(rulesGameHooks(), nullptr);
  rulesGameHooks()->moveTrophy(CUniqueId(15, 0), CUniqueId(11, 0), rune->mId);
  EXPECT_TRUE(old->mTrophies[0].equals(rune->mId)) << "no room within the new home's capacity";
  rulesGameHooks()->moveTrophy(CUniqueId(15, 0), CUniqueId(10, 0), rune->mId);
  EXPECT_TRUE(roomy->mTrophies[0].equals(rune->mId));
  EXPECT_LT(old->findTrophy(rune->mId), 0);
}

TEST_F(GameManagerTest, ARumourKeepsTheHourItWasFirstHeard) {
  // The hour is the number of whole hours in the game time, so the extra 5 ms still give 2.
  // Hearing the rumour again at hour 5, in other letter case, changes nothing.
  manager->mGameTime = 2 * CGameManager::kHourMs + 5;
  EXPECT_TRUE(manager->hearRumour("OldMill"));
  manager->mGameTime = 5 * CGameManager::kHourMs;
  EXPECT_FALSE(manager->hearRumour("oldmill"));
  EXPECT_EQ(manager->mRumourCount, 1);
  EXPECT_EQ(manager->rumourHeardHour("OLDMILL"), 2);
  EXPECT_EQ(manager->rumourHeardHour("Other"), -1);
}

TEST_F(GameManagerTest, ObeliskStatesChangeOnlyWithANewValue) {
  EXPECT_EQ(manager->obeliskIndex("North"), -1);
  // A name not seen before is a change even at state 0; repeating the value is not. Indexes follow
  // the order of first use, North 0 and South 1.
  EXPECT_TRUE(manager->setObeliskState("North", 0));
  EXPECT_FALSE(manager->setObeliskState("north", 0));
  EXPECT_TRUE(manager->setObeliskState("North", 2));
  EXPECT_TRUE(manager->setObeliskState("South", 1));
  EXPECT_EQ(manager->obeliskIndex("SOUTH"), 1);
  EXPECT_EQ(manager->obeliskState(0), 2);
}

TEST_F(GameManagerTest, ResetDropsTheGameStateOnly) {
  manager->mGroups.add(new CGameGroup(CUniqueId(4, 0)));
  manager->mItems.add(new CGameItem(nullptr));
  manager->mBattles.add(new CGameBattle(CUniqueId(6, 0)));
  manager->mCurrentArea = CUniqueId(6, 0);
  manager->rememberAreaName(CUniqueId(6, 0), "Arena");
  manager->setObeliskState("North", 1);
  CBusEvent reset(etUIReset);
  // The reset reaches the manager as an event handed to the service. Area names and obelisk states
  // outlive it, so it cannot be relied on to empty them.
  gGameService->onEvent(&reset);
  EXPECT_EQ(manager->mGroups.getCount(), 0);
  EXPECT_EQ(manager->mItems.getCount(), 0);
  EXPECT_EQ(manager->mBattles.getCount(), 0);
  EXPECT_TRUE(manager->mCurrentArea.equalsInt(0));
  EXPECT_STREQ(manager->areaNameOf(CUniqueId(6, 0)), "Arena");
  EXPECT_EQ(manager->mObeliskCount, 1);
}

TEST_F(GameManagerTest, AnItemIsKeptOnlyWhenTheWorldMakesItsObject) {
  CItemTemplate plain;
  std::strcpy(plain.mAlias, "Pebble");
  CItemTemplate named;
  std::strcpy(named.mAlias, "Rune");
  named.mWorldAlias = static_cast<char*>(std::malloc(8));
  std::strcpy(named.mWorldAlias, "RuneObj");

  CGameItem* pebble = manager->createItem(&plain, 1, false);
  ASSERT_NE(pebble, nullptr);
  CGameItem* rune = manager->createItem(&named, 1, false);
  ASSERT_NE(rune, nullptr);
  EXPECT_EQ(manager->mItems.getCount(), 2);
  EXPECT_EQ(manager->findItem(pebble->mId), pebble);
  ASSERT_EQ(world.objects.size(), 2u);
  // The World's object carries the item's own id, named by WAlias before NAME.
  EXPECT_EQ(world.objects[0], std::to_string(pebble->mId.getRandom()) + " Pebble");
  EXPECT_EQ(world.objects[1], std::to_string(rune->mId.getRandom()) + " RuneObj");

  // With the World refusing, the new item must not stay in the list: the result is null, the count
  // remains 2 and the failure is logged.
  world.refuse = true;
  EXPECT_EQ(manager->createItem(&plain, 1, false), nullptr);
  EXPECT_EQ(manager->mItems.getCount(), 2);
  EXPECT_EQ(ui.log.back(), "rtWorldCreateObject failed");
  EXPECT_EQ(manager->createItem(nullptr, 1, false), nullptr);
}
