// The console control: the on-screen end of the debug console. A transcript of
// output entries scrolls above a command line made of the connected service's
// prompt and the text being typed, with a block caret.
//
// Lines. An output entry may hold several lines separated by '\n'; the total counts
// every line of every entry plus one for the command line, the last line. The
// vertical bar's range is that total, its page the lines that fit and its position
// the first visible line, so the command line shows only while the bar is at its
// end. New output keeps the view at the end only when it was there: a user who
// scrolled up stays where he is until he enters a line.
//
// The bar's numbers are 16-bit: the oldest entries are dropped so that the total
// never passes 32767 lines (an entry longer than that alone keeps its last lines),
// and a view scrolled up keeps showing the same lines meanwhile.
//
// Keys. Left and right move the caret, Delete and Backspace edit at it, up and down
// browse the history (the unfinished line is kept and comes back below the newest
// entry), and Enter enters the line on its key up: it is echoed, recorded unless it
// repeats the newest history entry, and handed to the terminal, which understands
// "connect NAME" and "disconnect" and passes every other line to its service. An
// empty line is echoed only.
//
// The terminal belongs to the console: its service's prompt becomes the console's
// prompt and what the service prints becomes output.
//
// Sections: ---- CConsoleLook ----, ---- CConsoleControlTerminal ----, ---- CConsole ----
#pragma once

#include <cstdint>

#include "core/debug_console.h"
#include "core/strings.h"
#include "ui/frame.h"
#include "ui/look.h"

class CConsole;
class CFont;
class CScrollBar;

// ---- CConsoleLook ----

// The back colour over the whole control; the command line at the bottom while the
// view is at its end, with the caret as a block of a space's width in the look's
// TextColor; the output above it, from the newest entry up, in the look's font.
class CConsoleLook : public CLook {
 public:
  using CLook::CLook;
  CConsoleLook(const CConsoleLook& other) = default;

  void draw(const CControl& control) override;
};

// ---- CConsoleControlTerminal ----

class CConsoleControlTerminal : public CConsoleTerminal {
 public:
  CConsoleControlTerminal(CConsole& console, const char* name) : CConsoleTerminal(name), mConsole(console) {}

  // The prompt of the service it is now connected to.
  void onConnected() override;
  void onDisconnected() override;
  void print(const char* line) override;

 private:
  CConsole& mConsole;
};

// ---- CConsole ----

class CConsole : public CFrame {
 public:
  static constexpr uint32_t kCaretPeriod = 200;
  // The most lines the bar's 16-bit range can count, the command line included.
  static constexpr int32_t kMaxLines = 32767;

  // Joins its form's focus link; makes its bar, its terminal and the banner.
  CConsole(CFrame* parent, const CDescriptionNode& node);
  // The terminal goes first, which disconnects it.
  ~CConsole() override;

  CConsoleControlTerminal* getTerminal() const { return mTerminal; }
  CScrollBar* getScrollBar() const { return mScrollBar; }

  // A copy joins the output; the view follows only when it was at its end.
  void addLine(const char* text);
  const CStringArray& getOutput() const { return mOutput; }
  const CStringArray& getHistory() const { return mHistory; }
  int32_t getTotalLines() const { return mTotalLines; }

  // Position + page - 1, at least 0.
  int32_t getLastVisibleLine() const;
  // The line becomes the last visible one, as far as the bar allows.
  void scrollToLine(int32_t line);
  void scrollToEnd();

  // Null empties it.
  void setPrompt(const char* text);
  const char* getPrompt() const { return mPrompt.c_str(); }
  // The caret goes to its end.
  void setCommandLine(const char* text);
  const char* getCommandLine() const { return mCommandLine.c_str(); }
  int32_t getCaret() const { return mCaret; }
  int32_t getFirstVisible() const { return mFirstVisible; }
  int32_t getHistoryIndex() const { return mHistoryIndex; }
  bool isCaretVisible() const { return mCaretVisible != 0; }

  // The look's font Height, 0 without a font.
  int16_t lineHeight() const;

  // The frame's, then the bar takes the page of the client area as it stands:
  // a frame whose bounds its placement gave reports no change of it when created.
  void load(const CDescriptionNode& node) override;
  void create() override;
  void onClientChanged() override;
  // The caret blinks while the console is focused in the active form, and goes out
  // when it is not.
  void onTimer() override;
  bool keyDown(const CKeyEvent& event) override;
  bool keyUp(const CKeyEvent& event) override;
  bool charInput(const CCharEvent& event) override;

 private:
  // Appends a copy and counts its lines, dropping the oldest beyond kMaxLines;
  // false when it could not be kept.
  bool appendEntry(const char* text);
  void dropOldest();
  void enterCommandLine();
  // Shows the caret at once and brings it into view.
  void scrollToCaret();
  void invalidateCommandLine();
  CFont* font() const;

  CConsoleControlTerminal* mTerminal = nullptr;  // owned
  CScrollBar* mScrollBar = nullptr;              // a child
  CString mPrompt;
  CString mCommandLine;
  CString mSavedLine;
  CStringArray mOutput;
  CStringArray mHistory;
  int32_t mTotalLines = 1;
  int32_t mHistoryIndex = 0;
  int32_t mFirstVisible = 0;
  int32_t mCaret = 0;
  uint8_t mCaretVisible = 0;
};
