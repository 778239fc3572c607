// The game service in play mode over a World that knows a small atlas of areas (each
// with its size and world-map position), a UI that reads data files the test writes,
// and a scripted tournament and quest count for the score board. The data files are
// in place before the game service reads them, so each test names them first.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "fake_services.h"
#include "game/difficulty.h"
#include "game/game_manager.h"
#include "game/game_progress.h"
#include "game/game_service.h"
#include "game/knowledge.h"
#include "game/portals.h"
#include "game/rumours.h"
#include "game/score_board.h"
#include "rules/area_descriptors.h"
#include "rules/character_templates.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/token_reader.h"

// Answers rtWorldAreaInfo for the areas it holds, by id.
class AtlasWorld : public CService {
 public:
  struct Area {
    uint8_t columns, rows;
    int16_t x, y;
  };
  AtlasWorld() : CService("WorldService") { addRequestFactory(new FakeFactory<AtlasWorld, Info>(this)); }

  std::map<uint32_t, Area> areas;

 private:
  class Info : public CWorldAreaInfoRequest {
   public:
    explicit Info(AtlasWorld* owner) : mOwner(owner) {}
    CUniqueId* areaId() override { return &mArea; }
    const char** areaName() override { return &mName; }
    const char* title() override { return "Area"; }
    uint8_t columns() override { return mFound.columns; }
    uint8_t rows() override { return mFound.rows; }
    int16_t mapX() override { return mFound.x; }
    int16_t mapY() override { return mFound.y; }
    uint32_t mapLevel() override { return 0; }
    CUniqueId objectAt(uint8_t, uint8_t) override { return CUniqueId(); }
    CUniqueId characterAt(uint8_t, uint8_t) override { return CUniqueId(); }
    uint16_t exitCount() override { return 0; }
    const char* exitName(int32_t) override { return nullptr; }
    CUniqueId exitTargetArea(int32_t) override { return CUniqueId(); }
    const char* exitTargetExit(int32_t) override { return nullptr; }
    bool execute() override {
      auto found = mOwner->areas.find(mArea.getRandom());
      if (found == mOwner->areas.end()) return false;
      mFound = found->second;
      return true;
    }

   private:
    AtlasWorld* mOwner;
    CUniqueId mArea;
    const char* mName = nullptr;
    Area mFound{};
  };
};

// The tournament and the quests as the score board reads them.
class TournamentProgress : public CGameProgress {
 public:
  int32_t activeQuestCount() override { return activeQuests; }
  int32_t tournamentRoundsWon() override { return roundsWon; }
  int32_t tournamentScheduledDay() override { return scheduledDay; }
  int32_t tournamentEarliestDay() override { return earliestDay; }

  int32_t activeQuests = 0;
  int32_t roundsWon = 0;
  int32_t scheduledDay = 0;
  int32_t earliestDay = 0;
};

class ScoreFixture : public ::testing::Test {
 protected:
  ~ScoreFixture() override {
    game.reset();
    gAreaDescriptors.clear();
  }

  // Starts the game over the data files written so far, with a new score board.
  void start(const char* difficulty = "Normal") {
    game = std::make_unique<CGameService>();
    game->mPlayMode = 1;
    manager = gGameManager;
    manager->setProgress(&progress);
    CScoreBoard::install(new CScoreBoard(difficulty));
    board = gScoreBoard;
  }

  // A battle record of the area (id n) with the alias, in the game's list.
  CGameBattle* area(uint32_t n, const char* alias) {
    auto* b = new CGameBattle(CUniqueId(n, 0));
    b->bindDescriptor(alias);
    manager->mBattles.add(b);
    return b;
  }
  CGameCharacter* character(uint32_t n, int32_t type) {
    auto* c = new CGameCharacter(0, 0, CUniqueId(n, 0), type, -1);
    manager->mCharacters.add(c);
    return c;
  }
  size_t logged(const std::string& line) const {
    size_t n = 0;
    for (const std::string& l : ui.log) n += l == line;
    return n;
  }

  CServiceBus bus;
  FakeUIService ui;
  AtlasWorld atlas;
  std::unique_ptr<CGameService> game;
  CGameManager* manager = nullptr;
  CScoreBoard* board = nullptr;
  TournamentProgress progress;
};
