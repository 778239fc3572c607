/*
 * Starts and ends the whole program inside the test process by calling runProgram(), then judges
 * the run by its exit code, log lines, message boxes, files and shutdown order. A test sets
 * environment variables, a script or an idle hook first, since runProgram() returns only when the
 * run is over. The idle hook is the one place where the program's globals can be looked at while
 * it runs: true lets the run go on, false ends it. What a hook sees is copied into locals and
 * checked afterwards. The names in shutdownOrderForTest() show how far a start had come before it
 * ended.
 */
#include "core/platform/program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/host/headless_host.h"
#include "core/host/host.h"
#include "core/host/settings_store.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/resource_cache.h"
#include "core/service_bus.h"
#include "support/log_capture.h"
#include "support/program_folder.h"
#include "support/scoped_setting.h"
#include "support/temp_folder.h"
#include "support/world_store.h"
#include "ai/ai_service.h"
#include "game/game_service.h"
#include "interface/main_form.h"
#include "interface/ui_service.h"
#include "media/display.h"
#include "ui/ui_manager.h"
#include "world/world_service.h"

namespace {

// The whole program on a fresh headless machine, in a program folder of its own
// with the program's data.
class ProgramTest : public ::testing::Test {
 protected:
  // Each test works on its own copy, so it may delete or damage program files without touching the
  // source folder or another test.
  void SetUp() override {
    ASSERT_TRUE(copyProgramFolder(VELDMARIS_PROGRAM_FOLDER, folder.path()));
    // The last argument 1 replaces a value inherited from the shell; otherwise the run could use a
    // folder other than the copy.
    setenv("VELDMARIS_HOME", folder.path().c_str(), 1);
    host::useHeadless();
    machine = host::headless();
  }
  void TearDown() override { unsetenv("VELDMARIS_HOME"); }

  TempFolder folder;
  // Points to the machine made by the last host::useHeadless(). A test that calls that again must
  // fetch the pointer again before it uses it.
  host::CHeadlessHost* machine = nullptr;
};

// Kept outside the fixture because the input observer is a plain function that captures nothing.
// It outlives a run, so a test clears it before the start.
std::string gSeen;
// UI tick counts at the latest key release and character, from which a test works out the time
// between them.
uint32_t gTickAtKeyUp = 0, gTickAtChar = 0;

// Appends each kind with a trailing space, so a run's input reads as one string in order of
// arrival. It uses gUIManager without a null check, which holds because the observer is installed
// on that manager and called while it lives.
void noteInput(const char* kind, const CSystemEvent*, void*) {
  gSeen += std::string(kind) + " ";
  if (std::string(kind) == "keyup") gTickAtKeyUp = gUIManager->tickCount();
  if (std::string(kind) == "char") gTickAtChar = gUIManager->tickCount();
}

}  // namespace

// One script passes through pen, key, timing, frame saving and quitting, so this test covers the
// path from start to a full, orderly shutdown.
TEST_F(ProgramTest, RunsAScriptAndShutsDownInOrder) {
  std::string frame = folder / "frame.png";
  // The first wait lets the program come up before the input starts.
  ASSERT_TRUE(machine->loadScriptText("wait 10\ntap 20 30\nkey A\nwait 1000\nsave " + frame + "\nchar x\nquit\n"));
  gSeen.clear();
  uint32_t budget = 0;
  int services = 0;
  bool joinedInOrder = false;
  // The hook runs many times; this flag limits the installation and the measurements to the first
  // call that finds a UI manager.
  bool first = true;
  // The idle hook sees the running program between messages.
  machine->setIdleHook([&](host::CHeadlessHost&) {
    // Early calls can come before the UI manager exists. Returning true lets the start go on until
    // it does.
    if (!gUIManager) return true;
    if (first) {
      first = false;
      gUIManager->setInputObserver(&noteInput, nullptr);
      budget = gCacheManager ? gCacheManager->getBudget() : 0;
      services = gServiceBus ? gServiceBus->getServiceCount() : 0;
      // The count is tested first: it is 0 when there is no bus, so the && stops before
      // gServiceBus is used. The order of joining matters because the shutdown below runs through
      // it backwards.
      joinedInOrder = services == 4 && gServiceBus->getService(0) == gUIService &&
                      gServiceBus->getService(1) == gWorldService && gServiceBus->getService(2) == gAIService &&
                      gServiceBus->getService(3) == gGameService;
    }
    return true;
  });
  EXPECT_EQ(runProgram(), 0);
  // The observer was installed at the first idle moment, before the script's input.
  EXPECT_EQ(gSeen, "pendown penup keydown keyup char ");
  // The script waits 1000 ms between the key and the character, so 100 ticks means 10 ms a tick.
  EXPECT_EQ(gTickAtChar - gTickAtKeyUp, 100u);  // 1000 ms of script
  // 0x800000 is 8 * 1024 * 1024, a budget of 8 MiB.
  EXPECT_EQ(budget, 0x800000u);
  EXPECT_EQ(services, 4);
  EXPECT_TRUE(joinedInOrder);
  EXPECT_EQ(machine->savedFrames().size(), 1u);
  EXPECT_GE(machine->presentCount(), 1);  // the window's first paint was drawn
  EXPECT_EQ(machine->windowTitle(), "Veldmaris");
  // The services joined as UI, World, AI, game and go in reverse, each before those that joined
  // ahead of it; the bus goes only after all four.
  EXPECT_STREQ(shutdownOrderForTest(), "game AI World UI bus application platform");
  // The globals must be null again, as the tests start the program several times in one process
  // and their hooks take a non-null pointer for a running part.
  EXPECT_EQ(gUIManager, nullptr);
  EXPECT_EQ(gServiceBus, nullptr);
}

// The start applies the Preferences to the settings in memory and writes the file
// once; a start with nothing new to say writes it once again, not once per key.
TEST_F(ProgramTest, AStartToTheTitleWritesTheSettingsFileOnce) {
  // The second pass starts in the folder the first one left, so it finds a settings file already
  // written.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "first start" : "second start");
    ASSERT_TRUE(machine->loadScriptText("wait 10\nquit\n"));
    // savesMade() is a running total over all starts in the process, so only the difference from
    // this value belongs to the present run.
    uint32_t before = host::CSettingsStore::savesMade(), atTitle = 0;
    bool seen = false;
    machine->setIdleHook([&](host::CHeadlessHost&) {
      // Samples once, at the first idle moment with the main form open. Saves made later, such as
      // on the way out, are not counted.
      if (!seen && gMainForm && gMainForm->isOpen()) {
        seen = true;
        atTitle = host::CSettingsStore::savesMade() - before;
      }
      return true;
    });
    EXPECT_EQ(runProgram(), 0);
    // The hook holds references to locals of this loop pass, so it must be taken off before they
    // go out of scope.
    machine->setIdleHook(nullptr);
    EXPECT_TRUE(seen);
    EXPECT_EQ(atTitle, 1u);
  }
}

// Posting only queues the event. This test posts from the idle hook and checks that the running
// program later hands it to the service exactly once, with no call from the test to deliver it.
TEST_F(ProgramTest, PostedBusEventsAreDeliveredByTheUIServiceTimer) {
  int delivered = 0;
  class CCounter : public CService {
   public:
    explicit CCounter(int* count) : CService("Counter"), mCount(count) {}
    void onEvent(CBusEvent*) override { ++*mCount; }
    int* mCount;
  };
  CCounter* counter = nullptr;
  uint32_t postedAt = 0;
  machine->setIdleHook([&](host::CHeadlessHost&) {
    // Waits until the program's four services have joined, so the counter is added to a complete
    // bus and cannot disturb its order.
    if (!gServiceBus || gServiceBus->getServiceCount() < 4) return true;
    if (!counter) {
      // Made on the first call that gets this far; later calls find the pointer set and only wait,
      // so one event is posted in all.
      counter = new CCounter(&delivered);
      counter->postEvent(new CBusEvent(4098));
      postedAt = host::tickCount();
    }
    // Waits while nothing has arrived and at most 60 ticks have passed. The limit turns a lost
    // event into a failed count below instead of a run that never ends.
    if (delivered == 0 && host::tickCount() - postedAt <= 60) return true;
    // The counter must go while the bus still stands, so it is deleted here, before false ends the
    // run and the shutdown begins.
    delete counter;
    return false;
  });
  EXPECT_EQ(runProgram(), 0);
  EXPECT_EQ(delivered, 1);
}

// The heap is made to fail and the free memory is set to a known figure, so the whole message can
// be compared.
TEST_F(ProgramTest, WithoutAHeapItSaysSoAndEnds) {
  // The query counter runs on across tests, so the checks below compare with this starting value.
  int queriesBefore = host::freePhysicalMemoryQueries();
  failHeapCreationForTest(true);
  // 5 << 20 is 5 MiB, which the message must report as "5 Mb".
  host::setFreePhysicalMemoryForTest(5u << 20);
  EXPECT_EQ(runProgram(), 1);
  // Cleared before the ASSERT below, which can leave the test early; a switch left on would deny
  // later tests their heap.
  failHeapCreationForTest(false);
  host::setFreePhysicalMemoryForTest(0);
  ASSERT_EQ(machine->messageBoxes().size(), 1u);
  EXPECT_EQ(machine->messageBoxes()[0].caption, "Insufficient Memory");
  EXPECT_EQ(machine->messageBoxes()[0].text,
            "Veldmaris requires at least 12 Mb of free program memory. However, only 5 Mb are currently "
            "available.\n\nPlease allocate more program memory and try again.");
  EXPECT_EQ(machine->hasWindow(), false);
  EXPECT_EQ(host::freePhysicalMemoryQueries(), queriesBefore + 1);
  EXPECT_EQ(globalHeap().getCapacity(), kGlobalHeapSize);

  // With the heap in place the free memory is never asked.
  machine->loadScriptText("quit\n");
  EXPECT_EQ(runProgram(), 0);
  EXPECT_EQ(host::freePhysicalMemoryQueries(), queriesBefore + 1);
}

TEST_F(ProgramTest, ASecondStartSaysTheGameRunsAndEndsAtOnce) {
  // The test takes the claim itself, in the same folder and under the same name, so runProgram()
  // finds the place taken. The exit code is still 0: a game that already runs is not treated as a
  // failure.
  ASSERT_EQ(host::claimSingleInstance(folder.path().c_str(), "Quiset"), host::InstanceClaim::kClaimed);
  LogCapture log;
  EXPECT_EQ(runProgram(), 0);
  EXPECT_STREQ(shutdownOrderForTest(), "platform");
  EXPECT_FALSE(machine->hasWindow());
  EXPECT_EQ(log.text(), std::vector<std::string>{"Veldmaris is already running (program folder " + folder.path() + ")"});
  // The claim belongs to this process and not to the run, so the test has to give it back before
  // other tests start the program.
  host::releaseSingleInstance();
}

TEST_F(ProgramTest, ALockThatCannotBeMadeEndsTheStartWithAFailure) {
  // A folder under the lock's name cannot be opened as a file for writing, which gives the "Is a
  // directory" error in the message.
  ASSERT_EQ(mkdir((folder / "Quiset.lock").c_str(), 0755), 0);
  LogCapture log;
  EXPECT_EQ(runProgram(), 1);
  EXPECT_STREQ(shutdownOrderForTest(), "platform");
  const std::string why = "Cannot make the lock file Quiset.lock in " + folder.path() + ": Is a directory";
  EXPECT_EQ(log.text(), std::vector<std::string>{why});
  ASSERT_EQ(machine->messageBoxes().size(), 1u);
  EXPECT_EQ(machine->messageBoxes()[0].caption, "Cannot Start");
  EXPECT_EQ(machine->messageBoxes()[0].text, why);
}

// Every file a start needs, missing or cut to nothing: the start ends before any
// form shows, with a message box (and its line on standard error) naming the file,
// exit code 1, and the folder as it was but for the lock and the log.
TEST_F(ProgramTest, AFileTheStartNeedsMissingOrEmptyEndsItNamingTheFile) {
  const char* files[] = {"World.idx",        "World.img",       "Data.wad",        "Interface.wad",
                         "AreaForm.dat",     "Briefs.dat",      "CharacterCard.dat", "ColorDialog.dat",
                         "Help.dat",         "HelpDialog.dat",  "Interface.dat",   "MainForm.dat",
                         "ObjectActionMenu.dat", "Preferences.dat", "Strings.dat", "Tasks.dat", "Templates.dat",
                         "AreaListDialog.dat", "Tutorial.dat", "JournalView.dat", "QuestDialog.dat",
                         "ScoreDialog.dat", "ScrollDialog.dat", "ConsoleDialog.dat", "CharacterView.dat",
                         "ExchangeView.dat", "ItemMenus.dat", "Narration.dat", "Balloons.dat"};
  // Maps each file name to its whole content, so comparing two listings shows changed bytes as
  // well as added or lost files. Names beginning with Veldmaris.log are skipped, which covers the
  // kept log too.
  auto listing = [this] {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      std::string name = entry.path().filename().string();
      if (name != "Quiset.lock" && name.rfind("Veldmaris.log", 0) != 0) files[name] = TempFolder::read(entry.path());
    }
    return files;
  };
  // The 29 files are each tried missing and empty, 58 starts in all on one machine and one folder.
  for (const char* file : files)
    for (bool missing : {true, false}) {
      SCOPED_TRACE(std::string(file) + (missing ? " missing" : " empty"));
      // Kept to restore the file at the end of the pass, so each case has exactly one damaged
      // file.
      const std::string bytes = TempFolder::read(folder / file);
      if (missing) std::filesystem::remove(folder / file);
      else ASSERT_TRUE(TempFolder::write(folder / file, ""));
      // Taken after the damage, so the missing or empty file is itself part of the state the start
      // must leave alone.
      const auto before = listing();
      // The machine keeps its message boxes from run to run, so each pass must add exactly one to
      // this number.
      size_t boxes = machine->messageBoxes().size();
      bool formShown = false;
      machine->setIdleHook([&](host::CHeadlessHost&) {
        // Remembers a form seen at any idle moment. Returning false ends a start that wrongly got
        // this far, so the test fails on its checks instead of hanging.
        formShown = formShown || (gUIManager && gUIManager->getActiveForm());
        return false;
      });
      testing::internal::CaptureStderr();
      EXPECT_EQ(runProgram(), 1);
      std::string terminal = testing::internal::GetCapturedStderr();
      machine->setIdleHook(nullptr);
      EXPECT_FALSE(formShown);
      ASSERT_EQ(machine->messageBoxes().size(), boxes + 1);
      const auto& box = machine->messageBoxes().back();
      EXPECT_EQ(box.caption, "Cannot Start");
      // The closing quote is part of the search, so the name must stand at the end of the quoted
      // path.
      EXPECT_NE(box.text.find(std::string(file) + "\""), std::string::npos) << box.text;
      EXPECT_NE(terminal.find(box.text), std::string::npos) << terminal;
      const auto after = listing();
      // Two passes are needed: this one finds files that were changed or removed, the next finds
      // files that were added.
      for (const auto& [name, bytes] : before)
        EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name << " changed or went";
      for (const auto& [name, bytes] : after) EXPECT_TRUE(before.count(name)) << name << " was made";
      ASSERT_TRUE(TempFolder::write(folder / file, bytes));
    }
}

// Each bad value must be refused with its own message before any part of the program comes up;
// good screen values are then shown to start it.
TEST_F(ProgramTest, SettingsItDoesNotKnowEndTheStartBeforeAnythingIsMade) {
  // An ordinary file, used below as VELDMARIS_HOME to get "Not a directory", where a missing path
  // gives "No such file or directory".
  ASSERT_TRUE(TempFolder::write(folder / "plain", "x"));
  struct Case {
    const char* name;
    std::string value, message;
  } cases[] = {
      {"VELDMARIS_HOST", "windows", "VELDMARIS_HOST is \"windows\"; it must be \"sdl\" or \"headless\""},
      {"VELDMARIS_SCREEN", "640",
       "VELDMARIS_SCREEN is \"640\"; it must be \"240\" (240 x 320) or \"480\" (480 x 640)"},
      {"VELDMARIS_LAYOUT", "sideways",
       "VELDMARIS_LAYOUT is \"sideways\"; it must be \"portrait\", \"landscape\" or \"landscape-pitch2\""},
      {"VELDMARIS_ORIENTATION", "45",
       "VELDMARIS_ORIENTATION is \"45\"; it must be \"0\", \"90\", \"180\" or \"270\""},
      {"VELDMARIS_LOG", "file", "VELDMARIS_LOG is \"file\"; it must be \"stderr\", or unset for the file Veldmaris.log"},
      {"VELDMARIS_HOME", folder / "missing",
       "VELDMARIS_HOME is \"" + folder / "missing" + "\", which is no folder: No such file or directory"},
      {"VELDMARIS_HOME", folder / "plain",
       "VELDMARIS_HOME is \"" + folder / "plain" + "\", which is no folder: Not a directory"},
  };
  for (const Case& c : cases) {
    ScopedSetting setting(c.name, c.value.c_str());
    LogCapture log;
    EXPECT_EQ(runProgram(), 1) << c.name;
    // An empty order means not even the platform needed taking down, which is earlier than the
    // lock failures, where it reads "platform".
    EXPECT_STREQ(shutdownOrderForTest(), "") << c.name;
    EXPECT_EQ(log.text(), std::vector<std::string>{c.message});
  }
  // Nothing held the lock meanwhile.
  EXPECT_EQ(host::claimSingleInstance(folder.path().c_str(), "Quiset"), host::InstanceClaim::kClaimed);
  // Given back at once, because the starts below must be able to claim the same folder.
  host::releaseSingleInstance();

  for (const char* screen : {"240", "480"}) {
    // The screen size is read by runProgram() itself, so the machine from SetUp serves both
    // values. Layout and orientation are different: they need a new machine, as the next test
    // shows.
    ScopedSetting setting("VELDMARIS_SCREEN", screen);
    int width = 0;
    machine->setIdleHook([&](host::CHeadlessHost& self) {
      width = self.frameWidth();
      return false;
    });
    EXPECT_EQ(runProgram(), 0);
    EXPECT_EQ(std::to_string(width), screen);
  }
}

TEST_F(ProgramTest, TheHeadlessScreenTakesItsLayoutAndOrientationFromTheSettings) {
  // Both settings must be in place before host::useHeadless() below; set later, they would not
  // reach the machine.
  ScopedSetting layout("VELDMARIS_LAYOUT", "landscape");
  ScopedSetting turned("VELDMARIS_ORIENTATION", "90");
  host::useHeadless();  // the headless machine reads them when it is made
  machine = host::headless();
  EXPECT_EQ(machine->display().currentOrientation(), host::kOrientation90);
  bool sideways = false;
  machine->setIdleHook([&](host::CHeadlessHost&) {
    // Copied during the run, when the display exists; the check waits until runProgram() has
    // returned.
    sideways = gDisplay && gDisplay->isNativeLandscape();
    return false;
  });
  EXPECT_EQ(runProgram(), 0);
  EXPECT_TRUE(sideways);
  EXPECT_EQ(machine->display().currentOrientation(), host::kOrientation0);  // set upright at start and left so
}

// The expected shutdown order separates two kinds of failure. A script that cannot be read or
// understood stops the start before anything is up, while a step that fails during play ends a
// running program, which then shuts down in full.
TEST_F(ProgramTest, AScriptThatFailsIsNamedWithItsLineAndTheExitCodeIsOne) {
  std::string script = folder / "run.txt";
  struct Case {
    std::string path, text, message, shutdown;
  } cases[] = {
      {folder.path(), "", "Cannot read script " + folder.path() + ": Is a directory", ""},
      {folder / "none.txt", "", "Cannot read script " + folder / "none.txt" + ": No such file or directory", ""},
      {script, "wait 10\ntap 1 2\nfly away\n", script + ":3: cannot understand \"fly away\"", ""},
      {script, "wait 10\nsave " + folder / "none/frame.png" + "\nquit\n",
       script + ":2: cannot save " + folder / "none/frame.png" + ": No such file or directory",
       "game AI World UI bus application platform"},
  };
  for (const Case& c : cases) {
    // An empty text means the path is used as it stands: a folder in the first case, a file that
    // does not exist in the second.
    if (!c.text.empty()) ASSERT_TRUE(TempFolder::write(c.path, c.text));
    ScopedSetting setting("VELDMARIS_SCRIPT", c.path.c_str());
    LogCapture log;
    host::useHeadless();  // the headless machine reads its script when it is made
    EXPECT_EQ(runProgram(), 1) << c.message;
    EXPECT_STREQ(shutdownOrderForTest(), c.shutdown.c_str()) << c.message;
    // A program folder without data: the game's readers name each file they miss.
    std::vector<std::string> lines;
    // With position 0, rfind() matches only at the start of a line, so a message that merely
    // contains these words is kept.
    for (const std::string& line : log.text())
      if (line.rfind("Cannot read file ", 0) != 0) lines.push_back(line);
    EXPECT_EQ(lines, std::vector<std::string>{c.message});
  }
}

// ---- the command line ----

TEST_F(ProgramTest, TheCommandLineTakesOnlyHelpAndStartsNothing) {
  struct Case {
    std::vector<const char*> arguments;
    int exitCode;
    const char* errorLine;  // the first line on standard error, if any
  } cases[] = {
      {{"--help"}, 0, nullptr},
      {{"-h"}, 0, nullptr},
      {{"--fullscreen"}, 2, "veldmaris: unknown argument \"--fullscreen\""},
      {{"--help", "480"}, 2, "veldmaris: unknown argument \"480\""},
  };
  const char* const variables[] = {"VELDMARIS_HOME",   "VELDMARIS_HOST",        "VELDMARIS_SCRIPT", "VELDMARIS_SCREEN",
                                   "VELDMARIS_LAYOUT", "VELDMARIS_ORIENTATION", "VELDMARIS_LOG"};
  for (const Case& c : cases) {
    // The first entry is the program's own name, as in main(), so the real arguments begin at
    // index 1.
    std::vector<const char*> argv{"veldmaris"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int exitCode = runProgram(int(argv.size()), argv.data());
    // Both captures end before the first check, since a failed check prints its report and that
    // would otherwise be swallowed.
    std::string err = testing::internal::GetCapturedStderr();
    std::string out = testing::internal::GetCapturedStdout();
    SCOPED_TRACE(argv.back());
    EXPECT_EQ(exitCode, c.exitCode);
    EXPECT_STREQ(shutdownOrderForTest(), "");
    // The usage, on the stream the case calls for, gives each variable a line that says what it is.
    const std::string& usage = c.errorLine ? err : out;
    EXPECT_EQ(c.errorLine ? out : err, "");
    // After an error the usage begins behind the first newline; without one it begins at 0. The 17
    // in the next check is the length of "usage: veldmaris ".
    size_t start = c.errorLine ? err.find('\n') + 1 : 0;
    EXPECT_EQ(usage.compare(start, 17, "usage: veldmaris "), 0) << usage;
    for (const char* name : variables) {
      // Requires the name at the start of an indented line and a space after it, so a mention
      // inside another variable's text does not count.
      size_t at = usage.find(std::string("\n  ") + name + " ");
      ASSERT_NE(at, std::string::npos) << name;
      // Here at is the newline before the line, so the text starts at at + 1 and stops short of
      // the next newline.
      std::string line = usage.substr(at + 1, usage.find('\n', at + 1) - at - 1);
      // Two characters are the indent, so more than 10 must follow the name. For VELDMARIS_LOG, 13
      // long, the line needs at least 26.
      EXPECT_GT(line.size(), std::strlen(name) + 12) << line;
    }
    if (c.errorLine) EXPECT_EQ(err.substr(0, err.find('\n')), c.errorLine);
  }
  EXPECT_FALSE(TempFolder::exists(folder / "Quiset.lock"));
  EXPECT_FALSE(TempFolder::exists(folder / "Veldmaris.log"));
}

// ---- the log ----

// A new game started with the pen: the game logs the Master it creates, so the runs
// below always have lines to log.
constexpr const char* kNewGame = "wait 100\ntap 120 118\nwait 100\ntap 210 306\nwait 100\ntap 205 306\nwait 300\nquit\n";
// The log line that shows the game really got under way. The tests look for it in the file, on
// standard error or at the start of a captured line.
constexpr const char* kGameLine = "Game Character is created :";

// Logs move up one place at a start: the last log becomes Veldmaris.log.1 and the one kept there
// before is dropped, so two runs are held at most.
TEST_F(ProgramTest, TheLogGoesToItsFileInTheProgramFolderAndKeepsTheRunBefore) {
  ASSERT_TRUE(TempFolder::write(folder / "Veldmaris.log", "the run before\n"));
  ASSERT_TRUE(TempFolder::write(folder / "Veldmaris.log.1", "two runs before\n"));
  ASSERT_TRUE(machine->loadScriptText(kNewGame));
  testing::internal::CaptureStderr();
  EXPECT_EQ(runProgram(), 0);
  // The log file is let go when the run ends, so this line goes to standard error. It also shows
  // that the capture works and that its silence about the run means something.
  logLine("after the run");
  std::string terminal = testing::internal::GetCapturedStderr();
  // Nothing of the run itself is there.
  EXPECT_EQ(terminal, "after the run\n");
  EXPECT_EQ(machine->messageBoxes().size(), 0u);
  EXPECT_EQ(TempFolder::read(folder / "Veldmaris.log.1"), "the run before\n");
  std::string log = TempFolder::read(folder / "Veldmaris.log");
  EXPECT_NE(log.find(kGameLine), std::string::npos) << log;
  EXPECT_EQ(log.back(), '\n');
}

TEST_F(ProgramTest, WithTheLogOnStandardErrorNoLogFileIsWrittenOrMoved) {
  ASSERT_TRUE(TempFolder::write(folder / "Veldmaris.log", "the run before\n"));
  ScopedSetting onTerminal("VELDMARIS_LOG", "stderr");
  ASSERT_TRUE(machine->loadScriptText(kNewGame));
  testing::internal::CaptureStderr();
  EXPECT_EQ(runProgram(), 0);
  std::string terminal = testing::internal::GetCapturedStderr();
  EXPECT_NE(terminal.find(kGameLine), std::string::npos) << terminal;
  // The old log must be neither added to nor moved aside, as this run has no use for the file.
  EXPECT_EQ(TempFolder::read(folder / "Veldmaris.log"), "the run before\n");
  EXPECT_FALSE(TempFolder::exists(folder / "Veldmaris.log.1"));
}

// A folder where the log or the kept one should go stands for a folder the game
// may not write in (the tests run as root, which may write anywhere).
TEST_F(ProgramTest, ALogFileThatCannotBeHadLeavesTheLogOnStandardErrorAndTheGamePlays) {
  // The messages give the path with symbolic links resolved, so the expected text is built from
  // the canonical form of the folder.
  std::string log = std::filesystem::canonical(folder.path()).string() + "/Veldmaris.log";
  struct Case {
    const char* folderAt;
    std::string message;
  } cases[] = {
      {"Veldmaris.log", "Cannot write the log file " + log + ": Is a directory; the log goes to standard error"},
      {"Veldmaris.log.1",
       "Cannot keep the last log as " + log + ".1: Is a directory; the log goes to standard error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folderAt);
    // The case before may have left a file or a folder under either name. remove_all() takes both
    // and accepts a name that is not there.
    std::filesystem::remove_all(folder / "Veldmaris.log");
    std::filesystem::remove_all(folder / "Veldmaris.log.1");
    // Only an existing log has to be moved to the kept name, so this case needs one for the move
    // to fail.
    if (std::strcmp(c.folderAt, "Veldmaris.log.1") == 0) {
      ASSERT_TRUE(TempFolder::write(log, "the run before\n"));
    }
    ASSERT_TRUE(std::filesystem::create_directory(folder / c.folderAt));
    ASSERT_TRUE(machine->loadScriptText(kNewGame));
    LogCapture lines;
    EXPECT_EQ(runProgram(), 0);
    EXPECT_STREQ(shutdownOrderForTest(), "game AI World UI bus application platform");
    // An ASSERT, because the first line is read by index next. Two lines are the least: the notice
    // about the log and one from the game.
    ASSERT_GE(lines.lines(), 2);
    EXPECT_EQ(lines.text()[0], c.message);
    EXPECT_TRUE(std::any_of(lines.text().begin(), lines.text().end(),
                            [](const std::string& line) { return line.rfind(kGameLine, 0) == 0; }));
    // If the old log could not be kept, it must not be overwritten either.
    if (std::strcmp(c.folderAt, "Veldmaris.log.1") == 0) EXPECT_EQ(TempFolder::read(log), "the run before\n");
    // Nothing half-made is left beside it.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      std::string name = entry.path().filename().string();
      // Passes names without the "Veldmaris.log." prefix, plus the kept log. "Veldmaris.log"
      // itself has no final dot and passes; a leftover such as "Veldmaris.log.tmp" would fail.
      EXPECT_TRUE(name.rfind("Veldmaris.log.", 0) != 0 || name == "Veldmaris.log.1") << name;
    }
  }
}
