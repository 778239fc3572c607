/*
 * Connects services that do not know each other: a request goes along the services until one
 * handles it, and an event goes to all of them. Events are either broadcast at once by sendEvent
 * or queued by postEvent until deliverPostedEvents runs. Services list themselves when
 * constructed, so the bus must exist before them. The bus owns the queued events but not the
 * services. mInHand and mDiscards let a handler discard the queue while one of its events is still
 * being broadcast.
 */
#include "core/service_bus.h"

#include <cstdlib>
#include <cstring>

CServiceBus* gServiceBus = nullptr;

// ---- one-element C runtime arrays ----

namespace {

// Appends `item`; false (array unchanged) when memory runs out.
template <class T>
bool appendOne(T*& array, int32_t& count, const T& item) {
  // realloc moves the elements as raw bytes, so T must be a type that can be copied that way, such
  // as a pointer or BlockedType.
  auto* grown = static_cast<T*>(std::realloc(array, sizeof(T) * size_t(count + 1)));
  if (!grown) return false;
  array = grown;
  array[count++] = item;
  return true;
}

// The index must be valid; both callers have just found it by a search.
template <class T>
void removeOne(T*& array, int32_t& count, int index) {
  std::memmove(array + index, array + index + 1, sizeof(T) * size_t(count - index - 1));
  // The last element frees the array outright, since realloc to size 0 does not behave alike
  // everywhere.
  if (--count == 0) {
    std::free(array);
    array = nullptr;
    return;
  }
  // If shrinking fails, the old block is still valid and is kept.
  if (auto* shrunk = static_cast<T*>(std::realloc(array, sizeof(T) * size_t(count)))) array = shrunk;
}

}  // namespace

// ---- CBusRequest, CBusEvent ----

bool CBusRequest::execute() { return gServiceBus && gServiceBus->dispatchRequest(this); }

void CBusEvent::send() {
  if (gServiceBus) gServiceBus->broadcastEvent(this);
}

// ---- CService ----

CService::CService(const char* name) : mName(name) {
  if (gServiceBus) gServiceBus->addService(this);
}

CService::~CService() {
  for (int i = 0; i < mFactoryCount; ++i) {
    // Entries are plain memory without a virtual destructor.
    ::operator delete(mFactories[i]);
  }
  std::free(mFactories);
  std::free(mBlocked);
  if (gServiceBus) gServiceBus->removeService(this);
}

void CService::addRequestFactory(CRequestFactory* factory) {
  // The service takes over the factory, so one that cannot be listed is deleted here.
  if (factory && !appendOne(mFactories, mFactoryCount, factory)) ::operator delete(factory);
}

CRequestFactory* CService::findRequestFactory(uint32_t type) const {
  for (int i = 0; i < mFactoryCount; ++i)
    if (mFactories[i]->getType() == type) return mFactories[i];
  return nullptr;
}

int CService::findBlocked(uint32_t type) const {
  for (int i = 0; i < mBlockedCount; ++i)
    if (mBlocked[i].type == type) return i;
  return -1;
}

// Blocks nest: a type blocked twice needs two unblocks before its events pass again.
void CService::blockEventType(uint32_t type) {
  int index = findBlocked(type);
  if (index >= 0)
    ++mBlocked[index].nesting;
  else
    appendOne(mBlocked, mBlockedCount, BlockedType{type, 1});
}

void CService::unblockEventType(uint32_t type) {
  int index = findBlocked(type);
  if (index < 0) return;
  if (--mBlocked[index].nesting == 0) removeOne(mBlocked, mBlockedCount, index);
}

bool CService::isEventTypeBlocked(uint32_t type) const { return findBlocked(type) >= 0; }

bool CService::drops(const CBusEvent* event) const { return mMuted || isEventTypeBlocked(event->getType()); }

void CService::sendEvent(CBusEvent* event) {
  if (!event) return;
  // The event is deleted right after the broadcast, or without one when dropped, so neither the
  // sender nor a handler may keep the pointer.
  if (!drops(event)) event->send();
  delete event;
}

// Muting and blocking are tested when the event is posted, not when it is delivered: an event
// already queued still goes out after its type is blocked.
void CService::postEvent(CBusEvent* event) {
  if (!event) return;
  if (drops(event) || !gServiceBus)
    delete event;
  else
    gServiceBus->queueEvent(event);
}

CBusRequest* CService::createRequest(uint32_t type) { return gServiceBus ? gServiceBus->createRequest(type) : nullptr; }

void CService::makeUniqueId(CUniqueId& out) { out = CUniqueId::makeNew(); }

// ---- CServiceBus ----

CServiceBus::CServiceBus() { gServiceBus = this; }

CServiceBus::~CServiceBus() {
  for (int i = 0; i < mPostedCount; ++i)
    if (mPosted[i] != mInHand) delete mPosted[i];
  std::free(mPosted);
  std::free(mServices);
  if (gServiceBus == this) gServiceBus = nullptr;
}

void CServiceBus::addService(CService* service) {
  if (service) appendOne(mServices, mServiceCount, service);
}

void CServiceBus::removeService(CService* service) {
  for (int i = 0; i < mServiceCount; ++i) {
    if (mServices[i] == service) {
      removeOne(mServices, mServiceCount, i);
      return;
    }
  }
}

CService* CServiceBus::getService(int index) const {
  return index >= 0 && index < mServiceCount ? mServices[index] : nullptr;
}

// Services are asked in the order they joined, so the earliest one with a factory for the type
// makes the request.
CBusRequest* CServiceBus::createRequest(uint32_t type) {
  for (int i = 0; i < mServiceCount; ++i)
    if (CRequestFactory* factory = mServices[i]->findRequestFactory(type)) return factory->create();
  return nullptr;
}

bool CServiceBus::dispatchRequest(CBusRequest* request) {
  for (int i = 0; i < mServiceCount; ++i)
    if (mServices[i]->handleRequest(request)) return true;
  return false;
}

void CServiceBus::broadcastEvent(CBusEvent* event) {
  // A handler may make a service leave; the count is read afresh at every step.
  for (int i = 0; i < mServiceCount; ++i) mServices[i]->onEvent(event);
}

// The queue takes over the event, and deletes it when there is no memory to list it.
void CServiceBus::queueEvent(CBusEvent* event) {
  if (event && !appendOne(mPosted, mPostedCount, event)) delete event;
}

void CServiceBus::deliverPostedEvents() {
  // A handler that calls this again returns at once; a nested run would discard the queue that the
  // outer one is still walking.
  if (mDelivering) return;
  mDelivering = 1;
  // The pumps run before the queue is walked, so what they post goes out in this same call.
  for (int i = 0; i < mServiceCount; ++i) mServices[i]->onPump();
  for (int i = 0; i < mPostedCount; ++i) {
    // The array and the count are read again on each turn, because a handler that posts may move
    // the array and lengthen the queue. Such events are delivered in this run as well.
    CBusEvent* event = mPosted[i];
    // Invalidated events are skipped but stay listed, and are deleted with the rest at the end.
    if (!event->isValid()) continue;
    // A changed counter after the broadcast shows that the queue was discarded meanwhile, even if
    // new events have refilled it.
    uint32_t discards = mDiscards;
    mInHand = event;
    event->send();
    mInHand = nullptr;
    if (discards != mDiscards) {
      // The queue was discarded under this event: it is no longer in the queue and
      // was kept alive for its broadcast. Whatever was posted since starts at 0.
      delete event;
      // The loop's increment turns this into 0, the first event of the new queue.
      i = -1;
    }
  }
  // No event is in hand any more, so this deletes all that were sent or skipped.
  discardPostedEvents();
  mDelivering = 0;
}

// Events are only marked, not taken out, so the indices of a running delivery stay right.
void CServiceBus::invalidateEventsFor(const void* object) {
  for (int i = 0; i < mPostedCount; ++i) mPosted[i]->invalidateIfRefersTo(object);
}

void CServiceBus::discardPostedEvents() {
  for (int i = 0; i < mPostedCount; ++i)
    if (mPosted[i] != mInHand) delete mPosted[i];
  std::free(mPosted);
  mPosted = nullptr;
  mPostedCount = 0;
  ++mDiscards;
}
