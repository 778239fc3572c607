// Stand-ins for the UI and AI services around the game service: the UI one keeps the
// log lines and speech it is sent, the AI one the events it hears. They join the bus
// in the program's order, before the game service.
#pragma once

#include <string>
#include <vector>

#include "core/service_bus.h"
#include "rules/ui_requests.h"
#include "world/world_requests.h"

class FakeUIService : public CService {
 public:
  FakeUIService() : CService("UIService") {
    addRequestFactory(new Factory<Message>(this));
    addRequestFactory(new Factory<Say>(this));
  }

  std::vector<std::string> log;
  std::vector<std::string> said;

 private:
  template <class T>
  class Factory : public CRequestFactory {
   public:
    explicit Factory(FakeUIService* owner) : CRequestFactory(T::kType), mOwner(owner) {}
    CBusRequest* create() override { return new T(mOwner); }

   private:
    FakeUIService* mOwner;
  };

  class Message : public CUIMessageRequest {
   public:
    explicit Message(FakeUIService* owner) : mOwner(owner) {}
    void setText(const char* text) override { mText = text ? text : ""; }
    bool execute() override {
      mOwner->log.push_back(mText);
      return true;
    }

   private:
    FakeUIService* mOwner;
    std::string mText;
  };

  // "speaker-word: text [options]", the options left out while none were set.
  class Say : public CUISayRequest {
   public:
    explicit Say(FakeUIService* owner) : mOwner(owner) {}
    CUniqueId* characterId() override { return &mSpeaker; }
    void setText(const char* text) override { mText = text ? text : ""; }
    void setOptions(const char* options) override {
      mOptions = options ? options : "";
      mHasOptions = true;
    }
    bool execute() override {
      std::string line = std::to_string(mSpeaker.getRandom()) + ": " + mText;
      if (mHasOptions) line += " [" + mOptions + "]";
      mOwner->said.push_back(line);
      return true;
    }

   private:
    FakeUIService* mOwner;
    CUniqueId mSpeaker;
    std::string mText, mOptions;
    bool mHasOptions = false;
  };
};

// Makes the loose objects the game asks for, noting "id-word template", or refuses
// them while `refuse` is set.
class FakeWorldService : public CService {
 public:
  FakeWorldService() : CService("WorldService") { addRequestFactory(new Factory(this)); }

  bool refuse = false;
  std::vector<std::string> objects;

 private:
  class CreateObject : public CWorldCreateObjectRequest {
   public:
    explicit CreateObject(FakeWorldService* owner) : mOwner(owner) {}
    CUniqueId* objectId() override { return &mId; }
    uint32_t* creationArgument() override { return &mArgument; }
    const char** templateName() override { return &mTemplate; }
    bool execute() override {
      if (mOwner->refuse) return false;
      mOwner->objects.push_back(std::to_string(mId.getRandom()) + " " + (mTemplate ? mTemplate : "(null)"));
      return true;
    }

   private:
    FakeWorldService* mOwner;
    CUniqueId mId;
    uint32_t mArgument = 0;
    const char* mTemplate = nullptr;
  };
  class Factory : public CRequestFactory {
   public:
    explicit Factory(FakeWorldService* owner) : CRequestFactory(rtWorldCreateObject), mOwner(owner) {}
    CBusRequest* create() override { return new CreateObject(mOwner); }

   private:
    FakeWorldService* mOwner;
  };
};

class FakeAIService : public CService {
 public:
  FakeAIService() : CService("AIService") {}
  void onEvent(CBusEvent* event) override { events.push_back(event->getType()); }

  std::vector<uint32_t> events;
};
