// Object lists, collections and platform grids: slots, lookup, and their stored
// forms, whole and damaged; equipment links.
#include "world/object_collection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "object_world.h"
#include "support/description_text.h"
#include "support/log_capture.h"
#include "world/equipment_links.h"
#include "world/placement.h"
#include "world/race_template.h"
#include "world/slot_template.h"

namespace {

// Exercises the containers that hold world objects: plain lists, collections with a slot byte per
// object, platform grids that place objects by cell, and equipment links. Objects made through the
// fixture's world start in its loose list and leave it when a container takes them, so several
// tests check both sides. The storage tests write to a memory stream, rewind it and read it back,
// whole, cut short or assembled by hand. Broken input must make the read return false while the
// objects completed before the break stay.
class CollectionTest : public ::testing::Test {
 protected:
  static std::vector<uint8_t> bytesOf(CMemoryStream& stream) {
    return std::vector<uint8_t>(stream.data(), stream.data() + stream.getSize());
  }
  // The template names of a list, in order.
  static std::string names(const CWorldObjectList& list) {
    std::string out;
    for (int i = 0; i < list.getCount(); ++i) out += std::string(i ? " " : "") + list.at(i)->objectTemplate()->name();
    return out;
  }

  // GoogleTest builds a new fixture for each test, so every test starts with its own world and
  // loose list.
  ObjectWorld w{kObjectLibrary};
};

// Writes just the name that opens a record, so that a test can follow it with a body naming a
// different template.
void writeRecordName(COutputStream& out, const char* name) { CString(name).write(out); }

// The bytes of one record naming a template, with an id and empty strings after it.
void writeBareRecord(COutputStream& out, const char* name) {
  // The name goes out twice: first to choose the template, then after the id as part of the
  // object's own data, where it must agree with the first.
  writeRecordName(out, name);
  CUniqueId(7, 7).write(out);
  CString(name).write(out);
  CString().write(out);
}

}  // namespace

TEST_F(CollectionTest, SlotsGoWhereAskedOrToTheLowestFree) {
  const struct {
    std::vector<uint8_t> held;
    uint8_t asked;
    uint8_t given;
  } cases[] = {
      {{0, 2, 1}, 255, 3}, {{1, 2}, 255, 0}, {{4}, 4, 4},  // a slot below the capacity is not tested
      {{}, 255, 0},        {{0, 1}, 9, 9},   {{3, 0}, 10, 1},  // 10 is not below the capacity
  };
  // An asked slot below the capacity of 10 is granted even when held, so the third case ends with
  // two potions in slot 4. Any other value, 255 included, takes the lowest free slot: with 3 and 0
  // held, asking for 10 gives 1.
  for (const auto& c : cases) {
    CObjectCollection bag(10);
    for (uint8_t slot : c.held) ASSERT_TRUE(bag.add(w.make("Potion"), slot));
    CWorldObject* added = w.make("Potion");
    ASSERT_TRUE(bag.add(added, c.asked));
    EXPECT_EQ(bag.slotOf(added), c.given) << "asked " << int(c.asked);
    EXPECT_FALSE(w.world->looseObjects().contains(added)) << "a collected object is no longer loose";
  }
}

TEST_F(CollectionTest, AddingAndRemoving) {
  CObjectCollection pair(2);
  CWorldObject* a = w.make("Potion");
  CWorldObject* b = w.make("Cup");
  CWorldObject* c = w.make("Crate");
  EXPECT_FALSE(pair.add(nullptr, 0));
  EXPECT_TRUE(pair.add(a, 1));
  EXPECT_TRUE(pair.add(b, 0));
  EXPECT_TRUE(pair.isFull());
  EXPECT_FALSE(pair.add(c, 255)) << "full";
  EXPECT_TRUE(w.world->looseObjects().contains(c));
  // 255 is also the answer for "no slot", both for an index outside the list and for an object
  // that is not held.
  EXPECT_EQ(pair.slotAt(2), 255);
  EXPECT_EQ(pair.slotAt(-1), 255);
  EXPECT_EQ(pair.slotOf(c), 255);

  // Before this the objects are a, b with slot bytes 1, 0. Removing a must drop its byte too, or b
  // would move to index 0 and inherit slot 1.
  pair.remove(a);
  EXPECT_EQ(pair.getCount(), 1);
  EXPECT_EQ(pair.slotAt(0), 0) << "the slot bytes move down with the objects";
  EXPECT_TRUE(w.world->looseObjects().contains(a));
  pair.remove(c);  // not held: nothing
  EXPECT_EQ(pair.getCount(), 1);
  // setSlot stores the byte as given: 7 stands although the capacity is 2.
  pair.setSlot(b, 7);
  EXPECT_EQ(pair.slotOf(b), 7);
}

TEST_F(CollectionTest, FindByIdLooksOneLevelInsideOnlyWhenAskedWhere) {
  CWorldObject* chest = w.make("Chest");
  CWorldObject* potion = w.make("Potion");
  CWorldObject* deeper = w.make("Chest");
  CWorldObject* lost = w.make("Cup");
  ASSERT_TRUE(chest->contents()->add(potion, 255));
  ASSERT_TRUE(chest->contents()->add(deeper, 255));
  ASSERT_TRUE(deeper->contents()->add(lost, 255));
  CWorldObjectList& loose = w.world->looseObjects();

  // Starts at a wrong object, so the check for chest proves that the call wrote the holder.
  CWorldObject* holder = potion;
  EXPECT_EQ(loose.findById(potion->id(), &holder), potion);
  EXPECT_EQ(holder, chest);
  EXPECT_EQ(loose.findById(potion->id()), nullptr) << "without a holder it does not look inside";
  // The holder still points at chest from the first search; a direct hit must reset it to null,
  // which tells the caller that the object lies in the list itself.
  EXPECT_EQ(loose.findById(chest->id(), &holder), chest);
  EXPECT_EQ(holder, nullptr);
  EXPECT_EQ(loose.findById(lost->id(), &holder), nullptr) << "one level deep only";
  EXPECT_EQ(loose.findById(CUniqueId(), &holder), nullptr);
}

TEST_F(CollectionTest, StoredFormsReadBackToTheSameBytes) {
  CObjectCollection inventory(20);
  CWorldObject* chest = w.make("Chest");
  ASSERT_TRUE(chest->contents()->add(w.make("Potion"), 4));
  ASSERT_TRUE(inventory.add(chest, 2));
  CWorldObject* table = w.make("Table");
  ASSERT_TRUE(w.make("Cup")->placeOnPlatform(table->platformGrid(), CCellPos(1, 0), 3));
  ASSERT_TRUE(inventory.add(table, 0));
  auto* notice = static_cast<CSignObject*>(w.make("Notice"));
  notice->setText("Beware of the dog");
  // Slots 2 and 0 are taken, so the notice gets 1. The list keeps the order of adding, not of
  // slots, which is why the names below read Chest, Table, Notice.
  ASSERT_TRUE(inventory.add(notice, 255));

  CMemoryStream first;
  inventory.write(first);
  first.rewind();
  CObjectCollection again(0);
  again.read(first);
  EXPECT_EQ(again.capacity(), 18) << "collections of 20 read as 18";
  ASSERT_EQ(names(again), "Chest Table Notice");
  EXPECT_EQ(again.at(0)->id(), chest->id());
  EXPECT_EQ(again.slotAt(0), 2);
  EXPECT_EQ(again.at(0)->contents()->slotAt(0), 4);
  EXPECT_EQ(again.at(0)->contents()->capacity(), 9) << "10 reads as 9";
  CWorldObject* cup = again.at(1)->platformGrid()->objectAt(CCellPos(1, 0));
  ASSERT_NE(cup, nullptr);
  EXPECT_EQ(cup->platformPlacement()->facing(), 3);
  EXPECT_STREQ(static_cast<CSignObject*>(again.at(2))->text().c_str(), "Beware of the dog")
      << "a sign keeps its text in the reserved string";

  // Reading left the capacities at 18 and 9. They go back to 20 and 10 so that the second write
  // starts from the same state as the first.
  again.setCapacity(20);
  again.at(0)->contents()->setCapacity(10);
  CMemoryStream second;
  again.write(second);
  EXPECT_EQ(bytesOf(first), bytesOf(second));
}

TEST_F(CollectionTest, AStoredCollectionKeepsMoreObjectsThanItsCapacity) {
  CObjectCollection many(20);
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(many.add(w.make("Cup"), 255));
  CMemoryStream stream;
  many.write(stream);
  stream.rewind();
  CObjectCollection read(0);
  read.read(stream);
  EXPECT_EQ(read.capacity(), 18);
  EXPECT_EQ(read.getCount(), 20);
  EXPECT_EQ(read.slotAt(19), 19);
  // With 20 objects and a capacity of 18, full has to mean "at least the capacity"; a test for
  // equality would let the next add through.
  EXPECT_TRUE(read.isFull());
  EXPECT_FALSE(read.add(w.make("Cup"), 255));
}

TEST_F(CollectionTest, AnUnknownTemplateStopsTheListAndKeepsWhatCameBefore) {
  CMemoryStream stream;
  // The count promises three records. Rug is a good one behind the unknown Ghost, so its absence
  // shows that loading stops there instead of skipping ahead.
  stream.writeU16(3);
  CWorldObjectList::writeRecord(stream, *w.make("Crate"));
  writeBareRecord(stream, "Ghost");
  CWorldObjectList::writeRecord(stream, *w.make("Rug"));
  stream.rewind();
  LogCapture log;
  CWorldObjectList list;
  EXPECT_FALSE(list.load(stream));
  EXPECT_EQ(names(list), "Crate");
  // The first object made in this test is the Crate that was written, so it stands first in the
  // loose list and its id can be compared with the loaded copy.
  EXPECT_TRUE(list.at(0)->id() == w.world->looseObjects().at(0)->id()) << "the record before is intact";
  ASSERT_EQ(log.lines(), 1);
  EXPECT_NE(log.text()[0].find("Ghost"), std::string::npos);

  // A collection stops with its list: the slot bytes are out of reach, and the
  // objects read get the lowest free slots.
  CMemoryStream bag;
  // A stored collection is one leading byte, then the list with its 16-bit count, then the slot
  // bytes.
  bag.writeU8(5);
  bag.writeU16(3);
  CWorldObjectList::writeRecord(bag, *w.make("Cup"));
  CWorldObjectList::writeRecord(bag, *w.make("Cup"));
  writeBareRecord(bag, "Ghost");
  bag.rewind();
  CObjectCollection collection(0);
  EXPECT_FALSE(collection.readFrom(bag, 0));
  EXPECT_EQ(collection.getCount(), 2);
  EXPECT_EQ(collection.slotAt(0), 0);
  EXPECT_EQ(collection.slotAt(1), 1);

  // An object record whose name is not the template its record made is refused.
  CMemoryStream swapped;
  swapped.writeU16(1);
  writeRecordName(swapped, "Crate");
  CUniqueId(1, 2).write(swapped);
  CString("Rug").write(swapped);
  CString().write(swapped);
  swapped.rewind();
  // The list still holds the Crate of the first load. A count of zero shows that loading empties
  // the list first and that the refused object is not kept.
  EXPECT_FALSE(list.load(swapped));
  EXPECT_EQ(list.getCount(), 0);
}

TEST_F(CollectionTest, EveryCutOfAStoredCollectionIsRefusedCleanly) {
  CObjectCollection inventory(12);
  CWorldObject* chest = w.make("Chest");
  ASSERT_TRUE(chest->contents()->add(w.make("Potion"), 3));
  ASSERT_TRUE(inventory.add(chest, 1));
  CWorldObject* table = w.make("Table");
  ASSERT_TRUE(w.make("Cup")->placeOnPlatform(table->platformGrid(), CCellPos(0, 0), 0));
  ASSERT_TRUE(inventory.add(table, 2));
  CMemoryStream whole;
  inventory.write(whole);
  std::vector<uint8_t> bytes = bytesOf(whole);

  LogCapture log;
  // Tries every proper prefix, from no bytes at all to all but the last one.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    CMemoryStream part(bytes.data(), uint32_t(cut));
    CObjectCollection read(0);
    EXPECT_FALSE(read.readFrom(part, 0)) << "cut at " << cut;
    // The chest was stored in slot 1 and the table in slot 2, but here they must show 0 and 1.
    // This holds even when only the last byte is lost, so the slot bytes are applied together or
    // not at all.
    for (int i = 0; i < read.getCount(); ++i)
      EXPECT_EQ(read.slotAt(i), i) << "cut at " << cut << ": slots were out of reach";
  }
  CMemoryStream part(bytes.data(), uint32_t(bytes.size()));
  CObjectCollection read(0);
  EXPECT_TRUE(read.readFrom(part, 0));
  // The table's stored slot 2 differs from the fallback 1, so this proves that the slot bytes were
  // read.
  EXPECT_EQ(read.slotAt(1), 2);
}

TEST_F(CollectionTest, GridsCheckEveryPlaceTheyRead) {
  // A table is 2 x 1: cells (0, 0) and (1, 0).
  const struct {
    // Written after both cups, one cell and one 32-bit facing for each cup. A place that is taken
    // or outside the grid costs only that cup its spot; running out of data makes the read fail.
    std::vector<std::pair<CCellPos, uint32_t>> places;  // per cup
    int onGrid;
    bool complete;
  } cases[] = {
      {{{CCellPos(0, 0), 0}, {CCellPos(1, 0), 0}}, 2, true},
      {{{CCellPos(2, 0), 0}, {CCellPos(1, 0), 0}}, 1, true},   // outside the grid
      {{{CCellPos(0, 0), 0}, {CCellPos(0, 0), 1}}, 1, true},   // the same cell twice
      {{{CCellPos(0, 5), 0}, {CCellPos(200, 9), 6}}, 0, true},
      {{{CCellPos(1, 0), 0}}, 1, false},  // the second place is missing
  };
  LogCapture log;
  for (size_t k = 0; k < std::size(cases); ++k) {
    const auto& c = cases[k];
    CMemoryStream stream;
    stream.writeU16(2);
    CWorldObjectList::writeRecord(stream, *w.make("Cup"));
    CWorldObjectList::writeRecord(stream, *w.make("Cup"));
    for (const auto& place : c.places) {
      place.first.write(stream);
      stream.writeU32(place.second);
    }
    stream.rewind();
    int looseBefore = w.world->looseObjects().getCount();
    CWorldObject* table = w.make("Table");
    EXPECT_EQ(table->platformGrid()->readFrom(stream, 0), c.complete) << k;
    EXPECT_EQ(table->platformGrid()->getCount(), c.onGrid) << k;
    // The count before was taken ahead of the new table, which adds one; of the two cups read,
    // those not placed add the rest. Two placed give 1 + 2 - 2 = 1, none placed gives 3.
    EXPECT_EQ(w.world->looseObjects().getCount() - looseBefore, 1 + 2 - c.onGrid) << k << ": the rest go loose";
    for (int i = 0; i < table->platformGrid()->getCount(); ++i) {
      CWorldObject* cup = table->platformGrid()->at(i);
      ASSERT_NE(cup->platformPlacement(), nullptr);
      EXPECT_EQ(table->platformGrid()->objectAt(cup->platformPlacement()->cell()), cup) << k;
    }
  }
}

TEST_F(CollectionTest, RecordsNestedTooDeepAreRefused) {
  CWorldObject* outer = w.make("Chest");
  CWorldObject* inner = outer;
  // Makes the chain four chests longer than the limit, so that reading has to stop inside it.
  for (int i = 0; i < CWorldObjectList::kMaxNesting + 4; ++i) {
    CWorldObject* next = w.make("Chest");
    ASSERT_TRUE(inner->contents()->add(next, 0));
    inner = next;
  }
  CMemoryStream stream;
  stream.writeU16(1);
  CWorldObjectList::writeRecord(stream, *outer);
  stream.rewind();
  LogCapture log;
  CWorldObjectList list;
  EXPECT_FALSE(list.load(stream));
  ASSERT_EQ(list.getCount(), 1) << "the outer chests are kept";
  int depth = 0;
  // Counts the chests below the outer one: each step moves into the first object held and ends at
  // a chest that was left empty. The outer chest itself is not counted.
  for (CWorldObject* at = list.at(0); at && at->contents()->getCount() > 0; at = at->contents()->at(0)) ++depth;
  EXPECT_EQ(depth, CWorldObjectList::kMaxNesting);
  EXPECT_EQ(log.lines(), 1);
}

TEST_F(CollectionTest, EquipmentLinksNameObjectsOfTheInventory) {
  DescriptionText text("Slots { Head; Hands; }");
  CSlotTemplateList slots;
  slots.add(new CSlotTemplate(*text.node("Slots").childAt(0)));
  slots.add(new CSlotTemplate(*text.node("Slots").childAt(1)));
  CEquipmentLinks links;
  links.build(slots);
  ASSERT_EQ(links.getCount(), 2);
  EXPECT_EQ(links.findBySlot(nullptr), nullptr);
  EXPECT_EQ(links.findBySlot(slots.at(1)), links.at(1));

  CObjectCollection inventory(5);
  CWorldObject* helmet = w.make("Cup");
  CWorldObject* chest = w.make("Chest");
  CWorldObject* insideChest = w.make("Potion");
  ASSERT_TRUE(inventory.add(helmet, 0));
  ASSERT_TRUE(inventory.add(chest, 1));
  ASSERT_TRUE(chest->contents()->add(insideChest, 0));
  links.at(0)->setObject(helmet);
  links.at(1)->setObject(insideChest);
  EXPECT_TRUE(links.containsObject(helmet));
  EXPECT_FALSE(links.containsObject(nullptr));
  EXPECT_EQ(links.findByObject(insideChest), links.at(1));

  CMemoryStream stream;
  links.write(stream);
  // Two links take 16 bytes, so each stores an 8-byte reference and not the object. That is why
  // reading needs the inventory to search.
  EXPECT_EQ(stream.getSize(), 16u);
  stream.rewind();
  CEquipmentLinks read;
  // The links must be built from the same slots before reading, since the stream fills links that
  // already exist.
  read.build(slots);
  read.read(stream, inventory);
  EXPECT_EQ(read.at(0)->object(), helmet);
  // setObject accepted the potion inside the chest, but reading searches the top level of the
  // inventory only, so this link comes back empty.
  EXPECT_EQ(read.at(1)->object(), nullptr) << "only the inventory's own objects are found";
  // The test created these slot templates and frees them itself, after the last check on the
  // links.
  for (int i = 0; i < slots.getCount(); ++i) delete slots.at(i);
}
