// The filter "MaxFilter": red, green and blue all become the largest of the three,
// a grey as bright as the colour's brightest channel.
#pragma once

#include "media/filter.h"

class CMaxFilter : public CFilter {
 public:
  CMaxFilter() = default;
  explicit CMaxFilter(const CDescriptionNode& node) : CFilter(node) {}

  CFilter* clone() const override { return new CMaxFilter(); }
  void filterColour(CColor& colour) const override;
};
