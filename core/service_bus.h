// The service bus joins the program's services (UI, World, AI, game, in that order).
//
// Requests: a caller asks any service for a request of a type code; the first service
// in joining order that registered a factory for the code creates it (within a
// service, its first factory for the code). The caller fills it, executes it, reads
// it and deletes it.
//
// Events: sent (broadcast at once to every service, the sender too) or posted (queued
// on the bus and broadcast by the next delivery pass). A muted sender, or a type the
// sender has blocked, drops the event. A delivery pass re-reads the queue length at
// every step, so events posted during the pass go out in the same pass; a pass started
// while one runs returns at once. Queued events that refer to a dying object are made
// invalid and never delivered.
//
// The bus's and services' arrays are C runtime memory, changed one element at a time.
#pragma once

#include <cstdint>

#include "core/unique_id.h"

class CService;
class CBusEvent;
class CBusRequest;

// ---- CRequestFactory ----

// One entry of a service's factory list. No virtual destructor: the service frees
// entries as plain memory, so a factory must hold nothing that needs destroying.
class CRequestFactory {
 public:
  explicit CRequestFactory(uint32_t type) : mType(type) {}
  virtual CBusRequest* create() = 0;
  uint32_t getType() const { return mType; }

 private:
  uint32_t mType;
};

// ---- CBusRequest ----

class CBusRequest {
 public:
  explicit CBusRequest(uint32_t type) : mType(type) {}
  virtual ~CBusRequest() = default;
  // Performs the request; true on success. The base offers it to the services.
  virtual bool execute();
  virtual uint32_t getResult() { return mResult; }
  virtual uint32_t reserved() { return 0; }

  uint32_t getType() const { return mType; }

 protected:
  uint32_t mResult = 0;

 private:
  uint32_t mType;
};

// ---- CBusEvent ----

class CBusEvent {
 public:
  explicit CBusEvent(uint32_t type) : mType(type) {}
  virtual ~CBusEvent() = default;
  virtual bool isValid() { return mValid != 0; }
  virtual void send();
  virtual bool refersTo(const void* /*object*/) { return false; }

  uint32_t getType() const { return mType; }
  // Never makes an invalid event valid again.
  void invalidateIfRefersTo(const void* object) { mValid = mValid && !refersTo(object); }

 private:
  uint32_t mType;
  uint8_t mValid = 1;
};

// ---- CService ----

class CService {
 public:
  // Joins the global bus when there is one.
  explicit CService(const char* name);
  virtual ~CService();
  CService(const CService&) = delete;
  CService& operator=(const CService&) = delete;

  virtual void onPump() {}
  virtual void onEvent(CBusEvent* /*event*/) {}
  virtual bool handleRequest(CBusRequest* /*request*/) { return false; }

  const char* getName() const { return mName; }

  // The service owns the entry from now on.
  void addRequestFactory(CRequestFactory* factory);
  CRequestFactory* findRequestFactory(uint32_t type) const;

  void mute() { mMuted = 1; }
  void unmute() { mMuted = 0; }
  bool isMuted() const { return mMuted != 0; }

  void blockEventType(uint32_t type);
  void unblockEventType(uint32_t type);
  bool isEventTypeBlocked(uint32_t type) const;

  // Both take the event over: it is deleted after sending, or when dropped.
  void sendEvent(CBusEvent* event);
  void postEvent(CBusEvent* event);

  // Any service creates any request: this forwards to the bus.
  CBusRequest* createRequest(uint32_t type);
  void makeUniqueId(CUniqueId& out);

 private:
  struct BlockedType {
    uint32_t type;
    uint32_t nesting;
  };

  bool drops(const CBusEvent* event) const;
  int findBlocked(uint32_t type) const;

  const char* mName;
  CRequestFactory** mFactories = nullptr;
  int32_t mFactoryCount = 0;
  uint8_t mMuted = 0;
  BlockedType* mBlocked = nullptr;
  int32_t mBlockedCount = 0;
};

// ---- CServiceBus ----

class CServiceBus {
 public:
  CServiceBus();
  ~CServiceBus();
  CServiceBus(const CServiceBus&) = delete;
  CServiceBus& operator=(const CServiceBus&) = delete;

  void addService(CService* service);
  void removeService(CService* service);
  int getServiceCount() const { return mServiceCount; }
  CService* getService(int index) const;

  CBusRequest* createRequest(uint32_t type);
  bool dispatchRequest(CBusRequest* request);

  void broadcastEvent(CBusEvent* event);
  // The bus owns a queued event.
  void queueEvent(CBusEvent* event);
  void deliverPostedEvents();
  void invalidateEventsFor(const void* object);
  void discardPostedEvents();
  int getPostedCount() const { return mPostedCount; }

 private:
  CService** mServices = nullptr;
  CBusEvent** mPosted = nullptr;
  int32_t mServiceCount = 0;
  int32_t mPostedCount = 0;
  uint8_t mDelivering = 0;
  // Bumped by every discard, so a pass knows its event in hand left the queue.
  uint32_t mDiscards = 0;
  CBusEvent* mInHand = nullptr;
};

extern CServiceBus* gServiceBus;
