/*
 * Checks how the UI manager runs a tick, how its event loops nest and end, and what is left when
 * it is destroyed. The simpler tests call onTick() with chosen milliseconds and read the order of
 * work from gTrace, which the timers and the test terminal append to. The last group starts a
 * whole program and drives it with scripted steps, so that real loops and host input take part.
 * ShutDown() sets a flag, calls the quit hook if one is set and makes the running loops return.
 */
#include "ui/ui_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <vector>

#include "core/debug_console.h"
#include "core/game_clock.h"
#include "core/host/headless_host.h"
#include "core/platform/application.h"
#include "core/resource_cache.h"
#include "core/system_event.h"
#include "core/timer.h"
#include "media/display.h"
#include "support/ui_fixture.h"
#include "ui/signal.h"

namespace {

std::string gTrace;

// Traces each tick and its own destruction. The destructor is protected, so tests give the timer
// up with release(), and the ~ entry shows when it really dies.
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

// Counts its calls and whether the shutdown flag was set by then.
struct QuitCount {
  int calls = 0;
  bool flagSet = false;
  // Static and with a void pointer, so that it fits setQuitHook(); the pointer must stay valid for
  // as long as the hook can be called.
  static void hook(void* self) {
    auto* count = static_cast<QuitCount*>(self);
    ++count->calls;
    count->flagSet = gUIManager && gUIManager->isShuttingDown();
  }
};

class CCountingApplication : public CApplication {
 public:
  void onQuit() override { QuitCount::hook(&count); }
  QuitCount count;
};

// An event that runs what the test gives when dispatched.
class CCallEvent : public CSystemEvent {
 public:
  explicit CCallEvent(std::function<void()> call) : mCall(std::move(call)) {}
  bool dispatch() override {
    mCall();
    return true;
  }

 private:
  std::function<void()> mCall;
};

// A handler that runs what the test gives.
class CScriptedRun : public CHandler {
 public:
  CScriptedRun(const char* name, std::function<void()> run) : CHandler(name), mRun(std::move(run)) {}
  void invoke() override { mRun(); }

 private:
  std::function<void()> mRun;
};

class UIManagerRunTest : public UITest {};

}  // namespace

TEST_F(UIManagerTest, TimerReleasedDuringTheTickStillGetsItsTick) {
  const int own = manager.timers().getCount();  // the pen timers
  auto* first = new CTracingTimer("first", 10);
  auto* second = new CTracingTimer("second", 10);
  // Runs while the tick is still going through the timers. The second timer has not had its turn,
  // so the tick must keep it alive until it has fired; ~second comes only after that.
  first->hook = [second] { second->release(); };
  EXPECT_EQ(manager.timers().getCount(), own + 2);
  manager.onTick(10);
  EXPECT_EQ(gTrace, "first second ~second ");
  EXPECT_EQ(manager.timers().getCount(), own + 1);
  // The hook still points at the second timer, which no longer exists.
  first->hook = nullptr;
  first->release();
  EXPECT_EQ(manager.timers().getCount(), own);
}

TEST_F(UIManagerTest, TimerMadeDuringTheTickWaitsForTheNext) {
  CTracingTimer* made = nullptr;
  auto* maker = new CTracingTimer("maker", 10);
  maker->hook = [&made] {
    // The maker fires in both ticks; without the check its second firing would make another timer
    // and lose the first.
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
  // The first 40 ms leave 10 to go. The 120 ms count as 50: 10 of them fire the timer and 40 run
  // off the next period of 50, which leaves 10.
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
  // The first tick shows one. The second shows two and then fires the 20 ms timer, whose line
  // waits for the third.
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
  // Here the game clock advances 40 for each real millisecond: ten ticks of 10 ms give 100 real
  // and 4000 on the clock.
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
    // The manager picks up a size that was set before it existed; the later change reaches it
    // through the display.
    EXPECT_EQ(manager.getScreenSize(), CSize(240, 320));
    display.setViewSize(CSize(480, 640));
    EXPECT_EQ(manager.getScreenSize(), CSize(480, 640));
  }
  EXPECT_EQ(gScreenSink, nullptr);
  display.setViewSize(CSize(100, 50));  // with no manager there is no one to tell
  EXPECT_EQ(display.getClipRect(), CRect(CPoint(0, 0), CSize(100, 50)));
}

TEST_F(UIManagerTest, PenTimersRunFromTheStartAndExpireWithoutEffectBeforeAnyPenInput) {
  std::vector<uint32_t> periods;
  for (int i = 0; i < manager.timers().getCount(); ++i) {
    EXPECT_TRUE(manager.timers().at(i)->isEnabled());
    periods.push_back(manager.timers().at(i)->period());
  }
  EXPECT_EQ(periods, (std::vector<uint32_t>{CUIManager::kTapPeriod, CUIManager::kHoldPeriod}));
  // 170 ticks of 10 ms make 1700 ms. Neither timer may queue a call or shut down, since no pen
  // input has started anything.
  for (int i = 0; i < 170; ++i) manager.onTick(10);  // past both expiries, twice
  EXPECT_EQ(manager.timers().getCount(), 2);
  EXPECT_FALSE(manager.isShuttingDown());
  EXPECT_EQ(manager.getQueuedCallCount(), 0);
}

TEST(UIManager, ShutDownSetsTheFlagBeforeCallingTheQuitHookIfOneIsInstalled) {
  for (bool installed : {false, true}) {
    SCOPED_TRACE(installed ? "hook" : "no hook");
    // Each pass needs a new manager, since the flag from the first pass would otherwise still be
    // set.
    CUIManager own;
    QuitCount count;
    if (installed) own.setQuitHook(&QuitCount::hook, &count);
    own.ShutDown();
    EXPECT_TRUE(own.isShuttingDown());
    EXPECT_TRUE(own.processEvents());
    EXPECT_EQ(count.calls, installed ? 1 : 0);
    EXPECT_EQ(count.flagSet, installed);
  }
}

TEST(UIManager, TheApplicationHearsShutDownThroughTheQuitHookItInstalls) {
  auto* app = new CCountingApplication();
  ASSERT_NE(gUIManager, nullptr);
  gUIManager->ShutDown();
  EXPECT_EQ(app->count.calls, 1);
  EXPECT_TRUE(app->count.flagSet);
  delete app;
  EXPECT_EQ(gUIManager, nullptr);
  EXPECT_EQ(gApplication, nullptr);
}

TEST(UIManager, DestroyingTheManagerWithTimersHandlersAndWaitingCallsLeftIsClean) {
  int calls = 0;
  auto* counting = new CCallbackHandler("Count", &calls, [](void* n) { ++*static_cast<int*>(n); });
  auto* signal = new CSignal("Default");
  auto* manager = new CUIManager();
  auto* timer = new CTracingTimer("left", 10);
  signal->connect(counting);
  signal->connect(manager->getShutDownHandler());
  // The waiting calls cover three cases: an outside handler with the signal as argument, the
  // manager's own handler, and an outside handler with no argument.
  manager->queueCall(new CQueuedCall(counting, signal));
  manager->queueCall(new CQueuedCall(manager->getShutDownHandler(), nullptr));
  manager->queueCall(new CQueuedCall(counting, nullptr));
  delete manager;
  EXPECT_EQ(calls, 0);  // dropped, not run
  EXPECT_EQ(signal->handlers().getCount(), 1);  // the manager's own handler left
  EXPECT_EQ(CTimer::timerList(), nullptr);
  delete signal;  // with no manager there is no queue to purge
  delete counting;
  timer->release();
}

TEST_F(UIManagerRunTest, ANestedLoopRunFromAHandlerGetsTheInputAndShutDownEndsEveryLoopInnermostFirst) {
  ASSERT_TRUE(start());
  InputRecord input(driver);
  std::vector<std::string> trace;
  auto note = [&trace](const std::string& what) {
    trace.push_back(what + " at depth " + std::to_string(gUIManager->getLoopDepth()));
  };
  CSignal open("Default"), quit("Default");
  // Blocks inside an emission at depth 1 until the shutdown. The calls queued behind it wait until
  // another emission drains the queue.
  CScriptedRun modal("Run", [&] {
    note("modal runs");
    gUIManager->runLoop();
    note("modal returned");
  });
  // Waits behind the modal handler until something emits inside its loop.
  CScriptedRun late("Late", [&] { note("late runs"); });
  open.connect(&modal);
  open.connect(&late);
  quit.connect(gUIManager->getShutDownHandler());
  driver
      .act("opens the modal loop",
           [&] {
             open.emit();
             note("emit returned");
           })
      .until("the modal loop runs", [] { return gUIManager->getLoopDepth() == 2; })
      .tap(5, 6)
      .act("shuts down", [&] {
        note("shutting down");
        // Queues the shutdown behind late and drains both inside the inner loop, so late runs at
        // depth 2 before any loop ends. The modal loop then returns first, the emission that
        // opened it next, and the outer loop last.
        quit.emit();
      });
  EXPECT_TRUE(driver.run());
  EXPECT_EQ(input.events(), (std::vector<std::string>{"10 pendown 5,6", "10 penup 5,6"}));
  EXPECT_EQ(trace, (std::vector<std::string>{"modal runs at depth 1", "shutting down at depth 2", "late runs at depth 2",
                                             "modal returned at depth 1", "emit returned at depth 1"}));
  EXPECT_TRUE(gUIManager->isShuttingDown());
  EXPECT_EQ(gUIManager->getLoopDepth(), 0);
}

TEST_F(UIManagerRunTest, APostedEventIsDispatchedBeforeTheHostIsAskedAgain) {
  ASSERT_TRUE(start());
  InputRecord input(driver);
  // 99 cannot be a real result here, so it shows if the event never ran.
  size_t seenFirst = 99;
  driver
      .act("pushes a tap and posts an event",
           [&] {
             machine().pushTap(3, 4);
             // The tap is already waiting in the host when the event is posted. The event must
             // still find no input recorded, since posted events go first.
             gUIManager->postEvent(new CCallEvent([&] { seenFirst = input.events().size(); }));
           })
      .until("the tap arrived", [&] { return input.events().size() == 2; });
  EXPECT_TRUE(driver.run());
  EXPECT_EQ(seenFirst, 0u);
}

TEST_F(UIManagerRunTest, ClosingTheWindowEndsTheRunThroughShutDownAndItsQuitHook) {
  ASSERT_TRUE(start());
  QuitCount count;
  gUIManager->setQuitHook(&QuitCount::hook, &count);
  driver.wait(20).act("closes the window",
                      [&] { machine().push(host::Message::make(host::MessageKind::kClose)); });
  EXPECT_TRUE(driver.run());
  // The close message must lead to a shutdown and not just end the loop, so the hook must have run
  // exactly once.
  EXPECT_EQ(count.calls, 1);
  EXPECT_TRUE(count.flagSet);
  EXPECT_EQ(gUIManager->getLoopDepth(), 0);
}
