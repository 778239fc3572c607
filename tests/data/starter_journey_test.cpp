// A new game's first steps in the starter world: the World service on the packed
// World store, the home village loaded, the Master made and placed there as a new
// game makes and places it, a walk through the gap in the hedge into the next area,
// and the game saved into a cache store that the store checker accepts and that
// loads back to the same state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/archive_file_system.h"
#include "core/block_store.h"
#include "core/description_registry.h"
#include "core/game_clock.h"
#include "core/memory_block.h"
#include "core/native_file_system.h"
#include "core/service_bus.h"
#include "core/stream.h"
#include "core/string_table.h"
#include "interface/ui_service.h"
#include "media/graphics.h"
#include "starter_program.h"
#include "support/log_capture.h"
#include "ui/user_dialog.h"
#include "world/area_exit.h"
#include "world/cell_view_geometry.h"
#include "world/character.h"
#include "world/character_tasks.h"
#include "world/fake_game.h"
#include "world/game_interface.h"
#include "world/party.h"
#include "world/world_requests.h"
#include "world/world_service.h"

namespace {

using Lines = std::vector<std::string>;

// The player answers every question with its first option ("Enter" to "Area
// Change") and each question is kept as "CAPTION|TEXT".
struct Player {
  Player() {
    setUserDialogHook(
        [](const char* caption, const char* text, const CStringArray& /*options*/, void* data) -> uint8_t {
          static_cast<Player*>(data)->asked.push_back(std::string(caption) + "|" + text);
          return 0;
        },
        this);
  }
  ~Player() { setUserDialogHook(nullptr, nullptr); }
  Lines asked;
};

std::string nameOf(const CCharacter* c) { return c ? c->identifierName().c_str() : "none"; }

std::string cellOf(const CCharacter* c) {
  const CCharacterLocation* at = c ? c->location() : nullptr;
  if (!at) return "nowhere";
  return std::string(at->area()->name().c_str()) + " " + std::to_string(at->cell().column()) + "," +
         std::to_string(at->cell().row());
}

// What a save must keep, one line per fact: the loaded areas' characters with their
// cells, their parties with leader, members and formation, every area's exits with
// their links, and the characters outside areas.
Lines stateOf(CWorldService& world) {
  Lines state;
  for (int a = 0; a < world.areas().getCount(); ++a) {
    CArea* area = world.areas().at(a);
    const std::string name = area->name().c_str();
    state.push_back("area " + name + (area->isLoaded() ? " loaded" : ""));
    for (int i = 0; i < area->exits().getCount(); ++i) {
      CAreaExit* exit = area->exits().at(i);
      const CCellRect& r = exit->cellRect();
      state.push_back("  exit " + std::string(exit->name().c_str()) + " " + std::to_string(r.left()) + "," +
                      std::to_string(r.top()) + " " + std::to_string(r.width()) + "x" + std::to_string(r.height()) +
                      " to " + (exit->targetArea() ? exit->targetArea()->name().c_str() : "-") + "/" +
                      (exit->targetExit() ? exit->targetExit()->name().c_str() : "-"));
    }
    if (!area->isLoaded()) continue;
    for (int i = 0; i < area->characters().getCount(); ++i) {
      CCharacter* c = area->characters().at(i);
      state.push_back("  character " + std::string(c->className()) + " " + nameOf(c) + " " + cellOf(c));
    }
    for (int i = 0; i < area->parties().getCount(); ++i) {
      CParty* party = area->parties().at(i);
      std::string line = "  party led by " + nameOf(party->leader()) + ":";
      for (int m = 0; m < party->members().getCount(); ++m) line += " " + nameOf(party->members().at(m));
      line += std::string(" in ") + (party->formation() ? party->formation()->name() : "-");
      state.push_back(line);
    }
  }
  for (int i = 0; i < world.characters().getCount(); ++i)
    state.push_back("outside " + nameOf(world.characters().at(i)));
  return state;
}

// The World as a new game starts it: the program folder's descriptions, the packed
// World store in memory, a cache store of its own and the fake game service.
class JourneyTest : public ::testing::Test {
 protected:
  JourneyTest() {
    program = std::make_unique<CNativeFileSystem>(VELDMARIS_PROGRAM_FOLDER);
    // The interface's art: the models' heights come from their pictures.
    CFileEntry* packed = program->root()->findFile("Interface.wad", false);
    if (packed) art = std::make_unique<CArchiveFileSystem>(packed->openRead());
    if (art) descriptions.loadFiles(art->root());
    descriptions.loadFiles(program->root());
    descriptions.finishLoading();
    if (art) loadGraphicsSets(descriptions, graphics, art->root());
    worldStore.reset(readWorldStore(program->root()));
    cacheIndex = new CMemoryStream;
    cacheBlocks = new CMemoryStream;
    cacheStore.reset(CBlockFileSystem::create(cacheIndex, cacheBlocks, 256, 1));
    form.world = worldStore ? worldStore->root() : nullptr;
    form.cache = cacheStore ? cacheStore->root() : nullptr;
    world = std::make_unique<CWorldService>();
  }
  ~JourneyTest() override {
    world.reset();
    form.world = form.cache = nullptr;
  }

  // The Master made by request 4099, as the new-game screen asks for it.
  CCharacter* createMaster() {
    auto* create = createWorldRequest<CWorldCreateCharacterRequest>();
    if (!create) return nullptr;
    const char* className = "Master";
    const char* name = "Aren";
    const char* model = "Hero";
    const char* race = "Human";
    const char* job = "Warrior";
    *create->className() = className;
    *create->identifierName() = name;
    *create->displayName() = name;
    *create->modelName() = model;
    *create->raceName() = race;
    *create->jobName() = job;
    CUniqueId id;
    if (create->execute()) id = *create->id();
    delete create;
    return id.equalsInt(0) ? nullptr : world->findCharacter(id, true);
  }

  // Request 4102 into the rectangle of the area.
  bool place(CCharacter* c, CArea* area, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
    auto* request = createWorldRequest<CWorldPlaceCharacterRequest>();
    if (!request) return false;
    *request->characterId() = c->id();
    *request->areaId() = area->id();
    *request->firstColumn() = left;
    *request->lastColumn() = right;
    *request->firstRow() = top;
    *request->lastRow() = bottom;
    bool placed = request->execute();
    delete request;
    return placed;
  }

  // The World's timer ticks while the clock runs, until the test holds or the
  // ticks run out.
  template <class Done>
  bool tickUntil(Done done, int ticks) {
    for (int i = 0; i < ticks && !done(); ++i) {
      world->onTimer();
      bus.deliverPostedEvents();
    }
    return done();
  }

  // The cache store, flushed, as the two files of a store on disk; its base path.
  std::string writeCache(const std::string& base) {
    cacheStore->flush();
    for (auto [stream, suffix] : {std::pair{cacheIndex, ".idx"}, std::pair{cacheBlocks, ".img"}}) {
      std::ofstream out(base + suffix, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(stream->data()), std::streamsize(stream->getSize()));
    }
    return base;
  }

  CHostMovableMemory memory;
  CServiceBus bus;
  FakeGame game;
  CUIService ui;
  std::unique_ptr<CNativeFileSystem> program;
  std::unique_ptr<CArchiveFileSystem> art;
  CDescriptionRegistry descriptions;
  CStringTable strings;
  CGraphicsRegistry graphics;
  GameForm form;
  Player player;
  std::unique_ptr<CBlockFileSystem> worldStore, cacheStore;
  CMemoryStream* cacheIndex = nullptr;
  CMemoryStream* cacheBlocks = nullptr;
  std::unique_ptr<CWorldService> world;
};

}  // namespace

TEST_F(JourneyTest, TheMasterWalksFromTheVillageIntoTheGreenwayAndTheSaveLoadsBack) {
  ASSERT_NE(worldStore, nullptr);
  ASSERT_NE(cacheStore, nullptr);
  LogCapture log;
  // A new game's World: the areas, then the sections, which hold the exits.
  world->loadAreas();
  world->loadSections();
  ASSERT_EQ(world->areas().getCount(), 6);

  // The home area, loaded as a new game loads it, and its people in their party.
  auto* load = createWorldRequest<CWorldLoadAreaRequest>();
  ASSERT_NE(load, nullptr);
  const char* homeName = "Millbrook";
  *load->areaName() = homeName;
  EXPECT_TRUE(load->execute());
  delete load;
  CArea* home = world->findAreaByName(homeName);
  ASSERT_NE(home, nullptr);
  ASSERT_TRUE(home->isLoaded());
  EXPECT_EQ(cellOf(home->characters().findByName("Hob")), "Millbrook 6,5");
  ASSERT_EQ(home->parties().getCount(), 1);
  CParty* villagers = home->parties().at(0);
  EXPECT_EQ(nameOf(villagers->leader()), "Mara");
  ASSERT_EQ(villagers->members().getCount(), 2);
  EXPECT_EQ(nameOf(villagers->members().at(1)), "Tam");
  ASSERT_NE(villagers->formation(), nullptr);
  EXPECT_STREQ(villagers->formation()->name(), "Standard");

  // The Master, made outside areas and placed on the village path.
  CCharacter* master = createMaster();
  ASSERT_NE(master, nullptr);
  EXPECT_STREQ(master->className(), "Master");
  EXPECT_EQ(world->characters().indexOf(master), 0);
  EXPECT_EQ(game.linesOf("create"), Lines{}) << "the game made its own character already";
  game.character(master->id()).vitals[3] = 100;
  ASSERT_TRUE(place(master, home, 3, 6, 3, 6));
  EXPECT_EQ(cellOf(master), "Millbrook 3,6");
  EXPECT_EQ(world->characters().getCount(), 0);
  form.shown = home;
  form.controlled = master;

  // East along the path, through the gap in the hedge into the exit.
  ASSERT_NE(home->cellAt(11, 6), nullptr);
  master->setTask(new CPathTask(master, CCellPos(11, 6), true, false));
  gGameClock->start();
  bool passedGap = false;
  EXPECT_TRUE(tickUntil(
      [&] {
        passedGap = passedGap || cellOf(master) == "Millbrook 10,6";
        return master->location() && master->location()->area() != home;
      },
      600))
      << "the Master stands at " << cellOf(master);
  gGameClock->stop();
  EXPECT_TRUE(passedGap);
  EXPECT_EQ(player.asked, Lines{"Area Change|Do you wish to enter The Greenway?"});
  CArea* greenway = world->findAreaByName("Greenway");
  ASSERT_NE(greenway, nullptr);
  ASSERT_EQ(master->location()->area(), greenway);
  CAreaExit* west = nullptr;
  for (int i = 0; i < greenway->exits().getCount(); ++i)
    if (greenway->exits().at(i)->name().equals("West")) west = greenway->exits().at(i);
  ASSERT_NE(west, nullptr);
  EXPECT_TRUE(west->cellRect().contains(master->location()->cell())) << cellOf(master);
  EXPECT_EQ(form.controlled, master);
  EXPECT_EQ(form.shown, greenway);
  EXPECT_EQ(log.text(), Lines{});

  // Saved into the cache store: the sections, then every loaded area.
  const Lines before = stateOf(*world);
  EXPECT_NE(std::find(before.begin(), before.end(), "  character Master Aren " + cellOf(master)), before.end());
  world->saveSections();
  for (int i = 0; i < world->areas().getCount(); ++i)
    if (world->areas().at(i)->isLoaded()) EXPECT_TRUE(world->areas().at(i)->save(false));
  EXPECT_NE(cacheStore->root()->findFile("Void/Regions", false), nullptr);
  EXPECT_NE(cacheStore->root()->findFile("Areas/Greenway/Characters", false), nullptr);
  const std::filesystem::path folder = std::filesystem::path(VELDMARIS_TEST_OUTPUT) / "journey";
  std::filesystem::create_directories(folder);
  const std::string base = writeCache((folder / "Cache").string());
  const std::string check = std::string("\"") + VELDMARIS_STORETOOL + "\" check \"" + base + "\"";
  EXPECT_EQ(std::system(check.c_str()), 0) << check;

  // A World started again on the same two stores reads back what was saved.
  form.controlled = nullptr;
  form.shown = nullptr;
  world.reset();
  world = std::make_unique<CWorldService>();
  world->loadAreas();
  world->loadSections();
  for (const char* name : {"Millbrook", "Greenway"}) {
    CArea* area = world->findAreaByName(name);
    ASSERT_NE(area, nullptr) << name;
    area->loadContents();
  }
  EXPECT_EQ(stateOf(*world), before);
  EXPECT_EQ(log.text(), Lines{});
  std::filesystem::remove_all(folder);
}
