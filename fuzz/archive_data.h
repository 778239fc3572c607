// An archive of the built program folder, read into memory once and opened as
// start-up opens it, for the targets that read the game's real files.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/archive_file_system.h"
#include "core/stream.h"

#ifndef VELDMARIS_PROGRAM_FOLDER
#error "VELDMARIS_PROGRAM_FOLDER names the built program folder"
#endif

// A new archive of that name, the caller's; the run aborts without it.
inline CArchiveFileSystem* programArchive(const char* name) {
  std::string path = std::string(VELDMARIS_PROGRAM_FOLDER) + "/" + name;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) std::abort();
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
  std::fclose(file);
  auto* archive = new CArchiveFileSystem(new CMemoryStream(bytes.data(), uint32_t(bytes.size())));
  CDirectory* root = archive->root();
  if (!root || (root->files().getCount() == 0 && root->subdirectories().getCount() == 0)) std::abort();
  return archive;
}
