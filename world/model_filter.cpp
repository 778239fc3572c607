/*
 * Reads the key colour and threshold from a node, then tests and rewrites one pixel in place per
 * call, in integer arithmetic after the square roots.
 */
#include "world/model_filter.h"

#include <cmath>

#include "core/description.h"

CModelFilter::CModelFilter(const CDescriptionNode& node)
    : CFilter(node),
      mKeyColor(uint8_t(node.intValue(0)), uint8_t(node.intValue(1)), uint8_t(node.intValue(2))),
      mThreshold(uint8_t(node.intValue(3, kDefaultThreshold))) {}

void CModelFilter::filterColour(CColor& colour) const {
  const CColor& k = mKeyColor;
  int m = int16_t(std::sqrt(double(k.red * k.red + k.green * k.green + k.blue * k.blue)) + 1.0);
  int w = int(std::sqrt(double(colour.red * colour.red + colour.green * colour.green + colour.blue * colour.blue)));
  int dot = colour.red * k.red + colour.green * k.green + colour.blue * k.blue;
  // Both divisors are at least 1, so black never divides by zero. Key (255, 0, 0) gives m = 256:
  // pixel (255, 0, 0) scores 253 and passes 200, while the dark (1, 0, 0) scores 127 and stays.
  int s = dot * 255 / (m * (w + 1));
  if (s <= mThreshold) return;
  auto channel = [&](uint8_t replacement) { return uint8_t(w * replacement / m > 255 ? 255 : w * replacement / m); };
  colour.setRGB(channel(mReplacementColor.red), channel(mReplacementColor.green), channel(mReplacementColor.blue));
}
