/*
 * Draws one half of a two-tile picture, picked by the lit flag; without a picture the extent is
 * empty and nothing is painted.
 */
#include "interface/trash_can.h"

#include "core/description.h"
#include "media/graphics.h"
#include "media/picture.h"

CTrashCan::CTrashCan(CFrame* parent, const CDescriptionNode& node) : CControl(parent, node) {
  if (gGraphicsRegistry && node.hasValue(2)) mBitmap = gGraphicsRegistry->findBitmap(node.value(2));
}

void CTrashCan::loadPlacement(const CDescriptionNode& node) {
  // A strip of 32 by 64 gives a control of 32 by 32, and the lit tile then starts at y 32.
  CSize extent = mBitmap ? CSize(mBitmap->getWidth(), int16_t(mBitmap->getHeight() / 2)) : CSize();
  setBounds(CPoint(node.scaledValue(0), node.scaledValue(1)), extent);
}

void CTrashCan::paint() {
  if (!mBitmap) return;
  CRect source(CPoint(0, mLit ? getHeight() : 0), getExtent());
  mBitmap->drawRect(source, CPoint());
}

void CTrashCan::setLit(bool flag) {
  if (mLit == (flag ? 1 : 0)) return;
  mLit = flag ? 1 : 0;
  invalidate();
}
