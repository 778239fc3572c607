// The game side of one area on the player's path: every exit into an unloaded area
// reads its gameinfo.sav. A game of 5 areas, each with 30 characters carrying 100
// items among them in 6 groups of 5, and its record; code 44 writes the first area
// and code 43 reads it back, both through the UI service's file requests over a
// block store in memory, the World naming the area's folder. Each is timed in the
// same run, medians of 5 repetitions; after the table the load's CPU time is printed
// against the save's (at most 3 times wanted).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "core/archive_file_system.h"
#include "core/block_store.h"
#include "core/description_registry.h"
#include "core/log.h"
#include "core/memory_block.h"
#include "core/native_file_system.h"
#include "core/service_bus.h"
#include "core/stream.h"
#include "game/game_manager.h"
#include "game/game_service.h"
#include "interface/ui_service.h"
#include "rules/character_templates.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_group.h"
#include "rules/item_templates.h"
#include "rules/items.h"
#include "rules/races_classes.h"
#include "rules/skills.h"
#include "world/area.h"
#include "world/game_interface.h"
#include "world/game_requests.h"
#include "world/world_service.h"

namespace {

constexpr int kAreas = 5;
constexpr int kCharacters = 30;
constexpr int kItems = 100;
constexpr int kGroups = 6;

// The running game's two stores as the World sees them: an empty World store and
// the cache store the saves go to.
class StoreForm : public CGameInterface {
 public:
  CDirectory* worldFolder() override { return world; }
  CDirectory* cacheFolder() override { return cache; }
  CDirectory* world = nullptr;
  CDirectory* cache = nullptr;
};

void quiet(const char*) {}

// The services on one bus over the packed game data (Data.wad of the program
// folder), and the game of 5 areas made on the game's side.
class PackedStoreGame {
 public:
  PackedStoreGame() {
    setLogSink(&quiet);
    program = std::make_unique<CNativeFileSystem>(VELDMARIS_PROGRAM_FOLDER);
    if (CFileEntry* wad = program->root()->findFile("Data.wad", false)) {
      archive = std::make_unique<CArchiveFileSystem>(wad->openRead());
      archives.mount(archive.get());
    }
    ui.setArchives(&archives);
    worldStore.reset(CBlockFileSystem::create(new CMemoryStream, new CMemoryStream, CUIService::kCacheBlockSize, 1));
    cacheStore.reset(CBlockFileSystem::create(new CMemoryStream, new CMemoryStream, CUIService::kCacheBlockSize, 1));
    form.world = worldStore ? worldStore->root() : nullptr;
    form.cache = cacheStore ? cacheStore->root() : nullptr;
    CGameInterface::install(&form);
    world = std::make_unique<CWorldService>();
    game = std::make_unique<CGameService>();
    for (int a = 0; a < kAreas; ++a) makeArea(a);
  }

  ~PackedStoreGame() {
    game.reset();
    world.reset();
    CGameInterface::install(nullptr);
    ui.setArchives(nullptr);
    archives.unmountAll();
    setLogSink(nullptr);
  }

  // Empty when the game was made whole, else what is missing.
  std::string fault() const {
    if (!form.cache) return "no cache store";
    if (gRaces.getCount() == 0 || gClasses.getCount() == 0 || gItemTemplates.getCount() == 0)
      return "the game data did not load from " VELDMARIS_PROGRAM_FOLDER "/Data.wad";
    const CGameManager& g = *gGameManager;
    if (g.mCharacters.getCount() != kAreas * kCharacters || g.mItems.getCount() != kAreas * kItems ||
        g.mGroups.getCount() != kAreas * kGroups || g.mBattles.getCount() != kAreas)
      return "the game does not hold its 5 areas";
    return "";
  }

  CUniqueId firstArea() const { return world->areas().at(0)->id(); }

  CHostMovableMemory memory;
  CServiceBus bus;
  CUIService ui;
  std::unique_ptr<CNativeFileSystem> program;
  std::unique_ptr<CArchiveFileSystem> archive;
  COverlayFileSystem archives;
  CDescriptionRegistry descriptions;
  StoreForm form;
  std::unique_ptr<CBlockFileSystem> worldStore, cacheStore;
  std::unique_ptr<CWorldService> world;
  std::unique_ptr<CGameService> game;

 private:
  // The World's area (its record comes from the game's answer to its addition),
  // then its characters, their items and groups, all in its record.
  void makeArea(int a) {
    std::string name = "Field" + std::to_string(a + 1);
    CAreaCreation creation;
    creation.name = name.c_str();
    creation.columns = 24;
    creation.rows = 24;
    CArea* area = CArea::create(creation);
    if (!area) return;
    world->addArea(area);
    CGameBattle* record = gGameManager->findBattle(area->id(), false);
    if (!record || gRaces.getCount() == 0 || gClasses.getCount() == 0 || gItemTemplates.getCount() == 0) return;
    CGameManager& g = *gGameManager;
    CGameGroup* group = nullptr;
    int32_t skills = 0;
    for (int32_t kind = 0; kind < kSkillKindCount; ++kind) skills += gSkillCatalog.count(kind);
    for (int i = 0; i < kCharacters; ++i) {
      auto* c = new CGameCharacter(int16_t(i % gRaces.getCount()), int16_t(i % gClasses.getCount()),
                                   CUniqueId(uint32_t(1000 + a), uint32_t(i + 1)), ctNPC, CGameCharacter::kNoTemplate);
      c->setName(("Fighter" + std::to_string(i + 1)).c_str());
      c->mLevel = int16_t(1 + i % 7);
      for (int32_t s = 0; s < 8 && skills > 0; ++s)
        if (const CSkill* skill = gSkillCatalog.skillAtPosition((s * 7 + i) % skills))
          c->mSkills.addByName(skill->name(), int16_t(20 + s));
      g.mCharacters.add(c);
      record->addCharacter(c);
      if (i % (kCharacters / kGroups) == 0) {
        group = new CGameGroup(CUniqueId(uint32_t(2000 + a), uint32_t(i + 1)));
        g.mGroups.add(group);
      }
      group->addMember(c, false);
    }
    for (int k = 0; k < kItems; ++k) {
      CUniqueId id(uint32_t(3000 + a), uint32_t(k + 1));
      const CItemTemplate* from = gItemTemplates.at(k % gItemTemplates.getCount());
      CGameItem* item = from->createItem(1 + k % 10, &id, true);
      if (!item) item = new CGameItem(&id);
      g.mItems.add(item);
      CGameCharacter* owner = g.findCharacter(CUniqueId(uint32_t(1000 + a), uint32_t(k % kCharacters + 1)));
      owner->mInventory->add(item);
    }
  }
};

PackedStoreGame& theGame() {
  static PackedStoreGame* game = new PackedStoreGame;
  return *game;
}

bool send(CBusRequest* request) {
  bool done = request && request->execute();
  delete request;
  return done;
}

bool save(const CUniqueId& area) {
  auto* request = createGameRequest<CGameSaveRequest>();
  if (request) request->setArea(area);
  return send(request);
}

bool load(const CUniqueId& area) {
  auto* request = createGameRequest<CGameLoadRequest>();
  if (request) request->setArea(area);
  return send(request);
}

void saveArea(benchmark::State& state) {
  PackedStoreGame& game = theGame();
  std::string fault = game.fault();
  if (!fault.empty()) {
    state.SkipWithError(fault.c_str());
    return;
  }
  for (auto _ : state)
    if (!save(game.firstArea())) {
      state.SkipWithError("code 44 failed");
      return;
    }
  CFileEntry* file = game.form.cache->findFile("Areas/Field1/gameinfo.sav", false);
  state.counters["bytes"] = file ? double(file->size()) : 0;
}

void loadArea(benchmark::State& state) {
  PackedStoreGame& game = theGame();
  std::string fault = game.fault();
  if (fault.empty() && !save(game.firstArea())) fault = "code 44 failed";
  if (!fault.empty()) {
    state.SkipWithError(fault.c_str());
    return;
  }
  for (auto _ : state)
    if (!load(game.firstArea())) {
      state.SkipWithError("code 43 failed");
      return;
    }
  // The area read back holds what was written.
  fault = game.fault();
  if (!fault.empty()) state.SkipWithError(fault.c_str());
}

BENCHMARK(saveArea)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(loadArea)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Keeps the medians of the CPU time, which a busy machine disturbs less than the
// wall clock, to print the figures after the table.
class StoreReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.aggregate_name == "median")
        times[run.run_name.function_name] =
            run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    ConsoleReporter::ReportRuns(runs);
  }
  void figures() {
    if (!times.count("saveArea") || !times.count("loadArea") || times["saveArea"] <= 0) return;
    std::printf("code 44 for one area: %.3f ms; code 43 for the same area: %.3f ms\n", times["saveArea"] * 1e3,
                times["loadArea"] * 1e3);
    std::printf("the load takes %.2f times as long as the save (at most 3 wanted)\n",
                times["loadArea"] / times["saveArea"]);
  }

 private:
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  StoreReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.figures();
  benchmark::Shutdown();
  return 0;
}
