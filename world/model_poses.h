// The pictures of a character model: for each pose set ("Walk" and "Attack") an icon
// family per direction. Directions are indexed 0 north, 2 east, 4 south, 6 west; the
// odd, diagonal indices stay empty. A family's first icon is the still pose and the
// others the moving cycle:
//
//   pose 0 stand   walk set,   icon 0
//   pose 1 walk    walk set,   icon 1 + counter mod (n - 1)
//   pose 2 defend  attack set, icon 0
//   pose 3 attack  attack set, icon 1 + counter mod (n - 1)
//
// with n the family's icon count; any other pose has no picture. A family of one
// icon has no moving cycle: its moving pose shows the still one (noted once in the
// log when the model is built).
//
// Pose node: attribute "Offset" (x, y), children "North", "East", "South", "West"
// with value 0 the family and values 1, 2 the direction's offset; offsets pass
// through the design scale. The "Animation" node has an "Offset" of its own.
//
// Sections: ---- CDirectionSet ----, ---- CModelPoses ----
#pragma once

#include <cstdint>

#include "core/geometry.h"

class CDescriptionNode;
class CIcon;
class CIconFamily;
class CPaletteCache;

enum { pkStand = 0, pkWalk = 1, pkDefend = 2, pkAttack = 3 };

// ---- CDirectionSet ----

class CDirectionSet {
 public:
  static constexpr int kDirections = 8;

  explicit CDirectionSet(const CDescriptionNode& node);

  // The family's icon count, 0 without a family.
  int frameCount(int index) const;
  // The icon at counter mod n; null without a family or icons.
  CIcon* picture(uint32_t counter, int index) const;
  // The set's offset plus the direction's.
  CPoint offsetOf(int index) const;
  CIconFamily* family(int index) const { return mFamilies[index & 7]; }

  // Adds the bitmap of every family to the cache.
  void buildPalettes(CPaletteCache& cache) const;
  // Gives every family's bitmap the cache's palette for it as its substitute, or
  // removes the substitute when the cache is null or has none for it.
  void applyPalettes(const CPaletteCache* cache) const;

 private:
  CPoint mOffset;
  CPoint mDirectionOffsets[kDirections];
  CIconFamily* mFamilies[kDirections] = {};
};

// ---- CModelPoses ----

class CModelPoses {
 public:
  // A missing "Walk" or "Attack" gives an empty set.
  explicit CModelPoses(const CDescriptionNode& animation);

  CIcon* picture(uint32_t counter, int pose, int index) const;
  // The poses' offset, plus for poses 0 to 3 the chosen set's offset of the direction.
  CPoint offset(int pose, int index) const;
  const CDirectionSet& walk() const { return mWalk; }
  const CDirectionSet& attack() const { return mAttack; }

  void buildPalettes(CPaletteCache& cache) const;
  void applyPalettes(const CPaletteCache* cache) const;

 private:
  CPoint mOffset;
  CDirectionSet mWalk;
  CDirectionSet mAttack;
};
