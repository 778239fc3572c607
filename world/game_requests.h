// The game requests that the World sends, at their interface level: each class has
// only its accessor operations, so a sender depends on this header alone and links
// nothing of the game service, whose implementation classes derive from these.
//
// A sender creates a request by its code on the bus (createGameRequest: null while
// no service makes the code), writes its inputs through the field accessors, which
// return the fields' addresses, executes it, reads its outputs and deletes it. Value
// accessors compute an answer from what execute found; they are read after a
// successful execute, and answer their defaults after a failed one.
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

class CGameCharacter;

// ---- codes ----

enum : uint32_t {
  rtGameCreateCharacter = 1,
  rtGameDeleteCharacter = 2,
  rtGameCreateItem = 3,
  rtGameCharacterVitals = 4,
  rtGameExperience = 5,
  rtGameInventory = 9,
  rtGameEquipItem = 12,
  rtGameUnequipItem = 13,
  rtGamePickItem = 14,
  rtGameDropItem = 15,
  rtGameUseItem = 16,
  rtGamePerformAction = 19,
  rtGameSkillList = 21,
  rtGameInteract = 29,
  rtGameTrade = 30,
  rtGameLoad = 43,
  rtGameSave = 44,
  rtGameFlee = 46,
  rtGameAutoControl = 53,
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
