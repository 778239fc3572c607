/*
 * Settles what floor, roof and wall templates need before drawing, then picks the part of the
 * bitmap to show. prepare fills in a missing symmetry or a wall's height; the draw methods combine
 * the view's rotation, or a wall's state and side, with that bitmap.
 */
#include "world/tile_templates.h"

#include "core/log.h"
#include "media/picture.h"
#include "world/cell_view_geometry.h"
#include "world/game_interface.h"

namespace {

int viewRotation() {
  CWorldView* view = areaView();
  return view ? view->geometry().rotation() : 0;
}

// Settles the symmetry of a floor or roof from the view's tile width. Without a
// tile width to divide by, the template keeps four views.
int32_t symmetryFromTiles(const CPictureTemplate& tile) {
  int tileWidth = viewTileWidth();
  if (tileWidth <= 0) {
    const char* name = tile.name();
    logLine("Template %s: no tile width to settle its symmetry, stNone", name ? name : "");
    return stNone;
  }
  // Integer division drops the remainder: 150 pixels over 64-pixel tiles gives 2, so stLine. A
  // missing bitmap gives 0, so stNone.
  int r = tile.bitmap() ? tile.bitmap()->getWidth() / tileWidth : 0;
  return r == 1 ? stPoint : r == 2 ? stLine : stNone;
}

}  // namespace

// ---- CFloorTemplate ----

void CFloorTemplate::prepare(const CDescriptionNode& /*node*/) {
  if (mSymmetry != 0) return;
  mSymmetry = symmetryFromTiles(*this);
  computeFrameSize();
}

// Rotation 1 gives frame 3; rotation 0 gives 4, which the mask brings back to 0.
void CFloorTemplate::draw() { drawFrame((4 - viewRotation()) & 3); }

// ---- CRoofTemplate ----

void CRoofTemplate::prepare(const CDescriptionNode& /*node*/) {
  if (mSymmetry != 0) return;
  mSymmetry = symmetryFromTiles(*this);
  computeFrameSize();
}

void CRoofTemplate::draw() { drawFrame((4 - viewRotation()) & 3); }

// ---- CWallTemplate ----

void CWallTemplate::prepare(const CDescriptionNode& /*node*/) {
  if (mSymmetry == 0) mSymmetry = stNone;
  if (mBitmap) mHeight = int16_t(mBitmap->getHeight() - viewCellSize());
}

void CWallTemplate::drawWall(int state, int viewSide) {
  if (!mBitmap) return;
  int c = viewCellSize();
  // With c = 16, state 1 and view side 2 start at x = 128 + 64 = 192.
  CRect strip(CPoint(int16_t(8 * c * state + 2 * c * viewSide), 0), CSize(int16_t(2 * c), mBitmap->getHeight()));
  mBitmap->drawRect(strip, CPoint(0, int16_t(viewSide >= 2 ? 1 : 0)));
}
