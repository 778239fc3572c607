/*
 * Reserves a strip of its frame's area by shrinking the rectangle handed on to whatever is laid
 * out next.
 */
#include "ui/space.h"

#include "core/description.h"
#include "ui/frame.h"

CSpace::CSpace(CFrame* parent, const CDescriptionNode& node) : mParent(parent) {
  mSize = node.scaledValue(0, 0);
  mAlign = node.alignValue(1, alNone);
  if (!mParent) return;
  mLayoutRect = mParent->getClientRect();
  // Joins last, once size, alignment and rectangle are set.
  mParent->addSpace(this);
}

CSpace::~CSpace() {
  if (mParent) mParent->removeSpace(this);
  mParent = nullptr;
}

void CSpace::layout(CRect& area) {
  mLayoutRect = area;
  switch (mAlign) {
    case alTop:
      // With size 20, an area at top 10 and 100 high becomes top 30, 80 high; for alBottom only
      // the height shrinks.
      area.topLeft().y = geom::add(area.top(), mSize);
      area.setHeight(geom::sub(area.height(), mSize));
      break;
    case alBottom:
      area.setHeight(geom::sub(area.height(), mSize));
      break;
    case alLeft:
      area.topLeft().x = geom::add(area.left(), mSize);
      area.setWidth(geom::sub(area.width(), mSize));
      break;
    case alRight:
      area.setWidth(geom::sub(area.width(), mSize));
      break;
    default:
      break;
  }
}

void CSpace::realign() {
  if (mParent) mParent->relayout(this);
}
