// The platform layer: the program's one main window with its 10 ms timer, the pump
// that turns the machine's messages into system events, and the device objects
// (movable memory, sound manager, settings, graphics with the display), made in
// that order and deleted graphics first.
//
// Events are made only while waitForEvent runs. A sound buffer that has played is
// refilled at once whenever a message is taken, even while an event is pending and
// during sleep; sleep drops every other message, a paint as well, since outside a
// wait it makes no event.
#pragma once

#include <cstdint>

#include "core/host/host_system.h"
#include "core/platform.h"
#include "core/strings.h"

// ---- CWinCEPlatform ----

class CWinCEPlatform : public CPlatform {
 public:
  static constexpr uint32_t kTimerPeriod = 10;

  // Why a platform has no window: another instance runs (it says so on the log),
  // the single-instance lock cannot be made, or the machine gives no window.
  enum class WindowFault : uint8_t { kNone, kAlreadyRunning, kNoLock, kNoWindow };

  // Claims the single instance of `windowName` and makes the window, its title bar
  // showing `title`; without a window nothing else is made.
  CWinCEPlatform(const char* windowName, const char* title);
  ~CWinCEPlatform() override;

  void minimize() override;
  CSystemEvent* waitForEvent() override;
  uint32_t getTickCount() override;
  uint32_t getTicksPerSecond() override { return 1000; }
  int getBatteryPercent() override;
  // A silent release of key 0x87; nothing in the program calls it.
  void sendKeyUp() override;
  void sleep(uint32_t ms) override;
  void formatDecimal(int32_t value, char* buffer) override;
  void formatHex(int32_t value, char* buffer) override;
  void seedRandom(uint32_t seed) override;
  CFileSystem* openDataFolder(int n) override;

  bool hasWindow() const { return mWindow; }
  WindowFault windowFault() const { return mWindowFault; }
  const char* windowName() const { return mWindowName.c_str(); }
  // The window procedure's work: true when the message was handled.
  bool translateMessage(const host::Message& message);

 private:
  bool createMainWindow();

  CString mWindowName;
  CString mTitle;
  bool mWindow = false;
  WindowFault mWindowFault = WindowFault::kNone;
  bool mWaiting = false;
  uint32_t mLastTick = 0;
  CSystemEvent* mPending = nullptr;
};

extern CWinCEPlatform* gWinCEPlatform;
