// The game's request classes: one per game request code, implementing the accessor
// level of world/game_requests.h. Each holds its fields with their defaults; field
// accessors give the fields' addresses, value accessors compute from what execute
// found (a character, an item, a battle record) and answer the defaults without it.
// What a request makes for its results is freed by its destructor; what it only
// points at belongs to the game manager.
//
// The executes live by kind: character_requests.cpp, item_requests.cpp (items and
// trade), skill_requests.cpp, group_requests.cpp (groups, interaction, camping and
// fleeing), save_requests.cpp and list_requests.cpp.
//
// Sections: ---- characters ----, ---- items ----, ---- skills and affects ----,
// ---- groups and flow ----, ---- registering ----.
#pragma once

#include <cstdint>

#include "rules/owning_ptr_list.h"
#include "world/game_requests.h"

// Forward declarations are enough because the classes below hold these types by pointer or
// reference. Destructors that delete such objects are therefore defined out of line, where the
// type is complete.
class CAffectSet;
class CGameItem;
class CRaceDefinition;
class CService;
class CSkill;
class CStringList;

// The active affect of that place among the set's active ones: name, power and
// whole minutes left, negated for the inherent and item durations. False, with
// nothing written, for an index outside them.
bool activeAffectOf(const CAffectSet* set, int32_t index, const char** name, int16_t* power, int16_t* minutes);

// How a race's or class's factor changes an affect, by the affect's influence flag:
// above 0 a helpful one, bit 7 a harmful one; null for a flag of 0.
const char* influenceText(float factor, int8_t flag);

// ---- characters ----

class CGameCreateCharacterRequestImpl : public CGameCreateCharacterRequest {
 public:
  bool execute() override;
  CUniqueId* id() override { return &mId; }
  // The caller writes its own string pointer through the returned address. The field keeps the
  // pointer and not the text, so the string has to stay alive until the request is done with it;
  // the same holds for the other name fields in these classes.
  const char** raceName() override { return &mRaceName; }
  const char** className() override { return &mClassName; }
  const char** characterTypeName() override { return &mCharacterTypeName; }
  int32_t* level() override { return &mLevel; }
  const char** characterTemplateAlias() override { return &mTemplateAlias; }
  const char** displayName() override { return &mDisplayName; }

 private:
  CUniqueId mId;
  const char* mRaceName = nullptr;
  const char* mClassName = nullptr;
  const char* mCharacterTypeName = nullptr;
  const char* mTemplateAlias = nullptr;
  const char* mDisplayName = nullptr;
  // A caller that leaves the level alone asks for level 1, not 0.
  int32_t mLevel = 1;
};

// Carries nothing but the id and adds no result accessor, so the bool of execute is the whole
// answer.
class CGameDeleteCharacterRequestImpl : public CGameDeleteCharacterRequest {
 public:
  bool execute() override;
  CUniqueId* id() override { return &mId; }

 private:
  CUniqueId mId;
};

// The order of use is id, execute, then vital. The values are read from the character at the
// moment of asking, so later changes show without a new execute, but the request must not be asked
// after that character has been deleted.
class CGameCharacterVitalsRequestImpl : public CGameCharacterVitalsRequest {
 public:
  bool execute() override;
  CUniqueId* characterId() override { return &mCharacterId; }
  int32_t vital(const char* name, bool maximum) override;

 private:
  CUniqueId mCharacterId;
  CGameCharacter* mCharacter = nullptr;
};

// Holds plain figures and no character pointer. They do not follow the character's later gains, so
// fresh ones need a new execute, but they remain readable after the character is gone.
class CGameExperienceRequestImpl : public CGameExperienceRequest {
 public:
  bool execute() override;
  CUniqueId* characterId() override { return &mCharacterId; }
  int32_t* level() override { return &mLevel; }
  int32_t* experience() override { return &mExperience; }
  int32_t* levelStart() override { return &mLevelStart; }
  int32_t* nextLevel() override { return &mNextLevel; }
  // Whole percent of the way from levelStart to nextLevel, computed from the fields at the time of
  // the call; 0 while the two are equal, as they are before execute.
  int16_t progress() override;

 private:
  CUniqueId mCharacterId;
  int32_t mLevel = 0;
  int32_t mExperience = 0;
  int32_t mLevelStart = 0;
  int32_t mNextLevel = 0;
};

// Base and bonus of a stat are separate parts, and both are read live from the character. Unknown
// names and a missing character give 0 alike, so test the character pointer when the difference
// matters.
class CGameCharacterStatsRequestImpl : public CGameCharacterStatsRequest {
 public:
  bool execute() override;
  CUniqueId* characterId() override { return &mCharacterId; }
  // Gives the address of the pointer, so a caller can read the character found or put one in; the
  // value accessors work on whatever stands there.
  CGameCharacter** character() override { return &mCharacter; }
  void stat(const char* name, int16_t* base, int16_t* bonus) override;
  int16_t combatValue(const char* name) override;
  int32_t unspentStatPoints() override;

 private:
  CUniqueId mCharacterId;
  CGameCharacter* mCharacter = nullptr;
};

class CGameCharacterResistsRequestImpl : public CGameCharacterResistsRequest {
 public:
  bool execute() override;
  CUniqueId* characterId() override { return &mCharacterId; }
  CGameCharacter** character() override { return &mCharacter; }
  // The bound for a caller's loop over resist and damageTypeName. Those two check the index
  // against kDamageTypeCount, so a change to the number of damage types must reach this figure
  // too.
  int32_t resistCount() override { return 18; }
  int16_t resist(int32_t index) override;
  const char* damageTypeName(int32_t index) override;

 private:
  CUniqueId mCharacterId;
  CGameCharacter* mCharacter = nullptr;
};

// The count and the walk are independent: activeAffect does not look at mActiveCount but searches
// the set anew on each call. When an affect runs out in between, later ones move up a place, so a
// loop should also stop at the first false.
class CGameCharacterAffectsRequestImpl : public CGameCharacterAffectsRequest {
 public:
  bool execute() override;
  CUniqueId* characterId() override { return &mCharacterId; }
  CGameCharacter** character() override { return &mCharacter; }
  int16_t* activeAffectCount() override { return &mActiveCount; }
  bool activeAffect(int32_t index, const char** name, int16_t* power, int16_t* minutes) override;

 private:
  CUniqueId mCharacterId;
  CGameCharacter* mCharacter = nullptr;
  int16_t mActiveCount = 0;
};

// The skill name and the stat name both start as null, which keeps an unset one distinct from an
// empty string.
class CGameRaiseStatRequestImpl : public CGameRaiseStatRequest {
 public:
  bool execute() override;
  int32_t* mode() override { return &mMode; }
  CUniqueId* characterId() override { return &mCharacterId; }
  const char** skillName() override { return &mSkillName; }
  const char** statName() override { return &mStatName; }

 private:
  CUniqueId mCharacterId;
  int32_t mMode = 0;
  const char* mSkillName = nullptr;
  const char* mStatName = nullptr;
};

// The result is a pointer read through battleRecord after execute; null means that no record was
// put there. The request has no destructor of its own and never deletes the record.
class CGameCharacterBattleRequestImpl : public CGameCharacterBattleRequest {
 public:
  bool execute() override;
  CUniqueId* characterId() override { return &mCharacterId; }
  CGameBattle** battleRecord() override { return &mBattle; }

 private:
  CUniqueId mCharacterId;
  CGameBattle* mBattle = nullptr;
};

// Carries the character itself where its neighbours carry an id, so the sender must fill in the
// pointer and keep the character alive until execute has run.
class CGameCharacterCreatedNoticeRequestImpl : public CGameCharacterCreatedNoticeRequest {
 public:
  bool execute() override;
  CGameCharacter** character() override { return &mCharacter; }

 private:
  CGameCharacter* mCharacter = nullptr;
};

// Serves both to ask and to change: without setAutomatic it stays a question, and mSet tells the
// two apart. The id has to be in place before execute, since the answers come from the character
// found by it.
class CGameAutoControlRequestImpl : public CGameAutoControlRequest {
 public:
  // The one request here that gives its id explicit start values; the others leave that to
  // CUniqueId's default constructor.
  CGameAutoControlRequestImpl() : mCharacterId(1, 0) {}
  bool execute() override;
  CUniqueId* characterId() override { return &mCharacterId; }
  // mSet is raised for false as well. Switching to manual leaves mAutomatic 0 and mSet 1, while a
  // mere question leaves both 0, so mAutomatic alone cannot tell them apart.
  void setAutomatic(bool automatic) override {
    mAutomatic = automatic ? 1 : 0;
    mSet = 1;
  }
  // Both read the character that execute found.
  bool isAutomatic() override;
  bool isFixed() override;

  // This and foundCharacter are not part of the base interface, so they can be reached only
  // through this class and not through a base pointer.
  bool isSet() const { return mSet != 0; }
  CGameCharacter* foundCharacter() const { return mCharacter; }

 private:
  uint8_t mAutomatic = 0;
  uint8_t mSet = 0;
  CUniqueId mCharacterId;
  CGameCharacter* mCharacter = nullptr;
};

// ---- items ----

class CGameCreateItemRequestImpl : public CGameCreateItemRequest {
 public:
  bool execute() override;
  CUniqueId* id() override { return &mId; }
  int32_t* level() override { return &mLevel; }
  const char** itemTemplateName() override { return &mTemplateName; }

 private:
  CUniqueId mId;
  int32_t mLevel = 1;
  const char* mTemplateName = nullptr;
};

// Mixes two kinds of answers: money and loads are fields that keep their value once written, while
// itemCount and itemId read the list at the time of the call. After items have moved, the two
// agree again only once the request is executed anew.
class CGameInventoryRequestImpl : public CGameInventoryRequest {
 public:
  bool execute() override;
  CUniqueId* characterId() override { return &mCharacterId; }
  // An input like sort: both start at 0, so a caller that wants either must set it before execute.
  uint8_t* collectGroupMoney() override { return &mCollectGroupMoney; }
  int32_t* gold() override { return &mGold; }
  int32_t* gems() override { return &mGems; }
  int16_t* equippedLoad() override { return &mEquippedLoad; }
  int16_t* equipCapacity() override { return &mEquipCapacity; }
  int16_t* carriedLoad() override { return &mCarriedLoad; }
  int16_t* carryCapacity() override { return &mCarryCapacity; }
  CUniqueId* homeAreaId() override { return &mHomeAreaId; }
  int32_t itemCount() override;
  // The null id past the end and for an empty place; a negative index leaves the out-argument as
  // it was.
  void itemId(int32_t index, CUniqueId* id) override;
  uint8_t* sort() override { return &mSort; }

 private:
  CUniqueId mCharacterId;
  CUniqueId mHomeAreaId;
  int32_t mGold = 0;
  int32_t mGems = 0;
  int16_t mEquippedLoad = 0;
  int16_t mEquipCapacity = 0;
  int16_t mCarriedLoad = 0;
  int16_t mCarryCapacity = 0;
  uint8_t mCollectGroupMoney = 0;
  uint8_t mSort = 0;
  // Borrowed in spite of the owning list type: this class has no destructor that would delete it.
  // Deleting it here would take the items with it.
  COwningPtrList<CGameItem>* mInventory = nullptr;
};

// The numbers come from a separate character that the request owns, so asking for them does not
// touch the real one. With no preview they are all 0, the same as for an unknown name.
class CGamePreviewEquipRequestImpl : public CGamePreviewEquipRequest {
 public:
  ~CGamePreviewEquipRequestImpl() override;
  bool execute() override;
  CUniqueId* characterId() override { return &mCharacterId; }
  CUniqueId* itemId() override { return &mItemId; }
  const char* failureText() override { return mFailureText; }
  void stat(const char* name, int16_t* base, int16_t* bonus) override;
  int16_t combatValue(const char* name) override;
  int32_t vital(const char* name, bool maximum) override;

 private:
  CUniqueId mItemId;
  CUniqueId mCharacterId;
  // Owned and deleted by the destructor, unlike the mCharacter of the other requests. It must
  // never be set to a character that the game holds.
  CGameCharacter* mPreview = nullptr;
  // Not freed by the request, so it may point only at text that lives elsewhere.
  const char* mFailureText = nullptr;
};

// The defaults ask for one item with no slot named; equipAll and the slot name have to be set
// before execute. Besides the bool of execute a caller can read a failure text, which the request
// does not own.
class CGameEquipItemRequestImpl : public CGameEquipItemRequest {
 public:
  bool execute() override;
  CUniqueId* characterId() override { return &mCharacterId; }
  CUniqueId* itemId() override { return &mItemId; }
  const char** bodySlotName() override { return &mBodySlotName; }
  uint8_t* equipAll() override { return &mEquipAll; }
  const char* failureText() override { return mFailureText; }

 private:
  CUniqueId mCharacterId;
  CUniqueId mItemId;
  const char* mBodySlotName = nullptr;
  const char* mFailureText = nullptr;
  uint8_t mEquipAll = 0;
};

// The same two ids as for equipping, but with neither a slot nor a failure text, so execute's bool
// is all a caller learns.
class CGameUnequipItemRequestImpl : public CGameUnequipItemRequest {
 public:
  bool execute() override;
  CUniqueId* characterId() override { return &mCharacterId; }
  CUniqueId* itemId() override { return &mItemId; }
  uint8_t* unequipAll() override { return &mUnequipAll; }

 private:
  CUniqueId mCharacterId;
  CUniqueId mItemId;
  uint8_t mUnequipAll = 0;
};

// Codes 14, 15 and 16: the same two fields.
template <class Base>
class CGameCharacterItemRequestImpl : public Base {
 public:
  // Has no general body: each alias below brings its own specialisation, and a further Base would
  // need one as well. Since Base differs, the three are separate types and each inherits its own
  // request code.
  bool execute() override;
  CUniqueId* characterId() override { return &mCharacterId; }
  CUniqueId* itemId() override { return &mItemId; }

 private:
  CUniqueId mCharacterId;
  CUniqueId mItemId;
};
using CGamePickItemRequestImpl = CGameCharacterItemRequestImpl<CGamePickItemRequest>;
using CGameDropItemRequestImpl = CGameCharacterItemRequestImpl<CGameDropItemRequest>;
using CGameUseItemRequestImpl = CGameCharacterItemRequestImpl<CGameUseItemRequest>;
// The specialisations must be declared before anything uses the classes, such as the factories
// that create them. Otherwise the compiler would instantiate the general member first, and the
// later specialisation would be ill-formed.
template <>
bool CGamePickItemRequestImpl::execute();
template <>
bool CGameDropItemRequestImpl::execute();
template <>
bool CGameUseItemRequestImpl::execute();

// The item is borrowed and the two text lists are the request's own. The texts are made when first
// asked for, so the item must still exist at that moment, not just during execute.
class CGameItemInfoRequestImpl : public CGameItemInfoRequest {
 public:
  ~CGameItemInfoRequestImpl() override;
  bool execute() override;
  CUniqueId* itemId() override { return &mItemId; }
  bool runeSocket() override;
  const char* details() override;
  const char* itemName() override;
  const char* comments() override;

 private:
  CUniqueId mItemId;
  CGameItem* mItem = nullptr;
  // Null until details is called, so a caller that wants just the name does not pay for building
  // the texts; mComments works the same way.
  CStringList* mDetails = nullptr;
  CStringList* mComments = nullptr;
};

// Inputs go in through addresses and the three results come out by value. The results are 0 before
// execute too, so an outcome of 0 means something only after it has run.
class CGameTradeRequestImpl : public CGameTradeRequest {
 public:
  bool execute() override;
  CUniqueId* sellerId() override { return &mSellerId; }
  CUniqueId* buyerId() override { return &mBuyerId; }
  CUniqueId* itemId() override { return &mItemId; }
  // Off by default, as is ignoreMoney, so a caller that wants to ask for the price must set this
  // before execute.
  uint8_t* priceOnly() override { return &mPriceOnly; }
  uint8_t* ignoreMoney() override { return &mIgnoreMoney; }
  int32_t priceInCoins() override { return mPriceInCoins; }
  int32_t priceInGems() override { return mPriceInGems; }
  int32_t outcome() override { return mOutcome; }

 private:
  CUniqueId mBuyerId;
  CUniqueId mSellerId;
  CUniqueId mItemId;
  uint8_t mIgnoreMoney = 0;
  uint8_t mPriceOnly = 0;
  int32_t mOutcome = 0;
  int32_t mPriceInCoins = 0;
  int32_t mPriceInGems = 0;
};

// ---- skills and affects ----

class CGamePerformActionRequestImpl : public CGamePerformActionRequest {
 public:
  bool execute() override;
  CUniqueId* actorId() override { return &mActorId; }
  CUniqueId* targetId() override { return &mTargetId; }
  const char** skillName() override { return &mSkillName; }
  int16_t* skillPosition() override { return &mSkillPosition; }

 private:
  CUniqueId mActorId;
  CUniqueId mTargetId;
  const char* mSkillName = nullptr;
  // An unset position is -1, since 0 can be a real one. CGameUsableSkillsRequestImpl answers the
  // same -1 for a missing entry.
  int16_t mSkillPosition = -1;
};

// The list is the request's own, so the names and flags read from it should be used before the
// request is deleted. Each index is checked against the list, and a miss answers null, false or
// -1.
class CGameUsableSkillsRequestImpl : public CGameUsableSkillsRequest {
 public:
  ~CGameUsableSkillsRequestImpl() override;
  bool execute() override;
  CUniqueId* characterId() override { return &mCharacterId; }
  // Hands out the address of an owned pointer. A caller that takes the list over must set the
  // field to null, or the destructor deletes the list under it; a list stored here is deleted with
  // the request.
  CCandidateList** usableSkillList() override { return &mList; }
  int32_t entryCount() override;
  const char* skillName(int32_t index) override;
  bool usable(int32_t index) override;
  int16_t skillPosition(int32_t index) override;
  int16_t targetType(int32_t index) override;

 private:
  CCandidateList* mList = nullptr;
  CUniqueId mCharacterId;
};

class CGameSkillListRequestImpl : public CGameSkillListRequest {
 public:
  bool execute() override;
  CUniqueId* characterId() override { return &mCharacterId; }
  CGameCharacter** character() override { return &mCharacter; }
  // On from the start, unlike the other switches, so a caller that does not want it must write 0
  // before execute.
  uint8_t* recomputeUsability() override { return &mRecompute; }
  int16_t skillCount() override;
  const char* skillName(int32_t index) override;
  int16_t skillLevel(int32_t index) override;
  int16_t levelAfterPractice(int32_t index) override;
  const char* school(int32_t index) override;
  int16_t skillKind(int32_t index) override;
  int16_t practicePoints() override;
  uint8_t usable(int32_t index) override;
  int16_t targetType(int32_t index) override;
  int16_t averageTimeCost(int32_t index) override;

 private:
  const CSkill* skillAt(int32_t index) const;

  CUniqueId mCharacterId;
  CGameCharacter* mCharacter = nullptr;
  uint8_t mRecompute = 1;
};

// The area's counterpart of the character affects: the set is the battle record's, with the same
// counting of active entries. Without a record activeAffect is false and writes nothing.
class CGameAreaAffectsRequestImpl : public CGameAreaAffectsRequest {
 public:
  bool execute() override;
  CUniqueId* areaId() override { return &mAreaId; }
  CGameBattle** battleRecord() override { return &mBattle; }
  // A stored figure that activeAffect does not consult, so it can lag behind the set as time
  // passes.
  int16_t* activeAffectCount() override { return &mActiveCount; }
  bool activeAffect(int32_t index, const char** name, int16_t* power, int16_t* minutes) override;

 private:
  CGameBattle* mBattle = nullptr;
  CUniqueId mAreaId;
  int16_t mActiveCount = 0;
};

// descriptionText makes nothing itself, unlike the item texts, so execute has to come first; until
// a list is there the answer is null. The text belongs to the request and ends with it.
class CGameSkillDescriptionRequestImpl : public CGameSkillDescriptionRequest {
 public:
  ~CGameSkillDescriptionRequestImpl() override;
  bool execute() override;
  const char** skillName() override { return &mSkillName; }
  const char* descriptionText() override;

 private:
  const char* mSkillName = nullptr;
  CStringList* mDescription = nullptr;
};

// Works like the skill description, with the list kept until the request is deleted, but takes a
// character id besides the name. Both inputs have to be set before execute.
class CGameAffectInfoRequestImpl : public CGameAffectInfoRequest {
 public:
  ~CGameAffectInfoRequestImpl() override;
  bool execute() override;
  const char** affectName() override { return &mAffectName; }
  CUniqueId* characterId() override { return &mCharacterId; }
  const char* informationText() override;

 private:
  const char* mAffectName = nullptr;
  CStringList* mInformation = nullptr;
  CUniqueId mCharacterId;
};

class CGameSkillUsabilityRequestImpl : public CGameSkillUsabilityRequest {
 public:
  ~CGameSkillUsabilityRequestImpl() override;
  bool execute() override;
  CUniqueId* characterId() override { return &mCharacterId; }
  const char** skillName() override { return &mSkillName; }
  // True before execute as well, because mUsable starts at 1; the answer counts only once execute
  // has run.
  bool usable() override { return mUsable != 0; }
  const char* failureText() override { return mFailureText; }

 private:
  const char* mSkillName = nullptr;
  // Not const, unlike the failure texts of the equip requests, because this one is the request's
  // own. It is released with std::free, so it may hold only null or memory from malloc or its kin,
  // never a literal or something made with new.
  char* mFailureText = nullptr;
  uint8_t mUsable = 1;
  CUniqueId mCharacterId;
};

// ---- groups and flow ----

class CGameCreateGroupRequestImpl : public CGameCreateGroupRequest {
 public:
  bool execute() override;
  CUniqueId* leaderId() override { return &mLeaderId; }
  CUniqueId* groupId() override { return &mGroupId; }

 private:
  CUniqueId mLeaderId;
  CUniqueId mGroupId;
};

// mJoin starts at 0, which means leaving, so a caller that wants to join must set it; forgetting
// it turns the request into its opposite.
class CGameModifyGroupRequestImpl : public CGameModifyGroupRequest {
 public:
  bool execute() override;
  CUniqueId* groupId() override { return &mGroupId; }
  CUniqueId* characterId() override { return &mCharacterId; }
  uint8_t* join() override { return &mJoin; }

 private:
  CUniqueId mCharacterId;
  CUniqueId mGroupId;
  uint8_t mJoin = 0;
};

class CGameDeleteGroupRequestImpl : public CGameDeleteGroupRequest {
 public:
  bool execute() override;
  CUniqueId* groupId() override { return &mGroupId; }

 private:
  CUniqueId mGroupId;
};

// Two answers have to be kept apart: the bool of execute and result(), which is false until
// something sets it. A caller that wants to know whether the interaction is possible or done reads
// result() after execute.
class CGameInteractRequestImpl : public CGameInteractRequest {
 public:
  bool execute() override;
  CUniqueId* actorId() override { return &mActorId; }
  CUniqueId* targetId() override { return &mTargetId; }
  int32_t* actorKind() override { return &mActorKind; }
  int32_t* targetKind() override { return &mTargetKind; }
  int32_t* mode() override { return &mMode; }
  uint8_t* testOnly() override { return &mTestOnly; }
  bool result() override { return mResult != 0; }

 private:
  CUniqueId mActorId;
  CUniqueId mTargetId;
  // Both sides start as ikEither, so a caller needs to name a kind only when it wants to narrow
  // that side down.
  int32_t mActorKind = ikEither;
  int32_t mTargetKind = ikEither;
  int32_t mMode = 0;
  uint8_t mTestOnly = 0;
  uint8_t mResult = 0;
};

// 43 and 44 read and write gameinfo.sav through the interface's file requests.
class CGameLoadRequestImpl : public CGameLoadRequest {
 public:
  // False when the file cannot be opened or is damaged; the game is then unchanged.
  bool execute() override;
  // Naming an area also ends the whole-game default, even when the id given is the null one. No
  // call turns it back, so loading the whole game afterwards takes a new request.
  void setArea(const CUniqueId& id) override {
    mAreaId = id;
    mWholeGame = 0;
  }
  // The flag must be read together with the id: while wholeGame is true no area has been set and
  // this id is just the initial one.
  const CUniqueId& areaId() const { return mAreaId; }
  bool wholeGame() const { return mWholeGame != 0; }

 private:
  CUniqueId mAreaId;
  uint8_t mWholeGame = 1;
};

class CGameSaveRequestImpl : public CGameSaveRequest {
 public:
  // False when the file cannot be opened or not every byte went out; the objects
  // then stay in the game even when they were to be released.
  bool execute() override;
  // As for loading, any id given here switches from the whole game to one area for good, so the
  // choice lies in whether this is called and not in the id's value.
  void setArea(const CUniqueId& id) override {
    mAreaId = id;
    mWholeGame = 0;
  }
  // Off by default, so a plain save keeps the objects in the game; it has to be set before
  // execute.
  uint8_t* releaseAfterSaving() override { return &mRelease; }
  const CUniqueId& areaId() const { return mAreaId; }
  bool wholeGame() const { return mWholeGame != 0; }

 private:
  CUniqueId mAreaId;
  uint8_t mWholeGame = 1;
  uint8_t mRelease = 0;
};

// A request that is told nothing starts camping, because mStart begins as 1; ending it needs
// setStart(false) before execute.
class CGameCampingRequestImpl : public CGameCampingRequest {
 public:
  bool execute() override;
  void setStart(bool start) override { mStart = start ? 1 : 0; }
  void setCharacter(const CUniqueId& id) override { mCharacterId = id; }
  bool start() const { return mStart != 0; }

 private:
  uint8_t mStart = 1;
  CUniqueId mCharacterId;
};

class CGameFleeRequestImpl : public CGameFleeRequest {
 public:
  bool execute() override;
  // Can be set but not taken back: once asked, the request stays a question for its whole life.
  void ask() override { mConfirm = 1; }
  // Must come before groupCount and groupId, which read the record found here. A second call
  // replaces both the id and the record.
  void setArea(const CUniqueId& id) override;
  int32_t groupCount() override;
  void groupId(int32_t index, CUniqueId* id) override;
  bool confirms() const { return mConfirm != 0; }

 private:
  uint8_t mConfirm = 0;
  CUniqueId mAreaId;
  // Found by setArea and not refreshed afterwards, so the request must not be used once that
  // record is deleted. The groups themselves are read live from it.
  CGameBattle* mBattle = nullptr;
};

// The list is the game manager's, made at the first execute.
class CGameApprenticeListRequestImpl : public CGameApprenticeListRequest {
 public:
  // The request has no fields of its own. Its accessors share one list that the manager keeps once
  // it is made, so an index means the same apprentice in a later request as in this one.
  bool execute() override;
  int32_t count() override;
  const char* modelName(int32_t index) override;
  const char* displayName(int32_t index) override;
  const char* raceName(int32_t index) override;
  const char* className(int32_t index) override;
  bool colour(int32_t index, uint8_t* red, uint8_t* green, uint8_t* blue) override;
};

// The values read the current score board; a category is a rubric of the ranks.
class CGameScoreInfoRequestImpl : public CGameScoreInfoRequest {
 public:
  // One empty description per category of this moment.
  CGameScoreInfoRequestImpl();
  ~CGameScoreInfoRequestImpl() override;
  // Nothing to prepare: the accessors go to the score board themselves, so the values are those of
  // the moment of asking and may differ between two calls.
  bool execute() override { return true; }
  int32_t categoryCount() override;
  const char* categoryName(int32_t index) override;
  const char* rankTitle(int32_t index) override;
  // Made on first use and kept by the request.
  const char* description(int32_t index) override;
  // -1 below the first rank or without a board.
  int32_t rankIndex(int32_t index) override;
  int32_t categoryScore(int32_t index) override;
  int32_t scorePercent() override;
  int32_t difficultyIndex() override;

 private:
  char** mDescriptions = nullptr;
  // The size of mDescriptions as made by the constructor. It is kept apart from categoryCount,
  // which follows the current board, so the array is never measured by a board that came later.
  int32_t mDescriptionCount = 0;
};

// The race is found by name, so the name has to be set before execute; the models and classes are
// then asked by index.
class CGameRaceInfoRequestImpl : public CGameRaceInfoRequest {
 public:
  ~CGameRaceInfoRequestImpl() override;
  bool execute() override;
  const char** raceName() override { return &mRaceName; }
  int32_t modelCount() override;
  const char* modelName(int32_t index) override;
  int32_t classCount() override;
  const char* className(int32_t index) override;
  // -1 until a race is found.
  int32_t raceIndex() const { return mRaceIndex; }

 private:
  const CRaceDefinition* race() const;

  const char* mRaceName = nullptr;
  // An index and not a pointer, with -1 for none because 0 is a valid place.
  int32_t mRaceIndex = -1;
  CStringList* mModels = nullptr;
};

// No execute of its own: the bus offers it to the services, which all decline. The
// values read the game's quest list; status and time left bring the quest up to
// date first. An index outside the list answers the defaults.
class CGameQuestListRequestImpl : public CGameQuestListRequest {
 public:
  // An index holds only as long as the list stays the same, and the time check of CGameProgress
  // deletes quests that run out. Read the count and the values in one go instead of keeping an
  // index across rounds.
  int32_t questCount() override;
  const char* kindName(int32_t index) override;
  // The giver's name, else the quest's "giver (at area)" text.
  const char* questorName(int32_t index) override;
  // Since this brings the quest up to date, asking it before the plain values lets them all
  // describe the same state.
  int32_t status(int32_t index) override;
  // The reward in gold.
  int32_t reward(int32_t index) override;
  int32_t timeLeft(int32_t index) override;
  const char* destinationAreaName(int32_t index) override;
  const char* taskText(int32_t index) override;
};

// Loads the new-game data unless they were loaded before; true either way.
class CGameEnsureLoadedRequestImpl : public CGameEnsureLoadedRequest {
 public:
  bool execute() override;
};

// ---- registering ----

// Registers one factory per game request code with the service, in the game's
// order: 1, 2, 10, 9, 3, 4, 5, 6, 7, 11, 21, 8, 20, 12, 13, 14, 15, 16, 18, 19, 22,
// 24, 25, 26, 28, 29, 30, 40, 44, 43, 45, 46, 47, 48, 49, 50, 51, 52, 53, 56, 58.
void registerGameRequests(CService& service);
