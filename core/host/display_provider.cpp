/*
 * Presents a host's frame buffer to the display in one of three memory layouts, and reads the
 * settings texts for layout and orientation. The layout decides both the pitches in properties()
 * and the start pointer from frame(), so the two must change together. openDisplay notes the
 * frame's size, and rawFrameBuffer and beginDraw hand out pixels through frame() only while the
 * host still reports that size. The interface's calls are noted by name while recording is on.
 */
#include "core/host/display_provider.h"

#include <cstring>

#include "core/host/host_system.h"

namespace host {

// ---- settings ----

namespace {

struct LayoutName {
  FrameLayout layout;
  const char* name;
};

constexpr LayoutName kLayoutNames[] = {
    {FrameLayout::kPortrait, "portrait"},
    {FrameLayout::kLandscape, "landscape"},
    {FrameLayout::kLandscapePitch2, "landscape-pitch2"},
};

}  // namespace

bool parseFrameLayout(const char* text, FrameLayout& layout) {
  for (const LayoutName& n : kLayoutNames) {
    // A null text, such as getenv gives for an unset variable, matches nothing and leaves layout
    // as it was.
    if (text && std::strcmp(text, n.name) == 0) {
      layout = n.layout;
      return true;
    }
  }
  return false;
}

const char* frameLayoutName(FrameLayout layout) {
  for (const LayoutName& n : kLayoutNames)
    if (n.layout == layout) return n.name;
  return "";
}

bool parseOrientation(const char* text, int32_t& orientation) {
  static const struct {
    const char* degrees;
    int32_t orientation;
  } kNames[] = {{"0", kOrientation0}, {"90", kOrientation90}, {"180", kOrientation180}, {"270", kOrientation270}};
  for (const auto& n : kNames) {
    if (text && std::strcmp(text, n.degrees) == 0) {
      orientation = n.orientation;
      return true;
    }
  }
  return false;
}

// ---- CFrameDisplayProvider ----

void CFrameDisplayProvider::record(const char* call) {
  if (mRecording) mCalls.emplace_back(call);
}

std::vector<std::string> CFrameDisplayProvider::takeCalls() {
  std::vector<std::string> calls;
  // The swap empties the record as it hands it over, so the next take starts afresh.
  calls.swap(mCalls);
  return calls;
}

void CFrameDisplayProvider::openDisplay() {
  record("openDisplay");
  mOpenWidth = mHost.frameWidth();
  mOpenHeight = mHost.frameHeight();
}

void CFrameDisplayProvider::closeDisplay() {
  record("closeDisplay");
  // A zero width makes frame() return null until the display is opened again.
  mOpenWidth = mOpenHeight = 0;
}

int32_t CFrameDisplayProvider::orientation() {
  record("orientation");
  return mOrientation;
}

void CFrameDisplayProvider::resetOrientation() {
  record("resetOrientation");
  mOrientation = kOrientation0;
}

int CFrameDisplayProvider::screenWidth() {
  record("screenWidth");
  return mHost.frameWidth();
}

int CFrameDisplayProvider::screenHeight() {
  record("screenHeight");
  return mHost.frameHeight();
}

DisplayProperties CFrameDisplayProvider::properties() {
  record("properties");
  DisplayProperties p;
  p.width = uint32_t(mHost.frameWidth());
  p.height = uint32_t(mHost.frameHeight());
  p.bitsPerPixel = 16;
  p.format = kFormatRGB565;
  switch (mLayout) {
    case FrameLayout::kPortrait:
      p.xPitch = 2;
      p.yPitch = mHost.frameStride() * 2;
      break;
    case FrameLayout::kLandscape:
      // With a height of 320 one pixel right is 640 bytes on, while one pixel down is 2 bytes
      // back, as a column is stored bottom first.
      p.xPitch = mHost.frameHeight() * 2;
      p.yPitch = -2;
      p.format |= kFormatLandscape;
      break;
    case FrameLayout::kLandscapePitch2:
      p.xPitch = mHost.frameHeight() * 2;
      p.yPitch = 2;
      p.format |= kFormatLandscape;
      break;
  }
  return p;
}

uint16_t* CFrameDisplayProvider::frame() {
  uint16_t* pixels = mHost.frameBuffer();
  // Opened at 240 x 320, a frame that has become 320 x 240 gives null until openDisplay notes the
  // new size.
  if (!pixels || mOpenWidth <= 0 || mHost.frameWidth() != mOpenWidth || mHost.frameHeight() != mOpenHeight)
    return nullptr;
  return mLayout == FrameLayout::kLandscape ? pixels + mOpenHeight : pixels;
}

uint16_t* CFrameDisplayProvider::rawFrameBuffer() {
  record("rawFrameBuffer");
  return frame();
}

uint16_t* CFrameDisplayProvider::beginDraw() {
  record("beginDraw");
  return frame();
}

void CFrameDisplayProvider::endDraw() { record("endDraw"); }

void CFrameDisplayProvider::suspend() { record("suspend"); }

void CFrameDisplayProvider::resume() { record("resume"); }

void CFrameDisplayProvider::frameDone() {
  record("frameDone");
  mHost.present();
}

}  // namespace host
