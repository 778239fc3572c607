// The screen as the display sees it: the handheld's display library (open, begin and
// end drawing, suspend, resume, close), the driver's raw frame-buffer escape, the
// screen's orientation and its metrics. Each backend hands out one provider over its
// own frame buffer; the display makes every call through it.
//
// Frame-buffer layouts (W x H = the screen's width and height in display pixels):
//   portrait           rows of W pixels, top row first: (x, y) at y * W + x.
//   landscape          the panel scans sideways: each display column is a run of H
//                      pixels, bottom pixel first, so (x, y) is at x * H + (H - 1 - y);
//                      y pitch -2 bytes. The pointer handed out is the buffer plus H
//                      pixels, as the landscape devices' library gave it, and the
//                      display takes those H pixels back off.
//   landscape-pitch2   the same memory with a y pitch of +2 bytes, whose pointer is the
//                      buffer itself.
// The SDL backend is always portrait; the headless one takes its layout and the
// orientation the screen has at start from settings (headless_host.h).
//
// A pointer is handed out only while the frame buffer has the size the metrics gave
// when the display was opened, so a display never writes past a frame that changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

class CHostSystem;

// ---- what the provider reports ----

enum class FrameLayout : uint8_t { kPortrait, kLandscape, kLandscapePitch2 };

// The names the settings use ("portrait", "landscape", "landscape-pitch2"); false for
// any other text.
bool parseFrameLayout(const char* text, FrameLayout& layout);
const char* frameLayoutName(FrameLayout layout);

// Screen orientations, as the machine numbers them.
enum : int32_t { kOrientation0 = 0, kOrientation90 = 1, kOrientation180 = 2, kOrientation270 = 4 };
// Degrees ("0", "90", "180", "270") to an orientation; false for any other text.
bool parseOrientation(const char* text, int32_t& orientation);

enum : uint32_t { kFormatLandscape = 0x08, kFormatRGB565 = 0x80 };

struct DisplayProperties {
  uint32_t width = 0, height = 0;
  int32_t xPitch = 0, yPitch = 0;  // bytes from a pixel to the next one right, down
  int32_t bitsPerPixel = 0;
  uint32_t format = 0;  // kFormat bits
};

// ---- CDisplayProvider ----

class CDisplayProvider {
 public:
  virtual ~CDisplayProvider() = default;

  // Takes the screen for the program's window, full screen.
  virtual void openDisplay() = 0;
  virtual void closeDisplay() = 0;
  virtual int32_t orientation() = 0;
  // Turns the screen back to orientation 0.
  virtual void resetOrientation() = 0;
  virtual int screenWidth() = 0;
  virtual int screenHeight() = 0;
  virtual DisplayProperties properties() = 0;
  // The frame buffer's first pixel, by the driver's escape (on screens 480 wide) or
  // by the display library's begin; null when there is no frame to draw into.
  virtual uint16_t* rawFrameBuffer() = 0;
  virtual uint16_t* beginDraw() = 0;
  virtual void endDraw() = 0;
  virtual void suspend() = 0;
  virtual void resume() = 0;
  // The frame is complete: the backend shows it.
  virtual void frameDone() = 0;
};

// ---- CFrameDisplayProvider ----

// The provider over a backend's frame buffer. Tests may have it keep a record of its
// calls, each by its method's name.
class CFrameDisplayProvider final : public CDisplayProvider {
 public:
  explicit CFrameDisplayProvider(CHostSystem& host) : mHost(host) {}

  void openDisplay() override;
  void closeDisplay() override;
  int32_t orientation() override;
  void resetOrientation() override;
  int screenWidth() override;
  int screenHeight() override;
  DisplayProperties properties() override;
  uint16_t* rawFrameBuffer() override;
  uint16_t* beginDraw() override;
  void endDraw() override;
  void suspend() override;
  void resume() override;
  void frameDone() override;

  FrameLayout layout() const { return mLayout; }
  void setLayout(FrameLayout layout) { mLayout = layout; }
  // The screen as the user turned it; the program finds it so at its next check.
  int32_t currentOrientation() const { return mOrientation; }
  void setOrientation(int32_t orientation) { mOrientation = orientation; }

  void recordCalls(bool on) { mRecording = on; }
  // The calls since the last take, oldest first.
  std::vector<std::string> takeCalls();

 private:
  void record(const char* call);
  uint16_t* frame();

  CHostSystem& mHost;
  FrameLayout mLayout = FrameLayout::kPortrait;
  int32_t mOrientation = kOrientation0;
  int mOpenWidth = 0, mOpenHeight = 0;
  bool mRecording = false;
  std::vector<std::string> mCalls;
};

}  // namespace host
