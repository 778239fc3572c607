// The speech panel on the card tests' area form (its area view 240 x 300 at the
// screen's origin), with a panel layout of the test's own that has no looks: the
// text measures nothing, so a panel is its portrait's 20 x 24 raised to MinExtent
// (60 x 30), or with options as wide as their buttons (30 each) and 16 higher.
// Characters stand in a meadow the form shows; the UI service's tick delivers the
// events the panel posts.
#include "interface/narration_dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "area_form_game.h"
#include "card_fixture.h"
#include "interface/area_view.h"
#include "rules/game_events.h"
#include "rules/ui_events.h"
#include "support/log_capture.h"
#include "support/pen_input.h"
#include "ui/label.h"
#include "world/area.h"
#include "world/world_service.h"

namespace {

using cards::CardGame;
using cards::Member;

// Speeches run through an opened area form, and the tests check the panel's options, size, place
// and lifetime. The fixture loads two layouts, opens the form, makes an area and stands one
// speaker in it. Each test then calls say() and reads the panel back through the speaker's
// speech(). Taps go through the UI manager, while a chosen option waits as a posted event until
// the UI service ticks and the watching service hears it. Derived fixtures swap the panel's layout
// text and keep the rest.
constexpr const char* kPanelLayout =
    "Narration {\n"
    "  .Portrait(20, 24); .MinExtent(60, 30); .MaxExtent(200, 100);\n"
    "  BottomFrame:Frame(0, 16, alBottom) { OptionFrame:Frame(0, 0, alRight) { .NoClient; } }\n"
    "  Portrait:Image { .Align(alLeft); .Width(20); }\n"
    "  TextLabel:Label { .Align(alClient); .WordWrap; }\n"
    "}\n"
    "NarrationOption {\n"
    "  OptionButton:Button(0, 0, 30, 0, \"\") { .Align(alRight); .Connect(Narration.OnSelectOption); }\n"
    "}\n";

// The options chosen, as "index text".
class OptionWatch : public CService {
 public:
  OptionWatch() : CService("Options") {}
  // The cast passes over events of other types. An option with index 0 and text A is kept as "0
  // A".
  void onEvent(CBusEvent* event) override {
    if (auto* chosen = dynamic_cast<CUINarrationOptionEvent*>(event))
      heard.push_back(std::to_string(chosen->optionIndex()) + " " + chosen->optionText());
  }
  std::vector<std::string> heard;
};

class NarrationTest : public ::testing::Test {
 protected:
  // The default argument makes this the default constructor that TEST_F needs, and lets derived
  // fixtures hand in another layout. Fatal assertions cannot be used in a constructor, so a
  // failure here leaves form or meadow null for SetUp to report.
  explicit NarrationTest(const char* panelLayout = kPanelLayout) {
    for (const char* text : {cards::kLayout, panelLayout}) {
      // The string and the stream last for one pass of the loop, so the document must read all it
      // needs while it is constructed.
      std::string layout = text;
      CMemoryStream stream(reinterpret_cast<const uint8_t*>(layout.data()), uint32_t(layout.size()));
      if (gDescriptionRegistry) gDescriptionRegistry->addDocument(new CDescriptionDocument(stream));
    }
    // AreaForm comes from the cards layout, since none of the panel layouts describes it.
    const CDescriptionNode* node = gDescriptionRegistry ? gDescriptionRegistry->findNode("AreaForm") : nullptr;
    form = node ? dynamic_cast<CAreaForm*>(manager.createForm(*node)) : nullptr;
    if (form) form->Open();
    CAreaCreation record;
    record.name = "Meadow";
    record.title = "Meadow";
    record.columns = 6;
    record.rows = 6;
    meadow = CArea::create(record);
    if (!meadow) return;
    for (uint8_t c = 0; c < 6; ++c)
      for (uint8_t r = 0; r < 6; ++r) meadow->makeCell(c, r);
    world.addArea(meadow);
  }
  // The form goes in the destructor's body, while the manager, the bus and the world still exist;
  // the members are destroyed only afterwards.
  ~NarrationTest() override {
    if (form) form->reset();
    delete form;
  }
  // A fatal failure here keeps the test's body from running, so the tests use form, meadow and
  // hero without checking them again.
  void SetUp() override {
    ASSERT_NE(form, nullptr);
    ASSERT_NE(meadow, nullptr);
    ASSERT_NE(gAreaView, nullptr);
    form->setArea(meadow);
    hero = standing(7);
    ASSERT_NE(hero, nullptr);
  }

  // The serial picks the cell: 7 gives column 7 % 6 = 1 and row 7 / 6 % 6 = 1. Serials 36 apart
  // share a cell, so 43 would land on the same one. A member that cannot be placed is deleted and
  // null returned.
  Member* standing(uint32_t serial) {
    auto* member = new Member(serial);
    cardGame.vitals[serial] = {20, 5, 8, 0, 30, 10, 10, 100};
    if (!member->moveTo(meadow, CCellPos(uint8_t(serial % 6), uint8_t(serial / 6 % 6)), 4)) {
      delete member;
      return nullptr;
    }
    return member;
  }
  // Null both when the hero has no speech and when the speech is of another type.
  CNarrationDialog* panel() const { return dynamic_cast<CNarrationDialog*>(hero->speech()); }
  // Speech panels in the area view, closed ones that wait for their deletion included.
  int panels() const {
    // Each comparison adds 0 or 1. A test can thus tell a panel the speaker has merely let go of
    // from one that is really deleted.
    int count = 0;
    for (int i = 0; i < gAreaView->getChildren().getCount(); ++i)
      count += dynamic_cast<CNarrationDialog*>(gAreaView->getChildren().at(i)) != nullptr;
    return count;
  }
  void tapAt(const CPoint& p) {
    penDown(manager, p);
    penUp(manager, p);
  }
  static std::vector<std::string> captions(const CNarrationDialog* shown) {
    std::vector<std::string> found;
    for (int i = 0; i < shown->optionButtons().getCount(); ++i) found.push_back(shown->optionButtons().at(i)->getCaption());
    return found;
  }
  void pass(uint32_t ms) { passTicks(manager, ms); }

  // Members are constructed in this order and destroyed in reverse, so the bus and the manager
  // outlive the services and the world declared below them.
  CHostMovableMemory memory;
  CServiceBus bus;
  CUIManager manager;
  CGameClock clock;
  CUIService ui;
  CardGame cardGame;
  AreaFormGame formGame;
  OptionWatch watch;
  CAreaForm* form = nullptr;
  CWorldService world;
  CArea* meadow = nullptr;
  Member* hero = nullptr;
};

}  // namespace

TEST_F(NarrationTest, OptionButtonsReadTheOptionsInReverseAndTheChosenOnePostsItsIndexOnTheNextTick) {
  struct Case {
    const char* tapped;
    const char* posted;
  };
  for (const Case& c : {Case{"A", "0 A"}, Case{"B", "1 B"}, Case{"C", "2 C"}}) {
    SCOPED_TRACE(c.tapped);
    // The watch lives as long as the fixture, so without this the second case would still hold the
    // first one's "0 A".
    watch.heard.clear();
    // The empty line and the trailing line feed make no option: C gets index 2, not 3.
    hero->say("Which way?", "A\nB\n\nC\n");
    CNarrationDialog* shown = panel();
    ASSERT_NE(shown, nullptr);
    // The button at position i of n stands for option n - 1 - i: of three, position 0 is C with
    // index 2 and position 2 is A with index 0.
    EXPECT_EQ(captions(shown), (std::vector<std::string>{"C", "B", "A"}));
    ASSERT_NE(shown->bottomFrame(), nullptr);
    EXPECT_TRUE(shown->bottomFrame()->isShowing(false));
    // Three buttons of 30 make 90, above the minimum of 60; the portrait's 24 and the frame's 16
    // make 40, above the minimum of 30.
    EXPECT_EQ(shown->getExtent(), CSize(90, 40)) << "as wide as the buttons, the bottom frame's height more";
    CControl* button = nullptr;
    for (int i = 0; i < shown->optionButtons().getCount(); ++i)
      if (std::string(shown->optionButtons().at(i)->getCaption()) == c.tapped) button = shown->optionButtons().at(i);
    ASSERT_NE(button, nullptr);
    tapAt(button->getScreenRect().center());
    EXPECT_EQ(hero->speech(), nullptr);
    EXPECT_EQ(panels(), 0) << "deleted once the tap was done";
    EXPECT_TRUE(watch.heard.empty()) << "posted, not sent";
    ui.onTick();
    EXPECT_EQ(watch.heard, std::vector<std::string>{c.posted});
  }
}

TEST_F(NarrationTest, ASpeechWithoutOptionsHasNoBottomFrameAndGoesAfter50MsACharacterButNoLessThan5000) {
  struct Case {
    size_t characters;
    uint32_t stays;
  };
  // 20 characters come to 1000 ms and are raised to 5000, 100 meet the minimum exactly, and 240
  // exceed it with 240 x 50 = 12000.
  for (const Case& c : {Case{20, 5000}, Case{100, 5000}, Case{240, 12000}}) {
    SCOPED_TRACE(c.characters);
    hero->say(std::string(c.characters, 'a').c_str());
    CNarrationDialog* shown = panel();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->optionButtons().getCount() == 0);
    EXPECT_FALSE(shown->bottomFrame()->isShowing(false));
    EXPECT_EQ(shown->getExtent(), CSize(60, 30));
    // Stopping 10 ms short and then passing those 10 pins the end from both sides, so a panel that
    // leaves early fails as well as one that stays.
    pass(c.stays - 10);
    EXPECT_EQ(panel(), shown);
    pass(10);
    EXPECT_EQ(hero->speech(), nullptr);
    EXPECT_EQ(panels(), 0);
  }
  EXPECT_TRUE(watch.heard.empty()) << "a speech that runs out posts nothing";
}

TEST_F(NarrationTest, ThePanelStandsCentredAboveThePointAndIsKeptInsideTheView) {
  hero->say("Hello");
  CNarrationDialog* shown = panel();
  ASSERT_NE(shown, nullptr);
  struct Case {
    const char* name;
    CPoint point;
    bool visible;
    CPoint topLeft;
  };
  // The panel is 60 x 30, so its corner is the point less (30, 30), held within 0 to 180 across
  // and 0 to 270 down. For (235, 100) that gives (205, 70), pulled back to (180, 70). A point
  // outside the view hides the panel instead of being clamped, and a later point inside shows it
  // again.
  const Case cases[] = {
      {"in the middle", CPoint(120, 100), true, CPoint(90, 70)},
      {"near the top", CPoint(120, 10), true, CPoint(90, 0)},
      {"near the right edge", CPoint(235, 100), true, CPoint(180, 70)},
      {"near the left edge", CPoint(10, 100), true, CPoint(0, 70)},
      {"near the bottom-right corner", CPoint(239, 299), true, CPoint(180, 269)},
      {"outside the view", CPoint(120, 310), false, CPoint()},
      {"back inside", CPoint(120, 100), true, CPoint(90, 70)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shown->showAt(c.point);
    EXPECT_EQ(shown->isShowing(false), c.visible);
    if (c.visible) EXPECT_EQ(shown->getTopLeft(), c.topLeft);
  }
}

TEST_F(NarrationTest, ATapOnTheTextClosesThePanelAndASecondSpeechReplacesTheFirst) {
  hero->say("First");
  CNarrationDialog* first = panel();
  ASSERT_NE(first, nullptr);
  hero->say("Second");
  ASSERT_NE(panel(), nullptr);
  EXPECT_NE(panel(), first);
  EXPECT_STREQ(panel()->text().c_str(), "Second");
  // The replaced panel must be out of the view already, not just forgotten by the speaker.
  EXPECT_EQ(panels(), 1);
  CNarrationDialog* second = panel();
  // Gives the panel a known place inside the view, so the tap on its label lands on the form.
  second->showAt(CPoint(120, 100));
  ASSERT_NE(second->textLabel(), nullptr);
  tapAt(second->textLabel()->getScreenRect().center());
  EXPECT_EQ(hero->speech(), nullptr);
  EXPECT_EQ(panels(), 0);
  // The pen's later gestures find no panel.
  pass(300);
  EXPECT_TRUE(watch.heard.empty());
}

TEST_F(NarrationTest, ALevelGainedSaysLevelUpAboveTheCharacterWithAPartyCard) {
  // The hero's party is put in the meadow and on the card bar before the event is posted, because
  // the case is about a character who has a party card.
  auto* made = new CParty(hero);
  made->setId(CUniqueId(9, 1));
  meadow->addParty(made);
  dynamic_cast<CCardBar*>(form->partyBar())->setParty(made);
  postGameEvent(new CExperienceGainedEvent(hero->id(), 80, 1));
  ui.onTick();
  CNarrationDialog* shown = panel();
  ASSERT_NE(shown, nullptr);
  EXPECT_STREQ(shown->text().c_str(), "Level Up!");
  EXPECT_EQ(shown->getParent(), gAreaView);
  const CPoint head = gAreaView->geometry().cellToScreen(hero->anchor());
  EXPECT_TRUE(shown->isShowing(false));
  // The panel's bottom edge may not pass below the head, except where the view's top stops it.
  // With the head at y 10 and a height of 30, the panel sits at 0 and its bottom at 30, which is
  // the height that max() allows.
  EXPECT_LE(shown->getTopLeft().y + shown->getHeight(), std::max<int>(head.y, shown->getHeight()));
}

TEST_F(NarrationTest, APanelDeletedBeforeItsSpeakerLeavesTheSpeakerWithoutOne) {
  // As when the view goes with its children.
  hero->say("Farewell");
  ASSERT_NE(panel(), nullptr);
  // The speaker holds a pointer to its panel, so the deletion has to clear it; otherwise speech()
  // would return freed memory. Speaking again shows that the speaker can take a new panel.
  delete panel();
  EXPECT_EQ(hero->speech(), nullptr);
  hero->say("Again");
  EXPECT_NE(panel(), nullptr);
}

namespace {

// A panel layout with none of the children the panel uses, and no option layout.
class BareNarrationTest : public NarrationTest {
 protected:
  BareNarrationTest() : NarrationTest("Narration { .MinExtent(60, 30); }\n") {}
};

}  // namespace

TEST_F(BareNarrationTest, APanelWithoutItsChildrenSaysSoOnceEachAndStillShowsAndCloses) {
  // The capture starts after the fixture is set up, so the list compared below must hold exactly
  // what say() logs, in that order.
  LogCapture log;
  hero->say("Which way?", "A\nB");
  CNarrationDialog* shown = panel();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(log.text(), (std::vector<std::string>{"Narration: no part Portrait, left out",
                                                  "Narration: no part TextLabel, left out",
                                                  "Narration: no part BottomFrame, left out",
                                                  "Narration: no part OptionFrame, left out"}));
  EXPECT_EQ(shown->optionButtons().getCount(), 0) << "no option frame, no options";
  EXPECT_EQ(shown->getExtent(), CSize(60, 30));
  shown->showAt(CPoint(120, 100));
  // With no text label to hit, the panel itself has to take the tap, here at (120, 85), the middle
  // of its 60 x 30.
  tapAt(shown->getScreenRect().center());
  EXPECT_EQ(hero->speech(), nullptr);
  EXPECT_EQ(panels(), 0);
  hero->say("Again");
  // "Again" has five characters, 250 ms by length, so the minimum of 5000 applies and the panel
  // must be gone by then.
  pass(5000);
  EXPECT_EQ(panels(), 0);
}

namespace {

// An option layout that adds two buttons for each option.
class DoubledNarrationTest : public NarrationTest {
 protected:
  // Both buttons connect to the same handler, so the panel cannot tell options apart by the
  // handler called.
  DoubledNarrationTest()
      : NarrationTest(
            "Narration {\n"
            "  .MinExtent(60, 30);\n"
            "  BottomFrame:Frame(0, 16, alBottom) { OptionFrame:Frame(0, 0, alRight) { .NoClient; } }\n"
            "  Portrait:Image { .Align(alLeft); .Width(20); }\n"
            "  TextLabel:Label { .Align(alClient); }\n"
            "}\n"
            "NarrationOption {\n"
            "  First:Button(0, 0, 30, 0, \"\") { .Align(alRight); .Connect(Narration.OnSelectOption); }\n"
            "  Second:Button(0, 0, 30, 0, \"\") { .Align(alRight); .Connect(Narration.OnSelectOption); }\n"
            "}\n") {}
};

}  // namespace

TEST_F(DoubledNarrationTest, ButtonsBeyondTheOptionsAreHiddenAndTheOthersStillPostTheirOwnOption) {
  hero->say("Which way?", "A\nB");
  CNarrationDialog* shown = panel();
  ASSERT_NE(shown, nullptr);
  // Two options through a layout of two buttons make four, twice as many as there are options to
  // name.
  ASSERT_EQ(shown->optionButtons().getCount(), 4);
  std::vector<std::string> visible;
  for (int i = 0; i < 4; ++i) {
    CControl* button = shown->optionButtons().at(i);
    if (button->isShowing(false)) visible.push_back(button->getCaption());
  }
  EXPECT_EQ(visible, (std::vector<std::string>{"B", "A"}));
  // The last button must be option 0, as in the single-button layout: the count runs from the end
  // of the list, so the surplus does not shift the indices.
  tapAt(shown->optionButtons().at(3)->getScreenRect().center());
  ui.onTick();
  EXPECT_EQ(watch.heard, std::vector<std::string>{"0 A"});
}
