/*
 * Puts groups of characters through membership changes, kill rewards, saving and loading, and
 * compares the outcome with what the fixture's recorders took down. Characters and groups come
 * from character() and group(); the calls under test then leave text in world.calls, ai.requests,
 * progress and ui.log. These lists gather entries during a test, so an expectation covers
 * everything since the last clear. The load tests change saved bytes by position and so depend on
 * the layout that the save test pins down.
 */
#include "rules/game_group.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/stream.h"
#include "game_fixture.h"

namespace {

using GroupTest = GameFixture;

std::string bytesOf(CMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.data()), stream.getSize());
}

}  // namespace

TEST_F(GroupTest, TheNextMemberLeadsAndTheWorldHearsOfEveryChange) {
  CGameCharacter* a = character(1, ctNPC, 1, "A");
  CGameCharacter* b = character(2, ctNPC, 1, "B");
  CGameCharacter* c = character(3, ctNPC, 1, "C");
  CGameGroup* g = group(9, {a, b, c});
  EXPECT_TRUE(g->mLeader.equals(a->mId));

  // Dropping the leader hands leadership to b, next in member order, yet the expected calls below
  // hold no SetPartyLeader for that change, only the removal. The second removal finds a gone,
  // answers false and adds no call.
  EXPECT_TRUE(g->removeMember(a, true));
  EXPECT_TRUE(g->mLeader.equals(b->mId));
  EXPECT_TRUE(a->mGroupId.equalsInt(0));
  EXPECT_FALSE(g->removeMember(a, true));
  g->setLeader(c->mId, true);
  g->setLeader(c->mId, true);
  EXPECT_TRUE(g->removeMember(b, false));
  EXPECT_TRUE(g->removeMember(c, false));
  EXPECT_TRUE(g->mLeader.equalsInt(0));
  EXPECT_EQ(world.calls, (std::vector<std::string>{"RemovePartyMember 9 1", "SetPartyLeader 9 3"}));
  EXPECT_EQ(ai.requests, std::vector<std::string>{"35 1 9 0"});

  // A simulation copy tells nobody.
  EXPECT_TRUE(g->addMember(a, false));
  std::unique_ptr<CGameGroup> copy(g->cloneForSimulation());
  EXPECT_TRUE(copy->isCopy());
  // Even with true passed and a leader who is not in the group, the copy adds nothing to the two
  // calls already recorded.
  copy->setLeader(CUniqueId(77, 0), true);
  EXPECT_EQ(world.calls.size(), 2u);
}

TEST_F(GroupTest, AMemberOfAnotherGroupCannotBeAdded) {
  CGameCharacter* a = character(1, ctNPC, 1, "A");
  CGameCharacter* b = character(2, ctNPC, 1, "B");
  group(8, {a});
  CGameGroup* other = group(9, {b});
  EXPECT_FALSE(other->addMember(a, true));
  EXPECT_EQ(other->count(), 1);
  EXPECT_TRUE(a->mGroupId.equalsInt(8));
  EXPECT_TRUE(world.calls.empty());
}

TEST_F(GroupTest, MinionsAndMembersByType) {
  CGameCharacter* master = character(1, ctMaster, 5, "Master");
  CGameCharacter* pet = character(2, ctNPC, 3, "Pet");
  CGameCharacter* wolf = character(3, ctNPC, 3, "Wolf");
  pet->mOwnerId = master->mId;
  // wolf is placed before pet, so firstMinion has to pass over an NPC without an owner, while
  // memberOfType(ctNPC) answers with the earlier wolf.
  CGameGroup* g = group(9, {master, wolf, pet});
  EXPECT_EQ(g->countMinions(), 1);
  EXPECT_EQ(g->firstMinion(), pet);
  EXPECT_EQ(g->countMinionsOf(master->mId), 1);
  EXPECT_EQ(g->memberOfType(ctNPC), wolf);
  EXPECT_EQ(g->memberOfType(ctApprentice), nullptr);
}

// Member: character type, level, training role, owned by the first member with
// this lifetime (0: not owned).
struct KillMember {
  int32_t type;
  int16_t level;
  uint8_t role;
  int16_t ownedLifetime;
};

struct KillCase {
  const char* name;
  std::vector<KillMember> members;
  int16_t victimLevel;
  bool victimTemplate;  // ExpAdd 20 3
  uint8_t victimRole;
  std::vector<int32_t> gains;
  std::vector<std::string> recorded;
};

TEST_F(GroupTest, AKillGivesExperienceByTheLevelGapAndScoresOnlyOutsideTraining) {
  // A gain is held at zero only after the member's distance to L is added: with e = -30 the Master
  // at level 10 ends at 0, while the level 6 Apprentice gets -30 + (10 - 6) x 10 = 10, not 40. In
  // the template case 88 and 12 x 3 + 20 = 56 make 144.
  const KillCase cases[] = {
      // L 10, d -2: e = 10 x -4 + 10 = -30; the Apprentice gets -30 + 40.
      {"below the group", {{ctMaster, 10, 0, 0}, {ctApprentice, 6, 0, 0}}, 8, false, 0, {0, 10}, {"Victim 5 0 10"}},
      // d 2: e = 2 x 4 + 10 = 18; the trainee only marks the kill as training.
      {"with a trainee", {{ctMaster, 10, 0, 0}, {ctApprentice, 6, 1, 0}}, 12, false, 0, {18, 0}, {}},
      {"victim in training", {{ctMaster, 10, 0, 0}}, 12, false, 2, {0}, {}},
      // e = 17 x 4 + 20 = 88, and 12 x 3 + 20 more; score 2 x 5 + 20.
      {"with a template", {{ctMaster, 10, 0, 0}}, 12, true, 0, {144}, {"Victim 144 30 10"}},
      // The summoned pet of limited life neither sets L nor shares; one of unlimited life does.
      {"pets", {{ctMaster, 10, 0, 0}, {ctNPC, 20, 0, 500}, {ctNPC, 4, 0, 1000}}, 10, false, 0, {10, 0, 70},
       {"Victim 10 10 10"}},
  };
  int16_t withExp = characterTemplate("Ogre", 20, 3);
  // Ids run on through the cases, so later characters cannot clash with earlier ones. The first
  // case takes 1 and 2 for members, 103 for the group and 3 for the victim.
  uint32_t next = 1;
  for (const KillCase& k : cases) {
    SCOPED_TRACE(k.name);
    progress.kills.clear();
    std::vector<CGameCharacter*> members;
    for (const KillMember& m : k.members) {
      CGameCharacter* c = character(next++, m.type, m.level, "Member");
      c->mTrainingRole = m.role;
      // The owner is members[0], so a row with a lifetime must never come first in its case: the
      // list would still be empty.
      if (m.ownedLifetime) {
        c->mOwnerId = members[0]->mId;
        c->mLifetime = m.ownedLifetime;
      }
      members.push_back(c);
    }
    CGameGroup* g = group(100 + next, {});
    for (CGameCharacter* c : members) g->addMember(c, false);
    CGameCharacter* victim = character(next++, ctNPC, k.victimLevel, "Victim", k.victimTemplate ? withExp : -1);
    victim->mTrainingRole = k.victimRole;

    g->rewardKill(*victim);
    for (size_t i = 0; i < members.size(); ++i) EXPECT_EQ(members[i]->mExperience, k.gains[i]) << i;
    EXPECT_EQ(progress.kills, k.recorded);
  }
}

TEST_F(GroupTest, AKillQuestOnTheVictimIsReportedOnce) {
  CGameCharacter* master = character(1, ctMaster, 10, "Master");
  master->mBattleId = CUniqueId(50, 0);
  manager->rememberAreaName(CUniqueId(50, 0), "Swamp");
  CGameGroup* g = group(9, {master});
  CGameCharacter* ogre = character(2, ctNPC, 10, "Ogre", characterTemplate("Ogre", 10, 0));
  progress.killQuestState = 0;
  g->rewardKill(*ogre);
  // The second kill is reported to progress again, but the message to the player is still counted
  // once.
  g->rewardKill(*ogre);
  EXPECT_EQ(progress.killQuests, (std::vector<std::string>{"Ogre@Swamp", "Ogre@Swamp"}));
  EXPECT_EQ(shown("Quest", "You've killed the target character. Now you just need to return for reward."), 1u);
  progress.killQuestState = 2;
  g->rewardKill(*ogre);
  EXPECT_EQ(shown("Quest", "You've killed the target character, but it's too late."), 1u);

  // A copy reports nothing and scores nothing.
  std::unique_ptr<CGameGroup> copy(g->cloneForSimulation());
  progress.killQuests.clear();
  progress.kills.clear();
  copy->rewardKill(*ogre);
  EXPECT_TRUE(progress.killQuests.empty());
  EXPECT_TRUE(progress.kills.empty());
}

TEST_F(GroupTest, AGroupOfTwoSavesFortyOneBytesAndLoadsBackEqual) {
  CGameCharacter* a = character(1, ctNPC, 1, "A");
  CGameCharacter* b = character(2, ctNPC, 1, "B");
  CGameGroup* g = group(9, {a, b});
  g->setLeader(b->mId, false);
  CMemoryStream out;
  ASSERT_TRUE(g->save(out));
  // A header of 25 bytes, whose last two are the member count, is followed by eight bytes for each
  // id: 25 + 2 x 8 = 41.
  EXPECT_EQ(out.getSize(), 41u);
  EXPECT_EQ(bytesOf(out).substr(0, 6), std::string("GGRD\x01\x00", 6));

  // The members name the group in their own records.
  CGameGroup loaded(CUniqueId(1, 1));
  out.rewind();
  ASSERT_TRUE(loaded.load(out));
  EXPECT_TRUE(loaded.mId.equalsInt(9));
  EXPECT_TRUE(loaded.mLeader.equals(b->mId));
  ASSERT_EQ(loaded.count(), 2);
  EXPECT_EQ(loaded.member(0), a);
  EXPECT_EQ(loaded.member(1), b);
  CMemoryStream again;
  loaded.save(again);
  EXPECT_EQ(bytesOf(again), bytesOf(out));
}

TEST_F(GroupTest, UnknownOrStrayMembersAreSkippedAndTheOthersLoad) {
  CGameCharacter* a = character(1, ctNPC, 1, "A");
  CGameCharacter* b = character(2, ctNPC, 1, "B");
  CGameCharacter* stranger = character(3, ctNPC, 1, "S");
  CGameGroup* g = group(9, {a, b});
  CMemoryStream out;
  g->save(out);
  // b is forgotten; the stranger claims no group; a comes twice.
  std::string bytes = bytesOf(out);
  // Raises the stored count from 2 to 4 to cover the two ids appended next; otherwise they would
  // lie beyond the group's data.
  bytes[23] = 4;
  bytes += std::string("\x03\0\0\0\0\0\0\0", 8) + std::string("\x01\0\0\0\0\0\0\0", 8);
  EXPECT_TRUE(stranger->mGroupId.equalsInt(0));
  // The group is taken out before b, so that it never lists a character that is already gone.
  manager->mGroups.remove(g);
  manager->mCharacters.remove(b);
  CMemoryStream in(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()));
  CGameGroup loaded(CUniqueId(1, 1));
  // A bad id costs only its own entry: the load succeeds, and b, the stranger and the second a
  // account for the three errors.
  ASSERT_TRUE(loaded.load(in));
  ASSERT_EQ(loaded.count(), 1);
  EXPECT_EQ(loaded.member(0), a);
  EXPECT_EQ(logged("ERROR in chargr"), 3u);
}

TEST_F(GroupTest, AChunkTheDataCannotHoldIsRefusedAndChangesNothing) {
  CGameCharacter* a = character(1, ctNPC, 1, "A");
  CGameCharacter* b = character(2, ctNPC, 1, "B");
  CMemoryStream out;
  group(9, {a, b})->save(out);
  const std::string whole = bytesOf(out);
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string negative = whole;
  negative[23] = char(0xFF);
  negative[24] = char(0xFF);
  std::string past = whole;
  past[23] = 3;
  std::string tag = whole;
  tag[0] = 'X';
  // The cut at 12 ends inside the 25-byte header, the one at 37 halfway through the second id. The
  // negative count reads as -1, and a count of 3 would need 25 + 3 x 8 = 49 bytes where 41 are
  // present.
  const Case cases[] = {
      {"wrong tag", tag},
      {"cut in the header", whole.substr(0, 12)},
      {"cut in the ids", whole.substr(0, 37)},
      {"negative count", negative},
      {"count past the bytes", past},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    CMemoryStream in(reinterpret_cast<const uint8_t*>(c.bytes.data()), uint32_t(c.bytes.size()));
    CGameGroup loaded(CUniqueId(1, 1));
    EXPECT_FALSE(loaded.load(in));
    // A refused load must leave the group's own id and its empty list, even when the data breaks
    // off after the stored id, as in the cut at 37.
    EXPECT_TRUE(loaded.mId.equals(CUniqueId(1, 1)));
    EXPECT_EQ(loaded.count(), 0);
    EXPECT_EQ(ui.log, std::vector<std::string>{"ERROR in loadgroups"});
  }
}
