// A game service for the slot tests: it answers the requests that item slots and
// the World send for them (12 equip, 13 unequip, 14 pick up, 15 drop, 16 use, 18
// item info, 29 interact, 30 trade) as the test scripts them, and notes each as a
// line: "equip ITEM SLOT", "unequip ITEM", "pick ITEM", "drop ITEM", "use ITEM",
// "info ITEM", "interact ACTOR TARGET KIND KIND", "trade ITEM". Ids print as the
// names the test gave them, else as their serial word.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/service_bus.h"
#include "core/unique_id.h"
#include "world/game_requests.h"

class SlotGame : public CService {
 public:
  SlotGame() : CService(nullptr) {
    for (uint32_t code : {rtGameEquipItem, rtGameUnequipItem, rtGamePickItem, rtGameDropItem, rtGameUseItem,
                          rtGameItemInfo, rtGameInteract, rtGameTrade})
      addRequestFactory(new Factory(*this, code));
  }

  // ---- script ----
  // Executes of these codes answer false.
  std::set<uint32_t> failing;
  // The result byte of request 29, by the kinds asked: item on item combines.
  bool combines = false;
  bool interacts = false;
  // Request 30's result, and the price it asks.
  int32_t tradeOutcome = 0;
  int32_t coins = 0, gems = 0;
  // Items with a rune socket, by serial word.
  std::set<uint32_t> runes;
  // Called while a pick up executes (the game may use the item up).
  std::function<void(const CUniqueId& item)> onPick;
  std::map<uint32_t, std::string> names;

  std::vector<std::string> lines;
  std::vector<std::string> take() {
    std::vector<std::string> taken;
    taken.swap(lines);
    return taken;
  }

  std::string name(const CUniqueId& id) const {
    auto found = names.find(id.getSerial());
    return found != names.end() ? found->second : std::to_string(id.getSerial());
  }

 private:
  bool note(uint32_t code, const std::string& line) {
    lines.push_back(line);
    return !failing.count(code);
  }

  class Equip final : public CGameEquipItemRequest {
   public:
    explicit Equip(SlotGame& game) : mGame(game) {}
    bool execute() override {
      return mGame.note(kType, "equip " + mGame.name(mItem) + " " + (mSlot ? mSlot : "-"));
    }
    CUniqueId* characterId() override { return &mCharacter; }
    CUniqueId* itemId() override { return &mItem; }
    const char** bodySlotName() override { return &mSlot; }
    uint8_t* equipAll() override { return &mAll; }
    const char* failureText() override { return nullptr; }

   private:
    SlotGame& mGame;
    CUniqueId mCharacter, mItem;
    const char* mSlot = nullptr;
    uint8_t mAll = 0;
  };

  class Unequip final : public CGameUnequipItemRequest {
   public:
    explicit Unequip(SlotGame& game) : mGame(game) {}
    bool execute() override { return mGame.note(kType, "unequip " + mGame.name(mItem)); }
    CUniqueId* characterId() override { return &mCharacter; }
    CUniqueId* itemId() override { return &mItem; }
    uint8_t* unequipAll() override { return &mAll; }

   private:
    SlotGame& mGame;
    CUniqueId mCharacter, mItem;
    uint8_t mAll = 0;
  };

  template <class Base>
  class CharacterItem final : public Base {
   public:
    CharacterItem(SlotGame& game, const char* verb) : mGame(game), mVerb(verb) {}
    bool execute() override {
      bool ok = mGame.note(Base::kType, std::string(mVerb) + " " + mGame.name(mItem));
      if (ok && Base::kType == rtGamePickItem && mGame.onPick) mGame.onPick(mItem);
      return ok;
    }
    CUniqueId* characterId() override { return &mCharacter; }
    CUniqueId* itemId() override { return &mItem; }

   private:
    SlotGame& mGame;
    const char* mVerb;
    CUniqueId mCharacter, mItem;
  };

  class ItemInfo final : public CGameItemInfoRequest {
   public:
    explicit ItemInfo(SlotGame& game) : mGame(game) {}
    bool execute() override {
      mDetails = "Details of " + mGame.name(mItem);
      return mGame.note(kType, "info " + mGame.name(mItem));
    }
    CUniqueId* itemId() override { return &mItem; }
    bool runeSocket() override { return mGame.runes.count(mItem.getSerial()) != 0; }
    const char* details() override { return mDetails.c_str(); }
    const char* itemName() override { return nullptr; }
    const char* comments() override { return nullptr; }

   private:
    SlotGame& mGame;
    CUniqueId mItem;
    std::string mDetails;
  };

  class Interact final : public CGameInteractRequest {
   public:
    explicit Interact(SlotGame& game) : mGame(game) {}
    bool execute() override {
      return mGame.note(kType, "interact " + mGame.name(mActor) + " " + mGame.name(mTarget) + " " +
                                   std::to_string(mActorKind) + " " + std::to_string(mTargetKind));
    }
    CUniqueId* actorId() override { return &mActor; }
    CUniqueId* targetId() override { return &mTarget; }
    int32_t* actorKind() override { return &mActorKind; }
    int32_t* targetKind() override { return &mTargetKind; }
    int32_t* mode() override { return &mMode; }
    uint8_t* testOnly() override { return &mTest; }
    bool result() override { return mActorKind == ikItem ? mGame.combines : mGame.interacts; }

   private:
    SlotGame& mGame;
    CUniqueId mActor, mTarget;
    int32_t mActorKind = ikEither, mTargetKind = ikEither, mMode = 0;
    uint8_t mTest = 0;
  };

  class Trade final : public CGameTradeRequest {
   public:
    explicit Trade(SlotGame& game) : mGame(game) {}
    bool execute() override { return mGame.note(kType, "trade " + mGame.name(mItem)); }
    CUniqueId* sellerId() override { return &mSeller; }
    CUniqueId* buyerId() override { return &mBuyer; }
    CUniqueId* itemId() override { return &mItem; }
    uint8_t* priceOnly() override { return &mPriceOnly; }
    uint8_t* ignoreMoney() override { return &mIgnoreMoney; }
    int32_t priceInCoins() override { return mGame.coins; }
    int32_t priceInGems() override { return mGame.gems; }
    int32_t outcome() override { return mGame.tradeOutcome; }

   private:
    SlotGame& mGame;
    CUniqueId mSeller, mBuyer, mItem;
    uint8_t mPriceOnly = 0, mIgnoreMoney = 0;
  };

  struct Factory : CRequestFactory {
    Factory(SlotGame& game, uint32_t type) : CRequestFactory(type), game(game) {}
    CBusRequest* create() override {
      switch (getType()) {
        case rtGameEquipItem: return new Equip(game);
        case rtGameUnequipItem: return new Unequip(game);
        case rtGamePickItem: return new CharacterItem<CGamePickItemRequest>(game, "pick");
        case rtGameDropItem: return new CharacterItem<CGameDropItemRequest>(game, "drop");
        case rtGameUseItem: return new CharacterItem<CGameUseItemRequest>(game, "use");
        case rtGameItemInfo: return new ItemInfo(game);
        case rtGameInteract: return new Interact(game);
        case rtGameTrade: return new Trade(game);
        default: return nullptr;
      }
    }
    SlotGame& game;
  };
};
