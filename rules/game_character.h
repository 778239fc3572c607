// The rules-level character: one for every character of the world, under the same
// id as the World's character, owned by the game manager. It holds what the rules
// compute with: eight stats, the combat values DEF MDEF ATK MATK, the vitals HP MANA
// STAMINA TIME, eighteen resists, level and experience, affects, skills, inventory
// and equipment, money, and the ids that tie it to its group, battle area, owner,
// home and opponent.
//
// Combat values are set from their formulas at construction and never recomputed
// whole afterwards: every change of a stat or the level adds the difference between
// the new and old formula value, so modifiers added on top (monster bonuses, items,
// affects) survive. Load penalties are taken off before every change of a load or of
// Str, Con or Lck and put back after it, so exactly the penalty for the current state
// is in force.
//
// TIME is the action gauge of battles: it counts down, and a character at 0 or below
// is ready to act. HP 0 means dead.
//
// A detached character (while the constructor runs, and every simulation copy)
// posts no events, logs nothing and sends no requests; otherwise the rules are the
// same. What the character asks of the game manager goes through the rules' game
// hooks (rules/game_hooks.h), which answer "none" while no game is installed.
//
// Save form "GCHD" version 4, then the item record (the ids of the worn items, one
// per equipment place, null for an empty one; an int16 count and the ids of the
// carried items). Races, classes and the dominant material are saved by name.
//
// The implementation is split by topic: game_character.cpp (construction, stats,
// vitals), game_character_growth.cpp (experience, skills, affects, groups, homes),
// game_character_items.cpp (inventory, equipment, item use, traders) and
// game_character_save.cpp (the save form).
//
// Sections: ---- events ----, ---- CCharacterStats ----, ---- CCharacterAffectSet ----,
// ---- CGameCharacter ----, ---- creation ----
#pragma once

#include <cstdint>

#include "core/unique_id.h"
#include "rules/affect_set.h"
#include "rules/candidate_actions.h"
#include "rules/mediator_record.h"
#include "rules/owning_ptr_list.h"
#include "rules/rule_names.h"
#include "rules/skills.h"

class CCharacterTemplate;
class CConversation;
class CDialogState;
class CGameItem;
class CInputStream;
class CItemSet;
class COutputStream;
class CStringList;

// ---- CCharacterStats ----

enum EStat : int32_t { stStr, stInt, stWis, stDex, stAgi, stCon, stCha, stLck };
enum ECombatValue : int32_t { cvDef, cvMdef, cvAtk, cvMatk };
enum EEmotion : int32_t {
  emExc,
  emRlx,
  emLrn,
  emPls,
  emDmg,
  emLat,
  emIsp,
  emFeelFr,
  emFeelEn,
  emIspFr,
  emIspEn
};

// stateFlags: bit 0 dead; bit 1 out of the fight (vitals frozen, cannot act); 4
// parked (skipped by the round update of vitals); 8 newly created, not yet outfitted.
enum EStateFlag : uint16_t { sfDead = 1, sfOutOfFight = 2, sfParked = 4, sfNew = 8 };

constexpr int kSpecialCount = 5;
constexpr int kCharacterNameSize = 32;

class CCharacterStats {
 public:
  CCharacterStats(int16_t race, int16_t characterClass, int32_t characterType);

  virtual void updateWeaponValues() {}
  virtual void applyCarryPenalty(int32_t /*sign*/) {}
  virtual void applyEquipPenalty(int32_t /*sign*/) {}

  CMediatorRecord mMediator;
  int32_t mCharacterType = 0;
  char mName[kCharacterNameSize] = {};
  int32_t mMaxVitals[kVitalCount] = {};
  int32_t mVitals[kVitalCount] = {};
  // vampiric, vorpal, resurrect, atkspd, reserved: summed from worn items.
  int16_t mSpecials[kSpecialCount] = {};
  int16_t mLevel = 1;
  int16_t mRace = 0;
  int16_t mClass = 0;
  uint16_t mStateFlags = 0;
  // 1000 and above: unlimited; 2..999 steps left to live; 1 dies at the next update.
  int16_t mLifetime = 1000;
  int32_t mTalkCooldown = 100;
  uint8_t mDetached = 0;
  uint8_t mTurnPending = 0;
  int16_t mBaseStats[kStatCount] = {};
  int16_t mBonusStats[kStatCount] = {};
  int16_t mCombatValues[kCombatValueCount] = {};
  int16_t mItemDef = 0;
  int16_t mItemMdef = 0;
  CUniqueId mId;

 protected:
  // Deleted only as a CGameCharacter.
  ~CCharacterStats() = default;
};

// ---- CCharacterAffectSet ----

class CGameCharacter;

// The affect set over the 42 character affects of a character, which applies or
// describes the affects' modifiers on it whenever a power changes.
class CCharacterAffectSet : public CAffectSet {
 public:
  explicit CCharacterAffectSet(CGameCharacter& owner);
  void onAffectChanged(const CAffectDefinition* affect, int32_t oldPower, int32_t change, bool describe,
                       CStringList* lines) override;

  // Durations and powers as the other set holds them, without telling the holder.
  void copyValuesFrom(const CAffectSet& other);

 private:
  CGameCharacter& mOwner;
};

// ---- CGameCharacter ----

class CGameCharacter final : public CCharacterStats {
 public:
  static constexpr int16_t kSaveVersion = 4;
  static constexpr int32_t kNoTemplate = -1;

  // Empty, for loading and copying.
  CGameCharacter();
  CGameCharacter(int16_t race, int16_t characterClass, const CUniqueId& id, int32_t characterType,
                 int16_t templateIndex);
  ~CGameCharacter();
  CGameCharacter(const CGameCharacter&) = delete;
  CGameCharacter& operator=(const CGameCharacter&) = delete;

  // A detached simulation copy; see the definition for what it leaves out.
  CGameCharacter* clone() const;
  // What a copy in place takes over: all that `clone` copies, or only what one
  // simulated action and the value of its outcome read (no equipment, and the skills
  // only for the actor).
  enum class ECopyScope { whole, actor, other };
  // Makes this character what `from.clone()` would be, in place, keeping its own
  // arrays for the next copy; a smaller scope leaves the equipment and skills empty.
  void copyFrom(const CGameCharacter& from, ECopyScope scope);

  // ---- names, ids ----
  // "Character name is too long" for 32 characters or more; the name stays.
  void setName(const char* name);
  void setOpponent(const CGameCharacter* other);
  void setBattle(const CUniqueId& areaId);
  // True when the owner id equals the own id or is null.
  bool isNotMinion() const;
  bool isOwnedBy(const CUniqueId& id) const;
  // The first conversation of the dialog state; null without one.
  CConversation* firstConversation() const;
  const CCharacterTemplate* characterTemplate() const;

  // ---- stats and combat values ----
  int16_t effectiveStat(int32_t stat) const;
  int16_t boundedStatPart(int32_t stat, bool baseOnly) const;
  int32_t statSum(bool baseOnly) const;
  int32_t skillLevelSum() const;
  int16_t computeDef() const;
  int16_t computeMdef() const;
  int16_t computeAtk() const;
  int16_t computeMatk() const;
  int16_t attackValue(int32_t kind) const;
  int16_t defenceValue(int32_t kind) const;
  void modifyStat(int8_t stat, int8_t delta, bool permanent);
  void modifyCombatValue(int32_t index, int16_t delta, bool quiet);
  int32_t averageResist(const int32_t* types, int8_t count) const;

  // ---- vitals ----
  // False when this change killed the character.
  bool changeVital(int32_t vital, int16_t delta, bool maximum);
  bool revive(int16_t amount);
  // A positive amount lowers the vital, a negative one raises it; swapped bounds are
  // swapped back in the caller's arrays. applied holds each vital's change (new -
  // old), 0 for a dead or frozen character.
  bool applyVitalsDamage(int32_t least[kVitalCount], int32_t greatest[kVitalCount], int32_t applied[kVitalCount]);
  bool payCosts(const int32_t least[kVitalCount], const int32_t greatest[kVitalCount], int32_t applied[kVitalCount],
                int32_t forceSource);
  // The TIME units consumed.
  int8_t updateVitals(int16_t steps);
  void updateWeaponValues() override;
  bool isDead() const { return mVitals[vtHP] == 0; }

  // ---- experience and points ----
  void levelThresholds(int32_t* previous, int32_t* next, int32_t* level) const;
  void addExperience(int32_t points);
  void levelUp();
  void setLevel(int16_t target, bool spend);
  void learnLevelSkills();
  void raiseStat(int8_t stat, bool spend);
  int16_t practiceGain(int32_t position) const;
  void practiceSkill(int32_t position);
  void spendStatPoints();
  void spendPracticePoints();

  // ---- skills ----
  void skillUseRoll(int32_t position, uint8_t* success, uint8_t* practice);
  uint8_t useSkill(int32_t position);
  uint8_t weaponRoll();
  void improveSkill(int32_t position);
  void setAllSkillLevels(int16_t level);
  // The message, when there is one, is a C runtime copy for the caller to free.
  bool canUseSkill(const char* name, const CAffectSet* areaAffects, bool mustBeReady, char** message);
  void updateUsableSkills(const CAffectSet* areaAffects, bool mustBeReady);
  // A new list for the caller.
  CCandidateList* usableActions(const CAffectSet* areaAffects);

  // ---- affects ----
  void applyRaceAffects();
  void renewPermanentAffects();
  bool affectTick();
  void affectTickEffect(const CAffectDefinition& affect, int32_t power, int32_t sums[kVitalCount]) const;

  // ---- groups, pets, homes ----
  int16_t minionCount() const;
  CGameCharacter* firstMinion() const;
  bool joinGroup(const CUniqueId& group);
  bool leaveGroup(const CUniqueId& group);
  void takeIntoGroup(CGameCharacter& other);
  bool isPlayerAlly() const;
  int32_t groupStrength() const;
  void setHome(const CUniqueId& areaId);
  void setHomeBattle(const CUniqueId& battleId);
  bool moveHome(const CUniqueId& battleId);

  // ---- inventory and equipment ----
  CGameItem* findInInventory(const CUniqueId& id) const;
  int8_t findEquippedSlot(const CUniqueId& id) const;
  bool pickItem(CGameItem* item, bool tell);
  bool dropItem(const CUniqueId& id, bool tell, uint8_t flag);
  void addMoney(int32_t gold, int32_t gems);
  void moneyToCoins();
  void collectGroupMoney();
  void clearInventory();
  // The message is one of the "@Game..." keys; the text stays the caller's.
  bool equip(const CUniqueId& id, int8_t slot, const char** message, bool showDialogs, bool tell,
             bool ignoreRequirements);
  bool equipInFreeSlot(CGameItem* item, const char** message, uint8_t* slot, bool showDialogs, bool tell,
                       bool ignoreRequirements);
  CGameItem* equipReplacing(CGameItem* item, const char** message, uint8_t* slot, bool showDialogs, bool tell);
  void equipAllFromInventory(bool tell);
  bool unequipItem(const CUniqueId& id, bool tell);
  void unequipAll(bool tell);
  void applyItemModifiers(CGameItem* item, bool on);
  void removeItemModifiers(CGameItem* item, bool on) { applyItemModifiers(item, on); }
  void applyItemAffects(CGameItem* item, bool on);
  int16_t chooseDominantMaterial();
  int16_t recountEquipLoad();
  int16_t recountCarryLoad();
  void applyCarryPenalty(int32_t sign) override;
  void applyEquipPenalty(int32_t sign) override;
  // handled: the game has an item of that id; result: what the use answers.
  void useItem(const CUniqueId& id, bool* handled, bool* result);
  bool isTrader() const;
  void restockTrader(int16_t level);
  void sellOffStock();
  void tradePriceModifier(const CGameItem& item, bool selling, int32_t price[2], bool* accepted) const;
  void tradePrice(const CGameCharacter& buyer, const CGameItem& item, int32_t price[2], bool* accepted) const;
  bool canAttackAtRange(int16_t distance) const;
  void doWork(int32_t money[2], const int8_t* stats, int32_t count);
  CGameItem* equipped(int32_t place) const {
    return mEquipment && place >= 0 && place < mSlotCount ? mEquipment[place] : nullptr;
  }

  // ---- saving ----
  bool saveCommon(COutputStream& out) const;
  bool save(COutputStream& out) const;
  // "ERROR in loadcommon" for a chunk that is not one or that the data cannot hold;
  // the character then keeps what it held.
  bool loadCommon(CInputStream& in);
  bool load(CInputStream& in);

  // ---- fields ----
  CCharacterAffectSet mAffects;
  CSkillSet mSkills;
  int32_t mGold = 0;
  int32_t mGems = 0;
  // Does not own its items: the game manager does.
  COwningPtrList<CGameItem>* mInventory = nullptr;
  // One place per body slot, C runtime memory; null without places.
  CGameItem** mEquipment = nullptr;
  int16_t mEquipLoad = 0;
  int16_t mCarryLoad = 0;
  int16_t mSlotCount = 0;
  int16_t mDominantMaterial = 0;
  int16_t mWeaponType = 0;
  int16_t mWeaponMin[kVitalCount] = {};
  int16_t mWeaponMax[kVitalCount] = {};
  CUniqueId mTrainingReturnGroup;
  // 0 none, 1 trainee, 2 sparring partner.
  uint8_t mTrainingRole = 0;
  int32_t mExperience = 0;
  int16_t mPracticePoints = 0;
  int16_t mStatPoints = 0;
  int32_t mResists[kDamageTypeCount] = {};
  CUniqueId mGroupId;
  CUniqueId mBattleId;
  CUniqueId mOwnerId;
  CUniqueId mHomeId;
  CUniqueId mOpponentId;
  CUniqueId mOpponentGroupId;
  uint8_t mRouteFlag = 0;
  int16_t mRouteStep = -1;
  CUniqueId mRouteTarget;
  // Owned; null when the character has no conversations.
  CDialogState* mDialogState = nullptr;
  int32_t mLastActionId = 0;

  // What the game service keeps on the character between its steps, never saved.
  CUniqueId mPendingTarget;
  int16_t mPendingSkill = -1;
  // Spawned by the area's population rather than placed by the story.
  uint8_t mAreaPopulation = 0;
  // 10 when the HP fall to 0; the battle counts it down.
  int32_t mKnockOutCountdown = 0;
  // A traveller's or employer's counter.
  int32_t mWaitingCountdown = 0;
  uint8_t mTrainingFight = 0;
  int32_t mBusyCounter = 0;

 private:
  friend class CCharacterAffectSet;

  void formulaValues(int16_t values[kCombatValueCount]) const;
  void addStimulus(int32_t emotion, int32_t amount) { mMediator.mRecent[emotion] += amount; }
  void postChanged(uint32_t type) const;
  int16_t statMaximum(int32_t stat) const;
  const class CRaceDefinition* race() const;
  const class CClassDefinition* characterClass() const;
  void grantSkills(const CSkillSet& from, int16_t level);
  bool affectConditions(const CSkill& skill, const CAffectSet* areaAffects, bool area, char** message) const;
  void setEquipment(int16_t slotCount);
  void creditKill();
  void removeFromInventory(CGameItem* item);
  bool dropAndDelete(CGameItem* item);
  bool useScroll(CGameItem* item);
  bool usePotion(CGameItem* item);
};

// ---- creation ----

// Named apart from the World's CCharacterCreation: both live in one program.
struct CGameCharacterCreation {
  CUniqueId id;
  int16_t level = 1;
  int32_t characterType = 2;
  int16_t templateIndex = -1;
};

// A new character for a new game or a spawn: the template's race and class replace
// the given ones, the level is reached with points spent (the Master and the
// Apprentice keep the last level's points), and the character is marked new.
CGameCharacter* createGameCharacter(int16_t race, int16_t characterClass, const CGameCharacterCreation& record);

// Run for a new character: its items, its first notes and its skill raises.
void outfitNewCharacter(const CCharacterTemplate* characterTemplate, CGameCharacter& character);
// The set's entries that the character is given; the number of entries.
int32_t giveItemSet(const CItemSet& set, CGameCharacter& character);

// Str x 4 + Con x 3 + Lck / 2 and Str + Con x 2 + Lck / 2, effective stats.
int16_t carryCapacity(const CGameCharacter& character);
int16_t equipCapacity(const CGameCharacter& character);

// The skill practice roll: success, and whether practice came up.
void skillRoll(int16_t skillLevel, int16_t learnFactor, int16_t characterLevel, const CGameCharacter& character,
               uint8_t* success, uint8_t* practice);
