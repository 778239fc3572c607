// The battle turn and the evaluator: the countdown step, performing an action, and
// what the AI asks of a battle. Values of situations are taken on copies so that
// no log line, event or request leaves an evaluation.
//
// Sections: ---- step ----, ---- actions ----, ---- situation value ----,
// ---- copies ----, ---- targets ----, ---- context ----
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <vector>

#include "rules/ai_requests.h"
#include "rules/character_templates.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_group.h"
#include "rules/game_hooks.h"
#include "rules/rule_formulas.h"
#include "rules/service_calls.h"
#include "rules/skill_execution.h"
#include "rules/skills.h"
#include "rules/world_senders.h"

// Used by situationValue when the caller passes no weights. Entries 0 to 4 weigh the feelings
// within one character; entries 5 to 10 weigh the actor, its friends and its enemies against each
// other.
const double kDefaultWeights[kWeightCount] = {0.25, 0.25, 1.0, 1.0, 0.25, 2.0, 1.0, 1.0, 2.0, 1.0, 1.0};

namespace {

// The starting score of both target searches. A target is taken only if it scores above this.
constexpr int32_t kNoScore = -100000;

// Converting a double outside the int32 range is undefined, so it is clamped first. The negated
// comparison also catches NaN, which gives INT32_MIN.
int32_t cut32(double v) {
  if (!(v > -2147483648.0)) return INT32_MIN;
  if (v >= 2147483647.0) return INT32_MAX;
  return int32_t(v);
}

// Adds in 64 bits and stops at the int32 limits, so INT32_MAX plus 5 stays INT32_MAX.
int32_t add32(int32_t a, int64_t b) {
  int64_t v = a + b;
  return int32_t(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v);
}

// A null skill or one that is not an effect skill counts as not negative, so callers may pass the
// result of skillAt untested.
bool isNegativeSkill(const CSkill* skill) {
  auto* effect = dynamic_cast<const CEffectSkill*>(skill);
  return effect && effect->mNegative;
}

// The copy that `simulateAction` tries an action on, kept from one call to the next:
// the record, its two groups and the character copies, so that once they have grown
// to a battle's size a simulation allocates little. The characters are copied in
// place with only what the action and the value read.
class CSimulationCopy {
 public:
  // Set by simulateAction for as long as it uses this copy; a nested call that finds it set works
  // on a local one.
  bool busy = false;

  CGameBattle& battle(const CUniqueId& areaId) {
    if (!mBattle) {
      // A placeholder id: resetCopy draws a null one anew each time, as a new record would.
      mBattle = std::make_unique<CGameBattle>(CUniqueId(1, 0));
      mBattle->setCopy();
    }
    mBattle->resetCopy(areaId);
    return *mBattle;
  }
  // Group 0 or 1, empty, with the id.
  CGameGroup* group(int which, const CUniqueId& id) {
    // Only the id and the leader are set here. The member list is empty because release cleared
    // it, so release must run between two simulations.
    std::unique_ptr<CGameGroup>& g = mGroups[which];
    if (!g) {
      g = std::make_unique<CGameGroup>(id);
      g->setCopy();
    }
    g->mId = id;
    g->mLeader.initNull();
    return g.get();
  }
  CGameCharacter* character(const CGameCharacter& from, CGameCharacter::ECopyScope scope) {
    // The first mUsed entries are in use and the pool grows by one when they run out. The
    // characters are held by pointer, so growing the vector does not move those already handed
    // out.
    if (mUsed == mCharacters.size()) mCharacters.push_back(std::make_unique<CGameCharacter>());
    CGameCharacter* copy = mCharacters[mUsed++].get();
    copy->copyFrom(from, scope);
    return copy;
  }
  // Empties the groups and the record; creatures the action summoned go with it.
  void release() {
    // Members that are not from the pool were added by the action and are deleted here; pooled
    // ones stay for the next simulation. This must come before mUsed is reset, since isKept
    // searches only the entries in use.
    for (std::unique_ptr<CGameGroup>& g : mGroups) {
      if (!g) continue;
      for (int32_t i = 0; i < g->count(); ++i)
        if (!isKept(g->member(i))) delete g->member(i);
      g->mMembers.removeAll();
      g->mLeader.initNull();
    }
    if (mBattle) {
      mBattle->mGroups.removeAll();
      mBattle->mCharacters.removeAll();
    }
    mUsed = 0;
  }

 private:
  bool isKept(const CGameCharacter* c) const {
    for (size_t i = 0; i < mUsed; ++i)
      if (mCharacters[i].get() == c) return true;
    return false;
  }

  std::unique_ptr<CGameBattle> mBattle;
  std::unique_ptr<CGameGroup> mGroups[2];
  std::vector<std::unique_ptr<CGameCharacter>> mCharacters;
  size_t mUsed = 0;
};

CSimulationCopy& sharedSimulationCopy() {
  static CSimulationCopy copy;
  return copy;
}

}  // namespace

// ---- step ----

bool CGameBattle::step(CUniqueId* groupId, CUniqueId* characterId) {
  // In this state the two ids are left as the caller passed them. In the other cases they are
  // cleared first, so a true result with null ids means that the battle goes on but nobody's turn
  // has come.
  if (mState == 2) return false;
  groupId->initNull();
  characterId->initNull();
  if (mGroups.getCount() == 0) return false;

  CPtrList<CGameGroup> fighting;
  // The index moves on only when a group stays, since removal shifts the next one into its slot. A
  // copy keeps groups that cannot fight and only leaves them out of this step.
  for (int32_t i = 0; i < mGroups.getCount();) {
    CGameGroup* g = mGroups.at(i);
    if (g->canFight() && g->hasOpponent()) {
      fighting.add(g);
      ++i;
    } else if (mIsCopy) {
      ++i;
    } else {
      removeGroup(g);
    }
  }
  if (fighting.getCount() < 2) {
    // A single group left has nobody to fight, so a real battle lets it go as well.
    if (fighting.getCount() == 1 && !mIsCopy) removeGroup(fighting.at(0));
    return false;
  }
  ++mRounds;
  // A copy has to run its affects itself here. The area's own affects tick last, so they act on
  // the characters before their time is shortened.
  if (mIsCopy) {
    for (int32_t g = 0; g < fighting.getCount(); ++g)
      for (int32_t i = 0; i < fighting.at(g)->count(); ++i) {
        CGameCharacter* m = fighting.at(g)->member(i);
        m->affectTick();
        m->renewPermanentAffects();
        m->mAffects.tick();
      }
    applyAreaAffectsToCharacters();
    imposeAreaAffectsOfDescriptor();
    mAffects.tick();
  }
  bool chosen = false;
  for (int32_t g = 0; g < fighting.getCount(); ++g) {
    CGameGroup* group = fighting.at(g);
    for (int32_t i = 0; i < group->count(); ++i) {
      CGameCharacter* m = group->member(i);
      if (m->mVitals[vtHP] <= 0) continue;
      if (!m->mTurnPending) {
        m->updateVitals(0);
        // One character at most is chosen per step, the first in group order whose time has run
        // out. Others that are due keep their time and are looked at again in the next step.
        if (m->mVitals[vtTime] <= 0 && !chosen) {
          chosen = true;
          *characterId = m->mId;
          *groupId = group->mId;
          m->mTurnPending = 1;
          m->mVitals[vtTime] = 0;
        }
      } else if (m->mVitals[vtTime] > 0) {
        // While a turn is pending, the vitals are not updated here. Once an action has raised the
        // time above zero, the mark is cleared and the countdown resumes with the next step.
        m->mTurnPending = 0;
      }
    }
  }
  return true;
}

// ---- actions ----

bool CGameBattle::performAction(const CUniqueId& actorId, const CUniqueId& targetId, int16_t position, uint8_t roll) {
  CGameCharacter* actor = findCharacter(actorId);
  CGameCharacter* target = findCharacter(targetId);
  // Cleared even if the target turns out to be missing, so that a failed action does not leave the
  // actor's turn pending.
  if (actor) actor->mTurnPending = 0;
  if (!actor || !target) return false;
  CGameGroup* targetGroup = findGroup(target->mGroupId);
  if (!targetGroup) return false;
  // Requests, log lines and opponent changes below happen only for a real action, neither on a
  // copy nor by a detached actor. The attack message depends on the copy flag alone.
  bool real = !mIsCopy && !actor->mDetached;
  if (!mIsCopy) sendAttackCharacter(actor->mId, target->mId);
  actor->mPendingSkill = -1;
  actor->mPendingTarget.initNull();
  const CSkill* skill = actor->mSkills.skillAt(position);
  int32_t skillId = skill ? skill->id() : 0;
  if (real) {
    // Runs before the skill takes effect and before the last action ids change, so the request
    // sees the situation in which the action was chosen.
    if (auto* request = createAIRequest<CAIUpdateActionsRequest>()) {
      *request->evaluator() = this;
      *request->actorId() = actor->mId;
      *request->targetId() = target->mId;
      *request->skillId() = skillId;
      request->execute();
      delete request;
    }
    if (skill) gameLog(skill->name());
  }
  // An empty position is stored as id 0. buildContext later passes both ids on as features 3020
  // and 3021.
  actor->mLastActionId = skillId;
  mLastSkillId = skillId;
  // A negative effect on another group makes the two characters each other's opponents. Within the
  // same group it only makes the target speak.
  if (real && skill && skill->isEffect() && isNegativeSkill(skill)) {
    if (actor->mGroupId.differs(target->mGroupId)) {
      actor->setOpponent(target);
      target->setOpponent(actor);
      gameLogFormat("Enemies: %d->%d, %d->%d", int(actor->mId.getRandom()), int(actor->mOpponentId.getRandom()),
                    int(target->mId.getRandom()), int(target->mOpponentId.getRandom()));
    } else if (CRulesGameHooks* game = rulesGameHooks()) {
      game->say(target->mId, "What are you doing???");
    }
  }
  switch (actor->mSkills.kindAt(position)) {
    case skBasicMagic: return performBasicMagicSpell(*actor, position, *this, targetGroup, target, roll);
    case skWeaponAttack: return doWeaponAttack(*actor, position, *this, targetGroup, target, roll);
    case skSummon: return performSummon(*actor, position, *this, roll);
    // Other kinds have no effect of their own but still cost 10 time, which is enough for step to
    // end the turn.
    default: actor->changeVital(vtTime, 10, false); return true;
  }
}

CCandidateList* CGameBattle::candidateActions(const CUniqueId& actorId) {
  CGameCharacter* actor = findCharacter(actorId);
  // An unknown actor gives an empty list instead of null.
  return actor ? actor->usableActions(&mAffects) : new CCandidateList;
}

// Looks through the groups and not through mCharacters, so a character who is merely present in
// the area does not count.
bool CGameBattle::isInBattleGroup(const CUniqueId& character) {
  for (int32_t g = 0; g < mGroups.getCount(); ++g)
    for (int32_t i = 0; i < mGroups.at(g)->count(); ++i)
      if (mGroups.at(g)->member(i)->mId.equals(character)) return true;
  return false;
}

// ---- situation value ----

int32_t CGameBattle::situationValue(const CUniqueId& actorId, const double* weights) {
  CGameCharacter* a = findCharacter(actorId);
  if (!a) {
    log("Unknown character in battle");
    return 0;
  }
  const double* w = weights ? weights : kDefaultWeights;
  int32_t* acc = a->mMediator.mAccumulated;
  int32_t* rec = a->mMediator.mRecent;
  // The evaluation changes the actor. The last change is folded into the old total before the
  // recent values are cleared, so that the end of the method can store the new change. If emFeelFr
  // totals 5200 and then 5300, the second call leaves 100 as recent.
  for (int e : {emFeelFr, emFeelEn, emIspFr}) acc[e] = add32(acc[e], rec[e]);
  for (int e : {emFeelFr, emFeelEn, emIspFr, emIspEn}) rec[e] = 0;
  double sj = 0;
  double sl = 0;
  bool enemyMet = false;

  auto accumulate = [&](const CGameCharacter& m, bool enemy) {
    const int32_t* m1 = m.mMediator.mAccumulated;
    const int32_t* m2 = m.mMediator.mRecent;
    auto sum = [&](int e) { return double(int64_t(m1[e]) + m2[e]); };
    // With the default weights, emExc 40, emRlx 0, emLat 20, emPls 10, emLrn 8 and emDmg 5 give 10
    // - 5 + 10 + 2 - 5 = 12.
    double j = (((w[1] * (sum(emExc) - sum(emRlx)) - w[4] * sum(emLat)) + w[2] * sum(emPls)) + w[0] * sum(emLrn)) -
               w[3] * sum(emDmg);
    int64_t jv = int64_t(cut32(std::trunc(j)));
    int64_t lv = int64_t(m1[emIsp]) + m2[emIsp];
    if (enemy) {
      // The 5000 added per member makes numbers count as well as feelings. With the default
      // weights and no feelings, an enemy lowers the value by 10000, a friend raises it by 10000
      // and the actor itself adds 20000.
      rec[emFeelEn] = add32(rec[emFeelEn], jv + 5000);
      rec[emIspEn] = add32(rec[emIspEn], lv + 5000);
    } else if (&m == a) {
      sj += double(jv + 5000);
      sl += double(lv + 5000);
    } else {
      rec[emFeelFr] = add32(rec[emFeelFr], jv + 5000);
      rec[emIspFr] = add32(rec[emIspFr], lv + 5000);
    }
  };

  if (mGroups.getCount() > 0) {
    for (int32_t g = 0; g < mGroups.getCount(); ++g) {
      CGameGroup* group = mGroups.at(g);
      // Whoever is in another group than the actor counts as an enemy; there is no further test of
      // hostility.
      bool enemy = group->mId.differs(a->mGroupId);
      for (int32_t i = 0; i < group->count(); ++i) {
        accumulate(*group->member(i), enemy);
        enemyMet = enemyMet || enemy;
      }
    }
  } else if (!mIsCopy && !a->mGroupId.equalsInt(0)) {
    // A group the game no longer knows counts as empty.
    CRulesGameHooks* game = rulesGameHooks();
    CGameGroup* own = game ? game->findGroup(a->mGroupId) : nullptr;
    // Outside a battle the actor's group is fetched from the game, and its members are valued as
    // friends.
    for (int32_t i = 0; own && i < own->count(); ++i) accumulate(*own->member(i), false);
  } else {
    accumulate(*a, false);
  }
  // Without an enemy both the old and the new enemy totals are cleared; otherwise the end of a
  // fight would show up as a large change.
  if (!enemyMet) {
    acc[emFeelEn] = acc[emIspEn] = 0;
    rec[emFeelEn] = rec[emIspEn] = 0;
  }
  // Needs the full totals, so it must be computed before the next loop turns the recent values
  // into differences. The actor and its friends count for the value, the enemies against it.
  double value = (((w[9] * rec[emFeelFr] - (w[7] * rec[emIspEn] + w[10] * rec[emFeelEn])) + w[6] * rec[emIspFr]) +
                  w[5] * sl) +
                 w[8] * sj;
  for (int e : {emFeelEn, emIspEn, emIspFr, emFeelFr}) rec[e] = add32(rec[e], -int64_t(acc[e]));
  return cut32(std::trunc(value));
}

// ---- copies ----

CGameBattle* CGameBattle::clone() {
  auto* copy = new CGameBattle(mAreaId);
  copy->setCopy();
  copy->mLastSkillId = mLastSkillId;
  copy->mReserved = mReserved;
  copy->mRounds = mRounds;
  copy->mDescriptorIndex = mDescriptorIndex;
  // The copy goes on from this record's state: one in state 2 would never step.
  copy->mState = mState;
  for (int32_t g = 0; g < mGroups.getCount(); ++g) {
    auto* group = new CGameGroup(*mGroups.at(g));
    copy->mGroups.add(group);
    // The character list is filled from the copied groups, so a character who belongs to no group
    // is not in the copy.
    for (int32_t i = 0; i < group->count(); ++i) copy->mCharacters.add(group->member(i));
  }
  for (int32_t i = 0; i < mAffects.count(); ++i) copy->mAffects.store(i, mAffects.duration(i), mAffects.power(i));
  copy->mNearby->copyFrom(*mNearby);
  return copy;
}

// The record is used again for each simulation, so whatever an action can change has to be put
// back here. A field newly added to the class needs a line here too, or its value leaks into the
// next simulation.
void CGameBattle::resetCopy(const CUniqueId& areaId) {
  setCopy();
  mAreaId = areaId;
  if (mAreaId.equalsInt(0)) mAreaId.generate();
  mReserved = 0;
  mGroups.removeAll();
  mCharacters.removeAll();
  for (int32_t i = 0; i < mAffects.count(); ++i) mAffects.store(i, 0, 0);
  mLastSkillId = 0;
  mDescriptorIndex = -1;
  setAlias(nullptr);
  mReservedFlag = 0;
  for (CUniqueId& trophy : mTrophies) trophy.initNull();
  mRounds = 0;
  mIdleRounds = 0;
  // step returns at once in this state. A simulation performs a single action and values the
  // result, so it does not need step.
  mState = 2;
  mPopulated = 0;
  mWalkingEnabled = 0;
  // The list is replaced only if it was used, which spares an allocation in the usual case.
  if (mNearby->mCount > 0 || !mNearby->mOwner.equalsInt(0)) {
    delete mNearby;
    mNearby = new CNearbyList;
  }
  mWalkers.clear();
}

int32_t CGameBattle::simulateAction(const CUniqueId& actorId, const CUniqueId& targetId, const double* weights,
                                    int16_t position) {
  CGameCharacter* actor = findCharacter(actorId);
  CGameCharacter* target = findCharacter(targetId);
  // A missing character gives 0, which callers cannot tell from a real value of 0.
  if (!actor || !target) return 0;
  // One simulation runs at a time; one nested in it would get a copy of its own.
  CSimulationCopy& shared = sharedSimulationCopy();
  CSimulationCopy nested;
  CSimulationCopy& simulation = shared.busy ? nested : shared;
  simulation.busy = true;
  CGameBattle& copy = simulation.battle(mAreaId);
  // Must follow the call to battle, which sets the area affects to zero.
  for (int32_t i = 0; i < mAffects.count(); ++i) copy.mAffects.store(i, mAffects.duration(i), mAffects.power(i));

  CGameGroup* first = simulation.group(0, actor->mGroupId.equalsInt(0) ? CUniqueId(10001, 0) : actor->mGroupId);
  CGameGroup* second = nullptr;
  // Two ungrouped characters have equal null group ids but do not belong together, hence the extra
  // test for null.
  bool apart = target != actor && (target->mGroupId.differs(actor->mGroupId) || target->mGroupId.equalsInt(0));
  if (apart) second = simulation.group(1, target->mGroupId.equalsInt(0) ? CUniqueId(10002, 0) : target->mGroupId);
  auto join = [&](CGameCharacter* c, CGameGroup* group) {
    // Only the actor's skills are read.
    CGameCharacter* clone = simulation.character(
        *c, c == actor ? CGameCharacter::ECopyScope::actor : CGameCharacter::ECopyScope::other);
    // The clone still carries its real group id, so it is cleared before the clone enters its
    // side's group.
    clone->mGroupId.initNull();
    group->addMember(clone, false);
    copy.mCharacters.add(clone);
  };
  for (int32_t i = 0; i < mCharacters.getCount(); ++i) {
    CGameCharacter* c = mCharacters.at(i);
    // The null test keeps an ungrouped actor from drawing in other ungrouped characters. Members
    // of a third group are not copied, so the value covers the two sides alone.
    if (c == actor || (!actor->mGroupId.equalsInt(0) && c->mGroupId.equals(actor->mGroupId))) join(c, first);
    else if (second && (c == target || c->mGroupId.equals(target->mGroupId))) join(c, second);
  }
  copy.addGroup(first, actorId);
  if (second) copy.addGroup(second, actorId);
  // The result is not looked at: an action that fails is judged by the situation it leaves.
  copy.performAction(actorId, targetId, position, 0);
  int32_t value = copy.situationValue(actorId, weights);
  // The value is read before the groups are emptied, and the copy is marked free only after that.
  simulation.release();
  simulation.busy = false;
  return value;
}

// ---- targets ----

CUniqueId CGameBattle::chooseBattleTarget(const CUniqueId& actorId, const CCandidateAction& candidate,
                                          const double* weights, int32_t* bestScore) {
  *bestScore = kNoScore;
  CUniqueId best;
  // Skills with other target types need no search: the actor is returned with bestScore still at
  // kNoScore. A null id means that no target was found.
  if (candidate.targetType < ttGroup || candidate.targetType > ttItem) return actorId;
  CGameCharacter* actor = findCharacter(actorId);
  if (!actor) return best;
  CGameGroup* own = findGroup(actor->mGroupId);
  bool ownSide = own ? own->hasMasterOrApprentice()
                     : actor->mCharacterType == ctMaster || actor->mCharacterType == ctApprentice;
  bool negative = isNegativeSkill(actor->mSkills.skillAt(candidate.skillPosition));
  for (int32_t g = 0; g < mGroups.getCount(); ++g) {
    CGameGroup* group = mGroups.at(g);
    if (group->count() == 0) continue;
    bool same = group->mId.equals(actor->mGroupId);
    // Negative skills look only at other groups, and the remaining skills only at the actor's own.
    if (same == negative) continue;
    bool theirSide = group->hasMasterOrApprentice();
    for (int32_t i = 0; i < group->count(); ++i) {
      CGameCharacter* m = group->member(i);
      int16_t d = 0;
      // When the nearby list belongs to this actor but does not hold the target, the distance is
      // taken as 20. With a list of another owner or none it stays 0 and costs nothing.
      if (mNearby && mNearby->mOwner.equals(actorId) && !mNearby->distanceOf(m->mId, &d)) d = 20;
      if (m->mStateFlags == sfDead || m->mStateFlags == sfOutOfFight || d < 0) continue;
      // Each unit of distance costs 250: a value of 12000 at distance 4 scores 11000, and at the
      // assumed distance of 20 it scores 7000.
      int64_t score = int64_t(simulateAction(actorId, m->mId, weights, candidate.skillPosition)) - 250 * d;
      if (!ownSide && !theirSide) score -= 3000;
      // The comparison is strict, so the first of several equal targets is kept.
      if (score > *bestScore) {
        *bestScore = int32_t(score < INT32_MIN ? INT32_MIN : score);
        best = m->mId;
      }
    }
  }
  return best;
}

CUniqueId CGameBattle::chooseTarget(const CUniqueId& actorId, const CCandidateAction& candidate,
                                    const double* weights, int32_t* bestScore) {
  *bestScore = kNoScore;
  if (candidate.targetType < ttGroup || candidate.targetType > ttItem) {
    *bestScore = simulateAction(actorId, actorId, weights, candidate.skillPosition);
    return actorId;
  }
  CGameCharacter* actor = findCharacter(actorId);
  // This search is for actors outside the battle's groups and for skills that are not negative. In
  // other cases the result is a null id and bestScore stays at kNoScore.
  if (!actor || findGroup(actor->mGroupId) || isNegativeSkill(actor->mSkills.skillAt(candidate.skillPosition)))
    return CUniqueId();
  CUniqueId best = actorId;
  for (int32_t i = 0; i < mCharacters.getCount(); ++i) {
    CGameCharacter* c = mCharacters.at(i);
    // The actor itself is a candidate, and so are others who share its group. The null test keeps
    // ungrouped characters from counting as one group.
    if (c != actor && (actor->mGroupId.equalsInt(0) || c->mGroupId.differs(actor->mGroupId))) continue;
    int32_t score = simulateAction(actorId, c->mId, weights, candidate.skillPosition);
    if (score > *bestScore) {
      *bestScore = score;
      best = c->mId;
    }
  }
  return best;
}

// ---- context ----

int32_t CGameBattle::buildContext(const CUniqueId& actorId, const CUniqueId& targetId, CBattleContext* context) {
  // Cleared first, so that a failed call leaves an empty context and no stale pointers.
  context->ids = context->values = nullptr;
  context->count = context->reserved = 0;
  CGameCharacter* a = findCharacter(actorId);
  CGameCharacter* t = findCharacter(targetId);
  if (!a || !t) return 0;
  // On success both arrays pass to the context and have to be released with free.
  auto* ids = static_cast<int32_t*>(std::malloc(kContextFeatureCount * sizeof(int32_t)));
  auto* values = static_cast<int32_t*>(std::malloc(kContextFeatureCount * sizeof(int32_t)));
  if (!ids || !values) {
    std::free(ids);
    std::free(values);
    return 0;
  }
  int32_t n = 0;
  // There is no bounds check. The 22 features from 3000 to 3021 and the two affect ranges must fit
  // in kContextFeatureCount, so adding a feature means checking that constant.
  auto put = [&](int32_t id, int32_t value) {
    ids[n] = id;
    values[n] = value;
    ++n;
  };
  auto upTo = [](int32_t v, int32_t most) { return v > most ? most : v; };
  // Counts the companions without the character itself and stops at 3, so a group of six gives 3.
  // An ungrouped character or an unknown group gives 0.
  auto others = [&](const CGameCharacter& c) {
    CGameGroup* g = c.mGroupId.equalsInt(0) ? nullptr : gameGroup(c.mGroupId);
    return upTo(g && g->count() > 0 ? g->count() - 1 : 0, 3);
  };
  // The rounds go into coarse bands, with each limit belonging to the next one: round 11 is band
  // 1, round 12 is band 2 and round 60 is band 3.
  int32_t r = mRounds;
  // A record without groups is an area at peace: band 10.
  put(3000, mGroups.getCount() == 0 ? 10 : r < 5 ? 0 : r < 12 ? 1 : r < 30 ? 2 : r < 100 ? 3 : r < 500 ? 4 : 5);
  // 0 is the actor itself and 1 something it owns. A member of its group gives 2 for a minion and
  // 3 otherwise; an outsider gives 4 or 5 in the same way.
  int32_t relation = 0;
  if (t == a) relation = 0;
  else if (t->isOwnedBy(a->mId)) relation = 1;
  else if (!a->mGroupId.equalsInt(0) && t->mGroupId.equals(a->mGroupId)) relation = t->isNotMinion() ? 3 : 2;
  else relation = t->isNotMinion() ? 5 : 4;
  put(3001, relation);
  put(3002, upTo(mGroups.getCount(), 4));
  put(3003, others(*a));
  put(3004, others(*t));
  put(3005, t->mRace);
  put(3006, t->mClass);
  // The running id covers 3007 to 3012 for the vitals of both and 3013 to 3015 for the ratios.
  // Another vital here would run into the fixed ids from 3016 on.
  int32_t id = 3007;
  for (const CGameCharacter* c : {a, t})
    for (int v : {vtHP, vtStamina, vtMana}) put(id++, vitalGrade(c->mVitals[v], c->mMaxVitals[v]));
  for (int v : {vtHP, vtStamina, vtMana}) put(id++, strengthRatioGrade(a->mMaxVitals[v], t->mMaxVitals[v]));
  put(3016, a->mWeaponType);
  put(3017, t->mWeaponType);
  put(3018, a->mDominantMaterial);
  put(3019, t->mDominantMaterial);
  put(3020, a->mLastActionId);
  put(3021, mLastSkillId);
  // Affects are reported as present or not, without their strength. The slot number is part of the
  // feature id, so reordering the slots would change what an id means.
  for (int i = 0; i < kCharacterAffectCount; ++i) put(4000 + i, a->mAffects.power(i) != 0 ? 1 : 0);
  for (int i = 0; i < kAreaAffectCount; ++i) put(5000 + i, mAffects.power(i) != 0 ? 1 : 0);
  context->ids = ids;
  context->values = values;
  context->count = n;
  return n;
}
