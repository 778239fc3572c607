/*
 * Holds world objects in owning lists and moves them to and from streams. Reading runs from
 * readFrom to load, which calls readRecord per object; the object's own read receives the depth,
 * and a false answer travels back up so that outer readers stop too. A collection keeps a slot
 * byte at the same index as each object, while a grid keeps cells pointing at objects in its list.
 * Both must change together with the list, so the order of steps in add, remove and readFrom
 * matters.
 */
#include "world/object_collection.h"

#include <cstring>
#include <initializer_list>

#include "core/log.h"
#include "world/object_template.h"
#include "world/placement.h"
#include "world/record_stream_p.h"
#include "world/world_object.h"
#include "world/world_service.h"

namespace {

// The smallest record: its template name, then the object's id, name and reserved
// string. A stored count cannot ask for more room than the bytes left could fill.
constexpr uint32_t kSmallestRecord = 2 + 8 + 2 + 2;

}  // namespace

// ---- CWorldObjectList ----

void CWorldObjectList::removeAndDelete(CWorldObject* object) {
  // The delete hangs on remove having found the object, so a pointer this list does not hold is
  // left alone.
  if (object && remove(object)) delete object;
}

CWorldObject* CWorldObjectList::findById(const CUniqueId& id, CWorldObject** holder) const {
  if (holder) *holder = nullptr;
  // Without this, a zero id would match the first object whose own id is zero.
  if (id.equalsInt(0)) return nullptr;
  for (int i = 0; i < getCount(); ++i) {
    CWorldObject* object = at(i);
    if (object->id() == id) return object;
    if (!holder) continue;
    // Contents come before the platform grid, so a match in the contents wins. The casts give both
    // pointers one type for the loop, and either may be null.
    for (const CWorldObjectList* inside : {static_cast<const CWorldObjectList*>(object->contents()),
                                           static_cast<const CWorldObjectList*>(object->platformGrid())}) {
      if (!inside) continue;
      for (int k = 0; k < inside->getCount(); ++k)
        if (inside->at(k)->id() == id) {
          *holder = object;
          return inside->at(k);
        }
    }
  }
  return nullptr;
}

bool CWorldObjectList::load(CInputStream& in, int depth) {
  // The old objects go before the first check, so even a failed load leaves none of them behind.
  deleteItems();
  if (!hasBytes(in, 2)) {
    logLine("Objects: the stream ends before an object count");
    return false;
  }
  uint16_t count = in.readU16();
  // The count is part of the test so that an empty list is still accepted below the limit: at
  // depth 17 a count of 0 loads, a count of 1 is refused.
  if (count > 0 && depth > kMaxNesting) {
    logLine("Objects: records nest more than %d deep; reading stops", kMaxNesting);
    return false;
  }
  // A damaged count cannot cause a huge reservation: with 100 bytes left, 100 / 14 gives 7, so a
  // count of 5000 reserves 7 places.
  uint32_t fits = bytesLeft(in) / kSmallestRecord;
  setCapacity(uint16_t(count < fits ? count : fits));
  for (uint16_t i = 0; i < count; ++i) {
    bool complete = true;
    CWorldObject* object = readRecord(in, depth, complete);
    if (!object) return false;
    // This is the base list's add, not the collection's two-argument one. It looks at neither the
    // collection's capacity nor its slots, which is why CObjectCollection::readFrom builds the
    // slot array afterwards.
    if (!add(object)) {
      delete object;
      logLine("Objects: no memory for object %u of %u; reading stops", unsigned(i) + 1, unsigned(count));
      return false;
    }
    // Tested after the add, so a partly read object is already owned by the list when reading
    // stops.
    if (!complete) return false;
  }
  return true;
}

void CWorldObjectList::save(COutputStream& out) const {
  out.writeU16(uint16_t(getCount()));
  for (int i = 0; i < getCount(); ++i) writeRecord(out, *at(i));
}

CWorldObject* CWorldObjectList::readRecord(CInputStream& in, int depth, bool& complete) {
  complete = true;
  CString name;
  if (!readRecordString(in, name)) {
    logLine("Objects: the stream ends inside a record; reading stops");
    return nullptr;
  }
  // The name selects the template, and the template's createObject selects the class. Without a
  // World service no name resolves, so the first record ends the list.
  CObjectTemplate* objectTemplate = gWorldService ? gWorldService->findObjectTemplate(name.c_str()) : nullptr;
  if (!objectTemplate) {
    logLine("Objects: unknown object template %s; reading stops", name.c_str() ? name.c_str() : "");
    return nullptr;
  }
  CWorldObject* object = objectTemplate->createObject();
  if (!object) {
    logLine("Objects: no memory for an object of %s; reading stops", name.c_str());
    return nullptr;
  }
  // Three outcomes: a refused object is deleted, a complete one is returned, and any other result
  // returns the object with complete set to false.
  int result = object->read(in, depth);
  if (result == rrRefused) {
    delete object;
    return nullptr;
  }
  complete = result == rrComplete;
  return object;
}

void CWorldObjectList::writeRecord(COutputStream& out, const CWorldObject& object) {
  writeRecordString(out, object.objectTemplate() ? object.objectTemplate()->name() : nullptr);
  object.write(out);
}

void CWorldObjectList::moveToLoose(CWorldObject* object) {
  // The qualified call takes the object out without deleting it and without entering a derived
  // class's remove.
  CPtrList<CWorldObject>::remove(object);
  object->setPlatformPlacement(nullptr);
  object->setAreaPlacement(nullptr);
  // Once out of this list nothing else owns the object, so it is deleted if the loose objects
  // cannot take it. Callers must not use the pointer afterwards.
  if (!gWorldService || !gWorldService->looseObjects().add(object)) delete object;
}

// ---- CObjectCollection ----

CObjectCollection::~CObjectCollection() { delete[] mSlots; }

// Call this before the object count changes, because getCount() tells how many old bytes to copy.
// Growing from 3 to 4 copies 3 and leaves the last byte for the caller to fill. On failure the old
// array stays in place.
bool CObjectCollection::resizeSlots(int count) {
  uint8_t* slots = count > 0 ? new uint8_t[size_t(count)] : nullptr;
  if (count > 0 && !slots) return false;
  int kept = getCount() < count ? getCount() : count;
  if (kept > 0) std::memcpy(slots, mSlots, size_t(kept));
  delete[] mSlots;
  mSlots = slots;
  return true;
}

uint8_t CObjectCollection::lowestFreeSlot(int count) const {
  int candidate = 0;
  // Each hit raises the candidate and restarts the scan, since an earlier byte may hold the new
  // value. Slots 1, 0, 3: 0 is found, then 1, then 2 is not, so 2 is returned. An empty range
  // gives 0; with 0 to 254 all taken the result is kNoSlot.
  for (int i = 0; i < count && candidate < kNoSlot;) {
    if (mSlots[i] == candidate) {
      ++candidate;
      i = 0;
    } else {
      ++i;
    }
  }
  return uint8_t(candidate);
}

bool CObjectCollection::add(CWorldObject* object, uint8_t slot) {
  if (!object || isFull()) return false;
  int count = getCount();
  if (!resizeSlots(count + 1)) return false;
  // The object count is below mCapacity here, so the lowest free slot is at most that count and
  // also lies below the capacity.
  mSlots[count] = slot < mCapacity ? slot : lowestFreeSlot(count);
  if (!CPtrList<CWorldObject>::add(object)) return false;
  // Done last, so an object that could not be added remains among the loose objects.
  if (gWorldService) gWorldService->looseObjects().remove(object);
  return true;
}

void CObjectCollection::remove(CWorldObject* object) {
  int index = indexOf(object);
  if (index < 0) return;
  // Closes the gap while getCount() still includes the object: with 5 objects and index 1, three
  // bytes move down. The ranges overlap, hence memmove.
  std::memmove(mSlots + index, mSlots + index + 1, size_t(getCount() - index - 1));
  removeAt(index);
  if (gWorldService) gWorldService->looseObjects().add(object);
}

uint8_t CObjectCollection::slotAt(int index) const {
  return index >= 0 && index < getCount() ? mSlots[index] : kNoSlot;
}

uint8_t CObjectCollection::slotOf(const CWorldObject* object) const { return slotAt(indexOf(object)); }

void CObjectCollection::setSlot(const CWorldObject* object, uint8_t slot) {
  int index = indexOf(object);
  if (index >= 0) mSlots[index] = slot;
}

void CObjectCollection::clearAll() {
  // Objects and slots go together; readFrom relies on mSlots being null afterwards, as it assigns
  // a new array without freeing one.
  deleteItems();
  delete[] mSlots;
  mSlots = nullptr;
}

void CObjectCollection::write(COutputStream& out) const {
  out.writeU8(mCapacity);
  save(out);
  for (int i = 0; i < getCount(); ++i) out.writeU8(mSlots[i]);
}

bool CObjectCollection::readFrom(CInputStream& in, int depth) {
  clearAll();
  if (!hasBytes(in, 1)) {
    logLine("Objects: the stream ends before a collection");
    return false;
  }
  mCapacity = in.readU8();
  // Collections of the two older sizes are read at the newer ones.
  if (mCapacity == 10) mCapacity = 9;
  if (mCapacity == 20) mCapacity = 18;
  bool complete = load(in, depth);
  // The number of objects actually read, which is lower than the stored count when load stopped
  // early.
  int count = getCount();
  uint8_t* slots = count > 0 ? new uint8_t[size_t(count)] : nullptr;
  if (count > 0 && !slots) {
    logLine("Objects: no memory for the slots of a collection; reading stops");
    // Objects without slot bytes would break the pairing by index, so they are dropped.
    deleteItems();
    return false;
  }
  mSlots = slots;
  if (complete && !hasBytes(in, uint32_t(count))) {
    logLine("Objects: the stream ends before the slots of a collection");
    complete = false;
  }
  if (complete) {
    if (count > 0) in.read(mSlots, uint32_t(count));
  } else {
    // Only the first i bytes are filled at each step, so three objects get slots 0, 1 and 2.
    for (int i = 0; i < count; ++i) mSlots[i] = lowestFreeSlot(i);
  }
  return complete;
}

// ---- CObjectGrid ----

CObjectGrid::CObjectGrid(CWorldObject* owner, const CCellSize& size) : mOwner(owner), mSize(size) {
  // A size without cells leaves mCells null. If the array cannot be had, the size is cleared as
  // well, because the bounds checks and loops look at mSize alone.
  int cells = size.width() * size.height();
  if (cells > 0) {
    mCells = new CWorldObject*[size_t(cells)];
    if (mCells)
      for (int i = 0; i < cells; ++i) mCells[i] = nullptr;
    else
      mSize.clear();
  }
}

CObjectGrid::~CObjectGrid() { delete[] mCells; }

CWorldObject* CObjectGrid::objectAt(const CCellPos& cell) const {
  if (cell.column() >= mSize.width() || cell.row() >= mSize.height()) return nullptr;
  // Cells run column by column: in a grid 3 high, column 2, row 1 is element 2 * 3 + 1 = 7.
  return *cellSlot(cell.column(), cell.row());
}

// Fills cells only; putting the object in the list and storing its placement are up to the caller.
bool CObjectGrid::occupy(CWorldObject* object, const CPlacement* placement) {
  if (!object || !object->objectTemplate()) return false;
  if (!placement) placement = object->platformPlacement();
  if (!placement) return false;
  CCellRect cells = placement->footprint(object->objectTemplate()->size());
  // Touching the edge is allowed: in a grid 4 wide, a footprint 2 wide fits at left 2 but not at
  // left 3.
  if (cells.left() + cells.width() > mSize.width() || cells.top() + cells.height() > mSize.height()) return false;
  for (int x = cells.left(); x < cells.left() + cells.width(); ++x)
    for (int y = cells.top(); y < cells.top() + cells.height(); ++y)
      if (*cellSlot(uint8_t(x), uint8_t(y))) return false;
  // Written only after every cell proved free, so a refusal leaves the grid unchanged.
  for (int x = cells.left(); x < cells.left() + cells.width(); ++x)
    for (int y = cells.top(); y < cells.top() + cells.height(); ++y) *cellSlot(uint8_t(x), uint8_t(y)) = object;
  return true;
}

// Scans every cell instead of the footprint, so it works even if the placement has changed since
// occupy.
void CObjectGrid::release(const CWorldObject* object) {
  for (int i = 0; i < mSize.width() * mSize.height(); ++i)
    if (mCells[i] == object) mCells[i] = nullptr;
}

void CObjectGrid::updateAll() {
  for (int i = 0; i < getCount(); ++i) at(i)->updateCellRect();
}

void CObjectGrid::write(COutputStream& out) const {
  save(out);
  for (int i = 0; i < getCount(); ++i) {
    const CPlacement* place = at(i)->platformPlacement();
    // An object without a placement still writes a default cell and facing 0, keeping six bytes
    // per object.
    CCellPos cell = place ? place->cell() : CCellPos();
    cell.write(out);
    out.writeU32(uint32_t(place ? place->facing() : 0));
  }
}

bool CObjectGrid::readFrom(CInputStream& in, int depth) {
  // load deletes the old objects, so cells still pointing at them must be emptied first.
  for (int i = 0; i < mSize.width() * mSize.height(); ++i) mCells[i] = nullptr;
  bool complete = load(in, depth);
  // The index advances only for a placed object; moveToLoose brings the next one to the same
  // index.
  for (int i = 0; i < getCount();) {
    CWorldObject* object = at(i);
    if (complete && !hasBytes(in, 6)) {
      logLine("Objects: the stream ends before the places on a platform");
      complete = false;
    }
    if (complete) {
      CCellPos cell;
      cell.read(in);
      // The mask keeps the facing within 0 to 3, so a stored 6 becomes 2.
      auto* place = new CPlacement(cell, int32_t(in.readU32() & 3), this);
      if (place && occupy(object, place)) {
        object->setPlatformPlacement(place);
        ++i;
        continue;
      }
      delete place;
      logLine("Objects: an object does not fit its place on a platform; it is set aside");
    }
    // Reached for a misfit and, once the stream has run out, for every remaining object. A misfit
    // leaves complete true, because its six bytes were consumed and the stream is still in step.
    moveToLoose(object);
  }
  return complete;
}
