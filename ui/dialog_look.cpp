/*
 * Loads and paints the looks of a dialog and its title bar. Each key goes to the base look first,
 * so false from loadProperty means that neither class knew it. Both draw functions paint on the
 * current canvas and do nothing without one; the title bar's picks its text colour by asking the
 * control's form whether it is active. The title bar look owns its two caption styles, so a copy
 * duplicates them and the destructor deletes them.
 */
#include "ui/dialog_look.h"

#include "core/description.h"
#include "media/canvas.h"
#include "media/font.h"
#include "media/picture.h"
#include "ui/form.h"
#include "ui/frame.h"

// ---- CDialogLook ----

CDialogLook::CDialogLook(const CStyle& base, const CDescriptionNode& node)
    : CLook(base, node), mTitleClass("TitleBar") {
  mBackColor = CColor(79, 136, 214);
}

bool CDialogLook::loadProperty(const CDescriptionNode& node) {
  if (CLook::loadProperty(node)) return true;
  if (!namesEqual(node.name(), "TitleClass")) return false;
  mTitleClass.assignText(node.value(0));
  return true;
}

void CDialogLook::draw(const CControl& control) {
  const CStyle* style = getCurrentStyle() ? getCurrentStyle() : this;
  if (!currentCanvas) return;
  CRect area(CPoint(), control.getExtent());
  if (style->getBitmap())
    style->getBitmap()->drawFramed(area, getBevel());
  else
    currentCanvas->fill(area);
}

// ---- CTitleBarLook ----

CTitleBarLook::CTitleBarLook(const CStyle& base, const CDescriptionNode& node)
    : CLook(base, node), mHeight(designScale().scale(int16_t(20))) {}

CTitleBarLook::CTitleBarLook(const CTitleBarLook& other)
    : CLook(other),
      mAlignment(other.mAlignment),
      mHeight(other.mHeight),
      mOffset(other.mOffset),
      mShadow(other.mShadow),
      mShadowColor(other.mShadowColor),
      mActive(other.mActive ? new CStyle(*other.mActive) : nullptr),
      mInactive(other.mInactive ? new CStyle(*other.mInactive) : nullptr) {}

CTitleBarLook::~CTitleBarLook() {
  delete mActive;
  delete mInactive;
}

bool CTitleBarLook::loadProperty(const CDescriptionNode& node) {
  if (CLook::loadProperty(node)) return true;
  const char* key = node.name();
  if (namesEqual(key, "Align")) {
    mAlignment = node.textAlignValue(0, taLeft);
  } else if (namesEqual(key, "Height")) {
    mHeight = node.scaledValue(0, 0);
  } else if (namesEqual(key, "Offset")) {
    mOffset = CPoint(node.scaledValue(0, 0), node.scaledValue(1, 0));
  } else if (namesEqual(key, "Shadow")) {
    // A bare key turns the shadow on; with a value, only a match with "true" does, and other text
    // turns it off.
    mShadow = node.valueCount() == 0 || namesEqual(node.value(0), "true");
  } else if (namesEqual(key, "ShadowColor")) {
    mShadowColor.load(node);
  } else if (namesEqual(key, "Active")) {
    loadCaptionStyle(mActive, node);
  } else if (namesEqual(key, "Inactive")) {
    loadCaptionStyle(mInactive, node);
  } else {
    return false;
  }
  return true;
}

void CTitleBarLook::loadCaptionStyle(CStyle*& style, const CDescriptionNode& node) {
  // The new style is based on this look, not on the one it replaces, so a repeated block does not
  // add to the earlier one. It is built before the old one is deleted, which keeps the old style
  // if there is no new one.
  CStyle* made = new CStyle(static_cast<const CStyle&>(*this), node);
  if (!made) return;
  delete style;
  style = made;
}

void CTitleBarLook::draw(const CControl& control) {
  CFont* font = getFont();
  if (!currentCanvas || !font) return;
  const CForm* form = control.getForm();
  // A control without a form counts as inactive.
  const CStyle* caption = form && form->isActive() ? mActive : mInactive;
  if (!caption) caption = this;
  const auto* frame = dynamic_cast<const CFrame*>(&control);
  CRect text = frame ? frame->getClientRect() : CRect(CPoint(), control.getExtent());
  text += mOffset;
  const char* shown = control.getCaption();
  if (mShadow) {
    currentCanvas->setTextColor(mShadowColor);
    font->drawTextInRect(text + CPoint(1, 1), shown, mAlignment, false);
  }
  currentCanvas->setTextColor(caption->getTextColor());
  font->drawTextInRect(text, shown, mAlignment, false);
}
