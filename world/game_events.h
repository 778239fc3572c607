// The game events that the World answers, at their interface level: the game
// service's event classes derive from these, so the World reads them without
// linking the game service. The World refreshes a character's mirror when its vitals
// (2) or experience (3) change, and starts an area's unload timer when its battle
// closes (15). Each accessor is the event's first after CBusEvent's four.
//
// The rules-level character posts the character events (2, 3, 4, 5, 11, 13, 18);
// their classes derive from these too, and refersTo is the base's: they refer to
// nothing. Event 1, for the AI, is posted when a game character is announced and
// refers to its mediator record.
#pragma once

#include <cstdint>

#include "core/service_bus.h"
#include "core/unique_id.h"

class CMediatorRecord;

enum : uint32_t {
  etGameCharacterCreated = 1,
  etGameVitalsChanged = 2,
  etGameExperienceGained = 3,
  etGameStatsChanged = 4,
  etGameInventoryChanged = 5,
  etGameBattleStarted = 7,
  etGameActionsChanged = 11,
  etGameAffectChanged = 13,
  etGameGroupLeftBattle = 8,
  etGameBattleFinished = 9,
  etGameCharacterReady = 10,
  etGameBattleAffectChanged = 12,
  etGameSkillApplied = 14,
  etGameBattleClosed = 15,
  etGameOver = 16,
  etGameItemUsed = 18,
};

// Event 9: the battle of an area is over; the AI drops its battle of that id.
class CGameBattleFinishedEvent : public CBusEvent {
 public:
  static constexpr uint32_t kType = etGameBattleFinished;

  virtual CUniqueId battleId() const = 0;

 protected:
  CGameBattleFinishedEvent() : CBusEvent(kType) {}
};

// Event 1: a new game character, for the AI to make its mind. It refers to the
// character's mediator record, so it is dropped when that character goes.
class CGameCharacterCreatedEvent : public CBusEvent {
 public:
  virtual CUniqueId characterId() const = 0;
  virtual int32_t raceIndex() const = 0;
  virtual int32_t classIndex() const = 0;
  virtual int32_t characterType() const = 0;
  virtual CMediatorRecord* mediatorRecord() const = 0;

 protected:
  CGameCharacterCreatedEvent() : CBusEvent(etGameCharacterCreated) {}
};

// Events 2 and 3, and 4, 5 and 11: the character whose values changed.
class CGameCharacterEvent : public CBusEvent {
 public:
  virtual CUniqueId characterId() const = 0;

 protected:
  using CBusEvent::CBusEvent;
};

// Event 3, after the character: the points and the levels they brought.
class CGameExperienceEvent : public CGameCharacterEvent {
 public:
  virtual int32_t points() const = 0;
  virtual int8_t levelsGained() const = 0;

 protected:
  CGameExperienceEvent() : CGameCharacterEvent(etGameExperienceGained) {}
};

// Event 13.
class CGameAffectEvent : public CBusEvent {
 public:
  virtual CUniqueId characterId() const = 0;
  // 1 when the affect began, 0 when it ended.
  virtual uint8_t started() const = 0;
  // The affect registry's name text.
  virtual const char* affectName() const = 0;

 protected:
  CGameAffectEvent() : CBusEvent(etGameAffectChanged) {}
};

// Event 15: the game counts the area as passive now.
class CGameBattleClosedEvent : public CBusEvent {
 public:
  virtual CUniqueId areaId() const = 0;

 protected:
  CGameBattleClosedEvent() : CBusEvent(etGameBattleClosed) {}
};

// Event 18.
class CGameItemUsedEvent : public CBusEvent {
 public:
  // The used item template's object template name.
  virtual const char* objectTemplateName() const = 0;

 protected:
  CGameItemUsedEvent() : CBusEvent(etGameItemUsed) {}
};
