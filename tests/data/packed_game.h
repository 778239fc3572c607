// A new game on the packed starter store, run in-process the way the title form
// starts one: the program folder opened as start-up opens it (every archive but the
// splash one in one overlay, the descriptions, the preferences, the graphics sets),
// the World store read into memory, the UI, World, AI and game services on one bus, and
// a cache store in memory that the UI service's file requests write and read.
//
// startNewGame follows the title form's steps: play mode (4108), code 56, a new
// cache store, the World cleared with its areas and sections read, the clock at day
// 1, 08:00 and running, 4116 with the home's id, the home shown (its contents loaded,
// 4114), and the Master made by the World and placed on the free cell nearest the
// home's centre. saveGame and loadGame do what the UI service's do with the cache
// store; the view file's area and character are the caller's to name. The clock runs but never ticks by itself: a test
// advances it (advanceRounds) or steps the World (tick).
// meetThePack plays the first hunt up to the road pack's attack; apprenticeBesideTheMaster
// adds an Apprentice to his group.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/archive_file_system.h"
#include "core/block_store.h"
#include "core/description_registry.h"
#include "core/file_system.h"
#include "core/game_clock.h"
#include "core/memory_block.h"
#include "core/native_file_system.h"
#include "core/ptr_list.h"
#include "core/service_bus.h"
#include "core/settings.h"
#include "core/stream.h"
#include "core/string_table.h"
#include "ai/ai_service.h"
#include "game/game_manager.h"
#include "game/game_service.h"
#include "interface/ui_event_classes.h"
#include "interface/ui_service.h"
#include "media/graphics.h"
#include "rules/area_descriptors.h"
#include "rules/character_templates.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_group.h"
#include "rules/items.h"
#include "rules/world_senders.h"
#include "starter_program.h"
#include "support/memory_settings.h"
#include "ui/user_dialog.h"
#include "world/area.h"
#include "world/area_exit.h"
#include "world/character.h"
#include "world/character_tasks.h"
#include "world/game_requests.h"
#include "world/world_requests.h"
#include "world/world_service.h"

// The Master's choices on the new-game panel.
struct MasterChoice {
  const char* name = "Aren";
  const char* model = "Hero";
  const char* race = "Human";
  const char* job = "Warrior";
};

class PackedGame {
 public:
  // The packed program folder, or a copy of it.
  explicit PackedGame(const std::string& folder = VELDMARIS_PROGRAM_FOLDER) {
    program = std::make_unique<CNativeFileSystem>(folder.c_str());
    mountArchives(program->root(), archives, mounted);
    ui.setArchives(&archives);
    loadProgramDescriptions(descriptions, archives.root(), program->root());
    applyPreferences(descriptions, settings);
    // The models take their heights from their pictures.
    loadGraphicsSets(descriptions, graphics, archives.root());
    worldStore.reset(readWorldStore(program->root()));
    form.world = worldStore ? worldStore->root() : nullptr;
    // In the program's order: the World, the AI, then the game, whose manager reads
    // the game data.
    world = std::make_unique<CWorldService>();
    ai = std::make_unique<CAIService>();
    game = std::make_unique<CGameService>();
  }

  ~PackedGame() {
    if (gGameClock) gGameClock->stop();
    form.controlled = nullptr;
    form.shown = nullptr;
    game.reset();
    ai.reset();
    world.reset();
    form.world = form.cache = nullptr;
    cacheStore.reset();
    ui.setArchives(nullptr);
    archives.unmountAll();
  }

  // ---- the new game ----

  // False at the first step that fails: no World store, no home, or a Master the
  // World did not make or could not place.
  bool startNewGame(const MasterChoice& choice = MasterChoice()) {
    if (!worldStore) return false;
    ui.sendEvent(new CUIGameStartedEventImpl(1));
    if (!execute(createGameRequest<CGameEnsureLoadedRequest>())) return false;
    newCacheStore();
    world->clear();
    world->loadAreas();
    world->loadSections();
    if (gGameClock) {
      gGameClock->setTime(1, 8, 0, 0);
      gGameClock->start();
    }
    home = world->findAreaByName(settings.getString("Home", "").c_str());
    if (!home) home = world->findAreaByName("Home2");
    ui.sendEvent(new CUINewGameEventImpl("Normal", 0, 0, intelligence, home ? home->id() : CUniqueId()));
    if (!home) return false;
    showArea(home);
    master = createMaster(choice);
    if (!master) return false;
    form.controlled = master;
    bool placed = master->placeNear(home, CCellPos(uint8_t(home->columns() / 2), uint8_t(home->rows() / 2)));
    bus.deliverPostedEvents();
    return placed;
  }

  // The area form's setArea: the area's contents, then 4114.
  void showArea(CArea* area) {
    if (area == form.shown) return;
    form.controlled = nullptr;
    form.shown = area;
    if (area) area->loadContents();
    ui.sendEvent(new CUIAreaSelectedEventImpl(area));
  }

  // An Apprentice of the data's template, made by the game after the rounds that put
  // the Master in his place, placed beside him and joined to his group; null when a
  // step fails.
  CGameCharacter* apprenticeBesideTheMaster(const char* templateName = "Wren") {
    advanceRounds(2);
    CGameCharacter* boss = master ? gGameManager->findCharacter(master->id()) : nullptr;
    CCreationRecord record;
    record.characterType = ctApprentice;
    record.templateIndex = findCharacterTemplate(gCharacterTemplates, templateName);
    CGameCharacter* apprentice = boss ? gGameManager->createCharacter(-1, -1, record) : nullptr;
    if (!apprentice || !sendPlaceCharacterNear(apprentice->mId, boss->mId) ||
        !gGameManager->changeGroupMembership(boss->mGroupId, apprentice->mId, true))
      return nullptr;
    bus.deliverPostedEvents();
    return apprentice;
  }

  // ---- saving and loading ----

  // The World's sections with the game's "Void", then every loaded area with its
  // game file, into the cache store, which is flushed.
  void saveGame() {
    world->saveSections();
    for (int i = 0; i < world->areas().getCount(); ++i) world->areas().at(i)->save(false);
    if (cacheStore) cacheStore->flush();
  }

  // As the UI service loads the running game from the cache store: the game
  // dropped (4117), the World cleared with its areas and sections read again, the
  // saved view's area shown (its contents, 4114) with the Master as the current
  // character; then the other named areas loaded, as walking into them would.
  void loadGame(const char* shown, const std::vector<std::string>& others = {}) {
    form.controlled = nullptr;
    form.shown = nullptr;
    home = nullptr;
    master = nullptr;
    ui.sendEvent(new CUIResetEvent);
    world->clear();
    world->loadAreas();
    world->loadSections();
    showArea(shown ? world->findAreaByName(shown) : nullptr);
    master = world->findCharacterByName("Master", true);
    form.controlled = master;
    for (const std::string& name : others)
      if (CArea* area = world->findAreaByName(name.c_str())) area->loadContents();
    home = world->findAreaByName(settings.getString("Home", "").c_str());
    bus.deliverPostedEvents();
  }

  // The names of the areas whose contents are loaded, in the World's order.
  std::vector<std::string> loadedAreas() const {
    std::vector<std::string> names;
    for (int i = 0; i < world->areas().getCount(); ++i)
      if (world->areas().at(i)->isLoaded()) names.push_back(world->areas().at(i)->name().c_str());
    return names;
  }

  // Codes 44 and 43 for one area (the null id: "Void"), as the World sends them.
  static bool saveArea(const CUniqueId& area, bool release = false) {
    auto* request = createGameRequest<CGameSaveRequest>();
    if (!request) return false;
    request->setArea(area);
    *request->releaseAfterSaving() = release ? 1 : 0;
    return execute(request);
  }
  static bool loadArea(const CUniqueId& area) {
    auto* request = createGameRequest<CGameLoadRequest>();
    if (!request) return false;
    request->setArea(area);
    return execute(request);
  }

  // The bytes of a file of the cache store; empty when it is missing.
  std::string cacheFile(const char* path) const { return storedBytes(cacheStore ? cacheStore->root() : nullptr, path); }

  // ---- time ----

  // The clock advanced by whole rounds, each reported to the game, and what the
  // game posted delivered.
  void advanceRounds(int rounds) {
    for (int i = 0; i < rounds && gGameClock; ++i) {
      gGameClock->advance(uint32_t(CGameManager::kRoundLength));
      bus.deliverPostedEvents();
    }
  }
  // The World's 100 ms steps.
  void tick(int ticks) {
    for (int i = 0; i < ticks; ++i) {
      world->onTimer();
      bus.deliverPostedEvents();
    }
  }

  // The new game's first hunt up to its fight: the rounds that put the Master in
  // his place at home, his walk out through the home's exit (entering where the
  // World asks), the road shown, and his walk toward the leading wolf of the road's
  // pack until the pack attacks. The road's record then holds the two groups;
  // null when a step fails.
  CGameBattle* meetThePack() {
    setUserDialogHook([](const char*, const char*, const CStringArray&, void*) -> uint8_t { return 0; }, nullptr);
    CGameBattle* fight = walkToThePack();
    setUserDialogHook(nullptr, nullptr);
    return fight;
  }

  // ---- what the game holds ----

  // Every game object by kind and id ("character 12.3") with the bytes of its own
  // saved record: two games that hold the same things give the same map.
  static std::map<std::string, std::string> gameObjects() {
    std::map<std::string, std::string> objects;
    if (!gGameManager) return objects;
    const CGameManager& g = *gGameManager;
    for (int32_t i = 0; i < g.mItems.getCount(); ++i)
      objects[key("item", g.mItems.at(i)->mId)] = recordOf(*g.mItems.at(i));
    for (int32_t i = 0; i < g.mCharacters.getCount(); ++i)
      objects[key("character", g.mCharacters.at(i)->mId)] = recordOf(*g.mCharacters.at(i));
    for (int32_t i = 0; i < g.mGroups.getCount(); ++i)
      objects[key("group", g.mGroups.at(i)->mId)] = recordOf(*g.mGroups.at(i));
    for (int32_t i = 0; i < g.mBattles.getCount(); ++i)
      objects[key("record", g.mBattles.at(i)->mAreaId)] = recordOf(*g.mBattles.at(i));
    return objects;
  }

  static std::string key(const char* kind, const CUniqueId& id) {
    return std::string(kind) + " " + std::to_string(id.getRandom()) + "." + std::to_string(id.getSerial());
  }

  template <class T>
  static std::string recordOf(const T& object) {
    CMemoryStream out;
    if (!object.save(out)) return "unsaved";
    return std::string(reinterpret_cast<const char*>(out.data()), out.getSize());
  }

  CHostMovableMemory memory;
  CServiceBus bus;
  CUIService ui;
  std::unique_ptr<CNativeFileSystem> program;
  std::vector<std::unique_ptr<CArchiveFileSystem>> mounted;
  COverlayFileSystem archives;
  CDescriptionRegistry descriptions;
  CStringTable strings;
  CGraphicsRegistry graphics;
  MemorySettings settings;
  GameForm form;
  std::unique_ptr<CBlockFileSystem> worldStore;
  std::unique_ptr<CBlockFileSystem> cacheStore;
  std::unique_ptr<CWorldService> world;
  std::unique_ptr<CAIService> ai;
  std::unique_ptr<CGameService> game;
  CArea* home = nullptr;
  CCharacter* master = nullptr;
  // The new-game panel's intelligence option: 0 gives an Apprentice a learning mind.
  uint32_t intelligence = 1;

 private:
  CGameBattle* walkToThePack() {
    advanceRounds(2);
    CGameBattle* homeRecord = home && master ? gGameManager->findBattle(home->id(), false) : nullptr;
    const CAreaDesc* homeRules = homeRecord ? areaDescriptor(homeRecord->mDescriptorIndex) : nullptr;
    const CAreaExit* out = homeRules ? home->exitByName(homeRules->exitRegion) : nullptr;
    CArea* road = out ? out->targetArea() : nullptr;
    if (!road) return nullptr;
    master->setTask(new CPathTask(master, out->cellRect(), false, false));
    for (int i = 0; i < 600 && master->location()->area() != road; ++i) tick(1);
    if (master->location()->area() != road) return nullptr;
    ui.sendEvent(new CUIAreaSelectedEventImpl(road));
    bus.deliverPostedEvents();
    CGameBattle* record = gGameManager->findBattle(road->id(), false);
    const int16_t wolf = findCharacterTemplate(gCharacterTemplates, "GreyWolf");
    CCharacter* leader = nullptr;
    for (int32_t i = 0; record && !leader && i < gGameManager->mCharacters.getCount(); ++i)
      if (gGameManager->mCharacters.at(i)->mMediator.mTemplate == wolf)
        leader = world->findCharacter(gGameManager->mCharacters.at(i)->mId, true);
    if (!leader || !leader->location()) return nullptr;
    const CCellPos at = leader->location()->cell();
    const CCellRect beside(uint8_t(std::max(1, at.column() - 2)), uint8_t(std::max(0, at.row() - 1)), 2, 3);
    master->setTask(new CPathTask(master, beside, false, false));
    for (int round = 0; round < 100 && record->mGroups.getCount() < 2; ++round) {
      tick(5);
      advanceRounds(1);
    }
    return record->mGroups.getCount() == 2 ? record : nullptr;
  }

  static bool execute(CBusRequest* request) {
    bool done = request && request->execute();
    delete request;
    return done;
  }

  // The running game's store made anew, in memory, with the UI service's block size.
  void newCacheStore() {
    form.cache = nullptr;
    cacheStore.reset(CBlockFileSystem::create(new CMemoryStream, new CMemoryStream, CUIService::kCacheBlockSize, 1));
    form.cache = cacheStore ? cacheStore->root() : nullptr;
  }

  // The title form's Master: made by the World as a character of class "Master".
  CCharacter* createMaster(const MasterChoice& choice) {
    CCharacterCreation record;
    record.identifierName = "Master";
    record.displayName = choice.name;
    record.level = 1;
    record.model = world->findModel(choice.model);
    record.race = world->findRace(choice.race);
    record.job = world->findJob(choice.job);
    return world->createCharacter(world->findCharacterClass("Master"), record);
  }
};
