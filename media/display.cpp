#include "media/display.h"

#include "core/host/host_system.h"

CDisplay* gDisplay = nullptr;

// ---- CDisplay ----

CDisplay::CDisplay() { gDisplay = this; }

CDisplay::~CDisplay() {
  if (gDisplay == this) gDisplay = nullptr;
}

CRect CDisplay::mapRect(const CRect& rect, bool toFrameBuffer) const {
  if (!mNativeLandscape) return rect;
  int16_t h = mSize.height;
  if (toFrameBuffer) return CRect(CPoint(int16_t(h - rect.top() - rect.height()), rect.left()), CSize(rect.height(), rect.width()));
  return CRect(CPoint(rect.top(), int16_t(h - rect.left() - rect.width())), CSize(rect.height(), rect.width()));
}

void CDisplay::setViewSize(const CSize& size) {
  mSize = size;
  mStride = mNativeLandscape ? size.height : size.width;
}

// ---- CHostDisplay ----

CHostDisplay::CHostDisplay() {
  host::CHostSystem& system = host::system();
  setViewSize(CSize(int16_t(system.frameWidth()), int16_t(system.frameHeight())));
}

CHostDisplay::~CHostDisplay() { suspend(); }

void CHostDisplay::beginDraw() {
  if (mDrawDepth++ == 0) mPixels = host::system().frameBuffer();
}

void CHostDisplay::endDraw() {
  if (mDrawDepth == 0) return;
  if (--mDrawDepth == 0) {
    mPixels = nullptr;
    host::system().present();
  }
}
