// The World requests that the game side sends, at their interface level: each class
// has only its accessor operations, so a sender depends on this header alone and
// links nothing of the World service, whose request classes derive from these.
//
// A sender creates a request by its code on the bus (createWorldRequest: null while
// no service makes the code), writes its inputs through the field accessors, which
// return the fields' addresses, executes it, reads its outputs and deletes it. Value
// accessors answer from what execute found and are read after a successful execute.
//
// Accessors stand in the order of their slots, after the four of CBusRequest. Ids
// start null, names null, numbers 0 unless a field says otherwise; texts are 8-bit
// strings that the sender owns and keeps alive until it deletes the request.
//
// Sections: ---- codes ----, ---- creating ----, then one per request.
#pragma once

#include <cstdint>

#include "core/service_bus.h"
#include "core/unique_id.h"

// ---- codes ----

enum : uint32_t {
  rtWorldPlaceCharacter = 4102,
  rtWorldPlaceObject = 4106,
  rtWorldRemoveObject = 4107,
  rtWorldPickObject = 4108,
  rtWorldEquipObject = 4110,
  rtWorldUnequipObject = 4111,
  rtWorldDropObject = 4113,
  rtWorldListItems = 4130,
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

// ---- 4130 CWorldListItemsRequest ----

// The item objects of an area (a null id: the loose objects).
class CWorldListItemsRequest : public CBusRequest {
 public:
  static constexpr uint32_t kType = rtWorldListItems;

  virtual CUniqueId* areaId() = 0;
  virtual int32_t itemCount() = 0;
  // The index must be below the count.
  virtual CUniqueId itemId(int32_t index) = 0;

 protected:
  CWorldListItemsRequest() : CBusRequest(kType) {}
};
