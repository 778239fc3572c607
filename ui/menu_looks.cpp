/*
 * Reads the menu looks' own description keys and paints the menu controls with them. Each
 * loadProperty offers the node to CLook first and handles only what the base declines, so false
 * means that neither knows the key. The entry looks paint in the control's own coordinates, from
 * (0, 0), and do nothing without a current canvas.
 */
#include "ui/menu_looks.h"

#include "core/description.h"
#include "core/strings.h"
#include "media/canvas.h"
#include "media/font.h"
#include "media/picture.h"
#include "ui/control.h"
#include "ui/menu.h"

// ---- CMenuBarLook ----

CMenuBarLook::CMenuBarLook(const CStyle& base, const CDescriptionNode& node) : CLook(base, node) {
  setBorder(CMargins(2));
}

bool CMenuBarLook::loadProperty(const CDescriptionNode& node) {
  if (CLook::loadProperty(node)) return true;
  if (!namesEqual(node.name(), "Size")) return false;
  mSize = node.scaledValue(0, mSize);
  return true;
}

void CMenuBarLook::draw(const CControl& control) { drawOwnBitmap(control); }

// ---- CPopupMenuLook ----

void CPopupMenuLook::draw(const CControl& control) { drawOwnBitmap(control); }

// ---- CMenuBarItemLook ----

bool CMenuBarItemLook::loadProperty(const CDescriptionNode& node) {
  if (CLook::loadProperty(node)) return true;
  if (!namesEqual(node.name(), "ExtraSpace")) return false;
  mExtraSpace = node.scaledValue(0, mExtraSpace);
  return true;
}

void CMenuBarItemLook::draw(const CControl& control) {
  if (!currentCanvas) return;
  CRect area(CPoint(), control.getExtent());
  if (control.isSelected()) {
    // The outline comes after the fill, which would otherwise paint over it.
    currentCanvas->fill(area);
    currentCanvas->frame(area);
  }
  if (mFont && control.getCaption()) mFont->drawTextInRect(area, control.getCaption(), taCenter, false);
}

// ---- CPopupMenuItemLook ----

bool CPopupMenuItemLook::loadProperty(const CDescriptionNode& node) {
  if (CLook::loadProperty(node)) return true;
  const char* key = node.name();
  if (namesEqual(key, "Height"))
    mHeight = node.scaledValue(0, mHeight);
  else if (namesEqual(key, "Separator"))
    mSeparator = node.scaledValue(0, mSeparator);
  else if (namesEqual(key, "IconSpace"))
    mIconSpace = node.scaledValue(0, mIconSpace);
  else if (namesEqual(key, "TextOffset"))
    mTextOffset = node.scaledValue(0, mTextOffset);
  else if (namesEqual(key, "ExtraSpace"))
    mExtraSpace = node.scaledValue(0, mExtraSpace);
  else if (namesEqual(key, "IconColor"))
    mIconColor.load(node);
  else
    return false;
  return true;
}

void CPopupMenuItemLook::draw(const CControl& control) {
  if (!currentCanvas) return;
  CCanvas& canvas = *currentCanvas;
  const int16_t width = control.getWidth(), height = control.getHeight();
  // Kept because the separator branch changes the fore colour twice and has to put it back before
  // it returns.
  const CColor fore = canvas.getForeColor();
  const char* caption = control.getCaption();
  // A null or empty caption marks a separator. With a width of 100 and an IconSpace of 20, the
  // line runs 20 pixels in IconColor, then 80 from x = 20 in the look's fore colour.
  if (!caption || !*caption) {
    canvas.setForeColor(mIconColor);
    canvas.hline(0, 0, mIconSpace);
    canvas.setForeColor(mForeColor);
    canvas.hline(mIconSpace, 0, int16_t(width - mIconSpace));
    canvas.setForeColor(fore);
    return;
  }
  canvas.setBackColor(mIconColor);
  canvas.fill(CRect(CPoint(), CSize(mIconSpace, height)));
  canvas.setBackColor(mBackColor);
  // The highlight covers the icon column too, so the icon and the caption must be drawn after it.
  if (control.isSelected()) {
    canvas.fill(CRect(CPoint(), control.getExtent()));
    canvas.frame(CRect(CPoint(), control.getExtent()));
  } else {
    canvas.vline(mIconSpace, 0, height);
  }
  const auto* item = dynamic_cast<const CPopupMenuItem*>(&control);
  if (item && item->getIcon()) item->getIcon()->drawCentredInRect(CRect(CPoint(), CSize(mIconSpace, height)));
  // With an IconSpace of 20, a TextOffset of 4 and a width of 100, the caption gets 76 pixels from
  // x = 24.
  const int16_t textLeft = int16_t(mIconSpace + mTextOffset);
  if (mFont)
    mFont->drawTextInRect(CRect(CPoint(textLeft, 0), CSize(int16_t(width - textLeft), height)), caption, taLeft, false);
}
