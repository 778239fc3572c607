/*
 * Creates, finds, links and deletes the AI's minds, groups and battles, which callers mostly name
 * by id. The manager's lists own the objects, while groups and battles hold bare pointers to them
 * and a mind carries the ids of its group and battle. A membership therefore has two sides, the
 * pointer list and the id in the mind; addMember and removeMember, joinBattle and leaveBattle
 * change both together. Deleting a mind or a group first clears the pointers to it and frees the
 * object last.
 */
#include "ai/ai_manager.h"

#include <initializer_list>

#include "ai/ai_character.h"
#include "ai/ai_lists_p.h"
#include "ai/ai_service.h"
#include "ai/personality.h"
#include "ai/talk_statistics.h"
#include "game/game_manager.h"
#include "world/game_requests.h"

CAIManager* gAIManager = nullptr;

namespace {

int firstWord(const CUniqueId& id) { return int(id.getRandom()); }

// Falls back to making the id itself, so groups and battles can be created while no AI service
// exists.
CUniqueId freshId() { return gAIService ? gAIService->newId() : CUniqueId::makeNew(); }

void logMind(const char* prefix, const CAICharacter& mind) {
  CAIService::logFormat("%sChar: Id=%d Group=%d Area=%d", prefix, firstWord(mind.mCharacterId),
                        firstWord(mind.mGroupId), firstWord(mind.mBattleId));
}

}  // namespace

// ---- groups and battles ----

void CAIGroup::addMember(CAICharacter* mind) {
  // The null group id means "in no group". A mind already in this group is turned back here too,
  // so a repeated call changes nothing.
  if (!mind || !mind->mGroupId.equalsInt(0)) return;
  mind->mGroupId = mId;
  addOnce(mMembers, mind);
}

void CAIGroup::removeMember(CAICharacter* mind) {
  // Membership is judged by the mind's group id, not by the list: an entry whose mind carries
  // another id stays listed. Callers that need it gone call removeEvery as well.
  if (!mind || mind->mGroupId.differs(mId)) return;
  mind->mGroupId.initNull();
  removeEvery(mMembers, mind);
}

// ---- CAIManager ----

CAIManager::CAIManager() {
  gAIManager = this;
  if (!gTalkStatistics) gTalkStatistics = new CTalkStatistics;
}

CAIManager::~CAIManager() {
  // Battles and groups only point at minds, so they go first.
  mTalkSpeakers.clear();
  mBattles.clear();
  mGroups.clear();
  mCharacters.clear();
  delete gTalkStatistics;
  gTalkStatistics = nullptr;
  // The global is cleared only if it still names this manager, so a manager constructed later
  // keeps its pointer.
  if (gAIManager == this) gAIManager = nullptr;
}

// A linear scan that gives the null id no special treatment; callers for whom null means "none
// given" test for it first. The list keeps ownership of the result.
CAICharacter* CAIManager::findCharacter(const CUniqueId& id) const {
  for (int i = 0; i < mCharacters.getCount(); ++i)
    if (mCharacters.at(i)->mCharacterId.equals(id)) return mCharacters.at(i);
  return nullptr;
}

CAIGroup* CAIManager::findGroup(const CUniqueId& id) const {
  for (int i = 0; i < mGroups.getCount(); ++i)
    if (mGroups.at(i)->mId.equals(id)) return mGroups.at(i);
  return nullptr;
}

CAIBattle* CAIManager::findBattle(const CUniqueId& id) const {
  for (int i = 0; i < mBattles.getCount(); ++i)
    if (mBattles.at(i)->mId.equals(id)) return mBattles.at(i);
  return nullptr;
}

CAICharacter* CAIManager::addCharacter(const CUniqueId& id, CMediatorRecord* record, int32_t characterType) {
  if (CAICharacter* existing = findCharacter(id)) {
    // An existing mind keeps its class and type whatever characterType says; only the record is
    // passed on, and only if the mind has a personality.
    if (CPersonality* personality = existing->personality()) personality->bindMediator(record);
    return existing;
  }
  CAICharacter* mind = nullptr;
  // A fresh game manager's option, when there is none.
  int16_t intelligence = gGameManager ? gGameManager->intelligenceOption() : 1;
  // With option 0, type 1 gives a learning mind; with option 1, or without a game manager, the
  // same type gives a planning one. Type 2 gives a planning mind under either option.
  if (characterType == 0)
    mind = new CAICharacter(id);
  else if (characterType == 1 && intelligence == 0)
    mind = new CLearningAICharacter(id, record);
  else
    mind = new CPlanningAICharacter(id);
  if (!mind) return nullptr;
  if (mind->mKind == 2) mind->mAutonomous = 1;
  mind->mCharacterType = characterType;
  // Ownership passes to the list only when add succeeds, so a refused mind is freed here.
  if (!mCharacters.add(mind)) {
    delete mind;
    return nullptr;
  }
  CAIService::logFormat("AI: character is added (type %d)\n", int(characterType));
  return mind;
}

void CAIManager::deleteCharacter(CAICharacter* mind) {
  if (!mind) return;
  for (int i = 0; i < mGroups.getCount(); ++i) {
    CAIGroup* group = mGroups.at(i);
    group->removeMember(mind);
    // removeMember does nothing when the mind's group id is not this group's, so this catches an
    // entry left in the list regardless of the id.
    removeEvery(group->mMembers, mind);
  }
  for (int i = 0; i < mBattles.getCount(); ++i) removeEvery(mBattles.at(i)->mCharacters, mind);
  mind->mBattleId.initNull();
  // removeEvery uses the base list's remove, which does not delete even in this owning list. The
  // mind stays valid until the explicit delete below.
  removeEvery(mCharacters, mind);
  removeEvery(mTalkSpeakers, mind);
  delete mind;
}

CAIGroup* CAIManager::createGroup(const CUniqueId& leaderId, const CUniqueId& groupId) {
  // An existing group is returned as it stands: the leader is neither looked up nor added.
  if (!groupId.equalsInt(0))
    if (CAIGroup* existing = findGroup(groupId)) return existing;
  CAICharacter* leader = nullptr;
  // The leader is resolved before anything is allocated, so an unknown one leaves no empty group
  // behind. A null leader id is allowed and gives a group without members.
  if (!leaderId.equalsInt(0)) {
    leader = findCharacter(leaderId);
    if (!leader) return nullptr;
  }
  auto* group = new CAIGroup(groupId.equalsInt(0) ? freshId() : groupId);
  if (!group) return nullptr;
  if (!mGroups.add(group)) {
    delete group;
    return nullptr;
  }
  // addMember ignores a null leader and one that already belongs to another group; the new group
  // then starts empty.
  group->addMember(leader);
  CAIService::logFormat("AIService : Group is created Id = %d, Leader = %d\n", firstWord(group->mId),
                        firstWord(leaderId));
  return group;
}

bool CAIManager::modifyGroup(const CUniqueId& groupId, const CUniqueId& characterId, bool join) {
  CAIGroup* group = findGroup(groupId);
  CAICharacter* mind = findCharacter(characterId);
  if (!group || !mind) return false;
  if (join) {
    if (mind->mGroupId.equals(group->mId)) return false;
    group->addMember(mind);
    CAIService::logFormat("AIService : Character %d has joined the group %d\n", firstWord(characterId),
                          firstWord(groupId));
    return true;
  }
  if (mind->mGroupId.differs(group->mId)) return false;
  group->removeMember(mind);
  CAIService::logFormat("AIService : Character %d has leaved the group %d\n", firstWord(characterId),
                        firstWord(groupId));
  return true;
}

bool CAIManager::deleteGroup(const CUniqueId& groupId) {
  CAIGroup* group = findGroup(groupId);
  if (!group) return false;
  CAIService::logFormat("AIService : Deleting group %d\ncharacters : ", firstWord(group->mId));
  // removeMember shortens the list: the members are taken from its front.
  while (CAICharacter* member = group->mMembers.at(0)) {
    CAIService::logFormat("%d ", firstWord(member->mCharacterId));
    group->removeMember(member);
    // Guarantees that the loop ends: if removeMember declined because of a differing group id, the
    // same member would otherwise stay at the front forever. The loop stops when at(0) gives null
    // for the empty list.
    removeEvery(group->mMembers, member);
  }
  // The battles must drop their pointers before the next step, because mGroups owns the group and
  // its remove deletes it.
  for (int i = 0; i < mBattles.getCount(); ++i) removeEvery(mBattles.at(i)->mGroups, group);
  mGroups.remove(group);
  return true;
}

bool CAIManager::addBattle(const CUniqueId& battleId, const CUniqueId& firstGroupId,
                           const CUniqueId& secondGroupId) {
  // A null id skips the lookup and so makes a new battle on each call. A known id reuses its
  // battle, and the groups below are added to those already there.
  CAIBattle* battle = battleId.equalsInt(0) ? nullptr : findBattle(battleId);
  if (!battle) {
    battle = new CAIBattle(battleId.equalsInt(0) ? freshId() : battleId);
    if (!battle) return false;
    if (!mBattles.add(battle)) {
      delete battle;
      return false;
    }
    CAIService::logFormat("AIService : Battle has been added %d", firstWord(battle->mId));
  }
  // A null or unknown group id is skipped without failing the call, and naming one group twice
  // lists it once.
  for (const CUniqueId* groupId : {&firstGroupId, &secondGroupId})
    if (CAIGroup* group = groupId->equalsInt(0) ? nullptr : findGroup(*groupId)) addOnce(battle->mGroups, group);
  return true;
}

void CAIManager::finishBattle(const CUniqueId& battleId) {
  CAIBattle* battle = findBattle(battleId);
  if (!battle) return;
  // The owning list deletes the battle here. No mind is touched, so a battle id left in a mind
  // resolves to nothing until a battle with that id is added again.
  mBattles.remove(battle);
  CAIService::log("AIService : Battle is finished");
}

void CAIManager::joinBattle(CAIBattle* battle, CAICharacter* mind) {
  if (!battle || !mind) return;
  addOnce(battle->mCharacters, mind);
  // Overwrites the id of an earlier battle without touching that battle's list. To move a mind,
  // call characterRemoved first, while its id still names the old battle.
  mind->mBattleId = battle->mId;
}

void CAIManager::leaveBattle(CAIBattle* battle, CAICharacter* mind) {
  if (!battle || !mind) return;
  removeEvery(battle->mCharacters, mind);
  mind->mBattleId.initNull();
}

void CAIManager::characterPlaced(const CUniqueId& characterId, const CUniqueId& areaId) {
  joinBattle(findBattle(areaId), findCharacter(characterId));
}

void CAIManager::characterRemoved(const CUniqueId& characterId) {
  CAICharacter* mind = findCharacter(characterId);
  // The battle is found through the mind's own id. If it is already finished, leaveBattle gets
  // null and returns early, leaving the id as it was.
  if (mind) leaveBattle(findBattle(mind->mBattleId), mind);
}

void CAIManager::reset() {
  // The pointing lists go before the minds they point at, in the same order as in the destructor.
  // The talk statistics object is kept and only reset, since the manager lives on.
  mTalkSpeakers.clear();
  mBattles.clear();
  mGroups.clear();
  mCharacters.clear();
  if (gTalkStatistics) gTalkStatistics->reset();
}

void CAIManager::listCharacters() {
  for (int i = 0; i < mCharacters.getCount(); ++i) logMind("", *mCharacters.at(i));
}

void CAIManager::listGroups() {
  for (int i = 0; i < mGroups.getCount(); ++i) {
    CAIGroup* group = mGroups.at(i);
    CAIService::logFormat("Group: Id=%d", firstWord(group->mId));
    for (int j = 0; j < group->mMembers.getCount(); ++j) logMind(".....", *group->mMembers.at(j));
  }
}

CGameBattle* CAIManager::characterBattle(const CUniqueId& characterId) {
  CGameCharacterBattleRequest* request = createGameRequest<CGameCharacterBattleRequest>();
  if (!request) return nullptr;
  *request->characterId() = characterId;
  // The battle pointer is copied out of the request before the request is deleted, and the request
  // is freed whether or not execute succeeded. A failed execute gives null.
  CGameBattle* battle = request->execute() ? *request->battleRecord() : nullptr;
  delete request;
  return battle;
}
