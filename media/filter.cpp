#include "media/filter.h"

#include <cstring>

#include "core/description.h"

CLightFilter* gLightFilter = nullptr;

// ---- CFilter ----

CFilter::CFilter(const CDescriptionNode& node) : mName(node.name()) {}

void CFilter::colourOnto(uint16_t* destination, const CColor& colour) {
  *destination = filteredColour(colour).toRGB565();
}

void CFilter::pixelOnto(uint16_t* destination, uint16_t value) { *destination = filtered(value); }

void CFilter::filterColour(CColor& colour) {
  uint16_t value = colour.toRGB565();
  filterPixel(value);
  colour.setPixel(value);
}

void CFilter::filterPixel(uint16_t& value) {
  CColor colour = CColor::fromPixel(value);
  filterColour(colour);
  value = colour.toRGB565();
}

// ---- CFilterFactory ----

bool CFilterFactory::nameEquals(const char* text) const {
  return mName == text || (mName && text && std::strcmp(mName, text) == 0);
}

// ---- CLightFilter ----

namespace {
uint8_t lighten(uint8_t channel) { return channel >= 128 ? 255 : uint8_t(channel * 2); }
}  // namespace

void CLightFilter::filterColour(CColor& colour) {
  colour.setRGB(lighten(colour.red), lighten(colour.green), lighten(colour.blue));
}
