/*
 * Builds a dialog around its title bar and keeps the two in step. Every constructor ends in
 * setUpDialog, which creates the bar, and later changes of caption, look or active state are
 * passed on to it. A pen down starts a drag only when the base form leaves it untaken; moves then
 * place the dialog until a pen up, a cancel or the next pen down ends the drag.
 */
#include "ui/dialog.h"

#include "core/description.h"
#include "core/system_event.h"
#include "ui/dialog_look.h"

// ---- CTitleBar ----

CTitleBar::CTitleBar(CDialog* dialog) : CFrame(dialog, alTop) { setClassName("TitleBar"); }

void CTitleBar::onLookChanged() {
  CControl::onLookChanged();
  if (auto* look = dynamic_cast<const CTitleBarLook*>(mCurrentLook)) setHeight(look->getHeight());
}

// ---- CDialog ----

CDialog::CDialog(const char* caption) : CForm(flWindow, alNone), mCentre(true) { setUpDialog(caption); }

CDialog::CDialog(int16_t width, int16_t height, const char* caption)
    : CForm(flWindow, width, height, alNone), mCentre(true) {
  setUpDialog(caption);
}

CDialog::CDialog(int16_t x, int16_t y, int16_t width, int16_t height, const char* caption)
    : CForm(flWindow, x, y, width, height) {
  setUpDialog(caption);
}

CDialog::CDialog(const CDescriptionNode& node) : CForm(flWindow, node) { setUpDialog(nullptr); }

void CDialog::setUpDialog(const char* caption) {
  setClassName("Dialog");
  mCaption = caption;
  mTitleBar = new CTitleBar(this);
  if (!mTitleBar) return;
  mTitleBar->create();
  mTitleBar->setCaption(caption);
}

void CDialog::loadPlacement(const CDescriptionNode& node) {
  int count = node.valueCount();
  if (count >= 4) {
    setBounds(CPoint(node.scaledValue(0), node.scaledValue(1)), CSize(node.scaledValue(2), node.scaledValue(3)));
    setCaption(node.value(4));
  } else if (count >= 2) {
    mCentre = true;
    setExtent(CSize(node.scaledValue(0), node.scaledValue(1)));
    setCaption(node.value(2));
  }
}

bool CDialog::loadChild(const CDescriptionNode& node) {
  if (CForm::loadChild(node)) return true;
  if (!node.hasName("TitleBar") || !mTitleBar) return false;
  mTitleBar->loadContent(node);
  return true;
}

void CDialog::onCaptionChanged() {
  CForm::onCaptionChanged();
  if (mTitleBar) mTitleBar->setCaption(mCaption);
}

void CDialog::onLookChanged() {
  CForm::onLookChanged();
  if (!mCurrentLook) return;
  // A look of another type leaves the title bar's class name as it was, yet its border is still
  // taken below.
  if (auto* look = dynamic_cast<const CDialogLook*>(mCurrentLook); look && mTitleBar)
    mTitleBar->setClassName(look->getTitleClass());
  // The title bar's new look may have laid the dialog out again.
  setBorder(mCurrentLook->getBorder());
}

void CDialog::onShow() {
  CForm::onShow();
  if (!mCentre) return;
  const CSize& area = mLayoutRect.size();
  // In an 800 by 600 area a 300 by 200 dialog goes to (250, 200). One larger than the area gets a
  // negative corner and sticks out equally on both sides.
  setTopLeft(CPoint(int16_t((area.width - mExtent.width) / 2), int16_t((area.height - mExtent.height) / 2)));
}

void CDialog::onActiveChanged() {
  CForm::onActiveChanged();
  if (mTitleBar) mTitleBar->invalidate();
}

bool CDialog::penDown(const CPenEvent& event) {
  if (mAlign != alNone) return CForm::penDown(event);
  // A drag lasts one pen down; one whose pen up never came ends here.
  mDragging = false;
  if (!CForm::penDown(event) && mMovable) {
    mDragging = true;
    // Pressed at (130, 90) with its corner at (100, 80), the dialog keeps the offset (30, 10); a
    // move to (150, 95) then puts the corner at (120, 85).
    mDragOffset = event.position() - mTopLeft;
  }
  return true;
}

bool CDialog::penMove(const CPenEvent& event) {
  if (!mDragging) return CForm::penMove(event);
  setTopLeft(event.position() - mDragOffset);
  return true;
}

bool CDialog::penUp(const CPenEvent& event) {
  mDragging = false;
  return CForm::penUp(event);
}

void CDialog::penCancel() {
  mDragging = false;
  CForm::penCancel();
}
