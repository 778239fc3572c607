/*
 * Keeps a sprite's screen rectangle in step with its cell-plane rectangle and reports changes to
 * the area view when there is one. Showing and moving first recompute the bounds, then put the
 * sprite on the view's draw list; painting relies on the rectangle stored by those steps.
 */
#include "world/area_sprite.h"

#include "media/canvas.h"
#include "world/cell_view_geometry.h"
#include "world/game_interface.h"

CAreaSprite::~CAreaSprite() {
  if (CWorldView* view = areaView()) view->removeSprite(this);
}

void CAreaSprite::setCellRect(const CRect& rect) {
  if (rect == mCellRect) return;
  mCellRect = rect;
  ++sFootprintStamp;
  if (CWorldView* view = areaView()) view->footprintChanged(this);
}

void CAreaSprite::updateBounds() {
  placeBounds();
  if (CWorldView* view = areaView()) view->boundsChanged(this);
}

void CAreaSprite::placeBounds() {
  CWorldView* view = areaView();
  if (!view) return;
  mScreenRect = view->geometry().cellSpaceRectToScreen(mCellRect);
  // With height 30 and offset 10, a mapped top of 200 becomes 160 and a height of 50 becomes 80:
  // the bottom moves from 250 to 240, by the offset alone.
  int16_t rise = height();
  mScreenRect.topLeft().y = geom::sub(mScreenRect.top(), drawOffset() + rise);
  mScreenRect.setHeight(geom::add(mScreenRect.height(), rise));
}

void CAreaSprite::invalidate() {
  if (CWorldView* view = areaView()) view->setDirty(mScreenRect);
}

void CAreaSprite::show() {
  updateBounds();
  if (CWorldView* view = areaView()) view->insertSprite(this);
  invalidate();
}

void CAreaSprite::hide() {
  // Must precede the clear, since it reads the rectangle being left.
  invalidate();
  if (CWorldView* view = areaView()) view->removeSprite(this);
  mScreenRect.clear();
}

void CAreaSprite::updatePosition() {
  // Marks the old place before the bounds move; the second call marks the new one.
  invalidate();
  updateBounds();
  if (CWorldView* view = areaView()) view->insertSprite(this);
  invalidate();
}

void CAreaSprite::paint() {
  CCanvas* canvas = currentCanvas;
  if (!canvas || !canvas->getClipRect().intersects(mScreenRect)) return;
  canvas->setOrigin(mScreenRect.topLeft());
  canvas->setOpacity(mDimmed ? 128 : 255);
  draw();
}

void removeSprite(CPtrList<CAreaSprite>& list, CAreaSprite* sprite) { list.remove(sprite); }
