// A region: a list of rectangles in one coordinate space, which may overlap.
//
// add keeps the list free of rectangles that another one wholly holds, but lets
// rectangles that merely overlap stand; normalise then lowers the sum of the areas
// plus a price per rectangle, so a repaint copies few pixels in few pieces.
//
// Edges are inclusive where pieces are cut: right = left + width - 1. A subtraction
// replaces every rectangle it touches by up to four pieces at the end of the list,
// in this order: the part above (full width), the part left and the part right
// (within the band both share), the part below (full width).
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/ptr_list.h"

class CRegion {
 public:
  CRegion() = default;
  CRegion(const CRegion& other);
  explicit CRegion(const CRect& rect);
  ~CRegion();
  CRegion& operator=(const CRegion& other) {
    if (this != &other) assign(other);
    return *this;
  }

  int count() const { return mRects.getCount(); }
  bool isEmpty() const { return mRects.getCount() == 0; }
  // Null past the end.
  const CRect* getRect(int i) const { return mRects.at(i); }
  void removeAt(int i);
  void clear();
  void set(const CRect& rect);
  void assign(const CRegion& region);

  // Nothing for an empty rectangle or one a rectangle of the list holds; else the
  // rectangles it holds go and a copy is appended.
  void add(const CRect& rect);
  void add(const CRegion& region);
  void subtract(const CRect& rect);
  void subtract(const CRegion& region);
  // Every rectangle clipped; those left empty go.
  void intersect(const CRect& rect);
  // Empty for an empty region.
  CRect boundingRect() const;
  // Merges pairs greedily while that saves area, at `cost` pixels per rectangle;
  // returns the total gain.
  int32_t normalise(int32_t cost);
  // Largest area first; equal areas keep their order.
  void sortByArea();

  static CRegion unionOf(const CRegion& a, const CRegion& b);
  static CRegion differenceOf(const CRegion& a, const CRegion& b);

 private:
  // A rectangle the region owns.
  class CPiece final : public CRect {
   public:
    explicit CPiece(const CRect& rect) : CRect(rect) {}
  };

  // Appends without looking at the list; false when it cannot be kept.
  bool append(const CRect& rect);

  CPtrList<CPiece> mRects;  // owned
};
