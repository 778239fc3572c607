/*
 * Holds a value and a maximum, keeps a text made from them, and paints both. A changed number goes
 * through updateText, which rebuilds the text and invalidates the bar. The look then reads the
 * numbers back through the getters, turns them into a pixel width with fillWidth, and lays the
 * text on top.
 */
#include "ui/progress_bar.h"

#include <algorithm>

#include "core/description.h"
#include "core/description_registry.h"
#include "media/canvas.h"
#include "media/font.h"
#include "media/picture.h"

// ---- CProgressBar ----

CProgressBar::CProgressBar(CFrame* parent, const CDescriptionNode& node) : CControl(parent, node) { updateText(); }

CProgressBar::~CProgressBar() = default;

void CProgressBar::setMaximum(int32_t maximum) {
  if (maximum == mMaximum) return;
  mMaximum = maximum;
  updateText();
}

void CProgressBar::setValue(int32_t value) {
  if (value == mValue) return;
  mValue = value;
  updateText();
}

void CProgressBar::updateText() {
  // The value comes before the maximum: "%d of %d" with value 30 and maximum 120 gives "30 of
  // 120".
  if (mCaption)
    mText.formatWith(mCaption, mValue, mMaximum);
  else
    mText.assignText("");
  invalidate();
}

int32_t CProgressBar::fillWidth(int32_t width, int32_t value, int32_t maximum) {
  // The sign first: taken as unsigned, a negative number would fill the whole bar.
  if (width <= 0 || value <= 0 || maximum < 0) return 0;
  // 64 bits: the width times a large value does not fit in 32.
  int64_t fill = int64_t(width) * value / std::max(maximum, value);
  // Dividing by the larger number keeps the divisor above 0 and the result within the width: 200
  // pixels at 30 of 120 give 50, and at 150 of 100 give 200.
  return int32_t(std::min<int64_t>(fill, width));
}

// ---- CProgressBarLook ----

CProgressBarLook::CProgressBarLook(const char* name, const char* baseName) : CLook(name, baseName) {}

CProgressBarLook::CProgressBarLook(const CStyle& base, const CDescriptionNode& node) : CLook(base, node) {}

bool CProgressBarLook::loadProperty(const CDescriptionNode& node) {
  if (CLook::loadProperty(node)) return true;
  if (!namesEqual(node.name(), "Shadow")) return false;
  mShadow = node.boolValue(0, true);
  return true;
}

namespace {

// One row of the picture across `width` pixels: the left cap, the middle tiled, the
// right cap.
void drawRow(CPicture& bitmap, int16_t top, int16_t height, int16_t cap, int16_t width) {
  int16_t bitmapWidth = bitmap.getWidth();
  bitmap.drawRect(CRect(CPoint(0, top), CSize(cap, height)), CPoint(0, 0));
  bitmap.tileRect(CRect(CPoint(cap, top), CSize(int16_t(bitmapWidth - 2 * cap), height)),
                  CRect(CPoint(cap, 0), CSize(int16_t(width - 2 * cap), height)));
  bitmap.drawRect(CRect(CPoint(int16_t(bitmapWidth - cap), top), CSize(cap, height)),
                  CPoint(int16_t(width - cap), 0));
}

}  // namespace

void CProgressBarLook::draw(const CControl& control) {
  const auto* bar = dynamic_cast<const CProgressBar*>(&control);
  const int16_t width = control.getExtent().width;
  if (mBitmap) {
    // Both rows have the same height, so a picture 21 high gives two rows of 10 and its last line
    // is not used.
    int16_t row = int16_t(mBitmap->getHeight() / 2);
    drawRow(*mBitmap, 0, row, int16_t(mBitmap->getWidth() / 3), width);
    // The look can be asked to draw a control that is not a progress bar; it then shows the empty
    // row alone.
    int32_t fill = bar ? CProgressBar::fillWidth(width, bar->getValue(), bar->getMaximum()) : 0;
    if (fill > 0) drawRow(*mBitmap, row, row, int16_t(std::max(fill / 3, 1)), int16_t(fill));
  }
  if (!bar || bar->getMaximum() == 0 || !currentCanvas) return;
  CFont* font = getFont();
  if (!font) return;
  CRect area(CPoint(), control.getExtent());
  const char* text = bar->getText().c_str();
  if (mShadow) {
    // The shadow goes first, one pixel right and down at about half opacity, so that the text
    // covers it. Colour and opacity are set back before the text itself is drawn; without a shadow
    // the text uses what the canvas already has.
    currentCanvas->setTextColor(getBackColor());
    currentCanvas->setOpacity(128);
    font->drawTextInRect(area + CPoint(1, 1), text, taCenter, false);
    currentCanvas->setTextColor(getTextColor());
    currentCanvas->setOpacity(255);
  }
  font->drawTextInRect(area, text, taCenter, false);
}
