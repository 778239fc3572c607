// Construction, copies, stats, combat values and vitals of the rules-level character.
//
// Sections: ---- helpers ----, ---- construction ----, ---- names and ids ----,
// ---- stats ----, ---- vitals ----
#include "rules/game_character.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "core/host/host.h"
#include "core/service_bus.h"
#include "rules/body_slots.h"
#include "rules/character_templates.h"
#include "rules/dialogs.h"
#include "rules/game_events.h"
#include "rules/game_hooks.h"
#include "rules/items.h"
#include "rules/races_classes.h"
#include "rules/rule_formulas.h"
#include "rules/service_calls.h"

// ---- helpers ----

namespace {

// a x factor / divisor in 64 bits, 0 for a divisor of 0, cut to int32.
int32_t scaled(int64_t a, int64_t factor, int64_t divisor) {
  // changeVital() passes a vital's maximum as the divisor, and that can be 0.
  if (divisor == 0) return 0;
  int64_t v = a * factor / divisor;
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}

}  // namespace

// ---- construction ----

CCharacterStats::CCharacterStats(int16_t race, int16_t characterClass, int32_t characterType)
    : mCharacterType(characterType),
      mRace(race >= 0 && race < gRaces.getCount() ? race : 0),
      mClass(characterClass >= 0 && characterClass < gClasses.getCount() ? characterClass : 0) {
  // -1 stands for no template, and characterTemplate() answers null for it. An index outside the
  // race or class table has already become entry 0 above.
  mMediator.mTemplate = -1;
  mMediator.mAutomaticControl = 0;
}

CCharacterAffectSet::CCharacterAffectSet(CGameCharacter& owner) : CAffectSet(akCharacter, gAffects), mOwner(owner) {}

// Runs to this set's own count, so the other set must hold as many entries. Both sets of two
// characters are built over gAffects. The owner stays the one given at construction.
void CCharacterAffectSet::copyValuesFrom(const CAffectSet& other) {
  for (int32_t i = 0; i < count(); ++i) store(i, other.duration(i), other.power(i));
}

// A blank character that clone() fills through copyFrom(). No stats, vitals or ids are worked out
// here.
CGameCharacter::CGameCharacter() : CCharacterStats(0, 0, 0), mAffects(*this) {
  mInventory = new COwningPtrList<CGameItem>(false);
  mLevel = 0;
  mLifetime = 0;
  mTalkCooldown = 0;
}

// The steps build on each other: base stats come from race and class, combat values and vitals
// from the base stats, and weapon values from the finished stats.
CGameCharacter::CGameCharacter(int16_t race, int16_t characterClass, const CUniqueId& id, int32_t characterType,
                               int16_t templateIndex)
    : CCharacterStats(race, characterClass, characterType), mAffects(*this) {
  // While this is set, postChanged() sends nothing, so no listener hears of a half-built
  // character. The last line of the constructor clears it.
  mDetached = 1;
  mMediator.mTemplate = templateIndex >= 0 && templateIndex < gCharacterTemplates.getCount() ? templateIndex : -1;
  if (characterType == ctMaster) mGold = 1000;
  mMediator.mAutomaticControl = characterType != ctMaster ? 1 : 0;

  if (characterType == ctMaster) {
    CRulesGameHooks* game = rulesGameHooks();
    CUniqueId home;
    if (game && game->homeBattle(&home))
      mHomeId = home;
    else if (game)
      game->showMessage("Warning", "master has no home");
  }

  mId = id;
  // An id of 0 asks for a fresh one. The owner must be copied after that, since a character that
  // owns itself is what isNotMinion() looks for.
  if (mId.equalsInt(0)) mId.generate();
  mOwnerId = mId;

  mInventory = new COwningPtrList<CGameItem>(false);
  setEquipment(gBodySlots.count());

  mPracticePoints = 5;
  mStatPoints = 3;

  const CRaceDefinition* r = this->race();
  const CClassDefinition* c = this->characterClass();
  for (int i = 0; i < kStatCount; ++i)
    mBaseStats[i] = int16_t((c ? c->mStatModifiers[i] : 0) + (r ? r->mStatBase[i] : 0));
  for (int i = 0; i < kDamageTypeCount; ++i) mResists[i] = r ? r->mResists[i] : 0;

  // The stored values start from the formula here. Later code adds differences to them and does
  // not recompute them, which is how bonuses from other sources last.
  formulaValues(mCombatValues);
  // createGameCharacter() later tops this bonus up with the difference between the final level and
  // level 1.
  if (characterType != ctMaster && characterType != ctApprentice) {
    CRulesGameHooks* game = rulesGameHooks();
    int16_t defence = game ? game->monsterDefenceBonus(mLevel) : 0;
    int16_t power = game ? game->monsterPowerBonus(mLevel) : 0;
    mCombatValues[cvDef] = int16_t(mCombatValues[cvDef] + defence);
    mCombatValues[cvMdef] = int16_t(mCombatValues[cvMdef] + defence);
    mCombatValues[cvAtk] = int16_t(mCombatValues[cvAtk] + power);
    mCombatValues[cvMatk] = int16_t(mCombatValues[cvMatk] + power);
  }

  const int16_t* s = mBaseStats;
  // The entries must stay in the order of the vital indexes. With all stats at 20 they come to 80,
  // 34, 35 and 30 before the percentages.
  int32_t v[kVitalCount] = {
      s[stCon] + (s[stAgi] + s[stLck] + s[stStr]) / 6 + 50,
      s[stInt] + s[stWis] / 2 + s[stLck] / 5,
      s[stStr] + s[stDex] / 3 + s[stAgi] / 4 + s[stLck] / 5,
      s[stAgi] + s[stDex] / 3 + s[stLck] / 5,
  };
  const CCharacterTemplate* t = characterTemplate();
  for (int i = 0; i < kVitalCount; ++i) {
    // The template's percentage works on the value the class rate has already changed, not on the
    // raw sum.
    if (c) v[i] = percentModifier(v[i], int16_t(c->mVitalRates[i]));
    if (t) v[i] = percentModifier(v[i], t->mVitalPercents[i]);
    mMaxVitals[i] = v[i];
    // Time counts down to 0 in updateVitals(), so a new character starts with no wait while the
    // other vitals start full.
    mVitals[i] = i == vtTime ? 0 : v[i];
  }

  learnLevelSkills();
  applyRaceAffects();
  mDominantMaterial = 0;
  chooseDominantMaterial();
  // Must come before updateWeaponValues(), which returns at once for any weapon type but 0.
  mWeaponType = 0;
  updateWeaponValues();
  addStimulus(emIsp, 1000);

  mTalkCooldown = 0;
  mDetached = 0;
}

CGameCharacter::~CGameCharacter() {
  // Events bound to this object or its mediator must not outlive them. A detached character skips
  // this step.
  if (!mDetached && gServiceBus) {
    gServiceBus->invalidateEventsFor(this);
    gServiceBus->invalidateEventsFor(&mMediator);
  }
  delete mInventory;
  // The array comes from calloc in setEquipment(), hence free. Only the slots go, not the items
  // they point to.
  std::free(mEquipment);
  delete mDialogState;
}

// Drops the old slots without touching their items and leaves the new ones null. A count of 0 or
// less, or a failed allocation, ends with mSlotCount 0, so loops up to that count never reach a
// null array.
void CGameCharacter::setEquipment(int16_t slotCount) {
  std::free(mEquipment);
  mEquipment = nullptr;
  mSlotCount = slotCount > 0 ? slotCount : 0;
  if (mSlotCount > 0) mEquipment = static_cast<CGameItem**>(std::calloc(size_t(mSlotCount), sizeof(CGameItem*)));
  if (!mEquipment) mSlotCount = 0;
}

// The caller owns the result. It stays detached, so changes to it post no events.
CGameCharacter* CGameCharacter::clone() const {
  auto* copy = new CGameCharacter;
  copy->copyFrom(*this, ECopyScope::whole);
  return copy;
}

// Makes this a detached picture of the other character. Only the whole scope takes equipment, and
// ECopyScope::other also drops the skills. The target may have been used for an earlier copy, so
// each field is either copied or reset.
void CGameCharacter::copyFrom(const CGameCharacter& from, ECopyScope scope) {
  if (&from == this) return;
  // What a copy takes from the original.
  mDetached = 1;
  int16_t slots = scope == ECopyScope::whole ? from.mSlotCount : 0;
  if (slots != mSlotCount || (slots > 0 && !mEquipment)) setEquipment(slots);
  // Both characters now point to the same items. That works because setEquipment() and the
  // destructor free the array alone.
  for (int16_t i = 0; i < mSlotCount; ++i) mEquipment[i] = from.mEquipment[i];
  mMediator.mTemplate = from.mMediator.mTemplate;
  mTurnPending = from.mTurnPending;
  std::memcpy(mBaseStats, from.mBaseStats, sizeof mBaseStats);
  std::memcpy(mBonusStats, from.mBonusStats, sizeof mBonusStats);
  std::memcpy(mMaxVitals, from.mMaxVitals, sizeof mMaxVitals);
  std::memcpy(mVitals, from.mVitals, sizeof mVitals);
  std::memcpy(mCombatValues, from.mCombatValues, sizeof mCombatValues);
  std::memcpy(mResists, from.mResists, sizeof mResists);
  mItemDef = from.mItemDef;
  mItemMdef = from.mItemMdef;
  mCharacterType = from.mCharacterType;
  mLevel = from.mLevel;
  mRace = from.mRace;
  mClass = from.mClass;
  mStateFlags = from.mStateFlags;
  mLifetime = from.mLifetime;
  mExperience = from.mExperience;
  mPracticePoints = from.mPracticePoints;
  mStatPoints = from.mStatPoints;
  mGroupId = from.mGroupId;
  mBattleId = from.mBattleId;
  // The copy answers to the original's id, so comparing ids does not tell the two apart.
  mId = from.mId;
  mOwnerId = from.mOwnerId;
  mOpponentId = from.mOpponentId;
  mOpponentGroupId = from.mOpponentGroupId;
  mDominantMaterial = from.mDominantMaterial;
  mWeaponType = from.mWeaponType;
  std::memcpy(mWeaponMin, from.mWeaponMin, sizeof mWeaponMin);
  std::memcpy(mWeaponMax, from.mWeaponMax, sizeof mWeaponMax);
  mLastActionId = from.mLastActionId;
  if (scope == ECopyScope::other) mSkills.clear();
  else mSkills.copyFrom(from.mSkills);
  mAffects.copyValuesFrom(from.mAffects);
  std::memcpy(mMediator.mAccumulated, from.mMediator.mAccumulated, sizeof mMediator.mAccumulated);
  std::memcpy(mMediator.mRecent, from.mMediator.mRecent, sizeof mMediator.mRecent);

  // What a copy leaves as a new character has it, whatever an earlier copy in this
  // place did with it.
  mMediator.mAutomaticControl = 0;
  std::memset(mName, 0, sizeof mName);
  std::memset(mSpecials, 0, sizeof mSpecials);
  mTalkCooldown = 0;
  mGold = 0;
  mGems = 0;
  if (mInventory) mInventory->removeAll();
  mEquipLoad = 0;
  mCarryLoad = 0;
  mTrainingReturnGroup.initNull();
  mTrainingRole = 0;
  mHomeId.initNull();
  mRouteFlag = 0;
  mRouteStep = -1;
  mRouteTarget.initNull();
  // The destructor deletes the dialog state, so taking over the original's pointer would free it
  // twice.
  delete mDialogState;
  mDialogState = nullptr;
  mPendingTarget.initNull();
  mPendingSkill = -1;
  mAreaPopulation = 0;
  mKnockOutCountdown = 0;
  mWaitingCountdown = 0;
  mTrainingFight = 0;
  mBusyCounter = 0;
}

// Builds the character, raises it to the recorded level, then adds the bonuses and belongings that
// depend on level or template. The caller owns the result.
CGameCharacter* createGameCharacter(int16_t race, int16_t characterClass, const CGameCharacterCreation& record) {
  const CCharacterTemplate* t =
      record.templateIndex >= 0 ? gCharacterTemplates.at(record.templateIndex) : nullptr;
  // A race or class of -1 in the template leaves the caller's choice in place.
  if (t && t->mRace != -1) race = t->mRace;
  if (t && t->mClass != -1) characterClass = t->mClass;
  auto* character = new CGameCharacter(race, characterClass, record.id, record.characterType, record.templateIndex);
  bool player = record.characterType == ctMaster || record.characterType == ctApprentice;
  if (player) {
    // Only the last level is reached with the second argument false: level 5 is setLevel(4, true),
    // then setLevel(5, false).
    character->setLevel(int16_t(record.level - 1), true);
    character->setLevel(record.level, false);
  } else {
    character->setLevel(record.level, true);
  }
  if (!player) {
    CRulesGameHooks* game = rulesGameHooks();
    if (game) {
      // Adds only what the final level gives beyond level 1. If the hook returns 2 for level 1 and
      // 9 for the final level, 7 is added. The quiet calls below leave out stimulus and event.
      int16_t defence = int16_t(game->monsterDefenceBonus(character->mLevel) - game->monsterDefenceBonus(1));
      int16_t power = int16_t(game->monsterPowerBonus(character->mLevel) - game->monsterPowerBonus(1));
      character->modifyCombatValue(cvDef, defence, true);
      character->modifyCombatValue(cvMdef, defence, true);
      character->modifyCombatValue(cvAtk, power, true);
      character->modifyCombatValue(cvMatk, power, true);
    }
  }
  // An assignment, not an or: flags set while the character was built and levelled are dropped.
  character->mStateFlags = sfNew;
  if (t) {
    character->addMoney(t->mMoney, 0);
    // Without dialogs the state stays null, and firstConversation() then returns null.
    if (t->mDialogs.getCount() > 0) character->mDialogState = newDialogState(t->mDialogs, t->mGlobals);
  }
  return character;
}

// ---- names and ids ----

void CGameCharacter::setName(const char* name) {
  if (!name) return;
  // A length equal to the array size is refused too, as the terminating zero needs a place. The
  // old name then stays.
  if (std::strlen(name) >= sizeof mName) {
    gameLog("Character name is too long");
    return;
  }
  std::strcpy(mName, name);
}

// Null clears both ids. Otherwise the first opponent sticks until it is cleared.
void CGameCharacter::setOpponent(const CGameCharacter* other) {
  if (!other) {
    mOpponentId.initNull();
    mOpponentGroupId.initNull();
    return;
  }
  if (!mOpponentId.equalsInt(0)) return;
  // A group already set without an opponent admits only members of that group.
  if (!mOpponentGroupId.equalsInt(0) && mOpponentGroupId.differs(other->mGroupId)) return;
  mOpponentId = other->mId;
  mOpponentGroupId = other->mGroupId;
}

void CGameCharacter::setBattle(const CUniqueId& areaId) {
  mBattleId = areaId;
  // An id of 0 means no battle and leaves the parked flag as it is.
  if (!areaId.equalsInt(0)) mStateFlags = uint16_t(mStateFlags & ~sfParked);
}

// An owner id of 0 and the character's own id both mean that nobody else owns it.
bool CGameCharacter::isNotMinion() const { return mOwnerId.equals(mId) || mOwnerId.equalsInt(0); }

// The second test is needed because the constructor makes every new character its own owner.
bool CGameCharacter::isOwnedBy(const CUniqueId& id) const { return mOwnerId.equals(id) && id.differs(mId); }

CConversation* CGameCharacter::firstConversation() const {
  return mDialogState ? mDialogState->firstConversation() : nullptr;
}

const CCharacterTemplate* CGameCharacter::characterTemplate() const {
  return mMediator.mTemplate >= 0 ? gCharacterTemplates.at(mMediator.mTemplate) : nullptr;
}

const CRaceDefinition* CGameCharacter::race() const { return gRaces.at(mRace); }
const CClassDefinition* CGameCharacter::characterClass() const { return gClasses.at(mClass); }

// Any type other than the three named, etGameActionsChanged among them, goes out as an actions
// event.
void CGameCharacter::postChanged(uint32_t type) const {
  if (mDetached) return;
  switch (type) {
    case etGameVitalsChanged: postGameEvent(new CVitalsChangedEvent(mId)); break;
    case etGameStatsChanged: postGameEvent(new CStatsChangedEvent(mId)); break;
    case etGameInventoryChanged: postGameEvent(new CInventoryChangedEvent(mId)); break;
    default: postGameEvent(new CActionsChangedEvent(mId)); break;
  }
}

// ---- stats ----

int16_t CGameCharacter::statMaximum(int32_t stat) const {
  const CRaceDefinition* r = race();
  return r ? int16_t(r->mStatMaxima[stat]) : 0;
}

// Base plus bonus, held between 0 and 10 above the race's maximum. With maximum 30, base 28 and
// bonus 20, the sum 48 becomes 40.
int16_t CGameCharacter::effectiveStat(int32_t stat) const {
  if (stat < 0 || stat >= kStatCount) return 0;
  int16_t s = int16_t(mBaseStats[stat] + mBonusStats[stat]);
  int32_t m = statMaximum(stat);
  if (s < 0) return 0;
  if (s > m + 10) return int16_t(m + 10);
  return s;
}

// Gives either the base part or the bonus part, cut so that for a base within its limits the two
// add up to effectiveStat(). With maximum 30, base 28 and bonus 20, the bonus part is 30 - 28 + 10
// = 12, and 28 + 12 is 40. A bonus of -40 counts as -28.
int16_t CGameCharacter::boundedStatPart(int32_t stat, bool baseOnly) const {
  if (stat < 0 || stat >= kStatCount) return 0;
  int32_t m = statMaximum(stat);
  int32_t base = mBaseStats[stat];
  if (baseOnly) return int16_t(base < 0 ? 0 : base > m ? m : base);
  int32_t s = base + mBonusStats[stat];
  if (s < 0) return int16_t(-base);
  if (s > m + 10) return int16_t(m - base + 10);
  return mBonusStats[stat];
}

int32_t CGameCharacter::statSum(bool baseOnly) const {
  int32_t sum = 0;
  for (int i = 0; i < kStatCount; ++i) sum += boundedStatPart(i, baseOnly);
  return sum;
}

int32_t CGameCharacter::skillLevelSum() const {
  int32_t sum = 0;
  for (int32_t i = 0; i < mSkills.count(); ++i)
    if (mSkills.level(i) > 0) sum += mSkills.level(i);
  return sum;
}

// Each value is two stats, a part for the level, the template's addition and a fifth of luck, less
// 45. Stats of 30 and 30, luck 25, level part 4 and no addition give 60 + 4 + 5 - 45 = 24. It
// never reads mCombatValues, so modifyStat() can call it before and after a change and compare.
void CGameCharacter::formulaValues(int16_t values[kCombatValueCount]) const {
  const CCharacterTemplate* t = characterTemplate();
  const CClassDefinition* c = characterClass();
  static const int32_t kStats[kCombatValueCount][2] = {{stCon, stAgi}, {stInt, stWis}, {stStr, stDex}, {stInt, stWis}};
  int32_t luck = effectiveStat(stLck) / 5;
  for (int i = 0; i < kCombatValueCount; ++i) {
    int32_t rate = t ? t->mDefenceLevelRates[i] : 0;
    int32_t add = t ? t->mDefenceAdditions[i] : 0;
    int32_t byLevel = percentModifier(mLevel * (rate + 1), int16_t(c ? c->mDefenceRates[i] : 0));
    values[i] = int16_t(effectiveStat(kStats[i][0]) + effectiveStat(kStats[i][1]) + byLevel + add + luck - 45);
  }
}

// The bare formula value, without the monster bonus and the modifyCombatValue() changes that
// mCombatValues holds. The three below work alike.
int16_t CGameCharacter::computeDef() const {
  int16_t v[kCombatValueCount];
  formulaValues(v);
  return v[cvDef];
}
int16_t CGameCharacter::computeMdef() const {
  int16_t v[kCombatValueCount];
  formulaValues(v);
  return v[cvMdef];
}
int16_t CGameCharacter::computeAtk() const {
  int16_t v[kCombatValueCount];
  formulaValues(v);
  return v[cvAtk];
}
int16_t CGameCharacter::computeMatk() const {
  int16_t v[kCombatValueCount];
  formulaValues(v);
  return v[cvMatk];
}

// Reads the stored values with their bonuses. For both kinds it takes the mean, cut to a whole
// number: 31 and 40 give 35. An unknown kind gives 0.
int16_t CGameCharacter::attackValue(int32_t kind) const {
  switch (kind) {
    case pbMagic: return mCombatValues[cvMatk];
    case pbPhysic: return mCombatValues[cvAtk];
    case pbBoth: return int16_t((mCombatValues[cvAtk] + mCombatValues[cvMatk]) / 2);
    default: return 0;
  }
}

int16_t CGameCharacter::defenceValue(int32_t kind) const {
  switch (kind) {
    case pbMagic: return mCombatValues[cvMdef];
    case pbPhysic: return mCombatValues[cvDef];
    case pbBoth: return int16_t((mCombatValues[cvDef] + mCombatValues[cvMdef]) / 2);
    default: return 0;
  }
}

// Changes one stat and carries the effect into the stored combat values as a difference, so
// bonuses from other sources survive.
void CGameCharacter::modifyStat(int8_t stat, int8_t delta, bool permanent) {
  if (delta == 0 || stat < 0 || stat >= kStatCount) return;
  int16_t before[kCombatValueCount];
  formulaValues(before);
  bool carries = stat == stStr || stat == stCon || stat == stLck;
  // carryCapacity() and equipCapacity() depend on these three stats. The load penalties are
  // therefore taken off under the old stat and put back under the new one.
  if (carries) {
    applyEquipPenalty(-1);
    applyCarryPenalty(-1);
  }
  if (permanent) {
    // A permanent change is held between 0 and the race's maximum at once. A bonus is stored uncut
    // and limited only when read, so taking the same bonus off again restores the old state.
    int32_t base = mBaseStats[stat] + delta;
    int32_t m = statMaximum(stat);
    mBaseStats[stat] = int16_t(base < 0 ? 0 : base > m ? m : base);
  } else {
    mBonusStats[stat] = int16_t(mBonusStats[stat] + delta);
  }
  // A permanent point weighs 50 and a passing one 10, counted from the requested change.
  int32_t n = delta * (permanent ? 50 : 10);
  switch (stat) {
    // Strength and constitution feed one of two stimuli with a positive amount, depending on
    // direction. The other stats use one stimulus and pass the sign along.
    case stStr:
      if (delta > 0) addStimulus(emExc, n);
      else addStimulus(emRlx, -n);
      break;
    case stInt:
    case stWis: addStimulus(emLrn, n); break;
    case stDex:
    case stAgi: addStimulus(emLat, n); break;
    case stCon:
      if (delta > 0) addStimulus(emPls, n);
      else addStimulus(emDmg, -n);
      break;
    default: addStimulus(emIsp, n); break;
  }
  int16_t after[kCombatValueCount];
  formulaValues(after);
  // If the formula goes from 24 to 26, a stored 40 becomes 42.
  for (int i = 0; i < kCombatValueCount; ++i) mCombatValues[i] = int16_t(mCombatValues[i] + after[i] - before[i]);
  if (carries) {
    applyEquipPenalty(1);
    applyCarryPenalty(1);
    postChanged(etGameInventoryChanged);
  }
  postChanged(etGameStatsChanged);
}

void CGameCharacter::modifyCombatValue(int32_t index, int16_t delta, bool quiet) {
  if (delta == 0 || index < 0 || index >= kCombatValueCount) return;
  mCombatValues[index] = int16_t(mCombatValues[index] + delta);
  if (quiet) return;
  addStimulus(emIsp, 2 * delta);
  postChanged(etGameStatsChanged);
}

// Types outside the table add nothing but still count in the divisor: a resist of 30 and one
// unknown type average 15.
int32_t CGameCharacter::averageResist(const int32_t* types, int8_t count) const {
  if (!types || count <= 0) return 0;
  int64_t sum = 0;
  for (int i = 0; i < count; ++i)
    if (types[i] >= 0 && types[i] < kDamageTypeCount) sum += mResists[types[i]];
  return int32_t(sum / count);
}

// ---- vitals ----

bool CGameCharacter::changeVital(int32_t vital, int16_t delta, bool maximum) {
  // The result is false only when this very call kills the character, so ignored calls answer
  // true.
  if (vital < 0 || vital >= kVitalCount) return true;
  int32_t timeBefore = mVitals[vtTime];
  bool alive = true;
  bool current = !maximum;
  int32_t old = mVitals[vital];
  if (maximum) {
    mMaxVitals[vital] += delta;
  } else {
    // At 0 HP or out of the fight, current vitals no longer change, neither by damage nor by
    // healing. revive() has to lift both conditions before it heals.
    if (mVitals[vtHP] == 0 || (mStateFlags & sfOutOfFight)) return true;
    int32_t value = old + delta;
    // Only the lower end is cut. A value may pass its maximum, and updateVitals() wears the excess
    // down.
    mVitals[vital] = value < 0 ? 0 : value;
    // The change that really took place: 5 HP less 20 gives -5, and the stimulus follows that.
    int16_t d = int16_t(mVitals[vital] - old);
    if (d == 0) return true;
    int32_t max = mMaxVitals[vital];
    int64_t q = int64_t(bandedVitalScore(mVitals[vital], max)) - bandedVitalScore(old, max);
    switch (vital) {
      case vtHP: {
        int32_t x = scaled(q, 1000, max);
        if (d > 0) addStimulus(emPls, x);
        else addStimulus(emDmg, -x);
        break;
      }
      case vtMana:
      case vtStamina: {
        int32_t x = scaled(q, 250, max);
        if (d > 0) addStimulus(emExc, x);
        else addStimulus(emRlx, -x);
        break;
      }
      // Time uses the plain change instead of the banded score: 2 of a maximum of 40 gives 2 * 250
      // / 40, cut to 12.
      default: addStimulus(emLat, scaled(d, 250, max)); break;
    }
    if (vital == vtHP && mVitals[vtHP] == 0) {
      // The cap at 75 keeps items from making resurrection certain. HP is 0 here, so a successful
      // roll leaves 10.
      int32_t resurrect = mSpecials[sfItemResurrect] < 75 ? mSpecials[sfItemResurrect] : 75;
      if (rollChance(resurrect)) {
        mVitals[vtHP] += 10;
      } else {
        mStateFlags |= sfDead;
        // Clears every vital, so the knock-out time must be set after it.
        for (int32_t& v : mVitals) v = 0;
        mVitals[vtTime] = 10;
        mKnockOutCountdown = 10;
        alive = false;
        if (!mDetached) creditKill();
      }
    }
  }
  // Reads the time from before the change, so a turn stays pending when this call is the one that
  // brought time to 0.
  if (timeBefore == 0 && mVitals[vtTime] == 0) mTurnPending = 0;
  if (mDetached) return alive;
  postChanged(etGameVitalsChanged);
  if (current) {
    // Time matters to the available actions only when it reaches or leaves 0: going from 3 to 0
    // posts the event, going from 5 to 3 does not.
    bool timeFlipped = (old == 0) != (mVitals[vital] == 0);
    if (vital != vtTime || timeFlipped) postChanged(etGameActionsChanged);
  }
  return alive;
}

// Does nothing without hooks, without a battle id, or when the battle cannot be found.
void CGameCharacter::creditKill() {
  CRulesGameHooks* game = rulesGameHooks();
  if (game && !mBattleId.equalsInt(0) && game->findBattle(mBattleId, false)) game->creditKill(mBattleId, *this);
}

// Flags and HP come first, because changeVital() ignores a character that is dead or out of the
// fight. An amount of 20 ends at 21 HP.
bool CGameCharacter::revive(int16_t amount) {
  mMediator.clear();
  addStimulus(emIsp, 1000);
  mStateFlags = 0;
  mVitals[vtHP] = 1;
  return changeVital(vtHP, amount, false);
}

bool CGameCharacter::applyVitalsDamage(int32_t least[kVitalCount], int32_t greatest[kVitalCount],
                                       int32_t applied[kVitalCount]) {
  // Rolls one amount per vital and subtracts it, so a negative amount adds. Limits given the wrong
  // way round are swapped in the caller's own arrays.
  bool alive = true;
  for (int i = 0; i < kVitalCount; ++i) {
    if (greatest[i] < least[i]) {
      int32_t t = least[i];
      least[i] = greatest[i];
      greatest[i] = t;
    }
    // The 1 makes the greatest amount reachable: 3 to 7 is a range of 5, so the roll adds 0 to 4.
    // The sum is in 64 bits because the difference of two int32 values can overflow.
    int64_t range = int64_t(greatest[i]) - least[i] + 1;
    int64_t amount = least[i] + host::random() % range;
    int32_t before = mVitals[i];
    // Only ever set to false here, because changeVital() answers true again for the vitals that
    // follow a death.
    if (!changeVital(i, int16_t(-amount), false)) alive = false;
    // Records the real change, not the roll: 8 damage on 5 HP is noted as -5.
    applied[i] = mVitals[i] - before;
  }
  if (!mDetached)
    gameLogFormat("Resulting damage: %d %d %d %d", applied[0], applied[1], applied[2], applied[3]);
  return alive;
}

bool CGameCharacter::payCosts(const int32_t least[kVitalCount], const int32_t greatest[kVitalCount],
                              int32_t applied[kVitalCount], int32_t forceSource) {
  int32_t low[kVitalCount];
  int32_t high[kVitalCount];
  // applyVitalsDamage() may swap its limits in place, and these are the caller's constants, so it
  // gets copies.
  std::memcpy(low, least, sizeof low);
  std::memcpy(high, greatest, sizeof high);
  const CClassDefinition* c = characterClass();
  // A matching force source makes costs cheaper and gains larger: a cost of 10 becomes 8, a gain
  // of -10 becomes -12. Time is the reverse, since waiting raises it: -10 becomes -8.
  if (c && c->mForceSource == forceSource) {
    for (int i = 0; i < kVitalCount; ++i) {
      for (int32_t* v : {&low[i], &high[i]}) {
        bool favoured = i == vtTime ? *v < 0 : *v > 0;
        *v = favoured ? *v * 8 / 10 : *v * 12 / 10;
      }
    }
  }
  return applyVitalsDamage(low, high, applied);
}

// Advances the character by a number of steps: time first, then recovery, lifetime and trade.
// Returns how far time was asked to run down.
int8_t CGameCharacter::updateVitals(int16_t steps) {
  int32_t n = steps;
  int32_t divisor = mLevel + 6 > 0 ? mLevel + 6 : 1;
  // Turns maximum time and level into a percentage. Maximum 30 at level 4 gives 27, then (27 + 40)
  // / 2 = 33. Maximum 400 gives 360, then 200, and the part above 75 counts half: 137.
  int32_t s = int16_t(mMaxVitals[vtTime]) * 9 / divisor;
  s = (s + 40) / 2;
  if (s > 75) s = (s - 75) / 2 + 75;
  int32_t k = 0;
  // Each full 100 above the last is a sure tick and the rest is rolled: 137 gives one tick and a
  // chance of 37 for a second.
  while (s > 100) {
    ++k;
    s -= 100;
  }
  if (rollChance(s)) ++k;
  changeVital(vtTime, int16_t(-k), false);
  if (k == 0 && n == 0) return 0;

  // A sixth of the excess goes each time, rounded up so that it does reach 0: 10 over loses 2, and
  // 1 over loses 1.
  for (int i : {vtHP, vtMana, vtStamina})
    if (mVitals[i] > mMaxVitals[i]) changeVital(i, int16_t(-((mVitals[i] - mMaxVitals[i] + 5) / 6)), false);

  // A long rest fills everything and ends the wait. The dead stay dead, as changeVital() ignores
  // them.
  if (n >= 30) {
    for (int i : {vtHP, vtStamina, vtMana}) changeVital(i, int16_t(mMaxVitals[i] - mVitals[i]), false);
    changeVital(vtTime, int16_t(-mVitals[vtTime]), false);
  } else {
    // Four steps give a chance of 15. The gain is a fiftieth of the maximum but at least 1, so
    // small maxima recover too.
    if (rollChance((n + 1) * 3) && mVitals[vtHP] < mMaxVitals[vtHP]) {
      int32_t gain = mMaxVitals[vtHP] / 50;
      changeVital(vtHP, int16_t(gain > 0 ? gain : 1), false);
    }
    // Mana and stamina share one roll, which is certain from three steps on: 4 * 30 is cut to 100.
    int32_t chance = (n + 1) * 30;
    if (rollChance(chance < 100 ? chance : 100)) {
      for (int i : {vtMana, vtStamina}) {
        if (mVitals[i] >= mMaxVitals[i]) continue;
        int32_t gain = mMaxVitals[i] / 50;
        changeVital(i, int16_t(gain > 0 ? gain : 1), false);
      }
    }
  }

  // Only lifetimes from 2 to 999 run down. A lifetime of 5 has 3 left after one step.
  if (mLifetime > 1 && mLifetime < 1000) {
    int32_t left = mLifetime - n - 1;
    mLifetime = int16_t(left > 1 ? left : 1);
    if (mLifetime == 1) {
      // Running out goes through changeVital() like any other death, so resurrection and kill
      // credit apply. The 0 below stops the countdown for good.
      changeVital(vtHP, int16_t(-mVitals[vtHP]), false);
      mLifetime = 0;
    }
  }
  mTalkCooldown -= n + 1;
  if (mTalkCooldown < 0) mTalkCooldown = 0;
  if (mDetached) return int8_t(k);

  if (isTrader()) {
    // 250 steps mean three sales. Below 100 there is at most one: 9 steps give it a chance of 10.
    if (n >= 100) {
      for (int32_t i = 0; i < n / 100 + 1; ++i) sellOffStock();
    } else if (rollChance(n + 1)) {
      sellOffStock();
    }
  }
  return int8_t(k);
}

// Works out the values for weapon type 0 and leaves those of any other type alone.
void CGameCharacter::updateWeaponValues() {
  if (mWeaponType != 0) return;
  std::memset(mWeaponMin, 0, sizeof mWeaponMin);
  std::memset(mWeaponMax, 0, sizeof mWeaponMax);
  // Strength 25 at level 10 gives 25 + 5 - 15 = 15 for both ends.
  int16_t a = int16_t(effectiveStat(stStr) + mLevel / 2 - 15);
  if (a < 0) a = 0;
  mWeaponMin[vtHP] = mWeaponMax[vtHP] = a;
  int32_t luck = effectiveStat(stLck) - 20;
  // Luck and agility above 20 raise the maximum, below 20 they lower the minimum. Luck 25 and
  // agility 10 give -5, so 15 to 15 becomes 10 to 15.
  int32_t b = luck + (effectiveStat(stAgi) - 20);
  if (b > 0) mWeaponMax[vtHP] = int16_t(mWeaponMax[vtHP] + b);
  if (b < 0) mWeaponMin[vtHP] = int16_t(mWeaponMin[vtHP] + b);
  // A negative minimum would make a punch heal its target.
  if (mWeaponMin[vtHP] < 0) mWeaponMin[vtHP] = 0;
  // Dexterity 40 at level 10 with luck 25 gives 40 - 20 + 5 - 15 = 10, which is capped and stored
  // as -5. The maximum stays at the 0 set above.
  int32_t t = effectiveStat(stDex) - 2 * mLevel + luck - 15;
  mWeaponMin[vtTime] = int16_t(t >= 0 ? -(t < 5 ? t : 5) : 0);
}

// Strength, constitution and luck of 20 give 80 + 60 + 10 = 150. Effective stats are used, so
// passing bonuses count.
int16_t carryCapacity(const CGameCharacter& c) {
  return int16_t(c.effectiveStat(stStr) * 4 + c.effectiveStat(stCon) * 3 + c.effectiveStat(stLck) / 2);
}

// Here constitution weighs most: the same three stats give 20 + 40 + 10 = 70.
int16_t equipCapacity(const CGameCharacter& c) {
  return int16_t(c.effectiveStat(stStr) + c.effectiveStat(stCon) * 2 + c.effectiveStat(stLck) / 2);
}
