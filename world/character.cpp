#include "world/character.h"

#include "world/effect_sprite.h"

CCharacter::~CCharacter() {
  CEffectSprite* sprite = mEffectSprite;
  mEffectSprite = nullptr;
  delete sprite;
}
