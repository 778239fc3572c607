/*
 * Each constructor records its form in a global pointer, which the destructor clears only if it
 * still points to that form, sparing a newer instance.
 */
#include "interface/splash_forms.h"

CSplashForm* gSplashForm = nullptr;
CPleaseWait* gPleaseWait = nullptr;

CSplashForm::CSplashForm(const CDescriptionNode& node) : CForm(flBackground, node) { gSplashForm = this; }

CSplashForm::~CSplashForm() {
  if (gSplashForm == this) gSplashForm = nullptr;
}

CPleaseWait::CPleaseWait(const CDescriptionNode& node) : CForm(flPopup, node) { gPleaseWait = this; }

CPleaseWait::~CPleaseWait() {
  if (gPleaseWait == this) gPleaseWait = nullptr;
}
