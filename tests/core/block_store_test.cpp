/*
 * Tests a block store that keeps its files in two streams: a data stream cut into blocks of equal
 * size, and an index holding the directory tree and a link table that chains the blocks of each
 * file. Stores are changed through file entries, and chainOf() then shows which blocks are used or
 * free. The crash tests reopen the last flushed index over the current data, which works only
 * while blocks named by that index are neither overwritten nor reused before the next flush.
 * Further tests feed hand-made index bytes to open() and check what is refused and what verify()
 * and verifyFiles() report.
 */
#include "core/block_store.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <string>
#include <vector>

#include "core/host/host_files.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/native_file_system.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace {

constexpr uint16_t kEnd = CBlockFileSystem::kNoBlock;

// The block numbers of the chain from `block`, bounded by the table.
std::vector<int> chainOf(const CBlockFileSystem& store, uint16_t block) {
  // A chain without a cycle has at most blockCount() members. The loop stops at one more than
  // that, so a damaged table gives an overlong list and a failed comparison instead of a hang.
  std::vector<int> chain;
  while (block != kEnd && chain.size() <= store.blockCount()) {
    chain.push_back(block);
    block = store.link(block);
  }
  return chain;
}

// Both ends are included: range(2, 32) has 31 numbers.
std::vector<int> range(int from, int to) {
  std::vector<int> out;
  for (int i = from; i <= to; ++i) out.push_back(i);
  return out;
}

// The store takes both streams. The data argument receives a borrowed pointer for looking at raw
// block bytes, to be used only while the store lives.
CBlockFileSystem* newStore(uint16_t blockSize, uint16_t blockCount, CMemoryStream** data = nullptr) {
  auto* dataStream = new CMemoryStream;
  if (data) *data = dataStream;
  return CBlockFileSystem::create(new CMemoryStream, dataStream, blockSize, blockCount);
}

CBlockFileEntry* makeFile(CBlockFileSystem* store, const char* path) {
  return static_cast<CBlockFileEntry*>(store->root()->makeFile(path, 0));
}

// Replaces the whole content, since it opens with truncation. False means that the open was
// refused or that fewer bytes were taken than given.
bool writeFile(CFileEntry* file, const std::string& bytes) {
  COutputStream* out = file->openWrite(true);
  if (!out) return false;
  uint32_t put = out->write(bytes.data(), uint32_t(bytes.size()));
  delete out;
  return put == bytes.size();
}

std::string contentOf(CFileEntry* file) {
  CInputStream* in = file->openRead();
  std::string bytes;
  char chunk[100];
  uint32_t got;
  while ((got = in->read(chunk, sizeof chunk)) > 0) bytes.append(chunk, got);
  delete in;
  return bytes;
}

std::string pattern(size_t n, char seed = 0) {
  std::string bytes(n, 0);
  // i * 7 alone repeats after 256 bytes, and two blocks of 256 would look the same. The i / 251
  // term shifts each stretch: byte 0 is 0 and byte 256 is 1 (1792 + 1, modulo 256), so swapped
  // blocks show up.
  for (size_t i = 0; i < n; ++i) bytes[i] = char(seed + i * 7 + i / 251);
  return bytes;
}

// Index bytes written field by field.
class IndexBytes {
 public:
  // Twelve bytes of header: magic and version, each with a closing zero. The tree starts right
  // after it, at offset 12.
  explicit IndexBytes(const char* magic = "ZorIDX", const char* version = "Rev0") {
    mBytes.append(magic, 6).push_back(0);
    mBytes.append(version, 4).push_back(0);
  }
  IndexBytes& directory(const char* name) { return u8(1).name(name); }
  IndexBytes& end() { return u8(0); }
  IndexBytes& file(const char* name, uint32_t size, uint16_t first) { return u8(2).name(name).u32(size).u16(first); }
  // Follows the root's end tag. The link at position n names the block after block n, so {1, kEnd,
  // 3, kEnd} with a free head of 2 means a chain 0, 1 and a free chain 2, 3. The count is taken
  // from the list and so agrees with it.
  IndexBytes& table(uint16_t blockSize, std::vector<uint16_t> links, uint16_t freeHead) {
    u16(blockSize).u16(uint16_t(links.size()));
    for (uint16_t link : links) u16(link);
    return u16(freeHead);
  }
  IndexBytes& name(const char* text) {
    std::string s(text);
    u16(uint16_t(s.size() + 1));
    mBytes += s;
    mBytes.push_back(0);
    return *this;
  }
  IndexBytes& u8(uint8_t v) {
    mBytes.push_back(char(v));
    return *this;
  }
  IndexBytes& u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
  IndexBytes& u32(uint32_t v) { return u16(uint16_t(v)).u16(uint16_t(v >> 16)); }
  const std::string& bytes() const { return mBytes; }

 private:
  std::string mBytes;
};

CBlockFileSystem* openStore(const std::string& index, const std::string& data = "") {
  return CBlockFileSystem::open(new CMemoryStream(index.data(), uint32_t(index.size())),
                                new CMemoryStream(data.data(), uint32_t(data.size())));
}

}  // namespace

// ---- chains ----

TEST(BlockStore, SecondFileGrowsTheTableBy32) {
  CBlockFileSystem* store = newStore(256, 1);
  EXPECT_TRUE(store->isDirty());
  CBlockFileEntry* first = makeFile(store, "first");
  EXPECT_EQ(first->firstBlock(), 0);
  EXPECT_EQ(store->blockCount(), 1);
  EXPECT_EQ(store->freeHead(), kEnd);
  // The first file, though empty, owns the only block, so the table grows from 1 to 33. Block 1
  // goes to the new file and 2 to 32 form the free chain. The directory Dir is made on the way.
  CBlockFileEntry* second = makeFile(store, "Dir/second");
  EXPECT_EQ(second->firstBlock(), 1);
  EXPECT_EQ(store->blockCount(), 33);
  EXPECT_EQ(chainOf(*store, store->freeHead()), range(2, 32));
  EXPECT_TRUE(store->verify(nullptr));
  delete store;
}

TEST(BlockStore, BytesLieInTheirChainBlocks) {
  CMemoryStream* data = nullptr;
  CBlockFileSystem* store = newStore(256, 1, &data);
  makeFile(store, "other");  // block 0, so the file below starts elsewhere
  CBlockFileEntry* file = makeFile(store, "file");
  // 600 bytes need three blocks of 256, the last holding 88. The raw byte is looked up through the
  // chain because the blocks of a file need not lie next to each other.
  std::string bytes = pattern(600);
  ASSERT_TRUE(writeFile(file, bytes));
  EXPECT_EQ(file->size(), 600u);
  std::vector<int> chain = chainOf(*store, file->firstBlock());
  ASSERT_EQ(chain.size(), 3u);
  EXPECT_EQ(data->data()[chain[1] * 256 + 44], uint8_t(bytes[300]));  // byte 300: second block, offset 44
  EXPECT_EQ(contentOf(file), bytes);

  CInputStream* in = file->openRead();
  in->seek(300, CStreamBase::kFromStart);
  EXPECT_EQ(in->readU8(), uint8_t(bytes[300]));
  in->seek(-1, CStreamBase::kFromEnd);
  EXPECT_EQ(in->readU8(), uint8_t(bytes[599]));
  in->seek(10, CStreamBase::kFromStart);  // backwards, walked again from the first block
  EXPECT_EQ(in->readU8(), uint8_t(bytes[10]));
  EXPECT_EQ(in->getSize(), 600u);
  delete in;
  EXPECT_TRUE(store->verify(nullptr));
  delete store;
}

TEST(BlockStore, ExactlyOneBlockLeavesAnEmptySecondBlock) {
  CBlockFileSystem* store = newStore(256, 4);
  CBlockFileEntry* file = makeFile(store, "file");
  // Filling a block to its last byte already adds the next one, as long as one can be had, so a
  // file of n full blocks takes n + 1. The full store further down relies on this when it counts
  // its blocks.
  ASSERT_TRUE(writeFile(file, pattern(256)));
  EXPECT_EQ(file->size(), 256u);
  EXPECT_EQ(chainOf(*store, file->firstBlock()).size(), 2u);
  EXPECT_EQ(contentOf(file), pattern(256));
  delete store;
}

TEST(BlockStore, TruncatingOpenStartsAgainWithTheOldFirstBlock) {
  CBlockFileSystem* store = newStore(16, 8);
  CBlockFileEntry* file = makeFile(store, "file");  // block 0
  ASSERT_TRUE(writeFile(file, pattern(40)));        // chain 0 1 2
  EXPECT_EQ(chainOf(*store, file->firstBlock()), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(chainOf(*store, store->freeHead()), range(3, 7));
  // No index has been flushed yet, so no block is held back for one: the file keeps block 0, and 1
  // and 2 can be used again at once. After a flush the same step takes a new first block, as
  // FreedBlocksOfTheLastIndexComeBackOnlyWithTheNextOne shows.
  COutputStream* out = file->openWrite(true);
  EXPECT_EQ(file->firstBlock(), 0);
  EXPECT_EQ(file->size(), 0u);
  // The rest of the old chain lies free in front of the older free blocks.
  EXPECT_EQ(chainOf(*store, store->freeHead()), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  delete out;
  delete store;
}

TEST(BlockStore, RewritingShortAndFlushingReturnsTheTail) {
  CBlockFileSystem* store = newStore(16, 8);
  CBlockFileEntry* file = makeFile(store, "file");
  ASSERT_TRUE(writeFile(file, pattern(40)));
  CStream* stream = file->openReadWrite(false);
  stream->write("short", 5);
  EXPECT_EQ(file->size(), 40u);  // the old tail stays until the flush
  // flush() makes the stream's position the end of the file. At position 5 the size drops from 40
  // to 5, and blocks 1 and 2 go back in front of the free chain. Deleting the stream without a
  // flush would keep all 40 bytes.
  stream->flush();
  delete stream;
  EXPECT_EQ(file->size(), 5u);
  EXPECT_EQ(chainOf(*store, file->firstBlock()), (std::vector<int>{0}));
  EXPECT_EQ(chainOf(*store, store->freeHead()), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(contentOf(file), "short");
  EXPECT_TRUE(store->verify(nullptr));
  delete store;
}

TEST(BlockStore, RemovedChainIsReusedFirst) {
  CBlockFileSystem* store = newStore(16, 8);
  makeFile(store, "keep");
  CBlockFileEntry* gone = makeFile(store, "gone");
  ASSERT_TRUE(writeFile(gone, pattern(20)));
  uint16_t firstOfGone = gone->firstBlock();
  EXPECT_TRUE(gone->remove());
  EXPECT_EQ(store->root()->findFile("gone", false), nullptr);
  EXPECT_EQ(store->freeHead(), firstOfGone);
  EXPECT_EQ(makeFile(store, "new")->firstBlock(), firstOfGone);
  CDirectory* directory = store->root()->makeDirectory("Dir/Sub");
  makeFile(store, "Dir/Sub/f");
  // Takes Sub and its file along. A block forgotten on the way would lie in no chain, which
  // verify() reports.
  EXPECT_TRUE(store->root()->findDirectory("Dir", false)->remove());
  EXPECT_TRUE(store->verify(nullptr));
  (void)directory;
  delete store;
}

TEST(BlockStore, SeekingForwardBeyondTheChainAllocatesTheBlocksBetween) {
  CBlockFileSystem* store = newStore(16, 1);
  CBlockFileEntry* file = makeFile(store, "file");
  CStream* stream = file->openReadWrite(false);
  // Position 50 falls in the fourth block (50 / 16 is 3), so three blocks are added to the first.
  // The size follows only bytes that are written: 0 after the seek, 51 after one byte at position
  // 50.
  stream->seek(50, CStreamBase::kFromStart);
  EXPECT_EQ(chainOf(*store, file->firstBlock()).size(), 4u);
  EXPECT_EQ(file->size(), 0u);
  stream->write("x", 1);
  EXPECT_EQ(file->size(), 51u);
  delete stream;
  delete store;
}

TEST(BlockStore, WriteAfterReadingToAFullLastBlockExtendsTheChain) {
  // A file of exactly one full block whose chain ends there: the read moves past the
  // last block, and the write that follows without a seek must add a block.
  std::string index = IndexBytes().file("file", 16, 0).file("other", 0, 1).end().table(16, {kEnd, kEnd, kEnd}, 2).bytes();
  CBlockFileSystem* store = openStore(index, pattern(16) + std::string(16, 'o'));
  ASSERT_FALSE(store->isRefused());
  auto* file = static_cast<CBlockFileEntry*>(store->root()->findFile("file", false));
  CStream* stream = file->openReadWrite(false);
  char buffer[16];
  EXPECT_EQ(stream->read(buffer, 16), 16u);
  // The stream stands at offset 16 with no block under it. The bytes must go to block 2, taken
  // from the free chain and linked behind 0; block 1 belongs to other.
  EXPECT_EQ(stream->write("tail", 4), 4u);
  stream->flush();
  delete stream;
  EXPECT_EQ(chainOf(*store, 0), (std::vector<int>{0, 2}));
  EXPECT_EQ(contentOf(file), pattern(16) + "tail");
  EXPECT_EQ(contentOf(store->root()->findFile("other", false)), "");
  EXPECT_TRUE(store->verify(nullptr));

  // A truncation at the same spot finds nothing to cut.
  stream = file->openReadWrite(false);
  stream->seek(16, CStreamBase::kFromStart);
  char rest[4];
  EXPECT_EQ(stream->read(rest, 4), 4u);
  // Back to 16 so that the flush cuts there. The size drops from 20 to 16, while block 2 stays as
  // the empty block the position lies in.
  stream->seek(16, CStreamBase::kFromStart);
  stream->flush();
  delete stream;
  EXPECT_EQ(file->size(), 16u);
  EXPECT_EQ(chainOf(*store, 0), (std::vector<int>{0, 2}));
  delete store;
}

TEST(BlockStore, TableNeverPassesTheEndMarker) {
  CMemoryStream* data = nullptr;
  // Starts 40 blocks short of the full 65535, so the growth by 32 fits once and leaves 8. The
  // blocks taken with allocateBlock() below belong to no file, so verify() would not pass on this
  // store.
  CBlockFileSystem* store = newStore(4, 0xFFFF - 40, &data);
  CBlockFileEntry* file = makeFile(store, "file");
  while (store->freeHead() != kEnd) store->allocateBlock();
  EXPECT_NE(store->allocateBlock(), kEnd);  // grows by 32
  EXPECT_EQ(store->blockCount(), 0xFFFF - 8);
  while (store->freeHead() != kEnd) store->allocateBlock();
  uint16_t last = store->allocateBlock();  // grows by the 8 left, not past 0xFFFE
  EXPECT_EQ(last, 0xFFFF - 8);
  EXPECT_EQ(store->blockCount(), 0xFFFF);
  while (store->freeHead() != kEnd) EXPECT_LT(store->allocateBlock(), 0xFFFF);
  store->freeChain(last);  // one block left
  EXPECT_EQ(store->allocateBlock(), last);
  EXPECT_EQ(store->allocateBlock(), kEnd);
  EXPECT_EQ(store->blockCount(), 0xFFFF);
  EXPECT_EQ(store->root()->makeFile("more", 0), nullptr);
  // Asks for the block after the first one, to be added if missing; with nothing free, the answer
  // can only be the end marker.
  EXPECT_EQ(store->walkChain(file->firstBlock(), 1, true), kEnd);
  store->freeChain(last);  // room for one more block of the file
  COutputStream* out = file->openWrite(false);
  // Block 0 takes 4 bytes and the returned block 4 more. No third block can be had, so write()
  // reports 8 of 10 and the size stops at 8 as well.
  EXPECT_EQ(out->write("0123456789", 10), 8u);
  delete out;
  EXPECT_EQ(file->size(), 8u);
  CStream* stream = file->openReadWrite(false);
  stream->seek(100, CStreamBase::kFromStart);  // no block can be had for that far
  EXPECT_EQ(stream->write("z", 1), 0u);
  delete stream;
  EXPECT_EQ(file->size(), 8u);
  delete store;
}

// ---- surviving a crash ----

namespace {

// What a crash leaves of a store kept in memory: the index its last flush wrote and
// the block file as it stands, opened again.
CBlockFileSystem* reopened(CMemoryStream* index, CMemoryStream* data) {
  return openStore(std::string(reinterpret_cast<const char*>(index->data()), index->getSize()),
                   std::string(reinterpret_cast<const char*>(data->data()), data->getSize()));
}

struct CrashStep {
  const char* what;
  void (*change)(CBlockFileSystem& store);
};

}  // namespace

TEST(BlockStore, AfterEveryChangeTheLastIndexStillReadsWhatItWasFlushedWith) {
  auto* index = new CMemoryStream;
  auto* data = new CMemoryStream;
  CBlockFileSystem* store = CBlockFileSystem::create(index, data, 16, 1);
  ASSERT_TRUE(writeFile(makeFile(store, "A"), pattern(40)));
  ASSERT_TRUE(writeFile(makeFile(store, "Dir/B"), "bravo"));
  ASSERT_TRUE(store->flush());
  const std::string a = pattern(40), b = "bravo";

  const CrashStep steps[] = {
      {"A rewritten with truncation", [](CBlockFileSystem& s) { writeFile(s.root()->findFile("A", false), "new a"); }},
      {"B rewritten in place", [](CBlockFileSystem& s) {
         // Not flushed before the delete, so only two bytes change and the result is BRavo. The
         // last index names B's block, so the new bytes must go to another one, or the reopened
         // store would read them too.
         CStream* stream = s.root()->findFile("Dir/B", false)->openReadWrite(false);
         stream->write("BR", 2);
         delete stream;
       }},
      {"A cut short", [](CBlockFileSystem& s) {
         CStream* stream = s.root()->findFile("A", false)->openReadWrite(false);
         stream->seek(2, CStreamBase::kFromStart);
         stream->flush();
         delete stream;
       }},
      {"A removed and C written", [](CBlockFileSystem& s) {
         s.root()->findFile("A", false)->remove();
         // 100 bytes need seven blocks. Handing out those of the old A or B for them would spoil
         // the files the last index describes.
         writeFile(s.root()->makeFile("C", 0), pattern(100));
       }},
  };
  // The steps build on one another without a flush between them. The store moves further from its
  // last index each time, while the reopened copy must show A and B as they were flushed after
  // every step.
  for (const CrashStep& step : steps) {
    step.change(*store);
    CBlockFileSystem* crashed = reopened(index, data);
    EXPECT_TRUE(crashed->verifyFiles(nullptr)) << step.what;
    EXPECT_EQ(contentOf(crashed->root()->findFile("A", false)), a) << step.what;
    EXPECT_EQ(contentOf(crashed->root()->findFile("Dir/B", false)), b) << step.what;
    EXPECT_EQ(crashed->root()->findFile("C", false), nullptr) << step.what;
    delete crashed;
    EXPECT_TRUE(store->verify(nullptr)) << step.what;
  }
  EXPECT_EQ(contentOf(store->root()->findFile("Dir/B", false)), "BRavo");
  // Once a new index is written, nothing depends on the old one any more, and the blocks held back
  // for it become free.
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(store->freedHead(), kEnd);
  CBlockFileSystem* later = reopened(index, data);
  EXPECT_EQ(later->root()->findFile("A", false), nullptr);
  EXPECT_EQ(contentOf(later->root()->findFile("Dir/B", false)), "BRavo");
  EXPECT_EQ(contentOf(later->root()->findFile("C", false)), pattern(100));
  EXPECT_TRUE(later->verify(nullptr));
  delete later;
  delete store;
}

TEST(BlockStore, FreedBlocksOfTheLastIndexComeBackOnlyWithTheNextOne) {
  CBlockFileSystem* store = newStore(16, 8);
  CBlockFileEntry* file = makeFile(store, "file");  // block 0
  ASSERT_TRUE(writeFile(file, pattern(40)));        // chain 0 1 2
  ASSERT_TRUE(store->flush());
  // The flushed index names block 0, so the truncated file has to start in the first free block,
  // 3. The old chain waits in a list of its own, apart from the free blocks, until the next flush
  // puts it in front of them.
  COutputStream* out = file->openWrite(true);
  delete out;
  EXPECT_EQ(file->firstBlock(), 3);  // a free block, not the old first one
  EXPECT_EQ(chainOf(*store, store->freedHead()), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(chainOf(*store, store->freeHead()), range(4, 7));
  EXPECT_TRUE(store->verify(nullptr));
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(store->freedHead(), kEnd);
  EXPECT_EQ(chainOf(*store, store->freeHead()), (std::vector<int>{0, 1, 2, 4, 5, 6, 7}));
  delete store;
}

TEST(BlockStore, AFlushAfterAShortWriteLeavesTheLastIndex) {
  // A block file that takes 20 bytes and no more.
  class Full final : public CMemoryStream {
   public:
    uint32_t write(const void* bytes, uint32_t length) override {
      // Writes are cut by position: blocks 0 and 1 lie at 0 and 16, so small fits and large gets
      // only 4 bytes of its first block. From 20 on the room is 0, which keeps the unsigned
      // subtraction from wrapping.
      uint32_t room = getPosition() < 20 ? 20 - getPosition() : 0;
      return CMemoryStream::write(bytes, length < room ? length : room);
    }
  };
  auto* indexStream = new CMemoryStream;
  CBlockFileSystem* store = CBlockFileSystem::create(indexStream, new Full, 16, 1);
  ASSERT_TRUE(writeFile(makeFile(store, "small"), "0123"));
  ASSERT_TRUE(store->flush());
  std::string before(reinterpret_cast<const char*>(indexStream->data()), indexStream->getSize());
  EXPECT_FALSE(writeFile(makeFile(store, "large"), pattern(40)));
  EXPECT_TRUE(store->hasWriteFault());
  // A new index would name a file whose bytes are not all there, so the flush is refused and the
  // old index stays byte for byte. Removing that file lifts the fault.
  EXPECT_FALSE(store->flush());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(indexStream->data()), indexStream->getSize()), before);
  store->root()->findFile("large", false)->remove();
  EXPECT_TRUE(store->flush());
  delete store;
}

TEST(BlockStore, ATruncationWithNoBlockToStartAgainLeavesTheFileAsItWas) {
  // A full store: every one of the 65535 blocks is in a file, and the last index
  // names them all, so the old chain cannot be reused before the next flush.
  auto* index = new CMemoryStream;
  auto* data = new CMemoryStream;
  CBlockFileSystem* store = CBlockFileSystem::create(index, data, 1, 0xFFFF);
  CBlockFileEntry* file = makeFile(store, "file");
  ASSERT_TRUE(writeFile(file, "abc"));
  // With one byte to a block, n bytes take n + 1 blocks. "abc" takes 4, which leaves 65531, and
  // 65530 bytes fill these.
  ASSERT_TRUE(writeFile(makeFile(store, "rest"), std::string(0xFFFF - 3 - 2, 'r')));
  ASSERT_EQ(store->freeHead(), kEnd);
  ASSERT_TRUE(store->flush());
  const uint16_t first = file->firstBlock();
  // A truncating open needs a new first block before it may give up the old chain. With none to be
  // had, it must return null and leave size, chain and content untouched.
  for (bool readWrite : {false, true}) {
    SCOPED_TRACE(readWrite);
    CStreamBase* stream = readWrite ? static_cast<CStreamBase*>(file->openReadWrite(true))
                                    : static_cast<CStreamBase*>(file->openWrite(true));
    EXPECT_EQ(stream, nullptr);
    delete stream;
    EXPECT_EQ(file->firstBlock(), first);
    EXPECT_EQ(file->size(), 3u);
    EXPECT_EQ(contentOf(file), "abc");
    EXPECT_EQ(store->freedHead(), kEnd) << "the old chain is not freed";
    EXPECT_TRUE(store->verify(nullptr));
  }
  // The refused opens changed nothing, so the store is marked by hand to have something to flush.
  store->markDirty();
  ASSERT_TRUE(store->flush());
  CBlockFileSystem* again = reopened(index, data);
  ASSERT_FALSE(again->isRefused());
  EXPECT_EQ(contentOf(again->root()->findFile("file", false)), "abc");
  delete again;
  delete store;
}

TEST(BlockStore, AShortWriteMarksItsFileUntilThatFileIsWrittenAnew) {
  // A block file with room for what `room` allows.
  class Limited final : public CMemoryStream {
   public:
    uint32_t room = 1u << 20;
    uint32_t write(const void* bytes, uint32_t length) override {
      // The room is a budget over all writes, not a position: it shrinks with every byte taken and
      // can be refilled, so a test can make one write fail and a later one succeed.
      uint32_t n = length < room ? length : room;
      room -= n;
      return CMemoryStream::write(bytes, n);
    }
  };
  auto* data = new Limited;
  CBlockFileSystem* store = CBlockFileSystem::create(new CMemoryStream, data, 16, 1);
  CBlockFileEntry* a = makeFile(store, "A");
  CBlockFileEntry* b = makeFile(store, "Dir/B");
  ASSERT_TRUE(writeFile(a, pattern(40)));
  ASSERT_TRUE(writeFile(b, pattern(40)));
  ASSERT_TRUE(store->flush());
  data->room = 10;
  EXPECT_FALSE(writeFile(a, pattern(40, 1)));
  EXPECT_FALSE(writeFile(b, pattern(40, 2)));
  data->room = 1u << 20;
  EXPECT_TRUE(a->hasWriteFault());
  EXPECT_TRUE(b->hasWriteFault());
  // Bytes added in place do not make a cut file whole.
  CStream* more = b->openReadWrite(false);
  // Appends after what the failed write left. The append itself succeeds, but the bytes lost
  // earlier are still lost, so the mark stays.
  more->seek(0, CStreamBase::kFromEnd);
  EXPECT_EQ(more->write("xyz", 3), 3u);
  delete more;
  EXPECT_TRUE(b->hasWriteFault());
  ASSERT_TRUE(writeFile(a, pattern(40, 1)));
  EXPECT_FALSE(a->hasWriteFault());
  EXPECT_TRUE(store->hasWriteFault()) << "B is still cut";
  EXPECT_FALSE(store->flush());
  ASSERT_TRUE(writeFile(b, pattern(40, 2)));
  EXPECT_FALSE(store->hasWriteFault());
  EXPECT_TRUE(store->flush());
  EXPECT_EQ(contentOf(b), pattern(40, 2));
  delete store;
}

TEST(BlockStore, AFlushWithoutMemoryForItsMarksLeavesTheLastIndex) {
  // Refuses the blocks of one size, that of the marks of a store of 1000 blocks.
  class NoMarks final : public CAllocator {
   public:
    NoMarks() : mPrevious(CAllocator::current()) {}
    ~NoMarks() override {
      if (mPrevious) mPrevious->makeCurrent();
    }
    // The marks take one byte for each block, so the refused size and the block count of the store
    // below have to change together. That store has room for both files, so its table does not
    // grow in between.
    void* rawAllocate(size_t n) override { return n == 1000 ? nullptr : CAllocator::rawAllocate(n); }

   private:
    CAllocator* mPrevious;
  };
  auto* index = new CMemoryStream;
  CBlockFileSystem* store = CBlockFileSystem::create(index, new CMemoryStream, 16, 1000);
  CBlockFileEntry* file = makeFile(store, "file");
  ASSERT_TRUE(writeFile(file, pattern(40)));
  ASSERT_TRUE(store->flush());
  const std::string before(reinterpret_cast<const char*>(index->data()), index->getSize());
  ASSERT_TRUE(writeFile(makeFile(store, "more"), "more"));
  bool flushed;
  {
    NoMarks noMarks;
    flushed = store->flush();
  }
  EXPECT_FALSE(flushed);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(index->data()), index->getSize()), before);
  EXPECT_TRUE(store->isCommitted(file->firstBlock())) << "the last index's marks stand";
  EXPECT_TRUE(store->flush());
  EXPECT_TRUE(store->isCommitted(file->firstBlock()));
  delete store;
}

// ---- the index ----

TEST(BlockStore, FlushedIndexOpensToTheSameStore) {
  auto* index = new CMemoryStream;
  auto* data = new CMemoryStream;
  CBlockFileSystem* store = CBlockFileSystem::create(index, data, 32, 2);
  ASSERT_TRUE(writeFile(store->root()->makeFile("first", 0), "1"));
  ASSERT_TRUE(writeFile(store->root()->makeFile("Void/World", 0), pattern(70)));
  ASSERT_TRUE(writeFile(store->root()->makeFile("Areas/Home/Map", 0), "map"));
  store->root()->makeDirectory("Empty");
  ASSERT_TRUE(store->flush());
  EXPECT_FALSE(store->isDirty());
  std::string indexBytes(reinterpret_cast<const char*>(index->data()), index->getSize());
  std::string dataBytes(reinterpret_cast<const char*>(data->data()), data->getSize());
  delete store;

  CBlockFileSystem* again = openStore(indexBytes, dataBytes);
  ASSERT_FALSE(again->isRefused());
  EXPECT_FALSE(again->isDirty());
  EXPECT_EQ(again->blockSize(), 32);
  EXPECT_EQ(contentOf(again->root()->findFile("Void/World", false)), pattern(70));
  EXPECT_EQ(contentOf(again->root()->findFile("Areas/Home/Map", false)), "map");
  EXPECT_NE(again->root()->findDirectory("Empty", false), nullptr);
  EXPECT_TRUE(again->verify(nullptr));
  delete again;
  // Directories are written before files, each list in its own order.
  EXPECT_EQ(indexBytes.substr(12, 8), std::string("\x01\x05\x00Void\x00", 8));
}

TEST(BlockStore, ShrunkIndexLeavesNoOldTail) {
  TempFolder tmp;
  std::string idx = tmp / "Cache.idx", img = tmp / "Cache.img";
  auto* index = new CNativeFileStream(idx.c_str(), CNativeFileStream::kReadWrite, true);
  auto* data = new CNativeFileStream(img.c_str(), CNativeFileStream::kReadWrite, true);
  CBlockFileSystem* store = CBlockFileSystem::create(index, data, 256, 1);
  for (int i = 0; i < 20; ++i) makeFile(store, ("a-rather-long-file-name-" + std::to_string(i)).c_str());
  ASSERT_TRUE(store->flush());
  long longer = TempFolder::sizeOf(idx);
  while (store->root()->files().getCount() > 1) store->root()->files().at(0)->remove();
  // Removing from the front leaves the last file, number 19, whose name takes 24 + 2 characters
  // and a NUL: the 27 below. The 20 files needed one growth from 1 to 33 blocks, and removing
  // files does not shrink the table. The sum is 121 bytes.
  ASSERT_TRUE(store->flush());
  delete store;
  long shorter = TempFolder::sizeOf(idx);
  EXPECT_LT(shorter, longer);
  // Header, one file entry, the root's end, then the table of 33 blocks.
  long expected = 12 + (1 + 2 + 27 + 4 + 2) + 1 + 4 + 33 * 2 + 2;
  EXPECT_EQ(shorter, expected);

  store = CBlockFileSystem::open(new CNativeFileStream(idx.c_str(), CNativeFileStream::kReadWrite, false),
                                 new CNativeFileStream(img.c_str(), CNativeFileStream::kReadWrite, false));
  EXPECT_FALSE(store->isRefused());
  EXPECT_EQ(store->root()->files().getCount(), 1);
  delete store;
}

TEST(BlockStore, AFlushOutOfFileHandlesStillKeepsTheStoreAndItsIndexOneStore) {
  TempFolder tmp;
  std::string idx = tmp / "Cache.idx", img = tmp / "Cache.img";
  // Opens new handles on the same pair of files each time, so a second store can read from disk
  // what the first has written there while the first is still open.
  auto open = [&](bool truncate) {
    return std::pair{new CNativeFileStream(idx.c_str(), CNativeFileStream::kReadWrite, truncate),
                     new CNativeFileStream(img.c_str(), CNativeFileStream::kReadWrite, truncate)};
  };
  auto [index, data] = open(true);
  CBlockFileSystem* store = CBlockFileSystem::create(index, data, 16, 1);
  ASSERT_TRUE(writeFile(makeFile(store, "A"), pattern(40)));
  ASSERT_TRUE(store->flush());
  ASSERT_TRUE(writeFile(makeFile(store, "B"), pattern(40, 1)));
  // No file can be opened: the index goes in place through a file made beside it.
  host::setOpenFault(EMFILE);
  bool flushed = store->flush();
  host::setOpenFault(0);
  EXPECT_TRUE(flushed);
  // B's blocks are in the index on disk: rewriting it must keep them.
  ASSERT_TRUE(writeFile(store->root()->findFile("B", false), pattern(40, 2)));
  ASSERT_TRUE(writeFile(makeFile(store, "C"), pattern(60, 3)));
  auto [index2, data2] = open(false);
  CBlockFileSystem* crashed = CBlockFileSystem::open(index2, data2);
  EXPECT_TRUE(crashed->verifyFiles(nullptr));
  EXPECT_EQ(contentOf(crashed->root()->findFile("A", false)), pattern(40));
  // B reads as it was at the flush made without handles. This shows both that the index reached
  // the disk and that the rewrite went to other blocks.
  EXPECT_EQ(contentOf(crashed->root()->findFile("B", false)), pattern(40, 1));
  delete crashed;
  EXPECT_TRUE(store->flush());
  delete store;
  auto [index3, data3] = open(false);
  CBlockFileSystem* later = CBlockFileSystem::open(index3, data3);
  EXPECT_EQ(contentOf(later->root()->findFile("B", false)), pattern(40, 2));
  EXPECT_EQ(contentOf(later->root()->findFile("C", false)), pattern(60, 3));
  delete later;
}

TEST(BlockStore, DamagedIndexReadsAsTheEmptyCleanStore) {
  std::vector<uint16_t> good = {1, kEnd, 3, kEnd};  // file 0-1, free 2-3
  // Only the table and the first block of f vary. f holds 20 bytes in blocks of 16, so a sound
  // chain for it has two blocks.
  auto index = [](std::vector<uint16_t> links, uint16_t first, uint16_t freeHead, uint16_t blockSize = 16) {
    return IndexBytes().directory("D").file("f", 20, first).end().end().table(blockSize, links, freeHead).bytes();
  };
  struct Case {
    const char* what;
    std::string bytes;
    bool refused;
  } cases[] = {
      {"good", index(good, 0, 2), false},
      {"leaked block is still readable", index({1, kEnd, kEnd, kEnd}, 0, 2), false},
      {"other magic", IndexBytes("ZorIDY").end().table(16, good, 2).bytes(), true},
      {"other version", IndexBytes("ZorIDX", "Rev1").end().table(16, good, 2).bytes(), true},
      {"link beyond the count", index({1, 9, 3, kEnd}, 0, 2), true},
      {"first block beyond the count", index(good, 4, 2), true},
      {"first block is the end marker", index(good, kEnd, 2), true},
      {"free head beyond the count", index(good, 0, 7), true},
      {"cycle", index({1, 0, 3, kEnd}, 0, 2), true},
      {"shared block", index({1, kEnd, 1, kEnd}, 0, 2), true},
      {"free chain into a file", index({1, kEnd, 0, kEnd}, 0, 2), true},
      {"block size 0", index(good, 0, 2, 0), true},
      {"table cut short", index(good, 0, 2).substr(0, index(good, 0, 2).size() - 3), true},
      {"tree cut short", index(good, 0, 2).substr(0, 20), true},
      {"empty file", "", true},
  };
  LogCapture log;
  for (const Case& c : cases) {
    log.reset();
    CBlockFileSystem* store = openStore(c.bytes, std::string(64, 'd'));
    EXPECT_EQ(store->isRefused(), c.refused) << c.what;
    EXPECT_EQ(log.lines(), c.refused ? 1 : 0) << c.what;
    EXPECT_FALSE(store->isDirty()) << c.what;
    // A refused index leaves no half-read tree or table behind. The store then takes neither new
    // entries nor a flush, which could put an empty index in place of the damaged one.
    if (c.refused) {
      EXPECT_EQ(store->blockSize(), 0) << c.what;
      EXPECT_EQ(store->blockCount(), 0) << c.what;
      EXPECT_EQ(store->root()->subdirectories().getCount(), 0) << c.what;
      EXPECT_EQ(store->root()->makeFile("new", 0), nullptr) << c.what;
      EXPECT_EQ(store->root()->makeDirectory("New"), nullptr) << c.what;
      EXPECT_FALSE(store->flush()) << c.what;
    } else {
      EXPECT_EQ(contentOf(store->root()->findFile("D/f", false)), std::string(20, 'd')) << c.what;
    }
    delete store;
  }
  CString reason;
  // Block 2 is free and ends its chain, so nothing leads to block 3. open() accepts this because
  // the file can still be read; verify() is the one that reports it.
  CBlockFileSystem* leaked = openStore(index({1, kEnd, kEnd, kEnd}, 0, 2));
  EXPECT_FALSE(leaked->verify(&reason));
  EXPECT_STREQ(reason.c_str(), "block 3 lies in no chain");
  delete leaked;
}

TEST(BlockStore, VerifyFilesHoldsEveryFileToItsChainAndTheBlockFile) {
  // Block size 16 throughout; "f" sits in the folder "D".
  auto index = [](uint32_t size, uint16_t first, std::vector<uint16_t> links, uint16_t freeHead) {
    return IndexBytes().directory("D").file("f", size, first).end().end().table(16, links, freeHead).bytes();
  };
  // The 20 bytes of f fill block 0 and put 4 into block 1, so the block file must reach 16 + 4 =
  // 20. In the backward table block 1 comes first and is full, so the block file must reach 32,
  // and 20 bytes are too few.
  const std::vector<uint16_t> forward = {1, kEnd, 3, kEnd};   // f: 0 then 1; free: 2, 3
  const std::vector<uint16_t> backward = {kEnd, 0, 3, kEnd};  // f: 1 then 0
  struct Case {
    const char* what;
    std::string index;
    size_t dataSize;
    const char* reason;  // null when the store is sound
  } cases[] = {
      {"bytes in both blocks", index(20, 0, forward, 2), 64, nullptr},
      {"the block file ends at the last byte", index(20, 0, forward, 2), 20, nullptr},
      {"a size that fills the chain", index(32, 0, forward, 2), 32, nullptr},
      {"an empty file's block need not be written", index(0, 0, {kEnd, 2, 3, kEnd}, 1), 0, nullptr},
      {"an empty block file", index(20, 0, forward, 2), 0,
       "the block file (0 bytes) ends before block 0 of file /D/f"},
      {"one byte short", index(20, 0, forward, 2), 19, "the block file (19 bytes) ends before block 1 of file /D/f"},
      {"the first block lies last in the block file", index(20, 1, backward, 2), 20,
       "the block file (20 bytes) ends before block 1 of file /D/f"},
      {"a size beyond the chain", index(33, 0, forward, 2), 64,
       "file /D/f claims 33 bytes, more than its chain of 2 blocks of 16 holds"},
  };
  for (const Case& c : cases) {
    CBlockFileSystem* store = openStore(c.index, std::string(c.dataSize, 'd'));
    ASSERT_FALSE(store->isRefused()) << c.what;
    CString reason;
    // verify() looks at the chains alone and passes in each case, also where verifyFiles() finds a
    // size that the chain or the block file cannot hold.
    EXPECT_TRUE(store->verify(&reason)) << c.what << ": " << reason.c_str();
    EXPECT_EQ(store->verifyFiles(&reason), c.reason == nullptr) << c.what;
    if (c.reason) EXPECT_STREQ(reason.c_str(), c.reason) << c.what;
    delete store;
  }
}

TEST(BlockStore, UnknownTagsAreSkippedAndDeepTreesRefused) {
  LogCapture log;
  IndexBytes skipping;
  skipping.u8(7).u8(9).file("f", 0, 0).end().table(16, {kEnd}, kEnd);
  CBlockFileSystem* store = openStore(skipping.bytes());
  EXPECT_FALSE(store->isRefused());
  EXPECT_NE(store->root()->findFile("f", false), nullptr);
  delete store;

  IndexBytes deep;
  // One level more than allowed, closed properly and followed by a sound table, so the depth is
  // the only thing to refuse. An archive keeps what lies above the limit; a store refuses the
  // whole index.
  for (int i = 0; i <= kMaxDirectoryDepth; ++i) deep.directory("d");
  for (int i = 0; i <= kMaxDirectoryDepth; ++i) deep.end();
  deep.end().table(16, {kEnd}, 0);
  store = openStore(deep.bytes());
  EXPECT_TRUE(store->isRefused());
  delete store;

  // What the store makes it can read again: the same depth limit holds for making.
  store = newStore(16, 1);
  CDirectory* directory = store->root();
  // newDirectory() answers null at the limit, which ends the loop. The count shows that the limit
  // is met exactly, so making stops where reading would.
  int made = 0;
  while ((directory = store->newDirectory(directory, "d")) != nullptr) ++made;
  EXPECT_EQ(made, kMaxDirectoryDepth);
  delete store;
}
