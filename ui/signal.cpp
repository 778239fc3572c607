/*
 * Keeps the lists of signals and handlers matched on both sides and turns an emission into queued
 * calls.
 */
#include "ui/signal.h"

#include <cstring>

#include "ui/ui_manager.h"

// ---- CHandler ----

CHandler::~CHandler() {
  while (mSignals.getCount()) mSignals.at(0)->disconnect(this);
  if (gUIManager) gUIManager->purgeQueuedCalls(this);
}

// ---- CSignal ----

CSignal::~CSignal() {
  disconnectAll();
  if (gUIManager) gUIManager->purgeQueuedCalls(this);
}

void CSignal::connect(CHandler* handler) {
  if (!handler) return;
  if (!mHandlers.add(handler)) return;
  // If the handler's side cannot be recorded, the entry just appended is taken back, so neither
  // side knows the other alone.
  if (!handler->mSignals.add(this)) mHandlers.removeAt(mHandlers.getCount() - 1);
}

void CSignal::disconnect(CHandler* handler) {
  if (!handler) return;
  if (mHandlers.remove(handler)) handler->mSignals.remove(this);
}

void CSignal::disconnectAll() {
  for (int i = 0; i < mHandlers.getCount(); ++i) mHandlers.at(i)->mSignals.remove(this);
  mHandlers.removeAll();
}

bool CSignal::emit(void* argument) {
  if (mBlocked || !hasHandlers() || !gUIManager) return false;
  // All calls are queued before the drain, so a handler that connects or disconnects cannot
  // disturb this loop.
  for (int i = 0; i < mHandlers.getCount(); ++i) gUIManager->queueCall(new CQueuedCall(mHandlers.at(i), argument));
  gUIManager->drainQueuedCalls();
  return true;
}
