/*
 * Decides whether a touch or a hold on a control brings up its help text, and ties the resulting
 * window to the control that asked for it. The constructor taking a description reads both
 * settings, penDown and hold test them in opposite ways, and either one ends in showHint, which
 * records the owner that the destructor later compares.
 */
#include "ui/hint_control.h"

#include <cstring>

#include "core/description.h"
#include "ui/form.h"
#include "ui/hint_window.h"
#include "ui/ui_manager.h"

CHintControl::CHintControl(CFrame* parent, int align) : CControl(parent, align) {}

CHintControl::CHintControl(CFrame* parent, int16_t width, int16_t height, int align)
    : CControl(parent, width, height, align) {}

CHintControl::CHintControl(CFrame* parent, int16_t x, int16_t y, int16_t width, int16_t height)
    : CControl(parent, x, y, width, height) {}

CHintControl::CHintControl(CFrame* parent, const CDescriptionNode& node) : CControl(parent, node) {
  if (const CDescriptionNode* hint = node.findAttribute("Hint")) mHint = hint->value(0);
  // Unlike the usual flags, a "HoldHint" without a value is false.
  const CDescriptionNode* hold = node.findAttribute("HoldHint");
  const char* value = hold ? hold->value(0) : nullptr;
  mHoldHint = value && std::strcmp(value, "true") == 0;
}

CHintControl::~CHintControl() {
  // The owner test spares a hint that another control has put up since. Deleting the window resets
  // both globals through its own destructor.
  if (gHintWindow && gHintOwner == this && gUIManager) delete gHintWindow;
}

bool CHintControl::penDown(const CPenEvent& /*event*/) {
  if (!mHint || mHoldHint) return false;
  showHint();
  return true;
}

bool CHintControl::hold(const CPoint& /*point*/) {
  if (mHint && mHoldHint) showHint();
  return false;
}

void CHintControl::showHint() {
  CHintWindow::showHintBelow(getScreenRect(), mHint, mForm ? mForm->getScheme() : nullptr);
  // Replacing the old window cleared the owner; the new one is this control's.
  if (gHintWindow) gHintOwner = this;
}
