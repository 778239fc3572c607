// The pen and the passing time handed straight to the UI manager, for tests that
// drive forms through its routing and timers without a platform.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "core/geometry.h"
#include "core/system_event.h"
#include "ui/ui_manager.h"

inline void penDown(CUIManager& manager, const CPoint& p) {
  CPenDownEvent event(p);
  manager.dispatchPenDown(&event);
}
inline void penMove(CUIManager& manager, const CPoint& p) {
  CPenMoveEvent event(p);
  manager.dispatchPenMove(&event);
}
inline void penUp(CUIManager& manager, const CPoint& p) {
  CPenUpEvent event(p);
  manager.dispatchPenUp(&event);
}
// `ms` of time in the manager's 10 ms ticks.
inline void passTicks(CUIManager& manager, uint32_t ms) {
  for (uint32_t t = 0; t < ms; t += 10) manager.onTick(10);
}

// An event that runs code when the UI manager's loop takes it.
class StepEvent : public CSystemEvent {
 public:
  explicit StepEvent(std::function<void()> run) : mRun(std::move(run)) {}
  bool dispatch() override {
    mRun();
    return true;
  }

 private:
  std::function<void()> mRun;
};
