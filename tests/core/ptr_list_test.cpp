/*
 * Checks how pointer lists grow, edit and refuse items, then how object lists are stored in a
 * stream and read back. Lists of single letters are compared as strings, which shows order and
 * content together. The object tests compare exact bytes: a flag byte, capacity and count in 16
 * bits each, then a 32-bit id per item, low byte first. Ids come from a counter and a table shared
 * by all persistent objects, so the order in which objects are made decides the expected numbers.
 */
#include "core/ptr_list.h"

#include <gtest/gtest.h>

#include <string>

#include "core/object_list.h"
#include "core/stream.h"

namespace {

// Each letter has one fixed address, so a pointer in a list can be recognised by the character it
// points to.
char gItems[] = "ABCDE";
char* A = &gItems[0];
char* B = &gItems[1];
char* C = &gItems[2];
char* D = &gItems[3];
char* E = &gItems[4];

// Dereferences every entry, so it suits only lists without null entries.
std::string letters(const CPtrList<char>& list) {
  std::string out;
  for (int i = 0; i < list.getCount(); ++i) out += *list.at(i);
  return out;
}

CPtrList<char> listOf(std::initializer_list<char*> items) {
  CPtrList<char> list;
  for (char* item : items) list.add(item);
  return list;
}

// Takes the length from the stream, because the stored bytes contain zeros that would end a C
// string early.
std::string bytesOf(CMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.data()), stream.getSize());
}

}  // namespace

TEST(PtrList, GrowsByTenAndRefusesNull) {
  CPtrList<char> list;
  EXPECT_EQ(list.getCapacity(), 0);
  EXPECT_EQ(list.items(), nullptr);
  EXPECT_EQ(list.add(nullptr), nullptr);
  EXPECT_EQ(list.getCount(), 0);
  EXPECT_EQ(list.add(A), A);
  EXPECT_EQ(list.getCapacity(), 10);
  // One item is already in, so ten more make 11 and force the second step from 10 to 20.
  for (int i = 0; i < 10; ++i) list.add(B);
  EXPECT_EQ(list.getCapacity(), 20);
  EXPECT_EQ(list.at(11), nullptr);  // index equal to the count
  EXPECT_EQ(list.at(-1), nullptr);
  while (list.getCount()) list.removeAt(0);
  EXPECT_EQ(list.getCapacity(), 20);  // removal never shrinks
}

TEST(PtrList, EditingOperations) {
  CPtrList<char> list = listOf({A, B, A, C, B});
  // The first of each kind stays in place: A B A C B becomes A B C.
  list.removeDuplicates();
  EXPECT_EQ(letters(list), "ABC");

  list = listOf({A, B, C, D, E});
  // The target index counts after the item is taken out: without B the list is A C D E, and index
  // 3 puts B before E.
  list.move(1, 3);
  EXPECT_EQ(letters(list), "ACDBE");
  EXPECT_EQ(list.moveItem(A, 4), A);
  EXPECT_EQ(letters(list), "CDBEA");
  EXPECT_EQ(list.moveItem(nullptr, 0), nullptr);

  EXPECT_EQ(list.remove(B), B);
  EXPECT_EQ(list.remove(B), nullptr);
  list.insertAt(0, B);
  EXPECT_EQ(letters(list), "BCDEA");
  EXPECT_EQ(list.indexOf(E), 3);
  EXPECT_EQ(list.indexOf(nullptr), -1);

  list.setCapacity(2);  // drops the items beyond the capacity
  EXPECT_EQ(letters(list), "BC");
  CPtrList<char> other = listOf({D, E});
  list.appendAll(other);
  // Appending grows to the exact need, 2 + 2 = 4, and not by a step of ten.
  EXPECT_EQ(list.getCapacity(), 4);
  EXPECT_EQ(letters(list), "BCDE");
  list.appendAll(list);  // appending a list to itself doubles it
  EXPECT_EQ(letters(list), "BCDEBCDE");

  CPtrList<char> copy(list);  // a copy is exactly as large as the count
  EXPECT_EQ(copy.getCapacity(), 8);
  CPtrList<char> wide(30);
  wide.assign(other);  // assigning never lowers the capacity
  EXPECT_EQ(wide.getCapacity(), 30);
  EXPECT_EQ(letters(wide), "DE");
}

TEST(PtrList, CapacityStopsAt65535) {
  // A step of ten from 65530 would give 65540, so the growth has to be cut to 65535. After B there
  // is room for exactly four more.
  CPtrList<char> list(65530);
  for (int i = 0; i < 65530; ++i) list.add(A);
  EXPECT_EQ(list.add(B), B);  // grows to the limit, not past it
  EXPECT_EQ(list.getCapacity(), 65535);
  for (int i = 0; i < 4; ++i) list.add(C);
  EXPECT_EQ(list.getCount(), 65535);
  EXPECT_EQ(list.add(D), nullptr);
  EXPECT_EQ(list.insertAt(0, D), nullptr);
  EXPECT_EQ(list.getCount(), 65535);
  EXPECT_EQ(list.at(0), A);
  CPtrList<char> one = listOf({E});
  EXPECT_FALSE(list.appendAll(one));
}

namespace {
// The two constructors reach both ways to get an id: a name takes the next one from the counter, a
// number sets it.
class CNamed : public CPersistentObject {
 public:
  explicit CNamed(const char* name) : CPersistentObject(name) {}
  explicit CNamed(uint32_t id) : CPersistentObject(id) {}
};
}  // namespace

TEST(ObjectList, WritesIdsAndReadsBackUnknownOnesAsNull) {
  CPersistentObject::resetIdCounter();
  CNamed first("first"), second("second");
  EXPECT_EQ(first.getId(), 1u);
  EXPECT_EQ(second.getId(), 2u);
  {
    // A fixed id pushes the counter past itself, so the next object gets 42. Ids are not reused
    // after these two are gone, which is why "a" below gets 43.
    CNamed fixed(uint32_t(41));
    CNamed next("next");
    EXPECT_EQ(next.getId(), 42u);
  }

  CObjectList<CNamed> list(true, 3);
  list.add(new CNamed("a"));
  CMemoryStream out;
  list.write(out);
  // Flag 1, capacity 3, count 1, then id 0x2B, which is 43.
  EXPECT_EQ(bytesOf(out), std::string("\x01\x03\x00\x01\x00\x2B\x00\x00\x00", 9));

  // The table holds `first` (id 1): id 1 resolves, id 99 and 0 give null.
  const uint8_t stored[] = {0, 5, 0, 3, 0, 1, 0, 0, 0, 99, 0, 0, 0, 0, 0, 0, 0};
  CMemoryStream in(stored, sizeof stored);
  CObjectList<CNamed> read(false);
  read.read(in);
  EXPECT_EQ(read.getCapacity(), 5);
  // Unknown ids still take their place as null entries, although add() refuses null, so code that
  // walks a list read from a stream must expect them.
  ASSERT_EQ(read.getCount(), 3);
  EXPECT_EQ(read.at(0), &first);
  EXPECT_EQ(read.at(1), nullptr);
  EXPECT_EQ(read.at(2), nullptr);
  EXPECT_EQ(CPersistentObject::findById(0), nullptr);

  CMemoryStream refs;
  refs.writeObjectRef(&second);
  refs.writeObjectRef(nullptr);
  refs.writeU32(77);
  // A reference is stored as a plain 32-bit id with 0 for null, so the number 77 (0x4D) can stand
  // in for a lost object.
  EXPECT_EQ(bytesOf(refs), std::string("\x02\x00\x00\x00\x00\x00\x00\x00\x4D\x00\x00\x00", 12));
  refs.rewind();
  EXPECT_EQ(refs.readObjectRef(), &second);
  EXPECT_EQ(refs.readObjectRef(), nullptr);
  EXPECT_EQ(refs.readObjectRef(), nullptr);  // no object holds id 77
}

// A stored count is not taken at its word. With capacity 1 and count 3 the capacity is raised to
// 3; with count 65535 but only 8 bytes of ids, the count ends at the 2 that were read.
TEST(ObjectList, BadCountsNeverWritePastTheArray) {
  struct Case {
    std::string bytes;
    int capacity, count;
  } cases[] = {
      {std::string("\x00\x01\x00\x03\x00", 5) + std::string(12, '\0'), 3, 3},  // count above capacity
      {std::string("\x00\x02\x00\xFF\xFF", 5) + std::string(8, '\0'), 65535, 2},  // stream ends early
      {std::string("\x00\x00\x00\x00\x00", 5), 0, 0},
      {std::string("\x00", 1), 0, 0},
  };
  for (const Case& c : cases) {
    CMemoryStream in(c.bytes.data(), uint32_t(c.bytes.size()));
    CObjectList<CPersistentObject> list(false);
    list.read(in);
    EXPECT_EQ(list.getCapacity(), c.capacity) << c.bytes.size();
    EXPECT_EQ(list.getCount(), c.count) << c.bytes.size();
  }
}
