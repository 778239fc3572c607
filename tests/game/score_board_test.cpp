/*
 * Tests the score board: the score, rank and detail text of each category, the recording of
 * trades, kills, visits and homes, the saved chunk, and the difficulty records. Most tests feed
 * the fixture's board through its record calls or set its fields directly, then compare scores,
 * texts or saved bytes. The rubrics come from a text file that the fixture must hold before
 * start() reads it, and their order there gives the category numbers. The board, rubrics,
 * difficulties and progress are reached through globals and the manager, so a test that swaps one
 * of them puts it back or stops using the old one.
 */
#include "game/score_board.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "core/stream.h"
#include "rules/items.h"
#include "rules/races_classes.h"
#include "rules/save_data.h"
#include "rules/skills.h"
#include "score_fixture.h"

namespace {

// Killer alone has ranks, starting at scores 0, 100 and 300. Poet has an alias with no score
// formula and no AdditInfo, which gives the tests a category without figures.
const char* const kRanks =
    "#RUBRIC Alias Killer Name Killer~ AdditInfo %d kills, %d each, best %s (level %d)~"
    " Rank Novice~ 0 0 Rank Old butcher~ 1 100 Rank Legend~ 2 300 #END\n"
    "#RUBRIC Alias Artefacter Name Trader~ AdditInfo %d sold for %d: best %s at %d gold %d gems~ #END\n"
    "#RUBRIC Alias Explorer Name Explorer~ AdditInfo %d areas, farthest %s~ #END\n"
    "#RUBRIC Alias Worker Name Worker~ AdditInfo %d %d %d %d %d %d %d~ #END\n"
    "#RUBRIC Alias Hero Name Hero~ AdditInfo %d/%d/%d/%d~ #END\n"
    "#RUBRIC Alias Landlord Name Landlord~ AdditInfo %d trophies, %d pets, %d gold~ #END\n"
    "#RUBRIC Alias Sensei Name Sensei~ AdditInfo %d won, days %d to %d~ #END\n"
    "#RUBRIC Alias Poet Name Poet~ #END\n";
// These are indexes into gRubrics, so their order must follow the records in kRanks. kPoet is the
// last, which makes kPoet + 1 a category past the end.
enum { kKiller, kArtefacter, kExplorer, kWorker, kHero, kLandlord, kSensei, kPoet };

// The text from categoryDetails belongs to the caller and is released with free. A null result
// becomes "(null)" so that tests can compare it like any other text.
std::string details(CScoreBoard& board, int32_t category) {
  char* text = board.categoryDetails(category);
  std::string s = text ? text : "(null)";
  std::free(text);
  return s;
}

// The size is passed explicitly because the chunk holds zero bytes, at which a plain C string
// would end.
std::string bytesOf(CMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.data()), stream.getSize());
}

// Comparing the written bytes checks the saved state in one step, without listing its fields.
std::string saved(const CScoreBoard& board) {
  CMemoryStream out;
  EXPECT_TRUE(board.write(out));
  return bytesOf(out);
}

class ScoreBoardTest : public ScoreFixture {
 protected:
  // The ranks file has to be in place before start(), which loads the game data.
  ScoreBoardTest() {
    ui.files["char/ranks.dsc"] = kRanks;
    start();
  }
  // The item goes into the manager's list under the id (n, 0), where code that holds just the id
  // can find it.
  CGameItem* item(uint32_t n, int32_t gold, int32_t gems, const char* name) {
    CUniqueId id(n, 0);
    auto* i = new CGameItem(&id);
    i->mGold = gold;
    i->mGems = gems;
    i->setName(name);
    manager->mItems.add(i);
    return i;
  }
};

// Each row sets the inputs of one category on a new board. In the row with 30 quests done, one gem
// counts as 100 gold, which gives 1 * 3.0 = 3, and two found items add 20, so the score is 23.
TEST_F(ScoreBoardTest, CategoryScoresFollowTheirFormulas) {
  struct Case {
    const char* what;
    int32_t category;
    std::function<void(CScoreBoard&, TournamentProgress&)> setUp;
    int32_t score;
  };
  const Case cases[] = {
      {"290 kill points", kKiller, [](CScoreBoard& b, TournamentProgress&) { b.mKillPoints = 290; }, 9},
      {"sales of 500", kArtefacter, [](CScoreBoard& b, TournamentProgress&) { b.mSalesValue = 500; }, 2},
      {"40 points, 400 far", kExplorer,
       [](CScoreBoard& b, TournamentProgress&) {
         b.mExplorerPoints = 40;
         b.mFarthestDistance = 400;
       },
       12},
      {"3 done, 3 failed", kWorker,
       [](CScoreBoard& b, TournamentProgress&) {
         b.mAccomplishedQuests = 3;
         b.mFailedQuests = 3;
         b.mQuestGold = 500;
         b.mStoryPoints = 7;
       },
       13},
      // f = 4 / 6 is raised to 0.8: 1000 gold give 8, not 6.
      {"none done, 6 failed", kWorker,
       [](CScoreBoard& b, TournamentProgress&) {
         b.mFailedQuests = 6;
         b.mQuestGold = 1000;
       },
       8},
      // f stops at 3.0; found items count 10 each; a gem is worth 100 gold.
      {"30 done", kWorker,
       [](CScoreBoard& b, TournamentProgress&) {
         b.mAccomplishedQuests = 30;
         b.mQuestGems = 1;
         b.mFoundItems = 2;
       },
       23},
      {"no round won", kSensei,
       [](CScoreBoard& b, TournamentProgress& p) {
         p.scheduledDay = b.dayDelay() + 4;
         p.earliestDay = 6;
       },
       0},
      {"two rounds won", kSensei,
       [](CScoreBoard& b, TournamentProgress& p) {
         p.roundsWon = 2;
         p.scheduledDay = b.dayDelay() + 4;
         p.earliestDay = 6;
       },
       40},
      // x = 10: 20 - trunc(-0.08 * 10 * 85) = 20 + 68.
      {"one round, ten days late", kSensei,
       [](CScoreBoard& b, TournamentProgress& p) {
         p.roundsWon = 1;
         p.scheduledDay = b.dayDelay() + 8;
       },
       88},
      {"an unknown alias", kPoet, [](CScoreBoard& b, TournamentProgress&) { b.mKillPoints = 3000; }, 0},
      {"past the rubrics", kPoet + 1, [](CScoreBoard&, TournamentProgress&) {}, 0},
  };
  // A new board and progress for each row keep the values of one row out of the next.
  for (const Case& c : cases) {
    CScoreBoard fresh("Normal");
    TournamentProgress p;
    manager->setProgress(&p);
    c.setUp(fresh, p);
    EXPECT_EQ(fresh.categoryScore(c.category), c.score) << c.what;
  }
  // The manager still points at the last row's local progress, which is gone by now, so the
  // fixture's own is put back before anything follows that pointer.
  manager->setProgress(&progress);
}

TEST_F(ScoreBoardTest, RanksHoldFromTheirThresholds) {
  const CRubric& killer = *gRubrics.at(kKiller);
  // The first entry names std::pair to fix the element type, and the bare braces after it convert
  // to that. A threshold belongs to its own rank: 99 is still rank 0 and 100 is rank 1. A score
  // below the first threshold gives -1.
  for (auto [score, rank] : {std::pair{99, 0}, {100, 1}, {299, 1}, {1000, 2}, {-5, -1}})
    EXPECT_EQ(killer.rankIndex(score), rank) << score;
  board->mKillPoints = 3000;
  EXPECT_EQ(board->rankIndex(kKiller), 1);
  EXPECT_STREQ(board->rankTitle(kKiller), "Old butcher");
  // Negative kill points give a negative score, below Novice's threshold of 0, so there is no rank
  // and the title is "Unknown". A category past the rubrics gets the same title.
  board->mKillPoints = -100;
  EXPECT_STREQ(board->rankTitle(kKiller), "Unknown");
  EXPECT_STREQ(board->rankTitle(kPoet + 1), "Unknown");
}

// Selling an item that was bought earns nothing and takes its id off mBought, so a second sale of
// the same item does count. The flag of recordTrade is true for a purchase and false for a sale.
TEST_F(ScoreBoardTest, SalesOfBoughtItemsAndKillsCount) {
  CGameItem* bought = item(1, 80, 0, "Hat");
  CGameItem* other = item(2, 120, 0, "Boot");
  CGameItem* gem = item(3, 5, 2, "Ruby");
  board->recordTrade(*bought, true);
  board->recordTrade(*other, true);
  board->recordTrade(*bought, false);
  EXPECT_EQ(board->mSales, 0);
  ASSERT_EQ(board->mBought.size(), 1u);
  EXPECT_TRUE(board->mBought[0].equals(other->mId));
  board->recordTrade(*bought, false);
  board->recordTrade(*gem, false);
  EXPECT_EQ(board->mSales, 2);
  // The Hat counts 80 and the Ruby 5 gold plus 2 gems at 100 each, 205. The average in the text is
  // 285 / 2, cut to 142.
  EXPECT_EQ(board->mSalesValue, 80 + 205);
  EXPECT_EQ(board->mBestSaleName, "Ruby");
  EXPECT_EQ(details(*board, kArtefacter), "2 sold for 142: best Ruby at 5 gold 2 gems");

  CGameCharacter* wolf = character(20, ctNPC);
  wolf->setName("Wolf");
  wolf->mLevel = 4;
  CGameCharacter* rat = character(21, ctNPC);
  rat->setName("Rat");
  // Through the game's progress, as the kills reach it.
  manager->progress().recordKill(*wolf, 30, 10, 2);
  // The average comes from the second arguments, (30 + 10) / 2 = 20, and the kill points from the
  // third, 10 + 15 = 25. The Wolf stays the best kill although the Rat brought more points.
  manager->progress().recordKill(*rat, 10, 15, 0);
  EXPECT_EQ(board->mKills, 2);
  EXPECT_EQ(board->mKillPoints, 25);
  EXPECT_EQ(board->mBestKillValue, 20);
  EXPECT_EQ(details(*board, kKiller), "2 kills, 20 each, best Wolf (level 4)");

  CUniqueId runeId(4, 0);
  auto* rune = new CRuneItem(&runeId);
  rune->mGold = 1000;
  manager->mItems.add(rune);
  // The Boot adds its 120, the rune adds nothing in spite of its 1000 gold, and taking the Ruby
  // away subtracts 205, which leaves -85.
  board->recordHomeItem(*other, true);
  board->recordHomeItem(*rune, true);
  board->recordHomeItem(*gem, false);
  EXPECT_EQ(board->mLandlordValue, 120 - 205);
}

TEST_F(ScoreBoardTest, AVisitCountsOnceAndMeasuresFromHome) {
  auto* desc = new CAreaDesc;
  std::strcpy(desc->alias, "Ridge");
  desc->addScore = 3;
  gAreaDescriptors.add(desc);
  // The first two numbers of an area are its size and the last two its position. Ridge has 40 * 25
  // / 100 = 10 points for size, and its AddScore of 3 brings 12 more.
  atlas.areas = {{50, {20, 30, 10, 10}}, {51, {40, 25, 13, 14}}};
  CGameBattle* home = area(50, "Home");
  CGameBattle* ridge = area(51, "Ridge");
  CGameCharacter* master = character(1, ctMaster);
  master->mHomeId = home->mAreaId;

  board->recordVisit(*ridge, *master);
  // Home still unknown: size and AddScore, no distance.
  EXPECT_EQ(board->mExplorerPoints, 10 + 12);
  EXPECT_EQ(board->mFarthestDistance, 0);
  // Visiting the home stores its position for later distances but adds no points.
  board->recordVisit(*home, *master);
  EXPECT_EQ(board->mHomeX, 10);
  EXPECT_EQ(board->mHomeY, 10);
  EXPECT_EQ(board->mExplorerPoints, 22);
  // Two visits are on record here, yet the text is still the empty one, as no distance has been
  // measured.
  EXPECT_EQ(details(*board, kExplorer), "You havn't visited any areas.");

  // This area shares the name Ridge but has its own id, so it counts as a new visit. Its size
  // gives 10 * 10 / 100 = 1 point.
  CGameBattle* again = area(52, "Ridge");
  atlas.areas[52] = {10, 10, 13, 14};
  board->recordVisit(*again, *master);
  EXPECT_EQ(board->mExplorerPoints, 22 + 1 + 12);
  // The distance is kept squared: from (10, 10) to (13, 14) it is 3 * 3 + 4 * 4 = 25.
  EXPECT_EQ(board->mFarthestDistance, 25);
  EXPECT_EQ(board->mFarthestName, "Ridge");
  std::string before = saved(*board);
  board->recordVisit(*again, *master);
  EXPECT_EQ(saved(*board), before);
  // The name lookup ignores case.
  EXPECT_TRUE(board->isVisited("RIDGE"));
  EXPECT_FALSE(board->isVisited("Elsewhere"));
  EXPECT_EQ(details(*board, kExplorer), "3 areas, farthest Ridge");
}

// The conversions must match the category's figures in type and order, though a format may stop
// early, as "%d kills" does. A wrong type, a fifth conversion, %n, a field width or a lone percent
// sign rejects the whole format, and the text for no kills appears although one is recorded.
TEST_F(ScoreBoardTest, DetailsUseAdditInfoOnlyWhenItsConversionsMatch) {
  struct Case {
    const char* info;
    const char* text;
  };
  // Killer's figures: kills, average, best name, best level.
  const Case cases[] = {
      {"%d of %d, %s %d%%", "1 of 8, Wolf 3%"},
      {"%d kills", "1 kills"},
      {"%s kills", "You haven't killed any monsters."},
      {"%d %d %d", "You haven't killed any monsters."},
      {"%d %d %s %d %d", "You haven't killed any monsters."},
      {"%n%d", "You haven't killed any monsters."},
      {"%5d", "You haven't killed any monsters."},
      {"100%", "You haven't killed any monsters."},
  };
  CGameCharacter* wolf = character(20, ctNPC);
  wolf->setName("Wolf");
  wolf->mLevel = 3;
  board->recordKill(*wolf, 8, 30, 1);
  CRubric& killer = *gRubrics.at(kKiller);
  for (const Case& c : cases) {
    std::free(killer.mAdditInfo);
    // The rubric gets a heap copy because the next pass frees this pointer again.
    killer.mAdditInfo = duplicateString(c.info);
    EXPECT_EQ(details(*board, kKiller), c.text) << c.info;
  }
  std::free(gRubrics.at(kHero)->mAdditInfo);
  gRubrics.at(kHero)->mAdditInfo = duplicateString("%s");
  // Hero's figures are numbers, so "%s" is refused, and with no fallback text the result is null.
  // Poet has no AdditInfo at all and also gives null.
  EXPECT_EQ(details(*board, kHero), "(null)");
  EXPECT_EQ(details(*board, kPoet), "(null)");
}

TEST_F(ScoreBoardTest, EmptyCategoriesAndUndefinedCasesHaveTheirSafeAnswers) {
  EXPECT_EQ(details(*board, kKiller), "You haven't killed any monsters.");
  EXPECT_EQ(details(*board, kArtefacter), "You havn't sold any items.");
  EXPECT_EQ(details(*board, kWorker), "You havn't accomplished any quests.");
  EXPECT_EQ(details(*board, kSensei), "0 won, days 1 to 1");

  // Every accomplished quest was a found-item quest: n is 0 and so is the average.
  board->recordFoundItem(true);
  board->recordQuest(0, 4, true);
  board->mFoundItems = 2;
  EXPECT_EQ(details(*board, kWorker), "0 2 2 0 0 0 0");
  // Two active quests raise the first, fifth and sixth figures from 0 to 2 and leave the others
  // alone.
  progress.activeQuests = 2;
  EXPECT_EQ(details(*board, kWorker), "2 2 2 0 2 2 0");

  // No remembered Master: the landlord score is its first term and there is no home.
  board->mLandlordValue = 260;
  // The first term is the value divided by 50 and cut: 260 / 50 gives 5.
  EXPECT_EQ(board->categoryScore(kLandlord), 5);
  EXPECT_EQ(details(*board, kLandlord), "You have no home.");

  // A class without skills has no skill part in the Hero score.
  gClasses.add(new CClassDefinition);
  CGameCharacter* master = character(1, ctMaster);
  board->noteCharacter(*master);
  // Lowering the remembered stat sum makes the Master look 9 points better than when first noted.
  // The first 3 do not count, so the score is 6 * 5 / 6 = 5.
  board->mMasterStats -= 9;
  EXPECT_EQ(board->categoryScore(kHero), (9 - 3) * 5 / 6);
  EXPECT_EQ(details(*board, kHero), "5/0/0/0");
  // The class list is global, so the bare class is removed before another test can see it.
  gClasses.clear();
}

// The score needs a remembered Master whose mHomeId leads to the area. The first term is 100 / 50
// = 2, and the last is the cup's 100 gold and 1 gem, 200 / 25 = 8, for a total of 60.
TEST_F(ScoreBoardTest, TheLandlordCountsTheHomeAndItsTrophies) {
  auto* desc = new CAreaDesc;
  std::strcpy(desc->alias, "Cottage");
  desc->trophyCapacity = 4;
  desc->petCapacity = 1;
  gAreaDescriptors.add(desc);
  CGameBattle* home = area(50, "Cottage");
  CGameItem* cup = item(9, 100, 1, "Cup");
  home->mTrophies[3] = cup->mId;
  // This slot lies past the capacity of 4 and its id belongs to no item in the manager's list.
  home->mTrophies[4] = CUniqueId(99, 0);
  CGameCharacter* master = character(1, ctMaster);
  master->mHomeId = home->mAreaId;
  board->noteCharacter(*master);
  board->mLandlordValue = 100;
  EXPECT_EQ(board->categoryScore(kLandlord), 2 + 25 * 2 + 200 / 25);
  EXPECT_EQ(details(*board, kLandlord), "4 trophies, 1 pets, 100 gold");
}

// The second Master is offered first, while the play mode is 0, and must leave no trace. Once the
// mode is 1 the first one offered is kept, and a later Master does not replace it.
TEST_F(ScoreBoardTest, OnlyTheFirstMasterAndApprenticeInPlayAreRemembered) {
  CGameCharacter* first = character(1, ctMaster);
  CGameCharacter* second = character(2, ctMaster);
  game->mPlayMode = 0;
  manager->progress().noteCharacter(*second);
  EXPECT_TRUE(board->mMaster.equalsInt(0));
  game->mPlayMode = 1;
  manager->progress().noteCharacter(*first);
  manager->progress().noteCharacter(*second);
  EXPECT_TRUE(board->mMaster.equals(first->mId));
  EXPECT_EQ(board->mMasterStats, first->statSum(true));
  // The Hero score remembers the Apprentice it finds.
  CGameCharacter* apprentice = character(3, ctApprentice);
  // Asking for the score writes to the board: mApprentice is filled in here without a
  // noteCharacter call.
  board->categoryScore(kHero);
  EXPECT_TRUE(board->mApprentice.equals(apprentice->mId));
}

// ---- the score chunk ----

TEST_F(ScoreBoardTest, TheScoreChunkRoundTripsByteForByte) {
  board->mDifficulty = 1;
  board->mKills = 3;
  board->mBestKillName = "Wolf";
  board->mBestSaleGems = 4;
  board->mBought = {CUniqueId(5, 6)};
  board->mVisited = {{CUniqueId(7, 8), "Ridge"}, {CUniqueId(9, 1), ""}};
  board->mQuestGold = 11;
  board->mFoundItems = 12;
  board->mStoryPoints = 13;
  board->mMaster = CUniqueId(14, 15);
  board->mLandlordValue = -16;
  board->mPurified = {CUniqueId(17, 18), CUniqueId(19, 20)};
  std::string bytes = saved(*board);
  // The chunk opens with a three-byte tag and the version, 5, as a little-endian int32.
  EXPECT_EQ(bytes.substr(0, 7), std::string("SCR\x05\0\0\0", 7));
  CMemoryStream in(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()));
  CScoreBoard back("Normal");
  ASSERT_TRUE(back.read(in));
  EXPECT_EQ(bytesLeft(in), 0u);
  EXPECT_EQ(saved(back), bytes);
  EXPECT_EQ(back.mVisited[0].name, "Ridge");
}

// The chunk of a board with only a kill and a visit, written as a version-2 file
// had it: two dropped int32 in place of the quest fields, no found items, story
// points or purified areas.
std::string versionTwoChunk() {
  // The order of the writes is the file layout and must not change. The 77 and 88 are the two
  // dropped values, and the last 5 is the landlord value.
  CMemoryStream out;
  writeSaveData("SCR", 1, 3, out);
  writeSaveInt32(2, out);
  writeSaveInt16(0, out);
  for (int32_t v : {1, 30, 8, 35}) writeSaveInt32(v, out);
  writeSaveInt16(3, out);
  writeCountedString("Wolf", out);
  for (int32_t v : {0, 0, 0, 0}) writeSaveInt32(v, out);
  writeCountedString(nullptr, out);
  writeSaveInt16(0, out);
  for (int32_t v : {-1000, -1000, 6, 0}) writeSaveInt32(v, out);
  writeCountedString(nullptr, out);
  writeSaveInt16(1, out);
  for (int32_t v : {7, 8}) writeSaveInt32(v, out);
  writeCountedString("Ridge", out);
  for (int32_t v : {77, 88}) writeSaveInt32(v, out);
  for (int32_t v : {0, 0, 0, 0, 1, 2, 3, 4, 5}) writeSaveInt32(v, out);
  return bytesOf(out);
}

TEST_F(ScoreBoardTest, OlderChunksReadWithTheirMissingFieldsAtZero) {
  std::string bytes = versionTwoChunk();
  CMemoryStream in(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()));
  // The chunk carries no story points, so the read leaves this 9 as it was. The quest gold and
  // gems must come out as 0, not as the dropped 77 and 88.
  board->mStoryPoints = 9;
  ASSERT_TRUE(board->read(in));
  EXPECT_EQ(bytesLeft(in), 0u);
  EXPECT_EQ(board->mKillPoints, 30);
  EXPECT_EQ(board->mBestKillName, "Wolf");
  EXPECT_EQ(board->mQuestGold, 0);
  EXPECT_EQ(board->mQuestGems, 0);
  EXPECT_EQ(board->mFailedQuests, 0);
  EXPECT_EQ(board->mAccomplishedQuests, 0);
  EXPECT_EQ(board->mStoryPoints, 9);
  EXPECT_EQ(board->mLandlordValue, 5);
  EXPECT_TRUE(board->isVisited("Ridge"));
  EXPECT_TRUE(board->mPurified.empty());
}

// A refused read must leave the board as it was. The chunk that lacks just its final byte is the
// strictest case, since nearly all of its fields have been read by the time it fails.
TEST_F(ScoreBoardTest, ADamagedChunkIsRefusedWithItsLineAndChangesNothing) {
  board->mKills = 4;
  std::string good = saved(*board);
  std::string before = good;
  // Overwrites two bytes in a copy of the good chunk, low byte first as in the file.
  auto withInt16At = [&](size_t at, int16_t v) {
    std::string s = good;
    s[at] = char(v & 0xFF);
    s[at + 1] = char((v >> 8) & 0xFF);
    return s;
  };
  // Offsets: the best kill name's length follows tag, version, difficulty, four
  // int32 and the level.
  const size_t killName = 3 + 4 + 2 + 16 + 2;
  // The offset is 27 for the name length and 47 for the count of bought items. The second holds
  // only while both names are empty, as on this board, because a name's characters would push the
  // count further on.
  const size_t bought = killName + 2 + 16 + 2;
  const std::string cases[] = {
      "SCX" + good.substr(3),
      good.substr(0, 3) + std::string("\x06\0\0\0", 4) + good.substr(7),
      withInt16At(killName, -1),
      withInt16At(killName, 30000),
      withInt16At(bought, -2),
      withInt16At(bought, 4000),
      good.substr(0, good.size() - 1),
      good.substr(0, 10),
  };
  for (const std::string& bad : cases) {
    // The log is emptied for each case so that the count of one error line belongs to this read.
    ui.log.clear();
    CMemoryStream in(reinterpret_cast<const uint8_t*>(bad.data()), uint32_t(bad.size()));
    EXPECT_FALSE(board->read(in));
    EXPECT_EQ(logged("Error in score format"), 1u);
    EXPECT_EQ(saved(*board), before);
  }
}

// ---- difficulties ----

TEST_F(ScoreBoardTest, WithoutADifficultyFileTheRecordDefaultsHold) {
  EXPECT_EQ(gDifficulties.getCount(), 0);
  EXPECT_EQ(board->dayDelay(), 5);
  EXPECT_EQ(board->levelRound(), 5);
  EXPECT_EQ(board->monsterDefenceBonus(10), 0);
  EXPECT_EQ(board->itemLevel(), 0);
}

// The second record has no keys, to show the defaults, and the third carries an unknown key that
// is skipped. The "$" ends the list, so the record after it is not read and the count is 3.
class DifficultyTest : public ScoreFixture {
 protected:
  DifficultyTest() {
    ui.files["world/difficulties.lst"] =
        "#DIFFICULTY Name Easy DayDelay 7 #END\n"
        "#DIFFICULTY #END\n"
        "#DIFFICULTY Name Hard MonsterAddDef 10 MonsterLAddDef 2 MonsterAddPow 1 MonsterLAddPow 3\n"
        "ScorePercent 20 AddExpStart 40 AddExpLvl 6 ItemLevel 2 LevelRound 9 Bogus #END\n"
        "$ #DIFFICULTY Name Never #END";
  }
  // The item level is kept globally in the rules and would otherwise carry over into later tests.
  ~DifficultyTest() override { setDifficultyItemLevel(0); }
};

TEST_F(DifficultyTest, RecordsReadWithTheirDefaultsAndTheQueriesReachTheRules) {
  // The name is matched without regard to case, so "hard" finds the third record, index 2.
  start("hard");
  ASSERT_EQ(gDifficulties.getCount(), 3);
  const CDifficulty& plain = *gDifficulties.at(1);
  EXPECT_STREQ(plain.name(), "default");
  EXPECT_EQ(plain.mDayDelay, 5);
  EXPECT_EQ(plain.mLevelRound, 5);
  EXPECT_EQ(board->mDifficulty, 2);
  // The bonus is a fixed part plus a part per level: 10 + 2 * 10 = 30 for defence and 1 + 3 * 10 =
  // 31 for power.
  EXPECT_EQ(board->monsterDefenceBonus(10), 30);
  EXPECT_EQ(board->monsterPowerBonus(10), 31);
  EXPECT_EQ(board->levelRound(), 9);
  EXPECT_EQ(board->scorePercent(), 20);
  // The rules ask through the game's hooks.
  CRulesGameHooks* rules = rulesGameHooks();
  EXPECT_EQ(rules->monsterDefenceBonus(10), 30);
  EXPECT_EQ(rules->addExpStart(), 40);
  EXPECT_EQ(rules->addExpLevel(), 6);
  EXPECT_EQ(difficultyItemLevel(), 2);

  // An unknown name falls back to the first record, Easy. Installing a board also hands its item
  // level to the rules, which is why the level drops from 2 to 0. The checks go through
  // gScoreBoard because the installed board has changed.
  CScoreBoard::install(new CScoreBoard("Impossible"));
  EXPECT_EQ(gScoreBoard->mDifficulty, 0);
  EXPECT_EQ(gScoreBoard->dayDelay(), 7);
  EXPECT_EQ(difficultyItemLevel(), 0);
}

// The route names its characters by alias, so the character templates must be loaded first. Naming
// pilgrim twice gives two entries, both for the same template at index 0. Destroying the game
// empties the routes and clears gScoreBoard.
TEST_F(ScoreFixture, TheGameDataBringsTheWalkingRoutesAfterTheCharacterTemplates) {
  ui.files["char/char_walk.lst"] = "#CHARACTER ALIAS pilgrim #END";
  ui.files["char/walking.txt"] = "#Walking Name Pilgrims Char pilgrim Char pilgrim #END";
  start();
  ASSERT_EQ(gWalkingTemplates.getCount(), 1);
  EXPECT_EQ(gWalkingTemplates.at(0)->templates.getCount(), 2);
  EXPECT_EQ(*gWalkingTemplates.at(0)->templates.at(0), 0);
  game.reset();
  EXPECT_EQ(gWalkingTemplates.getCount(), 0);
  EXPECT_EQ(gScoreBoard, nullptr);
}

}  // namespace
