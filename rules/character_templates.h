// Character templates: the kinds of computer-driven characters (apprentices,
// ghosts, summoned creatures, monsters, traders, walkers, rivals) with their race
// and class, level range, skills, items, names and looks by level, personality,
// emotion texts, dialogs, trade and prices, money, attack rule and remains. Item sets list
// items with minimum levels and chances that a new character receives.
//
// Records "#CHARACTER" (templates) and "#Itemset" (item sets) up to "#END"; keys in
// any case; other tokens are skipped. Registries are read once and keep their
// entries in file order; a template is its position (-1 for none).
#pragma once

#include <cstdint>

#include "rules/dialogs.h"
#include "rules/owning_ptr_list.h"
#include "rules/rule_names.h"
#include "rules/skills.h"

class CStringList;
class CTokenReader;

enum ECharacterType : int32_t { ctMaster, ctApprentice, ctNPC, ctSummoned, ctTraveller };
constexpr int kCharacterTypeCount = 5;
// "Master" "Apprentice" "NPC" "NPC" "Traveller": a file cannot select the summoned
// type by name.
extern const char* const kCharacterTypeNames[kCharacterTypeCount];
constexpr int kPersonalityCount = 11;

class CItemSet {
 public:
  CItemSet() = default;
  ~CItemSet();
  CItemSet(const CItemSet&) = delete;
  CItemSet& operator=(const CItemSet&) = delete;

  // Reads keys up to "#End".
  void read(CTokenReader& reader);
  // An item template name, then the minimum level, the level offset and the chance;
  // kept only when the template exists.
  void readEntry(CTokenReader& reader);

  uint16_t* mTemplates = nullptr;
  int8_t* mChances = nullptr;
  int8_t* mMinimumLevels = nullptr;
  int16_t* mLevelOffsets = nullptr;
  int16_t mCount = 0;
  char* mAlias = nullptr;
  int16_t mClass = -1;
  int16_t mRace = -1;
};

struct CLevelInfo {
  char* name = nullptr;
  int16_t level = 0;
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  ~CLevelInfo();
};

// A trader's price for items of a type: when a character of the template buys,
// and when it sells.
struct CPriceModifier {
  int16_t itemType = 0;
  int16_t sellPercent = 0;
  int16_t buyPercent = 0;
};

class CCharacterTemplate {
 public:
  static constexpr int kNameSize = 32;

  // "Emotions are not loaded" when the catalogue is empty.
  CCharacterTemplate();
  ~CCharacterTemplate();
  CCharacterTemplate(const CCharacterTemplate&) = delete;
  CCharacterTemplate& operator=(const CCharacterTemplate&) = delete;

  void read(CTokenReader& reader);
  // The entry of the greatest level not above the level (the first of equals);
  // entries below level 0 never; null when none.
  const CLevelInfo* levelInfoFor(int32_t level) const;
  // One of the emotion's texts at random, or null.
  const char* emotionText(int32_t emotion) const;

  CSkillSet mSkills;
  CItemSet mItemSet;
  char mAlias[kNameSize] = {};
  char mModel[kNameSize] = "noname";
  char mRemains[kNameSize] = {};
  int8_t mRemainsChance = 20;
  int16_t mSharedItemSet = -1;
  float mPersonality[kPersonalityCount];
  int16_t** mEmotionTexts = nullptr;
  int16_t* mEmotionTextCounts = nullptr;
  int16_t mEmotionCount = 0;
  int32_t mCharacterType = ctNPC;
  uint8_t mResurrect = 1;
  int16_t mMinimumLevel = 1;
  int16_t mMaximumLevel = 1;
  int16_t mRace = -1;
  int16_t mClass = -1;
  COwningPtrList<CLevelInfo> mLevelInfos{true};
  CDialogLinkList mDialogs;
  CDialogVariableList mGlobals;
  uint16_t* mTradeItems = nullptr;
  int16_t mTradeItemCount = 0;
  int16_t mStoreSize = 0;
  CPriceModifier* mPriceModifiers = nullptr;
  int16_t mPriceModifierCount = 0;
  int32_t mMoney = 0;
  int16_t mAttackRadius = -1;
  int16_t mAttackLevelDifference = 0;
  int16_t mExperience[2] = {};
  int16_t mDefenceAdditions[kCombatValueCount] = {};
  int16_t mDefenceLevelRates[kCombatValueCount] = {};
  int16_t mVitalPercents[kVitalCount] = {};
  uint8_t mHidden = 0;
};

using CCharacterTemplateRegistry = COwningPtrList<CCharacterTemplate>;
using CItemSetRegistry = COwningPtrList<CItemSet>;

extern CItemSetRegistry gItemSets;
extern CCharacterTemplateRegistry gCharacterTemplates;
extern CCharacterTemplateRegistry gRivals;

// False when the file cannot be read.
bool loadCharacterTemplates(CCharacterTemplateRegistry& registry, const char* path);
bool loadItemSets(CItemSetRegistry& registry, const char* path);
// -1 without a message for a null or empty alias; exact alias; else -1 and
// "Unknown character template : %s".
int16_t findCharacterTemplate(const CCharacterTemplateRegistry& registry, const char* alias);
// Alias ignoring case; -1 and "Cannot find itemset %s".
int16_t findItemSet(const CItemSetRegistry& registry, const char* alias);
// Race and class, else class, else race, else the first; null for an empty registry.
CItemSet* findItemSetFor(const CItemSetRegistry& registry, int16_t race, int16_t characterClass);
// Race and class, else race, else class, else 0.
int16_t findTemplateForRaceAndClass(const CCharacterTemplateRegistry& registry, int16_t race,
                                    int16_t characterClass);
// A random template of the type; -1 when none has it.
int16_t randomTemplateOfType(const CCharacterTemplateRegistry& registry, int32_t type);
// The distinct models of the race's templates that are not hidden.
CStringList* modelNamesOfRace(const CCharacterTemplateRegistry& registry, int16_t race);
