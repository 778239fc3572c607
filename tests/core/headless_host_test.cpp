/*
 * Runs the windowless host through scripts, idle hooks and direct calls, and checks the messages
 * it hands out. Each test queues input or loads a script, then pulls messages until the quit and
 * compares them as a compact string or a list of pen positions. Time is a virtual clock that moves
 * on as messages are pulled, so long waits can be checked to the millisecond. Scripts may also
 * name controls, captions and cells, which a globally registered resolver turns into points.
 * Failures are checked through the captured log and the host's failed flag.
 */
#include "core/host/headless_host.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/host/host.h"
#include "core/host/script_resolver.h"
#include "support/log_capture.h"

namespace {

using host::MessageKind;

// Every message until the quit, as one letter each (T for the timer).
std::string drain(host::CHeadlessHost& h, int* ticks = nullptr) {
  std::string seen;
  host::Message m;
  int timers = 0;
  while (h.getMessage(m)) {
    switch (m.kind) {
      // Timer messages are counted apart, since their number depends on the waits and would swamp
      // the string of input.
      case MessageKind::kTimer: ++timers; break;
      case MessageKind::kPaint: seen += 'P'; break;
      case MessageKind::kPenDown: seen += 'd'; break;
      case MessageKind::kPenUp: seen += 'u'; break;
      case MessageKind::kPenMove: seen += 'm'; break;
      case MessageKind::kKeyDown: seen += m.repeat ? 'R' : 'K'; break;
      case MessageKind::kKeyUp: seen += 'k'; break;
      case MessageKind::kChar: seen += 'c'; break;
      case MessageKind::kDeactivate: seen += '-'; break;
      case MessageKind::kActivate: seen += '+'; break;
      case MessageKind::kClose: seen += 'X'; break;
      case MessageKind::kQuit: seen += 'Q'; break;
      default: seen += '?';
    }
    // The quit must end the loop here: the host keeps answering with a quit and getMessage() keeps
    // returning true, so the loop condition alone would never stop it.
    if (m.kind == MessageKind::kQuit) break;
  }
  if (ticks) *ticks = timers;
  return seen;
}

}  // namespace

TEST(HeadlessHost, ScriptedInputArrivesInOrderOnTheVirtualClock) {
  host::CHeadlessHost h;
  ASSERT_TRUE(h.openWindow("Quiset", 240, 320));
  h.setTicker(10);
  uint32_t start = host::tickCount();
  ASSERT_TRUE(h.loadScriptText("tap 10 20\nkey Enter\nkey A\nrepeat B\nwait 1000\ndown 1 1\nmove 2 2\nup 2 2\nminimize\nrestore\n"));
  int ticks = 0;
  // P comes from opening the window. Enter yields a character between its down and up (Kck), while
  // the letter key yields none (Kk), and a repeat is a single key down. Only the wait takes time:
  // 1000 ms at a 10 ms ticker makes 100 ticks.
  EXPECT_EQ(drain(h, &ticks), "PduKckKkRdmu-+Q");
  EXPECT_EQ(ticks, 100);
  EXPECT_EQ(host::tickCount() - start, 1000u);
}

TEST(HeadlessHost, BadScriptLinesAreNamedByFileAndLineAndRefuseTheScript) {
  LogCapture log;
  host::CHeadlessHost h;
  EXPECT_FALSE(h.loadScriptText("tap 1\n\nkey NoSuchKey\nwait 10ms\ntap 1 2 3\nfly\x01 \"\\\xff\nquit\n", "run.txt"));
  // The whole script is checked and each bad line reported, not just the first. Blank lines count
  // toward the numbers, and in the quoted text control and non-ASCII bytes become \x escapes,
  // while quotes and backslashes get a backslash.
  EXPECT_EQ(log.text(), (std::vector<std::string>{
                            "run.txt:1: cannot understand \"tap 1\"",
                            "run.txt:3: cannot understand \"key NoSuchKey\"",
                            "run.txt:4: cannot understand \"wait 10ms\"",
                            "run.txt:5: cannot understand \"tap 1 2 3\"",
                            "run.txt:6: cannot understand \"fly\\x01 \\\"\\\\\\xff\"",
                        }));
  EXPECT_TRUE(h.hasFailed());

  // Nothing of a refused script runs.
  EXPECT_EQ(drain(h), "Q");

  host::CHeadlessHost good;
  EXPECT_TRUE(good.loadScriptText("# a comment\r\n\r\nkey A\r\ntext hi\r\nquit"));
  EXPECT_FALSE(good.hasFailed());
  // Typed text sends characters without key messages, so "hi" adds just cc after the Kk of the key
  // line. The last line needs no line end.
  EXPECT_EQ(drain(good), "KkccQ");  // a CR LF line end is no part of the line
}

TEST(HeadlessHost, AScriptThatCannotBeReadIsNamedWithTheReason) {
  LogCapture log;
  std::string folder = ::testing::TempDir();
  if (!folder.empty() && folder.back() == '/') folder.pop_back();
  std::string missing = folder + "/no_such_script.txt";
  struct Case {
    std::string path, reason;
  } cases[] = {{folder, "Is a directory"}, {missing, "No such file or directory"}};
  // On Linux a directory can be opened for reading and fails only when it is read, whereas a
  // missing file fails at the open. Both must give the system's reason.
  for (const Case& c : cases) {
    log.reset();
    host::CHeadlessHost h;
    EXPECT_FALSE(h.loadScript(c.path.c_str()));
    EXPECT_TRUE(h.hasFailed());
    EXPECT_EQ(log.text(), std::vector<std::string>{"Cannot read script " + c.path + ": " + c.reason});
  }
}

TEST(HeadlessHost, DriverRunsUntilItHasNothingMoreAndTheLimitEndsAStuckRun) {
  host::CHeadlessHost h;
  h.openWindow("Quiset", 240, 320);
  h.setTicker(10);
  int calls = 0;
  // The hook is asked when the input has run out, and returning false ends the run. The third call
  // queues a tap and returns true, so the pen messages are delivered before the fifth call brings
  // the quit.
  h.setIdleHook([&](host::CHeadlessHost& self) {
    if (++calls == 3) self.pushTap(5, 5);
    return calls < 5;
  });
  EXPECT_EQ(drain(h), "PduQ");

  host::CHeadlessHost stuck;
  stuck.setTicker(10);
  stuck.setIdleHook([](host::CHeadlessHost&) { return true; });
  // The limit is a point on the clock, not a duration, hence the added tickCount(). This hook
  // never gives up, so 500 ms at 10 ms per tick lets 50 ticks through before the quit.
  stuck.setTimeLimit(host::tickCount() + 500);
  int ticks = 0;
  EXPECT_EQ(drain(stuck, &ticks), "Q");
  EXPECT_EQ(ticks, 50);
  host::Message m;
  EXPECT_TRUE(stuck.getMessage(m));  // every later ask quits again
  EXPECT_EQ(m.kind, MessageKind::kQuit);
}

TEST(HeadlessHost, TheClockStopsWhereTheIdleHookAsksToWake) {
  host::CHeadlessHost h;
  h.setTicker(10);
  uint32_t start = host::tickCount();
  std::vector<uint32_t> asked;
  h.setIdleHook([&](host::CHeadlessHost& self) {
    uint32_t now = host::tickCount() - start;
    asked.push_back(now);
    // wakeAt() takes an absolute time and adds one stop at 23 between the ticks. The next tick
    // still comes at 30, not 33, so the ticks at 10, 20 and 30 make three.
    if (now == 0) self.wakeAt(start + 23);
    return now < 30;
  });
  int ticks = 0;
  EXPECT_EQ(drain(h, &ticks), "Q");
  EXPECT_EQ(asked, (std::vector<uint32_t>{0, 10, 20, 23, 30}));
  EXPECT_EQ(ticks, 3);  // the ticker keeps its own period
}

TEST(HeadlessHost, TheScreenReadsUprightInEveryLayout) {
  for (host::FrameLayout layout :
       {host::FrameLayout::kPortrait, host::FrameLayout::kLandscape, host::FrameLayout::kLandscapePitch2}) {
    SCOPED_TRACE(host::frameLayoutName(layout));
    host::CHeadlessHost h;
    // The layout is set before the window opens, so the frame buffer is used in that layout from
    // the start.
    h.display().setLayout(layout);
    ASSERT_TRUE(h.openWindow("Quiset", 4, 3));
    // Display point (2, 1), where each layout keeps it.
    bool upright = layout == host::FrameLayout::kPortrait;
    // An upright buffer keeps the point at y * width + x = 1 * 4 + 2 = 6. The landscape ones store
    // columns from the bottom up: x * height + (height - 1 - y) = 2 * 3 + 1 = 7.
    h.frameBuffer()[upright ? 1 * 4 + 2 : 2 * 3 + (3 - 1 - 1)] = 0x1234;
    std::vector<uint16_t> pixels;
    ASSERT_TRUE(h.readScreen(1, 1, 3, 2, pixels));
    // The block starts at (1, 1) and is returned row by row, so display point (2, 1) is its second
    // pixel; the untouched pixels read as white.
    EXPECT_EQ(pixels, (std::vector<uint16_t>{0xFFFF, 0x1234, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}));
    EXPECT_FALSE(h.readScreen(2, 0, 3, 1, pixels));  // past the right edge
    EXPECT_FALSE(h.readScreen(0, -1, 1, 1, pixels));
    EXPECT_FALSE(h.readScreen(0, 0, 0, 1, pixels));
  }
}

TEST(HeadlessHost, AFrameThatCannotBeSavedEndsTheScriptThere) {
  struct Case {
    const char* target;
    // The two targets fail at different stages: the missing folder at the open, and /dev/full,
    // which opens normally, once data is written to it.
    const char* reason;
  } cases[] = {{"/no_such_folder/frame.png", "No such file or directory"}, {"/dev/full", "No space left on device"}};
  for (const Case& c : cases) {
    LogCapture log;
    host::CHeadlessHost h;
    h.openWindow("Quiset", 4, 2);
    ASSERT_TRUE(h.loadScriptText(std::string("tap 1 1\nsave ") + c.target + "\nkey A\n", "shots.txt"));
    // The tap before the save still arrives. Loading succeeded, so the failure comes only when the
    // script reaches that line.
    EXPECT_EQ(drain(h), "PduQ");  // the key after the save is not pressed
    EXPECT_TRUE(h.hasFailed());
    EXPECT_EQ(log.text(), std::vector<std::string>{std::string("shots.txt:2: cannot save ") + c.target + ": " + c.reason});
  }
  struct stat device {};
  EXPECT_TRUE(stat("/dev/full", &device) == 0 && S_ISCHR(device.st_mode)) << "a failed save removes nothing";
}

TEST(HeadlessHost, SendKeyUpReleasesTheKeyBehindTheQueuedInput) {
  host::CHeadlessHost h;
  h.pushTap(1, 1);
  h.sendKeyUp(host::kKeyF24);
  host::Message m;
  // Each peek takes one message off the queue: the tap's down and up, then the key up, which is
  // left in m. A further peek finds nothing and returns false.
  ASSERT_TRUE(h.peekMessage(m) && h.peekMessage(m) && h.peekMessage(m));
  EXPECT_EQ(m.kind, MessageKind::kKeyUp);
  EXPECT_EQ(m.code, 0x87);
  EXPECT_FALSE(h.peekMessage(m));
}

TEST(HeadlessHost, SavesTheFrameBufferAsPng) {
  std::string path = ::testing::TempDir() + "headless_frame.png";
  host::CHeadlessHost h;
  h.openWindow("Quiset", 4, 2);
  h.frameBuffer()[0] = 0xF800;
  ASSERT_TRUE(h.loadScriptText("save " + path + "\n"));
  // The save happens while messages are pulled, so the script must be drained before the file is
  // looked for.
  drain(h);
  ASSERT_EQ(h.savedFrames().size(), 1u);
  FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  unsigned char magic[8] = {};
  EXPECT_EQ(std::fread(magic, 1, 8, file), 8u);
  std::fclose(file);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(magic), 8), "\x89PNG\r\n\x1a\n");
  std::remove(path.c_str());
}

// ---- named targets ----

namespace {

// Controls at fixed points; a cell C R at (10 C, 10 R) for C, R below 10; "Late"
// shows from `lateFrom` on.
class FakeTargets : public host::CScriptResolver {
 public:
  // Registration is global and lasts as long as this object, so it must be alive while a host is
  // resolving names. The destructor clears it, leaving the next test without a resolver.
  FakeTargets() { host::setScriptResolver(this); }
  ~FakeTargets() override { host::setScriptResolver(nullptr); }
  bool controlCentre(const std::string& path, int& x, int& y) override {
    if (path == "Form.Frame.Button") return at(30, 40, x, y);
    if (path == "Late" && shows(path)) return at(1, 2, x, y);
    return false;
  }
  bool captionCentre(const std::string& caption, int& x, int& y) override {
    return caption == "Save Game" ? at(50, 60, x, y) : false;
  }
  bool cellCentre(int column, int row, int& x, int& y) override {
    return column >= 0 && column < 10 && row >= 0 && row < 10 ? at(10 * column, 10 * row, x, y) : false;
  }
  bool shows(const std::string& path) override {
    return path == "Form.Frame.Button" || (path == "Late" && host::tickCount() >= lateFrom);
  }
  uint32_t lateFrom = 0;

 private:
  // Always returns true, so each lookup can fill in the point and report success in one
  // expression; a failed lookup leaves x and y untouched.
  static bool at(int px, int py, int& x, int& y) {
    x = px;
    y = py;
    return true;
  }
};

// The pen messages until the quit, as "d x,y", "m x,y", "u x,y", with the ms at
// which each came.
std::vector<std::string> pen(host::CHeadlessHost& h, uint32_t start, std::vector<uint32_t>* times = nullptr) {
  std::vector<std::string> seen;
  host::Message m;
  // Stops at the quit without recording it, and messages other than pen ones are skipped but still
  // consumed.
  while (h.getMessage(m) && m.kind != MessageKind::kQuit) {
    const char* kind = m.kind == MessageKind::kPenDown ? "d" : m.kind == MessageKind::kPenMove ? "m"
                       : m.kind == MessageKind::kPenUp ? "u" : nullptr;
    if (!kind) continue;
    seen.push_back(std::string(kind) + " " + std::to_string(m.x) + "," + std::to_string(m.y));
    if (times) times->push_back(host::tickCount() - start);
  }
  return seen;
}

}  // namespace

TEST(HeadlessHostNames, TapsAndDragsGoToTheCentresTheResolverGives) {
  FakeTargets targets;
  host::CHeadlessHost h;
  h.setTicker(10);
  ASSERT_TRUE(h.loadScriptText("tap Form.Frame.Button\ntap Save Game\ntap cell 2 3\ndrag cell 2 3 to cell 6 7\n"));
  // The drag from cell 2 3 to cell 6 7 runs from (20,30) to (60,70) as a pen down, four equal
  // moves of (10,10), the last landing on the target, and a pen up there.
  EXPECT_EQ(pen(h, host::tickCount()), (std::vector<std::string>{"d 30,40", "u 30,40", "d 50,60", "u 50,60", "d 20,30",
                                                                  "u 20,30", "d 20,30", "m 30,40", "m 40,50",
                                                                  "m 50,60", "m 60,70", "u 60,70"}));
  EXPECT_FALSE(h.hasFailed());
}

TEST(HeadlessHostNames, WaitForHoldsTheScriptUntilTheControlShows) {
  FakeTargets targets;
  host::CHeadlessHost h;
  h.setTicker(10);
  uint32_t start = host::tickCount();
  // "Late" appears 250 ms into the run. The tap must come at exactly that time, which shows that
  // the wait ends as soon as the control does show.
  targets.lateFrom = start + 250;
  ASSERT_TRUE(h.loadScriptText("wait for Late\ntap Late\n"));
  std::vector<uint32_t> times;
  EXPECT_EQ(pen(h, start, &times), (std::vector<std::string>{"d 1,2", "u 1,2"}));
  ASSERT_EQ(times.size(), 2u);
  EXPECT_EQ(times[0], 250u);
  EXPECT_FALSE(h.hasFailed());
}

TEST(HeadlessHostNames, ATargetNotFoundOrNeverShownEndsTheScriptAtItsLine) {
  struct Case {
    std::string script, message;
    bool resolver;
  } cases[] = {
      {"tap 1 1\ntap Nothing\ntap 2 2\n", "s.txt:2: no control \"Nothing\" shows", true},
      {"tap Form.Frame.Button\n", "s.txt:1: no control \"Form.Frame.Button\" shows", false},
      {"tap cell 10 0\n", "s.txt:1: no cell 10 0 shows", true},
      {"drag cell 1 1 to cell 3 12\n", "s.txt:1: no cell 3 12 shows", true},
      {"\nwait for Never\ntap 2 2\n", "s.txt:2: \"Never\" did not show within 60000 ms", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    LogCapture log;
    // Without a resolver a named target fails with the same message as an unknown one. The targets
    // are declared before the host, so they outlive it.
    std::unique_ptr<FakeTargets> targets(c.resolver ? new FakeTargets : nullptr);
    host::CHeadlessHost h;
    h.setTicker(10);
    uint32_t start = host::tickCount();
    ASSERT_TRUE(h.loadScriptText(c.script, "s.txt"));
    std::vector<std::string> seen = pen(h, start);
    EXPECT_TRUE(h.hasFailed());
    EXPECT_EQ(log.text(), std::vector<std::string>{c.message});
    // Nothing after the line runs.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "d 2,2"), 0);
    // The waiting limit is counted on the virtual clock, so the test checks the full 60000 ms
    // without sitting through it.
    if (c.script.find("Never") != std::string::npos) EXPECT_EQ(host::tickCount() - start, 60000u);
  }
}

TEST(HeadlessHostNames, NamedLinesAreReadWholeOrRefused) {
  LogCapture log;
  host::CHeadlessHost good;
  // Loading checks only the form of a line. No resolver is installed here, yet names are accepted,
  // spaces included, and so are signed coordinates.
  EXPECT_TRUE(good.loadScriptText("tap cell 1 2\ndrag cell 1 2 to cell 3 4\nwait for Main Form\ntap Load game\n"
                                  "tap -1 +2\nwait 5\n"));
  EXPECT_EQ(log.text(), std::vector<std::string>{});
  host::CHeadlessHost bad;
  EXPECT_FALSE(bad.loadScriptText(
      "tap cell 1\ntap cell 1 2 3\ndrag cell 1 2 to 3 4\ndrag 1 2\ndrag cell 1 2 to cell 3 4 5\n"
      "wait for\ntap 1 Save\ndrag\ntap\n",
      "n.txt"));
  std::vector<std::string> expected;
  // These must stay in the same order as the script above, one entry per line, because the
  // expected line numbers are made from the index.
  const char* lines[] = {"tap cell 1", "tap cell 1 2 3", "drag cell 1 2 to 3 4", "drag 1 2",
                         "drag cell 1 2 to cell 3 4 5", "wait for", "tap 1 Save", "drag", "tap"};
  for (size_t i = 0; i < std::size(lines); ++i)
    expected.push_back("n.txt:" + std::to_string(i + 1) + ": cannot understand \"" + lines[i] + "\"");
  EXPECT_EQ(log.text(), expected);
}

TEST(HeadlessHostNames, APerformedLineQueuesItsInputAtOnceAndAWaitIsRefused) {
  FakeTargets targets;
  host::CHeadlessHost h;
  std::string why;
  EXPECT_TRUE(h.perform("tap Save Game", &why));
  // The target is looked up during the call, so a miss is reported through the result and the
  // reason text, and nothing is queued for it.
  EXPECT_FALSE(h.perform("tap Nothing", &why));
  EXPECT_EQ(why, "no control \"Nothing\" shows");
  EXPECT_FALSE(h.perform("wait for Late", &why));
  EXPECT_EQ(why, "cannot understand \"wait for Late\"");
  EXPECT_FALSE(h.hasFailed()) << "a performed line is no script";
  // Returning false at the first idle moment ends the run once the queue is empty, so the list
  // holds just what the successful call queued.
  h.setIdleHook([](host::CHeadlessHost&) { return false; });
  EXPECT_EQ(pen(h, host::tickCount()), (std::vector<std::string>{"d 50,60", "u 50,60"}));
}
