#include "core/host/headless_host.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/host/host.h"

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

TEST(HeadlessHost, BadScriptLinesAreRefused) {
  host::CHeadlessHost h;
  EXPECT_FALSE(h.loadScriptText("tap 1\nkey NoSuchKey\nfly 3 4\n"));
  EXPECT_TRUE(h.loadScriptText("# a comment\n\nquit\n"));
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
