// The AI service on a bus of stand-ins, in the program's order: the fake UI service
// (which records the log), the AI service, and a fake game service that answers
// the game requests the AI sends and notes each one ("22 5", "20 5", "19 5 6 2":
// code, then the character, target and skill position by their random words).
// Events are built with the accessors a receiver reads, overridden to give fixed
// values.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ai/ai_manager.h"
#include "ai/ai_service.h"
#include "core/host/host.h"
#include "core/service_bus.h"
#include "game/fake_services.h"
#include "game/game_manager.h"
#include "rules/ai_requests.h"
#include "rules/candidate_actions.h"
#include "rules/ui_events.h"
#include "world/game_events.h"
#include "world/game_requests.h"
#include "world/world_events.h"

// ---- fake game service ----

class FakeGameService : public CService {
 public:
  FakeGameService() : CService(nullptr) {
    addRequestFactory(new FakeFactory<FakeGameService, PerformAction>(this));
    addRequestFactory(new FakeFactory<FakeGameService, UsableSkills>(this));
    addRequestFactory(new FakeFactory<FakeGameService, CharacterBattle>(this));
  }

  std::vector<std::string> requests;
  // By the character's random word; a character without an entry fails 22 and 20.
  std::map<uint32_t, CGameBattle*> battles;
  std::map<uint32_t, std::vector<CCandidateAction>> skills;

 private:
  class PerformAction : public CGamePerformActionRequest {
   public:
    explicit PerformAction(FakeGameService* owner) : mOwner(owner) {}
    CUniqueId* actorId() override { return &mActor; }
    CUniqueId* targetId() override { return &mTarget; }
    const char** skillName() override { return &mName; }
    int16_t* skillPosition() override { return &mPosition; }
    bool execute() override {
      mOwner->requests.push_back("19 " + idText(mActor) + " " + idText(mTarget) + " " + std::to_string(mPosition));
      return true;
    }

   private:
    FakeGameService* mOwner;
    CUniqueId mActor, mTarget;
    const char* mName = nullptr;
    int16_t mPosition = -1;
  };

  class UsableSkills : public CGameUsableSkillsRequest {
   public:
    explicit UsableSkills(FakeGameService* owner) : mOwner(owner) {}
    ~UsableSkills() override { delete mList; }
    CUniqueId* characterId() override { return &mCharacter; }
    CCandidateList** usableSkillList() override { return &mList; }
    int32_t entryCount() override { return mList ? mList->getCount() : 0; }
    const char* skillName(int32_t i) override { return entry(i) ? entry(i)->skillName : nullptr; }
    bool usable(int32_t i) override { return entry(i) && entry(i)->usable; }
    int16_t skillPosition(int32_t i) override { return entry(i) ? entry(i)->skillPosition : -1; }
    int16_t targetType(int32_t i) override { return entry(i) ? entry(i)->targetType : -1; }
    bool execute() override {
      mOwner->requests.push_back("20 " + idText(mCharacter));
      auto found = mOwner->skills.find(mCharacter.getRandom());
      if (found == mOwner->skills.end()) return false;
      mList = new CCandidateList;
      for (const CCandidateAction& action : found->second) mList->add(new CCandidateAction(action));
      return true;
    }

   private:
    CCandidateAction* entry(int32_t i) { return mList ? mList->at(i) : nullptr; }
    FakeGameService* mOwner;
    CUniqueId mCharacter;
    CCandidateList* mList = nullptr;
  };

  class CharacterBattle : public CGameCharacterBattleRequest {
   public:
    explicit CharacterBattle(FakeGameService* owner) : mOwner(owner) {}
    CUniqueId* characterId() override { return &mCharacter; }
    CGameBattle** battleRecord() override { return &mBattle; }
    bool execute() override {
      mOwner->requests.push_back("22 " + idText(mCharacter));
      auto found = mOwner->battles.find(mCharacter.getRandom());
      if (found == mOwner->battles.end()) return false;
      mBattle = found->second;
      return true;
    }

   private:
    FakeGameService* mOwner;
    CUniqueId mCharacter;
    CGameBattle* mBattle = nullptr;
  };
};

// ---- events ----

class AreaAddedEvent : public CWorldAreaAddedEvent {
 public:
  explicit AreaAddedEvent(const CUniqueId& area) : CWorldAreaAddedEvent(nullptr), mArea(area) {}
  CUniqueId& areaId(CUniqueId& id) const override { return id = mArea; }

 private:
  CUniqueId mArea;
};

class CharacterPlacedEvent : public CWorldCharacterPlacedEvent {
 public:
  CharacterPlacedEvent(const CUniqueId& character, const CUniqueId& area)
      : CWorldCharacterPlacedEvent(nullptr), mCharacter(character), mArea(area) {}
  CUniqueId& characterId(CUniqueId& id) const override { return id = mCharacter; }
  CUniqueId& areaId(CUniqueId& id) const override { return id = mArea; }

 private:
  CUniqueId mCharacter, mArea;
};

class CharacterRemovedEvent : public CWorldCharacterRemovedEvent {
 public:
  explicit CharacterRemovedEvent(const CUniqueId& character)
      : CWorldCharacterRemovedEvent(nullptr), mCharacter(character) {}
  CUniqueId& characterId(CUniqueId& id) const override { return id = mCharacter; }

 private:
  CUniqueId mCharacter;
};

class ClockEvent : public CWorldClockChangedEvent {
 public:
  ClockEvent(bool running, uint32_t time) : mRunning(running), mTime(time) {}
  bool isRunning() const override { return mRunning; }
  uint32_t time() const override { return mTime; }

 private:
  bool mRunning;
  uint32_t mTime;
};

class CommandEvent : public CUICommandEvent {
 public:
  CommandEvent(const char* name, std::initializer_list<const char*> arguments)
      : mName(name), mArguments(arguments) {}
  const char* commandName() const override { return mName; }
  uint16_t argumentCount() const override { return uint16_t(mArguments.size()); }
  const char* argument(int32_t i) const override {
    return i >= 0 && size_t(i) < mArguments.size() ? mArguments[size_t(i)] : nullptr;
  }

 private:
  const char* mName;
  std::vector<const char*> mArguments;
};

class BattleFinishedEvent : public CGameBattleFinishedEvent {
 public:
  explicit BattleFinishedEvent(const CUniqueId& battle) : mBattle(battle) {}
  CUniqueId battleId() const override { return mBattle; }

 private:
  CUniqueId mBattle;
};

// ---- fixture ----

class AIBusTest : public ::testing::Test {
 protected:
  ~AIBusTest() override { host::clearRandomScript(); }

  void send(CBusEvent&& event) { bus.broadcastEvent(&event); }
  void command(std::initializer_list<const char*> arguments) { send(CommandEvent("list", arguments)); }

  // Area and character ids by their random word.
  static CUniqueId id(uint32_t word) { return CUniqueId(word, 1); }

  // A mind made by the game's create-character request; true when it answered.
  bool createMind(uint32_t word, int32_t type, CMediatorRecord* record = nullptr) {
    std::unique_ptr<CAICreateCharacterRequest> request(createAIRequest<CAICreateCharacterRequest>());
    *request->characterId() = id(word);
    *request->characterType() = type;
    *request->mediatorRecord() = record;
    return request->execute();
  }
  CAICharacter* mind(uint32_t word) { return gAIManager->findCharacter(id(word)); }

  // A party of the leader (0: none) with the wanted id (0: a new one); the group's id,
  // or the null id when the request failed.
  CUniqueId createParty(uint32_t leader, uint32_t group) {
    std::unique_ptr<CAICreatePartyRequest> request(createAIRequest<CAICreatePartyRequest>());
    if (leader) *request->leaderId() = id(leader);
    if (group) *request->groupId() = id(group);
    return request->execute() ? *request->groupId() : CUniqueId();
  }
  bool modifyParty(uint32_t character, uint32_t group, bool join) {
    std::unique_ptr<CAIModifyPartyRequest> request(createAIRequest<CAIModifyPartyRequest>());
    *request->characterId() = id(character);
    *request->groupId() = id(group);
    *request->join() = join ? 1 : 0;
    return request->execute();
  }
  // The battle evaluator's operations on an AI battle; the request is deleted unexecuted.
  void modifyBattle(uint32_t battle, uint32_t character, uint32_t group, bool add) {
    std::unique_ptr<CAIModifyBattleRequest> request(createAIRequest<CAIModifyBattleRequest>());
    request->setBattle(id(battle));
    if (character) request->character(id(character), add);
    if (group) request->group(id(group), add);
  }

  // The game manager answers the intelligence option; it is made without the bus, so
  // its data loading neither finds nor logs anything.
  void useGameManager(int16_t intelligence) {
    CServiceBus* running = gServiceBus;
    gServiceBus = nullptr;
    gameManager = std::make_unique<CGameManager>();
    gServiceBus = running;
    gameManager->mIntelligence = intelligence;
  }

  CServiceBus bus;
  FakeUIService ui;
  CAIService ai;
  FakeGameService game;
  std::unique_ptr<CGameManager> gameManager;
};
