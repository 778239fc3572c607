// The program's memory manager.
//
// Global new and delete go through the current allocator, which keeps block and
// byte statistics. The most recently constructed allocator is the current one; its
// destructor clears the pointer. A static heap allocator of 12 MB (0xC00000) is
// made before any other static object of the program and destroyed after them.
//
// Every block carries a 16-byte prefix naming the allocator that made it. Blocks
// made while no allocator exists (early runtime start-up, late exit) name none:
// they are plain malloc blocks and never touch any allocator's figures. A block
// that outlives its allocator is freed plainly as well.
//
// Allocation failure returns null from new (the build uses -fcheck-new): every
// caller of new tests its result. A compiler that cannot honour that (clang before
// 17) ends the program instead; new (std::nothrow) returns null everywhere.
#pragma once

#include <cstddef>
#include <cstdint>

class CAllocator {
 public:
  CAllocator();
  virtual ~CAllocator();
  CAllocator(const CAllocator&) = delete;
  CAllocator& operator=(const CAllocator&) = delete;

  static CAllocator* current() { return sCurrent; }
  // Makes this allocator current again (after a newer one went away).
  void makeCurrent() { sCurrent = this; }

  virtual uint32_t getCapacity() const { return 0; }
  virtual uint32_t getAvailable() const { return getCapacity() - mUsedBytes; }
  virtual uint32_t getAvailableForAllocation() const { return getAvailable(); }
  virtual uint32_t getReserve() const { return getCapacity() / 5u; }
  virtual uint32_t getBlockSize(void* /*block*/) const { return 0; }
  virtual void* rawAllocate(size_t n);
  virtual void* rawReallocate(void* block, size_t n);
  virtual void rawFree(void* block);

  void* allocate(size_t n);
  void* reallocate(void* block, size_t n);
  void deallocate(void* block);

  uint32_t getLiveBlocks() const { return mLiveBlocks; }
  uint32_t getPeakLiveBlocks() const { return mPeakLiveBlocks; }
  uint32_t getUsedBytes() const { return mUsedBytes; }
  uint32_t getPeakUsedBytes() const { return mPeakUsedBytes; }

  // True while `allocator` is constructed and not yet destroyed.
  static bool isAlive(const CAllocator* allocator);

 private:
  static inline CAllocator* sCurrent = nullptr;

  uint32_t mLiveBlocks = 0;
  uint32_t mPeakLiveBlocks = 0;
  uint32_t mUsedBytes = 0;
  uint32_t mPeakUsedBytes = 0;
  CAllocator* mNextAlive = nullptr;
};

// The private heap of the handheld, here backed by malloc. Each block carries its
// requested size, so the statistics are exact.
class CHeapAllocator : public CAllocator {
 public:
  explicit CHeapAllocator(uint32_t size);
  ~CHeapAllocator() override;

  // Forgets the current heap and creates a new one as the constructor does.
  void recreate(uint32_t size);

  uint32_t getCapacity() const override { return mCapacity; }
  uint32_t getBlockSize(void* block) const override;
  void* rawAllocate(size_t n) override;
  void* rawReallocate(void* block, size_t n) override;
  void rawFree(void* block) override;

  // Test hook: while set, creating a heap fails (capacity 0), as on a machine
  // without room for it; blocks still come from malloc so the test can go on.
  static void failCreationForTest(bool fail) { sFailCreation = fail; }

 private:
  void create(uint32_t size);

  static inline bool sFailCreation = false;
  uint32_t mCapacity = 0;
};

// Raw memory through the current allocator, as new and delete get it: buffers that
// grow in place (lists, strings) use these. memReallocate keeps a block with the
// allocator that made it.
void* memAllocate(size_t n);
void* memReallocate(void* block, size_t n);
void memFree(void* block);

// The program's 12 MB heap: current from static initialisation to exit.
CHeapAllocator& globalHeap();
constexpr uint32_t kGlobalHeapSize = 0xC00000;
