// What the game service does with the events of the World and the interface.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "event_fixture.h"
#include "game_fixture.h"
#include "game/game_talk.h"
#include "game/score_board.h"
#include "game/tournament.h"
#include "rules/area_descriptors.h"

namespace {

// The records come from the helpers of GameFixture. Each test hands its events straight to the
// game service and then checks what changed.
class EventHandlingTest : public GameFixture {
 protected:
  // The rvalue parameter takes a temporary event, which lives until onEvent returns. The event
  // skips the bus, so its own code does not show up in `types`; what the game service posts in
  // answer still goes through the bus.
  void hear(CBusEvent&& event) { game->onEvent(&event); }

  // The log lines written since the last call.
  std::vector<std::string> newLines() {
    std::vector<std::string> lines(ui.log.begin() + long(seen), ui.log.end());
    seen = ui.log.size();
    return lines;
  }

  // Delivers what was posted; the number of etGameActionsChanged among it.
  size_t actionsChanged() {
    // Posted events wait in the bus until this call, so counting before it would miss them.
    bus.deliverPostedEvents();
    size_t n = 0;
    for (uint32_t type : types.types) n += type == etGameActionsChanged;
    types.types.clear();
    return n;
  }

  EventTypes types;
  size_t seen = 0;
};

TEST_F(EventHandlingTest, TheConsoleListsCharactersGroupsAndAreasOnlyForListGame) {
  CGameCharacter* a = character(1, ctMaster, 1, "A");
  CGameCharacter* b = character(2, ctApprentice, 1, "B");
  group(7, {a, b});
  battle(40)->addCharacter(a);
  // Drops what the set-up may have logged, so that the first case compares its own lines alone.
  newLines();

  struct Case {
    std::vector<const char*> words;
    std::vector<std::string> lines;
  };
  // B joins the group but no area, hence Area=0. The last three cases show that a second word is
  // needed, that "game" has to come first and that the case of the letters matters.
  const std::vector<Case> cases = {
      {{"game", "groups"},
       {"Group: Id=7", ".....Char: Id=1 Group=7 Area=40", ".....Char: Id=2 Group=7 Area=0"}},
      {{"game", "chars"}, {"Char: Id=1 Group=7 Area=40", "Char: Id=2 Group=7 Area=0"}},
      {{"game", "areas"}, {"Area: Id=40 Chars=1"}},
      {{"game"}, {}},
      {{"chars", "game"}, {}},
      {{"game", "Groups"}, {}},
  };
  for (const Case& c : cases) {
    hear(CommandEvent("list", c.words));
    EXPECT_EQ(newLines(), c.lines) << c.words.front();
  }
  hear(CommandEvent("show", {"game", "chars"}));
  EXPECT_TRUE(newLines().empty());
}

TEST_F(EventHandlingTest, AnAddedAreaGetsARecordUnderItsName) {
  hear(AreaAddedEvent(CUniqueId(41, 0), "Marsh"));
  ASSERT_NE(manager->findBattle(CUniqueId(41, 0), false), nullptr);
  EXPECT_STREQ(manager->areaNameOf(CUniqueId(41, 0)), "Marsh");
}

TEST_F(EventHandlingTest, PlacingAndRemovingFollowTheRecordsOnlyWhereBothExist) {
  CGameCharacter* c = character(1, ctNPC, 1, "C");
  CGameBattle* first = battle(40);
  CGameBattle* second = battle(41);

  // An area without a record leaves the character in area 0 and gets no record made for it. An
  // unknown character is ignored as well, and neither event posts a change.
  hear(CharacterPlacedEvent(c->mId, CUniqueId(42, 0)));
  EXPECT_TRUE(c->mBattleId.equalsInt(0));
  EXPECT_EQ(manager->findBattle(CUniqueId(42, 0), false), nullptr);
  hear(CharacterPlacedEvent(CUniqueId(9, 0), CUniqueId(40, 0)));
  EXPECT_EQ(actionsChanged(), 0u);

  hear(CharacterPlacedEvent(c->mId, CUniqueId(40, 0)));
  EXPECT_TRUE(first->mCharacters.contains(c));
  // No removal comes first: placing the character in area 41 has to take it out of area 40 too.
  // The two placements together post two changes.
  hear(CharacterPlacedEvent(c->mId, CUniqueId(41, 0)));
  EXPECT_FALSE(first->mCharacters.contains(c));
  EXPECT_TRUE(second->mCharacters.contains(c));
  EXPECT_TRUE(c->mBattleId.equals(CUniqueId(41, 0)));
  EXPECT_EQ(actionsChanged(), 2u);

  hear(CharacterRemovedEvent(c->mId));
  EXPECT_FALSE(second->mCharacters.contains(c));
  EXPECT_TRUE(c->mBattleId.equalsInt(0));
  EXPECT_EQ(actionsChanged(), 1u);
  // The character is in no area by now and id 9 is unknown, so both removals must pass without a
  // post.
  hear(CharacterRemovedEvent(c->mId));
  hear(CharacterRemovedEvent(CUniqueId(9, 0)));
  EXPECT_EQ(actionsChanged(), 0u);
}

TEST_F(EventHandlingTest, AWalkingGroupLeavesAtTheLastExitOfItsRouteInRouteOrder) {
  auto* desc = new CAreaDesc;
  auto* route = new CWalkingGroup;
  for (const char* region : {"North", "Bridge", "Gate"}) {
    auto* point = new CWalkingPoint;
    std::strcpy(point->region, region);
    route->points.add(point);
  }
  desc->walking.add(route);
  gAreaDescriptors.add(desc);
  CGameCharacter* leader = character(1, ctTraveller, 1, "Walker");
  CGameBattle* record = battle(40);
  record->addCharacter(leader);
  auto* walker = new CWalkingProgress;
  walker->descriptorIndex = 0;
  walker->leaderId = leader->mId;
  record->mWalkers.add(walker);

  struct Step {
    CUniqueId who;
    const char* exit;
    int step;
  };
  // From step 0, "Bridge" is out of turn and id 2 is not the leader, so the step stays 0. "north"
  // matches without regard to case and gives 1, "Gate" skips ahead and is ignored, "BRIDGE" gives
  // 2, and a null exit changes nothing.
  const Step steps[] = {{leader->mId, "Bridge", 0}, {CUniqueId(2, 0), "North", 0}, {leader->mId, "north", 1},
                        {leader->mId, "Gate", 1},   {leader->mId, "BRIDGE", 2},      {leader->mId, nullptr, 2}};
  for (const Step& s : steps) {
    hear(ExitEnteredEvent(s.who, s.exit));
    // Has to be an ASSERT: `walker` is read next, and may be gone once the record has dropped it.
    ASSERT_EQ(record->mWalkers.getCount(), 1) << (s.exit ? s.exit : "(none)");
    EXPECT_EQ(walker->step, s.step) << (s.exit ? s.exit : "(none)");
  }
  EXPECT_TRUE(world.of("DeleteCharacter").empty());
  // "Gate" is the last point, awaited at step 2: the walker, the leader's record and the leader's
  // place in the area all go, with one request to delete the character.
  hear(ExitEnteredEvent(leader->mId, "Gate"));
  EXPECT_EQ(record->mWalkers.getCount(), 0);
  EXPECT_EQ(manager->findCharacter(CUniqueId(1, 0)), nullptr);
  EXPECT_EQ(record->mCharacters.getCount(), 0);
  EXPECT_EQ(world.of("DeleteCharacter").size(), 1u);
}

TEST_F(EventHandlingTest, ThePlayFlagTheShownAreaAndTheControlSignal) {
  hear(GameStartedEvent(1));
  EXPECT_EQ(game->mPlayMode, 1);
  hear(GameStartedEvent(0));
  EXPECT_EQ(game->mPlayMode, 0);

  battle(40);
  hear(AreaSelectedEvent(CUniqueId(41, 0)));
  EXPECT_TRUE(manager->mCurrentArea.equalsInt(0));
  hear(AreaSelectedEvent(CUniqueId(40, 0)));
  EXPECT_TRUE(manager->mCurrentArea.equals(CUniqueId(40, 0)));

  hear(ControlSignalEvent());
  EXPECT_EQ(progress.wins, 1);
}

TEST_F(EventHandlingTest, ANewGameAsksForTheApprenticeAtTheChosenIndexOfTheList) {
  // The wolf keeps the type it was made with and stands between the two apprentices, so index 1
  // means Monk, the second apprentice, and not the second template.
  int16_t knight = characterTemplate("Knight", 0, 0);
  gCharacterTemplates.at(knight)->mCharacterType = ctApprentice;
  characterTemplate("Wolf", 0, 0);
  int16_t monk = characterTemplate("Monk", 0, 0);
  gCharacterTemplates.at(monk)->mCharacterType = ctApprentice;

  struct Case {
    uint32_t index;
    const char* apprentice;
  };
  // The null cases follow the named ones, so they also show that an index outside the list clears
  // the earlier request.
  for (const Case& c : {Case{1, "Monk"}, Case{0, "Knight"}, Case{2, nullptr}, Case{0xFFFFFFFFu, nullptr}}) {
    hear(NewGameEvent("Normal", 0x101, c.index, 0, CUniqueId(40, 0)));
    if (c.apprentice)
      EXPECT_STREQ(manager->mRequestedApprentice, c.apprentice) << c.index;
    else
      EXPECT_EQ(manager->mRequestedApprentice, nullptr) << c.index;
  }
  // The event carried 0x101, that is 257, yet the stored flag has to be 1.
  EXPECT_EQ(manager->mTutorialFlag, 1);
  EXPECT_EQ(manager->mIntelligence, 0);
  EXPECT_TRUE(manager->mHomeArea.equals(CUniqueId(40, 0)));
  // install is static, so what is set there would carry over into the next test.
  CScoreBoard::install(nullptr);
  CTournament::install(nullptr);
}

// Notes each talk as "speaker listener automatic".
class RecordingTalk : public CGameTalk {
 public:
  int32_t talkTo(CGameManager&, CGameCharacter* speaker, CGameCharacter* listener, CConversation*, const char*,
                 bool automatic) override {
    talks.push_back(std::to_string(speaker->mId.getRandom()) + " " + std::to_string(listener->mId.getRandom()) +
                    (automatic ? " automatic" : ""));
    return 0;
  }
  std::vector<std::string> talks;
};

TEST_F(EventHandlingTest, TheAnswersOfATravellersAndATradersSpeech) {
  RecordingTalk talk;
  // The pointer goes to a local object, so the last line of the test has to take it back before
  // `talk` is destroyed.
  setGameTalk(&talk);
  int16_t shop = characterTemplate("Shop", 0, 0);
  gCharacterTemplates.at(shop)->mStoreSize = 4;
  gCharacterTemplates.at(shop)->mTradeItemCount = 1;
  character(1, ctMaster, 1, "Me");
  CGameCharacter* traveller = character(2, ctTraveller, 1, "Walker");
  traveller->mTalkCooldown = 100;
  character(3, ctNPC, 1, "Trader", shop);
  character(4, ctNPC, 1, "Farmer");

  struct Case {
    uint32_t speaker;
    int32_t option;
    std::vector<std::string> talks;
  };
  // The one whose speech is answered becomes the listener, and the current character the speaker.
  // For the trader, option 0 starts an automatic talk, 1 an ordinary one and 2 none; the farmer,
  // made without the shop's template, and the unknown id 9 start none.
  const Case cases[] = {
      {2, 0, {"1 2"}}, {3, 0, {"1 3 automatic"}}, {3, 1, {"1 3"}}, {3, 2, {}}, {4, 0, {}}, {9, 0, {}},
  };
  for (const Case& c : cases) {
    talk.talks.clear();
    hear(NarrationOptionEvent(CUniqueId(1, 0), CUniqueId(c.speaker, 0), c.option));
    EXPECT_EQ(talk.talks, c.talks) << c.speaker << " " << c.option;
  }
  // Option 0 left the traveller's cooldown alone; option 1 sets it to 0 without a talk.
  EXPECT_EQ(traveller->mTalkCooldown, 100);
  hear(NarrationOptionEvent(CUniqueId(1, 0), CUniqueId(2, 0), 1));
  EXPECT_EQ(traveller->mTalkCooldown, 0);
  hear(NarrationOptionEvent(CUniqueId(5, 0), CUniqueId(2, 0), 0));
  EXPECT_TRUE(talk.talks.empty());
  setGameTalk(nullptr);
}

TEST_F(EventHandlingTest, ARejectedCandidateLeavesThroughTheExitOfTheMastersHome) {
  auto* desc = new CAreaDesc;
  std::strcpy(desc->alias, "Home");
  std::strcpy(desc->exitRegion, "Gate");
  gAreaDescriptors.add(desc);
  CGameCharacter* master = character(1, ctMaster, 1, "Master");
  master->mHomeId = CUniqueId(40, 0);
  battle(40)->mDescriptorIndex = 0;
  character(2, ctApprentice, 1, "Candidate");
  manager->mStoryState = 3;

  hear(ExitEnteredEvent(CUniqueId(2, 0), "Bridge"));
  EXPECT_NE(manager->findCharacter(CUniqueId(2, 0)), nullptr);
  // The exit's name matches in any case of letters; leaving there removes the candidate and takes
  // the story state from 3 to 1.
  hear(ExitEnteredEvent(CUniqueId(2, 0), "gate"));
  EXPECT_EQ(manager->findCharacter(CUniqueId(2, 0)), nullptr);
  EXPECT_EQ(manager->mStoryState, 1);
}

}  // namespace
