// The area view's draw order of its sprites (first drawn first).
//
// Two sprites are compared on their footprints (cell-plane rectangles), each shrunk
// first: a side above 1 loses 1, and when still above 1 loses 1 more from its start,
// so neighbours that merely touch do not count as overlapping. Footprints that still
// overlap by 2 pixels or more are drawn by layer, then by drawOffset; the others by
// where they lie as seen in the view's rotation. The order is not transitive, so the
// full sort is a topological one over the n x n table of comparisons; sprites caught
// in a cycle keep their list order after all the others rather than being lost.
//
// A sprite that moves is put back with one scan (insertSprite) instead of a sort.
//
// For the list it last sorted (the view's draw list) the order keeps beside it each
// sprite's shrunk footprint in list order, moved along by its own insert and remove,
// so that a re-insertion (reinsert) scans plain arrays instead of sprites all over
// the heap. A footprint that changes is told (footprintChanged); a list found to hold
// other sprites, or footprints changed without a word (the sprites' stamp), make it
// read the whole list again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ptr_list.h"

class CAreaSprite;

class CSpriteOrder {
 public:
  CSpriteOrder() = default;
  ~CSpriteOrder();
  CSpriteOrder(const CSpriteOrder&) = delete;
  CSpriteOrder& operator=(const CSpriteOrder&) = delete;

  // Negative: a is drawn before b; positive: after; 0: no order between them.
  // Rotations outside 0 to 3 give 0 unless the footprints overlap.
  static int compare(const CAreaSprite& a, const CAreaSprite& b, int32_t rotation);

  // Sorts the whole list. The table is kept for the next sort and grows only when
  // a longer list comes; false when it cannot be had, and the list is unchanged.
  bool sortSprites(CPtrList<CAreaSprite>& list, int32_t rotation);

  // Takes the sprite out when it is in the list, puts it just after the last sprite
  // it must follow, and moves after it each sprite before that one which must follow
  // it. Allocates only when a sprite new to a full list makes the list grow; false
  // when it cannot (the list is unchanged).
  static bool insertSprite(CPtrList<CAreaSprite>& list, CAreaSprite* sprite, int32_t rotation);

  // insertSprite, in the same order, reading the footprints from the kept copy.
  bool reinsert(CPtrList<CAreaSprite>& list, CAreaSprite* sprite, int32_t rotation);
  // Takes the sprite out of the list and the copy; false when it was not there.
  bool remove(CPtrList<CAreaSprite>& list, CAreaSprite* sprite);
  // The sprite's cell-plane rectangle changed: read again before the next scan.
  void footprintChanged(CAreaSprite* sprite);

 private:
  struct Key;
  static Key keyOf(const CAreaSprite& sprite);
  // The shrunk footprint alone, layer and offset 0.
  static Key footprintOf(const CAreaSprite& sprite);
  // Whether the footprints overlap by 2 pixels or more.
  static bool overlap(const Key& a, const Key& b);
  static int compareKeys(const Key& a, const Key& b, int32_t rotation);
  // Overlapping footprints: by layer, then by offset.
  static int compareStacked(const Key& a, const Key& b);
  // Footprints that do not overlap: by where they lie in the rotation.
  static int compareApart(const Key& a, const Key& b, int32_t rotation);
  // The comparisons (-1, 0, 1, or 2 where the footprints overlap and the layers
  // decide) of `a` in one rotation (-1 for one outside 0 to 3) with up to 64 sprites,
  // asking early for the `before` sprites just before them; resolve reads the layers
  // for a 2. And the insertion by them.
  template <int Rotation>
  static void compareBlock(const Key& a, CAreaSprite* const* items, int count, int before, int8_t* out);
  static int resolve(const Key& a, int8_t found, const CAreaSprite& other);
  template <int Rotation>
  static bool insertIn(CPtrList<CAreaSprite>& list, CAreaSprite* sprite);
  bool reserve(int count);

  // The copy brought up to the list.
  void keepUp(const CPtrList<CAreaSprite>& list);
  void readAll(const CPtrList<CAreaSprite>& list);
  // The copy, just read or sorted, stands for the list as it is now.
  void keptCurrent(const CPtrList<CAreaSprite>& list);
  void setFootprint(size_t i, const Key& key);
  static bool isWide(const Key& key);
  bool isWideAt(size_t i) const;
  // The copy sized for n, its edges 0.
  void resizeKept(size_t n);
  // The comparisons of `a` with every kept footprint, into mFound.
  template <int Rotation>
  void compareKept(const Key& a);
  template <int Rotation>
  bool reinsertIn(CPtrList<CAreaSprite>& list, CAreaSprite* sprite);
  void eraseKept(size_t at);
  void insertKept(size_t at, CAreaSprite* sprite, const Key& key);
  // As CPtrListBase::move.
  void moveKept(size_t from, size_t to);

  // count x count comparisons, then the counts, the taken flags, the new order and
  // each sprite's key, read once per sort.
  int8_t* mTable = nullptr;
  uint16_t* mCounts = nullptr;
  uint8_t* mTaken = nullptr;
  uint16_t* mOrder = nullptr;
  Key* mKeys = nullptr;
  int mReserved = 0;

  // The kept copy: the list it follows (compared, never read through), its sprites
  // and their footprints' inclusive edges, one array per edge, in 16 bits so that a
  // vector holds eight. An edge out of that range is kept as its end and counted as
  // wide (so is one at an end); while any is, or the sprite put back is, the scan
  // reads the sprites instead.
  const void* mKeptFor = nullptr;
  std::vector<CAreaSprite*> mKept;
  std::vector<int16_t> mX0, mY0, mX1, mY1;
  int mWide = 0;
  std::vector<int8_t> mFound;
  // Sprites told of since the copy was current, with the stamp then and the count
  // told; more than a few and the whole list is read again.
  std::vector<CAreaSprite*> mChanged;
  uint32_t mStamp = 0;
  uint32_t mTold = 0;
  uint8_t mChangedLost = 0;
};
