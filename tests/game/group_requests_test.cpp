// The group, interaction, camping and fleeing requests over the game fixture; talks go
// to a recording runtime, questions are answered from the fake UI's script.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/game_requests.h"
#include "game/game_talk.h"
#include "game_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// The talks held, as "block automatic"; each answers the position it is given.
class RecordingTalk : public CGameTalk {
 public:
  // Nothing is run here: the call is noted and the scripted answer returned at once. A null
  // blockName is written as "(own)", so a call naming "StupidApprenticeDialog" with automatic set
  // is kept as "StupidApprenticeDialog auto".
  int32_t talkTo(CGameManager&, CGameCharacter*, CGameCharacter*, CConversation*, const char* blockName,
                 bool automatic) override {
    held.push_back(std::string(blockName ? blockName : "(own)") + (automatic ? " auto" : ""));
    return answer;
  }
  // Grows with each talk until a test clears it.
  Lines held;
  // Set before execute(); in the cases below 1 makes the interaction's result true and -1 makes it
  // false.
  int32_t answer = 1;
};

// Puts the recorder in place of the global talk runtime while a test lives, with a Master and an
// Apprentice in group 8 and an empty home battle in area 40.
class GroupRequestTest : public GameFixture {
 protected:
  GroupRequestTest() {
    // The old runtime has to be read before setGameTalk replaces it, or the destructor would have
    // nothing to put back.
    previousTalk = gameTalk();
    setGameTalk(&talk);
    master = character(1, ctMaster, 3, "Aren");
    apprentice = character(2, ctApprentice, 3, "Lina");
    party = group(8, {master, apprentice});
    home = battle(40);
    // Battle, home and current area all name area 40, so the Master starts the test at home.
    master->mBattleId = home->mAreaId;
    master->mHomeId = home->mAreaId;
    manager->mCurrentArea = home->mAreaId;
    // The place name "Hall" comes back in the MoveParty call when the party flees home. Index 0
    // below holds only while this is the first descriptor in the global list.
    auto* d = new CAreaDesc;
    std::strcpy(d->masterPlace, "Hall");
    gAreaDescriptors.add(d);
    home->mDescriptorIndex = 0;
    // Tests compare the whole dialog list, so whatever the setup left there must go.
    ui.dialogs.clear();
  }
  // The global must stop pointing at talk before that member is destroyed, and a destructor's body
  // runs before its members go.
  ~GroupRequestTest() override { setGameTalk(previousTalk); }

  // The item is known to the manager but has no holder, so it counts as loose until someone picks
  // it up.
  CGameItem* item(uint32_t n, const char* name) {
    CUniqueId id(n, 0);
    auto* made = new CGameItem(&id);
    made->setName(name);
    made->mWeight = 2;
    manager->mItems.add(made);
    return made;
  }
  // Only fills the request in; the test calls execute() and then reads kinds and result from the
  // same object.
  std::unique_ptr<CGameInteractRequest> interact(const CUniqueId& actor, const CUniqueId& target, int32_t mode = 0,
                                                 bool testOnly = false) {
    std::unique_ptr<CGameInteractRequest> made(createGameRequest<CGameInteractRequest>());
    *made->actorId() = actor;
    *made->targetId() = target;
    *made->mode() = mode;
    *made->testOnly() = testOnly;
    return made;
  }
  // Without ask the request only lists the groups of the battle; with it, the player is questioned
  // and may leave.
  std::unique_ptr<CGameFleeRequest> flee(CGameBattle& from, bool ask) {
    std::unique_ptr<CGameFleeRequest> made(createGameRequest<CGameFleeRequest>());
    made->setArea(from.mAreaId);
    if (ask) made->ask();
    return made;
  }

  RecordingTalk talk;
  CGameTalk* previousTalk = nullptr;
  CGameCharacter* master = nullptr;
  CGameCharacter* apprentice = nullptr;
  CGameGroup* party = nullptr;
  CGameBattle* home = nullptr;
};

TEST_F(GroupRequestTest, InteractionResolvesKindsAndActsOnItemsOrCharacters) {
  CGameItem* gem = item(70, "Gem");
  CGameItem* ring = item(71, "Ring");
  // The kinds read back are 0 for a character, 1 for an item and 2 for an id nobody has. The
  // answer of execute() and result() are separate: two items give true and false.
  struct Case {
    CUniqueId actor, target;
    bool answer;
    int32_t actorKind, targetKind;
    bool result;
  };
  // Two items combine (nothing combines yet); an item on a character is asked by no
  // sender and answers false; an unknown target answers false.
  for (const Case& c : {Case{gem->mId, ring->mId, true, 1, 1, false},
                        Case{gem->mId, master->mId, false, 1, 0, false},
                        Case{master->mId, CUniqueId(99, 0), false, 0, 2, false}}) {
    auto request = interact(c.actor, c.target);
    EXPECT_EQ(request->execute(), c.answer) << c.actor.getRandom() << " on " << c.target.getRandom();
    EXPECT_EQ(*request->actorKind(), c.actorKind);
    EXPECT_EQ(*request->targetKind(), c.targetKind);
    EXPECT_EQ(request->result(), c.result);
  }
  // A character on a loose item picks it up, in the game and the World.
  auto pick = interact(master->mId, gem->mId);
  EXPECT_TRUE(pick->execute());
  EXPECT_EQ(*pick->targetKind(), 1);
  EXPECT_EQ(master->findInInventory(gem->mId), gem);
  EXPECT_EQ(world.of("PickObject").size(), 1u);
  EXPECT_EQ(talk.held, Lines{});
}

TEST_F(GroupRequestTest, InteractionWithACharacterTalksOrExamines) {
  CGameCharacter* stranger = character(3, ctNPC, 2, "Odo");
  // A test-only request reports that the interaction is possible without opening a dialog or
  // holding a talk.
  auto probe = interact(master->mId, stranger->mId, 0, true);
  EXPECT_TRUE(probe->execute());
  EXPECT_TRUE(probe->result());
  EXPECT_EQ(ui.dialogs, Lines{});
  EXPECT_EQ(talk.held, Lines{});

  struct Case {
    CGameCharacter* target;
    int32_t mode;
    int16_t intelligence;
    int32_t answer;
    const char* held;
    bool result;
  };
  // The Apprentice is addressed through a named block, the stranger through none, which the
  // recorder shows as "(own)". Mode 0 gives the automatic talk here, mode 1 the plain one.
  for (const Case& c : {Case{apprentice, 0, 1, 1, "StupidApprenticeDialog auto", true},
                        Case{apprentice, 1, 0, 1, "DefaultApprenticeDialog", true},
                        Case{stranger, 1, 1, -1, "(own)", false}}) {
    // The recorder is shared by the rows, so the previous talk must go before the whole list is
    // compared.
    talk.held.clear();
    talk.answer = c.answer;
    manager->mIntelligence = c.intelligence;
    auto request = interact(master->mId, c.target->mId, c.mode);
    // True even for the row where the talk answers -1; that outcome shows in result() alone.
    EXPECT_TRUE(request->execute());
    EXPECT_EQ(talk.held, Lines{c.held});
    EXPECT_EQ(request->result(), c.result) << c.held;
  }
  talk.held.clear();
  // Mode 2 examines: the text goes to the UI and the talk runtime is not called.
  auto examine = interact(master->mId, stranger->mId, 2);
  EXPECT_TRUE(examine->execute());
  EXPECT_TRUE(examine->result());
  ASSERT_EQ(ui.dialogs.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test and
  // the rest of the description stays free.
  EXPECT_EQ(ui.dialogs[0].rfind("Examine|You are looking at Odo", 0), 0u) << ui.dialogs[0];
  EXPECT_EQ(talk.held, Lines{});
}

TEST_F(GroupRequestTest, FleeingListsAsksThenSendsThePartyHomeAndLetsADayPass) {
  CGameCharacter* wolf = character(4, ctNPC, 2, "Wolf");
  CGameGroup* pack = group(9, {wolf});
  CGameBattle* field = battle(50, 1);
  field->addGroup(party, wolf->mId);
  field->addGroup(pack, master->mId);
  // Gives the Master an opponent, so that the zero id checked after the flight proves it was
  // cleared.
  master->setOpponent(wolf);
  uint32_t start = manager->mGameTime;

  auto list = flee(*field, false);
  EXPECT_TRUE(list->execute());
  ASSERT_EQ(list->groupCount(), 2);
  CUniqueId second;
  // Indexes start at 0 and follow the order of addGroup, so 1 is the pack.
  list->groupId(1, &second);
  EXPECT_TRUE(second.equals(pack->mId));
  EXPECT_EQ(ui.dialogs, Lines{});
  // Answers are button positions: 1 is Cancel. The request still returns true, but groups and
  // clock stay as they were.
  ui.answers = {1};
  EXPECT_TRUE(flee(*field, true)->execute()) << "cancelled";
  EXPECT_EQ(field->mGroups.getCount(), 2);
  EXPECT_EQ(manager->mGameTime, start);
  EXPECT_EQ(ui.dialogs, Lines{"Flee|If you flee, you'll loose 1 day.|OK/Cancel"});

  ui.answers = {0};
  EXPECT_TRUE(flee(*field, true)->execute());
  EXPECT_EQ(field->mGroups.getCount(), 0);
  EXPECT_TRUE(master->mOpponentId.equalsInt(0));
  // Group 8 goes to area 40, the Master's home, at the place named by its descriptor.
  EXPECT_EQ(world.of("MoveParty"), Lines{"MoveParty 8 40 Hall"});
  // One day is 24 * 60 * 60 * 1000 = 86400000 milliseconds.
  EXPECT_EQ(manager->mGameTime, start + 86400000u);
}

// Neither group is the player's, so nobody is sent home, yet the battle is emptied and the day is
// still charged.
TEST_F(GroupRequestTest, FleeingWithoutThePlayersGroupOnlyEndsTheBattle) {
  CGameCharacter* wolf = character(4, ctNPC, 2, "Wolf");
  CGameCharacter* boar = character(5, ctNPC, 2, "Boar");
  CGameBattle* field = battle(50, 1);
  field->addGroup(group(9, {wolf}), boar->mId);
  field->addGroup(group(10, {boar}), wolf->mId);
  uint32_t start = manager->mGameTime;
  ui.answers = {0};
  EXPECT_TRUE(flee(*field, true)->execute());
  EXPECT_EQ(field->mGroups.getCount(), 0);
  EXPECT_EQ(world.of("MoveParty"), Lines{});
  EXPECT_EQ(manager->mGameTime, start + 86400000u);
  // Area 77 has no battle, so even the plain listing fails.
  std::unique_ptr<CGameFleeRequest> nowhere(createGameRequest<CGameFleeRequest>());
  nowhere->setArea(CUniqueId(77, 0));
  EXPECT_FALSE(nowhere->execute());
}

TEST_F(GroupRequestTest, CampingIsRefusedInBattleAndElseSetsTheCampingCharacter) {
  CGameBattle* field = battle(50, 1);
  // The player's party alone on the field is enough for the refusal; no enemy group is needed.
  field->addGroup(party, CUniqueId());
  std::unique_ptr<CGameCampingRequest> camp(createGameRequest<CGameCampingRequest>());
  camp->setCharacter(master->mId);
  EXPECT_FALSE(camp->execute());
  EXPECT_EQ(ui.dialogs, Lines{"Camping has failed|Camping cannot be started during battle|OK"});
  EXPECT_TRUE(manager->mCampingCharacter.equalsInt(0));
  // The same request object is run again, so the emptied field is the one thing that changed.
  field->removeAllGroups();
  EXPECT_TRUE(camp->execute());
  EXPECT_TRUE(manager->mCampingCharacter.equals(master->mId));
  // Starting is the default, as the runs above show; with false the request resets the camping
  // character to the zero id.
  camp->setStart(false);
  EXPECT_TRUE(camp->execute());
  EXPECT_TRUE(manager->mCampingCharacter.equalsInt(0));
}

TEST_F(GroupRequestTest, GroupsAreMadeJoinedAndDeleted) {
  CGameCharacter* loner = character(6, ctNPC, 1, "Kel");
  std::unique_ptr<CGameCreateGroupRequest> create(createGameRequest<CGameCreateGroupRequest>());
  *create->leaderId() = loner->mId;
  ASSERT_TRUE(create->execute());
  ASSERT_FALSE(create->groupId()->equalsInt(0));
  EXPECT_TRUE(loner->mGroupId.equals(*create->groupId()));
  // With just the group and a present member filled in, the request takes that member out.
  std::unique_ptr<CGameModifyGroupRequest> leave(createGameRequest<CGameModifyGroupRequest>());
  *leave->groupId() = *create->groupId();
  *leave->characterId() = loner->mId;
  EXPECT_TRUE(leave->execute());
  EXPECT_TRUE(loner->mGroupId.equalsInt(0));
  EXPECT_EQ(manager->findGroup(*create->groupId()), nullptr) << "a group of one goes with its last member";
  std::unique_ptr<CGameDeleteGroupRequest> remove(createGameRequest<CGameDeleteGroupRequest>());
  // Copied first, because party should not be read once its group has been deleted.
  const CUniqueId partyId = party->mId;
  *remove->groupId() = partyId;
  EXPECT_TRUE(remove->execute());
  EXPECT_EQ(manager->findGroup(partyId), nullptr);
  // The id no longer finds a group, so a repeated delete fails.
  EXPECT_FALSE(remove->execute());
}

}  // namespace
