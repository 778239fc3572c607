#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game_fixture.h"

namespace {

// Adds two helpers to the fixture: one builds a fight with a character ready to act, the other
// passes exactly one round.
class RoundsTest : public GameFixture {
 protected:
  std::string id(const CUniqueId& i) const { return std::to_string(i.getRandom()); }

  // A record of the area in state 0 where two groups of one fight; the first
  // fighter's gauge has run out.
  CGameBattle* fight(uint32_t area) {
    // Ids follow from the area: area 2 gives fighters 21 and 22 in groups 23 and 24, which is how
    // the expected lines below can be read.
    CGameBattle* b = battle(area);
    CGameCharacter* first = character(area * 10 + 1, ctNPC, 1, "First");
    CGameCharacter* second = character(area * 10 + 2, ctNPC, 1, "Second");
    CGameGroup* one = group(area * 10 + 3, {first});
    CGameGroup* two = group(area * 10 + 4, {second});
    // The groups oppose each other both ways, so the fight holds from either side.
    first->mOpponentGroupId = two->mId;
    second->mOpponentGroupId = one->mId;
    for (CGameCharacter* c : {first, second}) {
      c->mVitals[vtHP] = c->mMaxVitals[vtHP] = 50;
      c->mMaxVitals[vtTime] = 100;
    }
    // An empty time gauge means ready to act. The second fighter's full gauge keeps it from being
    // named as well.
    first->mVitals[vtTime] = 0;
    second->mVitals[vtTime] = 100;
    b->mGroups.add(one);
    b->mGroups.add(two);
    return b;
  }

  // A round: the first report, then one a round later.
  void round() {
    // Starting at the manager's own time makes the first report add nothing, so the second adds
    // one round length. At time 0 the first report merely sets the clock, for which 1000 serves.
    uint32_t t = manager->mGameTime ? manager->mGameTime : 1000;
    manager->roundStep(t);
    manager->roundStep(t + manager->mRoundLength);
  }
};

}  // namespace

TEST_F(RoundsTest, ReportsGatherIntoRoundsAndOnlyItemsCountThemAll) {
  CGameItem* bone = manager->createItem(itemTemplate("Bone"), 1, false);
  // Both items lose 8000 per round. Dust at 45000 survives the first round with 37000 and runs out
  // during the five that follow; Bone at 100000 outlasts all six.
  bone->mRemainingTime = 100000;
  CGameItem* dust = manager->createItem(itemTemplate("Dust"), 1, false);
  dust->mRemainingTime = 45000;

  manager->roundStep(1000);
  EXPECT_EQ(manager->mRoundRemainder, 0);
  manager->roundStep(13000);
  // 12000 have passed since the first report: one round of 8000, with 4000 carried over.
  EXPECT_EQ(manager->mRoundRemainder, 4000);
  EXPECT_EQ(progress.questChecks, 1);
  EXPECT_EQ(bone->mRemainingTime, 92000);

  // Five round lengths later: one pass, items aged by all five.
  manager->roundStep(13000 + 5 * 8000);
  EXPECT_EQ(progress.questChecks, 2);
  // The step of 40000 plus the carried 4000 makes five rounds and leaves 4000 again. Bone falls
  // from 92000 by 5 * 8000 to 52000, while the quest check ran once for the whole step.
  EXPECT_EQ(manager->mRoundRemainder, 4000);
  EXPECT_EQ(bone->mRemainingTime, 52000);
  EXPECT_EQ(manager->mItems.getCount(), 1);
  EXPECT_EQ(world.of("DeleteObject").size(), 1u);

  // Time set back adds nothing, and the game's time follows it.
  manager->roundStep(5000);
  EXPECT_EQ(manager->mGameTime, 5000u);
  EXPECT_EQ(manager->mRoundRemainder, 4000);
  EXPECT_EQ(progress.questChecks, 2);

  // The story steps only in play mode, below state 5.
  progress.story = 3;
  round();
  // The story state 3 would allow a step, but play mode is still off, so this round leaves the
  // story alone.
  EXPECT_EQ(progress.storySteps, 0);
  game->mPlayMode = 1;
  round();
  EXPECT_EQ(progress.storySteps, 1);
}

TEST_F(RoundsTest, EachRecordNamesItsReadyCharacterInListOrder) {
  CGameBattle* records[] = {fight(1), fight(2), fight(3)};
  world.nearby = {{CUniqueId(12, 0), 4}};
  round();
  std::vector<std::string> ready;
  for (const std::string& line : ui.log)
    if (line.find("is ready") != std::string::npos) ready.push_back(line);
  EXPECT_EQ(ready, (std::vector<std::string>{"GameService : Character 11 is ready to perform action\n",
                                             "GameService : Character 21 is ready to perform action\n",
                                             "GameService : Character 31 is ready to perform action\n"}));
  EXPECT_EQ(world.of("ListNearby"), (std::vector<std::string>{"ListNearby 11 10 1", "ListNearby 21 10 1",
                                                               "ListNearby 31 10 1"}));
  ASSERT_NE(records[2]->mNearby, nullptr);
  // The list kept in a record belongs to the character that became ready, and its distances are
  // the path lengths the World answered.
  EXPECT_TRUE(records[2]->mNearby->mOwner.equalsInt(31));
  int16_t distance = 0;
  EXPECT_TRUE(records[2]->mNearby->distanceOf(CUniqueId(12, 0), &distance));
  EXPECT_EQ(distance, 4);
  // The ready events were posted during the round; they carry the character (c) and its group (g).
  bus.deliverPostedEvents();
  EXPECT_EQ(events.of(10), (std::vector<std::string>{"10 c=11 g=13", "10 c=21 g=23", "10 c=31 g=33"}));
}

TEST_F(RoundsTest, AReadyCharacterOfARecordThatIsGoneIsNotDelivered) {
  fight(1);
  round();
  // The reset falls between posting and delivery, so the event is still queued when its record has
  // gone, and it has to be dropped then.
  manager->reset();
  bus.deliverPostedEvents();
  EXPECT_TRUE(events.of(10).empty());
}

TEST_F(RoundsTest, BeyondTheLimitOneIdleAreaIsReportedPassiveNeverTheHomeOrTheActiveOne) {
  struct Record {
    uint32_t area;
    int32_t state;
    int32_t idle;
  };
  struct Case {
    const char* name;
    bool home;
    std::vector<Record> records;
    std::vector<std::string> reported;
  };
  // Area 1 is the home where there is one, and state 0 is the active area; neither is picked
  // however long it has been idle. Among the rest the longest idle wins and a tie goes to the
  // earlier record: areas 4 and 5 both have 30, so 4 is reported. An idle count of 0 does not
  // qualify. Five records with a home stay unreported, but five without one are too many.
  const Case cases[] = {
      {"with a home",
       true,
       {{1, 1, 50}, {2, 0, 90}, {3, 1, 20}, {4, 2, 30}, {5, 1, 30}, {6, 1, 0}},
       {"15 4"}},
      {"without a Master five are enough", false, {{1, 1, 5}, {2, 0, 9}, {3, 1, 7}, {4, 1, 7}, {5, 2, 1}}, {"15 3"}},
      {"at the limit", true, {{1, 1, 5}, {2, 1, 9}, {3, 1, 7}, {4, 1, 7}, {5, 2, 1}}, {}},
      {"no candidate", true, {{1, 1, 50}, {2, 0, 9}, {3, 0, 7}, {4, 1, 0}, {5, 2, 0}, {6, 0, 3}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager->reset();
    events.lines.clear();
    // The home is known through the Master's mHomeId, so a case without a home creates no Master.
    if (c.home) character(100, ctMaster, 1, "Master")->mHomeId = CUniqueId(1, 0);
    for (const Record& r : c.records) battle(r.area, r.state)->mIdleRounds = r.idle;
    round();
    bus.deliverPostedEvents();
    EXPECT_EQ(events.of(15), c.reported);
    EXPECT_EQ(logged("Game area is passive now"), c.reported.size());
    ui.log.clear();
  }
}

TEST_F(RoundsTest, SparringPartnersLeaveTheGameWithoutDying) {
  CGameCharacter* idle = character(1, ctNPC, 1, "Idle");
  CGameCharacter* fallen = character(2, ctNPC, 1, "Fallen");
  CGameCharacter* fighting = character(3, ctNPC, 1, "Fighting");
  // Role 2 marks a sparring partner. One leaves once it has no opponent or is dead; the third
  // still fights a living bout and stays.
  for (CGameCharacter* c : {idle, fallen, fighting}) c->mTrainingRole = 2;
  fallen->mStateFlags = sfDead;
  fallen->mOpponentId = CUniqueId(9, 0);
  fighting->mOpponentId = CUniqueId(9, 0);
  round();
  ASSERT_EQ(manager->mCharacters.getCount(), 1);
  EXPECT_EQ(manager->mCharacters.at(0), fighting);
  EXPECT_EQ(world.of("DeleteCharacter"), (std::vector<std::string>{"DeleteCharacter 1", "DeleteCharacter 2"}));
  // No death: nothing left behind at a cell.
  EXPECT_TRUE(world.of("RemoveCharacter").empty());
}

// The end of the game follows the party's deaths whether or not the data has a
// remains template: without one nothing is left behind and the body goes for good.
TEST_F(RoundsTest, ADeadMasterWithoutApprenticeEndsTheGameWhateverRemainsAreLeft) {
  struct Case {
    const char* name;
    bool remainsTemplate;
    bool apprentice;
    std::vector<std::string> over;
    size_t notes;
  };
  const Case cases[] = {{"alone, remains", true, false, {"16 0"}, 0},
                        {"with the apprentice, remains", true, true, {}, 1},
                        {"alone, no remains template", false, false, {"16 0"}, 0},
                        {"with the apprentice, no remains template", false, true, {}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager->reset();
    // Templates outlive the manager's reset, so they are cleared here or the later cases would
    // find the remains template of the earlier ones.
    gItemTemplates.clear();
    if (c.remainsTemplate) itemTemplate("ApprenticeRemains");
    events.lines.clear();
    ui.log.clear();
    CGameCharacter* master = character(1, ctMaster, 3, "Master");
    CGameGroup* party = group(9, {master});
    if (c.apprentice) party->addMember(character(2, ctApprentice, 3, "Apprentice"), false);
    master->mBattleId = CUniqueId(50, 0);
    master->mStateFlags = sfDead;
    round();
    bus.deliverPostedEvents();
    EXPECT_EQ(events.of(16), c.over);
    EXPECT_EQ(shown("Note", "You are dead. You can still control your apprentice and resurrect yourself."), c.notes);
    // With the Apprentice left, control passes to him, seen as the UI selecting character 2; when
    // the game is over nobody is selected.
    EXPECT_EQ(ui.calls, c.apprentice ? std::vector<std::string>{"select 2"} : std::vector<std::string>{});
    // The World takes it off its area either way.
    EXPECT_EQ(world.of("RemoveCharacter"), std::vector<std::string>{"RemoveCharacter 1 1"});
    // Its remains lie where it fell. It stays dead in the list while it has remains
    // or the game is over (the hall of fame names it); handed on to the Apprentice
    // without remains, it is gone for good.
    EXPECT_EQ(manager->mItems.getCount(), c.remainsTemplate ? 1 : 0);
    if (c.remainsTemplate || !c.apprentice) {
      ASSERT_EQ(manager->findCharacter(CUniqueId(1, 0)), master);
      // Handling the death replaces the dead flag with the parked one, so the next round does not
      // take it for a new death.
      EXPECT_EQ(master->mStateFlags, sfParked);
      EXPECT_TRUE(master->mGroupId.equalsInt(0));
    } else {
      EXPECT_EQ(manager->findCharacter(CUniqueId(1, 0)), nullptr);
    }
    world.calls.clear();
    ui.dialogs.clear();
    ui.calls.clear();
  }
}

// An Apprentice without remains who dies after his Master ends the game as well.
TEST_F(RoundsTest, AnApprenticeDyingWithoutHisMasterEndsTheGameWithoutRemains) {
  for (bool masterStanding : {true, false}) {
    SCOPED_TRACE(masterStanding ? "his Master in the group" : "alone");
    manager->reset();
    events.lines.clear();
    CGameCharacter* apprentice = character(2, ctApprentice, 3, "Apprentice");
    CGameGroup* party = group(9, {apprentice});
    // The Master joins as second member and is alive, so the death of the Apprentice costs a note
    // and not the game.
    if (masterStanding) party->addMember(character(1, ctMaster, 3, "Master"), false);
    apprentice->mStateFlags = sfDead;
    round();
    bus.deliverPostedEvents();
    EXPECT_EQ(events.of(16), masterStanding ? std::vector<std::string>{} : std::vector<std::string>{"16 0"});
    EXPECT_EQ(shown("Note", "Your apprentice is dead. You should resurrect him to continue training."),
              masterStanding ? 1u : 0u);
    // Gone for good beside his Master; kept, dead, in the game he lost.
    EXPECT_EQ(manager->findCharacter(CUniqueId(2, 0)) == nullptr, masterStanding);
    ui.dialogs.clear();
  }
}

TEST_F(RoundsTest, ADefeatedTraineeIsRevivedAndItsFightEndsInTheSameRound) {
  CGameCharacter* master = character(1, ctMaster, 5, "Master");
  CGameCharacter* trainee = character(2, ctApprentice, 5, "Trainee");
  CGameCharacter* partner = character(3, ctNPC, 5, "Partner");
  group(8, {master});
  CGameGroup* fight = group(9, {trainee});
  group(10, {partner});
  trainee->mTrainingRole = 1;
  // The trainee fights in a group of its own, 9, and this names the group it goes back to
  // afterwards.
  trainee->mTrainingReturnGroup = CUniqueId(8, 0);
  trainee->mOpponentId = partner->mId;
  trainee->mStateFlags = sfDead;
  partner->mTrainingRole = 2;
  partner->mOpponentId = trainee->mId;
  (void)fight;
  // Set to show that the defeat is handled as the end of a training fight: the trainee comes back
  // alive and two dialogs follow.
  progress.tournament = true;
  ui.strings["Cap.Failed"] = "Lost";
  ui.strings["Cap.Done"] = "Done";
  ui.dialogs.clear();
  round();
  EXPECT_EQ(trainee->mStateFlags, 0);
  EXPECT_EQ(trainee->mTrainingRole, 0);
  EXPECT_TRUE(trainee->mGroupId.equalsInt(8));
  // Group 9 held the trainee alone, so moving him back to group 8 empties it and it is removed.
  EXPECT_EQ(manager->findGroup(CUniqueId(9, 0)), nullptr);
  EXPECT_EQ(ui.dialogs, (std::vector<std::string>{"Lost|Unfortunately, your apprentice has lost.|OK",
                                                   "Done|Train fighting is over|OK"}));
  EXPECT_EQ(ui.calls, std::vector<std::string>{"select 1"});
  // The trainee is placed next to character 1, his Master.
  EXPECT_EQ(world.of("PlaceCharacter"), std::vector<std::string>{"PlaceCharacter 2 1"});
}

TEST_F(RoundsTest, PassingTimeEndsFightsAndShowsOnlyMoreThanTenMinutes) {
  CGameBattle* b = fight(1);
  battle(2, 1);
  manager->advanceTime(600000, false);
  EXPECT_EQ(b->mGroups.getCount(), 0);
  // 600000 / 8000 is 75 rounds, all counted as idle for the record in state 1.
  EXPECT_EQ(manager->mBattles.at(1)->mIdleRounds, 75);
  EXPECT_EQ(manager->mGameTime, 600000u);
  EXPECT_TRUE(ui.dialogs.empty());
  // One millisecond over ten minutes is enough for the dialog, which shows whole minutes. The
  // clock request comes from this call alone: with false as second argument the World's clock was
  // not moved.
  manager->advanceTime(600001, true);
  EXPECT_EQ(ui.dialogs, std::vector<std::string>{"Time|Time: 10m passed.|OK"});
  EXPECT_EQ(world.of("ControlClock"), std::vector<std::string>{"ControlClock 600001"});
  // A clock that will not advance passes no time on the game's side either.
  world.refused.insert(rtWorldControlClock);
  manager->advanceTime(700000, true);
  EXPECT_EQ(ui.dialogs.size(), 1u);

  CGameCharacter* camper = character(5, ctNPC, 1, "Camper");
  manager->setCamping(camper, true);
  EXPECT_TRUE(manager->mCampingCharacter.equalsInt(5));
  // Null ends the camping, whoever was camping before.
  manager->setCamping(nullptr, true);
  EXPECT_TRUE(manager->mCampingCharacter.equalsInt(0));
}

TEST_F(RoundsTest, ASecondDeathTakesOnlyTheDead) {
  CGameCharacter* living = character(1, ctNPC, 1, "Living");
  CGameCharacter* dead = character(2, ctNPC, 1, "Dead");
  CGameCharacter* other = character(3, ctNPC, 1, "Other");
  group(9, {dead, other});
  // Parked counts as dead here: this is the state a handled death leaves behind.
  dead->mStateFlags = sfParked;
  manager->applySecondDeath(living->mId);
  EXPECT_EQ(logged("GameService: Character cannot die with second death"), 1u);
  EXPECT_EQ(manager->findCharacter(living->mId), living);
  // The refusal comes before any request, so the World hears nothing about the living character.
  EXPECT_TRUE(world.calls.empty());
  manager->applySecondDeath(dead->mId);
  EXPECT_EQ(manager->findCharacter(CUniqueId(2, 0)), nullptr);
  // The dead one is also taken out of its group, which goes on with its other member.
  EXPECT_EQ(manager->findGroup(CUniqueId(9, 0))->count(), 1);
  EXPECT_EQ(world.calls, std::vector<std::string>{"DeleteCharacter 2"});
  EXPECT_EQ(ai.requests, std::vector<std::string>{"36 2"});
  // An unknown id is ignored; the request count at the end of the test would show if the AI had
  // been told.
  manager->applySecondDeath(CUniqueId(99, 0));

  // A blank character: only the game hears of it, for the notice that fills it.
  CGameCharacter* blank = manager->addBlankCharacter();
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(manager->mCharacters.at(manager->mCharacters.getCount() - 1), blank);
  bus.deliverPostedEvents();
  EXPECT_EQ(std::count(ai.events.begin(), ai.events.end(), etGameCharacterCreated), 1);
  // Still the one request from the second death: the blank character is announced by event and not
  // by request.
  EXPECT_EQ(ai.requests.size(), 1u);
}
