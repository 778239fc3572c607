/*
 * A periodic timer calls back into the clock, which moves its counters and then tells the bus.
 * Starting, stopping, ticking and setting the time end in announce(), so the event goes out after
 * the new values are stored; load and reset stay silent. Save and load must keep the same field
 * order.
 */
#include "core/game_clock.h"

#include "core/log.h"
#include "core/service_bus.h"
#include "core/timer.h"

CGameClock* gGameClock = nullptr;

CGameClock::CGameClock() : mTimer(new CCallbackTimer(kRealStep, false, &CGameClock::onTick, this)) {
  gGameClock = this;
}

CGameClock::~CGameClock() {
  // Stopped as well: a tick loop may still hold the timer, and it must not fire
  // into a clock that is gone.
  if (mTimer) mTimer->stopAndRelease();
  // A clock built later may have taken over the global pointer, which must then stay.
  if (gGameClock == this) gGameClock = nullptr;
}

void CGameClock::setEventSender(CService* sender, EventFactory makeEvent) {
  mSender = sender;
  mMakeEvent = makeEvent;
}

void CGameClock::announce() {
  // sendEvent takes the event over and ignores a null one (allocation failed).
  if (mSender && mMakeEvent) mSender->sendEvent(mMakeEvent());
}

void CGameClock::start() {
  if (mTimer) mTimer->start(true);
  announce();
}

void CGameClock::stop() {
  if (mTimer) mTimer->stop();
  announce();
}

bool CGameClock::isRunning() const { return mTimer && mTimer->isEnabled(); }

void CGameClock::onTick(void* clock) {
  auto* self = static_cast<CGameClock*>(clock);
  self->mRealElapsed += self->mRealStep;
  // Taken before the time moves, so delta() gives this tick's step: 6000 ms at speed 3 and game
  // step 2000.
  self->mPreviousTime = self->mTime;
  self->mTime += self->mGameStep * self->mSpeed;
  self->announce();
}

void CGameClock::advance(uint32_t ms) {
  mPreviousTime = mTime;
  mTime += ms;
  announce();
}

void CGameClock::setTime(uint16_t day, uint8_t hour, uint8_t minute, uint8_t second) {
  mPreviousTime = mTime;
  // Subtracting one day makes day 1 start at 0; day 2, 01:00:00 gives (172800 + 3600 - 86400) *
  // 1000 = 90000000.
  mTime = (uint32_t(day) * 86400u + uint32_t(hour) * 3600u + uint32_t(minute) * 60u + second - 86400u) * 1000u;
  announce();
}

bool CGameClock::load(CInputStream& in) {
  uint32_t size = in.getSize(), position = in.getPosition();
  // The position is compared first because the unsigned subtraction would wrap when it lies past
  // the end.
  if (position > size || size - position < kSectionSize) {
    logLine("World section refused: shorter than %u bytes", unsigned(kSectionSize));
    return false;
  }
  mRealStep = in.readU32();
  mGameStep = in.readU32();
  mRealElapsed = in.readU32();
  mTime = in.readU32();
  mPreviousTime = in.readU32();
  return true;
}

void CGameClock::save(COutputStream& out) const {
  out.writeU32(mRealStep);
  out.writeU32(mGameStep);
  out.writeU32(mRealElapsed);
  out.writeU32(mTime);
  out.writeU32(mPreviousTime);
}

void CGameClock::reset() {
  if (mTimer) mTimer->stop();
  mGameStep = 0;
  mRealElapsed = 0;
  mTime = 0;
}
