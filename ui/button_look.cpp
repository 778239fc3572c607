/*
 * Reads the settings of a button look and paints buttons with them. loadProperty fills the fields
 * entry by entry, and stateStyle chooses a sub-style for a control from what was loaded. draw
 * works with the current style, or with the look itself when there is none: it paints the face
 * first, then lays icon and caption over it, centred by the width contentWidth measures. The look
 * deletes its two sub-styles, while the icon family and the sound are only pointed at.
 */
#include "ui/button_look.h"

#include <cstring>

#include "core/description.h"
#include "media/canvas.h"
#include "media/font.h"
#include "media/graphics.h"
#include "media/icon_family.h"
#include "media/picture.h"
#include "media/sound_manager.h"
#include "ui/button.h"

namespace {

bool is(const char* key, const char* name) { return std::strcmp(key, name) == 0; }

// Stops at 0 instead of wrapping round: 200 darkened by 64 gives 136, but 20 darkened by 32 gives
// 0.
uint8_t darker(uint8_t channel, int by) { return uint8_t(channel > by ? channel - by : 0); }

bool hasText(const char* text) { return text && *text; }

}  // namespace

CButtonLook::CButtonLook(const CStyle& base, const CDescriptionNode& node) : CLook(base, node) {}

// The sub-styles are copied, not shared, because each look deletes its own; a shared pointer would
// be deleted twice.
CButtonLook::CButtonLook(const CButtonLook& other)
    : CLook(other),
      mIcons(other.mIcons),
      mHeight(other.mHeight),
      mSide(other.mSide),
      mIconSpace(other.mIconSpace),
      mOffset(other.mOffset),
      mShift(other.mShift),
      mMask(other.mMask),
      mSound(other.mSound) {
  // A sub-style that cannot be allocated is left out, as if the look had none.
  if (other.mNormal) mNormal = new CStyle(*other.mNormal);
  if (other.mDefault) mDefault = new CStyle(*other.mDefault);
}

CButtonLook::~CButtonLook() {
  delete mNormal;
  delete mDefault;
}

bool CButtonLook::loadProperty(const CDescriptionNode& node) {
  if (CLook::loadProperty(node)) return true;
  const char* key = node.name();
  if (!key) return false;
  if (is(key, "Icons")) {
    // A family that is not found clears mIcons but leaves Height and Mask as they were.
    mIcons = gGraphicsRegistry ? gGraphicsRegistry->findIconFamily(node.value(0)) : nullptr;
    if (mIcons) {
      // Height and Mask are set by the family here and by their own entries below, so whichever
      // entry is read last decides.
      mHeight = mIcons->getCellSize().height;
      mMask = mIcons->findIcon("Mask") != nullptr;
      mTransparent = mIcons->getBitmap() && mIcons->getBitmap()->hasAlpha();
    }
  } else if (is(key, "Height")) {
    mHeight = node.scaledValue(0, mHeight);
  } else if (is(key, "Side")) {
    mSide = node.scaledValue(0, mSide);
  } else if (is(key, "IconSpace")) {
    mIconSpace = node.scaledValue(0, mIconSpace);
  } else if (is(key, "Offset")) {
    mOffset = CPoint(node.scaledValue(0), node.scaledValue(1));
  } else if (is(key, "Shift")) {
    mShift = CPoint(node.scaledValue(0), node.scaledValue(1));
  } else if (is(key, "Mask")) {
    mMask = node.boolValue(0, true);
  } else if (is(key, "Sound")) {
    mSound = gSoundManager ? gSoundManager->findSound(node.value(0)) : nullptr;
  } else if (is(key, "Normal")) {
    loadSubStyle(mNormal, node);
  } else if (is(key, "Default")) {
    loadSubStyle(mDefault, node);
  } else {
    return false;
  }
  return true;
}

void CButtonLook::loadSubStyle(CStyle*& style, const CDescriptionNode& node) {
  // Built before the old sub-style is deleted, so that one stays in place if no new one can be
  // made. A repeated entry starts from the look again, not from the sub-style it replaces.
  CStyle* made = new CStyle(static_cast<const CStyle&>(*this), node);
  if (!made) return;
  delete style;
  style = made;
}

const CStyle* CButtonLook::stateStyle(const CControl& control) const {
  if (!control.isEnabled(false) && getDisabledStyle()) return getDisabledStyle();
  // A control that is not a button can still get the Disabled or Normal style, but not Default.
  const auto* button = dynamic_cast<const CButton*>(&control);
  if (button && button->isDefault() && mDefault) return mDefault;
  if (mNormal) return mNormal;
  return this;
}

CPicture* CButtonLook::stateBitmap(const CButton& button) const {
  const CStyle* sub = button.isDefault() ? mDefault : mNormal;
  if (sub && sub->getBitmap()) return sub->getBitmap();
  return getBitmap();
}

CIcon* CButtonLook::faceIcon(const CButton& button) const {
  if (!mIcons) return nullptr;
  // Disabled wins over down. A family with too few icons yields null for the state, and draw then
  // leaves the face empty.
  int index = !button.isEnabled(false) ? 2 : button.isDown() ? 1 : 0;
  return index < mIcons->getIcons().getCount() ? mIcons->iconAt(index) : nullptr;
}

// The gap counts only between an icon and a caption: an icon of 16, a gap of 3 and a caption of 40
// give 59, the icon alone 16.
int16_t CButtonLook::contentWidth(const CButton& button, const CStyle& style) const {
  const char* caption = button.getCaption();
  int width = style.getFont() && hasText(caption) ? style.getFont()->textWidth(caption) : 0;
  if (CDrawable* icon = button.getIcon()) width += icon->getWidth() + (hasText(caption) ? mIconSpace : 0);
  return int16_t(width);
}

void CButtonLook::draw(const CControl& control) {
  const auto* button = dynamic_cast<const CButton*>(&control);
  if (!button) {
    CLook::draw(control);
    return;
  }
  const CStyle* style = getCurrentStyle() ? getCurrentStyle() : this;
  if (!currentCanvas) return;
  const int16_t width = control.getWidth();
  const int16_t height = control.getHeight();
  const bool disabled = !control.isEnabled(false);

  // ---- face ----
  if (CPicture* bitmap = style->getBitmap()) {
    // With a Height of 20 the rows start at 0, 20 and 40; a disabled button uses the last even
    // while down.
    int16_t row = int16_t(disabled ? 2 * mHeight : button->isDown() ? mHeight : 0);
    int16_t bitmapWidth = bitmap->getWidth();
    bitmap->drawRect(CRect(CPoint(0, row), CSize(mSide, mHeight)), CPoint(0, 0));
    // For a bitmap 30 wide, a Side of 10 and a button 80 wide, the 10 middle pixels are tiled over
    // the 60 between the sides, and the right side is drawn at 70.
    bitmap->tileRect(CRect(CPoint(mSide, row), CSize(int16_t(bitmapWidth - 2 * mSide), mHeight)),
                     CRect(CPoint(mSide, 0), CSize(int16_t(width - 2 * mSide), mHeight)));
    bitmap->drawRect(CRect(CPoint(int16_t(bitmapWidth - mSide), row), CSize(mSide, mHeight)),
                     CPoint(int16_t(width - mSide), 0));
  } else if (mIcons) {
    if (CIcon* face = faceIcon(*button)) face->draw(0, 0);
  } else {
    const CColor& back = style->getBackColor();
    int by = disabled ? 64 : button->isDown() ? 32 : 0;
    currentCanvas->setBackColor(CColor(darker(back.red, by), darker(back.green, by), darker(back.blue, by)));
    CRect area(CPoint(), control.getExtent());
    currentCanvas->fill(area);
    currentCanvas->frame(area);
    // Gives the canvas the style's plain back colour again, so the darkening ends with the face.
    currentCanvas->setBackColor(back);
  }

  // ---- content ----
  int16_t x = int16_t(mOffset.x + (width - contentWidth(*button, *style)) / 2);
  // Only the offset from the middle: icon and caption differ in height, so each is centred by
  // itself below and then adds y.
  int16_t y = mOffset.y;
  if (button->isDown()) {
    x = int16_t(x + mShift.x);
    y = int16_t(y + mShift.y);
  }
  if (CDrawable* icon = button->getIcon()) {
    icon->draw(x, int16_t((height - icon->getHeight()) / 2 + y));
    // The same step contentWidth counted, so the caption ends where the centred block does.
    x = int16_t(x + icon->getWidth() + mIconSpace);
  }
  const char* caption = control.getCaption();
  if (hasText(caption) && style->getFont())
    style->getFont()->drawText(x, int16_t((height - style->getFont()->getHeight()) / 2 + y), caption, taLeft);
}
