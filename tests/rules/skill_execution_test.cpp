/*
 * Runs skills from a mage against a foe in a small battle and checks chances, ranges, costs,
 * targets and summons. Skills are built from the same key text the catalogue reads, given to the
 * mage at a level, and then performed by their position in the mage's set. Random draws are
 * scripted, so the order in which the code draws is part of what is tested: costs first, then
 * success and practice, then damage. Refusals are told apart by their log lines, and events are
 * looked at after they have been delivered.
 */
#include "rules/skill_execution.h"

#include <gtest/gtest.h>

#include "battle_world.h"
#include "rules/rule_formulas.h"

namespace {

// Each side is a group of one, so the foe is at position 0 of its group. Both fighters start with
// 200 HP, 100 mana and 0 time, the base for the figures expected after a skill.
class SkillExecutionTest : public BattleWorld {
 protected:
  SkillExecutionTest() {
    mage = fighter(1);
    foe = fighter(2);
    ours = world.makeGroup({mage});
    theirs = world.makeGroup({foe});
    battle.addGroup(ours, CUniqueId());
    battle.addGroup(theirs, CUniqueId());
    for (CGameCharacter* c : {mage, foe}) {
      c->mMaxVitals[vtHP] = c->mVitals[vtHP] = 200;
      c->mMaxVitals[vtMana] = c->mVitals[vtMana] = 100;
      c->mVitals[vtTime] = 0;
    }
  }

  CGameCharacter* mage = nullptr;
  CGameCharacter* foe = nullptr;
  CGameGroup* ours = nullptr;
  CGameGroup* theirs = nullptr;
};

// Lck 20 at level 1: the success chance is the skill level; Int 12, Wis 8 and Lck 20
// give the practice base (156 / 24 + b - 10) / 3.
TEST_F(SkillExecutionTest, TheRollAndPracticeChancesFollowLevelAndLuck) {
  struct Case {
    int16_t level;
    int16_t learn;
    int16_t luck;
    // The draws for success and practice. A draw passes when it is below its chance, so the rows
    // come in pairs around the bound: with c1 40 a draw of 39 succeeds and 40 fails. The first
    // result selects b, and so the chance the second draw is held against.
    int first, second;
    uint8_t success, practice;
  } cases[] = {
      {40, 0, 20, 39, 17, 1, 1},  // c1 40, b 60: c2 (6 + 50) / 3 = 18
      {40, 0, 20, 40, 11, 0, 1},  // failure: b 40, c2 12
      {40, 0, 20, 40, 12, 0, 0},
      {40, 100, 20, 39, 35, 1, 1},  // learn factor 100 doubles c2 to 36
      {0, 0, 20, 0, 31, 1, 1},  // c1 0 raised to 1; b 100: c2 (7 + 90) / 3 = 32
      {1, 0, 20, 1, 1, 0, 1},   // c1 1; failure: b 1, a negative c2 becomes 2
      {1, 0, 20, 1, 2, 0, 0},
      {98, 0, 20, 97, 0, 1, 1},  // c1 capped at 98
      {98, 0, 20, 98, 0, 0, 1},
      {40, 0, 2, 30, 0, 1, 1},  // Lck 2: 6 / 6 = 1, c1 31
      {40, 0, 2, 31, 0, 0, 1},
  };
  for (const Case& c : cases) {
    mage->mBaseStats[stLck] = c.luck;
    script({c.first, c.second});
    // 9 is neither result, so a flag that skillRoll left unwritten would fail the comparison.
    uint8_t success = 9, practice = 9;
    skillRoll(c.level, c.learn, 1, *mage, &success, &practice);
    EXPECT_EQ(success, c.success) << c.level << " " << c.first;
    EXPECT_EQ(practice, c.practice) << c.level << " " << c.second;
  }
}

// Power 50 against MDEF 20 and a fire resist of 10 leaves a total of 20: the range
// 10..20 becomes 12..24; a helper of the own group ignores defence and resists.
TEST_F(SkillExecutionTest, ASpellsRangeIsItsPowerAgainstMagicDefenceAndResist) {
  auto* bolt = static_cast<CEffectSkill*>(
      addSkill(new CBasicMagicSkill, "NAME Bolt POWERBASE Magic DAMAGETYPE fire 100 ~ TARGETTYPE Single #END"));
  int32_t position = give(mage, "Bolt", 50);
  foe->mCombatValues[cvMdef] = 20;
  // This entry has to match the damage type named in the skill. Without the resist the total would
  // be 50 - 20 = 30 and the lower bound 13 instead of 12.
  foe->mResists[8] = 10;
  const int16_t low[kVitalCount] = {10, 0, 0, 0};
  const int16_t high[kVitalCount] = {20, 0, 0, 0};
  int32_t least[kVitalCount], greatest[kVitalCount];
  computeTargetEffect(*mage, *foe, *bolt, low, high, 50, 0, false, position, least, greatest);
  EXPECT_EQ(least[vtHP], percentModifier(10, 20));
  EXPECT_EQ(greatest[vtHP], percentModifier(20, 20));
  EXPECT_EQ(least[vtHP], 12);

  // Clearing the negative mark makes the same skill a helper, so the calls below differ only in
  // whose group the target is in.
  bolt->mNegative = 0;
  CGameCharacter* friendOf = fighter(3);
  ours->addMember(friendOf, false);
  // The defence is set to show that it is ignored: the full power of 50 gives 15, while
  // subtracting 20 would give 13.
  friendOf->mCombatValues[cvMdef] = 20;
  computeTargetEffect(*mage, *friendOf, *bolt, low, high, 50, 0, false, position, least, greatest);
  EXPECT_EQ(least[vtHP], percentModifier(10, 50));
  // Used on another group the helper counts as harmful and is resisted.
  computeTargetEffect(*mage, *foe, *bolt, low, high, 50, 0, false, position, least, greatest);
  EXPECT_EQ(least[vtHP], 12);
}

TEST_F(SkillExecutionTest, ARealSpellPaysFirstThenDamagesAndPostsItsEvent) {
  addSkill(new CBasicMagicSkill,
           "NAME Bolt POWERBASE Magic TARGETTYPE Single COSTACTORMIN 0 10 0 -5 COSTACTORMAX 0 10 0 -5 "
           "DAMAGETARGETMIN 10 0 0 0 DAMAGETARGETMAX 10 0 0 0 #END");
  int32_t position = give(mage, "Bolt", 60);
  // With attack and defence at 0 the damage is not modified, so the 10 from the skill text comes
  // off the foe's HP unchanged.
  mage->mCombatValues[cvMatk] = 0;
  foe->mCombatValues[cvMdef] = 0;
  // Costs (four draws), the success roll and practice, then the damage (four).
  script({0, 0, 0, 0, 10, 100, 0, 0, 0, 0});
  ASSERT_TRUE(performBasicMagicSpell(*mage, position, battle, theirs, foe, 1));
  EXPECT_EQ(mage->mVitals[vtMana], 90);
  // Costs are subtracted, so the time cost of -5 raises time from 0 to 5, while the mana cost of
  // 10 lowers mana.
  EXPECT_EQ(mage->mVitals[vtTime], 5);
  EXPECT_EQ(foe->mVitals[vtHP], 190);
  // The event is only posted by the spell. It has to be delivered before the recorded list can be
  // compared.
  deliver();
  EXPECT_EQ(battleEvents.skills, (std::vector<std::string>{"2 Bolt applied"}));

  // A failed roll still costs, reaches nobody and says so.
  mage->mVitals[vtTime] = 0;
  // A draw of 99 fails at any level because the success chance is capped at 98. Four cost draws
  // still come before it, and no damage draws follow.
  script({0, 0, 0, 0, 99, 100});
  ASSERT_TRUE(performBasicMagicSpell(*mage, position, battle, theirs, foe, 1));
  EXPECT_EQ(mage->mVitals[vtMana], 80);
  EXPECT_EQ(foe->mVitals[vtHP], 190);
  EXPECT_TRUE(logHas("Skill failed"));
  deliver();
  EXPECT_EQ(battleEvents.skills.back(), "2 Bolt failed");
}

TEST_F(SkillExecutionTest, RefusalsPayNothing) {
  // Only the maximum cost is given, so the refusal shows that the check uses the largest possible
  // cost and not the amount drawn: 500 against 100 mana.
  addSkill(new CBasicMagicSkill, "NAME Bolt TARGETTYPE Single COSTACTORMAX 0 500 0 0 #END");
  addSkill(new CBasicMagicSkill, "NAME Rain TARGETTYPE Single REQUIREDGAFF Rain Flood ~ #END");
  addSkill(new CWeaponAttackSkill, "NAME Slash TARGETTYPE Single WEAPONTYPES Hands ~ #END");
  struct Case {
    const char* skill;
    const char* line;
  } cases[] = {
      {"Bolt", "+++++++++++ Not enough resources"},
      {"Rain", "+++++++++++ Cannot perform action due affects"},
      // Bare hands without a weapon skill registered for them.
      {"Slash", "+++++++++++ No weapon skill for the weapon type"},
  };
  for (const Case& c : cases) {
    int32_t position = give(mage, c.skill, 50);
    // Each procedure accepts only its own kind of skill, so the kind stored in the set picks the
    // one to call.
    bool weapon = mage->mSkills.kindAt(position) == skWeaponAttack;
    EXPECT_FALSE(weapon ? doWeaponAttack(*mage, position, battle, theirs, foe, 1)
                        : performBasicMagicSpell(*mage, position, battle, theirs, foe, 1));
    EXPECT_TRUE(logHas(c.line)) << c.skill;
    EXPECT_EQ(mage->mVitals[vtMana], 100);
  }
  int32_t slash = mage->mSkills.positionOf("Slash");
  // The position is valid but holds a weapon attack, so it is the kind that is refused here.
  EXPECT_FALSE(performBasicMagicSpell(*mage, slash, battle, theirs, foe, 1));
  EXPECT_TRUE(logHas("Wrong skill type in performBasicMagicSpell procedure"));
  mage->mStateFlags = sfDead;
  EXPECT_FALSE(performBasicMagicSpell(*mage, 0, battle, theirs, foe, 1));
  EXPECT_TRUE(logHas("Actions cannot be performed by inactive character"));
}

TEST_F(SkillExecutionTest, TargetsOfEachTargetType) {
  CGameCharacter* second = fighter(3);
  theirs->addMember(second, false);
  CGameCharacter* stranger = fighter(4);
  struct Case {
    const char* keys;
    const CGameCharacter* target;
    int32_t first, last;
    bool own;
  } cases[] = {
      {"NAME A TARGETTYPE Single #END", second, 1, 1, false},
      {"NAME B TARGETTYPE Group #END", foe, 0, 1, false},
      // None reaches the actor in its own group whatever the target.
      {"NAME C TARGETTYPE None #END", second, 0, 0, true},
      // A target outside the group reaches nobody.
      {"NAME D TARGETTYPE Single #END", stranger, 0, -1, false},
  };
  for (const Case& c : cases) {
    CSkill* skill = addSkill(new CBasicMagicSkill, c.keys);
    // Passed by address because selectTargets may replace it: for target type None it becomes the
    // actor's own group, and first and last then index that group.
    CGameGroup* group = theirs;
    // The range is inclusive, and an empty one is 0 to -1, so a loop from first to last runs zero
    // times. The 7s show that both ends are written even then.
    int32_t first = 7, last = 7;
    selectTargets(*skill, ours, *mage, &group, c.target, &first, &last);
    EXPECT_EQ(first, c.first) << c.keys;
    EXPECT_EQ(last, c.last) << c.keys;
    EXPECT_EQ(group, c.own ? ours : theirs) << c.keys;
  }
}

TEST_F(SkillExecutionTest, VorpalAndVampiricAreCapped) {
  auto* cut = static_cast<CEffectSkill*>(
      addSkill(new CBasicMagicSkill, "NAME Cut TARGETTYPE Single FLAGS Vorpal 40 Vampiric 90 ~ #END"));
  // Marks the mage as a copy. The range arrays start at zero, so what they hold afterwards comes
  // from the vorpal part alone.
  mage->mDetached = 1;
  int32_t least[kVitalCount] = {};
  int32_t greatest[kVitalCount] = {};
  applyVorpal(*mage, *foe, *cut, least, greatest);
  // A copy takes the capped 25 percent of the target's 200 HP.
  EXPECT_EQ(least[vtHP], 50);
  EXPECT_EQ(greatest[vtHP], 50);
  mage->mVitals[vtHP] = 100;
  // Changes to the target are negative for losses. The 90 percent is capped at 75, so a loss of 40
  // returns 30 HP, and 100 + 30 stays below the maximum of 200.
  const int32_t applied[kVitalCount] = {-40, 0, 0, -3};
  applyVampiric(*mage, *cut, applied);
  EXPECT_EQ(mage->mVitals[vtHP], 130);
}

// The range is multiplied by level / 100 and truncated: 20 at level 95 gives 19. From 96 on it is
// left whole, where scaling would still give 19.
TEST_F(SkillExecutionTest, ACopyScalesUpToLevelNinetyFive) {
  struct Case {
    int16_t level;
    int32_t expected;
  } cases[] = {{50, 10}, {95, 19}, {96, 20}, {100, 20}};
  for (const Case& c : cases) {
    int32_t least[kVitalCount] = {20, 0, 0, 0};
    int32_t greatest[kVitalCount] = {20, 0, 0, 0};
    scaleForSimulation(least, greatest, c.level);
    EXPECT_EQ(least[vtHP], c.expected) << c.level;
  }
}

TEST_F(SkillExecutionTest, WithoutARollAffectsNeedALevelAboveTwentyFive) {
  addSkill(new CBasicMagicSkill, "NAME Hex TARGETTYPE Single IMPOSEGAFF Rain 100 10 0 ~ #END");
  int32_t position = give(mage, "Hex", 25);
  mage->mCombatValues[cvMatk] = 100;
  // Zero draws would let the 100 percent chance pass, so the missing affect is due to the level:
  // 25 is not above 25. The last argument of 0 below asks for no success roll.
  script({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  performBasicMagicSpell(*mage, position, battle, theirs, foe, 0);
  int32_t rain = 0;
  while (rain < kAreaAffectCount && std::string(kAreaAffectNames[rain]) != "Rain") ++rain;
  EXPECT_EQ(battle.mAffects.power(rain), 0);

}

// Level 12 with one monster per 5 levels and at most 4: (12 - 1) / 5 + 1 = 3. Each
// lives rand() % Lck + 2 x (12 + 50) steps and belongs to the summoner's owner.
TEST_F(SkillExecutionTest, ASummonMakesItsCountOfCreaturesWithTheirLifetime) {
  addSkill(new CSummonSkill,
           "NAME Wolves SUMMONRACE Elf SUMMONCLASS Scout LEVELSPERMONSTER 5 MAXMONSTERS 4 INITSKILLLEVELS 30 #END");
  int32_t position = give(mage, "Wolves", 50);
  mage->mLevel = 12;
  // A summoner that owns itself is not a minion, and its creatures take over this owner id.
  mage->mOwnerId = mage->mId;
  std::vector<int> values(200, 0);
  values[4] = 0;  // the minion chance (100 %)
  host::scriptRandom(values.data(), int(values.size()));
  ASSERT_TRUE(performSummon(*mage, position, battle, 0));
  ASSERT_EQ(world.created.size(), 3u);
  for (auto& monster : world.created) {
    EXPECT_GE(monster->mLifetime, 124);
    // The random part is at most Lck - 1 = 19, so the upper bound of 144 is exclusive.
    EXPECT_LT(monster->mLifetime, 124 + 20);
    EXPECT_TRUE(monster->mOwnerId.equals(mage->mId));
    EXPECT_EQ(monster->mVitals[vtTime], 10);
    EXPECT_TRUE(monster->mGroupId.equals(ours->mId));
  }
  EXPECT_EQ(worldService.calls[0], "place 1 near 1");
  // A summoner without luck makes creatures with the fixed part of the lifetime.
  mage->mBaseStats[stLck] = 0;
  // Base and bonus are both cleared so that no luck is left. The lifetime then has to skip the
  // remainder, as rand() % 0 is undefined, and is exactly 2 x 62 = 124.
  mage->mBonusStats[stLck] = 0;
  // The first summon has used up draws, so the script is set again from its start.
  host::scriptRandom(values.data(), int(values.size()));
  ASSERT_TRUE(performSummon(*mage, position, battle, 0));
  ASSERT_EQ(world.created.size(), 6u);
  // The list keeps the first three creatures, so index 3 is the first one of the second summon.
  EXPECT_EQ(world.created[3]->mLifetime, 124);
}

TEST_F(SkillExecutionTest, AMinionCannotSummonAndAGameThatRefusesEndsTheSummon) {
  addSkill(new CSummonSkill, "NAME Wolves SUMMONRACE Elf SUMMONCLASS Scout MAXMONSTERS 2 #END");
  int32_t position = give(mage, "Wolves", 50);
  // An owner other than the mage itself makes it a minion. A null owner, set further down, lifts
  // that refusal and lets the call reach the creation of the creature.
  mage->mOwnerId = CUniqueId(7, 99);
  EXPECT_FALSE(performSummon(*mage, position, battle, 0));
  EXPECT_TRUE(logHas("Summon cannot be performed by a minion"));
  mage->mOwnerId.initNull();
  // From here the world turns down new characters, and the summon has to report failure instead of
  // going on without its creature.
  world.refuseCharacters = true;
  script({0, 0, 0, 0, 0});
  EXPECT_FALSE(performSummon(*mage, position, battle, 0));
  EXPECT_TRUE(logHas("Cannot summon character"));
}

}  // namespace
