#include "interface/ui_file_requests.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/file_system.h"
#include "core/log.h"
#include "core/service_bus.h"
#include "core/stream.h"
#include "rules/ui_requests.h"
#include "world/area.h"
#include "world/game_interface.h"
#include "world/world_service.h"

namespace {

constexpr const char* kTemporarySuffix = ".new";
constexpr const char* kBackupSuffix = ".old";

bool isSaveFileName(const char* name) { return name && *name && isPlainName(name, '/') && !std::strchr(name, '\\'); }

// The folder a save of the area (null: "Void") is read from: the cache store's,
// else the World store's; in designer mode the World store's. Null in *folder when
// it was never written; false when there is no store or no such area.
bool readFolderOf(const CUniqueId& area, CDirectory** folder) {
  *folder = nullptr;
  std::string path = "Void";
  if (!area.equalsInt(0)) {
    CArea* found = gWorldService ? gWorldService->findArea(area) : nullptr;
    if (!found || !CArea::isValidName(found->name().c_str())) return false;
    path = std::string("Areas/") + found->name().c_str();
  }
  CGameInterface& ui = CGameInterface::current();
  CDirectory* world = ui.worldFolder();
  CDirectory* cache = ui.isDesignerMode() ? nullptr : ui.cacheFolder();
  if (!world && !cache) return false;
  if (cache) *folder = cache->findDirectory(path.c_str(), false);
  if (!*folder && world) *folder = world->findDirectory(path.c_str(), false);
  return true;
}

// The folder a save of the area is written to, made when needed: as the World
// writes its own files there.
CDirectory* writeFolderOf(const CUniqueId& area) {
  if (!gWorldService) return nullptr;
  if (area.equalsInt(0)) return gWorldService->saveFolder(true);
  CArea* found = gWorldService->findArea(area);
  return found ? found->folder(true) : nullptr;
}

// The area id starts as no area: with every bit of its random word set.
const CUniqueId kNoArea(0xFFFFFFFFu, 0);

class COpenFileReadRequest final : public CUIOpenFileReadRequest {
 public:
  ~COpenFileReadRequest() override { delete mStream; }
  CUniqueId* areaId() override { return &mArea; }
  const char** fileName() override { return &mName; }
  uint32_t read(void* buffer, uint32_t size) override { return mStream ? mStream->read(buffer, size) : 0; }
  bool execute() override {
    delete mStream;
    mStream = nullptr;
    if (!mName || mArea.equals(kNoArea)) return false;
    CDirectory* folder = nullptr;
    if (!readFolderOf(mArea, &folder)) return false;
    // A folder never written reads like a missing file.
    mStream = folder ? openSaveFileRead(folder, mName) : (isSaveFileName(mName) ? new CMemoryStream() : nullptr);
    return mStream != nullptr;
  }

 private:
  CUniqueId mArea = kNoArea;
  const char* mName = nullptr;
  CInputStream* mStream = nullptr;
};

class COpenFileWriteRequest final : public CUIOpenFileWriteRequest {
 public:
  ~COpenFileWriteRequest() override {
    if (mOpen && !mFile.commit()) logLine("%s was not saved", mName ? mName : "");
  }
  CUniqueId* areaId() override { return &mArea; }
  const char** fileName() override { return &mName; }
  uint32_t write(const void* buffer, uint32_t size) override { return mOpen ? mFile.write(buffer, size) : 0; }
  bool execute() override {
    if (mOpen || !mName || mArea.equals(kNoArea)) return false;
    CDirectory* folder = writeFolderOf(mArea);
    mOpen = folder && mFile.open(folder, mName);
    return mOpen;
  }

 private:
  CUniqueId mArea = kNoArea;
  const char* mName = nullptr;
  CSaveFileWrite mFile;
  bool mOpen = false;
};

template <class R>
class CFactory final : public CRequestFactory {
 public:
  CFactory() : CRequestFactory(R::kType) {}
  CBusRequest* create() override { return new R; }
};

}  // namespace

CRequestFactory* newOpenFileReadFactory() { return new CFactory<COpenFileReadRequest>; }
CRequestFactory* newOpenFileWriteFactory() { return new CFactory<COpenFileWriteRequest>; }

// ---- the files themselves ----

CInputStream* openSaveFileRead(CDirectory* folder, const char* name) {
  if (!folder || !isSaveFileName(name)) return nullptr;
  CFileEntry* file = folder->fileNamed(name);
  return file ? file->openRead() : new CMemoryStream();
}

CSaveFileWrite::~CSaveFileWrite() { discard(); }

bool CSaveFileWrite::open(CDirectory* folder, const char* name) {
  discard();
  if (!folder || !isSaveFileName(name)) return false;
  std::string temporary = std::string(name) + kTemporarySuffix;
  // A temporary file left by an earlier run is made anew.
  if (CFileEntry* stale = folder->fileNamed(temporary.c_str())) stale->remove();
  mTemporary = folder->makeFile(temporary.c_str(), 0);
  mStream = mTemporary ? mTemporary->openWrite(true) : nullptr;
  size_t length = std::strlen(name) + 1;
  mName = static_cast<char*>(std::malloc(length));
  if (!mStream || !mName) {
    discard();
    return false;
  }
  std::memcpy(mName, name, length);
  mFolder = folder;
  mFailed = false;
  return true;
}

uint32_t CSaveFileWrite::write(const void* buffer, uint32_t size) {
  if (!mStream || mFailed) return 0;
  uint32_t n = mStream->write(buffer, size);
  if (n != size) mFailed = true;
  return n;
}

bool CSaveFileWrite::commit() {
  if (!mStream) return false;
  mStream->flush();
  delete mStream;
  mStream = nullptr;
  if (mFailed) {
    discard();
    return false;
  }
  // The old file steps aside until the new one has its name.
  std::string backup = std::string(mName) + kBackupSuffix;
  if (CFileEntry* stale = mFolder->fileNamed(backup.c_str())) stale->remove();
  CFileEntry* old = mFolder->fileNamed(mName);
  if (old && !old->rename(backup.c_str())) {
    discard();
    return false;
  }
  if (!mTemporary->rename(mName)) {
    if (old) old->rename(mName);
    discard();
    return false;
  }
  mTemporary = nullptr;
  if (old) old->remove();
  discard();
  return true;
}

void CSaveFileWrite::discard() {
  delete mStream;
  mStream = nullptr;
  if (mTemporary) mTemporary->remove();
  mTemporary = nullptr;
  std::free(mName);
  mName = nullptr;
  mFolder = nullptr;
}
