// Mounts arbitrary bytes as an archive, alone and as two copies in an overlay, and
// reads every file through the overlay the way the loaders do: the size, a block of
// size + 1 filled by readIntoBlock, then seeks, short reads and readBlock. Every
// byte delivered must be the archive's own byte at the entry's data offset, and
// every position must be where the seek put it. The ".dat" files of the overlay are
// then loaded as description documents. Throughout, every lookup by name must give
// the first entry of that name in list order.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "core/archive_file_system.h"
#include "core/description_registry.h"
#include "core/log.h"
#include "core/memory_block.h"

namespace {

void quiet(const char*) {}

const uint8_t* gInput;
uint32_t gInputSize;

// The archive's bytes of a file, straight from the input.
const uint8_t* expectedBytes(CFileEntry* file) {
  auto* overlayEntry = dynamic_cast<COverlayFileEntry*>(file);
  auto* entry = dynamic_cast<CArchiveFileEntry*>(overlayEntry ? overlayEntry->target() : file);
  if (!entry) std::abort();
  if (entry->dataOffset() > gInputSize || entry->size() > gInputSize - entry->dataOffset()) std::abort();
  return gInput + entry->dataOffset();
}

// Where a seek must land: clamped to 0 .. 2^32 - 1; an unknown whence stays put.
uint32_t modelSeek(uint32_t position, uint32_t size, int32_t offset, int whence) {
  int64_t base = whence == 0 ? 0 : whence == 1 ? int64_t(position) : whence == 2 ? int64_t(size) : -1;
  if (base < 0) return position;
  int64_t target = base + offset;
  return target < 0 ? 0 : target > 0xFFFFFFFFll ? 0xFFFFFFFFu : uint32_t(target);
}

void readChecked(CInputStream& in, const uint8_t* expected, uint32_t size, uint32_t position, uint32_t length) {
  uint8_t buffer[64];
  if (length > sizeof buffer) length = sizeof buffer;
  uint32_t left = position < size ? size - position : 0;
  uint32_t want = length < left ? length : left;
  if (in.read(buffer, length) != want) std::abort();
  if (want && std::memcmp(buffer, expected + position, want) != 0) std::abort();
  if (in.getPosition() != position + want) std::abort();
}

struct Seek {
  int whence;
  int32_t offset;
};

void readFile(CFileEntry* file) {
  CInputStream* in = file->openRead();
  if (!in) std::abort();
  const uint8_t* expected = expectedBytes(file);
  uint32_t size = file->size();
  if (in->getSize() != size || in->getPosition() != 0) std::abort();

  // As a description is loaded: one block one byte larger than the file.
  CMemoryBlock* block = gMovableMemory->newBlock(size + 1);
  if (!block) std::abort();
  if (in->readIntoBlock(block, 0, size) != size) std::abort();
  if (size && std::memcmp(block->getData(), expected, size) != 0) std::abort();
  if (in->readIntoBlock(block, 0, 1) != 0 || in->getPosition() != size) std::abort();  // at the end
  in->rewind();
  // readBlock fills the block from the position, stopping at the window's end.
  std::memset(block->getData(), 0, size + 1);
  if (in->readBlock(block) != size) std::abort();
  if (size && std::memcmp(block->getData(), expected, size) != 0) std::abort();
  in->seek(int32_t(size / 2), CStreamBase::kFromStart);
  if (in->readIntoBlock(block, size + 1, 4) != 0 || in->getPosition() != size / 2) std::abort();
  uint32_t tail = size - size / 2;
  if (in->readIntoBlock(block, 1, 0xFFFFFFFFu) != tail) std::abort();
  if (tail && std::memcmp(block->getData() + 1, expected + size / 2, tail) != 0) std::abort();
  block->release();

  // Seeks of every kind, each followed by a short read where it landed.
  const Seek seeks[] = {{2, -1},        {0, 0},         {1, 3},         {2, -7},       {1, -2},
                        {0, int32_t(size / 3)}, {2, 5}, {1, -0x7FFFFFFF - 1}, {2, 0x7FFFFFFF},
                        {0, -9},        {7, 1},         {1, 1}};
  uint32_t position = in->getPosition();
  for (const Seek& s : seeks) {
    position = modelSeek(position, size, s.offset, s.whence);
    in->seek(s.offset, s.whence);
    if (in->getPosition() != position) std::abort();
    readChecked(*in, expected, size, position, 5);
    position = in->getPosition();
  }
  delete in;
}

// Every file of the tree read as above. Returns how many files have a path of names
// only: an unnamed file or directory matches nothing, so the overlay cannot merge it.
int readTree(CDirectory* directory, int depth, bool named = true) {
  if (depth > kMaxDirectoryDepth) std::abort();
  int count = 0;
  for (int i = 0; i < directory->files().getCount(); ++i) {
    CFileEntry* file = directory->files().at(i);
    readFile(file);
    if (named && file->name().c_str()) ++count;
  }
  for (int i = 0; i < directory->subdirectories().getCount(); ++i) {
    CDirectory* child = directory->subdirectories().at(i);
    count += readTree(child, depth + 1, named && child->name().c_str());
  }
  return count;
}

// The name index answers as a walk of the lists does: the first entry of each name.
template <class T>
void firstOfEachName(const CPtrList<T>& list, T* (*lookup)(CDirectory*, const char*), CDirectory* directory) {
  std::unordered_map<std::string, T*> first;
  for (int i = 0; i < list.getCount(); ++i)
    if (const char* name = list.at(i)->name().c_str()) first.emplace(name, list.at(i));
  for (const auto& [name, entry] : first)
    if (lookup(directory, name.c_str()) != entry) std::abort();
}

void namesAgree(CDirectory* directory) {
  firstOfEachName<CFileEntry>(
      directory->files(), [](CDirectory* d, const char* name) { return d->fileNamed(name); }, directory);
  firstOfEachName<CDirectory>(
      directory->subdirectories(), [](CDirectory* d, const char* name) { return d->subdirectoryNamed(name); },
      directory);
  for (int i = 0; i < directory->subdirectories().getCount(); ++i) namesAgree(directory->subdirectories().at(i));
}

CHostMovableMemory gMemory;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setLogSink(quiet);
  gInput = data;
  gInputSize = uint32_t(size);
  auto* first = new CArchiveFileSystem(new CMemoryStream(data, uint32_t(size)));
  auto* second = new CArchiveFileSystem(new CMemoryStream(data, uint32_t(size)));
  int named = readTree(first->root(), 0);
  namesAgree(first->root());
  CFileEntry* found = first->root()->findFile("a/b", true);
  if (found && found->copyTo(first->root(), "copy")) std::abort();  // read-only
  first->root()->makeFile("made/new", 0);
  if (first->root()->files().getCount() != second->root()->files().getCount() ||
      first->root()->subdirectories().getCount() != second->root()->subdirectories().getCount())
    std::abort();

  // Two copies merge into one tree: a file with a path of names is there once,
  // whichever copy it stands for.
  COverlayFileSystem overlay;
  overlay.lockUpdates();
  overlay.mount(first);
  overlay.mount(second);
  overlay.unlockUpdates();
  if (overlay.rebuildCount() != 1) std::abort();
  if (readTree(overlay.root(), 0) != named) std::abort();
  namesAgree(overlay.root());
  {
    CDescriptionRegistry registry;
    registry.loadFiles(overlay.root());
    for (int i = 0; i < registry.getDocumentCount(); ++i) {
      const CDescriptionDocument* document = registry.documentAt(i);
      if (document->parsedLength() > document->textLength()) std::abort();
    }
  }
  overlay.unmount(first);
  if (readTree(overlay.root(), 0) != named) std::abort();
  namesAgree(overlay.root());
  overlay.unmountAll();
  if (overlay.root()->files().getCount() || overlay.root()->subdirectories().getCount()) std::abort();
  delete first;
  delete second;
  if (gMemory.getBlockCount() != 0) std::abort();
  return 0;
}
