// The recolouring filter of a character model. A pixel whose colour points in
// nearly the same direction as the key colour (the cosine above threshold / 255)
// takes the replacement colour at the pixel's own brightness:
//
//   m = int(sqrt(K.K) + 1.0), w = int(sqrt(P.P)),
//   s = (P.K) * 255 / (m * (w + 1)), integer division;
//   when s > threshold, each channel = min(255, w * R / m).
//
// With the default black key s is always 0 and nothing changes. A coloured character
// sets its colour here and recolours the palettes of its model's pictures with it.
#pragma once

#include <cstdint>

#include "media/color.h"
#include "media/filter.h"

class CModelFilter : public CFilter {
 public:
  static constexpr uint8_t kDefaultThreshold = 200;

  // Values 0, 1, 2: the key's red, green, blue (default 0 each); value 3: the
  // threshold (default 200, cut to a byte).
  explicit CModelFilter(const CDescriptionNode& node);

  void filterColour(CColor& colour) const override;

  void setColor(const CColor& colour) { mReplacementColor = colour; }
  const CColor& keyColor() const { return mKeyColor; }
  const CColor& replacementColor() const { return mReplacementColor; }
  uint8_t threshold() const { return mThreshold; }

 private:
  CColor mKeyColor;
  CColor mReplacementColor;
  uint8_t mThreshold;
};
