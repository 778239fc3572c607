// Machine facts and the single-instance claim, shared by both backends.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/host/host_system.h"

namespace host {

namespace {
uint64_t gPretendFree = 0;
int gFreeQueries = 0;
int gInstanceLock = -1;
}  // namespace

// ---- memory and power ----

uint64_t freePhysicalMemory() {
  ++gFreeQueries;
  if (gPretendFree) return gPretendFree;
  FILE* info = std::fopen("/proc/meminfo", "r");
  if (!info) return 0;
  char line[128];
  uint64_t kilobytes = 0;
  while (std::fgets(line, sizeof line, info)) {
    unsigned long long value = 0;
    if (std::sscanf(line, "MemAvailable: %llu kB", &value) == 1) {
      kilobytes = value;
      break;
    }
  }
  std::fclose(info);
  return kilobytes * 1024u;
}

void setFreePhysicalMemoryForTest(uint64_t bytes) { gPretendFree = bytes; }

int freePhysicalMemoryQueries() { return gFreeQueries; }

void screenSize(int& width, int& height) {
  // Other values are refused at start (startSystem).
  const char* screen = std::getenv("VELDMARIS_SCREEN");
  bool vga = screen && std::strcmp(screen, "480") == 0;
  width = vga ? 480 : 240;
  height = vga ? 640 : 320;
}

int batteryPercent() {
  FILE* capacity = std::fopen("/sys/class/power_supply/BAT0/capacity", "r");
  if (!capacity) return 255;
  int percent = 255;
  if (std::fscanf(capacity, "%d", &percent) != 1 || percent < 0 || percent > 100) percent = 255;
  std::fclose(capacity);
  return percent;
}

// ---- single instance ----

InstanceClaim claimSingleInstance(const char* folder, const char* name, int* error) {
  if (error) *error = 0;
  // An empty folder is the root, as the program folder gives it.
  std::string path = std::string(folder ? folder : ".") + "/" + (name ? name : "instance") + ".lock";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = errno;
    return InstanceClaim::kFailed;
  }
  // The lock belongs to this open file: a second claim fails even from this process.
  int locked;
  while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (locked != 0) {
    int why = errno;
    ::close(fd);
    if (why == EWOULDBLOCK) return InstanceClaim::kHeldElsewhere;
    if (error) *error = why;
    return InstanceClaim::kFailed;
  }
  releaseSingleInstance();
  gInstanceLock = fd;
  return InstanceClaim::kClaimed;
}

void releaseSingleInstance() {
  if (gInstanceLock >= 0) ::close(gInstanceLock);
  gInstanceLock = -1;
}

}  // namespace host
