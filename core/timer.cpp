#include "core/timer.h"

namespace {
uint32_t atLeastOne(uint32_t period) { return period ? period : 1; }
}  // namespace

CTimer::CTimer(uint32_t period, bool enabled)
    : CRefCounted(1), mPeriod(atLeastOne(period)), mCountdown(mPeriod), mEnabled(enabled ? 1 : 0) {
  if (sTimerList) sTimerList->add(this);
}

CTimer::~CTimer() {
  if (sTimerList) sTimerList->remove(this);
}

void CTimer::start(bool flag) {
  mEnabled = flag ? 1 : 0;
  mCountdown = mPeriod;
}

void CTimer::setPeriod(uint32_t ms) { mPeriod = mCountdown = atLeastOne(ms); }

void CTimer::stopAndRelease() {
  mEnabled = 0;
  release();
}

void CTimer::tick(uint32_t elapsed, uint32_t nominal) {
  uint64_t limit = uint64_t(nominal) * mCatchUpLimit;
  if (mCatchUpLimit && limit < elapsed) elapsed = uint32_t(limit);
  if (elapsed >= mCountdown) {
    // Each pass consumes the countdown it started with; the period is read after
    // onTimer, which may have changed it. `elapsed` never drops below the amount
    // taken, since a pass only runs while at least a full countdown is left.
    while (mEnabled && !mPaused) {
      uint32_t fired = mCountdown;
      onTimer();
      mCountdown = mPeriod;
      elapsed -= fired;
      if (elapsed < mPeriod) break;
    }
  }
  if (mEnabled && !mPaused) mCountdown -= elapsed;
}
