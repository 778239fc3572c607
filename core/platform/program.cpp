#include "core/platform/program.h"

#include <cstdio>
#include <string>

#include "ai/ai_service.h"
#include "core/host/host_system.h"
#include "core/memory.h"
#include "core/platform/application.h"
#include "core/platform/wince_platform.h"
#include "core/resource_cache.h"
#include "core/service_bus.h"
#include "game/game_service.h"
#include "interface/ui_service.h"
#include "world/world_service.h"

namespace {

std::string gShutdownOrder;

// Deletes one singleton, if it exists, and notes it for the shutdown-order test.
template <class T>
void deleteNoted(T*& global, const char* what) {
  if (!global) return;
  delete global;
  global = nullptr;
  gShutdownOrder += gShutdownOrder.empty() ? what : std::string(" ") + what;
}

// The heap is there, or the machine lacks the memory: then say so and end.
bool memorySuffices() {
  CHeapAllocator& heap = globalHeap();
  if (heap.getCapacity() == 0) heap.recreate(kRequiredMemory);
  if (heap.getCapacity() != 0) return true;
  // No heap even after a second try. Whatever the machine reports, the program
  // cannot run without it, so the message is shown in either case.
  uint64_t available = host::freePhysicalMemory();
  char text[256];
  std::snprintf(text, sizeof text,
                "Veldmaris requires at least %d Mb of free program memory. However, only %d Mb are currently "
                "available.\n\nPlease allocate more program memory and try again.",
                int(kRequiredMemory >> 20), int(available >> 20));
  host::system().messageBox("Insufficient Memory", text, host::MessageBoxIcon::kError);
  return false;
}

}  // namespace

void failHeapCreationForTest(bool fail) {
  CHeapAllocator::failCreationForTest(fail);
  globalHeap().recreate(kGlobalHeapSize);
}

const char* shutdownOrderForTest() { return gShutdownOrder.c_str(); }

int runProgram() {
  gShutdownOrder.clear();
  // A setting it does not know or a machine without a display ends the start before
  // anything is made; the reason is on the log.
  if (!host::startSystem()) return 1;
  if (!memorySuffices()) return 0;

  new CWinCEPlatform(kWindowName);
  if (!gWinCEPlatform || !gWinCEPlatform->hasWindow()) {
    // Another copy running is no failure: this start just gives way to it.
    bool givesWay = gWinCEPlatform && gWinCEPlatform->windowFault() == CWinCEPlatform::WindowFault::kAlreadyRunning;
    CPlatform* platform = gPlatform;
    deleteNoted(platform, "platform");
    return givesWay ? 0 : 1;
  }
  host::system().bringToFront();

  new CApplication();
  if (gCacheManager) gCacheManager->setBudget(kCacheBudget);

  new CServiceBus();
  if (gServiceBus) new CUIService();
  // Without its World store the UI service has said which file is missing; the
  // program ends without the other services and without its loop.
  bool started = gUIService && gUIService->worldFolder();
  if (started) {
    new CWorldService();
    new CAIService();
    new CGameService();
    gUIService->run();
  }

  deleteNoted(gGameService, "game");
  deleteNoted(gAIService, "AI");
  deleteNoted(gWorldService, "World");
  deleteNoted(gUIService, "UI");
  deleteNoted(gServiceBus, "bus");
  deleteNoted(gApplication, "application");
  CPlatform* platform = gPlatform;
  deleteNoted(platform, "platform");
  return host::system().hasFailed() ? 1 : 0;
}
