/*
 * Runs the program without a screen or a user, feeding it messages from a script on a virtual
 * clock. Script text is parsed whole into commands; peekMessage first runs those that are due, and
 * execute turns them into queued messages, saved frames or window changes. getMessage delivers
 * what is pending and otherwise moves the clock to the next deadline, so waits cost no real time.
 * When the script, the idle hook or the time limit ends the run, it answers with quit. A script
 * failure sets mFailed, and one met while running also skips the remaining commands.
 */
#include "core/host/headless_host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "core/host/host.h"
#include "core/host/script_resolver.h"
#include "core/host/wave_out.h"
#include "core/log.h"

namespace host {

// ---- key names ----

namespace {

struct KeyName {
  const char* name;
  int32_t code;
  char character;  // the character event the key also makes, 0 for none
};

constexpr KeyName kKeyNames[] = {
    {"Enter", kKeyEnter, '\r'},   {"Shift", kKeyShift, 0},     {"Ctrl", kKeyControl, 0},
    {"Caps", kKeyCapsLock, 0},    {"Escape", kKeyEscape, 27},  {"Left", kKeyLeft, 0},
    {"Up", kKeyUp, 0},            {"Right", kKeyRight, 0},     {"Down", kKeyDown, 0},
    {"Delete", kKeyDelete, 0},    {"Backspace", kKeyBackspace, 8}, {"Tab", kKeyTab, '\t'},
};

// The virtual key of a name, or -1.
int32_t keyCode(const std::string& name, char* character) {
  *character = 0;
  for (const KeyName& k : kKeyNames) {
    if (name == k.name) {
      *character = k.character;
      return k.code;
    }
  }
  // A letter in either case gives its upper-case code, so "a" and "A" are both 65, and a digit
  // gives its own character code. The character stays 0 for these, so "key a" types nothing;
  // "char" and "text" do that.
  if (name.size() == 1) {
    char c = name[0];
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
  }
  return -1;
}

char characterOf(int32_t key) {
  for (const KeyName& k : kKeyNames)
    if (k.code == key) return k.character;
  return 0;
}

Message make(MessageKind kind, int32_t code = 0, int x = 0, int y = 0) { return Message::make(kind, code, x, y); }

}  // namespace

// ---- window ----

CHeadlessHost::CHeadlessHost() {
  // This comes before the script is loaded, because parseScript takes the script's start time from
  // tickCount().
  if (!isVirtualClock()) useVirtualClock(0);
  if (const char* script = std::getenv("VELDMARIS_SCRIPT"); script && *script) loadScript(script);
  // Values nobody can mean were refused at start; here they leave the default.
  FrameLayout layout;
  // The variable is uninitialised unless the parse succeeds, so it is read only behind the test.
  if (parseFrameLayout(std::getenv("VELDMARIS_LAYOUT"), layout)) mDisplay.setLayout(layout);
  int32_t orientation;
  if (parseOrientation(std::getenv("VELDMARIS_ORIENTATION"), orientation)) mDisplay.setOrientation(orientation);
}

CHeadlessHost::~CHeadlessHost() = default;

bool CHeadlessHost::openWindow(const char* title, int width, int height) {
  // The check comes before any member changes, so a refused size leaves an open window as it was.
  // The largest frame is 4096 * 4096 pixels of 16 bits, 32 MiB.
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096) {
    logLine("Cannot open a window of %d x %d pixels: the headless frame holds 1 to 4096 in each direction", width,
            height);
    return false;
  }
  mTitle = title ? title : "";
  mWidth = width;
  mHeight = height;
  mPixels.assign(size_t(width) * size_t(height), 0xFFFF);  // a white background, as the window class asks
  mWindowOpen = true;
  mMinimized = false;
  // The paint message copies the window's size, so it is queued after the size is set.
  invalidate();
  return true;
}

void CHeadlessHost::closeWindow() {
  mWindowOpen = false;
  mPixels.clear();
  // With a size of 0 x 0 readScreen refuses every rectangle, so the emptied pixels are not
  // indexed.
  mWidth = mHeight = 0;
}

void CHeadlessHost::minimize() {
  // A second minimize queues nothing, so one kDeactivate is matched by one kActivate from
  // "restore".
  if (mMinimized) return;
  mMinimized = true;
  push(make(MessageKind::kDeactivate));
}

void CHeadlessHost::invalidate() {
  // One waiting paint is enough for several invalidations. The count is kept by push and pop, so a
  // paint must enter and leave the queue through them.
  if (mQueuedPaints > 0) return;
  Message paint = make(MessageKind::kPaint);
  bool upright = mDisplay.layout() == FrameLayout::kPortrait;
  // A sideways layout reports the frame's own shape: a 320 x 240 window gives a paint of 240 x
  // 320.
  paint.width = int16_t(upright ? mWidth : mHeight);
  paint.height = int16_t(upright ? mHeight : mWidth);
  push(paint);
}

void CHeadlessHost::sendKeyUp(int32_t key) { push(make(MessageKind::kKeyUp, key)); }

void CHeadlessHost::messageBox(const char* caption, const char* text, MessageBoxIcon icon) {
  // Nobody is there to dismiss a box, so it is kept in mBoxes, printed, and the call returns at
  // once.
  mBoxes.push_back({caption ? caption : "", text ? text : "", icon});
  std::fprintf(stderr, "[%s] %s\n", caption ? caption : "", text ? text : "");
}

// ---- messages ----

void CHeadlessHost::setTicker(uint32_t periodMs) {
  // A period of 0 turns the ticker off; otherwise the first tick comes one full period from now.
  mTickerPeriod = periodMs;
  mNextTick = tickCount() + periodMs;
}

void CHeadlessHost::push(const Message& message) {
  if (message.kind == MessageKind::kPaint) ++mQueuedPaints;
  mQueue.push_back(message);
}

void CHeadlessHost::pop(Message& out) {
  // The queue must not be empty here; peekMessage tests it first.
  out = mQueue.front();
  mQueue.pop_front();
  if (out.kind == MessageKind::kPaint) --mQueuedPaints;
}

void CHeadlessHost::pushKey(int32_t key) {
  pushKeyDown(key);
  push(make(MessageKind::kKeyUp, key));
}

void CHeadlessHost::pushKeyDown(int32_t key) {
  push(make(MessageKind::kKeyDown, key));
  // The character follows its key down, so pushKey for Enter queues key down, character 13, key
  // up.
  if (char c = characterOf(key)) push(make(MessageKind::kChar, c));
}

void CHeadlessHost::pushTap(int x, int y) {
  push(make(MessageKind::kPenDown, 0, x, y));
  push(make(MessageKind::kPenUp, 0, x, y));
}

bool CHeadlessHost::peekMessage(Message& out) {
  // Due commands run first, so that their messages can be returned by this same call. A finished
  // sound then goes ahead of queued input. The clock does not move here and no tick is raised;
  // getMessage does both.
  runDueScript();
  if (takeSoundDone(out)) return true;
  if (mQueue.empty()) return false;
  pop(out);
  return true;
}

bool CHeadlessHost::idle() { return !mIdleHook || mIdleHook(*this); }

bool CHeadlessHost::getMessage(Message& out) {
  for (;;) {
    if (peekMessage(out)) return true;
    uint32_t now = tickCount();
    // A closing "wait 500" has already been stepped past, so the resume time is tested too and the
    // run lasts those 500 ms.
    bool scriptDone = mHasScript && mScriptNext >= mScript.size() && now >= mScriptResumeAt;
    bool driven = bool(mIdleHook);
    // The time limit, when not 0, ends the run in either mode. Otherwise the hook alone decides if
    // there is one; without a hook the run ends when the script does, or at once if there is no
    // script.
    bool finished = (mTimeLimit && now >= mTimeLimit) || (driven ? !idle() : !mHasScript || scriptDone);
    if (finished) {
      // Quit again on every later ask, so that every loop still running ends.
      if (mQuitSent && mQueue.empty()) {
        out = make(MessageKind::kQuit);
        return true;
      }
      mQuitSent = true;
      // The first quit goes through the queue, behind whatever the idle hook has just pushed.
      push(make(MessageKind::kQuit));
      continue;
    }
    // peekMessage found the queue empty, so anything in it now came from the idle hook and is
    // delivered before the clock moves.
    if (!mQueue.empty()) continue;
    // Nothing pending: the clock moves to the next deadline, of the ticker, the script
    // or a sound buffer.
    uint32_t next = mTickerPeriod ? mNextTick : now + 10;
    // At 100, with a tick due at 150 and the script resuming at 120, the clock moves 20 ms and the
    // script runs before the tick. A pending "wait for" sets no deadline here; it is tried again
    // each time the loop comes round.
    if (mHasScript && mScriptNext < mScript.size() && mScriptResumeAt > now && mScriptResumeAt < next)
      next = mScriptResumeAt;
    if (mWakeAt > now && mWakeAt < next) next = mWakeAt;
    // The signed differences compare correctly when the 32-bit tick count wraps. A deadline
    // already past puts next before now, and the clock then stays where it is for this round.
    if (uint32_t done; nextSoundDeadline(done) && int32_t(done - now) < int32_t(next - now)) next = done;
    if (mTimeLimit && mTimeLimit < next) next = mTimeLimit;
    if (next > now) advanceVirtualClock(next - now);
    now = tickCount();
    if (mTickerPeriod && now >= mNextTick) {
      // Counted from now and not from the missed deadline, so a late ask gives one tick and no
      // burst: due at 150 with a period of 50 but reached at 180, the next is at 230.
      mNextTick = now + mTickerPeriod;
      out = make(MessageKind::kTimer);
      return true;
    }
  }
}

// ---- script ----

namespace {

// Scripts are small; a bound keeps a wrong name (a device, a huge file) from
// eating the memory.
constexpr size_t kMaxScriptBytes = 64u << 20;

// The text as one printable line: other bytes, the backslash and the quote are
// escaped, and a long text is cut.
std::string printable(const std::string& text, size_t limit = 80) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Tested before a byte is added, so an escape is never split. With a limit of 80 the text can
    // reach 83 characters before the dots.
    if (out.size() >= limit) {
      out += "...";
      break;
    }
    // Unsigned, so that a byte above 127 gives valid indexes into kHex: 0xE9 becomes \xe9.
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += char(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += char(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// The whole file, or false with the system's reason.
bool readScriptFile(const char* path, std::string& text, std::string& why) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok) why = std::strerror(errno);
  // Opening a directory for reading succeeds, so it is refused here with a clear reason.
  if (ok && S_ISDIR(st.st_mode)) {
    why = std::strerror(EISDIR);
    ok = false;
  }
  char chunk[65536];
  while (ok) {
    ssize_t got = ::read(fd, chunk, sizeof chunk);
    // A signal interrupted the read before it got data; it is simply tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      why = std::strerror(errno);
      ok = false;
    } else if (got == 0) {
      break;
    } else if (text.size() + size_t(got) > kMaxScriptBytes) {
      why = "larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
      ok = false;
    } else {
      text.append(chunk, size_t(got));
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace

bool CHeadlessHost::loadScript(const char* path) {
  std::string text, why;
  if (!path || !readScriptFile(path, text, why)) {
    logLine("Cannot read script %s: %s", printable(path ? path : "").c_str(), why.c_str());
    mFailed = true;
    return false;
  }
  return parseScript(text, path);
}

bool CHeadlessHost::loadScriptText(const std::string& text, const char* name) { return parseScript(text, name); }

namespace {

// A whole word that is a number in [-32768, 32767].
bool coordinate(std::istringstream& words, int& value) {
  std::string word;
  if (!(words >> word)) return false;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old value would look
  // like a failure.
  errno = 0;
  long number = std::strtol(word.c_str(), &end, 10);
  // "12x" fails on *end and "40000" on the range; value is written only on success.
  if (errno || end == word.c_str() || *end || number < -32768 || number > 32767) return false;
  value = int(number);
  return true;
}

bool startsWithNumber(const std::string& text) {
  size_t i = text.find_first_not_of(" \t");
  // npos is not stepped on, so the size test below turns an empty or blank text into false.
  if (i != std::string::npos && (text[i] == '-' || text[i] == '+')) ++i;
  return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

// What is left of the line, without its surrounding blanks.
std::string restOf(std::istringstream& words) {
  std::string rest;
  std::getline(words >> std::ws, rest);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
  return rest;
}

}  // namespace

// Checks a line fully before anything runs, for parseScript and perform alike. On false the
// command may be half filled and must be dropped.
bool CHeadlessHost::parseLine(const std::string& line, Command& c) {
  std::istringstream words(line);
  bool good = true;
  words >> c.verb;
  if (c.verb == "wait") {
    std::string rest = restOf(words);
    // The blank after "for" is required, so "wait forever" falls through to the number and is
    // refused. A name may hold blanks, as in "wait for New game".
    if (rest.rfind("for", 0) == 0 && rest.size() > 3 && (rest[3] == ' ' || rest[3] == '\t')) {
      std::istringstream name(rest.substr(3));
      c.verb = "wait for";
      c.word = restOf(name);
      return !c.word.empty();
    }
    std::istringstream ms(rest);
    good = bool(ms >> c.a) && c.a >= 0;
    std::string more;
    return good && !(ms >> more);
  }
  if (c.verb == "tap" || c.verb == "drag") {
    std::string rest = restOf(words);
    std::istringstream target(rest);
    std::string first;
    target >> first;
    if (first == "cell") {
      c.cell = true;
      good = coordinate(target, c.a) && coordinate(target, c.b);
      // The full form is "drag cell 1 2 to cell 3 4"; a drag between plain points is refused
      // below.
      if (good && c.verb == "drag") {
        std::string to, cell;
        good = target >> to >> cell && to == "to" && cell == "cell" && coordinate(target, c.c) &&
               coordinate(target, c.d);
      }
      std::string more;
      return good && !(target >> more);
    }
    if (c.verb == "drag") return false;
    // A number begins a point; anything else names a control.
    if (!startsWithNumber(rest)) {
      c.word = rest;
      return !c.word.empty();
    }
    // A text that begins with a digit is held to be a point, so "tap 7 days" is refused and not
    // looked up as a control.
    std::istringstream point(rest);
    std::string more;
    return coordinate(point, c.a) && coordinate(point, c.b) && !(point >> more);
  }
  if (c.verb == "down" || c.verb == "move" || c.verb == "up") {
    good = coordinate(words, c.a) && coordinate(words, c.b);
  } else if (c.verb == "key" || c.verb == "keydown" || c.verb == "keyup" || c.verb == "repeat") {
    char ignored;
    // Unknown key names are refused here, so execute uses keyCode's result without testing for -1.
    good = bool(words >> c.word) && keyCode(c.word, &ignored) >= 0;
  } else if (c.verb == "char") {
    // One byte, so a character that takes several in UTF-8 is refused.
    good = bool(words >> c.word) && c.word.size() == 1;
  } else if (c.verb == "text") {
    // Unlike restOf this keeps the blanks at the line's end, as they are part of what is typed.
    std::getline(words >> std::ws, c.word);
    return !c.word.empty();
  } else if (c.verb == "save") {
    good = bool(words >> c.word);
  } else if (c.verb != "minimize" && c.verb != "restore" && c.verb != "close" && c.verb != "quit") {
    good = false;
  }
  // Nothing may follow what the command takes.
  std::string rest;
  return good && !(words >> rest);
}

bool CHeadlessHost::parseScript(const std::string& text, const char* name) {
  std::string shownName = printable(name ? name : "script", 4096);
  bool ok = true;
  // Filled apart from mScript, so a text with a bad line leaves the loaded script in place.
  // Parsing goes on after an error so that one run logs all the bad lines.
  std::vector<Command> script;
  size_t at = 0;
  for (int number = 1; at < text.size(); ++number) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line(text, at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();  // a line end written as CR LF
    std::istringstream words(line);
    std::string verb;
    // Blank lines and comments are skipped but still counted, so logged numbers match the text.
    if (!(words >> verb) || verb[0] == '#') continue;
    Command c;
    c.line = number;
    if (!parseLine(line, c)) {
      logLine("%s:%d: cannot understand \"%s\"", shownName.c_str(), number, printable(line).c_str());
      ok = false;
      continue;
    }
    script.push_back(std::move(c));
  }
  if (!ok) {
    mFailed = true;
    return false;
  }
  mScript = std::move(script);
  mScriptName = shownName;
  mScriptNext = 0;
  mHasScript = true;
  mScriptResumeAt = tickCount();
  mWaitForUntil = 0;
  return true;
}

bool CHeadlessHost::perform(const std::string& line, std::string* why) {
  Command c;
  std::string reason;
  // Waits are refused because their state lives in runDueScript. The command runs at once, even
  // with input still queued, and a failure is reported through why without setting mFailed.
  if (!parseLine(line, c) || c.verb == "wait" || c.verb == "wait for") {
    reason = "cannot understand \"" + printable(line) + "\"";
  } else if (execute(c, reason)) {
    return true;
  }
  if (why) *why = reason;
  return false;
}

void CHeadlessHost::failScript(const Command& c, const std::string& why) {
  // Later lines would not do what the script meant them to: the run ends here.
  logLine("%s:%d: %s", mScriptName.c_str(), c.line, why.c_str());
  mFailed = true;
  // The caller's command is a reference into mScript, so the list is stepped to its end and not
  // cleared. getMessage then sees the script as done.
  mScriptNext = mScript.size();
  mWaitForUntil = 0;
}

void CHeadlessHost::runDueScript() {
  while (mHasScript && mScriptNext < mScript.size() && tickCount() >= mScriptResumeAt) {
    const Command& c = mScript[mScriptNext];
    // A frame is saved, and a name or a cell looked for, once the input before has
    // been handled.
    bool resolved = c.verb == "wait for" || c.verb == "drag" || (c.verb == "tap" && (c.cell || !c.word.empty()));
    // The command is not stepped past, so the next peekMessage tries it again. After "key Enter" a
    // "save" waits until the three key messages are taken and the program asks once more.
    if ((c.verb == "save" || resolved) && !mQueue.empty()) return;
    if (c.verb == "wait for") {
      uint32_t now = tickCount();
      if (!mWaitForUntil) {
        mWaitForUntil = now + kWaitForLimitMs;
        // Cut to the time limit, so that a name still missing is logged as a failure before the
        // run quits.
        if (mTimeLimit && int32_t(mTimeLimit - mWaitForUntil) < 0) mWaitForUntil = mTimeLimit;
      }
      CScriptResolver* resolver = scriptResolver();
      if (!resolver || !resolver->shows(c.word)) {
        if (int32_t(now - mWaitForUntil) >= 0) {
          // Appended piece by piece: GCC warns of an overlap in the chain of operator+.
          std::string why("\"");
          why += printable(c.word);
          why += "\" did not show within ";
          why += std::to_string(kWaitForLimitMs);
          why += " ms";
          failScript(c, why);
        }
        return;
      }
      // Zero means that no wait is running, so the next "wait for" starts its own limit.
      mWaitForUntil = 0;
      ++mScriptNext;
      continue;
    }
    // Stepped past before it runs, because "wait" returns from here and would otherwise start over
    // at each call.
    ++mScriptNext;
    if (c.verb == "wait") {
      mScriptResumeAt = tickCount() + uint32_t(c.a);
      return;
    }
    std::string why;
    if (!execute(c, why)) failScript(c, why);
  }
}

bool CHeadlessHost::readScreen(int x, int y, int width, int height, std::vector<uint16_t>& out) const {
  out.clear();
  // Subtracting on the right keeps x + width from overflowing. On refusal out is left empty.
  if (width <= 0 || height <= 0 || x < 0 || y < 0 || x > mWidth - width || y > mHeight - height) return false;
  out.resize(size_t(width) * size_t(height));
  bool upright = mDisplay.layout() == FrameLayout::kPortrait;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      // On a sideways frame 240 high, (2, 5) is read from 2 * 240 + 234 = 714.
      int sx = x + column, sy = y + row;
      // A sideways frame is read by the display's own rule: (x, y) at x * H + (H - 1 - y).
      size_t at = upright ? size_t(sy) * size_t(mWidth) + size_t(sx)
                          : size_t(sx) * size_t(mHeight) + size_t(mHeight - 1 - sy);
      out[size_t(row) * size_t(width) + size_t(column)] = mPixels[at];
    }
  }
  return true;
}

bool CHeadlessHost::saveFrame(const char* path, int* error) {
  if (mDisplay.layout() == FrameLayout::kPortrait) return savePng(path, frameBuffer(), mWidth, mHeight, mWidth, error);
  std::vector<uint16_t> upright;
  readScreen(0, 0, mWidth, mHeight, upright);
  // With no window open readScreen leaves the copy empty, and a null pointer is passed on.
  return savePng(path, upright.empty() ? nullptr : upright.data(), mWidth, mHeight, mWidth, error);
}

bool CHeadlessHost::execute(const Command& c, std::string& why) {
  char character = 0;
  CScriptResolver* resolver = scriptResolver();
  if (c.verb == "tap" && c.cell) {
    int x = 0, y = 0;
    if (!resolver || !resolver->cellCentre(c.a, c.b, x, y)) {
      why = "no cell " + std::to_string(c.a) + " " + std::to_string(c.b) + " shows";
      return false;
    }
    pushTap(x, y);
  } else if (c.verb == "tap" && !c.word.empty()) {
    int x = 0, y = 0;
    // A control's name is tried before its caption, so the name wins where both match.
    if (!resolver || (!resolver->controlCentre(c.word, x, y) && !resolver->captionCentre(c.word, x, y))) {
      why = "no control \"" + printable(c.word) + "\" shows";
      return false;
    }
    pushTap(x, y);
  } else if (c.verb == "drag") {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool from = resolver && resolver->cellCentre(c.a, c.b, x0, y0);
    // Both ends are found before anything is pushed, so a failed drag does not leave the pen down.
    if (!from || !resolver->cellCentre(c.c, c.d, x1, y1)) {
      why = from ? "no cell " + std::to_string(c.c) + " " + std::to_string(c.d) + " shows"
                 : "no cell " + std::to_string(c.a) + " " + std::to_string(c.b) + " shows";
      return false;
    }
    // The pen passes the cells between on its way, as a hand's drag does.
    constexpr int kSteps = 4;
    push(make(MessageKind::kPenDown, 0, x0, y0));
    // From x 10 to 110 the moves go to 35, 60, 85 and 110. Multiplying before dividing makes the
    // last one land exactly on the end.
    for (int i = 1; i <= kSteps; ++i)
      push(make(MessageKind::kPenMove, 0, x0 + (x1 - x0) * i / kSteps, y0 + (y1 - y0) * i / kSteps));
    push(make(MessageKind::kPenUp, 0, x1, y1));
  } else if (c.verb == "tap") {
    // The cell and named forms were taken above, so the point form is what remains.
    pushTap(c.a, c.b);
  } else if (c.verb == "down") {
    push(make(MessageKind::kPenDown, 0, c.a, c.b));
  } else if (c.verb == "move") {
    push(make(MessageKind::kPenMove, 0, c.a, c.b));
  } else if (c.verb == "up") {
    push(make(MessageKind::kPenUp, 0, c.a, c.b));
  } else if (c.verb == "key") {
    pushKey(keyCode(c.word, &character));
  } else if (c.verb == "keydown") {
    pushKeyDown(keyCode(c.word, &character));
  } else if (c.verb == "repeat") {
    Message down = make(MessageKind::kKeyDown, keyCode(c.word, &character));
    // A held key sends its down message marked as a repeat, then its character, and no key up.
    down.repeat = true;
    push(down);
    if (character) push(make(MessageKind::kChar, character));
  } else if (c.verb == "keyup") {
    push(make(MessageKind::kKeyUp, keyCode(c.word, &character)));
  } else if (c.verb == "char") {
    push(make(MessageKind::kChar, static_cast<unsigned char>(c.word[0])));
  } else if (c.verb == "text") {
    // Sent byte by byte and unsigned, so a two-byte UTF-8 letter makes two messages with codes
    // from 128 to 255.
    for (char ch : c.word) push(make(MessageKind::kChar, static_cast<unsigned char>(ch)));
  } else if (c.verb == "save") {
    int error = 0;
    if (!saveFrame(c.word.c_str(), &error)) {
      why = "cannot save " + printable(c.word) + ": " + (error ? std::strerror(error) : "there is no frame to save");
      return false;
    }
    mSaved.push_back(c.word);
  } else if (c.verb == "minimize") {
    minimize();
  } else if (c.verb == "restore") {
    if (mMinimized) {
      mMinimized = false;
      push(make(MessageKind::kActivate));
    }
  } else if (c.verb == "close") {
    push(make(MessageKind::kClose));
  } else if (c.verb == "quit") {
    push(make(MessageKind::kQuit));
  }
  return true;
}

// ---- the resolver ----

namespace {
// Not owned, and shared by all hosts: whoever sets it must keep it alive or set null before it
// goes. With null, named and cell targets fail and "wait for" runs to its limit.
CScriptResolver* gScriptResolver = nullptr;
}

void setScriptResolver(CScriptResolver* resolver) { gScriptResolver = resolver; }
CScriptResolver* scriptResolver() { return gScriptResolver; }

}  // namespace host
