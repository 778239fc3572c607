// The World character's operations through game requests, against the fake game:
// the mirror of vitals, level, skills and inventory order, items and equipment,
// skill uses and their queue, interaction and automatic control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character_world.h"
#include "core/game_clock.h"
#include "world/equipment_links.h"
#include "world/placement.h"
#include "world/skill_template.h"
#include "world/slot_template.h"

namespace {

using Lines = std::vector<std::string>;

class CharacterGameTest : public ::testing::Test {
 protected:
  CharacterGameTest() {
    hero = w.make("Master", "Hero");
    game().character(hero->id());
  }
  FakeGame& game() { return *w.game; }
  FakeCharacter& script(CCharacter* c) { return game().character(c->id()); }
  std::string id(CCharacter* c) { return serialOf(c->id()); }
  std::string id(CWorldObject* o) { return serialOf(o->id()); }
  void setVitals(CCharacter* c, std::vector<int32_t> values) {
    for (size_t i = 0; i < values.size(); ++i) script(c).vitals[i] = values[i];
    c->refreshVitals();
  }
  std::vector<uint16_t> vitals(CCharacter* c) {
    std::vector<uint16_t> out;
    for (int i = 0; i < 8; ++i) out.push_back(c->vital(i));
    return out;
  }

  CharacterWorld w;
  CCharacter* hero = nullptr;
};

}  // namespace

// ---- mirror ----

TEST_F(CharacterGameTest, VitalsAndLevelMirrorTheGameCharacter) {
  setVitals(hero, {30, 12, 7, -3, 40, 20, 10, 100});
  // The low 16 bits: a TIME below 0 stays non-zero.
  EXPECT_EQ(vitals(hero), (std::vector<uint16_t>{30, 12, 7, 0xFFFD, 40, 20, 10, 100}));
  script(hero).level = 4, script(hero).experience = 350, script(hero).levelStart = 300, script(hero).nextLevel = 500;
  hero->refreshLevel();
  EXPECT_EQ(hero->level(), 4);
  EXPECT_EQ(hero->experience(), 50);
  EXPECT_EQ(hero->experienceToNext(), 200);
  EXPECT_EQ(w.view.refreshed.back(), hero);

  // Failures keep the old values.
  game().failing = {rtGameCharacterVitals, rtGameExperience};
  script(hero).vitals[0] = 1;
  script(hero).level = 9;
  hero->refreshVitals();
  hero->refreshLevel();
  EXPECT_EQ(hero->vital(0), 30);
  EXPECT_EQ(hero->level(), 4);
}

TEST_F(CharacterGameTest, TheCardShowsAnHpChangeOnlyInTheShownArea) {
  CArea* area = w.area({"..."});
  ASSERT_TRUE(hero->moveTo(area, CCellPos(0, 0), 4));
  w.view.cards = {hero};
  setVitals(hero, {30, 0, 0, 0, 40});
  w.view.shown = area;
  setVitals(hero, {25, 0, 0, 0, 40});
  setVitals(hero, {25, 0, 0, 0, 40});
  EXPECT_EQ(w.view.calls, (Lines{"card Hero", "card Hero", "change Hero -5", "card Hero"}));
}

TEST_F(CharacterGameTest, SkillsKeepTheirUsabilityAndLevelWithRecomputingOff) {
  script(hero).skills = {{"FireBall", 1, 12, 1}, {"Sword", 0xFF, 30, 3}, {"Unknown", 1, 1, 1}, {"Heal", 0, 5, 0}};
  hero->refreshSkills();
  EXPECT_EQ(game().linesOf("skills"), (Lines{"skills " + id(hero) + " recompute=0"}));
  // The game's "FireBall" is the World's "Fireball"; a name the World lacks is left out.
  ASSERT_EQ(hero->skills().getCount(), 3);
  CSkillTemplate* fireball = w.world->findSkill("Fireball");
  CSkillTemplate* sword = w.world->findSkill("Sword");
  EXPECT_EQ(hero->skills().at(0)->skill, fireball);
  EXPECT_EQ(hero->skills().at(0)->level, 12);
  EXPECT_EQ(hero->skillData(fireball), 1);
  EXPECT_EQ(hero->skillData(sword), -1);  // a weapon skill is always in effect
  EXPECT_EQ(hero->skillData(w.world->findSkill("Heal")), 0);
  // A skill the character no longer has is offered for nothing.
  script(hero).skills = {{"Sword", 0xFF, 30, 3}};
  hero->refreshSkills();
  EXPECT_EQ(hero->skillData(fireball), -1);
}

TEST_F(CharacterGameTest, TheInventoryRefreshSortsWithoutCollectingMoney) {
  CWorldObject* cup = w.make("Cup");
  CWorldObject* potion = w.make("Potion");
  ASSERT_TRUE(hero->takeObject(cup, false));
  ASSERT_TRUE(hero->takeObject(potion, false));
  script(hero).inventory = {potion->id(), cup->id()};
  hero->refreshInventorySlots();
  EXPECT_EQ(game().linesOf("inventory"), (Lines{"inventory " + id(hero) + " sort=1 money=0"}));
  EXPECT_EQ(hero->inventory().slotOf(potion), 0);
  EXPECT_EQ(hero->inventory().slotOf(cup), 1);
}

// ---- inventory and equipment ----

TEST_F(CharacterGameTest, TakingAContainerTakesItsContentsAndClearsItOffTheArea) {
  CArea* area = w.area({"...."});
  ASSERT_TRUE(hero->moveTo(area, CCellPos(0, 0), 2));
  CWorldObject* chest = w.make("Chest");
  ASSERT_TRUE(chest->placeInArea(area, CCellPos(2, 0), 0, 0));
  CWorldObject* cup = w.make("Cup");
  CWorldObject* potion = w.make("Potion");
  chest->contents()->add(cup, CObjectCollection::kNoSlot);
  chest->contents()->add(potion, CObjectCollection::kNoSlot);
  game().failing = {rtGamePickItem};  // each content comes over whatever the game says

  EXPECT_TRUE(hero->takeObject(chest, true));
  EXPECT_EQ(game().linesOf("pick"), (Lines{"pick " + id(hero) + " " + id(cup), "pick " + id(hero) + " " + id(potion)}));
  EXPECT_EQ(hero->inventory().getCount(), 2);
  EXPECT_EQ(hero->inventory().slotOf(cup), 0);
  EXPECT_EQ(hero->inventory().slotOf(potion), 1);
  EXPECT_EQ(chest->areaPlacement(), nullptr);
  EXPECT_TRUE(w.world->looseObjects().contains(chest));

  // A full inventory refuses at once, asking nothing.
  game().lines.clear();
  hero->inventory().setCapacity(2);
  CWorldObject* other = w.make("Chest");
  other->contents()->add(w.make("Cup"), CObjectCollection::kNoSlot);
  EXPECT_FALSE(hero->takeObject(other, true));
  EXPECT_TRUE(game().lines.empty());
  EXPECT_EQ(other->contents()->getCount(), 1);
}

TEST_F(CharacterGameTest, TakingAsksTheGameAndCountsAnObjectItUsedUpAsTaken) {
  CArea* area = w.worldArea("Field", {"..."});
  ASSERT_TRUE(hero->moveTo(area, CCellPos(0, 0), 2));
  CWorldObject* cup = w.make("Cup");
  ASSERT_TRUE(cup->placeInArea(area, CCellPos(1, 0), 0, 0));
  game().failing = {rtGamePickItem};
  EXPECT_FALSE(hero->takeObject(cup, true));
  EXPECT_EQ(cup->areaPlacement()->area(), area);

  game().failing.clear();
  EXPECT_TRUE(hero->takeObject(cup, true));
  EXPECT_EQ(hero->inventory().indexOf(cup), 0);

  // Money: the game deletes the World object while it takes it.
  CWorldObject* coins = w.make("Cup");
  ASSERT_TRUE(coins->placeInArea(area, CCellPos(2, 0), 0, 0));
  game().onPick = [this](const CUniqueId&, const CUniqueId& item) {
    CArea* where = nullptr;
    w.world->deleteObject(w.world->findObject(item, &where));
  };
  EXPECT_TRUE(hero->takeObject(coins, true));
  EXPECT_EQ(hero->inventory().getCount(), 1);
}

TEST_F(CharacterGameTest, AnObjectLeavingTheInventoryLeavesItsEquipmentLinkAndShortcuts) {
  CWorldObject* cup = w.make("Cup");
  ASSERT_TRUE(hero->takeObject(cup, false));
  CEquipmentLink* hand = hero->equipment().at(1);
  ASSERT_TRUE(hero->equipObject(hand, cup, true));
  w.view.shortcutSlots = 3;
  hero->ensureShortcutEntries();
  ASSERT_EQ(hero->shortcuts().getCount(), 3);
  hero->shortcuts().at(2)->object = cup;
  w.view.controlled = hero;

  game().failing = {rtGameDropItem};
  EXPECT_FALSE(hero->removeFromInventory(cup, true));
  EXPECT_EQ(hand->object(), cup);

  game().failing.clear();
  w.events.types.clear();
  EXPECT_TRUE(hero->removeFromInventory(cup, true));
  EXPECT_EQ(hand->object(), nullptr);
  EXPECT_EQ(hero->shortcuts().at(2)->object, nullptr);
  EXPECT_EQ(w.events.types, (std::vector<uint32_t>{etWorldObjectDropped}));
  EXPECT_EQ(w.view.droppedShortcuts, (std::vector<CWorldObject*>{cup}));
  EXPECT_TRUE(w.world->looseObjects().contains(cup));
  // Deleting it now leaves nothing pointing at it.
  w.world->deleteObject(cup);
  EXPECT_FALSE(hero->removeFromInventory(cup, false));
}

TEST_F(CharacterGameTest, EquippingNamesTheGamesSlotAndLinksOnlyAfterSuccess) {
  CWorldObject* cup = w.make("Cup");
  ASSERT_TRUE(hero->takeObject(cup, false));
  CEquipmentLink* hand = hero->equipment().at(1);
  ASSERT_STREQ(hand->slotTemplate()->name(), "Hand");
  game().failing = {rtGameEquipItem};
  EXPECT_FALSE(hero->equipObject(hand, cup, true));
  EXPECT_EQ(hand->object(), nullptr);
  game().failing.clear();
  EXPECT_TRUE(hero->equipObject(hand, cup, true));
  EXPECT_FALSE(hero->equipObject(nullptr, cup, true));

  game().failing = {rtGameUnequipItem};
  EXPECT_FALSE(hero->unequipObject(nullptr, cup, true));
  EXPECT_EQ(hand->object(), cup);
  game().failing.clear();
  EXPECT_TRUE(hero->unequipObject(hand, nullptr, true));
  EXPECT_EQ(hand->object(), nullptr);
  hero->equipAll();
  hero->unequipAll();
  std::string h = id(hero), c = id(cup);
  EXPECT_EQ(game().linesOf("equip"), (Lines{"equip " + h + " " + c + " RightHand all=0",
                                            "equip " + h + " " + c + " RightHand all=0", "equip " + h + " 0 - all=1"}));
  EXPECT_EQ(game().linesOf("unequip"), (Lines{"unequip " + h + " " + c + " all=0", "unequip " + h + " " + c + " all=0",
                                              "unequip " + h + " 0 all=1"}));
}

TEST_F(CharacterGameTest, GivingToAFullInventoryLeavesTheObjectWithTheGiver) {
  CCharacter* guard = w.make("NPC", "Guard");
  CWorldObject* cup = w.make("Cup");
  ASSERT_TRUE(hero->takeObject(cup, false));
  guard->inventory().setCapacity(0);
  EXPECT_FALSE(hero->giveObject(guard, cup, true));
  EXPECT_EQ(hero->inventory().indexOf(cup), 0);
  guard->inventory().setCapacity(27);
  EXPECT_TRUE(hero->giveObject(guard, cup, true));
  EXPECT_EQ(guard->inventory().indexOf(cup), 0);
  EXPECT_EQ(hero->inventory().getCount(), 0);
}

TEST_F(CharacterGameTest, ATradeMovesTheObjectByTheGamesOutcome) {
  CCharacter* trader = w.make("NPC", "Trader");
  CWorldObject* cup = w.make("Cup");
  ASSERT_TRUE(trader->takeObject(cup, false));
  bool delivered = true;

  game().tradeOutcome = 2;  // the buyer cannot pay
  EXPECT_FALSE(trader->sellObject(hero, cup, 4, delivered));
  EXPECT_FALSE(delivered);
  EXPECT_EQ(trader->inventory().indexOf(cup), 0);

  game().tradeOutcome = 0;
  EXPECT_TRUE(trader->sellObject(hero, cup, 4, delivered));
  EXPECT_EQ(hero->inventory().slotOf(cup), 4);
  EXPECT_EQ(trader->inventory().getCount(), 0);

  game().tradeOutcome = 3;  // sent to the buyer's home
  EXPECT_TRUE(hero->sellObject(trader, cup, 0, delivered));
  EXPECT_TRUE(delivered);
  EXPECT_EQ(hero->inventory().getCount(), 0);
  EXPECT_EQ(trader->inventory().getCount(), 0);
  EXPECT_EQ(game().linesOf("trade").back(), "trade " + id(hero) + " " + id(trader) + " " + id(cup) + " free=0");
}

// ---- skills ----

TEST_F(CharacterGameTest, ASixthQueuedActionIsRefusedWhileUseSkillQueuesWithoutLimit) {
  CSkillTemplate* fireball = w.world->findSkill("Fireball");
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(hero->queueAction(fireball, hero));
  EXPECT_FALSE(hero->queueAction(fireball, hero));
  hero->dropPendingAction(0);
  hero->dropPendingAction(9);
  EXPECT_EQ(hero->pendingActions().getCount(), 4);

  setVitals(hero, {1, 0, 0, 5});
  w.view.controlled = hero;
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(hero->useSkill(fireball, hero));
  EXPECT_EQ(hero->pendingActions().getCount(), 8);
  EXPECT_EQ(w.view.skillIconRefreshes, 4);
  EXPECT_TRUE(game().linesOf("perform").empty());
}

TEST_F(CharacterGameTest, AQueuedUseIsPerformedWhenTimeDropsToZero) {
  CCharacter* guard = w.make("NPC", "Guard");
  CSkillTemplate* fireball = w.world->findSkill("Fireball");
  setVitals(hero, {1, 0, 0, 0});
  setVitals(hero, {1, 0, 0, 0});  // already 0: nothing to perform
  setVitals(hero, {1, 0, 0, 3});
  ASSERT_TRUE(hero->useSkill(fireball, guard));
  ASSERT_TRUE(hero->useSkill(fireball));
  setVitals(hero, {1, 0, 0, 0});
  // The game's name for the skill; only the first use is due.
  EXPECT_EQ(game().linesOf("perform"), (Lines{"perform " + id(hero) + " " + id(guard) + " FireBall"}));
  EXPECT_EQ(hero->pendingActions().getCount(), 1);
  setVitals(hero, {1, 0, 0, 0});
  EXPECT_EQ(game().linesOf("perform").size(), 1u);
}

TEST_F(CharacterGameTest, UsingASkillOnItsTurnStartsTheClockForTheControlledCharacter) {
  CSkillTemplate* heal = w.world->findSkill("Heal");
  ASSERT_FALSE(gGameClock->isRunning());
  EXPECT_TRUE(hero->useSkill(heal));
  EXPECT_FALSE(gGameClock->isRunning());
  w.view.controlled = hero;
  game().failing = {rtGamePerformAction};
  EXPECT_FALSE(hero->useSkill(heal));
  EXPECT_FALSE(gGameClock->isRunning());
  game().failing.clear();
  EXPECT_TRUE(hero->useSkill(heal));
  EXPECT_TRUE(gGameClock->isRunning());
  EXPECT_EQ(game().linesOf("perform").back(), "perform " + id(hero) + " " + id(hero) + " Heal");
}

TEST_F(CharacterGameTest, TheTurnInBattleIsOfferedToThePlayersPartyOnly) {
  CArea* area = w.area({"..."});
  auto* party = new CParty(hero);
  area->addParty(party);
  gGameClock->start();
  w.view.battle = true;
  setVitals(hero, {1, 0, 0, 4});
  setVitals(hero, {1, 0, 0, 0});
  EXPECT_TRUE(w.view.calls.empty());  // not the party bar's party

  w.view.partyBar = party;
  script(hero).automatic = true;
  setVitals(hero, {1, 0, 0, 4});
  setVitals(hero, {1, 0, 0, 0});
  EXPECT_TRUE(w.view.calls.empty());  // automatic control

  script(hero).automatic = false;
  setVitals(hero, {1, 0, 0, 4});
  setVitals(hero, {1, 0, 0, 0});
  EXPECT_EQ(w.view.calls, (Lines{"control none", "control Hero", "turn task", "notice Hero Action is available"}));
  EXPECT_FALSE(gGameClock->isRunning());
  gGameClock->stop();
}

TEST_F(CharacterGameTest, CampingEndsWhenTheLastMemberIsRested) {
  CCharacter* guard = w.make("NPC", "Guard");
  CArea* area = w.area({"..."});
  auto* party = new CParty(hero);
  area->addParty(party);
  party->addMember(guard);
  w.view.camping = true;
  setVitals(guard, {5, 5, 5, 0, 9, 5, 5});
  setVitals(hero, {10, 5, 5, 0, 10, 5, 5});
  EXPECT_TRUE(w.view.camping);  // the guard is not rested yet
  setVitals(guard, {9, 5, 5, 2, 9, 5, 5});
  EXPECT_TRUE(w.view.camping);  // its TIME runs
  setVitals(guard, {9, 5, 5, 0, 9, 5, 5});
  EXPECT_FALSE(w.view.camping);
}

// ---- interaction and control ----

TEST_F(CharacterGameTest, ExaminingAndInteractingAskTheGameInTheirModes) {
  CCharacter* guard = w.make("NPC", "Guard");
  EXPECT_FALSE(hero->examineCharacter(guard));  // nothing answers request 29
  game().interact.registered = true;
  game().interact.executes = true;
  game().interact.handled = true;
  EXPECT_TRUE(hero->examineCharacter(guard));
  EXPECT_TRUE(hero->interactCharacter(guard, 0));
  EXPECT_TRUE(hero->interactCharacter(guard, 1));
  game().interact.handled = false;
  EXPECT_FALSE(hero->interactCharacter(guard, 1));
  std::string pair = id(hero) + " " + id(guard) + " 0 ";
  EXPECT_EQ(game().linesOf("interact"), (Lines{"interact " + pair + "2", "interact " + pair + "1",
                                               "interact " + pair + "0", "interact " + pair + "0"}));
  EXPECT_EQ(game().interact.actorKind, 0);
}

TEST_F(CharacterGameTest, AutomaticControlIsAskedAndSet) {
  EXPECT_FALSE(hero->isAutoControlled());
  EXPECT_TRUE(hero->canSwitchAutoControl());
  hero->setAutoControl(true);
  EXPECT_TRUE(hero->isAutoControlled());
  script(hero).fixed = true;
  EXPECT_FALSE(hero->canSwitchAutoControl());
  EXPECT_EQ(game().linesOf("control")[2], "control " + id(hero) + " set=1");
  CCharacter* ghost = w.make("NPC", "Ghost");  // no game character
  EXPECT_FALSE(ghost->isAutoControlled());
  EXPECT_FALSE(ghost->canSwitchAutoControl());
}
