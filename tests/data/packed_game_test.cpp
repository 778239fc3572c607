// The starter world played headless on its packed store: a new game as the title
// form starts one, the Master's first blow on a villager, and the game written and
// read back through the UI service's file requests over the cache store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ai/ai_manager.h"
#include "ai/feature_table.h"
#include "packed_game.h"
#include "rules/ai_requests.h"
#include "rules/game_character.h"
#include "rules/game_group.h"
#include "support/log_capture.h"
#include "world/object_template.h"
#include "world/party.h"
#include "world/world_object.h"

namespace {

using Ids = std::set<std::string>;

Ids idsOf(const CGameGroup& group) {
  Ids ids;
  for (int32_t i = 0; i < group.count(); ++i) ids.insert(PackedGame::key("", group.member(i)->mId));
  return ids;
}

Ids idsOf(const CParty& party) {
  Ids ids;
  for (int i = 0; i < party.members().getCount(); ++i) ids.insert(PackedGame::key("", party.members().at(i)->id()));
  return ids;
}

// The two rounds that outfit the new characters, then the Master placed next to the
// last member of the home's first party; that member, null without a party.
CCharacter* besidePartyMember(PackedGame& game) {
  if (game.home->parties().getCount() == 0) return nullptr;
  CParty* party = game.home->parties().at(0);
  CCharacter* target = party->members().at(party->members().getCount() - 1);
  // The rounds also put the Master in his place at home, so he steps beside the
  // target after them.
  game.advanceRounds(2);
  auto* place = createWorldRequest<CWorldPlaceCharacterRequest>();
  if (!place) return nullptr;
  *place->characterId() = game.master->id();
  *place->nearCharacterId() = target->id();
  *place->areaId() = game.home->id();
  bool placed = place->execute();
  delete place;
  return placed ? target : nullptr;
}

// Code 19: the Master's "Strike" on the character.
bool strike(PackedGame& game, const CCharacter* target) {
  auto* request = createGameRequest<CGamePerformActionRequest>();
  if (!request) return false;
  *request->actorId() = game.master->id();
  *request->targetId() = target->id();
  *request->skillName() = "Strike";
  bool done = request->execute();
  delete request;
  game.bus.deliverPostedEvents();
  return done;
}

// Ahead of every service, so that the perform requests (19) made are its own, each
// wrapping the game's: notes the actor of each.
class PerformWatch : public CService {
 public:
  PerformWatch(CServiceBus& bus, CService& game) : CService("PerformWatch"), mGame(game) {
    addRequestFactory(new Factory(this));
    std::vector<CService*> others;
    for (int i = 0; i < bus.getServiceCount(); ++i)
      if (bus.getService(i) != this) others.push_back(bus.getService(i));
    for (CService* service : others) bus.removeService(service);
    for (CService* service : others) bus.addService(service);
  }
  void onEvent(CBusEvent*) override {}

  Ids actors;

 private:
  class Perform : public CGamePerformActionRequest {
   public:
    Perform(PerformWatch* owner, CGamePerformActionRequest* inner) : mOwner(owner), mInner(inner) {}
    CUniqueId* actorId() override { return mInner->actorId(); }
    CUniqueId* targetId() override { return mInner->targetId(); }
    const char** skillName() override { return mInner->skillName(); }
    int16_t* skillPosition() override { return mInner->skillPosition(); }
    bool execute() override {
      mOwner->actors.insert(PackedGame::key("", *mInner->actorId()));
      return mInner->execute();
    }

   private:
    PerformWatch* mOwner;
    std::unique_ptr<CGamePerformActionRequest> mInner;
  };
  class Factory : public CRequestFactory {
   public:
    explicit Factory(PerformWatch* owner) : CRequestFactory(rtGamePerformAction), mOwner(owner) {}
    CBusRequest* create() override {
      CRequestFactory* real = mOwner->mGame.findRequestFactory(rtGamePerformAction);
      auto* inner = real ? dynamic_cast<CGamePerformActionRequest*>(real->create()) : nullptr;
      return inner ? new Perform(mOwner, inner) : nullptr;
    }

   private:
    PerformWatch* mOwner;
  };

  CService& mGame;
};

// What aidump writes back of the save file, read alone as a load reads it; empty
// when it refused the file.
std::string aidumpWritesBack(const std::string& bytes, bool world) {
  const std::filesystem::path folder = std::filesystem::path(VELDMARIS_TEST_TMP) / "aidump";
  std::filesystem::create_directories(folder);
  std::filesystem::remove(folder / "out.sav");
  std::ofstream(folder / "in.sav", std::ios::binary) << bytes;
  const std::string command = std::string("\"") + VELDMARIS_AIDUMP + "\" save \"" + (folder / "in.sav").string() +
                              "\"" + (world ? " --world" : "") + " --write \"" + (folder / "out.sav").string() +
                              "\" > /dev/null";
  if (std::system(command.c_str()) != 0) return "";
  std::ifstream in(folder / "out.sav", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PackedGameTest : public ::testing::Test {
 protected:
  LogCapture log;
  PackedGame game;
};

}  // namespace

TEST_F(PackedGameTest, ANewGameKnowsEveryAreaAndPutsTheMasterInTheHomesRecord) {
  ASSERT_TRUE(game.startNewGame());
  ASSERT_GT(game.world->areas().getCount(), 1);
  for (int i = 0; i < game.world->areas().getCount(); ++i) {
    CArea* area = game.world->areas().at(i);
    EXPECT_TRUE(gGameManager->areaIdOf(area->name().c_str()).equals(area->id())) << area->name().c_str();
  }
  EXPECT_STREQ(game.home->name().c_str(), game.settings.getString("Home", "").c_str());
  EXPECT_EQ(game.form.shown, game.home);
  ASSERT_NE(game.master->location(), nullptr);
  EXPECT_EQ(game.master->location()->area(), game.home);

  CGameCharacter* twin = gGameManager->findCharacter(game.master->id());
  ASSERT_NE(twin, nullptr);
  EXPECT_EQ(twin->mCharacterType, ctMaster);
  CGameBattle* record = gGameManager->findBattle(game.home->id(), false);
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->mCharacters.contains(twin));
  EXPECT_TRUE(twin->mBattleId.equals(game.home->id()));
  // The home's people came with its game file, each group with its World party.
  EXPECT_EQ(record->mCharacters.getCount(), game.home->characters().getCount());
  for (int i = 0; i < game.home->parties().getCount(); ++i)
    EXPECT_NE(gGameManager->findGroup(game.home->parties().at(i)->id()), nullptr);
  EXPECT_TRUE(gGameManager->mHomeArea.equals(game.home->id()));
  EXPECT_EQ(faults(log), std::vector<std::string>{});
}

// The Master has no character template: neither his making nor the rounds after
// look one up for him.
TEST_F(PackedGameTest, ANewGamesFirstRoundsLookUpNoMissingCharacterTemplate) {
  ASSERT_TRUE(game.startNewGame());
  game.advanceRounds(10);
  std::vector<std::string> unknown;
  for (const std::string& line : log.text())
    if (line.find("Unknown character template") != std::string::npos) unknown.push_back(line);
  EXPECT_EQ(unknown, std::vector<std::string>{});
  CGameCharacter* twin = gGameManager->findCharacter(game.master->id());
  ASSERT_NE(twin, nullptr);
  EXPECT_EQ(twin->characterTemplate(), nullptr);
}

TEST_F(PackedGameTest, TheMastersBlowOnAPartyMemberFightsThePartysOwnGroup) {
  ASSERT_TRUE(game.startNewGame());
  CCharacter* target = besidePartyMember(game);
  ASSERT_NE(target, nullptr) << "the home has no party, or the Master no place beside it";
  CParty* party = target->party();
  CGameGroup* twin = gGameManager->findGroup(party->id());
  ASSERT_NE(twin, nullptr);
  std::vector<CGameGroup*> groupsBefore;
  for (int32_t i = 0; i < gGameManager->mGroups.getCount(); ++i) groupsBefore.push_back(gGameManager->mGroups.at(i));
  std::vector<CParty*> partiesBefore;
  for (int i = 0; i < game.home->parties().getCount(); ++i) partiesBefore.push_back(game.home->parties().at(i));

  ASSERT_TRUE(strike(game, target));

  CGameBattle* battle = gGameManager->findBattle(game.home->id(), false);
  ASSERT_NE(battle, nullptr);
  ASSERT_EQ(battle->mGroups.getCount(), 2);
  EXPECT_TRUE(battle->mGroups.contains(twin)) << "the defender is not the party's group";
  CGameCharacter* master = gGameManager->findCharacter(game.master->id());
  ASSERT_NE(master, nullptr);
  EXPECT_TRUE(battle->mGroups.contains(gGameManager->findGroup(master->mGroupId)));

  // Only the Master may have a new group, and only he a new World party.
  for (int32_t i = 0; i < gGameManager->mGroups.getCount(); ++i) {
    CGameGroup* group = gGameManager->mGroups.at(i);
    if (std::find(groupsBefore.begin(), groupsBefore.end(), group) == groupsBefore.end())
      EXPECT_TRUE(group->mId.equals(master->mGroupId)) << "a new group " << PackedGame::key("", group->mId);
  }
  int parties = 0;
  for (int i = 0; i < game.home->parties().getCount(); ++i) {
    CParty* p = game.home->parties().at(i);
    if (std::find(partiesBefore.begin(), partiesBefore.end(), p) != partiesBefore.end())
      ++parties;
    else
      EXPECT_GE(p->members().indexOf(game.master), 0) << "a new party " << PackedGame::key("", p->id());
  }
  EXPECT_EQ(parties, int(partiesBefore.size()));
  EXPECT_EQ(game.world->findParty(twin->mId), party);
  EXPECT_EQ(idsOf(*twin), idsOf(*party));
  ASSERT_NE(party->leader(), nullptr);
  EXPECT_TRUE(twin->mLeader.equals(party->leader()->id()));
  EXPECT_EQ(faults(log), std::vector<std::string>{});
}

TEST_F(PackedGameTest, SavingLoadingAndSavingAgainWritesTheSameBytes) {
  ASSERT_TRUE(game.startNewGame());
  // Another area, loaded as walking in would load it, but not shown.
  CArea* other = game.world->areas().at(game.world->areas().at(0) == game.home ? 1 : 0);
  other->loadContents();
  auto pathOf = [](CArea* area) { return std::string("Areas/") + area->name().c_str() + "/gameinfo.sav"; };
  // The home's record is the current one: loaded back it waits, like any area's,
  // until the area form shows it again.
  const struct {
    CUniqueId area;
    std::string path;
    CArea* shown;
  } files[] = {{CUniqueId(), "Void/gameinfo.sav", nullptr},
               {game.home->id(), pathOf(game.home), game.home},
               {other->id(), pathOf(other), nullptr}};
  for (const auto& file : files) {
    ASSERT_TRUE(PackedGame::saveArea(file.area)) << file.path;
    const std::string first = game.cacheFile(file.path.c_str());
    EXPECT_GT(first.size(), 29u) << file.path;
    ASSERT_TRUE(PackedGame::loadArea(file.area)) << file.path;
    if (file.shown) {
      game.showArea(nullptr);
      game.showArea(file.shown);
    }
    ASSERT_TRUE(PackedGame::saveArea(file.area)) << file.path;
    EXPECT_TRUE(game.cacheFile(file.path.c_str()) == first) << file.path;
  }
  EXPECT_EQ(faults(log), std::vector<std::string>{});
}

TEST_F(PackedGameTest, AGameSavedAndLoadedAgainHoldsTheSameCharactersGroupsAndRecords) {
  ASSERT_TRUE(game.startNewGame());
  // A fight in progress, its round counter started again as a load's showing of the
  // area starts it.
  CCharacter* target = besidePartyMember(game);
  ASSERT_NE(target, nullptr);
  ASSERT_TRUE(strike(game, target));
  game.advanceRounds(1);
  CGameBattle* fight = gGameManager->findBattle(game.home->id(), false);
  ASSERT_NE(fight, nullptr);
  ASSERT_EQ(fight->mGroups.getCount(), 2);
  game.showArea(nullptr);
  game.showArea(game.home);
  const std::string home = game.home->name().c_str();
  const std::vector<std::string> loaded = game.loadedAreas();
  const auto before = PackedGame::gameObjects();
  ASSERT_GT(before.size(), 0u);
  game.saveGame();
  game.loadGame(home.c_str(), loaded);
  EXPECT_EQ(game.loadedAreas(), loaded);
  ASSERT_NE(game.master, nullptr);
  EXPECT_EQ(game.master->location() ? game.master->location()->area() : nullptr, game.home);
  const auto after = PackedGame::gameObjects();
  std::vector<std::string> keysBefore, keysAfter;
  for (const auto& [key, record] : before) keysBefore.push_back(key);
  for (const auto& [key, record] : after) keysAfter.push_back(key);
  ASSERT_EQ(keysAfter, keysBefore);
  for (const auto& [key, record] : before) EXPECT_TRUE(after.at(key) == record) << key;
  EXPECT_EQ(faults(log), std::vector<std::string>{});
}

// The AI's feature words come with the game's data: every feature the battle
// builds, 3000 to 3021 in order, with a word for every value it gives.
TEST_F(PackedGameTest, ANewGameReadsTheFeatureWordsOfEveryBuiltValue) {
  ASSERT_TRUE(game.startNewGame());
  for (const std::string& line : log.text())
    EXPECT_EQ(line.find("Cannot read file char/feature.dsc"), std::string::npos) << line;
  struct Case {
    int32_t slot;
    const char* name;
    int32_t values;
  } cases[] = {{0, "state", 11},     {1, "targtype", 6},    {2, "ngroups", 5},  {3, "nally", 4},
               {4, "ntarg", 4},      {5, "ntargrace", 0},   {6, "ntargclass", 0}, {7, "charhp", 8},
               {12, "targmana", 8},  {13, "relhp", 5},      {15, "relmana", 5}, {16, "charweap", 0},
               {20, "lactchar", 0},  {21, "lactbat", 0}};
  for (const Case& k : cases) {
    const CFeatureRecord* record = gFeatures.slot(k.slot);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->mName, nullptr) << k.slot;
    EXPECT_STREQ(record->mName, k.name);
    EXPECT_STREQ(record->mName, featureName(CFeatureTable::kFirstId + k.slot));
    EXPECT_EQ(record->mValueCount, k.values) << k.name;
  }
  EXPECT_EQ(gFeatures.slot(22)->mName, nullptr);
  EXPECT_STREQ(conditionText(3000, 10, 1), "outside a battle");
  EXPECT_STREQ(conditionText(3007, 7, 0), "when my health is gone");
}

namespace {

// The Master in Millbrook uses the Short sword lying there as the object action
// menu's "Use" does: the World's task walks him there and sends code 29, which picks
// the sword up on both sides; code 9 then lists it.
TEST_F(PackedGameTest, TheMasterPicksUpTheShortSwordOfMillbrookByUsingIt) {
  ASSERT_TRUE(game.startNewGame());
  game.advanceRounds(2);
  CArea* millbrook = game.world->findAreaByName("Millbrook");
  ASSERT_NE(millbrook, nullptr);
  game.showArea(millbrook);
  CWorldObject* sword = nullptr;
  for (int i = 0; !sword && i < millbrook->objects().getCount(); ++i) {
    CWorldObject* object = millbrook->objects().at(i);
    const char* name = object->objectTemplate() ? object->objectTemplate()->templateName() : nullptr;
    if (name && std::string(name) == "ShortSword") sword = object;
  }
  ASSERT_NE(sword, nullptr);
  ASSERT_NE(gGameManager->findItem(sword->id()), nullptr) << "the sword's game twin comes with the area";
  ASSERT_TRUE(game.master->placeNear(millbrook, CCellPos(3, 7)));
  game.form.controlled = game.master;
  game.bus.deliverPostedEvents();
  game.master->setTask(new CInteractTask(game.master, sword, 1));
  CGameCharacter* twin = gGameManager->findCharacter(game.master->id());
  ASSERT_NE(twin, nullptr);
  for (int i = 0; i < 300 && !twin->findInInventory(sword->id()); ++i) game.tick(1);
  EXPECT_NE(twin->findInInventory(sword->id()), nullptr);
  bool carried = false;
  for (int i = 0; i < game.master->inventory().getCount(); ++i) carried |= game.master->inventory().at(i) == sword;
  EXPECT_TRUE(carried) << "the World's inventory too";

  std::unique_ptr<CGameInventoryRequest> inventory(createGameRequest<CGameInventoryRequest>());
  *inventory->characterId() = game.master->id();
  ASSERT_TRUE(inventory->execute());
  bool listed = false;
  for (int32_t i = 0; i < inventory->itemCount(); ++i) {
    CUniqueId id;
    inventory->itemId(i, &id);
    listed |= id.equals(sword->id());
  }
  EXPECT_TRUE(listed);
}

}  // namespace

// The store's AI files: each area's names a mind per character and an AIGR per
// party, aidump writes each back as it is, and request 41 takes each of them and the
// world level's.
TEST_F(PackedGameTest, EveryAreaOfTheStoreHoldsTheMindsAndGroupsOfItsPeople) {
  ASSERT_TRUE(game.startNewGame());
  auto idBytes = [](const CUniqueId& id) {
    std::string bytes(8, '\0');
    for (int b = 0; b < 4; ++b) {
      bytes[size_t(b)] = char((id.getRandom() >> (8 * b)) & 0xFF);
      bytes[size_t(4 + b)] = char((id.getSerial() >> (8 * b)) & 0xFF);
    }
    return bytes;
  };
  for (int i = 0; i < game.world->areas().getCount(); ++i) {
    CArea* area = game.world->areas().at(i);
    SCOPED_TRACE(area->name().c_str());
    if (!area->isLoaded()) area->loadContents();
    const std::string file =
        storedBytes(game.worldStore->root(), (std::string("Areas/") + area->name().c_str() + "/aiinfo.sav").c_str());
    // The Master joined the home after the store was packed.
    int people = 0;
    for (int k = 0; k < area->characters().getCount(); ++k) people += area->characters().at(k) != game.master;
    ASSERT_GE(file.size(), 7u);
    EXPECT_EQ(file.substr(0, 5), "CHARS");
    EXPECT_EQ(uint8_t(file[5]) | (uint8_t(file[6]) << 8), people);
    for (int k = 0; k < area->parties().getCount(); ++k)
      EXPECT_NE(file.find("AIGR" + idBytes(area->parties().at(k)->id())), std::string::npos);

    EXPECT_EQ(aidumpWritesBack(file, false), file);

    std::unique_ptr<CAILoadRequest> load(createAIRequest<CAILoadRequest>());
    load->setArea(area->id());
    EXPECT_TRUE(load->execute());
    for (int k = 0; k < area->characters().getCount(); ++k)
      if (area->characters().at(k) != game.master)
        EXPECT_NE(gAIManager->findCharacter(area->characters().at(k)->id()), nullptr);
    for (int k = 0; k < area->parties().getCount(); ++k) {
      CAIGroup* group = gAIManager->findGroup(area->parties().at(k)->id());
      ASSERT_NE(group, nullptr);
      EXPECT_EQ(group->mMembers.getCount(), area->parties().at(k)->members().getCount());
    }
  }
  const std::string world = storedBytes(game.worldStore->root(), "Void/aiinfo.sav");
  EXPECT_FALSE(world.empty());
  EXPECT_EQ(aidumpWritesBack(world, true), world);
  std::unique_ptr<CAILoadRequest> load(createAIRequest<CAILoadRequest>());
  load->setArea(CUniqueId());
  EXPECT_TRUE(load->execute());
  EXPECT_EQ(faults(log), std::vector<std::string>{});
}

TEST_F(PackedGameTest, APartyMemberTheMasterStrikesFightsBackAndKeepsItsMindThroughASave) {
  PerformWatch watch(game.bus, *game.game);
  ASSERT_TRUE(game.startNewGame());
  CCharacter* target = besidePartyMember(game);
  ASSERT_NE(target, nullptr);
  const CUniqueId id = target->id();
  CAICharacter* mind = gAIManager->findCharacter(id);
  ASSERT_NE(mind, nullptr);
  const int32_t kind = mind->mKind;
  ASSERT_TRUE(strike(game, target));
  for (int round = 0; round < 20 && !watch.actors.count(PackedGame::key("", id)); ++round) game.advanceRounds(1);
  EXPECT_EQ(watch.actors.count(PackedGame::key("", id)), 1u) << "the struck member never acted";

  const std::vector<std::string> loaded = game.loadedAreas();
  const std::string home = game.home->name().c_str();
  game.saveGame();
  game.loadGame(home.c_str(), loaded);
  mind = gAIManager->findCharacter(id);
  ASSERT_NE(mind, nullptr);
  EXPECT_EQ(mind->mKind, kind);
  EXPECT_EQ(faults(log), std::vector<std::string>{});
}
