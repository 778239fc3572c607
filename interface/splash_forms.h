// The splash form and the please-wait form: forms of the form base with nothing of
// their own, built from their layouts. The splash form is a full-screen background;
// the please-wait form is a popup the UI service shows and hides directly while it
// is busy (CUIService::setBusy), so it never becomes active and never runs modally.
// Each keeps a global pointer to its one instance while it exists.
#pragma once

#include "ui/form.h"

class CSplashForm : public CForm {
 public:
  explicit CSplashForm(const CDescriptionNode& node);
  ~CSplashForm() override;
};

class CPleaseWait : public CForm {
 public:
  explicit CPleaseWait(const CDescriptionNode& node);
  ~CPleaseWait() override;
};

extern CSplashForm* gSplashForm;
extern CPleaseWait* gPleaseWait;
