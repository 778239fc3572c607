/*
 * Builds the program's objects inside the test process and tears them down again, using globals
 * such as gPlatform and gUIService as the only handles to them. A start first stops the previous
 * run, and a start that fails at the window check cleans up through the same stop.
 */
#include "support/headless_program.h"

#include <gtest/gtest.h>

#include "ai/ai_service.h"
#include "core/host/headless_host.h"
#include "core/host/host_system.h"
#include "core/platform/application.h"
#include "core/platform/program.h"
#include "core/platform/wince_platform.h"
#include "core/service_bus.h"
#include "game/game_service.h"
#include "interface/ui_service.h"
#include "world/world_service.h"

namespace {

// Takes the pointer by reference so the global itself becomes null. A service never made is still
// null, and deleting null does nothing.
template <class T>
void deleteGlobal(T*& global) {
  delete global;
  global = nullptr;
}

}  // namespace

bool HeadlessProgram::start(const std::string& home, int screenWidth, bool services) {
  stop();
  if (screenWidth != 240 && screenWidth != 480) {
    ADD_FAILURE() << "The screen is 240 or 480 pixels wide, not " << screenWidth;
    return false;
  }
  // Stays ahead of mRunning, so a refusal leaves objects made elsewhere untouched by stop.
  if (gPlatform || gApplication) {
    ADD_FAILURE() << "A platform or an application is left from before";
    return false;
  }
  mHome = std::make_unique<ScopedSetting>("VELDMARIS_HOME", home.c_str());
  mScreen = std::make_unique<ScopedSetting>("VELDMARIS_SCREEN", screenWidth == 480 ? "480" : "240");
  mScript = std::make_unique<ScopedSetting>("VELDMARIS_SCRIPT", nullptr);
  mLayout = std::make_unique<ScopedSetting>("VELDMARIS_LAYOUT", nullptr);
  mOrientation = std::make_unique<ScopedSetting>("VELDMARIS_ORIENTATION", nullptr);
  host::useHeadless();
  mMachine = host::headless();
  // Set before the platform is made, because stop returns at once while this is false.
  mRunning = true;

  new CWinCEPlatform(kWindowName, kWindowTitle);
  if (!gWinCEPlatform || !gWinCEPlatform->hasWindow()) {
    ADD_FAILURE() << "The platform has no window";
    stop();
    return false;
  }
  host::system().bringToFront();
  new CApplication();
  if (services) {
    new CServiceBus();
    new CUIService();
    // As the program does: no other service without the World store.
    if (gUIService && gUIService->worldFolder()) {
      new CWorldService();
      new CAIService();
      new CGameService();
    }
  }
  return true;
}

void HeadlessProgram::stop() {
  if (!mRunning) return;
  deleteGlobal(gGameService);
  deleteGlobal(gAIService);
  deleteGlobal(gWorldService);
  deleteGlobal(gUIService);
  deleteGlobal(gServiceBus);
  deleteGlobal(gApplication);
  // Only this local copy is nulled below; the next start still checks gPlatform itself.
  CPlatform* platform = gPlatform;
  deleteGlobal(platform);
  mRunning = false;
  mOrientation.reset();
  mLayout.reset();
  mScript.reset();
  mScreen.reset();
  mHome.reset();
}
