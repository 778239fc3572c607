#include "interface/card_look.h"

#include "core/description.h"
#include "media/canvas.h"
#include "media/graphics.h"
#include "media/icon_family.h"
#include "ui/control.h"

bool CCardLook::loadProperty(const CDescriptionNode& node) {
  if (CLook::loadProperty(node)) return true;
  if (!node.hasName("Background")) return false;
  mBackground = gGraphicsRegistry ? gGraphicsRegistry->findIconFamily(node.value(0)) : nullptr;
  return true;
}

// The card's ground never covers the whole card for sure: a "Transparent" key of
// the node cannot make it opaque.
void CCardLook::onLoaded(const CDescriptionNode& /*node*/) { mTransparent = true; }

void CCardLook::draw(const CControl& control) {
  if (!currentCanvas || !mBackground) return;
  CIcon* icon = mBackground->findIcon(control.isSelected() ? "Selected" : "Normal");
  if (icon) icon->drawCentredInRect(CRect(CPoint(), control.getExtent()));
}
