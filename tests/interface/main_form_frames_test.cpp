// The title form's panels as the program shows them at both screen sizes, from a
// scratch copy of each program folder with a saved slot and a hall of fame of its
// own; one PNG per panel is written beside the test's build.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/geometry.h"
#include "core/host/host_system.h"
#include "core/host/headless_host.h"
#include "interface/main_form.h"
#include "interface/task_kinds.h"
#include "interface/ui_service.h"
#include "slot_files.h"
#include "support/headless_program.h"
#include "program_script.h"
#include "support/program_folder.h"
#include "support/screen_picture.h"
#include "support/temp_folder.h"
#include "ui/combo_box.h"
#include "ui/frame.h"
#include "ui/ui_manager.h"

using namespace program_script;
using namespace slot_files;

// The first test walks the title form through its panels and turns each into a picture, while the
// second lets the program run its own loop and looks at the state that loop leaves behind. Both
// work on a temporary copy of a program folder, start a headless program on it and reach the
// interface through the global form and manager pointers, so those are looked at only between
// start and stop. In the first, the saved slot and the fame file are on disk before the program
// starts, and the form is filled and shown before a panel is chosen.
TEST(MainFormFrames, EveryPanelAtBothSizes) {
  for (const Folder& folder : kFolders) {
    SCOPED_TRACE(folder.tag);
    // Declared before the program, so it is destroyed after it: the folder outlasts the program
    // that runs in it.
    TempFolder home;
    ASSERT_TRUE(copyProgramFolder(folder.path, home.path()));
    const std::string info = saveInfo("Aldric", 25u * 3600000u);
    ASSERT_TRUE(writeSlot(home.path(), "Saved", &info));
    ASSERT_TRUE(TempFolder::write(home / "Veldmaris.hsc",
                                  fameFile(2, {{"Aldric", "General", 700, 49}, {"Bryn", "General", 50, 3}})));
    HeadlessProgram program;
    ASSERT_TRUE(program.start(home.path(), folder.width, true));
    ASSERT_NE(gMainForm, nullptr);
    gMainForm->fillChoices();
    gMainForm->show();
    struct Step {
      const char* name;
      // A plain function pointer is enough because the lambdas below capture nothing; the form
      // comes in as the argument.
      void (*show)(CMainForm&);
    } steps[] = {
        {"main", [](CMainForm& f) { f.ShowMainMenu(); }},
        {"new-master", [](CMainForm& f) { f.ShowNewGameMenu(); }},
        {"new-apprentice", [](CMainForm& f) { f.ShowApprentice(); }},
        {"load", [](CMainForm& f) { f.ShowLoadMenu(); }},
        {"save", [](CMainForm& f) { f.ShowSaveMenu(); }},
        {"fame", [](CMainForm& f) { f.showFame(1); }},
        {"game-over", [](CMainForm& f) { f.showGameOver(); }},
        {"victory", [](CMainForm& f) { f.showVictory(); }},
    };
    for (const Step& step : steps) {
      step.show(*gMainForm);
      // The null test comes first, so a step that leaves no panel fails here under its name and
      // the loop goes on to the next one.
      EXPECT_TRUE(gMainForm->shownPanel() && gMainForm->shownPanel()->isShowing(true)) << step.name;
      if (std::string(step.name) == "fame") {
        // The entry just appended is chosen and in view wherever it sorts.
        auto* chosen = static_cast<CControl*>(gMainForm->fameLink().getCurrent());
        ASSERT_NE(chosen, nullptr);
        EXPECT_FALSE(chosen->getVisibleRect().isEmpty());
        EXPECT_EQ(chosen->getParent()->getScrollOffset().y, 0);
      }
      // Drawn before the screen is read, so that the picture holds the panel this step has just
      // shown.
      gUIManager->redraw();
      std::string path =
          std::string(VELDMARIS_FRAMES_OUTPUT) + "/MainForm-" + folder.tag + "-" + step.name + ".png";
      Screenshot shot;
      // The height follows from the width, multiplied before dividing: 240 gives 960 / 3 = 320.
      ASSERT_TRUE(readScreen(CRect(CPoint(0, 0), CSize(int16_t(folder.width), int16_t(folder.width * 4 / 3))), shot));
      EXPECT_TRUE(host::savePng(path.c_str(), shot.pixels.data(), shot.width, shot.height, shot.width)) << path;
    }
    program.stop();
  }
}

TEST(MainFormRun, PlayOpensOnTheTitleMenuWithItsChoicesFilled) {
  TempFolder home;
  ASSERT_TRUE(copyProgramFolder(VELDMARIS_PROGRAM_FOLDER, home.path()));
  HeadlessProgram program;
  ASSERT_TRUE(program.start(home.path(), 240, true));
  // Loaded before the loop is entered, since its quit is what lets run() return to the checks
  // below.
  ASSERT_TRUE(program.machine()->loadScriptText("wait 10\nquit\n"));
  gUIService->run();
  ASSERT_NE(gMainForm, nullptr);
  EXPECT_TRUE(gMainForm->isOpen());
  EXPECT_EQ(gMainForm->shownPanel(), gMainForm->panel("MainMenu"));
  auto* races = dynamic_cast<CComboBox*>(gMainForm->findChild("RaceCombo", nullptr));
  auto* apprentices = dynamic_cast<CComboBox*>(gMainForm->findChild("ApprenticeCombo", nullptr));
  // Either cast gives null when the child is missing or of another kind, so both are checked
  // before their lists are read.
  ASSERT_TRUE(races && apprentices);
  EXPECT_GT(races->getList()->getItems().getCount(), 0);
  EXPECT_GT(apprentices->getList()->getItems().getCount(), 0);
  // The game screen's tasks that play starts with.
  for (CTask* task : {static_cast<CTask*>(gCardTask), static_cast<CTask*>(gClockTask), static_cast<CTask*>(gShortcutTask)}) {
    ASSERT_NE(task, nullptr);
    EXPECT_TRUE(task->isActive());
  }
  EXPECT_TRUE(program.machine()->messageBoxes().empty());
  program.stop();
}
