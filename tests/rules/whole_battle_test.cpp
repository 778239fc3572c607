// A whole small battle, fought until one side is dead: a knight and a mage against
// two wolves. Choosing actions is the AI's work; here the battle driver chooses.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "battle_driver.h"
#include "battle_world.h"

namespace {

class WholeBattleTest : public BattleWorld {
 protected:
  WholeBattleTest() {
    addBrawlBiteAndFlame();
  }

  CGameCharacter* side(uint32_t serial, int16_t hp, int16_t attack, std::initializer_list<const char*> skills) {
    CGameCharacter* c = fighter(serial);
    c->mMaxVitals[vtHP] = c->mVitals[vtHP] = hp;
    c->mMaxVitals[vtMana] = c->mVitals[vtMana] = 60;
    c->mVitals[vtTime] = 0;
    c->mCombatValues[cvAtk] = c->mCombatValues[cvMatk] = attack;
    c->mCombatValues[cvDef] = c->mCombatValues[cvMdef] = 0;
    give(c, "Brawl", 50);
    for (const char* skill : skills) give(c, skill, 60);
    return c;
  }
};

TEST_F(WholeBattleTest, TheStrongerSideWinsAndTheEventsTellTheFight) {
  CGameCharacter* knight = side(1, 120, 40, {"Bite"});
  CGameCharacter* mage = side(2, 80, 50, {"Flame"});
  CGameCharacter* wolf1 = side(3, 40, 0, {"Bite"});
  CGameCharacter* wolf2 = side(4, 40, 0, {"Bite"});
  CGameGroup* heroes = world.makeGroup({knight, mage});
  CGameGroup* wolves = world.makeGroup({wolf1, wolf2});
  battle.addGroup(heroes, CUniqueId());
  battle.addGroup(wolves, CUniqueId());
  enemies(knight, wolf1);

  // Scripted values: a fixed sequence that every roll of the fight draws from.
  std::vector<int> values;
  uint32_t seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1103515245u + 12345u;
    values.push_back(int((seed >> 16) & 0x7fff));
  }
  host::scriptRandom(values.data(), int(values.size()));

  BattleDriver driver(battle);
  ASSERT_LT(driver.fight(2000), 2000);
  const std::vector<std::string>& used = driver.used;
  EXPECT_TRUE(wolf1->isDead());
  EXPECT_TRUE(wolf2->isDead());
  EXPECT_FALSE(knight->isDead());
  EXPECT_FALSE(mage->isDead());
  EXPECT_EQ(battle.mGroups.getCount(), 0);
  EXPECT_NE(std::find(used.begin(), used.end(), "Flame"), used.end());
  EXPECT_NE(std::find(used.begin(), used.end(), "Bite"), used.end());

  deliver();
  // The losers leave first, then the fight is over for the winners.
  EXPECT_EQ(battleEvents.groupsLeft, (std::vector<uint32_t>{wolves->mId.getSerial(), heroes->mId.getSerial()}));
  int applied = 0;
  for (const std::string& e : battleEvents.skills) applied += e.find(" applied") != std::string::npos;
  EXPECT_GT(applied, 2);
  EXPECT_TRUE(std::find(battleEvents.skills.begin(), battleEvents.skills.end(), "3 Flame applied") !=
                  battleEvents.skills.end() ||
              std::find(battleEvents.skills.begin(), battleEvents.skills.end(), "4 Flame applied") !=
                  battleEvents.skills.end());
  EXPECT_GT(events.count(etGameVitalsChanged), 0);
}

}  // namespace
