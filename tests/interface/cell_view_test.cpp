/*
 * Checks where a map and its tiles land on the screen, that screen and cell coordinates convert
 * both ways, and how turns, scrolls and held arrow keys move the view. The fixture gives each test
 * a view with an area already set. Smooth and held-key scrolling need the timer, so the tests call
 * onTimer by hand and the helper ticks records the origin after each call. The expected numbers
 * follow from the 240 x 320 view, the 10 by 8 area and cell size 16, so changing one of these
 * means working them out again.
 */
#include "interface/cell_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "area_view_fixture.h"
#include "core/system_event.h"
#include "world/area.h"

namespace {

// Cell size 16 in a view of 240 x 320 over an area of 10 columns and 8 rows.
class CellViewTest : public ViewFixture<CCellView> {
 protected:
  CellViewTest() : ViewFixture(240, 320, "View:CellView { .CellSize(16); }") {
    area = world.area(std::vector<std::string>(8, std::string(10, '.')));
    view->setArea(area);
  }

  // The scroll origin after each of `ticks` timer ticks, "x,y" each.
  std::vector<std::string> ticks(int count) {
    std::vector<std::string> origins;
    for (int i = 0; i < count; ++i) {
      view->onTimer();
      origins.push_back(std::to_string(view->scrollOrigin().x) + "," + std::to_string(view->scrollOrigin().y));
    }
    return origins;
  }
  void press(int32_t key) { view->keyDown(CKeyDownEvent(key)); }
  void release(int32_t key) { view->keyUp(CKeyUpEvent(key)); }

  CArea* area = nullptr;
};

TEST_F(CellViewTest, TheMapIsCentredAndCellZeroStandsAtItsLeft) {
  EXPECT_EQ(view->cellSize(), 16);
  EXPECT_EQ(view->tileSize(), CSize(62, 32));
  // Height is (10 + 8) * 16 = 288 and width 2 * (288 - 1) = 574, just as a tile is 2 * (32 - 1) =
  // 62 wide.
  EXPECT_EQ(view->mapSize(), CSize(574, 288));
  // The top vertex of cell (0, 0)'s tile is its far corner along the columns.
  EXPECT_EQ(view->cellToScreen(CPoint(15, 0)), CPoint(-137, 160));
  // Left is (240 - 574) / 2 = -167. Top is the centred map's top, (320 - 288) / 2 = 16, plus nine
  // columns of 16, which gives 160.
  EXPECT_EQ(view->cellRect(CCellPos(0, 0), 0, 0), CRect(CPoint(-167, 160), CSize(62, 32)));
  EXPECT_EQ(view->cellRect(CCellPos(0, 0), 3, 10), CRect(CPoint(-167, 147), CSize(62, 42)))
      << "lifted by 3, 10 taller upward";
  EXPECT_EQ(view->tileRectAt(CPoint(0, 0)), view->cellRect(CCellPos(0, 0), 0, 0));
}

TEST_F(CellViewTest, ScreenToCellUndoesCellToScreenEverywhereInEveryRotation) {
  for (int rotation = 0; rotation < 4; ++rotation) {
    view->setRotation(rotation);
    // Counts each mismatch among the 20480 points of a rotation, but prints just the first three.
    int misses = 0;
    for (int16_t x = 0; x < 10 * 16; ++x)
      for (int16_t y = 0; y < 8 * 16; ++y) {
        CPoint p(x, y);
        if (!(view->screenToCell(view->cellToScreen(p)) == p) && ++misses <= 3)
          ADD_FAILURE() << "rotation " << rotation << " point " << x << "," << y;
      }
    EXPECT_EQ(misses, 0) << "rotation " << rotation;
  }
}

TEST_F(CellViewTest, ATurnKeepsThePointUnderTheCentre) {
  view->scrollTo(CPoint(37, -21), false);
  CPoint middle(120, 160);
  for (int turn = 0; turn < 4; ++turn) {
    CPoint kept = view->screenToCell(middle);
    view->TurnCW();
    EXPECT_EQ(view->rotation(), (turn + 1) % 4);
    EXPECT_EQ(view->cellToScreen(kept), middle) << "turn " << turn;
  }
  // Four turns came back to rotation 0, so one turn the other way has to wrap to 3.
  view->TurnCCW();
  EXPECT_EQ(view->rotation(), 3);
  for (const char* handler : {"TurnCW", "TurnCCW", "Center"}) EXPECT_NE(view->findHandler(handler), nullptr) << handler;
}

TEST_F(CellViewTest, TheCentreCrossInvertsFourDiagonalStrokes) {
  view->setShowCenter(true);
  CBufferCanvas canvas(view->getExtent());
  canvas.makeCurrent();
  view->paint();
  // The surface is black: the strokes show white, the middle stays black.
  for (const CPoint& p : {CPoint(110, 150), CPoint(118, 158), CPoint(130, 150), CPoint(122, 162), CPoint(110, 170)})
    EXPECT_EQ(*canvas.pixelAddress(p.x, p.y), 0xFFFF) << p.x << "," << p.y;
  // On the upper left diagonal the stroke runs from 2 to 10 pixels off the centre: 1 and 11 off
  // stay black.
  for (const CPoint& p : {CPoint(120, 160), CPoint(119, 159), CPoint(109, 149), CPoint(120, 150)})
    EXPECT_EQ(*canvas.pixelAddress(p.x, p.y), 0) << p.x << "," << p.y;
}

TEST_F(CellViewTest, ASmoothScrollTakesAThirdThenHalfTheRestThenTheRest) {
  view->scrollTo(CPoint(90, 10), true);
  // For y the steps are 10 / 3 = 3, then 7 / 2 = 3, then the remaining 4: the last step takes up
  // what rounding left over.
  EXPECT_EQ(ticks(4), (std::vector<std::string>{"30,3", "60,6", "90,10", "90,10"}));
  EXPECT_EQ(view->scrollTarget(), CPoint(90, 10));

  view->scrollTo(CPoint(0, 0), false);
  EXPECT_EQ(view->scrollOrigin(), CPoint(0, 0)) << "an instant scroll moves at once";
}

TEST_F(CellViewTest, HeldArrowsScrollByTheStepAndOppositeOnesCancel) {
  press(CCellView::kKeyUp);
  press(CCellView::kKeyDown);
  EXPECT_EQ(ticks(2), (std::vector<std::string>{"0,0", "0,0"}));
  release(CCellView::kKeyDown);
  press(CCellView::kKeyRight);
  // Up is still held from before, so together with right each tick adds 16 to x and takes 16 from
  // y.
  EXPECT_EQ(ticks(2), (std::vector<std::string>{"16,-16", "32,-32"}));
  EXPECT_FALSE(view->keyDown(CKeyDownEvent(13))) << "other keys are not taken";
}

TEST_F(CellViewTest, HeldArrowsDropWhileADialogRunsModally) {
  CForm dialog(flPopup, 0, 0, 20, 20);
  press(CCellView::kKeyLeft);
  manager.pushModal(&dialog);
  // After one tick under the dialog the key counts as released, and closing the dialog does not
  // bring it back.
  EXPECT_EQ(ticks(1), std::vector<std::string>{"0,0"});
  EXPECT_FALSE(view->isArrowHeld(2));
  manager.popModal(&dialog);
  EXPECT_EQ(ticks(1), std::vector<std::string>{"0,0"}) << "the key must be pressed again";
}

TEST_F(CellViewTest, AnAreaSetAgainKeepsTheScrollAndNoAreaClearsTheGrid) {
  view->scrollTo(CPoint(5, 7), false);
  view->setArea(area);
  EXPECT_EQ(view->scrollOrigin(), CPoint(5, 7));

  view->setArea(nullptr);
  EXPECT_EQ(view->columns(), 0);
  EXPECT_EQ(view->rows(), 0);
  EXPECT_EQ(view->mapSize(), CSize(0, 0));
  EXPECT_EQ(view->scrollOrigin(), CPoint(0, 0));
}

}  // namespace
