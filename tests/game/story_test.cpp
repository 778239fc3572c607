// The story machine from a new game to the chosen Apprentice, the meetings of the
// party and the closing texts of a won game, with scripted draws, talks and answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/host/host.h"
#include "story_world.h"

namespace {

using Lines = std::vector<std::string>;

// Drives the story one round at a time and checks its state number against the recorded calls of
// the world, the UI and the talks. A new game starts in state 0 and waits for candidates in 1. In
// 2 a candidate walks to the Master; a rejected one leaves in 3, which leads back to 1, while an
// accepted one leads to 4 and then, once the Master is away from home, to 5. Random draws, talk
// answers, path lengths and dialog answers must be laid in before the step that uses them. The
// later fixtures test meetings and the closing text with the same recorders.
class StoryTest : public StoryFixture {
 protected:
  StoryTest() {
    // The index is kept because one test changes this template's type. Templates are numbered in
    // the order of their making: Kid is 0 and Wolf 1.
    kid = characterTemplate("Kid", ctApprentice);
    // Wolf is there as a template that must never be chosen as a candidate, since it is no
    // Apprentice.
    characterTemplate("Wolf", ctNPC);
  }

  // State 1 at a round ending in 9: the roll succeeds and the candidate greets; it
  // is the first Apprentice then.
  CGameCharacter* comeCandidate(uint32_t round, int32_t greeting, int32_t firstPath) {
    // The state is set directly, so a test can call for a candidate without playing the rounds
    // before.
    manager->mStoryState = 1;
    script({0});
    talk.answers = {greeting};
    // The path length decides what happens in the same step: 10 is far and keeps the candidate
    // walking, while 3 or less brings up the question.
    world.paths = {firstPath};
    stepAtRound(round);
    // Null when the greeting went unanswered, because the candidate is then removed within the
    // same step.
    return manager->firstApprentice();
  }

  int16_t kid = -1;
};

// ---- the opening ----

TEST_F(StoryTest, ANewGameGivesTheMasterAGroupAndHisPlaceAndTheTutorialSpeaks) {
  // The flag decides whether the tutorial talks. It is read at the step, so it can be switched
  // within a test.
  manager->mTutorialFlag = 1;
  stepAtRound(0);
  EXPECT_EQ(manager->mStoryState, 1);
  ASSERT_NE(manager->findGroup(master->mGroupId), nullptr);
  EXPECT_EQ(talk.talks, Lines{"1 1 -"});
  EXPECT_EQ(world.of("place"), Lines{"place 1 40 MASTER"});
  EXPECT_EQ(ui.calls, Lines{"locate 40 1"});
  EXPECT_STREQ(gameVariable("$G_home"), "1");

  // Without the tutorial nobody speaks; away from home "$G_home" is "0".
  manager->mTutorialFlag = 0;
  // Back to state 0, so that the opening runs a second time in the same game.
  manager->mStoryState = 0;
  manager->mCurrentArea = kAway;
  stepAtRound(0);
  // Still the one talk of the first run: the second opening added none.
  EXPECT_EQ(talk.talks.size(), 1u);
  EXPECT_STREQ(gameVariable("$G_home"), "0");
}

TEST_F(StoryTest, CandidatesComeOnlyOnRoundsEndingInNineAndWithTheChance) {
  manager->mStoryState = 1;
  std::vector<uint32_t> greeted;
  // Runs past 39 so that four rounds ending in 9 are covered, with the others in between proving
  // that nobody comes then.
  for (uint32_t round = 0; round < 42; ++round) {
    script({0});  // every roll would succeed
    // A growing number of talks is the sign that a candidate greeted. The talks pile up over the
    // rounds, so the number is compared with the one just before the step.
    size_t before = talk.talks.size();
    stepAtRound(round);
    if (talk.talks.size() > before) greeted.push_back(round);
  }
  EXPECT_EQ(greeted, (std::vector<uint32_t>{9, 19, 29, 39}));
  // Each greeting went unanswered: the candidate was removed again.
  EXPECT_EQ(manager->firstApprentice(), nullptr);
  EXPECT_EQ(manager->mStoryState, 1);
  // One removal for each greeting. Without it the next candidate could not come.
  EXPECT_EQ(world.of("delete").size(), 4u);

  // The roll succeeds below 33, so 33 is the first draw that fails. No fifth candidate is even
  // created.
  script({33});  // the 33 percent roll fails
  stepAtRound(49);
  EXPECT_EQ(talk.talks.size(), 4u);
  EXPECT_EQ(world.of("create").size(), 4u);
}

TEST_F(StoryTest, ARequestedApprenticeComesOnRound39OnlyAndIsAskedForOnce) {
  characterTemplate("Chosen", ctApprentice);
  manager->mStoryState = 1;
  manager->mRequestedApprentice = "Chosen";
  // 9, 19 and 29 would suit an ordinary candidate, and 38 is the round just before the right one.
  // A pending request holds back everybody else until then.
  for (uint32_t round : {9u, 19u, 29u, 38u}) stepAtRound(round);
  EXPECT_TRUE(talk.talks.empty());
  talk.answers = {0};
  stepAtRound(39);
  ASSERT_NE(manager->firstApprentice(), nullptr);
  // Kid and Wolf took the indices 0 and 1, so the requested template is 2.
  EXPECT_EQ(manager->firstApprentice()->characterTemplate(), gCharacterTemplates.at(2));
  // The request is cleared once it has been met.
  EXPECT_EQ(manager->mRequestedApprentice, nullptr);
  EXPECT_EQ(manager->mStoryState, 2);
}

TEST_F(StoryTest, AGreetedCandidateEntersByTheExitAndWalksToTheMaster) {
  // A path of 10 keeps the candidate far from the Master for this whole step.
  CGameCharacter* candidate = comeCandidate(9, 0, 10);
  ASSERT_NE(candidate, nullptr);
  std::string id = idText(candidate->mId);
  EXPECT_EQ(talk.talks, Lines{"1 " + id + " Greetings"});
  EXPECT_EQ(world.of("place"), Lines{"place " + id + " 40 EXIT"});
  EXPECT_EQ(ui.calls, (Lines{"locate 40 " + id, "locate 0 1"}));
  // It follows at once and again in the same step (state 2): still far.
  EXPECT_EQ(world.of("follow"), (Lines{"follow " + id + " 1", "follow " + id + " 1"}));
  EXPECT_EQ(manager->mStoryState, 2);
  // The question is put only when the candidate has come near, so no dialog is open yet.
  EXPECT_TRUE(ui.dialogs.empty());
}

TEST_F(StoryTest, ARejectedCandidateWalksToTheExitAndVanishesThereThenTheNextMayCome) {
  CGameCharacter* candidate = comeCandidate(9, 0, 10);
  ASSERT_NE(candidate, nullptr);
  CUniqueId id = candidate->mId;
  // A path of 3 is near enough for the question, and answer 1 is the second button, "Reject".
  world.paths = {3};
  ui.answers = {1};
  stepAtRound(10);
  EXPECT_EQ(ui.dialogs,
            Lines{"Kid|The Greatest One, please, teach me (Elf Scout) how to win the Tournament!|Accept/Reject"});
  EXPECT_EQ(world.calls.back(), "walk " + idText(id) + " EXIT");
  EXPECT_EQ(manager->mStoryState, 3);

  // Nothing happens in state 3 but the leaving, at the home's exit only.
  stepAtRound(19);
  // Leaving takes the right person and the right exit: the wrong exit and the Master himself are
  // both refused and leave the candidate in the game.
  EXPECT_FALSE(leaveByExit(*manager, id, "GATE"));
  EXPECT_FALSE(leaveByExit(*manager, master->mId, "EXIT"));
  EXPECT_EQ(manager->firstApprentice(), candidate);
  // The exit's name is compared without regard to case.
  EXPECT_TRUE(leaveByExit(*manager, id, "exit"));
  EXPECT_EQ(manager->firstApprentice(), nullptr);
  EXPECT_EQ(world.calls.back(), "delete " + idText(id));
  EXPECT_EQ(manager->mStoryState, 1);
  // A second leaving with the same id finds nobody and returns false.
  EXPECT_FALSE(leaveByExit(*manager, id, "EXIT"));

  // Back in state 1, the next round ending in 9 may bring a new candidate.
  EXPECT_NE(comeCandidate(29, 0, 10), nullptr);
}

TEST_F(StoryTest, ACandidateThatLeavesTheMastersAreaVanishesAtTheNextRound) {
  CGameCharacter* candidate = comeCandidate(9, 0, 10);
  ASSERT_NE(candidate, nullptr);
  // The candidate is moved to another area while still on the way. The step finds it outside the
  // Master's area and removes it without asking the player.
  candidate->setBattle(kAway);
  stepAtRound(10);
  EXPECT_EQ(manager->firstApprentice(), nullptr);
  EXPECT_EQ(manager->mStoryState, 1);
  EXPECT_TRUE(ui.dialogs.empty());
}

TEST_F(StoryTest, AnAcceptedCandidateJoinsTheMasterAndTheOpeningEndsWhenHeLeavesHome) {
  manager->mTutorialFlag = 1;
  // This first step gives the Master his group, which the accepted candidate joins later.
  stepAtRound(0);
  CGameCharacter* candidate = comeCandidate(9, 0, 10);
  ASSERT_NE(candidate, nullptr);
  std::string id = idText(candidate->mId);
  // With a path of 2 the candidate is near, and answer 0 is "Accept".
  world.paths = {2};
  ui.answers = {0};
  stepAtRound(10);
  EXPECT_EQ(candidate->mGroupId, master->mGroupId);
  // Joining brings the Master's home along with his group.
  EXPECT_EQ(candidate->mHomeId, kHome);
  EXPECT_EQ(manager->mStoryState, 4);
  EXPECT_STREQ(gameVariable("$app"), "1");
  EXPECT_EQ(talk.talks, (Lines{"1 1 -", "1 " + id + " Greetings", "1 " + id + " ChosenApp"}));

  // Time alone does not end the opening: the state stays 4 while the Master is at home.
  stepAtRound(11);
  EXPECT_EQ(manager->mStoryState, 4);
  master->setBattle(kAway);
  stepAtRound(12);
  EXPECT_EQ(manager->mStoryState, 5);
  EXPECT_EQ(talk.talks.back(), "1 1 -");
  // Exactly one talk is added at the end of the opening, making four with the three before.
  EXPECT_EQ(talk.talks.size(), 4u);
}

TEST_F(StoryTest, NoCandidateWithoutAnApprenticeTemplateOrAwayFromHome) {
  // The type is changed in the existing template, which leaves the game without any Apprentice to
  // pick. The roll itself would succeed.
  gCharacterTemplates.at(kid)->mCharacterType = ctNPC;
  manager->mStoryState = 1;
  script({0});
  stepAtRound(9);
  EXPECT_TRUE(world.of("create").empty());

  // The template is an Apprentice again, so now the Master's absence alone keeps candidates away.
  // The tutorial speaks instead.
  gCharacterTemplates.at(kid)->mCharacterType = ctApprentice;
  master->setBattle(kAway);
  manager->mTutorialFlag = 1;
  script({0});
  stepAtRound(19);
  EXPECT_TRUE(world.of("create").empty());
  EXPECT_EQ(talk.talks, Lines{"1 1 -"});
}

// ---- meetings ----

TEST_F(StoryTest, PasserGreetingGrowsWithCharismaForTheLevel) {
  // At level 1 the rows fit (Charisma - 20) / 4 + draw + 1, kept between 0 and 4. Charisma 16
  // gives -1 + 0 + 1 = 0, and 40 with draw 2 gives 5 + 2 + 1 = 8, cut to 4. Division toward zero
  // lets 17 count like 20.
  struct Case {
    int16_t charisma, level;
    int draw;
    const char* set;
  } cases[] = {
      {20, 1, 0, "Passer1"}, {20, 1, 1, "Passer2"}, {20, 1, 2, "Passer3"}, {0, 40, 0, "Passer0"},
      {0, 40, 2, "Passer0"}, {40, 1, 2, "Passer4"}, {17, 1, 0, "Passer1"}, {16, 1, 0, "Passer0"},  // (17 - 20) / 4 is 0
  };
  for (const Case& c : cases) {
    // Index 6 of the base stats is Charisma.
    master->mBaseStats[6] = c.charisma;
    master->mLevel = c.level;
    script({c.draw});
    EXPECT_STREQ(passerGreeting(*master), c.set) << c.charisma << " " << c.level << " " << c.draw;
  }
}

// The Master (level 1, Charisma 0) meets the character (5, 0) at the distance;
// the first draw is the meeting's 20 percent roll.
class MeetingTest : public StoryTest {
 protected:
  // Sets up one meeting and runs it. The member is listed at distance 0 along with the other
  // character. The draws are used in order, so a test must give them in the order of the rolls.
  CGameCharacter* meet(int32_t type, int32_t distance, std::initializer_list<int> draws, int16_t templateIndex = -1) {
    other = character(5, type, 1, "Other", templateIndex);
    world.nearby = {{master->mId, 0}, {other->mId, distance}};
    script(draws);
    meetNearbyCharacters(*manager, *master);
    return other;
  }
  // The World's lines after the nearby list.
  Lines afterList() const { return Lines(world.calls.begin() + 1, world.calls.end()); }
  // A template that attacks within the radius and the level difference.
  int16_t hostile(int16_t radius, int16_t levelDifference) {
    // Each call registers a further template and returns its index, which the caller may fill in
    // further, as the trader's test does.
    int16_t index = characterTemplate("Bandit", ctNPC);
    gCharacterTemplates.at(index)->mAttackRadius = radius;
    gCharacterTemplates.at(index)->mAttackLevelDifference = levelDifference;
    return index;
  }

  // Null until a test or meet() makes a character; afterwards the one made last.
  CGameCharacter* other = nullptr;
};

TEST_F(MeetingTest, ATravellerNearTheMasterSometimesStopsAndGreetsHim) {
  // The draws in order are the meeting roll, the 10 percent roll and the choice of greeting. In
  // the first row 0 and 9 both succeed. A pause of 10 still allows talking and grows by 25 to 35,
  // while 11 does not.
  struct Case {
    int32_t distance, pause;
    std::vector<int> draws;
    Lines world;
    Lines said;
    int32_t pauseAfter;
  } cases[] = {
      {2, 10, {0, 9, 1}, {"stop 5", "face 5 1"}, {"5: from Passer0 [Talk\nBye]"}, 35},
      {2, 0, {0, 10}, {}, {}, 0},   // the 10 percent roll fails
      {2, 11, {0, 0}, {}, {}, 11},  // still pausing: no roll
      {3, 0, {0, 0}, {}, {}, 0},    // too far to greet, and no hostile
  };
  for (const Case& c : cases) {
    world.calls.clear();
    ui.said.clear();
    other = character(5, ctTraveller, 1, "Walker");
    other->mTalkCooldown = c.pause;
    world.nearby = {{other->mId, c.distance}};
    host::scriptRandom(c.draws.data(), int(c.draws.size()));
    meetNearbyCharacters(*manager, *master);
    // The list is asked for around character 1 with a range of 10. This call is the first one
    // recorded, and afterList() skips it.
    EXPECT_EQ(world.calls.front(), "nearby 1 10");
    EXPECT_EQ(afterList(), c.world) << c.distance << " " << c.pause;
    EXPECT_EQ(ui.said, c.said) << c.distance << " " << c.pause;
    EXPECT_EQ(other->mTalkCooldown, c.pauseAfter);
    // The next row makes another character with the same id, so this one has to go first.
    manager->mCharacters.remove(other);
  }
}

TEST_F(MeetingTest, ATravellerMetByTheApprenticeOnlyFacesTheHostileTest) {
  CGameCharacter* apprentice = character(2, ctApprentice, 1, "Kid");
  other = character(5, ctTraveller, 1, "Walker");
  // At distance 1 the traveller would greet the Master. Its silence shows that the greeting is
  // meant for him alone.
  world.nearby = {{other->mId, 1}};
  script({0, 0, 0});
  meetNearbyCharacters(*manager, *apprentice);
  EXPECT_TRUE(ui.said.empty());
  EXPECT_TRUE(afterList().empty());
}

TEST_F(MeetingTest, ATraderNearbyOffersTradeThenFacesTheHostileTest) {
  int16_t trader = hostile(4, 0);
  // Store size and traded goods are set together to make the template a trader. The goods are a
  // single zeroed entry that agrees with the count.
  gCharacterTemplates.at(trader)->mStoreSize = 4;
  gCharacterTemplates.at(trader)->mTradeItemCount = 1;
  gCharacterTemplates.at(trader)->mTradeItems = static_cast<uint16_t*>(std::calloc(1, sizeof(uint16_t)));
  meet(ctNPC, 4, {0, 0}, trader);
  EXPECT_EQ(ui.said, Lines{"5: Wanna trade? [Trade\nTalk\nBye]"});
  // The offer sets the same kind of pause as a traveller's greeting.
  EXPECT_EQ(other->mTalkCooldown, 25);
  EXPECT_EQ(other->mOpponentId, master->mId);  // equal strength: it attacks as well

  // Farther than 4 cells it neither offers nor draws.
  ui.said.clear();
  manager->mCharacters.remove(other);
  // At 5 cells it is also outside its attack radius of 4.
  meet(ctNPC, 5, {0, 0}, trader);
  EXPECT_TRUE(ui.said.empty());
}

TEST_F(MeetingTest, AHostileCharacterAttacksAPartyNoStrongerThanItsLevelDifferenceAllows) {
  // The radius is inclusive: 5 cells away with a radius of 5 still attacks. One draw is enough,
  // since the attack makes no roll of its own.
  meet(ctNPC, 5, {0}, hostile(5, 0));
  EXPECT_EQ(other->mOpponentId, master->mId);
  EXPECT_EQ(master->mOpponentId, other->mId);
  CGameBattle* home = manager->findBattle(kHome, false);
  // The fight needs both groups in the battle of the area where they met, including that of the
  // character who stood alone before.
  EXPECT_EQ(manager->findBattleOfGroup(other->mGroupId), home);
  EXPECT_EQ(manager->findBattleOfGroup(master->mGroupId), home);
}

TEST_F(MeetingTest, AWeakerHostileFleesOnItsRollElseLeavesThePartyAlone) {
  // The Bandit has level 1 and an allowed difference of 1. Against level 10 the gap is 9, enough
  // for flight; against level 3 it is 2, too much for an attack yet too little for flight. The
  // flight roll succeeds below 30, so 29 flees and 30 does not.
  struct Case {
    int16_t myLevel;
    int32_t distance;
    std::vector<int> draws;
    bool grouped;
    Lines world;
  } cases[] = {
      {10, 5, {0, 29}, false, {"flee 5 1"}},
      {10, 5, {0, 30}, false, {}},  // the roll fails, and the party is too strong to attack
      {10, 6, {0, 0}, false, {}},   // too far to flee, no roll
      {10, 5, {0, 0}, true, {}},    // a follower does not flee alone
      {3, 5, {0, 0}, false, {}},    // 2 x 1 is not below 2: no flight, and 2 > 1: no attack
  };
  int16_t bandit = hostile(10, 1);
  for (const Case& c : cases) {
    world.calls.clear();
    master->mLevel = c.myLevel;
    other = character(5, ctNPC, 1, "Bandit", bandit);
    if (c.grouped) {
      CGameGroup* band = manager->mGroups.add(new CGameGroup(CUniqueId(70, 0)));
      // The Chief joins first, which makes the Bandit a follower in the group.
      band->addMember(character(6, ctNPC, 1, "Chief"), false);
      band->addMember(other, false);
    }
    world.nearby = {{other->mId, c.distance}};
    host::scriptRandom(c.draws.data(), int(c.draws.size()));
    meetNearbyCharacters(*manager, *master);
    EXPECT_EQ(afterList(), c.world) << c.myLevel << " " << c.distance;
    EXPECT_TRUE(other->mOpponentId.equalsInt(0));
    // The groups go before their members, so that no group is left holding a removed character.
    // The ids are free for the next row then.
    manager->mGroups.clear();
    manager->mCharacters.remove(other);
    if (CGameCharacter* chief = manager->findCharacter(CUniqueId(6, 0))) manager->mCharacters.remove(chief);
  }
}

TEST_F(MeetingTest, NobodyIsMetWithoutTheRollNorThoseOfTheOwnGroupMinionsOrOtherPlaces) {
  // Radius 10 and difference 50 make an attack certain at distance 1, so a missing attack is due
  // to the rule under test.
  int16_t bandit = hostile(10, 50);
  meet(ctNPC, 1, {20}, bandit);  // the meeting roll fails: not even a list
  // The calls are checked directly, because afterList() expects a first entry to skip.
  EXPECT_TRUE(world.calls.empty());
  manager->mCharacters.remove(other);

  // Each row changes one thing about an otherwise certain attack: a shared group, the Master as
  // owner, or another area.
  struct Case {
    const char* what;
    void (*arrange)(CGameCharacter& master, CGameCharacter& other);
  } cases[] = {
      {"own group", [](CGameCharacter& m, CGameCharacter& o) { o.mGroupId = m.mGroupId = CUniqueId(80, 0); }},
      {"minion", [](CGameCharacter& m, CGameCharacter& o) { o.mOwnerId = m.mId; }},
      {"elsewhere", [](CGameCharacter&, CGameCharacter& o) { o.mBattleId = CUniqueId(40, 2); }},
  };
  for (const Case& c : cases) {
    other = character(5, ctNPC, 1, "Bandit", bandit);
    c.arrange(*master, *other);
    world.nearby = {{other->mId, 1}, {master->mId, 0}};
    script({0});
    meetNearbyCharacters(*manager, *master);
    EXPECT_TRUE(other->mOpponentId.equalsInt(0)) << c.what;
    EXPECT_TRUE(master->mOpponentId.equalsInt(0)) << c.what;
    // The first row gave the Master a group id. It is reset so that the next row starts from a
    // Master without a group.
    master->mGroupId.initNull();
    manager->mCharacters.remove(other);
  }

  // The World lists the member itself too; a member with a hostile template does
  // not take itself on.
  CGameCharacter* follower = character(7, ctNPC, 1, "Follower", bandit);
  world.nearby = {{follower->mId, 0}};
  script({0});
  meetNearbyCharacters(*manager, *follower);
  EXPECT_TRUE(follower->mOpponentId.equalsInt(0));
}

// ---- the end ----

class WinTest : public StoryFixture {
 protected:
  // Splits the closing text into its lines for comparison. Anything but exactly one text gives an
  // empty list, which matches no row, so a missing or doubled closing fails the test.
  Lines closingLines() const {
    Lines lines;
    if (over.texts.size() != 1) return lines;
    std::string text = over.texts[0];
    // The text begins with "1 ", which is checked and then skipped by starting at position 2.
    EXPECT_EQ(text.compare(0, 2, "1 "), 0);
    size_t at = 2;
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(text.substr(at, end - at));
    // The last line has no line break after it and is added once the loop has run out.
    lines.push_back(text.substr(at));
    return lines;
  }
};

// The tabs in these texts are part of what is compared, so changing them here breaks the test as
// surely as changing a word.
constexpr const char* kCongratulation =
    "Congratulations! Your apprentice has won the Tournament, so \t\tyou have won the bet with your old Master.";
constexpr const char* kTeacher =
    "It was really great to teach your apprentice so good,\t\t\tbut this is the only thing about you, which the "
    "history will keep.\t\t\tYou'll be memorized just as a teacher, not a hero.";
constexpr const char* kGreatest =
    "You did the greatest deed, when you deactivated all the\t\t\t\tblack obelisks. Now people of all races are free "
    "to travel along the\t\t\t\tways of Veldmaris";
constexpr const char* kSome =
    "You deactivated some of black obelisks. It was not enough\t\t\t\tfor the heroic feat, but people are grateful "
    "to you.";
constexpr const char* kFew =
    "You didn't ignore needs of other people and take\t\t\t\tpart in deactivation of black obelisks.";
constexpr const char* kGoodUse =
    "You found a good use for Morvathel's power,\t\t\t\t\tbut this power has enslaved you.";
constexpr const char* kEnslaved = "Morvathel's power enslaved you, and you didn't\t\t\t\t\tuse it for right purposes.";
constexpr const char* kFree =
    "Fortunately, you found a way to overcome\t\t\t\t\tMorvathel's control, so your decisions are now free from his "
    "will.";
constexpr const char* kEssence =
    "You awoke Essence of Creation, and thus\t\t\t\tyour name will be in annals of Veldmaris forever.";
constexpr const char* kGod = "You feel that this power is slowly changing you\t\t\t\t\tinto god. What'll be then?..";
constexpr const char* kMorvathel = "Unfortunately, it was Morvathel who came into\t\t\t\t\tpossession of this power.";

TEST_F(WinTest, TheClosingTextTellsOfTheObelisksAndTheTopicsKnown) {
  // States other than 0 count as deactivated. One or two give kFew, three or four kSome, and five
  // kGreatest. Power under control is kEnslaved with one obelisk and kGoodUse from two. With none,
  // kTeacher appears unless the Essence was released. Control without "$GodCancel" turns kGod into
  // kMorvathel.
  struct Case {
    std::vector<int16_t> states;
    std::vector<const char*> topics;
    Lines lines;
  } cases[] = {
      {{1, 2, 1, 1, 3}, {}, {kCongratulation, kGreatest}},
      {{}, {"$EssenceRelease"}, {kCongratulation, kEssence, kGod}},
      {{0, 0}, {"Arena"}, {kCongratulation, kTeacher}},
      {{1, 1, 1, 0}, {"$GodControl", "$EssenceRelease"}, {kCongratulation, kGoodUse, kSome, kEssence, kMorvathel}},
      {{1}, {"$GodControl", "$GodCancel"}, {kCongratulation, kEnslaved, kFree, kFew}},
      {{1, 1, 1, 1}, {}, {kCongratulation, kSome}},
      {{1, 1},
       {"$GodControl", "$GodCancel", "$EssenceRelease"},
       {kCongratulation, kGoodUse, kFree, kFew, kEssence, kGod}},
      {{}, {"$GodControl"}, {kCongratulation, kTeacher}},
  };
  for (const Case& c : cases) {
    over.texts.clear();
    // The manager keeps its obelisks from one row to the next. Without the reset a row with fewer
    // obelisks would count those of an earlier one.
    for (int16_t i = 0; i < manager->mObeliskCount; ++i) manager->mObeliskValues[i] = 0;
    int n = 0;
    for (int16_t state : c.states) manager->setObeliskState(("Obelisk" + std::to_string(n++)).c_str(), state);
    // The knowledge list is global, so topics must be cleared before each row and once more after
    // the loop, or they would reach other tests.
    gKnowledge.clear();
    for (const char* topic : c.topics) gKnowledge.add(topic, CKnowledgeList::kTopic);
    winGame(*manager);
    // Sent, not posted: it has arrived before the bus delivers anything.
    EXPECT_EQ(closingLines(), c.lines) << c.states.size() << " obelisks, " << c.topics.size() << " topics";
  }
  gKnowledge.clear();
}

}  // namespace
