/*
 * Checks how signals pass their emissions to handlers through the UI manager's call queue. An
 * emission queues one call per connection and then drains the queue, so a handler may emit again
 * or delete the emitter while calls still wait. Handlers append to the shared string gTrace, and
 * the tests compare it with the expected order. Signals and handlers list each other, and
 * whichever dies first leaves the other's list and takes its waiting calls out of the queue.
 */
#include "ui/signal.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/ui_manager.h"

namespace {

std::string gTrace;

// A handler whose work the test gives.
class CScriptedHandler : public CHandler {
 public:
  CScriptedHandler(const char* name, std::function<void(void*)> work) : CHandler(name), mWork(std::move(work)) {}
  void invoke(void* argument) override { mWork(argument); }

 private:
  std::function<void(void*)> mWork;
};

// Owns its signals and handlers as a control does, and dies as one: its signals and
// handlers first, then the calls that still refer to it.
class COwner {
 public:
  explicit COwner(const char* name) : mName(name) {
    mDefault = new CSignal("Default");
    mHandler = CMethodHandler::bind<&COwner::noted>("Note", this);
    mTaking = CMethodHandler::bind<&COwner::took>("Take", this);
  }
  ~COwner() {
    gTrace += "~" + mName + " ";
    delete mDefault;
    delete mHandler;
    delete mTaking;
    // Calls that carry this owner as their argument can belong to handlers it does not own, so
    // deleting its own handlers is not enough. The pointer is null when no manager exists.
    if (gUIManager) gUIManager->purgeQueuedCalls(this);
  }
  void noted() { gTrace += mName + ".note "; }
  void took(void* argument) { gTrace += mName + (argument == this ? ".take(self) " : ".take(other) "); }

  std::string mName;
  CSignal* mDefault;
  CHandler* mHandler;
  CHandler* mTaking;
};

CScriptedHandler* tracing(const char* name) {
  // The lambda copies the pointer and not the text, so the name must outlive the handler; string
  // literals do.
  return new CScriptedHandler(name, [name](void*) { gTrace += std::string(name) + " "; });
}

class SignalTest : public ::testing::Test {
 protected:
  // The trace outlives each test, so it is emptied here. The manager is a member and outlives the
  // locals of a test body, which can still purge their calls when they die.
  SignalTest() { gTrace.clear(); }
  CUIManager manager;
};

}  // namespace

TEST_F(SignalTest, EmissionRunsEveryConnectionInOrderAndTwiceConnectedHandlersTwice) {
  CSignal signal("Default");
  EXPECT_FALSE(signal.emit());  // no handlers
  CScriptedHandler* a = tracing("a");
  CScriptedHandler* b = tracing("b");
  signal.connect(a);
  signal.connect(b);
  signal.connect(a);
  signal.connect(nullptr);
  EXPECT_EQ(signal.handlers().getCount(), 3);
  EXPECT_EQ(a->signals().getCount(), 2);
  EXPECT_TRUE(signal.emit());
  EXPECT_EQ(gTrace, "a b a ");
  EXPECT_EQ(manager.getQueuedCallCount(), 0);

  gTrace.clear();
  // Only the first of a's two connections goes, so a, b, a becomes b, a and not a, b.
  signal.disconnect(a);  // one connection each way
  EXPECT_TRUE(signal.emit());
  EXPECT_EQ(gTrace, "b a ");
  EXPECT_EQ(a->signals().getCount(), 1);

  delete a;  // leaves the signal
  EXPECT_EQ(signal.handlers().getCount(), 1);
  {
    CSignal other("Other");
    other.connect(b);
    EXPECT_EQ(b->signals().getCount(), 2);
  }
  EXPECT_EQ(b->signals().getCount(), 1);  // the dead signal left the handler
  signal.disconnectAll();
  EXPECT_EQ(b->signals().getCount(), 0);
  EXPECT_FALSE(signal.emit());
  delete b;
}

TEST_F(SignalTest, ABlockedSignalQueuesNothingUntilAsManyUnblocksAsBlocks) {
  CSignal signal("Default");
  CScriptedHandler* a = tracing("a");
  signal.connect(a);
  signal.block();
  signal.block();
  EXPECT_FALSE(signal.emit());
  signal.unblock();
  EXPECT_FALSE(signal.emit());
  EXPECT_EQ(gTrace, "");
  EXPECT_EQ(manager.getQueuedCallCount(), 0);
  signal.unblock();
  // The count must stop at 0. If this call took it to -1, the block below would bring it back to 0
  // and the last emission would go through.
  signal.unblock();  // one too many changes nothing
  EXPECT_TRUE(signal.emit());
  EXPECT_EQ(gTrace, "a ");
  signal.block();
  EXPECT_FALSE(signal.emit());
  delete a;
}

TEST_F(SignalTest, MethodHandlersPassTheArgumentOnlyWhenTheirFunctionTakesIt) {
  COwner owner("o");
  int other = 0;
  owner.mDefault->connect(owner.mHandler);
  owner.mDefault->connect(owner.mTaking);
  EXPECT_TRUE(owner.mDefault->emit(&owner));
  EXPECT_TRUE(owner.mDefault->emit(&other));
  EXPECT_EQ(gTrace, "o.note o.take(self) o.note o.take(other) ");
  EXPECT_TRUE(owner.mHandler->refersTo(&owner));
  EXPECT_TRUE(owner.mHandler->refersTo(owner.mHandler));
  EXPECT_FALSE(owner.mHandler->refersTo(&other));

  int calls = 0;
  CCallbackHandler callback("Count", &calls, [](void* n) { ++*static_cast<int*>(n); });
  CCallbackHandler nothing("Nothing", nullptr, nullptr);
  CSignal signal("Default");
  signal.connect(&callback);
  signal.connect(&nothing);
  // The callback gets its own data pointer, &calls, and not the emission's argument, so calls goes
  // from 0 to 1.
  EXPECT_TRUE(signal.emit(&other));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(callback.refersTo(&calls));
  EXPECT_FALSE(callback.refersTo(&other));
  EXPECT_TRUE(callback.nameEquals("Count"));
  EXPECT_FALSE(callback.nameEquals("count"));
  EXPECT_FALSE(callback.nameEquals(nullptr));
  gTrace.clear();
}

TEST_F(SignalTest, AHandlerThatDeletesTheEmitterRemovesTheWaitingCallsThatReferToIt) {
  struct Case {
    const char* name;
    bool ownerAsArgument;
    std::string trace;
  };
  const Case cases[] = {
      // Every waiting call carries the owner.
      {"the owner as argument", true, "killer ~o "},
      // Only the owner's own handlers refer to it; the bystander still runs.
      {"no argument", false, "killer ~o bystander "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gTrace.clear();
    auto* owner = new COwner("o");
    // The owner is captured by reference so that the test can see it become null. Deleting it also
    // destroys the signal that is still emitting.
    CScriptedHandler killer("Kill", [&owner](void*) {
      gTrace += "killer ";
      delete owner;
      owner = nullptr;
    });
    CScriptedHandler* bystander = tracing("bystander");
    owner->mDefault->connect(&killer);
    owner->mDefault->connect(owner->mHandler);
    owner->mDefault->connect(bystander);
    owner->mDefault->connect(owner->mTaking);
    // The signal is gone by the time emit returns, so emit must report success without reading its
    // members after a handler has run.
    EXPECT_TRUE(owner->mDefault->emit(c.ownerAsArgument ? owner : nullptr));
    EXPECT_EQ(gTrace, c.trace);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(manager.getQueuedCallCount(), 0);
    EXPECT_EQ(killer.signals().getCount(), 0);
    delete bystander;
  }
}

TEST_F(SignalTest, ANestedEmissionRunsAfterTheOuterSignalsWaitingHandlers) {
  CSignal outer("Outer"), inner("Inner");
  CScriptedHandler emitter("Emit", [&inner](void*) {
    gTrace += "emitter ";
    // This emission adds nested behind late, then drains the whole queue before it returns. So
    // late, a handler of the outer signal, runs inside the inner emission.
    EXPECT_TRUE(inner.emit());
    gTrace += "emitter-returned ";
  });
  CScriptedHandler* late = tracing("late");
  CScriptedHandler* nested = tracing("nested");
  outer.connect(&emitter);
  outer.connect(late);
  inner.connect(nested);
  EXPECT_TRUE(outer.emit());
  EXPECT_EQ(gTrace, "emitter late nested emitter-returned ");
  delete late;
  delete nested;
}

TEST_F(SignalTest, DyingSignalsAndHandlersTakeTheirWaitingCallsWithThem) {
  CScriptedHandler* a = tracing("a");
  CScriptedHandler* b = tracing("b");
  auto* signal = new CSignal("Default");
  // Queued by hand, the calls wait until the drain: (a, null), (b, signal), (b, null), (a, null).
  // Deleting a drops the first and last, deleting the signal drops the second, and only the third
  // is left to run.
  manager.queueCall(new CQueuedCall(a, nullptr));
  manager.queueCall(new CQueuedCall(b, signal));
  manager.queueCall(new CQueuedCall(b, nullptr));
  manager.queueCall(new CQueuedCall(a, nullptr));
  delete a;
  EXPECT_EQ(manager.getQueuedCallCount(), 2);
  delete signal;  // the call carrying it goes
  EXPECT_EQ(manager.getQueuedCallCount(), 1);
  manager.drainQueuedCalls();
  EXPECT_EQ(gTrace, "b ");
  delete b;
}

TEST_F(SignalTest, TheShutDownHandlerShutsTheManagerDown) {
  CHandler* handler = manager.getShutDownHandler();
  ASSERT_NE(handler, nullptr);
  EXPECT_TRUE(handler->nameEquals("ShutDown"));
  CSignal quit("Default");
  quit.connect(handler);
  EXPECT_FALSE(manager.isShuttingDown());
  EXPECT_TRUE(quit.emit());
  EXPECT_TRUE(manager.isShuttingDown());
}

TEST(Signal, WithoutAUIManagerNothingIsQueued) {
  int calls = 0;
  CCallbackHandler callback("Count", &calls, [](void* n) { ++*static_cast<int*>(n); });
  CSignal signal("Default");
  signal.connect(&callback);
  // The handler is connected, but without the fixture there is no manager to queue the call, so
  // the emission reports false.
  EXPECT_FALSE(signal.emit());
  EXPECT_EQ(calls, 0);
}
