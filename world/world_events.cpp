/*
 * Answers the questions receivers ask of World events, reading the live World objects or the game
 * clock at the moment of the call. The id accessors share idOf, so an absent thing overwrites the
 * caller's id with a default one instead of leaving the old value there.
 */
#include "world/world_events.h"

#include "core/game_clock.h"
#include "world/area.h"
#include "world/area_exit.h"
#include "world/character.h"
#include "world/placement.h"
#include "world/world_object.h"

namespace {

template <class T>
CUniqueId& idOf(const T* thing, CUniqueId& id) {
  // T comes from the pointer's static type, so a call site may pass a conditional that yields
  // null.
  id = thing ? thing->id() : CUniqueId();
  return id;
}

}  // namespace

// ---- ids ----

CUniqueId& CWorldAreaEvent::areaId(CUniqueId& id) const { return idOf(mArea, id); }
CUniqueId& CWorldCharacterEvent::characterId(CUniqueId& id) const { return idOf(mCharacter, id); }
CUniqueId& CWorldObjectEvent::objectId(CUniqueId& id) const { return idOf(mObject, id); }

// The event stores just the character; its area is looked up when asked, and a character without a
// location gives the null id.
CUniqueId& CWorldCharacterPlacedEvent::areaId(CUniqueId& id) const {
  CCharacterLocation* location = character() ? character()->location() : nullptr;
  return idOf(location ? location->area() : nullptr, id);
}

// placeOnPlatform derives the area placement before it sends the placed event, so an object on a
// platform can name its area here too.
CUniqueId& CWorldObjectPlacedEvent::areaId(CUniqueId& id) const {
  CPlacement* placement = object() ? object()->areaPlacement() : nullptr;
  return idOf(placement ? placement->area() : nullptr, id);
}

CUniqueId& CWorldObjectDroppedEvent::characterId(CUniqueId& id) const { return idOf(mCharacter, id); }
CUniqueId& CWorldObjectDroppedEvent::objectId(CUniqueId& id) const { return idOf(mObject, id); }

CUniqueId& CWorldExitEnteredEvent::characterId(CUniqueId& id) const { return idOf(mCharacter, id); }
// Uses the area stored at posting rather than the character's location, because delivery comes
// later and the character may have moved on.
CUniqueId& CWorldExitEnteredEvent::areaId(CUniqueId& id) const { return idOf(mArea, id); }
const char* CWorldExitEnteredEvent::exitName() const { return mExit ? mExit->name().c_str() : nullptr; }

// ---- CWorldAreaAddedEvent ----

const char* CWorldAreaAddedEvent::areaName() const { return area() ? area()->name().c_str() : nullptr; }

uint8_t CWorldAreaAddedEvent::size(uint8_t& columns, uint8_t& rows) const {
  columns = area() ? area()->columns() : 0;
  rows = area() ? area()->rows() : 0;
  return rows;
}

int32_t CWorldAreaAddedEvent::objectCount() const { return area() ? area()->objects().getCount() : 0; }

// A negative index is stopped here; the upper end is left to the list's at.
CUniqueId& CWorldAreaAddedEvent::objectId(CUniqueId& id, int32_t index) const {
  CWorldObject* object = area() && index >= 0 ? area()->objects().at(index) : nullptr;
  return idOf(object, id);
}

// ---- CWorldClockChangedEvent ----

CBusEvent* CWorldClockChangedEvent::create() { return new CWorldClockChangedEvent; }

bool CWorldClockChangedEvent::isRunning() const { return gGameClock && gGameClock->isRunning(); }
uint32_t CWorldClockChangedEvent::realElapsed() const { return gGameClock ? gGameClock->realElapsed() : 0; }
uint32_t CWorldClockChangedEvent::time() const { return gGameClock ? gGameClock->time() : 0; }
uint32_t CWorldClockChangedEvent::delta() const { return gGameClock ? gGameClock->delta() : 0; }
uint32_t CWorldClockChangedEvent::day() const { return gGameClock ? gGameClock->day() : 0; }
uint32_t CWorldClockChangedEvent::hour() const { return gGameClock ? gGameClock->hour() : 0; }
uint32_t CWorldClockChangedEvent::minute() const { return gGameClock ? gGameClock->minute() : 0; }
uint32_t CWorldClockChangedEvent::second() const { return gGameClock ? gGameClock->second() : 0; }
