#include "ui/form.h"

#include "core/description.h"
#include "media/canvas.h"
#include "media/graphics.h"
#include "ui/look_registry.h"
#include "ui/ui_manager.h"

// ---- CPendingPaint ----

bool CPendingPaint::covers(const CPendingPaint& other) const {
  if (other.control == control) return rect.contains(other.rect);
  if (!control->contains(other.control)) return false;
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
  if (gGraphicsRegistry) mSurface = gGraphicsRegistry->createCanvas();
  if (gUIManager) {
    gUIManager->addForm(this);
    mLayoutRect = gUIManager->getLayoutArea();
  }
}

CForm::~CForm() {
  if (gUIManager) gUIManager->removeForm(this);
  delete mSurface;
  mSurface = nullptr;
  for (int i = 0; i < getChildren().getCount(); ++i) getChildren().at(i)->mForm = nullptr;
  for (int i = 0; i < mPendingPaints.getCount(); ++i) delete mPendingPaints.at(i);
  mPendingPaints.removeAll();
  mForm = nullptr;
}

void CForm::layout(CRect& area) {
  CRect copy = area;
  CControl::layout(mLayer == flBackground ? copy : area);
  mVisibleRect = CRect(CPoint(), mExtent);
  mOrigin.set(0, 0);
  relayout(nullptr);
}

void CForm::removeChild(CControl* control) {
  CFrame::removeChild(control);
  for (int i = mPendingPaints.getCount() - 1; i >= 0; --i) {
    if (mPendingPaints.at(i)->control == control) delete mPendingPaints.removeAt(i);
  }
}

bool CForm::loadProperty(const CDescriptionNode& node) {
  if (!node.hasName("Style")) return CFrame::loadProperty(node);
  setScheme(gLookRegistry ? gLookRegistry->findScheme(node.value(0)) : nullptr);
  return true;
}

void CForm::setScheme(CLookScheme* scheme) {
  mScheme = scheme;
  onSchemeChanged();
}

// ---- pending paints ----

void CForm::addPendingPaint(CControl* control, const CRect& rect) {
  if (!mVisible || !control) return;
  CPendingPaint paint{control, rect};
  for (int i = 0; i < mPendingPaints.getCount(); ++i)
    if (mPendingPaints.at(i)->covers(paint)) return;
  for (int i = mPendingPaints.getCount() - 1; i >= 0; --i)
    if (paint.covers(*mPendingPaints.at(i))) delete mPendingPaints.removeAt(i);
  CPendingPaint* kept = new CPendingPaint(paint);
  if (kept && !mPendingPaints.add(kept)) delete kept;
}

void CForm::paintPending() {
  while (mPendingPaints.getCount()) {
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
    mSurface->setOrigin(control->getOrigin());
    control->paint();
    mSurface->setFilter(nullptr);
    mSurface->setOpacity(255);
  }
  mSurface->endDraw();
}
