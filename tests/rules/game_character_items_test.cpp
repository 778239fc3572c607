/*
 * Checks what items do to the character that carries them: picking up, wearing, load penalties,
 * use of potions and scrolls, item sets, traders and prices. The fixture's game owns the items and
 * finds them by id, while the inventory and the equipment refer to them. An item is therefore
 * adopted by the game, then picked up, then worn, and it has to be taken off before it can be
 * dropped. Items that are used up or turned into money are destroyed by the call, so tests keep
 * the id and not the pointer when they check that one is gone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "character_world.h"
#include "rules/game_character.h"
#include "rules/service_calls.h"

namespace {

// Slots of the fixture: 0 Head, 1 Body, 2 Hand.
class GameCharacterItemsTest : public CharacterWorld {
 protected:
  template <class T>
  T* carry(CGameCharacter& c, T* item) {
    // The game must own the item before it is picked up, since later calls look it up by id. The
    // false below leaves the World out of the pick, because no World service runs here.
    game.adopt(item);
    EXPECT_TRUE(c.pickItem(item, false));
    return item;
  }
  template <class T>
  static T* withSlots(T* item, std::initializer_list<int8_t> slots) {
    // The slot list is a malloc array whose length is kept apart in mSlotCount, so both have to be
    // set together.
    item->mSlots = static_cast<int8_t*>(std::malloc(slots.size()));
    int8_t n = 0;
    for (int8_t slot : slots) item->mSlots[n++] = slot;
    item->mSlotCount = n;
    return item;
  }
  static void readMaterials(CMaterialValueList& list, const char* keys) {
    CTokenReader reader(keys, int32_t(std::strlen(keys)));
    list.read(reader);
  }
  std::string equipMessage(CGameCharacter& c, const CGameItem* item, int8_t slot, bool dialogs = false) {
    // Starts as an empty string and not as null, so that a refusal without a message can still
    // become a std::string.
    const char* message = "";
    // A null item stands for an id nobody carries. The helper expects a refusal, so it cannot be
    // used for an equip that should succeed.
    EXPECT_FALSE(c.equip(item ? item->mId : CUniqueId(99, 99), slot, &message, dialogs, false, false));
    return message;
  }
};

TEST_F(GameCharacterItemsTest, EquipChecksComeInTheirOrder) {
  // A race without hands.
  auto* dwarf = new CRaceDefinition;
  std::strcpy(dwarf->mName, "Dwarf");
  for (int i = 0; i < kStatCount; ++i) dwarf->mStatMaxima[i] = 20;
  // Slots 0 and 1 alone are added; slot 2 is missing, which the race check below depends on.
  dwarf->mBodySlots.add(0);
  dwarf->mBodySlots.add(1);
  gRaces.add(dwarf);
  auto c = make();
  auto* shirt = carry(*c, withSlots(new CWearableItem, {1}));
  auto* glove = carry(*c, withSlots(new CWearableItem, {2}));
  auto* stone = carry(*c, new CGameItem);
  // Possession is checked first: an item that is not carried is refused before its kind matters.
  EXPECT_EQ(equipMessage(*c, nullptr, 1), "@GameItemNotInInventory");
  EXPECT_EQ(equipMessage(*c, stone, 1), "@GameItemIsNotWearable");
  const char* message = nullptr;
  // The glove goes on while the race still has hands. The switch to race 1 then leaves slot 2 both
  // taken and missing, which shows which of the two checks comes first.
  ASSERT_TRUE(c->equip(glove->mId, 2, &message, false, false, false));
  c->mRace = 1;
  EXPECT_EQ(equipMessage(*c, shirt, 2), "@GameSlotIsTaken") << "before the race or the item is asked";
  ASSERT_TRUE(c->unequipItem(glove->mId, false));
  EXPECT_EQ(equipMessage(*c, shirt, 2), "@GameRaceHasNoSlot");
  // The race does have slot 0, so this refusal comes from the shirt, which lists slot 1 alone.
  EXPECT_EQ(equipMessage(*c, shirt, 0), "@ItemCannotBeEquippedHere");
  EXPECT_EQ(equipMessage(*c, shirt, 9), "@GameRaceHasNoSlot") << "a slot past the places";

  auto bare = make();
  auto* cap = carry(*bare, withSlots(new CWearableItem, {0}));
  // The pointer and the count have to be cleared together; a count left above 0 would send a slot
  // lookup into freed memory.
  std::free(bare->mEquipment);
  bare->mEquipment = nullptr;
  bare->mSlotCount = 0;
  EXPECT_EQ(equipMessage(*bare, cap, 0), "@GameNoEquipment");
}

TEST_F(GameCharacterItemsTest, RequirementsAndMaterialsRefuseWithTheirBoxes) {
  auto c = make();
  auto* axe = carry(*c, withSlots(new CWearableItem, {2}));
  // Both requirements fail, Str with 11 against 12 and Lck against 40. The box names just Str, so
  // the check stops at the first failure.
  axe->mStatRequirements[stStr] = 12;
  axe->mStatRequirements[stLck] = 40;
  EXPECT_EQ(equipMessage(*c, axe, 2, true), "@GameItemLevelExceed");
  ASSERT_EQ(game.boxes.size(), 1u);
  EXPECT_EQ(game.boxes[0], std::string(lookupText("Cap.Failed")) + "|Str 12 required") << "the first failing stat";

  auto* mail = carry(*c, withSlots(new CWearableItem, {1}));
  mail->mMaterial = 1;
  // The value -1 marks a material the class refuses.
  readMaterials(gClasses.at(0)->mMaterials, "Iron -1 ~");
  EXPECT_EQ(equipMessage(*c, mail, 1, true), "@GameItemMaterialRefused");
  ASSERT_EQ(game.boxes.size(), 2u);
  EXPECT_EQ(game.boxes[1], std::string(lookupText("Cap.Failed")) + "|" + gClasses.at(0)->displayName() + " " +
                               lookupText("Str.Use1") + " this Iron item");
  const char* message = nullptr;
  EXPECT_TRUE(c->equip(mail->mId, 1, &message, true, false, true)) << "requirements ignored";
  // Ignoring the requirements lets the item on but does not hide the mismatch: the -1 of the
  // material is still recorded on it.
  EXPECT_EQ(static_cast<CWearableItem*>(mail)->mKindredMaterialBonus, -1);
}

TEST_F(GameCharacterItemsTest, WornItemsChangeTheCharacterUntilTakenOff) {
  auto c = make();
  auto* sword = carry(*c, withSlots(new CWeaponItem, {2}));
  sword->mWeaponType = 1;
  sword->mDamageMinimum[vtHP] = 4;
  sword->mDamageMaximum[vtHP] = 9;
  sword->mStatModifiers[stAgi] = 2;
  sword->mVitalModifiers[vtHP] = 10;
  sword->mDefenceModifiers[cvDef] = 5;
  sword->mSpecialFlags[sfItemVorpal] = 1;
  sword->mMaterial = 1;
  sword->mWeight = 3;
  // Taken before the sword goes on, as the value that unequipping has to restore exactly.
  int16_t def = c->mCombatValues[cvDef];
  const char* message = nullptr;
  ASSERT_TRUE(c->equip(sword->mId, 2, &message, false, false, false));
  EXPECT_EQ(c->mWeaponType, 1);
  EXPECT_EQ(c->mWeaponMax[vtHP], 9);
  // 73 + 10 from the sword's vital modifier.
  EXPECT_EQ(c->mMaxVitals[vtHP], 83);
  EXPECT_EQ(c->mCombatValues[cvDef], def + 5 + 2) << "its DEF and the Agi it adds";
  // This field holds the item's own 5 without the 2 that come through Agi, so the two sources stay
  // apart.
  EXPECT_EQ(c->mItemDef, 5);
  EXPECT_EQ(c->mSpecials[sfItemVorpal], 1);
  EXPECT_EQ(c->mEquipLoad, 3);
  EXPECT_EQ(c->mDominantMaterial, 1);
  EXPECT_EQ(c->mResists[dtSlash], 3 + 5) << "Iron's resist";
  EXPECT_FALSE(c->dropItem(sword->mId, false, 0)) << "a worn item is not dropped";

  ASSERT_TRUE(c->unequipItem(sword->mId, false));
  // Every change made by equip has to be undone here. A value left behind would pile up each time
  // the item is put on again.
  EXPECT_EQ(c->mWeaponType, 0);
  EXPECT_EQ(c->mWeaponMax[vtHP], 0) << "bare hands again";
  EXPECT_EQ(c->mCombatValues[cvDef], def);
  EXPECT_EQ(c->mMaxVitals[vtHP], 73);
  EXPECT_EQ(c->mEquipLoad, 0);
  EXPECT_EQ(c->mDominantMaterial, 0);
  EXPECT_EQ(c->mResists[dtSlash], 3);
  // The item is still carried but no longer worn, so a second removal is refused and cannot
  // subtract its modifiers twice.
  EXPECT_FALSE(c->unequipItem(sword->mId, false));
  EXPECT_TRUE(c->dropItem(sword->mId, false, 0));
  // Dropping clears the owner, while taking off leaves the item with the character.
  EXPECT_TRUE(sword->mOwner.equalsInt(0));
}

TEST_F(GameCharacterItemsTest, LoadsBeyondTheCapacitiesCostAgilityAndDexterity) {
  auto c = make();
  // Carry capacity 11 x 4 + 9 x 3 + 20 / 2 = 81; equip capacity 11 + 18 + 10 = 39.
  EXPECT_EQ(carryCapacity(*c), 81);
  EXPECT_EQ(equipCapacity(*c), 39);
  auto* anvil = new CGameItem;
  anvil->mWeight = 100;
  carry(*c, anvil);
  EXPECT_EQ(c->mCarryLoad, 100);
  // The excess is 100 - 81 = 19, and 19 x 20 / 82 = 4 in whole numbers. The extra 1 makes even the
  // smallest excess cost something, so the penalty is 5.
  EXPECT_EQ(c->mBonusStats[stAgi], -(19 * 20 / 82 + 1));
  c->modifyStat(stStr, 1, true);
  // One more Str raises the capacity by 4 to 85, so the excess is 15 and the penalty 300 / 86 + 1
  // = 4. The new penalty replaces the old one.
  EXPECT_EQ(c->mBonusStats[stAgi], -(15 * 20 / 86 + 1)) << "one more Str recomputes the penalty";
  ASSERT_TRUE(c->dropItem(anvil->mId, false, 0));
  EXPECT_EQ(c->mBonusStats[stAgi], 0);

  auto* plate = carry(*c, withSlots(new CWearableItem, {1}));
  plate->mWeight = 50;
  const char* message = nullptr;
  // Weight 50 is within the carry capacity of 85 but beyond the equip capacity of 40, so Dex pays
  // here and Agi does not.
  ASSERT_TRUE(c->equip(plate->mId, 1, &message, false, false, false));
  // Equip capacity is now 40: 10 x 20 / 41 + 1.
  EXPECT_EQ(c->mBonusStats[stDex], -5);
  c->unequipAll(false);
  EXPECT_EQ(c->mBonusStats[stDex], 0);
  // The recounts add up from the items themselves: the plate is still carried but no longer worn.
  EXPECT_EQ(c->recountCarryLoad(), 50);
  EXPECT_EQ(c->recountEquipLoad(), 0);
}

TEST_F(GameCharacterItemsTest, GoldDissolvesIntoMoneyAndTheWorldIsAskedFirst) {
  auto c = make();
  auto* purse = static_cast<CGoldItem*>(game.adopt(new CGoldItem));
  purse->mHeldGold = 30;
  purse->mHeldGems = 2;
  ASSERT_TRUE(c->pickItem(purse, true)) << "gold asks no World";
  EXPECT_EQ(c->mGold, 30);
  EXPECT_EQ(c->mGems, 2);
  // The purse is destroyed by the pick, so its pointer must not be used from here on.
  EXPECT_TRUE(game.items.empty());
  EXPECT_EQ(c->mInventory->getCount(), 0);

  auto* ring = game.adopt(new CGameItem);
  ring->mRemainingTime = 5000;
  // With true the World has to agree first. When it cannot be reached the pick fails as a whole
  // and the inventory stays empty.
  EXPECT_FALSE(c->pickItem(ring, true)) << "no World service takes the pick";
  EXPECT_TRUE(logHas("rtWorldPickObject failed"));
  EXPECT_EQ(c->mInventory->getCount(), 0);
  ASSERT_TRUE(c->pickItem(ring, false));
  // Picking up replaces the 5000 left with a full period.
  EXPECT_EQ(ring->mRemainingTime, 86400000);
  EXPECT_TRUE(ring->mOwner.equals(c->mId));
  EXPECT_FALSE(c->pickItem(ring, false)) << "already carried";
  EXPECT_EQ(c->mInventory->getCount(), 1);
}

TEST_F(GameCharacterItemsTest, PotionsLastByTheirRefillAndCharges) {
  auto c = make();
  auto potion = [&](int32_t refill, int16_t charges) {
    auto* p = new CPotionItem;
    p->mRefillPeriod = refill;
    p->mCharges = charges;
    // Restore values are written as costs, so -5 gives 5 HP back: 40 becomes 45. Equal minimum and
    // maximum make the amount independent of the random draw.
    p->mRestoreMinimum[vtHP] = p->mRestoreMaximum[vtHP] = -5;
    return carry(*c, p);
  };
  auto use = [&](CGameItem* item) {
    bool handled = false, result = false;
    // Scripted anew for each use, so that no use depends on how many values an earlier one took.
    script({0, 0, 0, 0});
    c->useItem(item->mId, &handled, &result);
    EXPECT_TRUE(handled);
    return result;
  };
  c->mVitals[vtHP] = 40;
  CPotionItem* once = potion(-1, 1);
  // Kept because the last use destroys the potion, after which once->mId could not be read.
  CUniqueId onceId = once->mId;
  EXPECT_TRUE(use(once));
  EXPECT_EQ(c->mVitals[vtHP], 45);
  EXPECT_EQ(game.findItem(onceId), nullptr);
  EXPECT_EQ(c->findInInventory(onceId), nullptr);

  // With a refill period of 0 the charges count down, 3, 2, 1, and the third use removes the
  // potion.
  CPotionItem* three = potion(0, 3);
  CUniqueId threeId = three->mId;
  EXPECT_TRUE(use(three));
  EXPECT_TRUE(use(three));
  EXPECT_EQ(three->mCharges, 1);
  EXPECT_TRUE(use(three));
  EXPECT_EQ(game.findItem(threeId), nullptr);

  CPotionItem* lasting = potion(2, 0);
  EXPECT_TRUE(use(lasting));
  // The period of 2 is multiplied by 60000 for the countdown. Until it is back at 0 a use is
  // handled but has no result.
  EXPECT_EQ(lasting->mRefillCountdown, 120000);
  EXPECT_FALSE(use(lasting)) << "it waits for its refill";
  lasting->mRefillCountdown = 0;
  EXPECT_TRUE(use(lasting));
  EXPECT_NE(game.findItem(lasting->mId), nullptr);
  gServiceBus->deliverPostedEvents();
  // One use of the first potion, three of the second and two of the third; the refused use sends
  // no event.
  EXPECT_EQ(events.count(etGameItemUsed), 6);

  // Both start as true to show that useItem itself sets them to false for an unknown item.
  bool handled = true, result = true;
  c->useItem(CUniqueId(77, 77), &handled, &result);
  EXPECT_FALSE(handled);
  EXPECT_FALSE(result);
}

TEST_F(GameCharacterItemsTest, ScrollsAskBeforeTheyAreUsedUp) {
  auto c = make();
  auto scroll = [&](const char* kind, int16_t level = 1) {
    auto* s = new CScrollItem;
    s->mScrollKind = static_cast<char*>(std::malloc(std::strlen(kind) + 1));
    std::strcpy(s->mScrollKind, kind);
    s->mLevel = level;
    return carry(*c, s);
  };
  bool handled = false, result = false;
  game.answer = false;
  CScrollItem* practice = scroll("practice");
  c->useItem(practice->mId, &handled, &result);
  // The use counts as successful even when the player cancels, so the result does not tell whether
  // the scroll is gone.
  EXPECT_TRUE(result);
  EXPECT_EQ(c->mPracticePoints, 5);
  EXPECT_NE(c->findInInventory(practice->mId), nullptr) << "Cancel keeps the scroll";
  game.answer = true;
  c->useItem(practice->mId, &handled, &result);
  EXPECT_EQ(c->mPracticePoints, 6);
  EXPECT_EQ(c->mInventory->getCount(), 0);

  CScrollItem* experience = scroll("Experience", 2);
  c->useItem(experience->mId, &handled, &result);
  EXPECT_EQ(c->mExperience, 230);
  EXPECT_EQ(game.boxes.back(), "Scroll|By using this item you will gain 230 expirience points");

  // The scroll adds 20: -4 becomes 16. The box shows the value after the change.
  c->mResists[dtWater] = -4;
  CScrollItem* resistance = scroll("Resistance");
  c->useItem(resistance->mId, &handled, &result);
  EXPECT_EQ(c->mResists[dtWater], 16);
  EXPECT_EQ(game.boxes.back(), "Resistance|Your resistance to water is now 16");

  auto* wolf = new CCharacterTemplate;
  std::strcpy(wolf->mAlias, "Wolf");
  gCharacterTemplates.add(wolf);
  // The words after the kind are template aliases. Wolf exists and is created; Ghost is logged and
  // passed over without stopping the rest, and the scroll is used up all the same.
  CScrollItem* summon = scroll("SummonPack Wolf Ghost");
  summon->setName("Howl");
  const CUniqueId summonId = summon->mId;
  c->useItem(summonId, &handled, &result);
  ASSERT_EQ(game.created.size(), 1u);
  EXPECT_EQ(game.created[0]->mLevel, 30);
  EXPECT_EQ(game.boxes.back(), "Howl|Something has happened");
  EXPECT_EQ(game.notes.back(), "What is it?");
  EXPECT_TRUE(logHas("Unknown character template : Ghost"));
  EXPECT_EQ(c->findInInventory(summonId), nullptr);
  EXPECT_EQ(game.findItem(summonId), nullptr);

  CScrollItem* portal = scroll("HomePortal");
  c->setName("Ilwen");
  c->useItem(portal->mId, &handled, &result);
  EXPECT_TRUE(result);
  EXPECT_EQ(game.boxes.back(), "Ilwen|You have no home to teleport to!");
  // Without a home the portal does nothing and the scroll is kept, although the use reports
  // success.
  EXPECT_NE(c->findInInventory(portal->mId), nullptr);
}

TEST_F(GameCharacterItemsTest, AnItemSetIsPickedWornAndRefills) {
  auto* shirt = new CItemTemplate;
  std::strcpy(shirt->mAlias, "shirt");
  shirt->mItemType = itWearable;
  shirt->mSlots = static_cast<int8_t*>(std::malloc(1));
  shirt->mSlots[0] = 1;
  shirt->mSlotCount = 1;
  gItemTemplates.add(shirt);
  CItemSet set;
  // The four arrays run in parallel, one place per entry, and mCount has to match their length.
  // The zeros of calloc make both entries name template 0, the shirt, with no level offset.
  set.mTemplates = static_cast<uint16_t*>(std::calloc(2, sizeof(uint16_t)));
  set.mChances = static_cast<int8_t*>(std::calloc(2, 1));
  set.mMinimumLevels = static_cast<int8_t*>(std::calloc(2, 1));
  set.mLevelOffsets = static_cast<int16_t*>(std::calloc(2, sizeof(int16_t)));
  set.mCount = 2;
  set.mChances[0] = 100;
  set.mChances[1] = 100;
  set.mMinimumLevels[1] = 9;
  auto c = make();
  c->mVitals[vtHP] = 10;
  // No World service here to tell: a detached character does not ask it.
  c->mDetached = 1;
  host::seedRandom(1);
  // The result is 2 although a single item arrives, so it cannot be taken as the number of items
  // given.
  EXPECT_EQ(giveItemSet(set, *c), 2);
  ASSERT_EQ(c->mInventory->getCount(), 1) << "the second entry needs level 9";
  EXPECT_EQ(c->equipped(1), c->mInventory->at(0));
  EXPECT_EQ(c->mInventory->at(0)->mRemainingTime, 86400000);
  // Receiving the set also refills the vitals: HP goes from 10 to its maximum of 73.
  EXPECT_EQ(c->mVitals[vtHP], 73);
}

TEST_F(GameCharacterItemsTest, CoinsOfAnItemSetBecomeMoneyAndTheirItemIsGone) {
  auto* coins = new CItemTemplate;
  std::strcpy(coins->mAlias, "Coins");
  coins->mItemType = itGold;
  gItemTemplates.add(coins);
  CItemSet set;
  set.mTemplates = static_cast<uint16_t*>(std::calloc(1, sizeof(uint16_t)));
  set.mChances = static_cast<int8_t*>(std::calloc(1, 1));
  set.mMinimumLevels = static_cast<int8_t*>(std::calloc(1, 1));
  set.mLevelOffsets = static_cast<int16_t*>(std::calloc(1, sizeof(int16_t)));
  set.mCount = 1;
  set.mChances[0] = 100;
  auto c = make();
  c->mDetached = 1;
  // The entry counts in the result even though nothing stays in the inventory.
  EXPECT_EQ(giveItemSet(set, *c), 1);
  EXPECT_EQ(c->mInventory->getCount(), 0);
  EXPECT_TRUE(game.items.empty()) << "the coins' item stays";
}

TEST_F(GameCharacterItemsTest, TradersRestockTheirStoreAndMoneyWithoutCoinsStaysMoney) {
  auto* shirt = new CItemTemplate;
  std::strcpy(shirt->mAlias, "shirt");
  gItemTemplates.add(shirt);
  auto* trader = new CCharacterTemplate;
  std::strcpy(trader->mAlias, "trader");
  // The store size limits the restocking: three rounds stop at 2 items, and a further call adds
  // none.
  trader->mStoreSize = 2;
  trader->mTradeItems = static_cast<uint16_t*>(std::calloc(1, sizeof(uint16_t)));
  trader->mTradeItemCount = 1;
  trader->mMoney = 1000;
  gCharacterTemplates.add(trader);
  auto c = make(ctNPC, 0);
  c->mDetached = 1;
  ASSERT_TRUE(c->isTrader());
  host::seedRandom(1);
  c->restockTrader(3);
  EXPECT_EQ(c->mInventory->getCount(), 2);
  c->restockTrader(3);
  EXPECT_EQ(c->mInventory->getCount(), 2) << "the store is full";
  // The price is set on one item so that the sale can be recognised: 40 arrives and one item
  // leaves.
  c->mInventory->at(0)->mGold = 40;
  c->sellOffStock();
  EXPECT_EQ(c->mInventory->getCount(), 1);
  EXPECT_EQ(c->mGold, 40) << "below its MoneyLevel the trader keeps the price";

  c->mDetached = 0;
  // Coins need an item template of that name. Without one the money must stay with the character,
  // or it would be lost in the exchange.
  c->moneyToCoins();
  EXPECT_EQ(c->mGold, 40);
  EXPECT_TRUE(logHas("Unknown item template Coins"));
}

TEST_F(GameCharacterItemsTest, WorkWithoutLuckHasNoRandomPart) {
  auto c = make();
  // Pushes luck down so far that it adds nothing, which leaves the fixed part: (2 x 11 + 2 x 15) x
  // 5 = 260.
  c->mBonusStats[stLck] = -20;
  const int8_t stats[] = {stStr, stDex};
  int32_t money[2] = {};
  script({0, 99, 0, 99});
  c->doWork(money, stats, 2);
  EXPECT_EQ(money[0], (2 * 11 + 2 * 15) * 5);
  EXPECT_EQ(money[1], 0);
  EXPECT_EQ(c->mGold, money[0]);
}

TEST_F(GameCharacterItemsTest, TradePricesFollowBothSidesModifiers) {
  auto* trader = new CCharacterTemplate;
  std::strcpy(trader->mAlias, "trader");
  trader->mPriceModifiers = static_cast<CPriceModifier*>(std::calloc(2, sizeof(CPriceModifier)));
  // The first percentage of the matching entry is added for gold and gems alike: 100 + 50 % = 150
  // and 10 + 50 % = 15. The sword matches both entries and takes the 20 of the second, not the
  // sum.
  trader->mPriceModifiers[0] = {ibWearable, 50, -50};
  trader->mPriceModifiers[1] = {ibWeapon, 20, 0};
  trader->mPriceModifierCount = 2;
  gCharacterTemplates.add(trader);
  auto seller = make(ctNPC, 0);
  auto buyer = make(ctMaster);
  int32_t price[2] = {};
  bool accepted = false;
  CWearableItem shirt;
  shirt.mGold = 100;
  shirt.mGems = 10;
  seller->tradePrice(*buyer, shirt, price, &accepted);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(price[0], 150);
  EXPECT_EQ(price[1], 15);
  // Wearable and weapon (3): the weapon entry, its highest bit, matches.
  CWeaponItem sword;
  sword.mGold = 100;
  seller->tradePrice(*buyer, sword, price, &accepted);
  EXPECT_EQ(price[0], 120);
  CGameItem stone;
  stone.mGold = 10;
  // The sides are swapped here: the player sells and the NPC buys. The stone matches neither entry
  // of the NPC's price list.
  buyer->tradePrice(*seller, stone, price, &accepted);
  EXPECT_FALSE(accepted) << "an NPC outside the player's group refuses what it has no price for";
  EXPECT_FALSE(seller->canAttackAtRange(-1));
}

}  // namespace
