/*
 * Draws a separator of two adjacent lines through the shared canvas. The alignment decides both
 * the thickness given by fitSize and the direction painted, so loadPlacement sets the alignment
 * before it fits the size.
 */
#include "ui/bevel.h"

#include "core/description.h"
#include "media/canvas.h"

namespace {
constexpr uint8_t kBevelOpacity = 20;
}  // namespace

CBevel::CBevel(CFrame* parent, int align, int style) : CControl(parent, align), mStyle(style) { fitSize(); }

CBevel::CBevel(CFrame* parent, const CDescriptionNode& node) : CControl(parent, node) { fitSize(); }

void CBevel::loadPlacement(const CDescriptionNode& node) {
  setAlign(node.alignValue(0, alNone));
  mStyle = namesEqual(node.value(1), "bsRaised") ? bsRaised : bsLowered;
  fitSize();
}

void CBevel::fitSize() {
  // Only the thickness is set; the length is left as it was.
  if (mAlign == alLeft || mAlign == alRight)
    setWidth(2);
  else if (mAlign == alTop || mAlign == alBottom)
    setHeight(2);
}

void CBevel::paint() {
  if (!currentCanvas) return;
  bool vertical = mAlign == alLeft || mAlign == alRight;
  if (!vertical && mAlign != alTop && mAlign != alBottom) return;
  const CColor black(0, 0, 0);
  const CColor white(255, 255, 255);
  currentCanvas->setOpacity(kBevelOpacity);
  for (int16_t i = 0; i < 2; ++i) {
    bool dark = (i == 0) == (mStyle == bsLowered);
    currentCanvas->setForeColor(dark ? black : white);
    if (vertical)
      currentCanvas->vline(i, 0, getHeight());
    else
      currentCanvas->hline(0, i, getWidth());
  }
  // The canvas is shared, so without this reset whatever is painted next would stay at opacity 20.
  currentCanvas->setOpacity(255);
}
