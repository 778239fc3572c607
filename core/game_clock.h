// Game time. The game clock is a 50 ms timer: each firing counts 50 ms of real time
// and moves the game time on by 2000 ms times the speed. Game time is a u32 of
// milliseconds; day 1 starts at 0.
//
// Every change (start, stop, firing, advance, setTime) is announced at once as one
// bus event sent by the clock's owner, the World service, which hands the clock the
// function that makes the event: the event class belongs to the World's subsystem,
// and it holds no copy of the clock but reads the global clock when asked. Without
// a sender the clock announces nothing.
//
// The "World" save section: five u32, little-endian: realStep, gameStep,
// realElapsed, time, previousTime. The speed is not saved.
#pragma once

#include <cstdint>

#include "core/stream.h"

class CBusEvent;
class CCallbackTimer;
class CService;

// ---- CGameTime ----

// A game time in ms, read as day (from 1), hour and minute. Stream form: one u32.
class CGameTime : public CStreamable {
 public:
  explicit CGameTime(uint32_t ms = 0) : mTime(ms) {}

  uint32_t time() const { return mTime; }
  uint32_t day() const { return mTime / 86400000u + 1; }
  uint32_t hour() const { return mTime / 3600000u % 24; }
  uint32_t minute() const { return mTime / 60000u % 60; }

  void read(CInputStream& in) override { mTime = in.readU32(); }
  void write(COutputStream& out) const override { out.writeU32(mTime); }

 private:
  uint32_t mTime;
};

// ---- CGameClock ----

class CGameClock {
 public:
  static constexpr uint32_t kRealStep = 50;
  static constexpr uint32_t kGameStep = 2000;
  static constexpr uint32_t kSectionSize = 20;

  using EventFactory = CBusEvent* (*)();

  // Stopped; becomes the global clock.
  CGameClock();
  ~CGameClock();
  CGameClock(const CGameClock&) = delete;
  CGameClock& operator=(const CGameClock&) = delete;

  // The service that sends the change events and the function that makes one.
  void setEventSender(CService* sender, EventFactory makeEvent);

  // start() waits a full period before the first firing.
  void start();
  void stop();
  bool isRunning() const;

  uint8_t speed() const { return mSpeed; }
  void setSpeed(uint8_t n) { mSpeed = n; }

  uint32_t realElapsed() const { return mRealElapsed; }
  uint32_t time() const { return mTime; }
  uint32_t delta() const { return mTime - mPreviousTime; }
  uint32_t day() const { return mTime / 86400000u + 1; }
  uint32_t hour() const { return mTime / 3600000u % 24; }
  uint32_t minute() const { return mTime / 60000u % 60; }
  uint32_t second() const { return mTime / 1000u % 60; }

  void advance(uint32_t ms);
  // Day 1 is the first day. Wrapping u32 arithmetic: day 0 lands near the top of the range.
  void setTime(uint16_t day, uint8_t hour, uint8_t minute, uint8_t second);

  // False, with one log line and the clock unchanged, when fewer than 20 bytes are left.
  bool load(CInputStream& in);
  void save(COutputStream& out) const;

  // Stops the timer without an event and zeroes the game step, the real time and
  // the game time; the clock stands still until a "World" section brings the steps
  // back. The real step, the speed and the previous time stay.
  void reset();

 private:
  static void onTick(void* clock);
  void announce();

  CCallbackTimer* mTimer;
  uint32_t mRealStep = kRealStep;
  uint32_t mGameStep = kGameStep;
  uint8_t mSpeed = 1;
  uint32_t mRealElapsed = 0;
  uint32_t mTime = 0;
  uint32_t mPreviousTime = 0;
  CService* mSender = nullptr;
  EventFactory mMakeEvent = nullptr;
};

extern CGameClock* gGameClock;
