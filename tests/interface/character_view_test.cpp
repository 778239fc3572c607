// The character sheet and its pages on the fixture of sheet_fixture.h: what each
// page shows of the game's answers, the slot blocks they build, the raises, the
// cards' taps while the sheet shows, and what a short layout or a stored
// inventory with more objects than places leave out.
#include "interface/character_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/item_slot.h"
#include "sheet_fixture.h"
#include "support/log_capture.h"
#include "support/pen_input.h"
#include "world/affect_template.h"
#include "world/object_collection.h"
#include "world/resist_template.h"

namespace {

using sheet::SheetTest;

// Adds nothing to SheetTest. It gives the tests below a suite name of their own, while the game,
// form, hero and helpers they use come from the base.
class CharacterViewTest : public SheetTest {};

// ---- the view ----

TEST_F(CharacterViewTest, TheAreaFormShowsTheSheetWithTheNameInTheTitleUntilShowArea) {
  // The pair is the base value and the bonus. It is set before the sheet opens, because the labels
  // take their texts from the game when the page is shown.
  game.stats["STR"] = {12, 0};
  form->showCharacterView(hero);
  EXPECT_TRUE(gCharacterView->isShowing(false));
  EXPECT_EQ(gCharacterView->character(), hero);
  EXPECT_EQ(gCharacterView->pageControl()->getActivePage(), gStatusPage);
  EXPECT_EQ(text(form->findChild("TitleLabel", nullptr)), "Hero");
  // Every page has the character, the hidden ones too.
  EXPECT_EQ(gSkillPage->character(), hero);
  EXPECT_EQ(text(gStatusPage->statLabel(0)), "12");

  // Leaving the sheet has to give the title back to the area. No area is set on the form here, so
  // the title falls to its placeholder text.
  form->ShowArea();
  EXPECT_FALSE(gCharacterView->isShowing(false));
  EXPECT_EQ(text(form->findChild("TitleLabel", nullptr)), "(no area selected)");
}

// Each change of the game's stat is visible on the label only after a refresh, so the label's text
// tells whether the page was read. While the sheet shows, 12 becomes 14; once it is hidden, the
// stat of 20 must not reach the label, which still says 14.
TEST_F(CharacterViewTest, RefreshReadsTheShownPageAgainOnlyWhileTheSheetShows) {
  game.stats["STR"] = {12, 0};
  open(gStatusPage);
  game.stats["STR"] = {14, 0};
  gCharacterView->refresh();
  EXPECT_EQ(text(gStatusPage->statLabel(0)), "14");

  form->ShowArea();
  game.stats["STR"] = {20, 0};
  // The World's refresh comes through the UI service.
  CGameInterface::current().refreshCharacterView(hero);
  EXPECT_EQ(text(gStatusPage->statLabel(0)), "14");
}

TEST_F(CharacterViewTest, AResetBeforeANewGameHidesTheSheetSoThatTheWorldsRefreshesPassItBy) {
  game.stats["STR"] = {12, 0};
  open(gStatusPage);
  // The reset has to hide the sheet, since being hidden is what makes later refreshes skip it. If
  // it stayed visible, the refresh below would read the character again and the label would change
  // from 12 to 20.
  form->reset();
  EXPECT_FALSE(gCharacterView->isShowing(false));
  // The World deletes the old game's characters after the reset and refreshes the new
  // ones: the sheet reads nothing of the character it showed.
  game.stats["STR"] = {20, 0};
  CGameInterface::current().refreshCharacterView(hero);
  EXPECT_EQ(text(gStatusPage->statLabel(0)), "12");
}

// ---- status ----

TEST_F(CharacterViewTest, AStatShowsItsBonusOnlyWhenItHasOneWithItsSign) {
  struct Case {
    int16_t base, bonus;
    const char* shown;
  };
  // A bonus of 0 adds nothing to the text, 3 needs a plus sign written before it, and -2 brings
  // its own minus sign.
  const Case cases[] = {{12, 0, "12"}, {12, 3, "12+3"}, {12, -2, "12-2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    game.stats["CON"] = {c.base, c.bonus};
    open(gStatusPage);
    // Makes the page read the stat set for this case, even though the sheet may still be open from
    // the case before.
    gStatusPage->UpdateData();
    EXPECT_EQ(text(gStatusPage->statLabel(1)), c.shown);
  }
}

TEST_F(CharacterViewTest, ThePlusButtonsRaiseTheirStatAndGoWhenNoPointsRemain) {
  game.statPoints = 1;
  // The fake game spends the point only through this callback. The buttons can go only if the page
  // asks for the remaining points again after the raise.
  game.onRaise = [&](int32_t, const std::string&) { game.statPoints = 0; };
  open(gStatusPage);
  for (int i = 0; i < CStatusPage::kStatCount; ++i) EXPECT_TRUE(gStatusPage->plusButton(i)->isShowing(false)) << i;
  EXPECT_EQ(text(part(gStatusPage, "TrainLabel")), "1");

  // Another sender raises nothing.
  gStatusPage->RaiseStat(gStatusPage->statLabel(2));
  EXPECT_TRUE(game.lines.empty());
  // Button 2 raises AGI. The labels used in these tests follow the same index order: 0 is STR and
  // 1 is CON.
  gStatusPage->RaiseStat(gStatusPage->plusButton(2));
  EXPECT_EQ(game.lines, std::vector<std::string>{"raise stat AGI"});
  for (int i = 0; i < CStatusPage::kStatCount; ++i) EXPECT_FALSE(gStatusPage->plusButton(i)->isShowing(false)) << i;
  EXPECT_EQ(text(part(gStatusPage, "TrainLabel")), "0");
}

// ---- affects and resistances ----

TEST_F(CharacterViewTest, WithoutAffectsOnlyEmptyShows) {
  open(gAffectPage);
  EXPECT_TRUE(gAffectPage->empty()->isShowing(false));
  EXPECT_FALSE(gAffectPage->affects()->isShowing(false));
  EXPECT_EQ(blocksIn(gAffectPage->affects()), 0);
}

TEST_F(CharacterViewTest, ThirteenAffectsInBlocksOfSixMakeThreeBlocksAndHideTheLastFiveSlots) {
  game.affects.assign(13, "Poison");
  // One the World does not know is left out.
  game.affects.insert(game.affects.begin() + 4, "Unheard");
  open(gAffectPage);
  EXPECT_FALSE(gAffectPage->empty()->isShowing(false));
  EXPECT_TRUE(gAffectPage->affects()->isShowing(false));
  EXPECT_EQ(blocksIn(gAffectPage->affects()), 3);
  CPtrList<CControl> slots;
  gAffectPage->affects()->collectDescendants(slots, "AffectSlot", true);
  // Hidden slots are collected too: 13 affects need three blocks of six, which makes 18 slots, and
  // the five without an affect are hidden rather than deleted.
  ASSERT_EQ(slots.getCount(), 18);
  EXPECT_EQ(shownCount(slots), 13);
  for (int i = 13; i < 18; ++i) EXPECT_FALSE(slots.at(i)->isShowing(false)) << i;
  auto* first = dynamic_cast<CItemSlot*>(slots.at(0));
  EXPECT_EQ(first->getTemplate(), static_cast<CTemplate*>(world->findCharacterAffect("Poison")));
  EXPECT_STREQ(first->information().c_str(), "about Poison");

  // Fewer affects next time: the blocks are built again, not added to.
  game.affects.assign(2, "Bless");
  gAffectPage->UpdateData();
  // Two affects fit into one block of six. Adding to the old blocks would give four here.
  EXPECT_EQ(blocksIn(gAffectPage->affects()), 1);
}

TEST_F(CharacterViewTest, AResistanceShowsItsSizeAndGlowsByItsSign) {
  struct Case {
    int16_t value;
    uint16_t count;
    uint8_t glow;
    CColor colour;
  };
  // A resistance of 0 shows no number (the look draws none below 2) and keeps the
  // colour it had; a value past 200 glows no brighter than 200 does.
  const Case cases[] = {
      {5, 5, 35, CColor(0, 255, 0)}, {0, 0, 30, CColor(0, 255, 0)}, {-250, 250, 230, CColor(255, 0, 0)}};
  // The order of this list is the order of the slots, so the index in the loop picks both the slot
  // and its row of expected values.
  game.resists = {{"fire", 5}, {"cold", 0}, {"poison", -250}};
  open(gAffectPage);
  CPtrList<CControl> slots;
  gAffectPage->resists()->collectDescendants(slots, "ResistSlot", true);
  ASSERT_EQ(slots.getCount(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    auto* slot = dynamic_cast<CItemSlot*>(slots.at(i));
    EXPECT_EQ(slot->count(), cases[i].count);
    // The glow is 30 plus the size of the value, capped at 200: 5 gives 35, 0 gives 30, and -250
    // gives 30 + 200 = 230. The count has no such cap and shows 250.
    EXPECT_EQ(slot->glowLevel(), cases[i].glow);
    // The colour of the 0 row is not compared here, because such a slot keeps whatever it had. The
    // end of the test covers it by giving the slot a known colour first.
    if (cases[i].value != 0) EXPECT_FALSE(slot->glowColor().differs(cases[i].colour));
  }
  EXPECT_EQ(dynamic_cast<CItemSlot*>(slots.at(0))->getTemplate(), static_cast<CTemplate*>(world->findResist("fire")));
  // The 0 of the second slot kept the colour it stood at before: set one, show 0 again.
  auto* zero = dynamic_cast<CItemSlot*>(slots.at(1));
  zero->setGlowColor(CColor(255, 0, 0));
  gAffectPage->UpdateData();
  EXPECT_FALSE(zero->glowColor().differs(CColor(255, 0, 0)));
}

// ---- inventory and equipment ----

TEST_F(CharacterViewTest, ACapacityOf27InBlocksOfTenBuildsThreeBlocksAndDeletesTheLastThreeSlots) {
  // The numbers below depend on this capacity: 27 places need three blocks of ten, which make 30
  // slots, so three are surplus. Place 26 is the last valid one, and the apple there shows that
  // the cut does not take a slot too many.
  ASSERT_EQ(hero->inventory().capacity(), 27);
  CWorldObject* apple = carried(hero, "Apple", 26);
  open(gInventoryPage);
  EXPECT_EQ(blocksIn(gInventoryPage->inventoryFrame()), 3);
  const CPtrList<CControl>& slots = gInventoryPage->slots();
  ASSERT_EQ(slots.getCount(), 27);
  CPtrList<CControl> all;
  gInventoryPage->inventoryFrame()->collectDescendants(all, "ObjectSlot", true);
  // Counts the slots in the frame itself and not just in the page's list, so slots that were
  // merely hidden or left off the list would still show up as 30.
  EXPECT_EQ(all.getCount(), 27);
  for (int i = 0; i < 27; ++i) {
    auto* slot = dynamic_cast<CObjectSlot*>(slots.at(i));
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->placeNumber(), i);
    EXPECT_EQ(slot->collection(), &hero->inventory());
    EXPECT_EQ(slot->character(), hero);
    EXPECT_EQ(slot->object(), i == 26 ? apple : nullptr) << i;
  }
  EXPECT_TRUE(gInventoryPage->inventoryFrame()->isShowing(false));
}

TEST_F(CharacterViewTest, AnObjectWithoutASlotForItsPlaceStaysOutOfTheGridWithALogLine) {
  CWorldObject* apple = carried(hero, "Apple", 3);
  CWorldObject* stray = carried(hero, "Apple", 4);
  // A stored inventory may put an object past the places.
  hero->inventory().setSlot(stray, 40);
  open(gInventoryPage);
  // The capture starts after the page was opened, so the single expected line belongs to the
  // UpdateData call below.
  LogCapture log;
  gInventoryPage->UpdateData();
  EXPECT_EQ(log.text(), std::vector<std::string>{"InventoryPage: Hero has no slot for place 40, left out of the grid"});
  EXPECT_EQ(dynamic_cast<CObjectSlot*>(gInventoryPage->slots().at(3))->object(), apple);
  for (int i = 0; i < gInventoryPage->slots().getCount(); ++i)
    EXPECT_NE(dynamic_cast<CObjectSlot*>(gInventoryPage->slots().at(i))->object(), stray);
}

TEST_F(CharacterViewTest, SelectingAnItemShowsItsInformationAndAnEmptyPlaceHidesIt) {
  carried(hero, "Apple", 0);
  open(gInventoryPage);
  auto* slot = dynamic_cast<CObjectSlot*>(gInventoryPage->slots().at(0));
  gInventoryPage->selection().select(slot);
  EXPECT_TRUE(gInventoryPage->objectInfo()->isShowing(false));
  // Finding the text at position 0 is a prefix test: the page asked the item service for the
  // information of the selected object.
  EXPECT_EQ(items.lines.back().rfind("info ", 0), 0u);
  // Place 1 holds nothing. Selecting it must hide the panel, or it would go on telling of the
  // apple.
  gInventoryPage->selection().select(gInventoryPage->slots().at(1));
  EXPECT_FALSE(gInventoryPage->objectInfo()->isShowing(false));
}

TEST_F(CharacterViewTest, EquipmentPlacesTheRaceLacksAreDisabledAndWornObjectsShow) {
  CWorldObject* ring = carried(hero, "Ring", 0);
  CEquipmentLink* hand = hero->equipment().findBySlot(world->findSlot("Hand"));
  ASSERT_NE(hand, nullptr);
  // Puts the ring on the link directly instead of asking the game to equip it, so the page has a
  // worn object to show and no request is noted before the two at the end.
  hand->setObject(ring);
  open(gEquipmentPage);
  const CPtrList<CControl>& slots = gEquipmentPage->slots();
  ASSERT_EQ(slots.getCount(), 3);
  struct Place {
    const char* name;
    bool enabled;
    CWorldObject* shown;
  };
  // A place the race lacks keeps its slot, so all three of the layout are there and Feet is just
  // disabled.
  const Place places[] = {{"Head", true, nullptr}, {"Hand", true, ring}, {"Feet", false, nullptr}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(places[i].name);
    auto* slot = dynamic_cast<CObjectSlot*>(slots.at(i));
    EXPECT_STREQ(slot->getName(), places[i].name);
    EXPECT_EQ(slot->isEnabled(false), places[i].enabled);
    EXPECT_EQ(slot->object(), places[i].shown);
    EXPECT_EQ(slot->character(), hero);
  }
  // Each asks the game once for the whole character (the lines name no item).
  gEquipmentPage->UnequipAll();
  gEquipmentPage->EquipAll();
  ASSERT_EQ(items.lines.size(), 2u);
  EXPECT_EQ(items.lines[0].rfind("unequip ", 0), 0u);
  // The match has to be at position 0, since the text equip also stands inside unequip.
  EXPECT_EQ(items.lines[1].rfind("equip ", 0), 0u);
}

// ---- skills ----

TEST_F(CharacterViewTest, SkillsStandInTheFramesOfTheirKindAndGrowByBlocks) {
  // Each entry is the name, the number of its kind, the level and the level after a raise. Heal
  // stands in the list twice and takes two slots, while the name the World does not know takes
  // none.
  game.skills = {
      {"Sword", 2, 10, 12}, {"Fireball", 0, 5, 5}, {"Heal", 0, 3, 4}, {"Unheard", 0, 1, 1}, {"Heal", 0, 3, 4}};
  open(gSkillPage);
  // Attack 3, Magic 0, Summon 1, Weapon 2, Improve 4.
  const bool shown[] = {false, true, false, true, false};
  for (int c = 0; c < CSkillPage::kCategoryCount; ++c)
    EXPECT_EQ(gSkillPage->category(c)->isShowing(false), shown[c]) << CSkillPage::kCategoryNames[c];
  // Three known magic skills in blocks of two: two blocks, the last slot hidden.
  EXPECT_EQ(blocksIn(gSkillPage->category(1)), 2);
  // The list follows the order of the frames and not that of the game: Magic comes before Weapon,
  // so Fireball and the two Heals fill 0 to 2 and Sword is 3, although the game names Sword first.
  // The hidden slot that fills up the second Magic block is not in the list.
  ASSERT_EQ(gSkillPage->skillSlots().getCount(), 4);
  EXPECT_EQ(gSkillPage->skillSlots().at(0)->skill(), world->findSkill("Fireball"));
  EXPECT_EQ(gSkillPage->skillSlots().at(0)->count(), 5);
  EXPECT_EQ(gSkillPage->skillSlots().at(3)->skill(), world->findSkill("Sword"));
  EXPECT_FALSE(part(gSkillPage, "Empty")->isShowing(false));

  game.skills.clear();
  gSkillPage->UpdateData();
  EXPECT_TRUE(part(gSkillPage, "Empty")->isShowing(false));
  EXPECT_EQ(gSkillPage->skillSlots().getCount(), 0);
}

TEST_F(CharacterViewTest, ASkillTheGameReportsUnusableShowsWhyAndARaiseKeepsItSelected) {
  game.skills = {{"Sword", 2, 10, 12}, {"Fireball", 0, 5, 5}};
  game.unusable["Fireball"] = "No mana";
  // Nothing in this test lowers the points again, so when the plus button goes at the end, the
  // cause is the missing selection and not a lack of points.
  game.practicePoints = 1;
  game.onRaise = [&](int32_t, const std::string& name) {
    for (auto& skill : game.skills)
      if (skill.name == name) skill.level = 12, skill.raised = 14;
  };
  open(gSkillPage);
  CControl* disabled = part(gSkillPage, "DisabledLabel");
  CControl* plus = part(gSkillPage, "PlusButton");

  gSkillPage->selection().select(gSkillPage->skillSlots().at(0));
  EXPECT_EQ(gSkillPage->skillSlots().at(0)->skill(), world->findSkill("Fireball"));
  EXPECT_TRUE(disabled->isShowing(false));
  EXPECT_EQ(text(disabled), "No mana");
  // Level 5 stays 5 at a raise: the button shows, disabled.
  EXPECT_TRUE(plus->isShowing(false));
  EXPECT_FALSE(plus->isEnabled(false));

  gSkillPage->selection().select(gSkillPage->skillSlots().at(1));
  EXPECT_FALSE(disabled->isShowing(false));
  // The label shows the level and what a raise would add: 12 - 10 = 2. After the raise to 12 and
  // 14 it reads 12+2.
  EXPECT_EQ(text(part(gSkillPage, "KnowledgeLabel")), "10+2");
  EXPECT_TRUE(plus->isEnabled(false));

  gSkillPage->RaiseSkill();
  EXPECT_EQ(game.lines, std::vector<std::string>{"raise skill Sword"});
  // Asks the selection for its slot again instead of using a pointer from before the raise, so the
  // check holds whether or not the page built its slots anew.
  auto* selected = dynamic_cast<CSkillSlot*>(gSkillPage->selection().getCurrent());
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->skill(), world->findSkill("Sword"));
  EXPECT_EQ(selected->count(), 12);
  EXPECT_EQ(text(part(gSkillPage, "KnowledgeLabel")), "12+2");

  // Without a selected skill a raise asks nothing.
  gSkillPage->selection().select(nullptr);
  gSkillPage->RaiseSkill();
  EXPECT_EQ(game.lines.size(), 1u);
  EXPECT_FALSE(plus->isShowing(false));
}

// ---- cards ----

TEST_F(CharacterViewTest, WhileTheSheetShowsTheOwnCardReturnsToTheAreaAndAnotherMembersShowsThatMember) {
  CCharacter* friendly = make("Friend");
  parties.push_back(std::make_unique<CParty>(hero));
  // The party counts the hero it was made with, so one added member gives the two cards expected
  // below.
  parties.back()->addMember(friendly);
  form->setCharacter(nullptr);
  form->setCharacter(hero);
  ASSERT_EQ(partyBar()->cards().getCount(), 2);
  // As the Card task shows it.
  partyBar()->show();
  form->showCharacterView(hero);

  // Presses and lifts the pen on a member's card, then lets a second pass so that what the tap
  // sets off can run. A failed assertion leaves only this lambda, and the test itself goes on.
  auto tap = [&](CCharacter* character) {
    CCharacterCard* card = partyBar()->findCard(character);
    ASSERT_NE(card, nullptr);
    CPoint at = card->getScreenRect().topLeft() + CPoint(1, 42);
    penDown(manager, at);
    penUp(manager, at);
    passTicks(manager, 1000);
  };
  // The friend is not yet the form's character, so this tap changes the character and keeps the
  // sheet open.
  tap(friendly);
  EXPECT_EQ(form->character(), friendly);
  EXPECT_TRUE(gCharacterView->isShowing(false));
  EXPECT_EQ(gCharacterView->character(), friendly);
  EXPECT_EQ(text(form->findChild("TitleLabel", nullptr)), "Friend");

  // The same card is now the own card, so the second tap closes the sheet and leaves the friend as
  // the form's character.
  tap(friendly);
  EXPECT_FALSE(gCharacterView->isShowing(false));
  EXPECT_EQ(form->character(), friendly);
}

// ---- layouts ----

TEST_F(CharacterViewTest, APageLayoutWithoutAPartLogsItOnceAndWhatNeedsItDoesNothing) {
  // The layout has only the Resists frame. The parts for affects are absent, so the page has to do
  // without them while its resistances still work.
  DescriptionText broken("Broken(\"Broken\") { Resists:Frame(0, 0, 40, 40) { R0:ResistSlot(0, 0); } }");
  game.resists = {{"fire", 5}};
  game.affects = {"Poison"};
  LogCapture log;
  auto* page = new CAffectPage(gCharacterView->pageControl(), broken.node("Broken"));
  page->load(broken.node("Broken"));
  EXPECT_EQ(log.text(),
            (std::vector<std::string>{"Broken: no part Affects, left out", "Broken: no part Empty, left out"}));
  // Drops the two lines from loading, so that the next check sees only what setCharacter logs.
  // There is a Poison affect to show, and no frame for it must not bring a second message.
  log.reset();
  page->setCharacter(hero);
  EXPECT_TRUE(log.text().empty());
  CPtrList<CControl> slots;
  page->resists()->collectDescendants(slots, "ResistSlot", true);
  EXPECT_EQ(dynamic_cast<CItemSlot*>(slots.at(0))->count(), 5);
  // The test made this page with new and deletes it itself, while the page control given as its
  // parent still exists.
  delete page;
}

}  // namespace
