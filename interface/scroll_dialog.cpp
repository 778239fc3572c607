/*
 * Steps an index round a list of templates and copies the chosen one's name and picture into two
 * controls that may be absent. The constructor binds the handlers by name, load finds the
 * controls, and ShowPrev and ShowNext both end in showPage. The pen methods share mDragging and
 * mDragOffset: pen down sets them, pen move reads them and pen up ends the drag.
 */
#include "interface/scroll_dialog.h"

#include "core/system_event.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/signal.h"
#include "world/template.h"

CScrollDialog* gScrollDialog = nullptr;

CScrollDialog::CScrollDialog(const CDescriptionNode& node) : CForm(flWindow, node) {
  gScrollDialog = this;
  addHandler(CMethodHandler::bind<&CScrollDialog::Accept>("Accept", this));
  addHandler(CMethodHandler::bind<&CScrollDialog::ShowPrev>("ShowPrev", this));
  addHandler(CMethodHandler::bind<&CScrollDialog::ShowNext>("ShowNext", this));
}

CScrollDialog::~CScrollDialog() {
  if (gScrollDialog == this) gScrollDialog = nullptr;
}

void CScrollDialog::load(const CDescriptionNode& node) {
  CForm::load(node);
  mCaption = dynamic_cast<CLabel*>(findPart("Caption", "ScrollDialog"));
  mPicture = dynamic_cast<CImage*>(findPart("Picture", "ScrollDialog"));
}

void CScrollDialog::onShow() {
  CForm::onShow();
  const CSize& area = mLayoutRect.size();
  // An area 320 wide and a form 200 wide give a left edge of 60; a form larger than the area gets
  // a negative corner.
  setTopLeft(CPoint(int16_t((area.width - mExtent.width) / 2), int16_t((area.height - mExtent.height) / 2)));
}

void CScrollDialog::ShowPrev() {
  int32_t count = mPages.getCount();
  if (count == 0) return;
  mIndex = mIndex - 1 < 0 ? count - 1 : mIndex - 1;
  showPage();
}

void CScrollDialog::ShowNext() {
  int32_t count = mPages.getCount();
  if (count == 0) return;
  mIndex = mIndex + 1 >= count ? 0 : mIndex + 1;
  showPage();
}

void CScrollDialog::showPage() {
  // Callers can change the list through pages(), so a stale index is possible and leaves the
  // controls as they are.
  if (mIndex < 0 || mIndex >= mPages.getCount()) return;
  CTemplate* page = mPages.at(mIndex);
  if (!page) return;
  if (mCaption) mCaption->setCaption(page->displayName());
  if (mPicture) mPicture->setPicture(page->picture());
}

bool CScrollDialog::penDown(const CPenEvent& event) {
  // A drag lasts one pen down; one whose pen up never came ends here.
  mDragging = 0;
  // The base form goes first: a pen down it consumes must not start a drag.
  if (CForm::penDown(event)) return true;
  if (!mEnabled) return false;
  mDragging = 1;
  // A pen at (50,40) on a form at (30,30) gives (20,10); a move to (60,45) then puts the corner at
  // (40,35), so the form does not jump to the pen.
  mDragOffset = event.position() - mTopLeft;
  return true;
}

bool CScrollDialog::penMove(const CPenEvent& event) {
  if (!mDragging) return CForm::penMove(event);
  setTopLeft(event.position() - mDragOffset);
  return true;
}

bool CScrollDialog::penUp(const CPenEvent& event) {
  mDragging = 0;
  return CForm::penUp(event);
}
