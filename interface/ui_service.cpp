#include "interface/ui_service.h"

#include <cstring>

#include "core/archive_file_system.h"
#include "core/log.h"
#include "core/platform.h"
#include "core/platform/application.h"
#include "core/stream.h"
#include "core/timer.h"
#include "rules/ui_requests.h"

CUIService* gUIService = nullptr;

// ---- requests ----

namespace {

class CUIServiceMessageRequest final : public CUIMessageRequest {
 public:
  void setText(const char* text) override { mText = text; }
  bool execute() override {
    if (gUIService) gUIService->showMessage(mText);
    return true;
  }

 private:
  const char* mText = nullptr;
};

class CUIServiceReadFileRequest final : public CUIReadFileRequest {
 public:
  ~CUIServiceReadFileRequest() override { dropData(); }

  const char** fileName() override { return &mFileName; }
  uint8_t* ownsData() override { return &mOwnsData; }
  const uint8_t* data() override { return mData; }
  uint32_t size() override { return mSize; }

  bool execute() override {
    if (!mFileName) return false;
    dropData();
    COverlayFileSystem* archives = gUIService ? gUIService->archives() : nullptr;
    if (!archives) return false;
    bool everywhere = std::strchr(mFileName, '/') == nullptr;
    CFileEntry* entry = archives->root()->findFile(mFileName, everywhere);
    CInputStream* in = entry ? entry->openRead() : nullptr;
    if (!in) return false;
    uint32_t size = in->getSize();
    // One byte more than the file, so an empty file still has a buffer.
    auto* data = new uint8_t[size_t(size) + 1];
    // A stream that gives fewer bytes than its size claims has not read the file.
    uint32_t got = 0;
    while (data && got < size) {
      uint32_t n = in->read(data + got, size - got);
      if (n == 0) break;
      got += n;
    }
    bool whole = data && got == size;
    delete in;
    if (!whole) {
      delete[] data;
      return false;
    }
    mData = data;
    mSize = size;
    return true;
  }

 private:
  void dropData() {
    if (mOwnsData) delete[] mData;
    mData = nullptr;
    mSize = 0;
  }

  const char* mFileName = nullptr;
  uint8_t mOwnsData = 1;
  uint8_t* mData = nullptr;
  uint32_t mSize = 0;
};

template <class R>
class CUIRequestFactory final : public CRequestFactory {
 public:
  CUIRequestFactory() : CRequestFactory(R::kType) {}
  CBusRequest* create() override { return new R; }
};

}  // namespace

// ---- CUIService ----

CUIService::CUIService() : CService("UI") {
  gUIService = this;
  mDeliveryTimer = new CCallbackTimer(kDeliveryPeriod, true, &CUIService::deliver, this);
  addRequestFactory(new CUIRequestFactory<CUIServiceMessageRequest>);
  addRequestFactory(new CUIRequestFactory<CUIServiceReadFileRequest>);
  mountArchives();
}

CUIService::~CUIService() {
  if (mDeliveryTimer) mDeliveryTimer->stopAndRelease();
  if (mArchives == mOwnArchives) mArchives = nullptr;
  if (mOwnArchives) mOwnArchives->unmountAll();
  delete mOwnArchives;
  for (int i = mMounted.getCount() - 1; i >= 0; --i) delete mMounted.at(i);
  if (gUIService == this) gUIService = nullptr;
}

void CUIService::mountArchives() {
  if (!gPlatform) return;
  CPtrList<CFileEntry> packed;
  for (int n = 0;; ++n) {
    CFileSystem* folder = gPlatform->openDataFolder(n);
    if (!folder) break;
    if (!mMounted.add(folder)) {
      delete folder;
      break;
    }
    folder->root()->collectFiles("*.wad", packed, true);
  }
  if (packed.getCount() == 0) return;
  mOwnArchives = new COverlayFileSystem();
  mOwnArchives->lockUpdates();
  for (int i = 0; i < packed.getCount(); ++i) {
    if (std::strcmp(packed.at(i)->name().c_str(), "Splash.wad") == 0) continue;
    auto* archive = new CArchiveFileSystem(packed.at(i)->openRead());
    if (!mMounted.add(archive)) {
      delete archive;
      continue;
    }
    mOwnArchives->mount(archive);
  }
  mOwnArchives->unlockUpdates();
  mArchives = mOwnArchives;
}

void CUIService::run() {
  if (gApplication) gApplication->run();
}

void CUIService::showMessage(const char* text) {
  if (!text) return;
  size_t length = std::strlen(text);
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) --length;
  // The text is data, never a format.
  logLine("%.*s", int(length > 0x7FFFFFFF ? 0x7FFFFFFF : length), text);
}

void CUIService::deliver(void*) {
  if (gServiceBus) gServiceBus->deliverPostedEvents();
}
