// The tasks on the program's own data (flow_program.h): the task bar of the area
// form, the icons of "Tasks" and what each task switches.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/system_event.h"
#include "flow_program.h"
#include "interface/area_form.h"
#include "interface/shortcut_bar.h"
#include "interface/task.h"
#include "interface/task_bar.h"
#include "interface/task_kinds.h"
#include "media/canvas.h"
#include "media/drawable.h"
#include "media/graphics.h"
#include "media/sound_manager.h"
#include "core/strings.h"
#include "ui/user_dialog.h"

namespace {

// Clears the dialog hook after each test and gives the tests one way to tap a task through its
// icon.
class TaskTest : public FlowProgramTest {
 protected:
  void TearDown() override {
    // The hook keeps a pointer to a Menu local to the test body, which is gone by now, so it is
    // cleared before the base class tears the program down.
    setUserDialogHook(nullptr, nullptr);
    FlowProgramTest::TearDown();
  }
  // The result is the icon's own answer to the pen, so false means that it did not take the tap.
  static bool tap(CTask* task) { return task->icon()->penDown(CPenEvent(CPoint(1, 1))); }
};

// Answers the user dialog in the player's place: it writes down what the dialog would offer and
// returns the preset answer at once.
struct Menu {
  uint8_t answer = 4;
  std::vector<std::string> seen;
  // Static, because the hook is a plain function with an untyped pointer beside it; self must be
  // the Menu given to setUserDialogHook.
  static uint8_t answerWith(const char* caption, const char* text, const CStringArray& options, void* self) {
    auto* menu = static_cast<Menu*>(self);
    // Each dialog adds one "caption|text" entry and then its options, so a second dialog would
    // lengthen the list and fail a comparison with one menu.
    menu->seen.push_back(std::string(caption) + "|" + text);
    for (int i = 0; i < options.getCount(); ++i) menu->seen.push_back(options.textAt(i));
    return menu->answer;
  }
};

}  // namespace

TEST_F(TaskTest, TheProgramsTasksLinkTheirIconsInTheTaskBar) {
  ASSERT_TRUE(startFlow());
  ASSERT_NE(gTaskRegistry, nullptr);
  std::vector<std::string> factories, tasks;
  for (int i = 0; i < gTaskRegistry->factories().getCount(); ++i)
    factories.emplace_back(gTaskRegistry->factories().at(i)->name());
  for (int i = 0; i < gTaskRegistry->tasks().getCount(); ++i) tasks.emplace_back(gTaskRegistry->tasks().at(i)->name());
  const std::vector<std::string> built = {"Console", "Clock",    "Compass", "Card",  "Map",   "Journal",
                                          "Quest",   "Score",    "Shortcut", "Sound", "System"};
  EXPECT_EQ(factories, built) << "in the kinds' fixed order";
  EXPECT_EQ(tasks, built);
  EXPECT_EQ(gTaskRegistry->findFactory("Designer"), nullptr);
  EXPECT_EQ(gTaskRegistry->findFactory(nullptr), nullptr);

  auto* bar = dynamic_cast<CTaskBar*>(gAreaForm->taskBar());
  ASSERT_NE(bar, nullptr);
  // One more than the eleven tasks built: the "Designer" icon stands in the bar though no factory
  // or task has that name.
  EXPECT_EQ(bar->icons().getCount(), 12);
  for (int i = 0; i < gTaskRegistry->tasks().getCount(); ++i) {
    CTask* task = gTaskRegistry->tasks().at(i);
    SCOPED_TRACE(task->name());
    ASSERT_NE(task->icon(), nullptr);
    // The link must hold both ways, since the tap reaches the icon first and has to find its task
    // from there.
    EXPECT_EQ(task->icon()->task(), task);
    CDrawable* picture = gGraphicsRegistry->findDrawable((std::string("Tasks.") + task->name()).c_str());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(task->icon()->picture(), picture);
    EXPECT_EQ(task->icon()->getExtent(), picture->getSize());
    EXPECT_TRUE(task->isEnabled());
    EXPECT_FALSE(task->isActive());
  }
  // An icon without a task takes no tap.
  EXPECT_FALSE(bar->findIcon("Designer")->penDown(CPenEvent(CPoint(1, 1))));
}

TEST_F(TaskTest, ATapSwitchesAnEnabledTaskAndADisabledIconDoesNotTakeIt) {
  ASSERT_TRUE(startFlow());
  ASSERT_NE(gSoundTask, nullptr);
  EXPECT_TRUE(tap(gSoundTask));
  EXPECT_TRUE(gSoundTask->isActive());
  EXPECT_TRUE(gSoundManager->isEnabled());
  EXPECT_TRUE(tap(gSoundTask));
  EXPECT_FALSE(gSoundTask->isActive());
  EXPECT_FALSE(gSoundManager->isEnabled());

  gSoundTask->disable();
  // The refused tap must leave both the task and the sound manager as they were.
  EXPECT_FALSE(tap(gSoundTask));
  EXPECT_FALSE(gSoundTask->isActive());
  EXPECT_FALSE(gSoundManager->isEnabled());
  // Called directly, past the icon, so the task itself has to refuse and not just its icon.
  gSoundTask->activate();
  EXPECT_FALSE(gSoundTask->isActive()) << "a disabled task does not activate";
}

TEST_F(TaskTest, TheShortcutTaskShowsTheShortcutBarWhileActive) {
  ASSERT_TRUE(startFlow());
  CShortcutBar* bar = CShortcutBar::ofAreaForm();
  ASSERT_TRUE(gShortcutTask && bar);
  EXPECT_EQ(bar->slotCount(), 5);
  EXPECT_NE(bar->trashCan(), nullptr);
  EXPECT_FALSE(bar->isShowing(false));
  EXPECT_TRUE(tap(gShortcutTask));
  EXPECT_TRUE(bar->isShowing(false));
  EXPECT_TRUE(tap(gShortcutTask));
  EXPECT_FALSE(bar->isShowing(false));
}

TEST_F(TaskTest, ADisabledActiveClockHidesTheControlBarAndComesBackWhenEnabled) {
  ASSERT_TRUE(startFlow());
  CControl* bar = gAreaForm->controlBar();
  ASSERT_TRUE(gClockTask && bar);
  gClockTask->activate();
  EXPECT_TRUE(bar->isShowing(false));
  // Disabling an active task also deactivates it, and reactivates() remembers that it was active;
  // enable() relies on this to bring the bar back.
  gClockTask->disable();
  EXPECT_FALSE(bar->isShowing(false));
  EXPECT_FALSE(gClockTask->isActive());
  EXPECT_TRUE(gClockTask->reactivates());
  gClockTask->enable();
  EXPECT_TRUE(bar->isShowing(false));
  EXPECT_TRUE(gClockTask->isActive());

  // Inactive when disabled: it stays inactive when enabled again.
  gClockTask->deactivate();
  gClockTask->disable();
  gClockTask->enable();
  EXPECT_FALSE(gClockTask->isActive());
  EXPECT_FALSE(bar->isShowing(false));

  // The journal covers the area: the clock goes until the area shows again.
  gClockTask->activate();
  gJournalTask->activate();
  EXPECT_FALSE(gClockTask->isEnabled());
  EXPECT_FALSE(bar->isShowing(false));
  // The clock was active when the journal disabled it, so enabling it again also shows the bar; an
  // inactive clock would stay hidden, as checked above.
  gJournalTask->deactivate();
  EXPECT_TRUE(gClockTask->isEnabled());
  EXPECT_TRUE(bar->isShowing(false));
}

TEST_F(TaskTest, TheQuestAndScoreTasksRunOnceAndAreInactiveAgain) {
  ASSERT_TRUE(startFlow());
  // The casts to the base class give the braced list one element type.
  for (CTask* task : {static_cast<CTask*>(gQuestTask), static_cast<CTask*>(gScoreTask)}) {
    ASSERT_NE(task, nullptr);
    SCOPED_TRACE(task->name());
    EXPECT_TRUE(tap(task));
    EXPECT_FALSE(task->isActive());
    EXPECT_EQ(gAreaForm->pauseDepth(), 0) << "the pause of the dialog is released";
  }
}

TEST_F(TaskTest, TheInGameMenuOffersItsOptionsAndCancelOnlyDeactivatesTheTask) {
  ASSERT_TRUE(startFlow());
  // 0 and 1 are the places of "Load Game" and "Save Game" in the option list; 4 and 255 choose
  // neither of them.
  for (uint8_t answer : {uint8_t(4), uint8_t(255), uint8_t(0), uint8_t(1)}) {
    SCOPED_TRACE(int(answer));
    Menu menu;
    menu.answer = answer;
    // Set anew in each pass, because the Menu of the pass before has gone out of scope.
    setUserDialogHook(&Menu::answerWith, &menu);
    EXPECT_TRUE(tap(gSystemTask));
    EXPECT_EQ(menu.seen, (std::vector<std::string>{"Menu|Select Option", "Load Game", "Save Game", "End Game", "Quit",
                                                   "\t", "Cancel"}));
    EXPECT_FALSE(gSystemTask->isActive());
    // Without a title form, loading and saving open nothing and pause nothing.
    EXPECT_EQ(gAreaForm->pauseDepth(), 0);
    EXPECT_FALSE(gAreaForm->isOpen() && answer != 4);
  }

  // "End Game": the game is saved and the area form closes.
  gUIService->createCacheStore();
  // The form is closed after the loop, so it is shown first; otherwise finding it closed after the
  // tap would prove nothing.
  gAreaForm->show();
  Menu menu;
  // "End Game" is third in the list, counted from 0.
  menu.answer = 2;
  setUserDialogHook(&Menu::answerWith, &menu);
  EXPECT_TRUE(tap(gSystemTask));
  EXPECT_FALSE(gSystemTask->isActive());
  EXPECT_FALSE(gAreaForm->isOpen());
  EXPECT_NE(gUIService->cacheFolder()->findFile("Void/View", false), nullptr);
}

TEST_F(TaskTest, AnIconSetWithoutTheCombinedNameLeavesTheIconWithoutPicture) {
  // The first case names an icon set that does not exist, and its Clock stays without a picture
  // though "Tasks.Clock" is a drawable of the program. The second names no set, and "Tasks.Sound"
  // is found as written.
  struct Case {
    const char* tasks;
    const char* task;
    bool picture;
  } cases[] = {
      {"Tasks { .Icons(Nowhere); Clock { .Icon(Tasks.Clock); } Unknown; }\n", "Clock", false},
      {"Tasks { Sound { .Icon(Tasks.Sound); } }\n", "Sound", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.task);
    // Written before startFlow(), which builds the tasks from it.
    writeFile("Tasks.dat", c.tasks);
    ASSERT_TRUE(startFlow());
    // One task in both cases: "Unknown" in the first matches no kind and is passed over.
    ASSERT_EQ(gTaskRegistry->tasks().getCount(), 1);
    CTask* task = gTaskRegistry->tasks().at(0);
    EXPECT_STREQ(task->name(), c.task);
    ASSERT_NE(task->icon(), nullptr);
    CDrawable* own = gGraphicsRegistry->findDrawable((std::string("Tasks.") + c.task).c_str());
    EXPECT_EQ(task->icon()->picture(), c.picture ? own : nullptr);
    // Without a picture the icon has an empty extent.
    EXPECT_EQ(task->icon()->getExtent(), c.picture ? own->getSize() : CSize());
    // The kinds it omits are left alone wherever they are switched.
    gAreaForm->showJournalView();
    gAreaForm->ShowArea();
    // Neither case lists a Compass, so its global stays null, and the two view switches above had
    // to cope with that.
    EXPECT_EQ(gCompassTask, nullptr);
    // Ends this case's program so that the next pass can start its own. The framework calls
    // TearDown() once more after the body, so it has to bear being called twice in a row.
    TearDown();
  }
}

TEST_F(TaskTest, AnIconPaintsPlainWhileActiveHalfWhileInactiveAndGrayWhileDisabled) {
  ASSERT_TRUE(startFlow());
  CTaskIcon* icon = gSoundTask->icon();
  CSize size = icon->picture()->getSize();
  // Paints the icon on a fresh canvas of its picture's size and returns the pixels row by row, so
  // that two states can be compared as whole vectors.
  auto paint = [&] {
    std::unique_ptr<CMemoryCanvas> canvas(gGraphicsRegistry->createCanvas(size));
    canvas->beginDraw();
    canvas->makeCurrent();
    // The same ground for each state, so a difference in the pixels comes from the icon alone.
    canvas->fill(CRect(CPoint(), size));
    icon->paint();
    std::vector<uint16_t> pixels;
    for (int16_t y = 0; y < size.height; ++y)
      for (int16_t x = 0; x < size.width; ++x) pixels.push_back(canvas->getPixel(x, y).toRGB565());
    // Painting half or gray must put opacity and filter back, or whatever is drawn next on the
    // canvas would take them on.
    EXPECT_EQ(canvas->getOpacity(), 255);
    EXPECT_EQ(canvas->getFilter(), nullptr);
    canvas->endDraw();
    return pixels;
  };
  gSoundTask->activate();
  std::vector<uint16_t> plain = paint();
  gSoundTask->deactivate();
  std::vector<uint16_t> half = paint();
  // Disabled from the inactive state, so half and gray differ only in whether the task is enabled.
  gSoundTask->disable();
  std::vector<uint16_t> gray = paint();
  // The plain icon must leave at least one pixel that is not black.
  EXPECT_NE(plain, std::vector<uint16_t>(plain.size(), 0));
  EXPECT_NE(half, plain);
  EXPECT_NE(gray, half);
}
