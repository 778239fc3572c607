// How computer-driven characters act. Every action goes through the game's perform
// request with the actor, the target and the skill position (the skill's place in
// the actor's set). The AI sees a battle only through the area's battle record:
// outside battle the live record is asked, never changed but through the game's
// request; a battle choice works on clones.
//
// Sections: ---- performing ----, ---- the AI step ----, ---- idle choices ----,
// ---- battle choice ----, ---- learning ----.
#include <cstdlib>
#include <memory>

#include "ai/ai_character.h"
#include "ai/ai_experience.h"
#include "ai/ai_manager.h"
#include "ai/ai_service.h"
#include "ai/personality.h"
#include "core/host/host.h"
#include "rules/candidate_actions.h"
#include "rules/game_battle.h"
#include "rules/world_senders.h"
#include "world/game_requests.h"

namespace {

constexpr int32_t kNoScore = -100000;

const double* weightsOf(CPersonality* personality) { return personality ? personality->mTraits : nullptr; }

CLearningAICharacter* learningMind(CAICharacter* mind) {
  return mind && mind->mKind == 4 ? static_cast<CLearningAICharacter*>(mind) : nullptr;
}

// ---- performing ----

void perform(const CUniqueId& actor, const CUniqueId& target, int16_t skillPosition) {
  CGamePerformActionRequest* request = createGameRequest<CGamePerformActionRequest>();
  if (!request) return;
  *request->actorId() = actor;
  *request->targetId() = target;
  *request->skillPosition() = skillPosition;
  request->execute();
  delete request;
}

// The game's usable skills of the character, executed; null when the request
// cannot be made or fails.
std::unique_ptr<CGameUsableSkillsRequest> usableSkills(const CUniqueId& character) {
  std::unique_ptr<CGameUsableSkillsRequest> request(createGameRequest<CGameUsableSkillsRequest>());
  if (!request) return nullptr;
  *request->characterId() = character;
  if (!request->execute()) return nullptr;
  return request;
}

// The idle choice of both kinds: the usable candidate whose target scores best,
// performed when it beats the situation's value as it is. A learning mind weighs
// with its personality and needs a current context.
void chooseIdle(CAICharacter* mind, CLearningAICharacter* learning) {
  const CUniqueId& id = mind->mCharacterId;
  CGameBattle* evaluator = gAIManager->characterBattle(id);
  if (!evaluator || evaluator->isInBattleGroup(id)) return;
  if (host::random() % 100 != 1) return;
  std::unique_ptr<CCandidateList> candidates(evaluator->candidateActions(id));
  if (!candidates) return;
  if (learning) {
    CContextRecord* current = learning->mCurrentContext;
    if (!current || !learning->mExperience) return;
    // The probabilities are not used: the call gives the context's cells the
    // outcome records they lack for these actions.
    int16_t* novelty = nullptr;
    float* scores = learning->mExperience->normalisedScores(current->featureIds, current->values, current->count,
                                                            *candidates, &novelty, 0);
    std::free(scores);
    std::free(novelty);
  }
  const double* weights = weightsOf(learning ? learning->mPersonality : nullptr);
  int32_t baseline = evaluator->situationValue(id, weights);
  int32_t best = kNoScore;
  const CCandidateAction* chosen = nullptr;
  CUniqueId target;
  for (int32_t i = 0; i < candidates->getCount(); ++i) {
    const CCandidateAction* candidate = candidates->at(i);
    if (!candidate->usable) continue;
    int32_t score = 0;
    CUniqueId found = evaluator->chooseTarget(id, *candidate, weights, &score);
    if (score > best) {
      best = score;
      target = found;
      chosen = candidate;
    }
  }
  if (chosen && best > baseline) perform(id, target, chosen->skillPosition);
}

}  // namespace

// ---- the AI step ----

// The passes read the count anew: an action performed may delete minds.
void CAIManager::step() {
  for (int32_t i = 0; i < mCharacters.getCount(); ++i) {
    CAICharacter* mind = mCharacters.at(i);
    CPersonality* personality = mind->mKind == 3 || mind->mKind == 4 ? mind->personality() : nullptr;
    if (!personality) continue;
    if (CGameBattle* evaluator = characterBattle(mind->mCharacterId))
      personality->express(evaluator->situationValue(mind->mCharacterId, personality->mTraits), mind->mCharacterId);
  }
  for (int32_t i = 0; i < mCharacters.getCount(); ++i)
    if (CLearningAICharacter* mind = learningMind(mCharacters.at(i)))
      if (CGameBattle* evaluator = characterBattle(mind->mCharacterId)) mind->noteContextChange(evaluator);
  for (int32_t i = 0; i < mCharacters.getCount(); ++i)
    if (CLearningAICharacter* mind = learningMind(mCharacters.at(i)))
      if (CGameBattle* evaluator = characterBattle(mind->mCharacterId)) mind->noteBestEmotion(evaluator);
  for (int32_t i = 0; i < mCharacters.getCount(); ++i) {
    CAICharacter* mind = mCharacters.at(i);
    if (mind->mKind == 4)
      chooseLearnedIdleAction(mind);
    else if (!mind->mAutonomous && isCharacterAutomatic(mind->mCharacterId))
      chooseIdleAction(mind);
  }
}

// ---- idle choices ----

void CAIManager::chooseIdleAction(CAICharacter* mind) {
  if (mind) chooseIdle(mind, nullptr);
}

void CAIManager::chooseLearnedIdleAction(CAICharacter* mind) {
  if (CLearningAICharacter* learning = learningMind(mind)) chooseIdle(learning, learning);
}

// ---- battle choice ----

int16_t CAIManager::chooseBattleAction(CGameBattle* evaluator, const CUniqueId& characterId, CUniqueId* target) {
  CAICharacter* mind = findCharacter(characterId);
  if (!mind || !isCharacterAutomatic(characterId)) return -1;
  // The stand-in plans for the mind's own group: without it every ally's move
  // would count as an opponent's.
  std::unique_ptr<CPlanningAICharacter> standIn;
  if (!mind->mAutonomous) {
    standIn = std::make_unique<CPlanningAICharacter>(characterId);
    standIn->mAutonomous = 1;
    standIn->mGroupId = mind->mGroupId;
    standIn->mBattleId = mind->mBattleId;
    standIn->mCharacterType = mind->mCharacterType;
    mind = standIn.get();
  }
  std::unique_ptr<CGameUsableSkillsRequest> request = usableSkills(characterId);
  CCandidateList* list = request ? *request->usableSkillList() : nullptr;
  if (!list || countUsableActions(*list) == 0) return -1;
  CCandidateList copy;
  for (int32_t i = 0; i < list->getCount(); ++i) copy.add(new CCandidateAction(*list->at(i)));
  int16_t index = mind->chooseAction(evaluator, &copy, target);
  return index < 0 ? int16_t(-1) : request->skillPosition(index);
}

void CAIManager::characterReady(const CUniqueId& characterId, CGameBattle* evaluator) {
  CUniqueId target;
  int16_t position = chooseBattleAction(evaluator, characterId, &target);
  if (position >= 0) perform(characterId, target, position);
}

// ---- learning ----

void CAIManager::updateActions(CGameBattle* evaluator, const CUniqueId& actorId, const CUniqueId& targetId,
                               int32_t skillId) {
  CAIService::log("UpdateActions is requested");
  CAIBattle* battle = evaluator ? findBattle(evaluator->id()) : nullptr;
  if (!battle) return;
  CAICharacter* actor = findCharacter(actorId);
  CAICharacter* target = findCharacter(targetId);
  std::unique_ptr<CGameUsableSkillsRequest> request = usableSkills(actorId);
  CCandidateList* candidates = request ? *request->usableSkillList() : nullptr;
  CBattleContext built;
  evaluator->buildContext(actorId, targetId, &built);
  auto* context = new CContextRecord;
  context->featureIds = built.ids;
  context->values = built.values;
  context->count = built.count;
  for (int32_t i = 0; i < battle->mCharacters.getCount(); ++i)
    if (CLearningAICharacter* mind = learningMind(battle->mCharacters.at(i)))
      mind->learnFromObserved(actor, target, context, candidates, skillId);
  freeContextRecord(context);
}
