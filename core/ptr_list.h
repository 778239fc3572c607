// The engine's growable array of object pointers.
//
// A 16-bit capacity and count and one array from the current allocator. The array
// grows by 10 slots when full and never shrinks on removal. Items are never null:
// insertion refuses a null pointer. The list never deletes its items.
//
// The capacity cannot pass 65535: growth stops there, and an insertion into a full
// list of 65535 fails and changes nothing.
#pragma once

#include <cstdint>

class CInputStream;
class CPersistentObject;

// ---- CPtrListBase: the untyped list ----

class CPtrListBase {
 public:
  static constexpr uint32_t kMaxCapacity = 0xFFFF;
  static constexpr uint16_t kGrowth = 10;

  explicit CPtrListBase(uint16_t capacity = 0);
  CPtrListBase(const CPtrListBase& other);
  CPtrListBase& operator=(const CPtrListBase& other);
  ~CPtrListBase();

  // False only when the array could not be allocated; the list is unchanged then.
  bool setCapacity(uint16_t n);
  bool compact() { return setCapacity(mCount); }
  bool assign(const CPtrListBase& other);
  bool appendAll(const CPtrListBase& other);
  void* add(void* item);
  // `index` above the count is clamped to the count.
  void* insertAt(int index, void* item);
  void* remove(void* item);
  // Null when `index` is out of range.
  void* removeAt(int index);
  // Empties the list, keeping the capacity.
  void removeAll() { mCount = 0; }
  void removeDuplicates();
  int indexOf(const void* item) const;
  void move(int from, int to);
  void* moveItem(void* item, int to);
  void* at(int index) const { return index >= 0 && index < mCount ? mItems[index] : nullptr; }
  int getCount() const { return mCount; }
  uint16_t getCapacity() const { return mCapacity; }
  // The item array, for callers that sort in place with qsort.
  void** items() const { return mItems; }

 protected:
  friend void readObjectList(CInputStream& in, CPtrListBase& list,
                             void* (*resolve)(CPersistentObject* object));
  // Sets the count after a reader filled the array; never above the capacity.
  void setCountForReader(uint16_t count) { mCount = count <= mCapacity ? count : mCapacity; }
  bool growForInsert();

  uint16_t mCapacity = 0;
  uint16_t mCount = 0;
  void** mItems = nullptr;
};

// ---- CPtrList<T>: the typed face ----

template <class T>
class CPtrList : public CPtrListBase {
 public:
  explicit CPtrList(uint16_t capacity = 0) : CPtrListBase(capacity) {}

  T* add(T* item) { return static_cast<T*>(CPtrListBase::add(item)); }
  T* insertAt(int index, T* item) { return static_cast<T*>(CPtrListBase::insertAt(index, item)); }
  T* remove(T* item) { return static_cast<T*>(CPtrListBase::remove(item)); }
  T* removeAt(int index) { return static_cast<T*>(CPtrListBase::removeAt(index)); }
  T* moveItem(T* item, int to) { return static_cast<T*>(CPtrListBase::moveItem(item, to)); }
  T* at(int index) const { return static_cast<T*>(CPtrListBase::at(index)); }
  T** items() const { return reinterpret_cast<T**>(mItems); }
};
