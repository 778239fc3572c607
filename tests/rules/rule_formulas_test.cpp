/*
 * Checks the rule arithmetic against tables of inputs and exact results: percent changes, chance
 * rolls, the harmful test and the graded scores. Many rows sit right beside a threshold or at the
 * ends of the 32-bit range, so truncation and saturation are fixed along with the formulas. Only
 * the roll test touches shared state, the scripted random source, and it empties the script before
 * its unscripted rolls.
 */
#include "rules/rule_formulas.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/host/host.h"

namespace {

// A negative percent divides by (100 - p) / 100, so 100 at -100 gives 50 and not 0. Positive
// values above 1000 divide first and lose the remainder: 1234 at -25 is 1234 / 125 = 9, times 100
// = 900. Negative values multiply first, which is why -1001 at 50 gives -1501.
TEST(RuleFormulas, PercentModifierInBothRanges) {
  struct Case {
    int32_t value;
    int16_t percent;
    int32_t expected;
  } cases[] = {
      {1000, 50, 1500},   {1001, 50, 1500},  {999, -100, 499},  {1234, 10, 1320},   {1234, -25, 900},
      {100, 100, 200},    {100, -100, 50},   {-50, 10, -55},    {-1001, 50, -1501}, {0, 32767, 0},
      {7, 0, 7},          {5000, 0, 5000},   {-7, 0, -7},
      // beyond 32 bits the result saturates
      {INT32_MAX, 32767, INT32_MAX},         {INT32_MIN, 32767, INT32_MIN},        {INT32_MIN, -32768, -6533660},
      {INT32_MAX, -32768, 6533600},
  };
  for (const Case& c : cases)
    EXPECT_EQ(percentModifier(c.value, c.percent), c.expected) << c.value << " " << c.percent;
  EXPECT_DOUBLE_EQ(percentModifierReal(50, 100), 100);
  EXPECT_DOUBLE_EQ(percentModifierReal(10, -100), 5);
}

TEST(RuleFormulas, RollChanceReadsItsPercentageAsASignedByte) {
  // As a signed byte 200 is -56 and fails even on a draw of 0, while 356 is 100 and passes on 99.
  // Draws count modulo 100, so 149 acts as 49.
  struct Case {
    int32_t percent;
    int roll;
    bool success;
  } cases[] = {
      {50, 49, true},  {50, 50, false}, {50, 149, true}, {0, 0, false},    {-5, 0, false},
      {100, 99, true}, {127, 99, true}, {200, 0, false}, {200, 99, false}, {356, 99, true},
  };
  for (const Case& c : cases) {
    host::scriptRandom(&c.roll, 1);
    EXPECT_EQ(rollChance(c.percent), c.success) << c.percent << " " << c.roll;
  }
  host::clearRandomScript();
  for (int i = 0; i < 500; ++i) {
    EXPECT_FALSE(rollChance(200));
    EXPECT_TRUE(rollChance(100));
  }
}

// The first non-zero amount decides, so {-5, 9, 9, -9} is not harmful whatever follows the -5. In
// the fourth slot the sign works the other way round.
TEST(RuleFormulas, HarmfulVitalEffects) {
  struct Case {
    int32_t amounts[4];
    bool harmful;
  } cases[] = {
      {{-5, 9, 9, -9}, false}, {{1, 0, 0, 0}, true},   {{0, 0, 1, 0}, true},
      {{0, 1, 0, 0}, true},    {{0, 0, 0, -1}, true},  {{0, 0, 0, 1}, false},
      {{0, -3, -3, 0}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(isHarmfulVitalEffect(c.amounts), c.harmful);
}

TEST(RuleFormulas, GradesAndBandedScores) {
  struct Grade {
    int32_t a, b, expected;
  };
  // A bound belongs to the worse grade: 91 of 100 is grade 1, 90 is grade 2. Equal values give 0
  // even for 0 of 0.
  for (const Grade& c : std::vector<Grade>{{100, 100, 0}, {0, 0, 0}, {-3, 100, 7}, {91, 100, 1}, {90, 100, 2},
                                           {71, 100, 2}, {70, 100, 3}, {51, 100, 3}, {31, 100, 4}, {11, 100, 5},
                                           {10, 100, 6}, {1, 100, 6}, {0, 100, 7}, {INT32_MAX - 1, INT32_MAX, 1}})
    EXPECT_EQ(vitalGrade(c.a, c.b), c.expected) << c.a << " " << c.b;
  for (const Grade& c : std::vector<Grade>{{0, 0, 4}, {201, 100, 0}, {200, 100, 1}, {126, 100, 1}, {125, 100, 2},
                                           {101, 100, 2}, {100, 100, 3}, {51, 100, 3}, {50, 100, 4},
                                           {INT32_MAX, 1073741824, 1}})
    EXPECT_EQ(strengthRatioGrade(c.a, c.b), c.expected) << c.a << " " << c.b;
  // The score is not monotonic: 120 of 100 scores 745, less than the 750 of a full vital.
  for (const Grade& c : std::vector<Grade>{{100, 100, 750}, {10, 100, 160}, {120, 100, 745}, {-4, 100, -64},
                                           {7, 3, -1}, {30, 100, 445}, {INT32_MIN, 100, INT32_MIN},
                                           {INT32_MAX, INT32_MAX, INT32_MAX}})
    EXPECT_EQ(bandedVitalScore(c.a, c.b), c.expected) << c.a << " " << c.b;
}

}  // namespace
