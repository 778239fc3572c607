/*
 * Drives the game clock with hand-fed 10 ms ticks and checks the game time, real elapsed time and
 * delta that result. A fixture installs a timer list for the clock to join, and the tests step
 * that list themselves, so the numbers do not depend on real time. Changes of speed, set times,
 * saved sections and resets are then read back as exact values.
 */
#include "core/game_clock.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/timer.h"

namespace {

struct InstalledList {
  explicit InstalledList(CPtrList<CTimer>* list) { CTimer::setTimerList(list); }
  ~InstalledList() { CTimer::setTimerList(nullptr); }
};

// The clock's timer joins a list of the test's; run() hands it 10 ms ticks as the
// UI manager would.
class GameClockTest : public ::testing::Test {
 protected:
  void run(uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 10)
      for (int i = 0; i < timers.getCount(); ++i) timers.at(i)->tick(10, 10);
  }

  // Declaration order matters: the list must exist and be installed before the clock is built, and
  // destruction in reverse takes the clock down while its list is still there.
  CPtrList<CTimer> timers;
  InstalledList installed{&timers};
  CGameClock clock;
};

std::vector<uint8_t> bytesOf(CMemoryStream& stream) {
  return std::vector<uint8_t>(stream.data(), stream.data() + stream.getSize());
}

}  // namespace

TEST_F(GameClockTest, FiresEveryFiftyMillisecondsWhileRunning) {
  EXPECT_EQ(gGameClock, &clock);
  EXPECT_FALSE(clock.isRunning());
  run(100);
  EXPECT_EQ(clock.time(), 0u);

  clock.start();
  EXPECT_TRUE(clock.isRunning());
  run(40);
  EXPECT_EQ(clock.time(), 0u);
  // The fifth tick completes the 50 ms period. One firing adds 2000 ms of game time at the
  // starting speed; at speed 5 the next adds 2000 * 5 = 10000, giving 12000.
  run(10);
  EXPECT_EQ(clock.time(), 2000u);
  EXPECT_EQ(clock.realElapsed(), 50u);
  EXPECT_EQ(clock.delta(), 2000u);

  clock.setSpeed(5);
  run(50);
  EXPECT_EQ(clock.time(), 12000u);
  EXPECT_EQ(clock.delta(), 10000u);
  EXPECT_EQ(clock.realElapsed(), 100u);

  clock.stop();
  run(200);
  EXPECT_EQ(clock.time(), 12000u);
  clock.advance(500);
  EXPECT_EQ(clock.time(), 12500u);
  EXPECT_EQ(clock.delta(), 500u);
}

struct SetTimeCase {
  uint16_t day;
  uint8_t hour, minute, second;
  uint32_t ms;
  uint32_t readDay, readHour, readMinute, readSecond;
};

TEST_F(GameClockTest, SetTimeReadsBack) {
  // Days count from 1, so day 3 at 23:59:59 is 2 * 86400000 + 86399000 = 259199000 ms. Day 0 gives
  // 2^32 - 86400000 = 4208567296, which reads back as 48 whole days plus 17:02:47, hence day 49.
  const SetTimeCase cases[] = {
      {1, 0, 0, 0, 0u, 1, 0, 0, 0},
      {1, 8, 0, 0, 28800000u, 1, 8, 0, 0},
      {3, 23, 59, 59, 259199000u, 3, 23, 59, 59},
      // Day 0 wraps in u32 arithmetic rather than going negative.
      {0, 0, 0, 0, 4208567296u, 49, 17, 2, 47},
  };
  for (const SetTimeCase& c : cases) {
    SCOPED_TRACE(c.ms);
    clock.setTime(c.day, c.hour, c.minute, c.second);
    EXPECT_EQ(clock.time(), c.ms);
    EXPECT_EQ(clock.day(), c.readDay);
    EXPECT_EQ(clock.hour(), c.readHour);
    EXPECT_EQ(clock.minute(), c.readMinute);
    EXPECT_EQ(clock.second(), c.readSecond);
    CGameTime time(c.ms);
    EXPECT_EQ(time.day(), c.readDay);
    EXPECT_EQ(time.hour(), c.readHour);
    EXPECT_EQ(time.minute(), c.readMinute);
  }
  clock.setTime(1, 8, 0, 0);
  clock.setTime(1, 9, 30, 0);
  EXPECT_EQ(clock.delta(), 5400000u);
}

TEST_F(GameClockTest, WorldSectionIsFiveWordsAndRoundTrips) {
  clock.start();
  run(100);
  clock.advance(0x01000000);
  // The saved game step below is still 2000, so the speed is not folded into it.
  clock.setSpeed(5);
  CMemoryStream out;
  clock.save(out);
  const std::vector<uint8_t> expected = {
      50, 0, 0, 0,           // real step
      0xD0, 0x07, 0, 0,      // game step, 2000
      100, 0, 0, 0,          // real elapsed
      0xA0, 0x0F, 0, 1,      // time: 4000 + 0x01000000
      0xA0, 0x0F, 0, 0,      // previous time
  };
  EXPECT_EQ(bytesOf(out), expected);

  clock.reset();
  out.rewind();
  ASSERT_TRUE(clock.load(out));
  EXPECT_EQ(clock.time(), 0x01000FA0u);
  EXPECT_EQ(clock.realElapsed(), 100u);
  EXPECT_EQ(clock.delta(), 0x01000000u);
  EXPECT_EQ(clock.speed(), 5);  // not part of the section
  CMemoryStream again;
  clock.save(again);
  EXPECT_EQ(bytesOf(again), expected);

  // One byte short of the 20 a section needs: the load must fail and leave the time and elapsed
  // time as they were.
  CMemoryStream shortSection(expected.data(), 19);
  EXPECT_FALSE(clock.load(shortSection));
  EXPECT_EQ(clock.time(), 0x01000FA0u);
  EXPECT_EQ(clock.realElapsed(), 100u);
}

TEST_F(GameClockTest, ResetClockStandsStillUntilASectionIsLoaded) {
  clock.start();
  run(50);
  clock.setSpeed(5);
  clock.reset();
  EXPECT_FALSE(clock.isRunning());
  EXPECT_EQ(clock.time(), 0u);
  EXPECT_EQ(clock.realElapsed(), 0u);
  EXPECT_EQ(clock.speed(), 5);

  // After a reset the firings still count real time but add no game time until a section supplies
  // a step. With the loaded 2000 and the kept speed of 5, one firing adds 10000.
  clock.start();
  run(100);
  EXPECT_EQ(clock.time(), 0u);
  EXPECT_EQ(clock.realElapsed(), 100u);

  CMemoryStream section;
  for (uint32_t word : {50u, 2000u, 0u, 0u, 0u}) section.writeU32(word);
  section.rewind();
  ASSERT_TRUE(clock.load(section));
  run(50);
  EXPECT_EQ(clock.time(), 10000u);
}

TEST(GameTime, StreamFormIsOneWord) {
  CMemoryStream stream;
  CGameTime(0x11223344).write(stream);
  ASSERT_EQ(stream.getSize(), 4u);
  EXPECT_EQ(stream.data()[0], 0x44);
  stream.rewind();
  CGameTime read;
  read.read(stream);
  EXPECT_EQ(read.time(), 0x11223344u);
}
