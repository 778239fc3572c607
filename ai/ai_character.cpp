#include "ai/ai_character.h"

#include <cstring>

#include "ai/ai_experience.h"
#include "ai/ai_manager.h"
#include "ai/ai_service.h"
#include "ai/personality.h"
#include "ai/planner.h"
#include "core/host/host.h"
#include "rules/candidate_actions.h"
#include "rules/game_battle.h"
#include "rules/save_data.h"

namespace {

bool writeId(const CUniqueId& id, COutputStream& out) {
  return writeSaveInt32(int32_t(id.getRandom()), out) && writeSaveInt32(int32_t(id.getSerial()), out);
}

bool readId(CUniqueId* id, CInputStream& in) {
  int32_t words[2] = {};
  if (!readSaveInt32(&words[0], in) || !readSaveInt32(&words[1], in)) return false;
  *id = CUniqueId(uint32_t(words[0]), uint32_t(words[1]));
  CUniqueId::followStored(*id);
  return true;
}

}  // namespace

// ---- CAICharacter ----

const CUniqueId CAICharacter::kPlaceholderId(1, 0);

CAICharacter::CAICharacter(const CUniqueId& characterId) : mCharacterId(characterId) {
  if (mCharacterId.equalsInt(0)) mCharacterId = gAIService ? gAIService->newId() : CUniqueId::makeNew();
}

int16_t CAICharacter::chooseAction(CGameBattle*, CCandidateList*, CUniqueId*) { return -1; }

bool CAICharacter::writeRecord(COutputStream& out) {
  return CAIService::writeSaveData("AICD", 1, 4, out) && writeSaveInt32(mKind, out) &&
         CAIService::writeSaveData(&mAutonomous, 1, 1, out) && writeId(mCharacterId, out) &&
         writeId(mGroupId, out) && writeId(mBattleId, out) && writeSaveInt32(mCharacterType, out);
}

bool CAICharacter::save(COutputStream& out) { return writeRecord(out); }

bool CAICharacter::load(CInputStream& in) {
  uint8_t autonomous = 0;
  CUniqueId character, group, battle;
  int32_t type = 0;
  if (!CAIService::readSaveData(&autonomous, 1, 1, in) || !readId(&character, in) || !readId(&group, in) ||
      !readId(&battle, in) || !readSaveInt32(&type, in))
    return false;
  mAutonomous = autonomous;
  mCharacterId = character;
  mGroupId = group;
  mBattleId = battle;
  mCharacterType = type;
  return true;
}

CAICharacter* CAICharacter::readFromSave(CInputStream& in) {
  char tag[4] = {};
  if (!CAIService::readSaveData(tag, 1, 4, in) || std::memcmp(tag, "AICD", 4) != 0) {
    CAIService::log("Incorrect AI character description format");
    return nullptr;
  }
  int32_t kind = -1;
  if (!readSaveInt32(&kind, in)) kind = -1;
  CAICharacter* mind = nullptr;
  switch (kind) {
    case 0: mind = new CAICharacter(kPlaceholderId); break;
    case 1: mind = new CRandomAICharacter(kPlaceholderId); break;
    case 2: mind = new CPlanningAICharacter(kPlaceholderId); break;
    case 3: mind = new CEmotionalAICharacter(kPlaceholderId); break;
    case 4: mind = new CLearningAICharacter(kPlaceholderId); break;
    default: CAIService::log("Error in saved game"); return nullptr;
  }
  if (!mind) return nullptr;
  if (kind == 1 || kind == 2) mind->mAutonomous = 1;
  if (!mind->load(in)) {
    CAIService::log("Error in saved game");
    delete mind;
    return nullptr;
  }
  return mind;
}

// ---- CRandomAICharacter ----

CRandomAICharacter::CRandomAICharacter(const CUniqueId& characterId) : CAICharacter(characterId) { mKind = 1; }

int16_t CRandomAICharacter::chooseAction(CGameBattle* evaluator, CCandidateList* candidates, CUniqueId* target) {
  CUniqueId chosenTarget = mCharacterId;
  CAIBattle* battle = evaluator && gAIManager ? gAIManager->findBattle(evaluator->id()) : nullptr;
  if (battle) {
    for (int i = 0; i < battle->mGroups.getCount(); ++i) {
      CAIGroup* group = battle->mGroups.at(i);
      if (group->mId.differs(mGroupId) && group->mMembers.getCount() > 0)
        chosenTarget = group->mMembers.at(0)->mCharacterId;
    }
  }
  if (!candidates || countUsableActions(*candidates) == 0) return -1;
  int count = candidates->getCount();
  int16_t chosen = 0;
  do {
    chosen = int16_t(host::random() % count);
  } while (!candidates->at(chosen)->usable);
  if (candidates->at(chosen)->targetType > 1) chosenTarget = mCharacterId;
  if (target) *target = chosenTarget;
  return chosen;
}

// ---- CPlanningAICharacter ----

CPlanningAICharacter::CPlanningAICharacter(const CUniqueId& characterId) : CAICharacter(characterId) { mKind = 2; }

int16_t CPlanningAICharacter::chooseAction(CGameBattle* evaluator, CCandidateList* candidates, CUniqueId* target) {
  return choosePlannedAction(evaluator, candidates, mCharacterId, mGroupId, nullptr, nullptr, target);
}

// ---- CEmotionalAICharacter ----

CEmotionalAICharacter::CEmotionalAICharacter(const CUniqueId& characterId, CMediatorRecord* record)
    : CAICharacter(characterId), mPersonality(new CPersonality(record)) {
  mKind = 3;
  mAutonomous = 1;
}

CEmotionalAICharacter::CEmotionalAICharacter(const CUniqueId& characterId)
    : CAICharacter(characterId), mPersonality(new CPersonality) {
  mKind = 3;
}

CEmotionalAICharacter::~CEmotionalAICharacter() { delete mPersonality; }

int16_t CEmotionalAICharacter::chooseAction(CGameBattle* evaluator, CCandidateList* candidates, CUniqueId* target) {
  return choosePlannedAction(evaluator, candidates, mCharacterId, mGroupId, mPersonality, nullptr, target);
}

bool CEmotionalAICharacter::save(COutputStream& out) {
  return writeRecord(out) && mPersonality && mPersonality->write(out);
}

bool CEmotionalAICharacter::load(CInputStream& in) {
  if (!CAICharacter::load(in) || !mPersonality || !mPersonality->read(in)) return false;
  mPersonality->bindCharacter(mCharacterId);
  return true;
}

// ---- CLearningAICharacter ----

CLearningAICharacter::CLearningAICharacter(const CUniqueId& characterId, CMediatorRecord* record)
    : CEmotionalAICharacter(characterId, record), mExperience(new CAIExperience) {
  mKind = 4;
}

CLearningAICharacter::CLearningAICharacter(const CUniqueId& characterId)
    : CEmotionalAICharacter(characterId), mExperience(new CAIExperience) {
  mKind = 4;
}

CLearningAICharacter::~CLearningAICharacter() {
  delete mExperience;
  freeContextRecord(mPreviousContext);
  freeContextRecord(mCurrentContext);
}

// The learned choice makes this one; without it, nothing.
int16_t CLearningAICharacter::chooseAction(CGameBattle*, CCandidateList*, CUniqueId*) { return -1; }

void CLearningAICharacter::noteContextChange(CGameBattle*) {}

void CLearningAICharacter::noteBestEmotion(CGameBattle*) {}

void CLearningAICharacter::learnFromObserved(CAICharacter*, CAICharacter*, CContextRecord*, CCandidateList*,
                                             int32_t) {}
