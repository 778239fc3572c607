#include "interface/sprite_order.h"

#include <algorithm>
#include <cstring>

#include "core/geometry.h"
#include "core/memory.h"
#include "world/area_sprite.h"

// What a comparison reads of a sprite: the edges of its shrunk footprint (inclusive,
// in plain integers), its layer and its offset.
struct CSpriteOrder::Key {
  int x0, y0, x1, y1;
  int32_t layer;
  int16_t offset;
};

namespace {

void shrink(int& start, int& size) {
  if (size > 1) --size;
  if (size > 1) --size, ++start;
}

// The pixels two spans [a0, a1] and [b0, b1] share, 0 or less when none.
int64_t shared(int a0, int a1, int b0, int b1) { return int64_t(a1 < b1 ? a1 : b1) - (a0 > b0 ? a0 : b0) + 1; }

}  // namespace

CSpriteOrder::~CSpriteOrder() {
  memFree(mTable);
  memFree(mCounts);
  memFree(mTaken);
  memFree(mOrder);
  memFree(mKeys);
}

CSpriteOrder::Key CSpriteOrder::footprintOf(const CAreaSprite& sprite) {
  const CRect& r = sprite.cellRect();
  int x = r.left(), y = r.top(), w = r.width(), h = r.height();
  shrink(x, w);
  shrink(y, h);
  return {x, y, x + w - 1, y + h - 1, 0, 0};
}

CSpriteOrder::Key CSpriteOrder::keyOf(const CAreaSprite& sprite) {
  Key key = footprintOf(sprite);
  key.layer = sprite.drawLayer();
  key.offset = sprite.drawOffset();
  return key;
}

bool CSpriteOrder::overlap(const Key& A, const Key& B) {
  int64_t w = shared(A.x0, A.x1, B.x0, B.x1), h = shared(A.y0, A.y1, B.y0, B.y1);
  return w > 0 && h > 0 && w * h >= 2;
}

int CSpriteOrder::compareKeys(const Key& A, const Key& B, int32_t rotation) {
  return overlap(A, B) ? compareStacked(A, B) : compareApart(A, B, rotation);
}

namespace {

// Whether footprints apart order A after (1) or before (-1) B in one rotation, with
// no branch on where they lie: a scan over the list then keeps many sprites in flight
// instead of stalling on each guess.
template <int Rotation, class Key>
inline int apartIn(const Key& A, const Key& B) {
  bool after, before;
  if constexpr (Rotation == 0) {
    after = (A.x0 < B.x1) & (A.y1 > B.y0);
    before = (B.x0 < A.x1) & (B.y1 > A.y0);
  } else if constexpr (Rotation == 1) {
    after = (A.x0 < B.x1) & (A.y0 < B.y1);
    before = (B.x0 < A.x1) & (B.y0 < A.y1);
  } else if constexpr (Rotation == 2) {
    after = (B.x0 < A.x1) & (A.y0 < B.y1);
    before = (A.x0 < B.x1) & (B.y0 < A.y1);
  } else if constexpr (Rotation == 3) {
    after = (B.x0 < A.x1) & (B.y0 < A.y1);
    before = (A.x0 < B.x1) & (A.y0 < B.y1);
  } else {
    return 0;
  }
  return int(after) - int(!after & before);
}

}  // namespace

int CSpriteOrder::compareStacked(const Key& A, const Key& B) {
  if (A.layer != B.layer) return A.layer < B.layer ? -1 : 1;
  if (A.offset != B.offset) return A.offset < B.offset ? -1 : 1;
  return 0;
}

int CSpriteOrder::compareApart(const Key& A, const Key& B, int32_t rotation) {
  switch (rotation) {
    case 0:
      return apartIn<0>(A, B);
    case 1:
      return apartIn<1>(A, B);
    case 2:
      return apartIn<2>(A, B);
    case 3:
      return apartIn<3>(A, B);
    default:
      return 0;
  }
}

int CSpriteOrder::compare(const CAreaSprite& a, const CAreaSprite& b, int32_t rotation) {
  return compareKeys(keyOf(a), keyOf(b), rotation);
}

bool CSpriteOrder::reserve(int count) {
  if (count <= mReserved) return true;
  size_t n = size_t(count);
  auto* table = static_cast<int8_t*>(memAllocate(n * n));
  auto* counts = static_cast<uint16_t*>(memAllocate(n * sizeof(uint16_t)));
  auto* taken = static_cast<uint8_t*>(memAllocate(n));
  auto* order = static_cast<uint16_t*>(memAllocate(n * sizeof(uint16_t)));
  auto* keys = static_cast<Key*>(memAllocate(n * sizeof(Key)));
  if (!table || !counts || !taken || !order || !keys) {
    memFree(table), memFree(counts), memFree(taken), memFree(order), memFree(keys);
    return false;
  }
  memFree(mTable), memFree(mCounts), memFree(mTaken), memFree(mOrder), memFree(mKeys);
  mTable = table, mCounts = counts, mTaken = taken, mOrder = order, mKeys = keys;
  mReserved = count;
  return true;
}

bool CSpriteOrder::sortSprites(CPtrList<CAreaSprite>& list, int32_t rotation) {
  int n = list.getCount();
  if (n < 2) {
    readAll(list);
    return true;
  }
  if (!reserve(n)) {
    mKeptFor = nullptr;
    return false;
  }
  CAreaSprite** items = list.items();
  for (int i = 0; i < n; ++i) mKeys[i] = keyOf(*items[i]);
  // Row i holds compare(i, j): positive where sprite i must follow sprite j. The
  // table is antisymmetric, so row k also tells who must follow k (negative entries).
  for (int i = 0; i < n; ++i) {
    int8_t* r = mTable + size_t(i) * size_t(n);
    r[i] = 0;
    for (int j = i + 1; j < n; ++j) {
      int8_t c = int8_t(compareKeys(mKeys[i], mKeys[j], rotation));
      r[j] = c;
      mTable[size_t(j) * size_t(n) + size_t(i)] = int8_t(-c);
    }
  }
  for (int i = 0; i < n; ++i) {
    const int8_t* r = mTable + size_t(i) * size_t(n);
    uint16_t count = 0;
    for (int j = 0; j < n; ++j) count = uint16_t(count + (r[j] > 0));
    mCounts[i] = count;
  }
  std::memset(mTaken, 0, size_t(n));
  int placed = 0;
  for (int pass = 0; pass < n; ++pass) {
    int k = 0;
    while (k < n && (mTaken[k] || mCounts[k] != 0)) ++k;
    if (k == n) break;  // nothing is free now, nor will be in a later pass
    mOrder[placed++] = uint16_t(k);
    mTaken[k] = 1;
    const int8_t* r = mTable + size_t(k) * size_t(n);
    for (int i = 0; i < n; ++i) mCounts[i] = uint16_t(mCounts[i] - (r[i] < 0));
  }
  // Sprites in a cycle never reach a count of 0: they follow the others, in list order.
  for (int i = 0; i < n && placed < n; ++i)
    if (!mTaken[i]) mOrder[placed++] = uint16_t(i);
  // The copy is taken in the new order from the keys read above.
  size_t count = size_t(n);
  resizeKept(count);
  for (size_t p = 0; p < count; ++p) {
    mKept[p] = items[mOrder[p]];
    setFootprint(p, mKeys[mOrder[p]]);
  }
  std::memcpy(items, mKept.data(), count * sizeof(CAreaSprite*));
  keptCurrent(list);
  return true;
}

namespace {

// A scan compares the sprite with the list a block at a time: the block's footprints
// are read into arrays first, so that the comparisons run over plain integers.
constexpr int kBlock = 64;
// A block's mark for footprints that overlap: their order needs the layers.
constexpr int8_t kStacked = 2;

}  // namespace

template <int Rotation>
void CSpriteOrder::compareBlock(const Key& a, CAreaSprite* const* items, int count, int before, int8_t* out) {
  int x[kBlock], y[kBlock], w[kBlock], h[kBlock];
  for (int k = 0; k < count; ++k) {
    // The sprites lie all over the heap: the next block's (further down) are asked
    // for while this one's are read.
    if (k < before) {
      const CRect& next = items[k - before]->cellRect();
      __builtin_prefetch(&next.topLeft());
      __builtin_prefetch(&next.size());
    }
    const CRect& r = items[k]->cellRect();
    x[k] = r.left(), y[k] = r.top(), w[k] = r.width(), h[k] = r.height();
  }
  for (int k = 0; k < count; ++k) {
    // footprintOf and overlap, without branches; shared spans of at least one pixel
    // make w * h >= 2 unless both are 1.
    int bw = w[k] - (w[k] > 1), bh = h[k] - (h[k] > 1);
    int bx = x[k] + (bw > 1), by = y[k] + (bh > 1);
    bw -= bw > 1, bh -= bh > 1;
    Key b{bx, by, bx + bw - 1, by + bh - 1, 0, 0};
    int sw = std::min(a.x1, b.x1) - std::max(a.x0, b.x0) + 1;
    int sh = std::min(a.y1, b.y1) - std::max(a.y0, b.y0) + 1;
    bool stacked = (sw > 0) & (sh > 0) & ((sw > 1) | (sh > 1));
    out[k] = stacked ? kStacked : int8_t(apartIn<Rotation>(a, b));
  }
}

// The block's verdict on one sprite, its layers read only when the footprints overlap.
inline int CSpriteOrder::resolve(const Key& a, int8_t found, const CAreaSprite& other) {
  if (found != kStacked) return found;
  Key b{0, 0, 0, 0, other.drawLayer(), other.drawOffset()};
  return compareStacked(a, b);
}

template <int Rotation>
bool CSpriteOrder::insertIn(CPtrList<CAreaSprite>& list, CAreaSprite* sprite) {
  list.remove(sprite);
  Key key = keyOf(*sprite);
  // found[k] is the comparison with sprite low + k. Both scans walk down the list and
  // the moves change only places at or after the one being looked at, so a block
  // compared before them stays true.
  int8_t found[kBlock];
  int j = list.getCount() - 1, low = j + 1;
  auto reach = [&](int index) {
    if (index >= low) return;
    low = std::max(0, index - kBlock + 1);
    compareBlock<Rotation>(key, list.items() + low, index - low + 1, std::min(low, kBlock), found);
  };
  for (; j >= 0; --j) {
    reach(j);
    if (resolve(key, found[j - low], *list.items()[j]) > 0) break;
  }
  int position = j + 1;
  if (!list.insertAt(position, sprite)) return false;
  if (position == list.getCount() - 1) return true;
  for (int i = j - 1; i >= 0; --i) {
    reach(i);
    if (resolve(key, found[i - low], *list.items()[i]) >= 0) continue;
    // Sprite i goes just after the new one, which slides down into the gap it leaves.
    list.move(i, position);
    --position;
  }
  return true;
}

bool CSpriteOrder::insertSprite(CPtrList<CAreaSprite>& list, CAreaSprite* sprite, int32_t rotation) {
  if (!sprite) return false;
  switch (rotation) {
    case 0: return insertIn<0>(list, sprite);
    case 1: return insertIn<1>(list, sprite);
    case 2: return insertIn<2>(list, sprite);
    case 3: return insertIn<3>(list, sprite);
    default: return insertIn<-1>(list, sprite);
  }
}

// ---- the kept copy ----

namespace {

constexpr int kNarrowLow = -32768, kNarrowHigh = 32767;

int16_t narrowed(int v) { return int16_t(std::clamp(v, kNarrowLow, kNarrowHigh)); }
bool atEnd(int v) { return v <= kNarrowLow || v >= kNarrowHigh; }

}  // namespace

bool CSpriteOrder::isWide(const Key& key) { return atEnd(key.x0) || atEnd(key.y0) || atEnd(key.x1) || atEnd(key.y1); }

bool CSpriteOrder::isWideAt(size_t i) const { return atEnd(mX0[i]) || atEnd(mY0[i]) || atEnd(mX1[i]) || atEnd(mY1[i]); }

void CSpriteOrder::setFootprint(size_t i, const Key& key) {
  mWide -= isWideAt(i) ? 1 : 0;
  mX0[i] = narrowed(key.x0), mY0[i] = narrowed(key.y0), mX1[i] = narrowed(key.x1), mY1[i] = narrowed(key.y1);
  mWide += isWide(key) ? 1 : 0;
}

void CSpriteOrder::resizeKept(size_t n) {
  mKept.resize(n);
  mX0.assign(n, 0), mY0.assign(n, 0), mX1.assign(n, 0), mY1.assign(n, 0);
  mWide = 0;
}

void CSpriteOrder::readAll(const CPtrList<CAreaSprite>& list) {
  size_t n = size_t(list.getCount());
  CAreaSprite* const* items = list.items();
  resizeKept(n);
  std::copy(items, items + n, mKept.begin());
  for (size_t i = 0; i < n; ++i) {
    if (i + 8 < n) __builtin_prefetch(&items[i + 8]->cellRect());
    setFootprint(i, footprintOf(*items[i]));
  }
  keptCurrent(list);
}

void CSpriteOrder::keptCurrent(const CPtrList<CAreaSprite>& list) {
  mKeptFor = &list;
  mChanged.clear();
  mChangedLost = 0;
  mStamp = CAreaSprite::footprintStamp();
  mTold = 0;
}

void CSpriteOrder::keepUp(const CPtrList<CAreaSprite>& list) {
  size_t n = size_t(list.getCount());
  bool current = mKeptFor == &list && mKept.size() == n && !mChangedLost &&
                 CAreaSprite::footprintStamp() - mStamp == mTold &&
                 (n == 0 || std::memcmp(mKept.data(), list.items(), n * sizeof(CAreaSprite*)) == 0);
  if (!current) {
    readAll(list);
    return;
  }
  CAreaSprite* const* kept = mKept.data();
  for (CAreaSprite* sprite : mChanged)
    for (size_t i = 0; i < n; ++i)
      if (kept[i] == sprite) setFootprint(i, footprintOf(*sprite));
  keptCurrent(list);
}

void CSpriteOrder::footprintChanged(CAreaSprite* sprite) {
  ++mTold;
  if (mChangedLost) return;
  // Many at once (a new area, a turned platform): reading all again is cheaper.
  if (mChanged.size() >= 16) {
    mChangedLost = 1;
    mChanged.clear();
    return;
  }
  mChanged.push_back(sprite);
}

void CSpriteOrder::eraseKept(size_t at) {
  mWide -= isWideAt(at) ? 1 : 0;
  auto i = std::ptrdiff_t(at);
  mKept.erase(mKept.begin() + i);
  mX0.erase(mX0.begin() + i), mY0.erase(mY0.begin() + i), mX1.erase(mX1.begin() + i), mY1.erase(mY1.begin() + i);
}

void CSpriteOrder::insertKept(size_t at, CAreaSprite* sprite, const Key& key) {
  mWide += isWide(key) ? 1 : 0;
  auto i = std::ptrdiff_t(at);
  mKept.insert(mKept.begin() + i, sprite);
  mX0.insert(mX0.begin() + i, narrowed(key.x0)), mY0.insert(mY0.begin() + i, narrowed(key.y0));
  mX1.insert(mX1.begin() + i, narrowed(key.x1)), mY1.insert(mY1.begin() + i, narrowed(key.y1));
}

void CSpriteOrder::moveKept(size_t from, size_t to) {
  size_t n = mKept.size();
  if (from == to || from >= n) return;
  to = std::min(to, n - 1);
  auto turn = [&](auto& v) {
    auto b = v.begin();
    if (from < to) std::rotate(b + std::ptrdiff_t(from), b + std::ptrdiff_t(from + 1), b + std::ptrdiff_t(to + 1));
    else std::rotate(b + std::ptrdiff_t(to), b + std::ptrdiff_t(from), b + std::ptrdiff_t(from + 1));
  };
  turn(mKept), turn(mX0), turn(mY0), turn(mX1), turn(mY1);
}

namespace {

// Of the eight found marks from `at` on, those the first scan stops at (1 or the
// stacked 2) and those the second stops at (-1 or 2): a high bit per such byte.
inline uint64_t eight(const int8_t* at) {
  uint64_t w;
  std::memcpy(&w, at, 8);
  return w;
}
constexpr uint64_t kLow = 0x7F7F7F7F7F7F7F7Full, kHigh = 0x8080808080808080ull;
// A high bit per byte equal to 0.
inline uint64_t zeros(uint64_t w) { return ~(((w & kLow) + kLow) | w) & kHigh; }
inline uint64_t stopsAfter(uint64_t w) { return ((w & kLow) + kLow) & ~w & kHigh; }  // positive bytes
inline uint64_t stopsBefore(uint64_t w) { return (w & kHigh) | zeros(w ^ 0x0202020202020202ull); }
// A first pass's mark for footprints near enough to overlap.
constexpr int8_t kNear = 4;

}  // namespace

template <int Rotation>
void CSpriteOrder::compareKept(const Key& a) {
  size_t n = mKept.size();
  mFound.resize(n);
  const int16_t* __restrict x0 = mX0.data();
  const int16_t* __restrict y0 = mY0.data();
  const int16_t* __restrict x1 = mX1.data();
  const int16_t* __restrict y1 = mY1.data();
  int8_t* __restrict out = mFound.data();
  // First, over all, eight to a vector: apartIn, or kNear where the spans meet (each
  // footprint's end at or after the other's start), as any that overlap do. The
  // terms are masks (0 or -1): a bool there makes the loop branch.
  const int16_t ax0 = int16_t(a.x0), ay0 = int16_t(a.y0), ax1 = int16_t(a.x1), ay1 = int16_t(a.y1);
  for (size_t k = 0; k < n; ++k) {
    const int16_t bx0 = x0[k], by0 = y0[k], bx1 = x1[k], by1 = y1[k];
    int16_t right = int16_t(-(ax0 < bx1)), below = int16_t(-(ay0 < by1)), left = int16_t(-(bx0 < ax1)),
            above = int16_t(-(by0 < ay1));
    int16_t near = int16_t(-(ax0 <= bx1) & -(ay0 <= by1) & -(bx0 <= ax1) & -(by0 <= ay1));
    int16_t after, before;
    if constexpr (Rotation == 0) {
      after = right & above, before = left & below;
    } else if constexpr (Rotation == 1) {
      after = right & below, before = left & above;
    } else if constexpr (Rotation == 2) {
      after = left & below, before = right & above;
    } else if constexpr (Rotation == 3) {
      after = left & above, before = right & below;
    } else {
      after = 0, before = 0;
    }
    int16_t apart = int16_t((before & ~after) - after);
    out[k] = int8_t((apart & ~near) | (kNear & near));
  }
  // Then the few near ones exactly.
  for (size_t k = 0; k < n; ++k) {
    if (k + 8 <= n && !zeros(eight(out + k) ^ 0x0404040404040404ull)) {
      k += 7;
      continue;
    }
    if (out[k] != kNear) continue;
    Key b{x0[k], y0[k], x1[k], y1[k], 0, 0};  // none wide: as they were
    out[k] = overlap(a, b) ? kStacked : int8_t(apartIn<Rotation>(a, b));
  }
}

template <int Rotation>
bool CSpriteOrder::reinsertIn(CPtrList<CAreaSprite>& list, CAreaSprite* sprite) {
  if (mWide > 0 || isWide(footprintOf(*sprite))) {
    bool done = insertIn<Rotation>(list, sprite);
    readAll(list);
    return done;
  }
  int old = list.indexOf(sprite);
  if (old >= 0) {
    list.removeAt(old);
    eraseKept(size_t(old));
  }
  Key key = keyOf(*sprite);
  // As insertIn, with every comparison made first: the scans below together visit
  // the whole list, and the moves change only places at or after the one looked at.
  compareKept<Rotation>(key);
  // Most marks are 0 or lean the other way: eight at a time are passed over when none
  // of them can stop the scan.
  const int8_t* found = mFound.data();
  int j = list.getCount() - 1;
  for (; j >= 0; --j) {
    if (j >= 7 && !stopsAfter(eight(found + j - 7))) {
      j -= 7;
      continue;
    }
    if (resolve(key, found[j], *list.items()[j]) > 0) break;
  }
  int position = j + 1;
  if (!list.insertAt(position, sprite)) return false;
  insertKept(size_t(position), sprite, key);
  if (position == list.getCount() - 1) return true;
  for (int i = j - 1; i >= 0; --i) {
    if (i >= 7 && !stopsBefore(eight(found + i - 7))) {
      i -= 7;
      continue;
    }
    if (resolve(key, found[i], *list.items()[i]) >= 0) continue;
    list.move(i, position);
    moveKept(size_t(i), size_t(position));
    --position;
  }
  return true;
}

bool CSpriteOrder::reinsert(CPtrList<CAreaSprite>& list, CAreaSprite* sprite, int32_t rotation) {
  if (!sprite) return false;
  keepUp(list);
  switch (rotation) {
    case 0: return reinsertIn<0>(list, sprite);
    case 1: return reinsertIn<1>(list, sprite);
    case 2: return reinsertIn<2>(list, sprite);
    case 3: return reinsertIn<3>(list, sprite);
    default: return reinsertIn<-1>(list, sprite);
  }
}

bool CSpriteOrder::remove(CPtrList<CAreaSprite>& list, CAreaSprite* sprite) {
  int i = list.indexOf(sprite);
  if (i < 0) return false;
  list.removeAt(i);
  // A copy out of step with the list is found so by the next scan.
  if (mKeptFor == &list && size_t(i) < mKept.size() && mKept[size_t(i)] == sprite) eraseKept(size_t(i));
  return true;
}
