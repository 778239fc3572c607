// Feeds arbitrary bytes to the game as one of its text data files: the input's
// first line names the file (a name the game does not read picks one of its files
// by the name's bytes), the rest stands in for that file, and every other file is
// the real one from Data.wad. The game data is then read in the game's own order
// as the game manager's construction does, followed by what a new game reads
// (areas, random strings and features of the AI, rumours, obelisks) and the new
// game itself, and all of it is freed again.
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ai/ai_vocabulary.h"
#include "archive_data.h"
#include "core/file_system.h"
#include "core/log.h"
#include "core/memory_block.h"
#include "core/ptr_list.h"
#include "core/service_bus.h"
#include "game/game_manager.h"
#include "rules/ui_requests.h"

namespace {

void quiet(const char*) {}

// The data files by path below the archive's root, and the one the input replaces.
struct CDataFiles {
  std::map<std::string, std::string> files;
  std::vector<std::string> names;
  std::string replaced;
  std::string input;

  const std::string* find(const char* name) const {
    if (replaced == name) return &input;
    auto found = files.find(name);
    if (found != files.end()) return &found->second;
    // A name without a folder is looked for in every folder, as the UI service does.
    if (std::strchr(name, '/')) return nullptr;
    for (const std::string& path : names) {
      size_t slash = path.rfind('/');
      if (path.compare(slash == std::string::npos ? 0 : slash + 1, std::string::npos, name) == 0)
        return find(path.c_str());
    }
    return nullptr;
  }
};

CDataFiles& dataFiles() {
  static CDataFiles* loaded = [] {
    auto* data = new CDataFiles;
    std::unique_ptr<CArchiveFileSystem> archive(programArchive("Data.wad"));
    CPtrList<CFileEntry> entries;
    archive->root()->collectFiles("*", entries, true);
    for (int i = 0; i < entries.getCount(); ++i) {
      CString path;
      entries.at(i)->fullPath(path);
      const char* name = path.c_str() ? path.c_str() : "";
      while (*name == '/') ++name;
      CInputStream* in = entries.at(i)->openRead();
      if (!in) std::abort();
      std::string bytes(in->getSize(), '\0');
      if (!bytes.empty() && in->read(bytes.data(), uint32_t(bytes.size())) != bytes.size()) std::abort();
      delete in;
      data->files[name] = bytes;
      data->names.push_back(name);
    }
    if (data->names.empty()) std::abort();
    return data;
  }();
  return *loaded;
}

// The UI service's file reading, answered from the data files.
class CReadFile final : public CUIReadFileRequest {
 public:
  ~CReadFile() override { release(); }
  const char** fileName() override { return &mName; }
  uint8_t* ownsData() override { return &mOwns; }
  const uint8_t* data() override { return mData; }
  uint32_t size() override { return mSize; }
  bool execute() override {
    release();
    const std::string* bytes = mName ? dataFiles().find(mName) : nullptr;
    if (!bytes) return false;
    mSize = uint32_t(bytes->size());
    mData = new uint8_t[bytes->size() + 1];
    std::memcpy(mData, bytes->data(), bytes->size());
    return true;
  }

 private:
  void release() {
    if (mOwns) delete[] mData;
    mData = nullptr;
    mSize = 0;
  }
  const char* mName = nullptr;
  uint8_t mOwns = 1;
  uint8_t* mData = nullptr;
  uint32_t mSize = 0;
};

class CReadFileFactory : public CRequestFactory {
 public:
  CReadFileFactory() : CRequestFactory(CUIReadFileRequest::kType) {}
  CBusRequest* create() override { return new CReadFile; }
};

class CFilesService : public CService {
 public:
  CFilesService() : CService("UIService") { addRequestFactory(new CReadFileFactory); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setLogSink(quiet);
  static CHostMovableMemory* memory = new CHostMovableMemory;
  static CServiceBus* bus = new CServiceBus;
  static CFilesService* files = new CFilesService;
  (void)memory, (void)bus, (void)files;
  CDataFiles& all = dataFiles();
  const char* bytes = reinterpret_cast<const char*>(data);
  const char* end = static_cast<const char*>(std::memchr(bytes, '\n', size));
  size_t line = end ? size_t(end - bytes) : size;
  std::string name(bytes, line);
  if (!all.files.count(name)) {
    uint32_t pick = 0;
    for (char c : name) pick = pick * 31 + uint8_t(c);
    name = all.names[pick % all.names.size()];
  }
  all.replaced = name;
  all.input.assign(bytes + (end ? line + 1 : size), size - (end ? line + 1 : size));

  installAIVocabulary();
  auto* manager = new CGameManager;
  if (gGameManager != manager) std::abort();
  manager->loadNewGameData();
  delete manager;
  removeAIVocabulary();
  all.replaced.clear();
  return 0;
}
