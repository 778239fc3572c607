// The common dialog: the base of most dialogs of the game and the designer. A
// modal dialog whose frame comes from a shared template description, with an
// Accept and a Cancel button at the bottom, that remembers whether it was accepted.
//
// The template is the description node named by the dialog node's "Template"
// attribute, "CommonDialog" by default. Its class becomes the dialog's class name,
// so the scheme's look of that name draws the dialog; its content is loaded into
// the dialog, which then looks up "BottomFrame", "ButtonsFrame", "AcceptButton" and
// "CancelButton" by name (a part the template lacks is logged once and left out).
// A "Buttons" child of the dialog's own node is loaded into ButtonsFrame, so a
// derived dialog can add buttons beside Accept and Cancel.
//
// The dialog node's own attributes: "Accept" and "Cancel" give the buttons'
// captions, "NoBottom" hides the bottom frame, "NoAccept" hides Accept and makes
// Cancel the default button (so Enter presses it), "NoCancel" hides Cancel.
//
// A dialog whose bottom frame is not showing, or that has none, is a note: any tap,
// inside or outside it, and Enter or Escape close it, not accepted.
//
// Accepted is cleared at every opening and set only by accept().
#pragma once

#include "ui/dialog.h"

class CButton;

class CCommonDialog : public CDialog {
 public:
  // Derived dialogs pass their own node; a form class loads it after construction.
  explicit CCommonDialog(const CDescriptionNode& node);

  // Accepted, then closed.
  virtual void accept();
  // Closed; accepted stays false.
  virtual void cancel();

  // The bodies of the handlers "Accept" and "Cancel".
  void Accept() { accept(); }
  void Cancel() { cancel(); }

  void onShow() override;
  // The dialog's children first; a "Buttons" node it does not take goes into
  // ButtonsFrame.
  bool loadChild(const CDescriptionNode& node) override;
  bool keyDown(const CKeyEvent& event) override;
  bool penDown(const CPenEvent& event) override;
  bool penDownOutside(const CPenEvent& event) override;

  bool isAccepted() const { return mAccepted; }
  CFrame* getBottomFrame() const { return mBottomFrame; }
  CFrame* getButtonsFrame() const { return mButtonsFrame; }
  CButton* getAcceptButton() const { return mAcceptButton; }
  CButton* getCancelButton() const { return mCancelButton; }

 private:
  // A dialog without a bottom frame counts as one whose frame is hidden.
  bool isNote() const;

  CFrame* mBottomFrame = nullptr;
  CFrame* mButtonsFrame = nullptr;
  CButton* mAcceptButton = nullptr;
  CButton* mCancelButton = nullptr;
  bool mAccepted = false;
};
