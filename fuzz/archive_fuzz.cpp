// Mounts arbitrary bytes as an archive, alone and in an overlay with a second copy,
// and reads every file: the reader must stay inside the bytes, and every entry it
// keeps must deliver exactly its recorded size.
#include <cstdint>
#include <cstdlib>

#include "core/archive_file_system.h"
#include "core/log.h"

namespace {

void quiet(const char*) {}

uint32_t readAll(CDirectory* directory, int depth) {
  if (depth > kMaxDirectoryDepth) std::abort();
  uint32_t total = 0;
  for (int i = 0; i < directory->files().getCount(); ++i) {
    CFileEntry* file = directory->files().at(i);
    CInputStream* in = file->openRead();
    if (!in) std::abort();
    char chunk[256];
    uint32_t got, sum = 0;
    while ((got = in->read(chunk, sizeof chunk)) > 0) sum += got;
    delete in;
    if (sum != file->size()) std::abort();
    total += sum;
  }
  for (int i = 0; i < directory->subdirectories().getCount(); ++i)
    total += readAll(directory->subdirectories().at(i), depth + 1);
  return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setLogSink(quiet);
  auto* first = new CArchiveFileSystem(new CMemoryStream(data, uint32_t(size)));
  auto* second = new CArchiveFileSystem(new CMemoryStream(data, uint32_t(size)));
  if (readAll(first->root(), 0) > size) std::abort();
  CFileEntry* found = first->root()->findFile("a/b", true);
  if (found && found->copyTo(first->root(), "copy")) std::abort();  // read-only

  COverlayFileSystem overlay;
  overlay.lockUpdates();
  overlay.mount(first);
  overlay.mount(second);
  overlay.unlockUpdates();
  readAll(overlay.root(), 0);
  overlay.unmount(first);
  readAll(overlay.root(), 0);
  overlay.unmountAll();
  delete first;
  delete second;
  return 0;
}
