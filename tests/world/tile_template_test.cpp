// Picture templates, floors, roofs, walls and carpet autotiling.
#include "world/picture_template.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/host/host.h"
#include "core/memory_block.h"
#include "media/canvas.h"
#include "media/graphics.h"
#include "media/graphics_set.h"
#include "support/description_text.h"
#include "support/log_capture.h"
#include "support/pixel_picture.h"
#include "test_view.h"
#include "world/carpet_template.h"
#include "world/cell_position.h"
#include "world/tile_templates.h"

namespace {

// A picture of `columns` x `rows` blocks of w x h pixels, each block filled with its
// number + 1, counted row by row.
CPixelPicture* blocks(const char* name, int columns, int rows, int w, int h) {
  std::vector<uint16_t> pixels;
  for (int y = 0; y < rows * h; ++y)
    for (int x = 0; x < columns * w; ++x) pixels.push_back(uint16_t(y / h * columns + x / w + 1));
  return CPixelPicture::rgb565(name, int16_t(columns * w), int16_t(rows * h), pixels);
}

// An area drawn as text: '#' a cell with the carpet under test, 'o' with another
// carpet, '.' with none, 'x' no cell.
class TextGrid : public CCarpetGrid {
 public:
  TextGrid(std::vector<std::string> rows, const CCarpetTemplate* carpet, const CCarpetTemplate* other)
      : mRows(std::move(rows)), mCarpet(carpet), mOther(other) {}
  uint8_t columns() const override { return uint8_t(mRows[0].size()); }
  uint8_t rows() const override { return uint8_t(mRows.size()); }
  bool carpetAt(uint8_t column, uint8_t row, const CCarpetTemplate*& carpet) const override {
    char c = mRows[row][column];
    carpet = c == '#' ? mCarpet : c == 'o' ? mOther : nullptr;
    return c != 'x';
  }

 private:
  std::vector<std::string> mRows;
  const CCarpetTemplate* mCarpet;
  const CCarpetTemplate* mOther;
};

class TileTest : public ::testing::Test {
 protected:
  TileTest() {
    view.grid.setCellSize(8);  // tiles 30 x 16
    auto* set = new CGraphicsSet("Tiles");
    set->addBitmap(blocks("W30", 1, 1, 30, 16));
    set->addBitmap(blocks("W60", 2, 1, 30, 16));
    set->addBitmap(blocks("W90", 3, 1, 30, 16));
    set->addBitmap(blocks("W120", 4, 1, 30, 16));
    set->addBitmap(blocks("Rows", 4, 2, 30, 16));  // 120 x 32
    set->addBitmap(blocks("Wall", 16, 1, 16, 40));  // two states of four 2c strips
    set->addBitmap(blocks("Carpet", 4, 12, 30, 16));
    set->addBitmap(CPixelPicture::rgba("Dot", 2, 1, {9, 9, 9, 16, 9, 9, 9, 15}));
    graphics.addSet(set);
  }

  CHostMovableMemory memory;
  CGraphicsRegistry graphics;
  TestView view;
};

}  // namespace

TEST_F(TileTest, FloorsAndRoofsSettleTheirSymmetryFromTheTileWidth) {
  DescriptionText text(
      "One { Bitmap(W30); } Two { Bitmap(W60); } Three { Bitmap(W90); } Four { Bitmap(W120); }"
      "Kept { Bitmap(W120); Symmetry(stLine); } Bare;");
  const struct {
    const char* name;
    int symmetry;
    CSize frame;
  } cases[] = {
      {"One", stPoint, CSize(30, 16)}, {"Two", stLine, CSize(30, 16)}, {"Three", stNone, CSize(22, 16)},
      {"Four", stNone, CSize(30, 16)}, {"Kept", stLine, CSize(60, 16)}, {"Bare", stNone, CSize(0, 0)},
  };
  for (const auto& c : cases) {
    CFloorTemplate floor(text.node(c.name));
    floor.resolveDefaults(nullptr, nullptr, nullptr, nullptr, nullptr);
    floor.prepare(text.node(c.name));
    EXPECT_EQ(floor.symmetry(), c.symmetry) << c.name;
    EXPECT_EQ(floor.frameSize(), c.frame) << c.name;
    CRoofTemplate roof(text.node(c.name));
    roof.prepare(text.node(c.name));
    EXPECT_EQ(roof.symmetry(), c.symmetry) << c.name;
  }

  // Without a view, or with a cell size of 0, there is no tile width to divide by.
  LogCapture log;
  view.grid.setCellSize(0);
  CFloorTemplate flat(text.node("One"));
  flat.prepare(text.node("One"));
  EXPECT_EQ(flat.symmetry(), stNone);
  CGameInterface::install(nullptr);
  CFloorTemplate lost(text.node("One"));
  lost.prepare(text.node("One"));
  EXPECT_EQ(lost.symmetry(), stNone);
  EXPECT_EQ(log.lines(), 2);
  CGameInterface::install(&view);
}

TEST_F(TileTest, FramesStepWithTheViewTick) {
  DescriptionText text(
      "Pulse { Bitmap(W90); Symmetry(stPoint); Frames(3); FrameDelay(1); }"
      "Flags { Bitmap(Rows); Symmetry(stLine); Frames(2); }"
      "Still { Bitmap(W120); Symmetry(stNone); Frames(1); FrameDelay(5, 3); }"
      "Zero { Bitmap(W30); Symmetry(stPoint); Frames(0); FrameDelay(4); }"
      "Wobble { Bitmap(W30); Symmetry(stPoint); Frames(2); FrameDelay(2, 3); }");
  CFloorTemplate pulse(text.node("Pulse"));
  pulse.computeFrameSize();
  EXPECT_EQ(pulse.frameSize(), CSize(30, 16));
  std::string columns;
  for (uint16_t tick = 0; tick < 7; ++tick) {
    view.tick = tick;
    columns += std::to_string(pulse.frameRect(tick % 4).left()) + " ";
    EXPECT_EQ(pulse.frameRect(tick % 4).top(), 0);
  }
  EXPECT_EQ(columns, "0 0 30 30 60 60 0 ") << "(tick / 2) mod 3, in row 0 for every view";

  // An animated stLine picture: one row per view, the frames in the first half.
  CFloorTemplate flags(text.node("Flags"));
  flags.computeFrameSize();
  EXPECT_EQ(flags.frameSize(), CSize(30, 16));
  view.tick = 1;
  EXPECT_EQ(flags.frameRect(3), CRect(CPoint(30, 16), CSize(30, 16)));
  EXPECT_EQ(flags.frameRect(2), CRect(CPoint(30, 0), CSize(30, 16)));

  CFloorTemplate still(text.node("Still"));
  still.computeFrameSize();
  EXPECT_FALSE(still.isAnimated());
  EXPECT_EQ(still.frameDelayMin(), 0) << "a still picture ignores FrameDelay";
  EXPECT_EQ(still.frameDelayRange(), 0);
  EXPECT_EQ(still.frameRect(2), CRect(CPoint(60, 0), CSize(30, 16)));

  LogCapture log;
  CFloorTemplate zero(text.node("Zero"));
  EXPECT_EQ(zero.frames(), 1) << "Frames 0 counts as 1";
  EXPECT_EQ(zero.frameDelayMin(), 0);
  EXPECT_EQ(log.lines(), 1);

  CFloorTemplate wobble(text.node("Wobble"));
  const int draws[] = {7, 9};
  host::scriptRandom(draws, 2);
  EXPECT_EQ(wobble.frameDelay(), 2 + 7 % 3);
  EXPECT_EQ(wobble.frameDelay(), 2 + 9 % 3);
  host::clearRandomScript();
}

TEST_F(TileTest, FloorsDrawTheViewOfTheRotationAndPicturesAnswerHits) {
  DescriptionText text("Four { Bitmap(W120); } Dot { Bitmap(Dot); Symmetry(stPoint); } Blank;");
  CFloorTemplate floor(text.node("Four"));
  floor.prepare(text.node("Four"));
  CBufferCanvas canvas(CSize(30, 16));
  canvas.makeCurrent();
  std::string views;
  for (int rotation = 0; rotation < 4; ++rotation) {
    view.grid.setRotation(rotation);
    floor.draw();
    views += std::to_string(*canvas.pixelAddress(0, 0));
  }
  EXPECT_EQ(views, "1432") << "view (4 - rotation) mod 4";

  CFloorTemplate dot(text.node("Dot"));
  dot.computeFrameSize();
  EXPECT_TRUE(dot.hitTest(0, CPoint(0, 0))) << "alpha 16";
  EXPECT_FALSE(dot.hitTest(0, CPoint(1, 0))) << "alpha 15";
  EXPECT_FALSE(dot.hitTest(0, CPoint(2, 0))) << "outside the frame";
  EXPECT_FALSE(dot.hitTest(0, CPoint(-1, 0)));
  EXPECT_EQ(dot.averageColor().red, CColor(9, 9, 9).red);

  CFloorTemplate blank(text.node("Blank"));
  EXPECT_FALSE(blank.averageColor().differs(CColor()));
  EXPECT_FALSE(blank.hitTest(0, CPoint(0, 0)));
  blank.drawFrame(0);
}

TEST_F(TileTest, WallsStandOneCellLessThanTheirBitmapAndDrawStrips) {
  DescriptionText text("Stone { Bitmap(Wall); } Fence { Bitmap(Wall); Symmetry(stPoint); }");
  CWallTemplate wall(text.node("Stone"));
  wall.prepare(text.node("Stone"));
  EXPECT_EQ(wall.symmetry(), stNone);
  EXPECT_EQ(wall.height(), 32);
  CWallTemplate fence(text.node("Fence"));
  fence.prepare(text.node("Fence"));
  EXPECT_EQ(fence.symmetry(), stPoint);

  CBufferCanvas canvas(CSize(16, 41));
  canvas.makeCurrent();
  const struct {
    int state, side, strip, top;
  } cases[] = {{0, 0, 1, 0}, {0, 3, 4, 1}, {1, 1, 6, 0}, {1, 2, 7, 1}};  // strip x = 8c*s + 2c*d
  for (const auto& c : cases) {
    canvas.setSize(CSize(16, 41));
    wall.drawWall(c.state, c.side);
    EXPECT_EQ(*canvas.pixelAddress(0, int16_t(c.top)), c.strip) << c.state << "/" << c.side;
    EXPECT_EQ(*canvas.pixelAddress(15, 39 + c.top), c.strip);
    if (c.top) EXPECT_EQ(*canvas.pixelAddress(0, 0), 0) << "sides 2 and 3 one pixel lower";
  }
}

TEST_F(TileTest, CarpetResistance) {
  DescriptionText text(
      "Rug; Mud { Resistance(200); } Lava { Resistance(10); Passable(false); } Moss { Passable; }"
      "Reed { Passable(true); Resistance(300); }");
  const struct {
    const char* name;
    int resistance;
    bool passable;
  } cases[] = {{"Rug", 128, true}, {"Mud", 200, true}, {"Lava", 255, false}, {"Moss", 128, true}, {"Reed", 44, true}};
  for (const auto& c : cases) {
    CCarpetTemplate carpet(text.node(c.name));
    EXPECT_EQ(carpet.resistance(), c.resistance) << c.name;
    EXPECT_EQ(carpet.isPassable(), c.passable) << c.name;
  }
}

TEST_F(TileTest, AutotilingReducesAndNumbersTheNeighbourMask) {
  const struct {
    int mask, rotation, frame;
  } cases[] = {
      {0, 0, 0},     // an isolated piece
      {1, 0, 1},     // N
      {7, 0, 4},     // N + NE + E
      {2, 0, 0},     // NE alone drops out
      {71, 0, 17},   // N + NE + E + W
      {103, 0, 17},  // N + NE + E + SW + W: SW lacks S
      {193, 0, 34},  // N + W + NW
      {255, 0, 46},  // surrounded
      {4, 1, 1},     // at rotation 1 an E neighbour is the N bit
      {16, 2, 1},    // S at rotation 2
      {64, 3, 1},    // W at rotation 3
      {7, 1, 34},    // N + NE + E turned a quarter: W + NW + N
  };
  for (const auto& c : cases)
    EXPECT_EQ(CCarpetTemplate::frameOf(uint8_t(c.mask), c.rotation), c.frame) << c.mask << " at " << c.rotation;

  // Every one of the 47 reduced masks has a frame of its own.
  std::vector<bool> seen(CCarpetTemplate::kFrames);
  for (int mask = 0; mask < 256; ++mask) seen[CCarpetTemplate::frameOf(uint8_t(mask), 0)] = true;
  for (int i = 0; i < CCarpetTemplate::kFrames; ++i) EXPECT_TRUE(seen[size_t(i)]) << i;

  EXPECT_EQ(CCarpetTemplate::frameSourceRect(17, 8), CRect(CPoint(30, 64), CSize(30, 16)));
  EXPECT_EQ(CCarpetTemplate::frameSourceRect(46, 8), CRect(CPoint(60, 176), CSize(30, 16)));
}

TEST_F(TileTest, NeighboursOutsideTheAreaJoinAndMissingCellsBreak) {
  DescriptionText text("Rug { Bitmap(Carpet); } Mat;");
  CCarpetTemplate rug(text.node("Rug")), mat(text.node("Mat"));
  TextGrid area({"##o",
                 "##.",
                 "x#."},
                &rug, &mat);
  const struct {
    const CCarpetTemplate* carpet;
    int column, row, mask;
  } cases[] = {
      {&rug, 0, 0, 255},                    // the border counts as carpet
      {&rug, 1, 1, 1 | 16 | 64 | 128},      // N, S, W, NW; the other carpet and none do not join
      {&rug, 1, 2, 1 | 8 | 16 | 32 | 128},  // W has no cell: it breaks
      {&mat, 2, 0, 1 | 2 | 4 | 8 | 128},    // only the border joins the other carpet
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.carpet->neighbourMask(area, CCellPos(uint8_t(c.column), uint8_t(c.row))), c.mask)
        << c.column << "," << c.row;

  // The drawn frame is cut from the carpet bitmap by its number.
  CBufferCanvas canvas(CSize(30, 16));
  canvas.makeCurrent();
  rug.drawAutotiled(area, CCellPos(1, 1));
  EXPECT_EQ(*canvas.pixelAddress(0, 0), CCarpetTemplate::frameOf(1 | 16 | 64 | 128, 0) + 1);
  view.grid.setRotation(1);
  rug.drawAutotiled(area, CCellPos(0, 0));
  EXPECT_EQ(*canvas.pixelAddress(29, 15), 47) << "surrounded at any rotation";
}
