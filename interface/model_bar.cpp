/*
 * Builds a row of portrait buttons that share the bar's selection link, and reports the chosen
 * button's model through the default signal. The link holds the choice; the buttons only ask
 * whether they are selected when they paint.
 */
#include "interface/model_bar.h"

#include "media/canvas.h"
#include "media/icon_family.h"
#include "world/model_template.h"

namespace {

constexpr uint8_t kDimmed = 192;

// A model without portraits gives a button of no width.
int16_t portraitWidth(const CModelTemplate* model) {
  return model && model->portraits() ? model->portraits()->getCellSize().width : 0;
}

}  // namespace

// ---- CModelBar ----

CModelBar::~CModelBar() {
  // The buttons leave the link before it goes; the frame deletes them later.
  for (int i = 0; i < getChildren().getCount(); ++i) getChildren().at(i)->setLink(nullptr);
  mLink.forget(mLink.getCurrent());
}

void CModelBar::addModel(CModelTemplate* model) {
  auto* button = new CModelButton(this, model);
  button->create();
}

// The choice is dropped before the buttons are deleted, so the link never points to a deleted one.
void CModelBar::clear() {
  mLink.select(nullptr);
  deleteChildren();
}

void CModelBar::selectFirst() {
  if (getChildren().getCount() > 0) mLink.select(getChildren().at(0));
}

CModelTemplate* CModelBar::chosenModel() const {
  // With nothing chosen the null passes through both casts, and the result is null.
  auto* button = dynamic_cast<CModelButton*>(static_cast<CControl*>(mLink.getCurrent()));
  return button ? button->model() : nullptr;
}

void CModelBar::CLink::onChanged(CSelectable* /*member*/) { mBar.emitDefault(mBar.chosenModel()); }

// ---- CModelButton ----

CModelButton::CModelButton(CModelBar* bar, CModelTemplate* model)
    : CControl(bar, portraitWidth(model), 0, alLeft), mModel(model) {
  setLink(&bar->link());
}


void CModelButton::paint() {
  if (!currentCanvas || !mModel || !mModel->portraits()) return;
  CRect area(CPoint(), mExtent);
  uint8_t opacity = currentCanvas->getOpacity();
  CIcon* icon = mModel->portraits()->findIcon(isSelected() ? "Selected" : "Normal");
  if (!isSelected()) currentCanvas->setOpacity(kDimmed);
  if (icon) icon->drawCentredInRect(area);
  if (isSelected()) {
    currentCanvas->setOpacity(kDimmed);
    currentCanvas->setForeColor(CColor(255, 255, 255));
    currentCanvas->frame(area);
  }
  // Puts back the caller's opacity, which the dimmed portrait or the frame has changed.
  currentCanvas->setOpacity(opacity);
}
