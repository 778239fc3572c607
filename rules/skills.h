// Skills: every spell, summoning, weapon handling, weapon technique and school
// improvement of the game, defined once in the skill files and kept in the global
// catalogue gSkillCatalog. Characters, races, classes and character templates hold
// a CSkillSet: references (kind, position in the kind's list) with a level and a
// usable flag, never copies.
//
// Files hold "#SKILL <kind word>" records up to "#END"; a token beginning with "$"
// between records ends the file. A skill's id is 1000 x (kind + 1) + its 1-based
// position in its kind's list, whatever order the files interleave the kinds in.
//
// Save form of a set, "SKLS" (little-endian): the tag, int32 count, then per entry
// the skill's name as a counted string, then count int16 levels, then count bytes of
// usable flags. A count of 0 or less is the tag and the count alone.
//
// Sections: ---- enumerations ----, ---- skill classes ----, ---- CSkillCatalog ----,
// ---- CSkillSet ----
#pragma once

#include <cstdint>

#include "rules/owning_ptr_list.h"
#include "rules/rule_names.h"

class CInputStream;
class COutputStream;
class CStringList;
class CTokenReader;

// ---- enumerations ----

enum ESkillKind : int32_t { skBasicMagic, skSummon, skWeapon, skWeaponAttack, skImprovement, skNone };
enum ETargetType : int32_t { ttGroup, ttSingle, ttItem, ttNone };
enum EForceSource : int32_t { fsAstral, fsElements, fsNature, fsDivine, fsInner };
enum EPowerBase : int32_t { pbMagic, pbPhysic, pbBoth };
enum ESkillFlag : int32_t { sfVampiric, sfVorpal };

constexpr int kSkillKindCount = 5;
constexpr int kTargetTypeCount = 4;
constexpr int kForceSourceCount = 5;
constexpr int kPowerBaseCount = 3;
constexpr int kSkillFlagCount = 2;
constexpr int kSchoolCount = 15;

extern const char* const kSkillKindNames[kSkillKindCount];
extern const char* const kTargetTypeNames[kTargetTypeCount];
extern const char* const kForceSourceNames[kForceSourceCount];
extern const char* const kPowerBaseNames[kPowerBaseCount];
extern const char* const kSkillFlagNames[kSkillFlagCount];
extern const char* const kSchoolNames[kSchoolCount];

// The class bits of a skill object: one per class it is.
enum ESkillClassFlag : uint32_t {
  scAction = 1,
  scEffect = 2,
  scBasicMagic = 4,
  scSummon = 8,
  scWeapon = 16,
  scWeaponAttack = 32,
  scImprovement = 64,
};

// ---- skill classes ----

// Lists are C runtime arrays with a signed-byte count; affect positions are within
// their kind (38 area, 42 character affects). Names in lists that no table knows are
// dropped at reading, so every stored position indexes its table.
class CSkill {
 public:
  static constexpr int kNameSize = 32;

  CSkill() = default;
  virtual ~CSkill();
  CSkill(const CSkill&) = delete;
  CSkill& operator=(const CSkill&) = delete;

  // Reads keys up to "#END" or the end of the data; other tokens are skipped.
  void readRecord(CTokenReader& reader);
  // A new list holding one text; null when memory runs out.
  CStringList* describe() const;

  const char* name() const { return mName; }
  ESkillKind kind() const { return mKind; }
  uint32_t classFlags() const { return mClassFlags; }
  bool isAction() const { return mClassFlags & scAction; }
  bool isEffect() const { return mClassFlags & scEffect; }
  int32_t id() const { return mId; }
  void setId(int32_t id) { mId = id; }

  char mName[kNameSize] = "noname";
  int32_t mForceSource = kForceSourceCount;
  int32_t mTargetType = kTargetTypeCount;
  int16_t mLearnFactor = 0;
  char mSchool[kNameSize] = {};
  int16_t* mRequiredAreaAffects = nullptr;
  int16_t* mPreventingAreaAffects = nullptr;
  int8_t mRequiredAreaAffectCount = 0;
  int8_t mPreventingAreaAffectCount = 0;
  int16_t* mSupportingAreaAffects = nullptr;
  int16_t* mSupportingValues = nullptr;
  int16_t* mRemissiveAreaAffects = nullptr;
  int16_t* mRemissiveValues = nullptr;
  int8_t mSupportingCount = 0;
  int8_t mRemissiveCount = 0;
  int16_t* mRequiredCharacterAffects = nullptr;
  int16_t* mPreventingCharacterAffects = nullptr;
  int8_t mRequiredCharacterAffectCount = 0;
  int8_t mPreventingCharacterAffectCount = 0;
  uint8_t mMinRadius = 0;

 protected:
  // Offers the key under gKeyBuffer to the class chain, base first; true when a key
  // consumed it.
  virtual bool readKey(CTokenReader& reader, const char* key);
  virtual void describeInto(CStringList& list) const;
  void describeBase(CStringList& list) const;

  ESkillKind mKind = skNone;
  uint32_t mClassFlags = 0;
  int32_t mId = 0;
};

class CActionSkill : public CSkill {
 public:
  CActionSkill() { mClassFlags |= scAction; }
  // False with failing vital TIME when it must be ready and TIME is above 0; else
  // false with the first of HP, MANA, STAMINA below its largest cost. The TIME cost
  // is never compared.
  bool canAfford(const int32_t vitals[kVitalCount], bool mustBeReady, int32_t* failingVital) const;

  int32_t mCostMin[kVitalCount] = {};
  int32_t mCostMax[kVitalCount] = {};
  int32_t mPowerBase = kPowerBaseCount;
  char mActionName[kNameSize] = "noname";

 protected:
  bool readKey(CTokenReader& reader, const char* key) override;
  void describeInto(CStringList& list) const override;
  void describeAction(CStringList& list) const;
};

// Affects a skill may lay on the battle area or each target.
struct CImposedAffects {
  int16_t* affects = nullptr;
  int8_t* chances = nullptr;
  int16_t* minutes = nullptr;
  int16_t* modifiers = nullptr;
  int8_t count = 0;
};

class CEffectSkill : public CActionSkill {
 public:
  CEffectSkill() { mClassFlags |= scEffect; }
  ~CEffectSkill() override;

  int32_t* mDamageTypes = nullptr;
  int8_t mDamageTypeCount = 0;
  CImposedAffects mImposedAreaAffects;
  CImposedAffects mImposedCharacterAffects;
  uint8_t mNegative = 1;
  int16_t mDamageTargetMin[kVitalCount] = {};
  int16_t mDamageTargetMax[kVitalCount] = {};
  int16_t mFlagValues[kSkillFlagCount] = {};

 protected:
  bool readKey(CTokenReader& reader, const char* key) override;
  void describeInto(CStringList& list) const override;
  void describeEffect(CStringList& list) const;
};

class CBasicMagicSkill : public CEffectSkill {
 public:
  CBasicMagicSkill() {
    mKind = skBasicMagic;
    mClassFlags |= scBasicMagic;
  }
};

class CWeaponAttackSkill : public CEffectSkill {
 public:
  CWeaponAttackSkill() {
    mKind = skWeaponAttack;
    mClassFlags |= scWeaponAttack;
  }
  ~CWeaponAttackSkill() override;
  bool allowsWeaponType(int32_t weaponType) const;

  int16_t* mWeaponTypes = nullptr;
  int8_t mWeaponTypeCount = 0;
  int16_t mDamagePercent = 0;

 protected:
  bool readKey(CTokenReader& reader, const char* key) override;
  void describeInto(CStringList& list) const override;
};

class CSummonSkill : public CActionSkill {
 public:
  static constexpr int kModelSize = 35;
  CSummonSkill() {
    mKind = skSummon;
    mClassFlags |= scSummon;
  }

  char mSummonRace[kNameSize] = "noname";
  char mSummonClass[kNameSize] = "noname";
  int8_t mAddLevel = 0;
  int8_t mInitSkillLevels = 0;
  int8_t mSkillPerLevel = 0;
  int8_t mLevelsPerMonster = 0;
  int8_t mMaxMonsters = 0;
  char mModel[kModelSize] = "noname";

 protected:
  bool readKey(CTokenReader& reader, const char* key) override;
};

class CWeaponSkill : public CSkill {
 public:
  CWeaponSkill() {
    mKind = skWeapon;
    mClassFlags |= scWeapon;
  }
  ~CWeaponSkill() override;
  bool handlesWeaponType(int32_t weaponType) const;

  int16_t* mWeaponTypes = nullptr;
  int8_t mWeaponTypeCount = 0;

 protected:
  bool readKey(CTokenReader& reader, const char* key) override;
  void describeInto(CStringList& list) const override;
};

class CImprovementSkill : public CSkill {
 public:
  CImprovementSkill() {
    mKind = skImprovement;
    mClassFlags |= scImprovement;
  }

 protected:
  void describeInto(CStringList& list) const override;
};

// The vital effect lines of skills and items: "Damages:" or "Restores:" by the sign
// of the sum, then "HP: 5-10" and so on; nothing when every number is 0 (nor when
// the sum is 0).
void appendVitalEffects(const int16_t minimum[kVitalCount], const int16_t maximum[kVitalCount],
                        CStringList& list);

// ---- CSkillCatalog ----

class CSkillCatalog {
 public:
  CSkillCatalog();
  CSkillCatalog(const CSkillCatalog&) = delete;
  CSkillCatalog& operator=(const CSkillCatalog&) = delete;

  // Deletes every skill.
  void clear();
  // Appends the file's skills; a file that cannot be read adds nothing.
  void readFile(const char* path);
  // Takes the skill over at the end of its kind's list and gives it its id; a
  // weapon skill claims its weapon types. False (the skill deleted) for no kind.
  bool append(CSkill* skill);

  int32_t count(int32_t kind) const { return isKind(kind) ? mLists[kind].getCount() : 0; }
  // Null for a kind outside 0..4 or an index past its list.
  CSkill* skill(int32_t kind, int32_t index) const;
  // Exact name (case matters), lists in kind order. Not found: "Unknown skill : %s",
  // index -1, kind unchanged, null.
  CSkill* findByName(const char* name, int32_t* kind, int16_t* index) const;
  // The position runs over the five lists joined in kind order.
  CSkill* skillAtPosition(int32_t position) const;
  CSkill* findById(int32_t id) const;

 private:
  static bool isKind(int32_t kind) { return kind >= 0 && kind < kSkillKindCount; }
  COwningPtrList<CSkill> mLists[kSkillKindCount];
};

extern CSkillCatalog gSkillCatalog;

// Unknown id or 0: the value is left. Otherwise 0 for a skill that is no effect
// skill, -1 for a negative effect skill, +1 for a helping one.
void skillPolarity(int32_t id, int32_t* value);
// "no skill" for 0, "Unknown skill" for an unknown id, else the text of
// "SkillNames." + name.
const char* skillDisplayName(int32_t id);

// ---- CSkillSet ----

class CSkillSet {
 public:
  static constexpr int16_t kMaxLevel = 100;
  static constexpr uint8_t kUsableOnAdding = 255;

  CSkillSet() = default;
  ~CSkillSet() { release(); }
  CSkillSet(const CSkillSet&) = delete;
  CSkillSet& operator=(const CSkillSet&) = delete;

  // Frees the arrays and empties the set.
  void clear();
  // Frees the arrays; the count stays as it is.
  void release();
  // Fresh arrays holding the other set's entries; false (the set empty) when memory
  // runs out.
  bool copyFrom(const CSkillSet& other);

  int32_t count() const { return mCount; }
  bool contains(int32_t index, int32_t kind) const;
  // Nothing when the pair is there; a weapon skill added at a level of 1..9 gets 10.
  // False when memory runs out.
  bool add(int32_t index, int32_t kind, int16_t level);
  bool addByName(const char* name, int16_t level);

  CSkill* skillAt(int32_t position) const;
  int16_t level(int32_t position) const { return isPosition(position) ? mLevels[position] : 0; }
  // The smaller of the level and 100.
  void setLevel(int32_t position, int16_t level);
  int32_t indexAt(int32_t position) const { return isPosition(position) ? mIndices[position] : 0; }
  int32_t kindAt(int32_t position) const { return isPosition(position) ? mKinds[position] : skNone; }
  int8_t isUsable(int32_t position) const { return isPosition(position) ? int8_t(mUsable[position]) : 0; }
  void setUsable(int32_t position, uint8_t usable) {
    if (isPosition(position)) mUsable[position] = usable;
  }
  // The first entry whose skill's name equals the name ignoring case; -1.
  int16_t positionOf(const char* name) const;

  bool save(COutputStream& out) const;
  // "ERROR in skills" for a wrong tag, leaving the set as it was. A count or name
  // that the data left cannot hold refuses the chunk with its line, leaving the set
  // empty. A saved name the catalogue no longer has keeps index -1.
  bool load(CInputStream& in);

 private:
  bool isPosition(int32_t position) const { return position >= 0 && position < mCount; }

  int32_t mCount = 0;
  int32_t* mIndices = nullptr;
  int32_t* mKinds = nullptr;
  int16_t* mLevels = nullptr;
  uint8_t* mUsable = nullptr;
};
