/*
 * Animates one model: the timer picks the pose, a tap the direction, and paint asks the model's
 * poses for the matching picture.
 */
#include "interface/model_view.h"

#include "core/host/host.h"
#include "media/canvas.h"
#include "media/icon_family.h"
#include "ui/signal.h"
#include "world/model_filter.h"
#include "world/model_poses.h"
#include "world/model_template.h"

// The seed is drawn once and passed with every picture request, so it stays the same between
// repaints.
CModelView::CModelView(CFrame* parent, const CDescriptionNode& node)
    : CControl(parent, node), mSeed(uint32_t(host::random())) {
  addHandler(CMethodHandler::bind<&CModelView::SetModel>("SetModel", this));
  setTimer(kPosePeriod);
}

void CModelView::setModel(CModelTemplate* model) {
  mModel = model;
  invalidate();
}

void CModelView::setColor(bool coloured, const CColor& colour) {
  mColoured = coloured;
  mColour = colour;
}

void CModelView::paint() {
  if (!currentCanvas || !mModel || !mModel->poses()) return;
  if (mColoured && mModel->filter()) {
    // The filter belongs to the model, so this view's colour is set again before each drawing.
    mModel->filter()->setColor(mColour);
    currentCanvas->setFilter(mModel->filter());
  }
  if (CIcon* picture = mModel->poses()->picture(mSeed, mPoseKind, mDirection)) {
    CPoint offset = mModel->poses()->offset(mPoseKind, mDirection);
    // A picture 80 high in a view 120 high starts at 90 - 80 = 10, plus the pose's offset.
    picture->draw(int16_t(getWidth() / 2 - picture->getWidth() / 2 + offset.x),
                  int16_t(getHeight() * 3 / 4 - picture->getHeight() + offset.y));
  }
  currentCanvas->setFilter(nullptr);
}

void CModelView::onTimer() {
  ++mTicks;
  mPoseKind = mTicks % 100 <= 30 ? pkAttack : pkWalk;
  invalidate();
}

bool CModelView::penDown(const CPenEvent& /*event*/) {
  // From 4 the taps give 6, 0, 2 and 4 again.
  mDirection = (mDirection + 2) % 8;
  invalidate();
  return true;
}
