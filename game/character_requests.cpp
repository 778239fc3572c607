// The executes of the character requests: the game's twin of a World character made
// and removed, reading a character's sheet, raising its stats and skills, its
// battle record as the AI's evaluator, and automatic control. Each finds the
// character in the game manager and answers false for a null or unknown id, its
// outputs left at their defaults.
//
// Sections: ---- creation ----, ---- reads ----, ---- created notice ----,
// ---- raising ----, ---- battle ----, ---- automatic control ----
#include "game/game_manager.h"
#include "game/game_requests.h"
#include "game/game_requests_p.h"
#include "rules/character_templates.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_events.h"
#include "rules/races_classes.h"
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

// ---- creation ----

// The World already has its character: the game makes only its own twin, under the
// World's id.
bool CGameCreateCharacterRequestImpl::execute() {
  gameLogFormat("OnRequest %s %s", mClassName ? mClassName : "", mRaceName ? mRaceName : "");
  int16_t race = findRace(mRaceName);
  int16_t characterClass = findClass(mClassName);
  if (race < 0 || characterClass < 0 || !gGameManager) return false;
  // The table names "NPC" twice; the first is found.
  int32_t type = indexOfName(mCharacterTypeName, kCharacterTypeNames, kCharacterTypeCount);
  if (type >= kCharacterTypeCount) type = ctApprentice;
  CCreationRecord record;
  record.id = mId;
  record.characterType = type;
  record.level = int16_t(mLevel);
  record.model = nullptr;
  // The World names the template by the character's identifier name; a Master's
  // ("Master") is no template's, for the Master has none.
  record.templateIndex = type == ctMaster ? int16_t(-1) : findCharacterTemplate(gCharacterTemplates, mTemplateAlias);
  record.world = 0;
  CGameCharacter* character = gGameManager->createCharacter(race, characterClass, record);
  if (!character) return false;
  if (mDisplayName) character->setName(mDisplayName);
  mId = character->mId;
  // A character of that id that existed already keeps its own race and class.
  if (character->mRace >= 0 && character->mRace < gRaces.getCount()) race = character->mRace;
  if (character->mClass >= 0 && character->mClass < gClasses.getCount()) characterClass = character->mClass;
  mRaceName = gRaces.at(race)->mName;
  mClassName = gClasses.at(characterClass)->mName;
  gameLogFormat("Game Character is created :\n%s %s\nwith healths : %d %d %d %d (%s:%s)", mRaceName, mClassName,
                int(character->mMaxVitals[vtHP]), int(character->mMaxVitals[vtMana]),
                int(character->mMaxVitals[vtStamina]), int(character->mMaxVitals[vtTime]), kCharacterTypeNames[type],
                mCharacterTypeName ? mCharacterTypeName : "");
  return true;
}

// The World sends it while it deletes its own character, so it is not asked again.
bool CGameDeleteCharacterRequestImpl::execute() {
  CGameCharacter* character = requestedCharacter(mId);
  if (!character) return false;
  gGameManager->removeCharacter(character, false);
  return true;
}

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
  mBattle = loadedBattleOf(gGameManager->areaOfCharacter(mCharacterId));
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
  postGameEvent(new CCharacterReadyEvent(mCharacter->mId, mCharacter->mGroupId, battle));
  return true;
}

bool CGameAutoControlRequestImpl::isAutomatic() { return mCharacter && isCharacterAutomatic(mCharacter->mId); }

bool CGameAutoControlRequestImpl::isFixed() { return !mCharacter || isApprenticeOfTheAI(*mCharacter); }
