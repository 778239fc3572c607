// Item templates: one kind of item each, with its type, its level range and, per
// level, the ranges a new item's values are drawn from. Read once from the item
// files into gItemTemplates; a template is its position there (-1 for none).
#pragma once

#include <cstdint>

#include "rules/dialogs.h"
#include "rules/owning_ptr_list.h"
#include "rules/rule_names.h"

class CGameItem;
class CTokenReader;
class CUniqueId;

// Five bytes: a position in the list's name table, then the minimum and maximum at
// the first level and at the last level.
struct CLevelRange {
  int8_t index = 0;
  int8_t firstMinimum = 0;
  int8_t firstMaximum = 0;
  int8_t lastMinimum = 0;
  int8_t lastMaximum = 0;
};

// A material or an affect, with its chance and the least relative level it needs.
struct CChanceEntry {
  int16_t index = 0;
  int8_t chance = 0;
  int8_t minimumLevel = 0;
};

enum EItemType : int16_t {
  itBasic = 0,
  itWearable = 1,
  itWeapon = 2,
  itArmour = 4,
  itPotion = 8,
  itSoulAsylum = 16,
  itRune = 32,
  itTrain = 64,
  itGold = 128,
  itScroll = 256,
};

constexpr int kSpecialFlagCount = 5;

class CItemTemplate {
 public:
  static constexpr int kAliasSize = 32;

  CItemTemplate() = default;
  ~CItemTemplate();
  CItemTemplate(const CItemTemplate&) = delete;
  CItemTemplate& operator=(const CItemTemplate&) = delete;

  // Reads keys until "#END" or the end of the data; list keys extend their lists.
  void read(CTokenReader& reader);
  // A new item of the template's class at the level (see the file's notes), or
  // null. Lenient use clamps the level into the template's range; strict use
  // refuses a level outside it, unless the range is 0 to 0. A null id takes a new
  // one. A template with dialogs gives the item a dialog state.
  CGameItem* createItem(int32_t level, const CUniqueId* id, bool lenient) const;

  char mAlias[kAliasSize] = "unknown";
  char* mWorldAlias = nullptr;
  char* mDisplayName = nullptr;
  char* mConvertAlias = nullptr;
  char* mRuneAlias = nullptr;
  char* mComments = nullptr;
  int16_t mItemType = itBasic;
  CDialogLinkList mDialogs;
  CDialogVariableList mGlobals;
  int16_t mMinimumLevel = 1;
  int16_t mMaximumLevel = 30;
  int16_t mLevelUse = 0;
  CChanceEntry* mMaterials = nullptr;
  int8_t mMaterialCount = 0;
  CLevelRange* mStatModifiers = nullptr;
  int8_t mStatModifierCount = 0;
  CLevelRange* mStatRequirements = nullptr;
  int8_t mStatRequirementCount = 0;
  CLevelRange* mDefenceModifiers = nullptr;
  int8_t mDefenceModifierCount = 0;
  CLevelRange* mVitalModifiers = nullptr;
  int8_t mVitalModifierCount = 0;
  CChanceEntry* mAffects = nullptr;
  int8_t mAffectCount = 0;
  int16_t mAffectLevelBonus = 0;
  int16_t mAffectDurationBonus = 0;
  int8_t* mSlots = nullptr;
  int8_t mSlotCount = 0;
  int8_t mWeaponType = 0;
  int16_t mDamageMinimumFirst[kVitalCount] = {};
  int16_t mDamageMaximumFirst[kVitalCount] = {};
  int16_t mDamageMinimumLast[kVitalCount] = {};
  int16_t mDamageMaximumLast[kVitalCount] = {};
  int16_t mDamageSpread = 0;
  int16_t mChargesBase = 0;
  int16_t mChargesPerLevel = 0;
  int32_t mRefillBase = 0;
  int16_t mRefillPerLevel = 0;
  int32_t mTakeTime = 0;
  int16_t mSpecialFlags[kSpecialFlagCount] = {};
  int32_t mCostFirst = 0;
  int32_t mGemsFirst = 0;
  int32_t mCostLast = 0;
  int32_t mGemsLast = 0;
  CLevelRange mWeight = {0, 1, 1, 1, 1};
  char* mCombinePartner = nullptr;
  char* mCombineResult = nullptr;
};

extern COwningPtrList<CItemTemplate> gItemTemplates;

// The 26 item files, in their order.
constexpr int kItemFileCount = 26;
extern const char* const kItemFiles[kItemFileCount];

// Appends every "#ITEM_TEMPLATE" record of the file up to a token beginning "$".
void loadItemTemplates(const char* path);

// The item level of the current difficulty, which raises required levels and stat
// requirements of new items; the game service sets it.
void setDifficultyItemLevel(int32_t itemLevel);
int32_t difficultyItemLevel();

// first when levels <= 1, else the value at `level` of `levels` on the line from
// first to last, truncating toward zero.
int16_t interpolateLevel(int32_t first, int32_t last, int32_t level, int32_t levels);
// A draw between the interpolated minimum and maximum, capped at 100; a maximum
// below the minimum gives the minimum.
int8_t randomLevelRange(const CLevelRange& range, int32_t level, int32_t levels);
// Adds the delta to a value of 0 or more, not below 0, and leaves in the delta the
// change made; a negative value takes only a positive delta.
void addClamped(int16_t& value, int16_t& delta);

// Position -1 first; null without a message for a null or empty name; else the
// first template of exactly that alias, or null and "Unknown item template %s".
CItemTemplate* findItemTemplate(const char* name, int16_t* position);
// Null for -1 or a position past the registry.
CItemTemplate* itemTemplateAt(int32_t position);
