// Sections: helpers, construction, index reading, checking, flushing, chains,
// tree operations, CBlockFileEntry, CBlockFileStream.
#include "core/block_store.h"

#include <cstring>
#include <new>
#include <utility>

#include "core/log.h"
#include "core/memory.h"

// ---- helpers ----

namespace {

// An index larger than this is not read into memory.
constexpr uint32_t kMaxIndexBytes = 64u << 20;

// The length counts the terminator, so "abcd" is stored as 5 and then five bytes. A length of 0
// succeeds and leaves the name untouched; a length beyond the rest of the input fails before
// anything is allocated.
bool readName(CInputStream& in, CString& name) {
  if (bytesLeft(in) < 2) return false;
  uint16_t n = in.readU16();
  if (n > bytesLeft(in)) return false;
  if (n == 0) return true;
  CString text(n);
  if (text.getCapacity() != n || in.read(text.data(), n) != n) return false;
  text.data()[n - 1] = 0;
  name = std::move(text);
  return true;
}

// A single seek carries only an int32: offsets up to 4 GiB take two.
void seekAbsolute(CStreamBase& stream, uint32_t offset) {
  // Offset 3,000,000,000 becomes a seek to 2,147,483,647 and a relative one of 852,516,353.
  if (offset <= 0x7FFFFFFFu) {
    stream.seek(int32_t(offset), CStreamBase::kFromStart);
  } else {
    stream.seek(0x7FFFFFFF, CStreamBase::kFromStart);
    stream.seek(int32_t(offset - 0x7FFFFFFFu), CStreamBase::kFromPosition);
  }
}

}  // namespace

// ---- construction ----

CBlockDirectory::CBlockDirectory(CBlockFileSystem* fileSystem, CDirectory* parent, const char* name)
    : CDirectory(fileSystem, parent, name) {}

CBlockFileSystem::CBlockFileSystem(CStream* indexStream, CStream* dataStream)
    : mIndexStream(indexStream), mDataStream(dataStream) {}

// Takes over both streams at once: on every failure they are deleted here, so the caller must not
// use them after a null result.
CBlockFileSystem* CBlockFileSystem::create(CStream* indexStream, CStream* dataStream, uint16_t blockSize,
                                           uint16_t blockCount) {
  if (!indexStream || !dataStream || blockSize == 0) {
    delete indexStream;
    delete dataStream;
    return nullptr;
  }
  // At least one block is needed, as the free chain starts at block 0 and the last table entry is
  // written below.
  if (blockCount == 0) blockCount = 1;
  auto* table = static_cast<uint16_t*>(memAllocate(size_t(blockCount) * 2));
  auto* store = table ? new CBlockFileSystem(indexStream, dataStream) : nullptr;
  if (!store) {
    memFree(table);
    delete indexStream;
    delete dataStream;
    return nullptr;
  }
  // All blocks begin on one free chain: for 4 blocks the table holds 1, 2, 3 and kNoBlock.
  for (uint32_t i = 0; i < blockCount; ++i) table[i] = uint16_t(i + 1);
  table[blockCount - 1] = kNoBlock;
  store->mChainTable = table;
  store->mBlockSize = blockSize;
  store->mBlockCount = blockCount;
  store->mFreeHead = 0;
  // A new store counts as changed, so its index is written on deletion even if no file was added.
  store->mDirty = true;
  return store;
}

// A bad index or a missing stream does not give null but a refused, empty store that still owns
// the streams. Callers have to ask isRefused() to tell it from a store that merely holds no files.
CBlockFileSystem* CBlockFileSystem::open(CStream* indexStream, CStream* dataStream) {
  auto* store = new CBlockFileSystem(indexStream, dataStream);
  if (!store) {
    delete indexStream;
    delete dataStream;
    return nullptr;
  }
  CString reason;
  bool read = false;
  if (!indexStream || !dataStream) {
    reason.assignText("a stream is missing");
  } else {
    // Parsed from memory: the index is small, and the many small reads stay cheap.
    uint32_t size = indexStream->getSize();
    // At least one byte is asked for, so that null means an index over the limit or a failed
    // allocation and not an empty one. An empty index is refused later for its missing header.
    uint8_t* bytes = size <= kMaxIndexBytes ? static_cast<uint8_t*>(memAllocate(size ? size : 1)) : nullptr;
    // The stream may stand anywhere when it is handed over, and the read below must start at its
    // first byte.
    indexStream->rewind();
    if (!bytes) {
      reason.assignText("the index is too large");
    } else if (indexStream->read(bytes, size) != size) {
      reason.assignText("the index cannot be read");
    } else {
      CMemoryStream in(bytes, size);
      if (size > 0 && in.getSize() != size)
        reason.assignText("the index cannot be held");
      else
        read = store->readIndex(in, reason);
    }
    // The marks come from walking the file chains, so they can be set only after readIndex has
    // checked those chains.
    if (read && !store->markCommitted()) {
      reason.assignText("out of memory while marking the blocks in use");
      read = false;
    }
    // The memory stream over these bytes has gone out of scope by now.
    memFree(bytes);
  }
  if (!read) {
    logLine("Block store index refused: %s", reason.c_str() ? reason.c_str() : "");
    store->refuse();
  }
  // The store now equals its index, or is refused; either way deleting it unchanged writes
  // nothing.
  store->mDirty = false;
  return store;
}

// Drops whatever a partly successful reading left behind. With a block count of 0 every block
// number is out of range, so freeChain, truncateChain and walkChain do nothing with any of them.
void CBlockFileSystem::refuse() {
  clearTree();
  memFree(mChainTable);
  mChainTable = nullptr;
  memFree(mCommitted);
  mCommitted = nullptr;
  mFreedHead = mFreedTail = kNoBlock;
  mBlockSize = 0;
  mBlockCount = 0;
  mFreeHead = kNoBlock;
}

CBlockFileSystem::~CBlockFileSystem() {
  // flush needs the tree, the chain table and both streams, so it runs before any of them is
  // released.
  if (mDirty) flush();
  clearTree();
  memFree(mChainTable);
  memFree(mCommitted);
  delete mIndexStream;
  delete mDataStream;
}

// ---- index reading ----

bool CBlockFileSystem::readIndex(CInputStream& in, CString& reason) {
  char magic[7] = {}, version[5] = {};
  if (in.read(magic, 7) != 7 || in.read(version, 5) != 5 || std::memcmp(magic, "ZorIDX", 6) != 0 ||
      std::memcmp(version, "Rev0", 4) != 0) {
    reason.assignText("no ZorIDX Rev0 header");
    return false;
  }
  // The tree comes before the block count in the index, so the first blocks of the files cannot be
  // checked while they are read; checkChains does that at the end.
  if (!readEntries(in, root(), 0, reason)) return false;
  if (bytesLeft(in) < 4) {
    reason.assignText("the index ends before the block table");
    return false;
  }
  uint16_t blockSize = in.readU16();
  uint16_t blockCount = in.readU16();
  if (blockSize == 0) {
    reason.assignText("block size 0");
    return false;
  }
  // Each link takes two bytes and the head of the free chain two more: 100 blocks need 202 bytes.
  // Checked before the table is allocated, so a false count costs no memory.
  if (bytesLeft(in) < uint32_t(blockCount) * 2 + 2) {
    reason.format("the index ends inside the table of %u blocks", blockCount);
    return false;
  }
  if (blockCount > 0) {
    mChainTable = static_cast<uint16_t*>(memAllocate(size_t(blockCount) * 2));
    if (!mChainTable) {
      reason.assignText("the block table cannot be held");
      return false;
    }
    for (uint32_t i = 0; i < blockCount; ++i) mChainTable[i] = in.readU16();
  }
  mBlockSize = blockSize;
  mBlockCount = blockCount;
  mFreeHead = in.readU16();
  // Blocks that lie in no chain are accepted when opening; verify() is the stricter test.
  return checkChains(false, reason);
}

bool CBlockFileSystem::readEntries(CInputStream& in, CDirectory* directory, int depth, CString& reason) {
  for (;;) {
    // Unlike in an archive, the end of the input does not close a list here, because the block
    // table has to follow the tree.
    if (bytesLeft(in) == 0) {
      reason.assignText("the index ends inside the tree");
      return false;
    }
    uint8_t tag = in.readU8();
    if (tag == 0) return true;
    // Any other tag is passed over as a single byte, with no name read after it.
    if (tag != 1 && tag != 2) continue;
    CString name;
    if (!readName(in, name)) {
      reason.assignText("a name runs past the end of the index");
      return false;
    }
    if (tag == 1) {
      if (depth >= kMaxDirectoryDepth) {
        reason.assignText("directories are nested too deeply");
        return false;
      }
      auto* child = new CBlockDirectory(this, directory, name.c_str());
      if (!child || !child->isJoined()) {
        delete child;
        reason.assignText("a directory cannot be held");
        return false;
      }
      // Entries joined before a failure stay in the tree for now; open() clears them through
      // refuse().
      if (!readEntries(in, child, depth + 1, reason)) return false;
    } else {
      if (bytesLeft(in) < 6) {
        reason.assignText("a file entry runs past the end of the index");
        return false;
      }
      uint32_t size = in.readU32();
      uint16_t firstBlock = in.readU16();
      // Size and first block are stored as read. The block number is checked by checkChains on
      // opening, but the size is compared with the chain only in verifyFiles().
      auto* file = new CBlockFileEntry(directory, name.c_str(), size, firstBlock);
      if (!file || !file->isJoined()) {
        delete file;
        reason.assignText("a file entry cannot be held");
        return false;
      }
    }
  }
}

// ---- checking ----

namespace {

// The walks of one check share the `seen` array, so a block reached twice is found whether the two
// chains belong to files, to the free blocks or to one of each. The caller supplies it zeroed,
// with one byte per block.
struct CChainCheck {
  const uint16_t* table;
  uint16_t count;
  uint8_t* seen;
  CString* reason;

  // Marks the chain from `block`; every step marks a new block, so the walk ends.
  bool walk(uint16_t block, const char* owner) {
    // The end mark is tested before the range, as it would fail the range check itself. With links
    // 1, 2, kNoBlock a walk from 0 marks blocks 0, 1 and 2; a later walk that reaches 1 then
    // fails.
    while (block != CBlockFileSystem::kNoBlock) {
      if (block >= count) {
        reason->format("%s links to block %u beyond the %u blocks", owner, block, count);
        return false;
      }
      if (seen[block]) {
        reason->format("block %u of %s lies in two chains or a cycle", block, owner);
        return false;
      }
      seen[block] = 1;
      block = table[block];
    }
    return true;
  }

  bool walkFiles(CDirectory* directory) {
    const CPtrList<CFileEntry>& files = directory->files();
    for (int i = 0; i < files.getCount(); ++i) {
      auto* file = static_cast<CBlockFileEntry*>(files.at(i));
      // A file must own at least one block. walk() alone would take kNoBlock for an empty chain
      // and accept it.
      if (file->firstBlock() >= count) {
        reason->format("file %s starts at block %u beyond the %u blocks",
                       file->name().c_str() ? file->name().c_str() : "", file->firstBlock(), count);
        return false;
      }
      if (!walk(file->firstBlock(), "a file")) return false;
    }
    const CPtrList<CDirectory>& directories = directory->subdirectories();
    for (int i = 0; i < directories.getCount(); ++i)
      if (!walkFiles(directories.at(i))) return false;
    return true;
  }
};

}  // namespace

bool CBlockFileSystem::checkChains(bool requireCover, CString& reason) const {
  // Every link is tested, including those of blocks outside all chains, which the walks below
  // never reach.
  for (uint32_t i = 0; i < mBlockCount; ++i) {
    if (mChainTable[i] >= mBlockCount && mChainTable[i] != kNoBlock) {
      reason.format("block %u links to %u beyond the %u blocks", i, mChainTable[i], mBlockCount);
      return false;
    }
  }
  auto* seen = static_cast<uint8_t*>(memAllocate(mBlockCount ? mBlockCount : 1));
  if (!seen) {
    reason.assignText("out of memory while checking the chains");
    return false;
  }
  std::memset(seen, 0, mBlockCount);
  CChainCheck check{mChainTable, mBlockCount, seen, &reason};
  // The walks stop at the first failure, so `reason` keeps the message of the first broken chain.
  bool ok = check.walkFiles(const_cast<CBlockFileSystem*>(this)->root()) && check.walk(mFreeHead, "the free chain") &&
            check.walk(mFreedHead, "the freed chain");
  if (ok && requireCover) {
    // After the walks an unmarked block is one that neither a file nor the free or freed chain can
    // reach.
    for (uint32_t i = 0; i < mBlockCount; ++i) {
      if (!seen[i]) {
        reason.format("block %u lies in no chain", i);
        ok = false;
        break;
      }
    }
  }
  memFree(seen);
  return ok;
}

namespace {

// Every file's size fits its chain, and the block file holds every byte of it. The
// last block of a chain may lie past the block file's end when no byte of the file
// is in it (an empty file, or a size that fills its blocks exactly).
struct CDataCheck {
  const CBlockFileSystem& store;
  uint64_t dataSize;
  CString* reason;

  bool walkFiles(CDirectory* directory) {
    const CPtrList<CFileEntry>& files = directory->files();
    for (int i = 0; i < files.getCount(); ++i)
      if (!checkFile(static_cast<CBlockFileEntry*>(files.at(i)))) return false;
    const CPtrList<CDirectory>& directories = directory->subdirectories();
    for (int i = 0; i < directories.getCount(); ++i)
      if (!walkFiles(directories.at(i))) return false;
    return true;
  }

  bool checkFile(CBlockFileEntry* file) {
    const uint64_t blockSize = store.blockSize();
    // The chains were checked before: these walks end within the block count.
    uint64_t blocks = 0;
    for (uint16_t block = file->firstBlock(); block != CBlockFileSystem::kNoBlock; block = store.link(block)) ++blocks;
    CString path;
    // Three blocks of 512 hold 1536 bytes, so a size of 1536 passes and 1537 fails.
    if (file->size() > blocks * blockSize) {
      pathOf(file, path);
      reason->format("file %s claims %u bytes, more than its chain of %llu blocks of %u holds", path.c_str(),
                     file->size(), (unsigned long long)blocks, store.blockSize());
      return false;
    }
    uint64_t left = file->size();
    // No test for the chain's end is needed, as the size was just shown to fit. A file of 1000
    // bytes in blocks of 512 needs 512 bytes of its first block and 488 of its second to exist.
    for (uint16_t block = file->firstBlock(); left > 0; block = store.link(block)) {
      uint64_t inBlock = left < blockSize ? left : blockSize;
      if (block * blockSize + inBlock > dataSize) {
        pathOf(file, path);
        reason->format("the block file (%llu bytes) ends before block %u of file %s", (unsigned long long)dataSize,
                       block, path.c_str());
        return false;
      }
      left -= inBlock;
    }
    return true;
  }

  static void pathOf(CBlockFileEntry* file, CString& out) {
    CString folder;
    file->directory()->path(folder);
    out.assignText(folder.c_str() ? folder.c_str() : "");
    // A file in the root gets its name straight after the root's path, without a further slash.
    if (file->directory()->parent()) out.appendChar('/');
    out.append(file->name().c_str() ? file->name().c_str() : "");
  }
};

}  // namespace

// Allocates before the old marks are touched, so a failure leaves them in place. A store of no
// blocks needs no marks and succeeds.
bool CBlockFileSystem::markCommitted() {
  auto* marks = mBlockCount ? static_cast<uint8_t*>(memAllocate(mBlockCount)) : nullptr;
  if (mBlockCount && !marks) return false;
  markCommitted(marks);
  return true;
}

// Takes ownership of the array, which must have one byte for each block. It allocates no marks
// itself, so flush() can obtain the memory beforehand and call this once the index is written.
void CBlockFileSystem::markCommitted(uint8_t* marks) {
  memFree(mCommitted);
  mCommitted = marks;
  if (!mCommitted) return;
  std::memset(mCommitted, 0, mBlockCount);
  // The chains were checked when they were read and have been kept whole since.
  CString unused;
  // Only the chains of files are marked: a block is committed when a file of the index just read
  // or written uses it. Free blocks stay unmarked and can be overwritten at once.
  CChainCheck files{mChainTable, mBlockCount, mCommitted, &unused};
  files.walkFiles(root());
}

bool CBlockFileSystem::verify(CString* reason) const {
  CString own;
  CString& out = reason ? *reason : own;
  if (isRefused()) {
    out.assignText("the index was refused");
    return false;
  }
  // Stricter than opening: every block must also lie in some chain.
  return checkChains(true, out);
}

bool CBlockFileSystem::verifyFiles(CString* reason) const {
  CString own;
  CString& out = reason ? *reason : own;
  if (isRefused()) {
    out.assignText("the index was refused");
    return false;
  }
  // The walks below follow the chains without a bound of their own.
  if (!checkChains(false, out)) return false;
  // Without a data stream the size counts as 0, so files that claim bytes fail while empty ones
  // pass.
  CDataCheck data{*this, mDataStream ? mDataStream->getSize() : 0, &out};
  return data.walkFiles(const_cast<CBlockFileSystem*>(this)->root());
}

namespace {

bool holdsWriteFault(CDirectory* directory) {
  const CPtrList<CFileEntry>& files = directory->files();
  for (int i = 0; i < files.getCount(); ++i)
    if (static_cast<CBlockFileEntry*>(files.at(i))->hasWriteFault()) return true;
  const CPtrList<CDirectory>& directories = directory->subdirectories();
  for (int i = 0; i < directories.getCount(); ++i)
    if (holdsWriteFault(directories.at(i))) return true;
  return false;
}

}  // namespace

bool CBlockFileSystem::hasWriteFault() const { return holdsWriteFault(const_cast<CBlockFileSystem*>(this)->root()); }

// ---- flushing ----

namespace {

// What no index may name: files without a first block in the table, and files
// holding a write that fell short.
struct CUnfit {
  int chainless = 0;
  int faulted = 0;
};

// Writes the entries in the form readEntries reads, directories before files. Each subdirectory's
// list is closed here, but the root's closing 0 is left to flush(). Unfit files are counted and
// written all the same; flush() discards the index when a count is above 0.
void writeEntries(COutputStream& out, CDirectory* directory, uint16_t blockCount, CUnfit& unfit) {
  const CPtrList<CDirectory>& directories = directory->subdirectories();
  for (int i = 0; i < directories.getCount(); ++i) {
    out.writeU8(1);
    directories.at(i)->name().write(out);
    writeEntries(out, directories.at(i), blockCount, unfit);
    out.writeU8(0);
  }
  const CPtrList<CFileEntry>& files = directory->files();
  for (int i = 0; i < files.getCount(); ++i) {
    auto* file = static_cast<CBlockFileEntry*>(files.at(i));
    if (file->firstBlock() >= blockCount) ++unfit.chainless;
    if (file->hasWriteFault()) ++unfit.faulted;
    out.writeU8(2);
    file->name().write(out);
    out.writeU32(file->size());
    out.writeU16(file->firstBlock());
  }
}

// Collects the index in memory and remembers whether any write fell short.
class CIndexWriter : public COutputStream {
 public:
  uint32_t write(const void* buffer, uint32_t length) override {
    uint32_t put = mBytes.write(buffer, length);
    // One short write marks the whole index as incomplete, whatever the later writes achieve.
    if (put != length) mShort = true;
    return put;
  }
  uint32_t getSize() override { return mBytes.getSize(); }
  uint32_t getPosition() override { return mBytes.getPosition(); }

  const uint8_t* data() const { return mBytes.data(); }
  bool isComplete() const { return !mShort; }

 private:
  CMemoryStream mBytes;
  bool mShort = false;
};

}  // namespace

// Works in a fixed order: build the index, refuse it if unfit, get the marks, sync the data,
// replace the index, and only then release the freed blocks. Up to the replacement the chains in
// memory are unchanged, so after a failure the store is still dirty, the freed blocks are still
// withheld and flush() can be called again.
bool CBlockFileSystem::flush() {
  // A refused index is never overwritten by the empty store that stands for it.
  if (isRefused() || !mIndexStream) return false;
  // The new index lists the freed blocks as free, in front of the free chain.
  const bool freed = mFreedHead != kNoBlock;
  const uint16_t freeHead = freed ? mFreedHead : mFreeHead;
  // Built in memory first, so the index file is replaced in one piece.
  CIndexWriter index;
  // The lengths include the terminators of the literals: 6 + 1 and 4 + 1 bytes.
  index.write("ZorIDX", 7);
  index.write("Rev0", 5);
  CUnfit unfit;
  writeEntries(index, root(), mBlockCount, unfit);
  index.writeU8(0);
  index.writeU16(mBlockSize);
  index.writeU16(mBlockCount);
  // Only the written copy joins the two chains. With the freed chain 5, 2 and the free head 7, the
  // entry of block 2 is written as 7 and the head as 5, giving 5, 2, 7.
  for (uint32_t i = 0; i < mBlockCount; ++i)
    index.writeU16(freed && i == mFreedTail ? mFreeHead : mChainTable[i]);
  index.writeU16(freeHead);
  if (unfit.faulted > 0) {
    logLine("Block store index not written: a write fell short in %d files", unfit.faulted);
    return false;
  }
  if (unfit.chainless > 0) {
    logLine("Block store index not written: %d files have no first block", unfit.chainless);
    return false;
  }
  if (!index.isComplete()) {
    logLine("Block store index could not be built");
    return false;
  }
  // Without the marks of the new index every block would count as new, and a later
  // rewrite in place would overwrite what the index names: they are had first.
  auto* marks = mBlockCount ? static_cast<uint8_t*>(memAllocate(mBlockCount)) : nullptr;
  if (mBlockCount && !marks) {
    logLine("Block store index not written: out of memory for the marks of the blocks in use");
    return false;
  }
  // The blocks the new index names are on the disk before it is.
  if (mDataStream && !mDataStream->sync()) {
    logLine("Block store data could not be brought to the disk");
    memFree(marks);
    return false;
  }
  if (!mIndexStream->replaceAll(index.data(), index.getSize())) {
    logLine("Block store index could not be written in full");
    memFree(marks);
    return false;
  }
  // The index on disk no longer names the freed blocks, so they may now be reused. This makes the
  // same join in memory that was written above.
  if (freed) {
    mChainTable[mFreedTail] = mFreeHead;
    mFreeHead = mFreedHead;
    mFreedHead = mFreedTail = kNoBlock;
  }
  // Hands the array over to the store; it must not be freed here afterwards.
  markCommitted(marks);
  mDirty = false;
  return true;
}

// ---- chains ----

uint16_t CBlockFileSystem::allocateBlock() {
  // Takes the head of the free chain, growing the table when that chain is empty. Blocks on the
  // freed chain are never used here, even when the store is full, because the index on disk still
  // names them.
  if (isRefused()) return kNoBlock;
  if (mFreeHead == kNoBlock) {
    // kNoBlock is the end mark, so the table stops at 0xFFFF entries and the highest block number
    // is 0xFFFE.
    if (mBlockCount == kNoBlock) return kNoBlock;
    uint32_t grown = uint32_t(mBlockCount) + kGrowth;
    if (grown > kNoBlock) grown = kNoBlock;
    // The marks grow before the table. Should the table then fail, the block count is unchanged
    // and the added marks are simply not used. New marks are 0, as no index names the new blocks
    // yet.
    if (mCommitted) {
      auto* marks = static_cast<uint8_t*>(memReallocate(mCommitted, grown));
      if (!marks) return kNoBlock;
      std::memset(marks + mBlockCount, 0, grown - mBlockCount);
      mCommitted = marks;
    }
    auto* table = static_cast<uint16_t*>(memReallocate(mChainTable, size_t(grown) * 2));
    if (!table) return kNoBlock;
    mChainTable = table;
    // The new blocks become the free chain: growing from 4 to 8 links 4 to 5, 6 and 7, with 4 as
    // the head.
    for (uint32_t i = mBlockCount; i + 1 < grown; ++i) mChainTable[i] = uint16_t(i + 1);
    mChainTable[grown - 1] = kNoBlock;
    mFreeHead = mBlockCount;
    mBlockCount = uint16_t(grown);
  }
  uint16_t block = mFreeHead;
  mFreeHead = mChainTable[block];
  // The block leaves as a chain of its own with one member; the caller links it into a file.
  mChainTable[block] = kNoBlock;
  mDirty = true;
  return block;
}

// Releases `block` and everything linked after it. The link that led to it is not touched, so the
// caller has to cut or redirect it, or the block would end up in two chains.
void CBlockFileSystem::freeChain(uint16_t block) {
  if (block >= mBlockCount) return;
  // Split in order: blocks the index on disk names wait on the freed chain, the rest
  // are free at once; each part goes in front of its chain.
  struct Part {
    uint16_t head = kNoBlock, tail = kNoBlock;
    void append(uint16_t* table, uint16_t b) {
      if (tail == kNoBlock)
        head = b;
      else
        table[tail] = b;
      tail = b;
    }
  } kept, free;
  // An end mark is also beyond the block count and ends the loop. The step count limits the walk
  // to one visit per block. For the chain 3, 8, 4 with only 8 committed, 3 and 4 become free and 8
  // waits on the freed chain.
  for (uint32_t steps = 0; block < mBlockCount && steps < mBlockCount; ++steps) {
    uint16_t next = mChainTable[block];
    (isCommitted(block) ? kept : free).append(mChainTable, block);
    block = next;
  }
  if (free.head != kNoBlock) {
    mChainTable[free.tail] = mFreeHead;
    mFreeHead = free.head;
  }
  if (kept.head != kNoBlock) {
    mChainTable[kept.tail] = mFreedHead;
    // New parts go in front, so the tail changes only when the chain was empty. flush() needs the
    // tail to join the freed chain to the free one.
    if (mFreedHead == kNoBlock) mFreedTail = kept.tail;
    mFreedHead = kept.head;
  }
  mDirty = true;
}

// Gives the file a fresh block in place of a committed one, with the same bytes and the same
// position in the chain. `index` is the block's place in the file's chain. On failure it returns
// kNoBlock and the file's chain is as before.
uint16_t CBlockFileSystem::moveCommittedBlock(CBlockFileEntry* file, uint32_t index, uint16_t block) {
  uint16_t before = kNoBlock;
  if (index > 0) {
    before = walkChain(file->mFirstBlock, index - 1, false);
    // The block must really stand at that place in the chain; otherwise the relinking below would
    // change a different link.
    if (before == kNoBlock || mChainTable[before] != block) return kNoBlock;
  } else if (file->mFirstBlock != block) {
    return kNoBlock;
  }
  uint16_t fresh = allocateBlock();
  if (fresh == kNoBlock) return kNoBlock;
  // The bytes the block file holds of the old block; a block past its end has none.
  uint8_t bytes[512];
  bool copied = true;
  // Byte offsets fit in 32 bits: the highest block 0xFFFE with the largest block size 65535 ends
  // at 4,294,836,225.
  const uint32_t B = mBlockSize, from = uint32_t(block) * B, to = uint32_t(fresh) * B;
  for (uint32_t at = 0; at < B && copied;) {
    uint32_t step = B - at < sizeof bytes ? B - at : uint32_t(sizeof bytes);
    // Failing to reach the old bytes, or reading none, is no error: the block file ends there, and
    // the move goes on with what was copied.
    if (!positionData(from + at, false)) break;
    uint32_t got = mDataStream->read(bytes, step);
    if (got == 0) break;
    // Reads and writes share one stream position, so it is set again before each of them.
    copied = positionData(to + at, true) && mDataStream->write(bytes, got) == got;
    at += got;
  }
  if (!copied) {
    freeChain(fresh);
    return kNoBlock;
  }
  // The fresh block takes over the old one's link first, then the old block is cut off so that
  // freeChain releases it alone and not the rest of the file. Moving 9 to 12 in the chain 4, 9, 6
  // gives 4, 12, 6 and puts 9 on the freed chain.
  mChainTable[fresh] = mChainTable[block];
  if (before == kNoBlock)
    file->mFirstBlock = fresh;
  else
    mChainTable[before] = fresh;
  mChainTable[block] = kNoBlock;
  freeChain(block);
  return fresh;
}

// Keeps `block` as the last of its chain and releases all that follow. A block that is already
// last changes nothing.
void CBlockFileSystem::truncateChain(uint16_t block) {
  if (block >= mBlockCount || mChainTable[block] == kNoBlock) return;
  freeChain(mChainTable[block]);
  mChainTable[block] = kNoBlock;
  mDirty = true;
}

// Follows n links, so n = 0 returns the block itself. With `extend` the missing blocks are
// appended one by one; those appended before a failure remain in the chain.
uint16_t CBlockFileSystem::walkChain(uint16_t block, uint32_t n, bool extend) {
  // No chain holds more than 0xFFFF blocks.
  if (block >= mBlockCount || n >= kNoBlock) return kNoBlock;
  for (uint32_t i = 0; i < n; ++i) {
    uint16_t next = mChainTable[block];
    if (next == kNoBlock) {
      if (!extend) return kNoBlock;
      next = allocateBlock();
      if (next == kNoBlock) return kNoBlock;
      mChainTable[block] = next;
    }
    block = next;
  }
  return block;
}

// The position is read back after the seek, since that is how a stream that stopped short is
// recognised. Reading past the end fails; writing there pads the gap.
bool CBlockFileSystem::positionData(uint32_t offset, bool forWrite) {
  if (!mDataStream) return false;
  seekAbsolute(*mDataStream, offset);
  if (mDataStream->getPosition() == offset) return true;
  if (!forWrite || mDataStream->getSize() > offset) return false;
  // A stream that cannot seek past its end is padded up to the block.
  mDataStream->seek(0, CStreamBase::kFromEnd);
  static const uint8_t zeros[512] = {};
  // From an end at 700 to offset 2000 the padding goes in steps of 512, 512 and 276 bytes.
  for (uint32_t at = mDataStream->getPosition(); at < offset;) {
    uint32_t step = offset - at < sizeof zeros ? offset - at : uint32_t(sizeof zeros);
    uint32_t put = mDataStream->write(zeros, step);
    if (put == 0) return false;
    at += put;
  }
  return mDataStream->getPosition() == offset;
}

// ---- tree operations ----

CDirectory* CBlockFileSystem::newDirectory(CDirectory* parent, const char* name) {
  // Nesting is limited by the same constant that readEntries enforces when the index is read back.
  if (isRefused() || !parent || parent->depth() >= kMaxDirectoryDepth) return nullptr;
  auto* directory = new CBlockDirectory(this, parent, name);
  if (directory && !directory->isJoined()) {
    delete directory;
    return nullptr;
  }
  if (directory) mDirty = true;
  return directory;
}

CFileEntry* CBlockFileSystem::newFile(CDirectory* directory, const char* name, uint32_t size) {
  if (isRefused() || !directory) return nullptr;
  // Even an empty file gets a block, because flush() and checkChains refuse a file without a valid
  // first one.
  uint16_t block = allocateBlock();
  if (block == kNoBlock) return nullptr;
  auto* file = new CBlockFileEntry(directory, name, size, block);
  if (!file || !file->isJoined()) {
    delete file;
    // The entry was not kept, so its block has to go back or it would lie in no chain.
    freeChain(block);
    return nullptr;
  }
  mDirty = true;
  return file;
}

// The index is written from the tree, so the hooks for renaming and removing only note that it has
// to be written again.
bool CBlockFileSystem::renameDirectory(const char*, const char*) {
  mDirty = true;
  return true;
}

bool CBlockFileSystem::renameFile(const char*, const char*) {
  mDirty = true;
  return true;
}

bool CBlockFileSystem::removeDirectory(const char*) {
  mDirty = true;
  return true;
}

// No blocks are released here; CBlockFileEntry::remove() frees the chain.
bool CBlockFileSystem::removeFile(const char*) {
  mDirty = true;
  return true;
}

// ---- CBlockFileEntry ----

CBlockFileSystem* CBlockFileEntry::store() const { return static_cast<CBlockFileSystem*>(fileSystem()); }

bool CBlockFileEntry::truncate() {
  CBlockFileSystem* owner = store();
  if (mFirstBlock >= owner->blockCount()) return false;
  if (owner->isCommitted(mFirstBlock)) {
    // The index on disk names the chain, which keeps its bytes until the next
    // flush: the new first block is had before the old chain is let go, so a full
    // store leaves the file as it was.
    uint16_t fresh = owner->allocateBlock();
    if (fresh == CBlockFileSystem::kNoBlock) return false;
    owner->freeChain(mFirstBlock);
    mFirstBlock = fresh;
  } else {
    // A file not flushed since starts again on its old first block.
    owner->truncateChain(mFirstBlock);
  }
  // Written anew from here: a write that falls short marks it again.
  mWriteFault = false;
  // The size falls to 0 together with the chain, which is down to one block here in both cases.
  setRecordedSize(0);
  owner->markDirty();
  return true;
}

CInputStream* CBlockFileEntry::openRead() {
  if (!store()) return nullptr;
  // The stream works on this entry directly and keeps a pointer to it, so the entry must outlive
  // the stream.
  return new CBlockFileStream(this);
}

COutputStream* CBlockFileEntry::openWrite(bool truncate) { return openReadWrite(truncate); }

CStream* CBlockFileEntry::openReadWrite(bool truncate) {
  if (!store()) return nullptr;
  // truncate() uses the store without a null test, so the check above comes first. If the
  // truncation fails no stream is given out, and the old content is not written over.
  if (truncate && !this->truncate()) return nullptr;
  return new CBlockFileStream(this);
}

bool CBlockFileEntry::remove() {
  CBlockFileSystem* owner = store();
  if (!owner) return false;
  // The store and the first block are read from the entry, so both are used before it deletes
  // itself. The caller's pointer is invalid after a true result.
  owner->freeChain(mFirstBlock);
  owner->markDirty();
  delete this;
  return true;
}

// ---- CBlockFileStream ----

CBlockFileStream::CBlockFileStream(CBlockFileEntry* entry) : mEntry(entry), mCurrent(entry->mFirstBlock) {}

// The current block is 0xFFFF after a read or write ended exactly where the chain
// ends; it is found again from the first block before it is used.
bool CBlockFileStream::locate(bool extend) {
  if (mCurrent == CBlockFileSystem::kNoBlock)
    mCurrent = mEntry->store()->walkChain(mEntry->mFirstBlock, mPosition / mEntry->store()->blockSize(), extend);
  return mCurrent != CBlockFileSystem::kNoBlock;
}

// Positions are computed in 64 bits and limited to 0 through 0xFFFFFFFF, so a seek before the
// start lands on 0. An unknown `whence` also goes to 0.
void CBlockFileStream::seek(int32_t offset, int whence) {
  CBlockFileSystem* store = mEntry->store();
  int64_t target;
  switch (whence) {
    case kFromStart: target = offset; break;
    case kFromPosition: target = int64_t(mPosition) + offset; break;
    case kFromEnd: target = int64_t(mEntry->size()) + offset; break;
    default: target = 0; break;
  }
  if (target < 0) target = 0;
  if (target > 0xFFFFFFFFll) target = 0xFFFFFFFFll;
  uint32_t to = uint32_t(target);
  uint32_t B = store->blockSize();
  uint32_t targetBlock = to / B, positionBlock = mPosition / B;
  // Links lead only forward, so going back starts again from the first block, while going ahead
  // continues from the current one. With blocks of 512, moving from 600 to 1500 is one link. Going
  // ahead past the chain's end appends blocks, but the file's size stays as it is until a write.
  if (targetBlock != positionBlock) {
    if (to < mPosition)
      mCurrent = store->walkChain(mEntry->mFirstBlock, targetBlock, false);
    else if (mCurrent != CBlockFileSystem::kNoBlock)
      mCurrent = store->walkChain(mCurrent, targetBlock - positionBlock, true);
    else
      mCurrent = store->walkChain(mEntry->mFirstBlock, targetBlock, true);
  }
  mPosition = to;
}

uint32_t CBlockFileStream::read(void* buffer, uint32_t length) {
  uint32_t size = mEntry->size();
  if (length == 0 || mPosition >= size) return 0;
  // Limited by the recorded size and not by the chain, which can hold more bytes than the file.
  if (length > size - mPosition) length = size - mPosition;
  if (!locate(false)) return 0;
  CBlockFileSystem* store = mEntry->store();
  uint32_t B = store->blockSize();
  auto* out = static_cast<uint8_t*>(buffer);
  uint32_t done = 0;
  while (done < length && mCurrent != CBlockFileSystem::kNoBlock) {
    uint32_t offset = mPosition % B;
    // A chunk never crosses a block's end, as the next block may lie anywhere. With blocks of 512,
    // reading 100 bytes at position 500 takes 12 and then 88.
    uint32_t chunk = length - done < B - offset ? length - done : B - offset;
    // All streams of the store share the data stream, so its position is set anew for every chunk.
    if (!store->positionData(uint32_t(mCurrent) * B + offset, false)) break;
    uint32_t got = store->dataStream()->read(out + done, chunk);
    done += got;
    mPosition += got;
    // The next block is taken as soon as the position reaches a boundary, so mCurrent matches the
    // position at the top of the loop. At the chain's end it becomes kNoBlock, which locate()
    // resolves later.
    if (got > 0 && mPosition % B == 0) mCurrent = store->walkChain(mCurrent, 1, false);
    if (got < chunk) break;
  }
  return done;
}

uint32_t CBlockFileStream::write(const void* buffer, uint32_t length) {
  if (length == 0) return 0;
  CBlockFileSystem* store = mEntry->store();
  store->markDirty();
  // Keeps the position from wrapping past 0xFFFFFFFF.
  if (length > 0xFFFFFFFFu - mPosition) length = 0xFFFFFFFFu - mPosition;
  uint32_t B = store->blockSize();
  auto* in = static_cast<const uint8_t*>(buffer);
  uint32_t done = 0;
  // Without a block at the position nothing is written, and the size must not claim
  // bytes that no chain holds.
  if (!locate(true)) {
    mEntry->mWriteFault = true;
    return 0;
  }
  while (done < length) {
    uint32_t offset = mPosition % B;
    uint32_t chunk = length - done < B - offset ? length - done : B - offset;
    // The index on disk still reads this block: the new bytes go elsewhere.
    if (store->isCommitted(mCurrent)) {
      uint16_t moved = store->moveCommittedBlock(mEntry, mPosition / B, mCurrent);
      // Leaving the loop early leaves `done` short of `length`, which records the write fault
      // below.
      if (moved == CBlockFileSystem::kNoBlock) break;
      mCurrent = moved;
    }
    if (!store->positionData(uint32_t(mCurrent) * B + offset, true)) break;
    uint32_t put = store->dataStream()->write(in + done, chunk);
    done += put;
    mPosition += put;
    // A full block makes the chain grow at once, even when nothing is left to write: 512 bytes in
    // blocks of 512 leave a second, empty block. If that last extension fails, all bytes are
    // already stored and no fault is set.
    if (put > 0 && mPosition % B == 0) mCurrent = store->walkChain(mCurrent, 1, true);
    if (put < chunk || mCurrent == CBlockFileSystem::kNoBlock) break;
  }
  // The mark makes the store's flush() refuse to write an index as long as this file carries it;
  // truncate() clears it.
  if (done < length) mEntry->mWriteFault = true;
  // Only bytes that were stored count, and overwriting inside the file leaves the size alone.
  if (mPosition > mEntry->size()) mEntry->setRecordedSize(mPosition);
  return done;
}

// Ends the file at the current position: later blocks are released and the size is cut. With
// blocks of 512, a size of 2000 and position 600, the blocks after the second go and the size
// becomes 600. A caller that moved back must return to the end first to keep the rest. A position
// beyond the size changes nothing.
void CBlockFileStream::flush() {
  if (mPosition > mEntry->size()) return;
  CBlockFileSystem* store = mEntry->store();
  if (locate(false) && store->link(mCurrent) != CBlockFileSystem::kNoBlock) store->truncateChain(mCurrent);
  if (mEntry->size() != mPosition) {
    mEntry->setRecordedSize(mPosition);
    store->markDirty();
  }
}
