#include "world/world_events.h"

#include "core/game_clock.h"

CBusEvent* CWorldClockChangedEvent::create() { return new CWorldClockChangedEvent; }

bool CWorldClockChangedEvent::isRunning() const { return gGameClock && gGameClock->isRunning(); }
uint32_t CWorldClockChangedEvent::realElapsed() const { return gGameClock ? gGameClock->realElapsed() : 0; }
uint32_t CWorldClockChangedEvent::time() const { return gGameClock ? gGameClock->time() : 0; }
uint32_t CWorldClockChangedEvent::delta() const { return gGameClock ? gGameClock->delta() : 0; }
uint32_t CWorldClockChangedEvent::day() const { return gGameClock ? gGameClock->day() : 0; }
uint32_t CWorldClockChangedEvent::hour() const { return gGameClock ? gGameClock->hour() : 0; }
uint32_t CWorldClockChangedEvent::minute() const { return gGameClock ? gGameClock->minute() : 0; }
uint32_t CWorldClockChangedEvent::second() const { return gGameClock ? gGameClock->second() : 0; }
