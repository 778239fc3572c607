/*
 * Holds the untyped array work behind the typed lists. Insertions first pass growForInsert, and
 * all changes of the array's size go through setCapacity, so a failed allocation is met in one
 * place and leaves the old array usable. Removal and reordering only shift pointers inside the
 * array, keeping the order of the rest.
 */
#include "core/ptr_list.h"

#include <algorithm>
#include <cstring>

#include "core/memory.h"

CPtrListBase::CPtrListBase(uint16_t capacity) { setCapacity(capacity); }

// The copy is sized to the other list's count, not its capacity. If the allocation fails, the new
// list is simply empty.
CPtrListBase::CPtrListBase(const CPtrListBase& other) {
  if (setCapacity(other.mCount)) {
    if (mCount = other.mCount; mCount) std::memcpy(mItems, other.mItems, mCount * sizeof(void*));
  }
}

CPtrListBase& CPtrListBase::operator=(const CPtrListBase& other) {
  if (this != &other) assign(other);
  return *this;
}

CPtrListBase::~CPtrListBase() { memFree(mItems); }

bool CPtrListBase::setCapacity(uint16_t n) {
  if (n == mCapacity) return true;
  if (n == 0) {
    memFree(mItems);
    mItems = nullptr;
    mCapacity = mCount = 0;
    return true;
  }
  // The result goes to a local first, so a failure does not lose the old array.
  auto* items = static_cast<void**>(memReallocate(mItems, n * sizeof(void*)));
  if (!items) return false;
  mItems = items;
  mCapacity = n;
  // Shrinking cuts off the items past the new end, keeping the count within the capacity.
  if (mCount > n) mCount = n;
  return true;
}

bool CPtrListBase::assign(const CPtrListBase& other) {
  if (this == &other) return true;
  // An array that is already large enough is reused, so assigning a shorter list allocates
  // nothing.
  if (mCapacity < other.mCount && !setCapacity(other.mCount)) return false;
  mCount = other.mCount;
  if (mCount) std::memcpy(mItems, other.mItems, mCount * sizeof(void*));
  return true;
}

bool CPtrListBase::appendAll(const CPtrListBase& other) {
  if (other.mCount == 0) return true;
  // The sum is taken in 32 bits: 65530 + 10 is refused as 65540 instead of wrapping to 4.
  uint32_t total = uint32_t(mCount) + other.mCount;
  if (total > kMaxCapacity) return false;
  if (mCapacity < total && !setCapacity(uint16_t(total))) return false;
  // `other` may be this list: copy from its count as it was.
  std::memmove(mItems + mCount, other.mItems, other.mCount * sizeof(void*));
  mCount = uint16_t(total);
  return true;
}

bool CPtrListBase::growForInsert() {
  if (mCount < mCapacity) return true;
  uint32_t grown = uint32_t(mCapacity) + kGrowth;
  // Near the limit the step is shorter: from 65530 the list grows to 65535, not 65540.
  if (grown > kMaxCapacity) grown = kMaxCapacity;
  if (grown == mCapacity) return false;
  return setCapacity(uint16_t(grown));
}

void* CPtrListBase::add(void* item) {
  if (!item || !growForInsert()) return nullptr;
  mItems[mCount++] = item;
  return item;
}

void* CPtrListBase::insertAt(int index, void* item) {
  if (!item || !growForInsert()) return nullptr;
  if (index < 0) index = 0;
  if (index > mCount) index = mCount;
  std::memmove(mItems + index + 1, mItems + index, (mCount - index) * sizeof(void*));
  mItems[index] = item;
  ++mCount;
  return item;
}

void* CPtrListBase::remove(void* item) {
  int index = indexOf(item);
  return index < 0 ? nullptr : removeAt(index);
}

void* CPtrListBase::removeAt(int index) {
  if (index < 0 || index >= mCount) return nullptr;
  void* item = mItems[index];
  --mCount;
  // The count is already lowered, so it gives the number of items behind the gap: removing index 1
  // of 4 moves 3 - 1 = 2 pointers.
  std::memmove(mItems + index, mItems + index + 1, (mCount - index) * sizeof(void*));
  return item;
}

void CPtrListBase::removeDuplicates() {
  // The first of equal pointers stays, in its place. With A B A C B, the pass for A leaves A B C B
  // and the pass for B leaves A B C. The time grows with the square of the count.
  for (int i = 0; i < mCount; ++i) {
    int kept = i + 1;
    for (int j = i + 1; j < mCount; ++j)
      if (mItems[j] != mItems[i]) mItems[kept++] = mItems[j];
    mCount = uint16_t(kept);
  }
}

int CPtrListBase::indexOf(const void* item) const {
  if (!item) return -1;
  // The library's search is unrolled: long lists (the area view's draw list) are
  // searched per moved sprite.
  void* const* end = mItems + mCount;
  void* const* at = std::find(static_cast<void* const*>(mItems), end, item);
  return at == end ? -1 : int(at - mItems);
}

// `to` is an index in the list after the removal: moving 0 to 2 in A B C gives B C A. insertAt
// clamps it at both ends.
void CPtrListBase::move(int from, int to) {
  if (from == to || from < 0 || from >= mCount) return;
  void* item = removeAt(from);
  // Shortened list: there is a free slot, so the insertion cannot fail.
  insertAt(to, item);
}

void* CPtrListBase::moveItem(void* item, int to) {
  int from = indexOf(item);
  if (from < 0) return nullptr;
  move(from, to);
  return item;
}
