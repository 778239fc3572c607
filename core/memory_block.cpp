/*
 * A manager hands out blocks under the lowest free id and lists them without owning them. A block
 * starts with one reference, is deleted by the release() that drops the last, and takes itself off
 * the list in its destructor. Streams keep a position of their own and move data through readAt()
 * and writeAt(), which clip at the block's end.
 */
#include "core/memory_block.h"

#include <cstdlib>
#include <cstring>

CMovableMemory* gMovableMemory = nullptr;

// ---- CMemoryBlock ----

CMemoryBlock::CMemoryBlock(uint16_t id, uint32_t size) : mId(id), mSize(size) {
  // A failed malloc leaves the size set and the data null, which isValid() reports and newBlock()
  // tests.
  if (size) {
    mData = static_cast<uint8_t*>(std::malloc(size));
    if (mData) std::memset(mData, 0, size);
  }
}

CMemoryBlock::~CMemoryBlock() {
  if (gMovableMemory) gMovableMemory->forget(this);
  std::free(mData);
}

void CMemoryBlock::read(CInputStream& in) { in.readBlock(this); }

void CMemoryBlock::write(COutputStream& out) {
  if (mSize) out.write(mData, mSize);
}

// The buffer may move, so pointers from lock() or getData() must be fetched again afterwards.
// Added bytes are zeroed.
bool CMemoryBlock::resize(uint32_t n) {
  if (n == 0) {
    std::free(mData);
    mData = nullptr;
    mSize = 0;
    return true;
  }
  auto* data = static_cast<uint8_t*>(std::realloc(mData, n));
  if (!data) return false;
  if (n > mSize) std::memset(data + mSize, 0, n - mSize);
  mData = data;
  mSize = n;
  return true;
}

uint32_t CMemoryBlock::writeAt(const void* source, uint32_t offset, uint32_t n) {
  // Tested first so that mSize - offset cannot wrap. In a block of 10 bytes, writing 5 at offset 8
  // stores 2.
  if (offset >= mSize) return 0;
  if (n > mSize - offset) n = mSize - offset;
  std::memcpy(mData + offset, source, n);
  return n;
}

uint32_t CMemoryBlock::readAt(void* destination, uint32_t offset, uint32_t n) const {
  if (offset >= mSize) return 0;
  if (n > mSize - offset) n = mSize - offset;
  std::memcpy(destination, mData + offset, n);
  return n;
}

void CMemoryBlock::release() {
  if (mReferences && --mReferences == 0) delete this;
}

uint8_t* CMemoryBlock::lock() {
  if (mLocks++ == 0) onFirstLock();
  return mData;
}

void CMemoryBlock::unlock() {
  if (mLocks && --mLocks == 0) onLastUnlock();
}

// ---- CMovableMemory ----

CMovableMemory::CMovableMemory() { gMovableMemory = this; }

CMovableMemory::~CMovableMemory() {
  if (gMovableMemory == this) gMovableMemory = nullptr;
}

CMemoryBlock* CMovableMemory::newBlock(uint32_t size) {
  int count = mBlocks.getCount();
  if (count > 0xFFFF) return nullptr;
  // Ids 0..n-1 all taken: the next is n, at the end. Else the first gap.
  int index = count;
  if (count > 0 && mBlocks.at(count - 1)->getId() != count - 1) {
    // The list is sorted by id, so the first entry whose id exceeds its index marks the gap: ids
    // 0, 1, 3 stop at index 2, which becomes both the new id and its place in the list.
    index = 0;
    while (mBlocks.at(index)->getId() <= index) ++index;
  }
  CMemoryBlock* block = createBlock(uint16_t(index), size);
  if (!block) return nullptr;
  if (!block->isValid() || !mBlocks.insertAt(index, block)) {
    mBlocks.remove(block);
    delete block;
    return nullptr;
  }
  return block;
}

CMemoryBlock* CHostMovableMemory::createBlock(uint16_t id, uint32_t size) { return new CMemoryBlock(id, size); }

// ---- CMemoryBlockStream ----

void CMemoryBlockStream::seek(int32_t offset, int whence) {
  mPosition = seekTarget(mPosition, mBlock->getSize(), offset, whence);
}

uint32_t CMemoryBlockStream::read(void* buffer, uint32_t length) {
  uint32_t got = mBlock->readAt(buffer, mPosition, length);
  mPosition += got;
  return got;
}

uint32_t CMemoryBlockStream::write(const void* buffer, uint32_t length) {
  uint32_t put = mBlock->writeAt(buffer, mPosition, length);
  mPosition += put;
  return put;
}
