// The step runner and the headless script on the whole program, each stopped
// early: a step naming a control that does not exist, a condition that never
// holds, the README's example script from the title form to a new game's area,
// and a script naming a control that does not exist.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/host/headless_host.h"
#include "core/host/host.h"
#include "core/host/host_system.h"
#include "core/platform/program.h"
#include "interface/area_form.h"
#include "interface/area_view.h"
#include "interface/main_form.h"
#include "program_script.h"
#include "support/log_capture.h"
#include "support/program_folder.h"
#include "support/program_steps.h"
#include "support/scoped_setting.h"
#include "support/screen_picture.h"
#include "support/temp_folder.h"

using namespace program_script;
using namespace program_steps;

namespace {

// The failures the statement records, kept off the test's own result.
template <class Body>
std::vector<std::string> failuresOf(Body body) {
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    body();
  }
  std::vector<std::string> messages;
  for (int i = 0; i < results.size(); ++i) {
    std::string message = results.GetTestPartResult(i).message();
    const std::string prefix = "Failed\n";  // what ADD_FAILURE says first
    messages.push_back(message.rfind(prefix, 0) == 0 ? message.substr(prefix.size()) : message);
  }
  return messages;
}

// The README's example: the fenced block that begins "# A new game".
std::string readmeExample() {
  std::ifstream in(VELDMARIS_README);
  std::string line, block;
  bool inside = false, found = false;
  while (std::getline(in, line) && !found) {
    if (line.rfind("```", 0) == 0) {
      if (inside && block.rfind("# A new game", 0) == 0) found = true;
      if (!found) block.clear();
      inside = !inside;
    } else if (inside) {
      block += line + "\n";
    }
  }
  return found ? block : "";
}

std::vector<std::string> fileLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A program run in a scratch copy of the 240 folder.
struct Scratch {
  Scratch() : environment(home.path(), kFolders[0]) {
    EXPECT_TRUE(copyProgramFolder(kFolders[0].path, home.path()));
  }
  TempFolder home;
  RunEnvironment environment;
};

}  // namespace

TEST(ProgramSteps, AStepNamingAMissingControlFailsWithItsNameAndAConditionThatNeverHoldsAtTheTimeLimit) {
  {
    Scratch scratch;
    host::useHeadless();
    StepRun run({{"title", [] { return titleShows("MainMenu"); }, does("tap MainForm.MainMenu.NoSuchButton", "")}});
    int code = -1;
    std::vector<std::string> failures = failuresOf([&] { code = run.run(); });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(failures,
              std::vector<std::string>{"step \"title\": no control \"MainForm.MainMenu.NoSuchButton\" shows"});
    EXPECT_FALSE(run.finished());
    EXPECT_EQ(run.stoppedAt(), "title");
  }
  {
    Scratch scratch;
    host::useHeadless();
    StepRun run({{"title", shows("MainForm.MainMenu.NewGameButton"), does("tap New game", "never")},
                 {"never", [] { return false; }, [](auto&) { return std::string(); }}});
    std::vector<std::string> failures = failuresOf([&] { run.run(5000); });
    EXPECT_EQ(failures, std::vector<std::string>{
                            "step \"never\" still waited when the program ended, after 5000 ms (the time limit)"});
    EXPECT_EQ(run.stoppedAt(), "never");
  }
}

TEST(ProgramSteps, TheReadmesScriptStartsANewGameAndSavesAFrameOfTheArea) {
  const std::string script = readmeExample();
  ASSERT_FALSE(script.empty()) << "no example in " << VELDMARIS_README;
  Scratch scratch;
  const std::string file = scratch.home.path() + "/new_game.txt";
  std::ofstream(file) << script;
  ScopedSetting named("VELDMARIS_SCRIPT", file.c_str());
  // The frame's path is the script's own, so the run stands in its scratch folder.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(scratch.home.path());
  host::useHeadless();
  host::CHeadlessHost* machine = host::headless();
  // Looks on, and ends the run as the script's end would, once the frame is saved:
  // the screen is still the one saved.
  bool looked = false, areaShown = false;
  uint64_t shown = 0;
  machine->setTimeLimit(host::tickCount() + 120000);
  machine->setIdleHook([&](host::CHeadlessHost& m) {
    if (m.savedFrames().empty() || m.hasFailed()) return !m.hasFailed();
    if (!looked) {
      looked = true;
      areaShown = gAreaForm && gAreaForm->isOpen() && gAreaView && gAreaView->isShowing(true) && gMainForm &&
                  !gMainForm->isOpen();
      Screenshot screen;
      if (readScreen(CRect(CPoint(0, 0), CSize(240, 320)), screen)) shown = pixelHash(screen);
    }
    return false;
  });
  EXPECT_EQ(runProgram(), 0);
  machine->setIdleHook(nullptr);
  machine->setTimeLimit(0);
  std::filesystem::current_path(before);
  EXPECT_EQ(faults(fileLines(scratch.home.path() + "/" + kLogFileName)), std::vector<std::string>{});
  ASSERT_TRUE(looked) << "no frame saved";
  EXPECT_EQ(machine->savedFrames(), std::vector<std::string>{"area.png"});
  EXPECT_TRUE(areaShown) << "the area form shows, the title form is closed";
  Screenshot saved;
  std::string why;
  ASSERT_TRUE(readPicture(scratch.home.path() + "/area.png", saved, &why)) << why;
  EXPECT_EQ(saved.width, 240);
  EXPECT_EQ(saved.height, 320);
  EXPECT_EQ(pixelHash(saved), shown) << "the frame is the area's screen";
}

TEST(ProgramSteps, AScriptNamingAControlThatDoesNotExistEndsWithItsLineAndExitCodeOne) {
  Scratch scratch;
  const std::string file = scratch.home.path() + "/wrong.txt";
  std::ofstream(file) << "wait for MainForm.MainMenu.NewGameButton\n"
                         "# the button is \"NewGameButton\"\n"
                         "tap MainForm.MainMenu.NewGame\n";
  ScopedSetting named("VELDMARIS_SCRIPT", file.c_str());
  host::useHeadless();
  EXPECT_EQ(runProgram(), 1);
  std::vector<std::string> said;
  for (const std::string& line : fileLines(scratch.home.path() + "/" + kLogFileName))
    if (line.find(file + ":") != std::string::npos) said.push_back(line.substr(line.find(file)));
  EXPECT_EQ(said, std::vector<std::string>{file + ":3: no control \"MainForm.MainMenu.NewGame\" shows"});
}
