/*
 * Checks how a timer turns elapsed milliseconds into firings, alone and as a member of the
 * installed timer list. The tests pass tick() an elapsed time and a nominal tick length by hand,
 * then compare the firings with the countdown left over. A new timer carries one reference, which
 * its test must give back with release(). The list pointer is shared, so the test that installs a
 * list also takes it down.
 */
#include "core/timer.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The protected destructor rules out stack objects and a plain delete in a test, which leaves
// release() to end one.
class CCountingTimer : public CTimer {
 public:
  CCountingTimer(uint32_t period, bool enabled, bool* destroyed = nullptr)
      : CTimer(period, enabled), mDestroyed(destroyed) {}
  void onTimer() override {
    // Counted before the hook runs, so fires is already 1 inside the first firing.
    ++fires;
    if (hook) hook(*this);
  }
  int fires = 0;
  std::function<void(CCountingTimer&)> hook;

 protected:
  ~CCountingTimer() override {
    if (mDestroyed) *mDestroyed = true;
  }

 private:
  bool* mDestroyed;
};

// Releases the test's reference at the end of a test.
struct Released {
  CCountingTimer* timer;
  // Also runs when a failed ASSERT returns early, so the timer does not leak.
  ~Released() { timer->release(); }
};

}  // namespace

struct TickCase {
  const char* name;
  uint32_t period;
  // Measured in nominal tick lengths, not firings: 5 at a nominal 10 lets 50 ms of a tick count. 0
  // lifts the cap.
  uint8_t catchUpLimit;
  uint32_t warmUp;  // a first tick that fires nothing, to shorten the countdown
  uint32_t elapsed;
  int fires;
  uint32_t countdownAfter;
};

class TimerTick : public ::testing::TestWithParam<TickCase> {};

TEST_P(TimerTick, FiresAndKeepsTheRest) {
  const TickCase& c = GetParam();
  auto* timer = new CCountingTimer(c.period, true);
  Released hold{timer};
  timer->setCatchUpLimit(c.catchUpLimit);
  if (c.warmUp) timer->tick(c.warmUp, 10);
  ASSERT_EQ(timer->fires, 0);
  timer->tick(c.elapsed, 10);
  EXPECT_EQ(timer->fires, c.fires);
  EXPECT_EQ(timer->countdown(), c.countdownAfter);
}

// In the last row 200 ms is cut to 2 x 10 = 20, so a 10 ms timer fires twice. The lambda makes
// each name part of the test's name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Timer, TimerTick,
    ::testing::Values(
        // 120 ms is cut to 50: one firing, and the 40 ms left over come off the new period.
        TickCase{"LateStallIsCutToFiveTicks", 50, 5, 40, 120, 1, 10},
        TickCase{"ShortTimerCatchesUpFiveTimes", 10, 5, 0, 200, 5, 10},
        TickCase{"NoLimitCountsTheWholeStall", 40, 0, 0, 200, 5, 40},
        TickCase{"ShortTickOnlyCountsDown", 50, 5, 0, 30, 0, 20},
        TickCase{"ExactCountdownFiresOnce", 50, 5, 0, 50, 1, 50},
        TickCase{"LimitAppliesToTheNominalLength", 10, 2, 0, 200, 2, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Timer, StoppedOrPausedTimersKeepTheirCountdown) {
  auto* timer = new CCountingTimer(50, true);
  Released hold{timer};
  timer->tick(30, 10);
  timer->stop();
  timer->tick(50, 10);
  EXPECT_EQ(timer->fires, 0);
  // 50 - 30 = 20 was left at the stop; the 50 ms tick after it took nothing off.
  EXPECT_EQ(timer->countdown(), 20u);

  timer->start(true);  // a restarted timer waits a full period
  EXPECT_EQ(timer->countdown(), 50u);
  timer->tick(40, 10);
  EXPECT_EQ(timer->fires, 0);

  timer->setPaused(true);
  timer->tick(50, 10);
  EXPECT_EQ(timer->fires, 0);
  EXPECT_EQ(timer->countdown(), 10u);
  timer->setPaused(false);
  timer->tick(10, 10);
  EXPECT_EQ(timer->fires, 1);
}

TEST(Timer, PeriodOfZeroBecomesOne) {
  auto* timer = new CCountingTimer(0, true);
  Released hold{timer};
  EXPECT_EQ(timer->period(), 1u);
  timer->setCatchUpLimit(0);
  timer->tick(7, 10);  // would never return with a period of 0
  EXPECT_EQ(timer->fires, 7);
  timer->setPeriod(0);
  EXPECT_EQ(timer->period(), 1u);
  EXPECT_EQ(timer->countdown(), 1u);
}

TEST(Timer, PeriodIsReadAfterEachFiring) {
  auto* timer = new CCountingTimer(10, true);
  Released hold{timer};
  timer->setCatchUpLimit(0);
  timer->hook = [](CCountingTimer& self) {
    if (self.fires == 1) self.setPeriod(30);
  };
  timer->tick(100, 10);  // 10, then 30 + 30 + 30
  EXPECT_EQ(timer->fires, 4);
  EXPECT_EQ(timer->countdown(), 30u);
}

TEST(Timer, StoppingInsideOnTimerEndsTheCatchUp) {
  auto* timer = new CCountingTimer(10, true);
  Released hold{timer};
  // The 40 ms not yet used at the first firing are dropped, and the countdown stays at a full
  // period.
  timer->hook = [](CCountingTimer& self) { self.stop(); };
  timer->tick(50, 10);
  EXPECT_EQ(timer->fires, 1);
  EXPECT_FALSE(timer->isEnabled());
  EXPECT_EQ(timer->countdown(), 10u);
}

TEST(Timer, ReleaseDeletesAtTheLastReference) {
  bool destroyed = false;
  auto* timer = new CCountingTimer(10, true, &destroyed);
  // The second reference: the hook's stopAndRelease() drops one, and the last release() gives up
  // the other.
  timer->retain();
  timer->hook = [](CCountingTimer& self) { self.stopAndRelease(); };
  timer->tick(10, 10);  // the held reference keeps it alive through its own release
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(timer->refCount(), 1u);
  EXPECT_FALSE(timer->isEnabled());
  timer->release();
  EXPECT_TRUE(destroyed);
}

TEST(Timer, TimersJoinAndLeaveTheInstalledList) {
  CPtrList<CTimer> list;
  // Installed before the timers are made, because they join on construction, enabled or not.
  CTimer::setTimerList(&list);
  auto* first = new CCountingTimer(10, true);
  auto* second = new CCallbackTimer(10, false, nullptr, nullptr);
  ASSERT_EQ(list.getCount(), 2);
  EXPECT_EQ(list.at(0), first);
  first->release();
  EXPECT_EQ(list.getCount(), 1);
  EXPECT_EQ(list.at(0), second);
  // Taken down before the local list goes out of scope, or the shared pointer would dangle.
  CTimer::setTimerList(nullptr);
  second->tick(10, 10);  // a callback timer without a function does nothing
  second->release();
  EXPECT_EQ(list.getCount(), 1);  // left after the list was taken down: untouched
}

TEST(Timer, CallbackTimerPassesItsUserData) {
  int calls = 0;
  auto* timer = new CCallbackTimer(20, true, [](void* data) { ++*static_cast<int*>(data); }, &calls);
  timer->tick(40, 10);
  EXPECT_EQ(calls, 2);
  timer->release();
}
