// The look of labels: transparent unless its keys say otherwise, with a gap between
// the icon and the text and a shadow under the text, either one copy moved by
// (1, 1) (stNormal) or eight copies round it (stStroke), in the look's BackColor.
#pragma once

#include <cstdint>

#include "ui/look.h"

enum { stNone = 0, stNormal = 1, stStroke = 2 };

class CLabelLook : public CLook {
 public:
  CLabelLook(const char* name, const char* baseName);
  // The ShadowOpacity starts at the base style's Opacity.
  CLabelLook(const CStyle& base, const CDescriptionNode& node);
  CLabelLook(const CLabelLook& other) = default;

  // "IconSpace", "Shadow", "ShadowOpacity", after the keys of every look.
  bool loadProperty(const CDescriptionNode& node) override;
  // The background, the icon, the shadow, then the text in the label's alignment.
  void draw(const CControl& control) override;

  int16_t getIconSpace() const { return mIconSpace; }
  int getShadow() const { return mShadow; }
  uint8_t getShadowOpacity() const { return mShadowOpacity; }
  // What the shadow adds to each side of the text: 1 for stNormal, 2 for stStroke.
  int16_t shadowGrowth() const { return mShadow == stNormal ? 1 : mShadow == stStroke ? 2 : 0; }

 private:
  int16_t mIconSpace = 0;
  int32_t mShadow = stNone;
  uint8_t mShadowOpacity = 255;
};
