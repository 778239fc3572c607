// Ids across program runs: the packed World store, a new game played into its first
// fight, that game saved and loaded, an item that only the game's file of an area
// holds, and a second run that loads the save and adds its own, at both program
// folders. Each run starts the serial counter at 0 as a new
// program start does, so only the counter's following of what was read keeps the
// ids made later apart from those that exist.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "packed_game.h"
#include "rules/game_character.h"
#include "rules/game_group.h"
#include "rules/items.h"
#include "support/log_capture.h"
#include "world/party.h"
#include "world/world_object.h"

namespace {

using Id = std::pair<uint32_t, uint32_t>;

Id idOf(const CUniqueId& id) { return {id.getRandom(), id.getSerial()}; }

// What holds ids, by the kind of thing an id names: a World character and its game
// twin name one character, a World object and its game item one item, a party and
// its game group one group.
struct HeldIds {
  std::map<Id, std::string> kindOf;
  std::set<std::string> faults;

  // Each list holds an id once, and an id names things of one kind only.
  void note(const CUniqueId& id, const char* kind, std::set<Id>& list, const char* listName) {
    if (id.equalsInt(0)) return;
    const std::string name = PackedGame::key(listName, id);
    if (!list.insert(idOf(id)).second) faults.insert(name + " twice");
    auto [at, added] = kindOf.emplace(idOf(id), kind);
    if (!added && at->second != kind) faults.insert(name + " also names a " + at->second);
  }
  bool has(const Id& id) const { return kindOf.count(id) != 0; }
};

// Every id the World and the game hold in memory.
HeldIds heldIds(const PackedGame& game) {
  HeldIds held;
  std::set<Id> areas, objects, characters, parties, items, gameCharacters, groups;
  for (int i = 0; i < game.world->areas().getCount(); ++i) {
    CArea* area = game.world->areas().at(i);
    held.note(area->id(), "area", areas, "area");
    for (int k = 0; k < area->objects().getCount(); ++k)
      held.note(area->objects().at(k)->id(), "item", objects, "object");
    for (int k = 0; k < area->characters().getCount(); ++k)
      held.note(area->characters().at(k)->id(), "character", characters, "character");
    for (int k = 0; k < area->parties().getCount(); ++k)
      held.note(area->parties().at(k)->id(), "group", parties, "party");
  }
  for (int i = 0; i < game.world->characters().getCount(); ++i)
    held.note(game.world->characters().at(i)->id(), "character", characters, "character");
  if (gGameManager) {
    for (int32_t i = 0; i < gGameManager->mItems.getCount(); ++i)
      held.note(gGameManager->mItems.at(i)->mId, "item", items, "game item");
    for (int32_t i = 0; i < gGameManager->mCharacters.getCount(); ++i)
      held.note(gGameManager->mCharacters.at(i)->mId, "character", gameCharacters, "game character");
    for (int32_t i = 0; i < gGameManager->mGroups.getCount(); ++i)
      held.note(gGameManager->mGroups.at(i)->mId, "group", groups, "game group");
  }
  return held;
}

uint32_t largestSerial(const HeldIds& held) {
  uint32_t largest = 0;
  for (const auto& [id, kind] : held.kindOf)
    if (id.second < CUniqueId::kSerialCeiling && id.second > largest) largest = id.second;
  return largest;
}

class PackedIdsTest : public ::testing::TestWithParam<const char*> {
 protected:
  LogCapture log;
};

}  // namespace

TEST_P(PackedIdsTest, NoTwoThingsOfTheStoreANewGameALoadedGameAndASecondRunShareAnId) {
  std::unique_ptr<CBlockFileSystem> saved;
  HeldIds first;
  std::string fightArea;
  {
    CUniqueId::resetSerialCounter();
    PackedGame game(GetParam());
    ASSERT_TRUE(game.startNewGame());
    // The new game's Master, its Apprentice candidates and their items, then every
    // area of the store walked into.
    game.advanceRounds(2);
    for (int i = 0; i < game.world->areas().getCount(); ++i) game.world->areas().at(i)->loadContents();
    ASSERT_NE(game.meetThePack(), nullptr);
    fightArea = game.master->location()->area()->name().c_str();
    ASSERT_NE(fightArea, game.home->name().c_str());
    first = heldIds(game);
    EXPECT_EQ(first.faults, std::set<std::string>{});
    ASSERT_GT(first.kindOf.size(), 20u);

    // Saved and loaded in the same run: the same things, nothing new.
    const std::vector<std::string> loaded = game.loadedAreas();
    game.saveGame();
    game.loadGame(fightArea.c_str(), loaded);
    ASSERT_NE(game.master, nullptr);
    const HeldIds again = heldIds(game);
    EXPECT_EQ(again.faults, std::set<std::string>{});
    EXPECT_EQ(again.kindOf, first.kindOf);
    // Last, an item of a character of the fight, written with the game's file of that
    // area only: its id lies in no World file, and the largest serial with it.
    CGameCharacter* carrier = nullptr;
    for (int32_t i = 0; !carrier && i < gGameManager->mCharacters.getCount(); ++i) {
      CGameCharacter* c = gGameManager->mCharacters.at(i);
      if (c->mBattleId.equals(game.master->location()->area()->id()) && c->mInventory && c->mInventory->getCount() > 0)
        carrier = c;
    }
    ASSERT_NE(carrier, nullptr);
    CGameItem* extra = gGameManager->createItem(carrier->mInventory->at(0)->itemTemplate(), 1, true);
    ASSERT_NE(extra, nullptr);
    carrier->mInventory->add(extra);
    std::set<Id> extraList;
    first.note(extra->mId, "item", extraList, "game item");
    ASSERT_TRUE(PackedGame::saveArea(game.master->location()->area()->id()));
    EXPECT_EQ(largestSerial(first), extra->mId.getSerial());
    game.form.cache = nullptr;
    saved = std::move(game.cacheStore);
  }

  // The second run loads the save, entering no area, then only the area of the fight:
  // the other areas' World files and game files lie unread in the stores.
  CUniqueId::resetSerialCounter();
  PackedGame game(GetParam());
  game.cacheStore = std::move(saved);
  game.form.cache = game.cacheStore->root();
  ASSERT_TRUE(game.game && gGameManager);
  // Loaded with no area entered, the game's files of every area are still unread.
  game.loadGame(nullptr);
  EXPECT_EQ(game.loadedAreas(), std::vector<std::string>{});
  EXPECT_GT(CUniqueId::serialCounter(), largestSerial(first));
  game.loadGame(fightArea.c_str());
  ASSERT_NE(game.master, nullptr);
  // What it adds: the fight's rounds, and a character of its own.
  game.advanceRounds(3);
  CCharacterCreation record;
  record.identifierName = "Visitor";
  record.displayName = "Visitor";
  record.level = 1;
  record.model = game.world->findModel("Hero");
  record.race = game.world->findRace("Human");
  record.job = game.world->findJob("Warrior");
  CCharacter* visitor = game.world->createCharacter(game.world->findCharacterClass("Master"), record);
  ASSERT_NE(visitor, nullptr);
  const HeldIds second = heldIds(game);
  EXPECT_EQ(second.faults, std::set<std::string>{});
  int added = 0;
  for (const auto& [id, kind] : second.kindOf) {
    if (first.has(id)) {
      EXPECT_EQ(first.kindOf.at(id), kind) << id.first << "." << id.second;
      continue;
    }
    ++added;
    EXPECT_GT(id.second, largestSerial(first)) << kind << " " << id.first << "." << id.second;
  }
  EXPECT_GT(added, 0);
  EXPECT_FALSE(first.has(idOf(visitor->id())));
}

INSTANTIATE_TEST_SUITE_P(BothSizes, PackedIdsTest, ::testing::Values(VELDMARIS_PROGRAM_FOLDER, VELDMARIS_FOLDER_480));
