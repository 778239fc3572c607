// Resources (pictures, sounds) that load their data on first use and may be unloaded
// while nobody locks them. The cache manager counts the bytes loaded resources hold
// and, on every 10 ms tick, ages the unlocked loaded ones and unloads the oldest
// while the count is above the budget (0: no limit).
//
// A resource records its size when it loads and gives that back when it unloads or is
// destroyed, so the count never drifts.
#pragma once

#include <cstdint>

#include "core/object_list.h"

// ---- CCachedResource ----

class CCachedResource {
 public:
  // Joins the cache manager's list when a cache manager exists.
  CCachedResource(bool loaded, uint8_t lockCount);
  virtual ~CCachedResource();
  CCachedResource(const CCachedResource&) = delete;
  CCachedResource& operator=(const CCachedResource&) = delete;

  virtual uint32_t getSizeInBytes() { return 0; }

  bool isLoaded() const { return mLoaded != 0; }
  bool isLocked() const { return mLocks != 0; }
  uint32_t getAge() const { return mAge; }

  void load();
  void unload();
  // The first lock loads the resource; unlocking never unloads it.
  void lock();
  void unlock();

 protected:
  virtual void loadData() = 0;
  virtual void unloadData() = 0;
  // Counts the size again while loaded, for data that grows after the load (copies
  // made on first use).
  void recount();

 private:
  friend class CCacheManager;

  uint8_t mLoaded;
  uint32_t mLocks;
  uint32_t mAge = 0;
  uint32_t mCountedBytes = 0;
};

// ---- CCacheManager ----

class CCacheManager final : public CObjectList<CCachedResource> {
 public:
  CCacheManager();
  ~CCacheManager();

  void setBudget(uint32_t bytes) { mBudget = bytes; }
  uint32_t getBudget() const { return mBudget; }
  uint32_t getLoadedBytes() const { return mLoadedBytes; }

  // Ages every unlocked loaded resource, then unloads the oldest first while the
  // loaded bytes exceed the budget, stopping at the first one that is not loaded.
  void trim();

 private:
  friend class CCachedResource;

  uint32_t mLoadedBytes = 0;
  uint32_t mBudget = 0;
};

extern CCacheManager* gCacheManager;
