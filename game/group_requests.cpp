// The executes of the group requests, of the interaction of a character or an item
// with a character or an item, and of camping and fleeing.
//
// Sections: ---- groups ----, ---- interaction ----, ---- camping and fleeing ----
#include "game/game_manager.h"
#include "game/game_requests.h"
#include "game/game_requests_p.h"
#include "game/game_talk.h"
#include "game/item_interactions.h"
#include "rules/area_descriptors.h"
#include "rules/character_templates.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_group.h"
#include "rules/items.h"
#include "rules/service_calls.h"
#include "rules/world_senders.h"

// ---- groups ----

bool CGameCreateGroupRequestImpl::execute() {
  CGameGroup* group = gGameManager ? gGameManager->createGroup(mLeaderId, mGroupId) : nullptr;
  if (!group) return false;
  mGroupId = group->mId;
  return true;
}

bool CGameModifyGroupRequestImpl::execute() {
  return gGameManager && gGameManager->changeGroupMembership(mGroupId, mCharacterId, mJoin != 0);
}

bool CGameDeleteGroupRequestImpl::execute() { return gGameManager && gGameManager->deleteGroup(mGroupId); }

// ---- interaction ----

namespace {

// A character of the id for kinds 0 and 2, else an item for kinds 1 and 2; the kind
// becomes the one found. False when nothing of an allowed kind has the id.
bool resolve(const CUniqueId& id, int32_t* kind, CGameCharacter** character, CGameItem** item) {
  *character = nullptr;
  *item = nullptr;
  if (*kind == CGameInteractRequest::ikCharacter || *kind == CGameInteractRequest::ikEither) {
    *character = requestedCharacter(id);
    if (*character) {
      *kind = CGameInteractRequest::ikCharacter;
      return true;
    }
  }
  if (*kind != CGameInteractRequest::ikItem && *kind != CGameInteractRequest::ikEither) return false;
  *item = gGameManager && !id.equalsInt(0) ? gGameManager->findItem(id) : nullptr;
  if (!*item) return false;
  *kind = CGameInteractRequest::ikItem;
  return true;
}

}  // namespace

// An item acting on a character is asked by no sender and answers false.
bool CGameInteractRequestImpl::execute() {
  if (!gGameManager) return false;
  CGameManager& game = *gGameManager;
  CGameCharacter* actor = nullptr;
  CGameItem* actorItem = nullptr;
  CGameCharacter* target = nullptr;
  CGameItem* targetItem = nullptr;
  if (!resolve(mActorId, &mActorKind, &actor, &actorItem)) return false;
  if (!resolve(mTargetId, &mTargetKind, &target, &targetItem)) return false;
  if (actorItem && targetItem) {
    mResult = combineItems(game, *actorItem, *targetItem, mTestOnly != 0) ? 1 : 0;
    return true;
  }
  if (actorItem) return false;
  mResult = 1;
  if (mTestOnly) return true;
  bool automatic = mMode == 0;
  if (targetItem) {
    if (targetItem->is(ibRune) && targetItem->mWeight < 0) automatic = false;
    return interactWithItem(game, *actor, *targetItem, automatic);
  }
  if (mMode == 2) {
    examineCharacter(game, *actor, *target);
    return true;
  }
  const char* block = nullptr;
  if (actor->mGroupId.equals(target->mGroupId) && target->mCharacterType == ctApprentice)
    block = game.intelligenceOption() != 0 ? "StupidApprenticeDialog" : "DefaultApprenticeDialog";
  mResult = talkTo(game, actor, target, nullptr, block, automatic) == -1 ? 0 : 1;
  return true;
}

// ---- camping and fleeing ----

bool CGameCampingRequestImpl::execute() {
  CGameCharacter* character = requestedCharacter(mCharacterId);
  if (!character) return false;
  if (gGameManager->findBattleOfGroup(character->mGroupId)) {
    showMessageDialog("Camping has failed", "Camping cannot be started during battle");
    return false;
  }
  gGameManager->setCamping(character, mStart != 0);
  return true;
}

// The player's party goes home to its MasterPlace and a day passes; without a home to
// go to nobody moves, but the battle still ends and the day still passes.
bool CGameFleeRequestImpl::execute() {
  if (!mBattle || !gGameManager) return false;
  if (!mConfirm) return true;
  if (!showChoiceDialog("Flee", "If you flee, you'll loose 1 day.", "OK", "Cancel")) return true;
  CGameManager& game = *gGameManager;
  CGameGroup* player = nullptr;
  for (int32_t i = 0; i < mBattle->mGroups.getCount(); ++i) {
    CGameGroup* group = mBattle->mGroups.at(i);
    for (int32_t m = 0; m < group->count(); ++m) group->member(m)->setOpponent(nullptr);
    if (group->memberOfType(ctMaster) || group->memberOfType(ctApprentice)) player = group;
  }
  while (mBattle->mGroups.getCount() > 0) mBattle->removeGroup(mBattle->mGroups.at(0));
  CGameCharacter* mover = nullptr;
  if (player) mover = player->memberOfType(ctMaster);
  if (player && !mover) mover = player->memberOfType(ctApprentice);
  CGameBattle* home = mover && !mover->mHomeId.equalsInt(0) ? game.findBattle(mover->mHomeId, true) : nullptr;
  const CAreaDesc* desc = home ? areaDescriptor(home->mDescriptorIndex) : nullptr;
  if (desc && desc->masterPlace[0]) moveToRegion(*mover, *home, desc->masterPlace);
  game.advanceTime(86400000, true);
  return true;
}
