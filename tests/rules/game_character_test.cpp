/*
 * Checks the rules arithmetic of a game character: starting values, stat and vital changes,
 * damage, costs, regeneration, death and copying. The tests run on the shared CharacterWorld
 * fixture, which supplies the character, the recorded events and the log. Random results are fixed
 * beforehand with script, whose numbers are used up in order, so a change in the number or order
 * of draws in the rules shifts the later results. Expected numbers follow from the base stats and
 * vitals that the first test pins down.
 */
#include "rules/game_character.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "character_world.h"
#include "core/stream.h"
#include "world/character.h"

namespace {

using GameCharacterTest = CharacterWorld;

TEST_F(GameCharacterTest, ANewNpcHasTheVitalsAndCombatValuesOfItsRaceAndClass) {
  auto c = make(ctNPC);
  const int16_t stats[kStatCount] = {11, 12, 8, 15, 18, 9, 5, 20};
  for (int i = 0; i < kStatCount; ++i) EXPECT_EQ(c->mBaseStats[i], stats[i]) << kStatNames[i];
  // HP 9 + 49 / 6 + 50 = 67, +10 % = 73; MANA 12 + 4 + 4 = 20; STAMINA 11 + 5 + 4 + 4
  // = 24, -50 % = 16; TIME 18 + 5 + 4 = 27, +20 % = 32, current 0.
  const int32_t maxima[kVitalCount] = {73, 20, 16, 32};
  // The vitals start at their maximum except TIME, which starts at 0. Later tests rely on this,
  // for example when the first gain of TIME posts an extra event.
  const int32_t current[kVitalCount] = {73, 20, 16, 0};
  for (int i = 0; i < kVitalCount; ++i) {
    EXPECT_EQ(c->mMaxVitals[i], maxima[i]) << kVitalNames[i];
    EXPECT_EQ(c->mVitals[i], current[i]) << kVitalNames[i];
  }
  // DEF 9 + 18 + 1 + 4 - 45 = -13, MDEF 12 + 8 + 1 (50 % of 1) + 4 - 45 = -20,
  // ATK 11 + 15 + 1 + 4 - 45 = -14, MATK -20; a monster adds 2 + 3 and 1 + 1.
  EXPECT_EQ(c->computeDef(), -13);
  EXPECT_EQ(c->computeMdef(), -20);
  EXPECT_EQ(c->computeAtk(), -14);
  EXPECT_EQ(c->computeMatk(), -20);
  // The stored values are the computed ones plus the monster bonus: -13 + 5, -20 + 5, -14 + 2 and
  // -20 + 2.
  const int16_t combat[kCombatValueCount] = {-8, -15, -12, -18};
  for (int i = 0; i < kCombatValueCount; ++i) EXPECT_EQ(c->mCombatValues[i], combat[i]) << kCombatValueNames[i];
  // For both kinds together, the stored ATK of -12 and MATK of -18 are averaged to -15. A kind
  // that is not known gives 0, as the call with 7 shows.
  EXPECT_EQ(c->attackValue(pbBoth), (-12 - 18) / 2);
  EXPECT_EQ(c->defenceValue(pbMagic), -15);
  EXPECT_EQ(c->defenceValue(7), 0);
  for (int i = 0; i < kDamageTypeCount; ++i) EXPECT_EQ(c->mResists[i], i + 1);
  EXPECT_EQ(c->mMediator.mAutomaticControl, 1);
  EXPECT_EQ(c->mMediator.mRecent[emIsp], 1000);
  EXPECT_EQ(c->mPracticePoints, 5);
  EXPECT_EQ(c->mStatPoints, 3);
  EXPECT_EQ(c->mSlotCount, 3);
  EXPECT_EQ(c->mGold, 0);
  EXPECT_EQ(c->mTalkCooldown, 0);
  EXPECT_EQ(c->mDetached, 0);
  EXPECT_TRUE(c->mOwnerId.equals(c->mId));
  EXPECT_TRUE(c->isNotMinion());
  EXPECT_TRUE(events.types.empty()) << "construction is detached";
}

TEST_F(GameCharacterTest, AMasterIsDrivenByThePlayerAndWarnedWithoutAHome) {
  auto master = make(ctMaster);
  EXPECT_EQ(master->mMediator.mAutomaticControl, 0);
  EXPECT_EQ(master->mGold, 1000);
  EXPECT_TRUE(master->mHomeId.equalsInt(0));
  ASSERT_EQ(game.boxes.size(), 1u);
  EXPECT_EQ(game.boxes[0], "Warning|master has no home");
  // The Master gets no monster bonus.
  EXPECT_EQ(master->mCombatValues[cvDef], -13);
  auto apprentice = make(ctApprentice);
  EXPECT_EQ(apprentice->mMediator.mAutomaticControl, 1);
}

TEST_F(GameCharacterTest, EffectiveStatsStayWithinTheRaceMaximumPlusTen) {
  auto c = make();
  c->mBonusStats[stStr] = -20;
  // The sum 11 - 20 = -9 is raised to 0. The part of the bonus that counts is therefore only -11,
  // what it takes to bring 11 down to 0.
  EXPECT_EQ(c->effectiveStat(stStr), 0);
  EXPECT_EQ(c->boundedStatPart(stStr, false), -11);
  c->mBonusStats[stStr] = 25;
  // The sum 11 + 25 = 36 stops at 30, the race maximum of 20 plus 10, which leaves 19 of the bonus
  // in effect.
  EXPECT_EQ(c->effectiveStat(stStr), 30);
  EXPECT_EQ(c->boundedStatPart(stStr, false), 19);
  c->mBonusStats[stStr] = 0;
  c->modifyStat(stStr, 15, true);
  EXPECT_EQ(c->mBaseStats[stStr], 20) << "a permanent raise stops at the maximum itself";
  // The mood row grows by the 15 points asked for, not by the 9 that fitted under the maximum.
  EXPECT_EQ(c->mMediator.mRecent[emExc], 15 * 50);
}

TEST_F(GameCharacterTest, AStatChangeCarriesItsFormulaDifferenceIntoTheStoredCombatValues) {
  auto c = make();
  // This makes the stored DEF differ from its formula, -1 instead of -8. If a stat change
  // recomputed the value from scratch, the 7 would be lost.
  c->modifyCombatValue(cvDef, 7, true);
  int16_t def = c->mCombatValues[cvDef];
  c->modifyStat(stAgi, 2, false);
  EXPECT_EQ(c->mCombatValues[cvDef], def + 2) << "the added 7 survives";
  c->modifyStat(stLck, 5, false);
  // Luck enters the formulas as a fifth: 20 gives 4 and 25 gives 5, so five points add one to DEF
  // and one to ATK. The Agi change before it moved DEF only.
  EXPECT_EQ(c->mCombatValues[cvDef], def + 3);
  EXPECT_EQ(c->mCombatValues[cvAtk], -12 + 1);
}

TEST_F(GameCharacterTest, BareHandsNeverHealTheirTarget) {
  struct Case {
    int16_t str, agi, dex;
    int16_t min, max, time;
  };
  // Base Str 11, Agi 18, Dex 15, Lck 20 at level 1; the bonuses make the cases.
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0},     // a = -4 -> 0, b = -2 would make the minimum -2
      {10, 0, 0, 4, 6, 0},    // a = 6, b = -2
      {10, 4, 10, 6, 8, -5},  // b = 2 raises the maximum; t = 8 caps at 5
      {10, 4, 3, 6, 8, -1},   // t = 1
  };
  for (const Case& k : cases) {
    auto c = make();
    c->mBonusStats[stStr] = k.str;
    c->mBonusStats[stAgi] = k.agi;
    c->mBonusStats[stDex] = k.dex;
    c->updateWeaponValues();
    // A negative b lowers the minimum and a positive b raises the maximum: 6 - 2 gives 4 to 6,
    // while 6 with b = 2 gives 6 to 8. A minimum below 0 would heal the target, so it stops at 0.
    EXPECT_EQ(c->mWeaponMin[vtHP], k.min) << k.str << " " << k.agi;
    EXPECT_EQ(c->mWeaponMax[vtHP], k.max) << k.str << " " << k.agi;
    EXPECT_EQ(c->mWeaponMin[vtTime], k.time) << k.dex;
  }
}

TEST_F(GameCharacterTest, TheDeadIgnoreHealingUntilRevived) {
  auto c = make();
  // A roll of 99 keeps the character from being saved, so the blow kills.
  script({99});
  EXPECT_FALSE(c->changeVital(vtHP, -200, false));
  EXPECT_TRUE(c->mStateFlags & sfDead);
  EXPECT_EQ(c->mVitals[vtHP], 0);
  EXPECT_EQ(c->mVitals[vtMana], 0);
  // Death sets TIME to 10 and starts the countdown at 10, while HP and MANA drop to 0.
  EXPECT_EQ(c->mVitals[vtTime], 10);
  EXPECT_EQ(c->mKnockOutCountdown, 10);
  // The call reports true although nothing changes: the result tells whether the character was
  // struck down by this change, not whether the healing worked.
  EXPECT_TRUE(c->changeVital(vtHP, 30, false));
  EXPECT_EQ(c->mVitals[vtHP], 0);
  EXPECT_TRUE(c->revive(20));
  EXPECT_EQ(c->mVitals[vtHP], 21);
  EXPECT_EQ(c->mStateFlags, 0);
  EXPECT_EQ(c->mMediator.mRecent[emIsp], 1000) << "revival clears the rows, then inspires";
}

TEST_F(GameCharacterTest, AResurrectSpecialSavesAtMostThreeInFour) {
  auto c = make();
  c->mSpecials[sfItemResurrect] = 80;
  script({74});
  // The chance of 80 is capped at 75, so a roll of 74 still saves and 75 does not. A saved
  // character is left with 10 HP instead of dying.
  EXPECT_TRUE(c->changeVital(vtHP, -100, false));
  EXPECT_EQ(c->mVitals[vtHP], 10);
  script({75});
  EXPECT_FALSE(c->changeVital(vtHP, -100, false));
  EXPECT_EQ(c->mVitals[vtHP], 0);
}

TEST_F(GameCharacterTest, VitalChangesPostTheirEventsUnlessDetached) {
  auto c = make();
  c->changeVital(vtMana, -3, false);
  c->changeVital(vtTime, 4, false);
  c->changeVital(vtTime, 1, false);
  // HP is already full and stays at 73, yet the change still posts its event. Only the change by 0
  // below posts none, which makes four events from five calls.
  c->changeVital(vtHP, 2, true);
  c->changeVital(vtStamina, 0, false);
  // Events are queued when posted and reach the recorder only here, so the counts must come after
  // this call.
  gServiceBus->deliverPostedEvents();
  EXPECT_EQ(events.count(etGameVitalsChanged), 4);
  EXPECT_EQ(events.count(etGameActionsChanged), 2) << "MANA, and TIME leaving 0";
  events.types.clear();
  std::unique_ptr<CGameCharacter> copy(c->clone());
  copy->changeVital(vtHP, -5, false);
  gServiceBus->deliverPostedEvents();
  EXPECT_TRUE(events.types.empty());
  EXPECT_EQ(copy->mVitals[vtHP], 68);
  EXPECT_EQ(c->mVitals[vtHP], 73);
}

TEST_F(GameCharacterTest, DamageBoundsGivenBackwardsAreSwappedForTheCaller) {
  auto c = make();
  int32_t least[kVitalCount] = {10, 0, 0, 0};
  int32_t greatest[kVitalCount] = {5, 0, 0, -3};
  int32_t applied[kVitalCount] = {};
  // One number is drawn for each vital in order, even where both bounds are 0, so the roll for
  // TIME is the fourth.
  script({2, 0, 0, 1});
  EXPECT_TRUE(c->applyVitalsDamage(least, greatest, applied));
  EXPECT_EQ(least[0], 5);
  EXPECT_EQ(greatest[0], 10);
  EXPECT_EQ(least[3], -3);
  // The swapped bounds are 5 and 10, and the roll of 2 makes 7 damage. Damage is positive in the
  // bounds but a loss is negative in applied.
  EXPECT_EQ(c->mVitals[vtHP], 73 - 7);
  EXPECT_EQ(applied[vtHP], -7);
  EXPECT_EQ(applied[vtTime], 2) << "-3 + 1 raises TIME by 2";
  EXPECT_TRUE(logHas("Resulting damage: -7 0 0 2"));
}

TEST_F(GameCharacterTest, CostsOfTheClassForceSourceAreEased) {
  auto c = make();
  c->mVitals[vtHP] = 50;
  int32_t cost[kVitalCount] = {0, 10, -10, 0};
  int32_t applied[kVitalCount] = {};
  script({0, 0, 0, 0});
  // Both bounds are the same array, so the cost is fixed. Nature is the class's own source: a cost
  // of 10 falls by a fifth to 8, while Divine below takes the full 10.
  c->payCosts(cost, cost, applied, fsNature);
  EXPECT_EQ(applied[vtMana], -8);
  EXPECT_EQ(applied[vtStamina], 12) << "a gain of 10 becomes 12";
  script({0, 0, 0, 0});
  c->payCosts(cost, cost, applied, fsDivine);
  EXPECT_EQ(applied[vtMana], -10);
}

TEST_F(GameCharacterTest, UpdateVitalsStepsTimeRegeneratesAndEndsLifetimes) {
  // TIME speed: 32 x 9 / 7 = 41, (41 + 40) / 2 = 40.
  auto c = make();
  c->mVitals[vtTime] = 5;
  // With an argument of 0 the roll decides whether a step happens, and it must be below the speed:
  // 40 fails and 39 passes.
  script({40});
  EXPECT_EQ(c->updateVitals(0), 0);
  EXPECT_EQ(c->mVitals[vtTime], 5) << "a failed roll does nothing else";
  script({39, 99, 99});
  EXPECT_EQ(c->updateVitals(0), 1);
  EXPECT_EQ(c->mVitals[vtTime], 4);

  c->mVitals[vtMana] = 10;
  c->mVitals[vtStamina] = 10;
  // A count above 0 runs without the speed roll, so the first 99 does not stop it. The third
  // number decides the regeneration, 89 being the highest that passes for two steps.
  script({99, 99, 89});
  c->updateVitals(2);
  EXPECT_EQ(c->mVitals[vtMana], 11);
  EXPECT_EQ(c->mVitals[vtStamina], 11);
  script({99, 99, 90});
  c->updateVitals(2);
  EXPECT_EQ(c->mVitals[vtMana], 11) << "two steps regenerate in 90 of 100 cases";
  script({99, 99, 99});
  c->updateVitals(3);
  EXPECT_EQ(c->mVitals[vtMana], 12) << "three steps always do";

  c->mVitals[vtHP] = 85;
  script({99, 99, 99});
  c->updateVitals(3);
  // The excess over 73 is 12, and 17 / 6 truncates to 2.
  EXPECT_EQ(c->mVitals[vtHP], 83) << "(12 + 5) / 6 of the excess decays";

  script({99});
  // A long span settles everything at once: the three other vitals land on their maxima, even HP
  // that was above it, and TIME falls to 0.
  c->updateVitals(30);
  EXPECT_EQ(c->mVitals[vtHP], 73);
  EXPECT_EQ(c->mVitals[vtMana], 20);
  EXPECT_EQ(c->mVitals[vtStamina], 16);
  EXPECT_EQ(c->mVitals[vtTime], 0);

  auto summoned = make();
  summoned->mLifetime = 5;
  script({99, 99, 99, 99});
  summoned->updateVitals(3);
  EXPECT_EQ(summoned->mLifetime, 0);
  EXPECT_TRUE(summoned->isDead());
}

TEST_F(GameCharacterTest, SmallOperations) {
  auto c = make();
  c->setName("Ilwen");
  // setName refuses a long name and keeps the old one, unlike loading, which shortens it.
  c->setName("A name that is far too long for it");
  EXPECT_STREQ(c->mName, "Ilwen");
  EXPECT_TRUE(logHas("Character name is too long"));

  auto other = make();
  other->mId = CUniqueId(8, 1);
  other->mGroupId = CUniqueId(9, 1);
  c->setOpponent(other.get());
  EXPECT_TRUE(c->mOpponentId.equals(other->mId));
  EXPECT_TRUE(c->mOpponentGroupId.equals(other->mGroupId));
  auto third = make();
  third->mId = CUniqueId(10, 1);
  c->setOpponent(third.get());
  EXPECT_TRUE(c->mOpponentId.equals(other->mId)) << "an opponent already set stays";
  // Only null clears the opponent. To change to another one, the caller must clear first, because
  // a second character is ignored while one is set.
  c->setOpponent(nullptr);
  EXPECT_TRUE(c->mOpponentGroupId.equalsInt(0));

  c->mStateFlags = sfParked;
  c->setBattle(CUniqueId(3, 3));
  EXPECT_EQ(c->mStateFlags, 0);

  const int32_t types[] = {dtSlash, dtFire};
  // A new character's resists are the type's index plus 1, so Slash has 3 and Fire 9. No types, or
  // a null list, gives 0 rather than a division by zero.
  EXPECT_EQ(c->averageResist(types, 2), (3 + 9) / 2);
  EXPECT_EQ(c->averageResist(types, 0), 0);
  EXPECT_EQ(c->averageResist(nullptr, 2), 0);
}

TEST_F(GameCharacterTest, ACopyHoldsTheRulesValuesButNotTheGameOnes) {
  auto c = make();
  c->setName("Ilwen");
  c->mGold = 40;
  c->mSpecials[0] = 3;
  c->mBonusStats[stAgi] = 4;
  c->mVitals[vtHP] = 30;
  std::unique_ptr<CGameCharacter> copy(c->clone());
  EXPECT_EQ(copy->mDetached, 1);
  EXPECT_TRUE(copy->mId.equals(c->mId));
  EXPECT_EQ(copy->mBonusStats[stAgi], 4);
  EXPECT_EQ(copy->mVitals[vtHP], 30);
  EXPECT_EQ(copy->mCombatValues[cvDef], c->mCombatValues[cvDef]);
  EXPECT_EQ(copy->mSlotCount, 3);
  EXPECT_EQ(copy->mName[0], 0);
  EXPECT_EQ(copy->mGold, 0);
  EXPECT_EQ(copy->mSpecials[0], 0);
}

// A copy made in the place of another character holds what a copy into a new place
// holds, whatever the place held and a simulation did to it; the whole copy is the
// clone, the smaller scopes leave the equipment and, for others than the actor, the
// skills empty.
TEST_F(GameCharacterTest, ACopyInPlaceIsTheCopyIntoANewPlace) {
  // The skills must be registered before addByName can find them by name.
  addSkill(new CBasicMagicSkill, "NAME Bolt TARGETTYPE Single #END");
  addSkill(new CBasicMagicSkill, "NAME Flare TARGETTYPE Single #END");
  auto c = make();
  c->mSkills.addByName("Bolt", 40);
  c->mVitals[vtHP] = 30;
  c->mBonusStats[stAgi] = 4;
  c->mAffects.store(2, 60000, 5);
  c->mMediator.mRecent[emDmg] = 70;
  c->mOpponentId = CUniqueId(7, 9);
  auto saved = [](const CGameCharacter& x) {
    CMemoryStream out;
    EXPECT_TRUE(x.save(out));
    return std::string(reinterpret_cast<const char*>(out.data()), out.getSize());
  };
  std::unique_ptr<CGameCharacter> clone(c->clone());
  using Scope = CGameCharacter::ECopyScope;
  struct Case {
    Scope scope;
    // The expected number of skills after the copy. The place holds Flare beforehand, so a skill
    // left behind would show as one too many.
    int32_t skills;
    int16_t slots;
  } cases[] = {{Scope::whole, 1, 3}, {Scope::actor, 1, 0}, {Scope::other, 0, 0}};
  for (const Case& k : cases) {
    CGameCharacter fresh;
    fresh.copyFrom(*c, k.scope);
    if (k.scope == Scope::whole) EXPECT_EQ(saved(fresh), saved(*clone));
    auto other = std::make_unique<CGameCharacter>(0, 0, CUniqueId(7, 2), ctNPC, -1);
    other->mSkills.addByName("Flare", 20);
    std::unique_ptr<CGameCharacter> place(other->clone());
    // From here the place gets values that the copy must wipe. A field missed by copyFrom would
    // keep its old value and differ from the fresh copy.
    place->setName("Old");
    place->mGold = 9;
    place->mSpecials[1] = 2;
    place->mTalkCooldown = 5;
    place->mEquipLoad = 7;
    place->mHomeId = CUniqueId(40, 3);
    place->mRouteStep = 4;
    place->mPendingSkill = 3;
    place->mKnockOutCountdown = 10;
    place->mAffects.store(5, 60000, 8);
    place->mMediator.mAutomaticControl = 1;
    place->copyFrom(*c, k.scope);
    EXPECT_EQ(saved(*place), saved(fresh)) << int(k.scope);
    EXPECT_EQ(place->mSkills.count(), k.skills) << int(k.scope);
    EXPECT_EQ(place->mSlotCount, k.slots) << int(k.scope);
    // These fields are checked directly, so the test does not depend on whether the saved bytes
    // contain them.
    EXPECT_EQ(place->mPendingSkill, -1) << int(k.scope);
    EXPECT_EQ(place->mKnockOutCountdown, 0) << int(k.scope);
    EXPECT_EQ(place->mMediator.mAutomaticControl, 0) << int(k.scope);
  }
}

}  // namespace

// The World's record of a new character and the game's are two types of one program,
// each made with its own defaults.
TEST(CharacterCreationRecordsTest, TheWorldsAndTheGamesRecordsKeepTheirOwnDefaults) {
  CCharacterCreation worldRecord;
  CGameCharacterCreation gameRecord;
  // Both records are built in one source file, which shows that the types can stand side by side.
  // Their levels differ, 0 here and 1 in the game's record, so mixed-up constructors would be
  // noticed.
  EXPECT_EQ(worldRecord.identifierName, nullptr);
  EXPECT_EQ(worldRecord.level, 0);
  EXPECT_EQ(worldRecord.model, nullptr);
  EXPECT_EQ(worldRecord.hasColor, 0);
  EXPECT_TRUE(gameRecord.id.equalsInt(0));
  EXPECT_EQ(gameRecord.level, 1);
  EXPECT_EQ(gameRecord.characterType, ctNPC);
  EXPECT_EQ(gameRecord.templateIndex, -1);
}
