// The starter party's first battle fought as the game plays it: the real World and
// game services over the starter data, the World's characters made by the World
// (which asks the game for their twins), and the fight driven from the AI's side
// through the game's requests only, while the World's mirror follows the vitals.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/archive_file_system.h"
#include "core/block_store.h"
#include "core/description_registry.h"
#include "core/host/host.h"
#include "core/memory_block.h"
#include "core/native_file_system.h"
#include "core/service_bus.h"
#include "core/string_table.h"
#include "game/game_manager.h"
#include "game/game_service.h"
#include "interface/ui_service.h"
#include "media/graphics.h"
#include "request_driver.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_group.h"
#include "starter_program.h"
#include "world/character.h"
#include "world/world_requests.h"
#include "world/world_service.h"

namespace {

class StarterRequestBattleTest : public ::testing::Test {
 protected:
  StarterRequestBattleTest() {
    form.world = openStarterFolder(ui, program, archives, archive, descriptions, store);
    world = std::make_unique<CWorldService>();
    world->loadAreas();
    world->loadSections();
    driver = std::make_unique<RequestDriver>();
    // The game service comes last, and its manager reads the game data.
    game = std::make_unique<CGameService>();
    area = world->findAreaByName("Greenway");
  }
  ~StarterRequestBattleTest() override {
    host::clearRandomScript();
    game.reset();
    driver.reset();
    world.reset();
    form.world = nullptr;
    ui.setArchives(nullptr);
    archives.unmountAll();
  }

  // A World character made by the World itself, which asks the game for its twin
  // (code 1), placed on the cell of the Greenway. The test joins the twin to the
  // area's record itself, as the game does when the World reports the placement.
  CGameCharacter* make(const char* className, const char* name, const char* model, const char* race,
                       const char* job, uint8_t column, uint8_t row) {
    CCharacterCreation record;
    record.identifierName = name;
    record.displayName = name;
    record.level = 1;
    record.model = world->findModel(model);
    record.race = world->findRace(race);
    record.job = world->findJob(job);
    CCharacter* twin = world->createCharacter(world->findCharacterClass(className), record);
    if (!twin) return nullptr;
    auto* place = createWorldRequest<CWorldPlaceCharacterRequest>();
    if (!place) return nullptr;
    *place->characterId() = twin->id();
    *place->areaId() = area->id();
    *place->firstColumn() = *place->lastColumn() = column;
    *place->firstRow() = *place->lastRow() = row;
    bool placed = place->execute();
    delete place;
    CGameCharacter* c = gGameManager->findCharacter(twin->id());
    if (!placed || !c) return nullptr;
    battle->addCharacter(c);
    return c;
  }

  static bool anyAlive(const std::vector<CUniqueId>& side) {
    for (const CUniqueId& id : side) {
      const CGameCharacter* c = gGameManager->findCharacter(id);
      if (c && !c->isDead() && (c->mStateFlags & sfDead) == 0) return true;
    }
    return false;
  }

  CHostMovableMemory memory;
  CServiceBus bus;
  CUIService ui;
  std::unique_ptr<CNativeFileSystem> program;
  COverlayFileSystem archives;
  std::unique_ptr<CArchiveFileSystem> archive;
  CDescriptionRegistry descriptions;
  CStringTable strings;
  CGraphicsRegistry graphics;
  GameForm form;
  std::unique_ptr<CBlockFileSystem> store;
  std::unique_ptr<CWorldService> world;
  std::unique_ptr<RequestDriver> driver;
  std::unique_ptr<CGameService> game;
  CArea* area = nullptr;
  CGameBattle* battle = nullptr;
};

}  // namespace

TEST_F(StarterRequestBattleTest, TheAIsSideFightsThroughRequestsAndTheWorldMirrorsTheVitals) {
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(gRaces.getCount(), 5) << "the game data did not load";
  // The Greenway as the area the player is in, with nobody but these four: its own
  // record, which its first load brings from the store, gives way to the test's.
  area->loadContents();
  if (CGameBattle* packed = gGameManager->findBattle(area->id(), false)) gGameManager->mBattles.remove(packed);
  battle = gGameManager->createBattle(area->id(), nullptr);
  ASSERT_NE(battle, nullptr);
  battle->mState = 0;
  battle->mPopulated = 1;

  // In a row: the Apprentice, a wolf, the Master, the other wolf.
  CGameCharacter* apprentice = make("Apprentice", "Wren", "Maid", "Human", "Mage", 3, 4);
  CGameCharacter* wolf1 = make("NPC", "GreyWolf", "GreyWolf", "Wolf", "Beast", 4, 4);
  CGameCharacter* master = make("Master", "Aren", "Hero", "Human", "Warrior", 5, 4);
  CGameCharacter* wolf2 = make("NPC", "GreyWolf", "GreyWolf", "Wolf", "Beast", 6, 4);
  ASSERT_TRUE(master && apprentice && wolf1 && wolf2);
  EXPECT_EQ(master->mCharacterType, ctMaster);
  EXPECT_EQ(apprentice->mCharacterType, ctApprentice);
  EXPECT_EQ(wolf1->mCharacterType, ctNPC);
  const std::vector<CUniqueId> party = {master->mId, apprentice->mId};
  const std::vector<CUniqueId> pack = {wolf1->mId, wolf2->mId};

  CGameGroup* players = gGameManager->createGroup(master->mId, CUniqueId());
  CGameGroup* wolves = gGameManager->createGroup(wolf1->mId, CUniqueId());
  ASSERT_TRUE(players && wolves);
  ASSERT_TRUE(gGameManager->changeGroupMembership(players->mId, apprentice->mId, true));
  ASSERT_TRUE(gGameManager->changeGroupMembership(wolves->mId, wolf2->mId, true));

  // Scripted values, so the fight is the same at every run.
  std::vector<int> values;
  uint32_t seed = 2024;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1103515245u + 12345u;
    values.push_back(int((seed >> 16) & 0x7fff));
  }
  host::scriptRandom(values.data(), int(values.size()));

  // The test reports the clock's game time round by round. The first round outfits
  // the new characters; then the Master strikes as the World asks for it, which
  // starts the battle.
  uint32_t time = CGameManager::kRoundLength;
  gGameManager->roundStep(time);
  time += CGameManager::kRoundLength;
  gGameManager->roundStep(time);
  bus.deliverPostedEvents();
  auto strike = std::unique_ptr<CGamePerformActionRequest>(createGameRequest<CGamePerformActionRequest>());
  *strike->actorId() = master->mId;
  *strike->targetId() = wolf1->mId;
  *strike->skillName() = "Strike";
  ASSERT_TRUE(strike->execute());
  ASSERT_EQ(battle->mGroups.getCount(), 2);

  int rounds = 0;
  while (rounds < 400 && anyAlive(party) && anyAlive(pack)) {
    time += CGameManager::kRoundLength;
    gGameManager->roundStep(time);
    bus.deliverPostedEvents();
    // The World walks those who must come near their target.
    for (int tick = 0; tick < 10; ++tick) {
      world->onTimer();
      bus.deliverPostedEvents();
    }
    ++rounds;
  }
  ASSERT_LT(rounds, 400) << "the battle never ended";
  EXPECT_NE(anyAlive(party), anyAlive(pack));
  // Every readiness was answered with one action.
  EXPECT_GT(driver->readiness, 0);
  EXPECT_EQ(int(driver->used.size()), driver->readiness);
  EXPECT_NE(std::find(driver->used.begin(), driver->used.end(), "Strike"), driver->used.end());
  EXPECT_NE(std::find(driver->used.begin(), driver->used.end(), "Bite"), driver->used.end());

  // The World's mirror holds each living character's vitals as the game has them.
  bus.deliverPostedEvents();
  int mirrored = 0;
  for (const std::vector<CUniqueId>* side : {&party, &pack})
    for (const CUniqueId& id : *side) {
      const CGameCharacter* c = gGameManager->findCharacter(id);
      const CCharacter* twin = world->findCharacter(id, true);
      if (!c || !twin || c->isDead()) continue;
      ++mirrored;
      for (int v = 0; v < kVitalCount; ++v) {
        EXPECT_EQ(twin->vital(v), uint16_t(c->mVitals[v])) << c->mName << " " << v;
        EXPECT_EQ(twin->vital(v + 4), uint16_t(c->mMaxVitals[v])) << c->mName << " " << v;
      }
    }
  EXPECT_GT(mirrored, 0);
}
