/*
 * Draws solid shapes and copies pixel rectangles on RGB565 surfaces, and manages the memory behind
 * the off-screen ones. Shapes are cut to the clip first and then written by solidRun, the one
 * place where opacity and filter are applied to a solid colour. Copies take their clipped area
 * from copiedArea and walk it row by row. The memory canvases differ in where mPixels comes from:
 * a heap buffer that stays put, or a block whose address is fetched by beginDraw. Drawing does
 * nothing while mPixels is null.
 */
#include "media/canvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/memory_block.h"
#include "media/canvas_p.h"
#include "media/display.h"
#include "media/filter.h"

using namespace canvas_detail;

CCanvas* currentCanvas = nullptr;

// ---- CCanvas ----

CCanvas::~CCanvas() {
  // Keeps currentCanvas from pointing at a destroyed object.
  if (currentCanvas == this) currentCanvas = nullptr;
}

void CCanvas::makeCurrent() { currentCanvas = this; }

bool CCanvas::setClip(const CRect& rect) {
  // Starts from the whole canvas and replaces the old clip, so it can widen it again;
  // intersectClip can only narrow it.
  mClip = rectOf(intersected(areaOf(rect), areaOf(mSize)));
  return !mClip.isEmpty();
}

bool CCanvas::intersectClip(const CRect& rect) {
  mClip = rectOf(intersected(areaOf(rect), areaOf(mClip)));
  return !mClip.isEmpty();
}

// The step is 1 along a row and the stride down a column. The caller must have clipped the run, as
// nothing is checked here.
void CCanvas::solidRun(uint16_t* first, int count, int step, const CColor& colour) const {
  switch (mOpacity) {
    case 0:
      return;
    case 255:
      if (mFilter) {
        for (int i = 0; i < count; ++i) mFilter->colourOnto(first + i * step, colour);
      } else if (step == 1) {
        std::fill_n(first, count, colour.toRGB565());
      } else {
        const uint16_t value = colour.toRGB565();
        for (int i = 0; i < count; ++i) first[i * step] = value;
      }
      return;
    default:
      for (int i = 0; i < count; ++i) blendColor(first + i * step, colour, mOpacity);
      return;
  }
}

void CCanvas::putPixel(int16_t x, int16_t y) {
  int16_t px = geom::add(x, mOrigin.x), py = geom::add(y, mOrigin.y);
  // The test must come before pixelAddress, which checks no bounds.
  if (!mClip.contains(CPoint(px, py)) || !mPixels) return;
  solidRun(pixelAddress(px, py), 1, 1, mForeColor);
}

// Adds the origin, rejects a run whose row or column lies outside the clip, then trims both ends.
// With a clip from x 10 and 20 wide, a row run at 5 of length 10 gives first 10, last 14 and count
// 5.
bool CCanvas::clipRun(int16_t x, int16_t y, int16_t length, bool across, int16_t& px, int16_t& py, int& count) const {
  px = geom::add(x, mOrigin.x);
  py = geom::add(y, mOrigin.y);
  if (length <= 0 || !mPixels) return false;
  int first, last;
  if (across) {
    if (py < mClip.top() || py >= mClip.top() + mClip.height()) return false;
    first = std::max<int>(px, mClip.left());
    // The ends are computed as int, so a start plus a length beyond the int16 range does not wrap.
    last = std::min(px + length, mClip.left() + mClip.width()) - 1;
  } else {
    if (px < mClip.left() || px >= mClip.left() + mClip.width()) return false;
    first = std::max<int>(py, mClip.top());
    last = std::min(py + length, mClip.top() + mClip.height()) - 1;
  }
  if (last < first) return false;
  (across ? px : py) = int16_t(first);
  count = last - first + 1;
  return true;
}

void CCanvas::hline(int16_t x, int16_t y, int16_t length) {
  int16_t px, py;
  int count;
  if (clipRun(x, y, length, true, px, py, count)) solidRun(pixelAddress(px, py), count, 1, mForeColor);
}

void CCanvas::vline(int16_t x, int16_t y, int16_t length) {
  int16_t px, py;
  int count;
  if (clipRun(x, y, length, false, px, py, count)) solidRun(pixelAddress(px, py), count, mStride, mForeColor);
}

void CCanvas::line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  int sx = x2 < x1 ? -1 : 1, sy = y2 < y1 ? -1 : 1;
  bool xMajor = dx >= dy;
  int major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
  // Starting at half the major distance centres the minor steps. From (0,0) to (4,2) it starts at
  // 2 and plots (0,0), (1,1), (2,1), (3,2), (4,2). Equal end points plot one pixel.
  int err = major / 2;
  int x = x1, y = y1;
  for (int i = 0; i <= major; ++i) {
    putPixel(int16_t(x), int16_t(y));
    err += minor;
    if (err >= major) {
      err -= major;
      if (xMajor)
        y += sy;
      else
        x += sx;
    }
    if (xMajor)
      x += sx;
    else
      y += sy;
  }
}

void CCanvas::frame(const CRect& r) {
  hline(r.left(), r.top(), r.width());
  hline(r.left(), r.bottom(), r.width());
  // The sides skip the corner rows already drawn: height 5 leaves 3 pixels. Heights 1 and 2 give a
  // length of 0 or less, which clipRun rejects.
  vline(r.left(), geom::add(r.top(), 1), geom::sub(r.height(), 2));
  vline(r.right(), geom::add(r.top(), 1), geom::sub(r.height(), 2));
}

void CCanvas::fill(const CRect& rect) {
  if (!mPixels) return;
  Area a = intersected(areaOf(rect + mOrigin), areaOf(mClip));
  if (a.isEmpty()) return;
  uint16_t* row = pixelAddress(int16_t(a.x), int16_t(a.y));
  // Whole rows lie end to end: one run.
  if (a.w == mStride) {
    solidRun(row, a.w * a.h, 1, mBackColor);
    return;
  }
  for (int i = 0; i < a.h; ++i) solidRun(row + i * mStride, a.w, 1, mBackColor);
}

void CCanvas::frameMargins(const CRect& r, const CMargins& m) {
  int16_t left = m.leftTop().width, top = m.leftTop().height;
  int16_t right = m.rightBottom().width, bottom = m.rightBottom().height;
  // Height 20 with margins 3 and 2 leaves sides of 15. Margins that use up the height leave 0 or
  // less, and no columns are drawn.
  int16_t sideTop = geom::add(r.top(), top), sideHeight = geom::sub(geom::sub(r.height(), top), bottom);
  for (int i = 0; i < top; ++i) hline(r.left(), geom::add(r.top(), i), r.width());
  for (int i = 0; i < bottom; ++i) hline(r.left(), geom::sub(r.bottom(), i), r.width());
  for (int i = 0; i < left; ++i) vline(geom::add(r.left(), i), sideTop, sideHeight);
  for (int i = 0; i < right; ++i) vline(geom::sub(r.right(), i), sideTop, sideHeight);
}

void CCanvas::move(const CRect& source, const CPoint& destination) {
  if (!mPixels) return;
  int tx = 0, ty = 0;
  Area r = copiedArea(source, mSize, mClip, destination, tx, ty);
  if (r.isEmpty() || (tx == r.x && ty == r.y) || mFilter) return;
  // Rows moving down go bottom first, so none is overwritten before it is copied.
  int first = 0, step = 1;
  if (r.y < ty) first = r.h - 1, step = -1;
  const uint16_t* from = pixelAddress(int16_t(r.x), int16_t(r.y));
  uint16_t* to = pixelAddress(int16_t(tx), int16_t(ty));
  // Choosing the row order protects rows from each other; memmove handles the overlap within a row
  // when the shift is sideways.
  for (int i = 0, row = first; i < r.h; ++i, row += step)
    std::memmove(to + row * mStride, from + row * mStride, size_t(r.w) * 2);
}

void CCanvas::blit(CCanvas* source, const CRect& sourceRect, const CPoint& destination) {
  // A copy within one canvas must go to move, because the memcpy calls below do not allow overlap.
  if (source == this) {
    move(sourceRect, destination);
    return;
  }
  if (!source || !source->mPixels || !mPixels) return;
  int tx = 0, ty = 0;
  Area r = copiedArea(sourceRect, source->mSize, mClip, destination, tx, ty);
  if (r.isEmpty()) return;
  const uint16_t* from = source->pixelAddress(int16_t(r.x), int16_t(r.y));
  uint16_t* to = pixelAddress(int16_t(tx), int16_t(ty));
  // Whole rows of both lie end to end: one block.
  if (!mFilter && r.w == mStride && r.w == source->mStride) {
    std::memcpy(to, from, size_t(r.w) * size_t(r.h) * 2);
    return;
  }
  for (int i = 0; i < r.h; ++i) {
    const uint16_t* s = from + i * source->mStride;
    uint16_t* d = to + i * mStride;
    if (mFilter) {
      for (int j = 0; j < r.w; ++j) d[j] = mFilter->filtered(s[j]);
    } else {
      std::memcpy(d, s, size_t(r.w) * 2);
    }
  }
}

// ---- CMemoryCanvas ----

namespace {

CMemoryCanvas::CopyObserver gCopyObserver = nullptr;
void* gCopyObserverData = nullptr;

}  // namespace

void CMemoryCanvas::setCopyObserver(CopyObserver observer, void* userData) {
  gCopyObserver = observer;
  // The data is dropped together with the observer, so no stale pointer is kept.
  gCopyObserverData = observer ? userData : nullptr;
}

void CMemoryCanvas::copyToDisplay(const CRect& rect, const CPoint& point) {
  if (gCopyObserver) gCopyObserver(*this, rect, point, gCopyObserverData);
  if (gDisplay) gDisplay->blit(this, rect, point);
}

// ---- CBufferCanvas ----

CBufferCanvas::~CBufferCanvas() { delete[] mPixels; }

void CBufferCanvas::setSize(const CSize& size) {
  CMemoryCanvas::setSize(size);
  delete[] mPixels;
  // Cleared at once, so an empty size or a failed allocation leaves no freed pointer for the
  // destructor to delete again.
  mPixels = nullptr;
  mStride = size.width;
  if (size.isEmpty()) return;
  mPixels = new (std::nothrow) uint16_t[size_t(size.width) * size_t(size.height)]();
  if (!mPixels) {
    CMemoryCanvas::setSize(CSize());
    mStride = 0;
  }
}

// ---- CHandleCanvas ----

CHandleCanvas::~CHandleCanvas() { dropBlock(); }

void CHandleCanvas::dropBlock() {
  if (mBlock) mBlock->release();
  mBlock = nullptr;
  // The address belongs to the released block, so it goes too.
  mPixels = nullptr;
}

void CHandleCanvas::beginDraw() {
  // The address is fetched anew at each lock, because a movable block may have changed place since
  // the last one.
  if (mBlock) mPixels = reinterpret_cast<uint16_t*>(mBlock->lock());
}

void CHandleCanvas::endDraw() {
  if (mBlock) mBlock->unlock();
}

void CHandleCanvas::setSize(const CSize& size) {
  CMemoryCanvas::setSize(size);
  mStride = size.width;
  if (size.isEmpty()) {
    dropBlock();
    return;
  }
  uint32_t bytes = uint32_t(size.width) * uint32_t(size.height) * 2;
  if (mBlock) {
    // A failed resize drops the old block and joins the failed allocation and the missing memory
    // manager in the exit below, which leaves the canvas 0 x 0.
    if (!mBlock->resize(bytes)) dropBlock();
  } else if (gMovableMemory) {
    mBlock = gMovableMemory->newBlock(bytes);
  }
  if (!mBlock) {
    dropBlock();
    CMemoryCanvas::setSize(CSize());
    mStride = 0;
    return;
  }
  // Locked only for the clearing; drawing needs its own beginDraw.
  mPixels = reinterpret_cast<uint16_t*>(mBlock->lock());
  std::memset(mPixels, 0, bytes);
  mBlock->unlock();
}
