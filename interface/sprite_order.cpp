#include "interface/sprite_order.h"

#include <cstring>

#include "core/geometry.h"
#include "core/memory.h"
#include "world/area_sprite.h"

namespace {

// Edges of a shrunk footprint, inclusive, in plain integers.
struct Footprint {
  int x0, y0, x1, y1;
};

void shrink(int& start, int& size) {
  if (size > 1) --size;
  if (size > 1) --size, ++start;
}

Footprint footprintOf(const CAreaSprite& sprite) {
  const CRect& r = sprite.cellRect();
  int x = r.left(), y = r.top(), w = r.width(), h = r.height();
  shrink(x, w);
  shrink(y, h);
  return {x, y, x + w - 1, y + h - 1};
}

int64_t overlapArea(const Footprint& a, const Footprint& b) {
  int64_t w = int64_t(a.x1 < b.x1 ? a.x1 : b.x1) - (a.x0 > b.x0 ? a.x0 : b.x0) + 1;
  int64_t h = int64_t(a.y1 < b.y1 ? a.y1 : b.y1) - (a.y0 > b.y0 ? a.y0 : b.y0) + 1;
  return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

CSpriteOrder::~CSpriteOrder() {
  memFree(mTable);
  memFree(mCounts);
  memFree(mTaken);
  memFree(mOrder);
}

int CSpriteOrder::compare(const CAreaSprite& a, const CAreaSprite& b, int32_t rotation) {
  Footprint A = footprintOf(a), B = footprintOf(b);
  if (overlapArea(A, B) >= 2) {
    int32_t la = a.drawLayer(), lb = b.drawLayer();
    if (la != lb) return la < lb ? -1 : 1;
    int16_t oa = a.drawOffset(), ob = b.drawOffset();
    if (oa != ob) return oa < ob ? -1 : 1;
    return 0;
  }
  switch (rotation) {
    case 0:
      if (A.x0 < B.x1 && A.y1 > B.y0) return 1;
      if (B.x0 < A.x1 && B.y1 > A.y0) return -1;
      return 0;
    case 1:
      if (A.x0 < B.x1 && A.y0 < B.y1) return 1;
      if (B.x0 < A.x1 && B.y0 < A.y1) return -1;
      return 0;
    case 2:
      if (B.x0 < A.x1 && A.y0 < B.y1) return 1;
      if (A.x0 < B.x1 && B.y0 < A.y1) return -1;
      return 0;
    case 3:
      if (B.x0 < A.x1 && B.y0 < A.y1) return 1;
      if (A.x0 < B.x1 && A.y0 < B.y1) return -1;
      return 0;
    default:
      return 0;
  }
}

bool CSpriteOrder::reserve(int count) {
  if (count <= mReserved) return true;
  size_t n = size_t(count);
  auto* table = static_cast<int8_t*>(memAllocate(n * n));
  auto* counts = static_cast<uint16_t*>(memAllocate(n * sizeof(uint16_t)));
  auto* taken = static_cast<uint8_t*>(memAllocate(n));
  auto* order = static_cast<CAreaSprite**>(memAllocate(n * sizeof(CAreaSprite*)));
  if (!table || !counts || !taken || !order) {
    memFree(table), memFree(counts), memFree(taken), memFree(order);
    return false;
  }
  memFree(mTable), memFree(mCounts), memFree(mTaken), memFree(mOrder);
  mTable = table, mCounts = counts, mTaken = taken, mOrder = order;
  mReserved = count;
  return true;
}

bool CSpriteOrder::sortSprites(CPtrList<CAreaSprite>& list, int32_t rotation) {
  int n = list.getCount();
  if (n < 2) return true;
  if (!reserve(n)) return false;
  CAreaSprite** items = list.items();
  // Row i holds compare(i, j): positive where sprite i must follow sprite j.
  auto at = [this, n](int i, int j) -> int8_t& { return mTable[size_t(i) * size_t(n) + size_t(j)]; };
  for (int i = 0; i < n; ++i) {
    at(i, i) = 0;
    for (int j = i + 1; j < n; ++j) {
      int8_t c = int8_t(compare(*items[i], *items[j], rotation));
      at(i, j) = c;
      at(j, i) = int8_t(-c);
    }
  }
  for (int i = 0; i < n; ++i) {
    uint16_t count = 0;
    for (int j = 0; j < n; ++j) count = uint16_t(count + (at(i, j) > 0));
    mCounts[i] = count;
  }
  std::memset(mTaken, 0, size_t(n));
  int placed = 0;
  for (int pass = 0; pass < n; ++pass) {
    int k = 0;
    while (k < n && (mTaken[k] || mCounts[k] != 0)) ++k;
    if (k == n) break;  // nothing is free now, nor will be in a later pass
    mOrder[placed++] = items[k];
    mTaken[k] = 1;
    for (int i = 0; i < n; ++i)
      if (at(i, k) > 0) --mCounts[i];
  }
  // Sprites in a cycle never reach a count of 0: they follow the others, in list order.
  for (int i = 0; i < n && placed < n; ++i)
    if (!mTaken[i]) mOrder[placed++] = items[i];
  std::memcpy(items, mOrder, size_t(n) * sizeof(CAreaSprite*));
  return true;
}

bool CSpriteOrder::insertSprite(CPtrList<CAreaSprite>& list, CAreaSprite* sprite, int32_t rotation) {
  if (!sprite) return false;
  list.remove(sprite);
  int j = list.getCount() - 1;
  while (j >= 0 && compare(*sprite, *list.at(j), rotation) <= 0) --j;
  int position = j + 1;
  if (!list.insertAt(position, sprite)) return false;
  if (position == list.getCount() - 1) return true;
  for (int i = j - 1; i >= 0; --i) {
    if (compare(*sprite, *list.at(i), rotation) >= 0) continue;
    // Sprite i goes just after the new one, which slides down into the gap it leaves.
    list.move(i, position);
    --position;
  }
  return true;
}
