/*
 * Exercises event delivery, request creation, unique ids and the random generator through small
 * service, event and factory subclasses. Services are never handed the bus: they join it when
 * constructed and leave when destroyed, so it must exist before them. Each delivery appends to one
 * shared trace string, and comparing the whole string proves order and absence as well as arrival.
 * The id and random tests change process-wide state, such as the serial counter, and put it back
 * before they end.
 */
#include "core/service_bus.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/host/host.h"
#include "core/stream.h"
#include "support/log_capture.h"

namespace {

std::string gTrace;  // "service:event" entries in delivery order

class CTestEvent : public CBusEvent {
 public:
  CTestEvent(uint32_t type, const void* subject = nullptr) : CBusEvent(type), mSubject(subject) {}
  // A null object matches nothing, not even an event whose own subject is null. Without the first
  // check, asking about null would hit each event built without a subject.
  bool refersTo(const void* object) override { return object && object == mSubject; }

 private:
  const void* mSubject;
};

class CTracingService : public CService {
 public:
  explicit CTracingService(const char* name) : CService(name) {}
  void onEvent(CBusEvent* event) override {
    gTrace += std::string(getName()) + ":" + std::to_string(event->getType()) + " ";
    // Runs after the trace entry is written, so whatever the hook sends shows up behind the entry
    // of the event that caused it.
    if (onEventHook) onEventHook(event);
  }
  std::function<void(CBusEvent*)> onEventHook;
};

class CTaggedRequest : public CBusRequest {
 public:
  CTaggedRequest(uint32_t type, int tag) : CBusRequest(type), tag(tag) {}
  int tag;
};

class CTaggedFactory : public CRequestFactory {
 public:
  CTaggedFactory(uint32_t type, int tag) : CRequestFactory(type), mTag(tag) {}
  CBusRequest* create() override { return new CTaggedRequest(getType(), mTag); }

 private:
  int mTag;
};

class BusTest : public ::testing::Test {
 protected:
  void SetUp() override { gTrace.clear(); }
  // The order of these members matters: the bus is built first and destroyed last, and "UI" joins
  // before "World", which is the order the expected traces rely on.
  CServiceBus bus;
  CTracingService ui{"UI"}, world{"World"};
};

// Takes ownership and deletes the request. The cast is valid just for requests made by
// CTaggedFactory; -1 stands for no request.
int tagOf(CBusRequest* request) {
  int tag = request ? static_cast<CTaggedRequest*>(request)->tag : -1;
  delete request;
  return tag;
}

}  // namespace

TEST_F(BusTest, FirstJoinerWithAFactoryCreatesTheRequest) {
  // "World" registers its factory first, yet tag 1 is expected: the joining order of the services
  // decides, not the order of registration.
  world.addRequestFactory(new CTaggedFactory(4100, 2));
  ui.addRequestFactory(new CTaggedFactory(4100, 1));
  ui.addRequestFactory(new CTaggedFactory(4100, 9));  // a later entry of the same service loses
  world.addRequestFactory(new CTaggedFactory(4101, 3));

  EXPECT_EQ(tagOf(world.createRequest(4100)), 1);
  EXPECT_EQ(tagOf(ui.createRequest(4101)), 3);  // any service creates any request
  EXPECT_EQ(bus.createRequest(4999), nullptr);
  CBusRequest plain(7);
  EXPECT_FALSE(plain.execute());  // no service handles requests itself
  EXPECT_EQ(plain.getResult(), 0u);
}

TEST_F(BusTest, SentEventsReachEveryServiceInJoiningOrderTheSenderToo) {
  world.sendEvent(new CBusEvent(4098));
  EXPECT_EQ(gTrace, "UI:4098 World:4098 ");
}

TEST_F(BusTest, NestedSendCompletesBeforeTheOuterBroadcastGoesOn) {
  ui.onEventHook = [&](CBusEvent* e) {
    // The type check ends the recursion, since event 2 comes back to this same hook while event 1
    // is still on its way to "World".
    if (e->getType() == 1) ui.sendEvent(new CBusEvent(2));
  };
  world.sendEvent(new CBusEvent(1));
  EXPECT_EQ(gTrace, "UI:1 UI:2 World:2 World:1 ");
}

TEST_F(BusTest, EventsPostedDuringAPassGoOutInThatPassAfterTheOlderOnes) {
  ui.onEventHook = [&](CBusEvent* e) {
    // Event 2 is already waiting at this point, so event 3 lines up behind it and still goes out
    // before the outer call returns.
    if (e->getType() == 1) world.postEvent(new CBusEvent(3));
    if (e->getType() == 3) bus.deliverPostedEvents();  // nested pass: returns at once
  };
  ui.postEvent(new CBusEvent(1));
  ui.postEvent(new CBusEvent(2));
  EXPECT_EQ(gTrace, "");
  bus.deliverPostedEvents();
  EXPECT_EQ(gTrace, "UI:1 World:1 UI:2 World:2 UI:3 World:3 ");
  EXPECT_EQ(bus.getPostedCount(), 0);
}

TEST_F(BusTest, InvalidatedEventsAreNeverDelivered) {
  int subject = 0;
  ui.postEvent(new CTestEvent(10, &subject));
  ui.postEvent(new CTestEvent(11));
  // Event 10 matches by its subject. Event 11 has a null subject, matches nothing and stays
  // queued.
  bus.invalidateEventsFor(&subject);
  bus.deliverPostedEvents();
  EXPECT_EQ(gTrace, "UI:11 World:11 ");

  CTestEvent event(12, &subject);
  event.invalidateIfRefersTo(&subject);
  event.invalidateIfRefersTo(nullptr);  // never valid again
  EXPECT_FALSE(event.isValid());
}

TEST_F(BusTest, DiscardDuringAPassKeepsTheEventInHandAlive) {
  ui.onEventHook = [&](CBusEvent* e) {
    if (e->getType() == 1) {
      // "World" has yet to receive event 1 when the queue is emptied, so the discard must not free
      // it. Event 5 is posted after the discard and therefore survives.
      bus.discardPostedEvents();
      world.postEvent(new CBusEvent(5));
    }
  };
  ui.postEvent(new CBusEvent(1));
  ui.postEvent(new CBusEvent(2));  // discarded, never delivered
  bus.deliverPostedEvents();
  EXPECT_EQ(gTrace, "UI:1 World:1 UI:5 World:5 ");
}

TEST_F(BusTest, MutingAndBlockingDropWhatTheSenderSends) {
  ui.mute();
  ui.sendEvent(new CBusEvent(1));
  // Dropped at the moment of posting. The delivery pass at the end of this test confirms it, as
  // its trace holds no event 2.
  ui.postEvent(new CBusEvent(2));
  ui.unmute();
  ui.sendEvent(new CBusEvent(3));
  EXPECT_EQ(gTrace, "UI:3 World:3 ");
  gTrace.clear();

  // Blocks add up: after two blocks and one unblock the type is still blocked, and the second
  // unblock frees it. Of the three posts of 4112, the first is dropped and the other two arrive.
  ui.blockEventType(4112);
  ui.blockEventType(4112);
  ui.unblockEventType(4112);
  ui.unblockEventType(999);  // not blocked: nothing
  ui.postEvent(new CBusEvent(4112));
  world.postEvent(new CBusEvent(4112));  // blocks are the sender's alone
  ui.unblockEventType(4112);
  EXPECT_FALSE(ui.isEventTypeBlocked(4112));
  ui.postEvent(new CBusEvent(4112));
  bus.deliverPostedEvents();
  EXPECT_EQ(gTrace, "UI:4112 World:4112 UI:4112 World:4112 ");
}

TEST_F(BusTest, QueuedEventsOfAMutedSenderAreStillDelivered) {
  ui.postEvent(new CBusEvent(1));
  // Muting acts when an event is posted, not when it is delivered, and a muted service still
  // receives events.
  ui.mute();
  bus.deliverPostedEvents();
  EXPECT_EQ(gTrace, "UI:1 World:1 ");
}

TEST_F(BusTest, ServicesLeaveTheBusWhenDeleted) {
  {
    CTracingService ai("AI");
    EXPECT_EQ(bus.getServiceCount(), 3);
    EXPECT_EQ(bus.getService(2), &ai);
  }
  EXPECT_EQ(bus.getServiceCount(), 2);
  ui.sendEvent(new CBusEvent(1));
  EXPECT_EQ(gTrace, "UI:1 World:1 ");
}

TEST(UniqueId, DrawsTwiceAndCountsSerialsFromZero) {
  CUniqueId::resetSerialCounter();
  // Each id takes two draws, the first as the high half: 0x1234 and 0x0567 give 0x12340567.
  const int draws[] = {0x1234, 0x0567, 0, 0};
  host::scriptRandom(draws, 4);
  CUniqueId first = CUniqueId::makeNew();
  EXPECT_EQ(first.getRandom(), 0x12340567u);
  EXPECT_EQ(first.getSerial(), 0u);
  CUniqueId second = CUniqueId::makeNew();
  EXPECT_EQ(second.getSerial(), 1u);
  EXPECT_FALSE(second.equalsInt(0));  // both draws 0, yet the serial tells it from null
  host::clearRandomScript();

  CUniqueId id;
  EXPECT_TRUE(id.equalsInt(0));
  id.assignInt(7);
  EXPECT_TRUE(id.equals(CUniqueId(7, 0)));
  EXPECT_TRUE(id.differs(CUniqueId(7, 1)));
}

TEST(UniqueId, SerialsFollowEveryStoredIdReadAndNeverWrap) {
  CUniqueId::resetSerialCounter();
  // Enough draws for four ids. The ids made after those are checked by their serial alone.
  const int draws[] = {1, 2, 1, 2, 1, 2, 1, 2};
  host::scriptRandom(draws, 8);
  // Ids as an earlier run stored them: the same draws, serials 0 to 40.
  CMemoryStream stored;
  // The higher serial is stored first, so reading 7 after 40 also shows that the counter does not
  // fall back: the next serial is 41, not 8.
  CUniqueId(0x00010002, 40).write(stored);
  CUniqueId(0x00010002, 7).write(stored);
  stored.rewind();
  CUniqueId a, b;
  a.read(stored);
  b.read(stored);
  EXPECT_TRUE(a.equals(CUniqueId(0x00010002, 40)));  // read as stored
  CUniqueId made = CUniqueId::makeNew();
  EXPECT_EQ(made.getRandom(), 0x00010002u);  // the draws stay as they were
  EXPECT_EQ(made.getSerial(), 41u);
  CUniqueId::followStored(CUniqueId(5, 3));  // behind the counter: no step back
  EXPECT_EQ(CUniqueId::makeNew().getSerial(), 42u);

  // A serial near 2^32 is not followed, so the counter cannot wrap onto 0, 1, ...
  {
    LogCapture log;
    // Both this serial and the ceiling itself are refused, with one log line for the two. The
    // counter goes on to 43 as if neither had been seen.
    CUniqueId::followStored(CUniqueId(9, 0xFFFFFFFFu));
    CUniqueId::followStored(CUniqueId(9, CUniqueId::kSerialCeiling));
    EXPECT_EQ(log.lines(), 1);
    EXPECT_EQ(CUniqueId::makeNew().getSerial(), 43u);
  }
  // Just below the ceiling is followed; the counter then stops there, said once.
  {
    CUniqueId::resetSerialCounter();
    LogCapture log;
    // Following ceiling - 2 makes the next serial ceiling - 1. That serial is then handed out
    // again and again, leaving the random part to tell such ids apart.
    CUniqueId::followStored(CUniqueId(9, CUniqueId::kSerialCeiling - 2));
    EXPECT_EQ(CUniqueId::makeNew().getSerial(), CUniqueId::kSerialCeiling - 1);
    EXPECT_EQ(CUniqueId::makeNew().getSerial(), CUniqueId::kSerialCeiling - 1);
    EXPECT_EQ(CUniqueId::makeNew().getSerial(), CUniqueId::kSerialCeiling - 1);
    EXPECT_EQ(log.lines(), 1);
    EXPECT_LT(CUniqueId::serialCounter(), CUniqueId::kSerialCeiling + 1);
  }
  // The script and the counter are shared by the whole process, so left as they are they would
  // change the ids of later tests.
  host::clearRandomScript();
  CUniqueId::resetSerialCounter();
}

TEST(HostRandom, FollowsTheClassicRuntimeSequenceFromItsFixedStart) {
  host::seedRandom(1);
  // The first values of the C runtime generator the game was balanced against.
  EXPECT_EQ(host::random(), 41);
  EXPECT_EQ(host::random(), 18467);
  EXPECT_EQ(host::random(), 6334);
  for (int i = 0; i < 1000; ++i) {
    int v = host::random();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, host::kRandomMax);
  }
  host::seedRandom(1);
}
