// The lists that hold world objects. Every object is held by exactly one: the World
// service's loose objects, an area's objects, a platform object's grid, a
// character's inventory or a container's contents. Each owns its objects.
//
// Record forms (little-endian; a string is a CString in its stream form; an object
// is CWorldObject's form):
//   object record  string template name, then the object's form
//   object list    u16 count, then count object records
//   collection     u8 capacity, an object list, then one slot byte per object
//   platform grid  an object list, then per object its platform cell (u8 column,
//                  u8 row) and its facing as u32
//
// A record carries no length: one whose template is not loaded, or whose bytes run
// out, cannot be skipped. The reader then stops the list there, keeps the objects
// it read before, logs one line and answers false, and every reader around it stops
// as well, since what follows is out of step. Every field is checked against the
// bytes left before it is read. Objects that a stopped grid could not place go to
// the World's loose objects. A stored collection may hold more objects than its
// capacity; it keeps them all.
//
// Records nest (a chest in an area, a potion in the chest, a cup on a table); a
// record more than kMaxNesting levels deep is refused as damaged.
//
// Sections: ---- CWorldObjectList ----, ---- CObjectCollection ----,
// ---- CObjectGrid ----
#pragma once

#include <cstdint>

#include "core/object_list.h"
#include "core/unique_id.h"
#include "world/cell_position.h"
#include "world/world_object.h"

class CPlacement;

// ---- CWorldObjectList ----

class CWorldObjectList : public CObjectList<CWorldObject> {
 public:
  static constexpr int kMaxNesting = 16;

  CWorldObjectList() : CObjectList<CWorldObject>(true) {}

  bool contains(const CWorldObject* object) const { return indexOf(object) >= 0; }
  // Removes the object and deletes it; nothing for null or an object not held.
  void removeAndDelete(CWorldObject* object);
  // Deletes every object; the array stays.
  void clear() { deleteItems(); }

  // The object with the id among the list's own objects; with a holder, also among
  // the contents and then on the platform grid of each, one level deep, and the
  // holder names the object that holds the one found (null for a top-level find).
  // Null for a null id or none.
  CWorldObject* findById(const CUniqueId& id, CWorldObject** holder = nullptr) const;

  // The list form: replaces the objects held (they are deleted). False when the list
  // stopped early; `depth` counts the records around it.
  bool load(CInputStream& in, int depth = 0);
  void save(COutputStream& out) const;
  // One record: a new object, owned by the caller, or null when it cannot be read.
  // `complete` is false when the object's own nested lists stopped early; the object
  // is kept with what they held.
  static CWorldObject* readRecord(CInputStream& in, int depth, bool& complete);
  static void writeRecord(COutputStream& out, const CWorldObject& object);

 protected:
  // Takes the object out of this list into the World's loose objects; deletes it
  // when there are none.
  void moveToLoose(CWorldObject* object);
};

// ---- CObjectCollection ----

// Slotted objects: every object has a slot byte, its place in an inventory or a
// container view, which need not be unique.
class CObjectCollection final : public CWorldObjectList {
 public:
  static constexpr uint8_t kNoSlot = 255;

  explicit CObjectCollection(uint8_t capacity) : mCapacity(capacity) {}
  ~CObjectCollection();

  uint8_t capacity() const { return mCapacity; }
  void setCapacity(uint8_t capacity) { mCapacity = capacity; }
  bool isFull() const { return getCount() >= mCapacity; }

  // Refuses null and a full collection. A slot below the capacity is stored as
  // given, taken or not; any other gets the lowest slot no object holds. The object
  // leaves the loose objects.
  bool add(CWorldObject* object, uint8_t slot);
  // The object goes back to the loose objects (without a World service it is the
  // caller's); nothing for one not held.
  void remove(CWorldObject* object);
  // 255 when the index is not below the count, or the object is not held.
  uint8_t slotAt(int index) const;
  uint8_t slotOf(const CWorldObject* object) const;
  void setSlot(const CWorldObject* object, uint8_t slot);

  // The collection form. Stored capacities 10 and 20 read as 9 and 18.
  void read(CInputStream& in) override { readFrom(in, 0); }
  void write(COutputStream& out) const override;
  // False when the form stopped early; the objects read keep the lowest free slots.
  bool readFrom(CInputStream& in, int depth);

 private:
  uint8_t lowestFreeSlot(int count) const;
  // Sizes the slot array for `count` objects, keeping the first slots; false when
  // out of memory.
  bool resizeSlots(int count);
  void clearAll();

  uint8_t* mSlots = nullptr;
  uint8_t mCapacity;
};

// ---- CObjectGrid ----

// The objects standing on a platform object: the grid is the platform template's
// size, and each of its cells knows the object standing there.
class CObjectGrid final : public CWorldObjectList {
 public:
  CObjectGrid(CWorldObject* owner, const CCellSize& size);
  // Deletes the objects on it.
  ~CObjectGrid();

  CWorldObject* owner() const { return mOwner; }
  const CCellSize& size() const { return mSize; }
  // Null outside the grid.
  CWorldObject* objectAt(const CCellPos& cell) const;
  // Records the object in every cell of its footprint at the placement (null: its
  // own platform placement). Refuses a footprint that leaves the grid or meets any
  // object, the object itself included.
  bool occupy(CWorldObject* object, const CPlacement* placement = nullptr);
  // Clears the cells that hold the object.
  void release(const CWorldObject* object);
  // Every object on the grid recomputes its cell rectangle.
  void updateAll();

  // The grid form. Reading places every object by occupy: one whose footprint
  // leaves the grid or meets another goes to the loose objects.
  void read(CInputStream& in) override { readFrom(in, 0); }
  void write(COutputStream& out) const override;
  bool readFrom(CInputStream& in, int depth);

 private:
  CWorldObject** cellSlot(uint8_t column, uint8_t row) const { return mCells + column * mSize.height() + row; }

  CWorldObject* mOwner;
  CCellSize mSize;
  // Column-major, size.width x size.height.
  CWorldObject** mCells = nullptr;
};
