/*
 * Plays a skill's icons over a character for a set number of rounds, then removes itself. create
 * turns away skills without icons, so the other methods can use the family and divide by its frame
 * count unchecked. The constructor sets place and lift, tick advances the counter, and draw
 * derives the frame from it.
 */
#include "world/effect_sprite.h"

#include "core/log.h"
#include "media/canvas.h"
#include "media/icon_family.h"
#include "world/character.h"
#include "world/game_interface.h"
#include "world/skill_template.h"

CEffectSprite* CEffectSprite::create(CSkillTemplate* skill, CCharacter* character) {
  if (!skill || !character) return nullptr;
  CIconFamily* family = skill->effect();
  if (!family || family->getIcons().getCount() == 0) {
    const char* name = skill->name();
    logLine("Skill %s has no effect icons: no effect shown", name ? name : "");
    return nullptr;
  }
  return new CEffectSprite(skill, character);
}

CEffectSprite::CEffectSprite(CSkillTemplate* skill, CCharacter* character)
    : mSkillTemplate(skill), mCharacter(character) {
  const CSize& cell = skill->effect()->getCellSize();
  CRect rect(CPoint(), CSize(int16_t(cell.width / 2), int16_t(cell.height / 2)));
  rect.centerOn(character->cellRect().center());
  setCellRect(rect);
  int lift = character->drawOffset() + skill->offset();
  if (skill->anchor() == eaHead) lift += character->height();
  // Centres the icon on the body: height 60 with a 40 high icon adds 10, and a taller icon lowers
  // the lift.
  if (skill->anchor() == eaChest) lift += (character->height() - cell.height) / 2;
  mLift = int16_t(lift);
}

CEffectSprite::~CEffectSprite() {
  // The character may already hold a newer effect, which must stay.
  if (mCharacter && mCharacter->effectSprite() == this) mCharacter->setEffectSprite(nullptr);
}

int32_t CEffectSprite::drawLayer() const { return mSkillTemplate->priority(); }

int16_t CEffectSprite::height() const { return mSkillTemplate->effect()->getCellSize().height; }

int CEffectSprite::frames() const { return mSkillTemplate->effect()->getIcons().getCount(); }

uint64_t CEffectSprite::endTick() const {
  // Delay 5, 4 frames, speed 1 and repeat 2 give 5 + 4 * 2 * 2 = 21; a repeat of 0 ends the sprite
  // before it is drawn.
  return uint64_t(mSkillTemplate->delay()) +
         uint64_t(frames()) * (uint64_t(mSkillTemplate->speed()) + 1) * mSkillTemplate->repeat();
}

void CEffectSprite::draw() {
  uint32_t delay = mSkillTemplate->delay();
  CCanvas* canvas = currentCanvas;
  if (mCounter < delay || !canvas) return;
  uint32_t step = (mCounter - delay) / (uint32_t(mSkillTemplate->speed()) + 1);
  CIcon* icon = mSkillTemplate->effect()->iconAt(int(step % uint32_t(frames())));
  canvas->setFilter(mSkillTemplate->effectFilter());
  if (icon) icon->drawCentred(mScreenRect.size());
  canvas->setFilter(nullptr);
}

void CEffectSprite::tick() {
  ++mCounter;
  uint32_t delay = mSkillTemplate->delay();
  if (mCounter < delay) return;
  if (mCounter >= endTick()) {
    invalidate();
    if (mCharacter && mCharacter->effectSprite() == this) mCharacter->setEffectSprite(nullptr);
    if (CWorldView* view = areaView()) view->removeSprite(this);
    // No member may be touched after this, hence the immediate return.
    delete this;
    return;
  }
  uint32_t period = uint32_t(mSkillTemplate->speed()) + 1;
  // Testing for the delay first keeps the unsigned subtraction of 1 from wrapping below zero.
  if (mCounter == delay || (mCounter - delay) / period != (mCounter - delay - 1) / period) invalidate();
}
