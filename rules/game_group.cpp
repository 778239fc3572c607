#include "rules/game_group.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/stream.h"
#include "rules/character_templates.h"
#include "rules/game_character.h"
#include "rules/game_hooks.h"
#include "rules/save_data.h"
#include "rules/service_calls.h"

namespace {

constexpr char kTag[4] = {'G', 'G', 'R', 'D'};

bool refuse() {
  gameLog("ERROR in loadgroups");
  return false;
}

bool isMasterOrApprentice(const CGameCharacter& c) {
  return c.mCharacterType == ctMaster || c.mCharacterType == ctApprentice;
}

}  // namespace

// ---- members ----

CGameGroup::CGameGroup(const CUniqueId& id) : mId(id), mMembers(false) {
  if (mId.equalsInt(0)) mId.generate();
}

CGameGroup::CGameGroup(const CGameGroup& other) : mId(other.mId), mMembers(true), mLeader(other.mLeader), mIsCopy(1) {
  for (int32_t i = 0; i < other.count(); ++i) mMembers.add(other.member(i)->clone());
}

CGameGroup::~CGameGroup() = default;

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

void CGameGroup::setLeader(const CUniqueId& leader, bool notify) {
  if (mLeader.equals(leader)) return;
  mLeader = leader;
  CRulesGameHooks* game = rulesGameHooks();
  if (notify && !mIsCopy && game) game->partyLeaderChanged(mId, leader);
}

int32_t CGameGroup::indexOf(const CGameCharacter* character) const {
  for (int32_t i = 0; i < count(); ++i)
    if (mMembers.at(i) == character) return i;
  return -1;
}

CGameCharacter* CGameGroup::memberOfType(int32_t type) const {
  for (int32_t i = 0; i < count(); ++i)
    if (member(i)->mCharacterType == type) return member(i);
  return nullptr;
}

// ---- questions ----

bool CGameGroup::hasMasterOrApprentice() const {
  for (int32_t i = 0; i < count(); ++i)
    if (isMasterOrApprentice(*member(i))) return true;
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

int16_t CGameGroup::countMinions() const {
  int16_t n = 0;
  for (int32_t i = 0; i < count(); ++i)
    if (!member(i)->isNotMinion()) ++n;
  return n;
}

CGameCharacter* CGameGroup::firstMinion() const {
  for (int32_t i = 0; i < count(); ++i)
    if (!member(i)->isNotMinion()) return member(i);
  return nullptr;
}

// ---- kills ----

// The experience of a kill, e, grows with the square of the level difference d
// between the victim and the strongest member: (5b + 2) d|d| + c for a victim at or
// above that level, (10 - b) d|d| + c below it, where c and b are the template's
// ExpAdd (10 and 0 without one); a template adds v b + c once more. Each member then
// gets e + 10 x (its shortfall to the strongest), when that is above 0. Levels come
// from save files, so the sums are taken in 64 bits and a gain is cut to int32.
void CGameGroup::rewardKill(CGameCharacter& victim) {
  if (count() == 0 || victim.mTrainingRole != 0) return;
  CRulesGameHooks* game = rulesGameHooks();
  const CCharacterTemplate* t = victim.characterTemplate();
  if (game && !mIsCopy && t && hasMasterOrApprentice()) {
    int32_t state = game->killQuest(t->mAlias, victim.mId, member(0)->mBattleId);
    if (state == 0)
      game->showMessage("Quest", "You've killed the target character. Now you just need to return for reward.");
    else if (state == 2)
      game->showMessage("Quest", "You've killed the target character, but it's too late.");
  }
  int64_t top = 0;
  for (int32_t i = 0; i < count(); ++i)
    if (member(i)->isNotMinion() && member(i)->mLevel > top) top = member(i)->mLevel;
  int64_t c = t ? t->mExperience[0] : 10;
  int64_t b = t ? t->mExperience[1] : 0;
  int64_t v = victim.mLevel;
  int64_t d = v - top;
  int64_t square = d * (d < 0 ? -d : d);
  int64_t e = (v >= top ? b * 5 + 2 : 10 - b) * square + c;
  if (t) e += v * b + c;
  int64_t score = mIsCopy ? 0 : d * 5 + c;
  if (score < 0) score = 0;

  bool training = false;
  int64_t sum = 0;
  int32_t rewarded = 0;
  for (int32_t i = 0; i < count(); ++i) {
    CGameCharacter* m = member(i);
    if (!m->isNotMinion() && m->mLifetime < 1000 && m->mLifetime > 1) continue;
    if (m->mTrainingRole != 0) {
      training = true;
      continue;
    }
    int64_t h = e + (top - m->mLevel) * 10;
    if (h > 0) m->addExperience(int32_t(h > INT32_MAX ? INT32_MAX : h));
    else h = 0;
    if (isMasterOrApprentice(*m)) {
      sum += h;
      ++rewarded;
    }
  }
  if (game && !mIsCopy && rewarded > 0 && !training) {
    int64_t average = sum / rewarded;
    game->recordKill(victim, int32_t(average > INT32_MAX ? INT32_MAX : average),
                     int32_t(score > INT32_MAX ? INT32_MAX : score), int16_t(top));
  }
}

// ---- saving ----

bool CGameGroup::save(COutputStream& out) const {
  uint8_t copy = mIsCopy;
  bool ok = writeSaveData(kTag, 1, 4, out) && writeSaveInt16(kSaveVersion, out) && writeSaveId(mId, out) &&
            writeSaveId(mLeader, out) && writeSaveData(&copy, 1, 1, out) && writeSaveInt16(int16_t(count()), out);
  for (int32_t i = 0; ok && i < count(); ++i) ok = writeSaveId(member(i)->mId, out);
  return ok;
}

// Everything is read before anything changes, so a refused chunk leaves the group as
// it was. A member is taken only when its own record names this group and it is not
// listed already: anything else would leave a member the group cannot let go of.
bool CGameGroup::load(CInputStream& in) {
  char tag[4] = {};
  if (!readSaveData(tag, 1, 4, in) || std::memcmp(tag, kTag, 4) != 0) return refuse();
  int16_t version = 0;
  CUniqueId id, leader;
  uint8_t copy = 0;
  int16_t n = 0;
  if (!readSaveInt16(&version, in) || !readSaveId(&id, in) || !readSaveId(&leader, in) || !readSaveData(&copy, 1, 1, in) ||
      !readSaveInt16(&n, in) || n < 0 || uint32_t(n) * 8 > bytesLeft(in))
    return refuse();
  std::unique_ptr<CUniqueId[]> ids(new CUniqueId[size_t(n) + 1]);
  for (int16_t i = 0; i < n; ++i)
    if (!readSaveId(&ids[i], in)) return refuse();

  mMembers.clear();
  mId = id;
  mLeader = leader;
  // A copy is never saved; one read back is a real group.
  mIsCopy = 0;
  mMembers.setOwnsItems(false);
  CRulesGameHooks* game = rulesGameHooks();
  for (int16_t i = 0; i < n; ++i) {
    CGameCharacter* c = game ? game->gameCharacter(ids[i]) : nullptr;
    if (!c || c->mGroupId.differs(mId) || indexOf(c) >= 0) {
      gameLog("ERROR in chargr");
      continue;
    }
    mMembers.add(c);
  }
  return true;
}
