// The world character: a sprite that stands on a cell of an area. Only what the
// skill effects need of it is here yet: it is a character sprite, and it holds at
// most one effect sprite, which it owns and which points back to it.
#pragma once

#include "world/area_sprite.h"

class CEffectSprite;

class CCharacter : public CAreaSprite {
 public:
  CCharacter() = default;
  // Deletes the effect sprite.
  ~CCharacter() override;

  bool isCharacter() const override { return true; }

  CEffectSprite* effectSprite() const { return mEffectSprite; }
  // Takes the sprite; a previous one is the caller's to delete first.
  void setEffectSprite(CEffectSprite* sprite) { mEffectSprite = sprite; }

 private:
  CEffectSprite* mEffectSprite = nullptr;
};
