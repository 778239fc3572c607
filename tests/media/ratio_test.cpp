/*
 * Checks the ratio's arithmetic on 16-bit parts, then its loading from description text. Scaling
 * rounds and unscaling truncates, so the two are not exact inverses. A zero part acts as 100
 * throughout, and oversized results keep their low 16 bits.
 */
#include "media/ratio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Half the denominator is added before a division that truncates: 150/100 of 3 is (450 + 50) / 100
// = 5, and of -3 is (-450 + 50) / 100 = -4. Equal parts must return the value untouched, since the
// same sum for 7/7 of -32768 would give -32767.
TEST(Ratio, ScaleRoundsHalfUpAndTruncatesTowardZero) {
  const struct {
    uint16_t numerator, denominator;
    int value;
    int scaled;
  } cases[] = {
      {150, 100, -3, -4}, {150, 100, 3, 5}, {1, 2, 3, 2}, {1, 2, -3, -1}, {3, 2, 5, 8},
      {100, 100, 12345, 12345}, {7, 7, -32768, -32768},
      // 0 counts as 100 on either side, so nothing divides by zero.
      {0, 100, 42, 42}, {200, 0, 42, 84}, {0, 0, 42, 42}, {0, 50, 10, 20},
      // The result is cut to 16 bits.
      {3, 1, 20000, int16_t(60000)},
  };
  for (const auto& c : cases) {
    CRatio ratio(c.numerator, c.denominator);
    EXPECT_EQ(ratio.scale(c.value), c.scaled) << c.numerator << "/" << c.denominator << " of " << c.value;
  }
}

TEST(Ratio, UnscaleMultiplyAndCompare) {
  CRatio ratio(150, 100);
  EXPECT_EQ(ratio.unscale(9), 6);
  EXPECT_EQ(ratio.unscale(-4), -2) << "unscale truncates without rounding";
  EXPECT_EQ(CRatio(0, 50).unscale(20), 10);
  EXPECT_EQ(CRatio(5, 5).unscale(-7), -7);

  // The parts are multiplied but not reduced: 150 * 2 over 100 * 3 stays 300/300, which counts as
  // not scaling because the parts are equal.
  ratio.multiply(CRatio(2, 3));
  EXPECT_EQ(ratio.numerator(), 300);
  EXPECT_EQ(ratio.denominator(), 300);
  EXPECT_FALSE(ratio.isScaling());
  EXPECT_EQ(ratio.scale(77), 77);
  EXPECT_TRUE(CRatio(1, 2).isScaling());
  EXPECT_EQ(CRatio(1, 2), CRatio(1, 2));
  EXPECT_FALSE(CRatio(1, 2) == CRatio(2, 4)) << "equality compares the parts, not the value";

  // A 0 counts as 100 here as well, and the products are cut without overflowing.
  CRatio unscaled(0, 100);
  EXPECT_FALSE(unscaled.isScaling());
  unscaled.multiply(CRatio(50, 100));
  EXPECT_EQ(unscaled.scale(10), 5);
  CRatio large(65535, 2);
  // 65535 * 65535 is 4294836225, too large for a signed 32-bit int; its low 16 bits are 1.
  large.multiply(CRatio(65535, 3));
  EXPECT_EQ(large.numerator(), 1);
  EXPECT_EQ(large.denominator(), 6);

  CRatio copy;
  copy.assign(CRatio(4, 5));
  EXPECT_EQ(copy, CRatio(4, 5));
  copy.set(6, 7);
  EXPECT_EQ(copy.numerator(), 6);
  EXPECT_EQ(copy.denominator(), 7);
}

TEST(Ratio, LoadTakesTwoValuesEachDefaulting) {
  const struct {
    const char* text;
    uint16_t numerator, denominator;
  } cases[] = {{"Design(120, 80);", 120, 80}, {"Design(50);", 50, 100}, {"Design;", 100, 100},
               {"Design(65537, 2);", 1, 2}};
  for (const auto& c : cases) {
    std::string text = c.text;
    // The parser takes a pointer to writable characters, so the literal is copied and given its
    // closing zero.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back(0);
    char* cursor = buffer.data();
    CDescriptionNode root;
    root.parseBlock(cursor);
    CRatio ratio;
    ratio.load(*root.childAt(0));
    EXPECT_EQ(ratio.numerator(), c.numerator) << c.text;
    EXPECT_EQ(ratio.denominator(), c.denominator) << c.text;
  }
}
