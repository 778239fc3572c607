#include "core/host/headless_host.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/host/host.h"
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
  EXPECT_EQ(drain(h, &ticks), "PduKckKkRdmu-+Q");
  EXPECT_EQ(ticks, 100);
  EXPECT_EQ(host::tickCount() - start, 1000u);
}

TEST(HeadlessHost, BadScriptLinesAreNamedByFileAndLineAndRefuseTheScript) {
  LogCapture log;
  host::CHeadlessHost h;
  EXPECT_FALSE(h.loadScriptText("tap 1\n\nkey NoSuchKey\nwait 10ms\ntap 1 2 3\nfly\x01 \"\\\xff\nquit\n", "run.txt"));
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
  h.setIdleHook([&](host::CHeadlessHost& self) {
    if (++calls == 3) self.pushTap(5, 5);
    return calls < 5;
  });
  EXPECT_EQ(drain(h), "PduQ");

  host::CHeadlessHost stuck;
  stuck.setTicker(10);
  stuck.setIdleHook([](host::CHeadlessHost&) { return true; });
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
    h.display().setLayout(layout);
    ASSERT_TRUE(h.openWindow("Quiset", 4, 3));
    // Display point (2, 1), where each layout keeps it.
    bool upright = layout == host::FrameLayout::kPortrait;
    h.frameBuffer()[upright ? 1 * 4 + 2 : 2 * 3 + (3 - 1 - 1)] = 0x1234;
    std::vector<uint16_t> pixels;
    ASSERT_TRUE(h.readScreen(1, 1, 3, 2, pixels));
    EXPECT_EQ(pixels, (std::vector<uint16_t>{0xFFFF, 0x1234, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}));
    EXPECT_FALSE(h.readScreen(2, 0, 3, 1, pixels));  // past the right edge
    EXPECT_FALSE(h.readScreen(0, -1, 1, 1, pixels));
    EXPECT_FALSE(h.readScreen(0, 0, 0, 1, pixels));
  }
}

TEST(HeadlessHost, AFrameThatCannotBeSavedEndsTheScriptThere) {
  struct Case {
    const char* target;
    const char* reason;
  } cases[] = {{"/no_such_folder/frame.png", "No such file or directory"}, {"/dev/full", "No space left on device"}};
  for (const Case& c : cases) {
    LogCapture log;
    host::CHeadlessHost h;
    h.openWindow("Quiset", 4, 2);
    ASSERT_TRUE(h.loadScriptText(std::string("tap 1 1\nsave ") + c.target + "\nkey A\n", "shots.txt"));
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
