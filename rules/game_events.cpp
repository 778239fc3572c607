/*
 * Builds the log-writing and text-owning events, and passes heap-made events to the bus queue or
 * sends them at once, unless the game mutes them.
 */
#include "rules/game_events.h"

#include <cstdlib>

#include "rules/game_hooks.h"
#include "rules/service_calls.h"
#include "rules/token_reader.h"

CActionsChangedEvent::CActionsChangedEvent(const CUniqueId& id) : CCharacterChangedEvent(etGameActionsChanged, id) {
  gameLog("Changed actions");
}

CGameOverEvent::CGameOverEvent(int32_t outcome, const char* text) : CBusEvent(etGameOver), mOutcome(outcome) {
  mText = duplicateString(text);
}

CGameOverEvent::~CGameOverEvent() { std::free(mText); }

namespace {

// Without game hooks nothing counts as muted.
bool eventsMuted() {
  CRulesGameHooks* game = rulesGameHooks();
  return game && game->eventsMuted();
}

}  // namespace

void postGameEvent(CBusEvent* event) {
  if (!event) return;
  if (gServiceBus && !eventsMuted())
    gServiceBus->queueEvent(event);
  else
    delete event;
}

// Unlike a queued event, this one is deleted here even after sending, so the caller must not touch
// it again.
void sendGameEvent(CBusEvent* event) {
  if (!event) return;
  if (!eventsMuted()) event->send();
  delete event;
}
