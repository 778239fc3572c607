// Sections: ---- parts ----, ---- construction ----, ---- membership ----,
// ---- groups ----, ---- closing and idle time ----, ---- area affects ----,
// ---- trophies ----
#include "rules/game_battle.h"

#include <cstdlib>
#include <cstring>

#include "rules/area_descriptors.h"
#include "rules/game_character.h"
#include "rules/game_events.h"
#include "rules/game_group.h"
#include "rules/game_hooks.h"
#include "rules/items.h"
#include "rules/rule_formulas.h"
#include "rules/service_calls.h"
#include "rules/world_senders.h"

// ---- parts ----

CBattleAffectSet::CBattleAffectSet(CGameBattle& owner) : CAffectSet(akArea, gAffects), mOwner(owner) {}

// Passes a change on to the characters standing here; a request for a description does nothing.
// The event marks only the edges: power 0 to 5 posts a start, 5 to 8 posts nothing, and 5 with
// change -5 posts an end.
void CBattleAffectSet::onAffectChanged(const CAffectDefinition* affect, int32_t oldPower, int32_t change,
                                       bool describe, CStringList* lines) {
  if (describe || !affect) return;
  (void)lines;
  for (int32_t i = 0; i < mOwner.mCharacters.getCount(); ++i)
    mOwner.mCharacters.at(i)->mAffects.onAffectChanged(affect, oldPower, change, false, nullptr);
  if (mOwner.isCopy() || affect->kind() != akArea) return;
  if (oldPower == 0 || oldPower + change == 0)
    postGameEvent(new CBattleAffectChangedEvent(mOwner.mAreaId, affect->name(), oldPower == 0 ? 1 : 0));
}

CNearbyList::~CNearbyList() {
  delete[] mIds;
  delete[] mDistances;
}

void CNearbyList::set(const CUniqueId& owner, const CUniqueId* ids, const int16_t* distances, int32_t count) {
  // Copying a list onto itself would delete the arrays before they are read.
  if (ids == mIds) return;
  delete[] mIds;
  delete[] mDistances;
  mIds = nullptr;
  mDistances = nullptr;
  mOwner = owner;
  // The count is kept only when both arrays are given, so a positive mCount means that both can be
  // indexed.
  mCount = count > 0 && ids && distances ? count : 0;
  if (mCount == 0) return;
  mIds = new CUniqueId[size_t(mCount)];
  mDistances = new int16_t[size_t(mCount)];
  for (int32_t i = 0; i < mCount; ++i) {
    mIds[i] = ids[i];
    mDistances[i] = distances[i];
  }
}

// *distance is left untouched when the id is not found, so the caller must test the result first.
bool CNearbyList::distanceOf(const CUniqueId& id, int16_t* distance) const {
  for (int32_t i = 0; i < mCount; ++i)
    if (mIds[i].equals(id)) {
      *distance = mDistances[i];
      return true;
    }
  return false;
}

// ---- construction ----

CGameBattle::CGameBattle(const CUniqueId& areaId)
    : mAffects(*this), mAreaId(areaId), mGroups(false), mCharacters(false), mNearby(new CNearbyList),
      mWalkers(true) {
  if (mAreaId.equalsInt(0)) mAreaId.generate();
}

CGameBattle::~CGameBattle() {
  // Events may still refer to this record, so they are invalidated before its memory goes. A copy
  // posts none and skips this.
  if (!mIsCopy && gServiceBus) gServiceBus->invalidateEventsFor(this);
  std::free(mAlias);
  delete mNearby;
  // The copy's groups own the cloned characters; the character list never owns.
  mCharacters.removeAll();
}

void CGameBattle::setCopy() {
  mIsCopy = 1;
  // From here on the group list deletes what it holds, so a copy must be given cloned groups, not
  // the game's own.
  mGroups.setOwnsItems(true);
}

void CGameBattle::setAlias(const char* alias) {
  std::free(mAlias);
  mAlias = nullptr;
  // Null and empty text both leave mAlias null, the same as a record not yet bound.
  if (!alias || !*alias) return;
  size_t n = std::strlen(alias) + 1;
  mAlias = static_cast<char*>(std::malloc(n));
  if (mAlias) std::memcpy(mAlias, alias, n);
}

void CGameBattle::log(const char* text) const {
  if (!mIsCopy) gameLog(text);
}

// A copy searches only its own groups, so that it works on clones and does not reach the live
// game. A real record asks the game, which also knows groups that are not fighting here.
CGameGroup* CGameBattle::gameGroup(const CUniqueId& id) const {
  if (mIsCopy) return findGroup(id);
  CRulesGameHooks* game = rulesGameHooks();
  return game && !id.equalsInt(0) ? game->findGroup(id) : nullptr;
}

// ---- membership ----

CGameCharacter* CGameBattle::findCharacter(const CUniqueId& id) const {
  for (int32_t i = 0; i < mCharacters.getCount(); ++i)
    if (mCharacters.at(i)->mId.equals(id)) return mCharacters.at(i);
  return nullptr;
}

CGameGroup* CGameBattle::findGroup(const CUniqueId& id) const {
  if (id.equalsInt(0)) return nullptr;
  for (int32_t i = 0; i < mGroups.getCount(); ++i)
    if (mGroups.at(i)->mId.equals(id)) return mGroups.at(i);
  return nullptr;
}

void CGameBattle::addCharacter(CGameCharacter* character) {
  if (!character || mCharacters.indexOf(character) >= 0) return;
  CRulesGameHooks* game = rulesGameHooks();
  // The character leaves its former record first, which takes that area's affects off it. This has
  // to come before setBattle below, because removeCharacter resets the battle id to null. A copy
  // leaves the live records alone.
  if (!mIsCopy && game && !character->mBattleId.equalsInt(0) && character->mBattleId.differs(mAreaId))
    if (CGameBattle* before = game->battleRecord(character->mBattleId)) before->removeCharacter(character);
  mCharacters.add(character);
  character->setBattle(mAreaId);
  // The newcomer missed the start of the affects already active here, so each is reported to it as
  // a rise from 0 to its present power.
  for (int32_t i = 0; i < mAffects.count(); ++i)
    if (mAffects.isActive(i))
      character->mAffects.onAffectChanged(mAffects.templateAt(i), 0, mAffects.power(i), false, nullptr);
}

void CGameBattle::removeCharacter(CGameCharacter* character) {
  if (!character || !mCharacters.remove(character)) return;
  character->setBattle(CUniqueId());
  // Mirror of addCharacter: each active affect is reported as falling from its power to 0, so that
  // what was applied on entry is taken back.
  for (int32_t i = 0; i < mAffects.count(); ++i)
    if (mAffects.isActive(i))
      character->mAffects.onAffectChanged(mAffects.templateAt(i), mAffects.power(i), -mAffects.power(i), false,
                                          nullptr);
}

// ---- groups ----

void CGameBattle::addGroup(CGameGroup* group, const CUniqueId& initiator) {
  if (!group || findGroup(group->mId)) return;
  if (group->count() == 0) {
    log("Empty group is added into battle");
    mGroups.add(group);
    return;
  }
  for (int32_t i = 0; i < group->count(); ++i) {
    CGameCharacter* member = group->member(i);
    // Everyone but the initiator gets 2 added to the TIME gauge and so waits longer, which favours
    // the one who started the fight. With a null initiator all members get it.
    if (initiator.equalsInt(0) || member->mId.differs(initiator)) member->changeVital(vtTime, 2, false);
  }
  CRulesGameHooks* game = rulesGameHooks();
  // Keeps a fight two-sided. If a players' group and another group are already fighting and a
  // third without master or apprentice arrives, its members move into the other group. A group of
  // 3 wolves joining a pack of 2 leaves one pack of 5.
  if (!mIsCopy && mGroups.getCount() >= 2 && !group->hasMasterOrApprentice()) {
    CGameGroup* players = nullptr;
    CGameGroup* others = nullptr;
    for (int32_t i = 0; i < mGroups.getCount(); ++i) {
      if (mGroups.at(i)->hasMasterOrApprentice()) players = mGroups.at(i);
      else others = mGroups.at(i);
    }
    if (players && others && game) {
      sendDeleteParty(group->mId);
      // Each move shortens the group, so the loop runs from the end, and the id is copied before
      // the member leaves.
      for (int32_t i = group->count() - 1; i >= 0; --i) {
        CUniqueId member = group->member(i)->mId;
        game->changeGroupMembership(group->mId, member, false);
        game->changeGroupMembership(others->mId, member, true);
      }
    }
  }
  // A group emptied by the merge is not listed; the game deletes it instead.
  if (group->count() > 0) mGroups.add(group);
  else if (game && !mIsCopy) game->deleteGroup(group->mId);
}

void CGameBattle::removeGroup(CGameGroup* group) {
  if (!group || !mGroups.remove(group)) return;
  group->clearOpponents();
  if (mIsCopy) {
    // Deleting the group also frees its cloned characters, so their pointers must leave the
    // character list first.
    for (int32_t i = 0; i < group->count(); ++i) mCharacters.remove(group->member(i));
    if (mGroups.ownsItems()) delete group;
    return;
  }
  CRulesGameHooks* game = rulesGameHooks();
  if (mGroups.getCount() > 0 && game) {
    // Summoned creatures vanish when a group leaves.
    for (int32_t g = 0; g < mGroups.getCount(); ++g) {
      CGameGroup* other = mGroups.at(g);
      // Counts down because a removal can shorten the group. Only minions with a lifetime of 1 to
      // 999 go. The departing group is already off the list, so its own minions are not touched.
      for (int32_t i = other->count() - 1; i >= 0; --i) {
        CGameCharacter* member = other->member(i);
        if (member && !member->isNotMinion() && member->mLifetime >= 1 && member->mLifetime <= 999)
          game->removeCharacter(member->mId, 1);
      }
    }
  }
  postGameEvent(new CGroupLeftBattleEvent(mAreaId, group->mId));
}

void CGameBattle::removeAllGroups() {
  while (mGroups.getCount() > 0) removeGroup(mGroups.at(mGroups.getCount() - 1));
}

// ---- closing and idle time ----

void CGameBattle::close(bool post) {
  while (mGroups.getCount() > 0) removeGroup(mGroups.at(0));
  CRulesGameHooks* game = rulesGameHooks();
  // The groups are gone by now. The calls below can shorten the list by more than one, hence the
  // count down and the fresh range test in each round.
  for (int32_t i = mCharacters.getCount() - 1; i >= 0; --i) {
    if (i >= mCharacters.getCount()) continue;
    CGameCharacter* c = mCharacters.at(i);
    // Only characters that belong to the area's population are cleared out; others stay in the
    // record.
    if (!c->mAreaPopulation) continue;
    CUniqueId id = c->mId;
    if (game && !c->mGroupId.equalsInt(0)) {
      CGameGroup* group = game->findGroup(c->mGroupId);
      // A leader takes the whole group with it, while an ordinary member only leaves its group.
      if (group && group->mLeader.equals(id)) game->deleteGroup(group->mId);
      else game->changeGroupMembership(c->mGroupId, id, false);
    }
    removeCharacter(c);
    c->mStateFlags = sfParked;
    if (game) game->applySecondDeath(id);
  }
  mState = 2;
  mIdleRounds = 0;
  if (post && !mIsCopy) postGameEvent(new CBattleClosedEvent(mAreaId));
}

void CGameBattle::addIdleTime(int32_t ms) {
  // Whole rounds only: a remainder shorter than kRoundLength is dropped.
  uint32_t n = uint32_t(ms) / uint32_t(kRoundLength);
  mIdleRounds = int32_t(uint32_t(mIdleRounds) + n);
  // The product is taken in 64 bits, since a large round count times the round length would
  // overflow int32.
  if (int64_t(uint32_t(mIdleRounds)) * kRoundLength > kIdleCloseMs) {
    close(false);
    // The cap of 10000 keeps the step count within int16.
    int16_t steps = int16_t(n > 10000 ? 10000 : n);
    for (int32_t i = 0; i < mCharacters.getCount(); ++i) mCharacters.at(i)->updateVitals(steps);
    if (CRulesGameHooks* game = rulesGameHooks()) {
      int32_t count = game->areaItemCount(mAreaId);
      for (int32_t i = 0; i < count; ++i)
        if (CGameItem* item = game->areaItem(mAreaId, i)) item->age(ms);
    }
    return;
  }
  // Only state 0 changes here: a populated area becomes one the player has left, an unpopulated
  // one is marked for population. States 1 and 2 stay as they are.
  if (mState == 0) mState = mPopulated ? 1 : 2;
}

// ---- area affects ----

void CGameBattle::imposeAreaAffectsOfDescriptor() {
  const CAreaDesc* desc = areaDescriptor(mDescriptorIndex);
  if (!desc) return;
  for (int8_t i = 0; i < desc->imposedCount; ++i) {
    const CImposedAreaAffect& e = desc->imposed[i];
    // An affect that still has power is skipped, so repeated calls neither stack nor renew it.
    if (mAffects.power(e.affect) != 0) continue;
    // Both rolls must succeed, the second being made only after the first. Minutes become
    // milliseconds: 10 gives 600000.
    if (rollChance(5) && rollChance(e.chance)) mAffects.add(e.affect, e.minutes * 60000, e.strength);
  }
}

void CGameBattle::applyAreaAffectsToCharacters() {
  if (mCharacters.getCount() == 0) return;
  // A real area without a fight goes on only when the roll succeeds; copies and areas with groups
  // go on without one.
  if (!mIsCopy && mGroups.getCount() == 0 && !rollChance(10)) return;
  for (int32_t a = 0; a < mAffects.count(); ++a) {
    const CAffectDefinition* affect = mAffects.templateAt(a);
    if (!affect || !mAffects.isActive(a)) continue;
    // An affect acts only when its duration in whole rounds is a multiple of 5: at 10 or 5 rounds
    // it acts, at 7 it does not. Less than one round counts as 0 and acts too.
    if ((mAffects.duration(a) / kRoundLength) % 5 != 0) continue;
    for (int32_t i = 0; i < mCharacters.getCount(); ++i) {
      CGameCharacter* c = mCharacters.at(i);
      // Fresh sums for each affect and character, so that nothing carries over from the one
      // before.
      int32_t sums[kVitalCount] = {};
      c->affectTickEffect(*affect, mAffects.power(a), sums);
      for (int v = 0; v < kVitalCount; ++v)
        if (sums[v] != 0) c->changeVital(v, int16_t(sums[v]), false);
    }
  }
}

// ---- trophies ----

int16_t CGameBattle::findTrophy(const CUniqueId& item) const {
  // A null id matches the first empty slot, which is how freeTrophySlot finds one.
  for (int16_t i = 0; i < kTrophySlots; ++i)
    if (mTrophies[i].equals(item)) return i;
  return -1;
}

bool CGameBattle::setTrophy(int32_t slot, const CGameItem* item) {
  // A taken slot is refused, not overwritten; clear it first.
  if (slot < 0 || slot >= kTrophySlots || !item || !mTrophies[slot].equalsInt(0)) return false;
  mTrophies[slot] = item->mId;
  const CAreaDesc* desc = areaDescriptor(mDescriptorIndex);
  if (!mIsCopy) sendPlaceObjectInRegion(item->mId, mAreaId, desc && desc->trophyRegion[0] ? desc->trophyRegion : nullptr);
  return true;
}

bool CGameBattle::clearTrophy(int32_t slot) {
  if (slot < 0 || slot >= kTrophySlots || mTrophies[slot].equalsInt(0)) return false;
  // The message needs the id, so it goes out before the slot is emptied.
  if (!mIsCopy) sendRemoveObject(mTrophies[slot]);
  mTrophies[slot].initNull();
  return true;
}

bool CGameBattle::removeTrophy(const CGameItem* item) {
  // A null id would match an empty slot in findTrophy, so it is turned away before the search.
  if (!item || item->mId.equalsInt(0)) return false;
  int16_t slot = findTrophy(item->mId);
  return slot >= 0 && clearTrophy(slot);
}

// Works on the trophies held at the moment of the call. To undo an earlier call exactly, call it
// with adding false before a slot changes. Ids the game cannot find are skipped.
void CGameBattle::applyTrophies(CGameCharacter& character, bool adding) {
  CRulesGameHooks* game = rulesGameHooks();
  if (!game) return;
  for (const CUniqueId& id : mTrophies)
    if (!id.equalsInt(0))
      if (CGameItem* item = game->findItem(id)) character.removeItemModifiers(item, adding);
}
