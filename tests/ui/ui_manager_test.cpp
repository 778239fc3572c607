#include "ui/ui_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/debug_console.h"
#include "core/game_clock.h"
#include "core/resource_cache.h"
#include "core/timer.h"
#include "media/display.h"

namespace {

std::string gTrace;

class CTracingTimer : public CTimer {
 public:
  CTracingTimer(const char* name, uint32_t period) : CTimer(period, true), mName(name) {}
  void onTimer() override {
    gTrace += mName + " ";
    if (hook) hook();
  }
  std::function<void()> hook;

 protected:
  ~CTracingTimer() override { gTrace += "~" + mName + " "; }

 private:
  std::string mName;
};

class CTracingTerminal : public CConsoleTerminal {
 public:
  CTracingTerminal() : CConsoleTerminal("test") {}
  void print(const char* line) override { gTrace += std::string("print:") + line + " "; }
};

class UIManagerTest : public ::testing::Test {
 protected:
  UIManagerTest() { gTrace.clear(); }
  // Makes its own debug console and cache manager.
  CUIManager manager;
};

}  // namespace

TEST_F(UIManagerTest, TimerReleasedDuringTheTickStillGetsItsTick) {
  auto* first = new CTracingTimer("first", 10);
  auto* second = new CTracingTimer("second", 10);
  first->hook = [second] { second->release(); };
  EXPECT_EQ(manager.timers().getCount(), 2);
  manager.onTick(10);
  EXPECT_EQ(gTrace, "first second ~second ");
  EXPECT_EQ(manager.timers().getCount(), 1);
  first->hook = nullptr;
  first->release();
  EXPECT_EQ(manager.timers().getCount(), 0);
}

TEST_F(UIManagerTest, TimerMadeDuringTheTickWaitsForTheNext) {
  CTracingTimer* made = nullptr;
  auto* maker = new CTracingTimer("maker", 10);
  maker->hook = [&made] {
    if (!made) made = new CTracingTimer("made", 10);
  };
  manager.onTick(10);
  EXPECT_EQ(gTrace, "maker ");
  gTrace.clear();
  manager.onTick(10);
  EXPECT_EQ(gTrace, "maker made ");
  made->release();
  maker->release();
  EXPECT_EQ(manager.tickCount(), 2u);
}

TEST_F(UIManagerTest, TicksPassTheRealElapsedTime) {
  auto* slow = new CTracingTimer("slow", 50);
  manager.onTick(40);
  EXPECT_EQ(gTrace, "");
  manager.onTick(120);  // a stall: cut to five nominal ticks, one firing
  EXPECT_EQ(gTrace, "slow ");
  EXPECT_EQ(slow->countdown(), 10u);
  slow->release();
}

TEST_F(UIManagerTest, ConsoleShowsOneLinePerTickBeforeTheTimers) {
  CConsoleService world("world", "world>");
  CTracingTerminal terminal;
  terminal.handleLine("connect world");
  world.print("one");
  world.print("two");
  auto* talker = new CTracingTimer("talker", 20);
  talker->hook = [&world] { world.print("from timer"); };
  manager.onTick(10);
  manager.onTick(10);  // the timer prints after this tick's line was shown
  manager.onTick(10);
  EXPECT_EQ(gTrace, "print:one print:two talker print:from timer ");
  talker->hook = nullptr;
  talker->release();
}

TEST_F(UIManagerTest, EveryTickTrimsTheCache) {
  class CResource : public CCachedResource {
   public:
    CResource() : CCachedResource(false, 0) {}

   protected:
    void loadData() override {}
    void unloadData() override {}
  } resource;
  resource.load();
  manager.onTick(10);
  manager.onTick(10);
  EXPECT_EQ(resource.getAge(), 2u);
}

TEST_F(UIManagerTest, GameClockRunsOnTheTick) {
  CGameClock clock;
  clock.start();
  for (int i = 0; i < 10; ++i) manager.onTick(10);
  EXPECT_EQ(clock.time(), 4000u);
  EXPECT_EQ(clock.realElapsed(), 100u);
}

TEST(UIManager, TimersOutlivingTheManagerLeaveNoList) {
  CTimer* survivor;
  {
    CUIManager manager;
    survivor = new CTracingTimer("survivor", 10);
    EXPECT_EQ(gUIManager, &manager);
  }
  EXPECT_EQ(gUIManager, nullptr);
  EXPECT_EQ(CTimer::timerList(), nullptr);
  survivor->release();  // must not touch the manager's list, which is gone
}

TEST(UIManager, TheScreenTakesTheDisplaysSizeWheneverItIsSet) {
  CDisplay display;
  display.setViewSize(CSize(240, 320));
  {
    CUIManager manager;
    EXPECT_EQ(manager.getScreenSize(), CSize(240, 320));
    display.setViewSize(CSize(480, 640));
    EXPECT_EQ(manager.getScreenSize(), CSize(480, 640));
  }
  EXPECT_EQ(gScreenSink, nullptr);
  display.setViewSize(CSize(100, 50));  // with no manager there is no one to tell
  EXPECT_EQ(display.getClipRect(), CRect(CPoint(0, 0), CSize(100, 50)));
}
