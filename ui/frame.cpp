/*
 * Keeps child controls and spaces in a list each, and both together in one layout order, along
 * which a pass hands mClientRect from item to item. Changes of border, scroll offset and child
 * order all end in relayout. Its cursor, mLayoutCursor, is -1 when idle and otherwise the index of
 * the next item, so removals and nested requests steer the running pass by moving it. A pass that
 * leaves another client rectangle may notify listeners and resize the frame, which can start the
 * next pass. Painting walks the child list from the bottom and pen-downs walk it from the top,
 * while path lookups can also climb through mParent.
 */
#include "ui/frame.h"

#include <cstring>

#include "core/description.h"
#include "core/strings.h"
#include "core/system_event.h"
#include "ui/form.h"
#include "ui/look.h"
#include "ui/signal.h"
#include "ui/space.h"
#include "ui/ui_manager.h"

namespace {

// Negative when `a` is laid out before `b`.
int layoutOrder(const CLayoutItem* a, const CLayoutItem* b) {
  int alignA = a->getAlign(), alignB = b->getAlign();
  // Two alFrame items compare equal whatever their ids, so the stable sort leaves them in the
  // order they already had.
  if (alignA == alFrame) return alignB == alFrame ? 0 : -1;
  if (alignB == alFrame) return 1;
  bool freeA = alignA == alNone || alignA == alCenter, freeB = alignB == alNone || alignB == alCenter;
  if (freeA != freeB) return freeA ? 1 : -1;
  if (!freeA && (alignA == alClient) != (alignB == alClient)) return alignA == alClient ? 1 : -1;
  if (a->getId() == b->getId()) return 0;
  return a->getId() < b->getId() ? -1 : 1;
}

}  // namespace

// ---- CFrame ----

CFrame::CFrame(CFrame* parent, int align) : CControl(parent, align) {}
CFrame::CFrame(CFrame* parent, int16_t width, int16_t height, int align) : CControl(parent, width, height, align) {}
CFrame::CFrame(CFrame* parent, int16_t x, int16_t y, int16_t width, int16_t height)
    : CControl(parent, x, y, width, height) {}
CFrame::CFrame(CFrame* parent, const CDescriptionNode& node) : CControl(parent, node) {}

CFrame::~CFrame() {
  for (int i = 0; i < mChildren.getCount(); ++i) {
    CControl* child = mChildren.at(i);
    // With the parent links cut before the first delete, no child or space can reach this
    // half-destroyed frame through mParent. The loops below therefore take each item off the lists
    // themselves.
    child->mParent = nullptr;
    if (!mForm) child->mForm = nullptr;
  }
  for (int i = 0; i < mSpaces.getCount(); ++i) mSpaces.at(i)->mParent = nullptr;
  mPenChild = nullptr;
  while (mSpaces.getCount()) {
    CSpace* space = mSpaces.removeAt(0);
    mLayoutOrder.remove(space);
    delete space;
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

void CFrame::clearLists() {
  CControl::clearLists();
  mChildren.compact();
  mSpaces.compact();
  mLayoutOrder.compact();
}

void CFrame::setForm(CForm* form) {
  // An unchanged form ends the walk here, so the children are not visited; they are expected to
  // hold the same form as their frame already.
  if (form == mForm) return;
  CControl::setForm(form);
  for (int i = 0; i < mChildren.getCount(); ++i) mChildren.at(i)->setForm(form);
}

CSignal* CFrame::createSignal(const char* name) {
  CSignal* signal = CControl::createSignal(name);
  if (signal || !name) return signal;
  if (namesEqual(name, "Scroll")) return keepSignal(new CSignal("Scroll"));
  if (namesEqual(name, "ClientChange")) return keepSignal(new CSignal("ClientChange"));
  return nullptr;
}

void CFrame::onSchemeChanged() {
  CControl::onSchemeChanged();
  for (int i = 0; i < mChildren.getCount(); ++i) mChildren.at(i)->onSchemeChanged();
}

void CFrame::onLookChanged() {
  CControl::onLookChanged();
  // Without a look the last border stays. An equal border causes no layout, since setBorder
  // returns early.
  if (mCurrentLook) setBorder(mCurrentLook->getBorder());
}

void CFrame::addChild(CControl* control) {
  if (!control || !mChildren.add(control)) return;
  // A child is in both lists or in neither: if the layout order does not take it, it leaves the
  // children again. Adding alone lays nothing out.
  if (!mLayoutOrder.add(control)) mChildren.remove(control);
}

void CFrame::removeChild(CControl* control) {
  mChildren.remove(control);
  leaveLayout(control);
  // Later pen events would otherwise go to a control that no longer belongs to the frame.
  if (control == mPenChild) mPenChild = nullptr;
}

void CFrame::leaveLayout(CLayoutItem* item) {
  int index = mLayoutOrder.indexOf(item);
  if (index < 0) return;
  mLayoutOrder.removeAt(index);
  // An item that goes during a pass must not make the pass skip the one after it.
  if (mLayoutCursor > index) --mLayoutCursor;
}

// ---- children ----

void CFrame::addSpace(CSpace* space) {
  if (!space || !mSpaces.add(space)) return;
  if (!mLayoutOrder.add(space)) mSpaces.remove(space);
}

void CFrame::removeSpace(CSpace* space) {
  mSpaces.remove(space);
  leaveLayout(space);
}

void CFrame::moveChild(CControl* child, int index) {
  if (index < 0 || index >= mChildren.getCount()) return;
  int from = mChildren.indexOf(child);
  if (from < 0 || from == index) return;
  // A hidden child moves without coming into view.
  bool wasVisible = child->mVisible != 0;
  child->hide();
  mChildren.move(from, index);
  relayout(nullptr);
  if (wasVisible) child->show();
}

void CFrame::deleteChildren() {
  // Each deletion takes the item off the lists itself; taking the next one from the
  // live list never meets one that an earlier deletion took along. The last one
  // first, so the lists need not close up, and the layout once, after all of them.
  holdLayout();
  while (mChildren.getCount()) delete mChildren.at(mChildren.getCount() - 1);
  while (mSpaces.getCount()) delete mSpaces.at(mSpaces.getCount() - 1);
  mLayoutOrder.removeAll();
  // Clearing the due flag keeps releaseLayout from running a pass of its own just before realign.
  mLayoutDue = 0;
  releaseLayout();
  realign();
}

void CFrame::releaseLayout() {
  // A release without a hold is ignored, so the count cannot wrap below zero. With two holds and
  // several requests in between, the first release only lowers the count to 1; the second runs a
  // single pass from the start, whichever items were asked for.
  if (mLayoutHold == 0 || --mLayoutHold != 0 || !mLayoutDue) return;
  mLayoutDue = 0;
  relayout(nullptr);
}

// ---- layout ----

void CFrame::setBorder(const CMargins& margins) {
  if (margins == mBorder) return;
  mBorder = margins;
  relayout(nullptr);
}

void CFrame::setScrollOffset(const CPoint& point) {
  if (point == mScrollOffset) return;
  mScrollOffset = point;
  relayout(nullptr);
  invalidate();
  if (mCreated) emit("Scroll");
}

void CFrame::sortLayoutOrder() {
  // Insertion sort: stable, and the lists are short.
  CLayoutItem** items = mLayoutOrder.items();
  for (int i = 1; i < mLayoutOrder.getCount(); ++i) {
    CLayoutItem* item = items[i];
    int j = i;
    // Only a strictly smaller item moves forward; letting equal ones pass would break the
    // stability that layoutOrder's zero results rely on.
    for (; j > 0 && layoutOrder(item, items[j - 1]) < 0; --j) items[j] = items[j - 1];
    items[j] = item;
  }
}

CRect CFrame::startRect(const CLayoutItem* item) const {
  if (item) return item->getLayoutRect();
  // With an extent of 100 by 60 and a border of 2 on each side, the first item is handed the
  // rectangle at (2, 2) of 96 by 56.
  return CRect(CPoint(mBorder.leftTop().width, mBorder.leftTop().height), mExtent - mBorder.size());
}

void CFrame::relayout(CLayoutItem* item) {
  if (mLayoutHold) {
    mLayoutDue = 1;
    return;
  }
  sortLayoutOrder();
  int start = item ? mLayoutOrder.indexOf(item) : 0;
  if (start < 0) {
    // Not one of this frame's items: the whole frame.
    item = nullptr;
    start = 0;
  }
  if (mLayoutCursor != -1) {
    // The running pass will reach the item, or goes back to it.
    if (start >= mLayoutCursor) return;
    mClientRect = startRect(item);
    mLayoutCursor = start;
    return;
  }
  // Taken before the start rectangle overwrites it, so the comparison after the loop is between
  // the results of two whole passes, not with the starting area.
  CRect before = mClientRect;
  mClientRect = startRect(item);
  mLayoutCursor = start;
  while (mLayoutCursor < mLayoutOrder.getCount()) {
    CLayoutItem* next = mLayoutOrder.at(mLayoutCursor++);
    next->layout(mClientRect);
  }
  // Must come before the notifications and the resize: a relayout they cause would otherwise take
  // the finished pass for a running one and only move its cursor, with no loop left to follow it.
  mLayoutCursor = -1;
  // This return also ends the NoClient cycle: once a resize leads to a pass with the same client
  // rectangle, no further resize follows.
  if (mClientRect == before) return;
  if (mCreated) {
    onClientChanged();
    emit("ClientChange");
  }
  if (mNoClient) shrinkToItems();
}

void CFrame::shrinkToItems() {
  const CSize& client = mClientRect.size();
  switch (mAlign) {
    case alNone:
      // The client rectangle is what the items left over, so it is taken off the extent: a height
      // of 100 with 30 left becomes 70, and an overfilled one with -10 left becomes 110. Docked
      // frames change only the dimension across their side, and alignments under default keep
      // their size.
      setExtent(CSize(geom::sub(mExtent.width, client.width), geom::sub(mExtent.height, client.height)));
      break;
    case alTop:
    case alBottom:
      setHeight(geom::sub(mExtent.height, client.height));
      break;
    case alLeft:
    case alRight:
      setWidth(geom::sub(mExtent.width, client.width));
      break;
    default:
      break;
  }
}

bool CFrame::overlaps(const CControl* control, const CControl* exclude) const {
  // One level up, the frame just searched becomes the excluded child, since it holds the control
  // and would count as covering it. For the same reason a caller asking about a direct child
  // passes that child as `exclude`. Z-order is not considered: siblings beneath the control count
  // too.
  for (const CFrame* frame = this; frame; exclude = frame, frame = frame->mParent) {
    for (int i = 0; i < frame->mChildren.getCount(); ++i) {
      const CControl* child = frame->mChildren.at(i);
      if (child != exclude && child->getVisibleRect().intersects(control->getVisibleRect())) return true;
    }
  }
  return false;
}

// ---- paths ----

CControl* CFrame::childNamed(const char* name, size_t length) const {
  for (int i = 0; i < mChildren.getCount(); ++i) {
    CControl* child = mChildren.at(i);
    const char* own = child->getName();
    // The terminator check rejects longer names: "Butt" with length 4 matches the first four
    // letters of "Button", but own[4] is 'o'. It reads within the name, because a shorter one
    // already fails in strncmp. The comparison is case-sensitive.
    if (own && std::strncmp(own, name, length) == 0 && own[length] == 0) return child;
  }
  return nullptr;
}

CControl* CFrame::findChild(const char* name, const char* className) const {
  if (!name) return nullptr;
  for (int i = 0; i < mChildren.getCount(); ++i) {
    CControl* child = mChildren.at(i);
    if (child->nameEquals(name) && (!className || child->classNameEquals(className))) return child;
  }
  for (int i = 0; i < mChildren.getCount(); ++i)
    if (CControl* found = mChildren.at(i)->findChild(name, className)) return found;
  return nullptr;
}

CControl* CFrame::resolvePath(const char* path) {
  if (!path) return nullptr;
  const char* dot = std::strchr(path, '.');
  if (!dot) {
    if (namesEqual(path, "Frame")) return mParent;
    if (namesEqual(path, "Form")) return mForm;
    if (namesEqual(path, "Self")) return this;
    if (CControl* child = childNamed(path, std::strlen(path))) return child;
    for (CFrame* up = mParent; up; up = up->mParent)
      if (up->nameEquals(path)) return up;
    return nullptr;
  }
  size_t length = size_t(dot - path);
  const char* rest = dot + 1;
  // For "Frame.ok" the length is 5 and the parent resolves "ok". Without a parent the name falls
  // through and is looked up as a child called "Frame"; "Form" behaves alike. "Self" has no
  // special meaning in a dotted path.
  if (headEquals(path, length, "Frame") && mParent) return mParent->resolvePath(rest);
  if (headEquals(path, length, "Form") && mForm) return mForm->resolvePath(rest);
  if (headEquals(path, length, "*")) {
    for (int i = 0; i < mChildren.getCount(); ++i)
      if (CControl* found = mChildren.at(i)->resolvePath(rest)) return found;
    return nullptr;
  }
  // Only the first child of that name is asked, even when a later one would answer.
  CControl* child = childNamed(path, length);
  return child ? child->resolvePath(rest) : nullptr;
}

void CFrame::collectDescendants(CPtrList<CControl>& list, const char* className, bool recursive) const {
  for (int i = 0; i < mChildren.getCount(); ++i) {
    CControl* child = mChildren.at(i);
    if (!className || child->classNameEquals(className)) list.add(child);
    // The search goes below a child even when its own class did not match.
    if (recursive) child->collectDescendants(list, className, true);
  }
}

// ---- pen ----

bool CFrame::penDown(const CPenEvent& event) {
  // The result is ignored: the frame itself never claims the pen. When no child takes it, the
  // frame returns false and its parent goes on to the siblings beneath.
  CControl::penDown(event);
  // A disabled child is offered the pen like any other; it declines by itself.
  for (int i = mChildren.getCount() - 1; i >= 0; --i) {
    CControl* child = mChildren.at(i);
    if (!child || !child->mVisible || !child->getScreenRect().contains(event.position())) continue;
    if (child->penDown(event)) {
      mPenChild = child;
      return true;
    }
  }
  mPenChild = nullptr;
  return false;
}

// A pen-up does not clear mPenChild, so a tap or double tap delivered afterwards still finds the
// child. It lasts until the next pen-down, a cancel or the child's removal.
bool CFrame::penUp(const CPenEvent& event) { return mPenChild && mPenChild->penUp(event); }
bool CFrame::penMove(const CPenEvent& event) { return mPenChild && mPenChild->penMove(event); }
bool CFrame::tap(const CPoint& point) { return mPenChild && mPenChild->tap(point); }
bool CFrame::doubleTap(const CPenEvent& event) { return mPenChild && mPenChild->doubleTap(event); }
bool CFrame::hold(const CPoint& point) { return mPenChild && mPenChild->hold(point); }
bool CFrame::dragStart(const CPenEvent& event) { return mPenChild && mPenChild->dragStart(event); }

void CFrame::penCancel() {
  CControl* child = mPenChild;
  // Cleared before the call, so nothing the child does while cancelling can route further pen
  // events back to it.
  mPenChild = nullptr;
  if (child) child->penCancel();
}

// ---- painting ----

void CFrame::paintRect(const CRect& rect) {
  if (!mVisible || rect.isEmpty()) return;
  // The same pointer serves both lock and unlock, which keeps the form's lock count balanced even
  // if mForm changes during painting.
  CForm* form = mForm;
  if (form) form->lockPaint();
  CControl::paintRect(rect);
  for (int i = 0; i < mChildren.getCount(); ++i) {
    CControl* child = mChildren.at(i);
    // Adding mOrigin gives form coordinates, and subtracting the child's origin gives the child's
    // own. With origins (10, 20) and (15, 40), the point (8, 25) becomes (18, 45) and then (3, 5).
    child->paintRect(rect + mOrigin - child->getOrigin());
  }
  // Without force, a nested frame only lowers the lock; the copy to the screen happens when the
  // outermost frame brings it to zero.
  if (form) form->unlockPaint((rect + mOrigin) & mVisibleRect, false);
}

// ---- loading ----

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

bool CFrame::loadChild(const CDescriptionNode& node) {
  if (CControl::loadChild(node)) return true;
  // The pointer is not kept here: the space gets the frame through its constructor and belongs to
  // it from then on.
  if (node.hasClass("Space")) return new CSpace(this, node) != nullptr;
  // Any other node names a control class; one that names none is skipped.
  return gUIManager && gUIManager->createControl(this, node) != nullptr;
}

bool CFrame::loadProperty(const CDescriptionNode& node) {
  if (CControl::loadProperty(node)) return true;
  const char* key = node.name();
  if (namesEqual(key, "NoClient")) {
    // A bare "NoClient" without a value counts as true. Only the flag is set here; it takes effect
    // at the next pass that changes the client rectangle.
    mNoClient = node.valueCount() == 0 || node.boolValue(0);
  } else if (namesEqual(key, "Border")) {
    // Parsing starts from the present border, which may have come from the look, rather than from
    // empty margins.
    CMargins margins = mBorder;
    margins.parse(node);
    setBorder(margins);
  } else {
    return false;
  }
  return true;
}
