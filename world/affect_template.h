// Affect templates (libraries "CharacterAffects" and "GlobalAffects"). An affect with
// a colour makes a character that gains or loses it flash in that colour, and a
// global one flashes the area view when it starts or ends in the area on screen.
#pragma once

#include <cstdint>

#include "media/color.h"
#include "world/template.h"

class CAffectTemplate : public CTemplate {
 public:
  // "Color": a colour node (a colour name, or red, green, blue); black without one.
  explicit CAffectTemplate(const CDescriptionNode& node);

  bool hasColor() const { return mHasColor != 0; }
  const CColor& color() const { return mColor; }

 private:
  uint8_t mHasColor = 0;
  CColor mColor;
};
