// Named signals and the named handlers they call.
//
// An emission does not call its handlers directly: it appends one queued call per
// connected handler, in connection order, to the UI manager's one queue and then
// drains that queue. The queue is shared by every emission, so a handler that emits
// a second signal appends behind the calls still waiting: the rest of the first
// emission runs before the second one, and both have run before the nested emit
// returns. A handler connected twice is called twice.
//
// Nothing in the queue may outlive what it refers to: the destructors of signals,
// handlers and their owners purge every waiting call that matches them (the call's
// argument, or what its handler refersTo).
//
// Names point to texts that outlive the objects (description nodes, literals); they
// are not copied.
//
// Sections: ---- CHandler ----, ---- CSignal ----, ---- CQueuedCall ----
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/ptr_list.h"
#include "core/strings.h"

class CSignal;

// Same pointer, or both non-null and equal texts.

// ---- CHandler ----

class CHandler {
 public:
  explicit CHandler(const char* name) : mName(name) {}
  // Disconnects from every signal and purges the calls waiting for it.
  virtual ~CHandler();
  CHandler(const CHandler&) = delete;
  CHandler& operator=(const CHandler&) = delete;

  // Whether the handler depends on `object`; the base answers for the handler itself.
  virtual bool refersTo(const void* object) const { return object == this; }
  virtual void invoke(void* /*argument*/) { invoke(); }
  virtual void invoke() {}

  const char* getName() const { return mName; }
  bool nameEquals(const char* text) const { return namesEqual(mName, text); }
  const CPtrList<CSignal>& signals() const { return mSignals; }

 private:
  friend class CSignal;

  const char* mName;
  CPtrList<CSignal> mSignals;
};

// Calls a member function on its owner; the binding decides once whether the
// function takes the emitted argument (one `void*` parameter) or nothing. The owner
// is compared as the pointer it was bound with, so an owner that purges the queue
// when it dies must pass the same pointer.
class CMethodHandler : public CHandler {
 public:
  using Thunk = void (*)(void* owner, void* argument);

  CMethodHandler(const char* name, void* owner, Thunk thunk) : CHandler(name), mOwner(owner), mThunk(thunk) {}

  template <auto Method, class T>
  static CMethodHandler* bind(const char* name, T* owner) {
    return new CMethodHandler(name, owner, &call<Method, T>);
  }

  bool refersTo(const void* object) const override { return object == this || object == mOwner; }
  void invoke(void* argument) override { mThunk(mOwner, argument); }
  void invoke() override { mThunk(mOwner, nullptr); }
  void* getOwner() const { return mOwner; }

 private:
  template <auto Method, class T>
  static void call(void* owner, void* argument) {
    T* self = static_cast<T*>(owner);
    if constexpr (std::is_invocable_v<decltype(Method), T*, void*>)
      (self->*Method)(argument);
    else
      (self->*Method)();
  }

  void* mOwner;
  Thunk mThunk;
};

// Calls a plain function with its user pointer; a null function does nothing.
class CCallbackHandler : public CHandler {
 public:
  using Callback = void (*)(void* userData);

  CCallbackHandler(const char* name, void* userData, Callback callback)
      : CHandler(name), mUserData(userData), mCallback(callback) {}

  bool refersTo(const void* object) const override { return object == this || object == mUserData; }
  void invoke() override {
    if (mCallback) mCallback(mUserData);
  }

 private:
  void* mUserData;
  Callback mCallback;
};

// ---- CSignal ----

class CSignal {
 public:
  explicit CSignal(const char* name) : mName(name) {}
  // Disconnects every handler and purges the calls that carry the signal.
  ~CSignal();
  CSignal(const CSignal&) = delete;
  CSignal& operator=(const CSignal&) = delete;

  const char* getName() const { return mName; }
  bool nameEquals(const char* text) const { return namesEqual(mName, text); }
  bool hasHandlers() const { return mHandlers.getCount() != 0; }
  const CPtrList<CHandler>& handlers() const { return mHandlers; }

  // A null handler is ignored; a handler may be connected more than once.
  void connect(CHandler* handler);
  // Removes one connection each way.
  void disconnect(CHandler* handler);
  void disconnectAll();

  // Queues a call per handler and drains the queue; false, queueing nothing, while
  // blocked, without handlers or without a UI manager.
  bool emit(void* argument = nullptr);

  void block() { ++mBlocked; }
  void unblock() {
    if (mBlocked) --mBlocked;
  }
  bool isBlocked() const { return mBlocked != 0; }

 private:
  const char* mName;
  CPtrList<CHandler> mHandlers;
  uint8_t mBlocked = 0;
};

// ---- CQueuedCall ----

class CQueuedCall {
 public:
  CQueuedCall(CHandler* handler, void* argument) : mHandler(handler), mArgument(argument) {}

  bool matches(const void* object) const { return mArgument == object || mHandler->refersTo(object); }
  void invoke() { mHandler->invoke(mArgument); }
  CHandler* getHandler() const { return mHandler; }
  void* getArgument() const { return mArgument; }

 private:
  CHandler* mHandler;
  void* mArgument;
};
