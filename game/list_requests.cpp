// The lists that the title menu, the score dialog, the new-game menu and the quest
// dialog read, and the first-use loading of the new-game data.
//
// Sections: ---- apprentice templates ----, ---- score ----, ---- races ----,
// ---- quests ----, ---- loading ----
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "game/difficulty.h"
#include "game/game_manager.h"
#include "game/game_requests.h"
#include "game/quests.h"
#include "game/score_board.h"
#include "rules/character_templates.h"
#include "rules/description_lines.h"
#include "rules/game_character.h"
#include "rules/races_classes.h"

// ---- apprentice templates ----

namespace {

// Null without a manager or before execute has made the list, so the callers below test the result
// instead of the list.
const CCharacterTemplate* apprenticeTemplate(int32_t index) {
  const auto* list = gGameManager ? gGameManager->mApprenticeTemplates : nullptr;
  return list ? list->at(index) : nullptr;
}

}  // namespace

// Templates read after the first listing are not seen: the menu keeps one list.
bool CGameApprenticeListRequestImpl::execute() {
  if (!gGameManager) return false;
  if (gGameManager->mApprenticeTemplates) return true;
  // The templates stay the property of gCharacterTemplates; false makes this a list that only
  // points to them, so deleting it must not delete them.
  auto* list = new COwningPtrList<CCharacterTemplate>(false);
  for (int32_t i = 0; i < gCharacterTemplates.getCount(); ++i)
    if (gCharacterTemplates.at(i)->mCharacterType == ctApprentice) list->add(gCharacterTemplates.at(i));
  // Stored once it is filled. A list without apprentices is still not null, so the next request
  // does not search again.
  gGameManager->mApprenticeTemplates = list;
  return true;
}

// Gives 0 until execute has run, the same answer as for an empty list.
int32_t CGameApprenticeListRequestImpl::count() {
  const auto* list = gGameManager ? gGameManager->mApprenticeTemplates : nullptr;
  return list ? list->getCount() : 0;
}

const char* CGameApprenticeListRequestImpl::modelName(int32_t index) {
  const CCharacterTemplate* t = apprenticeTemplate(index);
  return t ? t->mModel : nullptr;
}

const char* CGameApprenticeListRequestImpl::displayName(int32_t index) {
  const CCharacterTemplate* t = apprenticeTemplate(index);
  if (!t) return nullptr;
  const CLevelInfo* first = t->levelInfoFor(1);
  // The name at level 1 is preferred, as an apprentice starts there; the template's alias stands
  // in when that level has no record or no name.
  return first && first->name ? first->name : t->mAlias;
}

const char* CGameApprenticeListRequestImpl::raceName(int32_t index) {
  const CCharacterTemplate* t = apprenticeTemplate(index);
  // The template keeps only an index into the race registry; a null at either step ends as a null
  // name.
  const CRaceDefinition* race = t ? gRaces.at(t->mRace) : nullptr;
  return race ? race->mName : nullptr;
}

const char* CGameApprenticeListRequestImpl::className(int32_t index) {
  const CCharacterTemplate* t = apprenticeTemplate(index);
  const CClassDefinition* characterClass = t ? gClasses.at(t->mClass) : nullptr;
  return characterClass ? characterClass->mName : nullptr;
}

bool CGameApprenticeListRequestImpl::colour(int32_t index, uint8_t* red, uint8_t* green, uint8_t* blue) {
  const CCharacterTemplate* t = apprenticeTemplate(index);
  const CLevelInfo* first = t ? t->levelInfoFor(1) : nullptr;
  // On failure the outputs keep what the caller had in them. Each pointer may be null when that
  // part of the colour is not wanted.
  if (!first) return false;
  if (red) *red = first->red;
  if (green) *green = first->green;
  if (blue) *blue = first->blue;
  return true;
}

// ---- score ----

CGameScoreInfoRequestImpl::CGameScoreInfoRequestImpl() {
  int32_t n = gRubrics.getCount();
  // One slot for each rubric known now, zeroed because null marks a text not yet made. If the
  // allocation fails the count stays 0, and description then refuses every index.
  mDescriptions = n > 0 ? static_cast<char**>(std::calloc(size_t(n), sizeof(char*))) : nullptr;
  mDescriptionCount = mDescriptions ? n : 0;
}

CGameScoreInfoRequestImpl::~CGameScoreInfoRequestImpl() {
  // The texts that categoryDetails returned belong to this request, and free accepts the slots
  // that were never filled.
  for (int32_t i = 0; i < mDescriptionCount; ++i) std::free(mDescriptions[i]);
  std::free(mDescriptions);
}

int32_t CGameScoreInfoRequestImpl::categoryCount() { return gRubrics.getCount(); }

const char* CGameScoreInfoRequestImpl::categoryName(int32_t index) {
  const CRubric* rubric = gRubrics.at(index);
  return rubric ? rubric->mName : nullptr;
}

const char* CGameScoreInfoRequestImpl::rankTitle(int32_t index) {
  // The only answer here that has words of its own when there is no score board; the figures below
  // fall back on numbers.
  return gScoreBoard ? gScoreBoard->rankTitle(index) : "Unknown";
}

const char* CGameScoreInfoRequestImpl::description(int32_t index) {
  if (index < 0 || index >= mDescriptionCount) return nullptr;
  // The text is made at the first call and kept, so later changes of the score do not show in it
  // during this request's life. Without a score board the slot stays null and the next call tries
  // again.
  if (!mDescriptions[index] && gScoreBoard) mDescriptions[index] = gScoreBoard->categoryDetails(index);
  return mDescriptions[index];
}

// Without a score board this gives -1, which cannot be taken for the first rank, while the scores
// below give 0.
int32_t CGameScoreInfoRequestImpl::rankIndex(int32_t index) { return gScoreBoard ? gScoreBoard->rankIndex(index) : -1; }

int32_t CGameScoreInfoRequestImpl::categoryScore(int32_t index) {
  return gScoreBoard ? gScoreBoard->categoryScore(index) : 0;
}

int32_t CGameScoreInfoRequestImpl::scorePercent() { return gScoreBoard ? gScoreBoard->scorePercent() : 0; }

int32_t CGameScoreInfoRequestImpl::difficultyIndex() { return gScoreBoard ? gScoreBoard->mDifficulty : 0; }

// ---- races ----

CGameRaceInfoRequestImpl::~CGameRaceInfoRequestImpl() { delete mModels; }

bool CGameRaceInfoRequestImpl::execute() {
  // Must run before the other methods: they work from the index found here, and -1 for an unknown
  // name makes them answer null or 0.
  mRaceIndex = findRace(mRaceName);
  return mRaceIndex != -1;
}

const CRaceDefinition* CGameRaceInfoRequestImpl::race() const {
  return mRaceIndex >= 0 ? gRaces.at(mRaceIndex) : nullptr;
}

// The model names are made on first use, from the templates of that time.
int32_t CGameRaceInfoRequestImpl::modelCount() {
  // The list is kept until the destructor deletes it. The cast fits the int16 race index that the
  // template search takes.
  if (!mModels && mRaceIndex >= 0) mModels = modelNamesOfRace(gCharacterTemplates, int16_t(mRaceIndex));
  return mModels ? mModels->count() : 0;
}

const char* CGameRaceInfoRequestImpl::modelName(int32_t index) {
  // The call to modelCount makes the list when needed, so it has to stay before the use of
  // mModels. With no list the count is 0 and every index is refused.
  return index >= 0 && index < modelCount() ? mModels->line(index) : nullptr;
}

int32_t CGameRaceInfoRequestImpl::classCount() {
  const CRaceDefinition* r = race();
  return r ? r->mClassCount : 0;
}

const char* CGameRaceInfoRequestImpl::className(int32_t index) {
  const CRaceDefinition* r = race();
  // The race is tested first because the class count and the names are both read from it.
  return r && index >= 0 && index < r->mClassCount ? r->mClasses[index] : nullptr;
}

// ---- quests ----

namespace {

// Turns every index out of range into null, so the methods below need only one test.
CQuest* questAt(int32_t index) { return index >= 0 && index < gQuests.getCount() ? gQuests.at(index) : nullptr; }

}  // namespace

int32_t CGameQuestListRequestImpl::questCount() { return gQuests.getCount(); }

const char* CGameQuestListRequestImpl::kindName(int32_t index) {
  const CQuest* quest = questAt(index);
  // A missing quest is given type -1, so it ends in the default together with types that have no
  // name here.
  switch (quest ? quest->mType : -1) {
    case CQuest::qtKill:
      return "Slayer";
    case CQuest::qtFetch:
      return "Tomb rider";
    case CQuest::qtObelisk:
      return "Purification";
    case CQuest::qtFind:
      return "Lost item";
    default:
      return "Unknown quest";
  }
}

const char* CGameQuestListRequestImpl::questorName(int32_t index) {
  const CQuest* quest = questAt(index);
  if (!quest) return nullptr;
  // The giver is looked up by id, and an id of 0 means there is none to look for. When no
  // character is found the stored text serves, and an empty text becomes null.
  const CGameCharacter* giver = gGameManager && !quest->mGiver.equalsInt(0) ? gGameManager->findCharacter(quest->mGiver)
                                                                            : nullptr;
  if (giver) return giver->mName;
  return quest->mGiverText.empty() ? nullptr : quest->mGiverText.c_str();
}

int32_t CGameQuestListRequestImpl::status(int32_t index) {
  CQuest* quest = questAt(index);
  if (!quest) return 0;
  // The time check comes before the state is read, so an answer is never older than the check made
  // for it.
  quest->checkTime();
  return quest->mState;
}

int32_t CGameQuestListRequestImpl::reward(int32_t index) {
  const CQuest* quest = questAt(index);
  return quest ? quest->mGold : 0;
}

int32_t CGameQuestListRequestImpl::timeLeft(int32_t index) {
  CQuest* quest = questAt(index);
  if (!quest) return 0;
  quest->checkTime();
  int64_t now = gGameManager ? int64_t(gGameManager->mGameTime) : 0;
  // Computed in 64 bits and clamped before the cast. A deadline of 1000 at game time 1500 gives
  // -500: a negative answer is a deadline that has passed.
  int64_t left = int64_t(quest->mDeadline) - now;
  return int32_t(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX));
}

const char* CGameQuestListRequestImpl::destinationAreaName(int32_t index) {
  const CQuest* quest = questAt(index);
  // An empty area name is reported as null, so the caller has one test for no destination.
  return quest && !quest->mArea.empty() ? quest->mArea.c_str() : nullptr;
}

const char* CGameQuestListRequestImpl::taskText(int32_t index) {
  CQuest* quest = questAt(index);
  return quest ? quest->goalText() : nullptr;
}

// ---- loading ----

bool CGameEnsureLoadedRequestImpl::execute() {
  // The first call also starts a game, since loadNewGameData ends with newGame; it should
  // therefore come before a saved game is read. Later calls return at the manager's flag. Success
  // is reported even without a manager.
  if (gGameManager) gGameManager->loadNewGameData();
  return true;
}
