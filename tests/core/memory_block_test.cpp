/*
 * Covers movable memory blocks: how ids are given out and reused, how references keep a block
 * alive, and how reads and writes stop at a block's end. Each test makes its own memory object,
 * takes blocks from it and releases them before that object goes away.
 */
#include "core/memory_block.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> idsOf(const CMovableMemory& memory) {
  std::vector<int> ids;
  for (int i = 0; i < memory.getBlockCount(); ++i) ids.push_back(memory.blockAt(i)->getId());
  return ids;
}

}  // namespace

TEST(MovableMemory, NewBlocksTakeTheLowestFreeId) {
  CHostMovableMemory memory;
  EXPECT_EQ(gMovableMemory, &memory);
  CMemoryBlock* b[4];
  for (auto*& block : b) block = memory.newBlock(8);
  EXPECT_EQ(idsOf(memory), (std::vector<int>{0, 1, 2, 3}));
  b[2]->release();
  // Id 2 is free again, so it is taken before 4. The block also returns to its place in the table,
  // which stays ordered by id.
  CMemoryBlock* gap = memory.newBlock(8);
  EXPECT_EQ(gap->getId(), 2);
  EXPECT_EQ(idsOf(memory), (std::vector<int>{0, 1, 2, 3}));
  CMemoryBlock* next = memory.newBlock(8);
  EXPECT_EQ(next->getId(), 4);
  for (CMemoryBlock* block : {b[0], b[1], gap, b[3], next}) block->release();
  EXPECT_EQ(memory.getBlockCount(), 0);
  CMemoryBlock* again = memory.newBlock(1);
  EXPECT_EQ(again->getId(), 0);
  again->release();
}

TEST(MemoryBlock, CountsAndBoundedAccess) {
  CHostMovableMemory memory;
  CMemoryBlock* empty = memory.newBlock(0);
  EXPECT_EQ(empty->lock(), nullptr);
  empty->unlock();
  empty->release();

  CMemoryBlock* block = memory.newBlock(100);
  // More than 255 users: the block must survive all but the last release.
  for (int i = 0; i < 300; ++i) block->addRef();
  for (int i = 0; i < 300; ++i) block->release();
  EXPECT_EQ(memory.getBlockCount(), 1);
  EXPECT_EQ(block->getReferenceCount(), 1u);

  uint8_t out[10];
  EXPECT_EQ(block->readAt(out, 100, 10), 0u);
  // Only bytes 95 to 99 lie inside the block, so 5 of the 10 are read.
  EXPECT_EQ(block->readAt(out, 95, 10), 5u);
  EXPECT_TRUE(block->resize(10));
  EXPECT_EQ(block->getSize(), 10u);
  block->release();
  EXPECT_EQ(memory.getBlockCount(), 0);
}

TEST(MemoryBlockStream, NeverGrowsTheBlock) {
  CHostMovableMemory memory;
  CMemoryBlock* block = memory.newBlock(100);
  CMemoryBlockStream stream(block);
  stream.seek(95, CStreamBase::kFromStart);
  const uint8_t bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // From position 95 just five bytes fit. The write is cut short and the size stays 100.
  EXPECT_EQ(stream.write(bytes, 10), 5u);
  EXPECT_EQ(stream.getPosition(), 100u);
  EXPECT_EQ(block->getSize(), 100u);
  stream.seek(-5, CStreamBase::kFromEnd);
  uint8_t back[10] = {};
  EXPECT_EQ(stream.read(back, 10), 5u);
  EXPECT_EQ(back[4], 5);

  CMemoryStream source(bytes, 10);
  CMemoryBlock* filled = memory.newBlock(4);
  // The block's size decides how much is read: 4 of the source's 10 bytes, so the last one is 4.
  filled->read(source);
  EXPECT_EQ(filled->getData()[3], 4);
  CMemoryStream copy;
  filled->write(copy);
  EXPECT_EQ(copy.getSize(), 4u);
  filled->release();
  block->release();
}
