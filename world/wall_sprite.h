// A wall on one side of a cell, as the area view draws it: its template, its side
// (0 north, 1 east, 2 south, 3 west), its state (0 solid, 1 window, 2 doorway; the
// numbers of a Wall-kind object's wall type) and the Wall-kind object hanging on it
// (a door, a window, a torch), which it does not own.
//
// It is drawn in view side (side + rotation) mod 4: walls turn the other way round
// from objects and carpets, whose view is (facing - rotation) mod 4.
#pragma once

#include <cstdint>

#include "world/area_sprite.h"

class CWallTemplate;
class CWorldObject;

class CWallSprite : public CAreaSprite {
 public:
  CWallSprite(CWallTemplate* wallTemplate, int32_t side, int32_t state, CWorldObject* attachedObject);

  bool canDim() const override { return true; }
  int16_t height() const override;
  void draw() override;

  CWallTemplate* wallTemplate() const { return mTemplate; }
  void setWallTemplate(CWallTemplate* wallTemplate) { mTemplate = wallTemplate; }
  int32_t side() const { return mSide; }
  int32_t state() const { return mState; }
  void setState(int32_t state) { mState = state; }
  CWorldObject* attachedObject() const { return mAttached; }
  void attach(CWorldObject* object) { mAttached = object; }
  // Deletes the attached object through the World service; the sprite stays the
  // caller's to delete.
  void destroy();

 private:
  CWallTemplate* mTemplate;
  int32_t mSide;
  int32_t mState;
  CWorldObject* mAttached;
};
