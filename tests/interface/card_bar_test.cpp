// The card bars of the area form: one card per member, the scroll buttons, the
// affect buttons' blink and what a pen on a card does; then, on the program's own
// data, the enemy bar in battle and across a save.
#include "interface/card_bar.h"

#include <gtest/gtest.h>

#include <string>

#include "card_fixture.h"
#include "flow_program.h"
#include "interface/affect_popup.h"
#include "interface/task_kinds.h"
#include "support/description_text.h"
#include "ui/progress_bar.h"
#include "ui/scroll_frame.h"
#include "world/area.h"
#include "world/character_kinds.h"
#include "world/skill_template.h"

namespace cards {
namespace {

// A null control counts as hidden. Expecting true therefore also proves that the child was found,
// while expecting false does not.
bool shown(const CControl* control) { return control && control->isShowing(false); }

TEST_F(CardTest, TheBarShowsOneCardPerMemberAndItsButtonsOnlyWhenTheyOverflow) {
  struct Case {
    int members;
    bool buttons;
  };
  // The cards are 44 high and the frame 180: three take 132 and four take 176, so both fit; six
  // take 264 and must bring up the buttons.
  for (const Case& c : {Case{3, false}, Case{4, false}, Case{6, true}}) {
    SCOPED_TRACE(c.members);
    // The serials start at ten times the count (30 to 32, 40 to 43, 60 to 65), because the fixture
    // keeps the members of earlier rounds and finds a member by its serial alone.
    CParty* shownParty = party(c.members, uint32_t(10 * c.members));
    partyBar()->setParty(shownParty);
    ASSERT_EQ(partyBar()->cards().getCount(), c.members);
    for (int i = 0; i < c.members; ++i) {
      CCharacterCard* card = partyBar()->cards().at(i);
      EXPECT_EQ(card->character(), shownParty->members().at(i)) << "in member order";
      EXPECT_EQ(partyBar()->findCard(card->character()), card);
      EXPECT_EQ(card->getParent(), partyBar()->cardFrame());
    }
    CControl* back = partyBar()->findChild("BackButton", nullptr);
    CControl* forward = partyBar()->findChild("ForwardButton", nullptr);
    EXPECT_EQ(shown(back), c.buttons);
    EXPECT_EQ(shown(forward), c.buttons);
    if (c.buttons) {
      EXPECT_FALSE(back->isEnabled(false)) << "at the first card";
      EXPECT_TRUE(forward->isEnabled(false));
    }
  }
  // Without a party the cards must be gone from both places that hold them, the bar's list and the
  // children of the scroll frame.
  partyBar()->setParty(nullptr);
  EXPECT_EQ(partyBar()->cards().getCount(), 0);
  EXPECT_EQ(partyBar()->cardFrame()->getChildren().getCount(), 0);
  EXPECT_EQ(partyBar()->findCard(member(10)), nullptr);
}

TEST_F(CardTest, ACardShowsTheVitalsAndTheWorldsRefreshReachesIt) {
  partyBar()->setParty(party(2));
  CCharacterCard* card = partyBar()->findCard(member(2));
  ASSERT_NE(card, nullptr);
  // HP, MANA, STAMINA and TIME come first, then the four maxima: 12 of 30 goes to the HP bar, 7 of
  // 9 to the SP bar and MANA 3 to the MP label. The test does not touch the card itself; the
  // character's refresh has to reach it.
  game.vitals[2] = {12, 3, 7, 40, 30, 10, 9, 100};
  member(2)->refreshVitals();
  auto* hp = dynamic_cast<CProgressBar*>(card->findChild("HPBar", nullptr));
  auto* sp = dynamic_cast<CProgressBar*>(card->findChild("SPBar", nullptr));
  ASSERT_NE(hp, nullptr);
  ASSERT_NE(sp, nullptr);
  EXPECT_EQ(hp->getMaximum(), 30);
  EXPECT_EQ(hp->getValue(), 12);
  EXPECT_EQ(sp->getMaximum(), 9);
  EXPECT_EQ(sp->getValue(), 7);
  EXPECT_STREQ(card->findChild("MPValue", nullptr)->getCaption(), "3");

  // The change shows on the portrait only for a character in the shown area, so
  // it is handed on here as the World does.
  ui.showCardChange(member(2), -4);
  EXPECT_EQ(card->portrait()->hpChange(), -4);
  EXPECT_EQ(partyBar()->findCard(member(1))->portrait()->hpChange(), 0);
  EXPECT_FALSE(ui.refreshCard(nullptr));
}

TEST_F(CardTest, ABlinkEndsOnTheFlashingButtonUntilShowAffectsAndRunsAgainLater) {
  // Set before the bar makes its card, since the plain button is expected to show straight away.
  game.affects[1] = 2;
  partyBar()->setParty(party(1));
  CCharacterCard* card = partyBar()->cards().at(0);
  CControl* plain = card->findChild("AffectButton", nullptr);
  CControl* flashing = card->findChild("FlashAffectButton", nullptr);
  EXPECT_TRUE(shown(plain));
  EXPECT_FALSE(shown(flashing));

  // The second round proves that a blink can start again: the counter stands at 11 after the
  // first, yet must read 1 shortly after the new start.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    card->startBlink();
    // The expected counts fit one change every 200 ms: 210 ms gives 1 and 2210 ms gives 11. After
    // 3210 ms a blink still running would have reached 16. Both counts are odd, the half of the
    // cycle in which the flashing button shows.
    pass(210);
    EXPECT_EQ(card->blinkCounter(), 1);
    EXPECT_TRUE(shown(flashing));
    EXPECT_FALSE(shown(plain));
    pass(2000);
    EXPECT_EQ(card->blinkCounter(), 11);
    pass(1000);
    EXPECT_EQ(card->blinkCounter(), 11) << "the blink is over";
    EXPECT_TRUE(shown(flashing));
    EXPECT_FALSE(shown(plain));
    // The character's affect popup opens over the card; the loop closes it.
    bool popped = false;
    // Posted before the call, because ShowAffects() comes back once the popup is closed and this
    // step does the closing. It closes whatever form is on top, so a wrong form fails the check on
    // `popped` and does not hang the test.
    manager.postEvent(new Step([&] {
      popped = dynamic_cast<CAffectPopup*>(manager.getModalTop()) != nullptr;
      if (CForm* top = manager.getModalTop()) top->Close();
    }));
    card->ShowAffects();
    EXPECT_TRUE(popped);
    EXPECT_TRUE(shown(plain));
    EXPECT_FALSE(shown(flashing));
  }

  // Without affects neither button shows; a failing request leaves them.
  game.affects[1] = 0;
  card->updateVitals();
  EXPECT_FALSE(shown(plain));
  game.affects[1] = 1;
  // The count is back at 1, so a request that went through would show the plain button; that it
  // stays hidden proves the failed answer was not used.
  game.failing.insert(rtGameCharacterAffects);
  card->updateVitals();
  EXPECT_FALSE(shown(plain));
}

TEST_F(CardTest, ATapOnAnotherMembersCardMakesItCurrentAndMovesTheSelection) {
  CParty* shownParty = party(3);
  // Nobody calls setParty() here: choosing the character must bring its party into the bar.
  form->setCharacter(member(1));
  EXPECT_EQ(partyBar()->party(), shownParty);
  CCharacterCard* first = partyBar()->findCard(member(1));
  CCharacterCard* third = partyBar()->findCard(member(3));
  EXPECT_TRUE(first->isSelected());

  // Down and up are sent apart so that the selection can be checked between them. The point lies 1
  // from the card's left edge, and the card's children begin at 2 or further right, so the card
  // itself gets the pen.
  down(groundOf(third));
  EXPECT_TRUE(third->isSelected()) << "selected while the pen is down";
  up(groundOf(third));
  EXPECT_EQ(form->character(), member(3));
  EXPECT_TRUE(third->isSelected());
  EXPECT_FALSE(first->isSelected());

  // The own card keeps the character current.
  down(groundOf(third));
  up(groundOf(third));
  EXPECT_EQ(form->character(), member(3));
}

TEST_F(CardTest, WhileATargetIsAwaitedAPenDownOnACardChoosesItsCharacter) {
  party(2);
  form->setCharacter(member(1));
  // Not yet the character's turn: the chosen use waits in its queue.
  game.vitals[1][3] = 50;
  // Entry 3 of the vitals is TIME, now 50 of 100, where party() had set 0. The new value counts
  // once the character asks the game again.
  member(1)->refreshVitals();
  DescriptionText skills("Bolt { }");
  CSkillTemplate bolt(skills.node("Bolt"));
  bolt.setState(1);
  CCharacterCard* second = partyBar()->findCard(member(2));
  ASSERT_NE(second, nullptr);
  // Both events are queued before startSkill(), which waits for a target and handles them in this
  // order: the pen chooses first, then the step finds nothing left to cancel. If the pen misses,
  // the step ends the wait and the check on the pending action fails.
  manager.postEvent(new CPenDownEvent(groundOf(second)));
  // Ends the wait should the pen go astray.
  manager.postEvent(new Step([&] {
    if (form->targetSelection() == 1) form->cancelTarget();
  }));
  form->startSkill(&bolt);
  EXPECT_EQ(form->targetSelection(), 0);
  ASSERT_EQ(member(1)->pendingActions().getCount(), 1);
  EXPECT_EQ(member(1)->pendingActions().at(0)->target, member(2));
  // While a target is awaited, the card's pen down must not also switch the current character, as
  // a tap does otherwise.
  EXPECT_EQ(form->character(), member(1));
}

}  // namespace
}  // namespace cards

// ---- battle, on the program's own data ----

namespace {

class CardBattleTest : public FlowProgramTest {
 protected:
  CCharacter* character(const char* identifier) {
    CCharacterCreation record;
    record.identifierName = identifier;
    record.displayName = identifier;
    return gWorldService->createCharacter(gWorldService->findCharacterClass("Master"), record);
  }
  // Looks the bar up at each call, so no pointer to it is kept across loadGame(). Gives null if
  // the form's enemy bar is of another class.
  static CCardBar* enemies() { return dynamic_cast<CCardBar*>(gAreaForm->enemyBar()); }
};

TEST_F(CardBattleTest, TheEnemyBarShowsTheBattlesPartyAndComesBackWithASave) {
  ASSERT_TRUE(startFlow());
  gWorldService->loadAreas();
  gUIService->createCacheStore();
  CArea* meadow = gWorldService->findAreaByName("Millbrook");
  ASSERT_NE(meadow, nullptr);
  gAreaForm->setArea(meadow);
  CCharacter* hero = character("Hero1");
  CCharacter* wolf = character("Wolf1");
  ASSERT_TRUE(hero && wolf);
  auto* ours = new CParty(hero);
  auto* theirs = new CParty(wolf);
  // The save names the enemy party by its id, and the checks after the load look it up by the same
  // id.
  theirs->setId(CUniqueId::makeNew());
  meadow->parties().add(ours);
  meadow->parties().add(theirs);
  gAreaForm->setCharacter(hero);
  ASSERT_NE(gCardTask, nullptr);
  ASSERT_NE(enemies(), nullptr);
  gCardTask->activate();
  EXPECT_TRUE(gAreaForm->partyBar()->isShowing(false));
  EXPECT_FALSE(enemies()->isShowing(false)) << "no battle yet";

  gAreaForm->battleStart(theirs);
  EXPECT_TRUE(enemies()->isShowing(false));
  ASSERT_EQ(enemies()->cards().getCount(), 1);
  EXPECT_EQ(enemies()->cards().at(0)->character(), wolf);
  gAreaForm->battleEnd();
  EXPECT_FALSE(enemies()->isShowing(false));
  EXPECT_EQ(enemies()->party(), nullptr);
  EXPECT_EQ(enemies()->cards().getCount(), 0);

  gAreaForm->battleStart(theirs);
  // A copy, because after the load the party is found by this id and no longer through `theirs`.
  const CUniqueId id = theirs->id();
  gUIService->saveGame();
  std::string view = storeFile(gUIService->cacheFolder(), "Void/View");
  CMemoryStream written;
  // Writes the id the way the program does, so the comparison does not depend on how many bytes an
  // id takes.
  id.write(written);
  // Keeps the subtraction below from wrapping round when the file is too short, which would make
  // substr() throw.
  ASSERT_GE(view.size(), written.getSize() + 1);
  // For an id of N bytes the last N + 1 bytes of the file are compared: a byte of value 1, then
  // the id.
  EXPECT_EQ(view.substr(view.size() - written.getSize() - 1),
            char(1) + std::string(reinterpret_cast<const char*>(written.data()), written.getSize()));
  // Ends the battle before loading, so that the battle found afterwards can come from the save
  // alone.
  gAreaForm->battleEnd();

  gUIService->loadGame();
  EXPECT_TRUE(gAreaForm->inBattle());
  ASSERT_NE(enemies()->party(), nullptr);
  EXPECT_EQ(enemies()->party()->id(), id);
  // The bar must show the very party object the World holds, not a second one with the same id.
  EXPECT_EQ(enemies()->party(), gWorldService->findParty(id));
  // The party comes back with its area, without the members that stand outside it.
  EXPECT_EQ(enemies()->cards().getCount(), enemies()->party()->members().getCount());
  EXPECT_TRUE(enemies()->isShowing(false));
  gGameClock->stop();
}

}  // namespace
