#include "rules/game_events.h"

#include <cstdlib>

#include "rules/service_calls.h"
#include "rules/token_reader.h"

CActionsChangedEvent::CActionsChangedEvent(const CUniqueId& id) : CCharacterChangedEvent(etGameActionsChanged, id) {
  gameLog("Changed actions");
}

CGameOverEvent::CGameOverEvent(int32_t outcome, const char* text) : CBusEvent(etGameOver), mOutcome(outcome) {
  mText = duplicateString(text);
}

CGameOverEvent::~CGameOverEvent() { std::free(mText); }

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
