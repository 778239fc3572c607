/*
 * Keeps a frame's scroll offset and a bar's position in step, in both directions. UpdateScrollBar
 * measures the docked children and spaces and sets the bar's range, page and position; SyncScroll
 * turns the bar's position back into an offset. setUpFrame makes the handlers that tie both to
 * signals, so it has to run before setScrollBar looks up SyncScroll by name.
 */
#include "ui/scroll_frame.h"

#include "core/description.h"
#include "core/strings.h"
#include "ui/scroll_bar.h"
#include "ui/signal.h"
#include "ui/space.h"

// ---- CScrollFrame ----

CScrollFrame::CScrollFrame(CFrame* parent) : CFrame(parent, alClient) {
  setClassName("ScrollFrame");
  setUpFrame();
}

CScrollFrame::CScrollFrame(CFrame* parent, int16_t x, int16_t y, int16_t width, int16_t height)
    : CFrame(parent, x, y, width, height) {
  setClassName("ScrollFrame");
  setUpFrame();
}

CScrollFrame::CScrollFrame(CFrame* parent, const CDescriptionNode& node) : CFrame(parent, node) { setUpFrame(); }

CScrollFrame::~CScrollFrame() {
  if (mScrollBar) mScrollBar->mFrames.remove(this);
  mScrollBar = nullptr;
}

void CScrollFrame::setUpFrame() {
  addHandler(CMethodHandler::bind<&CScrollFrame::ScrollBack>("ScrollBack", this));
  addHandler(CMethodHandler::bind<&CScrollFrame::ScrollForward>("ScrollForward", this));
  addHandler(CMethodHandler::bind<&CScrollFrame::SyncScroll>("SyncScroll", this));
  CHandler* update = keepHandler(CMethodHandler::bind<&CScrollFrame::UpdateScrollBar>("UpdateScrollBar", this));
  connect("Scroll", update);
  connect("ClientChange", update);
}

void CScrollFrame::load(const CDescriptionNode& node) {
  CFrame::load(node);
  // Any other alignment, such as alClient, keeps the type already set, vertical by default; a Type
  // attribute with an unknown value changes nothing either.
  if (mAlign == alTop || mAlign == alBottom)
    mType = stHorizontal;
  else if (mAlign == alLeft || mAlign == alRight)
    mType = stVertical;
  if (const CDescriptionNode* type = node.findAttribute("Type")) {
    if (namesEqual(type->value(0), "stHorizontal"))
      mType = stHorizontal;
    else if (namesEqual(type->value(0), "stVertical"))
      mType = stVertical;
  }
  // Without the attribute a bar that bound itself from inside the frame stays bound.
  if (const CDescriptionNode* path = node.findAttribute("ScrollBar"))
    setScrollBar(dynamic_cast<CScrollBar*>(resolvePath(path->value(0))));
  if (const CDescriptionNode* step = node.findAttribute("Step")) setStep(int16_t(step->intValue(0, mStep)));
}

void CScrollFrame::onShow() {
  CFrame::onShow();
  if (!mScrollBar) return;
  mScrollBar->applyAutoShow();
  mScrollBar->invalidate();
}

void CScrollFrame::onHide() {
  CFrame::onHide();
  if (mScrollBar) mScrollBar->hide();
}

void CScrollFrame::setScrollBar(CScrollBar* bar) {
  if (mScrollBar) mScrollBar->mFrames.remove(this);
  mScrollBar = bar;
  if (!bar) return;
  if (bar->mFrames.indexOf(this) < 0) bar->mFrames.add(this);
  // Connected before the recompute, so that a position clamped to the new range already moves the
  // offset.
  bar->connectDefault(findHandler("SyncScroll"));
  UpdateScrollBar();
}

void CScrollFrame::setStep(int16_t step) {
  // The range arithmetic divides by the step.
  mStep = step > 0 ? step : 1;
  UpdateScrollBar();
}

void CScrollFrame::ScrollBack() {
  if (mScrollBar) mScrollBar->DecPosition();
}

void CScrollFrame::ScrollForward() {
  if (mScrollBar) mScrollBar->IncPosition();
}

void CScrollFrame::SyncScroll() {
  if (!mScrollBar) return;
  // The position counts steps: 3 with a step of 16 gives an offset of 48 pixels.
  int16_t offset = int16_t(int32_t(mStep) * mScrollBar->getPosition());
  setScrollOffset(isVertical() ? CPoint(0, offset) : CPoint(offset, 0));
}

void CScrollFrame::UpdateScrollBar() {
  if (!mScrollBar) return;
  const bool vertical = isVertical();
  const int axis = vertical ? alTop : alLeft;
  int32_t content = 0;
  for (int i = 0; i < getChildren().getCount(); ++i) {
    const CControl* child = getChildren().at(i);
    if (child->isShowing(false) && child->getAlign() == axis)
      content += vertical ? child->getHeight() : child->getWidth();
  }
  for (int i = 0; i < getSpaces().getCount(); ++i) {
    const CSpace* space = getSpaces().at(i);
    if (space->getAlign() == axis) content += space->getSize();
  }
  const CMargins& border = getBorder();
  const int32_t client = vertical ? int32_t(getHeight()) - border.leftTop().height - border.rightBottom().height
                                  : int32_t(getWidth()) - border.leftTop().width - border.rightBottom().width;
  const int32_t step = mStep > 0 ? mStep : 1;
  const int32_t range = (content + step - 1) / step;
  // Both divisions round up, so the last position reaches the end of the content: content 205,
  // client 100 and step 10 give range 21, page 21 - 11 = 10 and a last position of 11, or 110
  // pixels.
  const int32_t page = range - (content - client + step - 1) / step;
  mScrollBar->setRangeAndPage(int16_t(range), int16_t(page));
  if (content > client) {
    // Read only now: setRangeAndPage may clamp the position, and its "Default" then changes the
    // offset through SyncScroll.
    const CPoint& offset = getScrollOffset();
    const int32_t along = vertical ? offset.y : offset.x;
    CSignal* changed = mScrollBar->getDefaultSignal();
    // Unblocked, SyncScroll would replace the offset by a whole number of steps: 25 with step 10
    // gives position 3, then offset 30.
    if (changed) changed->block();
    mScrollBar->setPosition((along + step - 1) / step);
    if (changed) changed->unblock();
    // With the numbers above, an offset of 110 is pulled back to 105, which still rounds up to
    // position 11.
    if (along + client > content) {
      const int16_t end = int16_t(content - client);
      setScrollOffset(vertical ? CPoint(0, end) : CPoint(end, 0));
    }
  } else {
    setScrollOffset(CPoint(0, 0));
  }
  // Comes last, so that the recompute cannot leave a bar showing for a hidden frame.
  if (!mVisible) mScrollBar->hide();
}
