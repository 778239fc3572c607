// The World from end to end without a screen: worldtool builds a World store from a
// source, the World service starts a game on it, a developer connects to a
// character on the debug console and tells it to walk, and the UI manager's 10 ms
// tick is stepped by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/block_store.h"
#include "core/debug_console.h"
#include "core/description_registry.h"
#include "core/game_clock.h"
#include "core/memory_block.h"
#include "core/service_bus.h"
#include "core/timer.h"
#include "fake_game.h"
#include "support/temp_folder.h"
#include "test_view.h"
#include "world/area.h"
#include "world/character.h"
#include "world/world_service.h"

namespace {

class TestTerminal : public CConsoleTerminal {
 public:
  TestTerminal() : CConsoleTerminal("test") {}
  void print(const char* line) override { printed.push_back(line); }
  std::vector<std::string> printed;
};

// The game interface of a game without a screen: a World store and no cache.
class HeadlessInterface : public TestView {
 public:
  CDirectory* worldFolder() override { return world; }
  CDirectory* world = nullptr;
};

const char kSource[] =
    "area Yard\n"
    "title \"The yard\"\n"
    "size 6 3\n"
    "legend\n"
    "a floor=Grass\n"
    "grid\n"
    "aaaaaa\n"
    "aaaaaa\n"
    "aaaaaa\n"
    "character Master Hero 0 1 2 model=Man race=Human\n";

std::string sh(const std::string& path) { return "'" + path + "'"; }

class WorldHeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder.path().empty());
    ASSERT_EQ(system(("mkdir -p " + sh(folder / "src")).c_str()), 0);
    ASSERT_TRUE(TempFolder::write(folder / "src/Yard.area", kSource));
    std::string command = sh(VELDMARIS_WORLDTOOL) + " build " + sh(folder / "src") + " " + sh(folder / "World") +
                          " --data " + sh(VELDMARIS_WORLDTOOL_DATA) + " 2>" + sh(folder / "errors");
    ASSERT_EQ(system(command.c_str()), 0) << TempFolder::read(folder / "errors");

    // The game's start: the descriptions, the World store, the services.
    CTimer::setTimerList(&timers);
    std::string library = TempFolder::read(std::string(VELDMARIS_WORLDTOOL_DATA) + "/Library.dat");
    CMemoryStream text(library.data(), uint32_t(library.size()));
    registry.addDocument(new CDescriptionDocument(text));
    std::string index = TempFolder::read(folder / "World.idx"), blocks = TempFolder::read(folder / "World.img");
    store = CBlockFileSystem::open(new CMemoryStream(index.data(), uint32_t(index.size())),
                                   new CMemoryStream(blocks.data(), uint32_t(blocks.size())));
    ASSERT_NE(store, nullptr);
    ui.world = store->root();
    world = new CWorldService;
    game = new FakeGame;
    world->clear();
    world->loadAreas();
    world->loadSections();
  }
  void TearDown() override {
    delete game;
    delete world;
    delete store;
    CTimer::setTimerList(nullptr);
  }

  // One tick of the UI manager: every timer hears of 10 ms.
  void tick(int times) {
    for (int n = 0; n < times; ++n) {
      CPtrList<CTimer> copy;
      for (int i = 0; i < timers.getCount(); ++i) copy.add(timers.at(i));
      for (int i = 0; i < copy.getCount(); ++i) copy.at(i)->tick(10, 10);
      console.flushSessions();
    }
  }
  std::string cellOf(CCharacter* c) {
    const CCharacterLocation* l = c->location();
    return l ? std::to_string(l->cell().column()) + "," + std::to_string(l->cell().row()) : "nowhere";
  }

  TempFolder folder;
  CHostMovableMemory memory;
  CPtrList<CTimer> timers;
  CServiceBus bus;
  CDescriptionRegistry registry;
  CDebugConsole console;
  HeadlessInterface ui;
  CBlockFileSystem* store = nullptr;
  CWorldService* world = nullptr;
  FakeGame* game = nullptr;
};

}  // namespace

TEST_F(WorldHeadlessTest, ACharacterWalksWhereTheConsoleSendsItWhileTheClockRuns) {
  CArea* yard = world->findAreaByName("Yard");
  ASSERT_NE(yard, nullptr);
  yard->loadContents();
  CCharacter* hero = world->findCharacterByName("Hero", true);
  ASSERT_NE(hero, nullptr);
  // Placed where the game wants it.
  ASSERT_TRUE(hero->moveTo(yard, CCellPos(1, 1), 2));
  gGameClock->start();
  TestTerminal terminal;
  terminal.handleLine("connect Hero");
  ASSERT_TRUE(terminal.isConnected());
  terminal.handleLine("walk 4 1");

  // Ten UI ticks make one World tick; the first gives the walk's first step, and
  // each of the three steps takes five World ticks.
  const int kPerWorldTick = 10, kWorldTicks = 1 + 3 * 5;
  tick(kPerWorldTick * kWorldTicks - 1);
  EXPECT_EQ(cellOf(hero), "4,1") << "the last step has begun";
  EXPECT_NE(hero->stepProgress(), 100);
  tick(1);
  EXPECT_EQ(hero->stepProgress(), 100);
  EXPECT_EQ(world->tickCount(), uint32_t(kWorldTicks));

  // With the clock stopped it does not move.
  gGameClock->stop();
  terminal.handleLine("walk 0 1");
  tick(kPerWorldTick * 50);
  EXPECT_EQ(cellOf(hero), "4,1");
  EXPECT_EQ(world->tickCount(), uint32_t(kWorldTicks));
  gGameClock->start();
  tick(kPerWorldTick * 3);
  EXPECT_EQ(cellOf(hero), "3,1");
  gGameClock->stop();
  EXPECT_TRUE(terminal.printed.empty());
}

TEST_F(WorldHeadlessTest, AWorldBuiltByTheToolStartsAGame) {
  ASSERT_EQ(world->areas().getCount(), 1);
  CArea* yard = world->findAreaByName("Yard");
  ASSERT_NE(yard, nullptr);
  // The new game's sections: a clock at day 1, nothing outside the areas.
  EXPECT_EQ(gGameClock->day(), 1u);
  EXPECT_EQ(world->characters().getCount(), 0);
  EXPECT_EQ(game->linesOf("load"), (std::vector<std::string>{"load 0"}));
  yard->loadContents();
  CCharacter* hero = world->findCharacterByName("Hero", true);
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(cellOf(hero), "0,1");

  TestTerminal terminal;
  terminal.handleLine("connect Hero");
  ASSERT_TRUE(terminal.isConnected());
  terminal.handleLine("walk 4");
  tick(1);
  EXPECT_EQ(terminal.printed, (std::vector<std::string>{"usage: walk <col> <row>"}));
}
