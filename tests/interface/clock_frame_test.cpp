// The clock frame in the area form's control bar, built from a small layout of its
// own: the World service owns the game clock and announces each of its changes, the
// UI service hands them to the area form, and a game service answers the camping
// requests (area_form_game.h). Time passes by ticking the UI manager. The program's
// own layout is shown at both screen sizes, one PNG of the control bar each.
#include "interface/clock_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "area_form_game.h"
#include "core/game_clock.h"
#include "core/host/host_system.h"
#include "core/memory_block.h"
#include "core/service_bus.h"
#include "core/string_table.h"
#include "core/system_event.h"
#include "interface/area_form.h"
#include "interface/task_kinds.h"
#include "interface/ui_service.h"
#include "support/description_text.h"
#include "support/headless_program.h"
#include "support/memory_settings.h"
#include "support/pen_input.h"
#include "support/program_folder.h"
#include "support/screen_picture.h"
#include "support/temp_folder.h"
#include "ui/button.h"
#include "ui/control_class.h"
#include "ui/label.h"
#include "ui/signal.h"
#include "ui/ui_manager.h"
#include "world/area.h"
#include "world/area_cell.h"
#include "world/character.h"
#include "world/world_events.h"
#include "world/world_service.h"

namespace {

// The seven buttons share two places. At x 0 stand the three pause buttons and at x 20 the four
// for playing and speed, so showing two of one place at once would draw them over each other. Each
// connection names a handler of the clock frame or, for camping, of the form. The label texts are
// the formats that the day, weekday, hour and minute are put into.
constexpr const char* kLayout =
    "DateTime:Strings {\n"
    "  Sunday(\"Sun.\"); Monday(\"Mon.\"); Tuesday(\"Tue.\"); Wednesday(\"Wed.\"); Thursday(\"Thu.\");\n"
    "  Friday(\"Fri.\"); Saturday(\"Sat.\"); AM(\"a.m.\"); PM(\"p.m.\");\n"
    "}\n"
    "AreaForm:AreaForm(0, 0, 240, 320) {\n"
    "  ControlBar:Frame(0, 280, 240, 40) {\n"
    "    ClockFrame:ClockFrame(0, 0, 240, 20) {\n"
    "      PauseButton:Button(0, 0, 20, 14) { .Connect(Frame.Pause); }\n"
    "      ActivePauseButton:Button(0, 0, 20, 14) { .Connect(Frame.Resume); }\n"
    "      FlashPauseButton:Button(0, 0, 20, 14) { .Hidden; .Connect(Frame.Resume); }\n"
    "      PlayButton:Button(20, 0, 20, 14) { .Connect(Frame.Resume); }\n"
    "      ActivePlayButton:Button(20, 0, 20, 14) { .Connect(Frame.FastSpeed); }\n"
    "      FastButton:Button(20, 0, 20, 14) { .Connect(Frame.Resume); }\n"
    "      ActiveFastButton:Button(20, 0, 20, 14) { .Connect(Frame.NormalSpeed); }\n"
    "      DateLabel:Label(40, 0, 100, 14, \"Day %d (%s)\");\n"
    "      TimeLabel:Label(140, 0, 100, 14, \"%d:%02d %s\");\n"
    "    }\n"
    "    CampingButton:Button(0, 20, 40, 14) { .Connect(Form.ToggleCamping); }\n"
    "  }\n"
    "}\n"
    "Designer:Designer(0, 0, 40, 40);\n";

// The order matters: showingButtons joins names in this order, so the expected strings list the
// pause place first and the speed place second.
constexpr const char* kButtons[] = {"PauseButton", "ActivePauseButton", "FlashPauseButton", "PlayButton",
                                    "ActivePlayButton", "FastButton", "ActiveFastButton"};

// The designer form as far as the UI service knows it: a form named "Designer"
// with a "refreshCharacters" handler.
class DesignerForm : public CForm {
 public:
  // The handler is registered under a name because the UI service knows the form only by that
  // name. The method just counts its calls, which lets a test tell one refresh from none or two.
  explicit DesignerForm(const CDescriptionNode& node) : CForm(flWindow, node) {
    addHandler(CMethodHandler::bind<&DesignerForm::refreshCharacters>("refreshCharacters", this));
  }
  void refreshCharacters() { ++refreshed; }
  int refreshed = 0;
};

// Notes each change of the clock as "clock runs" or "clock stops" among the game's
// lines, so that the order of camping and clock shows.
class ClockWatch : public CService {
 public:
  // Keeps a reference to the game's list and not a copy, so camping requests and clock changes
  // land in one list in the order they happen. The list must outlive this service.
  explicit ClockWatch(std::vector<std::string>& lines) : CService("ClockWatch"), mLines(lines) {}
  void onEvent(CBusEvent* event) override {
    if (event->getType() == etWorldClockChanged && gGameClock)
      mLines.push_back(gGameClock->isRunning() ? "clock runs" : "clock stops");
  }

 private:
  std::vector<std::string>& mLines;
};

class Hero : public CCharacter {
 public:
  explicit Hero(uint32_t serial) : CCharacter("NPC", 27) { setId(CUniqueId(7, serial)); }
  void draw() override {}
};

class ClockFrameTest : public ::testing::Test {
 protected:
  // Sets up the weekday names before the form that shows them, and registers the designer class so
  // that a test can create one. The form is opened and its control bar shown, because the tests
  // ask which buttons are visible.
  ClockFrameTest() {
    if (gStringTable) gStringTable->addSection(layout.root().findChild("DateTime"));
    manager.addFormClass(new CFormClassOf<DesignerForm>("Designer"));
    form = dynamic_cast<CAreaForm*>(manager.createForm(layout.node("AreaForm")));
    // A fatal assertion cannot be used in a constructor, so a missing form only ends the setup
    // here and SetUp reports it.
    if (!form) return;
    form->Open();
    form->controlBar()->show();
  }
  ~ClockFrameTest() override {
    // The destructor's body runs before the members are destroyed, so the form is reset while the
    // World, the services and the manager still exist.
    if (form) form->reset();
  }

  void SetUp() override {
    ASSERT_NE(form, nullptr);
    ASSERT_NE(gClockFrame, nullptr);
    ASSERT_NE(gGameClock, nullptr) << "the World service's clock";
  }

  CButton* button(const char* name) const { return dynamic_cast<CButton*>(form->findChild(name, nullptr)); }
  // Gives a text for a missing label too, so that a comparison fails with a readable value instead
  // of going through a null pointer.
  const char* shown(const char* label) const {
    auto* found = dynamic_cast<CLabel*>(form->findChild(label, nullptr));
    return found ? found->getShownText() : "<none>";
  }
  // The buttons showing, in layout order, joined by spaces.
  std::string showingButtons() const {
    std::string names;
    for (const char* name : kButtons)
      if (button(name) && button(name)->isShowing(false)) names += (names.empty() ? "" : " ") + std::string(name);
    return names;
  }
  // Works the button directly, without the pen or its place on the screen. Tests that depend on
  // the pen being held use penAt instead.
  void click(const char* name) {
    CButton* target = button(name);
    ASSERT_NE(target, nullptr) << name;
    target->press();
    target->release();
  }
  void pass(uint32_t ms) { passTicks(manager, ms); }
  void penAt(CControl* control, bool down) {
    CPoint at = control->getScreenRect().center();
    if (down)
      penDown(manager, at);
    else
      penUp(manager, at);
  }

  // Members are built in this order and destroyed in reverse. The memory and the bus come before
  // what uses them, and game comes before watch, which holds a reference to its lines.
  CHostMovableMemory memory;
  CServiceBus bus;
  CUIManager manager;
  CUIService ui;
  AreaFormGame game;
  ClockWatch watch{game.lines};
  CWorldService world;
  MemorySettings settings;
  DescriptionText layout{kLayout};
  CAreaForm* form = nullptr;
};

}  // namespace

// ---- the clock shown ----

TEST_F(ClockFrameTest, TheLabelsShowTheWeekdayFromTheTableAndTheHourOnTheTwelveHourDial) {
  // Day 1 is a Sunday, so the weekday is (day - 1) % 7 counted from Sunday: day 10 gives 2,
  // Tuesday, and day 7 gives 6, Saturday. Hours 0 and 12 both show as 12, and 23 shows as 11 p.m.
  // Minutes keep two digits, as in 12:05.
  struct Case {
    uint16_t day;
    uint8_t hour, minute;
    const char *date, *time;
  } cases[] = {
      {1, 0, 0, "Day 1 (Sun.)", "12:00 a.m."},
      {8, 12, 5, "Day 8 (Sun.)", "12:05 p.m."},
      {10, 23, 59, "Day 10 (Tue.)", "11:59 p.m."},
      {7, 11, 30, "Day 7 (Sat.)", "11:30 a.m."},
  };
  for (const Case& c : cases) {
    // Setting the time is a change of the clock the World announces.
    gGameClock->setTime(c.day, c.hour, c.minute, 0);
    EXPECT_STREQ(shown("DateLabel"), c.date);
    EXPECT_STREQ(shown("TimeLabel"), c.time);
  }
}

TEST_F(ClockFrameTest, OnlyTheWorldsClockEventMovesTheLabels) {
  gGameClock->setTime(2, 9, 15, 0);
  ASSERT_STREQ(shown("TimeLabel"), "9:15 a.m.");
  // From here the clock still moves, but its announcement does not go out, so a label that changed
  // now would have got its time some other way.
  world.blockEventType(etWorldClockChanged);
  gGameClock->setTime(2, 10, 0, 0);
  EXPECT_STREQ(shown("TimeLabel"), "9:15 a.m.") << "nothing else updates the panel";
  world.unblockEventType(etWorldClockChanged);
  // Adds 90 minutes in milliseconds. The result of 11:30 counts from 10:00, so the blocked change
  // did reach the clock, and one announcement is enough for the labels to catch up.
  gGameClock->advance(90 * 60000u);
  EXPECT_STREQ(shown("TimeLabel"), "11:30 a.m.");
  EXPECT_STREQ(shown("DateLabel"), "Day 2 (Mon.)");
}

TEST_F(ClockFrameTest, OneButtonOfEachSlotShowsTheClocksStateAndSpeed) {
  // The pause place depends only on whether the clock runs. The other place depends on both: speed
  // 5 picks the Fast pair and speed 1 the Play pair, and the Active one of the pair shows while
  // the clock runs.
  struct Case {
    bool running;
    uint8_t speed;
    const char* showing;
  } cases[] = {
      {true, 1, "PauseButton ActivePlayButton"},
      {true, 5, "PauseButton ActiveFastButton"},
      {false, 1, "ActivePauseButton PlayButton"},
      {false, 5, "ActivePauseButton FastButton"},
  };
  for (const Case& c : cases) {
    gGameClock->setSpeed(c.speed);
    if (c.running)
      gGameClock->start();
    else
      gGameClock->stop();
    EXPECT_EQ(showingButtons(), c.showing) << "running " << c.running << ", speed " << int(c.speed);
  }
}

// ---- the handlers ----

TEST_F(ClockFrameTest, EachButtonEndsCampingFirstThenChangesTheClock) {
  // The lines give the order as well as the content: the request that ends camping must come
  // before the change of the clock. FastButton resumes and keeps speed 5, while the two Active
  // buttons change the speed and leave the clock running.
  struct Case {
    bool running;
    uint8_t speed;
    const char* button;
    bool runsAfter;
    uint8_t speedAfter;
    std::vector<std::string> lines;
    const char* showing;
  } cases[] = {
      {true, 1, "PauseButton", false, 1, {"camping 0 0", "clock stops"}, "ActivePauseButton PlayButton"},
      {false, 1, "PlayButton", true, 1, {"camping 0 0", "clock runs"}, "PauseButton ActivePlayButton"},
      {false, 5, "FastButton", true, 5, {"camping 0 0", "clock runs"}, "PauseButton ActiveFastButton"},
      // A new speed is no change the clock announces: the frame shows it itself.
      {true, 1, "ActivePlayButton", true, 5, {"camping 0 0"}, "PauseButton ActiveFastButton"},
      {true, 5, "ActiveFastButton", true, 1, {"camping 0 0"}, "PauseButton ActivePlayButton"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    gGameClock->setSpeed(c.speed);
    form->ToggleCamping();
    // ToggleCamping switches between on and off, so this holds only if the click of the case
    // before really ended camping.
    ASSERT_TRUE(form->isCamping());
    // Stops the clock after camping has begun and before the lines are cleared, so the list
    // compared below holds only what the click itself causes.
    if (!c.running) gGameClock->stop();
    game.lines.clear();
    click(c.button);
    EXPECT_FALSE(form->isCamping());
    EXPECT_EQ(game.lines, c.lines);
    EXPECT_EQ(gGameClock->isRunning(), c.runsAfter);
    EXPECT_EQ(gGameClock->speed(), c.speedAfter);
    EXPECT_EQ(showingButtons(), c.showing);
  }
}

// ---- pauses and flashing ----

TEST_F(ClockFrameTest, TheFormsPauseDisablesEveryButtonUntilTheLastRelease) {
  // Counts over all seven buttons, including those not showing, since a button that comes into
  // view during a pause must be disabled too.
  auto enabled = [&] {
    int count = 0;
    for (const char* name : kButtons) count += button(name)->isEnabled(false);
    return count;
  };
  form->pause(true);
  // Pauses are counted: two calls need two releases, so the first release must leave the buttons
  // disabled.
  form->pause(true);
  EXPECT_EQ(enabled(), 0);
  form->pause(false);
  EXPECT_EQ(enabled(), 0) << "still paused once";
  form->pause(false);
  EXPECT_EQ(enabled(), 7);
}

TEST_F(ClockFrameTest, AStoppedClockFlashesThePauseButtonUntilTheClockRunsAgain) {
  gGameClock->start();
  form->pauseClock();
  EXPECT_FALSE(gGameClock->isRunning());
  // The flash changes every 500 ms. It begins with ActivePauseButton, turns to FlashPauseButton at
  // 500, goes back at 1000 and turns again at 1500. The button in the speed place takes no part in
  // it.
  ASSERT_TRUE(gClockFrame->isFlashing());
  EXPECT_EQ(showingButtons(), "ActivePauseButton PlayButton");
  pass(500);
  EXPECT_EQ(showingButtons(), "FlashPauseButton PlayButton");
  pass(500);
  EXPECT_EQ(showingButtons(), "ActivePauseButton PlayButton");
  // Brings the flash back to the phase in which FlashPauseButton shows, so resuming has to take
  // that button away as well as end the flashing.
  pass(500);
  form->resumeClock();
  EXPECT_FALSE(gClockFrame->isFlashing());
  EXPECT_EQ(showingButtons(), "PauseButton ActivePlayButton");
  // Two more periods pass, which would show a flash timer that was still running.
  pass(1000);
  EXPECT_EQ(showingButtons(), "PauseButton ActivePlayButton");
}

TEST_F(ClockFrameTest, AFlashingButtonHeldByThePenStaysAndItsReleaseResumes) {
  form->pauseClock();
  pass(500);
  ASSERT_EQ(showingButtons(), "FlashPauseButton PlayButton");
  penAt(button("FlashPauseButton"), true);
  // Three periods pass with the pen down. Without the hold, the button would be swapped out under
  // the pen and its release could not resume the clock.
  pass(1500);
  EXPECT_EQ(showingButtons(), "FlashPauseButton PlayButton");
  // Lifting the pen over the button counts as a click, which calls Resume through the layout's
  // connection and ends the flashing with it.
  penAt(button("FlashPauseButton"), false);
  EXPECT_TRUE(gGameClock->isRunning());
  EXPECT_FALSE(gClockFrame->isFlashing());
  EXPECT_EQ(showingButtons(), "PauseButton ActivePlayButton");
}

// ---- the World's new characters ----

TEST_F(ClockFrameTest, ANewCharacterRefreshesTheDesignersListOnlyInSystemMode) {
  auto* designer = dynamic_cast<DesignerForm*>(manager.createForm(layout.node("Designer")));
  ASSERT_NE(designer, nullptr);
  CAreaCreation record;
  record.name = "Meadow";
  record.columns = 2;
  record.rows = 2;
  CArea* meadow = CArea::create(record);
  ASSERT_NE(meadow, nullptr);
  // The area gets all four of its cells before the hero is placed on (1, 1).
  for (uint8_t c = 0; c < 2; ++c)
    for (uint8_t r = 0; r < 2; ++r) meadow->makeCell(c, r);
  world.addArea(meadow);
  auto* hero = new Hero(1);
  ASSERT_TRUE(hero->moveTo(meadow, CCellPos(1, 1), 4));

  world.sendEvent(new CWorldCharacterCreatedEvent(hero));
  EXPECT_EQ(designer->refreshed, 0) << "not in system mode";
  // The event is the same as before, and only this setting differs, so the refresh that follows is
  // due to it.
  settings.setBoolean("System", true);
  world.sendEvent(new CWorldCharacterCreatedEvent(hero));
  EXPECT_EQ(designer->refreshed, 1);
  // An event without a character must be passed over even in system mode, so the count stays at 1.
  world.sendEvent(new CWorldCharacterCreatedEvent(nullptr));
  EXPECT_EQ(designer->refreshed, 1) << "a character not found";
  settings.setBoolean("System", false);
  // The designer was created in this test and is not the fixture's form, so it is deleted here
  // while the manager still exists.
  delete designer;
}

// ---- the program's layout ----

TEST(ClockFrameProgram, TheControlBarShowsTheClockAtBothSizes) {
  // Runs without the fixture, because the program brings up its own manager, services and layout.
  // Each entry pairs a program folder with the screen width it is made for.
  struct Folder {
    const char *tag, *path;
    int width;
  } folders[] = {{"240", VELDMARIS_PROGRAM_FOLDER, 240}, {"480", VELDMARIS_FOLDER_480, 480}};
  for (const Folder& folder : folders) {
    SCOPED_TRACE(folder.tag);
    TempFolder home;
    // The program runs on a copy in a temporary folder, so that nothing it writes ends up in the
    // program folder itself.
    ASSERT_TRUE(copyProgramFolder(folder.path, home.path()));
    HeadlessProgram program;
    ASSERT_TRUE(program.start(home.path(), folder.width, true));
    ASSERT_TRUE(gAreaForm && gClockFrame && gClockTask && gGameClock);
    ASSERT_EQ(gClockFrame->getParent(), gAreaForm->controlBar());
    for (const char* name : kButtons) EXPECT_NE(dynamic_cast<CButton*>(gClockFrame->findChild(name, nullptr)), nullptr) << name;
    gAreaForm->show();
    gClockTask->activate();
    // The taps below begin with ActivePlayButton, which shows only while the clock runs at speed
    // 1.
    gGameClock->setSpeed(1);
    // Shown once before: the new texts replace the old ones on the screen.
    gGameClock->setTime(7, 22, 58, 0);
    gUIManager->redraw();
    gGameClock->setTime(8, 15, 7, 0);
    auto* date = dynamic_cast<CLabel*>(gClockFrame->findChild("DateLabel", nullptr));
    auto* time = dynamic_cast<CLabel*>(gClockFrame->findChild("TimeLabel", nullptr));
    ASSERT_TRUE(date && time);
    // These formats come from the program's layout and differ from those of the small one above.
    // Day 8 is again a Sunday, (8 - 1) % 7 = 0, and 15:07 becomes 3:07.
    EXPECT_STREQ(date->getShownText(), "Day 8, Sunday");
    EXPECT_STREQ(time->getShownText(), "3:07 pm");

    // The layout's connections: pause, speed up, back to normal, resume.
    auto* pause = dynamic_cast<CButton*>(gClockFrame->findChild("PauseButton", nullptr));
    gGameClock->start();
    // Accepts only a button that is showing, so each tap also checks that the one before it
    // brought up the right button. A failed assertion leaves just the lambda, and the checks after
    // the call still run.
    auto tap = [](const char* name) {
      auto* target = dynamic_cast<CButton*>(gClockFrame->findChild(name, nullptr));
      ASSERT_TRUE(target && target->isShowing(true)) << name;
      target->press();
      target->release();
    };
    tap("ActivePlayButton");
    EXPECT_EQ(gGameClock->speed(), 5);
    tap("ActiveFastButton");
    EXPECT_EQ(gGameClock->speed(), 1);
    tap("PauseButton");
    EXPECT_FALSE(gGameClock->isRunning());
    EXPECT_FALSE(pause->isShowing(false));

    // Draws the stopped state before the screen is read, so the picture shows the bar as it is
    // after the pause.
    gUIManager->redraw();
    Screenshot shot;
    ASSERT_TRUE(readScreen(gAreaForm->controlBar()->getScreenRect(), shot));
    std::string path = std::string(VELDMARIS_FRAMES_OUTPUT) + "/ControlBar-" + folder.tag + ".png";
    EXPECT_TRUE(host::savePng(path.c_str(), shot.pixels.data(), shot.width, shot.height, shot.width)) << path;
    tap("ActivePauseButton");
    EXPECT_TRUE(gGameClock->isRunning());
    // The form, the frame and the clock are reached through globals, so this program has to end
    // before the next folder starts its own.
    program.stop();
  }
}
