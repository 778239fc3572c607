/*
 * Recolours colours and RGB565 pixels, either by themselves or while writing them to a destination
 * pixel. The base class builds filteredColour and filtered on filterColour and filterPixel, and
 * its Onto forms overwrite the destination with their result. Kinds that depend on what is already
 * drawn override the Onto forms and read the destination first. Composite filters own clones of
 * their parts, and clone gives the caller a new object.
 */
#include "media/filter.h"

#include "core/description.h"
#include "media/graphics.h"

namespace {

uint8_t capped(int v) { return uint8_t(v > 255 ? 255 : v); }
uint8_t floored(int v) { return uint8_t(v < 0 ? 0 : v); }
// 127 gives 254; from 128 on the doubled value would pass 255.
uint8_t lightened(uint8_t v) { return v >= 128 ? 255 : uint8_t(v * 2); }

// Halves with the low bit of each field dropped first, so no field carries.
uint16_t halved(uint16_t v) { return uint16_t((v & 0xF7DF) >> 1); }

}  // namespace

CNullFilter* gNullFilter = nullptr;
CGrayFilter* gGrayFilter = nullptr;
CCompositeFilter* gCompositeFilter = nullptr;
CBackFilter* gBackFilter = nullptr;
CLightFilter* gLightFilter = nullptr;
CShadeFilter* gShadeFilter = nullptr;
CAddFilter* gAddFilter = nullptr;
CSubFilter* gSubFilter = nullptr;
CGlassFilter* gGlassFilter = nullptr;
CAlphaFilter* gAlphaFilter = nullptr;
CBlendFilter* gBlendFilter = nullptr;
CInverseFilter* gInverseFilter = nullptr;

// ---- CFilter ----

CFilter::CFilter(const CDescriptionNode& node) : mName(node.name()) {}

void CFilter::colourOnto(uint16_t* destination, const CColor& colour) const {
  *destination = filteredColour(colour).toRGB565();
}

void CFilter::pixelOnto(uint16_t* destination, uint16_t value) const { *destination = filtered(value); }

// This default and that of filterPixel call each other, so a kind must override at least one of
// them or the call never ends. The detour through a pixel costs low bits: a red of 255 that the
// filter leaves alone comes back as 248.
void CFilter::filterColour(CColor& colour) const {
  uint16_t value = colour.toRGB565();
  filterPixel(value);
  colour.setPixel(value);
}

void CFilter::filterPixel(uint16_t& value) const {
  CColor colour = CColor::fromPixel(value);
  filterColour(colour);
  value = colour.toRGB565();
}

// Works on a copy, so the caller's colour is unchanged.
CColor CFilter::filteredColour(const CColor& colour) const {
  CColor copy = colour;
  filterColour(copy);
  return copy;
}

uint16_t CFilter::filtered(uint16_t value) const {
  filterPixel(value);
  return value;
}

// ---- kinds without parameters ----

CFilter* CGrayFilter::clone() const { return new CGrayFilter(); }

void CGrayFilter::filterColour(CColor& colour) const {
  // The channels weigh the same: (90, 30, 60) gives 60, and pure green 255 gives 85.
  uint8_t gray = colour.grayValue();
  colour.setRGB(gray, gray, gray);
}

CFilter* CLightFilter::clone() const { return new CLightFilter(); }

void CLightFilter::filterColour(CColor& colour) const {
  colour.setRGB(lightened(colour.red), lightened(colour.green), lightened(colour.blue));
}

// Doubles the expanded channels: a red field of 15 is 120, becomes 240 and ends as 30, while 16 is
// 128 and ends as 31.
void CLightFilter::filterPixel(uint16_t& value) const {
  CColor c = CColor::fromPixel(value);
  value = CColor(lightened(c.red), lightened(c.green), lightened(c.blue)).toRGB565();
}

CFilter* CShadeFilter::clone() const { return new CShadeFilter(); }

void CShadeFilter::filterColour(CColor& colour) const {
  colour.setRGB(uint8_t(colour.red >> 1), uint8_t(colour.green >> 1), uint8_t(colour.blue >> 1));
}

// Halves all three fields in one shift, without unpacking: a red field of 31 becomes 15.
void CShadeFilter::filterPixel(uint16_t& value) const { value = halved(value); }

CFilter* CInverseFilter::clone() const { return new CInverseFilter(); }

// The given colour is ignored and only marks where to invert, so drawing the same shape twice
// restores the pixels.
void CInverseFilter::colourOnto(uint16_t* destination, const CColor&) const { *destination = uint16_t(~*destination); }

void CInverseFilter::pixelOnto(uint16_t* destination, uint16_t) const { *destination = uint16_t(~*destination); }

void CInverseFilter::filterColour(CColor& colour) const {
  colour.setRGB(uint8_t(255 - colour.red), uint8_t(255 - colour.green), uint8_t(255 - colour.blue));
}

// Flipping the bits takes each field from its own maximum: a red field of 10 becomes 21.
void CInverseFilter::filterPixel(uint16_t& value) const { value = uint16_t(~value); }

// ---- CCompositeFilter, CBackFilter ----

CCompositeFilter::CCompositeFilter(const CFilter* primary, const CFilter* secondary) {
  setFilters(primary, secondary);
}

CCompositeFilter::CCompositeFilter(const CDescriptionNode& node) : CFilter(node) {
  // Without a registry no part can be made, and the filter then passes colours through unchanged.
  if (!gGraphicsRegistry) return;
  // The created filter is owned here and deleted by the destructor.
  if (const CDescriptionNode* primary = node.findChild("Primary")) mPrimary = gGraphicsRegistry->createFilter(*primary);
  if (const CDescriptionNode* secondary = node.findChild("Secondary"))
    mSecondary = gGraphicsRegistry->createFilter(*secondary);
}

CCompositeFilter::~CCompositeFilter() {
  delete mPrimary;
  delete mSecondary;
}

// A deep copy: the constructor goes through setFilters, which clones both parts.
CFilter* CCompositeFilter::clone() const { return new CCompositeFilter(mPrimary, mSecondary); }

// The secondary filter gets the primary's result, so the order counts: shading then inverting
// takes 200 to 100 to 155, the reverse takes it to 55 to 27. A null part is skipped.
void CCompositeFilter::filterColour(CColor& colour) const {
  if (mPrimary) mPrimary->filterColour(colour);
  if (mSecondary) mSecondary->filterColour(colour);
}

void CCompositeFilter::setFilters(const CFilter* primary, const CFilter* secondary) {
  // Cloned before the old ones go: either argument may be one of them.
  CFilter* newPrimary = primary ? primary->clone() : nullptr;
  CFilter* newSecondary = secondary ? secondary->clone() : nullptr;
  delete mPrimary;
  delete mSecondary;
  mPrimary = newPrimary;
  mSecondary = newSecondary;
}

CBackFilter::CBackFilter(const CDescriptionNode& node) : CFilter(node) {
  // The registry's filter is looked up by name and stored as it is, not cloned as in
  // CCompositeFilter.
  if (gGraphicsRegistry) mInner = gGraphicsRegistry->findFilter(node.value(0));
}

CFilter* CBackFilter::clone() const { return new CBackFilter(mInner); }

void CBackFilter::colourOnto(uint16_t* destination, const CColor&) const {
  // The drawn colour is ignored and the background pixel goes in as the value, so the shape
  // filters what lies under it. Without an inner filter the background stays.
  if (mInner) mInner->pixelOnto(destination, *destination);
}

void CBackFilter::pixelOnto(uint16_t* destination, uint16_t) const {
  // The old pixel is passed by value, so the inner filter still has it after writing the
  // destination.
  if (mInner) mInner->pixelOnto(destination, *destination);
}

void CBackFilter::filterColour(CColor& colour) const {
  if (mInner) mInner->filterColour(colour);
}

void CBackFilter::filterPixel(uint16_t& value) const {
  if (mInner) mInner->filterPixel(value);
}

// ---- CColorFilter and its kinds ----

CColorFilter::CColorFilter(const CDescriptionNode& node) : CFilter(node) { mColor.load(node); }

CFilter* CAddFilter::clone() const { return new CAddFilter(mColor); }

// The source only marks the place: mColor is added to the pixel already there.
void CAddFilter::colourOnto(uint16_t* destination, const CColor&) const { filterPixel(*destination); }

void CAddFilter::pixelOnto(uint16_t* destination, uint16_t) const { filterPixel(*destination); }

void CAddFilter::filterColour(CColor& colour) const {
  // The sum is taken in int, so 200 + 100 caps at 255 and does not wrap to 44.
  colour.setRGB(capped(colour.red + mColor.red), capped(colour.green + mColor.green),
                capped(colour.blue + mColor.blue));
}

// An expanded pixel has low bits of 0, so adding less than 8 to red or blue, or less than 4 to
// green, is lost when the result is packed again.
void CAddFilter::filterPixel(uint16_t& value) const {
  CColor c = CColor::fromPixel(value);
  filterColour(c);
  value = c.toRGB565();
}

CFilter* CSubFilter::clone() const { return new CSubFilter(mColor); }

void CSubFilter::colourOnto(uint16_t* destination, const CColor&) const { filterPixel(*destination); }

void CSubFilter::pixelOnto(uint16_t* destination, uint16_t) const { filterPixel(*destination); }

void CSubFilter::filterColour(CColor& colour) const {
  // 50 - 80 stops at 0.
  colour.setRGB(floored(colour.red - mColor.red), floored(colour.green - mColor.green),
                floored(colour.blue - mColor.blue));
}

// Unlike adding, a small amount shows: red 16 less 1 is 15, which packs to field 1 where it was 2.
void CSubFilter::filterPixel(uint16_t& value) const {
  CColor c = CColor::fromPixel(value);
  filterColour(c);
  value = c.toRGB565();
}

CFilter* CScaleFilter::clone() const { return new CScaleFilter(mColor); }

void CScaleFilter::filterColour(CColor& colour) const {
  // The shift divides by 256, so a factor of 128 halves exactly, but 255 takes 255 to 254.
  colour.setRGB(uint8_t(colour.red * mColor.red >> 8), uint8_t(colour.green * mColor.green >> 8),
                uint8_t(colour.blue * mColor.blue >> 8));
}

CFilter* CGlassFilter::clone() const { return new CGlassFilter(mColor); }

// Mixes the given colour half and half with mColor; the old destination pixel plays no part.
void CGlassFilter::colourOnto(uint16_t* destination, const CColor& colour) const {
  *destination = uint16_t(halved(colour.toRGB565()) + halved(mColor.toRGB565()));
}

void CGlassFilter::filterColour(CColor& colour) const { colour.average(mColor); }

// Two halved fields cannot carry into the next: red 31 with 31 gives 15 + 15 = 30.
void CGlassFilter::filterPixel(uint16_t& value) const { value = uint16_t(halved(value) + halved(mColor.toRGB565())); }

// ---- CAlphaFilter, CBlendFilter ----

CAlphaFilter::CAlphaFilter(const CDescriptionNode& node)
    : CFilter(node), mLevel(uint8_t(node.intValue(0, kDefaultLevel))) {}

CFilter* CAlphaFilter::clone() const { return new CAlphaFilter(mLevel); }

// Mixes with the pixel already there, so drawing twice over a place brings it nearer to the
// colour, unless the level is 0 or 255.
void CAlphaFilter::colourOnto(uint16_t* destination, const CColor& colour) const {
  blendColor(destination, colour, mLevel);
}

void CAlphaFilter::pixelOnto(uint16_t* destination, uint16_t value) const { blendPixel(destination, value, mLevel); }

CBlendFilter::CBlendFilter(const CDescriptionNode& node)
    : CColorFilter(node), mLevel(uint8_t(node.intValue(0, kDefaultLevel))) {}

CFilter* CBlendFilter::clone() const { return new CBlendFilter(mColor, mLevel); }

void CBlendFilter::colourOnto(uint16_t* destination, const CColor& colour) const {
  *destination = mColor.toRGB565();
  // The background has just been replaced by mColor, so the blend is between the two colours
  // alone: level 0 leaves mColor and 255 gives the given colour.
  blendColor(destination, colour, mLevel);
}

void CBlendFilter::pixelOnto(uint16_t* destination, uint16_t value) const {
  *destination = mColor.toRGB565();
  // As in colourOnto, but blended at the precision of each field.
  blendPixel(destination, value, mLevel);
}

void CBlendFilter::filterColour(CColor& colour) const {
  // Here the level moves the colour toward mColor: red 200 with 100 at level 64 gives 200 - 25 =
  // 175.
  colour.setRGB(uint8_t(detail::blendChannel(colour.red, mColor.red, mLevel)),
                uint8_t(detail::blendChannel(colour.green, mColor.green, mLevel)),
                uint8_t(detail::blendChannel(colour.blue, mColor.blue, mLevel)));
}

void CBlendFilter::filterPixel(uint16_t& value) const { blendColor(&value, mColor, mLevel); }
