// A differential target for the block store. The input is
//   u16 n, n bytes of index (with n = 0 a new store is made, of block size 1 + the
//   first operation byte), u16 m, m bytes of block file, then operations.
// A plain model keeps each file's size and the bytes known to be in it: at the
// start those the input's chains reach, then every byte written. The operations
// seek, write, read and cut through one stream at a time, truncate, make, rename
// and remove files and folders, copy, and flush the store and open it again from
// the index it wrote and the very block file it wrote to. After each step a file
// reads back every known byte, and stops short only at a byte the model does not
// know; the chains keep every rule and lose no block that was not lost at the start;
// and a lookup by name gives the first entry of that name in list order.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/block_store.h"
#include "core/log.h"

// The model's own loops would only slow the fuzzer down with comparisons to learn
// from; the engine code they check is what guides it.
#define MODEL_CODE __attribute__((no_sanitize("coverage")))

namespace {

void quiet(const char*) {}

// A file under the store. Writes stop at 1 MiB, so huge block numbers cost nothing;
// a device file seeks past its end, a memory one stops at it (the store pads the
// gap); flush cuts the file at the position, as a device file does. The bytes are
// handed to `sink` when the store deletes it.
class CFile : public CStream {
 public:
  static constexpr uint32_t kCap = 1u << 20;

  CFile(const uint8_t* bytes, size_t size, bool seekPastEnd)
      : mBytes(bytes, bytes + size), mSeekPastEnd(seekPastEnd) {}
  ~CFile() override {
    if (mSink) *mSink = mBytes;
  }

  void seek(int32_t offset, int whence) override {
    int64_t base = whence == kFromStart ? 0 : whence == kFromPosition ? int64_t(mPosition) : int64_t(mBytes.size());
    int64_t target = base + offset;
    if (target < 0) target = 0;
    if (target > 0xFFFFFFFFll) target = 0xFFFFFFFFll;
    if (!mSeekPastEnd && target > int64_t(mBytes.size())) target = int64_t(mBytes.size());
    mPosition = uint32_t(target);
  }
  uint32_t getSize() override { return uint32_t(mBytes.size()); }
  uint32_t getPosition() override { return mPosition; }
  uint32_t read(void* buffer, uint32_t length) override {
    uint32_t left = mPosition < mBytes.size() ? uint32_t(mBytes.size()) - mPosition : 0;
    if (length > left) length = left;
    if (length) std::memcpy(buffer, mBytes.data() + mPosition, length);
    mPosition += length;
    return length;
  }
  uint32_t write(const void* buffer, uint32_t length) override {
    uint32_t room = mPosition < kCap ? kCap - mPosition : 0;
    if (length > room) length = room;
    if (!length) return 0;
    if (mPosition + length > mBytes.size()) mBytes.resize(mPosition + length);
    std::memcpy(mBytes.data() + mPosition, buffer, length);
    mPosition += length;
    return length;
  }
  void flush() override {
    if (mPosition < mBytes.size()) mBytes.resize(mPosition);
  }

  const std::vector<uint8_t>& bytes() const { return mBytes; }
  void keepIn(std::vector<uint8_t>* sink) { mSink = sink; }

 private:
  std::vector<uint8_t> mBytes;
  uint32_t mPosition = 0;
  bool mSeekPastEnd;
  std::vector<uint8_t>* mSink = nullptr;
};

class COperations {
 public:
  COperations(const uint8_t* data, size_t size) : mData(data), mLeft(size) {}
  bool empty() const { return mLeft == 0; }
  uint8_t byte() {
    if (!mLeft) return 0;
    --mLeft;
    return *mData++;
  }
  uint16_t u16() { return uint16_t(byte() | (byte() << 8)); }
  const uint8_t* take(size_t n, size_t& got) {
    got = n < mLeft ? n : mLeft;
    const uint8_t* at = mData;
    mData += got;
    mLeft -= got;
    return at;
  }

 private:
  const uint8_t* mData;
  size_t mLeft;
};

// ---- the model ----

// Bytes are known from the start up to at most kReach: the model does not follow a
// write that would reach past it (such a write is not made).
constexpr uint32_t kReach = CFile::kCap;

struct CModelFile {
  uint32_t size = 0;
  std::vector<int16_t> bytes;  // the byte, or -1 where it is not known; none past the end

  MODEL_CODE int value(uint32_t at) const { return at < bytes.size() ? bytes[at] : -1; }
  MODEL_CODE void set(uint32_t at, const uint8_t* values, uint32_t n) {
    if (at + n > bytes.size()) bytes.resize(at + n, -1);
    for (uint32_t i = 0; i < n; ++i) bytes[at + i] = values[i];
  }
  MODEL_CODE void cut(uint32_t at) {
    if (bytes.size() > at) bytes.resize(at);
    size = at;
  }
  // Where reading must get to at least: the first byte not known.
  MODEL_CODE uint32_t knownPrefix() const {
    uint32_t p = 0;
    while (p < bytes.size() && bytes[p] >= 0) ++p;
    return p;
  }
  MODEL_CODE bool allKnown(uint32_t from, uint32_t to) const {
    for (uint32_t p = from; p < to; ++p)
      if (value(p) < 0) return false;
    return true;
  }
};

using CModel = std::map<CFileEntry*, CModelFile>;

std::vector<CFileEntry*> filesOf(CBlockFileSystem* store) {
  CPtrList<CFileEntry> list;
  store->root()->collectFiles(nullptr, list, true);
  return std::vector<CFileEntry*>(list.items(), list.items() + list.getCount());
}

std::vector<CDirectory*> directoriesOf(CDirectory* directory) {
  std::vector<CDirectory*> out{directory};
  for (int i = 0; i < directory->subdirectories().getCount(); ++i) {
    std::vector<CDirectory*> below = directoriesOf(directory->subdirectories().at(i));
    out.insert(out.end(), below.begin(), below.end());
  }
  return out;
}

// The name index answers as a walk of the lists does: the first entry of each name.
template <class T>
MODEL_CODE void firstOfEachName(const CPtrList<T>& list, T* (*lookup)(CDirectory*, const char*),
                                CDirectory* directory) {
  std::unordered_map<std::string, T*> first;
  for (int i = 0; i < list.getCount(); ++i)
    if (const char* name = list.at(i)->name().c_str()) first.emplace(name, list.at(i));
  for (const auto& [name, entry] : first)
    if (lookup(directory, name.c_str()) != entry) std::abort();
}

MODEL_CODE void namesAgree(CDirectory* directory) {
  firstOfEachName<CFileEntry>(
      directory->files(), [](CDirectory* d, const char* name) { return d->fileNamed(name); }, directory);
  firstOfEachName<CDirectory>(
      directory->subdirectories(), [](CDirectory* d, const char* name) { return d->subdirectoryNamed(name); },
      directory);
  for (int i = 0; i < directory->subdirectories().getCount(); ++i) namesAgree(directory->subdirectories().at(i));
}

// Every rule but the cover: blocks lost by the input stay lost.
void chainsHold(CBlockFileSystem* store) {
  CString reason;
  if (!store->verify(&reason) && !std::strstr(reason.c_str(), "lies in no chain")) std::abort();
}

// Blocks in no chain, once chainsHold has shown the chains disjoint and ending.
MODEL_CODE uint32_t lostBlocks(CBlockFileSystem* store) {
  uint32_t reached = 0;
  auto walk = [&](uint16_t block) {
    for (; block != CBlockFileSystem::kNoBlock; block = store->link(block))
      if (++reached > store->blockCount()) std::abort();
  };
  for (CFileEntry* file : filesOf(store)) walk(static_cast<CBlockFileEntry*>(file)->firstBlock());
  walk(store->freeHead());
  walk(store->freedHead());
  return store->blockCount() - reached;
}

// No more blocks lost than at the start.
void mustHold(CBlockFileSystem* store, uint32_t lost) {
  chainsHold(store);
  if (lostBlocks(store) != lost) std::abort();
}

// What the input's chains reach of a file: bytes up to the first one that no block
// of the chain, or no byte of the block file, holds.
MODEL_CODE CModelFile initialContents(CBlockFileSystem* store, CBlockFileEntry* file,
                                     const std::vector<uint8_t>& blocks) {
  CModelFile model;
  model.size = file->size();
  uint32_t B = store->blockSize();
  uint16_t block = file->firstBlock();
  for (uint32_t p = 0; p < model.size && p < kReach; ++p) {
    if (p > 0 && p % B == 0) block = store->link(block);
    if (block == CBlockFileSystem::kNoBlock) break;
    uint64_t at = uint64_t(block) * B + p % B;
    if (at >= blocks.size()) break;
    model.set(p, &blocks[size_t(at)], 1);
  }
  return model;
}

// The whole file through a new stream, in odd chunks.
MODEL_CODE void checkFile(CFileEntry* file, const CModelFile& model) {
  if (file->size() != model.size) std::abort();
  CInputStream* in = file->openRead();
  if (!in) std::abort();
  uint8_t chunk[777];
  uint32_t at = 0, got;
  while ((got = in->read(chunk, sizeof chunk)) > 0) {
    if (got > sizeof chunk || got > model.size - at) std::abort();
    for (uint32_t i = 0; i < got; ++i) {
      int known = model.value(at + i);
      if (known >= 0 && chunk[i] != known) std::abort();
    }
    at += got;
  }
  if (at < model.knownPrefix() || in->getPosition() != at) std::abort();
  delete in;
}

// Every file is in the model with its size; with `whole`, every rule of the chains
// holds, the lookups by name agree with the lists and every file reads back, else
// only `touched` is read.
void check(CBlockFileSystem* store, const CModel& model, uint32_t lost, bool whole, CFileEntry* touched = nullptr) {
  if (whole) {
    mustHold(store, lost);
    namesAgree(store->root());
  }
  std::vector<CFileEntry*> files = filesOf(store);
  if (files.size() != model.size()) std::abort();
  for (CFileEntry* file : files) {
    auto found = model.find(file);
    if (found == model.end() || file->size() != found->second.size) std::abort();
    if (whole || file == touched) checkFile(file, found->second);
  }
}

// ---- operations ----

uint32_t gPattern = 0;

void pattern(uint8_t* out, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) out[i] = uint8_t((gPattern++ * 131u) >> 3);
}

// Where a seek of the block-file stream lands: clamped to 0 .. 2^32 - 1; an unknown
// whence gives 0.
uint32_t seekTarget(uint32_t position, uint32_t size, int32_t offset, int whence) {
  int64_t base = whence == 0 ? 0 : whence == 1 ? int64_t(position) : whence == 2 ? int64_t(size) : -1;
  if (base < 0) return 0;
  int64_t target = base + offset;
  return target < 0 ? 0 : target > 0xFFFFFFFFll ? 0xFFFFFFFFu : uint32_t(target);
}

// Seeks, writes, reads and cuts through one stream, each step checked against the model.
void session(CFileEntry* file, CModelFile& model, COperations& ops) {
  bool truncate = ops.byte() & 1;
  CStream* stream = file->openReadWrite(truncate);
  // A truncation with no block left to start again on leaves the file as it was.
  if (!stream && truncate && file->size() == model.size) return;
  if (!stream) std::abort();
  if (truncate) model.cut(0);
  if (file->size() != model.size) std::abort();
  uint32_t position = 0;
  static uint8_t buffer[4097];
  for (int step = 0; step < 16 && !ops.empty(); ++step) {
    uint8_t what = ops.byte() % 5;
    if (what == 4) break;
    if (what == 0) {
      int whence = ops.byte() % 4;
      int32_t offset = int16_t(ops.u16());
      position = seekTarget(position, model.size, offset, whence);
      stream->seek(offset, whence);
    } else if (what == 1) {
      uint32_t length = ops.u16() % sizeof buffer;
      if (position >= kReach || length > kReach - position) continue;
      pattern(buffer, length);
      uint32_t before = file->size();
      uint32_t done = stream->write(buffer, length);
      if (done > length) std::abort();
      uint32_t after = file->size();
      uint32_t end = position + done;
      // Without a block at the position nothing is written, and the size may or
      // may not reach out to the position.
      bool sizeRight = done ? after == (end > before ? end : before)
                            : after == before || (position > before && after == position);
      if (!sizeRight) std::abort();
      model.set(position, buffer, done);
      model.size = after;
      position = end;
    } else if (what == 2) {
      uint32_t length = ops.u16() % sizeof buffer;
      uint32_t left = position < model.size ? model.size - position : 0;
      uint32_t most = length < left ? length : left;
      uint32_t got = stream->read(buffer, length);
      if (got > most) std::abort();
      for (uint32_t i = 0; i < got; ++i) {
        int known = model.value(position + i);
        if (known >= 0 && known != buffer[i]) std::abort();
      }
      if (got < most && model.allKnown(position, position + most)) std::abort();
      position += got;
    } else {
      stream->flush();
      if (position <= model.size) model.cut(position);
    }
    if (stream->getPosition() != position || file->size() != model.size) std::abort();
  }
  delete stream;
}

struct CStoreUnderTest {
  CBlockFileSystem* store;
  CFile* index;
  CFile* blocks;
};

CStoreUnderTest openStore(const std::vector<uint8_t>& index, const std::vector<uint8_t>& blocks, bool seekPastEnd) {
  auto* indexFile = new CFile(index.data(), index.size(), true);
  auto* blockFile = new CFile(blocks.data(), blocks.size(), seekPastEnd);
  return {CBlockFileSystem::open(indexFile, blockFile), indexFile, blockFile};
}

// The store as it was flushed (or as deleting it wrote it), opened again: the same
// table, the same tree in the same order, and every file with the same model.
void reopen(CStoreUnderTest& current, CModel& model, bool seekPastEnd, std::vector<uint8_t>* index = nullptr,
            std::vector<uint8_t>* blocks = nullptr) {
  CBlockFileSystem* store = current.store;
  // A write that fell short (the blocks ran out) holds the last index until its file
  // is written anew: the flush must refuse, and the store stays as it is.
  if (store->hasWriteFault()) {
    if (store->flush()) std::abort();
    return;
  }
  // The index lists the blocks freed since the last flush first on the free chain.
  uint16_t blockSize = store->blockSize(), blockCount = store->blockCount(),
           freeHead = store->freedHead() != CBlockFileSystem::kNoBlock ? store->freedHead() : store->freeHead();
  std::vector<CFileEntry*> before = filesOf(store);
  std::vector<CString> names;
  for (CFileEntry* file : before) names.push_back(file->name());
  for (CDirectory* directory : directoriesOf(store->root())) names.push_back(directory->name());
  std::vector<CModelFile> contents;
  for (CFileEntry* file : before) contents.push_back(model[file]);

  CStoreUnderTest next;
  if (index) {
    // What the store writes when it is deleted.
    current.index->keepIn(index);
    current.blocks->keepIn(blocks);
    delete store;
    next = openStore(*index, *blocks, seekPastEnd);
  } else {
    if (!store->flush() || store->isDirty()) std::abort();
    next = openStore(current.index->bytes(), current.blocks->bytes(), seekPastEnd);
    delete store;
  }
  CBlockFileSystem* again = next.store;
  if (!again || again->isRefused() || again->blockSize() != blockSize || again->blockCount() != blockCount ||
      again->freeHead() != freeHead)
    std::abort();
  std::vector<CFileEntry*> after = filesOf(again);
  std::vector<CDirectory*> directories = directoriesOf(again->root());
  if (after.size() != before.size() || after.size() + directories.size() != names.size()) std::abort();
  model.clear();
  for (size_t i = 0; i < after.size(); ++i) {
    if (!after[i]->name().equals(names[i].c_str())) std::abort();
    model[after[i]] = contents[i];
  }
  for (size_t i = 0; i < directories.size(); ++i)
    if (!directories[i]->name().equals(names[after.size() + i].c_str())) std::abort();
  current = next;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setLogSink(quiet);
  COperations input(data, size);
  size_t indexSize, blockSize;
  const uint8_t* indexBytes = input.take(input.u16(), indexSize);
  const uint8_t* blockBytes = input.take(input.u16(), blockSize);
  bool seekPastEnd = input.byte() & 1;
  std::vector<uint8_t> blocks(blockBytes, blockBytes + blockSize);

  CStoreUnderTest current;
  current.index = new CFile(indexBytes, indexSize, true);
  current.blocks = new CFile(blockBytes, blockSize, seekPastEnd);
  if (indexSize == 0) {
    current.store = CBlockFileSystem::create(current.index, current.blocks, uint16_t(1 + input.byte()), 1);
  } else {
    current.store = CBlockFileSystem::open(current.index, current.blocks);
  }
  if (!current.store) std::abort();
  if (current.store->isRefused()) {
    if (current.store->root()->makeFile("x", 0) || current.store->flush()) std::abort();
    delete current.store;
    return 0;
  }

  CModel model;
  for (CFileEntry* file : filesOf(current.store))
    model[file] = initialContents(current.store, static_cast<CBlockFileEntry*>(file), blocks);
  chainsHold(current.store);
  uint32_t lost = lostBlocks(current.store);
  check(current.store, model, lost, true);

  uint32_t names = 0;
  for (int step = 0; step < 64 && !input.empty(); ++step) {
    std::vector<CFileEntry*> files = filesOf(current.store);
    CFileEntry* chosen = files.empty() ? nullptr : files[input.byte() % files.size()];
    uint8_t operation = input.byte() % 8;
    switch (operation) {
      case 0:
        if (chosen) session(chosen, model[chosen], input);
        break;
      case 1:
      case 2: {
        uint8_t b = input.byte();
        CString path;
        if (b & 0x80) path.format("D%u/", b % 3u);
        path.append("f");
        path.appendChar(char('a' + (b & 15)));
        CFileEntry* made = current.store->root()->makeFile(path.c_str(), b & 0x40 ? input.u16() : 0);
        if (made && !model.count(made)) model[made].size = made->size();
        break;
      }
      case 3:
        if (chosen) {
          if (!chosen->remove()) std::abort();
          model.erase(chosen);
        }
        break;
      case 4: {
        // A file or a folder takes a new name.
        std::vector<CDirectory*> directories = directoriesOf(current.store->root());
        CDirectory* folder = directories[input.byte() % directories.size()];
        CString name;
        name.format("r%u", names++);
        if (folder != current.store->root()) {
          if (!folder->rename(name.c_str()) || !folder->name().equals(name.c_str())) std::abort();
        } else if (chosen) {
          if (!chosen->rename(name.c_str()) || !chosen->name().equals(name.c_str())) std::abort();
        }
        break;
      }
      case 5: {
        std::vector<CDirectory*> directories = directoriesOf(current.store->root());
        CDirectory* gone = directories[input.byte() % directories.size()];
        CPtrList<CFileEntry> below;
        gone->collectFiles(nullptr, below, true);
        bool isRoot = gone == current.store->root();
        if (gone->remove() == isRoot) std::abort();
        for (int i = 0; i < below.getCount(); ++i) model.erase(below.at(i));
        break;
      }
      case 6:
        reopen(current, model, seekPastEnd);
        break;
      case 7:
        // A copy of a file the model knows whole.
        if (chosen && model[chosen].allKnown(0, model[chosen].size)) {
          CString name;
          name.format("c%u", names++);
          CFileEntry* copy = chosen->copyTo(current.store->root(), name.c_str());
          if (!copy) break;
          CModelFile& target = model[copy];
          target = model[chosen];
          // A copy that ran out of blocks is none: it leaves no file.
          if (copy->size() != target.size) std::abort();
        }
        break;
    }
    // The whole store is checked now and then and after each reopening.
    bool whole = step % 8 == 7 || operation == 6;
    check(current.store, model, lost, whole, model.count(chosen) ? chosen : nullptr);
  }

  // Deleting the store writes the index when it changed since the last flush.
  std::vector<uint8_t> finalIndex, finalBlocks;
  reopen(current, model, seekPastEnd, &finalIndex, &finalBlocks);
  check(current.store, model, lost, true);
  delete current.store;
  return 0;
}
