/*
 * Shows one icon of a family in an image, picked by the area view's rotation, starting with icon 0
 * on load and following the view whenever UpdateCompass is called.
 */
#include "interface/compass_frame.h"

#include "core/description.h"
#include "interface/area_view.h"
#include "media/graphics.h"
#include "media/icon_family.h"
#include "ui/image.h"
#include "ui/signal.h"

CCompassFrame::CCompassFrame(CFrame* parent, const CDescriptionNode& node) : CFrame(parent, node) {
  const char* family = node.findAttributeOrDefault("Icons")->value(0);
  if (family && gGraphicsRegistry) mIcons = gGraphicsRegistry->findIconFamily(family);
  addHandler(CMethodHandler::bind<&CCompassFrame::UpdateCompass>("UpdateCompass", this));
}

void CCompassFrame::load(const CDescriptionNode& node) {
  CFrame::load(node);
  mCompass = dynamic_cast<CImage*>(findPart("Compass", "CompassFrame"));
  showIcon(0);
}

void CCompassFrame::UpdateCompass() { showIcon(gAreaView ? int(gAreaView->rotation()) : 0); }

void CCompassFrame::showIcon(int index) {
  if (!mCompass) return;
  // A missing family or a negative index passes null, so the icon of an earlier rotation does not
  // stay set.
  mCompass->setPicture(mIcons && index >= 0 ? mIcons->iconAt(index) : nullptr);
}
