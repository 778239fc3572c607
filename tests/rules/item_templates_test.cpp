/*
 * Checks how item template records are read from a list file and how items are made from them.
 * Each test writes a record with the fixture's read, which reloads the template table, and then
 * usually makes an item at some level through createItem. Names in a record are resolved against
 * global tables of materials, body slots and weapon types that the fixture fills, and the expected
 * indices depend on that order. Random draws are either scripted or kept irrelevant by the
 * record's numbers.
 */
#include "rules/item_templates.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/host/host.h"
#include "data_files.h"
#include "rules/body_slots.h"
#include "rules/dialogs.h"
#include "rules/items.h"
#include "rules/materials.h"
#include "rules/weapon_types.h"

namespace {

bool logHas(const LogCapture& log, const std::string& part) {
  for (const auto& line : log.text())
    if (line.find(part) != std::string::npos) return true;
  return false;
}

// Fills the global tables before each test and empties them afterwards. Wood, Finger and Hands
// become index 0, and Iron, Body and Sword index 1; the tests write these indices as plain
// numbers.
class ItemTemplatesTest : public ::testing::Test {
 protected:
  ItemTemplatesTest() {
    gMaterials.add(new CMaterial("Wood"));
    gMaterials.add(new CMaterial("Iron"));
    gBodySlots.add("Finger", 1);
    gBodySlots.add("Body", 9);
    gWeaponTypes.add(new CWeaponType("Hands"));
    gWeaponTypes.add(new CWeaponType("Sword"));
  }
  ~ItemTemplatesTest() override {
    // Unused scripted numbers would otherwise be drawn by the next test.
    host::clearRandomScript();
    gItemTemplates.clear();
    gMaterials.clear();
    gBodySlots.clear();
    gWeaponTypes.clear();
  }

  // Replaces the whole template table with one record and returns it, or null if nothing was
  // loaded. The new template is at index 0, and pointers from an earlier call must not be used
  // after the next one.
  const CItemTemplate* read(const std::string& record) {
    files.write({{"world/items/test.lst", "#ITEM_TEMPLATE " + record + " #END"}});
    gItemTemplates.clear();
    loadItemTemplates("world/items/test.lst");
    return gItemTemplates.getCount() ? gItemTemplates.at(0) : nullptr;
  }

  // The result is null when createItem refuses the level, which happens only without the lenient
  // flag.
  std::unique_ptr<CGameItem> make(const CItemTemplate* from, int level, bool lenient) {
    return std::unique_ptr<CGameItem>(from->createItem(level, nullptr, lenient));
  }

  DataFiles files;
};

TEST_F(ItemTemplatesTest, InterpolationTruncatesAndDrawsAreCapped) {
  struct Case {
    int first, last, level, levels, expected;
  } cases[] = {{10, 40, 1, 4, 10}, {10, 40, 4, 4, 40}, {10, 40, 2, 4, 20}, {10, 11, 2, 4, 10},
               {40, 10, 2, 4, 30}, {7, 99, 5, 1, 7}};
  // Level 2 of 4 is one of three steps: 10 + 30 / 3 = 20, while 10 + 1 / 3 truncates to 10. A
  // falling range works the same way, 40 - 10 = 30. With a single level the first value is taken,
  // which avoids a division by zero.
  for (const auto& c : cases) EXPECT_EQ(interpolateLevel(c.first, c.last, c.level, c.levels), c.expected);

  CLevelRange high{0, 90, 120, 0, 0};
  int draws[] = {0, 5, 10, 11, 30};
  // The draw is added to the minimum of 90 and the sum is capped at 100, so 11 and 30 both end
  // there.
  int expected[] = {90, 95, 100, 100, 100};
  host::scriptRandom(draws, 5);
  for (int e : expected) EXPECT_EQ(randomLevelRange(high, 1, 1), e);
  // A maximum below the minimum gives the minimum, still capped.
  CLevelRange upside{0, 50, 10, 0, 0};
  CLevelRange upsideHigh{0, 120, 10, 0, 0};
  EXPECT_EQ(randomLevelRange(upside, 1, 1), 50);
  EXPECT_EQ(randomLevelRange(upsideHigh, 1, 1), 100);
}

TEST_F(ItemTemplatesTest, AddClampedKeepsValuesAtOrAboveZero) {
  struct Case {
    int16_t value, delta, value2, delta2;
  } cases[] = {{5, 3, 8, 3}, {5, -8, 0, -5}, {-4, 3, -1, 3}, {-4, -3, -4, 0}, {0, 0, 0, 0}};
  // The delta is rewritten to what was really applied, so subtracting it restores the old value: 5
  // - 8 stops at 0 and leaves -5. A value already below 0 may rise, but a further drop is
  // cancelled and leaves a delta of 0.
  for (const auto& c : cases) {
    int16_t value = c.value, delta = c.delta;
    addClamped(value, delta);
    EXPECT_EQ(value, c.value2);
    EXPECT_EQ(delta, c.delta2);
  }
}

TEST_F(ItemTemplatesTest, ARecordReadsItsKeys) {
  const CItemTemplate* t = read(
      "ALIAS sword1 WAlias sword_obj NAME Long sword ~ Comments A fine blade ~ ITEMTYPE weapon LEVELS 5 10\n"
      "MATERIAL Wood 30 1 Gold 20 1 ~ MATERIAL Iron 50 3 ~ STATMOD Str 1 2 3 4 Foo 1 1 1 1 ~ DFSMOD ATK 2 4 6 8 ~\n"
      "VITMOD HP 1 1 2 2 ~ AFFECTS Blind 50 2 ~ SLOTS body finger ~ WEAPONTYPE Sword DAMAGEMIN1 1 0 0 0\n"
      "DAMAGEMAX2 9 0 0 0 DmgRng 10 CHARGES 2 1 TIMEREFILL 60 5 AffBonus 10 20 Cost 100 400 Gems 0 3 TimeTake 2\n"
      "Weight 1 2 3 300 Combine gem crown Flags vorpal 5 bogus 2 ~ LEVELUSE 2");
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t->mAlias, "sword1");
  EXPECT_STREQ(t->mWorldAlias, "sword_obj");
  // The text runs up to the tilde, so the blank before it belongs to the name.
  EXPECT_STREQ(t->mDisplayName, "Long sword ");
  EXPECT_EQ(t->mItemType, itWeapon);
  EXPECT_EQ(t->mMinimumLevel, 5);
  // Both MATERIAL keys add to one list. The unknown Gold keeps its entry with index -1 instead of
  // being dropped, so the entries after it do not move up.
  ASSERT_EQ(t->mMaterialCount, 3);
  EXPECT_EQ(t->mMaterials[1].index, -1);
  EXPECT_EQ(t->mMaterials[2].index, 1);
  EXPECT_EQ(t->mMaterials[2].minimumLevel, 3);
  ASSERT_EQ(t->mStatModifierCount, 2);
  // An unknown stat also keeps its entry, marked with kStatCount, one past the last valid index.
  // Code that uses the index has to check for it.
  EXPECT_EQ(t->mStatModifiers[1].index, kStatCount);
  EXPECT_EQ(t->mDefenceModifiers[0].index, 2);
  EXPECT_EQ(t->mAffectCount, 1);
  ASSERT_EQ(t->mSlotCount, 2);
  // Slots keep the order of the record, and their names match in any case: "body" finds Body,
  // index 1.
  EXPECT_EQ(t->mSlots[0], 1);
  EXPECT_EQ(t->mWeaponType, 1);
  EXPECT_EQ(t->mDamageMaximumLast[0], 9);
  EXPECT_EQ(t->mChargesPerLevel, 1);
  EXPECT_EQ(t->mRefillBase, 60);
  EXPECT_EQ(t->mAffectDurationBonus, 20);
  EXPECT_EQ(t->mCostLast, 400);
  // The field holds 8 bits, so 300 does not fit and ends up as 44.
  EXPECT_EQ(t->mWeight.lastMaximum, int8_t(300));
  EXPECT_STREQ(t->mCombineResult, "crown");
  EXPECT_EQ(t->mSpecialFlags[1], 5);
  // LEVELUSE comes after the flag list with its unknown name, so reading 2 here shows that the
  // list was passed over correctly.
  EXPECT_EQ(t->mLevelUse, 2);

  read("ALIAS odd ITEMTYPE CHAIR");
  EXPECT_EQ(gItemTemplates.at(0)->mItemType, itBasic);
  EXPECT_TRUE(logHas(files.log, "Unknown item type:"));
  // Starts at a value that no result here uses, so the checks show that the lookup writes it: the
  // index on success, -1 on failure. Unlike the keys in a record, an alias must match in case.
  int16_t position = 5;
  EXPECT_EQ(findItemTemplate("odd", &position), gItemTemplates.at(0));
  EXPECT_EQ(position, 0);
  EXPECT_EQ(findItemTemplate("Odd", &position), nullptr);
  EXPECT_EQ(position, -1);
  EXPECT_TRUE(logHas(files.log, "Unknown item template Odd"));
  EXPECT_EQ(findItemTemplate("", &position), nullptr);
}

TEST_F(ItemTemplatesTest, ItemsOfATemplateWithDialogsGetTheirState) {
  CDialogBlock* altar = registerDialogBlock("Altar");
  altar->mLocalVars.add("$used", "0");
  altar->mParameters.add("$owner", "none");
  const CItemTemplate* t = read(
      "ALIAS altar Dialog Altar $G_home 1 ~ $owner $app ~ Dialog Missing ~ ~ Globals $app Ann ~ NAME Altar ~");
  ASSERT_NE(t, nullptr);
  // The second dialog names an unregistered block and is left out with an error. Its two lists are
  // still consumed, otherwise the Globals and NAME keys after it would be misread.
  ASSERT_EQ(t->mDialogs.getCount(), 1);
  EXPECT_EQ(t->mDialogs.at(0)->mConditions.getCount(), 1);
  EXPECT_TRUE(logHas(files.log, "Error in dialog info for item template"));
  EXPECT_STREQ(t->mDisplayName, "Altar ");
  ASSERT_EQ(t->mGlobals.getCount(), 1);

  auto item = make(t, 1, true);
  ASSERT_NE(item->mDialogState, nullptr);
  ASSERT_EQ(item->mDialogState->mConversations.getCount(), 1);
  const CConversation* conversation = item->firstConversation();
  EXPECT_EQ(conversation->mBlock, 0);
  // The block's local variables come first and its parameters after them, and the two counts tell
  // them apart.
  ASSERT_EQ(conversation->mVariables.getCount(), 2);
  EXPECT_STREQ(conversation->mVariables.at(0)->mName.text(), "$used");
  EXPECT_EQ(conversation->mLocalCount, 1);
  EXPECT_EQ(conversation->mParameterCount, 1);
  ASSERT_EQ(conversation->mParameterList.getCount(), 1);
  // The parameter holds the name $app, not its value; the value Ann is in the state's globals.
  EXPECT_STREQ(conversation->mParameterList.at(0)->mValue.text(), "$app");
  ASSERT_EQ(item->mDialogState->mGlobals.getCount(), 1);
  EXPECT_STREQ(item->mDialogState->mGlobals.at(0)->mValue.text(), "Ann");
  // The item's state is its own copy.
  EXPECT_NE(item->mDialogState->mGlobals.at(0), t->mGlobals.at(0));

  // Globals alone do not create a dialog state; the template needs a dialog too.
  auto plain = make(read("ALIAS stone Globals $a 1 ~"), 1, true);
  EXPECT_EQ(plain->mDialogState, nullptr);
  EXPECT_EQ(plain->firstConversation(), nullptr);
  // The fixture does not clear the dialog blocks, so this test removes the one it registered.
  deleteDialogBlocks();
}

TEST_F(ItemTemplatesTest, LevelsAreClampedWhenLenientAndRefusedWhenStrict) {
  const CItemTemplate* t = read("ALIAS ring ITEMTYPE WEARABLE LEVELS 5 10");
  EXPECT_EQ(make(t, 3, false), nullptr);
  EXPECT_EQ(make(t, 3, true)->mLevel, 5);
  EXPECT_EQ(make(t, 12, true)->mLevel, 10);
  auto ring = make(t, 7, false);
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->typeBits(), ibWearable);
  EXPECT_EQ(ring->mTemplate, 0);
  // The record has no NAME, so the item takes the alias.
  EXPECT_STREQ(ring->mName, "ring");
  EXPECT_EQ(static_cast<CWearableItem*>(ring.get())->mRequiredLevel, 7);

  const CItemTemplate* any = read("ALIAS chair LEVELS 0 0");
  // With both limits 0 the template has no level range: even the strict call accepts 17, and the
  // item gets level 0.
  EXPECT_EQ(make(any, 17, false)->mLevel, 0);

  const CItemTemplate* purse = read("ALIAS purse ITEMTYPE GOLD LEVELS 1 1000");
  // For gold the level is the amount. The temporary item lives until the end of the whole
  // statement, so the cast pointer is still valid when its field is read.
  EXPECT_EQ(static_cast<CGoldItem*>(make(purse, 250, false).get())->mHeldGold, 250);
  const CItemTemplate* small = read("ALIAS purse ITEMTYPE GOLD");
  // Without LEVELS the amount stops at 30, and the strict flag does not make the call fail.
  EXPECT_EQ(static_cast<CGoldItem*>(make(small, 250, false).get())->mHeldGold, 30);
}

TEST_F(ItemTemplatesTest, MaterialDraws) {
  // Every entry needs a higher relative level: the default material.
  const CItemTemplate* late = read("ALIAS a LEVELS 1 10 MATERIAL Iron 50 5 ~");
  EXPECT_EQ(make(late, 1, false)->mMaterial, 0);
  // Only unknown materials have a chance: the draw ends with the default.
  const CItemTemplate* unknown = read("ALIAS b MATERIAL Gold 50 1 Silver 30 1 Iron 0 1 ~");
  EXPECT_EQ(make(unknown, 1, false)->mMaterial, 0);
  // The first entry whose chance beats its draw.
  const CItemTemplate* both = read("ALIAS c MATERIAL Wood 10 1 Iron 90 1 ~");
  int draws[] = {0, 50, 20};  // weight, then Wood loses (50 % 100 >= 10), Iron wins
  host::scriptRandom(draws, 3);
  EXPECT_EQ(make(both, 1, false)->mMaterial, 1);
}

TEST_F(ItemTemplatesTest, WeaponsAndPotionsRollTheirValues) {
  const CItemTemplate* sword =
      read("ALIAS sword ITEMTYPE WEAPON LEVELS 1 4 WEAPONTYPE Sword DAMAGEMIN1 2 0 0 0 DAMAGEMAX1 4 0 0 0\n"
           "DAMAGEMIN2 8 0 0 0 DAMAGEMAX2 16 0 0 0 Cost 100 100");
  auto item = make(sword, 3, false);
  auto* weapon = static_cast<CWeaponItem*>(item.get());
  EXPECT_EQ(weapon->mWeaponType, 1);
  // Level 3 of 1 to 4 is two of three steps: 2 + 6 x 2 / 3 = 6 for the minimum and 4 + 12 x 2 / 3
  // = 12 for the maximum.
  EXPECT_EQ(weapon->mDamageMinimum[0], 6);
  EXPECT_EQ(weapon->mDamageMaximum[0], 12);
  EXPECT_GT(weapon->mGold, 0);

  const CItemTemplate* flask = read(
      "ALIAS flask ITEMTYPE POTION LEVELS 1 1 DAMAGEMIN1 -10 -4 0 0 DAMAGEMAX1 -20 -6 0 0 CHARGES 2 1\n"
      "TIMEREFILL 60 5 AFFECTS Blind 30 1 ~ AffBonus 0 100");
  auto made = make(flask, 1, false);
  auto* potion = static_cast<CPotionItem*>(made.get());
  EXPECT_EQ(potion->mRestoreMinimum[0], -10);
  EXPECT_EQ(potion->mRestoreMaximum[1], -15);
  // The second number counts per level, so at level 1 the charges are 2 + 1 and the refill period
  // is 60 + 5.
  EXPECT_EQ(potion->mCharges, 3);
  EXPECT_EQ(potion->mRefillPeriod, 65);
  ASSERT_EQ(potion->mAffectCount, 1);
  EXPECT_EQ(potion->mAffectLevels[0], 10);
  // The duration bonus of 100 percent doubles the 30 from the record.
  EXPECT_EQ(potion->mAffectDurations[0], 60);
}

TEST_F(ItemTemplatesTest, HeavySlotsAddTheMaterialsDefence) {
  gMaterials.at(1)->defenceModifiers()[0] = 10;
  // A chance of 100 beats any draw, so Iron is certain without a script. The 9 in the sum below is
  // the number the fixture gave the Body slot.
  const CItemTemplate* mail = read("ALIAS mail ITEMTYPE ARMOUR LEVELS 1 30 SLOTS Body ~ MATERIAL Iron 100 1 ~");
  auto item = make(mail, 1, false);
  auto* armour = static_cast<CWearableItem*>(item.get());
  EXPECT_EQ(armour->mMaterial, 1);
  EXPECT_EQ(armour->mDefenceModifiers[0], 10);  // 10 x (1 + 9) / 10
  EXPECT_TRUE(armour->hasSlot(1));
}

}  // namespace
