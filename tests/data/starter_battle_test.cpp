// The starter party's first fight: the Master of a starter race and class with its
// item set and the Apprentice of the first apprentice template, both with their
// World twins in the Greenway, against a pack of grey wolves from the starter data,
// fought to its end with the battle driver choosing every action.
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
#include "interface/ui_service.h"
#include "media/graphics.h"
#include "rules/battle_driver.h"
#include "rules/battle_world.h"
#include "starter_program.h"
#include "support/log_capture.h"
#include "world/world_requests.h"
#include "world/world_service.h"

namespace {

// The World and the game data as a new game has them, the game manager's stand-in
// behind the rules' hooks, and one battle record for the Greenway.
class StarterBattleTest : public ::testing::Test {
 protected:
  StarterBattleTest() {
    form.world = openStarterFolder(ui, program, archives, archive, descriptions, store);
    world = std::make_unique<CWorldService>();
    world->loadAreas();
    world->loadSections();
    CGameManager::loadGameData();
    setRulesGameHooks(&game);
    area = world->findAreaByName("Greenway");
    battle = std::make_unique<CGameBattle>(area ? area->id() : CUniqueId());
    battle->mState = 0;
    game.battle = battle.get();
  }
  ~StarterBattleTest() override {
    host::clearRandomScript();
    game.battle = nullptr;
    battle.reset();
    setRulesGameHooks(nullptr);
    game.created.clear();
    game.items.clear();
    CGameManager::clearGameData();
    world.reset();
    form.world = nullptr;
    ui.setArchives(nullptr);
    archives.unmountAll();
  }

  // A new game character made as the game manager makes one, with its World twin
  // (request 4099) placed on a free cell of the area's columns (request 4102), and
  // standing in the battle.
  CGameCharacter* make(int16_t race, int16_t characterClass, int32_t type, int16_t templateIndex, int16_t level,
                       const char* className, const char* name, const char* model, uint8_t firstColumn,
                       uint8_t lastColumn) {
    CGameCharacterCreation record;
    record.id = CUniqueId::makeNew();
    record.level = level;
    record.characterType = type;
    record.templateIndex = templateIndex;
    game.created.emplace_back(createGameCharacter(race, characterClass, record));
    CGameCharacter* c = game.created.back().get();
    if (!c) return nullptr;
    c->mStateFlags = 0;  // no longer new once it is in the world
    game.known.push_back(c);

    auto* create = createWorldRequest<CWorldCreateCharacterRequest>();
    if (!create) return nullptr;
    const char* raceName = gRaces.at(c->mRace)->mName;
    const char* jobName = gClasses.at(c->mClass)->mName;
    *create->className() = className;
    *create->id() = c->mId;
    *create->identifierName() = name;
    *create->displayName() = name;
    *create->level() = uint8_t(c->mLevel);
    *create->modelName() = model;
    *create->raceName() = raceName;
    *create->jobName() = jobName;
    bool made = create->execute();
    delete create;
    if (!made) return nullptr;

    auto* place = createWorldRequest<CWorldPlaceCharacterRequest>();
    if (!place) return nullptr;
    *place->characterId() = c->mId;
    *place->areaId() = area->id();
    *place->firstColumn() = firstColumn;
    *place->lastColumn() = lastColumn;
    bool placed = place->execute();
    delete place;
    if (!placed) return nullptr;
    battle->addCharacter(c);
    return c;
  }

  // The first template of the type in the starter data's order.
  static int16_t firstTemplateOf(int32_t type) {
    for (int i = 0; i < gCharacterTemplates.getCount(); ++i)
      if (gCharacterTemplates.at(i)->mCharacterType == type) return int16_t(i);
    return -1;
  }

  static bool anyAlive(std::initializer_list<CGameCharacter*> side) {
    for (CGameCharacter* c : side)
      if (!c->isDead()) return true;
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
  BattleEvents battleEvents;
  BattleGame game;
  CArea* area = nullptr;
  std::unique_ptr<CGameBattle> battle;
};

}  // namespace

TEST_F(StarterBattleTest, TheStarterPartyFightsAPackOfGreyWolvesToTheEnd) {
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(gRaces.getCount(), 5) << "the game data did not load";
  LogCapture log;

  // The Master: a Human Warrior with the Warrior's starting set.
  const int16_t human = findRace("Human"), warrior = findClass("Warrior");
  ASSERT_GE(human, 0);
  ASSERT_GE(warrior, 0);
  CGameCharacter* master = make(human, warrior, ctMaster, -1, 1, "Master", "Aren", "Hero", 2, 4);
  ASSERT_NE(master, nullptr);
  CItemSet* set = findItemSetFor(gItemSets, human, warrior);
  ASSERT_NE(set, nullptr);
  // The stand-in game manager makes items without World objects, so outfitting
  // tells the World nothing.
  master->mDetached = 1;
  EXPECT_EQ(giveItemSet(*set, *master), set->mCount);
  EXPECT_GT(master->mInventory->getCount(), 0) << "the Master got nothing of its set";

  // The Apprentice of the first apprentice template, outfitted as a new one is.
  const int16_t first = firstTemplateOf(ctApprentice);
  ASSERT_GE(first, 0);
  const CCharacterTemplate* wren = gCharacterTemplates.at(first);
  EXPECT_STREQ(wren->mAlias, "Wren");
  CGameCharacter* apprentice =
      make(wren->mRace, wren->mClass, ctApprentice, first, 1, "Apprentice", wren->mAlias, wren->mModel, 2, 4);
  ASSERT_NE(apprentice, nullptr);
  apprentice->mDetached = 1;
  outfitNewCharacter(wren, *apprentice);

  // Two grey wolves of the monster template.
  const int16_t wolfTemplate = findCharacterTemplate(gCharacterTemplates, "GreyWolf");
  ASSERT_GE(wolfTemplate, 0);
  const CCharacterTemplate* wolf = gCharacterTemplates.at(wolfTemplate);
  CGameCharacter* wolf1 = make(wolf->mRace, wolf->mClass, ctNPC, wolfTemplate, 1, "NPC", "Wolf1", wolf->mModel, 8, 10);
  CGameCharacter* wolf2 = make(wolf->mRace, wolf->mClass, ctNPC, wolfTemplate, 1, "NPC", "Wolf2", wolf->mModel, 8, 10);
  ASSERT_NE(wolf1, nullptr);
  ASSERT_NE(wolf2, nullptr);
  for (CGameCharacter* w : {wolf1, wolf2}) {
    w->mDetached = 1;
    outfitNewCharacter(wolf, *w);
  }
  for (CGameCharacter* c : {master, apprentice, wolf1, wolf2}) c->mDetached = 0;
  EXPECT_GE(wolf1->mSkills.positionOf("Bite"), 0);

  // Each game character has its World twin on the battle's area.
  for (CGameCharacter* c : {master, apprentice, wolf1, wolf2}) {
    CCharacter* twin = world->findCharacter(c->mId, true);
    ASSERT_NE(twin, nullptr);
    ASSERT_NE(twin->location(), nullptr);
    EXPECT_EQ(twin->location()->area(), area);
  }
  EXPECT_STREQ(world->findCharacter(master->mId, true)->className(), "Master");
  EXPECT_STREQ(world->findCharacter(apprentice->mId, true)->className(), "Apprentice");

  CGameGroup* party = game.makeGroup({master, apprentice});
  CGameGroup* pack = game.makeGroup({wolf1, wolf2});
  battle->addGroup(party, CUniqueId());
  battle->addGroup(pack, CUniqueId());
  master->setOpponent(wolf1);
  wolf1->setOpponent(master);

  // Scripted values, so the fight is the same at every run.
  std::vector<int> values;
  uint32_t seed = 2024;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1103515245u + 12345u;
    values.push_back(int((seed >> 16) & 0x7fff));
  }
  host::scriptRandom(values.data(), int(values.size()));

  BattleDriver driver(*battle);
  const int steps = driver.fight(500);
  ASSERT_LT(steps, 500) << "the battle never ended";
  EXPECT_EQ(battle->mGroups.getCount(), 0);
  // One side stands, the other lies dead.
  EXPECT_NE(anyAlive({master, apprentice}), anyAlive({wolf1, wolf2}));
  int skills = 0;
  for (const std::string& used : driver.used) skills += used != "wait";
  EXPECT_GT(skills, 0) << "nobody used a skill";
  // Both sides fought with their own attacks.
  EXPECT_NE(std::find(driver.used.begin(), driver.used.end(), "Strike"), driver.used.end());
  EXPECT_NE(std::find(driver.used.begin(), driver.used.end(), "Bite"), driver.used.end());
  gServiceBus->deliverPostedEvents();
  EXPECT_EQ(battleEvents.groupsLeft.size(), 2u);
  // The fight's own trace is all the log holds: no read or lookup failed.
  for (const std::string& line : log.text()) {
    EXPECT_EQ(line.find("Cannot"), std::string::npos) << line;
    EXPECT_EQ(line.find("Unknown"), std::string::npos) << line;
  }
}
