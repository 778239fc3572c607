// The compass over the area view: the icon of the view's rotation at half opacity,
// and the scroll while the pen rests on an outer cell, through the UI manager's
// routing and timers.
#include "interface/compass.h"

#include <gtest/gtest.h>

#include <vector>

#include "area_view_fixture.h"
#include "support/pen_input.h"
#include "ui/control_class.h"

namespace {

// One colour per rotation, 4 x 4 each, side by side.
constexpr uint16_t kRotationColours[4] = {views::kRed, views::kGreen, views::kBlue, 0xFFFF};

// Tests the compass as a control over an area view: what it paints, which direction a point stands
// for, and how a resting pen scrolls the view. The constructor builds a picture with one colour
// per rotation, so a single pixel tells which icon was drawn. Pen events and time go through the
// UI manager, so the scroll tests depend on the order of down, move, pass and up. The view's
// scroll origin is what they read back.
class CompassTest : public ViewFixture<CAreaView> {
 protected:
  CompassTest() {
    std::vector<uint16_t> pixels;
    // Each of the 4 rows holds 4 pixels of each colour in turn, 16 across, so the horizontal
    // family cuts out one plain 4 x 4 icon per rotation.
    for (int y = 0; y < 4; ++y)
      for (uint16_t colour : kRotationColours) pixels.insert(pixels.end(), 4, colour);
    auto* set = new CGraphicsSet("Marks");
    set->addIconFamily(new CIconFamily(families.node("Points"), CPixelPicture::rgb565(nullptr, 16, 4, pixels)));
    world.graphics.addSet(set);
    // A 30 x 30 compass at (60, 90): cells of 10 x 10.
    compass = new CCompass(view, compassText.node("Compass"));
    compass->load(compassText.node("Compass"));
    view->setArea(floored(std::vector<std::string>(10, "..........")));
  }

  // The middle of a compass cell, on the screen.
  CPoint cell(int column, int row) const { return CPoint(int16_t(65 + 10 * column), int16_t(95 + 10 * row)); }
  void down(const CPoint& p) { penDown(manager, p); }
  void move(const CPoint& p) { penMove(manager, p); }
  void up(const CPoint& p) { penUp(manager, p); }
  void pass(uint32_t ms) { passTicks(manager, ms); }

  DescriptionText families{"Points(ipHorizontal) { N; E; S; W; }"};
  DescriptionText compassText{"Compass:Compass(60, 90, 30, 30) { .Icons(Marks.Points); }"};
  CCompass* compass = nullptr;
};

TEST_F(CompassTest, ItShowsTheIconOfTheViewsRotationAtHalfOpacity) {
  ASSERT_NE(compass->icons(), nullptr);
  for (int rotation : {0, 2}) {
    SCOPED_TRACE("rotation " + std::to_string(rotation));
    view->setRotation(rotation);
    // The canvas has the compass's size and its own origin, so the pixels below are counted from
    // the compass's corner, not from the screen's.
    CBufferCanvas canvas(CSize(30, 30));
    canvas.setBackColor(CColor::fromPixel(views::kBlack));
    canvas.fill(CRect(CPoint(), CSize(30, 30)));
    canvas.beginDraw();
    canvas.makeCurrent();
    compass->paint();
    // A 4 x 4 icon centred in 30 x 30 covers pixels 13 to 16, so (15, 15) lies inside it and (2,
    // 2) well outside.
    EXPECT_EQ(*canvas.pixelAddress(15, 15), views::blended(views::kBlack, kRotationColours[rotation], 128));
    EXPECT_EQ(*canvas.pixelAddress(2, 2), views::kBlack) << "the icon is centred";
    canvas.endDraw();
    // The canvas ends with this pass, so the global must not go on pointing at it.
    currentCanvas = nullptr;
  }
}

TEST_F(CompassTest, ThePenPointsTheEightDirectionsClockwiseFromNorthAndTheCentrePointsNone) {
  const struct {
    int column, row, direction;
  } kCells[] = {{1, 0, 0}, {2, 0, 1}, {2, 1, 2}, {2, 2, 3}, {1, 2, 4}, {0, 2, 5}, {0, 1, 6}, {0, 0, 7}};
  for (const auto& c : kCells) {
    EXPECT_TRUE(compass->hitDirection(cell(c.column, c.row)));
    EXPECT_EQ(compass->direction(), c.direction) << c.column << "," << c.row;
  }
  EXPECT_FALSE(compass->hitDirection(cell(1, 1)));
  // The last cell tried was the top left one, direction 7, and a miss leaves that value in place;
  // callers have to look at the result of hitDirection first.
  EXPECT_EQ(compass->direction(), 7) << "the centre keeps the direction";
  // x = 59 is one pixel left of the compass, which starts at 60.
  EXPECT_FALSE(compass->hitDirection(CPoint(59, 95)));
}

TEST_F(CompassTest, SlidingOntoTheTopCellScrollsNorthAtOnceThenEvery50MsUntilThePenLifts) {
  CPoint start = view->scrollOrigin();
  // The press lands on the centre, so the compass has the pen before any direction is chosen.
  down(cell(1, 1));
  pass(100);
  EXPECT_EQ(view->scrollOrigin(), start) << "the centre does not scroll";
  move(cell(1, 0));
  // Read with no time passed since the move: the first step comes from the move itself, not from
  // the timer.
  CPoint first = view->scrollOrigin();
  EXPECT_LT(first.y, start.y);
  EXPECT_EQ(first.x, start.x);
  int step = start.y - first.y;
  pass(40);
  EXPECT_EQ(view->scrollOrigin(), first);
  // 40 + 10 ms completes the first interval of 50 ms and gives the second step; the 100 ms after
  // it give two more, three steps beyond the first.
  pass(10);
  EXPECT_EQ(view->scrollOrigin().y, first.y - step);
  pass(100);
  EXPECT_EQ(view->scrollOrigin().y, first.y - 3 * step);
  up(cell(1, 0));
  EXPECT_EQ(compass->getTimer(), nullptr);
  CPoint lifted = view->scrollOrigin();
  pass(200);
  EXPECT_EQ(view->scrollOrigin(), lifted);
}

}  // namespace
