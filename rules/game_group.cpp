#include "rules/game_group.h"

#include "rules/character_templates.h"
#include "rules/game_character.h"
#include "rules/game_hooks.h"

CGameGroup::CGameGroup(const CUniqueId& id) : mId(id), mMembers(false) {
  if (mId.equalsInt(0)) mId.generate();
}

CGameGroup::CGameGroup(const CGameGroup& other) : mId(other.mId), mMembers(true), mLeader(other.mLeader), mIsCopy(1) {
  for (int32_t i = 0; i < other.count(); ++i) mMembers.add(other.member(i)->clone());
}

void CGameGroup::setCopy() {
  mIsCopy = 1;
  mMembers.setOwnsItems(true);
}

bool CGameGroup::addMember(CGameCharacter* character, bool notify) {
  if (!character || !character->joinGroup(mId)) return false;
  if (count() == 0) mLeader = character->mId;
  mMembers.add(character);
  CRulesGameHooks* game = rulesGameHooks();
  if (notify && !mIsCopy && game) game->partyMembershipChanged(mId, character->mId, true);
  return true;
}

bool CGameGroup::removeMember(CGameCharacter* character, bool notify) {
  if (!character || !character->leaveGroup(mId)) return false;
  // Only taken out: the caller goes on with the character, also in a copy.
  mMembers.CPtrList<CGameCharacter>::remove(character);
  if (mLeader.equals(character->mId)) {
    if (count() > 0) mLeader = member(0)->mId;
    else mLeader.initNull();
  }
  CRulesGameHooks* game = rulesGameHooks();
  if (notify && !mIsCopy && game) game->partyMembershipChanged(mId, character->mId, false);
  return true;
}

int32_t CGameGroup::indexOf(const CGameCharacter* character) const {
  for (int32_t i = 0; i < count(); ++i)
    if (mMembers.at(i) == character) return i;
  return -1;
}

bool CGameGroup::hasMasterOrApprentice() const {
  for (int32_t i = 0; i < count(); ++i)
    if (member(i)->mCharacterType == ctMaster || member(i)->mCharacterType == ctApprentice) return true;
  return false;
}

bool CGameGroup::canFight() const {
  for (int32_t i = 0; i < count(); ++i)
    if ((member(i)->mStateFlags & (sfDead | sfOutOfFight | sfParked)) == 0) return true;
  return false;
}

bool CGameGroup::hasOpponent() const {
  for (int32_t i = 0; i < count(); ++i)
    if (!member(i)->mOpponentGroupId.equalsInt(0)) return true;
  return false;
}

void CGameGroup::clearOpponents() {
  for (int32_t i = 0; i < count(); ++i) member(i)->setOpponent(nullptr);
}

int16_t CGameGroup::countMinionsOf(const CUniqueId& owner) const {
  int16_t n = 0;
  for (int32_t i = 0; i < count(); ++i)
    if (member(i)->isOwnedBy(owner)) ++n;
  return n;
}
