// The machine's window, input, frame buffer and system facilities, as the program's
// platform layer sees them. Two backends stand behind this interface: SDL2 for
// people (a real window) and headless for tests and CI (a virtual clock, scripted
// or driven input, a frame buffer in memory). The environment variable
// VELDMARIS_HOST ("sdl" or "headless") chooses; without it the SDL backend is used
// when DISPLAY or WAYLAND_DISPLAY names a display and the headless one otherwise.
//
// Messages come in arrival order. A timer message is made only when nothing else is
// pending, and never two are queued, as a window timer behaves.
#pragma once

#include <cstdint>

namespace host {

class CDisplayProvider;

// ---- messages ----

enum class MessageKind : uint8_t {
  kPaint,       // x, y, width, height: the region to repaint
  kActivate,    // the window was restored
  kDeactivate,  // the window was minimised
  kClose,       // the user closed the window
  kQuit,        // the machine asks the program to end
  kKeyDown,     // code: virtual key; repeat: the key was already down
  kKeyUp,       // code: virtual key
  kChar,        // code: the character
  kPenDown,     // x, y in display pixels
  kPenMove,     // only while the pen is down
  kPenUp,
  kTimer,       // the 10 ms ticker fired
  kSoundDone,   // buffer: a sound buffer finished playing
};

struct Message {
  MessageKind kind = MessageKind::kTimer;
  int32_t code = 0;
  bool repeat = false;
  int16_t x = 0, y = 0, width = 0, height = 0;
  void* buffer = nullptr;

  static Message make(MessageKind kind, int32_t code = 0, int x = 0, int y = 0) {
    Message m;
    m.kind = kind;
    m.code = code;
    m.x = int16_t(x);
    m.y = int16_t(y);
    return m;
  }
};

// Virtual key codes of the keys the program uses; letters and digits are their
// upper-case ASCII codes ('A', '7').
enum : int32_t {
  kKeyBackspace = 0x08,
  kKeyTab = 0x09,
  kKeyEnter = 0x0D,
  kKeyShift = 0x10,
  kKeyControl = 0x11,
  kKeyCapsLock = 0x14,
  kKeyEscape = 0x1B,
  kKeyLeft = 0x25,
  kKeyUp = 0x26,
  kKeyRight = 0x27,
  kKeyDown = 0x28,
  kKeyDelete = 0x2E,
  kKeyF24 = 0x87,
};

// ---- the system ----

enum class MessageBoxIcon : uint8_t { kInformation, kWarning, kError };

class CHostSystem {
 public:
  virtual ~CHostSystem() = default;

  virtual const char* backendName() const = 0;

  // A window of width x height display pixels; false when none could be made.
  virtual bool openWindow(const char* title, int width, int height) = 0;
  virtual void closeWindow() = 0;
  virtual bool hasWindow() const = 0;
  virtual bool isForeground() const = 0;
  virtual void bringToFront() = 0;
  virtual void minimize() = 0;
  // Asks for a paint message of the whole window.
  virtual void invalidate() = 0;
  // Puts the release of `key` at the end of the machine's input, as if the key had
  // been let go; no key click is heard, since the machine makes none.
  virtual void sendKeyUp(int32_t key) = 0;

  // The ticker sends a timer message every `periodMs` (0 stops it).
  virtual void setTicker(uint32_t periodMs) = 0;
  // Blocks until a message arrives; false when the machine has nothing more to give.
  virtual bool getMessage(Message& out) = 0;
  // Takes a pending message without waiting; false when none is pending.
  virtual bool peekMessage(Message& out) = 0;

  // The RGB565 frame buffer of the window: width x height display pixels, laid out
  // as the display provider's layout says. In portrait the rows are the screen's,
  // `stride` pixels apart; in a landscape layout each row of memory is a column of
  // the screen, bottom pixel first, and the stride is the height.
  virtual uint16_t* frameBuffer() = 0;
  virtual int frameWidth() const = 0;
  virtual int frameHeight() const = 0;
  virtual int frameStride() const = 0;
  // Shows what the frame buffer holds. Only the display provider's frameDone calls it.
  virtual void present() = 0;
  // What the display reaches the screen through (display_provider.h).
  virtual CDisplayProvider& displayProvider() = 0;

  virtual void messageBox(const char* caption, const char* text, MessageBoxIcon icon) = 0;

  // True once the machine met a fault that the program's exit code must show (a
  // headless script that could not be read, a frame that could not be saved).
  virtual bool hasFailed() const { return false; }
};

// Checks the environment's settings (VELDMARIS_HOST, VELDMARIS_SCREEN,
// VELDMARIS_HOME, VELDMARIS_LOG, and the headless host's VELDMARIS_LAYOUT and
// VELDMARIS_ORIENTATION) and makes the backend they choose, unless one exists already
// (tests force one). False, with one log line saying why, when a setting has a
// value the program does not know, the home folder is not a folder, the SDL
// backend finds no display to show its window on, or the backend has failed (the
// headless script could not be read).
bool startSystem();
// VELDMARIS_LOG is "stderr" (startSystem refuses any other value): the log stays on
// standard error instead of going to the program folder's log file.
bool logsToStandardError();
// The backend chosen for this process (made on first use). Code that did not start
// the system gets the headless backend when the SDL one cannot start.
CHostSystem& system();
// Tests force a backend before first use; the system made earlier is discarded.
void useHeadless();

// ---- machine facts ----

// Free physical memory in bytes (a test may pretend otherwise).
uint64_t freePhysicalMemory();
void setFreePhysicalMemoryForTest(uint64_t bytes);  // 0 restores the real figure
int freePhysicalMemoryQueries();                     // how often it was asked
// The screen the program is laid out for: 240 x 320, or 480 x 640 when the
// environment variable VELDMARIS_SCREEN is "480" ("240" names the first).
void screenSize(int& width, int& height);
// Remaining battery in percent; 255 when unknown.
int batteryPercent();

// Claims the single instance of `name` through the lock file "name.lock" in
// `folder`. The claim lasts until releaseSingleInstance or exit. A lock that cannot
// be made is a failure of its own (with the system's error code in `error`), never
// a claim: a copy without the lock could run beside another.
enum class InstanceClaim : uint8_t { kClaimed, kHeldElsewhere, kFailed };
InstanceClaim claimSingleInstance(const char* folder, const char* name, int* error = nullptr);
void releaseSingleInstance();

// Writes an RGB565 image as a PNG file; false when the file cannot be written, with
// the system's error code in `error` when given (0 when there was no image to write).
bool savePng(const char* path, const uint16_t* pixels, int width, int height, int stride, int* error = nullptr);

// An 8-bit picture for savePngImage: rows of width pixels, top row first, without
// padding; a pixel is one palette index, red green blue, or red green blue alpha.
// A palette picture has 1 to 256 entries of red, green, blue and the alphas of its
// first alphaCount entries (its transparency table); the others are opaque.
struct PngImage {
  enum Kind : uint8_t { kPalette, kRGB, kRGBA };
  Kind kind = kRGB;
  int width = 0, height = 0;
  const uint8_t* rows = nullptr;
  const uint8_t* palette = nullptr;
  int paletteCount = 0;
  const uint8_t* alphas = nullptr;
  int alphaCount = 0;
};
// Writes the picture as savePng does; false also for a picture that does not hold
// together (no rows, a palette count outside 1..256, more alphas than entries).
bool savePngImage(const char* path, const PngImage& image, int* error = nullptr);

}  // namespace host
