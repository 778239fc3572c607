// The executes of the character requests: reading a character's sheet, raising
// its stats and skills, its battle record as the AI's evaluator, and automatic
// control. Each finds the character in the game manager and answers false for a
// null or unknown id, its outputs left at their defaults.
//
// Sections: ---- reads ----, ---- created notice ----, ---- raising ----,
// ---- battle ----, ---- automatic control ----
#include "game/game_manager.h"
#include "game/game_requests.h"
#include "game/game_requests_p.h"
#include "rules/character_templates.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_events.h"
#include "rules/service_calls.h"
#include "rules/token_reader.h"
#include "rules/world_senders.h"

namespace {

// The position of the name in the table ignoring case; the count for none.
int32_t positionIn(const char* const* table, int32_t count, const char* name) {
  if (name)
    for (int32_t i = 0; i < count; ++i)
      if (equalsIgnoreCase(table[i], name)) return i;
  return count;
}

// An Apprentice follows the AI while the game's intelligence option is 0, and the
// player cannot take it back.
bool isApprenticeOfTheAI(const CGameCharacter& character) {
  return character.mCharacterType == ctApprentice && gGameManager && gGameManager->intelligenceOption() == 0;
}

}  // namespace

// ---- reads ----

bool CGameCharacterVitalsRequestImpl::execute() {
  mCharacter = requestedCharacter(mCharacterId);
  return mCharacter != nullptr;
}

bool CGameExperienceRequestImpl::execute() {
  const CGameCharacter* character = requestedCharacter(mCharacterId);
  if (!character) return false;
  character->levelThresholds(&mLevelStart, &mNextLevel, &mLevel);
  mExperience = character->mExperience;
  return true;
}

bool CGameCharacterStatsRequestImpl::execute() {
  CGameCharacter* character = requestedCharacter(mCharacterId);
  if (!character) return false;
  mCharacter = character;
  return true;
}

bool CGameCharacterResistsRequestImpl::execute() {
  CGameCharacter* character = requestedCharacter(mCharacterId);
  if (!character) return false;
  mCharacter = character;
  return true;
}

bool CGameCharacterAffectsRequestImpl::execute() {
  CGameCharacter* character = requestedCharacter(mCharacterId);
  if (!character) return false;
  mCharacter = character;
  int16_t active = 0;
  for (int32_t i = 0; i < character->mAffects.count(); ++i)
    if (character->mAffects.duration(i) != 0) ++active;
  mActiveCount = active;
  return true;
}

// ---- created notice ----

// Nothing sends it; it announces a character to whoever listens for new ones.
bool CGameCharacterCreatedNoticeRequestImpl::execute() {
  if (!mCharacter) return false;
  CGameCharacter& c = *mCharacter;
  postGameEvent(new CCharacterCreatedEvent(c.mId, c.mRace, c.mClass, c.mCharacterType, &c.mMediator));
  return true;
}

// ---- raising ----

bool CGameRaiseStatRequestImpl::execute() {
  CGameCharacter* character = requestedCharacter(mCharacterId);
  if (!character) {
    gameLog("Cannot find character");
    return false;
  }
  int32_t stat = positionIn(kStatNames, kStatCount, mStatName);
  int16_t skill = mSkillName ? character->mSkills.positionOf(mSkillName) : int16_t(-1);
  switch (mMode) {
    case 0:
      if (stat == kStatCount) return false;
      character->raiseStat(int8_t(stat), true);
      return true;
    case 1:
      if (skill < 0) return false;
      character->practiceSkill(skill);
      return true;
    default: return true;
  }
}

// ---- battle ----

bool CGameCharacterBattleRequestImpl::execute() {
  if (mCharacterId.equalsInt(0) || !gGameManager) return false;
  const CGameCharacter* character = gGameManager->findCharacter(mCharacterId);
  mBattle = character ? loadedBattleOf(character->mBattleId) : nullptr;
  return true;
}

// ---- automatic control ----

bool CGameAutoControlRequestImpl::execute() {
  mCharacter = requestedCharacter(mCharacterId);
  if (!mCharacter) return false;
  if (!mSet) return true;
  mCharacter->mMediator.mAutomaticControl = mAutomatic;
  if (!mAutomatic) return true;
  if (mCharacter->mGroupId.equalsInt(0) || mCharacter->mKnockOutCountdown != 0) return true;
  CGameBattle* battle = gGameManager->findBattleOfGroup(mCharacter->mGroupId);
  // While a fight runs the round step makes the character ready in its turn.
  if (!battle || battle->mReservedFlag != 0) return true;
  postGameEvent(new CCharacterReadyEvent(mCharacter->mGroupId, mCharacter->mId, battle));
  return true;
}

bool CGameAutoControlRequestImpl::isAutomatic() { return mCharacter && isCharacterAutomatic(mCharacter->mId); }

bool CGameAutoControlRequestImpl::isFixed() { return !mCharacter || isApprenticeOfTheAI(*mCharacter); }
