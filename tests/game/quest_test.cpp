/*
 * Tests how quests pick their area and target, which goal text they show, how time, kills,
 * purification and rewards move their state, and how the list is searched, saved and read back. A
 * test either lets CQuest::setup build a quest from scripted random draws or adds a ready one with
 * quest(), then drives it through checkTime, accomplish or the game's round step, kill and
 * purification calls. Results are read from the quest, the score board and the recorded dialog and
 * log lines. Areas, templates and quests sit in global lists, so they must be added before the
 * call that searches them.
 */
#include "game/quests.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/stream.h"
#include "game/game_progress.h"
#include "progress_fixture.h"
#include "rules/dialogs.h"
#include "rules/game_battle.h"
#include "rules/game_group.h"
#include "rules/game_hooks.h"
#include "rules/items.h"
#include "rules/save_data.h"

namespace {

// Game time counts milliseconds. Eleven days, the furthest deadline used here, are 950400000,
// still inside a signed 32-bit integer.
constexpr uint32_t kDay = 86400000;
constexpr uint32_t kHour = 3600000;

std::string bytesOf(CMemoryStream& stream) {
  // The size is passed because saved data holds zero bytes, at which a plain C string would end.
  return std::string(reinterpret_cast<const char*>(stream.data()), stream.getSize());
}

std::string savedList() {
  CMemoryStream out;
  EXPECT_TRUE(writeQuestList(out));
  return bytesOf(out);
}

bool readList(const std::string& bytes) {
  CMemoryStream in(bytes.data(), uint32_t(bytes.size()));
  return readQuestList(in);
}

class QuestTest : public ProgressFixture {
 protected:
  // Day 10 leaves room for deadlines on both sides of now. Giver and taker stand in Town, which
  // gives the giver text its (at Old Town) and the obelisk search its starting point.
  QuestTest() {
    manager->mGameTime = 10 * kDay;
    area(1, "Town", "Old Town");
    giver = character(50, ctNPC, 5, "Elder");
    giver->mBattleId = CUniqueId(1, 0);
    taker = character(51, ctMaster, 1, "Hero");
    taker->mBattleId = CUniqueId(1, 0);
  }

  // The areas a kill quest may pick for a taker of the level, over enough draws to
  // meet every candidate.
  std::set<std::string> killAreasFor(int16_t level) {
    std::set<std::string> seen;
    for (int draw = 0; draw < 4; ++draw) {
      script({draw});
      seen.insert(pickKillQuestArea(board, level - 1, level + 2));
    }
    // An empty name means no area fitted; it is dropped so that the set holds real aliases.
    seen.erase("");
    return seen;
  }

  CGameCharacter* giver = nullptr;
  CGameCharacter* taker = nullptr;
};

// ---- setup ----

TEST_F(QuestTest, KillQuestAreasFollowTheAverageLevelOfTheirCreaturesAndSkipVisitedOnes) {
  int16_t rat = characterTemplate(gCharacterTemplates, "Rat");
  creatures(descriptor("Cellar"), rat, 0, 1);   // average 0
  creatures(descriptor("Woods"), rat, 2, 5);    // average 3
  creatures(descriptor("Barrow"), rat, 2, 3);   // average 2, visited
  creatures(descriptor("Peaks"), rat, 8, 10);   // average 9
  creatures(descriptor("Pond"), rat, 1, 1, 0);  // no creature with a chance
  // The visited name is in lower case, yet it still rules out Barrow: aliases are compared without
  // regard to case.
  board->mVisited.push_back({CUniqueId(7, 0), "barrow"});

  // A level 1 taker has no lower bound: 0 is none.
  EXPECT_EQ(killAreasFor(1), (std::set<std::string>{"Cellar", "Woods"}));
  // Level 2 asks for averages from 1 to 4: Cellar's 0 is too low, and Barrow's 2 would fit but for
  // the visit. Level 8 asks for 7 to 10 and finds Peaks.
  EXPECT_EQ(killAreasFor(2), (std::set<std::string>{"Woods"}));
  EXPECT_EQ(killAreasFor(8), (std::set<std::string>{"Peaks"}));
}

TEST_F(QuestTest, KillQuestTakesItsTargetAndLevelsFromACreatureOfTheArea) {
  int16_t rat = characterTemplate(gCharacterTemplates, "Rat");
  int16_t bat = characterTemplate(gCharacterTemplates, "Bat");
  levelName(gCharacterTemplates.at(bat), 1, "Cave Bat");
  CAreaDesc* cellar = descriptor("Cellar");
  creatures(cellar, rat, 1, 2);
  creatures(cellar, bat, 1, 3);
  area(2, "Cellar", "Damp Cellar");

  CQuest quest;
  // Cellar is the one area to draw, so the 0 picks it and the 1 picks the second creature group,
  // the Bat.
  script({0, 1});
  ASSERT_TRUE(quest.setup(giver->mId, board, *taker, CQuest::qtKill));
  EXPECT_EQ(quest.mTarget, "Bat");
  EXPECT_EQ(quest.mMinimumLevel, 1);
  EXPECT_EQ(quest.mMaximumLevel, 3);
  EXPECT_EQ(quest.mArea, "Cellar");
  EXPECT_EQ(quest.mHasArea, 1);
  EXPECT_EQ(quest.mDeadline, int32_t(11 * kDay));
  EXPECT_EQ(quest.mState, CQuest::qsActive);
  EXPECT_EQ(quest.mGiverText, "Elder (at Old Town)");
  EXPECT_STREQ(quest.goalText(), "Kill a #000077Cave Bat## situated in #770044Damp Cellar##");

  CQuest none;
  // No area has a container here, so a fetch quest finds no item and setup returns false.
  EXPECT_FALSE(none.setup(giver->mId, board, *taker, CQuest::qtFetch));
}

TEST_F(QuestTest, FindAndBringQuestNeverTargetsAVisitedArea) {
  int16_t sword = itemTemplate("Sword", itWeapon, "Old Sword");
  int16_t shield = itemTemplate("Shield", itArmour);
  int16_t scroll = itemTemplate("Scroll", itScroll);
  // Three areas with one item each, of which one can serve: Vault is visited, and the scroll in
  // Library is not an item such a quest asks for.
  fixedItem(descriptor("Vault"), shield);
  fixedItem(descriptor("Armoury"), sword);
  fixedItem(descriptor("Library"), scroll);
  board->mVisited.push_back({CUniqueId(8, 0), "Vault"});
  area(3, "Armoury", "Town Armoury");

  for (int draw = 0; draw < 3; ++draw) {
    CQuest quest;
    script({draw, 0});
    ASSERT_TRUE(quest.setup(giver->mId, board, *taker, CQuest::qtFetch));
    EXPECT_EQ(quest.mArea, "Armoury");
    EXPECT_EQ(quest.mTarget, "Sword");
    EXPECT_TRUE(quest.mReturnTo.equals(giver->mId));
    EXPECT_EQ(quest.mReturnToName, "Elder (at Old Town)");
    EXPECT_EQ(quest.mDeadline, int32_t(11 * kDay));
    EXPECT_STREQ(quest.goalText(),
                 "Find and bring me #000077Old Sword##. Probably, it can be found somewhere in #770044Town Armoury##");
  }
}

TEST_F(QuestTest, ObeliskQuestTakesTheNearestWaitingAreaFirstOfEquals) {
  struct Shrine {
    const char* alias;
    int16_t x, y;
    bool walks, startsWalking, purified;
  };
  // The coordinates are offsets from Town. Still has no walking group, Walking starts out walking
  // and Purified is already done, so these nearer ones drop out. EqualA and EqualB are both 10 and
  // 20 steps away and the earlier wins; Far is 50 and 50.
  const Shrine shrines[] = {
      {"Far", 50, 50, true, false, false},    {"Purified", 3, 3, true, false, true},
      {"Walking", 1, 1, true, true, false},   {"Still", 1, 0, false, false, false},
      {"EqualA", 20, 10, true, false, false}, {"EqualB", 10, 20, true, false, false},
  };
  uint32_t n = 10;
  for (const Shrine& s : shrines) {
    CAreaDesc* d = descriptor(s.alias);
    if (s.walks) walking(d);
    d->startWalk = s.startsWalking;
    area(n, s.alias, s.alias, int16_t(s.x + 5), int16_t(s.y + 5));
    if (s.purified) board->addPurified(CUniqueId(n, 0));
    ++n;
  }
  atlas.areas[1].x = 5;
  atlas.areas[1].y = 5;

  CQuest quest;
  ASSERT_TRUE(quest.setup(giver->mId, board, *taker, CQuest::qtObelisk));
  EXPECT_EQ(quest.mArea, "EqualA");
  EXPECT_EQ(quest.mHasArea, 1);
  EXPECT_EQ(quest.mDeadline, 0);
  EXPECT_STREQ(quest.goalText(),
               "You should activate obelisk being situated in #000077EqualA##. Be ready to encounter some enemies.");
}

// ---- texts ----

TEST_F(QuestTest, GoalTextsNameTheirTargetAndArea) {
  itemTemplate("Amulet", itBasic, "Blue Amulet");
  itemTemplate("Ring", itBasic);
  int16_t wolf = characterTemplate(gCharacterTemplates, "Wolf");
  levelName(gCharacterTemplates.at(wolf), 5, "Grey Wolf");
  area(2, "Crypt", "Dark Crypt");
  struct Case {
    int32_t type;
    const char* target;
    const char* area;
    int16_t minimumLevel;
    const char* text;
  };
  // The level name entered for level 5 also serves 6. Titles and display names are used where they
  // exist, and the alias stands in for the rest, as with Nowhere and Ring.
  const Case cases[] = {
      {CQuest::qtKill, "Wolf", "Crypt", 6, "Kill a #000077Grey Wolf## situated in #770044Dark Crypt##"},
      // No level entry for the level, or no template: the target text names it.
      {CQuest::qtKill, "Wolf", "Crypt", 4, "Kill a #000077Wolf## situated in #770044Dark Crypt##"},
      {CQuest::qtKill, "Yeti", "Nowhere", 1, "Kill a #000077Yeti## situated in #770044Nowhere##"},
      {CQuest::qtFind, "Amulet", "Crypt", 0,
       "Find and bring me #000077Blue Amulet##. Probably, it can be found somewhere in #770044Dark Crypt##"},
      {CQuest::qtFind, "Ring", "", 0, "You should find #000077Ring##, which location is unknown."},
      {CQuest::qtFetch, "Lost", "", 0, "You should find #000077Lost##, which location is unknown."},
      {CQuest::qtOther, "Wolf", "Crypt", 0, ""},
  };
  for (const Case& c : cases) {
    CQuest* q = quest(c.type, CQuest::qsActive, c.area);
    q->mTarget = c.target;
    q->mMinimumLevel = c.minimumLevel;
    EXPECT_STREQ(q->goalText(), c.text) << c.type << " " << c.target;
  }
}

// ---- time ----

TEST_F(QuestTest, TimeChecksMoveQuestsOnWhenTheirDeadlinePasses) {
  const int32_t now = int32_t(10 * kDay);
  struct Case {
    int32_t type, state, deadline;
    bool result;
    int32_t stateAfter, deadlineAfter;
    const char* message;
  };
  // A passed deadline moves an active quest to failed with a new deadline a day from now, and an
  // offered or rejected one to gone with its deadline kept; the rejected one goes silently. A
  // deadline equal to now has not passed, and a done quest without one is given now.
  const Case cases[] = {
      {CQuest::qtKill, CQuest::qsActive, 0, true, CQuest::qsActive, 0, nullptr},
      {CQuest::qtKill, CQuest::qsActive, now + 1, true, CQuest::qsActive, now + 1, nullptr},
      {CQuest::qtObelisk, CQuest::qsActive, now - 1, false, CQuest::qsFailed, now + int32_t(kDay),
       "Quest is failed by time:\n\n"
       "You should activate obelisk being situated in #000077Crypt##. Be ready to encounter some enemies."},
      {CQuest::qtObelisk, CQuest::qsOffered, now - 1, false, CQuest::qsGone, now - 1,
       "Quest is no more available:\n\n"
       "You should activate obelisk being situated in #000077Crypt##. Be ready to encounter some enemies."},
      {CQuest::qtKill, CQuest::qsRejected, now - 1, false, CQuest::qsGone, now - 1, nullptr},
      {CQuest::qtKill, CQuest::qsRewarded, now, true, CQuest::qsRewarded, now, nullptr},
      {CQuest::qtOther, CQuest::qsDone, 0, true, CQuest::qsDone, now, nullptr},
  };
  for (const Case& c : cases) {
    ui.dialogs.clear();
    CQuest* q = quest(c.type, c.state, "Crypt");
    q->mDeadline = c.deadline;
    EXPECT_EQ(q->checkTime(), c.result) << c.state;
    EXPECT_EQ(q->mState, c.stateAfter) << c.state;
    EXPECT_EQ(q->mDeadline, c.deadlineAfter) << c.state;
    EXPECT_EQ(ui.dialogs.size(), c.message ? 1u : 0u) << c.state;
    if (c.message) EXPECT_EQ(shown("Giver", c.message), 1u) << c.state;
  }
  // The offered and the rejected quest ran out too, but neither was under way, so just the active
  // one counts as failed.
  EXPECT_EQ(board->mFailedQuests, 1);
}

// ---- reward ----

TEST_F(QuestTest, RewardedQuestLeavesTheListFourHoursLaterThroughHistory) {
  CQuest* q = quest(CQuest::qtKill, CQuest::qsDone);
  q->mGems = 5;
  q->accomplish(*taker);
  EXPECT_EQ(shown("Giver", "Congratulations! The quest is accomplished."), 1u);
  EXPECT_EQ(shown("Hero", "Gained 5 gems"), 1u);
  EXPECT_EQ(taker->mGems, 5);
  EXPECT_EQ(q->mState, CQuest::qsRewarded);
  EXPECT_EQ(board->mAccomplishedQuests, 1);
  EXPECT_EQ(board->mQuestGems, 5);

  uint32_t rewarded = manager->mGameTime;
  // At exactly four hours the deadline is reached but not passed, so the quest stays. The step
  // 8000 milliseconds later takes it off the list.
  manager->roundStep(rewarded + 4 * kHour);
  ASSERT_EQ(gQuests.getCount(), 1);
  manager->roundStep(rewarded + 4 * kHour + 8000);
  EXPECT_EQ(gQuests.getCount(), 0);
  EXPECT_EQ(logged("quest is in history"), 1u);
}

TEST_F(QuestTest, RewardsGiveTheItemAndSetTheGiversVariable) {
  itemTemplate("Sword", itWeapon, "Old Sword");
  // The reward writes its variable into the giver's dialog state, which the loop empties for each
  // case.
  giver->mDialogState = new CDialogState;
  taker->mLevel = 4;
  int32_t gold = taker->mGold;
  struct Case {
    const char* assignments;
    const char* name;
    const char* value;
  };
  // Leading # signs are skipped, the name runs to the next # and the rest is the value: #Door#a#b
  // gives Door the value a#b. Bell has no value and ### no name, so nothing is set.
  const Case cases[] = {
      {"##Gate#open", "Gate", "open"},
      {"#Door#a#b", "Door", "a#b"},
      {"Bell", nullptr, nullptr},
      {"###", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    giver->mDialogState->mGlobals.clear();
    CQuest* q = quest(CQuest::qtFind, CQuest::qsActive);
    q->mGiver = giver->mId;
    q->mAssignments = c.assignments;
    q->mRewardItem = "Sword";
    q->accomplish(*taker);
    const CDialogVariableList& globals = giver->mDialogState->mGlobals;
    if (!c.name) {
      EXPECT_EQ(globals.getCount(), 0) << c.assignments;
      continue;
    }
    ASSERT_EQ(globals.getCount(), 1) << c.assignments;
    EXPECT_STREQ(globals.find(c.name)->mValue.text(), c.value) << c.assignments;
  }
  // The reward item is made at the taker's level, which the quest keeps.
  ASSERT_NE(taker->mInventory, nullptr);
  ASSERT_EQ(taker->mInventory->getCount(), 4);
  EXPECT_EQ(taker->mInventory->at(0)->mLevel, 4);
  EXPECT_EQ(gQuests.at(0)->mRewardItemLevel, 4);
  EXPECT_EQ(shown("Old Sword", "Item is gained"), 4u);
  EXPECT_STREQ(gQuests.at(0)->rewardItemName(), "Old Sword");
  // A found item counts as a quest and a found item; no money, no money message.
  EXPECT_EQ(board->mFoundItems, 4);
  EXPECT_EQ(board->mAccomplishedQuests, 4);
  EXPECT_EQ(taker->mGold, gold);
  EXPECT_EQ(shown("Hero", "Gained "), 0u);
}

TEST_F(QuestTest, OnlyActiveOrDoneQuestsCanBeAccomplished) {
  int32_t gold = taker->mGold;
  for (int32_t state : {CQuest::qsOffered, CQuest::qsFailed, CQuest::qsRejected, CQuest::qsRewarded}) {
    ui.dialogs.clear();
    CQuest* q = quest(CQuest::qtKill, state);
    // The deadline is a day ahead, so the refusal comes from the state and not from time. The 100
    // gold would show up in the purse if anything were paid.
    q->mDeadline = int32_t(11 * kDay);
    q->mGold = 100;
    q->accomplish(*taker);
    EXPECT_EQ(q->mState, state);
    EXPECT_EQ(ui.dialogs, std::vector<std::string>{"Giver|Quest cannot be accomplished.|OK"});
  }
  EXPECT_EQ(taker->mGold, gold);
  EXPECT_EQ(board->mAccomplishedQuests, 0);
}

// ---- lookups ----

TEST_F(QuestTest, MatchingComparesTypeAreaTargetAndItem) {
  CQuest* q = quest(CQuest::qtKill, CQuest::qsActive, "Cellar");
  q->mTarget = "Rat";
  q->mTargetItem = CUniqueId(5, 0);
  struct Case {
    int32_t type;
    const char* name;
    CUniqueId id;
    const char* area;
    bool matches;
  };
  // A null name together with a null id leaves target and item out of the comparison. A null area
  // does not match a quest that has one, and names and areas must agree in case.
  const Case cases[] = {
      {CQuest::qtKill, "Rat", CUniqueId(5, 0), "Cellar", true},
      {CQuest::qtKill, nullptr, CUniqueId(), "Cellar", true},
      {CQuest::qtFetch, "Rat", CUniqueId(5, 0), "Cellar", false},
      {CQuest::qtKill, "Rat", CUniqueId(5, 0), "cellar", false},
      {CQuest::qtKill, "Rat", CUniqueId(5, 0), nullptr, false},
      {CQuest::qtKill, "rat", CUniqueId(5, 0), "Cellar", false},
      {CQuest::qtKill, "Rat", CUniqueId(6, 0), "Cellar", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(q->matches(c.type, c.name, c.id, c.area), c.matches) << (c.name ? c.name : "(null)") << " " << c.type;
  // mArea still says Cellar, but with the flag off the area is not compared.
  q->mHasArea = 0;
  EXPECT_TRUE(q->matches(CQuest::qtKill, "Rat", CUniqueId(5, 0), "Elsewhere"));
}

TEST_F(QuestTest, ListLookupsFindTheirQuest) {
  int16_t elder = characterTemplate(gCharacterTemplates, "ElderTpl");
  CGameCharacter* other = character(52, ctNPC, 3, "Other", elder);
  itemTemplate("Amulet", itBasic);

  CQuest* rewarded = quest(CQuest::qtFetch, CQuest::qsRewarded, "Crypt");
  rewarded->mReturnTo = giver->mId;
  CQuest* byName = quest(CQuest::qtFetch, CQuest::qsActive);
  // Without a return id the character to go back to is found by template alias, here in another
  // case: eldertpl against ElderTpl.
  byName->mReturnToName = "eldertpl";
  CQuest* find = quest(CQuest::qtFind, CQuest::qsActive, "Crypt");
  find->mTarget = "Amulet";
  find->mGiver = other->mId;

  EXPECT_EQ(findQuestToReturn(*giver, false), nullptr);
  EXPECT_EQ(findQuestToReturn(*giver, true), rewarded);
  EXPECT_EQ(findQuestToReturn(*other, false), byName);
  EXPECT_EQ(findQuestByGiver(other->mId), find);
  EXPECT_EQ(countQuestsInState(CQuest::qsActive), 2);
  // Without a type the first quest of the list in that area is returned, even a rewarded one; the
  // type leads on to the third.
  EXPECT_EQ(findQuestByArea("CRYPT"), rewarded);
  EXPECT_EQ(findQuestByArea("crypt", CQuest::qtFind), find);

  // A scripted item quest wants its item once, in its area.
  CGameProgress& progress = manager->progress();
  EXPECT_EQ(progress.questCount(), 3);
  EXPECT_EQ(progress.activeQuestCount(), 2);
  // Index 2 is the find quest. Its Amulet is wanted in the Crypt until setQuestItem gives it an
  // id, after which no second one is asked for.
  EXPECT_EQ(progress.questItemWanted(2, "crypt"), gItemTemplates.at(0));
  EXPECT_EQ(progress.questItemWanted(2, "Town"), nullptr);
  progress.setQuestItem(2, CUniqueId(70, 0));
  EXPECT_EQ(progress.questItemWanted(2, "Crypt"), nullptr);
}

TEST_F(QuestTest, KillingTheTargetFinishesTheKillQuest) {
  int16_t rat = characterTemplate(gCharacterTemplates, "Rat");
  area(2, "Cellar", "Damp Cellar");
  // The taker is put in Cellar, so that the kill happens in the area the quest names.
  taker->mBattleId = CUniqueId(2, 0);
  CGameGroup party(CUniqueId(60, 0));
  party.addMember(taker, false);
  CQuest* q = quest(CQuest::qtKill, CQuest::qsActive, "Cellar");
  q->mTarget = "Rat";
  q->mDeadline = int32_t(11 * kDay);

  CGameCharacter* victim = character(61, ctNPC, 1, "Rat", rat);
  party.rewardKill(*victim);
  EXPECT_EQ(q->mState, CQuest::qsDone);
  EXPECT_EQ(shown("Quest", "You've killed the target character. Now you just need to return for reward."), 1u);
  // The quest is done by now, so a second victim of the kind brings no second message.
  party.rewardKill(*victim);
  EXPECT_EQ(shown("Quest", "You've killed the target character. Now you just need to return for reward."), 1u);
}

TEST_F(QuestTest, PurificationDoesTheObeliskQuestOfTheArea) {
  area(2, "Crypt", "Dark Crypt", 30, 40);
  area(3, "Home", "Home", 0, 0);
  auto* record = new CGameBattle(CUniqueId(2, 0));
  manager->mBattles.add(record);
  CQuest* kill = quest(CQuest::qtKill, CQuest::qsActive, "Crypt");
  CQuest* obelisk = quest(CQuest::qtObelisk, CQuest::qsActive, "Crypt");

  int32_t distance = 0;
  CRulesGameHooks* hooks = rulesGameHooks();
  ASSERT_TRUE(hooks->purifyQuestArea(CUniqueId(2, 0), CUniqueId(3, 0), &distance));
  // 30 across plus 40 down from Home: the steps are added, not the straight line of 50.
  EXPECT_EQ(distance, 70);
  EXPECT_EQ(obelisk->mState, CQuest::qsDone);
  EXPECT_EQ(kill->mState, CQuest::qsActive);
  EXPECT_EQ(record->mWalkingEnabled, 1);
  ASSERT_EQ(board->mPurified.size(), 1u);
  EXPECT_TRUE(board->mPurified[0].equals(CUniqueId(2, 0)));
  EXPECT_FALSE(hooks->purifyQuestArea(CUniqueId(3, 0), CUniqueId(3, 0), &distance));
}

// ---- save ----

class QuestSaveTest : public QuestTest {
 protected:
  // The two records fill different fields with distinct values, negative gold included, so a field
  // read from the wrong place would show.
  void twoQuests() {
    CQuest* a = quest(CQuest::qtKill, CQuest::qsOffered, "Cellar");
    a->mDeadline = 123456;
    a->mTarget = "Rat";
    a->mMinimumLevel = 2;
    a->mMaximumLevel = 4;
    a->mGiver = CUniqueId(7, 8);
    a->mTaker = CUniqueId(9, 10);
    a->mGems = 5;
    CQuest* b = quest(CQuest::qtFind, CQuest::qsDone, "");
    b->mTargetItem = CUniqueId(11, 12);
    b->mReturnTo = CUniqueId(13, 14);
    b->mReturnToName = "Elder (at Old Town)";
    b->mGold = -3;
    b->mRewardItem = "Sword";
    b->mRewardItemLevel = 6;
    b->mAssignments = "##Gate#open";
  }
};

TEST_F(QuestSaveTest, TwoQuestsRoundTripByteForByte) {
  twoQuests();
  std::string saved = savedList();
  gQuests.clear();
  ASSERT_TRUE(readList(saved));
  ASSERT_EQ(gQuests.getCount(), 2);
  EXPECT_EQ(gQuests.at(0)->mTarget, "Rat");
  EXPECT_EQ(gQuests.at(1)->mAssignments, "##Gate#open");
  EXPECT_EQ(savedList(), saved);
}

TEST_F(QuestSaveTest, VersionOneRecordsReadWithoutRewardItemAndAssignments) {
  CMemoryStream out;
  // A version 1 list is the tag, an int16 version and an int32 count, then the records. The order
  // of the writes below is the format itself, so none may be moved.
  writeSaveData("QLST", 1, 4, out);
  writeSaveInt16(1, out);
  writeSaveInt32(1, out);
  writeSaveData("QST", 1, 3, out);
  writeSaveInt32(500, out);
  writeCountedString("Rat", out);
  for (int i = 0; i < 2; ++i) writeSaveInt32(0, out);
  writeSaveInt16(1, out);
  writeSaveInt16(3, out);
  writeCountedString("Cellar", out);
  writeSaveData("\x01", 1, 1, out);
  for (int i = 0; i < 4; ++i) writeSaveInt32(i + 1, out);
  writeCountedString("Elder", out);
  for (int i = 0; i < 2; ++i) writeSaveInt32(0, out);
  writeCountedString(nullptr, out);
  for (int32_t value : {0, 4, 0, 3}) writeSaveInt32(value, out);

  ASSERT_TRUE(readList(bytesOf(out)));
  ASSERT_EQ(gQuests.getCount(), 1);
  const CQuest& q = *gQuests.at(0);
  EXPECT_EQ(q.mDeadline, 500);
  EXPECT_EQ(q.mArea, "Cellar");
  EXPECT_EQ(q.mMaximumLevel, 3);
  EXPECT_TRUE(q.mTaker.equals(CUniqueId(3, 4)));
  EXPECT_EQ(q.mGiverText, "Elder");
  EXPECT_EQ(q.mState, CQuest::qsDone);
  EXPECT_EQ(q.mGems, 3);
  // Version 1 ends before these fields, so they take their defaults; -1 stands for no level.
  EXPECT_EQ(q.mRewardItem, "");
  EXPECT_EQ(q.mRewardItemLevel, -1);
  EXPECT_EQ(q.mAssignments, "");
}

TEST_F(QuestSaveTest, DamagedChunksAreRefusedWholeWithOneLine) {
  twoQuests();
  const std::string good = savedList();
  // Overwrites bytes in place, so the length stays and just the named field is damaged.
  auto with = [&](size_t at, const std::string& bytes) {
    std::string damaged = good;
    damaged.replace(at, bytes.size(), bytes);
    return damaged;
  };
  // The first record starts at 10; its target's length at 17.
  const struct {
    // Offset 4 is the version after the four-letter tag, 6 the count after its two bytes, 10 the
    // first record after the count's four. Three letters of tag and four bytes of deadline lead to
    // 17.
    const char* what;
    // The strings with zero bytes are given a length, since a literal alone would stop at the
    // first zero.
    std::string bytes;
  } cases[] = {
      {"chunk tag", with(0, "QLSX")},
      {"record tag", with(10, "QSX")},
      {"second record tag", with(good.find("QST", 11), "XST")},
      {"version 0", with(4, std::string("\0\0", 2))},
      {"version 4", with(4, std::string("\4\0", 2))},
      {"negative count", with(6, "\xff\xff\xff\xff")},
      {"count past the bytes", with(6, std::string("\x03\0\0\0", 4))},
      {"length past the bytes", with(17, "\xf0\x7f")},
      {"negative length", with(17, "\xff\xff")},
      {"short", good.substr(0, good.size() - 1)},
  };
  gQuests.clear();
  // A quest already in the list shows that a refused read changes nothing: the same pointer must
  // still be there, even when the damage sits in the second record and the first reads well.
  CQuest* kept = quest(CQuest::qtOther, CQuest::qsActive);
  for (const auto& c : cases) {
    ui.log.clear();
    EXPECT_FALSE(readList(c.bytes)) << c.what;
    EXPECT_EQ(ui.log, std::vector<std::string>{"Error in quest save"}) << c.what;
    ASSERT_EQ(gQuests.getCount(), 1) << c.what;
    EXPECT_EQ(gQuests.at(0), kept);
  }
}

}  // namespace
