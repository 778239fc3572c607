#include "world/cell_position.h"

#include <gtest/gtest.h>

#include <string>

#include "core/stream.h"
#include "cell_text.h"
#include "support/description_text.h"

TEST(CellRect, CornersInEitherOrderBothIncluded) {
  const struct {
    CCellPos a, b;
    const char* rect;
  } cases[] = {
      {{7, 2}, {3, 5}, "3,2 5x4"},
      {{3, 5}, {7, 2}, "3,2 5x4"},
      {{3, 2}, {7, 5}, "3,2 5x4"},
      {{4, 4}, {4, 4}, "4,4 1x1"},
  };
  for (const auto& c : cases) EXPECT_EQ(show(CCellRect(c.a, c.b)), c.rect) << show(c.a) << " " << show(c.b);
}

TEST(CellRect, ContainsIntersectsAndCentre) {
  CCellRect rect(2, 3, 4, 2);
  EXPECT_TRUE(rect.contains(CCellPos(2, 3)));
  EXPECT_TRUE(rect.contains(CCellPos(5, 4)));
  EXPECT_FALSE(rect.contains(CCellPos(6, 3))) << "left + width lies outside";
  EXPECT_FALSE(rect.contains(CCellPos(2, 5)));
  EXPECT_EQ(show(rect.center()), "4,4") << "of an even width, the right middle column";

  const struct {
    CCellRect a, b;
    bool meet;
  } cases[] = {
      {{0, 0, 2, 2}, {2, 0, 2, 2}, false},  // touching edges
      {{0, 0, 2, 2}, {1, 1, 2, 2}, true},
      {{0, 0, 2, 2}, {0, 2, 2, 2}, false},
      {{5, 5, 1, 1}, {0, 0, 10, 10}, true},
      {{0, 0, 0, 5}, {0, 0, 3, 3}, false},  // an empty rectangle has no cells
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a.intersects(c.b), c.meet) << show(c.a) << " / " << show(c.b);
    EXPECT_EQ(c.b.intersects(c.a), c.meet) << show(c.b) << " / " << show(c.a);
  }
  EXPECT_TRUE(CCellSize(0, 5).isEmpty());
  EXPECT_TRUE(CCellRect(1, 1, 3, 0).isEmpty());
  EXPECT_FALSE(CCellSize(1, 1).isEmpty());
}

TEST(CellPos, OffsetsClampEachCoordinateTo0And127) {
  const struct {
    CCellPos from;
    int column, row;
    const char* to;
  } cases[] = {
      {{2, 60}, -3, 200, "0,4"},  // 200 as a signed byte is -56
      {{120, 1}, 10, -1, "127,0"},
      {{127, 127}, 127, 127, "127,127"},
      {{5, 5}, -5, 0, "0,5"},
      {{200, 3}, 0, 1, "127,4"},  // out of range before: clamped all the same
  };
  for (const auto& c : cases) {
    CCellPos p = c.from;
    p.offsetBy(packCellPair(c.column, c.row));
    EXPECT_EQ(show(p), c.to) << show(c.from) << " by " << c.column << "," << c.row;
  }
  CCellOffset d = CCellPos(200, 3).difference(CCellPos(0, 5));
  EXPECT_EQ(d.column, -56) << "cut to a signed byte";
  EXPECT_EQ(d.row, -2);
  CCellOffset back = negateCellOffset(d);
  EXPECT_EQ(back.column, 56);
  EXPECT_EQ(back.row, 2);
  EXPECT_EQ(CCellPos(3, 4).toPoint(10), CPoint(30, 40));
  EXPECT_EQ(CCellSize(3, 4).toPixels(10), CSize(30, 40));

  DescriptionText text("Member(-2, 300); Lone(7); None;");
  CCellOffset member = parseCellOffset(text.node("Member"));
  EXPECT_EQ(member.column, -2);
  EXPECT_EQ(member.row, 44);
  EXPECT_EQ(parseCellOffset(text.node("Lone")).row, 0);
  EXPECT_EQ(parseCellOffset(text.node("None")).column, 0);
}

TEST(CellRect, StreamFormIsOriginThenSize) {
  CMemoryStream out;
  CCellRect(1, 2, 3, 4).write(out);
  CCellPos(9, 8).write(out);
  ASSERT_EQ(out.getSize(), 6u);
  const uint8_t expected[] = {1, 2, 3, 4, 9, 8};
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data()), 6),
            std::string(reinterpret_cast<const char*>(expected), 6));
  out.rewind();
  CCellRect rect;
  CCellPos pos;
  rect.read(out);
  pos.read(out);
  EXPECT_EQ(show(rect), "1,2 3x4");
  EXPECT_EQ(show(pos), "9,8");
}
