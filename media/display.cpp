/*
 * Draws into the screen's frame buffer and controls when that buffer is mapped. On an upright
 * buffer the drawing methods hand over to the canvas; on a landscape one they clip in display
 * coordinates and then step through memory by columns. CHostDisplay sets the pixels in the
 * outermost beginDraw and drops them in the matching endDraw, so the landscape fill, move and blit
 * return early while they are null.
 */
#include "media/display.h"

#include <algorithm>

#include "core/host/host_system.h"
#include "media/canvas_p.h"
#include "media/filter.h"

using namespace canvas_detail;

CDisplay* gDisplay = nullptr;
CScreenSink* gScreenSink = nullptr;

// ---- CDisplay ----

CDisplay::CDisplay() { gDisplay = this; }

CDisplay::~CDisplay() {
  // A display made later may have taken the global pointer, which must then stay.
  if (gDisplay == this) gDisplay = nullptr;
}

uint16_t* CDisplay::pixelAddress(int16_t x, int16_t y) const {
  // With a height of 320, (2, 5) lies at 2 * 320 + 314 = 954.
  return mNativeLandscape ? at(x, y) : CCanvas::pixelAddress(x, y);
}

// On a landscape frame buffer a step right is a stride forward and a step down one
// pixel back.

void CDisplay::hline(int16_t x, int16_t y, int16_t length) {
  if (!mNativeLandscape) return CCanvas::hline(x, y, length);
  int16_t px, py;
  int count;
  if (clipRun(x, y, length, true, px, py, count)) solidRun(at(px, py), count, mStride, getForeColor());
}

void CDisplay::vline(int16_t x, int16_t y, int16_t length) {
  if (!mNativeLandscape) return CCanvas::vline(x, y, length);
  int16_t px, py;
  int count;
  if (clipRun(x, y, length, false, px, py, count)) solidRun(at(px, py), count, -1, getForeColor());
}

void CDisplay::fill(const CRect& rect) {
  if (!mNativeLandscape) return CCanvas::fill(rect);
  if (!mPixels) return;
  // The rectangle is relative to the origin, while the clip already is in display coordinates.
  Area a = intersected(areaOf(rect + mOrigin), areaOf(mClip));
  if (a.isEmpty()) return;
  // A column of the display lies end to end in memory, bottom pixel first.
  for (int x = a.x; x < a.x + a.w; ++x) solidRun(at(x, a.y + a.h - 1), a.h, 1, getBackColor());
}

void CDisplay::move(const CRect& source, const CPoint& destination) {
  if (!mNativeLandscape) return CCanvas::move(source, destination);
  if (!mPixels) return;
  int tx = 0, ty = 0;
  Area r = copiedArea(source, mSize, mClip, destination, tx, ty);
  // A move onto the same place is skipped, and so is any move while a filter is set.
  if (r.isEmpty() || (tx == r.x && ty == r.y) || getFilter()) return;
  copyWithin(r.x, r.y, r.w, r.h, tx, ty, nullptr);
}

void CDisplay::blit(CCanvas* source, const CRect& sourceRect, const CPoint& destination) {
  if (!mNativeLandscape) return CCanvas::blit(source, sourceRect, destination);
  if (!source || !source->getPixels() || !mPixels) return;
  int tx = 0, ty = 0;
  // Clips in source coordinates: 10 columns from source x 0 to destination x -4, with a clip
  // starting at 0, leave r.x = 4, r.w = 6 and tx = 0.
  Area r = copiedArea(sourceRect, source->getSize(), mClip, destination, tx, ty);
  if (r.isEmpty()) return;
  const CFilter* filter = getFilter();
  // The band loop below takes source rows as adjacent pixels, which the turned layout of this
  // display does not have, and it would also overwrite overlapping pixels before reading them.
  if (source == this) {
    copyWithin(r.x, r.y, r.w, r.h, tx, ty, filter);
    return;
  }
  const uint16_t* from = source->pixelAddress(int16_t(r.x), int16_t(r.y));
  const int sourceStride = source->getStride(), stride = mStride;
  uint16_t* to = at(tx, ty);
  // Source pixel (j, i) goes to to + j * stride - i. The rows are taken in bands,
  // column by column, so each target column of a band is one run in memory and the
  // band's source rows stay in the cache while the columns pass.
  constexpr int kBand = 16;
  for (int top = 0; top < r.h; top += kBand) {
    const int rows = std::min(kBand, r.h - top);
    const uint16_t* band = from + top * sourceStride;
    uint16_t* run = to - top;
    for (int j = 0; j < r.w; ++j, run += stride) {
      const uint16_t* s = band + j;
      // Tested once per run, not once per pixel.
      if (filter) {
        for (int i = 0; i < rows; ++i, s += sourceStride) run[-i] = filter->filtered(*s);
      } else {
        for (int i = 0; i < rows; ++i, s += sourceStride) run[-i] = *s;
      }
    }
  }
}

void CDisplay::copyWithin(int x, int y, int w, int h, int tx, int ty, const CFilter* filter) {
  // As memmove in two directions: rows moving down go bottom first, columns moving
  // right go right first.
  int firstRow = ty > y ? h - 1 : 0, rowStep = ty > y ? -1 : 1;
  // The column order matters only when ty == y; otherwise the row order alone keeps a written row
  // from being read later. Three columns moved right by one go 2, 1, 0.
  int firstColumn = tx > x ? w - 1 : 0, columnStep = tx > x ? -1 : 1;
  for (int i = 0, row = firstRow; i < h; ++i, row += rowStep) {
    for (int j = 0, column = firstColumn; j < w; ++j, column += columnStep) {
      uint16_t value = *at(x + column, y + row);
      *at(tx + column, ty + row) = filter ? filter->filtered(value) : value;
    }
  }
}

CRect CDisplay::mapRect(const CRect& rect, bool toFrameBuffer) const {
  if (!mNativeLandscape) return rect;
  int16_t h = mSize.height;
  // The two turns undo each other: at height 320, (10, 20) sized 30 x 40 becomes (260, 10) sized
  // 40 x 30, and the second form gives the first rectangle back.
  if (toFrameBuffer)
    return CRect(CPoint(int16_t(h - rect.top() - rect.height()), rect.left()), CSize(rect.height(), rect.width()));
  return CRect(CPoint(rect.top(), int16_t(h - rect.left() - rect.width())), CSize(rect.height(), rect.width()));
}

void CDisplay::setViewSize(const CSize& size) {
  mSize = size;
  mClip.set(size);
  mStride = mNativeLandscape ? size.height : size.width;
  // Comes last so that the screen finds size, clip and stride already changed.
  if (gScreenSink) gScreenSink->updateScreen();
}

// ---- CHostDisplay ----

CHostDisplay::CHostDisplay() {
  host::CDisplayProvider& provider = host::system().displayProvider();
  provider.openDisplay();
  // Must precede the size queries, so that they are made after any orientation reset.
  checkOrientation();
  mScreenWidth = int16_t(provider.screenWidth());
  mScreenHeight = int16_t(provider.screenHeight());
  mVga = mScreenWidth == 480;
  mProperties = provider.properties();
  bool landscape = (mProperties.format & host::kFormatLandscape) != 0;
  // Counted in 16-bit pixels, not bytes, so the base moves back by exactly one display column.
  mPixelOffset = landscape && mProperties.yPitch == -2 ? int16_t(-mScreenHeight) : int16_t(0);
  mDrawDepth = 0;
  mRawMode = mVga;
  mNativeLandscape = landscape ? 1 : 0;
  // Needs mNativeLandscape, which decides the stride.
  setViewSize(CSize(mScreenWidth, mScreenHeight));
}

CHostDisplay::~CHostDisplay() {
  suspend();
  host::system().displayProvider().closeDisplay();
}

void CHostDisplay::checkOrientation() {
  host::CDisplayProvider& provider = host::system().displayProvider();
  // Overwritten at each check, so after a resume it holds the orientation found then.
  mSavedOrientation = provider.orientation();
  if (mSavedOrientation != host::kOrientation0) provider.resetOrientation();
}

void CHostDisplay::beginDraw() {
  if (mDrawDepth++ != 0) return;
  host::CDisplayProvider& provider = host::system().displayProvider();
  uint16_t* frame = mRawMode ? provider.rawFrameBuffer() : provider.beginDraw();
  // A null frame stays null, without the offset. The depth has still gone up, so endDraw must be
  // called all the same.
  mPixels = frame ? frame + mPixelOffset : nullptr;
}

void CHostDisplay::endDraw() {
  // The first test keeps the depth from going below 0 on an unmatched call.
  if (mDrawDepth == 0 || --mDrawDepth != 0) return;
  host::CDisplayProvider& provider = host::system().displayProvider();
  if (!mRawMode) provider.endDraw();
  mPixels = nullptr;
  provider.frameDone();
}

void CHostDisplay::suspend() {
  mSuspended = 1;
  host::system().displayProvider().suspend();
}

void CHostDisplay::resume() {
  mSuspended = 0;
  checkOrientation();
  host::system().displayProvider().resume();
}
