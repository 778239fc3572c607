/*
 * Places controls inside their parents, sends their painting to the form, fills them from
 * description nodes and ties them together by signals and handlers found by name. A control joins
 * its parent when constructed and gets its look in load() or create(). Changes of geometry go
 * through realign() to layout(), which derives origin and visible rectangle from the parent's, so
 * the parent has to be laid out first. Painting depends on that rectangle, since invalidate
 * requests stop where it is empty. Signals, handlers and an own look belong to the control, while
 * a look found in the scheme is only borrowed.
 */
#include "ui/control.h"

#include <cstring>

#include "core/description.h"
#include "core/description_registry.h"
#include "core/log.h"
#include "core/strings.h"
#include "core/timer.h"
#include "ui/form.h"
#include "ui/frame.h"
#include "ui/look.h"
#include "ui/look_registry.h"
#include "ui/signal.h"
#include "ui/ui_manager.h"

namespace {

// A node or template that includes itself, directly or through others, would
// recurse without end (and a template be copied at every step): includes nest at
// most this deep. Nodes that each include the next several times multiply without
// nesting deeper, so one outermost include loads at most so many in all. Once one is
// refused nothing more of the outermost include loads, so a node that includes
// itself twice costs no more than one that does once.
constexpr int kMaxIncludeDepth = 16;
constexpr int kMaxIncludesInOne = 4096;
// Shared by all controls, because the content of one include can create controls that include
// further nodes.
int sIncludeDepth = 0;
int sIncludeCount = 0;
bool sIncludeCut = false;

// The alignments that lay themselves out inside their own layout rectangle.
bool isFree(int align) { return align == alNone || align == alClient || align == alCenter; }

}  // namespace

// ---- CControl ----

CControl::CControl(CFrame* parent, int align) {
  mAlign = align;
  setUp(parent);
}

CControl::CControl(CFrame* parent, int16_t width, int16_t height, int align) {
  mAlign = align;
  mExtent.set(width, height);
  setUp(parent);
}

CControl::CControl(CFrame* parent, int16_t x, int16_t y, int16_t width, int16_t height) {
  setUp(parent);
  mTopLeft.set(x, y);
  mExtent.set(width, height);
}

CControl::CControl(CFrame* parent, const CDescriptionNode& node) {
  mName = node.name();
  const CDescriptionNode* classKey = node.findAttribute("Class");
  // A "Class" attribute takes precedence over the class of the node itself when the look is
  // searched.
  mClassName = classKey ? classKey->value(0) : node.className();
  setUp(parent);
}

void CControl::setUp(CFrame* parent) {
  if (!parent) return;
  mParent = parent;
  parent->addChild(this);
  mForm = parent->getForm();
  // realign() lays a free control out in this rectangle, so it needs a value before the parent's
  // first layout pass.
  mLayoutRect = parent->getClientRect();
}

CControl::~CControl() {
  // Hidden while the parent link still stands, so that the parent can repaint the spot and docked
  // siblings can take the room.
  if (mVisible && mParent) hide();
  if (mParent) mParent->removeChild(this);
  if (mForm && static_cast<CControl*>(mForm) != this) mForm->removeChild(this);
  mParent = nullptr;
  // A queued call that ran later would reach a deleted control.
  if (gUIManager) gUIManager->purgeQueuedCalls(this);
  killTimer();
  delete mOwnLook;
  mOwnLook = mCurrentLook = nullptr;
  for (int i = 0; i < mHandlers.getCount(); ++i) delete mHandlers.at(i);
  mHandlers.removeAll();
  // The default signal is also in mSignals, so it is only cleared here; deleting it as well would
  // free it twice.
  mDefaultSignal = nullptr;
  for (int i = 0; i < mSignals.getCount(); ++i) delete mSignals.at(i);
  mSignals.removeAll();
  // Leaving the selection link is the selectable part's own destructor.
}

// ---- virtual operations ----

void CControl::setAlign(int align) {
  if (align == mAlign) return;
  mAlign = align;
  if (mParent) mParent->relayout(nullptr);
}

// A docked control cuts its strip off `area`, and the next sibling gets what is left, so the order
// of the calls decides the result. From an area of 100 by 80 at (0,0), alTop with height 20 leaves
// 100 by 60 at (0,20); alLeft with width 30 then becomes 30 by 60 and leaves 70 by 60 at (30,20).
// mTopLeft is relative to the area the control was given.
void CControl::layout(CRect& area) {
  // alFrame items come first in a layout pass, so the free area is still the
  // parent's whole client rectangle.
  mLayoutRect = area;
  // A hidden control leaves `area` whole, so its siblings get its room, but it still records the
  // layout rectangle for show() and hide() to repaint.
  if (!mVisible) {
    mVisibleRect.clear();
    return;
  }
  CSize before = mExtent;
  switch (mAlign) {
    case alFrame:
      // Covers the client rectangle from its origin.
      mTopLeft.set(0, 0);
      mExtent = mLayoutRect.size();
      break;
    case alClient:
      mTopLeft.set(0, 0);
      mExtent = area.size();
      break;
    case alCenter:
      mTopLeft.set(geom::div(area.width() - mExtent.width, 2), geom::div(area.height() - mExtent.height, 2));
      break;
    case alTop:
      mTopLeft.set(0, 0);
      mExtent.width = area.width();
      area.topLeft().y = geom::add(area.top(), mExtent.height);
      area.setHeight(geom::sub(area.height(), mExtent.height));
      break;
    case alBottom:
      // Taken before the area shrinks: a height of 80 and an extent of 20 put the control at 60.
      mTopLeft.set(0, geom::sub(area.height(), mExtent.height));
      mExtent.width = area.width();
      area.setHeight(geom::sub(area.height(), mExtent.height));
      break;
    case alLeft:
      mTopLeft.set(0, 0);
      mExtent.height = area.height();
      area.topLeft().x = geom::add(area.left(), mExtent.width);
      area.setWidth(geom::sub(area.width(), mExtent.width));
      break;
    case alRight:
      mTopLeft.set(geom::sub(area.width(), mExtent.width), 0);
      mExtent.height = area.height();
      area.setWidth(geom::sub(area.width(), mExtent.width));
      break;
    default:
      break;
  }
  // The free area itself may go negative in a crowded frame; the Extent never does.
  mExtent.makeNonNegative();
  // With mTopLeft (5,5), a layout rectangle at (0,20), a parent origin of (10,10) and a scroll
  // offset of (0,8), the origin becomes (5,25) here and (15,27) after the shift.
  mOrigin = mTopLeft + mLayoutRect.topLeft();
  mVisibleRect = CRect(mOrigin, mExtent);
  if (mParent) {
    // The layout rectangle is in the parent's unscrolled coordinates and must clip before the
    // shift; the parent's visible rectangle is already shifted and must clip after it.
    if (mAlign == alNone || mAlign == alCenter) mVisibleRect &= mLayoutRect;
    CPoint shift = mParent->getOrigin() - mParent->getScrollOffset();
    mVisibleRect += shift;
    mOrigin += shift;
    mVisibleRect &= mParent->getVisibleRect();
  }
  // Comes last so that listeners find the final origin and visible rectangle; a mere move emits
  // nothing.
  if (!(mExtent == before)) {
    emit("Resize");
    onResize();
  }
}

// A free control affects no sibling and can be laid out alone. A docked one decides what room the
// others get, so the parent has to run the layout.
void CControl::realign() {
  if (isFree(mAlign)) {
    CRect area = mLayoutRect;
    layout(area);
  } else if (mParent) {
    mParent->relayout(this);
  }
}

void CControl::setCaption(const char* text) {
  if (text == mCaption || namesEqual(text, mCaption)) return;
  mCaption = text;
  onCaptionChanged();
}

void CControl::setBounds(const CPoint& topLeft, const CSize& extent) {
  if (extent.width < 0 || extent.height < 0) {
    // One negative side empties both: -5 by 40 becomes 0 by 0.
    setBounds(topLeft, CSize());
    return;
  }
  if (topLeft == mTopLeft && extent == mExtent) return;
  CSize before = mExtent;
  mTopLeft = topLeft;
  mExtent = extent;
  // Emitted here because layout() starts from the new extent and, for a control that keeps its
  // size, would see no change.
  if (!(mExtent == before)) {
    emit("Resize");
    onResize();
  }
  // Where it was, before the new layout moves it.
  if (mVisible && mParent) mParent->invalidateRect(mVisibleRect - mParent->getOrigin());
  realign();
  // A docked control's new size can move its siblings too, so repainting the control alone would
  // leave their old places on screen.
  if (isDocked() && mParent)
    mParent->invalidate();
  else
    invalidate();
}

bool CControl::isTransparent() const { return mCurrentLook && mCurrentLook->isTransparent(); }

CControl* CControl::findChild(const char* /*name*/, const char* /*className*/) const { return nullptr; }

CControl* CControl::findPart(const char* name, const char* layout) const {
  CControl* part = findChild(name, nullptr);
  if (!part) reportMissingPart(name, layout);
  return part;
}

void CControl::reportMissingPart(const char* name, const char* layout) const {
  logLine("%s: no part %s, left out", layout ? layout : mClassName ? mClassName : "Control", name ? name : "");
}

// Takes one segment at a time and hands the rest to the control it found: "Frame.Frame" asks the
// parent for "Frame" and so gives the grandparent. "Core" passes the whole rest to the manager as
// a form's name. The fixed words are tried before the names of ancestors. A segment that leads
// nowhere gives null.
CControl* CControl::resolvePath(const char* path) {
  if (!path) return nullptr;
  const char* dot = std::strchr(path, '.');
  if (!dot) {
    if (namesEqual(path, "Frame")) return mParent;
    if (namesEqual(path, "Form")) return mForm;
    if (namesEqual(path, "Self")) return this;
    return findAncestor(path, std::strlen(path));
  }
  size_t length = size_t(dot - path);
  const char* rest = dot + 1;
  if (headEquals(path, length, "Frame") && mParent) return mParent->resolvePath(rest);
  if (headEquals(path, length, "Form") && mForm) return mForm->resolvePath(rest);
  if (headEquals(path, length, "Core")) return gUIManager ? gUIManager->findForm(rest) : nullptr;
  CControl* ancestor = findAncestor(path, length);
  return ancestor ? ancestor->resolvePath(rest) : nullptr;
}

// The nearest ancestor wins when names repeat. The length is passed because the name may be a
// segment inside a longer path, with no terminator of its own.
CControl* CControl::findAncestor(const char* name, size_t length) const {
  for (CControl* up = mParent; up; up = up->mParent)
    if (headEquals(name, length, up->mName)) return up;
  return nullptr;
}

void CControl::collectDescendants(CPtrList<CControl>& /*list*/, const char* /*className*/,
                                  bool /*recursive*/) const {}

void CControl::show() {
  if (mVisible) return;
  // Set before realign(), since layout() gives a hidden control an empty visible rectangle and the
  // repaint below would then be dropped.
  mVisible = 1;
  emit("Show");
  realign();
  onShow();
  // A docked control has pushed its later siblings aside. They all lie in the area it was given,
  // so that whole area is repainted, not just the control.
  if (!isDocked())
    invalidate();
  else if (mParent)
    mParent->invalidateRect(mLayoutRect);
}

void CControl::hide() {
  if (!mVisible) return;
  mVisible = 0;
  emit("Hide");
  onHide();
  if (!isDocked()) {
    // Hidden now, so the parent repaints where the control was.
    invalidate();
    // Only after the repaint request: layout() empties the visible rectangle of a hidden control,
    // and invalidate() needs the old one to know where it stood.
    realign();
  } else {
    realign();
    if (mParent) mParent->invalidateRect(mLayoutRect);
  }
}

void CControl::paintRect(const CRect& rect) {
  if (mVisible && !rect.isEmpty() && mForm) mForm->paintControl(this, rect);
}

void CControl::paintAll() { paintRect(CRect(CPoint(), mExtent)); }

void CControl::invalidateRect(const CRect& rect) {
  if (mVisibleRect.isEmpty() || !mVisible || rect.isEmpty()) return;
  // The parent's question leaves out the parent, not this control, whose own visible
  // rectangle therefore always counts: every request climbs to the form.
  if (mParent &&
      (isTransparent() || (mForm && mForm->isTransparent()) || mParent->overlaps(this, mParent))) {
    // From the control's coordinates to the parent's, by the same terms as in layout(). A
    // rectangle at (2,3) with mTopLeft (5,5), scroll offset (0,8) and a layout rectangle at (0,20)
    // arrives at (7,20).
    mParent->invalidateRect(rect + mTopLeft - mParent->getScrollOffset() + mLayoutRect.topLeft());
    return;
  }
  CRect area = rect & CRect(CPoint(), mExtent);
  if (mForm && !area.isEmpty()) mForm->addPendingPaint(this, area);
}

void CControl::invalidate() {
  if (mVisibleRect.isEmpty()) return;
  // A hidden control can still ask for its old place to be repainted, which hide() relies on; its
  // own invalidateRect() would refuse, so the request goes to the parent.
  if (mVisible)
    invalidateRect(CRect(CPoint(), mExtent));
  else if (mParent)
    mParent->invalidateRect(mVisibleRect - mParent->getOrigin());
}

void CControl::refreshRect(const CRect& rect) {
  invalidateRect(rect);
  update();
}

void CControl::refresh() { refreshRect(CRect(CPoint(), mExtent)); }

void CControl::update() {
  if (mForm) mForm->paintPendingFor(this);
}

void CControl::load(const CDescriptionNode& node) {
  // The look comes first, so that a "Look" attribute in the content can derive from it. mCreated
  // is set last: until then setClassName() only stores the name, and no look is applied for it
  // during loading.
  applyLook();
  loadPlacement(node);
  loadContent(node);
  mCreated = 1;
}

void CControl::create() {
  applyLook();
  mCreated = 1;
}

void CControl::loadPlacement(const CDescriptionNode& node) {
  int count = node.valueCount();
  // The number of values decides their meaning: four or more are left, top, width and height; two
  // or three are width, height and an optional alignment; one is an alignment; none fills the
  // parent. The first case leaves the alignment as it was.
  if (count >= 4) {
    setBounds(CPoint(node.scaledValue(0), node.scaledValue(1)), CSize(node.scaledValue(2), node.scaledValue(3)));
  } else if (count >= 2) {
    setExtent(CSize(node.scaledValue(0), node.scaledValue(1)));
    setAlign(node.alignValue(2, alNone));
  } else if (count == 1) {
    setAlign(node.alignValue(0, alNone));
  } else {
    setAlign(alClient);
  }
}

void CControl::clearLists() {
  mSignals.compact();
  mHandlers.compact();
}

// Called when a lookup finds no signal of that name, so a signal exists only once somebody has
// asked for it. An unknown name gives null and the connection is not made.
CSignal* CControl::createSignal(const char* name) {
  if (namesEqual(name, "Default")) return getDefaultSignal();
  static const char* const kBuiltIn[] = {"Show", "Hide", "Resize", "Select"};
  for (const char* builtIn : kBuiltIn)
    if (namesEqual(name, builtIn)) return keepSignal(new CSignal(builtIn));
  return nullptr;
}

CHandler* CControl::createHandler(const char* name) {
  if (namesEqual(name, "Show")) return keepHandler(CMethodHandler::bind<&CControl::show>("Show", this));
  if (namesEqual(name, "Hide")) return keepHandler(CMethodHandler::bind<&CControl::hide>("Hide", this));
  if (namesEqual(name, "Invalidate")) return keepHandler(CMethodHandler::bind<&CControl::Invalidate>("Invalidate", this));
  if (namesEqual(name, "Refresh")) return keepHandler(CMethodHandler::bind<&CControl::Refresh>("Refresh", this));
  return nullptr;
}

bool CControl::loadChild(const CDescriptionNode& node) {
  if (!namesEqual(node.name(), "Include")) return false;
  loadInclude(node);
  return true;
}

void CControl::loadInclude(const CDescriptionNode& node) {
  if (!gDescriptionRegistry || sIncludeCut) return;
  // Without a class of its own: a node by name (value 0) and class (value 1).
  // With one: the template of that name, copied with its formal values (its own)
  // replaced by the actual ones (the Include's), and the copy kept by the registry.
  bool fromTemplate = node.className() && !node.classIsName();
  const char* name = fromTemplate ? node.className() : node.value(0);
  // The outermost include runs at depth 0, so sixteen can be open at once and the seventeenth is
  // refused.
  if (sIncludeDepth >= kMaxIncludeDepth) {
    logLine("Include of %s nested more than %d deep: not loaded", name ? name : "", kMaxIncludeDepth);
    sIncludeCut = true;
    return;
  }
  if (sIncludeCount >= kMaxIncludesInOne) {
    logLine("Include of %s beyond %d includes in one: not loaded", name ? name : "", kMaxIncludesInOne);
    sIncludeCut = true;
    return;
  }
  const CDescriptionNode* content = nullptr;
  if (!fromTemplate) {
    content = gDescriptionRegistry->findNodeOrDefault(name, node.value(1));
  } else {
    const CDescriptionNode* found = gDescriptionRegistry->findNode(name);
    if (!found) return;
    CSubstitutionList substitutions;
    // Pairs values by position: a template with the values A and B, included with 10 and 20, is
    // copied with 10 for A and 20 for B. Formal values beyond the actual ones stay as they are.
    for (int i = 0; i < node.valueCount(); ++i)
      if (!substitutions.add(found->value(i), node.value(i))) return;
    CDescriptionNode* copy = new CDescriptionNode(*found, substitutions);
    if (!gDescriptionRegistry->addNode(copy)) return;
    content = copy;
  }
  ++sIncludeDepth;
  ++sIncludeCount;
  loadContent(*content);
  // Both refusals above can only happen inside a running include, because the count is back at 0
  // when none is open. The outermost one therefore always gets here and clears the flag for the
  // next.
  if (--sIncludeDepth == 0) {
    sIncludeCount = 0;
    sIncludeCut = false;
  }
}

// The geometry keys write the fields directly, without a layout, a repaint or a "Resize"; the
// values count from the next layout() on. "Disabled", "Selected" and "Hidden" work by being
// present, whatever value they carry.
bool CControl::loadProperty(const CDescriptionNode& node) {
  const char* key = node.name();
  if (namesEqual(key, "TopLeft")) {
    mTopLeft.set(node.scaledValue(0), node.scaledValue(1));
  } else if (namesEqual(key, "Extent")) {
    mExtent.parse(node);
    mExtent.makeNonNegative();
  } else if (namesEqual(key, "Left")) {
    mTopLeft.x = node.scaledValue(0);
  } else if (namesEqual(key, "Top")) {
    mTopLeft.y = node.scaledValue(0);
  } else if (namesEqual(key, "Width")) {
    mExtent.width = node.scaledValue(0);
    mExtent.makeNonNegative();
  } else if (namesEqual(key, "Height")) {
    mExtent.height = node.scaledValue(0);
    mExtent.makeNonNegative();
  } else if (namesEqual(key, "Align")) {
    mAlign = node.alignValue(0, alNone);
  } else if (namesEqual(key, "Disabled")) {
    mEnabled = 0;
  } else if (namesEqual(key, "Selected")) {
    select();
  } else if (namesEqual(key, "Hidden")) {
    mVisible = 0;
  } else if (namesEqual(key, "Caption")) {
    mCaption = node.value(0);
  } else if (namesEqual(key, "Look")) {
    loadLook(node);
  } else if (namesEqual(key, "Connect")) {
    loadConnect(node);
    // The connection is made, yet the node is reported as not taken, so an override that asks this
    // method first still gets to see it.
    return false;
  } else {
    return false;
  }
  return true;
}

void CControl::loadLook(const CDescriptionNode& node) {
  if (!gLookRegistry) return;
  // Derives a new look owned by this control, so the scheme's look, which other controls of the
  // class may use, is not altered.
  CLook* made = mCurrentLook ? gLookRegistry->deriveLook(mCurrentLook, node)
                             : gLookRegistry->createLook(mForm ? mForm->getScheme() : nullptr, node);
  if (!made) return;
  // A second own look derives from the first, which goes only now.
  delete mOwnLook;
  mOwnLook = mCurrentLook = made;
  onLookChanged();
}

// One value connects a handler to the default signal: "Form.Hide" makes it hide the form. Two
// values name the signal and then the handler. Paths are resolved right here, so the target must
// exist by now; if one is not found, nothing is connected.
void CControl::loadConnect(const CDescriptionNode& node) {
  if (node.valueCount() == 1) {
    CHandler* handler = findHandler(node.value(0));
    if (handler) connectDefault(handler);
  } else if (node.valueCount() == 2) {
    CSignal* signal = findSignal(node.value(0));
    CHandler* handler = signal ? findHandler(node.value(1)) : nullptr;
    if (handler) signal->connect(handler);
  }
}

void CControl::paint() {
  if (!mCurrentLook) return;
  mCurrentLook->apply(*this);
  mCurrentLook->draw(*this);
}

bool CControl::penDown(const CPenEvent& /*event*/) {
  // Without a selection link a tap selects nothing, and a tap on the control already selected is
  // left for others to take.
  if (!getLink() || !mEnabled || mSelected) return false;
  select();
  return true;
}

// ---- selectable ----

void CControl::setSelected(bool flag) {
  if (uint8_t(flag) == mSelected) return;
  // Changed before the signal goes out, so that a listener reads the new state.
  mSelected = flag;
  invalidate();
  emit("Select");
}

void CControl::select() {
  // A linked control goes through the group's selection; without a link there is no group to
  // consult and the flag is set directly.
  if (getLink())
    CSelectable::select();
  else
    setSelected(true);
}

// ---- geometry and flags ----

bool CControl::nameEquals(const char* text) const { return namesEqual(mName, text); }

void CControl::setClassName(const char* text) {
  mClassName = text;
  if (mCreated) applyLook();
}

bool CControl::classNameEquals(const char* text) const { return namesEqual(mClassName, text); }

CRect CControl::getScreenRect() const { return mForm ? mVisibleRect + mForm->getTopLeft() : mVisibleRect; }

bool CControl::isShowing(bool withParents) const {
  if (!mVisible) return false;
  if (withParents)
    for (const CControl* up = mParent; up; up = up->mParent)
      if (!up->mVisible) return false;
  return true;
}

bool CControl::isEnabled(bool withParents) const {
  if (!mEnabled) return false;
  if (withParents)
    for (const CControl* up = mParent; up; up = up->mParent)
      if (!up->mEnabled) return false;
  return true;
}

void CControl::scrollIntoView() {
  if (!mParent) return;
  const CMargins& border = mParent->getBorder();
  // The origin already includes the current scroll offset, so this is where the control is shown
  // now, and the corrections below are added to that offset. Shown at 90 with height 20 in an
  // inner height of 100, it overflows by 10 and the view scrolls 10 further; shown at -5, it
  // scrolls back by 5. The sums are in 32 bits until the final cast.
  const CPoint offset = mOrigin - mParent->getOrigin() - CPoint(border.leftTop().width, border.leftTop().height);
  const int32_t overflowX = int32_t(offset.x) + mExtent.width - (mParent->getWidth() - border.horizontal());
  const int32_t overflowY = int32_t(offset.y) + mExtent.height - (mParent->getHeight() - border.vertical());
  int32_t x = mParent->getScrollOffset().x, y = mParent->getScrollOffset().y;
  if (offset.x < 0) x += offset.x;
  if (overflowX > 0) x += overflowX;
  if (offset.y < 0) y += offset.y;
  if (overflowY > 0) y += overflowY;
  mParent->setScrollOffset(CPoint(int16_t(x), int16_t(y)));
}

void CControl::setEnabled(bool flag) {
  if (uint8_t(flag) == mEnabled) return;
  mEnabled = flag;
  onEnabledChanged();
}

// ---- looks ----

void CControl::applyLook() {
  if (!mForm || !mForm->getScheme()) return;
  // An own look wins over the scheme's, so a later change of class name has no effect on a control
  // that has one.
  CLook* look = mOwnLook ? mOwnLook : mForm->getScheme()->findLook(mClassName);
  if (look == mCurrentLook) return;
  mCurrentLook = look;
  realign();
  onLookChanged();
}

// ---- loading ----

void CControl::loadContent(const CDescriptionNode& node) {
  // Attributes go before children, so a child is created when its parent already has its own
  // properties and look.
  for (int i = 0; i < node.attributeCount(); ++i) loadProperty(*node.attributeAt(i));
  for (int i = 0; i < node.childCount(); ++i) loadChild(*node.childAt(i));
}

void CControl::loadFrom(const char* name) {
  if (!gDescriptionRegistry) return;
  loadContent(*gDescriptionRegistry->findNodeOrDefault(name ? name : mName));
}

// ---- signals and handlers ----

CSignal* CControl::keepSignal(CSignal* signal) {
  // The list takes ownership. If it cannot, the object is deleted here and null returned, so
  // callers can pass a fresh object straight in; keepHandler() does the same.
  if (signal && !mSignals.add(signal)) {
    delete signal;
    return nullptr;
  }
  return signal;
}

CHandler* CControl::keepHandler(CHandler* handler) {
  if (handler && !mHandlers.add(handler)) {
    delete handler;
    return nullptr;
  }
  return handler;
}

CSignal* CControl::getDefaultSignal() {
  if (!mDefaultSignal) mDefaultSignal = keepSignal(new CSignal("Default"));
  return mDefaultSignal;
}

CControl* CControl::resolveHead(const char* path, const char*& last) {
  // Splits at the last dot: "Frame.Form.Hide" gives the head "Frame.Form" and leaves `last` at
  // "Hide". That pointer leads into the caller's path, not into a copy.
  const char* dot = std::strrchr(path, '.');
  if (!dot) return nullptr;
  last = dot + 1;
  CString head(path, int(dot - path));
  return head.isNull() ? nullptr : resolvePath(head.c_str());
}

CSignal* CControl::findSignal(const char* path) {
  if (!path) return getDefaultSignal();
  const char* last = path;
  if (std::strchr(path, '.')) {
    CControl* owner = resolveHead(path, last);
    return owner ? owner->findSignal(last) : nullptr;
  }
  for (int i = 0; i < mSignals.getCount(); ++i)
    if (mSignals.at(i)->nameEquals(path)) return mSignals.at(i);
  // Creates the signal on its first lookup, so this is not a mere question: asking for a known
  // name leaves a signal behind.
  return createSignal(path);
}

CHandler* CControl::findHandler(const char* path) {
  if (!path) return nullptr;
  const char* last = path;
  if (std::strchr(path, '.')) {
    CControl* owner = resolveHead(path, last);
    return owner ? owner->findHandler(last) : nullptr;
  }
  for (int i = 0; i < mHandlers.getCount(); ++i)
    if (mHandlers.at(i)->nameEquals(path)) return mHandlers.at(i);
  return createHandler(path);
}

bool CControl::emit(const char* name, void* argument) {
  CSignal* signal = nullptr;
  if (!name) {
    // Looks only among the signals that exist and creates none, so emitting something nobody ever
    // looked up does nothing and returns false.
    signal = mDefaultSignal;
  } else {
    for (int i = 0; i < mSignals.getCount() && !signal; ++i)
      if (mSignals.at(i)->nameEquals(name)) signal = mSignals.at(i);
  }
  return signal && signal->emit(argument);
}

void CControl::connectDefault(CHandler* handler) {
  CSignal* signal = getDefaultSignal();
  if (signal) signal->connect(handler);
}

bool CControl::connect(const char* signalPath, CHandler* handler) {
  CSignal* signal = findSignal(signalPath);
  if (!signal) return false;
  signal->connect(handler);
  return true;
}

void CControl::addHandler(CHandler* handler) { keepHandler(handler); }

// ---- timer ----

void CControl::setTimer(uint32_t period) {
  // A control has at most one timer; a repeated call only changes its period, so it can be made
  // freely, as on every caret move in a console.
  if (mTimer) {
    mTimer->setPeriod(period);
    return;
  }
  mTimer = new CCallbackTimer(period, true, [](void* self) { static_cast<CControl*>(self)->onTimer(); }, this);
}

void CControl::killTimer() {
  if (!mTimer) return;
  // A tick that holds the timer meanwhile finds it stopped and leaves the control alone.
  mTimer->stopAndRelease();
  mTimer = nullptr;
}
