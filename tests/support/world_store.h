// An empty World store ("World.idx" and "World.img", blocks of 256 bytes) in a
// folder, so the program can start there.
#pragma once

#include <string>

#include "core/block_store.h"
#include "core/native_file_system.h"

inline bool writeEmptyWorldStore(const std::string& folder) {
  CNativeFileSystem files(folder.c_str());
  CFileEntry* index = files.root()->makeFile("World.idx", 0);
  CFileEntry* blocks = files.root()->makeFile("World.img", 0);
  if (!index || !blocks) return false;
  CBlockFileSystem* store = CBlockFileSystem::create(index->openReadWrite(true), blocks->openReadWrite(true), 256, 1);
  if (!store) return false;
  bool written = store->flush();
  delete store;
  return written;
}
