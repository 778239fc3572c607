// Skill templates (library "Skills"): the look and sound of a skill's use. The
// effect animation is an icon family drawn at an anchor of the character, behind it
// (priority 0, "ptBehind") or in front of it (2); the character's own layer is 1.
//
// Keys: "Effect" the family; "Anchor" "eaHead", "eaChest" (also any other word) or
// "eaFeet", and "Filter" (a filter node made by the graphics registry's factories),
// both read only with an effect; "Offset" pixels of lift; "Delay" ticks before the
// first frame and "Speed" ticks per frame minus one, in 100 ms ticks of the area
// view; "Repeat" times the frames run (default 1); "SfxDelay" and "SfxDuration" of
// the sound, in 50 ms ticks of the UI service; "Priority".
//
// The targeting state is not read: the game's skill list sets it. 0 uses the skill
// without choosing a target; any other value makes the game form ask for one.
#pragma once

#include <cstdint>

#include "world/template.h"

class CFilter;
class CIconFamily;
struct CSoundCue;

enum { eaHead = 0, eaChest = 1, eaFeet = 2 };
enum { ptBehind = 0, ptFront = 2 };

class CSkillTemplate : public CTemplate {
 public:
  explicit CSkillTemplate(const CDescriptionNode& node);
  ~CSkillTemplate() override;

  int32_t state() const { return mState; }
  void setState(int32_t value) { mState = value; }
  CIconFamily* effect() const { return mEffect; }
  int32_t anchor() const { return mAnchor; }
  int16_t offset() const { return mOffset; }
  CFilter* effectFilter() const { return mEffectFilter; }
  uint8_t delay() const { return mDelay; }
  uint8_t speed() const { return mSpeed; }
  uint8_t repeat() const { return mRepeat; }
  uint8_t sfxDelay() const { return mSfxDelay; }
  uint8_t sfxDuration() const { return mSfxDuration; }
  int32_t priority() const { return mPriority; }

  // A new cue of the sound, owned by the caller; null without a sound.
  CSoundCue* createSoundCue() const;

 private:
  int32_t mState = 0;
  CIconFamily* mEffect = nullptr;
  int32_t mAnchor = eaChest;
  int16_t mOffset;
  CFilter* mEffectFilter = nullptr;
  uint8_t mDelay;
  uint8_t mSpeed;
  uint8_t mRepeat;
  uint8_t mSfxDelay;
  uint8_t mSfxDuration;
  int32_t mPriority;
};
