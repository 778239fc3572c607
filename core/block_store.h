// Block store: a writable file system kept in an index file (".idx") and a block
// file (".img"). The world, the running game's cache and the save slots are stores.
//
// Index file (little-endian, rewritten from offset 0 by flush):
//   "ZorIDX\0" (7 bytes), "Rev0\0" (5 bytes; the 7th and 5th bytes are not examined)
//   the root's entries, then a 0 byte
//   u16 blockSize, u16 blockCount, blockCount x u16 chain table, u16 freeHead
// Tree entries: u8 0 ends a directory; u8 1, name, the directory's entries, u8 0;
// u8 2, name, u32 size, u16 firstBlock. A name is the string stream form (u16 n
// counting the text and its NUL, then n bytes). Other tags are skipped. The writer
// puts a directory's subdirectories before its files.
//
// Block file: no header; block k holds bytes k*blockSize .. (k+1)*blockSize-1. It
// grows as blocks are written and never shrinks; freed blocks are reused.
//
// Surviving a crash: the index file on disk names blocks of the block file, and
// those blocks keep their bytes until the next flush has put a new index in place.
// So a store killed at any moment opens as of its last flush:
//   - blocks freed since the last flush wait on a chain of their own and join the
//     free chain only in the index that the next flush writes (and in memory once
//     it is written); new data goes to blocks that were free in the last index;
//   - a write into a block that the last index names (a file rewritten in place)
//     first moves that block's bytes to a free block and links it in its place;
//   - flush brings the block file to the disk, then replaces the index file whole
//     (COutputStream::replaceAll: a temporary beside it renamed over it).
// The freed blocks not yet returned are written as free: the index file's form is
// the same as ever.
//
// Every file is a chain of blocks through the table (even a file of 0 bytes owns
// one block); 0xFFFF ends a chain; the free blocks form one more chain from freeHead.
// The chains are disjoint and together cover every block. The table grows by 32
// blocks when no block is free, but never past 65535 blocks (numbers 0 to 0xFFFE):
// then no block can be had and allocation gives 0xFFFF.
//
// An index that breaks these rules (a link, first block or free head outside the
// table, a cycle, a block in two chains, block size 0, a field past the end of the
// file, directories nested too deeply) is refused with one log line, like an index
// of another format: the store opens empty and clean, nothing can be made in it, and
// it never writes its index back. Every chain walk is bounded by the block count.
#pragma once

#include "core/file_system.h"
#include "core/stream.h"

class CBlockFileSystem;

// ---- CBlockDirectory, CBlockFileEntry ----

class CBlockDirectory : public CDirectory {
 public:
  CBlockDirectory(CBlockFileSystem* fileSystem, CDirectory* parent, const char* name);
};

class CBlockFileEntry : public CFileEntry {
 public:
  CBlockFileEntry(CDirectory* directory, const char* name, uint32_t size, uint16_t firstBlock)
      : CFileEntry(directory, name, size), mFirstBlock(firstBlock) {}

  CInputStream* openRead() override;
  // Truncating frees the chain and starts the file again with a fresh first block;
  // null, the file as it was, when no block can be had for it.
  COutputStream* openWrite(bool truncate) override;
  CStream* openReadWrite(bool truncate) override;
  // Frees the chain; the entry deletes itself.
  bool remove() override;

  uint16_t firstBlock() const { return mFirstBlock; }
  CBlockFileSystem* store() const;
  // A write into this file fell short since it was last truncated: it is not what
  // its writer meant, and no index may name it until it is written anew.
  bool hasWriteFault() const { return mWriteFault; }

 private:
  friend class CBlockFileStream;
  friend class CBlockFileSystem;
  bool truncate();

  uint16_t mFirstBlock;
  bool mWriteFault = false;
};

// ---- CBlockFileStream ----

// Reads and writes one file of a store. Writing past the end of the chain extends
// it; flush cuts the file (and its chain) at the current position.
class CBlockFileStream : public CStream {
 public:
  explicit CBlockFileStream(CBlockFileEntry* entry);

  void seek(int32_t offset, int whence) override;
  uint32_t getSize() override { return mEntry->size(); }
  uint32_t getPosition() override { return mPosition; }
  uint32_t read(void* buffer, uint32_t length) override;
  uint32_t write(const void* buffer, uint32_t length) override;
  void flush() override;

  // 0xFFFF while the block of the position is not known (past the chain's end).
  uint16_t currentBlock() const { return mCurrent; }

 private:
  bool locate(bool extend);

  CBlockFileEntry* mEntry;
  uint16_t mCurrent;
  uint32_t mPosition = 0;
};

// ---- CBlockFileSystem ----

class CBlockFileSystem : public CFileSystem {
 public:
  static constexpr uint16_t kNoBlock = 0xFFFF;
  static constexpr uint16_t kGrowth = 32;

  // A new, empty store (dirty, so its index is written at the latest when it is
  // deleted). Owns both streams, also when it fails: null for a missing stream, a
  // block size of 0 or a table that cannot be had. A block count of 0 makes 1.
  static CBlockFileSystem* create(CStream* indexStream, CStream* dataStream, uint16_t blockSize,
                                  uint16_t blockCount);
  // Reads an existing index; an index that is refused gives the empty store. Owns
  // both streams; null only when memory runs out.
  static CBlockFileSystem* open(CStream* indexStream, CStream* dataStream);
  ~CBlockFileSystem() override;

  CDirectory* newDirectory(CDirectory* parent, const char* name) override;
  CFileEntry* newFile(CDirectory* directory, const char* name, uint32_t size) override;
  // The tree is the store's only directory: these change nothing but the flag.
  bool renameDirectory(const char* from, const char* to) override;
  bool renameFile(const char* from, const char* to) override;
  bool removeDirectory(const char* path) override;
  bool removeFile(const char* path) override;

  // Puts a new index in place; false when the store was refused, a file holds a
  // write that fell short (hasWriteFault), a file has no first block or the index (or the block file's
  // bytes) could not be written, the last index then standing.
  bool flush();

  uint16_t blockSize() const { return mBlockSize; }
  uint16_t blockCount() const { return mBlockCount; }
  uint16_t freeHead() const { return mFreeHead; }
  // The blocks freed since the last flush, free again after the next one.
  uint16_t freedHead() const { return mFreedHead; }
  // True for a block that a file's chain held when the index was last written.
  bool isCommitted(uint16_t block) const { return block < mBlockCount && mCommitted && mCommitted[block]; }
  // The block after `block` in its chain; 0xFFFF at the end or outside the table.
  uint16_t link(uint16_t block) const { return block < mBlockCount ? mChainTable[block] : kNoBlock; }
  bool isDirty() const { return mDirty; }
  // Some file holds a write that fell short (CBlockFileEntry::hasWriteFault); only
  // truncating and rewriting that file, or removing it, clears its mark.
  bool hasWriteFault() const;
  void markDirty() { mDirty = true; }
  // True for the empty store an unreadable index gives.
  bool isRefused() const { return mBlockSize == 0; }
  CStream* dataStream() const { return mDataStream; }
  CStream* indexStream() const { return mIndexStream; }

  // The block n links after `block`; 0xFFFF where the chain ends, unless `extend`
  // links in new blocks there (0xFFFF when none can be had).
  uint16_t walkChain(uint16_t block, uint32_t n, bool extend);
  // A free block as a chain of one; 0xFFFF when none can be had.
  uint16_t allocateBlock();
  // Puts the chain from `block` in front of the freed chain, which the next flush
  // returns to the free chain.
  void freeChain(uint16_t block);
  // Frees every block after `block` and ends the chain there.
  void truncateChain(uint16_t block);

  // Checks every invariant, including that the chains cover every block; false with
  // a one-line reason otherwise.
  bool verify(CString* reason) const;
  // Checks what the chains hold against what the files claim: each file's size fits
  // its chain and the block file holds every byte of every file. This is damage
  // that opening lets through (reads of such a file stop early); false with a
  // one-line reason.
  bool verifyFiles(CString* reason) const;

  // Positions the block file at `offset` for a read (false when the file is shorter)
  // or for a write (a shorter file is padded with zeros up to it).
  bool positionData(uint32_t offset, bool forWrite);
  // The `index`-th block of the file, `block`, which the last index names, is
  // replaced by a free block holding the same bytes; that block, or 0xFFFF when no
  // block can be had or the bytes cannot be copied (nothing changes then).
  uint16_t moveCommittedBlock(CBlockFileEntry* file, uint32_t index, uint16_t block);

 private:
  CBlockFileSystem(CStream* indexStream, CStream* dataStream);
  bool readIndex(CInputStream& in, CString& reason);
  bool readEntries(CInputStream& in, CDirectory* directory, int depth, CString& reason);
  bool checkChains(bool requireCover, CString& reason) const;
  void refuse();
  // Marks the blocks of every file's chain as named by the index on disk; false when
  // no marks can be had. The second takes marks of blockCount bytes (or null for none).
  bool markCommitted();
  void markCommitted(uint8_t* marks);

  CStream* mIndexStream;
  CStream* mDataStream;
  uint16_t mBlockSize = 0;
  uint16_t mBlockCount = 0;
  uint16_t* mChainTable = nullptr;
  uint16_t mFreeHead = kNoBlock;
  // Freed since the last flush: a chain from mFreedHead to mFreedTail.
  uint16_t mFreedHead = kNoBlock;
  uint16_t mFreedTail = kNoBlock;
  // One byte per block (null while none is committed).
  uint8_t* mCommitted = nullptr;
  bool mDirty = false;
};
