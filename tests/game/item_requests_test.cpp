// The item and trade requests over the game fixture: bodies with a Head and a Hand,
// the Master buying from the Apprentice (both sides of the player accept).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/game_requests.h"
#include "game/quests.h"
#include "game_fixture.h"
#include "rules/body_slots.h"
#include "rules/races_classes.h"
#include "rules/token_reader.h"

namespace {

using Lines = std::vector<std::string>;

// Sets up one race with a Head and a Hand, a Master with a home and an Apprentice, and helpers
// that build items and fill requests without executing them.
class ItemRequestTest : public GameFixture {
 protected:
  ItemRequestTest() {
    // Slots are numbered in the order added, so Head is 0 and Hand is 1; equipped(1) in the tests
    // means the hand.
    gBodySlots.add("Head", 1);
    gBodySlots.add("Hand", 1);
    auto* human = new CRaceDefinition;
    std::strcpy(human->mName, "Human");
    // Every stat gets the same maximum of 30, well above the values the tests set.
    for (int i = 0; i < kStatCount; ++i) human->mStatMaxima[i] = 30;
    // The race refers to body slots by number, so these must match the order above.
    human->mBodySlots.add(0);
    human->mBodySlots.add(1);
    gRaces.add(human);
    gClasses.add(new CClassDefinition);
    master = character(1, ctMaster, 3, "Aren");
    apprentice = character(2, ctApprentice, 3, "Lina");
    home = battle(40);
    master->mHomeId = home->mAreaId;
    ui.dialogs.clear();
  }

  // The gold is the item's price in the trade tests. With a holder the item is registered first
  // and then picked up; without one it stays loose.
  template <class T = CGameItem>
  T* item(uint32_t n, const char* name, CGameCharacter* holder = nullptr, int32_t gold = 0) {
    CUniqueId id(n, 0);
    auto* made = new T(&id);
    made->setName(name);
    made->mGold = gold;
    manager->mItems.add(made);
    if (holder) EXPECT_TRUE(holder->pickItem(made, false));
    return made;
  }
  // Worn needs a holder, since the sword is equipped from that character's inventory.
  CWeaponItem* sword(uint32_t n, CGameCharacter* holder, bool worn) {
    auto* s = item<CWeaponItem>(n, "Sword", holder);
    // The array has one entry, the Hand, and mSlotCount must agree with its length.
    s->mSlots = static_cast<int8_t*>(std::malloc(1));
    s->mSlots[0] = 1;
    s->mSlotCount = 1;
    const char* message = nullptr;
    if (worn) EXPECT_TRUE(holder->equip(s->mId, 1, &message, false, false, false));
    return s;
  }
  // A null character or item leaves that id unset, so a test can fill in an unknown one itself.
  template <class R>
  std::unique_ptr<R> request(const CGameCharacter* character, const CGameItem* it) {
    std::unique_ptr<R> made(createGameRequest<R>());
    if (character) *made->characterId() = character->mId;
    if (it) *made->itemId() = it->mId;
    return made;
  }
  // The Apprentice sells and the Master buys. A test wanting another side overwrites the id before
  // execute().
  std::unique_ptr<CGameTradeRequest> trade(CGameItem& it, bool priceOnly, bool ignoreMoney = false) {
    std::unique_ptr<CGameTradeRequest> made(createGameRequest<CGameTradeRequest>());
    *made->sellerId() = apprentice->mId;
    *made->buyerId() = master->mId;
    *made->itemId() = it.mId;
    *made->priceOnly() = priceOnly;
    *made->ignoreMoney() = ignoreMoney;
    return made;
  }
  // Returns the index of the descriptor just added, which is what a battle's mDescriptorIndex
  // takes. Both names are copied into fixed arrays, so they must be short.
  int16_t descriptor(const char* gymnasium, const char* masterPlace) {
    auto* d = new CAreaDesc;
    std::strcpy(d->gymnasium, gymnasium);
    std::strcpy(d->masterPlace, masterPlace);
    gAreaDescriptors.add(d);
    return int16_t(gAreaDescriptors.getCount() - 1);
  }

  CGameCharacter* master = nullptr;
  CGameCharacter* apprentice = nullptr;
  CGameBattle* home = nullptr;
};

TEST_F(ItemRequestTest, CreatingAnItemOfAnUnknownTemplateGivesAPlainOne) {
  CItemTemplate* helmet = itemTemplate("Helmet");
  helmet->mMinimumLevel = 2;
  helmet->mMaximumLevel = 4;
  struct Case {
    const char* name;
    int32_t level;
    int16_t madeLevel;
  };
  // The level is held within the template's 2 to 4: 9 becomes 4 and 0 becomes 2. An unknown name
  // ignores the asked level 3 and gives 1.
  for (const Case& c : {Case{"Nothing", 3, 1}, Case{"Helmet", 9, 4}, Case{"Helmet", 0, 2}}) {
    std::unique_ptr<CGameCreateItemRequest> create(createGameRequest<CGameCreateItemRequest>());
    *create->itemTemplateName() = c.name;
    *create->level() = c.level;
    // A failure must end the test here, as the made item is looked up by the id and dereferenced
    // below.
    ASSERT_TRUE(create->execute()) << c.name;
    ASSERT_FALSE(create->id()->equalsInt(0));
    CGameItem* made = manager->findItem(*create->id());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->mLevel, c.madeLevel) << c.name << " " << c.level;
    // The plain item carries a fixed name, not the one asked for, and belongs to no special type.
    if (std::strcmp(c.name, "Nothing") == 0) {
      EXPECT_STREQ(made->mName, "noname");
      EXPECT_EQ(made->typeBits(), 0);
    }
  }
}

TEST_F(ItemRequestTest, InventoryGivesLoadsCapacitiesAndItems) {
  master->mBaseStats[stStr] = 10;
  master->mBaseStats[stCon] = 8;
  master->mBaseStats[stLck] = 5;
  // The weight is set after the sword is already worn, so the loads have to be worked out when the
  // request runs.
  sword(70, master, true)->mWeight = 4;
  item(71, "Stone", master)->mWeight = 3;
  master->mGold = 12;
  std::unique_ptr<CGameInventoryRequest> inventory(createGameRequest<CGameInventoryRequest>());
  *inventory->characterId() = master->mId;
  ASSERT_TRUE(inventory->execute());
  EXPECT_EQ(*inventory->equipCapacity(), 28);
  EXPECT_EQ(*inventory->carryCapacity(), 66);
  EXPECT_EQ(*inventory->equippedLoad(), 4);
  // The carried load includes what is worn: 4 for the sword and 3 for the stone.
  EXPECT_EQ(*inventory->carriedLoad(), 7);
  EXPECT_EQ(*inventory->gold(), 12);
  EXPECT_TRUE(inventory->homeAreaId()->equals(home->mAreaId));
  // The worn sword counts as an item too.
  EXPECT_EQ(inventory->itemCount(), 2);
  CUniqueId id;
  // Valid indexes are 0 and 1; one past the end yields the zero id.
  inventory->itemId(2, &id);
  EXPECT_TRUE(id.equalsInt(0));
  *inventory->characterId() = CUniqueId(99, 0);
  EXPECT_FALSE(inventory->execute());
}

TEST_F(ItemRequestTest, PreviewWearsTheItemOnACloneAndUndoesEverything) {
  // The four swords cover the four places an item can be in: worn by the Master, carried by the
  // Apprentice, carried by the Master, and worn by the Apprentice.
  CWeaponItem* old = sword(70, master, true);
  CWeaponItem* held = sword(71, apprentice, false);
  CWeaponItem* own = sword(72, master, false);
  CWeaponItem* othersWorn = sword(73, apprentice, true);
  held->mStatModifiers[stStr] = 5;
  struct Case {
    CGameItem* item;
    const char* failure;
    CGameItem* previewHand;
  };
  // Only the sword already in the Master's hand gives a failure text. The one worn by the
  // Apprentice gives none, though it stays where it is.
  for (const Case& c : {Case{held, nullptr, held}, Case{own, nullptr, own}, Case{old, "Item is already equipped", old},
                        Case{othersWorn, nullptr, old}}) {
    auto preview = request<CGamePreviewEquipRequest>(master, c.item);
    // Still true when a failure text is set: a refused preview is an answer, not a failed request.
    ASSERT_TRUE(preview->execute()) << c.item->mId.getRandom();
    EXPECT_STREQ(preview->failureText(), c.failure) << c.item->mId.getRandom();
    // Nothing moved: the old sword in the hand, each item with its holder.
    EXPECT_EQ(master->equipped(1), old);
    EXPECT_EQ(apprentice->findInInventory(held->mId), held);
    // Ownership is checked apart from the inventory, since a preview that moved the item and put
    // it back could leave the wrong owner.
    EXPECT_TRUE(held->mOwner.equals(apprentice->mId));
    EXPECT_EQ(master->findInInventory(held->mId), nullptr);
    EXPECT_EQ(master->findInInventory(own->mId), own);
    EXPECT_EQ(master->findEquippedSlot(own->mId), -1);
    EXPECT_EQ(apprentice->equipped(1), othersWorn);
  }
  int16_t base = 0, bonus = 0;
  // Events from the setup and the rows above are still queued. They are delivered and dropped, so
  // that whatever arrives later comes from the next preview.
  bus.deliverPostedEvents();
  ai.events.clear();
  auto preview = request<CGamePreviewEquipRequest>(master, held);
  ASSERT_TRUE(preview->execute());
  preview->stat("Str", &base, &bonus);
  // The Master's own bonus plus the 5 set on the held sword, read from the request after the clone
  // has been equipped.
  EXPECT_EQ(bonus, master->boundedStatPart(stStr, false) + 5) << "the clone wears the held sword";
  // Posted events reach the AI only on delivery, so without this call the empty list would prove
  // nothing.
  bus.deliverPostedEvents();
  EXPECT_EQ(ai.events, std::vector<uint32_t>{}) << "muted";

  // The null item leaves the id free to be set to 99, which no item has.
  auto unknown = request<CGamePreviewEquipRequest>(master, nullptr);
  *unknown->itemId() = CUniqueId(99, 0);
  EXPECT_FALSE(unknown->execute());
  // The service must be unmuted after a failed preview as well, or later events would be lost.
  EXPECT_FALSE(gGameService->isMuted());
}

TEST_F(ItemRequestTest, EquippingNeedsAKnownBodySlot) {
  CWeaponItem* blade = sword(70, master, false);
  // The list type is written out because a string literal and nullptr together give auto nothing
  // to deduce.
  for (const char* slot : std::initializer_list<const char*>{"Tail", nullptr}) {
    auto equip = request<CGameEquipItemRequest>(master, blade);
    *equip->bodySlotName() = slot;
    EXPECT_FALSE(equip->execute());
    EXPECT_EQ(master->findEquippedSlot(blade->mId), -1);
  }
  // A refused slot name is caught before the World is told anything.
  EXPECT_EQ(world.calls, Lines{});
  // The lower-case "hand" finds the slot added as "Hand", so names match without regard to case.
  auto equip = request<CGameEquipItemRequest>(master, blade);
  *equip->bodySlotName() = "hand";
  EXPECT_TRUE(equip->execute());
  EXPECT_EQ(master->equipped(1), blade);
}

TEST_F(ItemRequestTest, TrainingFightsLockUnequipDropAndUse) {
  CWeaponItem* blade = sword(70, master, true);
  CGameItem* stone = item(71, "Stone", master);
  // Any of the three requests below is refused while this role is set.
  master->mTrainingRole = 1;
  const std::string locked = "Failed|You cannot manipulate items during training fights|OK";
  EXPECT_FALSE(request<CGameUnequipItemRequest>(master, blade)->execute());
  EXPECT_FALSE(request<CGameDropItemRequest>(master, stone)->execute());
  EXPECT_FALSE(request<CGameUseItemRequest>(master, stone)->execute());
  // One dialog for each refusal, with the same text.
  EXPECT_EQ(ui.dialogs, (Lines{locked, locked, locked}));
  EXPECT_EQ(master->equipped(1), blade);
  EXPECT_EQ(master->findInInventory(stone->mId), stone);
  // With the role back at 0 the same unequip and drop succeed, so the role alone was the lock.
  master->mTrainingRole = 0;
  EXPECT_TRUE(request<CGameUnequipItemRequest>(master, blade)->execute());
  EXPECT_TRUE(request<CGameDropItemRequest>(master, stone)->execute());
  EXPECT_EQ(master->findInInventory(stone->mId), nullptr);
}

TEST_F(ItemRequestTest, PurificationScrollIsPickedButNotDropped) {
  auto* scroll = item<CScrollItem>(70, "Scroll");
  // The kind decides, not the name, which is just "Scroll" here.
  scroll->mScrollKind = duplicateString("purification");
  EXPECT_TRUE(request<CGamePickItemRequest>(master, scroll)->execute());
  EXPECT_EQ(master->findInInventory(scroll->mId), scroll);
  EXPECT_FALSE(request<CGameDropItemRequest>(master, scroll)->execute());
  EXPECT_EQ(master->findInInventory(scroll->mId), scroll);
  EXPECT_EQ(ui.dialogs, Lines{"Failed|You cannot drop this item. Use it when you are in destination area of your "
                              "quest.|OK"});
}

// The match goes through the template: the item is called "Old relic", but its template 0 is
// "Relic", the quest's target.
TEST_F(ItemRequestTest, PickingAQuestItemNamesItForTheQuest) {
  CItemTemplate* relic = itemTemplate("Relic");
  CGameItem* found = item(70, "Old relic");
  found->mTemplate = 0;
  auto* quest = new CQuest;
  quest->mType = CQuest::qtFind;
  quest->mTarget = "Relic";
  gQuests.add(quest);
  (void)relic;
  EXPECT_TRUE(request<CGamePickItemRequest>(master, found)->execute());
  EXPECT_TRUE(quest->mTargetItem.equals(found->mId));
  // Dropped directly on the character, not through a request, so the second pick finds the item
  // loose again.
  ASSERT_TRUE(master->dropItem(found->mId, false, 0));
  EXPECT_TRUE(request<CGamePickItemRequest>(master, found)->execute());
  // The first pick writes the item's id into the quest and explains it. On the second the id is
  // already there, so the shorter reminder appears.
  EXPECT_EQ(ui.dialogs, (Lines{"Old relic|Here is a quest object. You should bring it to questor to be able to "
                               "accomplish the quest.|OK",
                               "Old relic|You picked the quest item. Don't forget to bring it to the questor.|OK"}));
}

TEST_F(ItemRequestTest, TradeOutcomesAndPrices) {
  CWeaponItem* worn = sword(70, apprentice, true);
  worn->mGold = 30;
  CGameItem* dear = item<CWeaponItem>(71, "Crown", apprentice, 500);
  master->mGold = 100;

  // Asking the price of a worn item works and gives its 30 gold.
  auto query = trade(*worn, true);
  ASSERT_TRUE(query->execute());
  EXPECT_EQ(query->outcome(), 1);
  EXPECT_EQ(query->priceInCoins(), 30);
  // The price of 500 exceeds the Master's 100: outcome 2, with no dialog and the crown left with
  // the seller.
  auto poor = trade(*dear, false);
  ASSERT_TRUE(poor->execute());
  EXPECT_EQ(poor->outcome(), 2);
  EXPECT_EQ(apprentice->findInInventory(dear->mId), dear);
  EXPECT_EQ(ui.dialogs, Lines{});

  // Ignoring money lets the purse go below zero: 100 - 500 = -400, while the Apprentice receives
  // the full 500.
  auto anyway = trade(*dear, false, true);
  ASSERT_TRUE(anyway->execute());
  EXPECT_EQ(anyway->outcome(), 0);
  EXPECT_EQ(master->mGold, -400);
  EXPECT_EQ(apprentice->mGold, 500);
  EXPECT_EQ(master->findInInventory(dear->mId), dear);
  EXPECT_EQ(world.of("DropObject").size(), 1u) << "the seller's side told";

  // A side that refuses is shown, unless the price alone is asked.
  CGameCharacter* stranger = character(3, ctNPC, 1, "Stranger");
  CGameItem* cup = item(72, "Cup", apprentice, 5);
  // The price query runs first and leaves the cup in place, so both rounds trade the same item.
  for (bool priceOnly : {true, false}) {
    ui.dialogs.clear();
    auto refused = trade(*cup, priceOnly);
    *refused->buyerId() = stranger->mId;
    ASSERT_TRUE(refused->execute());
    EXPECT_EQ(refused->outcome(), 1);
    EXPECT_EQ(ui.dialogs.size(), priceOnly ? 0u : 1u);
  }
}

// A home delivery looks at the home before the item leaves the seller.
TEST_F(ItemRequestTest, TrainItemsGoHomeOnlyWhenTheHomeHasAPlace) {
  // Supplies the title of the delivery dialog checked at the end.
  ui.strings["Cap.Done"] = "Done";
  struct Case {
    bool homeKnown;
    bool withDescriptor;
    int32_t outcome;
    bool answered;
    bool withSeller;
    bool withBuyer;
  };
  // Each row gets a new dummy with its own id, as the previous one may already have been bought or
  // delivered.
  uint32_t n = 80;
  // An unknown home fails the request and the seller keeps the item. A home without a descriptor
  // has no place for it, so the buyer carries it. With a descriptor the item is delivered, outcome
  // 3, and neither person holds it.
  for (const Case& c : {Case{false, false, 0, false, true, false}, Case{true, false, 0, true, false, true},
                        Case{true, true, 3, true, false, false}}) {
    master->mHomeId = c.homeKnown ? home->mAreaId : CUniqueId(77, 0);
    // The index -1 stands for no descriptor.
    home->mDescriptorIndex = c.withDescriptor ? descriptor("Gym", "Hall") : int16_t(-1);
    CGameItem* dummy = item<CTrainItem>(n++, "Dummy", apprentice);
    // Emptied for each row, so that the LoadArea check sees the calls of this price query and not
    // those of the last purchase.
    world.calls.clear();
    ui.dialogs.clear();
    auto price = trade(*dummy, true);
    ASSERT_TRUE(price->execute());
    EXPECT_EQ(world.of("LoadArea"), Lines{}) << "a price query loads no area";
    // Money is ignored, so the Master's purse has no part in the outcome.
    auto buy = trade(*dummy, false, true);
    EXPECT_EQ(buy->execute(), c.answered);
    // The first two rows both give 0; what execute() returned and who holds the item tell them
    // apart.
    EXPECT_EQ(buy->outcome(), c.outcome);
    EXPECT_EQ(apprentice->findInInventory(dummy->mId) != nullptr, c.withSeller);
    EXPECT_EQ(master->findInInventory(dummy->mId) != nullptr, c.withBuyer);
    EXPECT_EQ(ui.dialogs.size(), c.outcome == 3 ? 1u : 0u);
    if (c.outcome == 3) EXPECT_EQ(ui.dialogs[0], "Done|Item has just been delivered to your home|OK");
  }
}

}  // namespace
