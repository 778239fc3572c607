// The Master's death in a battle of a new game on the packed store, with the real
// UI, World, AI and game services: alone he ends the game, which the UI service
// hears and acts on; beside his Apprentice the player goes on with the Apprentice.
// The message boxes and the selection are screen requests, which the stand-in of
// fake_services.h answers and notes behind the UI service.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/service_bus.h"

#include "game/fake_services.h"
#include "packed_game.h"
#include "rules/character_templates.h"
#include "rules/game_events.h"
#include "rules/ui_requests.h"
#include "rules/world_senders.h"
#include "support/log_capture.h"

namespace {

// Notes the game's ends.
class GameOverWatch : public CService {
 public:
  GameOverWatch() : CService("GameOverWatch") {}
  void onEvent(CBusEvent* event) override {
    if (auto* over = event && event->getType() == etGameOver ? dynamic_cast<CGameOverEvent*>(event) : nullptr)
      outcomes.push_back(over->outcome());
  }
  std::vector<int32_t> outcomes;
};

// The requests of play that the UI service makes too, handed to the stand-in from
// ahead of every service on the bus; the stand-in answers the rest from behind.
class ScreenAhead : public CService {
 public:
  explicit ScreenAhead(CService& screen) : CService("ScreenAhead") {
    for (uint32_t type : {rtUISay, rtUIDialog, rtUITrade, rtUILocate, rtUISelectCharacter, rtUIAreaList})
      addRequestFactory(new Forward(screen, type));
    std::vector<CService*> others;
    for (int i = 0; i < gServiceBus->getServiceCount(); ++i)
      if (gServiceBus->getService(i) != this) others.push_back(gServiceBus->getService(i));
    for (CService* service : others) gServiceBus->removeService(service);
    for (CService* service : others) gServiceBus->addService(service);
  }

 private:
  class Forward : public CRequestFactory {
   public:
    Forward(CService& to, uint32_t type) : CRequestFactory(type), mTo(to) {}
    CBusRequest* create() override {
      CRequestFactory* factory = mTo.findRequestFactory(getType());
      return factory ? factory->create() : nullptr;
    }

   private:
    CService& mTo;
  };
};

class PackedGameOverTest : public ::testing::Test {
 protected:
  // The Master, one blow from death, fights round after round until he falls; false
  // when he never does.
  bool fallInBattle() {
    CUniqueId id = game.master->id();
    CGameCharacter* master = gGameManager->findCharacter(id);
    if (!master) return false;
    master->mVitals[vtHP] = 1;
    for (int round = 0; round < 200; ++round) {
      game.tick(5);
      game.advanceRounds(1);
      master = gGameManager->findCharacter(id);
      if (!master || master->mStateFlags != 0) break;
    }
    // The round that found him dying has run; what it posted is delivered.
    game.advanceRounds(1);
    master = gGameManager->findCharacter(id);
    return !master || master->mStateFlags != 0;
  }

  LogCapture log;
  PackedGame game;
  FakeUIService screen;
  ScreenAhead ahead{screen};
  GameOverWatch watch;
};

}  // namespace

TEST_F(PackedGameOverTest, TheMasterFallingAloneEndsTheGame) {
  ASSERT_TRUE(game.startNewGame());
  ASSERT_NE(game.meetThePack(), nullptr);
  ASSERT_TRUE(fallInBattle()) << "the Master never fell";
  EXPECT_EQ(watch.outcomes, std::vector<int32_t>{0});
  // The UI service ended it: the clock stands and the game holds nothing more.
  ASSERT_NE(gGameClock, nullptr);
  EXPECT_FALSE(gGameClock->isRunning());
  EXPECT_EQ(gGameManager->mCharacters.getCount(), 0);
  EXPECT_TRUE(screen.dialogs.empty());
}

TEST_F(PackedGameOverTest, TheMasterFallingBesideHisApprenticeHandsThePlayToHim) {
  ASSERT_TRUE(game.startNewGame());
  CGameCharacter* apprentice = game.apprenticeBesideTheMaster();
  ASSERT_NE(apprentice, nullptr);
  apprentice->mVitals[vtHP] = apprentice->mMaxVitals[vtHP] = 10000;
  ASSERT_NE(game.meetThePack(), nullptr);
  ASSERT_TRUE(fallInBattle()) << "the Master never fell";
  EXPECT_EQ(watch.outcomes, std::vector<int32_t>{});
  std::vector<std::string> selected;
  for (const std::string& call : screen.calls)
    if (call.rfind("select ", 0) == 0) selected.push_back(call);
  EXPECT_EQ(selected, std::vector<std::string>{"select " + idText(apprentice->mId)});
  const std::string note = "Note|You are dead. You can still control your apprentice and resurrect yourself.|OK";
  EXPECT_EQ(screen.dialogs, std::vector<std::string>{note});
  ASSERT_NE(gGameClock, nullptr);
  EXPECT_TRUE(gGameClock->isRunning());
  EXPECT_EQ(gGameManager->findCharacter(apprentice->mId), apprentice);
}
