// Cells and cell rectangles as short texts, so a failing expectation reads "3,2 5x4".
#pragma once

#include <string>

#include "world/cell_position.h"

inline std::string show(const CCellRect& r) {
  return std::to_string(r.left()) + "," + std::to_string(r.top()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

inline std::string show(const CCellPos& p) { return std::to_string(p.column()) + "," + std::to_string(p.row()); }
