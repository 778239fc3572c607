// The planner on a real battle record: a knight and a mage against three wolves, with
// attacks, a flame on a whole group, a healing, a blinding hex and a summoning, each choice
// drawn from a seeded generator. The choices, their targets, the backed-up value and
// the size of the tree are pinned, so that a change in how the battle is copied or
// simulated that changes what a mind would do shows here.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "ai/planner.h"
#include "core/host/host.h"
#include "rules/battle_world.h"

namespace {

int32_t treeSize(const CPlannerNode* node) {
  int32_t n = 1;
  for (int32_t i = 0; i < node->mChildCount; ++i)
    if (node->mChildren[i]) n += treeSize(node->mChildren[i]);
  return n;
}

class PlannedBattleTest : public BattleWorld {
 protected:
  PlannedBattleTest() {
    addCharacterAffect("NAME Blind STATMOD 0 -3 0 -4 0 0 0 0 DFMOD -5 0 -6 0 #END");
    addBrawlBiteAndFlame();
    addSkill(new CBasicMagicSkill,
             "NAME Heal TARGETTYPE Single POWERBASE Magic NEG 0 DAMAGETARGETMIN -10 0 0 0 "
             "DAMAGETARGETMAX -20 0 0 0 COSTACTORMIN 0 5 0 -9 COSTACTORMAX 0 5 0 -9 #END");
    addSkill(new CBasicMagicSkill,
             "NAME Hex TARGETTYPE Single POWERBASE Magic IMPOSECAFF Blind 80 2 50 ~ DAMAGETARGETMIN 2 0 0 0 "
             "DAMAGETARGETMAX 4 0 0 0 COSTACTORMIN 0 8 0 -7 COSTACTORMAX 0 8 0 -7 #END");
    addSkill(new CSummonSkill,
             "NAME Wolves SUMMONRACE Elf SUMMONCLASS Scout MAXMONSTERS 2 INITSKILLLEVELS 30 COSTACTORMIN 0 20 0 -9 "
             "COSTACTORMAX 0 20 0 -9 #END");
    knight = side(1, 120, 35, {"Bite", "Hex"});
    mage = side(2, 70, 45, {"Flame", "Heal", "Wolves"});
    wolves = {side(3, 50, 20, {"Bite"}), side(4, 45, 20, {"Bite", "Hex"}), side(5, 40, 25, {"Bite", "Flame"})};
    heroes = world.makeGroup({knight, mage});
    pack = world.makeGroup({wolves[0], wolves[1], wolves[2]});
    battle.addGroup(heroes, CUniqueId());
    battle.addGroup(pack, CUniqueId());
    enemies(knight, wolves[0]);
    enemies(mage, wolves[1]);
    for (CGameCharacter* c : {knight, mage, wolves[0], wolves[1], wolves[2]}) c->mVitals[vtTime] = 0;
  }

  CGameCharacter* side(uint32_t serial, int16_t hp, int16_t attack, std::initializer_list<const char*> skills) {
    CGameCharacter* c = fighter(serial);
    c->mMaxVitals[vtHP] = c->mVitals[vtHP] = hp;
    c->mMaxVitals[vtMana] = c->mVitals[vtMana] = 60;
    c->mCombatValues[cvAtk] = c->mCombatValues[cvMatk] = attack;
    c->mOwnerId = c->mId;
    give(c, "Brawl", 50);
    for (const char* skill : skills) give(c, skill, 60);
    return c;
  }

  CGameCharacter* knight = nullptr;
  CGameCharacter* mage = nullptr;
  std::vector<CGameCharacter*> wolves;
  CGameGroup* heroes = nullptr;
  CGameGroup* pack = nullptr;
};

TEST_F(PlannedBattleTest, TheChoicesOfAFixedBattleStay) {
  struct Case {
    uint32_t planner;
    uint32_t seed;
    // A fighter at 15 HP for this choice, 0 none.
    uint32_t wounded;
    int16_t chosen;
    uint32_t target;
    int32_t value;
    int32_t nodes;
  } cases[] = {
      {1, 1, 0, 0, 5, 21619, 201},
      {1, 77, 0, 0, 5, 22123, 201},
      {1, 3, 3, 0, 3, 24269, 201},
      {2, 1, 0, 2, 2, 21787, 201},
      {2, 5, 0, 2, 2, 21366, 201},
      {2, 4, 1, 2, 2, 19861, 203},
      {2, 8, 2, 2, 2, 15234, 201},
      {3, 1, 0, 0, 2, 438, 201},
      {4, 9, 0, 0, 1, 503, 202},
      {5, 2, 4, 0, 1, -1825, 201},
  };
  for (const Case& c : cases) {
    CGameCharacter* planner = battle.findCharacter(CUniqueId(7, c.planner));
    ASSERT_NE(planner, nullptr);
    CGameCharacter* wounded = c.wounded ? battle.findCharacter(CUniqueId(7, c.wounded)) : nullptr;
    int32_t hp = wounded ? wounded->mVitals[vtHP] : 0;
    if (wounded) wounded->mVitals[vtHP] = 15;
    std::unique_ptr<CCandidateList> candidates(planner->usableActions(&battle.mAffects));
    host::seedRandom(c.seed);
    std::unique_ptr<CActionPlannerNode> root(
        searchPlannerTree(&battle, candidates.get(), planner->mId, planner->mGroupId, nullptr, nullptr));
    ASSERT_NE(root, nullptr);
    bool matched = false;
    CActionPlannerNode* pick = plannerPick(root.get(), &matched);
    ASSERT_NE(pick, nullptr) << c.planner;
    EXPECT_TRUE(matched) << c.planner;
    EXPECT_EQ(pick->mCandidateIndex, c.chosen) << c.planner << " " << c.seed;
    EXPECT_EQ(pick->mTargetId.getSerial(), c.target) << c.planner << " " << c.seed;
    EXPECT_EQ(int32_t(root->mValue), c.value) << c.planner << " " << c.seed;
    EXPECT_EQ(treeSize(root.get()), c.nodes) << c.planner << " " << c.seed;
    if (wounded) wounded->mVitals[vtHP] = hp;
  }
}

}  // namespace
