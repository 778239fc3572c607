/*
 * Checks the allocator's figures and its failure rules, both through new and delete and through
 * direct calls. Constructing an allocator makes it the current one, which new then uses, so tests
 * that build their own must hand that role back to the global heap. Expectations on the global
 * heap are measured against figures taken at the start of the test, since other blocks may be live
 * in it.
 */
#include "core/memory.h"

#include <gtest/gtest.h>

#include <new>

namespace {

// An allocator whose raw layer can be told to fail, to show a failed reallocation
// leaves the block and the figures alone.
class CFailingAllocator : public CHeapAllocator {
 public:
  CFailingAllocator() : CHeapAllocator(1000) {}
  void* rawReallocate(void* block, size_t n) override { return failing ? nullptr : CHeapAllocator::rawReallocate(block, n); }
  bool failing = false;
};

// An allocator with no room left at all.
class CExhaustedAllocator : public CHeapAllocator {
 public:
  CExhaustedAllocator() : CHeapAllocator(0) {}
  void* rawAllocate(size_t) override { return nullptr; }
};

// Counts constructor runs, so a test can tell whether a failed new still tried to build an object.
struct Counted {
  Counted() { ++constructed; }
  static inline int constructed = 0;
  char bytes[24];
};

struct Figures {
  uint32_t live, used;
};
Figures figuresOf(const CAllocator& a) { return {a.getLiveBlocks(), a.getUsedBytes()}; }

}  // namespace

TEST(Allocator, GlobalHeapServesNewAndDeleteWithExactFigures) {
  CHeapAllocator& heap = globalHeap();
  ASSERT_EQ(CAllocator::current(), &heap);
  EXPECT_EQ(heap.getCapacity(), 0xC00000u);
  Figures before = figuresOf(heap);

  char* text = new char[100];
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(heap.getLiveBlocks(), before.live + 1);
  EXPECT_EQ(heap.getUsedBytes(), before.used + 100);
  EXPECT_GE(heap.getPeakUsedBytes(), before.used + 100);
  delete[] text;
  EXPECT_EQ(heap.getLiveBlocks(), before.live);
  EXPECT_EQ(heap.getUsedBytes(), before.used);

  char* none = nullptr;
  delete none;
  EXPECT_EQ(heap.getLiveBlocks(), before.live);
}

TEST(Allocator, ReallocateRules) {
  CFailingAllocator a;
  globalHeap().makeCurrent();  // only the calls below reach `a`
  void* block = a.reallocate(nullptr, 10);  // null block: allocates
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(a.getLiveBlocks(), 1u);
  EXPECT_EQ(a.getUsedBytes(), 10u);

  void* grown = a.reallocate(block, 40);
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(a.getLiveBlocks(), 1u);
  EXPECT_EQ(a.getUsedBytes(), 40u);
  // The peak is 40 and not 50: growing a block replaces its old size in the figures.
  EXPECT_EQ(a.getPeakUsedBytes(), 40u);

  a.failing = true;
  EXPECT_EQ(a.reallocate(grown, 4000), nullptr);  // the old block stays valid
  EXPECT_EQ(a.getUsedBytes(), 40u);
  // Writes the last of the 40 bytes to show that the block is still usable at its full size after
  // the failure.
  static_cast<char*>(grown)[39] = 'x';
  a.failing = false;

  EXPECT_EQ(a.reallocate(grown, 0), nullptr);  // size 0 frees
  EXPECT_EQ(a.getLiveBlocks(), 0u);
  EXPECT_EQ(a.getUsedBytes(), 0u);
  // Resizing never counted as a second block, so the peak stays at one.
  EXPECT_EQ(a.getPeakLiveBlocks(), 1u);
  EXPECT_EQ(a.getAvailable(), 1000u);
  EXPECT_EQ(a.getReserve(), 200u);
}

TEST(Allocator, FailedNewReturnsNullAndConstructsNothing) {
  Counted* one;
  Counted* many;
  {
    // Becomes current on construction, so both allocations below ask it and get nothing.
    CExhaustedAllocator exhausted;
    one = new (std::nothrow) Counted;
    many = new (std::nothrow) Counted[4];
    // The checks may allocate for themselves, so the global heap must be current again before they
    // run.
    globalHeap().makeCurrent();
    EXPECT_EQ(exhausted.getLiveBlocks(), 0u);
    EXPECT_EQ(exhausted.getUsedBytes(), 0u);
  }
  EXPECT_EQ(one, nullptr);
  EXPECT_EQ(many, nullptr);
  // A non-throwing new that gets null skips the constructor, for the single object and for the
  // array of four.
  EXPECT_EQ(Counted::constructed, 0);
}

TEST(Allocator, BlocksOutlivingTheirAllocatorAreFreedPlainly) {
  CHeapAllocator& heap = globalHeap();
  Figures before = figuresOf(heap);
  char* early;
  {
    CHeapAllocator local(4096);
    EXPECT_EQ(CAllocator::current(), &local);
    early = new char[32];
    EXPECT_EQ(local.getLiveBlocks(), 1u);
  }
  // The newest allocator went away: new falls back to plain blocks outside every figure.
  EXPECT_EQ(CAllocator::current(), nullptr);
  char* orphan = new char[16];
  // With the global heap current, deleting blocks that it never handed out must leave its figures
  // alone. A delete therefore has to go by the block's origin, not by the current allocator.
  heap.makeCurrent();
  delete[] orphan;
  delete[] early;
  EXPECT_EQ(heap.getLiveBlocks(), before.live);
  EXPECT_EQ(heap.getUsedBytes(), before.used);
}

TEST(Allocator, RawMemoryStaysWithItsAllocator) {
  CHeapAllocator& heap = globalHeap();
  Figures before = figuresOf(heap);
  void* block = memAllocate(8);
  block = memReallocate(block, 80);
  ASSERT_NE(block, nullptr);
  // The resized block counts as 80 bytes, not 8 + 80, and still as one block.
  EXPECT_EQ(heap.getUsedBytes(), before.used + 80);
  EXPECT_EQ(heap.getLiveBlocks(), before.live + 1);
  memFree(block);
  EXPECT_EQ(heap.getUsedBytes(), before.used);
}
