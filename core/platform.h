// The system interface the program runs on: one instance, reached through gPlatform.
// The machine's own platform (the main window, its timer, the message pump and the
// device objects) derives from it.
#pragma once

#include <cstdint>

class CFileSystem;
class CSystemEvent;

// ---- CPlatform ----

class CPlatform {
 public:
  CPlatform();
  virtual ~CPlatform();
  CPlatform(const CPlatform&) = delete;
  CPlatform& operator=(const CPlatform&) = delete;

  virtual void minimize() {}
  // The next event; the caller owns it.
  virtual CSystemEvent* waitForEvent() = 0;
  virtual uint32_t getTickCount() = 0;
  virtual uint32_t getTicksPerSecond() = 0;
  virtual int getBatteryPercent() { return 100; }
  virtual void sendKeyUp() {}
  virtual void sleep(uint32_t ms) = 0;
  virtual void formatDecimal(int32_t value, char* buffer) = 0;
  virtual void formatHex(int32_t value, char* buffer) = 0;
  virtual void seedRandom(uint32_t seed) = 0;
  void randomize() { seedRandom(getTickCount()); }
  // Folder 0 is the program folder; there are no others (null).
  virtual CFileSystem* openDataFolder(int n) = 0;
};

extern CPlatform* gPlatform;
