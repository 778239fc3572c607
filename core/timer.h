// Periodic timers. Nothing here reads a clock: the UI manager's 10 ms tick hands
// every live timer the real milliseconds since its previous tick, and the timer
// fires onTimer() each time its countdown runs out.
//
// Catch-up: a tick counts at most catchUpLimit nominal ticks of elapsed time (5 by
// default, 0 for no limit), so after a stall a 50 ms timer fires once and a 10 ms
// timer up to five times; the time beyond that is dropped.
//
// Registration: every timer joins the timer list that the UI manager installs with
// setTimerList() and leaves it in its destructor. The engine core cannot link the
// UI toolkit, so the list is reached through this pointer; with no list installed a
// timer joins nothing and only ticks when someone calls tick() on it.
//
// Timers are reference counted (count 1 at creation) and end through release():
// onTimer may start, stop, re-period, create or release any timer, its own
// included, because the tick loop holds a reference on each timer it ticks.
#pragma once

#include <cstdint>

#include "core/ptr_list.h"
#include "core/ref_counted.h"

// ---- CTimer ----

class CTimer : public CRefCounted {
 public:
  static constexpr uint8_t kDefaultCatchUpLimit = 5;

  // A period of 0 becomes 1, here and in setPeriod: with 0 the catch-up loop
  // of tick() would never end.
  CTimer(uint32_t period, bool enabled);

  virtual void onTimer() = 0;

  bool isEnabled() const { return mEnabled != 0; }
  bool isPaused() const { return mPaused != 0; }
  uint32_t period() const { return mPeriod; }
  uint32_t countdown() const { return mCountdown; }
  uint8_t catchUpLimit() const { return mCatchUpLimit; }

  // Sets enabled to the flag and waits a full period.
  void start(bool flag);
  // Keeps the countdown.
  void stop() { mEnabled = 0; }
  void restart() { mCountdown = mPeriod; }
  // The countdown becomes the new period as well.
  void setPeriod(uint32_t ms);
  void setCatchUpLimit(uint8_t n) { mCatchUpLimit = n; }
  void setPaused(bool flag) { mPaused = flag ? 1 : 0; }
  void stopAndRelease();

  // `elapsed`: real ms since the previous tick; `nominal`: the tick's length (10).
  void tick(uint32_t elapsed, uint32_t nominal);

  static void setTimerList(CPtrList<CTimer>* list) { sTimerList = list; }
  static CPtrList<CTimer>* timerList() { return sTimerList; }

 protected:
  ~CTimer() override;

 private:
  static inline CPtrList<CTimer>* sTimerList = nullptr;

  uint8_t mCatchUpLimit = kDefaultCatchUpLimit;
  uint32_t mPeriod;
  uint32_t mCountdown;
  uint8_t mEnabled;
  uint8_t mPaused = 0;
};

// ---- CCallbackTimer ----

// A timer that calls a plain function with its user data; a null function does nothing.
class CCallbackTimer : public CTimer {
 public:
  using Callback = void (*)(void* userData);

  CCallbackTimer(uint32_t period, bool enabled, Callback callback, void* userData)
      : CTimer(period, enabled), mUserData(userData), mCallback(callback) {}

  void onTimer() override {
    if (mCallback) mCallback(mUserData);
  }

 protected:
  ~CCallbackTimer() override = default;

 private:
  void* mUserData;
  Callback mCallback;
};
