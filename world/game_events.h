// The game events that the World answers, at their interface level: the game
// service's event classes derive from these, so the World reads them without
// linking the game service. The World refreshes a character's mirror when its vitals
// (2) or experience (3) change, and starts an area's unload timer when its battle
// closes (15). Each accessor is the event's first after CBusEvent's four.
#pragma once

#include <cstdint>

#include "core/service_bus.h"
#include "core/unique_id.h"

enum : uint32_t {
  etGameVitalsChanged = 2,
  etGameExperienceGained = 3,
  etGameBattleClosed = 15,
};

// Events 2 and 3.
class CGameCharacterEvent : public CBusEvent {
 public:
  virtual CUniqueId characterId() const = 0;

 protected:
  using CBusEvent::CBusEvent;
};

// Event 15: the game counts the area as passive now.
class CGameBattleClosedEvent : public CBusEvent {
 public:
  virtual CUniqueId areaId() const = 0;

 protected:
  CGameBattleClosedEvent() : CBusEvent(etGameBattleClosed) {}
};
