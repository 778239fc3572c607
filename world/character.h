// The world character: a sprite that stands on a cell of an area. Only parts of it
// are here yet: its id, shared with its game character, and at most one effect
// sprite, which it owns and which points back to it.
#pragma once

#include "core/unique_id.h"
#include "world/area_sprite.h"

class CEffectSprite;

class CCharacter : public CAreaSprite {
 public:
  CCharacter() = default;
  // Deletes the effect sprite.
  ~CCharacter() override;

  bool isCharacter() const override { return true; }

  // Null until the World gives the character one.
  const CUniqueId& id() const { return mId; }
  void setId(const CUniqueId& id) { mId = id; }

  CEffectSprite* effectSprite() const { return mEffectSprite; }
  // Takes the sprite; a previous one is the caller's to delete first.
  void setEffectSprite(CEffectSprite* sprite) { mEffectSprite = sprite; }

 private:
  CUniqueId mId;
  CEffectSprite* mEffectSprite = nullptr;
};
