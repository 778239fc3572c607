/*
 * Ties the UI manager's life to the application's: construction makes it and hooks its quit to
 * onQuit, run hands control to its loop, and destruction deletes it.
 */
#include "core/platform/application.h"

#include "core/persistent_object.h"
#include "ui/ui_manager.h"

CApplication* gApplication = nullptr;

CApplication::CApplication() {
  gApplication = this;
  new CUIManager();
  gUIManager->setQuitHook([](void* app) { static_cast<CApplication*>(app)->onQuit(); }, this);
}

CApplication::~CApplication() {
  if (gUIManager) {
    // Unhooked first, so that deleting the manager cannot call onQuit on an application being
    // destroyed.
    gUIManager->setQuitHook(nullptr, nullptr);
    delete gUIManager;
  }
  if (gApplication == this) gApplication = nullptr;
}

void CApplication::run() {
  if (gUIManager) gUIManager->runLoop();
}

CPersistentObject* CApplication::findObjectById(uint32_t id) const { return CPersistentObject::findById(id); }
