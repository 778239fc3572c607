// The tiles of a cell drawn from one picture each: floors (library "Floors"), roofs
// ("Roofs") and wall strips ("Walls"). Carpets, chosen from their neighbours, have a
// file of their own.
//
// Floors and roofs without "Symmetry" settle it from how many tiles wide their bitmap
// is: 1 stPoint, 2 stLine, anything else stNone. Walls without one use stNone and
// stand as high as their bitmap less one cell.
//
// A wall bitmap holds one block of 8c pixels per wall state, each of four strips of
// 2c pixels, one per view side (c: the view's cell size in screen pixels); strips of
// view sides 2 and 3 are drawn one pixel lower.
#pragma once

#include <cstdint>

#include "world/picture_template.h"

// ---- CFloorTemplate ----

class CFloorTemplate : public CPictureTemplate {
 public:
  using CPictureTemplate::CPictureTemplate;

  void prepare(const CDescriptionNode& node) override;
  // The frame of view (4 - rotation) mod 4.
  void draw();
};

// ---- CRoofTemplate ----

class CRoofTemplate : public CPictureTemplate {
 public:
  using CPictureTemplate::CPictureTemplate;

  void prepare(const CDescriptionNode& node) override;
  void draw();
};

// ---- CWallTemplate ----

class CWallTemplate : public CPictureTemplate {
 public:
  using CPictureTemplate::CPictureTemplate;

  void prepare(const CDescriptionNode& node) override;
  // The strip of a wall state for a view side (cell side + rotation, mod 4).
  void drawWall(int state, int viewSide);
};
