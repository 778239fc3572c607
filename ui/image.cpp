/*
 * Shows one drawable in a control, with an optional frame and filters, and fits the control to the
 * picture on the sides given as 0. The constructors and loadPlacement decide which sides are
 * automatic, and autoSize fills in just those, again after each setPicture. A pen down is offered
 * to the hint first and otherwise becomes "Default".
 */
#include "ui/image.h"

#include "core/description.h"
#include "media/canvas.h"
#include "media/drawable.h"
#include "media/filter.h"
#include "media/graphics.h"
#include "ui/look.h"

namespace {

CSize sizeOf(const CDrawable* drawable) { return drawable ? drawable->getSize() : CSize(); }

}  // namespace

// A side taken from the drawable counts as fixed, so a later setPicture does not change it. Only a
// side that measured 0 follows the next picture.
CImage::CImage(CFrame* parent, int16_t x, int16_t y, CDrawable* drawable)
    : CHintControl(parent, x, y, sizeOf(drawable).width, sizeOf(drawable).height), mPicture(drawable),
      mAutoWidth(sizeOf(drawable).width == 0), mAutoHeight(sizeOf(drawable).height == 0) {}

CImage::CImage(CFrame* parent, int16_t x, int16_t y, int16_t width, int16_t height, CDrawable* drawable)
    : CHintControl(parent, x, y, width, height), mPicture(drawable), mAutoWidth(width == 0),
      mAutoHeight(height == 0) {
  autoSize();
}

CImage::CImage(CFrame* parent, const CDescriptionNode& node) : CHintControl(parent, node) {
  if (const CDescriptionNode* frame = node.findAttribute("FrameWidth")) mFrameWidth = frame->scaledValue(0, 0);
}

CSize CImage::getPreferredExtent() const {
  if (!mPicture) return CSize();
  // The frame counts on both sides: a picture 32 wide with a frame of 2 wants 36.
  return CSize(int16_t(mPicture->getWidth() + 2 * mFrameWidth), int16_t(mPicture->getHeight() + 2 * mFrameWidth));
}

bool CImage::isTransparent() const { return mPicture && mPicture->hasAlpha(); }

void CImage::loadPlacement(const CDescriptionNode& node) {
  int count = node.valueCount();
  // Index of the value naming the picture, which follows the placement values: 4 after a full
  // rectangle, 2 after a position, 0 when there are fewer than two values.
  int name = 0;
  if (count >= 4) {
    setBounds(CPoint(node.scaledValue(0), node.scaledValue(1)), CSize(node.scaledValue(2), node.scaledValue(3)));
    name = 4;
  } else if (count >= 2) {
    setTopLeft(CPoint(node.scaledValue(0), node.scaledValue(1)));
    name = 2;
  }
  const char* picture = node.value(name, nullptr);
  mPicture = picture && gGraphicsRegistry ? gGraphicsRegistry->findDrawable(picture) : nullptr;
  // Read after the bounds are applied, so a 0 marks the side as automatic whether the node gave it
  // or the control already had it.
  mAutoWidth = mExtent.width == 0;
  mAutoHeight = mExtent.height == 0;
  autoSize();
}

void CImage::autoSize() {
  if (!mAutoWidth && !mAutoHeight) return;
  CSize extent = mExtent;
  CSize preferred = getPreferredExtent();
  // A fixed side keeps its extent: a 50 x 0 control with a 32 x 20 picture and no frame becomes 50
  // x 20.
  if (mAutoWidth) extent.width = preferred.width;
  if (mAutoHeight) extent.height = preferred.height;
  setBounds(mTopLeft, extent);
}

void CImage::setPicture(CDrawable* picture) {
  mPicture = picture;
  autoSize();
  invalidate();
}

void CImage::setFilter(CFilter* filter) {
  mFilter = filter;
  invalidate();
}

void CImage::paint() {
  if (!currentCanvas) return;
  if (mCurrentLook) mCurrentLook->apply(*this);
  if (mFilter) currentCanvas->setFilter(mFilter);
  if (!isEnabled(false)) {
    // Grey after whatever filter is already on.
    CFilter* before = currentCanvas->getFilter();
    if (before && gCompositeFilter) {
      gCompositeFilter->setFilters(before, gGrayFilter);
      currentCanvas->setFilter(gCompositeFilter);
    } else {
      // Reached with no earlier filter to combine, or without a composite filter; in the second
      // case grey replaces the earlier one.
      currentCanvas->setFilter(gGrayFilter);
    }
  }
  CRect area(CPoint(), mExtent);
  if (mFrameWidth > 0) {
    CMargins margins(mFrameWidth);
    if (mPicture) {
      // The frame follows the picture, not the control: a 32 x 32 picture in a 100 x 100 control
      // with a frame of 2 gets a 36 x 36 frame in the middle.
      CRect around(CPoint(), mPicture->getSize());
      around.centerOn(area.center());
      currentCanvas->frameMargins(around.inflated(margins), margins);
    } else {
      currentCanvas->frameMargins(area, margins);
    }
  }
  if (mPicture) mPicture->drawCentredInRect(area);
  // The filter is state of the shared canvas and would otherwise carry over to whatever is drawn
  // next.
  currentCanvas->setFilter(nullptr);
}

bool CImage::penDown(const CPenEvent& event) {
  if (CHintControl::penDown(event)) return true;
  return emit("Default");
}
