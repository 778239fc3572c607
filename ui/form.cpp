/*
 * Runs a form with its own surface, focus, modal loop and queue of paints. addPendingPaint queues
 * a repaint and paintPending hands it to its control; paintControl draws a control into the
 * surface, and copyToScreen copies the result to the display, limited to mUncovered. That region
 * is in screen coordinates and depends on the other forms, so moving or hiding a form has the UI
 * manager compute it again. Transparent forms copy the surfaces of the forms below, which is why
 * changes below invalidate them too.
 */
#include "ui/form.h"

#include <cstring>

#include "core/description.h"
#include "core/strings.h"
#include "core/system_event.h"
#include "media/canvas.h"
#include "media/display.h"
#include "media/graphics.h"
#include "ui/look_registry.h"
#include "ui/signal.h"
#include "ui/ui_manager.h"

// ---- CPendingPaint ----

bool CPendingPaint::covers(const CPendingPaint& other) const {
  if (other.control == control) return rect.contains(other.rect);
  if (!control->contains(other.control)) return false;
  // The other rectangle is moved into this control's coordinates: with origins (30, 25) there and
  // (10, 10) here it shifts by (20, 15).
  return rect.contains(other.rect + (other.control->getOrigin() - control->getOrigin()));
}

// ---- CForm ----

CForm::CForm(FormLayer layer, int align) : CFrame(nullptr, align), mLayer(layer) { setUpForm(); }

CForm::CForm(FormLayer layer, int16_t width, int16_t height, int align)
    : CFrame(nullptr, width, height, align), mLayer(layer) {
  setUpForm();
}

CForm::CForm(FormLayer layer, int16_t x, int16_t y, int16_t width, int16_t height)
    : CFrame(nullptr, x, y, width, height), mLayer(layer) {
  setUpForm();
}

CForm::CForm(FormLayer layer, const CDescriptionNode& node) : CFrame(nullptr, node), mLayer(layer) { setUpForm(); }

void CForm::setUpForm() {
  mForm = this;
  mVisible = 0;
  // Without a graphics registry there is no surface, and paintControl and copyToScreen then do
  // nothing.
  if (gGraphicsRegistry) mSurface = gGraphicsRegistry->createCanvas();
  if (gUIManager) {
    gUIManager->addForm(this);
    gUIManager->sortForms();
    mLayoutRect = gUIManager->getLayoutArea();
  }
}

CForm::~CForm() {
  // Only the base steps run here: canClose is this class's and answers true.
  if (mOpen) Close();
  // The form leaves the manager's list before its surface goes, because copyBelow of other forms
  // walks that list and reads the surfaces in it.
  if (gUIManager) gUIManager->removeForm(this);
  delete mSurface;
  mSurface = nullptr;
  // The children die after the focus link, which is a member: none may keep a
  // pointer to it.
  CPtrList<CControl> all;
  collectDescendants(all, nullptr, true);
  for (int i = 0; i < all.getCount(); ++i)
    if (all.at(i)->getLink() == &mFocusLink) all.at(i)->setLink(nullptr);
  mFocusLink.forget(mFocusLink.getCurrent());
  for (int i = 0; i < getChildren().getCount(); ++i) getChildren().at(i)->mForm = nullptr;
  for (int i = 0; i < mPendingPaints.getCount(); ++i) delete mPendingPaints.at(i);
  mPendingPaints.removeAll();
  mUncovered.clear();
  mKeyControls.removeAll();
  mForm = nullptr;
}

// The form may be gone when this returns, so a caller must not touch it afterwards; show() makes
// it its last step.
void CForm::release() {
  if (--mReferences == 0) delete this;
}

void CForm::layout(CRect& area) {
  CRect copy = area;
  // A background form is laid out in a copy, so whatever its layout takes from the area is still
  // there for the other forms.
  CControl::layout(mLayer == flBackground ? copy : area);
  // The layout placed a docked, client or centred form within the area it was
  // given; its TopLeft is its place on the screen, so that place counts in.
  if (mAlign != alNone && mVisible) mTopLeft += mLayoutRect.topLeft();
  mVisibleRect = CRect(CPoint(), mExtent);
  mOrigin.set(0, 0);
  relayout(nullptr);
}

void CForm::realign() {
  // Forms aligned in these ways are laid out alone, within a copy of mLayoutRect. Any other
  // alignment affects the space of other forms, so the manager lays them out together.
  if (mAlign == alNone || mAlign == alClient || mAlign == alCenter) {
    CRect area = mLayoutRect;
    layout(area);
  } else if (gUIManager) {
    gUIManager->relayoutForms(this);
  }
  if (gUIManager) gUIManager->computeUncovered();
}

void CForm::setBounds(const CPoint& topLeft, const CSize& extent) {
  // One negative side is enough to replace the whole size with an empty one.
  if (extent.width < 0 || extent.height < 0) {
    setBounds(topLeft, CSize());
    return;
  }
  if (topLeft == mTopLeft && extent == mExtent) return;
  // A hidden form takes its new bounds without Resize or a repaint; show() gives the surface its
  // size.
  if (!mVisible) {
    mTopLeft = topLeft;
    mExtent = extent;
    realign();
    return;
  }
  // Taken before the members change, since transparent forms above must also repaint where this
  // form was.
  CRect oldScreen = mVisibleRect + mTopLeft;
  CSize before = mExtent;
  mTopLeft = topLeft;
  mExtent = extent;
  bool resized = !(mExtent == before);
  if (resized) {
    emit("Resize");
    onResize();
  }
  // Holds what the form showed before the move; once realign has updated mUncovered, the
  // subtraction leaves the part given up. A fully uncovered form moved from x 0 to x 30 gives up
  // the strip from 0 to 30.
  CRegion left(mUncovered);
  realign();
  left.subtract(mUncovered);
  // An opaque form that only moved keeps its surface contents, so its controls need no repaint.
  if (isTransparent() || resized) invalidate();
  invalidateTransparentAbove(oldScreen);
  if (gUIManager) {
    gUIManager->addDirtyRegion(mUncovered);
    gUIManager->addDirtyRegion(left);
  }
}

void CForm::show() {
  // Showing an open form only activates it, so a modal one does not start a second loop.
  if (mOpen) {
    if (gUIManager) gUIManager->setActiveForm(this);
    return;
  }
  mOpen = 1;
  if (mSurface) mSurface->setSize(mExtent);
  if (gUIManager) gUIManager->setActiveForm(this);
  // While the lock is held, paintControl draws into the surface without copying to the screen. It
  // is dropped by hand below because unlockPaint would make a copy.
  lockPaint();
  CFrame::show();
  if (mPaintLock) --mPaintLock;
  if (isDockedAtSide()) {
    invalidate();
    if (gUIManager) gUIManager->addDirtyRect(mLayoutRect);
  }
  if (!mModal || !gUIManager) return;
  // An event handled in the loop may release the form; this reference keeps mVisible readable
  // until the loop has ended.
  retain();
  gUIManager->pushModal(this);
  gUIManager->runLoop();
  while (mVisible && !gUIManager->isShuttingDown()) gUIManager->processEvents();
  gUIManager->popModal(this);
  release();
}

void CForm::Close() {
  if (mOpen && canClose()) hide();
}

void CForm::hide() {
  if (!mOpen) return;
  // Cleared first, so a hide or Close called from the steps below returns at once.
  mOpen = 0;
  // Hidden now, so the form's invalidate lets the forms below be copied there.
  CFrame::hide();
  if (!gUIManager) return;
  if (isDockedAtSide()) gUIManager->addDirtyRect(mLayoutRect);
  if (gUIManager->getPenTarget() == this) gUIManager->dropPenCapture();
  gUIManager->computeUncovered();
  if (gUIManager->getActiveForm() == this) gUIManager->setActiveForm(nullptr);
  if (mSurface) mSurface->release();
}

void CForm::invalidate() {
  if (mVisible) {
    invalidateRect(CRect(CPoint(), mExtent));
    return;
  }
  // A hidden form has nothing of its own to paint, so the place it held is marked instead. hide()
  // gets here before mUncovered is computed again, so the region still describes that place.
  invalidateTransparentAbove(getFormScreenRect());
  if (gUIManager) gUIManager->addDirtyRegion(mUncovered);
}

CHandler* CForm::createHandler(const char* name) {
  CHandler* handler = CFrame::createHandler(name);
  if (handler) return handler;
  if (namesEqual(name, "Open")) return keepHandler(CMethodHandler::bind<&CForm::Open>("Open", this));
  if (namesEqual(name, "Close")) return keepHandler(CMethodHandler::bind<&CForm::Close>("Close", this));
  return nullptr;
}

bool CForm::loadProperty(const CDescriptionNode& node) {
  if (CFrame::loadProperty(node)) return true;
  const char* key = node.name();
  if (namesEqual(key, "Modal")) {
    mModal = node.valueCount() == 0 || namesEqual(node.value(0), "true");
    return true;
  }
  if (namesEqual(key, "Style")) {
    // A name the registry lacks leaves the form without a scheme.
    setScheme(gLookRegistry ? gLookRegistry->findScheme(node.value(0)) : nullptr);
    return true;
  }
  return false;
}

void CForm::paint() {
  if (isTransparent()) copyBelow();
  CFrame::paint();
}

void CForm::onSchemeChanged() {
  CFrame::onSchemeChanged();
  invalidate();
}

void CForm::onResize() {
  if (mOpen && mSurface) mSurface->setSize(mExtent);
  invalidate();
}

bool CForm::penDownOutside(const CPenEvent& /*event*/) {
  // A popup closes but leaves the pen down untaken; a form on another layer takes it only when
  // modal.
  if (mLayer == flPopup) {
    Close();
    return false;
  }
  return mModal != 0;
}

bool CForm::penDown(const CPenEvent& event) {
  if (!mEnabled) return false;
  if (gUIManager) gUIManager->setActiveForm(this);
  return CFrame::penDown(event);
}

void CForm::removeChild(CControl* control) {
  CFrame::removeChild(control);
  mFocusLink.forget(control);
  mKeyControls.remove(control);
  // The focus link, the key controls and the queue hold plain pointers, which must not outlive the
  // control's stay in the form. Walking from the end keeps a removal from shifting entries not yet
  // seen.
  for (int i = mPendingPaints.getCount() - 1; i >= 0; --i) {
    if (mPendingPaints.at(i)->control == control) delete mPendingPaints.removeAt(i);
  }
}

void CForm::setScheme(CLookScheme* scheme) {
  mScheme = scheme;
  onSchemeChanged();
}

// ---- focus and keys ----

CControl* CForm::getFocus() const { return dynamic_cast<CControl*>(mFocusLink.getCurrent()); }

void CForm::focusNext() {
  CPtrList<CControl> all;
  collectDescendants(all, nullptr, true);
  int count = all.getCount();
  if (count == 0) return;
  int focused = all.indexOf(getFocus());
  // With four controls and the focus on index 2, the search tries 3, 0 and 1, then meets 2 again
  // and leaves the focus there. Without a focus it starts at 0.
  int start = focused < 0 ? 0 : focused + 1;
  for (int seen = 0; seen < count; ++seen) {
    CControl* next = all.at((start + seen) % count);
    if (next == getFocus()) return;
    if (next->getLink() == &mFocusLink && next->isShowing(true) && next->isEnabled(false)) {
      mFocusLink.select(next);
      return;
    }
  }
}

void CForm::addKeyControl(CControl* control) {
  // A control listed twice would be offered each untaken key twice.
  if (control && mKeyControls.indexOf(control) < 0) mKeyControls.add(control);
}

void CForm::removeKeyControl(CControl* control) { mKeyControls.remove(control); }

// The focused control comes first, then the key controls in list order, until one takes the key.
bool CForm::keyDown(const CKeyEvent& event) {
  CControl* focus = getFocus();
  if (focus && focus->keyDown(event)) return true;
  for (int i = 0; i < mKeyControls.getCount(); ++i) {
    CControl* control = mKeyControls.at(i);
    if (control->isShowing(true) && control->keyDown(event)) return true;
  }
  return false;
}

bool CForm::keyUp(const CKeyEvent& event) {
  CControl* focus = getFocus();
  if (focus && focus->keyUp(event)) return true;
  for (int i = 0; i < mKeyControls.getCount(); ++i) {
    CControl* control = mKeyControls.at(i);
    if (control->isShowing(true) && control->keyUp(event)) return true;
  }
  return false;
}

bool CForm::charInput(const CCharEvent& event) {
  // The form takes the tab character before any control sees it, even when the focus has nowhere
  // to go.
  if (event.character() == 9) {
    focusNext();
    return true;
  }
  CControl* focus = getFocus();
  if (focus && focus->charInput(event)) return true;
  for (int i = 0; i < mKeyControls.getCount(); ++i) {
    CControl* control = mKeyControls.at(i);
    if (control->isShowing(true) && control->charInput(event)) return true;
  }
  return false;
}

// ---- pending paints ----

void CForm::addPendingPaint(CControl* control, const CRect& rect) {
  if (!mVisible || !control) return;
  CPendingPaint paint{control, rect};
  // A request inside a queued one is dropped, and then queued ones inside the new one are removed,
  // so a parent's full repaint replaces those of its children.
  for (int i = 0; i < mPendingPaints.getCount(); ++i)
    if (mPendingPaints.at(i)->covers(paint)) return;
  for (int i = mPendingPaints.getCount() - 1; i >= 0; --i)
    if (paint.covers(*mPendingPaints.at(i))) delete mPendingPaints.removeAt(i);
  CPendingPaint* kept = new CPendingPaint(paint);
  if (kept && !mPendingPaints.add(kept)) delete kept;
  CRect screen = (rect + control->getOrigin()) & control->getVisibleRect();
  if (!screen.isEmpty()) invalidateTransparentAbove(screen + mTopLeft);
}

void CForm::paintPending() {
  while (mPendingPaints.getCount()) {
    // The entry leaves the list before it is painted, so a paint that queues more or removes a
    // child cannot delete it here. The loop also paints what was queued meanwhile.
    CPendingPaint* paint = mPendingPaints.removeAt(0);
    paint->control->paintRect(paint->rect);
    delete paint;
  }
}

void CForm::paintPendingFor(CControl* control) {
  for (int i = 0; i < mPendingPaints.getCount();) {
    CPendingPaint* paint = mPendingPaints.at(i);
    if (!paint->control->contains(control)) {
      ++i;
      continue;
    }
    // The next entry moves into this place, so the index stays.
    mPendingPaints.removeAt(i);
    paint->control->paintRect(paint->rect);
    delete paint;
  }
}

void CForm::paintControl(CControl* control, const CRect& rect) {
  if (!mVisible || !mSurface || !control) return;
  CRect area = (rect + control->getOrigin()) & control->getVisibleRect();
  if (area.isEmpty()) return;
  mSurface->beginDraw();
  mSurface->makeCurrent();
  if (mSurface->setClip(area)) {
    // The control paints from its own (0, 0), while the clip was set in form coordinates.
    mSurface->setOrigin(control->getOrigin());
    control->paint();
    // The paint may have made another canvas current.
    CCanvas* canvas = currentCanvas ? currentCanvas : mSurface;
    canvas->setFilter(nullptr);
    canvas->setOpacity(255);
    // Visibility is tested again because painting may have hidden the form.
    if (mVisible && mPaintLock == 0) copyToScreen(area);
  }
  mSurface->endDraw();
}

// ---- screen ----

void CForm::copyToScreen(const CRect& rect) {
  if (!mVisible || !mSurface || !gDisplay || gDisplay->isSuspended()) return;
  gDisplay->beginDraw();
  mSurface->beginDraw();
  gDisplay->setFilter(nullptr);
  for (int i = 0; i < mUncovered.count(); ++i) {
    // With the form at x 100, an uncovered part starting at x 150 is read from 50 in the surface
    // and written back at 150.
    CRect part = (*mUncovered.getRect(i) - mTopLeft) & rect;
    if (!part.isEmpty()) mSurface->copyToDisplay(part, part.topLeft() + mTopLeft);
  }
  mSurface->endDraw();
  gDisplay->endDraw();
}

void CForm::unlockPaint(const CRect& rect, bool force) {
  // Locks nest: only the release of the last one copies, unless force is set.
  if (mPaintLock) --mPaintLock;
  if (mPaintLock == 0 || force) copyToScreen(rect);
}

void CForm::invalidateTransparentAbove(const CRect& screenRect) {
  if (!gUIManager) return;
  const CPtrList<CForm>& forms = gUIManager->getFormList();
  // A form missing from the list has a negative index, so i starts at 0 or below and the loop does
  // not run.
  for (int i = forms.indexOf(this) + 1; i > 0 && i < forms.getCount(); ++i) {
    CForm* above = forms.at(i);
    if (above->mVisible && above->isTransparent()) above->invalidateRect(screenRect - above->mTopLeft);
  }
}

void CForm::copyBelow() {
  if (!gUIManager || !currentCanvas) return;
  const CRect clip = currentCanvas->getClipRect();
  const CPtrList<CForm>& forms = gUIManager->getFormList();
  int self = forms.indexOf(this);
  for (int i = 0; i < self; ++i) {
    CForm* below = forms.at(i);
    if (!below->mVisible || !below->mSurface) continue;
    below->mSurface->beginDraw();
    // Forms are copied in list order, so later ones cover earlier ones. With this form at (100,
    // 80) and the other at (60, 50), clip corner (5, 5) is read from (45, 35).
    currentCanvas->blit(below->mSurface, clip + mTopLeft - below->mTopLeft, clip.topLeft());
    below->mSurface->endDraw();
  }
}

void CForm::computeUncovered(CRegion& available) {
  mUncovered.clear();
  if (!mVisible) return;
  CRect screen = getFormScreenRect();
  // Each visible form takes its rectangle out of what is available, so forms must be passed from
  // the top down. From x 0 to 200, a form at 50 to 120 leaves 0 to 50 and 120 to 200 for those
  // below.
  mUncovered.assign(available);
  mUncovered.intersect(screen);
  available.subtract(screen);
}
