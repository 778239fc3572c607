// The short animation that shows a skill being used on a character: the skill's
// effect family drawn over the character, behind it or in front of it by the
// skill's priority.
//
// Timing, with n icons, in 100 ms ticks of the area view counted from creation:
// nothing is drawn while the counter is below the skill's delay; then frame
// ((counter - delay) / (speed + 1)) mod n; the sprite ends, leaving the view and
// its character, when the counter reaches delay + n * (speed + 1) * repeat. It
// repaints when the first frame is due and whenever a new frame begins.
//
// The counter is 32 bits wide, so no effect outlives it.
#pragma once

#include <cstdint>

#include "world/area_sprite.h"

class CCharacter;
class CIconFamily;
class CSkillTemplate;

class CEffectSprite : public CAreaSprite {
 public:
  // The skill's effect shown on the character, or null (with a log line) when the
  // skill has no effect family or the family no icons. The character does not take it.
  static CEffectSprite* create(CSkillTemplate* skill, CCharacter* character);
  // Leaves its character when it is still that character's effect.
  ~CEffectSprite() override;

  int32_t drawLayer() const override;
  int16_t drawOffset() const override { return mLift; }
  int16_t height() const override;
  void draw() override;
  // At its end the sprite deletes itself.
  void tick() override;

  CSkillTemplate* skillTemplate() const { return mSkillTemplate; }
  CCharacter* character() const { return mCharacter; }
  int16_t lift() const { return mLift; }
  uint32_t counter() const { return mCounter; }

 private:
  CEffectSprite(CSkillTemplate* skill, CCharacter* character);
  int frames() const;
  uint64_t endTick() const;

  CSkillTemplate* mSkillTemplate;
  CCharacter* mCharacter;
  int16_t mLift = 0;
  uint32_t mCounter = 0;
};
