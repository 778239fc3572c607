// The area form built from a small layout of its own, on a bus with the UI
// service, a game service that answers the form's requests (area_form_game.h) and
// a listener for the UI events. Time passes by ticking the UI manager, whose
// timers drive the game clock and the camping timer alike.
#include "interface/area_form.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "area_form_game.h"
#include "core/game_clock.h"
#include "core/service_bus.h"
#include "interface/area_view.h"
#include "interface/ui_service.h"
#include "rules/ui_events.h"
#include "support/log_capture.h"
#include "support/description_text.h"
#include "support/pen_input.h"
#include "ui/button.h"
#include "ui/signal.h"
#include "ui/ui_manager.h"
#include "ui/user_dialog.h"
#include "world/area.h"
#include "world/area_cell.h"
#include "world/character.h"
#include "world/party.h"

namespace {

// First and Second stand at different depths to test the search for user controls. The class
// UserControl used for them comes from the Classes node, which has to be loaded before the form is
// created.
constexpr const char* kLayout =
    "Classes { UserControl:Button; }\n"
    "AreaForm:AreaForm(0, 0, 240, 320) {\n"
    "  AreaView:AreaView(0, 14, 240, 286) { .CellSize(8); }\n"
    "  TitleLabel:Label(0, 0, 200, 14);\n"
    "  AffectButton:Button(200, 0, 40, 14) { .Connect(Form.ShowAffects); }\n"
    "  ControlBar:Frame(0, 300, 240, 20) {\n"
    "    CampingButton:Button(0, 0, 40, 14) { .Connect(Form.ToggleCamping); }\n"
    "    FleeButton:Button(40, 0, 40, 14) { .Connect(Form.Flee); }\n"
    "    DesignerButton:Button(80, 0, 40, 14) { .Connect(Form.ToggleDesigner); }\n"
    "  }\n"
    "  CampingFrame:Frame(0, 20, 60, 20);\n"
    "  DesignerFrame:Frame(0, 40, 60, 20);\n"
    "  UserControls:Frame(0, 60, 60, 40) {\n"
    "    First:UserControl(0, 0, 60, 14);\n"
    "    Column:Frame(0, 14, 60, 26) { Second:UserControl(0, 0, 60, 14); }\n"
    "  }\n"
    "}\n";

// A speech panel that counts the panels open.
class Speech : public CWorldSpeech {
 public:
  // The counter belongs to the UI service, so the service has to outlive its panels. As the count
  // falls only in the destructor, 0 open panels means they were deleted, not just hidden.
  explicit Speech(int& open) : mOpen(open) { ++mOpen; }
  ~Speech() override { --mOpen; }
  void showAt(const CPoint&) override {}

 private:
  int& mOpen;
};

// The UI service, with speech panels to show.
class SpeakingUI : public CUIService {
 public:
  CWorldSpeech* createSpeech(CCharacter*, const char*, const char*) override { return new Speech(openSpeeches); }
  int openSpeeches = 0;
};

// The UI events the form sends, as "area SERIAL" and "signal INDEX".
class Listener : public CService {
 public:
  Listener() : CService("Listener") {}
  // Other events are dropped. The area is told by its serial word, so an event for no area is
  // heard as "area 0".
  void onEvent(CBusEvent* event) override {
    if (auto* selected = dynamic_cast<CUIAreaSelectedEvent*>(event))
      heard.push_back("area " + std::to_string(selected->areaId().getSerial()));
    else if (auto* signal = dynamic_cast<CUIControlSignalEvent*>(event))
      heard.push_back("signal " + std::to_string(signal->index()));
  }
  std::vector<std::string> heard;
};

class Hero : public CCharacter {
 public:
  // The serial is also the key under which AreaFormGame looks up the character's home, so a test
  // uses the same number in both places.
  explicit Hero(uint32_t serial) : CCharacter("NPC", 27) { setId(CUniqueId(7, serial)); }
  void draw() override {}
};

class AreaFormTest : public ::testing::Test {
 protected:
  AreaFormTest() {
    // The classes go first, because the layout of the form uses one of them.
    manager.loadClasses(layout.node("Classes"));
    form = dynamic_cast<CAreaForm*>(manager.createForm(layout.node("AreaForm")));
  }
  ~AreaFormTest() override {
    // The areas and characters are destroyed before the manager and its form, so the form has to
    // let go of them here, while they still exist.
    if (form) form->reset();
  }

  // A fatal assertion cannot be used in a constructor. Failing here keeps the test body from
  // running with a null form.
  void SetUp() override { ASSERT_NE(form, nullptr); }

  // A loaded area of 4 x 4 cells, with a new id.
  CArea* area(const char* name) {
    CAreaCreation record;
    record.name = name;
    record.title = name;
    record.columns = 4;
    record.rows = 4;
    // The fixture owns the area, and the tests work with plain pointers to it that hold until the
    // test ends.
    areas.emplace_back(CArea::create(record));
    CArea* made = areas.back().get();
    for (uint8_t c = 0; c < 4; ++c)
      for (uint8_t r = 0; r < 4; ++r) made->makeCell(c, r);
    return made;
  }
  // A character standing on the cell of the area, which owns it.
  Hero* standing(CArea* where, uint32_t serial, uint8_t column = 1, uint8_t row = 1) {
    auto* hero = new Hero(serial);
    // A successful move hands the character to the area. After a failed one nothing owns it, so it
    // is deleted here and the test is marked as failed.
    if (!hero->moveTo(where, CCellPos(column, row), 4)) {
      delete hero;
      ADD_FAILURE() << "no cell for the character";
      return nullptr;
    }
    return hero;
  }
  // Null if the form has no such child or the child is not a button.
  CButton* button(const char* name) const { return dynamic_cast<CButton*>(form->findChild(name, nullptr)); }
  CControl* control(const char* name) const { return form->findChild(name, nullptr); }
  // Test time is simulated by ticks of the manager, so ten seconds do not take ten seconds to run.
  void pass(uint32_t ms) { passTicks(manager, ms); }

  CServiceBus bus;
  CUIManager manager;
  CGameClock clock;
  SpeakingUI ui;
  AreaFormGame game;
  Listener listener;
  DescriptionText layout{kLayout};
  CAreaForm* form = nullptr;
  // Declared after the services and the manager and before the parties. Destruction runs
  // backwards: the parties go while their members live, and the characters go with their areas
  // while the speech counter still exists.
  std::vector<std::unique_ptr<CArea>> areas;
  std::vector<std::unique_ptr<CParty>> parties;
};

}  // namespace

// ---- load ----

TEST_F(AreaFormTest, LoadingHidesTheSidePartsDisablesFleeingAndMakesTheTwoTogglesToggle) {
  for (const char* hidden : {"AffectButton", "CampingFrame", "DesignerFrame", "UserControls", "ControlBar", "First",
                             "Second"})
    EXPECT_FALSE(control(hidden)->isShowing(false)) << hidden;
  EXPECT_FALSE(control("FleeButton")->isEnabled(false));
  EXPECT_EQ(button("CampingButton")->getType(), btToggle);
  EXPECT_EQ(button("DesignerButton")->getType(), btToggle);
  EXPECT_EQ(button("FleeButton")->getType(), btNormal);
  ASSERT_EQ(form->userControls().getCount(), 2) << "found below the frame at any depth, in order";
  EXPECT_STREQ(form->userControls().at(0)->getName(), "First");
  EXPECT_STREQ(form->userControls().at(1)->getName(), "Second");
  EXPECT_EQ(manager.getPauseHook() != nullptr, true) << "the form pauses what dialogs pause";
  std::vector<std::string> handlers;
  // Only the first 13 handlers are compared, in order, so more may follow them.
  for (int i = 0; i < form->getHandlers().getCount() && i < 13; ++i)
    handlers.push_back(form->getHandlers().at(i)->getName());
  EXPECT_EQ(handlers, (std::vector<std::string>{"UpdateAreaInfo", "ShowArea", "ShowAffects", "ShowScores", "ShowQuests",
                                                "TurnCCW", "TurnCW", "ToggleCamping", "Flee", "ToggleDesigner",
                                                "Minimize", "ShutDown", "OnControlSignal"}));
}

// A layout that lacks parts of the form: each missing part is named once in the
// log, and the form is built without it.
TEST(AreaFormLayout, EachPartTheLayoutLacksIsLoggedOnce) {
  CServiceBus bus;
  CUIManager manager;
  CGameClock clock;
  CUIService ui;
  // TitleLabel is the one part this layout has, which is why it is absent from the expected list.
  DescriptionText layout("AreaForm:AreaForm(0, 0, 240, 320) { TitleLabel:Label(0, 0, 100, 12, \"\"); }\n");
  LogCapture log;
  auto* form = dynamic_cast<CAreaForm*>(manager.createForm(layout.node("AreaForm")));
  ASSERT_NE(form, nullptr);
  std::vector<std::string> missing;
  for (const std::string& line : log.text())
    if (line.rfind("AreaForm: no part ", 0) == 0) missing.push_back(line.substr(18, line.find(',') - 18));
  // The whole list is compared, so a part logged twice or in another order would fail too.
  EXPECT_EQ(missing, (std::vector<std::string>{"TaskBar", "PartyBar", "EnemyBar", "AffectButton", "CampingButton",
                                                "FleeButton", "DesignerButton", "ShortcutBar", "TaskFrame", "TaskLabel",
                                                "DesignerFrame", "CampingFrame", "AutoFrame", "SkillNote", "ControlBar",
                                                "UserControls"}));
  delete form;
}

// The program's own layout names every child the form looks for, and its buttons
// reach the form's handlers.
TEST(AreaFormLayout, TheProgramsLayoutHoldsEveryPartAndConnectsItsButtons) {
  // Reads a whole file as text; a file that cannot be opened gives an empty text.
  auto read = [](const char* name) {
    std::ifstream in(std::string(VELDMARIS_PROGRAM_FOLDER) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  CServiceBus bus;
  CUIManager manager;
  CGameClock clock;
  CUIService ui;
  AreaFormGame game;
  DescriptionText classes(read("Interface.dat"));
  DescriptionText layout(read("AreaForm.dat"));
  manager.loadClasses(classes.node("Classes"));
  auto* form = dynamic_cast<CAreaForm*>(manager.createForm(layout.node("AreaForm")));
  ASSERT_NE(form, nullptr);
  for (const char* name : {"TitleLabel", "TaskBar", "PartyBar", "EnemyBar", "AffectButton", "CampingButton",
                           "FleeButton", "DesignerButton", "ShortcutBar", "TaskFrame", "TaskLabel", "DesignerFrame",
                           "CampingFrame", "AutoFrame", "SkillNote", "ControlBar", "UserControls"})
    EXPECT_NE(form->findChild(name, nullptr), nullptr) << name;
  EXPECT_EQ(form->userControls().getCount(), 4);
  auto* camping = dynamic_cast<CButton*>(form->findChild("CampingButton", nullptr));
  auto* designer = dynamic_cast<CButton*>(form->findChild("DesignerButton", nullptr));
  ASSERT_TRUE(camping && designer);
  camping->press();
  EXPECT_TRUE(form->isCamping());
  // No character is set here, so the button is enabled by hand. The press then tests only that it
  // reaches the handler.
  designer->setEnabled(true);
  designer->press();
  EXPECT_TRUE(form->isDesigning());
  form->reset();
}

// ---- area and character ----

TEST_F(AreaFormTest, SettingTheAreaAgainKeepsTheCharacterAndOnlyClosesSpeechANewOneIsAnnounced) {
  CArea* meadow = area("Meadow");
  CArea* ford = area("Ford");
  form->setArea(meadow);
  Hero* hero = standing(meadow, 5);
  Hero* other = standing(meadow, 6, 2, 2);
  form->setCharacter(hero);
  hero->say("Hello");
  other->say("Hi");
  ASSERT_EQ(ui.openSpeeches, 2);
  // Drops the event for Meadow, so that the list shows only what the next calls send.
  listener.heard.clear();
  // An origin the form would hardly choose by itself: if it is still there after setArea, the view
  // was not scrolled again.
  gAreaView->scrollTo(CPoint(12, -7), false);

  // The same area again. The character, the scroll position and the listener's list stay
  // untouched, but both speech panels close.
  form->setArea(meadow);
  EXPECT_EQ(form->character(), hero);
  EXPECT_EQ(gAreaView->scrollOrigin(), CPoint(12, -7));
  EXPECT_EQ(ui.openSpeeches, 0);
  EXPECT_TRUE(listener.heard.empty());

  form->setArea(ford);
  EXPECT_EQ(form->area(), ford);
  EXPECT_EQ(gAreaView->area(), ford);
  EXPECT_EQ(form->character(), nullptr) << "a new area drops the character";
  form->setArea(nullptr);
  // One event for Ford and one with serial 0 for no area; setting Meadow a second time added none.
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"area " + std::to_string(ford->id().getSerial()), "area 0"}));
  EXPECT_STREQ(control("TitleLabel")->getCaption(), "(no area selected)");
}

TEST_F(AreaFormTest, TheTitleShowsTheAreaAndTheAffectButtonOnlyWhenTheGameReportsAnAffect) {
  CArea* meadow = area("Meadow");
  CArea* ford = area("Ford");
  // Keyed by the serial word, as the game service looks it up.
  game.affects[ford->id().getSerial()] = 2;
  struct Case {
    CArea* area;
    bool failing;
    const char* title;
    bool button;
  } cases[] = {
      {meadow, false, "Meadow", false},
      {ford, false, "Ford", true},
      {ford, true, "Ford", false},  // a refused request shows no affects
      {nullptr, false, "(no area selected)", false},
  };
  for (const Case& c : cases) {
    game.failing.clear();
    if (c.failing) game.failing.insert(rtGameAreaAffects);
    form->setArea(c.area);
    // Called explicitly because the third row sets the area that is already shown, and the title
    // and button are to follow the game's answer of this row.
    form->UpdateAreaInfo();
    EXPECT_STREQ(control("TitleLabel")->getCaption(), c.title);
    EXPECT_EQ(control("AffectButton")->isShowing(false), c.button) << c.title;
  }
}

TEST_F(AreaFormTest, TheDesignerButtonIsEnabledOnlyForACharacterTheGameKeepsInTheCurrentArea) {
  CArea* meadow = area("Meadow");
  CArea* ford = area("Ford");
  form->setArea(meadow);
  Hero* here = standing(meadow, 5);
  Hero* visitor = standing(meadow, 6, 2, 2);
  // Both characters stand in Meadow, but the game keeps the second one in Ford. Where a character
  // stands therefore does not decide about the button.
  game.homes[5] = meadow->id();
  game.homes[6] = ford->id();

  form->setCharacter(here);
  EXPECT_TRUE(control("DesignerButton")->isEnabled(false));
  button("DesignerButton")->press();
  ASSERT_TRUE(form->isDesigning());
  EXPECT_EQ(gAreaView->mode(), CAreaView::vmBasic);
  EXPECT_TRUE(button("DesignerButton")->isDown());
  EXPECT_TRUE(control("DesignerFrame")->isShowing(false));

  // Changing the character has to undo everything the press switched on: the mode of the view, the
  // pressed button and the frame.
  form->setCharacter(visitor);
  EXPECT_FALSE(control("DesignerButton")->isEnabled(false));
  EXPECT_FALSE(form->isDesigning()) << "designer mode is left with the button";
  EXPECT_EQ(gAreaView->mode(), CAreaView::vmPlay);
  EXPECT_FALSE(button("DesignerButton")->isDown());
  EXPECT_FALSE(control("DesignerFrame")->isShowing(false));

  form->setCharacter(nullptr);
  EXPECT_FALSE(control("DesignerButton")->isEnabled(false));
}

TEST_F(AreaFormTest, ACharacterInAnotherAreaTakesTheViewThereAndItScrollsOntoHimSmoothly) {
  CArea* meadow = area("Meadow");
  CArea* ford = area("Ford");
  form->Open();
  form->setArea(meadow);
  Hero* traveller = standing(ford, 5, 3, 2);
  // Only the view follows the character. The form's own area stays Meadow, so the two differ from
  // here on.
  form->setCharacter(traveller);
  EXPECT_EQ(form->area(), meadow) << "the form's area stays";
  EXPECT_EQ(gAreaView->area(), ford);
  EXPECT_EQ(gAreaView->smoothSteps(), 3) << "a smooth scroll is under way";
  // Enough time for all three steps of the scroll.
  pass(300);
  EXPECT_EQ(gAreaView->smoothSteps(), 0);
  // The middle of the character's cell is the middle of the view.
  CPoint middle(int16_t(3 * 8 + 4), int16_t(2 * 8 + 4));
  // Cell (3, 2) with 8 pixels a cell has its middle at (3 * 8 + 4, 2 * 8 + 4) = (28, 20). The view
  // of 240 x 286 has its middle at (120, 143), where that point must appear.
  EXPECT_EQ(gAreaView->cellToScreen(middle),
            CPoint(int16_t(gAreaView->getWidth() / 2), int16_t(gAreaView->getHeight() / 2)));
}

TEST_F(AreaFormTest, TheTurnsTurnTheAreaViewWhileItIsShown) {
  form->TurnCW();
  EXPECT_EQ(gAreaView->rotation(), 1);
  form->TurnCCW();
  form->TurnCCW();
  // One turn back from 1 gives 0 and the next wraps round to 3, so the rotation stays within 0 to
  // 3.
  EXPECT_EQ(gAreaView->rotation(), 3);
  // A hidden view ignores the turn, so the rotation keeps its value.
  gAreaView->hide();
  form->TurnCW();
  EXPECT_EQ(gAreaView->rotation(), 3);
}

TEST_F(AreaFormTest, TheWorldReachesTheFormThroughTheUIService) {
  CArea* meadow = area("Meadow");
  CGameInterface& link = CGameInterface::current();
  // The World knows only the interface, so the test goes through it and checks the form behind it.
  ASSERT_EQ(&link, &ui);
  link.setShownArea(meadow);
  EXPECT_EQ(form->area(), meadow);
  EXPECT_EQ(link.shownArea(), meadow);
  Hero* hero = standing(meadow, 5);
  link.setControlledCharacter(hero);
  EXPECT_EQ(form->character(), hero);
  EXPECT_TRUE(hero->isControlled());
  link.setControlledCharacter(nullptr);
  EXPECT_EQ(form->character(), nullptr);
  link.toggleCamping();
  EXPECT_TRUE(link.isCamping());
  form->battleStart(nullptr);
  EXPECT_TRUE(link.inBattle());
}

// ---- camping ----

TEST_F(AreaFormTest, ARefusedCampingRequestLeavesTheButtonReleasedAndNoTimer) {
  game.failing.insert(rtGameCamping);
  // The press has already put the button down when the game refuses, so the form has to release it
  // again. That release must not count as another click, or a second request would be noted.
  button("CampingButton")->press();
  EXPECT_FALSE(form->isCamping());
  EXPECT_FALSE(button("CampingButton")->isDown());
  EXPECT_EQ(form->getTimer(), nullptr);
  EXPECT_FALSE(control("CampingFrame")->isShowing(false));
  EXPECT_EQ(game.lines, std::vector<std::string>{"camping 1 0"}) << "asked once, for no character";
}

TEST_F(AreaFormTest, TenSecondsOfCampingAddAHundredGameMinutesToTheClocksOwnProgress) {
  clock.start();
  button("CampingButton")->press();
  ASSERT_TRUE(form->isCamping());
  EXPECT_TRUE(button("CampingButton")->isDown());
  EXPECT_TRUE(control("CampingFrame")->isShowing(false));
  // In these 10000 ms the clock steps every 50 ms and camping adds a minute every 100 ms. That
  // makes 400,000 + 6,000,000 = 6,400,000 ms of game time.
  pass(10000);
  // 200 clock steps of 2 s each, and 100 camping minutes.
  EXPECT_EQ(clock.time(), 200u * 2000u + 100u * 60000u);

  button("CampingButton")->toggle();  // as a second pen down on it
  EXPECT_FALSE(form->isCamping());
  EXPECT_FALSE(button("CampingButton")->isDown());
  EXPECT_EQ(form->getTimer(), nullptr);
  uint32_t before = clock.time();
  pass(1000);
  // 1000 ms at 50 ms a step are 20 steps. Any camping minute still being added would show here as
  // a further 60000.
  EXPECT_EQ(clock.time() - before, 20u * 2000u) << "the clock alone";
  EXPECT_EQ(game.lines, (std::vector<std::string>{"camping 1 0", "camping 0 0"}));
}

TEST_F(AreaFormTest, CampingStartsAStoppedClockAndAddsNothingWhileTheClockStands) {
  // The clock was never started in this test; the press alone sets it running.
  button("CampingButton")->press();
  EXPECT_TRUE(clock.isRunning());
  // Camping is still on, but a stopped clock must not be moved by the camping timer either.
  clock.stop();
  uint32_t before = clock.time();
  pass(1000);
  EXPECT_EQ(clock.time(), before);
}

TEST_F(AreaFormTest, CampingToggledWhilePausedStillShowsOnTheDisabledButton) {
  form->pause(true);
  // The handler is called directly, as a disabled button takes no press. The form then sets the
  // look of the button itself, and this must not run the handler again: the two toggles leave just
  // two lines.
  form->ToggleCamping();
  EXPECT_TRUE(form->isCamping());
  EXPECT_TRUE(button("CampingButton")->isDown());
  EXPECT_FALSE(button("CampingButton")->isEnabled(false));
  form->ToggleCamping();
  EXPECT_FALSE(button("CampingButton")->isDown());
  EXPECT_EQ(game.lines, (std::vector<std::string>{"camping 1 0", "camping 0 0"})) << "no click asked again";
  form->pause(false);
}

// ---- pauses ----

TEST_F(AreaFormTest, NestedPausesStopTheClockUntilTheLastReleaseRestoresItsState) {
  // Both starting states are needed: the last release restores what the clock did before, so a
  // clock that stood must not be started by it.
  for (bool running : {true, false}) {
    if (running)
      clock.start();
    else
      clock.stop();
    form->pause(true);
    EXPECT_FALSE(clock.isRunning());
    EXPECT_FALSE(control("CampingButton")->isEnabled(false));
    // The depth goes 1, 2, 1, 0. The clock's state has to be remembered at the first pause only,
    // because at the second the clock is already stopped.
    form->pause(true);
    form->pause(false);
    EXPECT_FALSE(clock.isRunning()) << "one pause is still on";
    EXPECT_FALSE(control("CampingButton")->isEnabled(false));
    form->pause(false);
    EXPECT_EQ(clock.isRunning(), running);
    EXPECT_TRUE(control("CampingButton")->isEnabled(false));
    EXPECT_EQ(form->pauseDepth(), 0);
  }
  // The depth must not fall below 0, or the next pause would only bring it back to 0 and stop
  // nothing.
  form->pause(false);
  EXPECT_EQ(form->pauseDepth(), 0) << "an unmatched release is ignored";
}

// Checks the clock inside the dialog's loop, then closes the dialog.
class WhileShown : public CSystemEvent {
 public:
  WhileShown(CForm& dialog, std::vector<bool>& running) : mDialog(dialog), mRunning(running) {}
  bool dispatch() override {
    mRunning.push_back(gGameClock->isRunning());
    // Closing the dialog is what ends its loop; without it run would not return.
    mDialog.Close();
    return true;
  }

 private:
  CForm& mDialog;
  std::vector<bool>& mRunning;
};

TEST_F(AreaFormTest, AUserDialogOverTheFormStopsARunningClockUntilItCloses) {
  clock.start();
  CStringArray options;
  options.appendText("OK");
  std::vector<bool> running;
  {
    CUserDialog dialog("Sign", "Inn ahead", options);
    // Posted before run, since run blocks until the dialog closes. The event waits in the queue
    // and is dispatched by the dialog's own loop.
    manager.postEvent(new WhileShown(dialog, running));
    dialog.run();
  }
  // A single false shows that the event ran once and that the clock stood while the dialog was up.
  EXPECT_EQ(running, std::vector<bool>{false});
  EXPECT_TRUE(clock.isRunning());
  EXPECT_EQ(form->pauseDepth(), 0);
}

// ---- battle ----

TEST_F(AreaFormTest, BattleStartAndEndSwitchTheFleeAndCampingButtons) {
  form->pause(true);  // the camping button is off meanwhile
  form->battleStart(nullptr);
  EXPECT_TRUE(form->inBattle());
  EXPECT_TRUE(control("FleeButton")->isEnabled(false));
  // The start of a battle enables the button although the pause is still on, and so does the end
  // of the battle below, within a second pause.
  EXPECT_TRUE(control("CampingButton")->isEnabled(false));
  form->pause(true);
  form->battleEnd();
  EXPECT_FALSE(form->inBattle());
  EXPECT_FALSE(control("FleeButton")->isEnabled(false));
  EXPECT_TRUE(control("CampingButton")->isEnabled(false));
  // Two pauses were made, so two releases bring the depth back to 0.
  form->pause(false);
  form->pause(false);
}

TEST_F(AreaFormTest, ABattleStartedByTheShownPartyChangesNothingOneByAStrangerStartsIt) {
  CArea* meadow = area("Meadow");
  form->setArea(meadow);
  Hero* hero = standing(meadow, 5);
  Hero* friendly = standing(meadow, 6, 2, 1);
  Hero* stranger = standing(meadow, 7, 3, 3);
  // Hero and friendly share a party and the stranger leads one of his own. The form compares the
  // starter of the battle with the party of the character it shows.
  parties.emplace_back(new CParty(hero));
  parties.back()->addMember(friendly);
  parties.emplace_back(new CParty(stranger));
  form->setCharacter(hero);

  form->battleStartedBy(friendly);
  EXPECT_FALSE(form->inBattle());
  EXPECT_FALSE(control("FleeButton")->isEnabled(false));
  form->battleStartedBy(stranger);
  EXPECT_TRUE(form->inBattle());
  EXPECT_TRUE(control("FleeButton")->isEnabled(false));
}

TEST_F(AreaFormTest, FleeingAsksTheGameForTheCurrentArea) {
  CArea* meadow = area("Meadow");
  form->setArea(meadow);
  // Setting the area may have sent requests of its own; only the lines of the press are compared.
  game.lines.clear();
  // The button is disabled outside a battle, so one has to begin before the press can work.
  form->battleStart(nullptr);
  button("FleeButton")->press();
  button("FleeButton")->release();
  // The ask=1 shows that the form marked the request as a question before executing it.
  EXPECT_EQ(game.lines, std::vector<std::string>{"flee " + std::to_string(meadow->id().getSerial()) + " ask=1"});
}

TEST_F(AreaFormTest, MinimizingStopsTheClockAndShuttingDownEndsTheLoop) {
  clock.start();
  form->Minimize();
  EXPECT_FALSE(clock.isRunning());
  EXPECT_FALSE(manager.isShuttingDown());
  form->ShutDown();
  EXPECT_TRUE(manager.isShuttingDown());
}

// ---- user controls and reset ----

TEST_F(AreaFormTest, UserControlsAreHandedOutInOrderUntilTheLayoutHasNoneLeft) {
  // A writable array, so that the text can be changed after it was handed over. Had the form kept
  // the pointer, the caption would change with it.
  char caption[] = "Pull the lever";
  EXPECT_TRUE(form->addUserControl(caption));
  caption[0] = 'X';
  EXPECT_TRUE(form->addUserControl("Leave"));
  // The layout has two user controls, so the third call is refused and leaves the first two as
  // they are.
  EXPECT_FALSE(form->addUserControl("One too many"));
  EXPECT_STREQ(control("First")->getCaption(), "Pull the lever") << "the caption is a copy";
  EXPECT_STREQ(control("Second")->getCaption(), "Leave");
  EXPECT_TRUE(control("UserControls")->isShowing(false));
  EXPECT_TRUE(control("Second")->isShowing(false));

  // Pressed in reverse order, so the index in the event is clearly the control's place in the list
  // and not a count of presses. The title label is no user control and gives -1.
  button("Second")->press();
  button("Second")->release();
  button("First")->press();
  button("First")->release();
  form->OnControlSignal(control("TitleLabel"));
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"signal 1", "signal 0", "signal -1"}));
}

TEST_F(AreaFormTest, ResetEndsBattleCampingAndDesignerMode) {
  CArea* meadow = area("Meadow");
  form->setArea(meadow);
  Hero* hero = standing(meadow, 5);
  // Set before setCharacter, because the form asks for the character's home at that moment and
  // enables the designer button by the answer.
  game.homes[5] = meadow->id();
  form->setCharacter(hero);
  button("DesignerButton")->press();
  form->battleStart(nullptr);
  button("CampingButton")->press();
  // All three modes must be on first, or the checks after the reset would pass without proving
  // anything.
  ASSERT_TRUE(form->isDesigning() && form->inBattle() && form->isCamping());

  form->reset();
  EXPECT_EQ(form->area(), nullptr);
  EXPECT_EQ(form->character(), nullptr);
  EXPECT_FALSE(form->inBattle());
  EXPECT_FALSE(form->isCamping());
  EXPECT_FALSE(form->isDesigning());
  EXPECT_FALSE(button("CampingButton")->isDown());
  EXPECT_FALSE(button("DesignerButton")->isDown());
  // The camping timer has to go as well, or it would keep moving the clock after the reset.
  EXPECT_EQ(form->getTimer(), nullptr);
}
