// A program folder's data as start-up reads it: every archive but the splash one
// mounted in one overlay, the descriptions of the archives and then of the folder,
// the preferences applied, the graphics sets made, and the World store read whole
// into memory, so that a test never writes the folder. Also a store's file read
// back as bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/archive_file_system.h"
#include "core/block_store.h"
#include "core/description_registry.h"
#include "core/file_system.h"
#include "core/ptr_list.h"
#include "core/settings.h"
#include "core/stream.h"
#include "media/graphics.h"

// A file of the folder read whole into memory; null when it is missing or short.
inline CMemoryStream* readWhole(CDirectory* root, const char* name) {
  CFileEntry* file = root->findFile(name, false);
  CInputStream* in = file ? file->openRead() : nullptr;
  if (!in) return nullptr;
  std::vector<uint8_t> bytes(in->getSize());
  uint32_t got = bytes.empty() ? 0 : in->read(bytes.data(), uint32_t(bytes.size()));
  delete in;
  if (got != bytes.size()) return nullptr;
  return new CMemoryStream(bytes.data(), uint32_t(bytes.size()));
}

// The bytes of a file below `root` (null for none); empty when it is missing.
inline std::string storedBytes(CDirectory* root, const char* path) {
  CFileEntry* file = root ? root->findFile(path, false) : nullptr;
  std::unique_ptr<CInputStream> in(file ? file->openRead() : nullptr);
  if (!in) return "";
  std::string bytes(in->getSize(), '\0');
  uint32_t got = bytes.empty() ? 0 : in->read(bytes.data(), uint32_t(bytes.size()));
  bytes.resize(got);
  return bytes;
}

// The World store of the folder, read whole into memory; null when a file is
// missing or the store is refused.
inline CBlockFileSystem* readWorldStore(CDirectory* root) {
  CMemoryStream* index = readWhole(root, "World.idx");
  CMemoryStream* blocks = index ? readWhole(root, "World.img") : nullptr;
  if (!blocks) {
    delete index;
    return nullptr;
  }
  return CBlockFileSystem::open(index, blocks);
}

// Every "*.wad" below the folder but "Splash.wad", mounted in one update; `mounted`
// keeps the archives, which must outlive the overlay's use of them. The names of
// the archives mounted, in order.
inline std::vector<std::string> mountArchives(CDirectory* root, COverlayFileSystem& archives,
                                              std::vector<std::unique_ptr<CArchiveFileSystem>>& mounted) {
  std::vector<std::string> names;
  CPtrList<CFileEntry> packed;
  root->collectFiles("*.wad", packed, true);
  archives.lockUpdates();
  for (int i = 0; i < packed.getCount(); ++i) {
    if (std::strcmp(packed.at(i)->name().c_str(), "Splash.wad") == 0) continue;
    names.push_back(packed.at(i)->name().c_str());
    mounted.push_back(std::make_unique<CArchiveFileSystem>(packed.at(i)->openRead()));
    archives.mount(mounted.back().get());
  }
  archives.unlockUpdates();
  return names;
}

// The archives' descriptions, then the folder's own, which come after them.
inline void loadProgramDescriptions(CDescriptionRegistry& descriptions, CDirectory* archives, CDirectory* folder) {
  descriptions.loadFiles(archives);
  descriptions.loadFiles(folder);
  descriptions.finishLoading();
}

// The "Preferences" entries, with "System" off unless one of them turns it on.
inline void applyPreferences(const CDescriptionRegistry& descriptions, CSettings& settings) {
  settings.setBoolean("System", false);
  CPtrList<CDescriptionNode> preferences;
  descriptions.collectNodes(preferences, "Preferences", false);
  for (int i = 0; i < preferences.getCount(); ++i) settings.loadPreferences(preferences.at(i));
}

// The graphics sets of every "Graphics" node, their files below `folder`, as
// start-up makes them from the archive overlay. The models take their heights from
// their pictures, so this comes before the World service is made.
inline void loadGraphicsSets(const CDescriptionRegistry& descriptions, CGraphicsRegistry& graphics,
                             CDirectory* folder) {
  CPtrList<CDescriptionNode> sets;
  descriptions.collectNodes(sets, "Graphics", false);
  for (int i = 0; i < sets.getCount(); ++i) graphics.loadSets(*sets.at(i), folder);
}
