#include "core/host/headless_host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/host/host.h"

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
  if (!isVirtualClock()) useVirtualClock(0);
  if (const char* script = std::getenv("VELDMARIS_SCRIPT"); script && *script) loadScript(script);
}

CHeadlessHost::~CHeadlessHost() = default;

bool CHeadlessHost::openWindow(const char* title, int width, int height) {
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return false;
  mTitle = title ? title : "";
  mWidth = width;
  mHeight = height;
  mPixels.assign(size_t(width) * size_t(height), 0xFFFF);  // a white background, as the window class asks
  mWindowOpen = true;
  mMinimized = false;
  invalidate();
  return true;
}

void CHeadlessHost::closeWindow() {
  mWindowOpen = false;
  mPixels.clear();
  mWidth = mHeight = 0;
}

void CHeadlessHost::minimize() {
  if (mMinimized) return;
  mMinimized = true;
  push(make(MessageKind::kDeactivate));
}

void CHeadlessHost::invalidate() {
  for (const Message& m : mQueue)
    if (m.kind == MessageKind::kPaint) return;
  Message paint = make(MessageKind::kPaint);
  paint.width = int16_t(mWidth);
  paint.height = int16_t(mHeight);
  mQueue.push_back(paint);
}

void CHeadlessHost::sendKeyUp(int32_t key) { push(make(MessageKind::kKeyUp, key)); }

void CHeadlessHost::messageBox(const char* caption, const char* text, MessageBoxIcon icon) {
  mBoxes.push_back({caption ? caption : "", text ? text : "", icon});
  std::fprintf(stderr, "[%s] %s\n", caption ? caption : "", text ? text : "");
}

// ---- messages ----

void CHeadlessHost::setTicker(uint32_t periodMs) {
  mTickerPeriod = periodMs;
  mNextTick = tickCount() + periodMs;
}

void CHeadlessHost::push(const Message& message) { mQueue.push_back(message); }

void CHeadlessHost::pushKey(int32_t key) {
  push(make(MessageKind::kKeyDown, key));
  if (char c = characterOf(key)) push(make(MessageKind::kChar, c));
  push(make(MessageKind::kKeyUp, key));
}

void CHeadlessHost::pushTap(int x, int y) {
  push(make(MessageKind::kPenDown, 0, x, y));
  push(make(MessageKind::kPenUp, 0, x, y));
}

bool CHeadlessHost::peekMessage(Message& out) {
  runDueScript();
  if (mQueue.empty()) return false;
  out = mQueue.front();
  mQueue.erase(mQueue.begin());
  return true;
}

bool CHeadlessHost::idle() { return !mIdleHook || mIdleHook(*this); }

bool CHeadlessHost::getMessage(Message& out) {
  for (;;) {
    if (peekMessage(out)) return true;
    uint32_t now = tickCount();
    bool scriptDone = mHasScript && mScriptNext >= mScript.size() && now >= mScriptResumeAt;
    bool driven = bool(mIdleHook);
    bool finished = (mTimeLimit && now >= mTimeLimit) || (driven ? !idle() : !mHasScript || scriptDone);
    if (finished) {
      // Quit again on every later ask, so that every loop still running ends.
      if (mQuitSent && mQueue.empty()) {
        out = make(MessageKind::kQuit);
        return true;
      }
      mQuitSent = true;
      push(make(MessageKind::kQuit));
      continue;
    }
    if (!mQueue.empty()) continue;
    // Nothing pending: the clock moves to the next deadline, of the ticker or the script.
    uint32_t next = mTickerPeriod ? mNextTick : now + 10;
    if (mHasScript && mScriptNext < mScript.size() && mScriptResumeAt > now && mScriptResumeAt < next)
      next = mScriptResumeAt;
    if (mTimeLimit && mTimeLimit < next) next = mTimeLimit;
    if (next > now) advanceVirtualClock(next - now);
    now = tickCount();
    if (mTickerPeriod && now >= mNextTick) {
      mNextTick = now + mTickerPeriod;
      out = make(MessageKind::kTimer);
      return true;
    }
  }
}

// ---- script ----

bool CHeadlessHost::loadScript(const char* path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "Cannot read script %s\n", path);
    return false;
  }
  std::stringstream text;
  text << file.rdbuf();
  return parseScript(text.str(), path);
}

bool CHeadlessHost::loadScriptText(const std::string& text) { return parseScript(text, "script"); }

bool CHeadlessHost::parseScript(const std::string& text, const char* origin) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  bool ok = true;
  std::vector<Command> script;
  while (std::getline(lines, line)) {
    ++number;
    std::istringstream words(line);
    Command c;
    c.line = number;
    if (!(words >> c.verb) || c.verb[0] == '#') continue;
    bool good = true;
    if (c.verb == "wait") {
      good = bool(words >> c.a) && c.a >= 0;
    } else if (c.verb == "tap" || c.verb == "down" || c.verb == "move" || c.verb == "up") {
      good = bool(words >> c.a >> c.b) && c.a >= -32768 && c.a <= 32767 && c.b >= -32768 && c.b <= 32767;
    } else if (c.verb == "key" || c.verb == "keydown" || c.verb == "keyup" || c.verb == "repeat") {
      char ignored;
      good = bool(words >> c.word) && keyCode(c.word, &ignored) >= 0;
    } else if (c.verb == "char") {
      good = bool(words >> c.word) && c.word.size() == 1;
    } else if (c.verb == "text") {
      std::getline(words >> std::ws, c.word);
      good = !c.word.empty();
    } else if (c.verb == "save") {
      good = bool(words >> c.word);
    } else if (c.verb != "minimize" && c.verb != "restore" && c.verb != "close" && c.verb != "quit") {
      good = false;
    }
    if (!good) {
      std::fprintf(stderr, "%s:%d: cannot understand \"%s\"\n", origin, number, line.c_str());
      ok = false;
      continue;
    }
    script.push_back(c);
  }
  if (!ok) return false;
  mScript = std::move(script);
  mScriptNext = 0;
  mHasScript = true;
  mScriptResumeAt = tickCount();
  return true;
}

void CHeadlessHost::runDueScript() {
  while (mHasScript && mScriptNext < mScript.size() && tickCount() >= mScriptResumeAt) {
    const Command& c = mScript[mScriptNext];
    // A frame is saved once the input before it has been handled.
    if (c.verb == "save" && !mQueue.empty()) return;
    ++mScriptNext;
    if (c.verb == "wait") {
      mScriptResumeAt = tickCount() + uint32_t(c.a);
      return;
    }
    execute(c);
  }
}

void CHeadlessHost::execute(const Command& c) {
  char character = 0;
  if (c.verb == "tap") {
    pushTap(c.a, c.b);
  } else if (c.verb == "down") {
    push(make(MessageKind::kPenDown, 0, c.a, c.b));
  } else if (c.verb == "move") {
    push(make(MessageKind::kPenMove, 0, c.a, c.b));
  } else if (c.verb == "up") {
    push(make(MessageKind::kPenUp, 0, c.a, c.b));
  } else if (c.verb == "key") {
    pushKey(keyCode(c.word, &character));
  } else if (c.verb == "keydown" || c.verb == "repeat") {
    Message down = make(MessageKind::kKeyDown, keyCode(c.word, &character));
    down.repeat = c.verb == "repeat";
    push(down);
    if (character) push(make(MessageKind::kChar, character));
  } else if (c.verb == "keyup") {
    push(make(MessageKind::kKeyUp, keyCode(c.word, &character)));
  } else if (c.verb == "char") {
    push(make(MessageKind::kChar, static_cast<unsigned char>(c.word[0])));
  } else if (c.verb == "text") {
    for (char ch : c.word) push(make(MessageKind::kChar, static_cast<unsigned char>(ch)));
  } else if (c.verb == "save") {
    if (savePng(c.word.c_str(), frameBuffer(), mWidth, mHeight, mWidth))
      mSaved.push_back(c.word);
    else
      std::fprintf(stderr, "script:%d: cannot save %s\n", c.line, c.word.c_str());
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
}

}  // namespace host
