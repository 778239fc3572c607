// The headless backend: no window, a frame buffer in memory, the null sound output
// (core/host/wave_out.h), and a virtual clock that advances to the next deadline of
// the ticker, the script or a sound buffer whenever no message is pending, so a run
// is deterministic and takes no real time.
//
// Input comes from a script file (named by VELDMARIS_SCRIPT) or, in tests, from an
// idle hook called whenever nothing is pending. When the script ends, or the hook
// says it has nothing more, or virtual time passes the limit, the
// program gets quit messages, so even a nested modal loop ends.
//
// The screen: the window's size is the screen's (VELDMARIS_SCREEN); VELDMARIS_LAYOUT
// chooses the frame buffer's layout ("portrait", the default, "landscape" or
// "landscape-pitch2", see display_provider.h) and VELDMARIS_ORIENTATION the
// orientation the screen has at start ("0", the default, "90", "180" or "270").
// In a landscape layout the window's paint rectangles are in the frame buffer's
// sideways coordinates, as the landscape devices sent them.
//
// A script that cannot be read or has a line the reader does not understand is
// refused whole, and a frame that cannot be saved ends the script there; each says
// so with the script's name and line, and the host then reports a failure.
//
// Script lines (blank lines and '#' comments are skipped):
//   wait MS                      let MS milliseconds of virtual time pass
//   wait for PATH                until the control PATH names shows, once the
//                                input before it has been handled; at most
//                                kWaitForLimitMs (and never past the time limit)
//   tap X Y | down X Y | move X Y | up X Y
//   tap PATH | tap CAPTION       at the centre of the showing control the dotted
//                                path names ("MainForm.MainMenu.NewGameButton"),
//                                else of the one with that caption on the topmost
//                                form that shows one
//   tap cell C R                 at the centre of a cell of the shown area view
//   drag cell C R to cell C R    pen down, moves, pen up between the two centres
//   key NAME | keydown NAME | keyup NAME | repeat NAME
//   char C | text WORDS
//   save FILE.png                the screen as it stands, upright in display
//                                coordinates whatever the layout
//   minimize | restore | close | quit
// Key names: Enter Shift Ctrl Caps Escape Left Up Right Down Delete Backspace Tab,
// or a single letter or digit.
//
// Names and cells are resolved when their line runs, once the input before has
// been handled, through the resolver the program installs
// (core/host/script_resolver.h); a name or a cell that is not found, or a "wait
// for" that runs out of time, ends the script there as a frame that cannot be
// saved does.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/host/display_provider.h"
#include "core/host/host_system.h"

namespace host {

class CHeadlessHost : public CHostSystem {
 public:
  CHeadlessHost();
  ~CHeadlessHost() override;

  const char* backendName() const override { return "headless"; }
  bool openWindow(const char* title, int width, int height) override;
  void closeWindow() override;
  bool hasWindow() const override { return mWindowOpen; }
  bool isForeground() const override { return mWindowOpen && !mMinimized; }
  // An open window is in front unless minimised, and bringing it forward does not
  // restore it.
  void bringToFront() override {}
  void minimize() override;
  void invalidate() override;
  void sendKeyUp(int32_t key) override;
  void setTicker(uint32_t periodMs) override;
  bool getMessage(Message& out) override;
  bool peekMessage(Message& out) override;
  uint16_t* frameBuffer() override { return mPixels.empty() ? nullptr : mPixels.data(); }
  int frameWidth() const override { return mWidth; }
  int frameHeight() const override { return mHeight; }
  int frameStride() const override { return mDisplay.layout() == FrameLayout::kPortrait ? mWidth : mHeight; }
  void present() override { ++mPresents; }
  CDisplayProvider& displayProvider() override { return mDisplay; }
  void messageBox(const char* caption, const char* text, MessageBoxIcon icon) override;
  bool hasFailed() const override { return mFailed; }

  // ---- driving ----
  void push(const Message& message);
  void pushKey(int32_t key);  // down and up, with the character event of keys that make one
  void pushKeyDown(int32_t key);  // down, then the character event of a key that makes one
  void pushTap(int x, int y);
  void setIdleHook(std::function<bool(CHeadlessHost&)> hook) { mIdleHook = std::move(hook); }
  // The clock stops at this tick on its way to the next deadline, so an idle hook
  // with work due between two timer messages is asked in time. Ticks already
  // passed are ignored.
  void wakeAt(uint32_t tick) { mWakeAt = tick; }
  // Quit once the virtual clock reaches this tick (0: no limit).
  void setTimeLimit(uint32_t untilTick) { mTimeLimit = untilTick; }
  // False, with one log line per fault, when the file cannot be read or a line is
  // not understood; the host has failed then. `name` stands for the file in messages.
  bool loadScript(const char* path);
  bool loadScriptText(const std::string& text, const char* name = "script");
  // One script line other than a wait, done at once: its input is queued. False,
  // with the reason, when the line is not understood or its target not found.
  bool perform(const std::string& line, std::string* why = nullptr);
  static constexpr uint32_t kWaitForLimitMs = 60000;

  // ---- what a test looks at ----
  const std::string& windowTitle() const { return mTitle; }
  int presentCount() const { return mPresents; }
  // Its layout, the screen's orientation and the record of calls.
  CFrameDisplayProvider& display() { return mDisplay; }
  struct Box {
    std::string caption, text;
    MessageBoxIcon icon;
  };
  const std::vector<Box>& messageBoxes() const { return mBoxes; }
  const std::vector<std::string>& savedFrames() const { return mSaved; }
  // The screen's pixels in the rectangle, row by row, upright in display
  // coordinates as "save" saves them; false when the rectangle is empty or leaves
  // the screen.
  bool readScreen(int x, int y, int width, int height, std::vector<uint16_t>& out) const;

 private:
  struct Command {
    std::string verb, word;  // "tap" with a word taps a named control
    int a = 0, b = 0, c = 0, d = 0;
    bool cell = false;  // "tap cell", "drag cell"
    int line = 0;
  };
  static bool parseLine(const std::string& line, Command& c);
  bool parseScript(const std::string& text, const char* name);
  void pop(Message& out);
  void runDueScript();
  // False, with the reason, when a name or a cell is not found.
  bool execute(const Command& command, std::string& why);
  void failScript(const Command& command, const std::string& why);
  bool idle();
  bool saveFrame(const char* path, int* error);

  std::string mTitle;
  bool mWindowOpen = false;
  bool mMinimized = false;
  int mWidth = 0, mHeight = 0;
  std::vector<uint16_t> mPixels;
  int mPresents = 0;
  CFrameDisplayProvider mDisplay{*this};
  std::deque<Message> mQueue;
  int mQueuedPaints = 0;  // so that asking for a paint does not search the queue
  uint32_t mTickerPeriod = 0;
  uint32_t mNextTick = 0;
  uint32_t mTimeLimit = 0;
  uint32_t mWakeAt = 0;
  bool mQuitSent = false;

  std::vector<Command> mScript;
  size_t mScriptNext = 0;
  bool mHasScript = false;
  std::string mScriptName;
  bool mFailed = false;
  uint32_t mScriptResumeAt = 0;
  uint32_t mWaitForUntil = 0;  // the end of the running "wait for", 0 when none runs

  std::function<bool(CHeadlessHost&)> mIdleHook;
  std::vector<Box> mBoxes;
  std::vector<std::string> mSaved;
};

// The headless system when it is this process's backend, else null.
CHeadlessHost* headless();

}  // namespace host
