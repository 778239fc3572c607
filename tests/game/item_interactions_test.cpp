// What the player's character does with items, the UI answering from its script.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/dialog_commands.h"
#include "game/dialog_talk.h"
#include "game/knowledge.h"
#include "game/item_interactions.h"
#include "game/portals.h"
#include "game_fixture.h"
#include "rules/dialogs.h"
#include "rules/races_classes.h"
#include "rules/token_reader.h"

namespace {

using Lines = std::vector<std::string>;

// Places the Master at home in area 40 and lets the tests touch, sell, train with and talk to
// items, while scripted answers stand in for the player.
class ItemInteractionTest : public GameFixture {
 protected:
  ItemInteractionTest() {
    master = character(1, ctMaster, 3, "Aren");
    master->mBattleId = CUniqueId(40, 0);
    home = battle(40);
    master->mHomeId = home->mAreaId;
    manager->mCurrentArea = home->mAreaId;
    ui.dialogs.clear();
  }
  // The portal list is global, so entries left behind would be counted by the next test.
  ~ItemInteractionTest() override { gPortals.clear(); }

  // T picks the item class. The weight matters to the tests: -1 marks furniture that cannot be
  // picked up, as with the bench.
  template <class T = CGameItem>
  T* item(uint32_t n, const char* name, int8_t weight) {
    CUniqueId id(n, 0);
    auto* made = new T(&id);
    made->setName(name);
    made->mWeight = weight;
    manager->mItems.add(made);
    return made;
  }
  // The kind gets its own copy of the text, and the same text serves as the item's name.
  CScrollItem* scroll(uint32_t n, const char* kind) {
    auto* s = item<CScrollItem>(n, kind, 0);
    s->mScrollKind = duplicateString(kind);
    return s;
  }
  // The item talks on the block.
  static void talks(CGameItem& it, const std::string& script, const char* block) {
    // The blocks are read first, so that the named one is there when the conversation is started
    // on it.
    CTokenReader reader(script.c_str(), int32_t(script.size()));
    readDialogScripts(reader, *newDialogBlocks());
    it.mDialogState = new CDialogState;
    auto* conversation = new CConversation;
    conversation->startByName(block);
    it.mDialogState->mConversations.add(conversation);
  }
  // The Master is the one who touches in all these tests; automatic is off unless asked for.
  bool touch(CGameItem& it, bool automatic = false) { return interactWithItem(*manager, *master, it, automatic); }

  CGameCharacter* master = nullptr;
  CGameBattle* home = nullptr;
};

TEST_F(ItemInteractionTest, LooseItemsArePickedUpFirstAndFurnitureIsNot) {
  CWeaponItem* sword = item<CWeaponItem>(70, "Sword", 5);
  // The sword can already talk while it lies loose, which shows that picking up comes before
  // talking: the first touch opens no dialog.
  talks(*sword, "#DIALOGBLOCK Name Blade #PHRASE Q ~ A blade~ A ~ ok~ ~ Stop #PHEND #END\n", "Blade");
  EXPECT_TRUE(touch(*sword));
  EXPECT_EQ(master->findInInventory(sword->mId), sword);
  EXPECT_EQ(ui.dialogs, Lines{});
  EXPECT_EQ(world.of("PickObject").size(), 1u);
  // Held, it talks.
  ui.answers = {0};
  EXPECT_TRUE(touch(*sword));
  EXPECT_EQ(ui.dialogs, Lines{"Sword|A blade|ok"});

  // The weight of -1 keeps the bench out of the inventory, and the automatic touch answers false.
  CGameItem* bench = item(71, "Bench", -1);
  EXPECT_FALSE(touch(*bench, true));
  EXPECT_EQ(master->findInInventory(bench->mId), nullptr);
  // An obelisk answers as one without a record would.
  EXPECT_TRUE(touch(*scroll(72, "Obelisk")));
}

TEST_F(ItemInteractionTest, PortalsActivateThenOfferTheOtherActivatedOnes) {
  const char* areas[] = {"Greenway", "Hollow", "Marsh"};
  // Portals 0, 1 and 2 belong to areas 40, 41 and 42. The fixture has already made battle 40, so
  // the loop adds only the other two.
  for (int i = 0; i < 3; ++i) {
    auto* portal = new CPortalDesc;
    portal->mArea = duplicateString(areas[i]);
    portal->mArrivalRegion = duplicateString((std::string("Arrival") + areas[i]).c_str());
    gPortals.add(portal);
    // Ties the area id to the name held by the portal, so an area and its portal can be matched.
    manager->rememberAreaName(CUniqueId(40 + uint32_t(i), 0), areas[i]);
    if (i) battle(40 + uint32_t(i));
  }
  CScrollItem* gate = scroll(80, "Portal");
  // A save without flags: the first touch extends them and activates this one.
  ASSERT_EQ(manager->mPortalFlagCount, 0);
  EXPECT_TRUE(touch(*gate));
  // One flag for each portal in the global list, up from none.
  EXPECT_EQ(manager->mPortalFlagCount, 3);
  EXPECT_EQ(ui.dialogs, Lines{"Portal|Portal is activated|OK"});
  ui.dialogs.clear();
  EXPECT_TRUE(touch(*gate));
  // The portal is now active but is the only one, so a message appears and no destination list is
  // opened.
  EXPECT_EQ(ui.dialogs, Lines{"Portal|You should activate more portals to be able to transport between them.|OK"});
  EXPECT_EQ(ui.areaLists, Lines{});

  // Flag 2 is Marsh in area 42. Hollow stays inactive and the Master stands in Greenway, so Marsh
  // is the single destination offered.
  manager->mPortalFlags[2] = 1;
  // Picks the first entry of the area list, which leads to the locate call for area 42.
  ui.areaAnswers = {0};
  EXPECT_TRUE(touch(*gate));
  EXPECT_EQ(ui.areaLists, Lines{"Portal|Choose destination|42 ArrivalMarsh"});
  EXPECT_NE(std::find(ui.calls.begin(), ui.calls.end(), "locate 42 1"), ui.calls.end());
}

// Halves are rounded down: 7 gold pays 7 / 2 = 3 and 3 gems pay 3 / 2 = 1.
TEST_F(ItemInteractionTest, SellingAtHomePaysHalfAfterAYes) {
  CGameItem* vase = item(90, "Vase", 2);
  // With an empty purse the later amounts are exactly what the sale paid.
  master->mGold = master->mGems = 0;
  vase->mGold = 7;
  vase->mGems = 3;
  // 1 is No: the sale returns false and the item stays with the manager.
  ui.answers = {1};
  EXPECT_FALSE(sellItemAtHome(*manager, *master, *vase));
  EXPECT_EQ(manager->findItem(vase->mId), vase);
  ui.answers = {0};
  EXPECT_TRUE(sellItemAtHome(*manager, *master, *vase));
  EXPECT_EQ(ui.dialogs.back(), "Vase|Do you want to sell this item for 3 gold and 1 gems?|Yes/No");
  EXPECT_EQ(master->mGold, 3);
  EXPECT_EQ(master->mGems, 1);
  // The id is written out again, because vase should not be read after the sale has removed it.
  EXPECT_EQ(manager->findItem(CUniqueId(90, 0)), nullptr);

  // Home is still area 40, so moving the current area to 41 is what makes this sale fail.
  manager->mCurrentArea = CUniqueId(41, 0);
  EXPECT_FALSE(sellItemAtHome(*manager, *master, *item(91, "Cup", 1)));
  EXPECT_EQ(ui.dialogs.back(), "Failed|You cannot sell an item that you do not own|OK");
}

TEST_F(ItemInteractionTest, TheApparatusWorksOncePerGameDay) {
  auto* race = new CRaceDefinition;
  // Stat 0 is the strength raised below; its maximum is set so that the gains have room.
  race->mStatMaxima[0] = 50;
  gRaces.add(race);
  CTrainItem* weights = item<CTrainItem>(95, "Weights", -1);
  weights->mStatModifiers[0] = 2;
  // Later checks are relative to this, so the fixture's starting strength does not matter.
  int16_t strength = master->mBaseStats[0];
  useTrainingApparatus(*manager, *master, *weights);
  EXPECT_EQ(master->mBaseStats[0], strength + 2);
  EXPECT_NE(std::find(ui.dialogs.begin(), ui.dialogs.end(), "<<not found>>|Aren:\nStr: +2\n|OK"), ui.dialogs.end());
  // The clock began at 0, so a session costs one hour.
  EXPECT_EQ(manager->mGameTime, CGameManager::kHourMs);

  // The clock is still in the first day, so the apparatus refuses and strength keeps its single
  // gain.
  useTrainingApparatus(*manager, *master, *weights);
  EXPECT_EQ(ui.dialogs.back(), "Failed|You've already trained today. Use apparatus tomorrow.|OK");
  EXPECT_EQ(master->mBaseStats[0], strength + 2);

  // Five milliseconds into the second day: training works again and the total gain becomes 2 + 2 =
  // 4.
  manager->mGameTime = 86400000u + 5;
  useTrainingApparatus(*manager, *master, *weights);
  EXPECT_EQ(master->mBaseStats[0], strength + 4);
  // The race list is global. Only EXPECT checks come before this, so a failed one does not skip
  // the clearing.
  gRaces.clear();
}

TEST_F(ItemInteractionTest, ATimedUseServesBothPersonsAndTakesTheLongerTime) {
  CGameCharacter* apprentice = character(2, ctApprentice, 3, "Lina");
  group(8, {master, apprentice});
  // Templates are numbered in the order made: Slow is 0 and Quick is 1, so the tonic takes 10 and
  // the draught 5.
  CItemTemplate* slow = itemTemplate("Slow");
  slow->mTakeTime = 10;
  CItemTemplate* quick = itemTemplate("Quick");
  quick->mTakeTime = 5;
  auto* draught = item<CPotionItem>(96, "Draught", 1);
  draught->mTemplate = 1;
  auto* tonic = item<CPotionItem>(97, "Tonic", 1);
  tonic->mTemplate = 0;
  // Lists the items the World reports, from which the second person's candidates come.
  world.items = {tonic->mId, draught->mId};

  // A countdown above zero means still refilling, which rules the tonic out.
  tonic->mRefillCountdown = 1;
  CDialogCommandContext context{*manager, master, nullptr, draught, *new CConversation, "@Use", "q"};
  // The context holds the conversation by reference, so this pointer takes over deleting it.
  std::unique_ptr<CConversation> owned(&context.conversation);
  // The refilling tonic is no candidate: the one left is refused, then taken.
  ui.answers = {0, 1};
  runItemCommand(context);
  EXPECT_EQ(ui.dialogs.back(), "Notice|No item for the second person! Continue?|Yes/No");
  // The No stops the use before any time is charged.
  EXPECT_EQ(manager->mGameTime, 0u);
  tonic->mRefillCountdown = 0;
  ui.answers = {0, 0};
  runItemCommand(context);
  EXPECT_EQ(ui.dialogs.back(), "Notice|Only one usable item (Tonic) is available for the second person. Continue?|Yes/No");
  // The uses run side by side: the longer one counts, 10 * 60000 = 600000, not the 15 minutes of
  // both together.
  EXPECT_EQ(manager->mGameTime, 600000u);
  // The tonic was used up by the second person and is gone from the manager.
  EXPECT_EQ(manager->findItem(CUniqueId(97, 0)), nullptr);
}

TEST_F(ItemInteractionTest, ExamineGoesOnWithBackAndEndsWithFinish) {
  CGameItem* stone = item(99, "Stone", 1);
  // The reply runs @Examine first and @AddTopic($Seen) after it, so the topic tells whether the
  // commands went on past the examination.
  talks(*stone,
        "#DIALOGBLOCK Name Look #PHRASE Q ~ A stone~ A ~ look~ @Examine @AddTopic($Seen) ~ Stop #PHEND #END\n", "Look");
  struct Case {
    int32_t answer;
    bool seen;
  };
  // In the examine dialog 1 is Finish, which drops the remaining commands, and 0 is Back, which
  // lets them run.
  for (Case c : {Case{1, false}, Case{0, true}}) {
    // Knowledge is global; without this a topic from an earlier row or test would pass for a new
    // one.
    gKnowledge.clear();
    ui.dialogs.clear();
    // The first 0 picks the only reply, "look"; the second answer goes to the examine dialog.
    ui.answers = {0, c.answer};
    EXPECT_TRUE(holdItemConversation(*manager, master, *stone, false));
    // Stops the test here if the second dialog is missing, since it is indexed next.
    ASSERT_EQ(ui.dialogs.size(), 2u);
    EXPECT_EQ(ui.dialogs[1].substr(0, 6), "Stone|");
    EXPECT_EQ(gKnowledge.contains("$Seen"), c.seen) << c.answer;
  }
  gKnowledge.clear();
}

}  // namespace
