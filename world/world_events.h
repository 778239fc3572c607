// The World's bus events: what happened in the world model. The World service is
// always the sender. Every one is sent at once except etWorldExitEntered, which is
// posted and delivered on the next bus delivery pass; when its character, area or
// exit is destroyed first, the bus invalidates it (refersTo) and it is deleted
// undelivered.
//
// Payload pointers are not owned: they point at live World objects, which outlive a
// sent event's delivery. The clock event carries nothing and reads the global game
// clock whenever it is asked, so every receiver of one send sees the same values.
//
// Receivers read what they need through the accessors, so that they keep ids and
// never World pointers. An accessor of an id fills the caller's CUniqueId and
// returns it: the null id when the thing is absent. The accessors stand in their
// slot order after CBusEvent's four operations.
//
// The other codes between 4097 and 4119 are the interface's or unused.
#pragma once

#include <cstdint>

#include "core/service_bus.h"
#include "core/unique_id.h"

class CArea;
class CAreaExit;
class CCharacter;
class CWorldObject;

// ---- event codes ----

enum : uint32_t {
  etWorldAreaAdded = 4098,
  etWorldCharacterCreated = 4099,
  etWorldObjectCreated = 4100,
  etWorldAreaRemoved = 4101,
  etWorldCharacterDeleted = 4102,
  etWorldObjectDeleted = 4103,
  etWorldCharacterPlaced = 4104,
  etWorldObjectPlaced = 4105,
  etWorldCharacterRemoved = 4106,
  etWorldObjectRemoved = 4107,
  etWorldClockChanged = 4110,
  etWorldObjectDropped = 4112,
  etWorldExitEntered = 4118,
};

// ---- events about one area, character or object ----

class CWorldAreaEvent : public CBusEvent {
 public:
  CArea* area() const { return mArea; }
  virtual CUniqueId& areaId(CUniqueId& id) const;

 protected:
  CWorldAreaEvent(uint32_t type, CArea* area) : CBusEvent(type), mArea(area) {}

 private:
  CArea* mArea;
};

class CWorldCharacterEvent : public CBusEvent {
 public:
  CCharacter* character() const { return mCharacter; }
  virtual CUniqueId& characterId(CUniqueId& id) const;

 protected:
  CWorldCharacterEvent(uint32_t type, CCharacter* character) : CBusEvent(type), mCharacter(character) {}

 private:
  CCharacter* mCharacter;
};

class CWorldObjectEvent : public CBusEvent {
 public:
  CWorldObject* object() const { return mObject; }
  virtual CUniqueId& objectId(CUniqueId& id) const;

 protected:
  CWorldObjectEvent(uint32_t type, CWorldObject* object) : CBusEvent(type), mObject(object) {}

 private:
  CWorldObject* mObject;
};

class CWorldAreaAddedEvent : public CWorldAreaEvent {
 public:
  explicit CWorldAreaAddedEvent(CArea* area) : CWorldAreaEvent(etWorldAreaAdded, area) {}

  virtual const char* areaName() const;
  // Writes the column and row counts; returns the row count.
  virtual uint8_t size(uint8_t& columns, uint8_t& rows) const;
  // The objects of the area's list.
  virtual int32_t objectCount() const;
  // The null id for an index not below the count or an empty entry.
  virtual CUniqueId& objectId(CUniqueId& id, int32_t index) const;
};

class CWorldAreaRemovedEvent : public CWorldAreaEvent {
 public:
  explicit CWorldAreaRemovedEvent(CArea* area) : CWorldAreaEvent(etWorldAreaRemoved, area) {}
};

class CWorldCharacterCreatedEvent : public CWorldCharacterEvent {
 public:
  explicit CWorldCharacterCreatedEvent(CCharacter* character)
      : CWorldCharacterEvent(etWorldCharacterCreated, character) {}
};

class CWorldCharacterDeletedEvent : public CWorldCharacterEvent {
 public:
  explicit CWorldCharacterDeletedEvent(CCharacter* character)
      : CWorldCharacterEvent(etWorldCharacterDeleted, character) {}
};

class CWorldCharacterPlacedEvent : public CWorldCharacterEvent {
 public:
  explicit CWorldCharacterPlacedEvent(CCharacter* character)
      : CWorldCharacterEvent(etWorldCharacterPlaced, character) {}

  // The area of the character's location.
  virtual CUniqueId& areaId(CUniqueId& id) const;
};

class CWorldCharacterRemovedEvent : public CWorldCharacterEvent {
 public:
  explicit CWorldCharacterRemovedEvent(CCharacter* character)
      : CWorldCharacterEvent(etWorldCharacterRemoved, character) {}
};

class CWorldObjectCreatedEvent : public CWorldObjectEvent {
 public:
  explicit CWorldObjectCreatedEvent(CWorldObject* object) : CWorldObjectEvent(etWorldObjectCreated, object) {}
};

class CWorldObjectDeletedEvent : public CWorldObjectEvent {
 public:
  explicit CWorldObjectDeletedEvent(CWorldObject* object) : CWorldObjectEvent(etWorldObjectDeleted, object) {}
};

class CWorldObjectPlacedEvent : public CWorldObjectEvent {
 public:
  explicit CWorldObjectPlacedEvent(CWorldObject* object) : CWorldObjectEvent(etWorldObjectPlaced, object) {}

  // The area of the object's area placement.
  virtual CUniqueId& areaId(CUniqueId& id) const;
};

class CWorldObjectRemovedEvent : public CWorldObjectEvent {
 public:
  explicit CWorldObjectRemovedEvent(CWorldObject* object) : CWorldObjectEvent(etWorldObjectRemoved, object) {}
};

// ---- CWorldObjectDroppedEvent ----

class CWorldObjectDroppedEvent : public CBusEvent {
 public:
  CWorldObjectDroppedEvent(CCharacter* character, CWorldObject* object)
      : CBusEvent(etWorldObjectDropped), mCharacter(character), mObject(object) {}

  CCharacter* character() const { return mCharacter; }
  CWorldObject* object() const { return mObject; }
  virtual CUniqueId& characterId(CUniqueId& id) const;
  virtual CUniqueId& objectId(CUniqueId& id) const;

 private:
  CCharacter* mCharacter;
  CWorldObject* mObject;
};

// ---- CWorldExitEnteredEvent ----

// Posted, not sent. It refers to its character, its area and its exit, compared
// as the pointers the World passes to CServiceBus::invalidateEventsFor, so that it
// is dropped when any of them goes away before delivery.
class CWorldExitEnteredEvent : public CBusEvent {
 public:
  CWorldExitEnteredEvent(CCharacter* character, CArea* area, CAreaExit* exit)
      : CBusEvent(etWorldExitEntered), mCharacter(character), mArea(area), mExit(exit) {}

  bool refersTo(const void* object) override {
    return object && (object == mCharacter || object == mArea || object == mExit);
  }

  CCharacter* character() const { return mCharacter; }
  CArea* area() const { return mArea; }
  CAreaExit* exit() const { return mExit; }
  virtual CUniqueId& characterId(CUniqueId& id) const;
  // The area that holds the exit: the character's when it stepped in.
  virtual CUniqueId& areaId(CUniqueId& id) const;
  virtual const char* exitName() const;

 private:
  CCharacter* mCharacter;
  CArea* mArea;
  CAreaExit* mExit;
};

// ---- CWorldClockChangedEvent ----

// Reads the global game clock at every call; all zero without a clock.
class CWorldClockChangedEvent : public CBusEvent {
 public:
  CWorldClockChangedEvent() : CBusEvent(etWorldClockChanged) {}
  // The game clock's event factory (CGameClock::setEventSender); null when out of memory.
  static CBusEvent* create();

  virtual bool isRunning() const;
  virtual uint32_t realElapsed() const;
  virtual uint32_t time() const;
  virtual uint32_t delta() const;
  virtual uint32_t day() const;
  virtual uint32_t hour() const;
  virtual uint32_t minute() const;
  virtual uint32_t second() const;
};
