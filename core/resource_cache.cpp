/*
 * Keeps cached resources and the manager's byte total in step. Loading, unloading, recounting and
 * destroying a resource each adjust mLoadedBytes through gCacheManager, and trim uses that total
 * to decide what to unload. Locks only hold a resource in memory; giving up the last one leaves
 * the unloading to trim.
 */
#include "core/resource_cache.h"

#include <cstdlib>

CCacheManager* gCacheManager = nullptr;

// ---- CCachedResource ----

CCachedResource::CCachedResource(bool loaded, uint8_t lockCount) : mLoaded(loaded ? 1 : 0), mLocks(lockCount) {
  // A resource made as already loaded has counted 0 bytes so far; recount() adds its size.
  if (gCacheManager) gCacheManager->add(this);
}

CCachedResource::~CCachedResource() {
  if (!gCacheManager) return;
  gCacheManager->remove(this);
  if (mLoaded) gCacheManager->mLoadedBytes -= mCountedBytes;
}

void CCachedResource::load() {
  if (mLoaded) return;
  // The data comes first, since the size is asked for only once it is there.
  loadData();
  // Only bytes a manager counted are given back, so a manager made later never
  // loses bytes it did not get.
  mCountedBytes = gCacheManager ? getSizeInBytes() : 0;
  if (gCacheManager) gCacheManager->mLoadedBytes += mCountedBytes;
  mLoaded = 1;
  mAge = 0;
}

void CCachedResource::unload() {
  if (!mLoaded || mLocks) return;
  // The recorded size is subtracted, not a fresh one, because the data may have grown since it was
  // counted.
  if (gCacheManager) gCacheManager->mLoadedBytes -= mCountedBytes;
  mCountedBytes = 0;
  unloadData();
  mLoaded = 0;
  mAge = 0;
}

void CCachedResource::recount() {
  if (!mLoaded || !gCacheManager) return;
  uint32_t bytes = getSizeInBytes();
  gCacheManager->mLoadedBytes = gCacheManager->mLoadedBytes - mCountedBytes + bytes;
  mCountedBytes = bytes;
}

void CCachedResource::lock() {
  if (mLocks++ == 0) load();
}

void CCachedResource::unlock() {
  // An unlock without a lock is ignored instead of wrapping the count.
  if (mLocks) --mLocks;
}

// ---- CCacheManager ----

CCacheManager::CCacheManager() : CObjectList<CCachedResource>(false) { gCacheManager = this; }

CCacheManager::~CCacheManager() {
  if (gCacheManager == this) gCacheManager = nullptr;
}

namespace {
// qsort passes pointers to the array's slots, hence the double indirection.
int olderFirst(const void* a, const void* b) {
  uint32_t left = (*static_cast<CCachedResource* const*>(a))->getAge();
  uint32_t right = (*static_cast<CCachedResource* const*>(b))->getAge();
  return left > right ? -1 : left < right ? 1 : 0;
}
}  // namespace

void CCacheManager::trim() {
  for (int i = 0; i < getCount(); ++i) {
    CCachedResource* resource = at(i);
    if (resource->mLoaded && !resource->mLocks) ++resource->mAge;
  }
  if (mBudget == 0 || mLoadedBytes <= mBudget) return;
  // This sorts the manager's own list, so a resource's index does not last across a trim.
  if (getCount() > 1) std::qsort(items(), size_t(getCount()), sizeof(CCachedResource*), olderFirst);
  for (int i = 0; i < getCount() && mLoadedBytes > mBudget; ++i) {
    CCachedResource* resource = at(i);
    // Unloaded resources have age 0, while the unlocked loaded ones were just aged above it, so
    // nothing that could be unloaded follows.
    if (!resource->mLoaded) break;
    // A locked resource ignores this call; the total stays and the loop goes on to the next.
    resource->unload();
  }
}
