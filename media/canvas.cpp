#include "media/canvas.h"

#include <cstring>

CCanvas* currentCanvas = nullptr;

// ---- CCanvas ----

CCanvas::~CCanvas() {
  if (currentCanvas == this) currentCanvas = nullptr;
}

void CCanvas::makeCurrent() { currentCanvas = this; }

bool CCanvas::setClip(const CRect& rect) {
  mClip = rect & CRect(CPoint(), mSize);
  return !mClip.isEmpty();
}

bool CCanvas::intersectClip(const CRect& rect) {
  mClip &= rect;
  return !mClip.isEmpty();
}

// ---- CMemoryCanvas ----

void CMemoryCanvas::setSize(const CSize& size) {
  mSize = size;
  resetClip();
}

// ---- CBufferCanvas ----

CBufferCanvas::~CBufferCanvas() { delete[] mPixels; }

void CBufferCanvas::setSize(const CSize& size) {
  CMemoryCanvas::setSize(size);
  delete[] mPixels;
  mPixels = nullptr;
  mStride = size.width;
  if (size.isEmpty()) return;
  size_t count = size_t(size.width) * size_t(size.height);
  mPixels = new uint16_t[count];
  if (mPixels) {
    std::memset(mPixels, 0, count * sizeof(uint16_t));
  } else {
    mSize.clear();
    mClip.clear();
  }
}
