#include "core/host/host_system.h"

#include <cstdlib>
#include <cstring>

#include "core/host/headless_host.h"
#include "core/host/sdl_host.h"

namespace host {

namespace {

CHostSystem* gSystem = nullptr;
CHeadlessHost* gHeadless = nullptr;

bool displayAvailable() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

void discard() {
  delete gSystem;
  gSystem = nullptr;
  gHeadless = nullptr;
}

}  // namespace

CHostSystem& system() {
  if (gSystem) return *gSystem;
  const char* wanted = std::getenv("VELDMARIS_HOST");
  bool sdl = wanted && *wanted ? std::strcmp(wanted, "sdl") == 0 : displayAvailable();
  if (sdl) gSystem = createSdlHost();
  if (!gSystem) gSystem = gHeadless = new CHeadlessHost();
  return *gSystem;
}

void useHeadless() {
  discard();
  gSystem = gHeadless = new CHeadlessHost();
}

CHeadlessHost* headless() { return gHeadless; }

}  // namespace host
