// The console dialog ("ConsoleDialog"): the debug console in a window of the game,
// with an on-screen keyboard in "KeyboardFrame" that "Expand" shows (the dialog
// growing by its height) and "Collapse" hides again; the console keeps the same
// output line at its bottom either way. The console holds the dialog's focus, so
// typed keys and the keyboard's keys reach it. Escape closes the dialog when none
// of its controls takes it; however the dialog closes, the Console task ends.
//
// The layout names "Console", "ExpandButton", "CollapseButton" and "KeyboardFrame";
// what needs a missing one does nothing.
#pragma once

#include <cstdint>

#include "ui/dialog.h"

class CButton;
class CConsole;

class CConsoleDialog : public CDialog {
 public:
  static constexpr int32_t kEscape = 27;

  explicit CConsoleDialog(const CDescriptionNode& node);
  ~CConsoleDialog() override;

  // The frame's load, then the named parts; it starts collapsed, the console focused.
  void load(const CDescriptionNode& node) override;
  // The dialog's, then the console shows its newest output.
  void onShow() override;
  // The Console task ends with the dialog.
  void onHide() override;
  bool keyDown(const CKeyEvent& event) override;

  // ---- handlers ----
  void Expand();
  void Collapse();

  bool isExpanded() const { return mExpanded != 0; }
  CConsole* console() const { return mConsole; }
  CControl* keyboardFrame() const { return mKeyboardFrame; }

 private:
  // The dialog grows by `delta`, the buttons and the keyboard follow, and the line
  // at the bottom stays there.
  void resize(bool expanded);

  CButton* mCollapseButton = nullptr;
  CButton* mExpandButton = nullptr;
  CConsole* mConsole = nullptr;
  CControl* mKeyboardFrame = nullptr;
  uint8_t mExpanded = 0;
};

extern CConsoleDialog* gConsoleDialog;
