// Sections: ---- helpers ----, ---- parts ----, ---- spells and attacks ----,
// ---- summons ----
#include "rules/skill_execution.h"

#include <cstring>
#include <initializer_list>

#include "core/host/host.h"
#include "rules/game_battle.h"
#include "rules/character_templates.h"
#include "rules/game_character.h"
#include "rules/game_events.h"
#include "rules/game_group.h"
#include "rules/game_hooks.h"
#include "rules/items.h"
#include "rules/races_classes.h"
#include "rules/rule_formulas.h"
#include "rules/service_calls.h"
#include "rules/skills.h"
#include "rules/token_reader.h"
#include "rules/weapon_types.h"
#include "rules/world_senders.h"

// ---- helpers ----

namespace {

// Highest vorpal value, in percent: the chance of a live kill, or the share of the target's HP in
// a simulation.
constexpr int16_t kVorpalCap = 25;
// Highest percentage of the damage done that applyVampiric gives back to the actor.
constexpr int16_t kVampiricCap = 75;

bool isInactive(const CGameCharacter& c) { return (c.mStateFlags & (sfDead | sfOutOfFight)) != 0; }

// Events go out for neither a detached actor nor a battle copy, while logIfReal looks at the actor
// alone.
bool isReal(const CGameCharacter& actor, const CGameBattle& battle) { return !actor.mDetached && !battle.isCopy(); }

void logIfReal(const CGameCharacter& actor, const char* text) {
  if (!actor.mDetached) gameLog(text);
}

// Holds sums at the int16 limits, where a plain cast would wrap and could change the sign.
int16_t clamp16(int64_t v) { return int16_t(v > INT16_MAX ? INT16_MAX : v < INT16_MIN ? INT16_MIN : v); }

// Announces one use of the skill: applied is 1 for each target reached and 0 when the use roll
// failed. A null target is sent as a default id.
void postApplied(const CGameCharacter& actor, const CGameBattle& battle, const CGameCharacter* target,
                 const CSkill& skill, uint8_t applied) {
  if (!isReal(actor, battle)) return;
  postGameEvent(new CSkillAppliedEvent(target ? target->mId : CUniqueId(), actor.mId, skill.name(), applied));
  gameLog("Action was applied: ");
  gameLog(skill.name());
}

// The equipment's value replaces the skill's for a Single-target skill of short
// reach when it is larger.
int16_t flagValue(const CGameCharacter& actor, const CEffectSkill& skill, int32_t flag, int32_t special) {
  int16_t v = skill.mFlagValues[flag];
  if (skill.mTargetType == ttSingle && skill.mMinRadius < 3 && actor.mSpecials[special] > v)
    v = actor.mSpecials[special];
  return v;
}

// Attack speed brings the TIME cost alone nearer to zero: at speed 50, a cost of 300 becomes 300 *
// 100 / 150 = 200. The costs are copied first because the skill is const and must not change with
// the actor's equipment.
void payCosts(CGameCharacter& actor, const CActionSkill& skill, int16_t attackSpeed) {
  int32_t least[kVitalCount];
  int32_t greatest[kVitalCount];
  std::memcpy(least, skill.mCostMin, sizeof least);
  std::memcpy(greatest, skill.mCostMax, sizeof greatest);
  if (attackSpeed > 0) {
    least[vtTime] = percentModifier(least[vtTime], int16_t(-attackSpeed));
    greatest[vtTime] = percentModifier(greatest[vtTime], int16_t(-attackSpeed));
  }
  int32_t applied[kVitalCount];
  actor.payCosts(least, greatest, applied, skill.mForceSource);
}

// Step 10 of a spell or an attack: every member of the range takes its effect.
void applyToTargets(CGameCharacter& actor, int32_t position, CGameBattle& battle, CGameGroup* group,
                    const CEffectSkill& skill, const int16_t minimum[kVitalCount], const int16_t maximum[kVitalCount],
                    int16_t power, int16_t support, uint8_t roll, bool logSkipped, int32_t first, int32_t last) {
  // A null group or a last of -1 ends the loop at once, which is how selectTargets reports that
  // nobody is reached.
  for (int32_t i = first; i <= last && group; ++i) {
    CGameCharacter* member = group->member(i);
    if (!member) continue;
    if (isInactive(*member)) {
      if (logSkipped) logIfReal(actor, "Skipping dead character");
      continue;
    }
    // The order of the steps matters. The simulation scaling comes before vorpal, so the vorpal
    // share is not reduced by the skill level, and vampiric comes last because it reads the
    // amounts that applyVitalsDamage stores in applied.
    int32_t least[kVitalCount];
    int32_t greatest[kVitalCount];
    computeTargetEffect(actor, *member, skill, minimum, maximum, power, support, roll == 1 && !actor.mDetached,
                        position, least, greatest);
    if (actor.mDetached) scaleForSimulation(least, greatest, actor.mSkills.level(position));
    applyVorpal(actor, *member, skill, least, greatest);
    int32_t applied[kVitalCount];
    member->applyVitalsDamage(least, greatest, applied);
    applyVampiric(actor, skill, applied);
    if (!member->mDetached) postApplied(actor, battle, member, skill, 1);
  }
}

}  // namespace

// ---- parts ----

const CWeaponSkill* heldWeaponSkill(const CGameCharacter& character) {
  // Goes from the character's weapon type to the catalog's weapon skill. Null when the type is
  // unknown, names no skill, or the catalog entry is not a CWeaponSkill, so callers must test the
  // result.
  const CWeaponType* type = gWeaponTypes.at(character.mWeaponType);
  if (!type || type->skill() < 0) return nullptr;
  return dynamic_cast<const CWeaponSkill*>(gSkillCatalog.skill(skWeapon, type->skill()));
}

// Tests run from general to special and stop at the first failure, whose log line gives the
// reason. Affects are tested for every skill, vitals for action skills, and the weapon for weapon
// attacks. Nothing is paid here; performEffect and performSummon call this before payCosts.
bool checkSkillPreconditions(const CSkill& skill, const CGameBattle& battle, const CGameCharacter& actor) {
  // Both the battle's area affects and the actor's own must pass. It is a lambda because a weapon
  // attack needs the same test twice, for the attack and for the weapon skill behind it.
  auto affectsAllow = [&](const CSkill& s) {
    int32_t position = 0;
    int8_t requiredFailed = 0;
    return battle.mAffects.testConditions(s.mRequiredAreaAffects, s.mRequiredAreaAffectCount,
                                          s.mPreventingAreaAffects, s.mPreventingAreaAffectCount, &position,
                                          &requiredFailed) &&
           actor.mAffects.testConditions(s.mRequiredCharacterAffects, s.mRequiredCharacterAffectCount,
                                         s.mPreventingCharacterAffects, s.mPreventingCharacterAffectCount, &position,
                                         &requiredFailed);
  };
  if (!affectsAllow(skill)) {
    logIfReal(actor, "+++++++++++ Cannot perform action due affects");
    return false;
  }
  if (auto* action = dynamic_cast<const CActionSkill*>(&skill)) {
    int32_t failing = 0;
    if (!action->canAfford(actor.mVitals, true, &failing)) {
      logIfReal(actor, "+++++++++++ Not enough resources");
      return false;
    }
  }
  if (auto* attack = dynamic_cast<const CWeaponAttackSkill*>(&skill)) {
    if (!attack->allowsWeaponType(actor.mWeaponType)) {
      logIfReal(actor, "+++++++++++ Incorrect weapon type");
      return false;
    }
    // A weapon type no weapon skill handles has no conditions to test: the attack
    // cannot be made with it.
    const CWeaponSkill* weapon = heldWeaponSkill(actor);
    if (!weapon) {
      logIfReal(actor, "+++++++++++ No weapon skill for the weapon type");
      return false;
    }
    if (!affectsAllow(*weapon)) {
      logIfReal(actor, "+++++++++++ Cannot perform weapon skill due affects");
      return false;
    }
  }
  return true;
}

// The first improvement skill of the school, compared without regard to case, decides alone: if
// its use fails the bonus is 0 and later ones are not tried. On success its level is the bonus, so
// level 30 adds 30 to the power.
int16_t improvementBonus(CGameCharacter& character, const char* school) {
  for (int32_t i = 0; i < character.mSkills.count(); ++i) {
    const CSkill* skill = character.mSkills.skillAt(i);
    if (!skill || skill->kind() != skImprovement || !equalsIgnoreCase(skill->mSchool, school)) continue;
    if (!character.useSkill(i)) return 0;
    return character.mSkills.level(i);
  }
  return 0;
}

// Support is the sum of the supporting area affects less that of the remissive ones, so it can be
// negative: 30 against 45 gives -15. The call also makes the improvement roll through useSkill, so
// it belongs once in an action. The sums are formed in 32 bits and then held to int16.
void computePowerAndSupport(CGameCharacter& actor, const CActionSkill& skill, const CGameBattle& battle,
                            int16_t* power, int16_t* support) {
  int32_t p = actor.attackValue(skill.mPowerBase);
  int32_t s = battle.mAffects.supportSum(skill.mSupportingAreaAffects, skill.mSupportingValues, skill.mSupportingCount) -
              battle.mAffects.supportSum(skill.mRemissiveAreaAffects, skill.mRemissiveValues, skill.mRemissiveCount);
  int16_t bonus = improvementBonus(actor, skill.mSchool);
  if (bonus != 0) {
    p += bonus;
    if (!actor.mDetached) gameLogFormat("Using improvement : %d", bonus);
  }
  *power = clamp16(p);
  *support = clamp16(s);
}

// Gives an inclusive range of member positions, starting from the empty range 0 to -1. A skill
// with no target type reaches the actor itself, and the caller's group is then replaced by the
// actor's own. A Single skill reaches the target's position, and other types take the whole group:
// four members give 0 to 3.
void selectTargets(const CSkill& skill, CGameGroup* actorGroup, const CGameCharacter& actor, CGameGroup** targetGroup,
                   const CGameCharacter* target, int32_t* first, int32_t* last) {
  *first = 0;
  *last = -1;
  int32_t position = -1;
  if (skill.mTargetType == ttNone) {
    *targetGroup = actorGroup;
    position = actorGroup ? actorGroup->indexOf(&actor) : -1;
  } else if (!*targetGroup) {
    return;
  } else if (skill.mTargetType != ttSingle) {
    *last = (*targetGroup)->count() - 1;
    return;
  } else {
    position = (*targetGroup)->indexOf(target);
  }
  // A position of -1 (the target is not in the group) reaches nobody.
  if (position < 0) return;
  *first = *last = position;
}

// Each listed affect has its own chance, duration and modifier. Minutes are turned into
// milliseconds, so 3 becomes 180000.
void imposeAreaAffects(const CEffectSkill& skill, CGameBattle& battle, int16_t power) {
  const CImposedAffects& list = skill.mImposedAreaAffects;
  for (int8_t i = 0; i < list.count; ++i)
    battle.mAffects.addWithChance(list.affects[i], power, list.chances[i], list.minutes[i] * 60000,
                                  list.modifiers[i]);
}

// For a negative effect the stored modifier moves by what the target's defence and resists took
// away and support gave. With power 80 and a signed total of 55, a listed modifier of 10 becomes
// 10 + 55 - 80 = -15.
void imposeCharacterAffects(const CEffectSkill& skill, CGameCharacter& target, int16_t power, int32_t signedTotal) {
  const CImposedAffects& list = skill.mImposedCharacterAffects;
  for (int8_t i = 0; i < list.count; ++i)
    target.mAffects.addWithChance(list.affects[i], power, list.chances[i], list.minutes[i] * 60000,
                                  int16_t(list.modifiers[i] + signedTotal - power));
}

// Works out the damage range for one target and imposes the skill's affects on it. Power 80,
// resist 10, defence 20 and support 5 give a total of 55, which raises a minimum of 20 to 20 * 155
// / 100 = 31. A negative total shrinks the range and does not turn its sign.
void computeTargetEffect(CGameCharacter& actor, CGameCharacter& target, const CEffectSkill& skill,
                         const int16_t minimum[kVitalCount], const int16_t maximum[kVitalCount], int16_t power,
                         int16_t support, bool rollApplies, int32_t position, int32_t effectMin[kVitalCount],
                         int32_t effectMax[kVitalCount]) {
  int32_t d = target.defenceValue(skill.mPowerBase);
  int32_t r = target.averageResist(skill.mDamageTypes, skill.mDamageTypeCount);
  // A target of another group is treated as hostile whatever the skill says. Within the group the
  // skill's own flag decides, and a helpful effect meets neither defence nor resists.
  bool negative = target.mGroupId.differs(actor.mGroupId) ? true : skill.mNegative != 0;
  if (!negative) d = r = 0;
  int32_t total = power - r - d + support;
  if (!actor.mDetached)
    gameLogFormat("Total Power : %d, IsNegative : %d\n%s %d", total, negative ? 1 : 0, skill.name(), skill.mNegative);
  int16_t t = int16_t(total);
  for (int i = 0; i < kVitalCount; ++i) {
    effectMin[i] = percentModifier(minimum[i], t);
    effectMax[i] = percentModifier(maximum[i], t);
  }
  int32_t signedTotal = negative ? total : -total;
  int16_t level = actor.mSkills.level(position);
  // A successful live roll imposes the affects at full power. Otherwise, as in a simulation, the
  // level weakens them: at level 60 a power of 100 becomes 100 * 100 / 140 = 71. At level 25 or
  // below none are imposed.
  if (rollApplies) imposeCharacterAffects(skill, target, power, signedTotal);
  else if (level > 25) imposeCharacterAffects(skill, target, int16_t(percentModifier(power, int16_t(level - 100))), signedTotal);
}

// A detached actor makes no use roll in performEffect, so its skill level scales the effect
// instead: at level 60 a range of 10 to 20 becomes 6 to 12. Above level 95 the range stays whole.
void scaleForSimulation(int32_t minimum[kVitalCount], int32_t maximum[kVitalCount], int16_t skillLevel) {
  if (skillLevel > 95) return;
  for (int i = 0; i < kVitalCount; ++i) {
    minimum[i] = int32_t(int64_t(skillLevel) * minimum[i] / 100);
    maximum[i] = int32_t(int64_t(skillLevel) * maximum[i] / 100);
  }
}

// Adds the target's HP to the damage, as a chance in live play and as an average in a simulation.
// With a value of 10 against 200 HP, a live actor adds 200 in 10 of 100 cases and a detached one
// adds 20. Both ends of the range move together, so its width is unchanged.
void applyVorpal(const CGameCharacter& actor, const CGameCharacter& target, const CEffectSkill& skill,
                 int32_t minimum[kVitalCount], int32_t maximum[kVitalCount]) {
  if (!skill.mNegative) return;
  int16_t v = flagValue(actor, skill, sfVorpal, sfItemVorpal);
  if (v == 0) return;
  if (v > kVorpalCap) v = kVorpalCap;
  int32_t hp = target.mVitals[vtHP];
  int32_t gain = 0;
  if (actor.mDetached) gain = int32_t(int64_t(v) * hp / 100);
  else if (rollChance(v)) gain = hp;
  minimum[vtHP] += gain;
  maximum[vtHP] += gain;
}

// Gives the actor a share of what the target lost: an applied HP change of -40 at a value of 25
// returns 10. Vitals that rose are passed over, and TIME is not shared. It must follow
// applyVitalsDamage, which supplies the amounts.
void applyVampiric(CGameCharacter& actor, const CEffectSkill& skill, const int32_t applied[kVitalCount]) {
  if (!skill.mNegative) return;
  int16_t v = flagValue(actor, skill, sfVampiric, sfItemVampiric);
  if (v == 0) return;
  if (v > kVampiricCap) v = kVampiricCap;
  for (int i : {vtHP, vtMana, vtStamina})
    if (applied[i] <= 0) actor.changeVital(i, clamp16(-int64_t(applied[i]) * v / 100), false);
}

// ---- spells and attacks ----

namespace {

// The common course of spells and weapon attacks. False means the action was refused before
// anything was rolled or paid; true means the costs were taken, even if the use roll then failed
// or no target was reached.
bool performEffect(CGameCharacter& actor, int32_t position, CGameBattle& battle, CGameGroup* targetGroup,
                   CGameCharacter* target, uint8_t roll, bool weapon) {
  if (isInactive(actor)) {
    logIfReal(actor, "Actions cannot be performed by inactive character");
    return false;
  }
  // Must come before kindAt and skillAt, which are given the position as it stands.
  if (position < 0 || position >= actor.mSkills.count()) return false;
  if (actor.mSkills.kindAt(position) != (weapon ? skWeaponAttack : skBasicMagic)) {
    logIfReal(actor, weapon ? "Wrong skill type in doWeaponAttack procedure"
                            : "Wrong skill type in performBasicMagicSpell procedure");
    return false;
  }
  auto* skill = dynamic_cast<const CEffectSkill*>(actor.mSkills.skillAt(position));
  if (!skill) return false;
  if (!checkSkillPreconditions(*skill, battle, actor)) return false;
  int16_t power = 0;
  int16_t support = 0;
  computePowerAndSupport(actor, *skill, battle, &power, &support);
  if (!actor.mDetached) gameLogFormat(weapon ? "Power : %d, Affects : %d" : "Power : %d, Affects Support : %d", power, support);
  // Paid before the use roll, so a failed attempt costs as much as a successful one.
  payCosts(actor, *skill, weapon ? actor.mSpecials[sfItemAttackSpeed] : 0);

  // A live action with roll 1 can fail here, and the failure is posted with applied 0. Simulations
  // skip the roll and express the risk through the level further down.
  if (roll == 1 && !actor.mDetached) {
    if (!actor.useSkill(position)) {
      if (!weapon) gameLog("Skill failed");
      postApplied(actor, battle, target, *skill, 0);
      return true;
    }
    // A missed weapon roll weakens the attack without cancelling it: power 80 goes on as 30.
    if (weapon && !actor.weaponRoll()) power = int16_t(power - 50);
  }

  int16_t minimum[kVitalCount];
  int16_t maximum[kVitalCount];
  std::memcpy(minimum, skill->mDamageTargetMin, sizeof minimum);
  std::memcpy(maximum, skill->mDamageTargetMax, sizeof maximum);
  if (weapon) {
    // Relies on the kind test above, which lets only weapon attack skills through when weapon is
    // true.
    auto* attack = static_cast<const CWeaponAttackSkill*>(skill);
    for (int i = 0; i < kVitalCount; ++i) {
      // The skill's percentage acts on the weapon's damage before the skill's own amount is added:
      // a weapon minimum of 40 at 50 percent plus 5 gives 65.
      minimum[i] = int16_t(percentModifier(actor.mWeaponMin[i], attack->mDamagePercent) + skill->mDamageTargetMin[i]);
      maximum[i] = int16_t(percentModifier(actor.mWeaponMax[i], attack->mDamagePercent) + skill->mDamageTargetMax[i]);
      if (i == vtTime) continue;
      // A skill's negative amount may bring the damage down to 0 but not below, which would heal
      // the target. A weapon whose own value is negative keeps its sign, and TIME is left out
      // because it may be negative.
      if (minimum[i] < 0 && actor.mWeaponMin[i] >= 0) minimum[i] = 0;
      if (maximum[i] < 0 && actor.mWeaponMax[i] >= 0) maximum[i] = 0;
    }
  }

  CGameGroup* actorGroup = battle.findGroup(actor.mGroupId);
  int32_t first = 0;
  int32_t last = -1;
  selectTargets(*skill, actorGroup, actor, &targetGroup, target, &first, &last);

  int16_t level = actor.mSkills.level(position);
  // Area affects are imposed once for the action, not for each target. Support was computed
  // earlier, so they do not strengthen the action that brings them. As with character affects, a
  // simulation needs a level above 25 and uses a reduced power.
  if (roll == 1 && !actor.mDetached) imposeAreaAffects(*skill, battle, power);
  else if (level > 25) imposeAreaAffects(*skill, battle, int16_t(percentModifier(power, int16_t(level - 100))));

  // Spreading over a group costs 50 points of support, which lowers the total against each member.
  // It comes after the area affects, whose strength depends on power alone.
  if (skill->mTargetType == ttGroup) support = int16_t(support - 50);
  applyToTargets(actor, position, battle, targetGroup, *skill, minimum, maximum, power, support, roll, !weapon, first,
                 last);
  return true;
}

}  // namespace

// Runs the common course without attack speed, weapon roll or weapon damage; unlike
// doWeaponAttack, it logs the dead members it skips.
bool performBasicMagicSpell(CGameCharacter& actor, int32_t position, CGameBattle& battle, CGameGroup* targetGroup,
                            CGameCharacter* target, uint8_t roll) {
  return performEffect(actor, position, battle, targetGroup, target, roll, false);
}

bool doWeaponAttack(CGameCharacter& actor, int32_t position, CGameBattle& battle, CGameGroup* targetGroup,
                    CGameCharacter* target, uint8_t roll) {
  return performEffect(actor, position, battle, targetGroup, target, roll, true);
}

// ---- summons ----

namespace {

// Every stat point goes to a random stat. A stat at the race maximum refuses it and
// another is drawn, a bounded number of times, so the loop ends even when no stat
// can take a point (the points stay).
void spendOnRandomStats(CGameCharacter& monster) {
  // A draw counts when mStatPoints has changed. With a single stat of the eight still open, 64
  // draws miss it about once in 5000 times, and the remaining points then stay unspent.
  constexpr int kDrawsPerPoint = 64;
  while (monster.mStatPoints > 0) {
    int16_t before = monster.mStatPoints;
    for (int draw = 0; draw < kDrawsPerPoint && monster.mStatPoints == before; ++draw)
      monster.raiseStat(int8_t(host::random() % kStatCount), true);
    if (monster.mStatPoints == before) return;
  }
}

}  // namespace

// Conditions, group, race and class are settled before payCosts, so those refusals are free.
// Afterwards a failed roll returns true with no creature. False can also come late, when a
// creature cannot be made or joined; those added in earlier rounds of the loop stay.
bool performSummon(CGameCharacter& actor, int32_t position, CGameBattle& battle, uint8_t roll) {
  if (isInactive(actor)) {
    logIfReal(actor, "Actions cannot be performed by inactive character");
    return false;
  }
  // Keeps summoned creatures from summoning others in turn.
  if (!actor.isNotMinion()) {
    logIfReal(actor, "Summon cannot be performed by a minion");
    return false;
  }
  if (position < 0 || position >= actor.mSkills.count()) return false;
  if (actor.mSkills.kindAt(position) != skSummon) {
    logIfReal(actor, "Wrong skill type in performSummon procedure");
    return false;
  }
  auto* skill = dynamic_cast<const CSummonSkill*>(actor.mSkills.skillAt(position));
  if (!skill) return false;
  CGameGroup* group = battle.findGroup(actor.mGroupId);
  if (!group) {
    logIfReal(actor, "Cannot summon while not in group");
    return false;
  }
  int16_t race = findRace(skill->mSummonRace);
  int16_t characterClass = findClass(skill->mSummonClass);
  if (race < 0 || characterClass < 0) return false;
  if (!checkSkillPreconditions(*skill, battle, actor)) return false;
  int16_t power = 0;
  int16_t support = 0;
  computePowerAndSupport(actor, *skill, battle, &power, &support);
  if (!actor.mDetached) gameLogFormat("Power : %d, Affects : %d", power, support);
  payCosts(actor, *skill, 0);
  if (roll == 1 && !actor.useSkill(position)) return true;

  int16_t minions = group->countMinionsOf(actor.mId);
  // The actor's present minions lower the chance: none gives 100 percent, one 50, two 33 and three
  // 25.
  if (!rollChance(100 / (minions + 1))) return true;
  // One creature, and another for each full step of levels above the first: level 12 with 5 levels
  // per monster gives 11 / 5 + 1 = 3. A step of 0 would divide by zero, so it stands for the
  // maximum.
  int32_t n = skill->mLevelsPerMonster != 0 ? (actor.mLevel - 1) / skill->mLevelsPerMonster + 1 : skill->mMaxMonsters;
  if (n > skill->mMaxMonsters) n = skill->mMaxMonsters;

  CRulesGameHooks* game = rulesGameHooks();
  for (int32_t k = 0; k < n; ++k) {
    CGameCharacter* monster = nullptr;
    // A copy's creature takes its id from the generator: an address does not fit
    // the id's random word on every machine.
    CUniqueId id = CUniqueId::makeNew();
    // A detached actor's creature is built here and marked detached, so the game never learns of
    // it. A live one is made by the game hooks and placed near the actor; with no hooks the summon
    // fails.
    if (actor.mDetached) {
      monster = new CGameCharacter(race, characterClass, id, ctSummoned, 0);
      monster->mDetached = 1;
    } else {
      CCreationRecord record;
      record.id = id;
      record.characterType = ctSummoned;
      record.model = skill->mModel;
      record.templateIndex = 0;
      monster = game ? game->createCharacterFromRecord(race, characterClass, record) : nullptr;
      if (!monster) {
        gameLog("Cannot summon character");
        return false;
      }
      sendPlaceCharacterNear(monster->mId, actor.mId);
    }
    // An actor without luck takes no random part.
    int32_t luck = actor.effectiveStat(stLck);
    int32_t spread = luck > 0 ? host::random() % luck : 0;
    // Level 10 with luck 20 gives 120 plus 0 to 19.
    monster->mLifetime = clamp16(spread + 2 * (actor.mLevel + 50));
    monster->mOwnerId = actor.mOwnerId;
    // Level 10 with 2 added levels makes 11 level-ups. Points are spent after each one, so none
    // wait for the next.
    int32_t levels = actor.mLevel + skill->mAddLevel - 1;
    for (int32_t i = 0; i < levels; ++i) {
      monster->levelUp();
      spendOnRandomStats(*monster);
    }
    monster->mVitals[vtTime] = 10;
    // Needs the level reached in the loop above. Starting at 20 with 4 per level, a creature of
    // level 11 has 20 + 10 * 4 = 60, and a power and support of 50 together raise that to 90. The
    // cap of 99 is applied before that raise.
    int32_t u = skill->mInitSkillLevels + (monster->mLevel - 1) * skill->mSkillPerLevel;
    if (u > 99) u = 99;
    monster->setAllSkillLevels(clamp16(percentModifier(u, int16_t(power + support))));
    // A live actor gets here only with a creature made through the hooks, so game is not null in
    // that branch.
    bool joined = actor.mDetached ? group->addMember(monster, false)
                                  : game->changeGroupMembership(group->mId, monster->mId, true);
    if (!joined) {
      // A detached creature that no group took still belongs to this function; a live one is left
      // to the game.
      if (actor.mDetached) delete monster;
      logIfReal(actor, "Error while summoning character");
      return false;
    }
  }
  return true;
}
