// The World requests, at their interface level: each class has only its accessor
// operations, so a sender (the game service, the rules, the battle turns) depends on
// this header alone and links nothing of the World service, whose request classes
// derive from these and which registers their factories.
//
// A sender creates a request by its code on the bus (createWorldRequest: null while
// no service makes the code), writes its inputs through the field accessors, which
// return the fields' addresses, executes it, reads its outputs and deletes it. Value
// accessors answer from what execute found and are read after a successful execute;
// read after a failed one, or with an index out of range, they give a null id, a
// null name, 0, or -1 for a nearby entry's path length.
//
// Accessors stand in the order of their slots, after the four of CBusRequest. Ids
// start null, names null, numbers 0 unless a field says otherwise; texts are 8-bit
// strings that the sender owns and keeps alive until it deletes the request.
//
// Sections: ---- codes ----, ---- creating ----, ---- characters and parties ----,
// ---- objects ----, ---- areas, clock, journal and queries ----; inside, one per
// request.
#pragma once

#include <cstdint>

#include "core/service_bus.h"
#include "core/unique_id.h"

// ---- codes ----

enum : uint32_t {
  rtWorldCreateCharacter = 4099,
  rtWorldAlterCharacter = 4100,
  rtWorldDeleteCharacter = 4101,
  rtWorldPlaceCharacter = 4102,
  rtWorldRemoveCharacter = 4103,
  rtWorldCreateObject = 4104,
  rtWorldDeleteObject = 4105,
  rtWorldPlaceObject = 4106,
  rtWorldRemoveObject = 4107,
  rtWorldPickObject = 4108,
  rtWorldEquipObject = 4110,
  rtWorldUnequipObject = 4111,
  rtWorldDropObject = 4113,
  rtWorldLocateCharacter = 4114,
  rtWorldLocateObject = 4115,
  rtWorldListInventory = 4116,
  rtWorldCharacterAction = 4118,
  rtWorldListNearby = 4119,
  rtWorldCreateParty = 4121,
  rtWorldDeleteParty = 4122,
  rtWorldAddPartyMember = 4123,
  rtWorldRemovePartyMember = 4124,
  rtWorldSetPartyLeader = 4125,
  rtWorldListItems = 4130,
  rtWorldLoadArea = 4132,
  rtWorldControlClock = 4133,
  rtWorldAreaInfo = 4136,
  rtWorldMoveParty = 4138,
  rtWorldCharacterActivity = 4140,
  rtWorldAddJournalEntry = 4141,
};

// ---- creating ----

// The request of T's code from the bus, as T; null when no service makes the code,
// or when the one that does makes another type (that request is deleted).
template <class T>
T* createWorldRequest() {
  CBusRequest* request = gServiceBus ? gServiceBus->createRequest(T::kType) : nullptr;
  T* typed = dynamic_cast<T*>(request);
  if (request && !typed) delete request;
  return typed;
}

// ---- characters and parties ----
// The game side mirrors its characters and groups in the world with these; every
// character is looked up by id among the characters outside areas and in every area.

// ---- 4099 CWorldCreateCharacterRequest ----

// A character of a class for a game character the game has already made: no game
// character is asked for and no event is sent.
class CWorldCreateCharacterRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtWorldCreateCharacter;

  // "Apprentice", "Master", "NPC" or "Traveller".
  virtual const char** className() = 0;
  // In and out: null makes a new id, written back.
  virtual CUniqueId* id() = 0;
  virtual const char** identifierName() = 0;
  virtual const char** displayName() = 0;
  // 1 by default.
  virtual uint8_t* level() = 0;
  virtual const char** modelName() = 0;
  virtual const char** raceName() = 0;
  virtual const char** jobName() = 0;
  // Gives the character its own colour.
  virtual void setColor(uint8_t red, uint8_t green, uint8_t blue) = 0;
  // 1: drawn at half opacity.
  virtual uint8_t* translucent() = 0;

 protected:
  CWorldCreateCharacterRequest() : CBusRequest(kType) {}
};

// ---- 4100 CWorldAlterCharacterRequest ----

// A new display name (null keeps it), colour and translucency. Without setColor the
// character loses its colour; without translucent it is drawn opaque.
class CWorldAlterCharacterRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtWorldAlterCharacter;

  virtual CUniqueId* characterId() = 0;
  virtual const char** displayName() = 0;
  virtual void setColor(uint8_t red, uint8_t green, uint8_t blue) = 0;
  virtual uint8_t* translucent() = 0;

 protected:
  CWorldAlterCharacterRequest() : CBusRequest(kType) {}
};

// ---- 4101 CWorldDeleteCharacterRequest ----

// Takes the character off its area and deletes it without telling the game.
class CWorldDeleteCharacterRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtWorldDeleteCharacter;

  virtual CUniqueId* characterId() = 0;

 protected:
  CWorldDeleteCharacterRequest() : CBusRequest(kType) {}
};

// ---- 4102 CWorldPlaceCharacterRequest ----

// Places a character next to another, inside an exit's rectangle of an area, or on
// a free cell of a rectangle of the area.
class CWorldPlaceCharacterRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtWorldPlaceCharacter;

  virtual CUniqueId* characterId() = 0;
  // When set: next to this character.
  virtual CUniqueId* nearCharacterId() = 0;
  virtual CUniqueId* areaId() = 0;
  // When set: inside this exit's rectangle.
  virtual const char** exitName() = 0;
  // The rectangle form; the rows default to 255.
  virtual uint8_t* firstColumn() = 0;
  virtual uint8_t* lastColumn() = 0;
  virtual uint8_t* firstRow() = 0;
  virtual uint8_t* lastRow() = 0;

 protected:
  CWorldPlaceCharacterRequest() : CBusRequest(kType) {}
};

// ---- 4103 CWorldRemoveCharacterRequest ----

// Takes the character off its area; it stays in the world. With drop inventory its
// objects stay behind on the ground: one object as it is, more in a bag of the
// default container.
class CWorldRemoveCharacterRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtWorldRemoveCharacter;

  virtual CUniqueId* characterId() = 0;
  virtual uint8_t* dropInventory() = 0;

 protected:
  CWorldRemoveCharacterRequest() : CBusRequest(kType) {}
};

// ---- 4118 CWorldCharacterActionRequest ----

// An order for a placed character.
class CWorldCharacterActionRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtWorldCharacterAction;
  // The actions: stop the task; follow, attack or flee the target character; drop
  // the target object from the inventory; walk to the target object, the target
  // character or the exit; face the target object or character.
  static constexpr uint32_t kStop = 1, kFollow = 2, kAttack = 3, kDrop = 4, kWalk = 5, kFace = 6, kFlee = 7;

  virtual CUniqueId* characterId() = 0;
  // kStop by default.
  virtual uint32_t* action() = 0;
  virtual CUniqueId* targetCharacterId() = 0;
  virtual CUniqueId* targetObjectId() = 0;
  virtual const char** exitName() = 0;
  // Looked up, used by no action.
  virtual const char** skillName() = 0;
  // After follow, or a walk to a character: the cells of the path to the target,
  // -1 for none; 0 otherwise.
  virtual int32_t pathLength() = 0;

 protected:
  CWorldCharacterActionRequest() : CBusRequest(kType) {}
};

// ---- 4121 CWorldCreatePartyRequest ----

// A party of the leader, with the given id, in the leader's area.
class CWorldCreatePartyRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtWorldCreateParty;

  virtual CUniqueId* partyId() = 0;
  virtual CUniqueId* leaderId() = 0;

 protected:
  CWorldCreatePartyRequest() : CBusRequest(kType) {}
};

// ---- 4122 CWorldDeletePartyRequest ----

class CWorldDeletePartyRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtWorldDeleteParty;

  virtual CUniqueId* partyId() = 0;

 protected:
  CWorldDeletePartyRequest() : CBusRequest(kType) {}
};

// ---- 4123 to 4125 party member requests ----

// A party and one character: added, removed, or made the leader. They succeed when
// both are found, also when the party's own rules ignore the change.
class CWorldPartyMemberRequest : public CBusRequest {
 public:
  virtual CUniqueId* partyId() = 0;
  virtual CUniqueId* characterId() = 0;

 protected:
  explicit CWorldPartyMemberRequest(uint32_t type) : CBusRequest(type) {}
};

class CWorldAddPartyMemberRequest : public CWorldPartyMemberRequest {
 public:
  static constexpr uint32_t kType = rtWorldAddPartyMember;

 protected:
  CWorldAddPartyMemberRequest() : CWorldPartyMemberRequest(kType) {}
};

class CWorldRemovePartyMemberRequest : public CWorldPartyMemberRequest {
 public:
  static constexpr uint32_t kType = rtWorldRemovePartyMember;

 protected:
  CWorldRemovePartyMemberRequest() : CWorldPartyMemberRequest(kType) {}
};

class CWorldSetPartyLeaderRequest : public CWorldPartyMemberRequest {
 public:
  static constexpr uint32_t kType = rtWorldSetPartyLeader;

 protected:
  CWorldSetPartyLeaderRequest() : CWorldPartyMemberRequest(kType) {}
};

// ---- 4138 CWorldMovePartyRequest ----

// Every member into the exit's rectangle of the target area (a member with no free
// cell there stays where it was), and the party into that area's list.
class CWorldMovePartyRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtWorldMoveParty;

  virtual CUniqueId* partyId() = 0;
  virtual CUniqueId* areaId() = 0;
  virtual const char** exitName() = 0;

 protected:
  CWorldMovePartyRequest() : CBusRequest(kType) {}
};

// ---- objects ----
// The game side mirrors its items in the world with these; none asks the game back.

// ---- 4104 CWorldCreateObjectRequest ----

// A loose object of the template for an item the game has already made: no game
// item is asked for and no event is sent.
class CWorldCreateObjectRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtWorldCreateObject;

  // In and out: null makes a new id, written back.
  virtual CUniqueId* objectId() = 0;
  // Not used.
  virtual uint32_t* creationArgument() = 0;
  virtual const char** templateName() = 0;

 protected:
  CWorldCreateObjectRequest() : CBusRequest(kType) {}
};

// ---- 4105 CWorldDeleteObjectRequest ----

// Wherever it is: loose, in an area, in a container or in an inventory. A bag left
// by a removed character goes with its last object.
class CWorldDeleteObjectRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtWorldDeleteObject;

  virtual CUniqueId* objectId() = 0;

 protected:
  CWorldDeleteObjectRequest() : CBusRequest(kType) {}
};

// ---- 4106 CWorldPlaceObjectRequest ----

// Places a loose object into a container of the area, inside an exit's rectangle or
// on a cell.
class CWorldPlaceObjectRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtWorldPlaceObject;

  virtual CUniqueId* areaId() = 0;
  virtual CUniqueId* objectId() = 0;
  virtual CUniqueId* containerId() = 0;
  virtual const char** exitName() = 0;
  virtual uint8_t* column() = 0;
  virtual uint8_t* row() = 0;
  // 0 to 3.
  virtual uint32_t* facing() = 0;

 protected:
  CWorldPlaceObjectRequest() : CBusRequest(kType) {}
};

// ---- 4107 CWorldRemoveObjectRequest ----

class CWorldRemoveObjectRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtWorldRemoveObject;

  virtual CUniqueId* objectId() = 0;

 protected:
  CWorldRemoveObjectRequest() : CBusRequest(kType) {}
};

// ---- 4108 CWorldPickObjectRequest ----

class CWorldPickObjectRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtWorldPickObject;

  virtual CUniqueId* characterId() = 0;
  virtual CUniqueId* objectId() = 0;

 protected:
  CWorldPickObjectRequest() : CBusRequest(kType) {}
};

// ---- 4110 CWorldEquipObjectRequest ----

class CWorldEquipObjectRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtWorldEquipObject;

  virtual CUniqueId* characterId() = 0;
  // The game's name of the body slot.
  virtual const char** slotName() = 0;
  virtual CUniqueId* objectId() = 0;

 protected:
  CWorldEquipObjectRequest() : CBusRequest(kType) {}
};

// ---- 4111 CWorldUnequipObjectRequest ----

class CWorldUnequipObjectRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtWorldUnequipObject;

  virtual CUniqueId* characterId() = 0;
  // May stay null.
  virtual const char** slotName() = 0;
  virtual CUniqueId* objectId() = 0;

 protected:
  CWorldUnequipObjectRequest() : CBusRequest(kType) {}
};

// ---- 4113 CWorldDropObjectRequest ----

class CWorldDropObjectRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtWorldDropObject;

  virtual CUniqueId* characterId() = 0;
  virtual CUniqueId* objectId() = 0;
  // 1 puts the object on the ground next to the character.
  virtual uint8_t* placeNear() = 0;

 protected:
  CWorldDropObjectRequest() : CBusRequest(kType) {}
};

// ---- 4115 CWorldLocateObjectRequest ----

// A loose object or one of an area (not inside containers or inventories), and its
// area placement.
class CWorldLocateObjectRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtWorldLocateObject;

  virtual CUniqueId* objectId() = 0;
  // Null when not placed in an area.
  virtual CUniqueId placedAreaId() = 0;
  // 0 when not placed.
  virtual uint8_t column() = 0;
  virtual uint8_t row() = 0;

 protected:
  CWorldLocateObjectRequest() : CBusRequest(kType) {}
};

// ---- 4116 CWorldListInventoryRequest ----

class CWorldListInventoryRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtWorldListInventory;

  virtual CUniqueId* characterId() = 0;
  virtual int32_t inventoryCount() = 0;
  // In inventory order; null for an index not below the count.
  virtual CUniqueId inventoryId(int32_t index) = 0;

 protected:
  CWorldListInventoryRequest() : CBusRequest(kType) {}
};

// ---- 4130 CWorldListItemsRequest ----

// The item objects of an area (a null id: the loose objects).
class CWorldListItemsRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtWorldListItems;

  virtual CUniqueId* areaId() = 0;
  virtual int32_t itemCount() = 0;
  // Null for an index not below the count.
  virtual CUniqueId itemId(int32_t index) = 0;

 protected:
  CWorldListItemsRequest() : CBusRequest(kType) {}
};

// ---- areas, clock, journal and queries ----

// ---- 4114 CWorldLocateCharacterRequest ----

// Where a character stands, and the first exit of its area whose rectangle holds it.
class CWorldLocateCharacterRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtWorldLocateCharacter;

  virtual CUniqueId* characterId() = 0;
  // Null, 0, 0 and null while it is not placed.
  virtual CUniqueId locationAreaId() = 0;
  virtual uint8_t column() = 0;
  virtual uint8_t row() = 0;
  virtual const char* exitName() = 0;

 protected:
  CWorldLocateCharacterRequest() : CBusRequest(kType) {}
};

// ---- 4119 CWorldListNearbyRequest ----

// The characters and objects on the cells of a square around a placed character
// (itself among them), column by column, each with the cells of the path to it; an
// object is listed once per cell it covers.
class CWorldListNearbyRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtWorldListNearby;

  virtual CUniqueId* characterId() = 0;
  // Half the side of the square, 1 by default.
  virtual uint8_t* range() = 0;
  virtual uint8_t* wantCharacters() = 0;
  virtual uint8_t* wantObjects() = 0;
  virtual uint16_t characterCount() = 0;
  virtual uint16_t objectCount() = 0;
  virtual CUniqueId characterIdAt(int32_t index) = 0;
  virtual CUniqueId objectIdAt(int32_t index) = 0;
  // -1 when no path reaches the entry.
  virtual int32_t characterPathLength(int32_t index) = 0;
  virtual int32_t objectPathLength(int32_t index) = 0;

 protected:
  CWorldListNearbyRequest() : CBusRequest(kType) {}
};

// ---- 4132 CWorldLoadAreaRequest ----

// Loads the contents of the area of that name.
class CWorldLoadAreaRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtWorldLoadArea;

  // Not used.
  virtual CUniqueId* areaId() = 0;
  virtual const char** areaName() = 0;

 protected:
  CWorldLoadAreaRequest() : CBusRequest(kType) {}
};

// ---- 4133 CWorldControlClockRequest ----

// Stops or starts the game clock, then advances it; stop and start together are
// refused and leave the clock as it was.
class CWorldControlClockRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtWorldControlClock;

  virtual uint8_t* stop() = 0;
  virtual uint8_t* start() = 0;
  // Milliseconds.
  virtual uint32_t* advance() = 0;

 protected:
  CWorldControlClockRequest() : CBusRequest(kType) {}
};

// ---- 4136 CWorldAreaInfoRequest ----

// An area by name, or by id when no name is given, and what it looks like.
class CWorldAreaInfoRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtWorldAreaInfo;

  virtual CUniqueId* areaId() = 0;
  // When set it is the only lookup.
  virtual const char** areaName() = 0;
  virtual const char* title() = 0;
  virtual uint8_t columns() = 0;
  virtual uint8_t rows() = 0;
  // The position on the world map and the map level.
  virtual int16_t mapX() = 0;
  virtual int16_t mapY() = 0;
  virtual uint32_t mapLevel() = 0;
  // Null for a cell that does not exist or holds nothing.
  virtual CUniqueId objectAt(uint8_t column, uint8_t row) = 0;
  virtual CUniqueId characterAt(uint8_t column, uint8_t row) = 0;
  virtual uint16_t exitCount() = 0;
  virtual const char* exitName(int32_t index) = 0;
  // Null when the exit is not linked.
  virtual CUniqueId exitTargetArea(int32_t index) = 0;
  // Null when the exit has no target exit.
  virtual const char* exitTargetExit(int32_t index) = 0;

 protected:
  CWorldAreaInfoRequest() : CBusRequest(kType) {}
};

// ---- 4140 CWorldCharacterActivityRequest ----

class CWorldCharacterActivityRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtWorldCharacterActivity;

  virtual CUniqueId* characterId() = 0;
  // "Stand", "Walk", "Defend", "Attack"; null for none.
  virtual const char* actionName() = 0;
  // Null for none.
  virtual const char* taskName() = 0;

 protected:
  CWorldCharacterActivityRequest() : CBusRequest(kType) {}
};

// ---- 4141 CWorldAddJournalEntryRequest ----

// The operation does the work, skipping an entry whose topic and title the journal
// already holds; execute does nothing and succeeds.
class CWorldAddJournalEntryRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtWorldAddJournalEntry;

  virtual void addEntry(const char* topic, const char* title, const char* text, uint8_t kind) = 0;

 protected:
  CWorldAddJournalEntryRequest() : CBusRequest(kType) {}
};
