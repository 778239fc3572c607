// Quests handed in and offered, scripted quests, rumours, places and the walking
// talk, over the progress fixture's atlas and journal with the UI answering from
// its script.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/dialog_commands.h"
#include "game/game_vocabulary.h"
#include "game/knowledge.h"
#include "game/quest_talk.h"
#include "game/rumours.h"
#include "progress_fixture.h"
#include "rules/dialogs.h"
#include "rules/game_group.h"
#include "rules/items.h"

namespace {

using Lines = std::vector<std::string>;
// Ten days in milliseconds, 864000000, which leaves the deadlines added to it well inside a signed
// 32-bit integer.
constexpr uint32_t kT = 10 * 86400000u;

// Answers a set's name for a random string of it.
class EchoVocabulary : public CGameVocabulary {
 public:
  void loadRandomStrings(const char*) override {}
  void loadFeatures(const char*) override {}
  const char* pickRandomString(const char* setName) override { return setName; }
};

class QuestTalkTest : public ProgressFixture {
 protected:
  // Everyone starts in Town at (5, 5). Hill lies one row above and Cellar four rows below, since y
  // grows to the south. The Hero and the Pupil share a party and the Elder stays outside it.
  QuestTalkTest() {
    manager->mGameTime = kT;
    area(1, "Town", "Old Town", 5, 5);
    area(2, "Cellar", "Damp Cellar", 5, 9);
    area(3, "Hill", "Hill Top", 5, 4);
    elder = character(50, ctNPC, 5, "Elder");
    hero = character(51, ctMaster, 1, "Hero");
    pupil = character(52, ctApprentice, 1, "Pupil");
    for (CGameCharacter* c : {elder, hero, pupil}) c->mBattleId = CUniqueId(1, 0);
    auto* party = new CGameGroup(CUniqueId(60, 0));
    party->addMember(hero, false);
    party->addMember(pupil, false);
    manager->mGroups.add(party);
    amulet = itemTemplate("Amulet", 0);
    // The Master's warning that the game has no home.
    ui.dialogs.clear();
  }
  // A test may install a vocabulary that lives in its own body; the global pointer must not carry
  // it into the next test.
  ~QuestTalkTest() override { setGameVocabulary(nullptr); }

  CGameItem* amuletItem(uint32_t n, CGameCharacter* holder) {
    CUniqueId id(n, 0);
    auto* made = new CGameItem(&id);
    made->setName("Amulet");
    made->mTemplate = amulet;
    manager->mItems.add(made);
    EXPECT_TRUE(holder->pickItem(made, false));
    return made;
  }
  // A find quest the Elder takes back.
  CQuest* findQuest(const char* areaAlias, const CUniqueId& item) {
    CQuest* q = quest(CQuest::qtFind, CQuest::qsActive, areaAlias);
    q->mTarget = "Amulet";
    q->mTargetItem = item;
    q->mReturnTo = elder->mId;
    return q;
  }
  // A creature area for new kill quests.
  void killArea() {
    // A new kill quest needs an area with creatures. Levels 1 to 2 suit the level 1 Hero, and
    // without this descriptor there would be no candidate.
    int16_t rat = characterTemplate(gCharacterTemplates, "Rat");
    creatures(descriptor("Cellar"), rat, 1, 2);
  }
  void run(const char* token, CGameCharacter* listener) {
    CDialogCommandContext context{*manager, hero, listener, nullptr, conversation, token, "?"};
    runTalkCommand(context);
  }

  CGameCharacter* elder = nullptr;
  CGameCharacter* hero = nullptr;
  CGameCharacter* pupil = nullptr;
  int16_t amulet = -1;
  CConversation conversation;
};

// ---- hand-in ----

TEST_F(QuestTalkTest, AFindQuestWithoutAreaTakesAnyItemOfItsTargetAndOneWithAnAreaOnlyItsOwn) {
  struct Case {
    const char* area;
    bool itsOwn;
    bool handed;
  };
  uint32_t n = 100;
  // Without an area, quest item 999 does not matter and any Amulet is handed over. With Cellar,
  // 999 keeps item 102 in the Hero's bag, and the last case passes because the quest names the
  // very id of item 103.
  for (Case c : {Case{"", false, true}, Case{"Cellar", false, false}, Case{"Cellar", true, true}}) {
    gQuests.clear();
    ui.dialogs.clear();
    CGameItem* held = amuletItem(++n, hero);
    CQuest* q = findQuest(c.area, c.itsOwn ? held->mId : CUniqueId(999, 0));
    handInQuest(*manager, *hero, *elder);
    EXPECT_EQ(elder->findInInventory(held->mId) != nullptr, c.handed) << c.area << c.itsOwn;
    EXPECT_EQ(q->mState, c.handed ? CQuest::qsRewarded : CQuest::qsActive);
    if (c.handed) EXPECT_EQ(ui.dialogs.front(), "Elder|You have found Amulet! Now, give it to me, please.|OK");
    else EXPECT_EQ(ui.dialogs, Lines{});
  }
}

TEST_F(QuestTalkTest, TheApprenticesItemCanBeHandedInByTheMasterAndAnOutsidersCannot) {
  CGameCharacter* outsider = character(53, ctNPC, 1, "Tramp");
  // The quest names the held item's own id in both passes, so being in the Hero's party is what
  // differs. The Tramp's amulet stays where it is.
  for (CGameCharacter* holder : {outsider, pupil}) {
    gQuests.clear();
    CGameItem* held = amuletItem(holder == pupil ? 101 : 102, holder);
    findQuest("Cellar", held->mId);
    handInQuest(*manager, *hero, *elder);
    EXPECT_EQ(elder->findInInventory(held->mId) != nullptr, holder == pupil) << holder->mName;
    EXPECT_EQ(holder->findInInventory(held->mId) != nullptr, holder != pupil);
  }
}

TEST_F(QuestTalkTest, APaidFindQuestAsksAndAnItemKeptGetsTheAdvice) {
  CGameItem* held = amuletItem(101, hero);
  // The item's own worth makes the Elder offer to buy it, and the 2 gems of the quest add the
  // second sum to the question. Answer 1 is No.
  held->mGold = 30;
  CQuest* q = findQuest("", CUniqueId());
  q->mGems = 2;
  hero->mGold = hero->mGems = 0;
  ui.answers = {1};
  handInQuest(*manager, *hero, *elder);
  ASSERT_EQ(ui.dialogs.size(), 2u);
  EXPECT_EQ(ui.dialogs[0].rfind("Elder|You have found Amulet! I'll buy it for ", 0), 0u) << ui.dialogs[0];
  EXPECT_NE(ui.dialogs[0].find(" in addition to "), std::string::npos);
  EXPECT_NE(ui.dialogs[0].find(" for accomplishing the quest. Do you agree?|Yes/No"), std::string::npos);
  EXPECT_EQ(ui.dialogs[1], "Elder|If you don't want to give me this item, you should cancel the quest.|OK");
  EXPECT_NE(hero->findInInventory(held->mId), nullptr);
  EXPECT_EQ(hero->mGold, 0);
}

// ---- offers ----

TEST_F(QuestTalkTest, ThinkingTwiceKeepsTheFirstSixHoursAndEasyCountsFromTheOffer) {
  killArea();
  // Option 4 of Easy/Normal/Difficult/Reject/Let me think postpones the decision and leaves the
  // quest on offer for six hours, 21600000 milliseconds.
  ui.answers = {4};
  run("@Quest(monster)", elder);
  ASSERT_EQ(gQuests.getCount(), 1);
  CQuest* q = gQuests.at(0);
  EXPECT_EQ(q->mType, CQuest::qtKill);
  ASSERT_FALSE(ui.dialogs.empty());
  const std::string& offered = ui.dialogs.back();
  EXPECT_EQ(offered.rfind("Quest|I have a quest for you:\n", 0), 0u) << offered;
  EXPECT_NE(offered.find("|Easy (2 Days, 3 Gems)/Normal (20 Hours, 5 Gems)/Difficult (6 Hours, 8 Gems)/Reject/Let "
                         "me think"),
            std::string::npos);
  EXPECT_EQ(q->mState, CQuest::qsOffered);
  EXPECT_EQ(q->mDeadline, int32_t(kT + 21600000));

  // An hour later the same quest is offered again, and thinking once more does not push the
  // deadline to seven hours.
  manager->mGameTime = kT + 3600000;
  ui.answers = {4};
  run("@Quest(monster)", elder);
  EXPECT_EQ(q->mState, CQuest::qsOffered);
  EXPECT_EQ(q->mDeadline, int32_t(kT + 21600000));

  manager->mGameTime = kT + 7200000;
  ui.answers = {0};
  run("@Quest(monster)", elder);
  EXPECT_EQ(q->mState, CQuest::qsActive);
  // Easy gives two days, 172800000 milliseconds, from this third talk and not from the first: kT +
  // 2 hours + 2 days.
  EXPECT_EQ(q->mDeadline, int32_t(kT + 7200000 + 172800000));
  EXPECT_EQ(q->mGems, 3);
}

TEST_F(QuestTalkTest, AnOfferClosedWithoutAChoiceLeavesTheQuestToFailAtTheNextCheck) {
  killArea();
  // No answer is scripted, so the offer closes without a choice. The quest turns active with the
  // present moment as its deadline, and one millisecond later that has passed.
  run("@Quest(monster)", elder);
  ASSERT_EQ(gQuests.getCount(), 1);
  CQuest* q = gQuests.at(0);
  EXPECT_EQ(q->mState, CQuest::qsActive);
  EXPECT_EQ(q->mDeadline, int32_t(kT));
  manager->mGameTime = kT + 1;
  EXPECT_FALSE(q->checkTime());
  EXPECT_EQ(q->mState, CQuest::qsFailed);
}

TEST_F(QuestTalkTest, ScriptedQuestsRunTheirDaysAsAFraction) {
  struct Case {
    const char* token;
    int32_t ahead;
    uint8_t hasArea;
  };
  // The arguments are kind, days, area, target, reward item, its level and assignments. Half a day
  // is 0.5 x 86400000 = 43200000; the word null means no area.
  for (Case c : {Case{"@ExtQuest(item,0.5,null,Amulet,Ring,3,#met#1)", 43200000, 0},
                 Case{"@ExtQuest(item,2,Cellar,Amulet,Ring,3,#met#1)", 172800000, 1}}) {
    gQuests.clear();
    ui.dialogs.clear();
    run(c.token, elder);
    ASSERT_EQ(gQuests.getCount(), 1) << c.token;
    const CQuest* q = gQuests.at(0);
    EXPECT_EQ(q->mDeadline, int32_t(kT) + c.ahead);
    EXPECT_EQ(q->mType, CQuest::qtFind);
    EXPECT_EQ(q->mHasArea, c.hasArea);
    EXPECT_EQ(q->mTarget, "Amulet");
    EXPECT_EQ(q->mRewardItem, "Ring");
    EXPECT_EQ(q->mRewardItemLevel, 3);
    EXPECT_EQ(q->mAssignments, "#met#1");
    EXPECT_EQ(q->mGiverText, "Elder (at Old Town)");
    EXPECT_TRUE(q->mReturnTo.equals(elder->mId));
    EXPECT_EQ(ui.dialogs, Lines{"Info|Quest is added|OK"});
  }
  // Too few arguments add nothing.
  gQuests.clear();
  run("@ExtQuest(item,2,Cellar)", elder);
  EXPECT_EQ(gQuests.getCount(), 0);
}

// ---- rumours and places ----

TEST_F(QuestTalkTest, ARumourIsHeardOnceAndAnOldOneOnlyAfterAYes) {
  auto* wolves = new CRumour;
  wolves->mAlias = strdup("wolves");
  wolves->mName = strdup("Wolves");
  wolves->mText = strdup("Wolves are near");
  gRumours.add(wolves);
  run("@Rumors", elder);
  EXPECT_EQ(atlas.journal, Lines{"Rumor|Wolves|Wolves are near"});
  EXPECT_EQ(ui.dialogs, Lines{"Elder|Wolves are near|OK"});
  EXPECT_GE(manager->rumourHeardHour("wolves"), 0);

  // The one rumour there is has been heard, so each pass asks first. Option 1 is No and ends the
  // talk; option 0 tells the old one again.
  for (int32_t answer : {1, 0}) {
    ui.dialogs.clear();
    ui.answers = {answer};
    run("@Rumors", elder);
    Lines expected{"Elder|I don't know any new rumors. Do you want to hear an old one?|Yes/No"};
    if (answer == 0) expected.push_back("Elder|Wolves are near|OK");
    EXPECT_EQ(ui.dialogs, expected);
  }
}

TEST_F(QuestTalkTest, DirectionsFollowTheMapAndAPlaceOneStepNorthIsNorth) {
  struct Case {
    int32_t x2, y2;
    const char* direction;
  };
  // y grows southwards, so (5, 4) is north of (5, 5). A small sideways offset is dropped: (6, 9)
  // is 1 across and 4 down, still South, while 3 and 3 make South-East.
  for (Case c : {Case{5, 4, "#006666North##"}, Case{5, 6, "#006600South##"}, Case{4, 5, "#660066West##"},
                 Case{6, 5, "#664400East##"}, Case{8, 8, "#336600South-East##"}, Case{8, 2, "#666633North-East##"},
                 Case{2, 2, "#663366North-West##"}, Case{2, 8, "#336633South-West##"},
                 Case{6, 9, "#006600South##"}, Case{1, 6, "#660066West##"}})
    EXPECT_STREQ(mapDirection(5, 5, c.x2, c.y2), c.direction) << c.x2 << "," << c.y2;

  // The quest's area and a known place are offered; the vocabulary has no "DirKnow"
  // format with two texts, so the fixed one takes its place.
  quest(CQuest::qtKill, CQuest::qsActive, "Cellar");
  gKnowledge.add("Hill", CKnowledgeList::kLocation);
  // Places are listed by title, the quest's area before the known one. Option 1 is Hill Top, at
  // (5, 4) against the talk's (5, 5).
  ui.answers = {1};
  run("@Locations", elder);
  EXPECT_EQ(ui.dialogs, (Lines{"Elder|What area are you interested in?|Damp Cellar/Hill Top/Nothing",
                               "Location|Hill Top #006666North##|OK"}));
}

TEST_F(QuestTalkTest, ADirectionFormatIsUsedOnlyWithExactlyTwoTexts) {
  struct Case {
    const char* format;
    const char* text;
  };
  // The escaped %% is plain text and not a conversion. With two strings supplied, %d, a third %s
  // or %n would make printf-style formatting misread its arguments, so such formats, like the null
  // one, give way to the fixed text.
  for (Case c : {Case{"%s lies %s", "Hill lies North"}, Case{"%s: 100%% %s", "Hill: 100% North"},
                 Case{"%s is %d away", "Hill North"}, Case{"%s", "Hill North"}, Case{"%s %s %s", "Hill North"},
                 Case{"%s %n %s", "Hill North"}, Case{"%s %s%", "Hill North"}, Case{nullptr, "Hill North"}})
    EXPECT_EQ(formatDirection(c.format, "Hill", "North"), c.text) << (c.format ? c.format : "(null)");
}

// ---- walking talk ----

TEST_F(QuestTalkTest, WithEveryCategoryAtZeroOneIsAlwaysTakenButForThePlainGreeting) {
  struct Case {
    std::vector<int> draws;
    int32_t index;
  };
  const std::vector<int32_t> zeros{0, 0, 0};
  // A first draw of 7 or 14 gives the plain greeting, index -1, and 1 lets the choice go on. Then
  // the categories get a draw in turn and 0 takes one: {1, 1, 0} passes category 0 and takes 1.
  // The last is taken even on a 5.
  for (const Case& c : {Case{{1, 0}, 0}, Case{{1, 1, 0}, 1}, Case{{1, 1, 1, 5}, 2}, Case{{7}, -1}, Case{{14}, -1}}) {
    host::scriptRandom(c.draws.data(), int(c.draws.size()));
    EXPECT_EQ(pickTalkCategoryFrom(zeros, 10).index, c.index) << c.draws.size();
  }
  int one = 1;
  host::scriptRandom(&one, 1);
  EXPECT_EQ(pickTalkCategoryFrom({}, 10).index, -1);
}

TEST_F(QuestTalkTest, WhenTheExpectedScoreIsMinusTenOnlyCategoriesAtZeroCanBeTaken) {
  // Level 0: expected = (4 x (-26 / 2)) / 5 = -10.
  const std::vector<int32_t> scores{0, -26};
  // The 1 gets past the greeting and the second draw is for category 0. If that is passed over,
  // category 1 at -26 is not taken instead, and -1 comes back.
  for (int second : {1, 0}) {
    int draws[] = {1, second};
    host::scriptRandom(draws, 2);
    CTalkCategory taken = pickTalkCategoryFrom(scores, 0);
    EXPECT_EQ(taken.index, second == 0 ? 0 : -1);
    EXPECT_EQ(taken.deviation, 0);
  }
}

TEST_F(QuestTalkTest, TheWalkingTalkNamesTheCategoryAndRewardsAPlayerAhead) {
  EchoVocabulary vocabulary;
  setGameVocabulary(&vocabulary);
  auto* killer = new CRubric;
  killer->mAlias = strdup("Killer");
  gRubrics.add(killer);
  // 100 points against an expected 81 at level 1: well ahead.
  board->mKillPoints = 3000;
  manager->mGameTime = 3 * 86400000u;
  hero->mExperience = 0;
  // The 1 avoids the plain greeting and the 0 takes Killer. The echoed name Killer2 then shows
  // which of the rubric's string sets was asked for.
  int draws[] = {1, 0};
  host::scriptRandom(draws, 2);
  char* text = walkingTalkText(*manager);
  EXPECT_STREQ(text, "Killer2\nWhat do you want to ask about?");
  // The text is a malloc'd buffer that the caller has to free.
  std::free(text);
  EXPECT_EQ(hero->mExperience, 5);
}

}  // namespace
