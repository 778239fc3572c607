// gameinfo.sav through codes 44 and 43 and the fake interface's files: what a
// snapshot holds, load-save-compare for an area and for "Void" with its tail, and
// damaged files that are refused with the game left as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/stream.h"
#include "game/game_info.h"
#include "game/game_snapshot.h"
#include "game/knowledge.h"
#include "game/portals.h"
#include "game/quests.h"
#include "game/score_board.h"
#include "game/tournament.h"
#include "rules/dialogs.h"
#include "rules/save_data.h"
#include "game_fixture.h"
#include "world/game_requests.h"

namespace {

const CUniqueId kArea(40, 0);
const CUniqueId kVoid;

std::string chunks(const char* groupsTag = "GROUPS") {
  return std::string("ITEMS\0\0CHARS\0\0", 14) + groupsTag + std::string("\0\0AREAS\0\0", 9);
}

class GameInfoTest : public GameFixture {
 protected:
  ~GameInfoTest() override {
    gKnowledge.clear();
    gQuests.clear();
    gPortals.clear();
    CTournament::install(nullptr);
    CScoreBoard::install(nullptr);
  }

  bool save(const CUniqueId& area, bool release = false) {
    auto* request = dynamic_cast<CGameSaveRequest*>(bus.createRequest(rtGameSave));
    request->setArea(area);
    *request->releaseAfterSaving() = release ? 1 : 0;
    bool done = request->execute();
    delete request;
    return done;
  }
  bool load(const CUniqueId& area) {
    auto* request = dynamic_cast<CGameLoadRequest*>(bus.createRequest(rtGameLoad));
    request->setArea(area);
    bool done = request->execute();
    delete request;
    return done;
  }
  std::string& file(const CUniqueId& area) { return ui.saves[FakeUIService::saveKey(area, "gameinfo.sav")]; }

  CGameItem* carried(CGameCharacter* owner, uint32_t n) {
    CUniqueId id(n, 0);
    auto* item = new CGameItem(&id);
    manager->mItems.add(item);
    owner->mInventory->add(item);
    return item;
  }

  // Two characters of the area in a group with one of "Void", both carrying an
  // item, the area's record, and the game-wide state of a played game.
  void playedGame() {
    game->mPlayMode = 1;
    CGameCharacter* a = character(1, ctMaster, 3, "Master");
    CGameCharacter* b = character(2, ctApprentice, 2, "Pupil");
    CGameCharacter* c = character(3, ctNPC, 1, "Hermit");
    carried(a, 11);
    carried(c, 13);
    group(7, {a, b});
    // An area left earlier: a record read back is never the current one.
    CGameBattle* record = battle(40, 2);
    record->addCharacter(a);
    record->addCharacter(b);
    record->mGroups.add(manager->findGroup(CUniqueId(7, 0)));
    manager->rememberAreaName(kArea, "Greenway");
    manager->mCurrentArea = kArea;
    manager->mGameTime = 7200000;
    manager->mRoundRemainder = 300;
    manager->mLastTrainingDay = 4;
    manager->mIntelligence = 2;
    manager->mPortalFlags = static_cast<uint8_t*>(std::calloc(3, 1));
    manager->mPortalFlags[1] = 1;
    manager->mPortalFlagCount = 3;
    manager->hearRumour("Wolves");
    manager->setObeliskState("Old stone", 2);
    gKnowledge.add("Marsh", CKnowledgeList::kLocation);
    gQuests.add(new CQuest);
    CTournament::install(new CTournament(b->mId));
  }

  // A "Void" file of no objects whose tail has the blocks up to the version, from
  // the game-wide state of a new game; from version 5 with `portals` flags of 1.
  static std::string voidOfVersion(int16_t version, int16_t portals) {
    CMemoryStream out;
    std::string head = chunks();
    out.write(head.data(), uint32_t(head.size()));
    writeSaveInt16(version, out);
    for (int32_t word : {0, 0, 100, 8000, 3600000}) writeSaveInt32(word, out);
    writeSaveInt16(0, out);
    if (version >= 2) {
      writeSaveInt32(1, out);
      CDialogState().save(out);
    }
    if (version >= 3) CTournament(CUniqueId()).write(out);
    if (version >= 4) CScoreBoard(nullptr).write(out);
    if (version >= 5) {
      writeSaveInt16(portals, out);
      for (int16_t i = 0; i < portals; ++i) out.writeU8(1);
    }
    return std::string(reinterpret_cast<const char*>(out.data()), out.getSize());
  }
};

TEST_F(GameInfoTest, AnEmptyAreaWritesItsFourEmptyChunksAndTellsTheAI) {
  ASSERT_TRUE(save(kArea));
  EXPECT_EQ(file(kArea), chunks());
  EXPECT_EQ(file(kArea).size(), 29u);
  EXPECT_EQ(ai.requests.back(), "42 40 0");
}

TEST_F(GameInfoTest, AnAreaSnapshotHoldsItsRecordCharactersTheirGroupsAndItemsOnce) {
  playedGame();
  // The World lists an item lying there and one a character of the area carries.
  CUniqueId lying(12, 0);
  manager->mItems.add(new CGameItem(&lying));
  world.items = {CUniqueId(11, 0), lying, CUniqueId(99, 0)};
  std::unique_ptr<CGameSnapshot> area(manager->snapshotOf(kArea));
  EXPECT_EQ(area->battles.getCount(), 1);
  EXPECT_EQ(area->characters.getCount(), 2);
  EXPECT_EQ(area->groups.getCount(), 1);
  ASSERT_EQ(area->items.getCount(), 2);
  EXPECT_TRUE(area->items.at(1)->mId.equals(lying));
  EXPECT_EQ(area->withTail, 0);
  std::unique_ptr<CGameSnapshot> none(manager->snapshotOf(kVoid));
  EXPECT_EQ(none->characters.getCount(), 1);
  EXPECT_EQ(none->items.getCount(), 3);
  EXPECT_EQ(none->withTail, 1);
  // Dropping deletes each object once and leaves no pointer at it behind.
  ASSERT_TRUE(save(kArea, true));
  EXPECT_EQ(manager->mCharacters.getCount(), 1);
  EXPECT_EQ(manager->mItems.getCount(), 1);
  EXPECT_EQ(manager->mGroups.getCount(), 0);
  EXPECT_EQ(manager->mBattles.getCount(), 0);
}

TEST_F(GameInfoTest, AGroupSpanningAreasIsWrittenWholeAndDroppedWithTheArea) {
  CGameCharacter* here = character(1, ctNPC, 1, "Here");
  CGameCharacter* there = character(2, ctNPC, 1, "There");
  group(7, {here, there});
  battle(40)->addCharacter(here);
  battle(41)->addCharacter(there);
  manager->findBattle(CUniqueId(41, 0), false)->mGroups.add(manager->findGroup(CUniqueId(7, 0)));

  ASSERT_TRUE(save(kArea, true));
  EXPECT_EQ(manager->findGroup(CUniqueId(7, 0)), nullptr);
  EXPECT_EQ(manager->findBattle(CUniqueId(41, 0), false)->mGroups.getCount(), 0);
  EXPECT_EQ(manager->mCharacters.getCount(), 1);

  ASSERT_TRUE(load(kArea));
  CGameGroup* back = manager->findGroup(CUniqueId(7, 0));
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->count(), 2);
  EXPECT_EQ(back->member(1), there);
  EXPECT_EQ(ai.requests.back(), "41 40");
}

TEST_F(GameInfoTest, SavingAndLoadingAnAreaAndVoidBringsTheGameBackWhole) {
  playedGame();
  ASSERT_TRUE(save(kArea));
  ASSERT_TRUE(save(kVoid));
  const std::string area = file(kArea), none = file(kVoid);

  // Released, then loaded: new objects in the old ones' place.
  ASSERT_TRUE(save(kArea, true));
  EXPECT_EQ(manager->findCharacter(CUniqueId(1, 0)), nullptr);
  ASSERT_TRUE(load(kArea));
  ASSERT_NE(manager->findCharacter(CUniqueId(1, 0)), nullptr);
  EXPECT_EQ(manager->findBattle(kArea, false)->mCharacters.getCount(), 2);
  EXPECT_EQ(manager->findCharacter(CUniqueId(1, 0))->mInventory->at(0), manager->findItem(CUniqueId(11, 0)));

  // Loading over what is there, then saving again, gives the same bytes.
  ASSERT_TRUE(load(kVoid));
  manager->mGameTime = 0;
  gKnowledge.clear();
  ASSERT_TRUE(load(kVoid));
  EXPECT_EQ(manager->mGameTime, 7200000u);
  EXPECT_EQ(gKnowledge.count(), 1);
  ASSERT_TRUE(save(kArea));
  ASSERT_TRUE(save(kVoid));
  EXPECT_EQ(file(kArea), area);
  EXPECT_EQ(file(kVoid), none);
  EXPECT_EQ(manager->mCharacters.getCount(), 3);
  EXPECT_EQ(manager->mItems.getCount(), 2);
}

TEST_F(GameInfoTest, AnOlderTailLeavesWhatItLacksAtItsDefaults) {
  playedGame();
  for (int i = 0; i < 12; ++i) gPortals.add(new CPortalDesc);
  CTournament::install(new CTournament(CUniqueId()));

  file(kVoid) = voidOfVersion(4, 0);
  ASSERT_TRUE(load(kVoid));
  EXPECT_EQ(manager->mGameTime, 3600000u);
  EXPECT_EQ(gQuests.getCount(), 0);
  EXPECT_EQ(gKnowledge.count(), 0);
  EXPECT_EQ(manager->mLastTrainingDay, -1);
  EXPECT_EQ(manager->mIntelligence, 0);
  // Below version 9 the heard rumours and the obelisks stay as they were.
  EXPECT_EQ(manager->rumourHeardHour("Wolves"), 2);
  EXPECT_EQ(manager->obeliskState(manager->obeliskIndex("Old stone")), 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(manager->mPortalFlags), size_t(manager->mPortalFlagCount)),
            std::string(12, '\0'));
  // The tournament, read without an Apprentice, takes the game's.
  ASSERT_NE(gTournament, nullptr);
  EXPECT_TRUE(gTournament->mApprentice.equals(CUniqueId(2, 0)));

  struct Case {
    int16_t stored;
    std::string flags;
  };
  const Case cases[] = {{10, std::string(10, '\1') + std::string(2, '\0')}, {13, std::string(13, '\1')}, {0, ""}};
  for (const Case& c : cases) {
    file(kVoid) = voidOfVersion(5, c.stored);
    ASSERT_TRUE(load(kVoid));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(manager->mPortalFlags), size_t(manager->mPortalFlagCount)), c.flags)
        << c.stored;
  }
}

TEST_F(GameInfoTest, TheDesignerReadsTheAreaNamesOfVoidWithoutKeepingThem) {
  playedGame();
  ASSERT_TRUE(save(kVoid));
  game->mPlayMode = 0;
  ASSERT_TRUE(load(kVoid));
  EXPECT_EQ(manager->mAreaNames.getCount(), 0);
  game->mPlayMode = 1;
  file(kVoid).clear();
  manager->rememberAreaName(kArea, "Greenway");
  ASSERT_TRUE(save(kVoid));
  ASSERT_TRUE(load(kVoid));
  EXPECT_STREQ(manager->areaNameOf(kArea), "Greenway");
}

TEST_F(GameInfoTest, ADamagedFileIsRefusedWholeAndTheGameStaysAsItWas) {
  playedGame();
  ASSERT_TRUE(save(kArea));
  ASSERT_TRUE(save(kVoid));
  const std::string area = file(kArea), none = file(kVoid);
  CGameCharacter* master = manager->findCharacter(CUniqueId(1, 0));

  file(kArea) = chunks("GROUPX");
  EXPECT_FALSE(load(kArea));
  EXPECT_EQ(logged("ERROR in groups"), 1u);
  EXPECT_EQ(logged("gameinfo.sav is damaged and was not loaded"), 1u);
  // A file never written reads as empty.
  file(kArea).clear();
  EXPECT_FALSE(load(kArea));
  EXPECT_EQ(logged("ERROR in items"), 1u);

  for (const CUniqueId& where : {kArea, kVoid}) {
    const std::string& whole = where.equalsInt(0) ? none : area;
    for (size_t cut = 0; cut < whole.size(); ++cut) {
      file(where) = whole.substr(0, cut);
      ASSERT_FALSE(load(where)) << cut;
    }
  }
  EXPECT_EQ(manager->findCharacter(CUniqueId(1, 0)), master);
  EXPECT_EQ(manager->findGroup(CUniqueId(7, 0))->member(0), master);
  ASSERT_TRUE(save(kArea));
  ASSERT_TRUE(save(kVoid));
  EXPECT_EQ(file(kArea), area);
  EXPECT_EQ(file(kVoid), none);
}

TEST_F(GameInfoTest, AnIdTheGameHasIsLoggedAndTheFilesObjectDeleted) {
  playedGame();
  ASSERT_TRUE(save(kArea, true));
  // Meanwhile an item of the same id came to the Hermit.
  CGameItem* mine = carried(manager->findCharacter(CUniqueId(3, 0)), 11);
  ASSERT_TRUE(load(kArea));
  EXPECT_EQ(logged("Dublicating item id while loading"), 1u);
  EXPECT_EQ(manager->findItem(CUniqueId(11, 0)), mine);
  EXPECT_EQ(manager->mItems.getCount(), 2);
  ASSERT_NE(manager->findCharacter(CUniqueId(1, 0)), nullptr);
}

TEST_F(GameInfoTest, ALoadOfManyObjectsFindsEachByItsIdAmongTheGamesOthers) {
  // Forty characters of the area carrying an item each, in eight groups of five,
  // beside forty of another area: more of every kind than a short list holds, their
  // ids in no order.
  CGameBattle* here = battle(40, 2);
  CGameBattle* there = battle(41, 2);
  for (uint32_t i = 0; i < 80; ++i) {
    const uint32_t n = i * 37 % 80 + 1;
    CGameCharacter* c = character(n, ctNPC, 1, n <= 40 ? "Here" : "There");
    carried(c, 100 + n);
    (n <= 40 ? here : there)->addCharacter(c);
  }
  for (uint32_t g = 0; g < 8; ++g) {
    auto member = [&](uint32_t k) { return manager->findCharacter(CUniqueId(g * 5 + k, 0)); };
    group(200 + g, {member(1), member(2), member(3), member(4), member(5)});
  }
  ASSERT_TRUE(save(kArea, true));
  ASSERT_EQ(manager->mCharacters.getCount(), 40);
  // Meanwhile the item of one of the file's ids came to a character of the other area.
  CGameItem* mine = carried(manager->findCharacter(CUniqueId(77, 0)), 130);

  ASSERT_TRUE(load(kArea));
  EXPECT_EQ(logged("Dublicating item id while loading"), 1u);
  EXPECT_EQ(manager->mCharacters.getCount(), 80);
  EXPECT_EQ(manager->mItems.getCount(), 80);
  for (uint32_t n = 1; n <= 40; ++n) {
    CGameCharacter* c = manager->findCharacter(CUniqueId(n, 0));
    ASSERT_NE(c, nullptr) << n;
    ASSERT_EQ(c->mInventory->getCount(), 1) << n;
    EXPECT_EQ(c->mInventory->at(0), n == 30 ? mine : manager->findItem(CUniqueId(100 + n, 0))) << n;
    CGameGroup* g = manager->findGroup(CUniqueId(200 + (n - 1) / 5, 0));
    ASSERT_NE(g, nullptr) << n;
    EXPECT_EQ(g->member(int32_t((n - 1) % 5)), c) << n;
  }
  EXPECT_EQ(manager->findBattle(kArea, false)->mCharacters.getCount(), 40);
}

TEST_F(GameInfoTest, AFileThatCannotBeOpenedOrWrittenWholeAnswersFalse) {
  const CUniqueId noArea(0xFFFFFFFFu, 0);
  EXPECT_FALSE(save(noArea));
  EXPECT_FALSE(load(noArea));

  playedGame();
  ui.writeRoom = 10;
  EXPECT_FALSE(save(kArea, true));
  EXPECT_EQ(logged("gameinfo.sav could not be written"), 1u);
  // What was to be released stays.
  EXPECT_NE(manager->findCharacter(CUniqueId(1, 0)), nullptr);
  EXPECT_NE(manager->findBattle(kArea, false), nullptr);
  EXPECT_TRUE(ai.requests.empty() || ai.requests.back().rfind("42", 0) != 0);
}

}  // namespace
