/*
 * Checks which resources the cache manager unloads when the loaded bytes exceed its budget, using
 * fake resources that only count. Resources are not handed to a manager; they find the one that
 * exists, so each test declares the manager before those it should track. A trim() both ages the
 * loaded, unlocked resources and unloads the oldest until the budget is met.
 */
#include "core/resource_cache.h"

#include <gtest/gtest.h>

namespace {

class CFakeResource : public CCachedResource {
 public:
  explicit CFakeResource(uint32_t size) : CCachedResource(false, 0), mSize(size) {}
  // Reports 0 until loaded, so the manager's total can only be right if the size is asked while
  // the data is in.
  uint32_t getSizeInBytes() override { return isLoadedData ? mSize : 0; }
  bool isLoadedData = false;
  int loads = 0;

 protected:
  void loadData() override {
    isLoadedData = true;
    ++loads;
  }
  void unloadData() override { isLoadedData = false; }

 private:
  uint32_t mSize;
};

// With budget 0, trim() adds age but unloads nothing, so time can pass without side effects. The
// old budget is put back afterwards.
void age(CCacheManager& cache, int ticks) {
  uint32_t budget = cache.getBudget();
  cache.setBudget(0);
  for (int i = 0; i < ticks; ++i) cache.trim();
  cache.setBudget(budget);
}

}  // namespace

TEST(ResourceCache, UnloadsOldestFirstUntilWithinBudget) {
  CCacheManager cache;
  CFakeResource oldest(100), middle(100), newest(100);
  // The steps below leave the three 5, 2 and 0 ticks old.
  oldest.load();
  age(cache, 3);
  middle.load();
  age(cache, 2);
  newest.load();
  EXPECT_EQ(cache.getLoadedBytes(), 300u);

  cache.setBudget(300);  // equal to the budget is within it
  cache.trim();
  EXPECT_TRUE(oldest.isLoaded() && middle.isLoaded() && newest.isLoaded());

  // Unloading the oldest leaves 200, still above 150, so the middle one goes too; at 100 the
  // trimming stops.
  cache.setBudget(150);
  cache.trim();
  EXPECT_FALSE(oldest.isLoaded());
  EXPECT_FALSE(middle.isLoaded());
  EXPECT_TRUE(newest.isLoaded());
  EXPECT_EQ(cache.getLoadedBytes(), 100u);
}

TEST(ResourceCache, LockedResourcesStayAndDoNotAge) {
  CCacheManager cache;
  CFakeResource locked(100), free(100);
  locked.lock();  // the first lock loads
  EXPECT_TRUE(locked.isLoaded());
  EXPECT_EQ(locked.loads, 1);
  locked.unlock();
  age(cache, 3);
  locked.lock();  // the oldest, and now locked
  age(cache, 5);
  // Three ticks passed unlocked and five locked; only the first three count, and locking again did
  // not reset them.
  EXPECT_EQ(locked.getAge(), 3u);
  free.load();
  age(cache, 1);
  cache.setBudget(50);
  cache.trim();  // passes over the locked one at the front of the age order
  EXPECT_EQ(cache.at(0), &locked);
  EXPECT_TRUE(locked.isLoaded());
  EXPECT_FALSE(free.isLoaded());
  EXPECT_EQ(cache.getLoadedBytes(), 100u);
  locked.unlock();
  EXPECT_TRUE(locked.isLoaded());  // unlocking never unloads
}

TEST(ResourceCache, BudgetZeroUnloadsNothingAndDestructionGivesBytesBack) {
  CCacheManager cache;
  // On the heap, so it can be destroyed while the manager still exists.
  auto* big = new CFakeResource(5000);
  CFakeResource small(10);
  big->load();
  small.load();
  age(cache, 10);
  cache.trim();
  EXPECT_TRUE(big->isLoaded());
  delete big;  // a loaded resource going away takes its bytes with it
  EXPECT_EQ(cache.getLoadedBytes(), 10u);
  EXPECT_EQ(cache.getCount(), 1);

  small.unload();
  // Locking an unloaded resource loads it a second time and starts its age again from 0.
  small.lock();
  EXPECT_EQ(small.getAge(), 0u);
  EXPECT_EQ(small.loads, 2);
  small.unlock();
}

TEST(ResourceCache, BytesLoadedWithoutAManagerAreNotTakenFromALaterOne) {
  CFakeResource early(40);
  early.load();
  CCacheManager cache;
  CFakeResource tracked(10);
  tracked.load();
  // These 40 bytes were never added to the manager's total; taking them off would bring 10 below
  // zero.
  early.unload();
  EXPECT_EQ(cache.getLoadedBytes(), 10u);
}
