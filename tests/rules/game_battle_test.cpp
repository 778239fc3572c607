/*
 * Follows a CGameBattle through its life: groups and characters joining and leaving, trophies,
 * area affects, closing after long idle time, and the save chunk. Calls on the battle change its
 * characters at once, while events wait until deliver() hands them to battleEvents, so the event
 * checks come after that call. The save cases load a second record beside the saved one, and both
 * refer to the same group object. Older and corrupt chunks are made by cutting or changing bytes
 * at offsets computed from the layout.
 */
#include "rules/game_battle.h"

#include <gtest/gtest.h>

#include <string>

#include "battle_world.h"
#include "core/stream.h"
#include "rules/area_descriptors.h"

namespace {

std::string bytesOf(CMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.data()), stream.getSize());
}

class GameBattleTest : public BattleWorld {
 protected:
  // An item the game knows, with the id (95, serial).
  CGameItem* item(uint32_t serial) {
    auto* made = new CGameItem;
    made->mId = CUniqueId(95, serial);
    return game.adopt(made);
  }
};

TEST_F(GameBattleTest, JoiningMembersGetTwoTimeButTheInitiator) {
  CGameCharacter* a = fighter(1);
  CGameCharacter* b = fighter(2);
  CGameGroup* group = world.makeGroup({a, b});
  a->mVitals[vtTime] = b->mVitals[vtTime] = 0;
  // The initiator's time stays as it is, while the other member is set to 2. The empty id in the
  // second call names no initiator, yet nothing changes, because the group is already in the
  // battle.
  battle.addGroup(group, a->mId);
  EXPECT_EQ(a->mVitals[vtTime], 0);
  EXPECT_EQ(b->mVitals[vtTime], 2);
  // Added once only.
  battle.addGroup(group, CUniqueId());
  EXPECT_EQ(battle.mGroups.getCount(), 1);
  EXPECT_EQ(b->mVitals[vtTime], 2);
  CGameGroup* empty = world.makeGroup({});
  battle.addGroup(empty, CUniqueId());
  EXPECT_EQ(battle.mGroups.getCount(), 2);
  EXPECT_TRUE(logHas("Empty group is added into battle"));
}

TEST_F(GameBattleTest, AThirdGroupWithoutThePlayersIsDissolvedIntoTheOtherMonsters) {
  // The ctMaster character makes this the players' group. With two sides present, c and d must
  // join the monsters instead of forming a third side, so the group count stays at 2.
  CGameGroup* players = world.makeGroup({fighter(1, ctMaster)});
  CGameGroup* monsters = world.makeGroup({fighter(2)});
  CGameCharacter* c = fighter(3);
  CGameCharacter* d = fighter(4);
  CGameGroup* late = world.makeGroup({c, d});
  battle.addGroup(players, CUniqueId());
  battle.addGroup(monsters, CUniqueId());
  battle.addGroup(late, CUniqueId());
  EXPECT_EQ(battle.mGroups.getCount(), 2);
  EXPECT_EQ(monsters->count(), 3);
  EXPECT_EQ(late->count(), 0);
  // From the last member to the first.
  EXPECT_EQ(world.changes,
            (std::vector<std::string>{"leave 4", "join 4", "leave 3", "join 3", "delete group 3"}));
  EXPECT_TRUE(logHas("rtAIDeleteParty failed"));
}

TEST_F(GameBattleTest, ALeavingGroupTakesTheSummonedCreaturesAndPostsItsEvent) {
  CGameCharacter* a = fighter(1);
  CGameCharacter* b = fighter(2);
  CGameCharacter* pet = fighter(3);
  // The pet belongs to b, whose group stays, so its removal shows that summoned creatures go even
  // when their own group is not the one leaving.
  pet->mOwnerId = b->mId;
  pet->mLifetime = 50;
  CGameGroup* left = world.makeGroup({a});
  CGameGroup* stays = world.makeGroup({b, pet});
  battle.addGroup(left, CUniqueId());
  battle.addGroup(stays, CUniqueId());
  enemies(a, b);
  battle.removeGroup(left);
  EXPECT_TRUE(a->mOpponentId.equalsInt(0));
  EXPECT_EQ(world.removed, (std::vector<uint32_t>{3}));
  deliver();
  EXPECT_EQ(battleEvents.groupsLeft, (std::vector<uint32_t>{left->mId.getSerial()}));
}

TEST_F(GameBattleTest, MoreThanTwelveIdleHoursCloseTheRecordAndRemoveSpawnedCreatures) {
  CGameCharacter* spawned = fighter(1);
  spawned->mAreaPopulation = 1;
  CGameCharacter* resident = fighter(2);
  battle.mPopulated = 1;
  // Exactly 12 hours do not close.
  battle.addIdleTime(int32_t(CGameBattle::kIdleCloseMs));
  // 12 hours are 43,200,000 ms, and the limit must be exceeded, not just reached. Idle time adds
  // up over calls, so 8000 ms more are enough to close the record.
  EXPECT_EQ(battle.mState, 1);
  EXPECT_EQ(battle.mCharacters.getCount(), 2);
  battle.addIdleTime(8000);
  EXPECT_EQ(battle.mState, 2);
  EXPECT_EQ(battle.mIdleRounds, 0);
  EXPECT_EQ(battle.mCharacters.getCount(), 1);
  EXPECT_EQ(battle.mCharacters.at(0), resident);
  EXPECT_EQ(spawned->mStateFlags, sfParked);
  EXPECT_EQ(world.secondDeaths, (std::vector<uint32_t>{1}));
  // Closing a closed record again posts no second event.
  battle.close(true);
  deliver();
  EXPECT_EQ(battleEvents.closed, 1);
}

TEST_F(GameBattleTest, TrophySlotsHoldTenItemsAndRefuseSlotsOutsideThem) {
  auto* desc = new CAreaDesc;
  std::strcpy(desc->alias, "town");
  std::strcpy(desc->trophyRegion, "Hall");
  gAreaDescriptors.add(desc);
  battle.mDescriptorIndex = 0;
  CGameItem* sword = item(1);
  CGameItem* shield = item(2);
  EXPECT_EQ(battle.freeTrophySlot(), 0);
  // Slots run from 0 to 9. An occupied slot refuses a new item rather than replacing the old one,
  // and a successful set also sends the item to the region named in the descriptor.
  EXPECT_TRUE(battle.setTrophy(9, sword));
  EXPECT_FALSE(battle.setTrophy(9, shield));
  for (int slot : {-1, 10, 255}) EXPECT_FALSE(battle.setTrophy(slot, shield)) << slot;
  EXPECT_EQ(battle.findTrophy(sword->mId), 9);
  EXPECT_EQ(worldService.calls.back(), "put 1 in Hall");
  EXPECT_TRUE(battle.removeTrophy(sword));
  EXPECT_FALSE(battle.removeTrophy(sword));
  EXPECT_FALSE(battle.clearTrophy(10));
  EXPECT_EQ(battle.findTrophy(sword->mId), -1);
}

TEST_F(GameBattleTest, AreaAffectsStartAndEndOnTheCharactersAndPostTheirEvent) {
  const char* keys = "NAME Rain DFMOD 10 0 0 0 #END";
  CTokenReader reader(keys, int32_t(std::strlen(keys)));
  auto* rain = new CAffectDefinition;
  int32_t position = rain->read(reader, akArea);
  gAffects.enter(position, rain);
  CGameCharacter* a = fighter(1);
  int16_t def = a->mCombatValues[cvDef];
  // Characters already present get the affect when it starts; one who leaves loses it and gets it
  // back on return. Those changes post nothing, so just one start and one end are delivered.
  battle.mAffects.add(position, 60000, 100);
  EXPECT_GT(a->mCombatValues[cvDef], def);
  battle.removeCharacter(a);
  EXPECT_EQ(a->mCombatValues[cvDef], def);
  battle.addCharacter(a);
  EXPECT_GT(a->mCombatValues[cvDef], def);
  battle.mAffects.set(position, 0, 0);
  EXPECT_EQ(a->mCombatValues[cvDef], def);
  deliver();
  EXPECT_EQ(battleEvents.areaAffects, (std::vector<std::string>{"+Rain", "-Rain"}));
}

// ---- save form ----

// Offsets in the chunk of the fixture: the tag, the version, an empty affect set, the
// area id, reserved, the copy flag, the last skill, "town", the reserved flag,
// rounds, idle rounds, state and populated come before the trophies.
constexpr size_t kTrophies = 4 + 2 + 4 + 8 + 4 + 1 + 4 + 6 + 1 + 4 + 4 + 4 + 1;
// kTrophies adds up to 47. Ten ids of 8 bytes make 80, and 4 more bytes stand before the group
// count, which puts it at 131.
constexpr size_t kGroupCount = kTrophies + 80 + 4;
// The walker count and its one walker with the alias "town".
constexpr size_t kWalkerBytes = 4 + 2 + 6 + 1 + 1 + 8;

class BattleSaveTest : public GameBattleTest {
 protected:
  BattleSaveTest() {
    auto* desc = new CAreaDesc;
    std::strcpy(desc->alias, "town");
    gAreaDescriptors.add(desc);
    battle.populate("town");
    a = fighter(1);
    b = fighter(2, ctTraveller);
    group = world.makeGroup({a});
    battle.addGroup(group, CUniqueId());
    battle.mRounds = 7;
    battle.mLastSkillId = 1002;
    battle.mTrophies[4] = CUniqueId(95, 4);
    auto* walker = new CWalkingProgress;
    walker->descriptorIndex = 0;
    // A step other than 0 tells a walker read from the chunk from one made anew, which starts at
    // 0.
    walker->step = 2;
    walker->leaderId = b->mId;
    battle.mWalkers.add(walker);
    battle.mWalkingEnabled = 1;
    // Loading passes time; a record the player has left stays as it is.
    battle.mState = 1;
  }
  std::string saved() {
    CMemoryStream out;
    EXPECT_TRUE(battle.save(out));
    return bytesOf(out);
  }
  std::unique_ptr<CGameBattle> load(const std::string& bytes) {
    CMemoryStream in(bytes.data(), uint32_t(bytes.size()));
    return std::unique_ptr<CGameBattle>(CGameBattle::load(in));
  }
  CGameCharacter* a = nullptr;
  CGameCharacter* b = nullptr;
  CGameGroup* group = nullptr;
};

TEST_F(BattleSaveTest, AChunkLoadsAndSavesToTheSameBytes) {
  std::string bytes = saved();
  ASSERT_EQ(bytes.substr(0, 4), "GBFD");
  auto loaded = load(bytes);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->mRounds, 7);
  EXPECT_EQ(loaded->mDescriptorIndex, 0);
  // The chunk refers to the group in a way that leads back to the same object; loading does not
  // make a copy.
  EXPECT_EQ(loaded->mGroups.at(0), group);
  EXPECT_EQ(loaded->mCharacters.getCount(), 2);
  EXPECT_EQ(loaded->mWalkers.at(0)->step, 2);
  EXPECT_TRUE(loaded->mTrophies[4].equals(CUniqueId(95, 4)));
  CMemoryStream again;
  ASSERT_TRUE(loaded->save(again));
  EXPECT_EQ(bytesOf(again), bytes);
}

TEST_F(BattleSaveTest, OlderVersionsKeepThreeTrophiesAndMakeWalkersForTravellers) {
  std::string bytes = saved();
  // Version 1: three trophies, no walker list, no walking flag.
  std::string v1 = bytes;
  // Byte 4 is the low byte of the version, right behind the tag. Then 56 bytes are cut from 47 +
  // 24 on, which are slots 3 to 9 and include the trophy in slot 4. Last, the walker list and the
  // flag behind it go, 22 + 1 bytes.
  v1[4] = 1;
  v1.erase(kTrophies + 3 * 8, 7 * 8);
  v1.erase(v1.size() - 1 - kWalkerBytes);
  auto loaded = load(v1);
  ASSERT_NE(loaded, nullptr);
  for (int i = 3; i < 10; ++i) EXPECT_TRUE(loaded->mTrophies[i].equalsInt(0)) << i;
  ASSERT_EQ(loaded->mWalkers.getCount(), 1);
  EXPECT_TRUE(loaded->mWalkers.at(0)->leaderId.equals(b->mId));
  EXPECT_EQ(loaded->mWalkers.at(0)->step, 0);
  EXPECT_EQ(loaded->mWalkingEnabled, 0);
}

TEST_F(BattleSaveTest, CorruptChunksAreRefusedWithTheirLine) {
  std::string bytes = saved();
  std::string wrongTag = "GBFX" + bytes.substr(4);
  std::string hugeWalkers = bytes;
  // The walker count is little-endian and starts 23 bytes before the end; 0x7f in its fourth byte
  // turns 1 into 0x7f000001.
  hugeWalkers[bytes.size() - 1 - kWalkerBytes + 3] = 0x7f;
  std::string hugeGroups = bytes;
  hugeGroups[kGroupCount] = char(0xff);
  hugeGroups[kGroupCount + 1] = 0x7f;
  for (const std::string& bad : {wrongTag, hugeWalkers, hugeGroups, bytes.substr(0, bytes.size() - 1),
                                 bytes.substr(0, 9)}) {
    files.log.reset();
    EXPECT_EQ(load(bad), nullptr);
    EXPECT_TRUE(logHas("ERROR gamebat"));
  }
}

TEST_F(BattleSaveTest, LoadingAfterMoreThanTwelveHoursClosesTheRecord) {
  a->mAreaPopulation = 1;
  std::string bytes = saved();
  // The clock moves on after saving, and loading counts the span as idle time: 43,208,000 ms is
  // over the limit, so the record is closed by the time load() returns it.
  world.time = int32_t(CGameBattle::kIdleCloseMs) + 8000;
  auto loaded = load(bytes);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->mState, 2);
  EXPECT_EQ(loaded->mGroups.getCount(), 0);
  EXPECT_EQ(world.secondDeaths, (std::vector<uint32_t>{1}));
}

}  // namespace
