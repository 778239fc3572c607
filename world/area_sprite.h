// Area sprites: everything the isometric area view draws above the ground —
// characters, world objects, wall sprites and skill effects. A sprite knows its
// rectangle on the cell plane (c pixels per cell), the view rectangle it is drawn
// into, and whether it is dimmed (drawn at opacity 128 instead of 255).
//
// Bounds: the view rectangle is the view's mapping of the cell-plane rectangle, its
// top raised by drawOffset + height and its height grown by height, so it covers the
// picture standing on its footprint, lifted by the offset.
//
// A sprite is on the view's draw list only while its area is on screen; its owner
// shows, hides and moves it there. Without a view these change nothing but the
// sprite itself.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/ptr_list.h"

class CAreaSprite {
 public:
  CAreaSprite() { ++sFootprintStamp; }
  // Leaves the view's draw list.
  virtual ~CAreaSprite();
  CAreaSprite(const CAreaSprite&) = delete;
  CAreaSprite& operator=(const CAreaSprite&) = delete;

  virtual bool isCharacter() const { return false; }
  virtual bool isWorldObject() const { return false; }
  // Where sprites overlap, the lower layer is drawn first.
  virtual int32_t drawLayer() const { return 1; }
  // Lift above the ground in pixels; the second draw-order key.
  virtual int16_t drawOffset() const { return 0; }
  // Pixels the picture rises above the cell-plane rectangle.
  virtual int16_t height() const { return 0; }
  // New bounds (placeBounds), then the view is told.
  void updateBounds();
  // Whether the view dims the sprite while it covers the controlled character.
  virtual bool canDim() const { return false; }
  // Draws with the canvas origin at the top-left corner of the screen rectangle.
  virtual void draw() = 0;
  // Every 100 ms from the area view.
  virtual void tick() {}

  const CRect& cellRect() const { return mCellRect; }
  // A new rectangle is told to the view, which keeps a copy of the listed ones.
  void setCellRect(const CRect& rect);
  // Moves on whenever a sprite is made or its cell-plane rectangle changes, told to
  // the view or not: a copy of the rectangles taken at one stamp is current while the
  // stamp has moved only by what it was told.
  static uint32_t footprintStamp() { return sFootprintStamp; }
  const CRect& screenRect() const { return mScreenRect; }
  // The view scrolled by `delta`.
  void moveScreenRect(const CPoint& delta) { mScreenRect += delta; }
  bool isDimmed() const { return mDimmed != 0; }
  void setDimmed(bool flag) { mDimmed = flag ? 1 : 0; }

  // Adds the screen rectangle to the view's dirty region.
  void invalidate();
  void show();
  void hide();
  void updatePosition();
  // When the current canvas's clip meets the screen rectangle: origin there,
  // opacity by the dimmed flag, draw.
  void paint();

 protected:
  // Sets the screen rectangle from the cell-plane one.
  virtual void placeBounds();

  // Changed only by placeBounds, moveScreenRect and hide: the view keeps a copy of a
  // listed sprite's screen rectangle.
  CRect mScreenRect;

 private:
  static inline uint32_t sFootprintStamp = 0;
  CRect mCellRect;
  uint8_t mDimmed = 0;
};

// Drops the sprite from the list when it is there.
void removeSprite(CPtrList<CAreaSprite>& list, CAreaSprite* sprite);
