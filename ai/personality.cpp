#include "ai/personality.h"

#include <cstdlib>

#include "ai/ai_service.h"
#include "game/game_manager.h"
#include "rules/character_templates.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/mediator_record.h"

static_assert(kTraitCount == kWeightCount, "a personality weighs every term of the evaluator");
static_assert(kTraitCount == kPersonalityCount, "a template has one coefficient per trait");

CPersonality::CPersonality() {
  for (int i = 0; i < kTraitCount; ++i) mTraits[i] = kDefaultWeights[i];
}

CPersonality::CPersonality(CMediatorRecord* record) : CPersonality() {
  int32_t count = gEmotions.count();
  if (count > 0) {
    mStates = static_cast<CEmotionState*>(std::calloc(size_t(count), sizeof(CEmotionState)));
    if (mStates) mStateCount = count;
  }
  bindMediator(record);
}

CPersonality::~CPersonality() { std::free(mStates); }

void CPersonality::bindMediator(CMediatorRecord* record) {
  if (mMediator || !record) return;
  mMediator = record;
  const CCharacterTemplate* characterTemplate =
      record->mTemplate >= 0 ? gCharacterTemplates.at(record->mTemplate) : nullptr;
  if (!characterTemplate) return;
  CAIService::logFormat("Body alias : %s", characterTemplate->mAlias);
  for (int i = 0; i < kTraitCount; ++i) mTraits[i] *= characterTemplate->mPersonality[i];
}

void CPersonality::bindCharacter(const CUniqueId& id) {
  if (mMediator || !gGameManager) return;
  CGameCharacter* character = gGameManager->findCharacter(id);
  if (character) mMediator = &character->mMediator;
}

void CPersonality::express(int32_t, const CUniqueId&) {}
