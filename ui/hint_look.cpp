/*
 * Paints a control's background and then its caption on the current canvas, taking the opacity
 * from the control when that is a hint window.
 */
#include "ui/hint_look.h"

#include "core/description.h"
#include "media/canvas.h"
#include "media/font.h"
#include "media/picture.h"
#include "ui/control.h"
#include "ui/hint_window.h"

void CHintLook::draw(const CControl& control) {
  // The style supplies bitmap and font, while bevel and border come from this look.
  const CStyle* style = getCurrentStyle() ? getCurrentStyle() : this;
  if (!currentCanvas) return;
  if (const auto* window = dynamic_cast<const CHintWindow*>(&control))
    currentCanvas->setOpacity(window->getFadeOpacity());
  CRect area(CPoint(), control.getExtent());
  if (style->getBitmap())
    style->getBitmap()->drawFramed(area, getBevel());
  else
    currentCanvas->fill(area);
  CFont* font = style->getFont();
  if (font) font->drawTextInRect(area.deflated(getBorder()), control.getCaption(), taCenter, true);
}
