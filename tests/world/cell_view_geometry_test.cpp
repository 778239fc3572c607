#include "world/cell_view_geometry.h"

#include <gtest/gtest.h>

#include "core/description.h"
#include "media/ratio.h"
#include "support/description_text.h"
#include "world/cell_position.h"

TEST(CellViewGeometry, TileAndMapSizesFollowTheCellSizeAndDesignScale) {
  CCellViewGeometry view;
  view.setCellSize(8);
  view.setGrid(3, 2);
  EXPECT_EQ(view.cellSize(), 8);
  EXPECT_EQ(view.tileSize(), CSize(30, 16));
  EXPECT_EQ(view.mapSize(), CSize(78, 40));
  view.setGrid(0, 0);
  EXPECT_EQ(view.mapSize(), CSize(0, 0));

  setDesignScale(CRatio(150, 100));
  DescriptionText text("View { .CellSize(8); .CellHeight(10); }");
  CCellViewGeometry scaled;
  scaled.load(text.node("View"));
  setDesignScale(CRatio());
  EXPECT_EQ(scaled.rawCellSize(), 8);
  EXPECT_EQ(scaled.cellSize(), 12);
  EXPECT_EQ(scaled.tileSize(), CSize(45, 24)) << "scale(4 * unscale(12) - 2)";
  EXPECT_EQ(scaled.cellHeight(), 15);
}

TEST(CellViewGeometry, ProjectionPlacesEveryCellsTile) {
  CCellViewGeometry view;
  view.setCellSize(8);
  view.setGrid(3, 2);
  view.setExtent(CSize(100, 60));
  // B = (extent - map size) / 2 = (11, 10); the tile of cell (0, 0) has its top
  // vertex at (Bx + 2(c - 1), By + (C - 1)c) in rotation 0.
  CRect tile = view.cellRect(CCellPos(0, 0), 0, 0);
  EXPECT_EQ(tile.left() + 2 * 8 - 2, 11 + 14);
  EXPECT_EQ(tile.top(), 10 + 16);
  EXPECT_EQ(tile.size(), CSize(30, 16));
  EXPECT_EQ(view.cellRect(CCellPos(0, 0), 5, 20), CRect(tile.topLeft() - CPoint(0, 25), CSize(30, 36)))
      << "lifted by 5, 20 higher";

  // In every rotation a cell's square on the cell plane maps onto its tile, and the
  // whole map fills the box from B to B + map size - 2.
  for (int rotation = 0; rotation < 4; ++rotation) {
    view.setRotation(rotation);
    for (uint8_t column = 0; column < 3; ++column)
      for (uint8_t row = 0; row < 2; ++row)
        EXPECT_EQ(view.cellSpaceRectToScreen(CRect(CPoint(int16_t(column * 8), int16_t(row * 8)), CSize(8, 8))),
                  view.cellRect(CCellPos(column, row), 0, 0))
            << "rotation " << rotation << " cell " << int(column) << "," << int(row);
    EXPECT_EQ(view.cellSpaceRectToScreen(CRect(CPoint(), CSize(24, 16))), CRect(CPoint(11, 10), CSize(78, 40)))
        << "rotation " << rotation;
  }
  view.setScrollOrigin(CPoint(4, -2));
  EXPECT_EQ(view.cellSpaceRectToScreen(CRect(CPoint(), CSize(24, 16))).topLeft(), CPoint(7, 12));
}

TEST(CellViewGeometry, TileStepsGiveEveryCellsTileInEveryRotationAndScroll) {
  struct Case {
    int16_t cellSize;
    CPoint scroll;
  };
  // A scroll far off makes the coordinates of the far cells wrap at 16 bits.
  const Case cases[] = {{8, CPoint()}, {16, CPoint(37, -11)}, {32, CPoint(-32000, 31000)}, {127, CPoint(5, 9)}};
  for (const Case& c : cases) {
    CCellViewGeometry view;
    view.setCellSize(c.cellSize);
    view.setGrid(255, 200);
    view.setExtent(CSize(240, 320));
    view.setScrollOrigin(c.scroll);
    for (int rotation = 0; rotation < 4; ++rotation) {
      view.setRotation(rotation);
      CTileSteps steps;
      ASSERT_TRUE(view.tileSteps(steps));
      for (int column = 0; column < 255; column += 2)
        for (int row = 0; row < 200; row += 3)
          ASSERT_EQ(steps.at(column, row), view.cellRect(CCellPos(uint8_t(column), uint8_t(row)), 0, 0))
              << "cell size " << c.cellSize << " rotation " << rotation << " cell " << column << "," << row;
      CRect roof = view.cellRect(CCellPos(254, 199), 0, 0);
      roof.topLeft().y = int16_t(roof.top() - 40);
      EXPECT_EQ(steps.lifted(40).at(254, 199), roof);
    }
  }
  CCellViewGeometry huge;
  huge.setCellSize(128);
  CTileSteps steps;
  EXPECT_FALSE(huge.tileSteps(steps)) << "255 columns of 128 pixels pass 16 bits";
}
