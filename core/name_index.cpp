// Open addressing with linear probing; removal shifts the following slots back, so
// the table needs no tombstones and a probe ends at the first free slot.
#include "core/name_index.h"

#include <cstring>

#include "core/memory.h"

namespace {

// This is 32-bit FNV-1a over the bytes as they stand, so names differing in case count as
// different.
uint32_t hashOf(const char* name, size_t length) {
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < length; ++i) hash = (hash ^ uint8_t(name[i])) * 16777619u;
  return hash;
}

// The name need not end at length, so the last test rejects longer names: "abc" with length 3 does
// not match "abcd", whose byte 3 is 'd'.
bool named(const char* own, const char* name, size_t length) {
  return own && std::strncmp(own, name, length) == 0 && own[length] == 0;
}

}  // namespace

CNameIndex::~CNameIndex() { memFree(mSlots); }

void CNameIndex::clear() {
  memFree(mSlots);
  mSlots = nullptr;
  mMask = mUsed = 0;
  mBuilt = false;
}

bool CNameIndex::build(const CPtrListBase& list) {
  // The table starts at most half full, and its size is a power of two so that mMask can wrap a
  // probe. Nine items need at least 20 slots and get 32.
  uint32_t capacity = 16;
  while (capacity < 2 * uint32_t(list.getCount() + 1)) capacity *= 2;
  mSlots = static_cast<Slot*>(memAllocate(capacity * sizeof(Slot)));
  if (!mSlots) return false;
  std::memset(mSlots, 0, capacity * sizeof(Slot));
  mMask = capacity - 1;
  mUsed = 0;
  mBuilt = true;
  for (int i = 0; i < list.getCount(); ++i) {
    const void* item = list.at(i);
    if (const char* name = mNameOf(item)) insert(item, name, hashOf(name, std::strlen(name)));
  }
  return true;
}

// Each slot stands for a different name, so the stored hashes are enough to place them again and
// no names are compared. On failure the old table is untouched.
bool CNameIndex::grow() {
  uint32_t capacity = (mMask + 1) * 2;
  auto* slots = static_cast<Slot*>(memAllocate(capacity * sizeof(Slot)));
  if (!slots) return false;
  std::memset(slots, 0, capacity * sizeof(Slot));
  for (uint32_t i = 0; i <= mMask; ++i) {
    if (!mSlots[i].item) continue;
    uint32_t j = mSlots[i].hash & (capacity - 1);
    while (slots[j].item) j = (j + 1) & (capacity - 1);
    slots[j] = mSlots[i];
  }
  memFree(mSlots);
  mSlots = slots;
  mMask = capacity - 1;
  return true;
}

// A repeated name raises the count of its slot and keeps the item already there. The loop relies
// on a free slot, which add() ensures by keeping at least half the table empty.
void CNameIndex::insert(const void* item, const char* name, uint32_t hash) {
  size_t length = std::strlen(name);
  uint32_t i = hash & mMask;
  for (; mSlots[i].item; i = (i + 1) & mMask) {
    if (mSlots[i].hash == hash && named(mNameOf(mSlots[i].item), name, length)) {
      ++mSlots[i].count;
      return;
    }
  }
  mSlots[i] = {item, hash, 1};
  ++mUsed;
}

CNameIndex::Slot* CNameIndex::slotOf(const char* name, size_t length, uint32_t hash) const {
  for (uint32_t i = hash & mMask; mSlots[i].item; i = (i + 1) & mMask)
    if (mSlots[i].hash == hash && named(mNameOf(mSlots[i].item), name, length)) return &mSlots[i];
  return nullptr;
}

void* CNameIndex::walk(const char* name, size_t length, const CPtrListBase& list, const void* except) const {
  for (int i = 0; i < list.getCount(); ++i) {
    void* item = list.at(i);
    if (item != except && named(mNameOf(item), name, length)) return item;
  }
  return nullptr;
}

// Later slots of the run move back into the gap until a free slot is reached, because a probe
// would stop at a gap and miss what lies behind it.
void CNameIndex::erase(Slot* slot) {
  uint32_t i = uint32_t(slot - mSlots);
  for (;;) {
    mSlots[i].item = nullptr;
    uint32_t j = i;
    for (;;) {
      j = (j + 1) & mMask;
      if (!mSlots[j].item) {
        --mUsed;
        return;
      }
      // A slot whose home lies cyclically in (i, j] is still reachable where it is.
      uint32_t home = mSlots[j].hash & mMask;
      // The second form covers a run that wraps. With 8 slots, i = 6 and j = 1, an item whose home
      // is 7 or 0 stays, while one with home 6 moves into the gap.
      bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
      if (!stays) break;
    }
    mSlots[i] = mSlots[j];
    i = j;
  }
}

void CNameIndex::add(const void* item, const CPtrListBase& list) {
  const char* name = mNameOf(item);
  if (!name) return;
  if (!mBuilt) {
    // The item is already in the list, so build() indexes it too; inserting it again would count
    // it twice.
    if (list.getCount() > kMinItems) build(list);
    return;
  }
  // With 32 slots, 16 names still fit; the next add finds 17 * 2 > 32 and doubles the table first.
  if ((mUsed + 1) * 2 > mMask + 1 && !grow()) {
    clear();  // walking stays correct; the table is tried again at the next add
    return;
  }
  insert(item, name, hashOf(name, std::strlen(name)));
}

void CNameIndex::remove(const void* item, const CPtrListBase& list) {
  if (!mBuilt) return;
  const char* name = mNameOf(item);
  if (!name) return;
  size_t length = std::strlen(name);
  Slot* slot = slotOf(name, length, hashOf(name, length));
  if (!slot) return;
  if (slot->count == 1) {
    erase(slot);
    return;
  }
  // Others still bear the name, so the slot stays. The item is still in the list at this point,
  // which is why walk() is told to pass over it when choosing a replacement.
  --slot->count;
  // The slot's item names the slot in every probe, so it must stay a live item.
  if (slot->item == item) slot->item = walk(name, length, list, item);
}

void* CNameIndex::find(const char* name, size_t length, const CPtrListBase& list) const {
  if (!name) return nullptr;
  if (!mBuilt) return walk(name, length, list, nullptr);
  Slot* slot = slotOf(name, length, hashOf(name, length));
  if (!slot) return nullptr;
  // The slot's item may not be the first in list order when several share the name, so only a
  // count of 1 is answered from the table.
  return slot->count == 1 ? const_cast<void*>(slot->item) : walk(name, length, list, nullptr);
}
