/*
 * Checks the tournament's days and rival levels, the choice and creation of rivals, the end of
 * rounds, and saving and loading. The fixture installs a fresh tournament for a level 2
 * apprentice, and the tests then set its fields, the game clock and the random draws directly
 * before they ask for a result. A scripted draw is an index into the rival templates, so the order
 * in which a test adds them matters. Some results are read through the manager's progress object
 * as well, which has to agree with the tournament.
 */
#include "game/tournament.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "core/stream.h"
#include "game/game_progress.h"
#include "progress_fixture.h"
#include "rules/game_character.h"
#include "world/world_requests.h"

namespace {

// Milliseconds in a day of game time: 24 * 60 * 60 * 1000.
constexpr uint32_t kDay = 86400000;

std::string bytesOf(CMemoryStream& stream) {
  // The size is passed because the saved bytes may contain zeros, which would end a plain C string
  // early.
  return std::string(reinterpret_cast<const char*>(stream.data()), stream.getSize());
}

std::string saved(const CTournament& t) {
  CMemoryStream out;
  EXPECT_TRUE(t.write(out));
  return bytesOf(out);
}

class TournamentTest : public ProgressFixture {
 protected:
  TournamentTest() {
    auto* difficulty = new CDifficulty;
    difficulty->mDayDelay = 4;
    difficulty->mLevelRound = 6;
    // The difficulty has to be in the list before the tournament is created, since the tournament
    // copies its timing at that point.
    gDifficulties.add(difficulty);
    // The model "Hero" matters: a rival template with the same model may not be drawn.
    int16_t pupil = characterTemplate(gCharacterTemplates, "Pupil", "Hero", ctApprentice);
    apprentice = character(1, ctApprentice, 2, "Apprentice", pupil);
    CTournament::install(new CTournament(apprentice->mId));
    t = gTournament;
  }

  // Rival templates of the models, all of CharType 2.
  void rivals(std::initializer_list<std::pair<const char*, const char*>> aliasAndModel) {
    for (const auto& [alias, model] : aliasAndModel) characterTemplate(gRivals, alias, model);
  }

  CGameCharacter* apprentice = nullptr;
  CTournament* t = nullptr;
};

// ---- days and levels ----

TEST_F(TournamentTest, CreationAndResetTakeTheDifficultysTiming) {
  EXPECT_EQ(t->mDayDelay, 4);
  EXPECT_EQ(t->mLevelRound, 6);
  EXPECT_TRUE(t->mApprentice.equals(apprentice->mId));
  t->mRounds = 3;
  t->mRivals[1] = "Wolf";
  t->mActive = 1;
  t->mLastDay = 9;
  // The tournament holds copies, so a changed difficulty takes effect only with the reset. The
  // reset also drops the apprentice, who must be set again.
  gDifficulties.at(0)->mDayDelay = 7;
  t->reset();
  EXPECT_EQ(t->mRounds, 0);
  EXPECT_EQ(t->mRivals[1], "");
  EXPECT_EQ(t->mActive, 0);
  EXPECT_EQ(t->mLastDay, 0);
  EXPECT_TRUE(t->mApprentice.equalsInt(0));
  EXPECT_EQ(t->mDayDelay, 7);
  t->setApprentice(CUniqueId(5, 6));
  EXPECT_TRUE(t->mApprentice.equals(CUniqueId(5, 6)));
}

TEST_F(TournamentTest, DaysAndRivalLevelFollowRoundsAndLateness) {
  struct Case {
    int16_t levelRound, dayDelay, rounds, lastDay;
    uint32_t today;
    int16_t earliest, scheduled, level;
  };
  // The scheduled days fit delay + rounds * (delay + 2): 5 + 2 * 7 = 19 in the third row and -2 +
  // 1 * 0 = -2 in the last. After a round the earliest day is the last day plus one, 7 + 1 = 8;
  // before the first round it is 2.
  const Case cases[] = {
      // Before the first round: day 2 and the day delay.
      {5, 5, 0, 0, 10, 2, 5, 5},
      {5, 5, 0, 0, 3, 2, 5, 3},
      {5, 5, 2, 7, 12, 8, 19, 14},
      // A day delay of -2 would divide by 0: lateness adds nothing.
      {4, -2, 1, 0, 20, 1, -2, 7},
  };
  for (const Case& c : cases) {
    t->mLevelRound = c.levelRound;
    t->mDayDelay = c.dayDelay;
    t->mRounds = c.rounds;
    t->mLastDay = c.lastDay;
    // The extra second puts the clock inside the day instead of on its edge. The time has 32 bits,
    // so a case can use days up to 49.
    manager->mGameTime = c.today * kDay + 1000;
    EXPECT_EQ(t->earliestDay(), c.earliest) << c.rounds << " " << c.today;
    EXPECT_EQ(t->scheduledDay(), c.scheduled) << c.rounds << " " << c.today;
    EXPECT_EQ(t->rivalLevel(), c.level) << c.rounds << " " << c.today;
  }
  // The tournament still holds the last row, so these are its values: 1 round, day 0 + 1 and -2.
  CGameProgress& progress = manager->progress();
  EXPECT_EQ(progress.tournamentRoundsWon(), 1);
  EXPECT_EQ(progress.tournamentEarliestDay(), 1);
  EXPECT_EQ(progress.tournamentScheduledDay(), -2);
}

// ---- rival ----

TEST_F(TournamentTest, RivalsNeverShareAModelWithTheApprenticeOrAnEarlierRival) {
  rivals({{"Twin", "Hero"}, {"BearA", "Bear"}, {"BearB", "Bear"}, {"Wolf", "Wolf"}});
  characterTemplate(gRivals, "Judge", "Man", ctSummoned);

  // Draw 0 is Twin, who has the apprentice's model and is passed over; draw 1 is BearA.
  script({0, 1});
  EXPECT_STREQ(t->rival(), "BearA");
  // A new choice would take Wolf at index 3. BearA stays because the rival of the current round is
  // chosen once and kept.
  script({3});
  EXPECT_STREQ(t->rival(), "BearA");
  t->mActive = 1;
  EXPECT_STREQ(t->rival(), "BearA");
  t->endRound(true);

  // The won round opens the next slot. BearB at 2 repeats BearA's model and Twin at 0 the
  // apprentice's, so only the third draw, Wolf, is accepted.
  script({2, 0, 3});
  EXPECT_STREQ(t->rival(), "Wolf");
  EXPECT_EQ(t->mRivals[0], "BearA");
}

TEST_F(TournamentTest, NoRivalWithoutAFittingTemplateTheApprenticeOrWhileARoundRuns) {
  // Only the Apprentice's model: the draws give up.
  rivals({{"Twin", "Hero"}});
  EXPECT_EQ(t->rival(), nullptr);
  EXPECT_EQ(t->createRival(), nullptr);
  EXPECT_EQ(t->rivalName(), "<<unknown>>");

  gRivals.clear();
  characterTemplate(gRivals, "Judge", "Man", ctSummoned);
  EXPECT_EQ(t->rival(), nullptr);

  rivals({{"Wolf", "Wolf"}});
  t->mActive = 1;
  EXPECT_EQ(t->rival(), nullptr);
  t->mActive = 0;
  t->mApprentice = CUniqueId(99, 0);
  EXPECT_EQ(t->rival(), nullptr);
  t->mApprentice = apprentice->mId;
  // The same template is accepted once the round is over and the apprentice exists again, so the
  // failures before it left no rival behind.
  EXPECT_STREQ(t->rival(), "Wolf");
}

TEST_F(TournamentTest, RivalNameIsTheLevelEntrysNameElseTheAlias) {
  rivals({{"Bear", "Bear"}, {"Wolf", "Wolf"}});
  levelName(gRivals.at(0), 1, "Cub");
  levelName(gRivals.at(0), 10, "Old Bear");
  manager->mGameTime = 0;
  t->mRivals[0] = "Bear";
  EXPECT_EQ(t->rivalName(), "Cub");
  t->mRivals[0] = "Wolf";
  EXPECT_EQ(t->rivalName(), "Wolf");
  t->mRivals[0] = "Ghost";
  EXPECT_EQ(t->rivalName(), "<<unknown>>");
}

TEST_F(TournamentTest, CreatedRivalJoinsTheGameAndTheWorld) {
  rivals({{"Bear", "Bear"}});
  // The type differs from that of the other rivals, to show that the created character takes it
  // from the template.
  gRivals.at(0)->mCharacterType = ctNPC;
  levelName(gRivals.at(0), 1, "Cub");
  gRivals.at(0)->mLevelInfos.at(0)->red = 1;
  gRivals.at(0)->mLevelInfos.at(0)->green = 2;
  gRivals.at(0)->mLevelInfos.at(0)->blue = 3;
  int32_t before = manager->mCharacters.getCount();

  CGameCharacter* rival = t->createRival();
  ASSERT_NE(rival, nullptr);
  EXPECT_EQ(manager->mCharacters.getCount(), before + 1);
  EXPECT_TRUE(manager->mCharacters.contains(rival));
  EXPECT_EQ(rival->mLevel, 3);
  EXPECT_EQ(rival->mCharacterType, ctNPC);
  EXPECT_EQ(rival->mStateFlags, sfParked);
  EXPECT_STREQ(rival->mName, "Cub");
  // No main template of the rival's alias.
  EXPECT_EQ(rival->characterTemplate(), nullptr);
  std::vector<std::string> made = world.of("CreateCharacter");
  ASSERT_EQ(made.size(), 1u);
  // The identifier is the alias with a number of one or two digits, so a pattern is needed. The
  // last part holds the colours of the level entry.
  EXPECT_TRUE(std::regex_match(made[0], std::regex("CreateCharacter \\d+ NPC Bear\\d{1,2} Cub Bear 1,2,3"))) << made[0];

  // With a main template of the alias the character refers to it.
  int16_t main = characterTemplate(gCharacterTemplates, "Bear", "Bear");
  t->mActive = 0;
  CGameCharacter* second = t->createRival();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->characterTemplate(), gCharacterTemplates.at(main));

  world.refused.insert(rtWorldCreateCharacter);
  before = manager->mCharacters.getCount();
  EXPECT_EQ(t->createRival(), nullptr);
  EXPECT_EQ(logged("CWorldCreateCharacterRequest returns false"), 1u);
  // A refused creation must not leave a character in the game that the World does not have.
  EXPECT_EQ(manager->mCharacters.getCount(), before);
}

// ---- rounds ----

TEST_F(TournamentTest, LostRoundKeepsRoundsAndRivalAndItsJournalEntry) {
  rivals({{"Wolf", "Wolf"}});
  CGameProgress& progress = manager->progress();
  ASSERT_STREQ(t->rival(), "Wolf");
  // The last day is kept as 2, counted from 0, while the journal calls the same day 3.
  manager->mGameTime = 2 * kDay + 5000;
  t->mActive = 1;
  EXPECT_TRUE(progress.tournamentRunning());
  EXPECT_EQ(progress.endTournamentRound(false), 0);
  EXPECT_FALSE(progress.tournamentRunning());
  EXPECT_EQ(t->mLastDay, 2);
  EXPECT_EQ(t->mRivals[0], "Wolf");

  t->mActive = 1;
  t->endRound(false);
  t->endRound(false);
  // Three losses on the same day leave a single entry.
  EXPECT_EQ(atlas.journal,
            std::vector<std::string>{"Event|Round 1 day 3|Your apprentice has lost round 1 of the Tournament"});

  manager->mGameTime = 4 * kDay;
  t->mActive = 1;
  EXPECT_EQ(progress.endTournamentRound(true), 1);
  EXPECT_EQ(atlas.journal.back(), "Event|Round 1 day 5|Your apprentice has won round 1 of the Tournament");
  EXPECT_EQ(t->earliestDay(), 5);

  // The rival slots end the rounds.
  t->mRounds = CTournament::kMostRounds;
  t->mActive = 1;
  t->endRound(true);
  // At the limit a further win no longer counts, as there is no slot for another rival.
  EXPECT_EQ(t->mRounds, 19);
}

// ---- save ----

TEST_F(TournamentTest, TrniRoundTripsByteForByte) {
  t->mRounds = 2;
  t->mRivals[0] = "Bear";
  t->mRivals[1] = "Wolf";
  t->mActive = 1;
  t->mLastDay = 7;
  t->mApprentice = CUniqueId(3, 4);
  t->mDayDelay = 6;
  t->mLevelRound = 2;
  std::string bytes = saved(*t);

  CTournament read(CUniqueId{});
  CMemoryStream in(bytes.data(), uint32_t(bytes.size()));
  ASSERT_TRUE(read.read(in));
  EXPECT_EQ(read.mRivals[1], "Wolf");
  EXPECT_EQ(read.mRivals[2], "");
  EXPECT_TRUE(read.mApprentice.equals(CUniqueId(3, 4)));
  // Saving again and comparing all bytes also covers the fields that are not checked one by one.
  EXPECT_EQ(saved(read), bytes);
}

TEST_F(TournamentTest, DamagedTrniLeavesTheTournamentReset) {
  t->mRounds = 1;
  t->mRivals[0] = "Bear";
  const std::string good = saved(*t);
  // Replaces as many bytes as it is given, so the length and all later offsets stay the same.
  auto with = [&](size_t at, const std::string& bytes) {
    std::string damaged = good;
    damaged.replace(at, bytes.size(), bytes);
    return damaged;
  };
  // Rounds are two bytes at offset 6, low byte first: 0x14 is 20, one more than the 19 allowed. At
  // offset 8 the first rival's length becomes 64, more than the bytes left. The explicit size 2
  // keeps the zero byte in the string.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"tag", with(0, "TRNX")},
      {"rounds of 20", with(6, std::string("\x14\0", 2))},
      {"negative rounds", with(6, "\xff\xff")},
      {"length past the bytes", with(8, std::string("\x40\0", 2))},
      {"short", good.substr(0, good.size() - 1)},
  };
  for (const auto& c : cases) {
    ui.log.clear();
    CTournament read(CUniqueId(8, 8));
    // Values set beforehand show that a failed read clears the old state and keeps nothing half
    // read.
    read.mRounds = 4;
    read.mRivals[4] = "Wolf";
    CMemoryStream in(c.bytes.data(), uint32_t(c.bytes.size()));
    EXPECT_FALSE(read.read(in)) << c.what;
    EXPECT_EQ(ui.log, std::vector<std::string>{"ERROR in loadtour"}) << c.what;
    EXPECT_EQ(read.mRounds, 0) << c.what;
    EXPECT_EQ(read.mRivals[4], "") << c.what;
    EXPECT_TRUE(read.mApprentice.equalsInt(0)) << c.what;
    EXPECT_EQ(read.mDayDelay, 4) << c.what;
  }
}

}  // namespace
