/*
 * Levels a colour to its brightest channel: (40, 200, 90) becomes (200, 200, 200).
 */
#include "interface/max_filter.h"

#include <algorithm>

#include "media/color.h"

void CMaxFilter::filterColour(CColor& colour) const {
  uint8_t brightest = std::max({colour.red, colour.green, colour.blue});
  colour.red = colour.green = colour.blue = brightest;
}
