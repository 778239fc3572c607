/*
 * Checks an exit's random colour, its link to another exit, and the name and rectangle it holds. A
 * ScriptedRandom fixes the host's random draws for exactly as long as it lives, so it must exist
 * before the exit is built.
 */
#include "world/area_exit.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/host/host.h"

namespace {

struct ScriptedRandom {
  ScriptedRandom(std::initializer_list<int> values) { host::scriptRandom(values.begin(), int(values.size())); }
  ~ScriptedRandom() { host::clearRandomScript(); }
};

}  // namespace

TEST(AreaExit, ColourIsRandomStretchedTo192) {
  // The low bytes of the draws are scaled so that the largest becomes 192: 100, 50, 0 gives 192,
  // 50 * 192 / 100 = 96 and 0.
  const struct {
    int red, green, blue;
    uint8_t r, g, b;
  } cases[] = {
      {100, 50, 0, 192, 96, 0},
      {0, 0, 0, 0, 0, 0},             // a black draw stays black
      {0x1FF, 0x100, 0x140, 192, 0, 48},  // low bytes 255, 0, 64
      {10, 10, 10, 192, 192, 192},
  };
  for (const auto& c : cases) {
    ScriptedRandom script{c.red, c.green, c.blue};
    CAreaExit exit("Gate", CCellRect(1, 2, 3, 4));
    EXPECT_EQ(exit.color().red, c.r) << c.red;
    EXPECT_EQ(exit.color().green, c.g) << c.green;
    EXPECT_EQ(exit.color().blue, c.b) << c.blue;
  }
  // The last script ended with the loop, so these two exits draw unscripted values.
  CAreaExit first("Gate", CCellRect(1, 2, 3, 4)), second("Gate", CCellRect(1, 2, 3, 4));
  EXPECT_TRUE(first.color().differs(second.color())) << "each exit draws its own colour";
}

TEST(AreaExit, LinksAreOneWay) {
  CAreaExit a("North", CCellRect(0, 0, 2, 1)), b("South", CCellRect(0, 9, 2, 1));
  int area = 0;
  auto* target = reinterpret_cast<CArea*>(&area);  // carried, never read
  a.link(target, &b);
  EXPECT_EQ(a.targetArea(), target);
  EXPECT_EQ(a.targetExit(), &b);
  EXPECT_EQ(b.targetExit(), nullptr);
  a.link(nullptr, nullptr);
  EXPECT_EQ(a.targetExit(), nullptr);

  char name[] = "Stairs";
  a.rename(name);
  name[0] = 'X';  // the exit keeps its own copy
  EXPECT_STREQ(a, "Stairs");
  a.setCellRect(CCellRect(5, 5, 1, 1));
  EXPECT_EQ(a.cellRect(), CCellRect(5, 5, 1, 1));
}
