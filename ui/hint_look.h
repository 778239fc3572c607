// The look of the hint window: its background and its caption, drawn at the
// window's fade opacity.
#pragma once

#include "ui/look.h"

class CHintLook : public CLook {
 public:
  using CLook::CLook;
  CHintLook(const CHintLook& other) = default;

  // At the window's fade opacity (a control that is no hint window keeps the
  // style's): the Bitmap framed by the Bevel, else the back colour, over the whole
  // area; then the caption in the Font, centred and wrapped inside the Border and
  // centred vertically.
  void draw(const CControl& control) override;
};
