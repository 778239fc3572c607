// The UI service a tool puts on its bus when it runs the game's readers: the game's
// data files come from a folder and its log lines go to the tool's printer (the log
// when none is given). A tool that packs a store hands it the interface's own file
// requests as well.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "core/file_system.h"
#include "core/log.h"
#include "core/service_bus.h"
#include "core/stream.h"
#include "rules/ui_requests.h"

class CToolUIService : public CService {
 public:
  using Printer = void (*)(const char* line);

  explicit CToolUIService(CDirectory* gameData, Printer print = nullptr)
      : CService("UI"), mGameData(gameData), mPrint(print) {
    addRequestFactory(new Factory<ReadFile>(this));
    addRequestFactory(new Factory<Message>(this));
  }
  // Takes the factories over.
  void addRequests(CRequestFactory* openRead, CRequestFactory* openWrite) {
    addRequestFactory(openRead);
    addRequestFactory(openWrite);
  }

 private:
  template <class R>
  class Factory final : public CRequestFactory {
   public:
    explicit Factory(CToolUIService* owner) : CRequestFactory(R::kType), mOwner(owner) {}
    CBusRequest* create() override { return new R(mOwner); }

   private:
    CToolUIService* mOwner;
  };

  class Message final : public CUIMessageRequest {
   public:
    explicit Message(CToolUIService* owner) : mOwner(owner) {}
    void setText(const char* text) override { mText = text ? text : ""; }
    bool execute() override {
      while (!mText.empty() && (mText.back() == '\n' || mText.back() == '\r')) mText.pop_back();
      if (mOwner->mPrint)
        mOwner->mPrint(mText.c_str());
      else
        logLine("%s", mText.c_str());
      return true;
    }

   private:
    CToolUIService* mOwner;
    std::string mText;
  };

  class ReadFile final : public CUIReadFileRequest {
   public:
    explicit ReadFile(CToolUIService* owner) : mOwner(owner) {}
    ~ReadFile() override { delete[] mData; }
    const char** fileName() override { return &mName; }
    uint8_t* ownsData() override { return &mOwns; }
    const uint8_t* data() override { return mData; }
    uint32_t size() override { return mSize; }
    bool execute() override {
      delete[] mData;
      mData = nullptr;
      mSize = 0;
      CFileEntry* file = mName ? mOwner->mGameData->findFile(mName, std::strchr(mName, '/') == nullptr) : nullptr;
      std::unique_ptr<CInputStream> in(file ? file->openRead() : nullptr);
      if (!in) return false;
      uint32_t size = in->getSize();
      mData = new uint8_t[size_t(size) + 1];
      if (in->read(mData, size) != size) return false;
      mSize = size;
      return true;
    }

   private:
    CToolUIService* mOwner;
    const char* mName = nullptr;
    uint8_t mOwns = 1;
    uint8_t* mData = nullptr;
    uint32_t mSize = 0;
  };

  CDirectory* mGameData;
  Printer mPrint;
};
