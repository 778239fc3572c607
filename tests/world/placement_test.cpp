// Placements: footprints per facing, local and owner cells, turning and moving.
#include "world/placement.h"

#include <gtest/gtest.h>

#include <string>

#include "cell_text.h"

TEST(Placement, FootprintPerFacingAlwaysCoversTheOrigin) {
  // A 3 x 1 bench at (5, 5).
  const struct {
    // Facing 6 gives the same cells as 2, since whole turns drop out. Facing 2 runs back from the
    // origin: the 3 columns start at 5 - 2 = 3.
    int facing;
    const char* cells;
  } cases[] = {{0, "5,5 3x1"}, {1, "5,5 1x3"}, {2, "3,5 3x1"}, {3, "5,3 1x3"}, {6, "3,5 3x1"}};
  for (const auto& c : cases) {
    CPlacement place(CCellPos(5, 5), c.facing, nullptr, 0);
    CCellRect cells = place.footprint(CCellSize(3, 1));
    EXPECT_EQ(show(cells), c.cells) << "facing " << c.facing;
    EXPECT_TRUE(cells.contains(CCellPos(5, 5))) << "facing " << c.facing;
  }
  // Left of column 0 wraps to a large byte, which no area is wide enough for.
  CPlacement edge(CCellPos(0, 0), 2, nullptr, 0);
  // The left edge is 0 - 2 = -2, which is 254 in a byte.
  EXPECT_EQ(show(edge.footprint(CCellSize(3, 1))), "254,0 3x1");
}

TEST(Placement, LocalAndOwnerCellsTurnWithTheFacing) {
  const struct {
    int facing;
    // The local step turns with the facing: at facing 1, local (2, 1) goes 1 left and 2 down, so
    // (10 - 1, 10 + 2) is (9, 12).
    const char* local21;  // owner cell of local (2, 1) for a placement at (10, 10)
  } cases[] = {{0, "12,11"}, {1, "9,12"}, {2, "8,9"}, {3, "11,8"}};
  for (const auto& c : cases) {
    CPlacement place(CCellPos(10, 10), c.facing, nullptr, 0);
    CCellPos owner = place.toArea(CCellPos(2, 1));
    EXPECT_EQ(show(owner), c.local21) << "facing " << c.facing;
    EXPECT_EQ(show(place.toLocal(owner)), "2,1") << "facing " << c.facing << " turns back";
  }
}

TEST(Placement, RotatingKeepsThePivotWhereItWas) {
  for (int pivotColumn = 0; pivotColumn < 3; ++pivotColumn) {
    CPlacement place(CCellPos(5, 5), 0, nullptr, 0);
    CCellPos pivot(uint8_t(pivotColumn), 0);
    CCellPos before = place.toArea(pivot);
    // Turning alone would move the pivot, so the origin shifts to make up for it: pivot (2, 0)
    // lies at (7, 5), and at facing 1 the origin has to be (7, 3).
    place.rotate(pivot, 1);
    EXPECT_EQ(place.facing(), 1);
    EXPECT_EQ(show(place.toArea(pivot)), show(before)) << "pivot " << pivotColumn;
  }
  CPlacement bench(CCellPos(5, 5), 0, nullptr, 0);
  bench.rotate(CCellPos(0, 0), 1);
  EXPECT_TRUE(bench.footprint(CCellSize(3, 1)).contains(CCellPos(5, 5)));
  bench.rotate(CCellPos(0, 0), 4);
  EXPECT_EQ(bench.facing(), 1) << "whole turns change nothing";
  // 1 - 3 = -2, which wraps to facing 2.
  bench.turn(-3);
  EXPECT_EQ(bench.facing(), 2);
}

TEST(Placement, MovesClampToTheGrid) {
  CPlacement place(CCellPos(0, 126), 1, nullptr, 9);
  // Column 0 - 1 stays at 0, and row 126 + 5 = 131 stops at 127.
  place.moveBy(-1, 5);
  EXPECT_EQ(show(place.cell()), "0,127");
  place.addRise(3);
  EXPECT_EQ(place.rise(), 12);
  EXPECT_EQ(CPlacement(CCellPos(1, 1), -1, nullptr, 0).facing(), 3);
}
