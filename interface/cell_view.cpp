/*
 * Paints an isometric grid of cells into a surface of its own and copies that surface to the
 * screen. Changed rectangles wait in mDirty until a timer tick runs flushDirty, while repaintRect
 * paints at once; both make the surface the current canvas, call the subclass's paintCells under a
 * clip and then bring back the canvas that was current, if there was one. While the view is shown,
 * arrow keys, smooth scrolls and centring end in the instant branch of scrollTo, which moves the
 * pixels and paints the uncovered strip. Dirty rectangles are in view coordinates, so scrollTo
 * flushes them before it changes the scroll origin.
 */
#include "interface/cell_view.h"

#include "core/description.h"
#include "core/system_event.h"
#include "media/canvas.h"
#include "media/filter.h"
#include "media/graphics.h"
#include "ui/form.h"
#include "ui/signal.h"
#include "ui/ui_manager.h"
#include "world/area.h"
#include "world/cell_position.h"
#include "world/world_service.h"

// Sections: ---- life ----, ---- area and rotation ----, ---- repainting ----,
// ---- scrolling ----, ---- timer and keys ----, ---- drawing ----

namespace {

// Screen directions 0 to 7, north first, clockwise.
const int8_t kStep[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};

int arrowIndex(int32_t key) {
  switch (key) {
    case CCellView::kKeyUp:
      return 0;
    case CCellView::kKeyDown:
      return 1;
    case CCellView::kKeyLeft:
      return 2;
    case CCellView::kKeyRight:
      return 3;
    default:
      return -1;
  }
}

}  // namespace

// ---- life ----

CCellView::CCellView(CFrame* parent, const CDescriptionNode& node) : CFrame(parent, node) {
  addHandler(CMethodHandler::bind<&CCellView::Center>("Center", this));
  addHandler(CMethodHandler::bind<&CCellView::TurnCW>("TurnCW", this));
  addHandler(CMethodHandler::bind<&CCellView::TurnCCW>("TurnCCW", this));
  mGeometry.setCellSize(node.findAttributeOrDefault("CellSize")->int16Value(0));
  const CDescriptionNode* step = node.findAttribute("StepSize");
  mStepSize = step ? designScale().scale(step->int16Value(0)) : mGeometry.cellSize();
  mGeometry.setExtent(getExtent());
  setTimer(kTimerPeriod);
  if (CForm* form = getForm()) form->addKeyControl(this);
  if (gGraphicsRegistry) mSurface = gGraphicsRegistry->createCanvas();
}

CCellView::~CCellView() {
  if (CForm* form = getForm()) form->removeKeyControl(this);
  // repaintRect and flushDirty leave the surface current when no canvas was current before them,
  // so the global is cleared before the surface goes.
  if (mSurface == currentCanvas) currentCanvas = nullptr;
  delete mSurface;
}

void CCellView::setForm(CForm* form) {
  if (form == getForm()) return;
  if (CForm* old = getForm()) old->removeKeyControl(this);
  CFrame::setForm(form);
  if (form) form->addKeyControl(this);
}

void CCellView::onShow() {
  fitSurface();
  repaint();
}

void CCellView::onHide() {
  if (mSurface) mSurface->release();
  mDirty.clear();
}

void CCellView::onResize() {
  mGeometry.setExtent(getExtent());
  if (!isShowing(true)) return;
  fitSurface();
  repaint();
}

void CCellView::fitSurface() {
  mGeometry.setExtent(getExtent());
  if (mSurface && !(mSurface->getSize() == getExtent())) mSurface->setSize(getExtent());
}

bool CCellView::hasSurface() {
  if (!mSurface || getExtent().isEmpty()) return false;
  if (mSurface->getSize() == getExtent()) return true;
  // A view shown from the start hears no onShow: its surface is sized on first use.
  if (!isShowing(true)) return false;
  fitSurface();
  if (!(mSurface->getSize() == getExtent())) return false;
  // The newly sized surface holds no cells yet, so all of it is marked; the caller's own rectangle
  // may cover only a part.
  mDirty.add(CRect(CPoint(), getExtent()));
  return true;
}

// ---- area and rotation ----

void CCellView::setArea(CArea* area) {
  if (area == mArea) return;
  mArea = area;
  if (area)
    mGeometry.setGrid(area->columns(), area->rows());
  else
    mGeometry.setGrid(0, 0);
  mGeometry.setScrollOrigin(CPoint());
  mScrollTarget = CPoint();
  invalidateAll();
  onAreaChanged();
  repaintRect(CRect(CPoint(), getExtent()));
}

void CCellView::setRotation(int32_t rotation) {
  if (rotation == mGeometry.rotation()) return;
  CPoint middle(int16_t(getWidth() / 2), int16_t(getHeight() / 2));
  // The cell-space point under the middle is read before the turn. If it lands at (260, 120)
  // afterwards and the middle is (200, 150), the shift is (60, -30), and adding that to the scroll
  // origin brings the point back to the middle.
  CPoint kept = screenToCell(middle);
  mGeometry.setRotation(rotation);
  CPoint shift = cellToScreen(kept) - middle;
  mGeometry.setScrollOrigin(scrollOrigin() + shift);
  onRotationChanged();
  invalidateAll();
  emitDefault(nullptr);
}

// ---- repainting ----

void CCellView::setDirty(const CRect& rect) {
  // Nothing is recorded for a hidden view, since onShow repaints it whole.
  if (!isShowing(true)) return;
  CRect part = rect & CRect(CPoint(), getExtent());
  if (!part.isEmpty()) mDirty.add(part);
}

void CCellView::invalidateAll() { setDirty(CRect(CPoint(), getExtent())); }

void CCellView::invalidateCell(const CCellPos& cell, int16_t lift, int16_t height) {
  if (cell.column() < columns() && cell.row() < rows()) setDirty(cellRect(cell, lift, height));
}

void CCellView::invalidateCellRect(const CCellRect& cells, int16_t height) {
  if (cells.isEmpty()) return;
  CRect all = cellRect(cells.origin(), 0, height);
  for (int column = cells.left(); column < cells.left() + cells.width(); ++column)
    for (int row = cells.top(); row < cells.top() + cells.height(); ++row)
      all |= cellRect(CCellPos(uint8_t(column), uint8_t(row)), 0, height);
  setDirty(all);
}

void CCellView::repaint() { repaintRect(CRect(CPoint(), getExtent())); }

void CCellView::repaintRect(const CRect& rect) {
  if (!gWorldService || !gWorldService->isReady() || !hasSurface()) return;
  CCanvas* previous = currentCanvas;
  mSurface->makeCurrent();
  if (mSurface->setClip(rect)) {
    mSurface->resetOrigin();
    mSurface->beginDraw();
    paintCells();
    mSurface->endDraw();
    invalidateRect(rect);
  }
  if (previous && previous != mSurface) previous->makeCurrent();
}

void CCellView::flushDirty() {
  // hasSurface comes first: on the surface's first use it marks the whole view dirty, which the
  // emptiness test must see.
  if (!hasSurface() || mDirty.isEmpty()) return;
  if (!gWorldService || !gWorldService->isReady()) return;
  mDirty.normalise(int32_t(uint32_t(getWidth() * getHeight()) / 20));
  CCanvas* previous = currentCanvas;
  mSurface->makeCurrent();
  mSurface->beginDraw();
  // Each rectangle is copied and removed before it is painted, so one that paintCells marks
  // meanwhile stays in the region and is taken by this same loop.
  while (!mDirty.isEmpty()) {
    CRect rect = *mDirty.getRect(0);
    mDirty.removeAt(0);
    if (!mSurface->setClip(rect)) continue;
    mSurface->resetOrigin();
    paintCells();
    invalidateRect(rect);
  }
  mSurface->endDraw();
  if (previous && previous != mSurface) previous->makeCurrent();
}

// ---- scrolling ----

void CCellView::scrollTo(const CPoint& point, bool smooth) {
  if (!isShowing(true)) {
    mGeometry.setScrollOrigin(point);
    mScrollTarget = point;
    return;
  }
  if (smooth) {
    mScrollTarget = point;
    mSmoothSteps = kSmoothSteps;
    return;
  }
  // Pending rectangles are painted at the old origin first; afterwards the move would carry their
  // stale pixels elsewhere.
  flushDirty();
  // A scroll from (0, 0) to (30, 0) gives delta (-30, 0): the pixels go 30 to the left, and in a
  // view 400 wide only columns 370 to 399 are left to paint.
  CPoint delta = scrollOrigin() - point;
  CRect whole(CPoint(), getExtent());
  if (hasSurface()) shiftCanvas(mSurface, delta);
  mGeometry.setScrollOrigin(point);
  onScrolled(delta);
  // With smooth steps still to run the target is kept, so the ticks go on towards it; otherwise it
  // follows the view.
  if (mSmoothSteps == 0) mScrollTarget = scrollOrigin();
  CRegion exposed(whole);
  exposed.subtract(whole + delta);
  for (int i = 0; i < exposed.count(); ++i) repaintRect(*exposed.getRect(i));
  invalidate();
}

void CCellView::shiftCanvas(CMemoryCanvas* canvas, const CPoint& delta) {
  // A clip left by the last repaint would hold the move to that rectangle.
  canvas->resetClip();
  canvas->beginDraw();
  canvas->move(CRect(CPoint(), getExtent()), delta);
  canvas->endDraw();
}

void CCellView::scrollStep(int32_t direction, bool smooth) {
  if (direction < 0 || direction > 7) return;
  CPoint by(int16_t(kStep[direction][0] * mStepSize), int16_t(kStep[direction][1] * mStepSize));
  scrollTo(scrollOrigin() + by, smooth);
}

void CCellView::centerOnCell(const CCellPos& cell, bool smooth) { centerOnLocation(CCellRect(cell, cell), smooth); }

void CCellView::centerOnLocation(const CCellRect& cells, bool smooth) {
  int c = cellSize();
  // With a cell size of 20, one cell at column 3 has its middle at 3 * 20 + 20 / 2 = 70.
  // cellToScreen gives view coordinates, so the scroll origin is added back below before half of
  // the view is taken off.
  CPoint p(int16_t(cells.left() * c + cells.width() * c / 2), int16_t(cells.top() * c + cells.height() * c / 2));
  CPoint half(int16_t(getWidth() / 2), int16_t(getHeight() / 2));
  scrollTo(scrollOrigin() + cellToScreen(p) - half, smooth);
}

void CCellView::setShowCenter(bool flag) {
  mShowCenter = flag ? 1 : 0;
  if (isShowing(true)) invalidate();
}

// ---- timer and keys ----

void CCellView::onTimer() {
  if (!isShowing(true)) return;
  flushDirty();
  if (mArrows[0] || mArrows[1] || mArrows[2] || mArrows[3]) {
    // An open modal form drops the held arrows, so scrolling does not resume by itself when the
    // form closes; a new keyDown is needed.
    if (gUIManager && gUIManager->getModalDepth() != 0) {
      for (uint8_t& held : mArrows) held = 0;
      return;
    }
    int x = scrollOrigin().x, y = scrollOrigin().y;
    if (mArrows[0]) y -= mStepSize;
    if (mArrows[1]) y += mStepSize;
    if (mArrows[2]) x -= mStepSize;
    if (mArrows[3]) x += mStepSize;
    scrollTo(CPoint(int16_t(x), int16_t(y)), false);
    return;
  }
  if (mSmoothSteps == 0) return;
  // The distance left is divided by the ticks left, this one included: 100 pixels go as 100 / 3 =
  // 33, 67 / 2 = 33 and 34 / 1 = 34, so the last tick makes up the rounding and meets the target
  // exactly.
  --mSmoothSteps;
  int parts = mSmoothSteps + 1;
  CPoint by(int16_t((mScrollTarget.x - scrollOrigin().x) / parts),
            int16_t((mScrollTarget.y - scrollOrigin().y) / parts));
  scrollTo(scrollOrigin() + by, false);
}

bool CCellView::keyDown(const CKeyEvent& event) {
  int index = arrowIndex(event.key());
  if (index < 0) return false;
  mArrows[index] = 1;
  return true;
}

bool CCellView::keyUp(const CKeyEvent& event) {
  int index = arrowIndex(event.key());
  if (index < 0) return false;
  mArrows[index] = 0;
  return true;
}

// ---- drawing ----

void CCellView::paint() {
  CCanvas* canvas = currentCanvas;
  if (!canvas) return;
  if (hasSurface()) {
    CRect clip = canvas->getClipRect();
    mSurface->beginDraw();
    // The clip less the canvas origin is the part of the surface to read: with origin (100, 50), a
    // clip starting at (120, 60) is read from (20, 10).
    canvas->blit(mSurface, clip - canvas->getOrigin(), clip.topLeft());
    mSurface->endDraw();
  }
  if (mShowCenter) paintCenterCross();
}

void CCellView::paintCenterCross() {
  CCanvas* canvas = currentCanvas;
  int cx = getWidth() / 2, cy = getHeight() / 2;
  canvas->setForeColor(gWhiteColor);
  canvas->setFilter(gInverseFilter);
  // Four diagonal arms, each from 10 pixels to 2 pixels off the centre, so the middle itself stays
  // open.
  for (int sx = -1; sx <= 1; sx += 2)
    for (int sy = -1; sy <= 1; sy += 2)
      canvas->line(int16_t(cx + 10 * sx), int16_t(cy + 10 * sy), int16_t(cx + 2 * sx), int16_t(cy + 2 * sy));
  canvas->setFilter(nullptr);
}
