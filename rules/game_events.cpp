#include "rules/game_events.h"

#include <cstdlib>
#include <cstring>

#include "rules/service_calls.h"

CActionsChangedEvent::CActionsChangedEvent(const CUniqueId& id) : CCharacterChangedEvent(etGameActionsChanged, id) {
  gameLog("Changed actions");
}

CGameOverEvent::CGameOverEvent(int32_t outcome, const char* text) : CBusEvent(etGameOver), mOutcome(outcome) {
  if (!text) return;
  size_t n = std::strlen(text) + 1;
  mText = static_cast<char*>(std::malloc(n));
  if (mText) std::memcpy(mText, text, n);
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
