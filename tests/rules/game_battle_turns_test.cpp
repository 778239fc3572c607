#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

#include "battle_world.h"

namespace {

class BattleTurnsTest : public BattleWorld {
 protected:
  BattleTurnsTest() {
    a1 = fighter(1);
    a2 = fighter(2);
    b1 = fighter(3);
    b2 = fighter(4);
    ours = world.makeGroup({a1, a2});
    theirs = world.makeGroup({b1, b2});
    battle.addGroup(ours, CUniqueId());
    battle.addGroup(theirs, CUniqueId());
    enemies(a1, b1);
    for (CGameCharacter* c : {a1, a2, b1, b2}) {
      c->mMaxVitals[vtHP] = c->mVitals[vtHP] = 100;
      c->mVitals[vtTime] = 40;
      c->mMediator.clear();
    }
    // Enough values for every countdown of a test.
    std::vector<int> zeros(400, 0);
    host::scriptRandom(zeros.data(), int(zeros.size()));
  }
  // A harmless Single-target skill: nothing it does depends on a random value.
  int32_t touch(CGameCharacter* c, int negative) {
    if (!gSkillCatalog.findById(1001))
      addSkill(new CBasicMagicSkill, "NAME Touch TARGETTYPE Single POWERBASE Magic #END");
    static_cast<CEffectSkill*>(gSkillCatalog.findById(1001))->mNegative = uint8_t(negative);
    return give(c, "Touch", 50);
  }
  static CCandidateAction candidate(int32_t position, int16_t targetType = ttSingle) {
    CCandidateAction c;
    c.skillPosition = int16_t(position);
    c.targetType = targetType;
    return c;
  }

  CGameCharacter *a1 = nullptr, *a2 = nullptr, *b1 = nullptr, *b2 = nullptr;
  CGameGroup* ours = nullptr;
  CGameGroup* theirs = nullptr;
};

TEST_F(BattleTurnsTest, AStepReadiesOneCharacterAndTheNextWaitsItsTurn) {
  a1->mVitals[vtTime] = 0;
  a2->mVitals[vtTime] = 0;
  CUniqueId group, character;
  ASSERT_TRUE(battle.step(&group, &character));
  EXPECT_TRUE(character.equals(a1->mId));
  EXPECT_TRUE(group.equals(ours->mId));
  EXPECT_EQ(a1->mTurnPending, 1);
  EXPECT_EQ(a2->mTurnPending, 0);
  EXPECT_LE(a2->mVitals[vtTime], 0);
  EXPECT_EQ(battle.mRounds, 1);
  // The ready one is skipped by the countdown; the other is chosen now.
  ASSERT_TRUE(battle.step(&group, &character));
  EXPECT_TRUE(character.equals(a2->mId));
  EXPECT_EQ(a2->mVitals[vtTime], 0);
  EXPECT_EQ(a1->mVitals[vtTime], 0);
  battle.mState = 2;
  EXPECT_FALSE(battle.step(&group, &character));
}

TEST_F(BattleTurnsTest, GroupsThatStopFightingLeaveAndTheLastEndsTheFight) {
  CGameGroup* idle = world.makeGroup({fighter(5)});
  battle.addGroup(idle, CUniqueId());
  CUniqueId group, character;
  EXPECT_TRUE(battle.step(&group, &character));
  EXPECT_EQ(battle.mGroups.getCount(), 2);
  EXPECT_EQ(battle.findGroup(idle->mId), nullptr);
  b1->mStateFlags = sfDead;
  b2->mStateFlags = sfOutOfFight;
  EXPECT_FALSE(battle.step(&group, &character));
  EXPECT_EQ(battle.mGroups.getCount(), 0);
  deliver();
  EXPECT_EQ(battleEvents.groupsLeft,
            (std::vector<uint32_t>{idle->mId.getSerial(), theirs->mId.getSerial(), ours->mId.getSerial()}));
}

TEST_F(BattleTurnsTest, ARealActionMakesEnemiesAndTellsTheWorld) {
  int32_t position = touch(a2, 1);
  a2->mVitals[vtTime] = 0;
  ASSERT_TRUE(battle.performAction(a2->mId, b2->mId, int16_t(position), 0));
  EXPECT_TRUE(a2->mOpponentId.equals(b2->mId));
  EXPECT_TRUE(b2->mOpponentId.equals(a2->mId));
  EXPECT_EQ(battle.mLastSkillId, 1001);
  EXPECT_EQ(a2->mLastActionId, 1001);
  EXPECT_EQ(a2->mPendingSkill, -1);
  EXPECT_EQ(worldService.calls.back(), "attack 2 4");
  EXPECT_TRUE(logHas("Enemies: 7->7, 7->7"));
  // Inside the own group it is a surprise.
  ASSERT_TRUE(battle.performAction(a2->mId, a1->mId, int16_t(position), 0));
  EXPECT_EQ(world.notes.back(), "What are you doing???");
  // A skill that is no action only costs TIME.
  a1->mVitals[vtTime] = 0;
  int32_t before = a1->mVitals[vtTime];
  ASSERT_TRUE(battle.performAction(a1->mId, b1->mId, -1, 1));
  EXPECT_EQ(a1->mVitals[vtTime], before + 10);
  EXPECT_FALSE(battle.performAction(a1->mId, CUniqueId(7, 99), int16_t(position), 1));
}

// No groups, an actor alone: 2 x (J + 5000) + 2 x (L + 5000) with its own J and L.
TEST_F(BattleTurnsTest, TheValueOfASmallBattle) {
  CGameBattle quiet(CUniqueId(41, 0));
  quiet.setCopy();
  CGameCharacter* alone = a1->clone();
  quiet.mCharacters.add(alone);
  alone->mMediator.mAccumulated[emExc] = 400;
  alone->mMediator.mRecent[emDmg] = 20;
  alone->mMediator.mAccumulated[emIsp] = 30;
  // J = 0.25 x 400 - 1.0 x 20 = 80, L = 30.
  EXPECT_EQ(quiet.situationValue(alone->mId, nullptr), 2 * (80 + 5000) + 2 * (30 + 5000));
  delete alone;

  // Two groups with nothing felt yet: friend, enemy and self each count 5000; an
  // enemy that took 400 damage feels 400 less.
  b1->mMediator.mAccumulated[emDmg] = 400;
  // 1.0 x 5000 - (1.0 x 5000 + 1.0 x 9600) + 1.0 x 5000 + 2.0 x 5000 + 2.0 x 5000.
  EXPECT_EQ(battle.situationValue(a1->mId, nullptr), 5000 - (10000 + 9600) + 5000 + 10000 + 10000);
  EXPECT_EQ(a1->mMediator.mRecent[emFeelEn], 9600);
  EXPECT_EQ(battle.situationValue(CUniqueId(7, 99), nullptr), 0);
  EXPECT_TRUE(logHas("Unknown character in battle"));
}

TEST_F(BattleTurnsTest, SimulatingAnActionLeavesNoTraceInTheGame) {
  addSkill(new CBasicMagicSkill,
           "NAME Bolt TARGETTYPE Single POWERBASE Magic DAMAGETARGETMIN 30 0 0 0 DAMAGETARGETMAX 30 0 0 0 "
           "COSTACTORMIN 0 0 0 -8 COSTACTORMAX 0 0 0 -8 #END");
  int32_t position = give(a1, "Bolt", 100);
  a1->mVitals[vtTime] = 0;
  deliver();
  size_t calls = worldService.calls.size();
  int lines = files.log.lines();
  int32_t value = battle.simulateAction(a1->mId, b2->mId, nullptr, int16_t(position));
  EXPECT_NE(value, 0);
  deliver();
  EXPECT_EQ(worldService.calls.size(), calls);
  EXPECT_EQ(files.log.lines(), lines);
  EXPECT_TRUE(battleEvents.skills.empty());
  EXPECT_TRUE(battleEvents.groupsLeft.empty());
  EXPECT_EQ(b2->mVitals[vtHP], 100);
  EXPECT_EQ(a1->mVitals[vtTime], 0);
  EXPECT_EQ(battle.mLastSkillId, 0);

  // A record without an area id gives every simulation's copy a new one, as a new
  // record would, so each draws the same numbers whichever simulation it is.
  battle.mAreaId.initNull();
  for (int i = 0; i < 2; ++i) {
    uint32_t before = CUniqueId::serialCounter();
    EXPECT_EQ(battle.simulateAction(a1->mId, b2->mId, nullptr, int16_t(position)), value);
    EXPECT_EQ(CUniqueId::serialCounter(), before + 1) << "simulation " << i;
  }
}

TEST_F(BattleTurnsTest, ACopyTakesOverTheStateAndStepsApart) {
  a1->mVitals[vtTime] = 0;
  std::unique_ptr<CGameBattle> copy(battle.clone());
  EXPECT_TRUE(copy->isCopy());
  EXPECT_EQ(copy->mState, battle.mState);
  EXPECT_EQ(copy->mCharacters.getCount(), 4);
  CUniqueId group, character;
  ASSERT_TRUE(copy->step(&group, &character));
  EXPECT_TRUE(character.equals(a1->mId));
  EXPECT_EQ(a1->mTurnPending, 0);
  EXPECT_EQ(battle.mRounds, 0);
  // A copy keeps the groups that stop fighting.
  CGameCharacter* clone = copy->findCharacter(b1->mId);
  clone->mStateFlags = sfDead;
  copy->findCharacter(b2->mId)->mStateFlags = sfDead;
  EXPECT_FALSE(copy->step(&group, &character));
  EXPECT_EQ(copy->mGroups.getCount(), 2);
  EXPECT_EQ(b1->mStateFlags, 0);
}

TEST_F(BattleTurnsTest, TheBestBattleTargetIsNearAndReachable) {
  int32_t position = touch(a1, 1);
  const int16_t far[] = {0, 3};
  const CUniqueId listed[] = {b1->mId, b2->mId};
  battle.mNearby->set(a1->mId, listed, far, 2);
  int32_t score = 0;
  CUniqueId best = battle.chooseBattleTarget(a1->mId, candidate(position), nullptr, &score);
  EXPECT_TRUE(best.equals(b1->mId));
  int32_t v1 = battle.simulateAction(a1->mId, b1->mId, nullptr, int16_t(position));
  // Neither side has the Master or the Apprentice.
  EXPECT_EQ(score, v1 - 3000);

  struct Case {
    uint16_t b1Flags;
    int16_t b1Distance;
    bool b1Listed;
    uint32_t best;
    int32_t penalty;
  } cases[] = {
      {sfDead, 0, true, 4, 750},           // dead exactly: skipped; b2 three steps away
      {sfOutOfFight, 0, true, 4, 750},     // out of the fight exactly: skipped
      {sfParked, 0, true, 3, 0},           // parked alone is still a target
      {0, -1, true, 4, 750},               // unreachable
      {0, 0, false, 4, 750},               // not listed: 20 steps, 5000 less than b2's 750
  };
  for (const Case& c : cases) {
    b1->mStateFlags = c.b1Flags;
    const int16_t distances[] = {c.b1Distance, 3};
    battle.mNearby->set(a1->mId, c.b1Listed ? listed : listed + 1, c.b1Listed ? distances : distances + 1,
                        c.b1Listed ? 2 : 1);
    best = battle.chooseBattleTarget(a1->mId, candidate(position), nullptr, &score);
    EXPECT_EQ(best.getSerial(), c.best) << c.b1Flags << " " << c.b1Distance;
    // The value of the action as the copy sees it, with b1 as it is now.
    int32_t value = battle.simulateAction(a1->mId, CUniqueId(7, c.best), nullptr, int16_t(position));
    EXPECT_EQ(score, value - c.penalty - 3000) << c.b1Flags;
  }
  b1->mStateFlags = 0;
  // A nearby list of another character counts every distance as 0.
  battle.mNearby->set(b1->mId, listed, far, 2);
  battle.chooseBattleTarget(a1->mId, candidate(position), nullptr, &score);
  EXPECT_EQ(score, v1 - 3000);
}

TEST_F(BattleTurnsTest, HelpfulSkillsAimAtTheOwnGroupAndHarmfulOnesAtOthers) {
  int32_t position = touch(a1, 0);
  std::set<uint32_t> chosen;
  int32_t score = 0;
  for (int i = 0; i < 2; ++i) {
    chosen.insert(battle.chooseBattleTarget(a1->mId, candidate(position), nullptr, &score).getSerial());
    static_cast<CEffectSkill*>(gSkillCatalog.findById(1001))->mNegative = 1;
  }
  EXPECT_EQ(chosen.count(1) + chosen.count(2), 1u);
  EXPECT_EQ(chosen.count(3) + chosen.count(4), 1u);
  // None aims at the actor itself.
  CUniqueId self = battle.chooseBattleTarget(a1->mId, candidate(position, ttNone), nullptr, &score);
  EXPECT_TRUE(self.equals(a1->mId));
  EXPECT_EQ(score, -100000);
}

TEST_F(BattleTurnsTest, OutsideAFightAHelpfulSkillAimsAtTheOwnGroup) {
  CGameCharacter* walker = fighter(5);
  CGameCharacter* friendOf = fighter(6);
  world.makeGroup({walker, friendOf});
  int32_t position = touch(walker, 0);
  int32_t score = 0;
  CUniqueId best = battle.chooseTarget(walker->mId, candidate(position), nullptr, &score);
  EXPECT_TRUE(best.equals(walker->mId) || best.equals(friendOf->mId));
  EXPECT_GT(score, -100000);
  // Neither a harmful skill nor an actor whose group fights here gets a target.
  EXPECT_TRUE(battle.chooseTarget(a1->mId, candidate(touch(a1, 0)), nullptr, &score).equalsInt(0));
  EXPECT_TRUE(battle.chooseTarget(walker->mId, candidate(touch(walker, 1)), nullptr, &score).equalsInt(0));
}

TEST_F(BattleTurnsTest, TheContextHasItsHundredAndTwoFeatures) {
  a1->mAffects.store(3, 1000, 5);
  battle.mAffects.store(2, 1000, 5);
  battle.mRounds = 12;
  b2->mOwnerId = b1->mId;
  CBattleContext context;
  ASSERT_EQ(battle.buildContext(a1->mId, b2->mId, &context), kContextFeatureCount);
  EXPECT_EQ(context.count, 102);
  std::map<int32_t, int32_t> features;
  for (int32_t i = 0; i < context.count; ++i) features[context.ids[i]] = context.values[i];
  std::free(context.ids);
  std::free(context.values);
  EXPECT_EQ(features.size(), 102u);
  EXPECT_EQ(features[3000], 2);
  EXPECT_EQ(features[3001], 4);  // a minion of another group
  EXPECT_EQ(features[3002], 2);
  EXPECT_EQ(features[3003], 1);
  EXPECT_EQ(features[4003], 1);
  EXPECT_EQ(features[4004], 0);
  EXPECT_EQ(features[5002], 1);
  EXPECT_EQ(features[5037], 0);
  EXPECT_EQ(battle.buildContext(a1->mId, CUniqueId(7, 99), &context), 0);
  EXPECT_EQ(context.ids, nullptr);
}

// Without groups the record is no battle: the length band is 10 whatever the rounds.
TEST_F(BattleTurnsTest, OutsideABattleTheLengthBandIsTen) {
  CGameCharacter* walker = fighter(5);
  for (int32_t rounds : {0, 40}) {
    CGameBattle peace(CUniqueId(41, 0));
    peace.addCharacter(walker);
    peace.mRounds = rounds;
    CBattleContext context;
    ASSERT_EQ(peace.buildContext(walker->mId, walker->mId, &context), kContextFeatureCount);
    EXPECT_EQ(context.ids[0], 3000);
    EXPECT_EQ(context.values[0], 10) << rounds;
    std::free(context.ids);
    std::free(context.values);
  }
}

}  // namespace
