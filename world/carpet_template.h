// Carpets (library "Carpets"): a ground layer whose picture is chosen from its eight
// neighbours, so that a patch of one carpet joins up into a shape with edges and
// corners (autotiling).
//
// Neighbour bits: N 1, NE 2, E 4, SE 8, S 16, SW 32, W 64, NW 128 (north is row - 1,
// east column + 1). A bit is set when the neighbour lies outside the area, or when
// the area has a cell there with this very carpet; a position inside the area
// without a cell, or with another carpet or none, leaves it clear. So a carpet runs
// on to the border of its area.
//
// The mask turns right by two bits per view rotation, then a diagonal bit counts
// only when both orthogonal bits beside it are set. The 47 masks that remain, in
// ascending order, number the frames 0..46 (0 an isolated piece, 46 surrounded).
// The bitmap holds 4 frames per row in 12 rows; with C the view's unscaled
// "CellSize", frame i lies at ((i mod 4)(4C - 2), (i / 4) 2C), 4C - 2 wide and 2C
// high, in design units scaled by the design scale.
//
// A carpet's resistance is the path cost of its cell; 255 is impassable. Its
// symmetry, frames and frame size play no part.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "world/picture_template.h"

class CCellPos;
class CCarpetTemplate;

// What autotiling needs of an area: its extent and the carpet of each of its cells.
// The area on screen answers it.
class CCarpetGrid {
 public:
  virtual uint8_t columns() const = 0;
  virtual uint8_t rows() const = 0;
  // False when the area has no cell there; else true, with the cell's carpet (null
  // for none).
  virtual bool carpetAt(uint8_t column, uint8_t row, const CCarpetTemplate*& carpet) const = 0;

 protected:
  ~CCarpetGrid() = default;
};

class CCarpetTemplate : public CPictureTemplate {
 public:
  static constexpr int kFrames = 47;
  static constexpr uint8_t kImpassable = 255;

  // "Resistance" (default 128); a "Passable" whose value 0 is not "true" (no value
  // counts as true) makes it 255.
  explicit CCarpetTemplate(const CDescriptionNode& node);

  uint8_t resistance() const { return mResistance; }
  bool isPassable() const { return mResistance < kImpassable; }

  // The eight neighbour bits of the cell in the area.
  uint8_t neighbourMask(const CCarpetGrid& area, const CCellPos& cell) const;
  // The frame of a neighbour mask seen at a view rotation.
  static uint8_t frameOf(uint8_t mask, int rotation);
  // The frame's source rectangle for an unscaled cell size, before the design scale.
  static CRect frameSourceRect(int frame, int16_t cellSize);
  // Draws the cell's frame from the bitmap at the canvas origin.
  void drawAutotiled(const CCarpetGrid& area, const CCellPos& cell);

 private:
  uint8_t mResistance;
};
