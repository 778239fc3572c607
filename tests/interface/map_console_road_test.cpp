// The map and the console run in-process on the headless host over a scratch copy
// of each program folder: in a new game the Map icon swaps the map in for the area
// view and back; the Console icon opens the console, whose keyboard types
// "connect ui" and "clock advance 130" key by key, which moves the stopped game
// clock on by an hour and a half; Escape closes it and its icon goes off. PNG
// frames go beside the test's build.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/game_clock.h"
#include "interface/area_form.h"
#include "interface/area_view.h"
#include "interface/console_dialog.h"
#include "interface/map_view.h"
#include "interface/task_kinds.h"
#include "program_road.h"
#include "program_script.h"
#include "ui/console.h"

using namespace program_script;
using namespace program_road;
using program_steps::perform;

namespace {

CControl* taskIcon(const char* name) {
  return gAreaForm && gAreaForm->taskBar() ? gAreaForm->taskBar()->findChild(name, nullptr) : nullptr;
}

const std::string kEnterKey = "ConsoleDialog.KeyboardFrame.Keyboard.SpaceRow.Enter";

// The keyboard's path of a character's key.
std::string keyPath(char c) {
  std::string row, key;
  if (c >= '0' && c <= '9') {
    row = "DigitRow";
    key = std::string("D") + c;
  } else if (c == ' ') {
    row = "SpaceRow";
    key = "Space";
  } else {
    const std::string top = "qwertyuiop", home = "asdfghjkl";
    row = top.find(c) != std::string::npos ? "TopRow" : home.find(c) != std::string::npos ? "HomeRow" : "LowRow";
    key = std::string(1, char(c - 'a' + 'A'));
  }
  return "ConsoleDialog.KeyboardFrame.Keyboard." + row + "." + key;
}

const char* commandLine() {
  CConsole* console = gConsoleDialog ? gConsoleDialog->console() : nullptr;
  return console && console->getCommandLine() ? console->getCommandLine() : "";
}

// Taps the keys of `text`, each once the one before has reached the command line,
// then Enter; `then` once the console has taken the line.
std::vector<Step> typeSteps(const std::string& name, const std::string& text, const std::string& then) {
  std::vector<Step> steps;
  for (size_t i = 0; i <= text.size(); ++i) {
    std::string typed = text.substr(0, i);
    std::string next = name + "-" + std::to_string(i + 1);
    if (i < text.size())
      steps.push_back({name + "-" + std::to_string(i), [typed] { return typed == commandLine(); },
                       program_steps::does("tap " + keyPath(text[i]), next)});
    else
      steps.push_back({name + "-" + std::to_string(i), [typed] { return typed == commandLine(); },
                       program_steps::does("tap " + kEnterKey, name + "-entered")});
  }
  steps.push_back({name + "-entered", [] { return std::string(commandLine()).empty(); },
                   [then](auto&) { return then; }});
  return steps;
}

}  // namespace

TEST(MapConsoleRoad, TheMapAndTheConsoleOpenFromTheirTaskIconsAndTheConsoleMovesTheClock) {
  for (const Folder& folder : kFolders) {
    SCOPED_TRACE(folder.tag);
    ScratchRun scratch(folder);
    ASSERT_TRUE(scratch.copied);
    std::vector<std::string> frames;
    auto shoot = [&](const std::string& name) { shootFrame("MapConsole", folder, name, frames); };
    uint32_t before = 0, after = 0;

    StepRun run({});
    run.add(newGameSteps(run, "home"));
    run.add({
        {"home", [] { return taskIcon("Map") != nullptr; },
         [](auto& m) { return tapOn(m, taskIcon("Map")) ? "map" : ""; }},
        {"map", [] { return gMapView && gMapView->isShowing(true) && gMapView->dirtyRegion().isEmpty(); },
         [&](auto& m) -> std::string {
           shoot("map");
           EXPECT_FALSE(gAreaView->isShowing(true));
           EXPECT_FALSE(gGameClock->isRunning());
           EXPECT_EQ(gMapView->level(), int32_t(gAreaForm->area()->mapLevel()));
           return tapOn(m, gMapView->findChild("ZoomInButton", nullptr)) ? "zoomed" : "";
         }},
        {"zoomed", [] { return gMapView->zoomIndex() == 2 && gMapView->dirtyRegion().isEmpty(); },
         [&](auto& m) -> std::string {
           shoot("map-zoomed");
           return tapOn(m, taskIcon("Map")) ? "area" : "";
         }},
        {"area", [] { return gAreaView->isShowing(true) && !gMapView->isShowing(false); },
         [](auto& m) -> std::string {
           EXPECT_TRUE(gGameClock->isRunning());
           // The clock stands still, so that the console's advance is all it moves.
           return perform(m, "tap AreaForm.ControlBar.ClockFrame.PauseButton") ? "paused" : "";
         }},
        {"paused", [] { return !gGameClock->isRunning(); },
         [](auto& m) { return tapOn(m, taskIcon("Console")) ? "console" : ""; }},
        {"console", [] { return gConsoleDialog && gConsoleDialog->isOpen(); },
         [&](auto& m) -> std::string {
           shoot("console");
           return perform(m, "tap ConsoleDialog.ButtonRow.ExpandButton") ? "keys" : "";
         }},
        {"keys", [] { return gConsoleDialog->isExpanded(); },
         [&](auto&) -> std::string {
           shoot("console-keys");
           return "connect-0";
         }},
    });
    run.add(typeSteps("connect", "connect ui", "connected"));
    run.add({{"connected", [] { return std::string(gConsoleDialog->console()->getPrompt()).find("ui") == 0; },
              [&](auto&) -> std::string {
                before = gGameClock->time();
                return "advance-0";
              }}});
    run.add(typeSteps("advance", "clock advance 130", "advanced"));
    run.add({
        {"advanced", [] { return true; },
         [&](auto& m) -> std::string {
           after = gGameClock->time();
           shoot("console-advanced");
           return perform(m, "key Escape") ? "closed" : "";
         }},
        {"closed", [] { return !gConsoleDialog->isOpen(); },
         [&](auto&) -> std::string {
           EXPECT_FALSE(gConsoleTask->isActive());
           shoot("closed");
           return "";
         }},
    });
    EXPECT_EQ(run.run(), 0);
    EXPECT_TRUE(run.finished()) << "stopped at " << run.stoppedAt();
    EXPECT_EQ(after - before, 90u * 60000u);
    for (const std::string& frame : frames) std::printf("frame %s\n", frame.c_str());
  }
}
