/*
 * Owns the main window and hands the program one system event at a time. waitForEvent pulls host
 * messages and passes each to translateMessage, which leaves the event it makes in mPending; the
 * wait ends as soon as that is set. mWaiting tells translateMessage whether anyone is there to
 * collect an event. The constructor makes the ticker and the device objects only after
 * createMainWindow has succeeded, so a caller checks hasWindow() before it relies on them.
 */
#include "core/platform/wince_platform.h"

#include <cstdio>
#include <cstring>

#include "core/host/host.h"
#include "core/host/program_folder.h"
#include "core/log.h"
#include "core/memory_block.h"
#include "core/native_file_system.h"
#include "core/system_event.h"
#include "core/registry_settings.h"
#include "core/settings.h"
#include "media/display.h"
#include "media/graphics.h"
#include "media/sound_manager.h"

CWinCEPlatform* gWinCEPlatform = nullptr;

// ---- CWinCEPlatform: life ----

CWinCEPlatform::CWinCEPlatform(const char* windowName, const char* title)
    : mWindowName(windowName), mTitle(title) {
  gWinCEPlatform = this;
  // With no window the constructor ends here, and windowFault() keeps the cause for the caller.
  if (!createMainWindow()) return;
  // The first timer event measures from this moment, not from tick 0.
  mLastTick = getTickCount();
  host::system().setTicker(kTimerPeriod);
  // The pointers made by these four lines are not kept in members; the destructor deletes the
  // objects through their globals.
  new CHostMovableMemory();
  new CWaveOutSoundManager();
  new CRegistrySettings(windowName);
  new CWinCEGraphics();
}

CWinCEPlatform::~CWinCEPlatform() {
  delete gGraphicsRegistry;
  delete gSoundManager;
  delete gSettings;
  delete gMovableMemory;
  delete mPending;
  mPending = nullptr;
  // The ticker, the window and the instance claim are held only together with a window: when
  // openWindow fails, createMainWindow has already given the claim back.
  if (mWindow) {
    host::system().setTicker(0);
    host::system().closeWindow();
    host::releaseSingleInstance();
  }
  if (gWinCEPlatform == this) gWinCEPlatform = nullptr;
}

bool CWinCEPlatform::createMainWindow() {
  // A second instance finds the first one's claim and makes no window. The machine
  // gives no way to bring the other window to the front.
  CString folder = host::programFolder();
  // This text is for messages only: a null folder reads as "." and an empty one as "/". The claim
  // itself gets the folder unchanged.
  const char* where = folder.isNull() ? "." : folder.isEmpty() ? "/" : folder.c_str();
  int error = 0;
  switch (host::claimSingleInstance(folder.c_str(), mWindowName.c_str(), &error)) {
    case host::InstanceClaim::kClaimed: break;
    case host::InstanceClaim::kHeldElsewhere:
      logLine("Veldmaris is already running (program folder %s)", where);
      mWindowFault = WindowFault::kAlreadyRunning;
      return false;
    case host::InstanceClaim::kFailed: {
      CString text;
      text.format("Cannot make the lock file %s.lock in %s: %s", mWindowName.c_str(), where, std::strerror(error));
      logLine("%s", text.c_str());
      host::system().messageBox("Cannot Start", text.c_str(), host::MessageBoxIcon::kError);
      mWindowFault = WindowFault::kNoLock;
      return false;
    }
  }
  int width, height;
  host::screenSize(width, height);
  // The backend says why it has no window.
  if (!host::system().openWindow(mTitle.c_str(), width, height)) {
    mWindowFault = WindowFault::kNoWindow;
    // The claim was taken before the window was tried. It must go back here, because the
    // destructor releases it only when mWindow is set.
    host::releaseSingleInstance();
    return false;
  }
  mWindow = true;
  return true;
}

// ---- CWinCEPlatform: messages ----

bool CWinCEPlatform::translateMessage(const host::Message& message) {
  using host::MessageKind;
  // A played sound buffer is refilled at once, whatever else is going on.
  if (message.kind == MessageKind::kSoundDone) {
    auto* buffer = static_cast<CWaveBuffer*>(message.buffer);
    // A buffer that no stream owns is ignored, yet the message still counts as handled.
    if (CWaveOutStream* stream = CWaveOutStream::owner(buffer)) stream->fillBuffer(buffer);
    return true;
  }
  // Outside a wait nobody would collect an event, so the message is reported as not handled.
  if (!mWaiting) return false;
  if (message.kind == MessageKind::kPaint) {
    // A paint in the background or of an empty area makes no event, and the wait goes on.
    if (!host::system().isForeground() || message.width <= 0 || message.height <= 0) return true;
    if (mPending) return false;  // one event per wait: never drop the one already made
    CRect rect(CPoint(message.x, message.y), CSize(message.width, message.height));
    if (gDisplay) rect = gDisplay->mapRect(rect, false);
    mPending = new CPaintEvent(rect);
    return false;  // the paint itself is the machine's to finish
  }
  // Storing a second event would overwrite the pointer to the first and leak it.
  if (mPending) return false;
  switch (message.kind) {
    case MessageKind::kDeactivate:
      // Losing and regaining the foreground make no event, so waitForEvent keeps looping through
      // both. On return the display is resumed before the repaint is requested.
      if (gDisplay) gDisplay->suspend();
      host::system().minimize();
      return true;
    case MessageKind::kActivate:
      if (gDisplay) gDisplay->resume();
      host::system().invalidate();
      return true;
    case MessageKind::kClose:
    case MessageKind::kQuit:
      mPending = new CQuitEvent();
      return true;
    case MessageKind::kKeyDown:
      // A key held down gives one key-down event; its automatic repeats are left unhandled.
      if (message.repeat) return false;
      mPending = new CKeyDownEvent(gDisplay ? gDisplay->mapKey(message.code) : message.code);
      return true;
    case MessageKind::kKeyUp:
      mPending = new CKeyUpEvent(gDisplay ? gDisplay->mapKey(message.code) : message.code);
      return true;
    case MessageKind::kChar:
      // Only the low 8 bits survive: code 0x141 arrives as 0x41.
      mPending = new CCharEvent(uint8_t(message.code & 0xFF));
      return true;
    case MessageKind::kTimer: {
      uint32_t now = getTickCount();
      // The unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFFA to 4 gives
      // 10. The event carries the real elapsed time beside the nominal period, so late ticks can
      // be made up for.
      mPending = new CTimerEvent(int32_t(now - mLastTick), int32_t(kTimerPeriod));
      mLastTick = now;
      return true;
    }
    case MessageKind::kPenDown:
    case MessageKind::kPenUp:
    case MessageKind::kPenMove: {
      CPoint point(message.x, message.y);
      if (gDisplay) point = gDisplay->mapPoint(point);
      if (message.kind == MessageKind::kPenDown)
        mPending = new CPenDownEvent(point);
      else if (message.kind == MessageKind::kPenUp)
        mPending = new CPenUpEvent(point);
      else
        mPending = new CPenMoveEvent(point);
      return true;
    }
    default:
      return false;
  }
}

CSystemEvent* CWinCEPlatform::waitForEvent() {
  mPending = nullptr;
  mWaiting = true;
  host::Message message;
  // Messages that make no event, such as a sound buffer played or a key repeat, just lead to the
  // next one.
  while (!mPending) {
    // The machine has nothing more (or failed): that ends the program like a quit.
    if (!host::system().getMessage(message)) {
      mPending = new CQuitEvent();
      break;
    }
    translateMessage(message);
  }
  mWaiting = false;
  // The event passes to the caller. Clearing mPending keeps the destructor from deleting it a
  // second time.
  CSystemEvent* event = mPending;
  mPending = nullptr;
  return event;
}

void CWinCEPlatform::sleep(uint32_t ms) {
  host::Message message;
  // Each turn sleeps 10 ms and takes at most one message, so the time is rounded up: 25 goes to
  // 15, 5 and 0, three turns or 30 ms.
  while (ms > 0) {
    host::sleep(10);
    // Paints and played sound buffers go to the window procedure; outside a wait
    // only the buffers are served, and every other message is lost.
    if (host::system().peekMessage(message) &&
        (message.kind == host::MessageKind::kPaint || message.kind == host::MessageKind::kSoundDone))
      translateMessage(message);
    // The test keeps the unsigned value from wrapping when less than 10 is left.
    ms = ms < 10 ? 0 : ms - 10;
  }
}

void CWinCEPlatform::minimize() {
  if (gDisplay) gDisplay->suspend();
  host::system().minimize();
}

// ---- CWinCEPlatform: facilities ----

uint32_t CWinCEPlatform::getTickCount() { return host::tickCount(); }

int CWinCEPlatform::getBatteryPercent() { return host::batteryPercent(); }

void CWinCEPlatform::sendKeyUp() { host::system().sendKeyUp(host::kKeyF24); }

// The buffer needs room for 12 bytes: "-2147483648" and its terminator.
void CWinCEPlatform::formatDecimal(int32_t value, char* buffer) { std::sprintf(buffer, "%d", int(value)); }

// Negative values print as their 32-bit pattern, -1 as "ffffffff", so 9 bytes are enough.
void CWinCEPlatform::formatHex(int32_t value, char* buffer) { std::sprintf(buffer, "%x", unsigned(value)); }

void CWinCEPlatform::seedRandom(uint32_t seed) { host::seedRandom(seed); }

// Folder 0 is the only one. The file system is made anew on each call and not kept here, so it is
// the caller's to delete.
CFileSystem* CWinCEPlatform::openDataFolder(int n) {
  if (n != 0) return nullptr;
  CString folder = host::programFolder();
  if (folder.isNull()) return nullptr;
  return new CNativeFileSystem(folder.c_str());
}
