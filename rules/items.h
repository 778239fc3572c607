// Items: the objects of the game, each of one of ten classes chosen by its
// template's type when it is made and by its saved type bits when it is loaded.
// The game manager owns every item; inventories and equipment refer to them.
//
// Type bits, the union of an item's class chain: 1 wearable, 2 weapon, 4 armour,
// 8 potion, 16 soul asylum, 32 rune, 64 training item, 128 gold, 256 scroll.
//
// Save form "ITMS" version 6 (little-endian, strings counted): the tag, int16
// version, int32 type bits, the template's alias, the name, the material's name,
// int32 gold, int32 gems, int8 weight, int16 level, the id, the owner, int32
// remaining time, a has-dialogs byte (1 when the item's first conversation has a
// block) followed by the "GDLG" chunk when it is 1; then the class's own fields.
// Older versions
// read as they were written ("ITMD" is version 1, without a version word).
//
// Sections: ---- item classes ----, ---- loading and order ----
#pragma once

#include <cstdint>

#include "core/unique_id.h"
#include "rules/item_templates.h"
#include "rules/owning_ptr_list.h"
#include "rules/rule_names.h"

class CConversation;
class CDialogState;
class CInputStream;
class COutputStream;
class CStringList;

enum EItemTypeBit : int32_t {
  ibWearable = 1,
  ibWeapon = 2,
  ibArmour = 4,
  ibPotion = 8,
  ibSoulAsylum = 16,
  ibRune = 32,
  ibTrain = 64,
  ibGold = 128,
  ibScroll = 256,
};

enum ESpecialFlag : int32_t { sfItemVampiric, sfItemVorpal, sfItemResurrect, sfItemAttackSpeed, sfItemReserved };

// ---- item classes ----

class CItemReader;
class CItemWriter;

class CGameItem {
 public:
  static constexpr int16_t kSaveVersion = 6;

  // A null id takes a new one.
  explicit CGameItem(const CUniqueId* id = nullptr);
  virtual ~CGameItem();
  CGameItem(const CGameItem&) = delete;
  CGameItem& operator=(const CGameItem&) = delete;

  // The whole "ITMS" chunk.
  bool save(COutputStream& out) const;
  // The rest of the chunk after its tag and version; false (with a log line) for a
  // chunk the data cannot hold.
  bool load(CInputStream& in, int16_t version);
  // Time passes for the item: a remaining time above 0 runs down while nobody
  // carries it.
  virtual void age(int32_t elapsed);
  // The description, one text with its headings (plain leaves them out); null when
  // memory runs out.
  CStringList* describeDetails(bool plain) const;
  // The short description; never empty.
  CStringList* describeComments() const;

  CItemTemplate* itemTemplate() const { return itemTemplateAt(mTemplate); }
  // Null when the item has no dialog state or its state no conversation.
  CConversation* firstConversation() const;
  int32_t typeBits() const { return mTypeBits; }
  bool is(int32_t bit) const { return (mTypeBits & bit) != 0; }
  // Replaces the name with a copy; false when memory runs out.
  bool setName(const char* name);

  char* mName = nullptr;
  int16_t mTemplate = -1;
  int16_t mMaterial = 0;
  int32_t mGold = 0;
  int32_t mGems = 0;
  int8_t mWeight = 1;
  int16_t mLevel = 1;
  CUniqueId mId;
  CUniqueId mOwner;
  int32_t mRemainingTime = -1;
  // Owned; null when the item's template gives no dialog.
  CDialogState* mDialogState = nullptr;

 protected:
  virtual void saveBody(CItemWriter& out) const;
  virtual void loadBody(CItemReader& in);
  virtual void appendDetails(CStringList& list, bool plain) const;
  virtual void appendComments(CStringList& list) const;

  int32_t mTypeBits = 0;
};

class CWearableItem : public CGameItem {
 public:
  explicit CWearableItem(const CUniqueId* id = nullptr);
  ~CWearableItem() override;

  bool hasSlot(int8_t slot) const;
  // Puts the other item (a rune) into this one: its name in quotes after this
  // one's, its modifiers, flags and affects added, and its price on top of a tenth
  // more of this one's.
  virtual void combine(const CWearableItem& other);

  int8_t mStatModifiers[kStatCount] = {};
  int16_t mDefenceModifiers[kCombatValueCount] = {};
  int16_t mVitalModifiers[kVitalCount] = {};
  int16_t mSpecialFlags[5] = {};
  int8_t mStatRequirements[kStatCount] = {};
  int8_t mAffectCount = 0;
  int16_t* mAffects = nullptr;
  int16_t mRequiredLevel = 1;
  int8_t mSlotCount = 0;
  int8_t* mSlots = nullptr;
  uint8_t mRuneCovered = 0;
  int16_t mKindredMaterialBonus = 0;

 protected:
  void appendDetails(CStringList& list, bool plain) const override;
  void appendComments(CStringList& list) const override;
  void saveBody(CItemWriter& out) const override;
  void loadBody(CItemReader& in) override;
};

class CWeaponItem : public CWearableItem {
 public:
  explicit CWeaponItem(const CUniqueId* id = nullptr);
  void combine(const CWearableItem& other) override;

  int16_t mWeaponType = -1;
  int16_t mDamageMinimum[kVitalCount] = {};
  int16_t mDamageMaximum[kVitalCount] = {};

 protected:
  void appendDetails(CStringList& list, bool plain) const override;
  void appendComments(CStringList& list) const override;
  void saveBody(CItemWriter& out) const override;
  void loadBody(CItemReader& in) override;
};

class CRuneItem : public CWeaponItem {
 public:
  explicit CRuneItem(const CUniqueId* id = nullptr);
};

class CArmourItem : public CWearableItem {
 public:
  explicit CArmourItem(const CUniqueId* id = nullptr);
};

class CTrainItem : public CGameItem {
 public:
  explicit CTrainItem(const CUniqueId* id = nullptr);
  bool hasStatModifiers() const;

  int8_t mStatModifiers[kStatCount] = {};

 protected:
  void appendDetails(CStringList& list, bool plain) const override;
  void saveBody(CItemWriter& out) const override;
  void loadBody(CItemReader& in) override;
};

class CPotionItem : public CGameItem {
 public:
  explicit CPotionItem(const CUniqueId* id = nullptr);
  ~CPotionItem() override;
  // The base's ageing, then a running refill countdown runs down.
  void age(int32_t elapsed) override;

  int32_t mRestoreMinimum[kVitalCount] = {};
  int32_t mRestoreMaximum[kVitalCount] = {};
  // Minutes; -1 for none.
  int32_t mRefillPeriod = -1;
  int32_t mRefillCountdown = 0;
  int16_t mCharges = -1;
  int8_t mAffectCount = 0;
  int16_t* mAffects = nullptr;
  int16_t* mAffectLevels = nullptr;
  int16_t* mAffectDurations = nullptr;

 protected:
  void appendDetails(CStringList& list, bool plain) const override;
  void appendComments(CStringList& list) const override;
  void saveBody(CItemWriter& out) const override;
  void loadBody(CItemReader& in) override;
};

class CSoulAsylumItem : public CGameItem {
 public:
  explicit CSoulAsylumItem(const CUniqueId* id = nullptr);
  // Runs down only while the soul's character is neither master nor apprentice; a
  // soul whose character is gone or whose time ran out dies its second death.
  void age(int32_t elapsed) override;
  // The trophy or rune of the template's convert or rune alias at this item's level,
  // made from the soul's character, which leaves the game; null (with a message box
  // when the template has no such alias) otherwise.
  CGameItem* makeTrophy();
  CGameItem* makeRune();

  CUniqueId mSoul;

 protected:
  CGameItem* makeFromRemains(bool rune);
  void appendDetails(CStringList& list, bool plain) const override;
  void appendComments(CStringList& list) const override;
  void saveBody(CItemWriter& out) const override;
  void loadBody(CItemReader& in) override;
};

class CGoldItem : public CGameItem {
 public:
  explicit CGoldItem(const CUniqueId* id = nullptr);

  int32_t mHeldGold = 0;
  int32_t mHeldGems = 0;

 protected:
  void appendDetails(CStringList& list, bool plain) const override;
  void appendComments(CStringList& list) const override;
  void saveBody(CItemWriter& out) const override;
  void loadBody(CItemReader& in) override;
};

class CScrollItem : public CGameItem {
 public:
  explicit CScrollItem(const CUniqueId* id = nullptr);
  ~CScrollItem() override;

  char* mScrollKind = nullptr;

 protected:
  void appendDetails(CStringList& list, bool plain) const override;
  void appendComments(CStringList& list) const override;
  void saveBody(CItemWriter& out) const override;
  void loadBody(CItemReader& in) override;
};

// ---- loading and order ----

// The item of the class the saved type bits select, or null: "Wrong format for
// saving items" for another tag, or the reader's line for a chunk the data cannot
// hold (nothing of it is kept).
CGameItem* loadItem(CInputStream& in);
// Negative when a comes first: by type bits; then wearables of different templates
// by their first slot, one without slots first; then by value, a gem as 100 gold.
int32_t compareItems(const CGameItem* a, const CGameItem* b);
void sortItems(COwningPtrList<CGameItem>& items);
int32_t experienceOfScroll(const CGameItem* item);
// "Damages:" or "Restores:" after the separator by the sign of the sum, then each
// vital that is not 0, joined with blanks; nothing when every value (or the sum)
// is 0.
void describeVitalAmounts(const int32_t minimum[kVitalCount], const int32_t maximum[kVitalCount],
                          CStringList& list, char separator);
