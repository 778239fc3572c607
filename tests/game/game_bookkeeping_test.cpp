/*
 * These tests call the game manager directly, then compare its lists of characters, groups,
 * records and items with the text lines that the fake World, AI and UI have recorded. The fixture
 * puts most starting objects straight into the manager's lists, so the recorded lines come from
 * the calls under test. Recorded calls pile up through a test, which is why some tests clear them
 * midway before an exact comparison. Events are posted rather than sent at once, so a test must
 * deliver them through the bus before it looks for them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/game_snapshot.h"
#include "game_fixture.h"
#include "rules/skills.h"

namespace {

// The skill catalogue is global, so a skill appended by one test would still be there for the
// next. This destructor runs before the fixture's own, which means the catalogue is emptied while
// the game service still exists.
class BookkeepingTest : public GameFixture {
 protected:
  ~BookkeepingTest() override { gSkillCatalog.clear(); }

  // Ids made by the manager are not known in advance, so the expected lines are put together from
  // the object that came back.
  std::string id(const CUniqueId& i) const { return std::to_string(i.getRandom()); }
};

}  // namespace

TEST_F(BookkeepingTest, CreatingACharacterNamesItInTheGameAndInTheWorld) {
  CGameCharacter* known = character(5, ctNPC, 3, "Known");
  CCreationRecord again;
  // A record carrying the id of a character already in the list gives back that same object, and
  // the World is not asked to create anything.
  again.id = known->mId;
  EXPECT_EQ(manager->createCharacter(0, 0, again), known);
  EXPECT_TRUE(world.calls.empty());

  // Without a template: summoned, "noname".
  CCreationRecord summoned;
  CGameCharacter* spirit = manager->createCharacter(0, 0, summoned);
  ASSERT_NE(spirit, nullptr);
  EXPECT_STREQ(spirit->mName, "noname");
  // The World's name for a summoned character is "Summoned" followed by the first word of its id,
  // while the game's own name stays "noname".
  EXPECT_EQ(world.of("CreateCharacter"),
            std::vector<std::string>{"CreateCharacter " + id(spirit->mId) + " NPC Summoned" + id(spirit->mId) +
                                     " noname (null)"});

  // A template's level entry names and colours it; the World's name is the model and
  // a number below 100.
  int16_t goblin = characterTemplate("Goblin", 10, 0);
  std::strcpy(gCharacterTemplates.at(goblin)->mModel, "gob");
  auto* entry = new CLevelInfo;
  entry->name = static_cast<char*>(std::malloc(16));
  std::strcpy(entry->name, "Goblin Chief");
  entry->level = 5;
  entry->red = 1;
  entry->green = 2;
  entry->blue = 3;
  gCharacterTemplates.at(goblin)->mLevelInfos.add(entry);
  CCreationRecord chief;
  // Level 7 has no entry of its own: the only entry is for level 5, and that one supplies the name
  // and the colour.
  chief.level = 7;
  chief.templateIndex = goblin;
  chief.characterType = ctTraveller;
  CGameCharacter* made = manager->createCharacter(0, 0, chief);
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->mName, "Goblin Chief");
  std::string line = world.calls.back();
  // The number after "gob" varies, so the line is checked in two pieces around it. Should "
  // Traveller gob" be absent, find gives npos, substr returns the whole line and the comparison
  // fails.
  EXPECT_EQ(line.substr(0, line.find(" Traveller gob")), "CreateCharacter " + id(made->mId));
  EXPECT_NE(line.find(" Goblin Chief gob 1,2,3"), std::string::npos) << line;
  // Two characters have been made by now, but the summoned one has no level entry, so a colour is
  // set once.
  EXPECT_EQ(logged("Setting color"), 1u);
  // The known character returned at the start is not noted again; the two new ones are, in the
  // order they were made.
  EXPECT_EQ(progress.noted, (std::vector<std::string>{"noname", "Goblin Chief"}));
  // The AI makes a mind for each and the game hears of it.
  EXPECT_EQ(ai.requests.size(), 2u);
  // The 3 is the length of "37 ", so the comparison covers the request number and the character's
  // id and ignores whatever follows.
  EXPECT_EQ(ai.requests[0].substr(0, 3 + id(spirit->mId).size()), "37 " + id(spirit->mId));
  // The creation events are still queued here; without this delivery the count below would be 0.
  bus.deliverPostedEvents();
  EXPECT_EQ(std::count(ai.events.begin(), ai.events.end(), etGameCharacterCreated), 2);

  // A World that refuses leaves no game character behind.
  world.refused.insert(rtWorldCreateCharacter);
  // The count is taken after the earlier creations, so an entry left behind by the refused one
  // would show as a difference of one.
  int count = manager->mCharacters.getCount();
  EXPECT_EQ(manager->createCharacter(0, 0, CCreationRecord()), nullptr);
  EXPECT_EQ(manager->mCharacters.getCount(), count);
  EXPECT_EQ(logged("CWorldCreateCharacterRequest returns false"), 1u);
  // The World's own character (game request 1) asks the World nothing.
  CCreationRecord existing;
  // The test has not lifted the refusal set above, so getting a character back shows that no
  // creation request went to the World.
  existing.world = 0;
  EXPECT_NE(manager->createCharacter(0, 0, existing), nullptr);
}

TEST_F(BookkeepingTest, GroupsComeAndGoWithTheirAIAndWorldParties) {
  CGameCharacter* a = character(1, ctNPC, 1, "A");
  CGameCharacter* b = character(2, ctNPC, 1, "B");
  CGameCharacter* c = character(3, ctNPC, 1, "C");
  CGameGroup* g = manager->createGroup(a->mId, CUniqueId(9, 0));
  ASSERT_NE(g, nullptr);
  // An id already in use returns the existing group and does not add b to it; b joins only through
  // the membership change below.
  EXPECT_EQ(manager->createGroup(b->mId, CUniqueId(9, 0)), g);
  // The leader must be a known character without a group: a already leads group 9, and no
  // character has id 99.
  EXPECT_EQ(manager->createGroup(a->mId, CUniqueId()), nullptr);
  EXPECT_EQ(manager->createGroup(CUniqueId(99, 0), CUniqueId()), nullptr);
  EXPECT_TRUE(manager->changeGroupMembership(g->mId, b->mId, true));
  // The exact lists also show that the repeated creation and the two failed ones reached neither
  // the World nor the AI.
  EXPECT_EQ(world.calls, (std::vector<std::string>{"CreateParty 9 1", "AddPartyMember 9 2"}));
  EXPECT_EQ(ai.requests, (std::vector<std::string>{"33 1 9", "35 2 9 1"}));

  // c, alone in its group, joins by deleting its own; b, one of a pair, cannot.
  CGameGroup* own = manager->createGroup(c->mId, CUniqueId(10, 0));
  ASSERT_NE(own, nullptr);
  // b shares group 9 with a, so it may not move to group 10 and stays where it is.
  EXPECT_FALSE(manager->changeGroupMembership(own->mId, b->mId, true));
  EXPECT_TRUE(manager->changeGroupMembership(g->mId, c->mId, true));
  EXPECT_EQ(manager->findGroup(CUniqueId(10, 0)), nullptr);
  // The three are a, b and c, since c's move took its old group 10 away with it.
  EXPECT_EQ(g->count(), 3);
  // Joining the own group again changes nothing.
  world.calls.clear();
  EXPECT_TRUE(manager->changeGroupMembership(g->mId, c->mId, true));
  EXPECT_EQ(g->count(), 3);
  EXPECT_TRUE(world.calls.empty());

  // Removing the last but one member deletes the group.
  manager->removeCharacter(a, true);
  EXPECT_EQ(manager->findGroup(CUniqueId(9, 0)), g);
  manager->removeCharacter(b, true);
  EXPECT_EQ(manager->findGroup(CUniqueId(9, 0)), nullptr);
  // c was the last one left, so deleting the group has to reset its group id as well, or c would
  // go on naming a group that is gone.
  EXPECT_TRUE(c->mGroupId.equalsInt(0));
  EXPECT_EQ(manager->findCharacter(CUniqueId(1, 0)), nullptr);
  // The deletion of party 10 is missing here because the calls were cleared after c had moved.
  EXPECT_EQ(world.of("DeleteParty"), std::vector<std::string>{"DeleteParty 9"});
  EXPECT_EQ(world.of("DeleteCharacter"), (std::vector<std::string>{"DeleteCharacter 1", "DeleteCharacter 2"}));
  EXPECT_EQ(logged("RPGService : Character is removed 2"), 1u);
  // Deleting a group that has already gone reports false.
  EXPECT_FALSE(manager->deleteGroup(CUniqueId(9, 0)));
}

// With several areas' records the World is still asked once to take the character
// off its area: a second request would fail on the character already gone.
TEST_F(BookkeepingTest, ACharacterRemovedLeavesEveryRecordAndItsAreaOnce) {
  CGameCharacter* a = character(1, ctNPC, 1, "A");
  CGameBattle* here = battle(20);
  // Neither this record nor the third one ever holds the character. With three records in the
  // list, a request made per record would show up as three lines instead of one.
  CGameBattle* elsewhere = battle(21);
  battle(22);
  here->addCharacter(a);
  manager->removeCharacter(a, true);
  EXPECT_EQ(world.of("RemoveCharacter"), std::vector<std::string>{"RemoveCharacter 1 0"});
  EXPECT_FALSE(here->mCharacters.contains(a));
  EXPECT_FALSE(elsewhere->mCharacters.contains(a));
  EXPECT_EQ(manager->findCharacter(CUniqueId(1, 0)), nullptr);
}

TEST_F(BookkeepingTest, AMonsterInThePlayersPartyGivesUpItsBonusAndIsRenamedOnce) {
  CGameCharacter* master = character(1, ctMaster, 10, "Master");
  CGameCharacter* helper = character(2, ctNPC, 1, "Helper");
  CGameCharacter* wolf = character(3, ctNPC, 4, "Wolf");
  // The player's character makes this the party in which a monster loses its bonus. Having two
  // members besides the wolf also keeps the group alive when the wolf leaves it.
  CGameGroup* party = group(9, {master, helper});
  int16_t before[kCombatValueCount];
  // The whole array is copied, so the comparison after leaving also catches a change to a value
  // that the bonus does not concern.
  std::memcpy(before, wolf->mCombatValues, sizeof before);

  ASSERT_TRUE(manager->changeGroupMembership(party->mId, wolf->mId, true));
  // Level 4: 8 off DEF and MDEF, 12 off ATK and MATK.
  EXPECT_EQ(wolf->mCombatValues[cvDef], before[cvDef] - 8);
  EXPECT_EQ(wolf->mCombatValues[cvMdef], before[cvMdef] - 8);
  EXPECT_EQ(wolf->mCombatValues[cvAtk], before[cvAtk] - 12);
  EXPECT_EQ(wolf->mCombatValues[cvMatk], before[cvMatk] - 12);
  EXPECT_STREQ(wolf->mName, "#000088Wolf##");
  ASSERT_TRUE(manager->changeGroupMembership(party->mId, wolf->mId, false));
  // Leaving gives back exactly what joining took, so repeated joins and leaves do not wear the
  // values down.
  EXPECT_EQ(0, std::memcmp(wolf->mCombatValues, before, sizeof before));
  ASSERT_TRUE(manager->changeGroupMembership(party->mId, wolf->mId, true));
  // The second join finds the name already wrapped and leaves it so, instead of adding another
  // "#000088" and "##".
  EXPECT_STREQ(wolf->mName, "#000088Wolf##");
  EXPECT_EQ(world.of("AlterCharacter"), std::vector<std::string>{"AlterCharacter 3 #000088Wolf##"});
  // No group has id 8, so there is nothing to leave and the call fails.
  EXPECT_FALSE(manager->changeGroupMembership(CUniqueId(8, 0), wolf->mId, false));
}

TEST_F(BookkeepingTest, AnItemGoesWithItsObjectButNotFromAHolderTheGameDoesNotKnow) {
  CItemTemplate* stone = itemTemplate("Stone");
  CGameItem* loose = manager->createItem(stone, 1, false);
  CGameItem* held = manager->createItem(stone, 1, false);
  CGameCharacter* holder = character(4, ctNPC, 1, "Holder");
  ASSERT_TRUE(loose && held && holder->pickItem(held, true));
  CGameItem* stray = manager->createItem(stone, 1, false);
  // No character has id 99, so the item names an owner that the manager cannot find.
  stray->mOwner = CUniqueId(99, 0);
  // Picking up the item may have left calls of its own; the exact list at the end is to start from
  // the deletions.
  world.calls.clear();

  EXPECT_FALSE(manager->deleteItem(stray->mId, true));
  EXPECT_EQ(logged("ERROR: Character<->Item mismatch"), 1u);
  // The refused deletion leaves the item in the list, still under its id.
  EXPECT_EQ(manager->findItem(stray->mId), stray);

  // An item without an owner can go at once. With false as the second argument the World is not
  // told, which is why this id is missing from the calls below.
  EXPECT_TRUE(manager->deleteItem(loose->mId, false));
  // The id is copied first because held must not be read once its item has been deleted.
  CUniqueId heldId = held->mId;
  // The World will not let the holder drop it: the game lets go of it anyway.
  world.refused.insert(rtWorldDropObject);
  EXPECT_TRUE(manager->deleteItem(heldId, true));
  EXPECT_EQ(holder->findInInventory(heldId), nullptr);
  // The one item left is the stray, whose deletion was refused.
  EXPECT_EQ(manager->mItems.getCount(), 1);
  // The drop is asked for before the object is deleted, and its refusal does not stop the second
  // request.
  EXPECT_EQ(world.calls, (std::vector<std::string>{"DropObject 4 " + id(heldId), "DeleteObject " + id(heldId)}));
  EXPECT_FALSE(manager->deleteItem(heldId, true));
}

TEST_F(BookkeepingTest, EnteringAnAreaActivatesItsRecordAndPlacesQuestItems) {
  // Area 40 has no record, so entering it leaves the current area at zero.
  manager->enterArea(CUniqueId(40, 0));
  EXPECT_TRUE(manager->mCurrentArea.equalsInt(0));

  auto* desc = new CAreaDesc;
  std::strcpy(desc->alias, "Cave");
  auto* loose = new CAreaContainer;
  desc->containers.add(loose);
  auto* chest = new CAreaContainer;
  std::strcpy(chest->alias, "Chest");
  desc->containers.add(chest);
  gAreaDescriptors.add(desc);
  CGameBattle* cave = manager->createBattle(CUniqueId(41, 0), "Cave");
  CGameBattle* field = manager->createBattle(CUniqueId(42, 0), "Field");
  EXPECT_STREQ(manager->areaNameOf(CUniqueId(42, 0)), "Field");
  // The record is tied to its descriptor by the area name "Cave"; 0 is that descriptor's place in
  // the list. "Field" matches none.
  EXPECT_EQ(cave->mDescriptorIndex, 0);
  CItemTemplate* relic = itemTemplate("Relic");
  // These three lists run in parallel. Entries 0 and 1 still need an item, while entry 2 is given
  // one in advance and must keep it.
  progress.questItems = {relic, relic, relic};
  progress.questAreas = {"Cave", "Field", "Cave"};
  progress.questMade.assign(3, CUniqueId());
  progress.questMade[2] = CUniqueId(77, 0);

  // The Field is entered first so that there is an active record to leave: moving on to the Cave
  // puts the Cave in state 0 and the Field in state 1.
  manager->enterArea(CUniqueId(42, 0));
  field->mIdleRounds = 3;
  manager->enterArea(CUniqueId(41, 0));
  EXPECT_TRUE(manager->mCurrentArea.equalsInt(41));
  EXPECT_EQ(cave->mState, 0);
  EXPECT_EQ(field->mState, 1);
  // Only the Cave's own quest item without one: into the chest's object. The
  // Field has no descriptor, so its item stays unplaced.
  ASSERT_FALSE(progress.questMade[0].equalsInt(0));
  // The Field's item does get made and its id is kept; only the placing is left out.
  ASSERT_FALSE(progress.questMade[1].equalsInt(0));
  EXPECT_TRUE(progress.questMade[2].equalsInt(77));
  EXPECT_EQ(world.of("PlaceObject"), std::vector<std::string>{"PlaceObject " + id(progress.questMade[0]) + " into 90"});
}

TEST_F(BookkeepingTest, AnActionOutOfRangeWaitsAndOneInRangeStartsTheBattle) {
  auto* bite = new CWeaponAttackSkill;
  std::strcpy(bite->mName, "Bite");
  // The two path lengths below lie on either side of this radius: 5 is too far, and 2 is just near
  // enough.
  bite->mMinRadius = 2;
  ASSERT_TRUE(gSkillCatalog.append(bite));
  CGameBattle* field = battle(50);
  CGameCharacter* wolf = character(1, ctNPC, 1, "Wolf");
  CGameCharacter* deer = character(2, ctNPC, 1, "Deer");
  wolf->mSkills.add(0, skWeaponAttack, 10);
  field->addCharacter(wolf);
  field->addCharacter(deer);

  world.pathLength = 5;
  // Out of range, the target and the skill are stored on the attacker for later and no groups are
  // formed yet.
  EXPECT_EQ(manager->performAction(wolf->mId, deer->mId, 0), 1);
  EXPECT_TRUE(wolf->mPendingTarget.equals(deer->mId));
  EXPECT_EQ(wolf->mPendingSkill, 0);
  EXPECT_EQ(logged("\n\nProximity: 5\n\n"), 1u);
  EXPECT_TRUE(field->mGroups.getCount() == 0);

  // A path exactly as long as the radius counts as in range.
  world.pathLength = 2;
  manager->performAction(wolf->mId, deer->mId, 0);
  EXPECT_EQ(world.of("CharacterAction").front(), "CharacterAction 1 2");
  EXPECT_NE(std::find(world.calls.begin(), world.calls.end(), "CharacterAction 1 1"), world.calls.end());
  // Neither animal had a group, so starting the battle makes one for each side.
  EXPECT_EQ(field->mGroups.getCount(), 2);
  bus.deliverPostedEvents();
  CGameGroup* wolves = manager->findGroup(wolf->mGroupId);
  CGameGroup* deers = manager->findGroup(deer->mGroupId);
  ASSERT_TRUE(wolves && deers);
  // After the event type come the attacker's group, the defender's group, the attacker, the
  // defender and the area.
  EXPECT_EQ(events.of(7), std::vector<std::string>{"7 " + id(wolves->mId) + " " + id(deers->mId) + " 1 2 50"});

  // An unknown target clears what waits.
  wolf->mPendingTarget = deer->mId;
  EXPECT_EQ(manager->performAction(wolf->mId, CUniqueId(99, 0), 0), 0);
  EXPECT_TRUE(wolf->mPendingTarget.equalsInt(0));
  // An unknown attacker also gives 0.
  EXPECT_EQ(manager->performAction(CUniqueId(98, 0), deer->mId, 0), 0);
}

TEST_F(BookkeepingTest, TheSnapshotOfAllHoldsEveryObjectInListOrder) {
  CGameCharacter* a = character(1, ctNPC, 1, "A");
  group(9, {a});
  battle(50);
  manager->createItem(itemTemplate("Stone"), 1, false);
  // The caller owns the snapshot and has to free it, hence the unique_ptr.
  std::unique_ptr<CGameSnapshot> all(manager->snapshotAll());
  EXPECT_EQ(all->characters.getCount(), 1);
  // The snapshot holds the manager's own pointers, not copies of the objects.
  EXPECT_EQ(all->groups.at(0), manager->mGroups.at(0));
  EXPECT_EQ(all->battles.getCount(), 1);
  EXPECT_EQ(all->items.getCount(), 1);
  EXPECT_EQ(all->withTail, 0);
  // For a character the game does not know, the area is the zero id rather than an error.
  EXPECT_TRUE(manager->areaOfCharacter(CUniqueId(99, 0)).equalsInt(0));
}

TEST_F(BookkeepingTest, TheRulesReachRecordsTrophiesAndLyingItemsThroughTheGame) {
  CRulesGameHooks* hooks = rulesGameHooks();
  CUniqueId home;
  // No home area has been set yet, so the hook reports false.
  EXPECT_FALSE(hooks->homeBattle(&home));
  // A record the game has not met is loaded by its area's name, once it has one.
  manager->rememberAreaName(CUniqueId(60, 0), "Keep");
  // The lookup still returns null although it asks for the load, because no record is in the list
  // at that moment. Area 61 has no remembered name, so for it no load is asked.
  EXPECT_EQ(manager->findBattle(CUniqueId(60, 0), true), nullptr);
  EXPECT_EQ(manager->findBattle(CUniqueId(61, 0), true), nullptr);
  EXPECT_EQ(world.of("LoadArea"), std::vector<std::string>{"LoadArea Keep"});

  CGameBattle* keep = battle(60);
  manager->mHomeArea = CUniqueId(60, 0);
  EXPECT_TRUE(hooks->homeBattle(&home));
  EXPECT_TRUE(home.equalsInt(60));
  CGameItem* rune = manager->createItem(itemTemplate("Rune"), 1, false);
  // Slot 3 names a real item and slot 4 an id without one. The result is packed: the rune arrives
  // at found[0], not at its slot number, and the count is 1.
  keep->mTrophies[3] = rune->mId;
  keep->mTrophies[4] = CUniqueId(88, 0);
  CGameItem* found[10] = {};
  EXPECT_EQ(hooks->trophyItems(CUniqueId(60, 0), found, 10), 1);
  EXPECT_EQ(found[0], rune);

  CGameCharacter* guard = character(1, ctNPC, 1, "Guard");
  keep->addCharacter(guard);
  EXPECT_EQ(hooks->battleCharacterCount(CUniqueId(60, 0)), 1);
  EXPECT_EQ(hooks->battleCharacter(CUniqueId(60, 0), 0), guard);
  // One past the last character gives null, so a caller may walk the indices until then.
  EXPECT_EQ(hooks->battleCharacter(CUniqueId(60, 0), 1), nullptr);

  // Only the World's objects that are game items count as lying there.
  world.items = {CUniqueId(88, 0), rune->mId};
  EXPECT_EQ(hooks->areaItemCount(CUniqueId(60, 0)), 1);
  EXPECT_EQ(hooks->areaItem(CUniqueId(60, 0), 0), rune);
  EXPECT_EQ(hooks->areaItem(CUniqueId(60, 0), 1), nullptr);
}
