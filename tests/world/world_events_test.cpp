/*
 * Checks the World's events at two levels. The fixture tests run a bus with bare services and
 * placeholder addresses, covering the type codes, what an event refers to, and when it arrives: a
 * sent event reaches the receivers at once, while a posted one waits for deliverPostedEvents and
 * can be invalidated until then. The accessor tests build a CharacterWorld instead, because ids,
 * names and sizes are read through the objects an event carries. Both recording services copy
 * values out inside onEvent, so the checks see what the event said on arrival.
 */
#include "world/world_events.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "character_world.h"
#include "core/game_clock.h"
#include "core/timer.h"

namespace {

// The World's objects are only carried by the events here, never read: any
// distinct address stands in for one.
template <class T>
T* standIn(int& storage) {
  // Only an int lives at this address, so the result may be stored and compared but not
  // dereferenced. Distinct locals give distinct addresses, which the refersTo checks rely on.
  return reinterpret_cast<T*>(&storage);
}

// Records what the clock events say at the moment each is delivered.
class CRecordingService : public CService {
 public:
  explicit CRecordingService(const char* name) : CService(name) {}
  void onEvent(CBusEvent* event) override {
    types.push_back(event->getType());
    // The type is recorded before this test, so other events show up in types but leave readings
    // alone.
    if (event->getType() != etWorldClockChanged) return;
    auto* clock = static_cast<CWorldClockChangedEvent*>(event);
    readings += std::string(clock->isRunning() ? "on " : "off ") + std::to_string(clock->realElapsed()) + " " +
                std::to_string(clock->time()) + " +" + std::to_string(clock->delta()) + " d" +
                std::to_string(clock->day()) + " " + std::to_string(clock->hour()) + ":" +
                std::to_string(clock->minute()) + ":" + std::to_string(clock->second()) + "|";
  }
  std::vector<uint32_t> types;
  std::string readings;
};

class WorldEventsTest : public ::testing::Test {
 protected:
  // Declared before the services, so it is constructed before them and destroyed after them.
  CServiceBus bus;
  CRecordingService ui{"UI"};
  CService world{"World"};  // stands in for the World service, which only sends
  CRecordingService game{"Game"};
};

}  // namespace

TEST_F(WorldEventsTest, EveryClassCarriesItsCode) {
  int a = 0, c = 0, o = 0, x = 0;
  auto* area = standIn<CArea>(a);
  auto* character = standIn<CCharacter>(c);
  auto* object = standIn<CWorldObject>(o);
  auto* exit = standIn<CAreaExit>(x);
  // The order matters: codes is matched by index, and the casts below expect the dropped event at
  // 11 and the exit event at 12.
  std::unique_ptr<CBusEvent> events[] = {
      std::make_unique<CWorldAreaAddedEvent>(area),
      std::make_unique<CWorldCharacterCreatedEvent>(character),
      std::make_unique<CWorldObjectCreatedEvent>(object),
      std::make_unique<CWorldAreaRemovedEvent>(area),
      std::make_unique<CWorldCharacterDeletedEvent>(character),
      std::make_unique<CWorldObjectDeletedEvent>(object),
      std::make_unique<CWorldCharacterPlacedEvent>(character),
      std::make_unique<CWorldObjectPlacedEvent>(object),
      std::make_unique<CWorldCharacterRemovedEvent>(character),
      std::make_unique<CWorldObjectRemovedEvent>(object),
      std::make_unique<CWorldClockChangedEvent>(),
      std::make_unique<CWorldObjectDroppedEvent>(character, object),
      std::make_unique<CWorldExitEnteredEvent>(character, area, exit),
  };
  // Written as plain numbers rather than the et constants, so that renumbering a constant makes
  // the test fail.
  const uint32_t codes[] = {4098, 4099, 4100, 4101, 4102, 4103, 4104, 4105, 4106, 4107, 4110, 4112, 4118};
  for (size_t i = 0; i < std::size(codes); ++i) {
    EXPECT_EQ(events[i]->getType(), codes[i]);
    // Only the exit event refers to anything: its character, its area and its exit.
    EXPECT_EQ(events[i]->refersTo(character), codes[i] == etWorldExitEntered) << codes[i];
    EXPECT_EQ(events[i]->refersTo(area), codes[i] == etWorldExitEntered) << codes[i];
    EXPECT_EQ(events[i]->refersTo(exit), codes[i] == etWorldExitEntered) << codes[i];
    // This holds even for the events built with this object, at indexes 2, 5, 7, 9 and 11.
    EXPECT_FALSE(events[i]->refersTo(object));
    EXPECT_FALSE(events[i]->refersTo(nullptr));
  }
  auto* dropped = static_cast<CWorldObjectDroppedEvent*>(events[11].get());
  EXPECT_EQ(dropped->character(), character);
  EXPECT_EQ(dropped->object(), object);
  auto* entered = static_cast<CWorldExitEnteredEvent*>(events[12].get());
  EXPECT_EQ(entered->area(), area);
  EXPECT_EQ(entered->exit(), exit);
}

TEST_F(WorldEventsTest, ClockChangesAreSentAtOnceAndReadTheClock) {
  CPtrList<CTimer> timers;
  // The clock's timer is reached through this list, as timers.at(0), so that the test can tick it
  // by hand.
  CTimer::setTimerList(&timers);
  {
    CGameClock clock;
    clock.setEventSender(&world, &CWorldClockChangedEvent::create);
    clock.setTime(1, 8, 0, 0);
    clock.start();
    // Five ticks of 10 bring the real time to 50 and the game time from 28800000 to 28802000. They
    // show up as one event with a delta of 2000.
    for (int i = 0; i < 5; ++i) timers.at(0)->tick(10, 10);
    clock.advance(60000);
    clock.setSpeed(5);  // no event
    clock.stop();
    clock.reset();  // no event either

    // 8:00:00 is 8 * 3600 * 1000 = 28800000 ms. Starting and stopping send an event without moving
    // the time, so each repeats the delta of the change before it.
    EXPECT_EQ(game.readings,
              "off 0 28800000 +28800000 d1 8:0:0|"
              "on 0 28800000 +28800000 d1 8:0:0|"
              "on 50 28802000 +2000 d1 8:0:2|"
              "on 50 28862000 +60000 d1 8:1:2|"
              "off 50 28862000 +60000 d1 8:1:2|");
    // Sent, not posted: every receiver saw the same values as it happened.
    EXPECT_EQ(ui.readings, game.readings);
    EXPECT_EQ(bus.getPostedCount(), 0);

    world.blockEventType(etWorldClockChanged);
    // Blocking the type and muting the service are tried one after the other, with the block
    // lifted in between, so each must silence an advance by itself. The count stays at the five
    // events read above.
    clock.advance(1);
    world.unblockEventType(etWorldClockChanged);
    world.mute();
    clock.advance(1);
    EXPECT_EQ(game.types.size(), 5u);
  }
  // The clock has gone with the inner scope, so the local list can now be detached before it is
  // destroyed too.
  CTimer::setTimerList(nullptr);
  EXPECT_EQ(gGameClock, nullptr);
  CWorldClockChangedEvent late;  // without a clock every reading is zero
  EXPECT_FALSE(late.isRunning());
  EXPECT_EQ(late.day(), 0u);
}

TEST_F(WorldEventsTest, PostedExitEventIsDroppedWhenItsCharacterGoes) {
  int a = 0, gone = 0, stays = 0, x = 0;
  // The two events share their area and exit and differ only in the character, so the one that
  // survives shows that the match was made on the character.
  world.postEvent(new CWorldExitEnteredEvent(standIn<CCharacter>(gone), standIn<CArea>(a), standIn<CAreaExit>(x)));
  world.postEvent(new CWorldExitEnteredEvent(standIn<CCharacter>(stays), standIn<CArea>(a), standIn<CAreaExit>(x)));
  EXPECT_TRUE(game.types.empty());  // waits for the delivery pass

  bus.invalidateEventsFor(standIn<CCharacter>(gone));
  bus.deliverPostedEvents();
  ASSERT_EQ(game.types, std::vector<uint32_t>{etWorldExitEntered});
  EXPECT_EQ(ui.types, game.types);
  EXPECT_EQ(bus.getPostedCount(), 0);
}

// ---- accessors ----

namespace {

// Reads the ids of the events it receives at the moment they arrive, as
// "code serial area-serial".
class IdReader : public CService {
 public:
  IdReader() : CService("Reader") {}
  void onEvent(CBusEvent* event) override {
    // Both ids start out null. An event that fills no area, such as a removal, therefore prints 0
    // as its last number.
    CUniqueId id, area;
    switch (event->getType()) {
      case etWorldCharacterPlaced: {
        auto* placed = static_cast<CWorldCharacterPlacedEvent*>(event);
        placed->characterId(id);
        placed->areaId(area);
        break;
      }
      case etWorldObjectPlaced: {
        auto* placed = static_cast<CWorldObjectPlacedEvent*>(event);
        placed->objectId(id);
        placed->areaId(area);
        break;
      }
      case etWorldCharacterRemoved:
        static_cast<CWorldCharacterEvent*>(event)->characterId(id);
        break;
      case etWorldExitEntered: {
        auto* entered = static_cast<CWorldExitEnteredEvent*>(event);
        entered->characterId(id);
        entered->areaId(area);
        exits.push_back(entered->exitName());
        break;
      }
      default:
        return;
    }
    seen.push_back(std::to_string(event->getType()) + " " + std::to_string(id.getSerial()) + " " +
                   std::to_string(area.getSerial()));
  }
  std::vector<std::string> seen;
  std::vector<std::string> exits;
};

}  // namespace

TEST(WorldEventAccessorsTest, AnAreaAddedEventDescribesTheArea) {
  CharacterWorld w;
  CArea* area = w.area({"...", "..."});
  ASSERT_TRUE(w.make("Crate")->placeInArea(area, CCellPos(0, 0), 0, 0));
  ASSERT_TRUE(w.make("Crate")->placeInArea(area, CCellPos(2, 1), 0, 0));
  CWorldAreaAddedEvent event(area);
  CUniqueId id;
  EXPECT_EQ(&event.areaId(id), &id) << "the caller's id, filled";
  EXPECT_EQ(id, area->id());
  EXPECT_STREQ(event.areaName(), "Test");
  uint8_t columns = 0, rows = 0;
  EXPECT_EQ(event.size(columns, rows), 2);
  EXPECT_EQ(columns, 3);
  EXPECT_EQ(event.objectCount(), 2);
  const struct {
    int index;
    bool found;
  } cases[] = {{0, true}, {1, true}, {2, false}, {-1, false}, {40000, false}};
  for (const auto& c : cases) {
    // Preset to a non-null id, so an index out of range has to overwrite it with null and not just
    // leave it untouched. Index 40000 would become -25536 if cut to 16 signed bits.
    id = CUniqueId(5, 5);
    event.objectId(id, c.index);
    EXPECT_EQ(id, c.found ? area->objects().at(c.index)->id() : CUniqueId()) << c.index;
  }
  // An event with no area still answers: a null id, a count of 0 and a null name.
  CWorldAreaAddedEvent empty(nullptr);
  EXPECT_EQ(empty.areaId(id), CUniqueId());
  EXPECT_EQ(empty.objectCount(), 0);
  EXPECT_EQ(empty.areaName(), nullptr);
}

TEST(WorldEventAccessorsTest, PlacedEventsNameTheAreaEntered) {
  CharacterWorld w;
  // Created after the world and so destroyed before it, while the bus in w still exists.
  IdReader reader;
  CArea* area = w.area({"...."});
  CCharacter* walker = w.make("NPC", "Walker");
  CWorldObject* crate = w.make("Crate");
  std::string character = std::to_string(walker->id().getSerial()), object = std::to_string(crate->id().getSerial()),
              place = std::to_string(area->id().getSerial());
  ASSERT_TRUE(walker->moveTo(area, CCellPos(0, 0), 0));
  ASSERT_TRUE(crate->placeInArea(area, CCellPos(3, 0), 0, 0));
  walker->removeFromArea();
  auto* gate = new CAreaExit("Gate", CCellRect(0, 0, 1, 1));
  area->addExit(gate);
  // The walker has already left the area, so the area id expected for 4118 has to come from the
  // event's own area and not from the character's position.
  w.world->postEvent(new CWorldExitEnteredEvent(walker, area, gate));
  w.bus.deliverPostedEvents();
  EXPECT_EQ(reader.seen, (std::vector<std::string>{"4104 " + character + " " + place, "4105 " + object + " " + place,
                                                   "4106 " + character + " 0", "4118 " + character + " " + place}));
  EXPECT_EQ(reader.exits, (std::vector<std::string>{"Gate"}));

  CWorldObjectDroppedEvent dropped(walker, nullptr);
  // Starts non-null and then holds the walker's id, so the absent object must actively reset it.
  CUniqueId id(1, 1);
  EXPECT_EQ(dropped.characterId(id), walker->id());
  EXPECT_EQ(dropped.objectId(id), CUniqueId()) << "null when absent";

  // A character deleted while its exit event waits: the event is dropped.
  w.world->postEvent(new CWorldExitEnteredEvent(walker, area, gate));
  w.world->deleteCharacter(walker, false);
  // Cleared after the deletion, so that only what the delivery pass brings is counted.
  reader.seen.clear();
  w.bus.deliverPostedEvents();
  EXPECT_TRUE(reader.seen.empty());
}
