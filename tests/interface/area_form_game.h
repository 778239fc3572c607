// A game service for the area form's tests: it answers the four game requests the
// form sends (9 the area the game keeps for a character, 28 an area's affects, 45
// camping, 46 flight) from what the test sets, and notes each one as a line:
// "inventory SERIAL", "affects SERIAL", "camping FLAG SERIAL", "flee SERIAL ask=A";
// SERIAL is an id's serial word.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/service_bus.h"
#include "core/unique_id.h"
#include "world/game_requests.h"

class AreaFormGame : public CService {
 public:
  AreaFormGame() : CService(nullptr) {
    for (uint32_t code : {rtGameInventory, rtGameAreaAffects, rtGameCamping, rtGameFlee})
      addRequestFactory(new Factory(*this, code));
  }

  // ---- script ----
  // The area id request 9 gives each character, by its serial word.
  std::map<uint32_t, CUniqueId> homes;
  // The number of affects request 28 gives each area, by its serial word.
  std::map<uint32_t, int16_t> affects;
  // Executes of these codes answer false.
  std::set<uint32_t> failing;

  std::vector<std::string> lines;

 private:
  static std::string serial(const CUniqueId& id) { return std::to_string(id.getSerial()); }

  class Inventory final : public CGameInventoryRequest {
   public:
    explicit Inventory(AreaFormGame& game) : mGame(game) {}
    bool execute() override {
      mGame.lines.push_back("inventory " + serial(mId));
      auto home = mGame.homes.find(mId.getSerial());
      if (mGame.failing.count(kType) || home == mGame.homes.end()) return false;
      mHome = home->second;
      return true;
    }
    CUniqueId* characterId() override { return &mId; }
    uint8_t* collectGroupMoney() override { return &mFlag; }
    int32_t* gold() override { return &mWord; }
    int32_t* gems() override { return &mWord; }
    int16_t* equippedLoad() override { return &mShort; }
    int16_t* equipCapacity() override { return &mShort; }
    int16_t* carriedLoad() override { return &mShort; }
    int16_t* carryCapacity() override { return &mShort; }
    CUniqueId* homeAreaId() override { return &mHome; }
    int32_t itemCount() override { return 0; }
    void itemId(int32_t, CUniqueId* id) override { *id = CUniqueId(); }
    uint8_t* sort() override { return &mFlag; }

   private:
    AreaFormGame& mGame;
    CUniqueId mId, mHome;
    uint8_t mFlag = 0;
    int32_t mWord = 0;
    int16_t mShort = 0;
  };

  class AreaAffects final : public CGameAreaAffectsRequest {
   public:
    explicit AreaAffects(AreaFormGame& game) : mGame(game) {}
    bool execute() override {
      mGame.lines.push_back("affects " + serial(mId));
      if (mGame.failing.count(kType)) return false;
      auto count = mGame.affects.find(mId.getSerial());
      mCount = count == mGame.affects.end() ? 0 : count->second;
      return true;
    }
    CUniqueId* areaId() override { return &mId; }
    CGameBattle** battleRecord() override { return &mBattle; }
    int16_t* activeAffectCount() override { return &mCount; }
    bool activeAffect(int32_t, const char**, int16_t*, int16_t*) override { return false; }

   private:
    AreaFormGame& mGame;
    CUniqueId mId;
    CGameBattle* mBattle = nullptr;
    int16_t mCount = 0;
  };

  class Camping final : public CGameCampingRequest {
   public:
    explicit Camping(AreaFormGame& game) : mGame(game) {}
    bool execute() override {
      mGame.lines.push_back("camping " + std::to_string(mStart) + " " + serial(mId));
      return !mGame.failing.count(kType);
    }
    void setStart(bool start) override { mStart = start; }
    void setCharacter(const CUniqueId& id) override { mId = id; }

   private:
    AreaFormGame& mGame;
    bool mStart = true;
    CUniqueId mId;
  };

  class Flee final : public CGameFleeRequest {
   public:
    explicit Flee(AreaFormGame& game) : mGame(game) {}
    bool execute() override {
      mGame.lines.push_back("flee " + serial(mId) + " ask=" + std::to_string(mAsk));
      return !mGame.failing.count(kType);
    }
    void ask() override { mAsk = 1; }
    void setArea(const CUniqueId& id) override { mId = id; }
    int32_t groupCount() override { return 0; }
    void groupId(int32_t, CUniqueId* id) override { *id = CUniqueId(); }

   private:
    AreaFormGame& mGame;
    CUniqueId mId;
    int mAsk = 0;
  };

  struct Factory : CRequestFactory {
    Factory(AreaFormGame& game, uint32_t type) : CRequestFactory(type), game(game) {}
    CBusRequest* create() override {
      switch (getType()) {
        case rtGameInventory: return new Inventory(game);
        case rtGameAreaAffects: return new AreaAffects(game);
        case rtGameCamping: return new Camping(game);
        case rtGameFlee: return new Flee(game);
        default: return nullptr;
      }
    }
    AreaFormGame& game;
  };
};
