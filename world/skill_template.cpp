/*
 * Reads a skill's effect, timing and sound settings from its node and makes sound cues from them.
 * The effect is looked up first, since anchor and filter matter only with one.
 */
#include "world/skill_template.h"

#include <cstring>

#include "core/description.h"
#include "core/strings.h"
#include "media/filter.h"
#include "media/graphics.h"
#include "world/sound_cue.h"

CSkillTemplate::CSkillTemplate(const CDescriptionNode& node)
    : CTemplate(node),
      mOffset(int16_t(templateInt(node, "Offset", 0, 0))),
      mDelay(uint8_t(templateInt(node, "Delay", 0, 0))),
      mSpeed(uint8_t(templateInt(node, "Speed", 0, 0))),
      mRepeat(uint8_t(templateInt(node, "Repeat", 0, 1))),
      mSfxDelay(uint8_t(templateInt(node, "SfxDelay", 0, 0))),
      mSfxDuration(uint8_t(templateInt(node, "SfxDuration", 0, 0))),
      mPriority(namesEqual(templateValue(node, "Priority", 0), "ptBehind") ? ptBehind : ptFront) {
  const char* effect = templateValue(node, "Effect", 0);
  if (effect && gGraphicsRegistry) mEffect = gGraphicsRegistry->findIconFamily(effect);
  // Past this point the graphics registry is known to exist, because the effect came from it; the
  // filter call below relies on that.
  if (!mEffect) return;
  const char* anchor = templateValue(node, "Anchor", 0);
  if (namesEqual(anchor, "eaHead")) mAnchor = eaHead;
  if (namesEqual(anchor, "eaFeet")) mAnchor = eaFeet;
  if (const CDescriptionNode* filter = node.findChild("Filter"))
    mEffectFilter = gGraphicsRegistry->createFilter(*filter);
}

// The filter was created for this template alone, so it is deleted here; the effect family is not.
CSkillTemplate::~CSkillTemplate() { delete mEffectFilter; }

CSoundCue* CSkillTemplate::createSoundCue() const {
  if (!sound()) return nullptr;
  return new CSoundCue(sound(), mSfxDelay, mSfxDuration);
}
