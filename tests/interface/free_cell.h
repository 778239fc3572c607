// A cell the pen can walk a character to in a test: free, unwalled, two to four
// steps from where it stands, its centre showing clear ground where the caller
// allows taps.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>

#include "core/geometry.h"
#include "interface/area_view.h"
#include "world/area.h"
#include "world/area_cell.h"

inline bool freeCellNear(CAreaView& view, CArea& area, const CCellPos& from,
                         const std::function<bool(const CPoint&)>& tappable, CCellPos& found) {
  for (int distance = 2; distance <= 4; ++distance)
    for (int dx = -distance; dx <= distance; ++dx)
      for (int dy = -distance; dy <= distance; ++dy) {
        int x = from.column() + dx, y = from.row() + dy;
        if (std::abs(dx) + std::abs(dy) != distance || x < 0 || y < 0 || x >= area.columns() || y >= area.rows())
          continue;
        CAreaCell* cell = area.cellAt(uint8_t(x), uint8_t(y));
        if (!cell || cell->object() || cell->character()) continue;
        bool walled = false;
        for (int side = 0; side < 4; ++side) walled = walled || cell->wall(side);
        if (walled) continue;
        CPoint middle = view.cellRect(CCellPos(uint8_t(x), uint8_t(y)), 0, 0).center();
        if (!tappable(middle)) continue;
        CCharacter* character = nullptr;
        CWorldObject* object = nullptr;
        if (view.hitTest(middle, character, object)) continue;
        found = CCellPos(uint8_t(x), uint8_t(y));
        return true;
      }
  return false;
}
