// Pixel filters: what happens to colours and pixels on their way onto a canvas
// (graying out, lightening, shading, tinting, translucency, inverting).
//
// Users reach a filter through four doors, and each kind decides what each does:
//   colourOnto(d, c)  a solid colour drawn at full opacity onto the pixel d (canvases)
//   pixelOnto(d, v)   a pixel value put onto the pixel d
//   filterColour(c)   change a colour in place
//   filterPixel(v)    change an RGB565 value in place (pictures, palettes; canvases'
//                     blits through filtered)
// The base class defines filterColour through filterPixel and filterPixel through
// filterColour, so every kind overrides at least one of them. Some kinds ignore what
// is drawn and re-filter the destination instead (Back, Add, Sub, Inverse), which is
// how a rectangle drawn over a region shades, tints or inverts it; Null writes
// nothing at all.
//
// A canvas only points at its filter; whoever made it deletes it. A composite owns
// its two filters; a back filter never owns its inner one. Filters have a name only
// when they are the registry's ready-made instances or were made from a description
// node (the name points into the text; not copied). Clones have none.
//
// Sections: ---- CFilter ----, ---- kinds without parameters ----, ---- CCompositeFilter,
// CBackFilter ----, ---- CColorFilter and its kinds ----, ---- CAlphaFilter,
// CBlendFilter ----, ---- factories ----, ---- ready-made instances ----
#pragma once

#include <cstdint>

#include "media/color.h"
#include "core/named_factory.h"

class CDescriptionNode;

// ---- CFilter ----

class CFilter {
 public:
  virtual ~CFilter() = default;
  CFilter(const CFilter&) = delete;
  CFilter& operator=(const CFilter&) = delete;

  // A new filter of the same kind and parameters, without a name; null for kinds
  // that have nothing to copy.
  virtual CFilter* clone() const { return nullptr; }
  // destination = the filtered colour.
  virtual void colourOnto(uint16_t* destination, const CColor& colour) const;
  // destination = the filtered value.
  virtual void pixelOnto(uint16_t* destination, uint16_t value) const;
  // Through filterPixel.
  virtual void filterColour(CColor& colour) const;
  // Through filterColour.
  virtual void filterPixel(uint16_t& value) const;
  virtual CColor filteredColour(const CColor& colour) const;
  virtual uint16_t filtered(uint16_t value) const;

  const char* getName() const { return mName; }

 protected:
  CFilter() = default;
  explicit CFilter(const char* name) : mName(name) {}
  explicit CFilter(const CDescriptionNode& node);

 private:
  const char* mName = nullptr;
};

// ---- kinds without parameters ----

// Writes nothing: solid drawing through it leaves the canvas as it is, while its
// filtered (and so a blit) copies unchanged.
class CNullFilter : public CFilter {
 public:
  CNullFilter() = default;
  explicit CNullFilter(const char* name) : CFilter(name) {}
  explicit CNullFilter(const CDescriptionNode& node) : CFilter(node) {}

  void colourOnto(uint16_t*, const CColor&) const override {}
  void pixelOnto(uint16_t*, uint16_t) const override {}
  void filterColour(CColor&) const override {}
  void filterPixel(uint16_t&) const override {}
};

// Each channel becomes the mean of the three.
class CGrayFilter : public CFilter {
 public:
  CGrayFilter() = default;
  explicit CGrayFilter(const char* name) : CFilter(name) {}
  explicit CGrayFilter(const CDescriptionNode& node) : CFilter(node) {}

  CFilter* clone() const override;
  void filterColour(CColor& colour) const override;
};

// Doubles each channel; 128 and above becomes 255. The area view highlights objects
// with it.
class CLightFilter : public CFilter {
 public:
  CLightFilter() = default;
  explicit CLightFilter(const char* name) : CFilter(name) {}
  explicit CLightFilter(const CDescriptionNode& node) : CFilter(node) {}

  CFilter* clone() const override;
  void filterColour(CColor& colour) const override;
  void filterPixel(uint16_t& value) const override;
};

// Halves each channel.
class CShadeFilter : public CFilter {
 public:
  CShadeFilter() = default;
  explicit CShadeFilter(const char* name) : CFilter(name) {}
  explicit CShadeFilter(const CDescriptionNode& node) : CFilter(node) {}

  CFilter* clone() const override;
  void filterColour(CColor& colour) const override;
  void filterPixel(uint16_t& value) const override;
};

// Inverts; drawn solid it inverts the destination whatever the colour, so drawing
// the same thing twice restores the canvas.
class CInverseFilter : public CFilter {
 public:
  CInverseFilter() = default;
  explicit CInverseFilter(const char* name) : CFilter(name) {}
  explicit CInverseFilter(const CDescriptionNode& node) : CFilter(node) {}

  CFilter* clone() const override;
  void colourOnto(uint16_t* destination, const CColor& colour) const override;
  void pixelOnto(uint16_t* destination, uint16_t value) const override;
  void filterColour(CColor& colour) const override;
  void filterPixel(uint16_t& value) const override;
};

// ---- CCompositeFilter, CBackFilter ----

// The primary's filterColour, then the secondary's; either may be missing, and with
// neither colours pass unchanged. Owns both.
class CCompositeFilter : public CFilter {
 public:
  CCompositeFilter() = default;
  explicit CCompositeFilter(const char* name) : CFilter(name) {}
  // Stores clones, as setFilters does.
  CCompositeFilter(const CFilter* primary, const CFilter* secondary);
  // The children "Primary" and "Secondary", each made by the graphics registry's
  // factory named by its class.
  explicit CCompositeFilter(const CDescriptionNode& node);
  ~CCompositeFilter() override;

  CFilter* clone() const override;
  void filterColour(CColor& colour) const override;

  // Replaces both with clones of the arguments (null for null).
  void setFilters(const CFilter* primary, const CFilter* secondary);
  CFilter* getPrimary() const { return mPrimary; }
  CFilter* getSecondary() const { return mSecondary; }

 private:
  CFilter* mPrimary = nullptr;
  CFilter* mSecondary = nullptr;
};

// Re-filters what is already on the canvas with its inner filter: drawn solid, it
// puts the destination's own value onto itself through the inner filter, whatever
// the colour or pixel drawn. Without an inner filter it leaves pixels and colours
// unchanged. The inner filter is not owned; clones share it.
class CBackFilter : public CFilter {
 public:
  CBackFilter() = default;
  explicit CBackFilter(const char* name) : CFilter(name) {}
  explicit CBackFilter(CFilter* inner) : mInner(inner) {}
  // Value 0 names one of the graphics registry's ready-made instances.
  explicit CBackFilter(const CDescriptionNode& node);

  CFilter* clone() const override;
  void colourOnto(uint16_t* destination, const CColor& colour) const override;
  void pixelOnto(uint16_t* destination, uint16_t value) const override;
  void filterColour(CColor& colour) const override;
  void filterPixel(uint16_t& value) const override;

  void setInner(CFilter* inner) { mInner = inner; }
  CFilter* getInner() const { return mInner; }

 private:
  CFilter* mInner = nullptr;
};

// ---- CColorFilter and its kinds ----

// A filter with a parameter colour, black unless given; from a node, the colour is
// read from the node's values (CColor::load).
class CColorFilter : public CFilter {
 public:
  virtual void setColor(const CColor& colour) { mColor = colour; }
  const CColor& getColor() const { return mColor; }

 protected:
  CColorFilter() = default;
  explicit CColorFilter(const char* name) : CFilter(name) {}
  explicit CColorFilter(const CColor& colour) : mColor(colour) {}
  explicit CColorFilter(const CDescriptionNode& node);

  CColor mColor;
};

// Adds the colour to each channel, capped at 255; drawn solid it tints the
// destination, whatever the colour or pixel drawn.
class CAddFilter : public CColorFilter {
 public:
  CAddFilter() = default;
  explicit CAddFilter(const char* name) : CColorFilter(name) {}
  explicit CAddFilter(const CColor& colour) : CColorFilter(colour) {}
  explicit CAddFilter(const CDescriptionNode& node) : CColorFilter(node) {}

  CFilter* clone() const override;
  void colourOnto(uint16_t* destination, const CColor& colour) const override;
  void pixelOnto(uint16_t* destination, uint16_t value) const override;
  void filterColour(CColor& colour) const override;
  void filterPixel(uint16_t& value) const override;
};

// Subtracts the colour from each channel, floored at 0; drawn solid it tints the
// destination, whatever the colour or pixel drawn.
class CSubFilter : public CColorFilter {
 public:
  CSubFilter() = default;
  explicit CSubFilter(const char* name) : CColorFilter(name) {}
  explicit CSubFilter(const CColor& colour) : CColorFilter(colour) {}
  explicit CSubFilter(const CDescriptionNode& node) : CColorFilter(node) {}

  CFilter* clone() const override;
  void colourOnto(uint16_t* destination, const CColor& colour) const override;
  void pixelOnto(uint16_t* destination, uint16_t value) const override;
  void filterColour(CColor& colour) const override;
  void filterPixel(uint16_t& value) const override;
};

// Each channel times the colour's, over 256.
class CScaleFilter : public CColorFilter {
 public:
  CScaleFilter() = default;
  explicit CScaleFilter(const char* name) : CColorFilter(name) {}
  explicit CScaleFilter(const CColor& colour) : CColorFilter(colour) {}
  explicit CScaleFilter(const CDescriptionNode& node) : CColorFilter(node) {}

  CFilter* clone() const override;
  void filterColour(CColor& colour) const override;
};

// Half the colour drawn, half the filter colour: tinted glass. The destination plays
// no part.
class CGlassFilter : public CColorFilter {
 public:
  CGlassFilter() = default;
  explicit CGlassFilter(const char* name) : CColorFilter(name) {}
  explicit CGlassFilter(const CColor& colour) : CColorFilter(colour) {}
  explicit CGlassFilter(const CDescriptionNode& node) : CColorFilter(node) {}

  CFilter* clone() const override;
  void colourOnto(uint16_t* destination, const CColor& colour) const override;
  void filterColour(CColor& colour) const override;
  void filterPixel(uint16_t& value) const override;
};

// ---- CAlphaFilter, CBlendFilter ----

// Colours and pixels put onto a destination blend at the level; filtering alone
// changes nothing, so a blit through it copies unchanged.
class CAlphaFilter : public CFilter {
 public:
  static constexpr uint8_t kDefaultLevel = 128;

  explicit CAlphaFilter(uint8_t level = kDefaultLevel) : mLevel(level) {}
  CAlphaFilter(const char* name, uint8_t level) : CFilter(name), mLevel(level) {}
  // Value 0 is the level (its low byte), 128 when missing.
  explicit CAlphaFilter(const CDescriptionNode& node);

  CFilter* clone() const override;
  void colourOnto(uint16_t* destination, const CColor& colour) const override;
  void pixelOnto(uint16_t* destination, uint16_t value) const override;
  void filterColour(CColor&) const override {}
  void filterPixel(uint16_t&) const override {}

  uint8_t getLevel() const { return mLevel; }

 private:
  uint8_t mLevel;
};

// Filtering moves a colour or pixel toward the filter colour by the level; drawn,
// the colour or pixel goes onto the filter colour at the level, and the
// destination's old value plays no part.
class CBlendFilter : public CColorFilter {
 public:
  static constexpr uint8_t kDefaultLevel = 128;

  CBlendFilter(const CColor& colour, uint8_t level) : CColorFilter(colour), mLevel(level) {}
  CBlendFilter(const char* name, uint8_t level) : CColorFilter(name), mLevel(level) {}
  // The colour from the values, and the level from the low byte of value 0 (128
  // when missing): three colour values make the red also the level.
  explicit CBlendFilter(const CDescriptionNode& node);

  CFilter* clone() const override;
  void colourOnto(uint16_t* destination, const CColor& colour) const override;
  void pixelOnto(uint16_t* destination, uint16_t value) const override;
  void filterColour(CColor& colour) const override;
  void filterPixel(uint16_t& value) const override;

  void setLevel(uint8_t level) { mLevel = level; }
  uint8_t getLevel() const { return mLevel; }

 private:
  uint8_t mLevel;
};

// ---- factories ----

// Makes filters of one kind from description nodes, found by its registered name.
class CFilterFactory : public CNamedFactory {
 public:
  explicit CFilterFactory(const char* name) : CNamedFactory(name) {}
  // A new filter owned by the caller; null only when memory runs out.
  virtual CFilter* create(const CDescriptionNode& node) = 0;
};

template <class Kind>
class CFilterFactoryOf : public CFilterFactory {
 public:
  explicit CFilterFactoryOf(const char* name) : CFilterFactory(name) {}
  CFilter* create(const CDescriptionNode& node) override { return new Kind(node); }
};

// ---- ready-made instances ----

// The graphics registry's instance of each kind but the scale filter, named like the
// kind, while the registry exists; null before and after. Users may change their
// parameters (the glass filter's colour, the back filter's inner filter) but never
// delete them.
extern CNullFilter* gNullFilter;
extern CGrayFilter* gGrayFilter;
extern CCompositeFilter* gCompositeFilter;
extern CBackFilter* gBackFilter;
extern CLightFilter* gLightFilter;
extern CShadeFilter* gShadeFilter;
extern CAddFilter* gAddFilter;
extern CSubFilter* gSubFilter;
extern CGlassFilter* gGlassFilter;
extern CAlphaFilter* gAlphaFilter;
extern CBlendFilter* gBlendFilter;
extern CInverseFilter* gInverseFilter;
