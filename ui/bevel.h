// The bevel: a line two pixels wide along one side of its parent, engraved
// (bsLowered: black, then white) or embossed (bsRaised: white, then black), drawn
// faintly at opacity 20. Aligned to the left or right it is 2 wide, to the top or
// bottom 2 high; any other align leaves its size and draws nothing.
#pragma once

#include <cstdint>

#include "ui/control.h"

enum { bsLowered = 0, bsRaised = 1 };

class CBevel : public CControl {
 public:
  CBevel(CFrame* parent, int align, int style);
  CBevel(CFrame* parent, const CDescriptionNode& node);

  // Value 0 the align (alNone when missing), value 1 the style ("bsRaised").
  void loadPlacement(const CDescriptionNode& node) override;
  void paint() override;
  int getStyle() const { return mStyle; }

 private:
  void fitSize();

  int32_t mStyle = bsLowered;
};
