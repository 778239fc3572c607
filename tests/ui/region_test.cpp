#include "ui/region.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

CRect R(int x, int y, int w, int h) { return CRect(CPoint(int16_t(x), int16_t(y)), CSize(int16_t(w), int16_t(h))); }

std::string text(const CRect& r) {
  return std::to_string(r.left()) + "," + std::to_string(r.top()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

std::vector<std::string> rects(const CRegion& region) {
  std::vector<std::string> out;
  for (int i = 0; i < region.count(); ++i) out.push_back(text(*region.getRect(i)));
  return out;
}

template <class... Rects>
CRegion regionOf(const Rects&... rects) {
  CRegion region;
  (region.add(rects), ...);
  return region;
}

// The pixels a region covers.
std::set<std::pair<int, int>> pixels(const CRegion& region) {
  std::set<std::pair<int, int>> out;
  for (int i = 0; i < region.count(); ++i) {
    const CRect& r = *region.getRect(i);
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) out.insert({x, y});
  }
  return out;
}

}  // namespace

TEST(Region, AddSkipsWhatIsHeldAndDropsWhatTheNewRectangleHolds) {
  CRegion region(R(0, 0, 10, 10));
  region.add(R(0, 0, 0, 5));  // empty
  region.add(R(2, 2, 3, 3));  // held
  region.add(R(5, 5, 10, 10));  // overlaps: both stay
  EXPECT_EQ(rects(region), (std::vector<std::string>{"0,0 10x10", "5,5 10x10"}));
  region.add(R(-1, -1, 20, 20));  // holds both
  EXPECT_EQ(rects(region), (std::vector<std::string>{"-1,-1 20x20"}));
  EXPECT_EQ(region.getRect(1), nullptr);
  EXPECT_EQ(text(CRegion().boundingRect()), "0,0 0x0");
}

TEST(Region, SubtractionCutsEachTouchedRectangleIntoUpToFourPiecesAtTheEnd) {
  struct Case {
    const char* name;
    CRect cut;
    std::vector<std::string> left;
  };
  // Each region holds the 10 x 10 square at (0, 0) and, after it, a bystander.
  const Case cases[] = {
      {"a hole", R(3, 4, 2, 2), {"20,0 5x5", "0,0 10x4", "0,4 3x2", "5,4 5x2", "0,6 10x4"}},
      {"the top", R(-5, -5, 20, 8), {"20,0 5x5", "0,3 10x7"}},
      {"the right side", R(7, -1, 5, 20), {"20,0 5x5", "0,0 7x10"}},
      {"a corner", R(6, 6, 9, 9), {"20,0 5x5", "0,0 10x6", "0,6 6x4"}},
      {"a pixel beyond the right edge", R(10, 0, 3, 3), {"0,0 10x10", "20,0 5x5"}},
      {"an empty rectangle", R(5, 5, 0, 0), {"0,0 10x10", "20,0 5x5"}},
      {"everything", R(-1, -1, 40, 40), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRegion region = regionOf(R(0, 0, 10, 10), R(20, 0, 5, 5));
    region.subtract(c.cut);
    EXPECT_EQ(rects(region), c.left);
  }
}

TEST(Region, SubtractingARegionCutsByEachOfItsRectanglesInTurn) {
  CRegion region = regionOf(R(0, 0, 4, 4), R(10, 0, 4, 4), R(20, 0, 4, 4));
  CRegion holes = regionOf(R(11, 1, 2, 2), R(10, 0, 1, 1));
  region.subtract(holes);
  // The second hole cuts one of the first one's pieces, which came after the rest.
  EXPECT_EQ(rects(region),
            (std::vector<std::string>{"0,0 4x4", "20,0 4x4", "10,1 1x2", "13,1 1x2", "10,3 4x1", "11,0 3x1"}));
  region.intersect(R(0, 0, 11, 2));
  EXPECT_EQ(rects(region), (std::vector<std::string>{"0,0 4x2", "10,1 1x1"}));
  EXPECT_EQ(text(region.boundingRect()), "0,0 11x2");
  EXPECT_EQ(rects(CRegion::differenceOf(regionOf(R(0, 0, 4, 4)), regionOf(R(0, 0, 4, 2)))),
            (std::vector<std::string>{"0,2 4x2"}));
  EXPECT_EQ(rects(CRegion::unionOf(regionOf(R(0, 0, 4, 4)), regionOf(R(1, 1, 2, 2), R(8, 8, 1, 1)))),
            (std::vector<std::string>{"0,0 4x4", "8,8 1x1"}));
}

TEST(Region, NormaliseTakesTheCheapestCoverOfEachPair) {
  struct Case {
    const char* name;
    CRect a, b;
    int32_t gain;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {"touching along a full edge", R(0, 0, 10, 5), R(10, 0, 6, 5), 1, {"0,0 16x5"}},
      {"a pixel apart", R(0, 0, 10, 5), R(11, 0, 6, 5), 0, {"0,0 10x5", "11,0 6x5"}},
      {"two pixels a pixel apart gain nothing", R(0, 0, 1, 1), R(0, 2, 1, 1), 0,
       {"0,0 1x1", "0,2 1x1"}},
      {"poking out on one side, little overlap", R(0, 0, 10, 10), R(2, 8, 6, 10), 12, {"0,0 10x10", "2,10 6x8"}},
      {"poking out on one side, mostly shared", R(0, 0, 10, 10), R(0, 5, 10, 10), 51, {"0,0 10x15"}},
      {"the first poking out of the second", R(2, 8, 6, 10), R(0, 0, 10, 10), 12, {"0,0 10x10", "2,10 6x8"}},
      {"the first's top-left corner inside", R(10, 10, 20, 20), R(0, 0, 20, 20), 99,
       {"10,10 20x20", "0,0 20x10", "0,10 10x10"}},
      {"the first's top-right corner inside", R(-10, 10, 20, 20), R(0, 0, 20, 20), 99,
       {"-10,10 20x20", "0,0 20x10", "10,10 10x10"}},
      {"the first's bottom-left corner inside", R(10, -10, 20, 20), R(0, 0, 20, 20), 99,
       {"10,-10 20x20", "0,0 10x10", "0,10 20x10"}},
      {"the first's bottom-right corner inside", R(-10, -10, 20, 20), R(0, 0, 20, 20), 99,
       {"-10,-10 20x20", "10,0 10x10", "0,10 20x10"}},
      {"crossed from above to below", R(0, 10, 30, 10), R(10, 0, 10, 30), 99,
       {"0,10 30x10", "10,0 10x10", "10,20 10x10"}},
      {"crossed from left to right", R(10, 0, 10, 30), R(0, 10, 30, 10), 99,
       {"10,0 10x30", "0,10 10x10", "20,10 10x10"}},
      {"a small overlap of corners", R(0, 0, 3, 3), R(2, 2, 3, 3), 0, {"0,0 3x3", "2,2 3x3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRegion region;
    region.add(c.a);
    region.add(c.b);
    auto before = pixels(region);
    EXPECT_EQ(region.normalise(1), c.gain);
    EXPECT_EQ(rects(region), c.after);
    EXPECT_EQ(pixels(region), before);
  }
}

TEST(Region, NormaliseKeepsMergingWhileItGainsAndCoversTheSamePixels) {
  CRegion region = regionOf(R(0, 0, 5, 5), R(5, 0, 5, 5), R(0, 5, 10, 5), R(3, 3, 4, 4), R(30, 30, 2, 2));
  auto before = pixels(region);
  EXPECT_GT(region.normalise(1), 0);
  EXPECT_EQ(rects(region), (std::vector<std::string>{"30,30 2x2", "0,0 10x10"}));
  EXPECT_EQ(pixels(region), before);
  region.sortByArea();
  EXPECT_EQ(rects(region), (std::vector<std::string>{"0,0 10x10", "30,30 2x2"}));
}
