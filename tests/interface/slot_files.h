// Save slots and a hall of fame written into a folder the way the game writes them:
// a slot is a block store pair with "Void/SaveInfo" (name, "General", game ms), the
// hall of fame "Veldmaris.hsc" a u16 count and its entries.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/block_store.h"
#include "core/file_system.h"
#include "core/native_file_system.h"
#include "core/stream.h"
#include "core/strings.h"

namespace slot_files {

// The stream form of a CString.
inline std::string text(const std::string& s) {
  CString value(s.c_str());
  CMemoryStream out;
  value.write(out);
  std::string bytes(out.getSize(), '\0');
  out.rewind();
  out.read(bytes.data(), uint32_t(bytes.size()));
  return bytes;
}

inline std::string u16(uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; }
inline std::string u32(uint32_t v) { return u16(uint16_t(v)) + u16(uint16_t(v >> 16)); }

// A SaveInfo's bytes.
inline std::string saveInfo(const std::string& name, uint32_t ms) { return text(name) + text("General") + u32(ms); }

// A block store pair `slot`.idx/.img below `folder`, with SaveInfo holding `info`
// when it is given.
inline bool writeSlot(const std::string& folder, const char* slot, const std::string* info) {
  CNativeFileSystem files(folder.c_str());
  CDirectory* root = files.root();
  CFileEntry* index = root->makeFile((std::string(slot) + ".idx").c_str(), 0);
  CFileEntry* blocks = root->makeFile((std::string(slot) + ".img").c_str(), 0);
  if (!index || !blocks) return false;
  std::unique_ptr<CBlockFileSystem> store(
      CBlockFileSystem::create(index->openReadWrite(true), blocks->openReadWrite(true), 256, 1));
  if (!store) return false;
  if (info) {
    CFileEntry* file = store->root()->makeFile("Void/SaveInfo", 0);
    std::unique_ptr<COutputStream> out(file ? file->openWrite(true) : nullptr);
    if (!out || out->write(info->data(), uint32_t(info->size())) != info->size()) return false;
  }
  return store->flush();
}

struct Fame {
  std::string name, difficulty;
  uint32_t score;
  uint16_t hours;
};

inline std::string fameFile(uint16_t count, const std::vector<Fame>& entries) {
  std::string bytes = u16(count);
  for (const Fame& e : entries) bytes += text(e.name) + text(e.difficulty) + text("") + u32(e.score) + u16(e.hours);
  return bytes;
}

}  // namespace slot_files
