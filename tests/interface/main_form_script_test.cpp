// The program run in-process on the headless host over a scratch copy of each
// program folder, driven by taps at the centres of the controls and cells it shows:
// the name typed on the title's keyboard, a new game without the tutorial, a walk
// to a free cell, a save into "Saved" through the System task, a walk on, the load
// of "Saved" that puts the Master back on the saved cell, then quit. A PNG frame per step goes beside the test's build.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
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
using program_road::firstRow;
using program_road::systemIcon;

namespace {

// A step waits until its condition holds, then does what it does (a tap, mostly).
struct Step {
  std::string name;
  std::function<bool()> ready;
  std::function<void(host::CHeadlessHost&)> act;
};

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

void tapOnCell(host::CHeadlessHost& machine, const CCellPos& cell) {
  // The view's own origin: its visible rectangle may be clipped at the top.
  CPoint at = gAreaView->getForm()->getTopLeft() + gAreaView->getOrigin() + gAreaView->cellRect(cell, 0, 0).center();
  machine.pushTap(at.x, at.y);
}

bool standsOn(const CCellPos& cell) {
  return gMaster && gMaster->location() && gMaster->location()->cell() == cell && !gMaster->task();
}

bool playing() { return gAreaForm && gAreaForm->isOpen() && gMaster && gMaster->location() && !titleShows("SaveMenu"); }

}  // namespace

TEST(MainFormScript, ANewGameSavedIntoAFirstSlotAndLoadedAgainAtBothSizes) {
  for (const Folder& folder : kFolders) {
    SCOPED_TRACE(folder.tag);
    TempFolder home;
    ASSERT_TRUE(copyProgramFolder(folder.path, home.path()));
    RunEnvironment environment(home.path(), folder);
    host::useHeadless();
    host::CHeadlessHost* machine = host::headless();

    CCellPos saved, elsewhere;
    CPoint lastOrigin;
    int stillFor = 0;
    std::vector<std::string> frames;
    auto shoot = [&](const std::string& name) { shootFrame("Script", folder, name, frames); };
    std::vector<Step> steps = {
        {"title", [] { return titleShows("MainMenu"); }, [](auto& m) { tapOn(m, titleChild("NewGameButton")); }},
        // The name typed with the pen on the title's keyboard: Back, then "r".
        {"new-game", [] { return titleShows("NewGameMenu") && nameIs("Master"); },
         [](auto& m) { tapOn(m, titleChild("Back")); }},
        {"erased", [] { return nameIs("Maste"); }, [](auto& m) { tapOn(m, titleChild("R")); }},
        {"typed", [] { return nameIs("Master"); }, [](auto& m) { tapOn(m, titleChild("ApprenticeButton")); }},
        {"apprentice", [] { return titleChild("StartButton") && titleChild("StartButton")->isShowing(true); },
         [](auto& m) {
           auto* check = dynamic_cast<CCheckBox*>(titleChild("TutorialCheck"));
           if (check && check->isChecked()) tapOn(m, check);
         }},
        {"no-tutorial",
         [] {
           auto* check = dynamic_cast<CCheckBox*>(titleChild("TutorialCheck"));
           return check && !check->isChecked();
         },
         [](auto& m) { tapOn(m, titleChild("StartButton")); }},
        {"started", [&] { return playing() && systemIcon() && gAreaView && stillFor > 50; }, [&](auto& m) {
           if (freeCellNear(gMaster->location()->cell(), saved)) tapOnCell(m, saved);
         }},
        {"walked", [&] { return standsOn(saved); }, [](auto& m) { tapOn(m, systemIcon()); }},
        {"system-menu", [] { return option("Save Game") != nullptr; }, [](auto& m) { tapOn(m, option("Save Game")); }},
        {"save-menu", [] { return titleShows("SaveMenu") && firstRow("SaveMenu"); },
         [](auto& m) { tapOn(m, firstRow("SaveMenu")); }},
        {"slot-chosen", [] { return titleChild("SaveButton") && titleChild("SaveButton")->isEnabled(false); },
         [](auto& m) { tapOn(m, titleChild("SaveButton")); }},
        {"saved", [&] { return playing() && std::filesystem::exists(home / "Saved.idx") && stillFor > 50; },
         [&](auto& m) {
           if (freeCellNear(saved, elsewhere)) tapOnCell(m, elsewhere);
         }},
        {"walked-on", [&] { return !(elsewhere == saved) && standsOn(elsewhere); },
         [](auto& m) { tapOn(m, systemIcon()); }},
        {"system-menu-again", [] { return option("Load Game") != nullptr; },
         [](auto& m) { tapOn(m, option("Load Game")); }},
        {"load-menu", [] { return titleShows("LoadMenu") && firstRow("LoadMenu"); },
         [](auto& m) { tapOn(m, firstRow("LoadMenu")); }},
        {"slot-to-load", [] { return titleChild("LoadButton") && titleChild("LoadButton")->isEnabled(false); },
         [](auto& m) { tapOn(m, titleChild("LoadButton")); }},
        {"loaded", [&] { return playing() && !gMainForm->isOpen() && gMaster->location()->cell() == saved; },
         [](auto& m) { tapOn(m, systemIcon()); }},
        {"quit-menu", [] { return option("Quit") != nullptr; }, [](auto& m) { tapOn(m, option("Quit")); }},
    };
    size_t next = 0;
    uint32_t idleCalls = 0;
    machine->setIdleHook([&](host::CHeadlessHost& m) {
      // Time passes between asks; a step that never comes ends the run.
      if (++idleCalls > 20000) return false;
      // The view may still scroll after the Master; cells are tapped once it rests.
      if (gAreaView) {
        CPoint origin = gAreaView->scrollOrigin();
        stillFor = origin == lastOrigin ? stillFor + 1 : 0;
        lastOrigin = origin;
      }
      if (next < steps.size() && steps[next].ready()) {
        shoot(steps[next].name);
        steps[next].act(m);
        ++next;
      }
      return true;
    });
    EXPECT_EQ(runProgram(), 0);
    machine->setIdleHook(nullptr);
    EXPECT_EQ(next, steps.size()) << "stopped at " << (next < steps.size() ? steps[next].name : "the end");
    for (const std::string& frame : frames) std::printf("frame %s\n", frame.c_str());
  }
}
