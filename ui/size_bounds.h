// The sizes a layout bounds a dialog by: "Extent", "MinSize", "MaxSize" and the like.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/description.h"
#include "core/geometry.h"

// The size an attribute of the node gives; (0, 0) without it.
inline CSize sizeAttribute(const CDescriptionNode& node, const char* name) {
  const CDescriptionNode* attribute = node.findAttribute(name);
  return attribute ? CSize(*attribute) : CSize();
}

// Raised to the least, then lowered to the most unless that is 0 (no bound).
inline int16_t bounded(int value, int16_t least, int16_t most) {
  value = std::max(value, int(least));
  if (most > 0) value = std::min(value, int(most));
  return int16_t(value);
}
