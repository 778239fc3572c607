/*
 * Keeps a checked and a pressed flag, turns pen events into changes of them, and paints the
 * result. The pen methods only move the pressed flag until the lift, when toggle passes the new
 * value to setChecked, which stores it, repaints and emits. The control takes its size from the
 * look: measuredWidth adds up the same box, space and caption that the look's draw lays out, so a
 * change to one must be made in the other.
 */
#include "ui/check_box.h"

#include "core/description.h"
#include "core/strings.h"
#include "core/system_event.h"
#include "media/canvas.h"
#include "media/font.h"
#include "media/picture.h"

// ---- CCheckBox ----

CCheckBox::CCheckBox(CFrame* parent, int16_t x, int16_t y, const char* caption, bool checked)
    : CControl(parent, x, y, 0, 0), mChecked(checked) {
  setClassName("CheckBox");
  mCaption = caption;
}

CCheckBox::CCheckBox(CFrame* parent, const CDescriptionNode& node) : CControl(parent, node) {}

void CCheckBox::setChecked(bool flag) {
  // Also ends the recursion when a "Default" handler sets the box to the value it has just taken.
  if (uint8_t(flag) == mChecked) return;
  mChecked = flag;
  // A change by code during a press drops the press, so lifting the pen without moving it does not
  // toggle the box back.
  mPressed = 0;
  invalidate();
  emitDefault(this);
}

void CCheckBox::loadPlacement(const CDescriptionNode& node) {
  setTopLeft(CPoint(node.scaledValue(0), node.scaledValue(1)));
  if (node.hasValue(2)) setCaption(node.value(2));
  // Stored directly instead of through setChecked, so loading a description emits nothing.
  mChecked = namesEqual(node.value(3), "true");
}

int16_t CCheckBox::measuredWidth() const {
  const auto* look = dynamic_cast<const CCheckBoxLook*>(mCurrentLook);
  if (!look) return 0;
  CFont* font = look->getFont();
  int32_t caption = font && mCaption ? font->textWidth(mCaption) : 0;
  // A box of 12, a caption of 40 and a Space of 4 give 56.
  return int16_t(look->getBoxWidth() + caption + look->getSpace());
}

void CCheckBox::onCaptionChanged() {
  setWidth(measuredWidth());
  invalidate();
}

void CCheckBox::onLookChanged() {
  const auto* look = dynamic_cast<const CCheckBoxLook*>(mCurrentLook);
  setExtent(CSize(measuredWidth(), look ? look->getBoxHeight() : int16_t(0)));
}

bool CCheckBox::penDown(const CPenEvent& /*event*/) {
  if (!isEnabled(true)) return false;
  mPressed = 1;
  refresh();
  return true;
}

bool CCheckBox::penMove(const CPenEvent& event) {
  // True only when the pen has crossed the edge since the last event, so moves within the box or
  // outside it repaint nothing.
  if (getScreenRect().contains(event.position()) != (mPressed != 0)) {
    mPressed = !mPressed;
    refresh();
  }
  return true;
}

bool CCheckBox::penUp(const CPenEvent& /*event*/) {
  // Relies on the flag penMove left, not on the position of the lift.
  if (mPressed) {
    mPressed = 0;
    toggle();
  }
  return true;
}

// ---- CCheckBoxLook ----

CCheckBoxLook::CCheckBoxLook(const CStyle& base, const CDescriptionNode& node) : CLook(base, node) {
  mHeight = mFont ? int16_t(mFont->getHeight()) : int16_t(0);
  mTransparent = true;
}

bool CCheckBoxLook::loadProperty(const CDescriptionNode& node) {
  if (CLook::loadProperty(node)) return true;
  if (namesEqual(node.name(), "Height"))
    mHeight = node.scaledValue(0, mHeight);
  else if (namesEqual(node.name(), "Space"))
    mSpace = node.scaledValue(0, mSpace);
  else
    return false;
  return true;
}

int16_t CCheckBoxLook::getBoxWidth() const { return mBitmap ? mBitmap->getWidth() : mHeight; }

void CCheckBoxLook::draw(const CControl& control) {
  if (!currentCanvas) return;
  CCanvas& canvas = *currentCanvas;
  const auto* box = dynamic_cast<const CCheckBox*>(&control);
  const bool checked = box && box->isChecked();
  const bool pressed = box && box->isPressed();
  const int16_t boxWidth = getBoxWidth();
  if (mBitmap) {
    // A disabled, checked box uses row 4 + 1 = 5, which starts at 60 when Height is 12. Disabled
    // hides pressed.
    const int row = (!control.isEnabled(true) ? 4 : pressed ? 2 : 0) + (checked ? 1 : 0);
    mBitmap->drawRect(CRect(CPoint(0, int16_t(row * mHeight)), CSize(mBitmap->getWidth(), mHeight)), CPoint());
  } else {
    if (!mTransparent) canvas.fill(CRect(CPoint(), control.getExtent()));
    const CMargins& border = getBorder();
    const CRect square(CPoint(), CSize(mHeight, mHeight));
    canvas.frameMargins(square, border);
    if (pressed) canvas.frameMargins(border.innerRect(square), border);
    if (checked) {
      // fill paints in the back colour, so the fore colour is lent to it for the mark and the old
      // one put back.
      const CColor back = canvas.getBackColor();
      canvas.setBackColor(canvas.getForeColor());
      // Two borders in, whether pressed or not, so the mark clears the inner frame and keeps its
      // size: Height 12 with borders of 1 leaves a square of 8.
      canvas.fill(border.innerRect(border.innerRect(square)));
      canvas.setBackColor(back);
    }
  }
  if (mFont && control.getCaption()) {
    const int16_t left = int16_t(boxWidth + mSpace);
    mFont->drawTextInRect(CRect(CPoint(left, 0), CSize(int16_t(control.getWidth() - left), mHeight)),
                          control.getCaption(), taLeft, false);
  }
}
