/*
 * Keeps a transcript and an edited command line, and turns keys into lines for the terminal.
 * Characters and keys change the line and the caret, after which scrollToCaret() and
 * invalidateCommandLine() bring the view up to date; Enter passes the line on, and what the
 * service prints comes back through print() to addLine(). appendEntry() keeps mTotalLines equal to
 * the lines in mOutput plus one, and its callers then have to give the scroll bar the new range.
 * The look reads all this through the getters and draws from the bottom row upwards.
 */
#include "ui/console.h"

#include <cstring>

#include "core/description.h"
#include "core/system_event.h"
#include "media/canvas.h"
#include "media/font.h"
#include "ui/form.h"
#include "ui/scroll_bar.h"
#include "ui/signal.h"

namespace {

constexpr const char* kBanner = "Ostrane Console\nType connect and a service name";

constexpr int32_t kLeftKey = 37;
constexpr int32_t kUpKey = 38;
constexpr int32_t kRightKey = 39;
constexpr int32_t kDownKey = 40;
constexpr int32_t kDeleteKey = 46;
constexpr int32_t kEnterKey = 13;
constexpr uint8_t kBackspace = 8;

// Null and the empty text count as one line, because an empty entry still takes a row. A trailing
// newline counts too: "a" followed by a newline gives 2.
int32_t linesOf(const char* text) {
  int32_t lines = 1;
  for (const char* p = text; p && *p; ++p)
    if (*p == '\n') ++lines;
  return lines;
}

// The part of the text from `from` to `to` (indices into it).
CString slice(const CString& text, int32_t from, int32_t to) {
  const char* start = text.c_str();
  if (!start || to <= from) return CString("");
  return CString(start + from, int(to - from));
}

}  // namespace

// ---- CConsoleLook ----

void CConsoleLook::draw(const CControl& control) {
  if (!currentCanvas) return;
  // Filled before the checks that follow, so a control without a font still gets its background.
  currentCanvas->fill(CRect(CPoint(), control.getExtent()));
  const auto* console = dynamic_cast<const CConsole*>(&control);
  CFont* font = getFont();
  if (!console || !font) return;

  const CScrollBar* bar = console->getScrollBar();
  const int32_t h = font->getHeight();
  const int32_t height = console->getClientRect().height();
  // The number of lines hidden under the view. With 100 lines, position 70 and page 20 it is 10,
  // so drawing starts ten rows below the bottom one. With 3 lines and page 20 it would be -17;
  // clamped to 0, it puts a short transcript at the bottom.
  int32_t below = console->getTotalLines() - (bar ? bar->getPosition() + bar->getPage() : 0);
  if (below < 0) below = 0;
  int32_t y = height - h + below * h;

  if (below == 0) {
    const char* prompt = console->getPrompt();
    const int16_t promptWidth = font->textWidth(prompt);
    font->drawText(0, int16_t(y), prompt, taLeft);
    const char* line = console->getCommandLine();
    const int32_t first = console->getFirstVisible();
    if (line) font->drawText(promptWidth, int16_t(y), line + first, taLeft);
    if (console->isCaretVisible()) {
      CString before = slice(CString(line), first, console->getCaret());
      const int16_t x = int16_t(promptWidth + font->plainTextWidth(before.c_str()));
      // fill() paints in the canvas's back colour, so that is swapped for the text colour and put
      // back afterwards. The block comes after the text and covers the character at the caret.
      const CColor back = currentCanvas->getBackColor();
      currentCanvas->setBackColor(getTextColor());
      currentCanvas->fill(CRect(CPoint(x, int16_t(y)), CSize(font->glyphWidth(' '), int16_t(h))));
      currentCanvas->setBackColor(back);
    }
  }

  const CStringArray& output = console->getOutput();
  for (int i = output.getCount() - 1; i >= 0; --i) {
    const char* entry = output.textAt(i);
    if (!entry) entry = "";
    // Entries below the view are not drawn but still move y up, which brings the later ones to
    // their right rows. The loop ends at the entry that reaches the top edge.
    y -= font->textHeight(entry);
    if (y < control.getHeight()) font->drawText(0, int16_t(y), entry, taLeft);
    if (y <= 0) break;
  }
}

// ---- CConsoleControlTerminal ----

void CConsoleControlTerminal::onConnected() {
  CConsoleSession* connected = session();
  mConsole.setPrompt(connected ? connected->service()->prompt() : nullptr);
}

void CConsoleControlTerminal::onDisconnected() { mConsole.setPrompt(nullptr); }

void CConsoleControlTerminal::print(const char* line) { mConsole.addLine(line); }

// ---- CConsole ----

CConsole::CConsole(CFrame* parent, const CDescriptionNode& node) : CFrame(parent, node) {
  if (mForm) setLink(&mForm->getFocusLink());
  mScrollBar = new CScrollBar(this, alRight);
  if (mScrollBar) {
    mScrollBar->create();
    mScrollBar->connectDefault(findHandler("Invalidate"));
    // The command line alone, at the end, until the layout gives the page.
    mScrollBar->setRangeAndPage(1, 1);
  }
  setTimer(kCaretPeriod);
  mTerminal = new CConsoleControlTerminal(*this, getName());
  addLine(kBanner);
}

CConsole::~CConsole() {
  // The terminal's base disconnects it once its own part is gone, so the console
  // hears nothing of it.
  delete mTerminal;
  mTerminal = nullptr;
}

CFont* CConsole::font() const { return mCurrentLook ? mCurrentLook->getFont() : nullptr; }

int16_t CConsole::lineHeight() const {
  CFont* f = font();
  return f ? int16_t(f->getHeight()) : int16_t(0);
}

bool CConsole::appendEntry(const char* text) {
  if (!text) text = "";
  if (!mOutput.appendText(text)) return false;
  mTotalLines += linesOf(text);
  // Trimmed before returning, so the callers' casts of the total to int16_t lose nothing.
  if (mTotalLines > kMaxLines) dropOldest();
  return true;
}

void CConsole::dropOldest() {
  int32_t dropped = 0;
  // Whole entries go from the front, but the last one stays, since the newest output must not
  // vanish; if it is too long by itself it is shortened below.
  while (mTotalLines > kMaxLines && mOutput.getCount() > 1) {
    CString* oldest = mOutput.removeAt(0);
    int32_t lines = linesOf(oldest ? oldest->c_str() : nullptr);
    delete oldest;
    mTotalLines -= lines;
    dropped += lines;
  }
  if (mTotalLines > kMaxLines) {
    // One entry longer than the bar can count: its first lines go.
    CString* only = mOutput.at(0);
    int32_t excess = mTotalLines - kMaxLines;
    const char* text = only->c_str();
    int32_t cut = 0;
    // Needs no test for the end of the text: a single entry is left and it has mTotalLines - 2
    // newlines, more than are sought. At a total of 32770 the excess is 3, cut stops just after
    // the third newline, and 32766 lines plus the command line remain.
    for (int32_t seen = 0; seen < excess; ++cut)
      if (text[cut] == '\n') ++seen;
    only->erase(0, int(cut));
    mTotalLines -= excess;
    dropped += excess;
  }
  // A view that is not at the end keeps its lines in sight.
  if (mScrollBar && !mScrollBar->atEnd()) mScrollBar->setPosition(int32_t(mScrollBar->getPosition()) - dropped);
}

void CConsole::addLine(const char* text) {
  // Must be read before the append: once the range has grown, the old position no longer counts as
  // the end.
  const bool atEnd = !mScrollBar || mScrollBar->atEnd();
  if (!appendEntry(text)) return;
  if (mScrollBar) {
    mScrollBar->setRange(int16_t(mTotalLines));
    if (atEnd) mScrollBar->toEnd();
  }
  invalidate();
}

int32_t CConsole::getLastVisibleLine() const {
  if (!mScrollBar) return 0;
  int32_t line = int32_t(mScrollBar->getPosition()) + mScrollBar->getPage() - 1;
  return line < 0 ? 0 : line;
}

void CConsole::scrollToLine(int32_t line) {
  if (mScrollBar) mScrollBar->setPosition(line - mScrollBar->getPage() + 1);
}

void CConsole::scrollToEnd() {
  if (mScrollBar) mScrollBar->toEnd();
}

void CConsole::setPrompt(const char* text) {
  mPrompt.assignText(text);
  invalidateCommandLine();
}

void CConsole::setCommandLine(const char* text) {
  mCommandLine.assignText(text);
  mCaret = mCommandLine.getLength();
  scrollToCaret();
  invalidateCommandLine();
}

void CConsole::invalidateCommandLine() {
  const CRect& client = getClientRect();
  const int16_t h = lineHeight();
  invalidateRect(CRect(CPoint(0, int16_t(client.height() - h)), CSize(client.width(), h)));
}

void CConsole::scrollToCaret() {
  mCaretVisible = 1;
  setTimer(kCaretPeriod);
  if (mCaret < mFirstVisible) mFirstVisible = mCaret;
  CFont* f = font();
  const int32_t room = int32_t(getClientRect().width()) - (f ? f->textWidth(mPrompt.c_str()) : 0);
  // Drops characters on the left until the text before the caret is narrower than the room beside
  // the prompt. With a room of 100 and 15 characters of width 8, the widths go 120, 112, 104, 96,
  // so the first visible becomes 3. If nothing fits, the loop ends at the caret itself.
  while (mFirstVisible < mCaret) {
    CString shown = slice(mCommandLine, mFirstVisible, mCaret);
    const int32_t width = f ? f->plainTextWidth(shown.c_str()) : 0;
    if (width < room) break;
    ++mFirstVisible;
  }
}

void CConsole::load(const CDescriptionNode& node) {
  CFrame::load(node);
  onClientChanged();
}

void CConsole::create() {
  CFrame::create();
  onClientChanged();
}

void CConsole::onClientChanged() {
  if (!mScrollBar) return;
  const int16_t h = lineHeight();
  // A view at the end stays there when the page shrinks.
  const bool atEnd = mScrollBar->atEnd();
  // Only whole lines count: a client height of 100 and a line height of 12 give a page of 8.
  // Without a font the page is 0, which also avoids dividing by zero.
  mScrollBar->setRangeAndPage(int16_t(mTotalLines), h > 0 ? int16_t(getClientRect().height() / h) : int16_t(0));
  if (atEnd) mScrollBar->toEnd();
}

void CConsole::onTimer() {
  const bool focused = mForm && mForm->isActive() && mForm->getFocus() == this;
  // Without focus a visible caret is toggled one last time, to off; later ticks then return here.
  if (!isShowing(true) || !(focused || mCaretVisible)) return;
  mCaretVisible = !mCaretVisible;
  invalidateCommandLine();
}

bool CConsole::keyDown(const CKeyEvent& event) {
  const int32_t length = mCommandLine.getLength();
  switch (event.key()) {
    case kLeftKey:
      // A key that can change nothing returns false, so it is reported as not taken.
      if (mCaret <= 0) return false;
      --mCaret;
      break;
    case kRightKey:
      if (mCaret >= length) return false;
      ++mCaret;
      break;
    case kDeleteKey:
      if (mCaret >= length) return false;
      mCommandLine.erase(int(mCaret), 1);
      break;
    case kUpKey:
      if (mHistoryIndex <= 0) return false;
      // Saved only when leaving the unfinished line. With three history entries the index is 3
      // while typing; Up saves the line and shows entry 2, and further steps up must not overwrite
      // it with recalled text. Down from 2 to 3 brings it back.
      if (mHistoryIndex == mHistory.getCount()) mSavedLine.assign(mCommandLine);
      --mHistoryIndex;
      setCommandLine(mHistory.textAt(mHistoryIndex));
      return true;
    case kDownKey:
      if (mHistoryIndex >= mHistory.getCount()) return false;
      ++mHistoryIndex;
      setCommandLine(mHistoryIndex == mHistory.getCount() ? mSavedLine.c_str() : mHistory.textAt(mHistoryIndex));
      return true;
    case kEnterKey:
      return true;
    default:
      return false;
  }
  scrollToCaret();
  invalidateCommandLine();
  return true;
}

bool CConsole::keyUp(const CKeyEvent& event) {
  if (event.key() != kEnterKey) return false;
  enterCommandLine();
  return true;
}

bool CConsole::charInput(const CCharEvent& event) {
  const uint8_t c = event.character();
  if (c == kBackspace) {
    if (mCaret <= 0) return false;
    mCommandLine.erase(int(mCaret - 1), 1);
    --mCaret;
  } else if (c == kEnterKey || c == 0) {
    // A zero would end the text short of the caret.
    return false;
  } else {
    if (!mCommandLine.insertChar(int(mCaret), char(c))) return false;
    ++mCaret;
  }
  scrollToCaret();
  invalidateCommandLine();
  return true;
}

void CConsole::enterCommandLine() {
  // The terminal gets the text after mCommandLine has been emptied, so the line is copied first;
  // text points into this copy, which lives until the method returns.
  CString entered(mCommandLine);
  const char* text = entered.c_str() ? entered.c_str() : "";
  if (appendEntry(text) && mScrollBar) {
    mScrollBar->setRange(int16_t(mTotalLines));
    // Unlike addLine(), this moves to the end even from a view that was scrolled up.
    mScrollBar->setPosition(mTotalLines - mScrollBar->getPage());
  }
  invalidate();
  mCommandLine.assignText("");
  mCaret = 0;
  scrollToCaret();
  invalidateCommandLine();
  if (!*text) return;
  const char* last = mHistory.textAt(mHistory.getCount() - 1);
  if (!last || std::strcmp(last, text) != 0) mHistory.appendText(text);
  // Also reset when the line was not recorded as a repeat, so the next Up starts at the newest
  // entry and saves the new unfinished line.
  mHistoryIndex = mHistory.getCount();
  // Last: the line may do anything, the console's own end included.
  if (mTerminal) mTerminal->handleLine(text);
}
