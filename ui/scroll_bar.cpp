/*
 * Runs a scroll bar whose position lies between 0 and range less page, and draws its slider from
 * pictures in its look. Range, page and position go through setters that clamp them and have
 * updateSlider turn them into pixels; dragging goes the other way, from pixels to a position.
 * Either way a changed position is sent out with emitDefault. The end buttons and the track length
 * depend on the look, so rebuildButtons makes them anew when the look changes and then applies the
 * range again.
 */
#include "ui/scroll_bar.h"

#include "core/description.h"
#include "core/strings.h"
#include "core/system_event.h"
#include "media/canvas.h"
#include "media/graphics.h"
#include "media/picture.h"
#include "ui/button.h"
#include "ui/form.h"
#include "ui/scroll_frame.h"
#include "ui/signal.h"

namespace {

// Null when the part, its value or the registry is missing; drawing and button building both
// accept a null picture.
CPicture* bitmapOf(const CDescriptionNode& parts, const char* name) {
  const CDescriptionNode* part = parts.findChild(name);
  if (!part || !gGraphicsRegistry) return nullptr;
  const char* bitmap = part->value(0);
  return bitmap ? gGraphicsRegistry->findBitmap(bitmap) : nullptr;
}

// Sets all four parts, so one that the node leaves out becomes null instead of keeping an earlier
// picture.
void loadParts(CScrollBarLook::Parts& parts, const CDescriptionNode& node) {
  parts.decButton = bitmapOf(node, "DecButton");
  parts.incButton = bitmapOf(node, "IncButton");
  parts.pane = bitmapOf(node, "Pane");
  parts.slider = bitmapOf(node, "Slider");
}

}  // namespace

// ---- CScrollBarLook ----

CScrollBarLook::CScrollBarLook(const CStyle& base, const CDescriptionNode& node) : CLook(base, node) {}

bool CScrollBarLook::loadProperty(const CDescriptionNode& node) {
  if (CLook::loadProperty(node)) return true;
  const char* key = node.name();
  if (namesEqual(key, "Size"))
    mSize = node.scaledValue(0, mSize);
  else if (namesEqual(key, "Side"))
    mSide = node.scaledValue(0, mSide);
  else if (namesEqual(key, "Horizontal"))
    loadParts(mHorizontal, node);
  else if (namesEqual(key, "Vertical"))
    loadParts(mVertical, node);
  else
    return false;
  return true;
}

void CScrollBarLook::draw(const CControl& control) {
  const auto* bar = dynamic_cast<const CScrollBar*>(&control);
  const bool vertical = bar && bar->isVertical();
  const Parts& parts = getParts(vertical);
  if (parts.pane) parts.pane->tile(CRect(CPoint(), control.getExtent()));
  if (!bar || !parts.slider) return;
  const int16_t length = bar->getSliderLength(), at = bar->getSliderPosition();
  // Length 0 means the page exceeds the range, and a slider as long as the track means that
  // everything is in view: the pane alone is drawn.
  if (length == 0 || length == bar->getTrackLength()) return;
  CPicture& slider = *parts.slider;
  const int16_t side = mSide, size = mSize;
  if (!vertical) {
    const int16_t width = slider.getWidth();
    // The ends keep their size and only the middle is tiled. With side 4, a slider of length 25 at
    // 40 has its caps at 40 and 61 and 17 tiled pixels from 44.
    slider.drawRect(CRect(CPoint(0, 0), CSize(side, size)), CPoint(at, 0));
    slider.tileRect(CRect(CPoint(side, 0), CSize(int16_t(width - 2 * side), size)),
                    CRect(CPoint(int16_t(at + side), 0), CSize(int16_t(length - 2 * side), size)));
    slider.drawRect(CRect(CPoint(int16_t(width - side), 0), CSize(side, size)), CPoint(int16_t(at + length - side), 0));
  } else {
    const int16_t height = slider.getHeight();
    slider.drawRect(CRect(CPoint(0, 0), CSize(size, side)), CPoint(0, at));
    slider.tileRect(CRect(CPoint(0, side), CSize(size, int16_t(height - 2 * side))),
                    CRect(CPoint(0, int16_t(at + side)), CSize(size, int16_t(length - 2 * side))));
    slider.drawRect(CRect(CPoint(0, int16_t(height - side)), CSize(size, side)),
                    CPoint(0, int16_t(at + length - side)));
  }
}

// ---- CScrollBar ----

CScrollBar::CScrollBar(CFrame* parent, int align) : CFrame(parent, align) {
  setClassName("ScrollBar");
  setUpBar();
}

CScrollBar::CScrollBar(CFrame* parent, const CDescriptionNode& node) : CFrame(parent, node) {
  // Before setUpBar, which derives the orientation from the alignment.
  setAlign(node.alignValue(0, alNone));
  setUpBar();
  if (const CDescriptionNode* step = node.findAttribute("Step")) mStep = int16_t(step->intValue(0, 10));
  if (const CDescriptionNode* autoShow = node.findAttribute("AutoShow"))
    mAutoShow = autoShow->valueCount() == 0 || autoShow->boolValue(0, true);
  const CDescriptionNode* path = node.findAttribute("ScrollFrame");
  // The path is resolved once, from the parent; if it leads to no scroll frame, the bar is left
  // unattached here.
  CControl* target = path && parent ? parent->resolvePath(path->value(0)) : nullptr;
  if (auto* frame = dynamic_cast<CScrollFrame*>(target)) frame->setScrollBar(this);
}

CScrollBar::~CScrollBar() {
  // The frames point back at this bar, so those pointers are cleared before it goes. The frames
  // themselves are not deleted.
  for (int i = 0; i < mFrames.getCount(); ++i) mFrames.at(i)->mScrollBar = nullptr;
  mFrames.removeAll();
}

void CScrollBar::setUpBar() {
  // Docked left or right: vertical; every other alignment, docked or not, horizontal.
  mOrientation = mAlign == alLeft || mAlign == alRight ? 1 : 0;
  addHandler(CMethodHandler::bind<&CScrollBar::DecPosition>("DecPosition", this));
  addHandler(CMethodHandler::bind<&CScrollBar::IncPosition>("IncPosition", this));
}

void CScrollBar::setRangeAndPage(int16_t range, int16_t page) {
  if (range < 0) range = 0;
  if (page < 0) page = 0;
  if (range == mRange && page == mPage) return;
  mRange = range;
  mPage = page;
  updateRange();
  // Clamps the old position to the new limits. This also covers a bar without a look, where
  // updateRange returns at once.
  setPosition(mPosition);
}

void CScrollBar::setRange(int16_t range) {
  if (range == mRange) return;
  mRange = range;
  updateRange();
  setPosition(mPosition);
}

void CScrollBar::setPage(int16_t page) {
  if (page < 0) page = 0;
  if (page == mPage) return;
  mPage = page;
  updateRange();
  setPosition(mPosition);
}

void CScrollBar::setPosition(int32_t position) {
  int32_t value = position;
  // The upper limit first, then 0: with a page of 80 and a range of 50 the limit is -30 and the
  // position becomes 0. The argument has 32 bits so that a caller can add a page before the
  // clamping.
  if (value > mRange - mPage) value = mRange - mPage;
  if (value < 0) value = 0;
  // An unchanged position sends nothing, so a listener that sets the same position again starts no
  // loop.
  if (value == mPosition) return;
  mPosition = int16_t(value);
  updateSlider();
  emitDefault(this);
}

void CScrollBar::applyAutoShow() {
  if (mAutoShow) setVisible(mPage < mRange);
}

void CScrollBar::updateRange() {
  // Without a look the buttons and the track are not built yet; rebuildButtons calls this again
  // once they are.
  if (!mCurrentLook) return;
  bool usable = mPage < mRange;
  if (mDecButton) mDecButton->setEnabled(usable);
  if (mIncButton) mIncButton->setEnabled(usable);
  if (mRange < mPage || mRange - mPage >= mPosition)
    updateSlider();
  else
    setPosition(int32_t(mRange) - mPage);
  if (mAutoShow) applyAutoShow();
}

void CScrollBar::updateSlider() {
  // Keeps the division below from dividing by 0.
  if (mRange == 0) mRange = 1;
  if (mPage > mRange) {
    mSliderLength = 0;
    mSliderPosition = 0;
  } else {
    // Widened: the products of two 16-bit lengths do not fit in 16 bits.
    int32_t length = int32_t(mTrackLength) * mPage / mRange;
    // A slider is at least as long as a button, so that it can still be grabbed. With track 100,
    // button 15, range 200 and page 50 the length is 25; a page of 10 would give 5 and is raised
    // to 15.
    if (length < mButtonSize) length = mButtonSize;
    int32_t at = mButtonSize;
    // The slider starts behind the first button and shares out the free track. In the example
    // above, position 50 of 150 puts it at 15 + 75 * 50 / 150 = 40, and position 150 at 90, where
    // it ends at the second button.
    if (mPage != mRange) at += (int32_t(mTrackLength) - length) * mPosition / (mRange - mPage);
    mSliderLength = int16_t(length);
    mSliderPosition = int16_t(at);
  }
  invalidate();
}

void CScrollBar::dragSliderTo(int32_t sliderPosition) {
  // A slider raised to the button size can be longer than the track, so the upper
  // bound may lie below the lower one: the lower bound wins, and the slider stays at
  // the track's start.
  int32_t value = sliderPosition;
  const int32_t upper = int32_t(mTrackLength) + mButtonSize - mSliderLength;
  if (value > upper) value = upper;
  if (value < mButtonSize) value = mButtonSize;
  if (value == mSliderPosition) return;
  // The slider keeps the pixel the pen chose. Going through setPosition would move it to the pixel
  // computed from the rounded position.
  mSliderPosition = int16_t(value);
  refresh();
  // The travel is at least 1 whenever the value could leave the lower bound, so no
  // division by 0 and the position stays within 0 .. range - page.
  const int32_t travel = int32_t(mTrackLength) - mSliderLength;
  // The reverse of updateSlider: with track 100, button 15, length 25, range 200 and page 50, a
  // slider at 40 gives 150 * 25 / 75 = 50.
  const int32_t position = travel > 0 ? int32_t(mRange - mPage) * (value - mButtonSize) / travel : 0;
  if (position == mPosition) return;
  mPosition = int16_t(position);
  emitDefault(this);
}

void CScrollBar::onLookChanged() {
  CFrame::onLookChanged();
  rebuildButtons();
}

void CScrollBar::rebuildButtons() {
  const auto* look = dynamic_cast<const CScrollBarLook*>(mCurrentLook);
  static const CScrollBarLook::Parts kNoParts;
  mButtonSize = look ? look->getSize() : 15;
  // Points into the look or at the static empty set, never at null, so the picture lookups below
  // need no check.
  mParts = look ? &look->getParts(isVertical()) : &kNoParts;
  // The track is what the two buttons leave: a bar 130 long with buttons of 15 has 100.
  mTrackLength = int16_t(lengthAlongAxis() - 2 * mButtonSize);
  delete mDecButton;
  delete mIncButton;
  mDecButton = mIncButton = nullptr;
  CButton** buttons[] = {&mDecButton, &mIncButton};
  CPicture* pictures[] = {mParts->decButton, mParts->incButton};
  const char* handlers[] = {"DecPosition", "IncPosition"};
  for (int i = 0; i < 2; ++i) {
    CButton* button = nullptr;
    if (pictures[i]) {
      button = new CBitmapButton(this, 0, 0, pictures[i], true, false);
    } else {
      button = new CButton(this, 0, 0, mButtonSize, mButtonSize, btNormal);
      if (button) button->setClassName("Button");
    }
    if (!button) continue;
    button->create();
    button->setType(btRepeat);
    // Finds the handlers that setUpBar registered, so that has to run before the buttons are
    // built.
    button->connectDefault(findHandler(handlers[i]));
    *buttons[i] = button;
  }
  if (isVertical()) {
    // The button size is also the thickness of the bar.
    setWidth(mButtonSize);
    if (mDecButton) mDecButton->setAlign(alTop);
    if (mIncButton) mIncButton->setAlign(alBottom);
  } else {
    setHeight(mButtonSize);
    if (mDecButton) mDecButton->setAlign(alLeft);
    if (mIncButton) mIncButton->setAlign(alRight);
  }
  // Brings the new buttons and the slider in line with a range and page that may have been set
  // earlier.
  updateRange();
}

void CScrollBar::onResize() {
  CFrame::onResize();
  mTrackLength = int16_t(lengthAlongAxis() - 2 * mButtonSize);
  updateSlider();
}

bool CScrollBar::penDown(const CPenEvent& event) {
  // The end buttons get the pen first; what remains is the slider and the track.
  if (CFrame::penDown(event)) return true;
  if (mSliderLength == 0 || mSliderLength == mTrackLength) return false;
  CPoint local = event.position();
  // From the event's coordinates to the bar's own, in which the slider position is kept.
  local -= mOrigin;
  if (mForm) local -= mForm->getTopLeft();
  CRect slider = isVertical() ? CRect(CPoint(0, mSliderPosition), CSize(mButtonSize, mSliderLength))
                              : CRect(CPoint(mSliderPosition, 0), CSize(mSliderLength, mButtonSize));
  // Decided before any paging moves the slider, so a pen put down on the track does not start a
  // drag even if the slider arrives under it.
  mDragging = slider.contains(local);
  const int16_t along = isVertical() ? local.y : local.x;
  // Where along the slider the pen landed; below 0 is before it, the slider's length or more is
  // behind it. Taken at 47 on a slider at 40 it is 7, so moving the pen to 60 asks for 53 and the
  // slider does not jump to the pen.
  mGrabOffset = int16_t(along - mSliderPosition);
  // One page per pen down: the track does not repeat.
  if (mGrabOffset < 0)
    setPosition(int32_t(mPosition) - mPage);
  else if (mGrabOffset >= mSliderLength)
    setPosition(int32_t(mPosition) + mPage);
  return true;
}

bool CScrollBar::penMove(const CPenEvent& event) {
  // A button that took the pen keeps receiving its events, and the slider stays put meanwhile.
  if (getPenChild()) {
    CFrame::penMove(event);
  } else if (mDragging) {
    CPoint local = event.position();
    local -= mOrigin;
    if (mForm) local -= mForm->getTopLeft();
    dragSliderTo(int32_t(isVertical() ? local.y : local.x) - mGrabOffset);
  }
  return true;
}

bool CScrollBar::penUp(const CPenEvent& event) {
  if (getPenChild())
    CFrame::penUp(event);
  else
    mDragging = 0;
  return true;
}
