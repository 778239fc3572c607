// The balloons on the card tests' area form, with balloon layouts of the test's
// own and no looks (so no Border grows them): the shared part's Anchor is (10, 40).
// A second game service answers the automatic control (55) from a table per
// character serial and notes every interaction (29); time passes by ticking the UI
// manager. The party bar's cards are 36 x 44 from (0, 20); the card's balloon
// point is (36, 4).
#include "interface/balloons.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "card_fixture.h"
#include "support/description_text.h"
#include "support/log_capture.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/signal.h"
#include "world/character_kinds.h"
#include "world/job_template.h"
#include "world/race_template.h"

namespace {

// The tests open balloons by tapping character cards or asking for a notice, then read back place,
// texts, lifetime and the link between card and balloon. The fixture adds these layouts to the
// description registry, and the tests find the resulting forms by name in the UI manager. A button
// tapped on a balloon sends its request over the service bus to BalloonGame, whose table and notes
// the tests inspect. Balloons close by a timer, so the sums of the pass calls between taps matter.
constexpr const char* kBalloons =
    "Balloon { .Anchor(10, 40); CaptionLabel:Label { .Align(alTop); } }\n"
    "NoticeBalloon(100, 30, \"Turn\") { NoticeLabel:Label(0, 0, 100, 14, \"\"); }\n"
    "MasterBalloon(100, 40) {\n"
    "  AutoButton:Button(0, 0, 50, 14, \"Auto\") { .Connect(Form.ToggleAuto); }\n"
    "  DetailsButton:Button(50, 0, 50, 14, \"Sheet\") { .Connect(Form.ShowDetails); }\n"
    "}\n"
    "PartyBalloon(100, 40) {\n"
    "  AutoButton:Button(0, 0, 50, 14, \"Auto\") { .Connect(Form.ToggleAuto); }\n"
    "  DetailsButton:Button(50, 0, 50, 14, \"Sheet\") { .Connect(Form.ShowDetails); }\n"
    "  TalkButton:Button(0, 16, 50, 14, \"Talk\") { .Connect(Form.Talk); }\n"
    "}\n"
    "EnemyBalloon(100, 36) {\n"
    "  LevelLabel:Label(0, 0, 100, 12, \"Level %d\");\n"
    "  RaceLabel:Label(0, 12, 100, 12, \"A %s\");\n"
    "  JobLabel:Label(0, 24, 100, 12, \"by trade a %s\");\n"
    "}\n";

// Request 55 reads and switches the automatic control of the serials listed; 29
// notes "actor>target kinds a/t mode m".
class BalloonGame : public CService {
 public:
  BalloonGame() : CService(nullptr) {
    // One factory per request code. Factory::create makes an Interact for whatever is not
    // rtGameAutoControl, so a further code in this list needs its own branch there.
    for (uint32_t code : {rtGameAutoControl, rtGameInteract}) addRequestFactory(new Factory(*this, code));
  }
  struct Control {
    // automatic is the state reported; fixed leaves it readable but makes Auto::execute ignore a
    // switch.
    bool automatic = false, fixed = false;
  };
  // Keyed by character serial. A serial first asked about is inserted as off and not fixed, which
  // is why tests that fill in nothing start at "Auto: Off".
  std::map<uint32_t, Control> controls;
  std::vector<std::string> interactions;

 private:
  class Auto final : public CGameAutoControlRequest {
   public:
    explicit Auto(BalloonGame& game) : mGame(game) {}
    bool execute() override {
      Control& c = mGame.controls[mId.getSerial()];
      // A switch on a fixed control is dropped, yet the request still succeeds. Both answers are
      // copied afterwards, so the caller sees the state that really holds and not the one it asked
      // for.
      if (mSet && !c.fixed) c.automatic = mValue;
      mAutomatic = c.automatic;
      mFixed = c.fixed;
      return true;
    }
    // The caller writes the character's id through this pointer before execute runs, which looks
    // the control up by its serial.
    CUniqueId* characterId() override { return &mId; }
    void setAutomatic(bool automatic) override {
      mValue = automatic;
      mSet = true;
    }
    bool isAutomatic() override { return mAutomatic; }
    bool isFixed() override { return mFixed; }

   private:
    BalloonGame& mGame;
    CUniqueId mId;
    // mSet tells a plain query from a request to switch off; with mValue alone the two would look
    // the same.
    bool mSet = false, mValue = false, mAutomatic = false, mFixed = false;
  };
  class Interact final : public CGameInteractRequest {
   public:
    explicit Interact(BalloonGame& game) : mGame(game) {}
    bool execute() override {
      // Actor 50 talking to target 2 with both kinds 0 and mode 1 gives "50>2 kinds 0/0 mode 1".
      // mTest is not consulted, so a test-only request would be noted as well.
      mGame.interactions.push_back(std::to_string(mActor.getSerial()) + ">" + std::to_string(mTarget.getSerial()) +
                                   " kinds " + std::to_string(mActorKind) + "/" + std::to_string(mTargetKind) +
                                   " mode " + std::to_string(mMode));
      return true;
    }
    CUniqueId* actorId() override { return &mActor; }
    CUniqueId* targetId() override { return &mTarget; }
    int32_t* actorKind() override { return &mActorKind; }
    int32_t* targetKind() override { return &mTargetKind; }
    int32_t* mode() override { return &mMode; }
    uint8_t* testOnly() override { return &mTest; }
    bool result() override { return true; }

   private:
    BalloonGame& mGame;
    CUniqueId mActor, mTarget;
    // The kinds start at 2 and the mode at 0, so an expected "kinds 0/0 mode 1" shows that the
    // sender filled in all three itself.
    int32_t mActorKind = 2, mTargetKind = 2, mMode = 0;
    uint8_t mTest = 0;
  };
  struct Factory : CRequestFactory {
    Factory(BalloonGame& game, uint32_t type) : CRequestFactory(type), game(game) {}
    CBusRequest* create() override {
      if (getType() == rtGameAutoControl) return new Auto(game);
      return new Interact(game);
    }
    BalloonGame& game;
  };
};

class TheMaster : public CMaster {
 public:
  // Serial 50 stays clear of the party members' low serials; it is the key into game.vitals and
  // the actor in the Talk note.
  TheMaster() : CMaster("Master") { setId(CUniqueId(7, 50)); }
  void draw() override {}
};

// Counts the taps that reach it.
class Probe : public CHandler {
 public:
  Probe() : CHandler("Probe") {}
  void invoke() override { ++taps; }
  int taps = 0;
};

class BalloonTest : public cards::CardTest {
 protected:
  BalloonTest() {
    std::string text = kBalloons;
    // The stream only points into the local text, and both end with this constructor, so the
    // document must take what it needs while it is being constructed.
    CMemoryStream stream(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()));
    if (gDescriptionRegistry) gDescriptionRegistry->addDocument(new CDescriptionDocument(stream));
  }

  // Null means either no form of that name or a form of another type. A closed balloon that its
  // timer has not yet deleted can still be found, so use open() to ask whether it shows.
  template <class T = CBalloon>
  T* balloon(const char* kind) const {
    return dynamic_cast<T*>(manager.findFormByName(kind));
  }
  // False for null too, so a check that a balloon is not open holds whether it is merely closed or
  // already deleted.
  static bool open(const CForm* form) { return form && form->isOpen(); }
  void tapAt(const CPoint& p) {
    down(p);
    up(p);
  }
  void tapOn(const CControl* control) { tapAt(control->getScreenRect().center()); }
  CCharacterCard* card(int i) const { return partyBar()->cards().at(i); }
  CButton* button(CForm* form, const char* name) const {
    return form ? dynamic_cast<CButton*>(form->findChild(name, nullptr)) : nullptr;
  }
  static std::string text(const CControl* control) {
    return control && control->getCaption() ? control->getCaption() : "";
  }
  // Reads the text as displayed, with the layout's format filled in, where text() reads the
  // caption.
  static std::string shown(const CLabel* label) {
    return label && label->getShownText() ? label->getShownText() : "";
  }

  // Being a member of the derived fixture, it is built after everything in CardTest and destroyed
  // before it.
  BalloonGame balloonGame;
};

}  // namespace

TEST_F(BalloonTest, ABalloonPutsItsAnchorOnThePointAndNoticeBalloonsCloseOpenPopupsFirst) {
  auto* menu = new CForm(flPopup, 150, 150, 60, 60);
  menu->Open();
  ASSERT_TRUE(menu->isOpen());
  CNoticeBalloon::showNotice(CPoint(100, 100), "Action is available");
  auto* notice = balloon<CNoticeBalloon>("NoticeBalloon");
  ASSERT_NE(notice, nullptr);
  EXPECT_FALSE(menu->isOpen()) << "the open popup closes first";
  EXPECT_TRUE(notice->isOpen());
  // The point less the anchor: (100 - 10, 100 - 40) = (90, 60).
  EXPECT_EQ(notice->getTopLeft(), CPoint(90, 60));
  EXPECT_EQ(notice->getExtent(), CSize(100, 30)) << "the node's values; no look, no Border";
  EXPECT_EQ(notice->getLayer(), flPopup);
  EXPECT_FALSE(notice->isModal());
  EXPECT_EQ(text(notice->captionLabel()), "Turn");
  EXPECT_EQ(text(notice->findChild("NoticeLabel", nullptr)), "Action is available");
  // Closing the popup did not delete it, so the test does.
  delete menu;
}

TEST_F(BalloonTest, ATapOutsideReachesTheControlUnderThePenAndTheBalloonStaysUntilItsTimer) {
  Probe probe;
  auto* below = new CButton(form, 100, 250, 60, 20, btNormal);
  below->create();
  below->connectDefault(&probe);
  form->realign();
  CNoticeBalloon::showNotice(CPoint(100, 100), "Action is available");
  pass(1000);
  tapOn(below);
  EXPECT_EQ(probe.taps, 1);
  ASSERT_NE(balloon("NoticeBalloon"), nullptr);
  EXPECT_TRUE(open(balloon("NoticeBalloon")));
  // 1000 + 990 = 1990 ms since opening, and the last 10 reach 2000. The tap on the button at 1000
  // ms therefore did not restart the timer.
  pass(990);
  EXPECT_NE(balloon("NoticeBalloon"), nullptr);
  pass(10);
  EXPECT_EQ(balloon("NoticeBalloon"), nullptr) << "gone 2000 ms after it opened";
}

TEST_F(BalloonTest, ToggleAutoFollowsTheGameAndKeepsTheBalloonTwoSecondsAfterEachTap) {
  partyBar()->setParty(party(2));
  form->setCharacter(member(1));
  // The other member's card: it becomes the current character and its balloon opens.
  tapAt(groundOf(card(1)));
  auto* shownBalloon = balloon<CPartyBalloon>("PartyBalloon");
  ASSERT_NE(shownBalloon, nullptr);
  EXPECT_EQ(form->character(), member(2));
  EXPECT_EQ(card(1)->openBalloon(), static_cast<void*>(shownBalloon));
  EXPECT_STREQ(shownBalloon->captionLabel()->getCaption(), member(2)->displayName().c_str());
  CButton* toggle = shownBalloon->autoButton();
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(text(toggle), "Auto: Off");
  EXPECT_TRUE(toggle->isEnabled(false));
  // Each tap on the toggle has to restart the 2000 ms. The second comes 3000 ms after opening and
  // the last check at 4990 ms, both far beyond the first term.
  pass(1500);
  tapOn(toggle);
  EXPECT_EQ(text(toggle), "Auto: On");
  EXPECT_TRUE(balloonGame.controls[2].automatic);
  pass(1500);
  tapOn(toggle);
  EXPECT_EQ(text(toggle), "Auto: Off");
  EXPECT_FALSE(balloonGame.controls[2].automatic);
  pass(1990);
  EXPECT_EQ(balloon("PartyBalloon"), shownBalloon) << "2000 ms after the second tap";
  pass(10);
  EXPECT_EQ(balloon("PartyBalloon"), nullptr);
  EXPECT_EQ(card(1)->openBalloon(), nullptr);
}

TEST_F(BalloonTest, AnAutoControlTheGameReportsFixedShowsItsStateOnADisabledButton) {
  partyBar()->setParty(party(2));
  form->setCharacter(member(1));
  // Set before the tap, so that the balloon finds the control on and fixed when it opens.
  balloonGame.controls[2] = {true, true};
  tapAt(groundOf(card(1)));
  auto* shownBalloon = balloon<CPartyBalloon>("PartyBalloon");
  ASSERT_TRUE(shownBalloon && shownBalloon->autoButton());
  EXPECT_EQ(text(shownBalloon->autoButton()), "Auto: On");
  EXPECT_FALSE(shownBalloon->autoButton()->isEnabled(false));
  tapOn(shownBalloon->autoButton());
  EXPECT_TRUE(balloonGame.controls[2].automatic) << "a disabled button switches nothing";
}

TEST_F(BalloonTest, TheOwnCardOpensItsBalloonAndASecondTapWhileItIsOpenGoesToTheSheet) {
  partyBar()->setParty(party(2));
  form->setCharacter(member(1));
  tapAt(groundOf(card(0)));
  auto* first = balloon<CPartyBalloon>("PartyBalloon");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(card(0)->openBalloon(), static_cast<void*>(first));
  EXPECT_EQ(first->getTopLeft(), card(0)->balloonPoint() - CPoint(10, 40));
  // Time has to pass between the taps, since two without it count as a double tap, and 300 ms
  // leaves the balloon well within its 2000.
  pass(300);
  // The second tap deletes it and opens the sheet instead of another balloon.
  tapAt(groundOf(card(0)));
  EXPECT_EQ(balloon("PartyBalloon"), nullptr);
  EXPECT_EQ(card(0)->openBalloon(), nullptr);
  pass(300);
  // Gone, a balloon lets the next tap open a new one.
  tapAt(groundOf(card(0)));
  EXPECT_NE(balloon("PartyBalloon"), nullptr);
  pass(2000);
  EXPECT_EQ(card(0)->openBalloon(), nullptr) << "its timer cleared the link";
  tapAt(groundOf(card(0)));
  EXPECT_NE(balloon("PartyBalloon"), nullptr);
}

TEST_F(BalloonTest, TheMastersCardOpensTheMasterBalloonAndAMonstersCardTheEnemyBalloon) {
  TheMaster master;
  // Declared before the race and job made from its nodes, so it is destroyed after them.
  DescriptionText templates("Wolfkin(\"wolfkin\"); Hunter(\"hunter\");");
  CRaceTemplate race(templates.node("Wolfkin"));
  CJobTemplate job(templates.node("Hunter"));
  CCharacterCreation record;
  record.identifierName = record.displayName = "Grey";
  record.level = 4;
  record.race = &race;
  record.job = &job;
  CParty home(&master);
  partyBar()->setParty(&home);
  game.vitals[50] = {20, 5, 8, 0, 30, 10, 10, 100};
  form->setCharacter(&master);
  // One member, with serials counted from 9; party(2) gives members 1 and 2.
  CParty* pack = party(1, 9);
  member(9)->setup(record);
  enemyBar()->setParty(pack);
  enemyBar()->show();

  tapAt(groundOf(card(0)));
  EXPECT_NE(balloon("MasterBalloon"), nullptr);
  // Only 300 of the Master balloon's 2000 ms are used up, so if it is closed below, the enemy
  // balloon closed it and not the timer.
  pass(300);
  CCharacterCard* wolf = enemyBar()->cards().at(0);
  tapAt(groundOf(wolf));
  EXPECT_FALSE(open(balloon("MasterBalloon"))) << "closed as another opens; its timer deletes it";
  auto* enemy = balloon<CEnemyBalloon>("EnemyBalloon");
  ASSERT_NE(enemy, nullptr);
  EXPECT_TRUE(enemy->isOpen());
  EXPECT_EQ(wolf->openBalloon(), static_cast<void*>(enemy));
  EXPECT_EQ(form->character(), &master) << "a card of another party changes nothing";
  EXPECT_EQ(shown(enemy->captionLabel()), "Grey");
  // The layout's "Level %d" filled with the record's level 4; the race and job labels take their
  // templates' names through "%s" in the same way.
  EXPECT_EQ(shown(dynamic_cast<CLabel*>(enemy->findChild("LevelLabel", nullptr))), "Level 4");
  EXPECT_EQ(shown(dynamic_cast<CLabel*>(enemy->findChild("RaceLabel", nullptr))), "A wolfkin");
  EXPECT_EQ(shown(dynamic_cast<CLabel*>(enemy->findChild("JobLabel", nullptr))), "by trade a hunter");
  // The Master and his party are locals, so the form and the bar must let go of them before the
  // test ends.
  form->setCharacter(nullptr);
  partyBar()->setParty(nullptr);
  enemyBar()->setParty(nullptr);
}

TEST_F(BalloonTest, ShowDetailsAndTalkDeleteTheBalloonOnceTheTapIsDoneAndClearTheCardAtOnce) {
  // Never put in the party or made the form's character, yet the Talk case expects 50 as the
  // actor: the Master does the talking, not the current member 1.
  TheMaster master;
  struct Case {
    const char* button;
    std::vector<std::string> interactions;
  };
  const Case cases[] = {{"DetailsButton", {}}, {"TalkButton", {"50>2 kinds 0/0 mode 1"}}};
  partyBar()->setParty(party(2));
  form->setCharacter(member(1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Both cases share one service, so notes from an earlier round would spoil the comparison.
    balloonGame.interactions.clear();
    pass(300);
    tapAt(groundOf(card(1)));
    CBalloon* shownBalloon = balloon("PartyBalloon");
    CButton* pressed = button(shownBalloon, c.button);
    ASSERT_NE(pressed, nullptr);
    down(pressed->getScreenRect().center());
    EXPECT_EQ(card(1)->openBalloon(), static_cast<void*>(shownBalloon));
    // The rectangle is worked out before the pen goes up. Afterwards pressed and shownBalloon
    // point to deleted objects, so the checks below go by the card and the form's name.
    up(pressed->getScreenRect().center());
    EXPECT_EQ(card(1)->openBalloon(), nullptr);
    EXPECT_EQ(balloon("PartyBalloon"), nullptr) << "gone after the pen up";
    EXPECT_EQ(balloonGame.interactions, c.interactions);
    pass(300);
  }
}

TEST_F(BalloonTest, ABalloonWhoseCardGoesFirstForgetsItAndStillEndsByItsTimer) {
  partyBar()->setParty(party(2));
  form->setCharacter(member(1));
  tapAt(groundOf(card(1)));
  auto* shownBalloon = balloon<CPartyBalloon>("PartyBalloon");
  ASSERT_NE(shownBalloon, nullptr);
  // Emptying the bar removes the card while the balloon is still open; the balloon must drop its
  // pointer, since it lives on until the timer.
  partyBar()->setParty(nullptr);
  EXPECT_EQ(shownBalloon->card(), nullptr);
  pass(2000);
  EXPECT_EQ(balloon("PartyBalloon"), nullptr);
}

TEST_F(BalloonTest, ALayoutWithoutItsPartsSaysSoOnceEachAndTheBalloonStillShows) {
  DescriptionText bare("Bare(80, 20, \"Plain\");");
  LogCapture log;
  CNoticeBalloon plain(bare.node("Bare"), CPoint(), "Hello");
  plain.load(bare.node("Bare"));
  // The whole captured log is compared, so a repeated message would fail as much as a missing one.
  EXPECT_EQ(log.text(), std::vector<std::string>{"Bare: no part NoticeLabel, left out"});
  EXPECT_EQ(text(plain.captionLabel()), "Plain") << "the shared part's caption label";
  EXPECT_EQ(plain.getExtent(), CSize(80, 20));
  plain.popupAt(CPoint(50, 50));
  EXPECT_TRUE(plain.isOpen());
}

TEST_F(BalloonTest, TheUIServiceShowsATurnsNoticeAtTheCharactersPartyCardAndNothingWithoutOne) {
  partyBar()->setParty(party(1));
  CParty* others = party(1, 5);
  enemyBar()->setParty(others);
  // Asked first, while no notice exists, so that finding none can only mean that the enemy card
  // was passed over.
  ui.showNotice(member(5), "Action is available");
  EXPECT_EQ(balloon("NoticeBalloon"), nullptr) << "an enemy card is no party card";
  ui.showNotice(member(1), "Action is available");
  auto* notice = balloon<CNoticeBalloon>("NoticeBalloon");
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->getTopLeft(), card(0)->balloonPoint() - CPoint(10, 40));
  EXPECT_STREQ(notice->text().c_str(), "Action is available");
  enemyBar()->setParty(nullptr);
}
