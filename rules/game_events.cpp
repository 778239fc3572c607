#include "rules/game_events.h"

void postGameEvent(CBusEvent* event) {
  if (!event) return;
  if (gServiceBus)
    gServiceBus->queueEvent(event);
  else
    delete event;
}

void sendGameEvent(CBusEvent* event) {
  if (!event) return;
  event->send();
  delete event;
}
