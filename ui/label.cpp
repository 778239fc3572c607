/*
 * Shows a caption with an optional icon and fits the control to it on the automatic sides. The
 * text shown is the formatted one unless that is empty, and changes to text, icon, wrapping or
 * look lead to autoSize, which measures it and sets the bounds. When the label owns its caption,
 * mCaption points into mFormatted and has to be fetched again whenever that string is replaced.
 */
#include "ui/label.h"

#include <cstdarg>
#include <cstdio>

#include "core/description.h"
#include "media/drawable.h"
#include "media/font.h"
#include "media/graphics.h"
#include "media/icon_family.h"
#include "ui/label_look.h"

CLabel::CLabel(CFrame* parent, int16_t x, int16_t y, int16_t width, int16_t height, const char* caption,
               int alignment)
    : CHintControl(parent, x, y, width, height), mAlignment(alignment), mAutoWidth(width == 0),
      mAutoHeight(height == 0) {
  mCaption = caption;
}

// Both sides are marked automatic, but under alClient autoSize measures neither; the marks take
// effect only with another align.
CLabel::CLabel(CFrame* parent, const char* caption, int alignment)
    : CHintControl(parent, alClient), mAlignment(alignment), mAutoWidth(1), mAutoHeight(1) {
  mCaption = caption;
}

CLabel::CLabel(CFrame* parent, const CDescriptionNode& node) : CHintControl(parent, node) {
  if (const CDescriptionNode* icon = node.findAttribute("Icon"))
    mIcon = gGraphicsRegistry ? gGraphicsRegistry->findIcon(icon->value(0)) : nullptr;
  mOwnsCaption = node.attributeBoolValue("OwnsCaption", false);
  mWordWrap = node.attributeBoolValue("WordWrap", false);
}

const char* CLabel::getCaption() const { return mOwnsCaption ? mFormatted.c_str() : mCaption; }

void CLabel::setCaption(const char* text) {
  if (!mOwnsCaption) {
    CHintControl::setCaption(text);
    return;
  }
  // Setting the same text again ends here, before any measuring or repainting.
  if (mFormatted.equals(text)) return;
  mFormatted.assignText(text);
  mCaption = mFormatted.c_str();
  onCaptionChanged();
}

// After a call of format this is the result, while getCaption still gives the unformatted caption
// of a label that does not own it.
const char* CLabel::getShownText() const { return mFormatted.isEmpty() ? mCaption : mFormatted.c_str(); }

CFont* CLabel::getFont() const { return mCurrentLook ? mCurrentLook->getFont() : nullptr; }

CSize CLabel::getPreferredExtent() const {
  CFont* font = getFont();
  return font ? font->textExtent(getShownText()) : CSize();
}

int16_t CLabel::measureWidth(int16_t width) const {
  CFont* font = getFont();
  return font ? font->wrappedTextWidth(getShownText(), width) : 0;
}

int16_t CLabel::measureHeight(int16_t width) const {
  CFont* font = getFont();
  return font ? font->wrappedTextHeight(getShownText(), width) : 0;
}

void CLabel::loadPlacement(const CDescriptionNode& node) {
  // Auto-sizing depends on the align, so it comes before the rest.
  if (const CDescriptionNode* align = node.findAttribute("Align")) setAlign(align->alignValue(0, mAlign));
  int count = node.valueCount();
  // Index of the caption, which follows the placement: 4 after a rectangle, 2 after a position, 0
  // when there are fewer than three values. The alignment comes right after the caption.
  int first = 0;
  if (count >= 5) {
    setBounds(CPoint(node.scaledValue(0), node.scaledValue(1)), CSize(node.scaledValue(2), node.scaledValue(3)));
    first = 4;
  } else if (count >= 3) {
    setTopLeft(CPoint(node.scaledValue(0), node.scaledValue(1)));
    first = 2;
  }
  // Stored directly and not through setCaption, because the automatic sides are not settled yet;
  // the autoSize at the end measures once for everything.
  mCaption = node.value(first, nullptr);
  mAlignment = node.textAlignValue(first + 1, taLeft);
  mAutoWidth = mExtent.width == 0;
  mAutoHeight = mExtent.height == 0;
  // With no caption to point at, the label switches to its own string, and later setCaption calls
  // copy their text into it.
  if (!mCaption || !mCaption[0]) mOwnsCaption = 1;
  autoSize();
}

void CLabel::autoSize() {
  CFont* font = getFont();
  // Without a look or a font nothing can be measured and the extent stays; onLookChanged comes
  // back here once the look changes.
  if (!font) return;
  const char* text = getShownText();
  auto* look = dynamic_cast<const CLabelLook*>(mCurrentLook);
  int16_t growth = look ? look->shadowGrowth() : 0;
  CSize extent = mExtent;
  // The width is left alone where the align stretches it, and the height below likewise for the
  // left, right and client aligns.
  if (mAutoWidth && mAlign != alClient && mAlign != alTop && mAlign != alBottom) {
    int width = font->textWidth(text) + growth;
    // A text of 60 with a shadow of 2, an icon of 16 and an icon space of 4 makes 82.
    if (mIcon) width += mIcon->getWidth() + (look ? look->getIconSpace() : 0);
    extent.width = int16_t(width);
  }
  if (mAutoHeight && mAlign != alClient && mAlign != alLeft && mAlign != alRight) {
    // Wrapping uses the width just worked out, so the width has to be settled before the height.
    int height = mWordWrap ? font->wrappedTextHeight(text, extent.width) : font->textHeight(text);
    extent.height = int16_t(height + growth);
  }
  setBounds(mTopLeft, extent);
}

void CLabel::onCaptionChanged() {
  autoSize();
  invalidate();
}

void CLabel::onResize() {
  autoSize();
  invalidate();
}

void CLabel::onLookChanged() {
  CHintControl::onLookChanged();
  autoSize();
}

bool CLabel::penDown(const CPenEvent& event) {
  // A hint shown on touch uses up the pen, so such a label emits nothing; without a hint, or with
  // HoldHint, the touch becomes "Default".
  if (CHintControl::penDown(event)) return true;
  return emit("Default");
}

void CLabel::format(const char* format, ...) {
  if (!format) {
    mFormatted.formatWith(mCaption);
  } else {
    // As CString::format, into the label's own text.
    char buffer[CString::kFormatBuffer];
    va_list args;
    va_start(args, format);
    // A result longer than the buffer is cut, and the text still ends with a zero byte.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    mFormatted.assignText(buffer);
  }
  formatted();
}

void CLabel::formatted() {
  // An owned caption lives in the formatted text, which has just been replaced.
  if (mOwnsCaption) mCaption = mFormatted.c_str();
  autoSize();
  invalidate();
}

void CLabel::setIcon(CDrawable* icon) {
  mIcon = icon;
  autoSize();
  invalidate();
}

void CLabel::setAlignment(int alignment) {
  mAlignment = alignment;
  autoSize();
  invalidate();
}

void CLabel::setWordWrap(bool flag) {
  mWordWrap = flag;
  // The flag changes how an automatic height is measured, so the label must be sized again; the
  // width does not depend on it.
  autoSize();
  invalidate();
}
