#include "ui/frame.h"

#include <cstring>

#include "ui/form.h"
#include "ui/look.h"
#include "ui/signal.h"

namespace {

// Negative when `a` is laid out before `b`.
int layoutOrder(const CLayoutItem* a, const CLayoutItem* b) {
  int alignA = a->getAlign(), alignB = b->getAlign();
  if (alignA == alFrame) return alignB == alFrame ? 0 : -1;
  if (alignB == alFrame) return 1;
  bool freeA = alignA == alNone || alignA == alCenter, freeB = alignB == alNone || alignB == alCenter;
  if (freeA != freeB) return freeA ? 1 : -1;
  if (!freeA && (alignA == alClient) != (alignB == alClient)) return alignA == alClient ? 1 : -1;
  if (a->getId() == b->getId()) return 0;
  return a->getId() < b->getId() ? -1 : 1;
}

}  // namespace

CFrame::CFrame(CFrame* parent, int align) : CControl(parent, align) {}
CFrame::CFrame(CFrame* parent, int16_t width, int16_t height, int align) : CControl(parent, width, height, align) {}
CFrame::CFrame(CFrame* parent, int16_t x, int16_t y, int16_t width, int16_t height)
    : CControl(parent, x, y, width, height) {}
CFrame::CFrame(CFrame* parent, const CDescriptionNode& node) : CControl(parent, node) {}

CFrame::~CFrame() {
  for (int i = 0; i < mChildren.getCount(); ++i) {
    CControl* child = mChildren.at(i);
    child->mParent = nullptr;
    if (!mForm) child->mForm = nullptr;
  }
  while (mChildren.getCount()) {
    CControl* child = mChildren.removeAt(0);
    mLayoutOrder.remove(child);
    delete child;
  }
  mLayoutOrder.removeAll();
}

void CFrame::layout(CRect& area) {
  CControl::layout(area);
  relayout(nullptr);
}

bool CFrame::isTransparent() const { return !mCurrentLook || mCurrentLook->isTransparent(); }

bool CFrame::contains(const CControl* control) const {
  if (control == this) return true;
  for (int i = 0; i < mChildren.getCount(); ++i)
    if (mChildren.at(i)->contains(control)) return true;
  return false;
}

void CFrame::paintRect(const CRect& rect) {
  if (!mVisible || rect.isEmpty()) return;
  CControl::paintRect(rect);
  for (int i = 0; i < mChildren.getCount(); ++i) {
    CControl* child = mChildren.at(i);
    child->paintRect(rect + mOrigin - child->getOrigin());
  }
}

void CFrame::load(const CDescriptionNode& node) {
  CControl::load(node);
  mChildren.compact();
  realign();
}

void CFrame::create() {
  CControl::create();
  mChildren.compact();
  realign();
}

void CFrame::clearLists() {
  CControl::clearLists();
  mChildren.compact();
  mLayoutOrder.compact();
}

void CFrame::setForm(CForm* form) {
  if (form == mForm) return;
  CControl::setForm(form);
  for (int i = 0; i < mChildren.getCount(); ++i) mChildren.at(i)->setForm(form);
}

CSignal* CFrame::createSignal(const char* name) {
  CSignal* signal = CControl::createSignal(name);
  if (signal || !name) return signal;
  if (!std::strcmp(name, "Scroll")) return keepSignal(new CSignal("Scroll"));
  if (!std::strcmp(name, "ClientChange")) return keepSignal(new CSignal("ClientChange"));
  return nullptr;
}

void CFrame::onSchemeChanged() {
  CControl::onSchemeChanged();
  for (int i = 0; i < mChildren.getCount(); ++i) mChildren.at(i)->onSchemeChanged();
}

void CFrame::onLookChanged() {
  CControl::onLookChanged();
  if (mCurrentLook) setBorder(mCurrentLook->getBorder());
}

void CFrame::addChild(CControl* control) {
  if (!control || !mChildren.add(control)) return;
  if (!mLayoutOrder.add(control)) mChildren.remove(control);
}

void CFrame::removeChild(CControl* control) {
  mChildren.remove(control);
  mLayoutOrder.remove(control);
}

void CFrame::setBorder(const CMargins& margins) {
  if (margins == mBorder) return;
  mBorder = margins;
  relayout(nullptr);
}

void CFrame::sortLayoutOrder() {
  // Insertion sort: stable, and the lists are short.
  CLayoutItem** items = mLayoutOrder.items();
  for (int i = 1; i < mLayoutOrder.getCount(); ++i) {
    CLayoutItem* item = items[i];
    int j = i;
    for (; j > 0 && layoutOrder(item, items[j - 1]) < 0; --j) items[j] = items[j - 1];
    items[j] = item;
  }
}

CRect CFrame::startRect(const CLayoutItem* item) const {
  if (item) return item->getLayoutRect();
  return CRect(CPoint(mBorder.leftTop().width, mBorder.leftTop().height), mExtent - mBorder.size());
}

void CFrame::relayout(CLayoutItem* item) {
  sortLayoutOrder();
  int start = item ? mLayoutOrder.indexOf(item) : 0;
  if (start < 0) start = 0;
  if (mLayoutCursor != -1) {
    // The running pass will reach the item, or goes back to it.
    if (start >= mLayoutCursor) return;
    mClientRect = startRect(item);
    mLayoutCursor = start;
    return;
  }
  CRect before = mClientRect;
  mClientRect = startRect(item);
  mLayoutCursor = start;
  while (mLayoutCursor < mLayoutOrder.getCount()) {
    CLayoutItem* next = mLayoutOrder.at(mLayoutCursor++);
    next->layout(mClientRect);
  }
  mLayoutCursor = -1;
  if (!(mClientRect == before) && mCreated) {
    onClientChanged();
    emit("ClientChange");
  }
}

bool CFrame::overlaps(const CControl* control, const CControl* exclude) const {
  for (const CFrame* frame = this; frame; exclude = frame, frame = frame->mParent) {
    for (int i = 0; i < frame->mChildren.getCount(); ++i) {
      const CControl* child = frame->mChildren.at(i);
      if (child != exclude && child->getVisibleRect().intersects(control->getVisibleRect())) return true;
    }
  }
  return false;
}
