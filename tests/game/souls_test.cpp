// Items combined, runes put on wearables, scrolls applied to soul asylums and the
// trader's "@Soul", with the UI answering from its script.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/item_interactions.h"
#include "service_fixture.h"

namespace {

// Puts pairs of items through combineItems() and runs the trader's "@Soul" command, then checks
// what became of the items, the gold and the creature. The UI is scripted: answers are laid in
// beforehand, 0 being the first button, and each dialog is recorded as title, text and buttons.
// Tests therefore set the answers before the call and clear the dialogs between two calls. Item
// ids are fixed numbers, so a consumed item shows as an id that the manager no longer finds. The
// helper for the wolf's soul links asylum and creature by the creature's id.
class SoulsTest : public ServiceFixture {
 protected:
  // A dead wolf of a template with the Resurrect value, its soul in an asylum the
  // Master holds.
  CSoulAsylumItem* wolfSoul(uint8_t resurrect) {
    // This registers a template on each call, so a test that calls the helper twice has to clear
    // the templates in between.
    int16_t t = characterTemplate("wolf", 10, 2);
    gCharacterTemplates.at(t)->mResurrect = resurrect;
    wolf = character(5, ctNPC, 3, "Wolf", t);
    wolf->mMaxVitals[vtHP] = 40;
    // No HP is what makes the wolf dead; the tests check this through isDead().
    wolf->mVitals[vtHP] = 0;
    auto* asylum = item<CSoulAsylumItem>(30, "Wolf soul", master);
    asylum->mSoul = wolf->mId;
    asylum->mRemainingTime = 100000;
    return asylum;
  }
  // Null until wolfSoul() has run, then the wolf that it made last.
  CGameCharacter* wolf = nullptr;
};

TEST_F(SoulsTest, TwoItemsOfACombinePairMakeTheProductAtTheirMeanLevel) {
  CItemTemplate* shard = itemTemplate("Shard");
  // A shard's partner is another shard, so the two items can be of one template.
  shard->mCombinePartner = strdup("Shard");
  shard->mCombineResult = strdup("Gem");
  // The product's template must exist, or the pair is refused as in the next test.
  itemTemplate("Gem");
  // The declined case runs first because it leaves both shards in place. They are deleted by hand
  // there, since the next pass makes items with the same ids.
  for (int32_t answer : {1, 0}) {
    CGameItem* a = item(20, "Shard", master, templateIndexOf(shard));
    CGameItem* b = item(21, "Shard", master, templateIndexOf(shard));
    a->mLevel = 3;
    b->mLevel = 4;
    ui.answers = {answer};
    ui.dialogs.clear();
    // The result is true only when the items were really combined, so "No" gives false.
    EXPECT_EQ(combineItems(*manager, *a, *b, false), answer == 0);
    EXPECT_EQ(ui.dialogs, Lines{"Shard|Do you want to combine these items?|Yes/No"});
    if (answer == 1) {
      EXPECT_EQ(master->mInventory->getCount(), 2);
      manager->deleteItem(CUniqueId(20, 0), false);
      manager->deleteItem(CUniqueId(21, 0), false);
      continue;
    }
    // Two shards went in and one item is left. The check is an assertion because the next line
    // reads entry 0.
    ASSERT_EQ(master->mInventory->getCount(), 1);
    const CGameItem* product = master->mInventory->at(0);
    EXPECT_STREQ(product->itemTemplate()->mAlias, "Gem");
    // The mean of 3 and 4 is rounded down: 7 / 2 gives 3.
    EXPECT_EQ(product->mLevel, 3);
    EXPECT_EQ(manager->findItem(CUniqueId(20, 0)), nullptr);
    EXPECT_EQ(manager->findItem(CUniqueId(21, 0)), nullptr);
  }
}

TEST_F(SoulsTest, APairWhoseProductIsNoTemplateKeepsBothItems) {
  CItemTemplate* shard = itemTemplate("Shard");
  shard->mCombinePartner = strdup("Shard");
  shard->mCombineResult = strdup("Nothing");
  CGameItem* a = item(20, "Shard", master, templateIndexOf(shard));
  CGameItem* b = item(21, "Shard", master, templateIndexOf(shard));
  // The answer is "Yes", so a refusal cannot come from the player; the missing product is the
  // cause.
  ui.answers = {0};
  EXPECT_FALSE(combineItems(*manager, *a, *b, false));
  // Neither shard may be given up before it is certain that the product can be made.
  EXPECT_EQ(master->mInventory->getCount(), 2);
  EXPECT_NE(manager->findItem(CUniqueId(20, 0)), nullptr);
  EXPECT_NE(manager->findItem(CUniqueId(21, 0)), nullptr);
}

TEST_F(SoulsTest, ARuneImprovesAWornHelmetThatStaysWornAndASecondIsRefused) {
  auto* helmet = item<CArmourItem>(20, "Helmet", master);
  // The helmet fits slot 0 alone. The array and its count belong together and must agree.
  helmet->mSlots = static_cast<int8_t*>(std::malloc(1));
  helmet->mSlots[0] = 0;
  helmet->mSlotCount = 1;
  const char* message = nullptr;
  // The helmet must really be worn before the rune is used, or the check that it stays worn would
  // mean nothing.
  ASSERT_TRUE(master->equip(helmet->mId, 0, &message, false, false, true));
  auto* fire = item<CRuneItem>(21, "Fire", master);
  // The rune's modifier is what the helmet should take over: 2 at the same index.
  fire->mStatModifiers[0] = 2;
  ui.answers = {0};
  EXPECT_TRUE(combineItems(*manager, *fire, *helmet, false));
  EXPECT_EQ(ui.dialogs, Lines{"Rune|Do you want to use rune on Helmet?|Yes/No"});
  EXPECT_EQ(master->findEquippedSlot(helmet->mId), 0);
  EXPECT_EQ(helmet->mStatModifiers[0], 2);
  // The rune's name is added to the helmet's in quotes, and the second dialog below already uses
  // the new name as its title.
  EXPECT_STREQ(helmet->mName, "Helmet \"Fire\"");
  EXPECT_EQ(manager->findItem(CUniqueId(21, 0)), nullptr);

  auto* ice = item<CRuneItem>(22, "Ice", master);
  ui.dialogs.clear();
  ui.answers = {0};
  // The refusal has just an OK button and leaves the second rune in the inventory, so a player
  // loses nothing by trying.
  EXPECT_FALSE(combineItems(*manager, *ice, *helmet, false));
  EXPECT_EQ(ui.dialogs, Lines{"Helmet \"Fire\"|Item is already covered with runes|OK"});
  EXPECT_NE(master->findInInventory(ice->mId), nullptr);
  EXPECT_EQ(helmet->mStatModifiers[0], 2);
}

TEST_F(SoulsTest, AResurrectScrollBringsBackOnlyACreatureThatMayComeBack) {
  struct Case {
    uint8_t resurrect;
    bool back;
  };
  for (Case c : {Case{0, false}, Case{1, true}}) {
    CSoulAsylumItem* asylum = wolfSoul(c.resurrect);
    CScrollItem* raise = scroll(31, "Resurrect", master);
    ui.dialogs.clear();
    // True is returned in both cases, also when the creature may not come back. What shows the
    // outcome is whether scroll and asylum still exist.
    EXPECT_TRUE(combineItems(*manager, *raise, *asylum, false));
    EXPECT_EQ(manager->findItem(CUniqueId(31, 0)) != nullptr, !c.back) << int(c.resurrect);
    EXPECT_EQ(manager->findItem(CUniqueId(30, 0)) != nullptr, !c.back);
    if (!c.back) {
      EXPECT_EQ(ui.dialogs, Lines{"<<not found>>|This creature cannot be resurrected.\t\t\t\tUse its soul asylum for "
                                  "making rune or trophy.|OK"});
      EXPECT_NE(master->findInInventory(raise->mId), nullptr);
      EXPECT_TRUE(wolf->isDead());
      // The next case makes its own wolf and items.
      manager->removeCharacter(wolf, false);
      // Both items survived the refusal, and the next pass reuses their ids. The templates are
      // cleared as well, since wolfSoul() registers the wolf's anew.
      manager->deleteItem(CUniqueId(31, 0), false);
      manager->deleteItem(CUniqueId(30, 0), false);
      gCharacterTemplates.clear();
      continue;
    }
    // The wolf comes back with 11 of its 40 HP, joins the party and belongs to the Master.
    EXPECT_EQ(wolf->mVitals[vtHP], 11);
    EXPECT_TRUE(wolf->mGroupId.equals(party->mId));
    EXPECT_TRUE(wolf->isOwnedBy(master->mId));
  }
}

TEST_F(SoulsTest, ATraderResurrectsNothingWhileAPetIsInTheParty) {
  wolfSoul(1);
  CGameCharacter* trader = character(9, ctNPC, 5, "Hob");
  conversation.setVariable("$answer", "resurrect");
  conversation.setVariable("$cost", "100");
  // The Master cannot pay the 100 himself. The gold has to come from the apprentice, which makes
  // it visible whether any was gathered.
  master->mGold = 0;
  apprentice->mGold = 500;
  CGameCharacter* rex = character(6, ctNPC, 3, "Rex");
  party->addMember(rex, false);
  command("@Soul", trader);
  EXPECT_EQ(ui.dialogs, Lines{"Failed|You already have Rex in your party. You can leave this creature at your "
                              "house\t\t\t\t\tor sell it to be able to resurrect another creature.|OK"});
  // The pet is noticed before any gold moves, so a refused visit leaves the purses as they were.
  EXPECT_EQ(apprentice->mGold, 500);

  // Without the pet the money is gathered, and a soul declined costs nothing.
  party->removeMember(rex, false);
  ui.dialogs.clear();
  ui.answers = {1};
  command("@Soul", trader);
  EXPECT_EQ(ui.dialogs, Lines{"Choose a soul|You have only Wolf soul. Do you want to use it?|Yes/No"});
  // All 500 move to the Master and not just the cost of 100. The party's sum is unchanged, which
  // is what makes declining free.
  EXPECT_EQ(master->mGold, 500);
  EXPECT_EQ(apprentice->mGold, 0);
  EXPECT_TRUE(wolf->isDead());
}

}  // namespace
