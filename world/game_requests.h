// The game requests, at their interface level: each class has
// only its accessor operations, so a sender (the World, the AI, the interface)
// depends on this header alone and links nothing of the game service, whose implementation classes derive from these.
//
// A sender creates a request by its code on the bus (createGameRequest: null while
// no service makes the code), writes its inputs through the field accessors, which
// return the fields' addresses, executes it, reads its outputs and deletes it. Value
// accessors compute an answer from what execute found; they are read after a
// successful execute, and answer their defaults after a failed one. A value that
// takes an index answers its default for an index below 0 or at or past its count,
// and leaves its out-arguments untouched.
//
// Accessors stand in the order of their slots. Ids start null; texts are 8-bit
// strings that the caller owns unless a request says otherwise; Booleans are one
// byte.
//
// Sections: ---- codes ----, ---- creating ----, then one per request.
#pragma once

#include <cstdint>

#include "core/service_bus.h"
#include "core/unique_id.h"

class CCandidateList;
class CGameBattle;
class CGameCharacter;

// ---- codes ----

enum : uint32_t {
  rtGameCreateCharacter = 1,
  rtGameDeleteCharacter = 2,
  rtGameCreateItem = 3,
  rtGameCharacterVitals = 4,
  rtGameExperience = 5,
  rtGameCharacterStats = 6,
  rtGameCharacterResists = 7,
  rtGameCharacterAffects = 8,
  rtGameInventory = 9,
  rtGameRaiseStat = 10,
  rtGamePreviewEquip = 11,
  rtGameEquipItem = 12,
  rtGameUnequipItem = 13,
  rtGamePickItem = 14,
  rtGameDropItem = 15,
  rtGameUseItem = 16,
  rtGameItemInfo = 18,
  rtGamePerformAction = 19,
  rtGameUsableSkills = 20,
  rtGameSkillList = 21,
  rtGameCharacterBattle = 22,
  rtGameCreateGroup = 24,
  rtGameModifyGroup = 25,
  rtGameDeleteGroup = 26,
  rtGameAreaAffects = 28,
  rtGameInteract = 29,
  rtGameTrade = 30,
  rtGameCharacterCreatedNotice = 40,
  rtGameLoad = 43,
  rtGameSave = 44,
  rtGameCamping = 45,
  rtGameFlee = 46,
  rtGameApprenticeList = 47,
  rtGameScoreInfo = 48,
  rtGameRaceInfo = 49,
  rtGameSkillDescription = 50,
  rtGameAffectInfo = 51,
  rtGameQuestList = 52,
  rtGameAutoControl = 53,
  rtGameEnsureLoaded = 56,
  rtGameSkillUsability = 58,
};

// ---- creating ----

// The request of T's code from the bus, as T; null when no service makes the code,
// or when the one that does makes another type (that request is deleted).
template <class T>
T* createGameRequest() {
  CBusRequest* request = gServiceBus ? gServiceBus->createRequest(T::kType) : nullptr;
  T* typed = dynamic_cast<T*>(request);
  if (request && !typed) delete request;
  return typed;
}

// ---- 1 CGameCreateCharacterRequest ----

// Creates the game character of the id; false when the race or class is not found.
// After success the race and class names point at the game's own names, valid until
// the request is deleted.
class CGameCreateCharacterRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameCreateCharacter;

  virtual CUniqueId* id() = 0;
  virtual const char** raceName() = 0;
  virtual const char** className() = 0;
  // "Master", "Apprentice", "NPC" or "Traveller".
  virtual const char** characterTypeName() = 0;
  // Default 1.
  virtual int32_t* level() = 0;
  // ALIAS of a character template; may be null or empty.
  virtual const char** characterTemplateAlias() = 0;
  virtual const char** displayName() = 0;

 protected:
  CGameCreateCharacterRequest() : CBusRequest(kType) {}
};

// ---- 2 CGameDeleteCharacterRequest ----

class CGameDeleteCharacterRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameDeleteCharacter;

  virtual CUniqueId* id() = 0;

 protected:
  CGameDeleteCharacterRequest() : CBusRequest(kType) {}
};

// ---- 3 CGameCreateItemRequest ----

class CGameCreateItemRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameCreateItem;

  // In and out: null asks for a new id, which comes back here.
  virtual CUniqueId* id() = 0;
  // Default 1.
  virtual int32_t* level() = 0;
  virtual const char** itemTemplateName() = 0;

 protected:
  CGameCreateItemRequest() : CBusRequest(kType) {}
};

// ---- 4 CGameCharacterVitalsRequest ----

// Fails when no game character has the id.
class CGameCharacterVitalsRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameCharacterVitals;

  virtual CUniqueId* characterId() = 0;
  // "HP", "MANA", "STAMINA" or "TIME" in any case; the maximum or the current
  // value; 0 without a character or for another name.
  virtual int32_t vital(const char* name, bool maximum) = 0;

 protected:
  CGameCharacterVitalsRequest() : CBusRequest(kType) {}
};

// ---- 5 CGameExperienceRequest ----

class CGameExperienceRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameExperience;

  virtual CUniqueId* characterId() = 0;
  virtual int32_t* level() = 0;
  virtual int32_t* experience() = 0;
  virtual int32_t* levelStart() = 0;
  virtual int32_t* nextLevel() = 0;
  // (experience - level start) * 100 / (next level - level start).
  virtual int16_t progress() = 0;

 protected:
  CGameExperienceRequest() : CBusRequest(kType) {}
};

// ---- 6 CGameCharacterStatsRequest ----

class CGameCharacterStatsRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameCharacterStats;

  virtual CUniqueId* characterId() = 0;
  virtual CGameCharacter** character() = 0;
  // Str, Int, Wis, Dex, Agi, Con, Cha or Lck in any case: the base and the bonus
  // part; both 0 without a character or for another name.
  virtual void stat(const char* name, int16_t* base, int16_t* bonus) = 0;
  // DEF, MDEF, ATK or MATK in any case; 0 for another name.
  virtual int16_t combatValue(const char* name) = 0;
  virtual int32_t unspentStatPoints() = 0;

 protected:
  CGameCharacterStatsRequest() : CBusRequest(kType) {}
};

// ---- 7 CGameCharacterResistsRequest ----

class CGameCharacterResistsRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameCharacterResists;

  virtual CUniqueId* characterId() = 0;
  virtual CGameCharacter** character() = 0;
  // Always 18.
  virtual int32_t resistCount() = 0;
  virtual int16_t resist(int32_t index) = 0;
  // Null without a character.
  virtual const char* damageTypeName(int32_t index) = 0;

 protected:
  CGameCharacterResistsRequest() : CBusRequest(kType) {}
};

// ---- 8 CGameCharacterAffectsRequest ----

class CGameCharacterAffectsRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameCharacterAffects;

  virtual CUniqueId* characterId() = 0;
  virtual CGameCharacter** character() = 0;
  virtual int16_t* activeAffectCount() = 0;
  // The index counts the active affects only: the affect's name, power and the
  // remaining whole minutes, negated for an inherent affect or one of an item.
  // False, and nothing written, when there is no such affect.
  virtual bool activeAffect(int32_t index, const char** name, int16_t* power, int16_t* minutes) = 0;

 protected:
  CGameCharacterAffectsRequest() : CBusRequest(kType) {}
};

// ---- 9 CGameInventoryRequest ----

class CGameInventoryRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameInventory;

  virtual CUniqueId* characterId() = 0;
  // Default false.
  virtual uint8_t* collectGroupMoney() = 0;
  virtual int32_t* gold() = 0;
  virtual int32_t* gems() = 0;
  virtual int16_t* equippedLoad() = 0;
  virtual int16_t* equipCapacity() = 0;
  virtual int16_t* carriedLoad() = 0;
  virtual int16_t* carryCapacity() = 0;
  // Null when the character has no home.
  virtual CUniqueId* homeAreaId() = 0;
  // 0 without an inventory.
  virtual int32_t itemCount() = 0;
  // The id of the item at that place; the null id past the end.
  virtual void itemId(int32_t index, CUniqueId* id) = 0;
  // Default false.
  virtual uint8_t* sort() = 0;

 protected:
  CGameInventoryRequest() : CBusRequest(kType) {}
};

// ---- 10 CGameRaiseStatRequest ----

class CGameRaiseStatRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameRaiseStat;

  // Default 0: 0 raises a stat, 1 a skill.
  virtual int32_t* mode() = 0;
  virtual CUniqueId* characterId() = 0;
  virtual const char** skillName() = 0;
  virtual const char** statName() = 0;

 protected:
  CGameRaiseStatRequest() : CBusRequest(kType) {}
};

// ---- 11 CGamePreviewEquipRequest ----

// The values read a copy of the character wearing the item, which the request owns.
class CGamePreviewEquipRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGamePreviewEquip;

  virtual CUniqueId* characterId() = 0;
  virtual CUniqueId* itemId() = 0;
  // Null when the item can be worn; not owned.
  virtual const char* failureText() = 0;
  // As the stats request's stat and combat value and the vitals request's vital.
  virtual void stat(const char* name, int16_t* base, int16_t* bonus) = 0;
  virtual int16_t combatValue(const char* name) = 0;
  virtual int32_t vital(const char* name, bool maximum) = 0;

 protected:
  CGamePreviewEquipRequest() : CBusRequest(kType) {}
};

// ---- 12 CGameEquipItemRequest ----

// Fails for an unknown character, a null item id or a slot name that names no body
// slot. With equip all only the character id is used.
class CGameEquipItemRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameEquipItem;

  virtual CUniqueId* characterId() = 0;
  virtual CUniqueId* itemId() = 0;
  // A name of the game's body slot table.
  virtual const char** bodySlotName() = 0;
  // Default false.
  virtual uint8_t* equipAll() = 0;
  // Why the item could not be worn; null on success; not owned. A pointer does not
  // fit the reserved slot's 32-bit word, so it has an accessor of its own.
  virtual const char* failureText() = 0;

 protected:
  CGameEquipItemRequest() : CBusRequest(kType) {}
};

// ---- 13 CGameUnequipItemRequest ----

class CGameUnequipItemRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameUnequipItem;

  virtual CUniqueId* characterId() = 0;
  virtual CUniqueId* itemId() = 0;
  // Default false.
  virtual uint8_t* unequipAll() = 0;

 protected:
  CGameUnequipItemRequest() : CBusRequest(kType) {}
};

// ---- 14, 15, 16 a character and an item ----

class CGameCharacterItemRequest : public CBusRequest {
 public:
  virtual CUniqueId* characterId() = 0;
  virtual CUniqueId* itemId() = 0;

 protected:
  using CBusRequest::CBusRequest;
};

// Fails when the game refuses the item.
class CGamePickItemRequest : public CGameCharacterItemRequest {
 public:
  static constexpr uint32_t kType = rtGamePickItem;

 protected:
  CGamePickItemRequest() : CGameCharacterItemRequest(kType) {}
};

class CGameDropItemRequest : public CGameCharacterItemRequest {
 public:
  static constexpr uint32_t kType = rtGameDropItem;

 protected:
  CGameDropItemRequest() : CGameCharacterItemRequest(kType) {}
};

class CGameUseItemRequest : public CGameCharacterItemRequest {
 public:
  static constexpr uint32_t kType = rtGameUseItem;

 protected:
  CGameUseItemRequest() : CGameCharacterItemRequest(kType) {}
};

// ---- 18 CGameItemInfoRequest ----

// The texts belong to the request.
class CGameItemInfoRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameItemInfo;

  virtual CUniqueId* itemId() = 0;
  // A wearable item's rune socket; false otherwise.
  virtual bool runeSocket() = 0;
  // Null without an item.
  virtual const char* details() = 0;
  virtual const char* itemName() = 0;
  virtual const char* comments() = 0;

 protected:
  CGameItemInfoRequest() : CBusRequest(kType) {}
};

// ---- 19 CGamePerformActionRequest ----

class CGamePerformActionRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGamePerformAction;

  virtual CUniqueId* actorId() = 0;
  // Null: the actor itself.
  virtual CUniqueId* targetId() = 0;
  // Used when the skill position is -1.
  virtual const char** skillName() = 0;
  // The place in the actor's skill set; default -1.
  virtual int16_t* skillPosition() = 0;

 protected:
  CGamePerformActionRequest() : CBusRequest(kType) {}
};

// ---- 20 CGameUsableSkillsRequest ----

// The list and its entries belong to the request.
class CGameUsableSkillsRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameUsableSkills;

  virtual CUniqueId* characterId() = 0;
  virtual CCandidateList** usableSkillList() = 0;
  // 0 without a list.
  virtual int32_t entryCount() = 0;
  virtual const char* skillName(int32_t index) = 0;
  virtual bool usable(int32_t index) = 0;
  // -1 without a list.
  virtual int16_t skillPosition(int32_t index) = 0;
  // 0 Group, 1 Single, 2 Item, 3 None; -1 without a list.
  virtual int16_t targetType(int32_t index) = 0;

 protected:
  CGameUsableSkillsRequest() : CBusRequest(kType) {}
};

// ---- 21 CGameSkillListRequest ----

// A null character id lists the whole skill catalogue and always succeeds.
class CGameSkillListRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameSkillList;

  virtual CUniqueId* characterId() = 0;
  virtual CGameCharacter** character() = 0;
  // Default true.
  virtual uint8_t* recomputeUsability() = 0;
  // The values below take an index below the count.
  virtual int16_t skillCount() = 0;
  virtual const char* skillName(int32_t index) = 0;
  // 0 for the catalogue.
  virtual int16_t skillLevel(int32_t index) = 0;
  virtual int16_t levelAfterPractice(int32_t index) = 0;
  virtual const char* school(int32_t index) = 0;
  // 0 BASICMAGIC, 1 SUMMON, 2 WEAPON, 3 WEAPONATTACK, 4 IMPROVEMENT.
  virtual int16_t skillKind(int32_t index) = 0;
  virtual int16_t practicePoints() = 0;
  virtual uint8_t usable(int32_t index) = 0;
  virtual int16_t targetType(int32_t index) = 0;
  virtual int16_t averageTimeCost(int32_t index) = 0;

 protected:
  CGameSkillListRequest() : CBusRequest(kType) {}
};

// ---- 22 CGameCharacterBattleRequest ----

class CGameCharacterBattleRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameCharacterBattle;

  virtual CUniqueId* characterId() = 0;
  // The battle record of the character's area; null for none; not owned.
  virtual CGameBattle** battleRecord() = 0;

 protected:
  CGameCharacterBattleRequest() : CBusRequest(kType) {}
};

// ---- 24 CGameCreateGroupRequest, 25 CGameModifyGroupRequest, 26 CGameDeleteGroupRequest ----

class CGameCreateGroupRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameCreateGroup;

  // May be null.
  virtual CUniqueId* leaderId() = 0;
  // In and out: after execute the group made or found.
  virtual CUniqueId* groupId() = 0;

 protected:
  CGameCreateGroupRequest() : CBusRequest(kType) {}
};

class CGameModifyGroupRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameModifyGroup;

  virtual CUniqueId* groupId() = 0;
  virtual CUniqueId* characterId() = 0;
  // True joins, false leaves.
  virtual uint8_t* join() = 0;

 protected:
  CGameModifyGroupRequest() : CBusRequest(kType) {}
};

class CGameDeleteGroupRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameDeleteGroup;

  virtual CUniqueId* groupId() = 0;

 protected:
  CGameDeleteGroupRequest() : CBusRequest(kType) {}
};

// ---- 28 CGameAreaAffectsRequest ----

class CGameAreaAffectsRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameAreaAffects;

  virtual CUniqueId* areaId() = 0;
  virtual CGameBattle** battleRecord() = 0;
  virtual int16_t* activeAffectCount() = 0;
  // As the character affects request's, over the area affects.
  virtual bool activeAffect(int32_t index, const char** name, int16_t* power, int16_t* minutes) = 0;

 protected:
  CGameAreaAffectsRequest() : CBusRequest(kType) {}
};

// ---- 29 CGameInteractRequest ----

// Kinds: 0 character, 1 item, 2 either (a character first). Fails when either id
// does not resolve; success with a true result means the game handled it.
class CGameInteractRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameInteract;
  enum : int32_t { ikCharacter = 0, ikItem = 1, ikEither = 2 };

  virtual CUniqueId* actorId() = 0;
  virtual CUniqueId* targetId() = 0;
  // In and out, default 2: after execute the kind that was found.
  virtual int32_t* actorKind() = 0;
  virtual int32_t* targetKind() = 0;
  // Default 0.
  virtual int32_t* mode() = 0;
  // Default false.
  virtual uint8_t* testOnly() = 0;
  virtual bool result() = 0;

 protected:
  CGameInteractRequest() : CBusRequest(kType) {}
};

// ---- 30 CGameTradeRequest ----

class CGameTradeRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameTrade;

  // The character whose inventory holds the item.
  virtual CUniqueId* sellerId() = 0;
  virtual CUniqueId* buyerId() = 0;
  virtual CUniqueId* itemId() = 0;
  // Both default false.
  virtual uint8_t* priceOnly() = 0;
  virtual uint8_t* ignoreMoney() = 0;
  virtual int32_t priceInCoins() = 0;
  virtual int32_t priceInGems() = 0;
  // 0 done, 1 refused, 2 the buyer cannot pay, 3 done and delivered to the buyer's home.
  virtual int32_t outcome() = 0;

 protected:
  CGameTradeRequest() : CBusRequest(kType) {}
};

// ---- 40 CGameCharacterCreatedNoticeRequest ----

class CGameCharacterCreatedNoticeRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameCharacterCreatedNotice;

  virtual CGameCharacter** character() = 0;

 protected:
  CGameCharacterCreatedNoticeRequest() : CBusRequest(kType) {}
};

// ---- 43 CGameLoadRequest, 44 CGameSaveRequest ----

class CGameLoadRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameLoad;

  // Stores the area's id (null: the part that lies in no area) and clears whole game.
  virtual void setArea(const CUniqueId& id) = 0;

 protected:
  CGameLoadRequest() : CBusRequest(kType) {}
};

class CGameSaveRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameSave;

  virtual void setArea(const CUniqueId& id) = 0;
  // Default false.
  virtual uint8_t* releaseAfterSaving() = 0;

 protected:
  CGameSaveRequest() : CBusRequest(kType) {}
};

// ---- 45 CGameCampingRequest ----

class CGameCampingRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameCamping;

  // Default true: true starts camping, false ends it.
  virtual void setStart(bool start) = 0;
  virtual void setCharacter(const CUniqueId& id) = 0;

 protected:
  CGameCampingRequest() : CBusRequest(kType) {}
};

// ---- 46 CGameFleeRequest ----

class CGameFleeRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameFlee;

  // Sets confirm and flee.
  virtual void ask() = 0;
  // Stores the id and looks up that area's battle record without loading the area.
  virtual void setArea(const CUniqueId& id) = 0;
  // 0 without a battle record.
  virtual int32_t groupCount() = 0;
  // The index is below the group count; the null id without a battle record.
  virtual void groupId(int32_t index, CUniqueId* id) = 0;

 protected:
  CGameFleeRequest() : CBusRequest(kType) {}
};

// ---- 47 CGameApprenticeListRequest ----

// Reads the game service's list of apprentice templates.
class CGameApprenticeListRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameApprenticeList;

  virtual int32_t count() = 0;
  virtual const char* modelName(int32_t index) = 0;
  // The name of the template's level-1 entry, else its ALIAS.
  virtual const char* displayName(int32_t index) = 0;
  virtual const char* raceName(int32_t index) = 0;
  virtual const char* className(int32_t index) = 0;
  // From the template's level-1 entry; false when it has none.
  virtual bool colour(int32_t index, uint8_t* red, uint8_t* green, uint8_t* blue) = 0;

 protected:
  CGameApprenticeListRequest() : CBusRequest(kType) {}
};

// ---- 48 CGameScoreInfoRequest ----

// The descriptions belong to the request.
class CGameScoreInfoRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameScoreInfo;

  virtual int32_t categoryCount() = 0;
  virtual const char* categoryName(int32_t index) = 0;
  // "Unknown" when the score reaches no rank.
  virtual const char* rankTitle(int32_t index) = 0;
  virtual const char* description(int32_t index) = 0;
  virtual int32_t rankIndex(int32_t index) = 0;
  virtual int32_t categoryScore(int32_t index) = 0;
  // The current difficulty's ScorePercent.
  virtual int32_t scorePercent() = 0;
  virtual int32_t difficultyIndex() = 0;

 protected:
  CGameScoreInfoRequest() : CBusRequest(kType) {}
};

// ---- 49 CGameRaceInfoRequest ----

// The values hold only after a successful execute.
class CGameRaceInfoRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameRaceInfo;

  virtual const char** raceName() = 0;
  virtual int32_t modelCount() = 0;
  virtual const char* modelName(int32_t index) = 0;
  virtual int32_t classCount() = 0;
  virtual const char* className(int32_t index) = 0;

 protected:
  CGameRaceInfoRequest() : CBusRequest(kType) {}
};

// ---- 50 CGameSkillDescriptionRequest, 51 CGameAffectInfoRequest ----

class CGameSkillDescriptionRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameSkillDescription;

  virtual const char** skillName() = 0;
  // Owned by the request; null when there is none.
  virtual const char* descriptionText() = 0;

 protected:
  CGameSkillDescriptionRequest() : CBusRequest(kType) {}
};

class CGameAffectInfoRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameAffectInfo;

  virtual const char** affectName() = 0;
  virtual CUniqueId* characterId() = 0;
  // Owned by the request; null when there is none.
  virtual const char* informationText() = 0;

 protected:
  CGameAffectInfoRequest() : CBusRequest(kType) {}
};

// ---- 52 CGameQuestListRequest ----

// Executing it answers false; the values read the game's quest list directly.
class CGameQuestListRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameQuestList;

  virtual int32_t questCount() = 0;
  // "Slayer", "Tomb rider", "Purification", "Lost item", else "Unknown quest".
  virtual const char* kindName(int32_t index) = 0;
  virtual const char* questorName(int32_t index) = 0;
  virtual int32_t status(int32_t index) = 0;
  virtual int32_t reward(int32_t index) = 0;
  // Game ms to the deadline.
  virtual int32_t timeLeft(int32_t index) = 0;
  virtual const char* destinationAreaName(int32_t index) = 0;
  virtual const char* taskText(int32_t index) = 0;

 protected:
  CGameQuestListRequest() : CBusRequest(kType) {}
};

// ---- 53 CGameAutoControlRequest ----

// Fails when no game character has the id.
class CGameAutoControlRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameAutoControl;

  virtual CUniqueId* characterId() = 0;
  // Stores the value and sets the set flag, so that execute writes it.
  virtual void setAutomatic(bool automatic) = 0;
  virtual bool isAutomatic() = 0;
  virtual bool isFixed() = 0;

 protected:
  CGameAutoControlRequest() : CBusRequest(kType) {}
};

// ---- 56 CGameEnsureLoadedRequest ----

class CGameEnsureLoadedRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameEnsureLoaded;

 protected:
  CGameEnsureLoadedRequest() : CBusRequest(kType) {}
};

// ---- 58 CGameSkillUsabilityRequest ----

class CGameSkillUsabilityRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtGameSkillUsability;

  virtual CUniqueId* characterId() = 0;
  virtual const char** skillName() = 0;
  // Default true.
  virtual bool usable() = 0;
  // Why the skill cannot be used; owned by the request.
  virtual const char* failureText() = 0;

 protected:
  CGameSkillUsabilityRequest() : CBusRequest(kType) {}
};
