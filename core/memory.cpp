/*
 * Everything allocated with ordinary new or through memAllocate() passes through globalAllocate(),
 * which asks the current allocator or, when there is none, makes an ownerless block. The prefix in
 * front of the block records that choice, so globalFree() and globalReallocate() go back to the
 * block's own allocator even when another has become current. CAllocator keeps the statistics in
 * allocate(), reallocate() and deallocate() and leaves the memory itself to the virtual raw
 * functions. Constructed allocators form a linked list, which tells whether a block's owner still
 * exists.
 */
#include "core/memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// ---- block prefix ----

namespace {

struct BlockPrefix {
  CAllocator* owner;  // null: plain malloc block made while no allocator existed
  uint32_t size;      // bytes requested by the caller
  uint32_t magic;
};
static_assert(sizeof(BlockPrefix) == 16, "prefix keeps malloc's 16-byte alignment");

constexpr uint32_t kBlockMagic = 0x6B6C4256;  // "VBlk"
// The largest request whose size still fits the 32-bit size field after the prefix is added:
// 0xFFFFFFFF - 16 = 0xFFFFFFEF bytes.
constexpr size_t kMaxBlock = 0xFFFFFFFFu - sizeof(BlockPrefix);

// Valid only for blocks made by prefixedAlloc(); the over-aligned operators at the end make blocks
// without a prefix.
BlockPrefix* prefixOf(void* block) { return static_cast<BlockPrefix*>(block) - 1; }

void* prefixedAlloc(CAllocator* owner, size_t n) {
  if (n > kMaxBlock) return nullptr;
  auto* prefix = static_cast<BlockPrefix*>(std::malloc(sizeof(BlockPrefix) + n));
  if (!prefix) return nullptr;
  *prefix = {owner, uint32_t(n), kBlockMagic};
  return prefix + 1;
}

// realloc carries the owner and magic along with the bytes, so only the size is written. On null
// the old block is still valid and keeps its old size.
void* prefixedRealloc(void* block, size_t n) {
  if (n > kMaxBlock) return nullptr;
  BlockPrefix* old = prefixOf(block);
  auto* prefix = static_cast<BlockPrefix*>(std::realloc(old, sizeof(BlockPrefix) + n));
  if (!prefix) return nullptr;
  prefix->size = uint32_t(n);
  return prefix + 1;
}

void prefixedFree(void* block) {
  BlockPrefix* prefix = prefixOf(block);
  prefix->magic = 0;
  std::free(prefix);
}

// The list runs through the allocators' own mNextAlive fields, so registering one needs no
// allocation.
CAllocator* gAliveHead = nullptr;

}  // namespace

// ---- CAllocator ----

CAllocator::CAllocator() : mNextAlive(gAliveHead) {
  gAliveHead = this;
  sCurrent = this;
}

// No older allocator takes over here: until makeCurrent() is called or another is constructed, new
// blocks are ownerless.
CAllocator::~CAllocator() {
  if (sCurrent == this) sCurrent = nullptr;
  // Walking the links rather than the nodes lets the head be unlinked like any other, so
  // allocators may be destroyed in any order.
  for (CAllocator** link = &gAliveHead; *link; link = &(*link)->mNextAlive) {
    if (*link == this) {
      *link = mNextAlive;
      break;
    }
  }
}

// Compares addresses without reading through the argument, so the owner of an old block may be
// passed after its destruction.
bool CAllocator::isAlive(const CAllocator* allocator) {
  for (CAllocator* a = gAliveHead; a; a = a->mNextAlive)
    if (a == allocator) return true;
  return false;
}

void* CAllocator::rawAllocate(size_t n) { return prefixedAlloc(this, n); }
void* CAllocator::rawReallocate(void* block, size_t n) { return prefixedRealloc(block, n); }
void CAllocator::rawFree(void* block) { prefixedFree(block); }

// The figures change only after the raw allocation has succeeded, and count what getBlockSize()
// reports, not the prefix.
void* CAllocator::allocate(size_t n) {
  void* block = rawAllocate(n);
  if (!block) return nullptr;
  mUsedBytes += getBlockSize(block);
  if (mUsedBytes > mPeakUsedBytes) mPeakUsedBytes = mUsedBytes;
  ++mLiveBlocks;
  if (mLiveBlocks > mPeakLiveBlocks) mPeakLiveBlocks = mLiveBlocks;
  return block;
}

// A null block makes this an allocation and a zero size a release, so null means failure only when
// n is not 0. After a failure the old block and the figures are unchanged.
void* CAllocator::reallocate(void* block, size_t n) {
  if (!block) return allocate(n);
  if (n == 0) {
    deallocate(block);
    return nullptr;
  }
  // Must be read before the move, which may free the old prefix. With 100 bytes in use, growing a
  // block from 40 to 64 gives 100 - 40 + 64 = 124.
  uint32_t oldSize = getBlockSize(block);
  void* moved = rawReallocate(block, n);
  if (!moved) return nullptr;
  mUsedBytes = mUsedBytes - oldSize + getBlockSize(moved);
  if (mUsedBytes > mPeakUsedBytes) mPeakUsedBytes = mUsedBytes;
  return moved;
}

// The size comes from the prefix, so it is subtracted before rawFree() gives that memory back.
void CAllocator::deallocate(void* block) {
  if (!block) return;
  --mLiveBlocks;
  mUsedBytes -= getBlockSize(block);
  rawFree(block);
}

// ---- CHeapAllocator ----

CHeapAllocator::CHeapAllocator(uint32_t size) { create(size); }

CHeapAllocator::~CHeapAllocator() = default;

// Only the capacity figure is set; no memory is reserved. Blocks handed out before a recreate()
// therefore stay valid and stay counted.
void CHeapAllocator::create(uint32_t size) { mCapacity = sFailCreation ? 0 : size; }

void CHeapAllocator::recreate(uint32_t size) { create(size); }

uint32_t CHeapAllocator::getBlockSize(void* block) const { return block ? prefixOf(block)->size : 0; }
void* CHeapAllocator::rawAllocate(size_t n) { return prefixedAlloc(this, n); }
void* CHeapAllocator::rawReallocate(void* block, size_t n) { return prefixedRealloc(block, n); }
void CHeapAllocator::rawFree(void* block) { prefixedFree(block); }

// Constructed before every other static object of the program, destroyed after them.
__attribute__((init_priority(101))) static CHeapAllocator gGlobalHeap(kGlobalHeapSize);

CHeapAllocator& globalHeap() { return gGlobalHeap; }

// ---- global new and delete ----

namespace {

void* globalAllocate(size_t n) {
  if (CAllocator* current = CAllocator::current()) return current->allocate(n);
  return prefixedAlloc(nullptr, n);
}

// The owner is checked for life before it is called, since a block may outlast its allocator; such
// blocks, and ownerless ones, skip the statistics.
void globalFree(void* block) {
  if (!block) return;
  BlockPrefix* prefix = prefixOf(block);
  if (prefix->magic != kBlockMagic) std::abort();  // not a block of ours: the heap is corrupt
  if (prefix->owner && CAllocator::isAlive(prefix->owner))
    prefix->owner->deallocate(block);
  else
    prefixedFree(block);
}

void* globalReallocate(void* block, size_t n) {
  if (!block) return globalAllocate(n);
  BlockPrefix* prefix = prefixOf(block);
  if (prefix->magic != kBlockMagic) std::abort();
  if (prefix->owner && CAllocator::isAlive(prefix->owner)) return prefix->owner->reallocate(block, n);
  if (n == 0) {
    prefixedFree(block);
    return nullptr;
  }
  // The owner is gone, so the block becomes ownerless. A stale address left here could match an
  // allocator constructed later at the same place, which would then subtract bytes it never
  // counted.
  prefix->owner = nullptr;
  return prefixedRealloc(block, n);
}

// A new-expression skips the constructor on a null result only when the compiler
// checks for it (-fcheck-new). Clang before 17 ignores that flag and assumes new
// never fails, so there an exhausted heap ends the program with one line instead of
// constructing at address 0.
void* newAllocate(size_t n) {
  void* block = globalAllocate(n);
#if defined(__clang__) && __clang_major__ < 17
  if (!block) {
    std::fputs("out of memory\n", stderr);
    std::abort();
  }
#endif
  return block;
}

void* alignedAllocate(size_t n, std::align_val_t align) {
  void* block = nullptr;
  // posix_memalign refuses alignments below the size of a pointer, so a request for 4 becomes 8
  // where pointers have 8 bytes.
  size_t a = size_t(align) < sizeof(void*) ? sizeof(void*) : size_t(align);
  if (posix_memalign(&block, a, n ? n : 1) != 0) return nullptr;
  return block;
}

}  // namespace

void* memAllocate(size_t n) { return globalAllocate(n); }
void* memReallocate(void* block, size_t n) { return globalReallocate(block, n); }
void memFree(void* block) { globalFree(block); }

void* operator new(size_t n) { return newAllocate(n); }
void* operator new[](size_t n) { return newAllocate(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return globalAllocate(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return globalAllocate(n); }
void operator delete(void* block) noexcept { globalFree(block); }
void operator delete[](void* block) noexcept { globalFree(block); }
// The sized forms ignore the size they are given; the prefix already holds it.
void operator delete(void* block, size_t) noexcept { globalFree(block); }
void operator delete[](void* block, size_t) noexcept { globalFree(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { globalFree(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { globalFree(block); }

// Over-aligned objects are rare (none in the game); they bypass the statistics.
void* operator new(size_t n, std::align_val_t a) { return alignedAllocate(n, a); }
void* operator new[](size_t n, std::align_val_t a) { return alignedAllocate(n, a); }
// These blocks have no prefix, so they must go straight to free(); globalFree() would take the
// bytes before them for one.
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { std::free(block); }
