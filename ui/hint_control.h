// The hint control: a control with a short help text, shown in the hint window
// below it when it is touched, or, with HoldHint, when the pen is held on it.
//
// A plain hint control with HoldHint declines the pen down, so the pen goes on to
// the controls below and the hold never reaches it: only a derived control that
// takes the pen down itself shows its hint on hold. Without a hint text it never
// shows a window and never takes the pen.
//
// The hint points into the description text; it is not copied (the window copies it).
#pragma once

#include <cstdint>

#include "ui/control.h"

class CHintControl : public CControl {
 public:
  // No hint; HoldHint false.
  CHintControl(CFrame* parent, int align);
  CHintControl(CFrame* parent, int16_t width, int16_t height, int align);
  CHintControl(CFrame* parent, int16_t x, int16_t y, int16_t width, int16_t height);
  // The hint from the attribute "Hint"; HoldHint only when "HoldHint" says "true".
  CHintControl(CFrame* parent, const CDescriptionNode& node);
  // Takes the hint window along when it showed it, while the UI manager exists.
  ~CHintControl() override;

  // With a hint and without HoldHint: shows it and takes the pen. Otherwise false,
  // and the selection of the control base does not run either.
  bool penDown(const CPenEvent& event) override;
  // With a hint and HoldHint: shows it. Always false.
  bool hold(const CPoint& point) override;

  // The hint window below the control's screen rectangle, in its form's scheme,
  // owned by this control.
  void showHint();
  const char* getHint() const { return mHint; }
  bool isHoldHint() const { return mHoldHint != 0; }

 protected:
  const char* mHint = nullptr;
  uint8_t mHoldHint = 0;
};
