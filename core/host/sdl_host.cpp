#include "core/host/sdl_host.h"

#include <SDL.h>

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "core/host/display_provider.h"
#include "core/host/host.h"
#include "core/host/wave_out.h"
#include "core/log.h"

namespace host {

namespace {

// ---- key mapping ----

int32_t virtualKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return kKeyEnter;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return kKeyShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return kKeyControl;
    case SDLK_CAPSLOCK: return kKeyCapsLock;
    case SDLK_ESCAPE: return kKeyEscape;
    case SDLK_LEFT: return kKeyLeft;
    case SDLK_UP: return kKeyUp;
    case SDLK_RIGHT: return kKeyRight;
    case SDLK_DOWN: return kKeyDown;
    case SDLK_DELETE: return kKeyDelete;
    case SDLK_BACKSPACE: return kKeyBackspace;
    case SDLK_TAB: return kKeyTab;
    default: break;
  }
  if (key >= SDLK_a && key <= SDLK_z) return int32_t(key - SDLK_a + 'A');
  if (key >= SDLK_0 && key <= SDLK_9) return int32_t(key - SDLK_0 + '0');
  return -1;
}

// Keys whose press also makes a character, as the handheld's keyboard did.
int32_t characterOfKey(int32_t key) {
  switch (key) {
    case kKeyBackspace: return 8;
    case kKeyTab: return '\t';
    case kKeyEnter: return '\r';
    case kKeyEscape: return 27;
    default: return 0;
  }
}

// Frame pixel i covers window pixels [i * window / frame, (i + 1) * window / frame);
// a window pixel belongs to the frame pixel under its centre.
int windowToFrameAxis(int at, int window, int frame) {
  if (frame <= 0) return 0;
  if (window <= 0) window = frame;  // a window with no size yet: as at scale 1
  int64_t pixel = at < 0 ? 0 : (2 * int64_t(at) + 1) * frame / (2 * int64_t(window));
  return int(pixel >= frame ? frame - 1 : pixel);
}

// ---- CSdlHost ----

class CSdlHost : public CHostSystem {
 public:
  ~CSdlHost() override {
    closeWindow();
    SDL_Quit();
  }

  const char* backendName() const override { return "sdl"; }

  bool openWindow(const char* title, int width, int height) override {
    if (mWindow || width <= 0 || height <= 0) return false;
    SDL_DisplayMode mode;
    int factor = 2;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
      // The largest whole factor that leaves room for the desktop's own bars.
      factor = 1;
      while ((factor + 1) * width <= mode.w * 9 / 10 && (factor + 1) * height <= mode.h * 9 / 10) ++factor;
    }
    mWindow = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * factor,
                               height * factor, SDL_WINDOW_SHOWN);
    if (mWindow) mRenderer = SDL_CreateRenderer(mWindow, -1, 0);
    if (mRenderer) mTexture = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!mTexture) {
      logLine("Cannot open a window of %d x %d pixels: %s", width * factor, height * factor, SDL_GetError());
      closeWindow();
      return false;
    }
    mWidth = width;
    mHeight = height;
    mPixels.assign(size_t(width) * size_t(height), 0xFFFF);
    SDL_StartTextInput();
    invalidate();
    return true;
  }

  void closeWindow() override {
    if (mTexture) SDL_DestroyTexture(mTexture);
    if (mRenderer) SDL_DestroyRenderer(mRenderer);
    if (mWindow) SDL_DestroyWindow(mWindow);
    mTexture = nullptr;
    mRenderer = nullptr;
    mWindow = nullptr;
    mPixels.clear();
  }

  bool hasWindow() const override { return mWindow != nullptr; }
  bool isForeground() const override {
    return mWindow && !(SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MINIMIZED);
  }
  void bringToFront() override {
    if (mWindow) SDL_RaiseWindow(mWindow);
  }
  void minimize() override {
    if (mWindow) SDL_MinimizeWindow(mWindow);
  }
  void invalidate() override {
    Message paint;
    paint.kind = MessageKind::kPaint;
    paint.width = int16_t(mWidth);
    paint.height = int16_t(mHeight);
    mQueue.push_back(paint);
  }

  // The release goes through SDL's queue, behind the input already there.
  void sendKeyUp(int32_t key) override {
    if (mKeyUpEvent == Uint32(-1)) return;
    SDL_Event event{};
    event.type = mKeyUpEvent;
    event.user.code = key;
    SDL_PushEvent(&event);
  }

  void setTicker(uint32_t periodMs) override {
    mTickerPeriod = periodMs;
    mNextTick = tickCount() + periodMs;
  }

  bool peekMessage(Message& out) override {
    if (takeSoundDone(out)) return true;
    SDL_Event event;
    while (mQueue.empty() && SDL_PollEvent(&event)) translate(event);
    if (mQueue.empty()) return false;
    out = mQueue.front();
    mQueue.pop_front();
    return true;
  }

  bool getMessage(Message& out) override {
    for (;;) {
      if (peekMessage(out)) return true;
      uint32_t now = tickCount();
      if (mTickerPeriod && int32_t(now - mNextTick) >= 0) {
        mNextTick = now + mTickerPeriod;
        out = Message{};
        out.kind = MessageKind::kTimer;
        return true;
      }
      int wait = mTickerPeriod ? int(int32_t(mNextTick - now)) : 100;
      // Played buffers are seen only by asking, so a playing sound keeps the wait short.
      if (soundPending() && wait > 10) wait = 10;
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, wait > 0 ? wait : 1)) translate(event);
    }
  }

  uint16_t* frameBuffer() override { return mPixels.empty() ? nullptr : mPixels.data(); }
  int frameWidth() const override { return mWidth; }
  int frameHeight() const override { return mHeight; }
  int frameStride() const override { return mWidth; }

  void present() override {
    if (!mTexture) return;
    SDL_UpdateTexture(mTexture, nullptr, mPixels.data(), mWidth * 2);
    SDL_RenderClear(mRenderer);
    SDL_RenderCopy(mRenderer, mTexture, nullptr, nullptr);
    SDL_RenderPresent(mRenderer);
  }

  // Always portrait, in the orientation it has.
  CDisplayProvider& displayProvider() override { return mDisplay; }

  void messageBox(const char* caption, const char* text, MessageBoxIcon icon) override {
    Uint32 flags = icon == MessageBoxIcon::kError     ? SDL_MESSAGEBOX_ERROR
                   : icon == MessageBoxIcon::kWarning ? SDL_MESSAGEBOX_WARNING
                                                      : SDL_MESSAGEBOX_INFORMATION;
    // On standard error too, as the headless host shows its boxes, for a start that
    // ends before anyone sees the window.
    std::fprintf(stderr, "[%s] %s\n", caption ? caption : "", text ? text : "");
    SDL_ShowSimpleMessageBox(flags, caption, text, mWindow);
  }

 private:
  void push(MessageKind kind, int32_t code = 0, int x = 0, int y = 0) {
    mQueue.push_back(Message::make(kind, code, x, y));
  }

  // The window's size is asked at each event: the desktop may have resized it since.
  void pushPen(MessageKind kind, int x, int y) {
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(mWindow, &windowWidth, &windowHeight);
    FramePoint point = windowToFrame(x, y, windowWidth, windowHeight, mWidth, mHeight);
    push(kind, 0, point.x, point.y);
  }

  void translate(const SDL_Event& event) {
    if (event.type == mKeyUpEvent) {
      push(MessageKind::kKeyUp, event.user.code);
      return;
    }
    switch (event.type) {
      case SDL_QUIT: push(MessageKind::kClose); break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) push(MessageKind::kClose);
        if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) push(MessageKind::kDeactivate);
        if (event.window.event == SDL_WINDOWEVENT_RESTORED) push(MessageKind::kActivate);
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          invalidate();
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        int32_t key = virtualKey(event.key.keysym.sym);
        if (key < 0) break;
        if (event.type == SDL_KEYUP) {
          push(MessageKind::kKeyUp, key);
          break;
        }
        Message down;
        down.kind = MessageKind::kKeyDown;
        down.code = key;
        down.repeat = event.key.repeat != 0;
        mQueue.push_back(down);
        // As on the handheld, a held key repeats its character.
        if (int32_t c = characterOfKey(key)) push(MessageKind::kChar, c);
        break;
      }
      case SDL_TEXTINPUT:
        // 8-bit text: single bytes pass, other characters are dropped.
        for (const char* p = event.text.text; *p; ++p)
          if (static_cast<unsigned char>(*p) < 0x80 && *p >= ' ') push(MessageKind::kChar, *p);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) {
          mPenDown = true;
          pushPen(MessageKind::kPenDown, event.button.x, event.button.y);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && mPenDown) {
          mPenDown = false;
          pushPen(MessageKind::kPenUp, event.button.x, event.button.y);
        }
        break;
      case SDL_MOUSEMOTION:
        if (mPenDown) pushPen(MessageKind::kPenMove, event.motion.x, event.motion.y);
        break;
      default: break;
    }
  }

  SDL_Window* mWindow = nullptr;
  SDL_Renderer* mRenderer = nullptr;
  SDL_Texture* mTexture = nullptr;
  std::vector<uint16_t> mPixels;
  CFrameDisplayProvider mDisplay{*this};
  std::deque<Message> mQueue;
  int mWidth = 0, mHeight = 0;
  uint32_t mTickerPeriod = 0, mNextTick = 0;
  bool mPenDown = false;
  Uint32 mKeyUpEvent = SDL_RegisterEvents(1);  // (Uint32)-1 when SDL has none left
};

// ---- start ----

// Where SDL looked for a display, for the message that it found none.
std::string displayNamed() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (x11 && *x11) return std::string("DISPLAY \"") + x11 + "\"";
  if (wayland && *wayland) return std::string("WAYLAND_DISPLAY \"") + wayland + "\"";
  return "neither DISPLAY nor WAYLAND_DISPLAY is set";
}

// SDL falls back to drivers that show nothing when no display opens; a game
// running there would be invisible yet hold the single-instance lock.
bool showsWindows(const char* driver) {
  static const char* const kInvisible[] = {"offscreen", "dummy", "evdev"};
  if (!driver) return false;
  for (const char* name : kInvisible)
    if (SDL_strcasecmp(driver, name) == 0) return false;
  return true;
}

}  // namespace

FramePoint windowToFrame(int x, int y, int windowWidth, int windowHeight, int frameWidth, int frameHeight) {
  return {windowToFrameAxis(x, windowWidth, frameWidth), windowToFrameAxis(y, windowHeight, frameHeight)};
}

CHostSystem* createSdlHost() {
  const char* hint = "Set VELDMARIS_HOST=headless to run without a window.";
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    logLine("No display (%s): %s. %s", displayNamed().c_str(), SDL_GetError(), hint);
    return nullptr;
  }
  // A driver the user names through SDL's own variable is taken as it is.
  const char* named = std::getenv("SDL_VIDEODRIVER");
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!(named && *named) && !showsWindows(driver)) {
    logLine("No display (%s): SDL could open none and offers only its \"%s\" driver, which shows no window. %s",
            displayNamed().c_str(), driver ? driver : "", hint);
    SDL_Quit();
    return nullptr;
  }
  return new CSdlHost();
}

}  // namespace host
