// A block store in memory, with its files read and written as byte strings.
#pragma once

#include <string>

#include "core/block_store.h"
#include "core/file_system.h"
#include "core/stream.h"

// A block store in memory.
class MemoryStore {
 public:
  MemoryStore() : mStore(CBlockFileSystem::create(new CMemoryStream, new CMemoryStream, 256, 1)) {}
  ~MemoryStore() { delete mStore; }

  CBlockFileSystem& store() { return *mStore; }
  CDirectory* root() { return mStore->root(); }
  bool has(const std::string& path) { return root()->findFile(path.c_str(), false) != nullptr; }
  // The file's bytes; "missing" when there is none.
  std::string read(const std::string& path) {
    CFileEntry* file = root()->findFile(path.c_str(), false);
    if (!file) return "missing";
    CInputStream* in = file->openRead();
    std::string bytes(file->size(), '\0');
    in->read(bytes.data(), uint32_t(bytes.size()));
    delete in;
    return bytes;
  }
  void write(const std::string& path, const std::string& bytes) {
    COutputStream* out = root()->makeFile(path.c_str(), 0)->openWrite(true);
    out->write(bytes.data(), uint32_t(bytes.size()));
    delete out;
  }

 private:
  CBlockFileSystem* mStore;
};
