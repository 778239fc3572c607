#include "core/host/host_system.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/host/display_provider.h"
#include "core/host/headless_host.h"
#include "core/host/sdl_host.h"
#include "core/host/wave_out_p.h"
#include "core/log.h"

namespace host {

namespace {

CHostSystem* gSystem = nullptr;
CHeadlessHost* gHeadless = nullptr;

// The value of an environment variable, or null when it is unset or empty.
const char* setting(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

bool displayAvailable() { return setting("DISPLAY") || setting("WAYLAND_DISPLAY"); }

// A value nobody can mean is refused rather than read as the default, so that a
// typing error does not start a different program than the one asked for.
bool settingsAreKnown() {
  const char* backend = setting("VELDMARIS_HOST");
  if (backend && std::strcmp(backend, "sdl") != 0 && std::strcmp(backend, "headless") != 0) {
    logLine("VELDMARIS_HOST is \"%s\"; it must be \"sdl\" or \"headless\"", backend);
    return false;
  }
  const char* screen = setting("VELDMARIS_SCREEN");
  if (screen && std::strcmp(screen, "240") != 0 && std::strcmp(screen, "480") != 0) {
    logLine("VELDMARIS_SCREEN is \"%s\"; it must be \"240\" (240 x 320) or \"480\" (480 x 640)", screen);
    return false;
  }
  FrameLayout layout;
  const char* layoutName = setting("VELDMARIS_LAYOUT");
  if (layoutName && !parseFrameLayout(layoutName, layout)) {
    logLine("VELDMARIS_LAYOUT is \"%s\"; it must be \"portrait\", \"landscape\" or \"landscape-pitch2\"", layoutName);
    return false;
  }
  int32_t orientation;
  const char* degrees = setting("VELDMARIS_ORIENTATION");
  if (degrees && !parseOrientation(degrees, orientation)) {
    logLine("VELDMARIS_ORIENTATION is \"%s\"; it must be \"0\", \"90\", \"180\" or \"270\"", degrees);
    return false;
  }
  const char* log = setting("VELDMARIS_LOG");
  if (log && std::strcmp(log, "stderr") != 0) {
    logLine("VELDMARIS_LOG is \"%s\"; it must be \"stderr\", or unset for the file Veldmaris.log", log);
    return false;
  }
  // The lock, the settings and the stores live in the home folder: without it a
  // second copy would not even find the first one's lock.
  if (const char* home = setting("VELDMARIS_HOME")) {
    struct stat st {};
    int error = ::stat(home, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (error) {
      logLine("VELDMARIS_HOME is \"%s\", which is no folder: %s", home, std::strerror(error));
      return false;
    }
  }
  return true;
}

bool wantsSdl() {
  const char* backend = setting("VELDMARIS_HOST");
  return backend ? std::strcmp(backend, "sdl") == 0 : displayAvailable();
}

void discard() {
  delete gSystem;
  gSystem = nullptr;
  gHeadless = nullptr;
}

}  // namespace

bool startSystem() {
  if (!settingsAreKnown()) return false;
  if (!gSystem) {
    if (wantsSdl()) {
      gSystem = createSdlHost();  // says why when it cannot start
      if (!gSystem) return false;
    } else {
      gSystem = gHeadless = new CHeadlessHost();
    }
  }
  return !gSystem->hasFailed();
}

bool logsToStandardError() {
  const char* log = setting("VELDMARIS_LOG");
  return log && std::strcmp(log, "stderr") == 0;
}

CHostSystem& system() {
  if (gSystem) return *gSystem;
  if (wantsSdl()) gSystem = createSdlHost();
  if (!gSystem) gSystem = gHeadless = new CHeadlessHost();
  return *gSystem;
}

void useHeadless() {
  discard();
  gSystem = gHeadless = new CHeadlessHost();
}

CHeadlessHost* headless() { return gHeadless; }

bool detail::hostIsSdl() { return gSystem && std::strcmp(gSystem->backendName(), "sdl") == 0; }

}  // namespace host
