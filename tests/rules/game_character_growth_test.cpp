/*
 * Checks how a character grows and what it may do: level thresholds, level-up gains, spending of
 * points, skill and action checks, affects, pets and homes. A test makes characters through the
 * CharacterWorld fixture, sets fields directly to build a state, calls the rule and reads the
 * fields back. Posted events reach the fixture's counters once deliverPostedEvents() has run, so
 * that call comes before such counts. Skills, affects, classes and races sit in global catalogs,
 * filled before the character that needs them is made. Rules that draw random numbers get scripted
 * values or a fixed seed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "character_world.h"
#include "rules/game_character.h"
#include "rules/rule_formulas.h"
#include "rules/service_calls.h"

namespace {

using GameCharacterGrowthTest = CharacterWorld;

// Builds an expected message from the same text table the rules use, so the checks hold whatever
// wording a key has.
std::string text(const char* prefix, const char* key) { return std::string(prefix) + lookupText(key); }

// The message of canUseSkill, freed; "" for none.
std::string refusal(CGameCharacter& c, const char* skill, const CAffectSet* area, bool* usable) {
  // Starts at null so that a refusal without a message can be told from one with a message;
  // freeing null at the end is harmless.
  char* message = nullptr;
  *usable = c.canUseSkill(skill, area, false, &message);
  // The text has to be copied before the free, because canUseSkill leaves the message buffer to
  // its caller.
  std::string result = message ? message : "";
  std::free(message);
  return result;
}

TEST_F(GameCharacterGrowthTest, TheLevelTableGrowsBySixtyALevel) {
  struct Case {
    int32_t experience, level, previous, next;
  };
  // The steps between thresholds are 500, 560, 620, 680 and 740. Values on both sides of a
  // threshold show that the threshold itself already belongs to the higher level: 499 is level 1,
  // 500 is level 2.
  const Case cases[] = {{0, 1, 0, 500},          {499, 1, 0, 500},       {500, 2, 500, 1060},
                        {1059, 2, 500, 1060},    {1060, 3, 1060, 1680},  {1680, 4, 1680, 2360},
                        {2360, 5, 2360, 3100}};
  auto c = make();
  for (const Case& k : cases) {
    // Setting the field directly runs no level up, so mLevel stays as it was and the level
    // returned must come from the experience alone.
    c->mExperience = k.experience;
    int32_t previous = 0, next = 0, level = 0;
    c->levelThresholds(&previous, &next, &level);
    EXPECT_EQ(level, k.level) << k.experience;
    EXPECT_EQ(previous, k.previous) << k.experience;
    EXPECT_EQ(next, k.next) << k.experience;
  }
}

TEST_F(GameCharacterGrowthTest, ExperienceAcrossTwoThresholdsRaisesTwoLevelsInOneEvent) {
  auto c = make();
  // 1100 passes both 500 and 1060 but not 1680, so one call has to raise two levels.
  c->addExperience(1100);
  EXPECT_EQ(c->mLevel, 3);
  // Each level: HP + 9 / 6, MANA + 12 / 6, STAMINA + 7 / 6, TIME + 21 / 6.
  EXPECT_EQ(c->mMaxVitals[vtHP], 75);
  // The divisions are whole-number ones: 9 / 6 gives 1 HP a level, so 73 becomes 75. Current HP
  // rises along with its maximum.
  EXPECT_EQ(c->mVitals[vtHP], 75);
  EXPECT_EQ(c->mMaxVitals[vtMana], 24);
  EXPECT_EQ(c->mMaxVitals[vtStamina], 18);
  EXPECT_EQ(c->mMaxVitals[vtTime], 38);
  EXPECT_EQ(c->mVitals[vtTime], 0) << "TIME grows only its maximum";
  EXPECT_EQ(c->mPracticePoints, 11);
  EXPECT_EQ(c->mStatPoints, 7);
  // Level 3: DEF's level part 1 -> 3, MDEF's (50 %) 1 -> 4; the monster bonus stays.
  EXPECT_EQ(c->mCombatValues[cvDef], -8 + 2);
  EXPECT_EQ(c->mCombatValues[cvMdef], -15 + 3);
  EXPECT_EQ(c->mMediator.mRecent[emLrn], 1100);
  gServiceBus->deliverPostedEvents();
  EXPECT_EQ(events.count(etGameExperienceGained), 1);
  // The event carries the number of levels gained, 2, and not the level reached, 3.
  EXPECT_EQ(events.levels, std::vector<int>{2});
}

TEST_F(GameCharacterGrowthTest, ANewNpcReachesItsLevelWithItsPointsSpent) {
  addSkill(new CBasicMagicSkill, "NAME Bolt #END");
  gClasses.at(0)->mSkills.add(0, skBasicMagic, -1);
  host::seedRandom(1);
  CGameCharacterCreation record;
  record.level = 5;
  std::unique_ptr<CGameCharacter> npc(createGameCharacter(0, 0, record));
  EXPECT_EQ(npc->mLevel, 5);
  EXPECT_FALSE(npc->mId.equalsInt(0));
  EXPECT_EQ(npc->mStateFlags, sfNew);
  ASSERT_EQ(npc->mSkills.count(), 1);
  // Practice takes Bolt 1 -> 16 -> 31 -> 46 -> 60, then each spending adds 10.
  EXPECT_EQ(npc->mSkills.level(0), 100);
  // computeDef and computeAtk leave out the monster bonus, so subtracting them isolates it. It
  // must be the bonus of level 5, the level the NPC ends at, not that of level 1.
  EXPECT_EQ(npc->mCombatValues[cvDef] - npc->computeDef(), game.monsterDefenceBonus(5));
  EXPECT_EQ(npc->mCombatValues[cvAtk] - npc->computeAtk(), game.monsterPowerBonus(5));

  record.characterType = ctApprentice;
  record.level = 3;
  std::unique_ptr<CGameCharacter> apprentice(createGameCharacter(0, 0, record));
  EXPECT_EQ(apprentice->mLevel, 3);
  EXPECT_GE(apprentice->mStatPoints, 2) << "the last level's points are the player's";
  EXPECT_GE(apprentice->mPracticePoints, 3);
  // An Apprentice gets no monster bonus, so here the stored value equals the computed one.
  EXPECT_EQ(apprentice->mCombatValues[cvDef], apprentice->computeDef());
}

TEST_F(GameCharacterGrowthTest, ATemplateGivesItsMoneyAndItsConversations) {
  addTalker();
  CGameCharacterCreation record;
  record.id = CUniqueId(4, 4);
  record.templateIndex = 0;
  std::unique_ptr<CGameCharacter> talker(createGameCharacter(0, 0, record));
  EXPECT_EQ(talker->mGold, 60);
  CConversation* conversation = talker->firstConversation();
  ASSERT_NE(conversation, nullptr);
  EXPECT_EQ(conversation->block(), dialogBlocks()->at(0));
  // Variables live in two places: $mood belongs to the single conversation, $met to the globals of
  // the character's dialog state.
  EXPECT_NE(conversation->mVariables.find("$mood"), nullptr);
  EXPECT_NE(talker->mDialogState->mGlobals.find("$met"), nullptr);
  std::unique_ptr<CGameCharacter> copy(talker->clone());
  // A clone does not take over the conversations, so it answers null just like a character made
  // without a talking template.
  EXPECT_EQ(copy->firstConversation(), nullptr);
  EXPECT_EQ(make()->firstConversation(), nullptr);
}

TEST_F(GameCharacterGrowthTest, WhatARaceAffectAddsToCombatValuesSurvivesTheLevelUp) {
  addCharacterAffect("NAME Bless DFMOD 50 0 0 0 #END");
  // The race has to be changed before make(), because a character takes on the affects of its race
  // when it is created.
  CRaceDefinition* elf = gRaces.at(0);
  elf->mAffects = static_cast<int16_t*>(std::malloc(sizeof(int16_t)));
  elf->mAffects[0] = 18;
  elf->mAffectCount = 1;
  auto c = make();
  // The level 1 bonus is subtracted in both checks below, since a level up leaves the monster
  // bonus as it was.
  const int16_t monster = game.monsterDefenceBonus(1);
  EXPECT_EQ(c->mAffects.power(18), 10);
  // An affect adds its modifier plus the power's percentage of it: 50 + 50 x 10 / 100 = 55. At
  // level 2 the power is 20, which gives 50 + 10 = 60, so the level up must replace the old share
  // and not add to it.
  EXPECT_EQ(c->mCombatValues[cvDef] - c->computeDef() - monster, 55);
  c->addExperience(500);
  EXPECT_EQ(c->mAffects.power(18), 20);
  EXPECT_EQ(c->mCombatValues[cvDef] - c->computeDef() - monster, 60);
}

TEST_F(GameCharacterGrowthTest, StatPointsAreSpentByTheStatsWeights) {
  auto c = make();
  c->mStatPoints = 2;
  // Two points use up two pairs of values. The second value of a pair is the roll, and it has to
  // lie below the weight of the stat: 0 is below 11 and 10 is below 18.
  script({0, 0, 4, 10});
  c->spendStatPoints();
  // Str weighs 11 % (11 x 100 / 98), Agi 18 %: rolls of 0 and 10 raise both.
  EXPECT_EQ(c->mBaseStats[stStr], 12);
  EXPECT_EQ(c->mBaseStats[stAgi], 19);
  EXPECT_EQ(c->mStatPoints, 0);
  // With every base stat at 0 the sum that the weights are divided by is 0 too. The points must
  // then stay unspent rather than lead to a division by zero.
  for (int16_t& base : c->mBaseStats) base = 0;
  c->mStatPoints = 2;
  c->spendStatPoints();
  EXPECT_EQ(c->mStatPoints, 2) << "no weights to spend by";
}

TEST_F(GameCharacterGrowthTest, PracticeGainsAtLeastFifteenUpToSixty) {
  addSkill(new CBasicMagicSkill, "NAME Bolt #END");
  auto c = make();
  c->mSkills.add(0, skBasicMagic, 20);
  c->mBaseStats[stInt] = 10;
  c->mBaseStats[stWis] = 9;
  c->mBaseStats[stLck] = 8;
  // The result is the level reached, not the difference. Int, Wis and Lck give 10 / 2 + 9 / 3 + 8
  // / 4 = 10, which is lifted to the least gain of 15: 20 + 15 = 35.
  EXPECT_EQ(c->practiceGain(0), 35);
  // An index without a skill gives 0.
  EXPECT_EQ(c->practiceGain(1), 0);
  c->mBaseStats[stInt] = 40;  // counts as the race maximum 20: 10 + 3 + 2
  EXPECT_EQ(c->practiceGain(0), 35);
  // 50 + 15 would be 65, so the upper limit of 60 decides.
  c->mSkills.setLevel(0, 50);
  EXPECT_EQ(c->practiceGain(0), 60);
  c->practiceSkill(0);
  EXPECT_EQ(c->mSkills.level(0), 60);
  EXPECT_EQ(c->mPracticePoints, 4);
  c->practiceSkill(0);
  EXPECT_EQ(c->mPracticePoints, 4) << "a skill of level 60 takes no practice";
  c->mSkills.setLevel(0, 20);
  // Without practice points the level must not move, although level 20 would still allow a gain.
  c->mPracticePoints = 0;
  c->practiceSkill(0);
  EXPECT_EQ(c->mSkills.level(0), 20);
}

TEST_F(GameCharacterGrowthTest, CanUseSkillSaysWhyNot) {
  addSkill(new CBasicMagicSkill, "NAME Bolt PREVENTINGCAFF Poison ~ COSTACTORMAX 0 30 0 0 #END");
  addSkill(new CBasicMagicSkill, "NAME Storm REQUIREDGAFF Rain Flood ~ #END");
  addSkill(new CWeaponAttackSkill, "NAME Slash WEAPONTYPES Sword ~ #END");
  addSkill(new CImprovementSkill, "NAME Focus REQUIREDGAFF Rain ~ #END");
  auto c = make();
  for (const char* name : {"Bolt", "Storm", "Slash", "Focus"}) ASSERT_TRUE(c->mSkills.addByName(name, 20));
  CAffectSet area(akArea, gAffects);
  bool usable = true;
  // An unknown skill is refused without a message, so callers have to look at the result and not
  // at the text.
  EXPECT_EQ(refusal(*c, "Nothing", &area, &usable), "");
  EXPECT_FALSE(usable);
  // The name is found in any case of its letters. Focus requires Rain, which the empty area set
  // lacks, yet an improvement skips that check.
  EXPECT_EQ(refusal(*c, "focus", &area, &usable), "");
  EXPECT_TRUE(usable) << "improvements are always usable";
  EXPECT_EQ(refusal(*c, "Storm", &area, &usable), text("Requires one of the area affects:  ", "AffectNames.Rain") +
                                                       "," + text(" ", "AffectNames.Flood"));
  EXPECT_EQ(refusal(*c, "Slash", &area, &usable), text("Cannot be used with ", "Weap.Hands"));
  // Bolt now has two obstacles, Poison and too little MANA. The message names Poison, so affects
  // are checked before costs; clearing it below brings the MANA message out.
  c->mAffects.store(3, 16000, 10);
  EXPECT_EQ(refusal(*c, "bolt", &area, &usable), text("Prevented due to the character affect  ", "AffectNames.Poison"));
  c->mAffects.store(3, 0, 0);
  EXPECT_EQ(refusal(*c, "Bolt", &area, &usable), text("Not enough ", "Vit.MANA"));
  c->mVitals[vtMana] = 30;
  EXPECT_EQ(refusal(*c, "Bolt", &area, &usable), "");
  EXPECT_TRUE(usable);
}

TEST_F(GameCharacterGrowthTest, UsableActionsKeepTheWeakAndTheRestingInCheck) {
  addSkill(new CBasicMagicSkill, "NAME Rest #END");
  addSkill(new CBasicMagicSkill, "NAME Bolt #END");
  addSkill(new CImprovementSkill, "NAME Focus #END");
  CAffectSet area(akArea, gAffects);
  auto usableOf = [&](CGameCharacter& c) {
    // usableActions hands its list over to the caller, hence the unique_ptr.
    std::unique_ptr<CCandidateList> list(c.usableActions(&area));
    std::string flags;
    for (int i = 0; i < list->getCount(); ++i) flags += list->at(i)->usable ? '1' : '0';
    return flags;
  };
  auto npc = make(ctNPC);
  npc->mSkills.add(0, skBasicMagic, 20);
  npc->mSkills.add(1, skBasicMagic, 40);
  npc->mSkills.add(0, skImprovement, 40);
  // There are three skills but two flags, because improvements are not listed as actions. Rest at
  // level 20 is the one below 30.
  EXPECT_EQ(usableOf(*npc), "01") << "the first entry below level 30 gives way";
  npc->mVitals[vtHP] = 0;
  EXPECT_EQ(usableOf(*npc), "00");
  EXPECT_EQ(countUsableActions(CCandidateList()), 0);

  for (int32_t type : {ctMaster, ctApprentice}) {
    auto c = make(type);
    // Level 40 keeps the rule about weak skills out of play. What differs is Rest while an
    // opponent is set: the Apprentice loses it, the Master keeps it.
    c->mSkills.add(0, skBasicMagic, 40);
    c->mSkills.add(1, skBasicMagic, 40);
    c->mOpponentId = CUniqueId(9, 9);
    EXPECT_EQ(usableOf(*c), type == ctMaster ? "11" : "01") << type;
  }
}

TEST_F(GameCharacterGrowthTest, AffectsChangeStatsAndReportOnlyTheirStartAndEnd) {
  addCharacterAffect("NAME Bless STATMOD 10 0 0 0 0 0 0 0 DFMOD 4 0 0 0 RESISTMOD fire 5 ~ #END");
  auto c = make();
  int16_t def = c->mCombatValues[cvDef];
  c->mAffects.set(18, 16000, 100);
  // At power 100 each modifier counts twice, as itself plus 100 % of it: 10 gives 20, DEF 4 gives
  // 8 and fire 5 gives 10.
  EXPECT_EQ(c->mBonusStats[stStr], 20);
  EXPECT_EQ(c->mCombatValues[cvDef], def + 8);
  EXPECT_EQ(c->mResists[dtFire], 9 + 10);
  // Strengthening a running affect changes its power but must send no event. This call is why the
  // list below has exactly two entries.
  c->mAffects.add(18, 16000, 50);
  EXPECT_GE(c->mBonusStats[stStr], 20);
  c->mAffects.set(18, 0, 0);
  EXPECT_EQ(c->mBonusStats[stStr], 0);
  EXPECT_EQ(c->mCombatValues[cvDef], def);
  EXPECT_EQ(c->mResists[dtFire], 9);
  gServiceBus->deliverPostedEvents();
  EXPECT_EQ(events.affects, (std::vector<std::string>{"+Bless", "-Bless"}));
}

TEST_F(GameCharacterGrowthTest, TheAffectTickHurtsEveryFifthRound) {
  addCharacterAffect("NAME Poison VITDAMPERTICK 10 0 0 0 #END");
  auto c = make();
  // The remaining time decides whether a tick hurts: 5 rounds is a multiple of five and costs 73 -
  // 10 = 63 HP, 4 rounds costs nothing.
  c->mAffects.store(3, 5 * kRoundLength, 200);
  std::unique_ptr<CGameCharacter> copy(c->clone());
  EXPECT_TRUE(copy->affectTick());
  EXPECT_EQ(copy->mVitals[vtHP], 63) << "a copy always ticks";
  copy->mAffects.store(3, 4 * kRoundLength, 200);
  copy->affectTick();
  EXPECT_EQ(copy->mVitals[vtHP], 63);

  // The roll has to be below 10, so 10 just fails and 9 just passes. The failed tick leaves the
  // remaining time alone, or the second one would no longer fall on a fifth round.
  script({10});
  EXPECT_FALSE(c->affectTick()) << "outside a battle in 10 of 100 rounds";
  script({9});
  EXPECT_TRUE(c->affectTick());
  EXPECT_EQ(c->mVitals[vtHP], 63);
  EXPECT_EQ(events.count(etGameVitalsChanged), 1) << "sent at once, before any delivery";
}

TEST_F(GameCharacterGrowthTest, PetsJoinTheirOwnersGroupAndHomesMoveOnlyToSuitableAreas) {
  auto master = make(ctMaster);
  auto pet = make(ctNPC);
  pet->mId = CUniqueId(8, 1);
  pet->mOwnerId = master->mId;
  // The world has to know both characters before they can find each other by id. The list holds
  // plain pointers; the unique_ptrs above keep the ownership.
  game.known = {master.get(), pet.get()};
  // Ownership alone makes no minion: the count stays 0 until both share a group.
  EXPECT_EQ(master->minionCount(), 0);
  master->takeIntoGroup(*pet);
  EXPECT_TRUE(master->mGroupId.equals(game.groupId));
  EXPECT_TRUE(pet->mGroupId.equals(game.groupId));
  EXPECT_EQ(master->minionCount(), 1);
  EXPECT_EQ(master->firstMinion(), pet.get());
  EXPECT_TRUE(pet->isPlayerAlly());
  EXPECT_FALSE(master->isPlayerAlly());
  master->mLevel = 7;
  // The strength adds up the levels of the group: 7 for the master and 1 for the pet.
  EXPECT_EQ(pet->groupStrength(), 8);
  EXPECT_FALSE(pet->joinGroup(CUniqueId(1, 1)));
  pet->mGold = 20;
  master->collectGroupMoney();
  EXPECT_EQ(master->mGold, 1020);
  EXPECT_EQ(pet->mGold, 0);

  const CUniqueId home(60, 1);
  EXPECT_FALSE(master->moveHome(home));
  game.suitableHome = home;
  // The first move has no old home to clear out, so it succeeds. The later one has to list the old
  // home's items first, and when that fails the home must stay unchanged.
  EXPECT_TRUE(master->moveHome(home));
  EXPECT_TRUE(master->mHomeId.equals(home));
  game.suitableHome = CUniqueId(61, 1);
  EXPECT_FALSE(master->moveHome(game.suitableHome)) << "the World cannot list the old home's items";
  EXPECT_TRUE(master->mHomeId.equals(home));
}

TEST_F(GameCharacterGrowthTest, ANewMasterIsOutfittedWithRaisedSkillsAndNotes) {
  addSkill(new CBasicMagicSkill, "NAME Bolt #END");
  addSkill(new CWeaponAttackSkill, "NAME Punch WEAPONTYPES Hands ~ #END");
  CClassDefinition* scout = gClasses.at(0);
  scout->mSkills.add(0, skBasicMagic, -1);
  scout->mFavouredSkills[0] = 0;
  scout->mFavouredSkillCount = 1;
  auto master = make(ctMaster);
  master->mSkills.add(0, skWeaponAttack, 35);
  outfitNewCharacter(nullptr, *master);
  // Both skills end 10 above their base, and a level below 30 counts as 30: Bolt reaches 40 and
  // Punch goes from 35 to 45.
  EXPECT_EQ(master->mSkills.level(0), 40) << "Bolt, below 30";
  EXPECT_EQ(master->mSkills.level(1), 45) << "Punch, from 35";
  EXPECT_EQ(game.notes, (std::vector<std::string>{"Rest", "Punch", "Bolt"}));
}

}  // namespace
