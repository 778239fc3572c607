// Opens a block store from arbitrary bytes (u16 index length, the index, then the
// block file), then reads, writes, truncates, makes and removes files, flushes and
// opens the flushed index again. A store that opened must keep every chain rule
// through all of it, and what it writes must open again.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/block_store.h"
#include "core/log.h"

namespace {

void quiet(const char*) {}

// A block file that refuses to grow past 1 MiB, so huge block numbers cost nothing.
class CCappedStream : public CMemoryStream {
 public:
  using CMemoryStream::CMemoryStream;
  uint32_t write(const void* buffer, uint32_t length) override {
    if (getPosition() > kCap || length > kCap - getPosition()) return 0;
    return CMemoryStream::write(buffer, length);
  }

 private:
  static constexpr uint32_t kCap = 1u << 20;
};

void readAll(CDirectory* directory) {
  for (int i = 0; i < directory->files().getCount(); ++i) {
    CFileEntry* file = directory->files().at(i);
    CInputStream* in = file->openRead();
    char chunk[512];
    uint32_t sum = 0, got;
    while ((got = in->read(chunk, sizeof chunk)) > 0) sum += got;
    delete in;
    if (sum > file->size()) std::abort();
  }
  for (int i = 0; i < directory->subdirectories().getCount(); ++i) readAll(directory->subdirectories().at(i));
}

void mustHold(CBlockFileSystem* store) {
  CString reason;
  // Blocks lost by the input stay lost; every other rule must hold.
  if (!store->verify(&reason) && !std::strstr(reason.c_str(), "lies in no chain")) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setLogSink(quiet);
  if (size < 2) return 0;
  uint32_t indexSize = uint32_t(data[0]) | (uint32_t(data[1]) << 8);
  if (indexSize > size - 2) indexSize = uint32_t(size - 2);
  const uint8_t* indexBytes = data + 2;
  const uint8_t* blockBytes = indexBytes + indexSize;
  uint32_t blockSize = uint32_t(size - 2 - indexSize);

  auto* index = new CMemoryStream(indexBytes, indexSize);
  CBlockFileSystem* store = CBlockFileSystem::open(index, new CCappedStream(blockBytes, blockSize));
  if (store->isRefused()) {
    if (store->root()->makeFile("x", 0) || store->flush()) std::abort();
    delete store;
    return 0;
  }
  mustHold(store);
  readAll(store->root());

  // Work through the stream operations on the first few files.
  CPtrList<CFileEntry> files;
  store->root()->collectFiles(nullptr, files, true);
  for (int i = 0; i < files.getCount() && i < 4; ++i) {
    CStream* stream = files.at(i)->openReadWrite(i == 3);
    char buffer[700] = {};
    stream->read(buffer, sizeof buffer);
    stream->write("written", 7);
    stream->seek(int32_t(i * 300), CStreamBase::kFromStart);
    stream->write(buffer, 300);
    if (i == 1) stream->flush();
    delete stream;
  }
  mustHold(store);
  if (files.getCount() > 0) files.at(0)->remove();
  CFileEntry* made = store->root()->makeFile("Fuzz/new", 0);
  if (made) {
    COutputStream* out = made->openWrite(true);
    out->write(data, uint32_t(size < 2000 ? size : 2000));
    delete out;
  }
  mustHold(store);
  readAll(store->root());
  if (!store->flush()) std::abort();

  // What was flushed opens again, to the same table.
  auto* again = CBlockFileSystem::open(new CMemoryStream(index->data(), index->getSize()), new CMemoryStream);
  if (again->isRefused() || again->blockCount() != store->blockCount() || again->freeHead() != store->freeHead())
    std::abort();
  mustHold(again);
  delete again;
  delete store;
  return 0;
}
