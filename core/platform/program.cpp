#include "core/platform/program.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "ai/ai_service.h"
#include "core/host/host_files.h"
#include "core/host/host_system.h"
#include "core/host/program_folder.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/platform/application.h"
#include "core/platform/script_targets.h"
#include "core/platform/wince_platform.h"
#include "core/resource_cache.h"
#include "core/service_bus.h"
#include "core/settings.h"
#include "designer/designer_classes.h"
#include "game/game_service.h"
#include "interface/designer_link.h"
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

constexpr const char kUsage[] =
    "usage: veldmaris [--help]\n"
    "The game takes no arguments. It reads these environment variables:\n"
    "  VELDMARIS_HOME         the program folder (data, settings, lock, log); else the program's own folder\n"
    "  VELDMARIS_HOST         \"sdl\" for a window or \"headless\"; else sdl when DISPLAY or WAYLAND_DISPLAY is set\n"
    "  VELDMARIS_SCRIPT       the file of input commands that a headless run plays\n"
    "  VELDMARIS_SCREEN       \"240\" for 240 x 320 (the default) or \"480\" for 480 x 640\n"
    "  VELDMARIS_LAYOUT       the headless frame buffer: \"portrait\" (the default), \"landscape\" or "
    "\"landscape-pitch2\"\n"
    "  VELDMARIS_ORIENTATION  how the headless screen is turned at start: \"0\" (the default), \"90\", \"180\" or "
    "\"270\"\n"
    "  VELDMARIS_LOG          \"stderr\" keeps the log on standard error instead of Veldmaris.log in the program "
    "folder\n";

constexpr int kExitUsage = 2;

bool asksForHelp(const char* argument) {
  return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0;
}

// -1 when the command line lets the program start, else the exit code.
int readCommandLine(int argc, const char* const* argv) {
  if (argc < 2 || !argv) return -1;
  for (int i = 1; i < argc; ++i) {
    if (asksForHelp(argv[i])) continue;
    std::fprintf(stderr, "veldmaris: unknown argument \"%s\"\n", argv[i]);
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  std::fputs(kUsage, stdout);
  return 0;
}

// The log file in the program folder, named in full so that a folder given as
// "." or ".." still works. Says why on standard error when it cannot be had.
void openProgramLog() {
  CString folder = host::programFolder();
  const char* where = folder.isNull() ? "." : folder.isEmpty() ? "/" : folder.c_str();
  char resolved[4096];
  int error = 0;
  if (!host::absolutePath(where, resolved, sizeof resolved, &error)) {
    logLine("Cannot find the program folder %s for the log file: %s; the log goes to standard error", where,
            std::strerror(error));
    return;
  }
  std::string path = resolved;
  if (path != "/") path += "/";
  openLogFile((path + kLogFileName).c_str());
}

}  // namespace

void failHeapCreationForTest(bool fail) {
  CHeapAllocator::failCreationForTest(fail);
  globalHeap().recreate(kGlobalHeapSize);
}

const char* shutdownOrderForTest() { return gShutdownOrder.c_str(); }

int runProgram(int argc, const char* const* argv) {
  gShutdownOrder.clear();
  int exitCode = readCommandLine(argc, argv);
  if (exitCode >= 0) return exitCode;
  // A setting it does not know or a machine without a display ends the start before
  // anything is made; the reason is on the log.
  if (!host::startSystem()) return 1;
  // Its message box has said why.
  if (!memorySuffices()) return 1;

  new CWinCEPlatform(kWindowName, kWindowTitle);
  if (!gWinCEPlatform || !gWinCEPlatform->hasWindow()) {
    // Another copy running is no failure: this start just gives way to it.
    bool givesWay = gWinCEPlatform && gWinCEPlatform->windowFault() == CWinCEPlatform::WindowFault::kAlreadyRunning;
    CPlatform* platform = gPlatform;
    deleteNoted(platform, "platform");
    return givesWay ? 0 : 1;
  }
  // Only the copy that holds the lock may move the last run's log aside.
  if (!host::logsToStandardError()) openProgramLog();
  host::system().bringToFront();

  new CApplication();
  if (gCacheManager) gCacheManager->setBudget(kCacheBudget);

  new CServiceBus();
  // The start writes its settings once, and only when it goes on.
  if (gSettings) gSettings->holdWrites();
  // The designer lies above the interface: its classes are handed down first.
  installDesigner();
  if (gServiceBus) new CUIService();
  // A file the start needs missing or damaged: the program says which and ends,
  // without the other services and without its loop, before any form shows.
  const char* fault = gUIService ? gUIService->startFault() : "Veldmaris cannot start: out of memory.";
  if (fault) host::system().messageBox("Cannot Start", fault, host::MessageBoxIcon::kError);
  bool started = !fault && gUIService->worldFolder();
  if (gSettings) gSettings->releaseWrites(started);
  if (started) {
    new CWorldService();
    new CAIService();
    new CGameService();
    // A headless script's named commands find their controls and cells while the UI runs.
    CScopedScriptTargets targets;
    gUIService->run();
  }

  deleteNoted(gGameService, "game");
  deleteNoted(gAIService, "AI");
  deleteNoted(gWorldService, "World");
  deleteNoted(gUIService, "UI");
  // A run leaves no designer installed behind it for whatever runs next in the process.
  installDesignerClasses(nullptr);
  deleteNoted(gServiceBus, "bus");
  deleteNoted(gApplication, "application");
  CPlatform* platform = gPlatform;
  deleteNoted(platform, "platform");
  closeLogFile();
  return !started || host::system().hasFailed() ? 1 : 0;
}
