// Pixel filters change colours and pixels on their way onto a canvas. A canvas holds
// at most one; pictures pass every pixel they draw through it (filterPixel).
//
// The base defines filterColour through filterPixel and filterPixel through
// filterColour, so every kind overrides at least one of the two.
//
// Filters are made by the class name of a description node through the graphics
// registry's factories; the registry also keeps ready-made instances, which users
// point at and never delete.
//
// Sections: ---- CFilter ----, ---- CFilterFactory ----, ---- CLightFilter ----
#pragma once

#include <cstdint>

#include "media/color.h"

class CDescriptionNode;

// ---- CFilter ----

class CFilter {
 public:
  // No name: a clone.
  CFilter() = default;
  explicit CFilter(const char* name) : mName(name) {}
  // The filter's name is the node's name.
  explicit CFilter(const CDescriptionNode& node);
  virtual ~CFilter() = default;
  CFilter(const CFilter&) = delete;
  CFilter& operator=(const CFilter&) = delete;

  // A new filter of the same kind and parameters without a name; null here.
  virtual CFilter* clone() const { return nullptr; }
  virtual void colourOnto(uint16_t* destination, const CColor& colour);
  virtual void pixelOnto(uint16_t* destination, uint16_t value);
  virtual void filterColour(CColor& colour);
  virtual void filterPixel(uint16_t& value);

  const char* getName() const { return mName; }
  CColor filteredColour(const CColor& colour) {
    CColor copy = colour;
    filterColour(copy);
    return copy;
  }
  uint16_t filtered(uint16_t value) {
    filterPixel(value);
    return value;
  }

 private:
  const char* mName = nullptr;
};

// ---- CFilterFactory ----

// Makes filters of one kind under its registered name (not copied).
class CFilterFactory {
 public:
  explicit CFilterFactory(const char* name) : mName(name) {}
  virtual ~CFilterFactory() = default;
  CFilterFactory(const CFilterFactory&) = delete;
  CFilterFactory& operator=(const CFilterFactory&) = delete;

  // A new filter owned by the caller; null when memory runs out.
  virtual CFilter* create(const CDescriptionNode& node) = 0;

  const char* getName() const { return mName; }
  // The same pointer, or both set and equal.
  bool nameEquals(const char* text) const;

 private:
  const char* mName;
};

// Registers a kind by its name: create() makes the kind from the node.
template <class Filter>
class CFilterFactoryOf : public CFilterFactory {
 public:
  using CFilterFactory::CFilterFactory;
  CFilter* create(const CDescriptionNode& node) override { return new Filter(node); }
};

// ---- CLightFilter ----

// Lightens: each channel 255 from 128 up, else doubled. The area view highlights
// objects with it.
class CLightFilter : public CFilter {
 public:
  using CFilter::CFilter;

  CFilter* clone() const override { return new CLightFilter(); }
  // Pixels take the base path: expanded, lightened, packed.
  void filterColour(CColor& colour) override;
};

// The registry's ready-made "LightFilter" while the registry exists.
extern CLightFilter* gLightFilter;
