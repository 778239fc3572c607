// The program run in-process on the headless host over a scratch copy of each
// program folder, driven by taps at the centres of the controls and cells it shows:
// the name typed on the title's keyboard, a new game without the tutorial, a walk
// to a free cell, a save into "Saved" through the System task, a walk on, the load
// of "Saved" that puts the Master back on the saved cell, then quit. A PNG frame per step goes beside the test's build.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/game_clock.h"
#include "core/geometry.h"
#include "core/host/headless_host.h"
#include "core/host/host_system.h"
#include "core/platform/program.h"
#include "interface/area_form.h"
#include "interface/area_view.h"
#include "interface/main_form.h"
#include "free_cell.h"
#include "program_road.h"
#include "program_script.h"
#include "support/program_folder.h"
#include "support/program_steps.h"
#include "support/temp_folder.h"
#include "ui/check_box.h"
#include "ui/edit_box.h"
#include "ui/form.h"
#include "ui/ui_manager.h"
#include "world/area.h"
#include "world/area_cell.h"
#include "world/character.h"
#include "world/character_kinds.h"

using namespace program_script;
using namespace program_steps;
using program_road::firstRow;
using program_road::systemIcon;

namespace {

// A free, unwalled cell two to four steps from `from` whose centre on screen shows
// clear ground well inside the view.
bool freeCellNear(const CCellPos& from, CCellPos& found) {
  CArea* area = gMaster && gMaster->location() ? gMaster->location()->area() : nullptr;
  if (!area || !gAreaView) return false;
  int16_t width = gAreaView->getWidth(), height = gAreaView->getHeight();
  auto wellInside = [width, height](const CPoint& p) {
    return p.x >= width / 6 && p.x <= width * 5 / 6 && p.y >= height / 8 && p.y <= height * 3 / 4;
  };
  return ::freeCellNear(*gAreaView, *area, from, wellInside, found);
}

bool standsOn(const CCellPos& cell) {
  return gMaster && gMaster->location() && gMaster->location()->cell() == cell && !gMaster->task();
}

bool playing() { return gAreaForm && gAreaForm->isOpen() && gMaster && gMaster->location() && !titleShows("SaveMenu"); }

}  // namespace

TEST(MainFormScript, ANewGameSavedIntoAFirstSlotAndLoadedAgainAtBothSizes) {
  for (const Folder& folder : kFolders) {
    SCOPED_TRACE(folder.tag);
    ScratchRun scratch(folder);
    ASSERT_TRUE(scratch.copied);
    TempFolder& home = scratch.home;

    CCellPos saved, elsewhere;
    std::vector<std::string> frames;
    StepRun run;
    // The view may still scroll after the Master; cells are tapped once it rests.
    auto still = [&run] { return run.viewStillFor() > 50; };
    // The name typed with the pen on the title's keyboard, no tutorial.
    run.add(program_road::startSteps("started"));
    run.add({
        {"started", [&] { return playing() && systemIcon() && gAreaView && still(); },
         [&](auto& m) {
           if (freeCellNear(gMaster->location()->cell(), saved)) perform(m, tapCell(saved));
           return "walked";
         }},
        {"walked", [&] { return standsOn(saved); }, does("tap AreaForm.TaskBar.System", "system-menu")},
        {"system-menu", [] { return option("Save Game") != nullptr; }, does("tap Save Game", "save-menu")},
        {"save-menu", [] { return titleShows("SaveMenu") && firstRow("SaveMenu"); },
         [](auto& m) {
           tapOn(m, firstRow("SaveMenu"));
           return "slot-chosen";
         }},
        {"slot-chosen", [] { return titleChild("SaveButton") && titleChild("SaveButton")->isEnabled(false); },
         does("tap MainForm.SaveMenu.ButtonRow.SaveButton", "saved")},
        {"saved", [&] { return playing() && std::filesystem::exists(home / "Saved.idx") && still(); },
         [&](auto& m) {
           if (freeCellNear(saved, elsewhere)) perform(m, tapCell(elsewhere));
           return "walked-on";
         }},
        {"walked-on", [&] { return !(elsewhere == saved) && standsOn(elsewhere); },
         does("tap AreaForm.TaskBar.System", "system-menu-again")},
        {"system-menu-again", [] { return option("Load Game") != nullptr; }, does("tap Load Game", "load-menu")},
        {"load-menu", [] { return titleShows("LoadMenu") && firstRow("LoadMenu"); },
         [](auto& m) {
           tapOn(m, firstRow("LoadMenu"));
           return "slot-to-load";
         }},
        {"slot-to-load", [] { return titleChild("LoadButton") && titleChild("LoadButton")->isEnabled(false); },
         does("tap MainForm.LoadMenu.ButtonRow.LoadButton", "loaded")},
        {"loaded", [&] { return playing() && !gMainForm->isOpen() && gMaster->location()->cell() == saved; },
         does("tap AreaForm.TaskBar.System", "quit-menu")},
        {"quit-menu", [] { return option("Quit") != nullptr; }, does("tap Quit", "")},
    });
    // A frame of each step as its condition holds.
    run.beforeAct = [&](const std::string& name) { shootFrame("Script", folder, name, frames); };
    EXPECT_EQ(run.run(), 0);
    EXPECT_TRUE(run.finished()) << "stopped at " << run.stoppedAt();
    for (const std::string& frame : frames) std::printf("frame %s\n", frame.c_str());
  }
}
