/*
 * Checks that a factory's name matches by pointer or by exact text, and that a null name matches
 * only null.
 */
#include "core/named_factory.h"

#include <gtest/gtest.h>

#include <string>

TEST(NamedFactory, NameEqualsByPointerOrText) {
  static const char kButton[] = "Button";
  // The string keeps its own characters, so its pointer differs from kButton and only comparing
  // text can match.
  const std::string copy = "Button";
  CNamedFactory named(kButton);
  CNamedFactory unnamed(nullptr);

  EXPECT_EQ(named.getName(), kButton);
  EXPECT_TRUE(named.nameEquals(kButton));
  EXPECT_TRUE(named.nameEquals(copy.c_str())) << "another pointer to the same text";
  EXPECT_FALSE(named.nameEquals("button")) << "case counts";
  EXPECT_FALSE(named.nameEquals("Buttons"));
  EXPECT_FALSE(named.nameEquals(nullptr));
  EXPECT_TRUE(unnamed.nameEquals(nullptr));
  EXPECT_FALSE(unnamed.nameEquals(kButton));
}
