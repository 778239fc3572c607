/*
 * Hosts the console and an on-screen keyboard in a dialog with two sizes. load starts it
 * collapsed, Expand and Collapse check mExpanded so that a repeated call changes nothing, and
 * resize does the work for both. Hiding the dialog deactivates the Console task.
 */
#include "interface/console_dialog.h"

#include "core/system_event.h"
#include "interface/task_kinds.h"
#include "ui/button.h"
#include "ui/console.h"
#include "ui/signal.h"

CConsoleDialog* gConsoleDialog = nullptr;

namespace {

constexpr const char* kLayout = "ConsoleDialog";

}  // namespace

CConsoleDialog::CConsoleDialog(const CDescriptionNode& node) : CDialog(node) {
  gConsoleDialog = this;
  addHandler(CMethodHandler::bind<&CConsoleDialog::Expand>("Expand", this));
  addHandler(CMethodHandler::bind<&CConsoleDialog::Collapse>("Collapse", this));
}

CConsoleDialog::~CConsoleDialog() {
  if (gConsoleDialog == this) gConsoleDialog = nullptr;
}

void CConsoleDialog::load(const CDescriptionNode& node) {
  CDialog::load(node);
  mCollapseButton = dynamic_cast<CButton*>(findPart("CollapseButton", kLayout));
  mExpandButton = dynamic_cast<CButton*>(findPart("ExpandButton", kLayout));
  mConsole = dynamic_cast<CConsole*>(findPart("Console", kLayout));
  mKeyboardFrame = findPart("KeyboardFrame", kLayout);
  // The keyboard is hidden here without changing the height, so the layout's own height must be
  // the collapsed one.
  mExpanded = 0;
  setShown(mCollapseButton, false);
  setShown(mKeyboardFrame, false);
  if (mConsole) getFocusLink().select(mConsole);
}

void CConsoleDialog::onShow() {
  CDialog::onShow();
  if (mConsole) mConsole->scrollToEnd();
}

void CConsoleDialog::onHide() {
  CDialog::onHide();
  if (gConsoleTask) gConsoleTask->deactivate();
}

bool CConsoleDialog::keyDown(const CKeyEvent& event) {
  if (CDialog::keyDown(event)) return true;
  if (event.key() != kEscape) return false;
  Close();
  return true;
}

void CConsoleDialog::Expand() {
  if (mExpanded) return;
  resize(true);
}

void CConsoleDialog::Collapse() {
  if (!mExpanded) return;
  resize(false);
}

void CConsoleDialog::resize(bool expanded) {
  // Without the keyboard frame there is nothing to show or hide.
  if (!mKeyboardFrame) return;
  // Read before the height changes, since a resized console may end at another line; the last step
  // scrolls back to it.
  int32_t bottom = mConsole ? mConsole->getLastVisibleLine() : 0;
  int16_t delta = mKeyboardFrame->getHeight();
  // Growing and shrinking use the same keyboard height, so a dialog 200 high with a keyboard of 80
  // goes to 280 and back to 200.
  setHeight(int16_t(getHeight() + (expanded ? delta : -delta)));
  setShown(mExpandButton, !expanded);
  setShown(mCollapseButton, expanded);
  setShown(mKeyboardFrame, expanded);
  mExpanded = expanded ? 1 : 0;
  if (mConsole) mConsole->scrollToLine(bottom);
}
