/*
 * Checks how CDrawable turns a centre point, an area or a rectangle into the corner it draws at,
 * and how it compares names, using a CSpot that writes that corner down.
 */
#include "media/drawable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Notes where it is asked to draw.
class CSpot : public CDrawable {
 public:
  CSpot(const char* name, CSize size) : CDrawable(name, size) {}

  CColor colorAt(int16_t x, int16_t y) override { return CColor(uint8_t(x), uint8_t(y), 0); }
  bool hasAlpha() override { return false; }
  uint8_t alphaAt(int16_t x, int16_t y) override { return uint8_t(x + y); }
  void draw(int16_t x, int16_t y) override { drawnAt += std::to_string(x) + "," + std::to_string(y) + " "; }

  std::string drawnAt;
};

}  // namespace

TEST(Drawable, CentringCutsHalvesTowardZero) {
  CSpot spot("Spot", CSize(5, 3));
  spot.drawCentredAt(CPoint(10, 10));
  spot.drawCentredAt(CPoint(-3, -3));
  spot.drawCentred(CSize(10, 2));
  spot.drawCentred(CSize(4, 4));  // (-1 / 2, 1 / 2): both 0
  spot.drawCentred(CSize(2, 2));
  // Rectangle and drawable are halved separately: 1 + 6 / 2 - 5 / 2 = 2. Halving the difference,
  // as drawCentred does, would give 1.
  spot.drawCentredInRect(CRect(CPoint(1, 1), CSize(6, 4)));
  spot.drawCentredInRect(CRect(CPoint(0, 0), CSize(3, 3)));
  EXPECT_EQ(spot.drawnAt, "8,9 -5,-4 2,0 0,0 -1,0 2,2 -1,0 ");
  EXPECT_EQ(spot.getWidth(), 5);
  EXPECT_EQ(spot.getHeight(), 3);
}

TEST(Drawable, PointFormsPassTheirPointOn) {
  CSpot spot("Spot", CSize(5, 3));
  // CSpot's own draw, colorAt and alphaAt hide the base's CPoint overloads, so those are reached
  // through a CDrawable reference.
  CDrawable& drawable = spot;
  drawable.draw(CPoint(4, -2));
  EXPECT_EQ(spot.drawnAt, "4,-2 ");
  EXPECT_EQ(drawable.colorAt(CPoint(7, 9)).green, 9);
  EXPECT_EQ(drawable.alphaAt(CPoint(7, 9)), 16);
}

TEST(Drawable, NamesCompareByPointerOrText) {
  static const char kName[] = "Arrows";
  // The same text at another address, so a match has to come from comparing characters.
  const std::string copy = "Arrows";
  CSpot spot(kName, CSize(1, 1));
  EXPECT_TRUE(spot.hasName(kName));
  EXPECT_TRUE(spot.hasName(copy.c_str()));
  EXPECT_FALSE(spot.hasName("arrows"));
  EXPECT_FALSE(spot.hasName(nullptr));
  spot.setName(nullptr);
  EXPECT_TRUE(spot.hasName(nullptr));
  EXPECT_FALSE(spot.hasName(kName));
}
