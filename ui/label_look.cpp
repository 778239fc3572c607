/*
 * Paints a label from back to front: background, icon, shadow copies, then the text. The shadow
 * and the icon take their room out of the text rectangle before any text is drawn. Painting relies
 * on apply having chosen the current style and set up the canvas, whose text colour and opacity
 * the shadow pass borrows.
 */
#include "ui/label_look.h"

#include "core/description.h"
#include "core/description_registry.h"
#include "media/canvas.h"
#include "media/drawable.h"
#include "media/font.h"
#include "media/picture.h"
#include "ui/label.h"

CLabelLook::CLabelLook(const char* name, const char* baseName) : CLook(name, baseName) {
  mTransparent = true;
  mShadowOpacity = mOpacity;
}

CLabelLook::CLabelLook(const CStyle& base, const CDescriptionNode& node) : CLook(base, node) {
  // The node's keys are not loaded yet, so this is the base's opacity; a later "Opacity" key does
  // not move it.
  mShadowOpacity = mOpacity;
  // Before the keys: "Opacity" leaves it set, only "Opaque" clears it.
  mTransparent = true;
}

bool CLabelLook::loadProperty(const CDescriptionNode& node) {
  if (CLook::loadProperty(node)) return true;
  const char* key = node.name();
  if (namesEqual(key, "IconSpace")) {
    mIconSpace = node.scaledValue(0, 0);
  } else if (namesEqual(key, "Shadow")) {
    const char* kind = node.value(0, nullptr);
    // A "Shadow" key without a kind means stNormal; an unknown kind is still taken as handled but
    // leaves the shadow as it was.
    if (!kind || !kind[0] || namesEqual(kind, "stNormal"))
      mShadow = stNormal;
    else if (namesEqual(kind, "stStroke"))
      mShadow = stStroke;
  } else if (namesEqual(key, "ShadowOpacity")) {
    mShadowOpacity = uint8_t(node.intValue(0, 0));
  } else {
    return false;
  }
  return true;
}

void CLabelLook::draw(const CControl& control) {
  const CStyle* style = getCurrentStyle() ? getCurrentStyle() : this;
  if (!currentCanvas) return;
  const auto* label = dynamic_cast<const CLabel*>(&control);
  CRect area(CPoint(), control.getExtent());
  if (style->getBitmap())
    style->getBitmap()->tile(area);
  else if (!isTransparent())
    currentCanvas->fill(area);

  CRect text = area;
  // The stroke reaches one pixel to every side, so the text moves in by one. In a 60 x 20 label it
  // becomes 58 x 18 at (1, 1), and the copies just fit.
  if (mShadow == stStroke) text += CPoint(1, 1);
  int16_t growth = shadowGrowth();
  text.setWidth(int16_t(text.width() - growth));
  text.setHeight(int16_t(text.height() - growth));

  if (CDrawable* icon = label ? label->getIcon() : nullptr) {
    icon->drawCentredInRect(CRect(CPoint(), CSize(icon->getWidth(), text.height())));
    // With a 16 pixel icon and an IconSpace of 4 the text starts 20 further right and is 20
    // narrower, which keeps its right edge.
    int16_t shift = int16_t(icon->getWidth() + mIconSpace);
    text.topLeft().x = int16_t(text.left() + shift);
    text.setWidth(int16_t(text.width() - shift));
  }

  CFont* font = style->getFont();
  if (!font) return;
  const char* shown = label ? label->getShownText() : control.getCaption();
  int alignment = label ? label->getAlignment() : taLeft;
  bool wrap = label && label->isWordWrap();
  if (mShadow != stNone) {
    currentCanvas->setTextColor(getBackColor());
    currentCanvas->setOpacity(mShadowOpacity);
    if (mShadow == stNormal) {
      font->drawTextInRect(text + CPoint(1, 1), shown, alignment, wrap);
    } else {
      for (int16_t dy = -1; dy <= 1; ++dy)
        for (int16_t dx = -1; dx <= 1; ++dx)
          if (dx || dy) font->drawTextInRect(text + CPoint(dx, dy), shown, alignment, wrap);
    }
    currentCanvas->setTextColor(style->getTextColor());
    currentCanvas->setOpacity(getOpacity());
  }
  // The label's own colour goes on after the shadow pass has put the style's back, else it would
  // be lost.
  if (label && label->hasTextColor()) currentCanvas->setTextColor(label->getTextColor());
  font->drawTextInRect(text, shown, alignment, wrap);
}
