// Experience, levels and points; skill rolls and availability; affects on the
// character; groups, pets and homes; the outfitting of a new character.
//
// Sections: ---- levels ----, ---- points ----, ---- skill rolls ----,
// ---- availability ----, ---- affects ----, ---- groups ----, ---- homes ----,
// ---- outfitting ----
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/host/host.h"
#include "rules/character_templates.h"
#include "rules/description_lines.h"
#include "rules/game_character.h"
#include "rules/game_events.h"
#include "rules/game_hooks.h"
#include "rules/items.h"
#include "rules/races_classes.h"
#include "rules/rule_formulas.h"
#include "rules/service_calls.h"
#include "rules/token_reader.h"
#include "rules/weapon_types.h"
#include "rules/world_senders.h"

namespace {

// The range is checked before the cast because converting an out-of-range double to int32_t is
// undefined. The first test is negated so that NaN fails it too and comes out as INT32_MIN.
int32_t truncatedPower(double value) {
  if (!(value > -2147483648.0)) return INT32_MIN;
  if (value >= 2147483647.0) return INT32_MAX;
  return int32_t(value);
}

// A C runtime copy of "key prefix + name"'s display text appended to the text.
void appendText(char* buffer, size_t capacity, const char* text) {
  // Appends in place and cuts the text to the room left, keeping the terminator. A full buffer is
  // left as it is, so callers can append in a loop without counting.
  size_t used = std::strlen(buffer);
  if (used + 1 < capacity) std::snprintf(buffer + used, capacity - used, "%s", text);
}

const char* displayText(const char* section, const char* name) {
  char key[96];
  std::snprintf(key, sizeof key, "%s%s", section, name ? name : "");
  return lookupText(key);
}

// Allocated with malloc because canUseSkill hands the message to a caller that releases it with
// free. The result is null when the allocation fails.
char* heapCopy(const char* text) {
  size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(n));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

// The catalogue's WEAPON skill registered for the weapon type, or null.
const CSkill* weaponSkillFor(int32_t weaponType) {
  const CWeaponType* type = gWeaponTypes.at(weaponType);
  return type && type->skill() >= 0 ? gSkillCatalog.skill(skWeapon, type->skill()) : nullptr;
}

// Ten levels more, held within 40 to 100: 20 becomes 40, 35 becomes 45 and 95 becomes 100.
int16_t raisedLevel(int16_t level) {
  int32_t raised = level + 10;
  return int16_t(raised < 40 ? 40 : raised > 100 ? 100 : raised);
}

}  // namespace

// ---- levels ----

void CGameCharacter::levelThresholds(int32_t* previous, int32_t* next, int32_t* level) const {
  // Base cost of a level and its growth per level. The game hooks may change both, but only for
  // the Master and the Apprentice, so other characters follow the plain table.
  int64_t step = 500;
  int64_t growth = 60;
  if (mCharacterType == ctMaster || mCharacterType == ctApprentice) {
    if (CRulesGameHooks* game = rulesGameHooks()) {
      step += game->addExpStart();
      growth += game->addExpLevel();
    }
  }
  // The total experience at which level k ends. With 500 and 60 the thresholds are 500, 1060 and
  // 1680, so 1060 points already mean level 3, with previous 1060 and next 1680. The arithmetic is
  // 64-bit, and the results are cut to int32 only at the end.
  auto threshold = [&](int64_t k) { return k * step + growth * k * (k - 1) / 2; };
  int64_t k = 1;
  // Levels are int16: a table that stops growing ends there.
  while (k < INT16_MAX && threshold(k) <= mExperience) ++k;
  auto cut = [](int64_t v) { return int32_t(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v); };
  *previous = cut(threshold(k - 1));
  *next = cut(threshold(k));
  *level = int32_t(k);
}

// Levels only rise here. Negative points lower the experience but leave mLevel alone, because the
// loop runs only while the table's level is above it. One large award runs levelUp once for each
// level gained, so no level's skills or points are skipped.
void CGameCharacter::addExperience(int32_t points) {
  int16_t old = mLevel;
  // Summed in 64 bits and then clamped, so a huge award stops at INT32_MAX instead of wrapping to
  // a negative total.
  int64_t sum = int64_t(mExperience) + points;
  mExperience = int32_t(sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : sum);
  int32_t previous = 0;
  int32_t next = 0;
  int32_t level = 0;
  levelThresholds(&previous, &next, &level);
  while (mLevel < level && mLevel < INT16_MAX) levelUp();
  addStimulus(emLrn, points);
  if (points != 0 && !mDetached) postGameEvent(new CExperienceGainedEvent(mId, points, int8_t(level - old)));
}

// Applies one level's gains and leaves the experience untouched; addExperience decides how often
// it runs.
void CGameCharacter::levelUp() {
  // The level's share of the combat values goes in first, so that what the level's
  // skills and affects add on top of it stays.
  int16_t before[kCombatValueCount];
  formulaValues(before);
  ++mLevel;
  int16_t after[kCombatValueCount];
  formulaValues(after);
  for (int i = 0; i < kCombatValueCount; ++i) mCombatValues[i] = int16_t(mCombatValues[i] + after[i] - before[i]);
  // Must come after the increment of mLevel: grantSkills looks for entries of exactly the new
  // level, and the race affects take their power from it.
  learnLevelSkills();
  applyRaceAffects();
  mPracticePoints = int16_t(mPracticePoints + 3);
  mStatPoints = int16_t(mStatPoints + 2);

  const CClassDefinition* c = characterClass();
  const CCharacterTemplate* t = characterTemplate();
  int32_t rate[kVitalCount];
  // Class rate and template percentage are added for each vital; a missing definition counts as 0.
  for (int i = 0; i < kVitalCount; ++i) rate[i] = (c ? c->mVitalRates[i] : 0) + (t ? t->mVitalPercents[i] : 0);
  // Uses the base part of the stat only, so bonuses from items or affects worn at the moment of
  // levelling do not turn into permanent vitals.
  auto gain = [&](int32_t stat, int32_t vital) {
    return int16_t(percentModifier(boundedStatPart(stat, true), int16_t(rate[vital])) / 6);
  };
  // The maximum goes up first, then the current value by the same amount, so a wounded character
  // gains the new points without being healed to full.
  int16_t hp = gain(stCon, vtHP);
  changeVital(vtHP, hp, true);
  changeVital(vtHP, hp, false);
  int16_t mana = gain(stInt, vtMana);
  changeVital(vtMana, mana, true);
  changeVital(vtMana, mana, false);
  int16_t stamina = gain(stStr, vtStamina);
  changeVital(vtStamina, stamina, true);
  changeVital(vtStamina, stamina, false);
  // Only the maximum of TIME grows. The gauge counts down to readiness, so raising its current
  // value would delay the character's next action.
  changeVital(vtTime, gain(stAgi, vtTime), true);

  updateWeaponValues();
  addStimulus(emIsp, 100);
}

// Reaches the target by granting experience, so every level passes through the normal levelUp. A
// lower target is ignored. With spend, leftover points go first, even when the target equals the
// present level, and each new level's points are then spent before the next level is gained.
void CGameCharacter::setLevel(int16_t target, bool spend) {
  if (target < mLevel) return;
  if (spend) {
    spendStatPoints();
    spendPracticePoints();
  }
  while (mLevel < target) {
    int16_t before = mLevel;
    int32_t previous = 0;
    int32_t next = 0;
    int32_t level = 0;
    levelThresholds(&previous, &next, &level);
    // Adds the full width of the current level, which keeps the progress inside it: 300 points at
    // level 1 become 800 at level 2, not 500.
    addExperience(next - previous);
    if (spend) {
      spendStatPoints();
      spendPracticePoints();
    }
    // Guards against an endless loop. The level can stay put when the experience is pinned at
    // INT32_MAX, or when mLevel is already ahead of what the experience gives.
    if (mLevel == before) break;
  }
}

// In the source sets a negative level marks a skill still to be learned: -3 is granted on reaching
// level 3. The match is exact, so this must run at every level; an entry for a level already
// passed is not picked up later. The level parameter is the skill's starting level, not the
// character's.
void CGameCharacter::grantSkills(const CSkillSet& from, int16_t level) {
  for (int32_t i = 0; i < from.count(); ++i) {
    if (from.level(i) != -mLevel) continue;
    if (mSkills.contains(from.indexAt(i), from.kindAt(i))) continue;
    if (mSkills.add(from.indexAt(i), from.kindAt(i), level)) addStimulus(emLrn, 100);
  }
}

void CGameCharacter::learnLevelSkills() {
  // The order decides the starting level, since a skill already held is skipped. One listed by
  // both template and class starts at 20 instead of 1, and one listed by both template and race at
  // 20 instead of 100.
  if (const CCharacterTemplate* t = characterTemplate()) grantSkills(t->mSkills, 20);
  if (const CRaceDefinition* r = race()) grantSkills(r->mSkills, 100);
  if (const CClassDefinition* c = characterClass()) grantSkills(c->mSkills, 1);
}

// ---- points ----

void CGameCharacter::raiseStat(int8_t stat, bool spend) {
  if (stat < 0 || stat >= kStatCount) return;
  const CRaceDefinition* r = race();
  // The race maximum binds with or without spend. Without a race definition the maximum is 0, so a
  // stat at 0 or above cannot be raised.
  if (mBaseStats[stat] >= (r ? r->mStatMaxima[stat] : 0)) return;
  if (spend && mStatPoints <= 0) return;
  modifyStat(stat, 1, true);
  if (spend) --mStatPoints;
}

// Returns the level a practice would reach, not the difference. The gain is at least 15 and the
// result at most 60. With base Int 20, Wis 15 and Lck 8 the gain is 10 + 5 + 2 = 17, so level 30
// gives 47 and level 50 gives 60. Without points, or from level 60 on, the level comes back
// unchanged.
int16_t CGameCharacter::practiceGain(int32_t position) const {
  if (position < 0 || position >= mSkills.count()) return 0;
  int16_t level = mSkills.level(position);
  if (mPracticePoints <= 0 || level >= 60) return level;
  int32_t gain = boundedStatPart(stInt, true) / 2 + boundedStatPart(stWis, true) / 3 + boundedStatPart(stLck, true) / 4;
  int32_t raised = level + (gain > 15 ? gain : 15);
  return int16_t(raised > 60 ? 60 : raised);
}

void CGameCharacter::practiceSkill(int32_t position) {
  if (position < 0 || position >= mSkills.count()) return;
  int16_t old = mSkills.level(position);
  if (mPracticePoints <= 0 || old >= 60) return;
  // Computed before the point is taken: practiceGain answers the old level when no points are
  // left, so the last point would otherwise buy nothing.
  int16_t raised = practiceGain(position);
  mSkills.setLevel(position, raised);
  --mPracticePoints;
  addStimulus(emLrn, (raised - old) * 10);
}

void CGameCharacter::spendStatPoints() {
  int32_t sum = 0;
  for (int16_t base : mBaseStats) sum += base;
  // Nothing to weigh the stats by.
  if (sum == 0) return;
  int8_t weight[kStatCount];
  // Each stat's share of the base total in percent, fixed before any point is spent, so raises
  // made below do not shift the odds. Eight stats of 10 weigh 12 each.
  for (int i = 0; i < kStatCount; ++i) weight[i] = int8_t(mBaseStats[i] * 100 / sum);
  // The limit on tries is needed because every stat may be at its race maximum, where raiseStat
  // spends nothing. Tries also fail on the weight roll, so points can remain in mStatPoints after
  // the call.
  for (int tries = 0; tries < 100 && mStatPoints > 0; ++tries) {
    int32_t i = host::random() % kStatCount;
    if (rollChance(weight[i])) raiseStat(int8_t(i), true);
  }
}

// Goes round the skills giving each one point per pass, so points are spread instead of pushing
// the first skill to its limit. Skills at 50 or above are passed over.
void CGameCharacter::spendPracticePoints() {
  while (mPracticePoints > 0) {
    bool practised = false;
    for (int32_t i = 0; i < mSkills.count() && mPracticePoints > 0; ++i) {
      if (mSkills.level(i) >= 50) continue;
      // practiceSkill declines silently, so a spent point is recognised by the changed count.
      int16_t points = mPracticePoints;
      practiceSkill(i);
      practised = practised || mPracticePoints != points;
    }
    // A pass that spends nothing means no skill can take a point. Without this exit the loop would
    // not end for a character with no skills, or with all of them at 50 or more.
    if (!practised) break;
  }
  // This raise does not depend on points having been spent, so it comes with every call. setLevel
  // with spend from level 1 to 5 makes five calls, one up front and one per level, and so asks for
  // it five times.
  for (int32_t i = 0; i < mSkills.count(); ++i) mSkills.setLevel(i, int16_t(mSkills.level(i) + 10));
}

// ---- skill rolls ----

void skillRoll(int16_t skillLevel, int16_t learnFactor, int16_t characterLevel, const CGameCharacter& character,
               uint8_t* success, uint8_t* practice) {
  // Two rolls: whether the use succeeds, then whether it teaches something. Luck counts in both,
  // and its weight shrinks as the character's level grows.
  int32_t luck = character.effectiveStat(stLck);
  // The divisor falls back to 1 for a level of -5, which would otherwise divide by zero.
  int32_t divisor = characterLevel + 5 != 0 ? characterLevel + 5 : 1;
  // Skill 50, luck 20 and character level 5 give 50 + 60 / 10 - 10 = 46, so numbers 0 to 45
  // succeed. The limits 1 and 98 leave room for both outcomes at any skill level.
  int16_t c1 = int16_t(skillLevel + (3 * luck) / divisor - 10);
  if (c1 < 1) c1 = 1;
  if (c1 > 98) c1 = 98;
  *success = host::random() % 100 < c1 ? 1 : 0;
  // After a success, a low skill learns more readily; after a failure, a high one does. At skill
  // 90 a success counts 10 towards practice and a failure 90.
  int32_t b = *success ? 100 - skillLevel : skillLevel;
  int32_t mind = 3 * (2 * character.effectiveStat(stInt) + luck + character.effectiveStat(stWis));
  // With Int 20, Wis 15, luck 20 and divisor 10, mind is 225 and adds 5. After a success at skill
  // 50 that makes (5 + 50 - 10) / 3 = 15, which the skill's learn factor then scales.
  int16_t v = int16_t((mind / (4 * divisor) + b - 10) / 3);
  int16_t c2 = int16_t(percentModifier(v, learnFactor));
  if (c2 < 1) c2 = 2;
  if (c2 > 98) c2 = 98;
  *practice = host::random() % 101 < c2 ? 1 : 0;
}

void CGameCharacter::skillUseRoll(int32_t position, uint8_t* success, uint8_t* practice) {
  const CSkill* skill = mSkills.skillAt(position);
  skillRoll(mSkills.level(position), skill ? skill->mLearnFactor : 0, mLevel, *this, success, practice);
}

uint8_t CGameCharacter::useSkill(int32_t position) {
  uint8_t success = 0;
  uint8_t practice = 0;
  skillUseRoll(position, &success, &practice);
  // Practice is rolled apart from success, so a failed use can improve the skill as well. The
  // experience gained that way may raise the character's level before this returns.
  if (practice) improveSkill(position);
  return success;
}

// Rolls with the first weapon skill in the set that handles the wielded type. Without one, the
// roll is made at level 10 with learn factor 0 and there is nothing to improve.
uint8_t CGameCharacter::weaponRoll() {
  int32_t position = -1;
  for (int32_t i = 0; i < mSkills.count() && position < 0; ++i) {
    if (mSkills.kindAt(i) != skWeapon) continue;
    auto* skill = dynamic_cast<const CWeaponSkill*>(mSkills.skillAt(i));
    if (skill && skill->handlesWeaponType(mWeaponType)) position = i;
  }
  int16_t level = 10;
  int16_t learn = 0;
  if (position >= 0) {
    // 10 is also the floor for a known skill, so having one at level 4 is no worse than having
    // none.
    level = mSkills.level(position) > 10 ? mSkills.level(position) : 10;
    learn = mSkills.skillAt(position)->mLearnFactor;
  }
  uint8_t success = 0;
  uint8_t practice = 0;
  skillRoll(level, learn, mLevel, *this, &success, &practice);
  if (practice && position >= 0) improveSkill(position);
  return success;
}

// One level per call up to 100. The 5 experience points can trigger levelUp, which may grant
// skills, so mSkills can grow during this call.
void CGameCharacter::improveSkill(int32_t position) {
  if (position < 0 || position >= mSkills.count() || mSkills.level(position) >= 100) return;
  mSkills.setLevel(position, int16_t(mSkills.level(position) + 1));
  addExperience(5);
  addStimulus(emLrn, 20);
}

void CGameCharacter::setAllSkillLevels(int16_t level) {
  int16_t v = level < 10 ? 10 : level > 99 ? 99 : level;
  for (int32_t i = 0; i < mSkills.count(); ++i) mSkills.setLevel(i, v);
}

// ---- availability ----

// The skill's area (or character) conditions on the set; on failure the message,
// when asked for, names the required or the preventing affect.
bool CGameCharacter::affectConditions(const CSkill& skill, const CAffectSet* areaAffects, bool area,
                                      char** message) const {
  const int16_t* required = area ? skill.mRequiredAreaAffects : skill.mRequiredCharacterAffects;
  const int16_t* preventing = area ? skill.mPreventingAreaAffects : skill.mPreventingCharacterAffects;
  int32_t requiredCount = area ? skill.mRequiredAreaAffectCount : skill.mRequiredCharacterAffectCount;
  int32_t preventingCount = area ? skill.mPreventingAreaAffectCount : skill.mPreventingCharacterAffectCount;
  // A null area set is tested as an empty one. It is built in the function's scope because the
  // reference below may refer to it until the test and message are done.
  CAffectSet none(area ? akArea : akCharacter, gAffects);
  const CAffectSet& set = area ? (areaAffects ? *areaAffects : none) : mAffects;
  int32_t position = 0;
  int8_t requiredFailed = 0;
  // On failure requiredFailed tells the two cases apart. For a preventing affect, position is the
  // index into the preventing list that the message below reads.
  if (set.testConditions(required, requiredCount, preventing, preventingCount, &position, &requiredFailed))
    return true;
  if (!message) return false;
  const char* const* names = area ? kAreaAffectNames : kCharacterAffectNames;
  int32_t nameCount = area ? kAreaAffectCount : kCharacterAffectCount;
  // An id outside the name table gives an empty name instead of reading past the table.
  auto nameOf = [&](int32_t affect) { return affect >= 0 && affect < nameCount ? names[affect] : ""; };
  char text[kGameLogBuffer];
  const char* kind = area ? "area" : "character";
  if (requiredFailed) {
    std::snprintf(text, sizeof text, "Requires one of the %s affects: ", kind);
    for (int32_t i = 0; i < requiredCount; ++i) {
      appendText(text, sizeof text, " ");
      appendText(text, sizeof text, displayText("AffectNames.", nameOf(required[i])));
      if (i + 1 < requiredCount) appendText(text, sizeof text, ",");
    }
  } else {
    std::snprintf(text, sizeof text, "Prevented due to the %s affect  %s", kind,
                  displayText("AffectNames.", nameOf(preventing[position])));
  }
  *message = heapCopy(text);
  return false;
}

// Checks run in the order area affects, character affects, weapon type, vitals, and only the first
// failure is reported. An unknown name fails without a message. Death, being out of the fight and
// the skill's level are not looked at here; updateUsableSkills covers those.
bool CGameCharacter::canUseSkill(const char* name, const CAffectSet* areaAffects, bool mustBeReady, char** message) {
  // Cleared at once so that every return leaves the caller either null or a text to free.
  if (message) *message = nullptr;
  int16_t position = mSkills.positionOf(name);
  const CSkill* skill = mSkills.skillAt(position);
  if (!skill) return false;
  if (skill->kind() == skImprovement) return true;
  if (!affectConditions(*skill, areaAffects, true, message)) return false;
  if (!affectConditions(*skill, areaAffects, false, message)) return false;
  char text[kGameLogBuffer];
  if (auto* attack = dynamic_cast<const CWeaponAttackSkill*>(skill); attack && !attack->allowsWeaponType(mWeaponType)) {
    std::snprintf(text, sizeof text, "Cannot be used with %s", displayText("Weap.", weaponTypeName(mWeaponType)));
    if (message) *message = heapCopy(text);
    return false;
  }
  if (auto* action = dynamic_cast<const CActionSkill*>(skill)) {
    int32_t failing = vtHP;
    if (!action->canAfford(mVitals, mustBeReady, &failing)) {
      std::snprintf(text, sizeof text, "Not enough %s", displayText("Vit.", kVitalNames[failing]));
      if (message) *message = heapCopy(text);
      return false;
    }
  }
  return true;
}

void CGameCharacter::updateUsableSkills(const CAffectSet* areaAffects, bool mustBeReady) {
  for (int32_t i = 0; i < mSkills.count(); ++i) {
    int32_t kind = mSkills.kindAt(i);
    // Three marks are in use: 255 for weapon and improvement skills, which are not chosen as
    // actions, 0 for unusable and 1 for usable. Everything starts at 0 or 255, so the early return
    // below leaves a dead character, or one out of the fight, with no usable action.
    mSkills.setUsable(i, kind == skWeapon || kind == skImprovement ? 255 : 0);
  }
  if (!areaAffects || isDead() || (mStateFlags & sfOutOfFight)) return;
  auto passes = [&](const CSkill& skill) {
    int32_t failing = 0;
    auto* action = dynamic_cast<const CActionSkill*>(&skill);
    return affectConditions(skill, areaAffects, true, nullptr) &&
           affectConditions(skill, areaAffects, false, nullptr) &&
           (!action || action->canAfford(mVitals, mustBeReady, &failing));
  };
  // The weapon's catalogue skill gates all weapon attacks: if its own affect conditions fail,
  // every attack stays at 0. The character need not know that skill, since only its conditions are
  // read.
  const CSkill* weapon = weaponSkillFor(mWeaponType);
  if (weapon && affectConditions(*weapon, areaAffects, true, nullptr) &&
      affectConditions(*weapon, areaAffects, false, nullptr)) {
    for (int32_t i = 0; i < mSkills.count(); ++i) {
      auto* attack = dynamic_cast<const CWeaponAttackSkill*>(mSkills.skillAt(i));
      if (!attack || mSkills.level(i) < 0 || !attack->allowsWeaponType(mWeaponType)) continue;
      mSkills.setUsable(i, passes(*attack) ? 1 : 0);
    }
  }
  for (int32_t i = 0; i < mSkills.count(); ++i) {
    const CSkill* skill = mSkills.skillAt(i);
    if (!skill || skill->kind() == skWeapon || skill->kind() == skWeaponAttack) continue;
    if (mSkills.level(i) < 0 || !skill->isAction()) continue;
    // Minions may not summon, so a summoned character cannot bring in more of them.
    if (skill->kind() == skSummon && !isNotMinion()) continue;
    mSkills.setUsable(i, passes(*skill) ? 1 : 0);
  }
}

CCandidateList* CGameCharacter::usableActions(const CAffectSet* areaAffects) {
  // The marks are refreshed first with readiness required. The list then holds every action,
  // usable or not, and the two steps below withdraw some without removing entries.
  updateUsableSkills(areaAffects, true);
  auto* list = new CCandidateList;
  for (int32_t i = 0; i < mSkills.count(); ++i) {
    const CSkill* skill = mSkills.skillAt(i);
    uint8_t usable = uint8_t(mSkills.isUsable(i));
    if (!skill || usable == 255 || !skill->isAction()) continue;
    auto* entry = new CCandidateAction;
    entry->skillName = skill->name();
    entry->catalogIndex = int16_t(mSkills.indexAt(i));
    entry->kind = int16_t(skill->kind());
    entry->targetType = int16_t(skill->mTargetType);
    entry->skillPosition = int16_t(i);
    entry->level = mSkills.level(i);
    entry->usable = usable != 0 ? 1 : 0;
    entry->skillId = skill->id();
    list->add(entry);
  }
  // A character other than the Master with an opponent does not rest while both mana and stamina
  // are above half: 51 of 100 qualifies, 50 does not. Rest stays when it would be the last usable
  // action.
  if (mCharacterType != ctMaster && !mOpponentId.equalsInt(0) && mVitals[vtMana] > mMaxVitals[vtMana] / 2 &&
      mVitals[vtStamina] > mMaxVitals[vtStamina] / 2 && countUsableActions(*list) > 1) {
    for (int i = 0; i < list->getCount(); ++i)
      if (equalsIgnoreCase(list->at(i)->skillName, "Rest")) list->at(i)->usable = 0;
  }
  // Turns off the first listed action below level 30, at most one. It is skipped when exactly one
  // usable action is left, so this step cannot take the last one away.
  if (mCharacterType != ctMaster && mCharacterType != ctApprentice && countUsableActions(*list) != 1) {
    for (int i = 0; i < list->getCount(); ++i) {
      if (list->at(i)->level >= 30) continue;
      list->at(i)->usable = 0;
      break;
    }
  }
  return list;
}

// ---- affects ----

void CCharacterAffectSet::onAffectChanged(const CAffectDefinition* affect, int32_t oldPower, int32_t change,
                                          bool describe, CStringList* lines) {
  if (!affect) return;
  CGameCharacter& c = mOwner;
  // An event goes out only when the affect starts or ends, that is when the old or the new power
  // is 0. A change between two powers above 0 is applied without one, and describing posts
  // nothing.
  if (!describe && !c.mDetached && affect->kind() == akCharacter && (oldPower == 0 || oldPower + change == 0))
    postGameEvent(new CAffectChangedEvent(c.mId, affect->name(), oldPower == 0 ? 1 : 0));
  if (change == 0 && !describe) return;
  const CRaceDefinition* r = c.race();
  const CClassDefinition* k = c.characterClass();
  float factor = 1.0f;
  int16_t sign = 1;
  affect->nativeMultiplier(r ? r->mName : "", k ? k->mName : "", &factor, &sign);
  // Catches zero, negative and NaN factors before the divisions below.
  if (!(factor > 0)) factor = 1.0f;
  // a is the old power and b the new one, both divided by the factor. Describing sets a to 0, so
  // the text shows the whole effect at the resulting power and not just the difference.
  int32_t a = describe ? 0 : truncatedPower(double(oldPower) / factor);
  int32_t b = truncatedPower((double(oldPower) + change) / factor);
  // Takes off the old power's whole share and adds the new one's, rather than scaling the change,
  // so rounding does not pile up. With factor 2, going from 50 to 80 removes the share for 25 and
  // adds the one for 40. This relies on factor and sign being the same when a share is added and
  // when it is removed.
  auto delta = [&](int32_t v) {
    int32_t d = 0;
    if (a > 0) d -= sign * percentModifier(v, int16_t(a));
    if (b > 0) d += sign * percentModifier(v, int16_t(b));
    return d;
  };

  int8_t stats[kStatCount];
  for (int i = 0; i < kStatCount; ++i) stats[i] = int8_t(int16_t(delta(affect->statModifiers()[i])));
  int16_t combat[kCombatValueCount];
  for (int i = 0; i < kCombatValueCount; ++i) combat[i] = int16_t(delta(affect->combatModifiers()[i]));
  const CDamageTypeList& resists = affect->resistModifiers();

  if (!describe) {
    // Passed as not permanent, so affects do not alter the base stats that levelling and point
    // spending work from.
    for (int i = 0; i < kStatCount; ++i) c.modifyStat(int8_t(i), stats[i], false);
    for (int i = 0; i < kCombatValueCount; ++i) c.modifyCombatValue(i, combat[i], false);
    for (int i = 0; i < resists.count; ++i) {
      int32_t type = resists.types[i];
      if (type >= 0 && type < kDamageTypeCount) c.mResists[type] += delta(resists.values[i]);
    }
    return;
  }
  if (!lines) return;
  appendStatModifiers(stats, *lines, '\n');
  bool first = true;
  char text[kGameLogBuffer];
  for (int i = 0; i < kCombatValueCount; ++i) {
    if (combat[i] == 0) continue;
    std::snprintf(text, sizeof text, "%s:%d", kCombatValueNames[i], combat[i]);
    lines->append(text, true, first ? '\n' : ' ');
    first = false;
  }
  text[0] = 0;
  for (int i = 0; i < resists.count; ++i) {
    int32_t type = resists.types[i];
    if (type < 0 || type >= kDamageTypeCount) continue;
    int32_t d = delta(resists.values[i]);
    char one[64];
    std::snprintf(one, sizeof one, "%s:%c%d ", kDamageTypeNames[type], d < 0 ? '-' : '+', d < 0 ? -d : d);
    appendText(text, sizeof text, one);
  }
  // The resists are collected in text first so that the heading appears only when there is
  // something to put under it.
  if (text[0]) {
    lines->append("Resists:", false, 0);
    lines->append(text, false, 0);
  }
}

void CGameCharacter::applyRaceAffects() {
  // The power is ten times the level, 50 at level 5. levelUp calls this again so that innate
  // affects keep pace with the character.
  const CRaceDefinition* r = race();
  if (!r) return;
  for (int i = 0; i < r->mAffectCount; ++i) mAffects.set(r->mAffects[i], CAffectSet::kInnateDuration, mLevel * 10);
}

void CGameCharacter::renewPermanentAffects() {
  // Each race affect that has dropped to power 0 gets its own roll to return at the strength of
  // the current level. One still in force is left alone.
  if (const CRaceDefinition* r = race()) {
    for (int i = 0; i < r->mAffectCount; ++i)
      if (mAffects.power(r->mAffects[i]) == 0 && rollChance(10))
        mAffects.set(r->mAffects[i], CAffectSet::kInnateDuration, mLevel * 10);
  }
  for (int16_t i = 0; i < mSlotCount; ++i)
    if (mEquipment[i] && rollChance(10)) applyItemAffects(mEquipment[i], true);
  // A single roll covers all the home's trophies, unlike the worn items above, which roll one by
  // one. At most ten are taken, the size of the array.
  if (rollChance(10)) {
    CRulesGameHooks* game = rulesGameHooks();
    CGameItem* trophies[10] = {};
    int32_t n = game && !mHomeId.equalsInt(0) ? game->trophyItems(mHomeId, trophies, 10) : 0;
    for (int32_t i = 0; i < n && i < 10; ++i)
      if (trophies[i]) applyItemAffects(trophies[i], true);
  }
}

bool CGameCharacter::affectTick() {
  // A detached copy ticks on every call. A real character does so in battle, but outside it only
  // when the roll comes up; otherwise the result is false. True means the tick ran, not that a
  // vital changed.
  if (!mDetached) {
    CRulesGameHooks* game = rulesGameHooks();
    bool inBattle = game && !mGroupId.equalsInt(0) && game->isGroupInBattle(mGroupId);
    if (!inBattle && !rollChance(10)) return false;
  }
  // The effects of all affects are summed before any is applied, so healing and damage in one tick
  // offset each other and the order of the affects cannot decide whether the character dies.
  int32_t sums[kVitalCount] = {};
  for (int32_t i = 0; i < mAffects.count(); ++i) {
    const CAffectDefinition* affect = mAffects.templateAt(i);
    if (!affect || !mAffects.isActive(i)) continue;
    // An affect acts only when its duration in whole rounds is a multiple of five: it acts at 10,
    // 5 and 0, and not at 12.
    if ((mAffects.duration(i) / kRoundLength) % 5 != 0) continue;
    affectTickEffect(*affect, mAffects.power(i), sums);
  }
  bool applied = false;
  for (int i = 0; i < kVitalCount; ++i) {
    if (sums[i] == 0) continue;
    // A raise to a vital already full is dropped and does not count as applied, so it causes no
    // event by itself.
    if (sums[i] > 0 && mVitals[i] >= mMaxVitals[i]) continue;
    changeVital(i, int16_t(sums[i]), false);
    applied = true;
  }
  if (applied && !mDetached) sendGameEvent(new CVitalsChangedEvent(mId));
  return true;
}

// Only adds this affect's share to sums; affectTick applies the totals. A positive sum raises the
// vital.
void CGameCharacter::affectTickEffect(const CAffectDefinition& affect, int32_t power, int32_t sums[kVitalCount]) const {
  const CRaceDefinition* r = race();
  const CClassDefinition* k = characterClass();
  float factor = 1.0f;
  int16_t sign = 1;
  affect.nativeMultiplier(r ? r->mName : "", k ? k->mName : "", &factor, &sign);
  if (!(factor > 0)) factor = 1.0f;
  bool harmful = isHarmfulVitalEffect(affect.vitalDamagePerTick());
  // A negative sign reverses the affect for this race or class, so harm is judged after the flip.
  // Resists then weaken only what really hurts: power 80 against an average resist of 30 leaves
  // 50, while a helpful effect keeps its full 80.
  if (sign < 0) harmful = !harmful;
  int32_t e = truncatedPower(double(power) / factor);
  if (harmful) e -= averageResist(affect.damageTypes().types, affect.damageTypes().count);
  for (int i = 0; i < kVitalCount; ++i)
    sums[i] -= percentModifier(affect.vitalDamagePerTick()[i], int16_t(e - 200)) * sign;
}

// ---- groups ----

int16_t CGameCharacter::minionCount() const {
  // Counts every minion in the group, whoever owns it. A detached copy answers 0 because it must
  // not send requests to the game; firstMinion follows the same rules.
  CRulesGameHooks* game = rulesGameHooks();
  if (mDetached || mId.equalsInt(0) || !game || mGroupId.equalsInt(0)) return 0;
  int16_t n = 0;
  for (int32_t i = 0; i < game->groupMemberCount(mGroupId); ++i) {
    CGameCharacter* member = game->groupMember(mGroupId, i);
    if (member && !member->isNotMinion()) ++n;
  }
  return n;
}

CGameCharacter* CGameCharacter::firstMinion() const {
  CRulesGameHooks* game = rulesGameHooks();
  if (mDetached || mId.equalsInt(0) || !game || mGroupId.equalsInt(0)) return nullptr;
  for (int32_t i = 0; i < game->groupMemberCount(mGroupId); ++i) {
    CGameCharacter* member = game->groupMember(mGroupId, i);
    if (member && !member->isNotMinion()) return member;
  }
  return nullptr;
}

bool CGameCharacter::joinGroup(const CUniqueId& group) {
  // A character must leave its group before joining another. Only its own field changes here, not
  // the group's member list.
  if (!mGroupId.equalsInt(0)) return false;
  mGroupId = group;
  return true;
}

bool CGameCharacter::leaveGroup(const CUniqueId& group) {
  if (mGroupId.differs(group)) return false;
  mGroupId.initNull();
  return true;
}

void CGameCharacter::takeIntoGroup(CGameCharacter& other) {
  CRulesGameHooks* game = rulesGameHooks();
  if (!game) return;
  // The confirmation is asked only when the other character is already owned by this one; a
  // refusal leaves both groups unchanged.
  if (other.isOwnedBy(mId) && !game->confirmPetReplacement(*this)) return;
  if (mGroupId.equalsInt(0)) {
    CUniqueId group;
    // The id is tested again after the call because creating the group may already have set it on
    // this character; that value is kept.
    if (game->createGroup(mId, &group) && mGroupId.equalsInt(0)) mGroupId = group;
  }
  game->changeGroupMembership(mGroupId, other.mId, true);
}

bool CGameCharacter::isPlayerAlly() const {
  if (mCharacterType == ctMaster || mCharacterType == ctApprentice) return false;
  // Lifetimes 2 to 999 belong to characters whose remaining steps are being counted, and these do
  // not count as allies.
  if (mLifetime > 1 && mLifetime < 1000) return false;
  if (mOwnerId.equalsInt(0) || mGroupId.equalsInt(0)) return false;
  CRulesGameHooks* game = rulesGameHooks();
  if (!game) return false;
  for (int32_t i = 0; i < game->groupMemberCount(mGroupId); ++i) {
    CGameCharacter* member = game->groupMember(mGroupId, i);
    if (member && (member->mCharacterType == ctMaster || member->mCharacterType == ctApprentice)) return true;
  }
  return false;
}

// The highest level in the group plus one for each other member: levels 5, 8 and 3 give 8 + 2 =
// 10, whichever member is asked. Without a group or a game it is the character's own level.
int32_t CGameCharacter::groupStrength() const {
  CRulesGameHooks* game = rulesGameHooks();
  if (!game || mGroupId.equalsInt(0)) return mLevel;
  int32_t best = mLevel;
  int32_t others = 0;
  for (int32_t i = 0; i < game->groupMemberCount(mGroupId); ++i) {
    CGameCharacter* member = game->groupMember(mGroupId, i);
    if (!member || member == this) continue;
    ++others;
    if (member->mLevel > best) best = member->mLevel;
  }
  return best + others;
}

// ---- homes ----

void CGameCharacter::setHome(const CUniqueId& areaId) {
  if (mHomeId.equals(areaId)) return;
  CRulesGameHooks* game = rulesGameHooks();
  if (game && game->findBattle(areaId, true)) setHomeBattle(areaId);
}

void CGameCharacter::setHomeBattle(const CUniqueId& battleId) {
  // Returning early for the same home avoids taking its trophies off and putting them on again.
  if (mHomeId.equals(battleId)) return;
  if (CRulesGameHooks* game = rulesGameHooks()) {
    // The old home's trophies come off before the new ones go on, while mHomeId still names the
    // old home.
    if (!mHomeId.equalsInt(0)) game->applyTrophies(mHomeId, *this, false);
    game->applyTrophies(battleId, *this, true);
  }
  mHomeId = battleId;
}

bool CGameCharacter::moveHome(const CUniqueId& battleId) {
  CRulesGameHooks* game = rulesGameHooks();
  if (!game || !game->isSuitableHome(battleId)) return false;
  // With no previous home there is nothing to carry over, so only the id is set.
  if (mHomeId.equalsInt(0)) {
    mHomeId = battleId;
    return true;
  }
  CUniqueId* ids = nullptr;
  int32_t count = 0;
  if (!sendListItems(mHomeId, &ids, &count)) return false;
  for (int32_t i = 0; i < count; ++i) {
    CGameItem* item = game->findItem(ids[i]);
    // Runes move as trophies through the game. Every other object is taken out first and then
    // placed: training items in the Gymnasium, the rest, including ids the game has no item for,
    // in the MasterPlace.
    if (item && item->is(ibRune)) {
      game->moveTrophy(mHomeId, battleId, ids[i]);
      continue;
    }
    sendRemoveObject(ids[i]);
    sendPlaceObjectInRegion(ids[i], battleId, item && item->is(ibTrain) ? "Gymnasium" : "MasterPlace");
  }
  delete[] ids;
  // Only characters owned by this one follow. The loop still needs the old mHomeId, which is why
  // the field is changed afterwards.
  for (int32_t i = 0; i < game->battleCharacterCount(mHomeId); ++i) {
    CGameCharacter* other = game->battleCharacter(mHomeId, i);
    if (other && other->isOwnedBy(mId)) sendPlaceCharacterInRegion(other->mId, battleId, "AnimalPlace");
  }
  mHomeId = battleId;
  if (!mGroupId.equalsInt(0)) {
    // The whole group moves along. The members' field is set directly, not through setHomeBattle,
    // so no trophy calls are made for them.
    for (int32_t i = 0; i < game->groupMemberCount(mGroupId); ++i)
      if (CGameCharacter* member = game->groupMember(mGroupId, i)) member->mHomeId = battleId;
  }
  return true;
}

// ---- outfitting ----

void outfitNewCharacter(const CCharacterTemplate* characterTemplate, CGameCharacter& character) {
  CRulesGameHooks* game = rulesGameHooks();
  bool player = character.mCharacterType == ctMaster || character.mCharacterType == ctApprentice;
  // Items come before the skill raises because those look at mWeaponType. A template gives its own
  // set and then the shared one; without a template only the Master receives a set, chosen by race
  // and class.
  if (characterTemplate) {
    giveItemSet(characterTemplate->mItemSet, character);
    if (const CItemSet* shared = gItemSets.at(characterTemplate->mSharedItemSet)) giveItemSet(*shared, character);
  } else if (character.mCharacterType == ctMaster) {
    if (const CItemSet* set = findItemSetFor(gItemSets, character.mRace, character.mClass))
      giveItemSet(*set, character);
  }
  if (player && game) game->characterActionNote(character.mId, "Rest");

  CSkillSet& skills = character.mSkills;
  auto raise = [&](int32_t position, bool note) {
    // A negative level marks a skill not yet learned, which must not be lifted into use by the
    // raise.
    if (skills.level(position) < 0) return;
    skills.setLevel(position, raisedLevel(skills.level(position)));
    const CSkill* skill = skills.skillAt(position);
    if (note && player && game && skill) game->characterActionNote(character.mId, skill->name());
  };
  // Only the first attack that suits the wielded weapon is raised, so the order of the skills
  // decides which one.
  for (int32_t i = 0; i < skills.count(); ++i) {
    auto* attack = dynamic_cast<const CWeaponAttackSkill*>(skills.skillAt(i));
    if (attack && attack->allowsWeaponType(character.mWeaponType)) {
      raise(i, true);
      break;
    }
  }
  const CWeaponType* type = gWeaponTypes.at(character.mWeaponType);
  if (type && type->skill() >= 0) {
    for (int32_t i = 0; i < skills.count(); ++i)
      if (skills.kindAt(i) == skWeapon && skills.indexAt(i) == type->skill()) {
        // Raised without a note, since a weapon skill is not an action of its own.
        raise(i, false);
        break;
      }
  }
  if (const CClassDefinition* c = gClasses.at(character.mClass)) {
    // A favoured skill already raised above is raised again: 20 becomes 40 as the weapon attack
    // and then 50 here. The entries are positions in the class's own skill set, so they are
    // matched to the character's skills by kind and index.
    for (int32_t f = 0; f < c->mFavouredSkillCount && f < CClassDefinition::kMaxFavouredSkills; ++f) {
      int32_t favoured = c->mFavouredSkills[f];
      for (int32_t i = 0; i < skills.count(); ++i)
        if (skills.kindAt(i) == c->mSkills.kindAt(favoured) && skills.indexAt(i) == c->mSkills.indexAt(favoured) &&
            favoured < c->mSkills.count())
          raise(i, true);
    }
  }
}
