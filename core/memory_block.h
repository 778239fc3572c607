// Reference-counted, lockable data blocks with 16-bit ids, handed out by the one
// movable-memory manager. The last release deletes a block. Ids are reused from the
// lowest free one, and the manager keeps its list sorted by id.
//
// The reference and lock counts are 32-bit, so a block with more than 255 users is
// never freed under them; no stored form holds them.
#pragma once

#include <cstdint>

#include "core/object_list.h"
#include "core/stream.h"

class CMovableMemory;

// ---- CMemoryBlock ----

class CMemoryBlock {
 public:
  CMemoryBlock(uint16_t id, uint32_t size);
  CMemoryBlock(const CMemoryBlock&) = delete;
  CMemoryBlock& operator=(const CMemoryBlock&) = delete;

  // Fills the whole block from the stream.
  virtual void read(CInputStream& in);
  virtual void write(COutputStream& out);
  virtual ~CMemoryBlock();
  virtual bool isAllocatorBacked() const { return false; }
  // False when the buffer could not be resized; the block is unchanged then.
  virtual bool resize(uint32_t n);
  virtual uint32_t writeAt(const void* source, uint32_t offset, uint32_t n);
  virtual void onFirstLock() {}
  virtual void onLastUnlock() {}

  bool isValid() const { return mSize == 0 || mData != nullptr; }
  void addRef() { ++mReferences; }
  void release();
  uint8_t* lock();
  void unlock();
  uint8_t* getData() const { return mData; }
  uint16_t getId() const { return mId; }
  uint32_t getSize() const { return mSize; }
  uint32_t getReferenceCount() const { return mReferences; }
  uint32_t getLockCount() const { return mLocks; }
  uint32_t readAt(void* destination, uint32_t offset, uint32_t n) const;
  uint32_t readAll(void* destination) const { return readAt(destination, 0, mSize); }

 private:
  uint16_t mId;
  uint32_t mSize;
  uint32_t mReferences = 1;
  uint32_t mLocks = 0;
  uint8_t* mData = nullptr;
};

// ---- CMovableMemory ----

class CMovableMemory {
 public:
  CMovableMemory();
  // Frees the list without deleting the blocks.
  virtual ~CMovableMemory();
  CMovableMemory(const CMovableMemory&) = delete;
  CMovableMemory& operator=(const CMovableMemory&) = delete;

  // Makes a block of the concrete kind.
  virtual CMemoryBlock* createBlock(uint16_t id, uint32_t size) = 0;

  // A new block under the lowest free id, or null when it cannot be made
  // (no memory, or the list already holds its 65535 blocks).
  CMemoryBlock* newBlock(uint32_t size);
  int getBlockCount() const { return mBlocks.getCount(); }
  CMemoryBlock* blockAt(int index) const { return mBlocks.at(index); }

 private:
  friend class CMemoryBlock;
  void forget(CMemoryBlock* block) { mBlocks.remove(block); }

  CObjectList<CMemoryBlock> mBlocks{false};
};

// The machine's manager: block data from the C runtime heap.
class CHostMovableMemory : public CMovableMemory {
 public:
  CMemoryBlock* createBlock(uint16_t id, uint32_t size) override;
};

extern CMovableMemory* gMovableMemory;

// ---- CMemoryBlockStream ----

// Reads and writes a block in place; never grows it. Takes no reference: the block
// must outlive the stream.
class CMemoryBlockStream : public CStream {
 public:
  explicit CMemoryBlockStream(CMemoryBlock* block) : mBlock(block) {}

  void seek(int32_t offset, int whence) override;
  uint32_t getSize() override { return mBlock->getSize(); }
  uint32_t getPosition() override { return mPosition; }
  uint32_t read(void* buffer, uint32_t length) override;
  uint32_t write(const void* buffer, uint32_t length) override;

 private:
  CMemoryBlock* mBlock;
  uint32_t mPosition = 0;
};
