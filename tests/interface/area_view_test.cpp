/*
 * Checks what the area view paints and keeps, on small maps written as rows of text where a dot is
 * a cell with a floor. A test gives such an area to the view, moves or changes something and reads
 * single pixels or the whole surface back. Expected colours are plain ones or blends of them, and
 * often the yardstick is a full repaint, which a scroll, a resize or a partial paint has to match.
 * Changes marked in the view reach the surface at a flush or at the next timer tick, so the order
 * of change, tick and reading matters throughout.
 */
#include "interface/area_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "area_view_fixture.h"
#include "core/system_event.h"
#include "media/filter.h"
#include "support/counting_allocator.h"
#include "world/area.h"
#include "world/area_cell.h"
#include "world/area_exit.h"
#include "world/character.h"
#include "world/wall_sprite.h"
#include "world/world_object.h"

namespace {

using views::blended;
using views::kBlack;
using views::kBlue;
using views::kGreen;
using views::kRed;

// There are two places to look. paintAll() with at() shows the view's own surface, while shownAt()
// shows what the view puts on the form, which includes a flash laid over the surface.
class AreaViewTest : public ViewFixture<CAreaView> {
 protected:
  // Paints the whole view into its surface.
  void paintAll() { view->repaint(); }
  // A pixel of the form's canvas after the view painted itself onto it.
  uint16_t shownAt(const CPoint& p) {
    // The canvas is as large as the view, so a point of the view can be used on it unchanged. It
    // has to be current before paint(), which draws on the current canvas.
    CBufferCanvas canvas(view->getExtent());
    canvas.makeCurrent();
    view->paint();
    return *canvas.pixelAddress(p.x, p.y);
  }
};

// A sprite that counts its ticks and may take another sprite away on its tick.
class TickingSprite : public CAreaSprite {
 public:
  void draw() override {}
  // Deletes the other sprite in the middle of the view's pass over its list, the case the list has
  // to survive. The pointer is cleared so that a later tick does not delete it twice.
  void tick() override {
    ++ticks;
    if (victim) {
      delete victim;
      victim = nullptr;
    }
  }
  int ticks = 0;
  TickingSprite* victim = nullptr;
};

// ---- painting ----

TEST_F(AreaViewTest, TheGroundIsBlackWithoutATextureAndTiledWithTheMapWithOne) {
  paintAll();
  EXPECT_EQ(at(CPoint(0, 0)), kBlack) << "no area";

  CArea* area = floored({"..", ".."});
  view->setArea(area);
  paintAll();
  EXPECT_EQ(at(CPoint(0, 0)), kBlack);
  EXPECT_EQ(at(tileMiddle(1, 1)), kRed) << "the floor";

  // Blue with one red pixel, 5 x 3: the view's middle is the ground's (0, 0).
  std::vector<uint16_t> pixels(15, kBlue);
  pixels[0] = kRed;
  std::unique_ptr<CPixelPicture> ground(CPixelPicture::rgb565("Ground", 5, 3, pixels));
  CAreaEdit edit;
  edit.name = "Test";
  edit.columns = edit.rows = 2;
  edit.texture = ground.get();
  ASSERT_TRUE(area->edit(edit));
  paintAll();
  EXPECT_EQ(at(CPoint(120, 160)), kRed);
  // Column 0 lies 120 left of the middle, 24 whole tiles of 5, and row 1 lies 159 above it, 53
  // whole tiles of 3, so this is a tile's first pixel again. Row 0 is one row higher and falls on
  // a tile's last row, which is blue.
  EXPECT_EQ(at(CPoint(0, 1)), kRed) << "160 rows above the middle: 2 into a tile";
  EXPECT_EQ(at(CPoint(0, 0)), kBlue);
  // One pixel of scroll moves the ground one to the left, so the red pixel of each tile goes from
  // columns 0, 5, 10 to columns 4, 9, 14.
  view->scrollTo(CPoint(1, 0), false);
  EXPECT_EQ(at(CPoint(4, 1)), kRed) << "the ground moves with the map";
  EXPECT_EQ(at(CPoint(0, 1)), kBlue);
  // The picture belongs to this test and goes at its end, so the area has to let go of it first.
  edit.texture = nullptr;
  area->edit(edit);
}

TEST_F(AreaViewTest, TheGroundShowsWhereverNoFloorHidesIt) {
  // Whatever the surface held before, a repaint leaves the same pixels: ground left
  // out anywhere, under floors or between them, would show the old ones. A whole
  // repaint and one of a part.
  std::vector<uint16_t> pixels(15, kBlue);
  pixels[0] = kGreen;
  std::unique_ptr<CPixelPicture> ground(CPixelPicture::rgb565("Ground", 5, 3, pixels));
  // Fills the surface with one value, repaints the given part, or the whole view for an empty one,
  // and returns that part's pixels. The loops run up to and including right() and bottom(), which
  // are the last pixels inside the rectangle.
  auto frame = [&](uint16_t before, const CRect& part) {
    CMemoryCanvas* surface = view->surface();
    surface->beginDraw();
    for (int16_t y = 0; y < 320; ++y)
      for (int16_t x = 0; x < 240; ++x) *surface->pixelAddress(x, y) = before;
    surface->endDraw();
    CRect painted = part.isEmpty() ? CRect(CPoint(), CSize(240, 320)) : part;
    view->repaintRect(painted);
    std::vector<uint16_t> shown;
    for (int16_t y = painted.top(); y <= painted.bottom(); ++y)
      for (int16_t x = painted.left(); x <= painted.right(); ++x) shown.push_back(at(CPoint(x, y)));
    return shown;
  };
  std::vector<std::string> full(60, std::string(60, '.')), holed = full;
  // The view is centred on cell (30, 30), so the hole at column 29 of row 30 lies beside the
  // middle and is in view.
  holed[30][29] = 'x';
  const struct {
    const char* name;
    std::vector<std::string> rows;
    CRect part;
  } cases[] = {
      {"floors over the whole view", full, CRect()},
      {"a cell without a floor", holed, CRect()},
      {"a part of the view, cut through tiles", full, CRect(CPoint(3, 5), CSize(101, 37))},
      {"the map's edges in view", {"...", "..."}, CRect()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CArea* area = floored(c.rows);
    CAreaEdit edit;
    edit.name = "Test";
    edit.columns = area->columns();
    edit.rows = area->rows();
    edit.texture = ground.get();
    ASSERT_TRUE(area->edit(edit));
    view->setArea(area);
    view->centerOnCell(CCellPos(uint8_t(area->columns() / 2), uint8_t(area->rows() / 2)), false);
    // A pixel that the repaint leaves out keeps its fill, 0x1234 in one frame and 0x4321 in the
    // other, and so makes the two differ.
    EXPECT_TRUE(frame(0x1234, c.part) == frame(0x4321, c.part));
    edit.texture = nullptr;
    area->edit(edit);
    view->setArea(nullptr);
  }
}

TEST_F(AreaViewTest, ACharacterUnderARoofMakesEveryRoofHalfTransparent) {
  CArea* area = floored({"...."});
  roof(area, 0, 0);
  roof(area, 3, 0);
  view->setArea(area);
  CCharacter* hero = stand(area, 1, 0);
  link.controlled = hero;
  // The roof of cell 3 lies over the floor of its own cell.
  CPoint far = tileMiddle(3, 0);
  far.y = int16_t(far.y - view->cellHeight());

  paintAll();
  EXPECT_EQ(at(far), kBlue) << "in the open";
  // The hero steps under the roof of cell 0, while the pixel looked at belongs to the roof of cell
  // 3. There the blue roof is mixed half and half with the red floor beneath.
  ASSERT_TRUE(hero->moveTo(area, CCellPos(0, 0), 4));
  paintAll();
  EXPECT_EQ(at(far), blended(kRed, kBlue, 128)) << "sheltered: every roof, even far away";
  ASSERT_TRUE(hero->moveTo(area, CCellPos(2, 0), 4));
  paintAll();
  EXPECT_EQ(at(far), kBlue) << "in the open again";
}

TEST_F(AreaViewTest, ARoofCoveringTheCharacterIsSeeThroughUntilItWalksAway) {
  // One column of six rows, roofed at both ends.
  CArea* area = floored({".", ".", ".", ".", ".", "."});
  roof(area, 0, 0);
  roof(area, 0, 5);
  view->setArea(area);
  CCharacter* hero = stand(area, 0, 0);
  link.controlled = hero;
  CAreaCell* first = area->cellAt(0, 0);
  CAreaCell* last = area->cellAt(0, 5);
  CRect covered = view->cellRect(CCellPos(0, 0), int16_t(view->cellHeight()), 0);
  // A precondition of the walk: the roof has to cover more than a third of the character.
  // Multiplying by 3 avoids a rounded division: of 300 pixels, 101 covered give 303 and pass, 100
  // give 300 and do not.
  ASSERT_GT(hero->screenRect().overlapArea(covered) * 3, hero->screenRect().area());

  // Each pass clears the roofs left see-through by the one before.
  const struct {
    // Going straight from row 0 to row 5 makes one pass clear the first roof and set the last. Row
    // 2 then needs both clear, and the return to row 0 shows that a cleared roof can be set again.
    uint8_t row;
    bool first, last;
  } walk[] = {{0, true, false}, {5, false, true}, {2, false, false}, {0, true, false}};
  for (const auto& step : walk) {
    SCOPED_TRACE("on row " + std::to_string(step.row));
    ASSERT_TRUE(hero->moveTo(area, CCellPos(0, step.row), 4));
    view->updateSeeThrough(true);
    // These are the flags of the single roofs. The far roof's flag stays clear even with the
    // character under a roof, although a repaint then blends every roof, so the two effects have
    // to be kept apart.
    EXPECT_EQ(first->isRoofTransparent(), step.first);
    EXPECT_EQ(last->isRoofTransparent(), step.last);
  }
  view->setAllSeeThrough(true);
  EXPECT_TRUE(last->isRoofTransparent());
  // Ending the forced state does not simply clear the flags: the character still stands on row 0,
  // so the roof there has to come out see-through and the far one not.
  view->setAllSeeThrough(false);
  EXPECT_TRUE(first->isRoofTransparent());
  EXPECT_FALSE(last->isRoofTransparent()) << "every roof is decided again";
}

TEST_F(AreaViewTest, ASpriteDrawnAfterTheCharacterAndCoveringAThirdIsSeeThrough) {
  // No floors: what is not drawn stays black. The character stands on (1, 1); one
  // table stands a row further along (drawn after it), one a row before.
  CArea* area = world.area({"....", "....", "....", "...."});
  view->setArea(area);
  CCharacter* hero = stand(area, 1, 1);
  CWorldObject* before = place(area, "Table", 1, 0);
  CWorldObject* after = place(area, "Table", 1, 2);
  link.controlled = hero;
  // Both tables cover more than a third of the character, so the order of drawing is the one thing
  // that can tell them apart below.
  ASSERT_GT(hero->screenRect().overlapArea(before->screenRect()) * 3, hero->screenRect().area());
  ASSERT_GT(hero->screenRect().overlapArea(after->screenRect()) * 3, hero->screenRect().area());

  view->updateSeeThrough(true);
  EXPECT_TRUE(after->isDimmed());
  EXPECT_FALSE(before->isDimmed()) << "drawn before the character";
  EXPECT_FALSE(hero->isDimmed());
  // No full repaint is made here, so the pixels below depend on what has been marked dirty by now.
  view->flushDirty();
  CRect overlap = hero->screenRect() & after->screenRect();
  EXPECT_EQ(at(overlap.topLeft()), blended(kGreen, kRed, 128)) << "the character shows through";
  // Four pixels to the right of the character and still on the table. With no floor under it the
  // half of the red table mixes with black, not with the character's green.
  CPoint tableOnly(int16_t(overlap.right() + 4), overlap.top());
  EXPECT_EQ(at(tableOnly), blended(kBlack, kRed, 128));

  view->setAllSeeThrough(true);
  EXPECT_TRUE(before->isDimmed());
  EXPECT_FALSE(hero->isDimmed()) << "the character is never see-through";
  view->setAllSeeThrough(false);
  ASSERT_TRUE(hero->moveTo(area, CCellPos(3, 3), 4));
  view->updateSeeThrough(true);
  EXPECT_FALSE(after->isDimmed()) << "the character walked away";
}

TEST_F(AreaViewTest, ASpriteReachingFarOutLeavesTheOthersPaintedAndSeeThrough) {
  // A sprite rising far above the view has bounds past what the view compares in 16
  // bits; the others are still picked as they are without it.
  class TallSprite : public CAreaSprite {
   public:
    // Large enough to carry the sprite's top past -16384, as asserted below, and still within the
    // range of int16_t.
    int16_t height() const override { return 30000; }
    void draw() override {}
  };
  CArea* area = world.area({"....", "....", "....", "...."});
  view->setArea(area);
  CCharacter* hero = stand(area, 1, 1);
  CWorldObject* after = place(area, "Table", 1, 2);
  link.controlled = hero;
  TallSprite tall;
  int16_t c = int16_t(view->cellSize());
  tall.setCellRect(CRect(CPoint(int16_t(3 * c), int16_t(3 * c)), CSize(c, c)));
  tall.show();
  ASSERT_LT(tall.screenRect().top(), -16384);

  view->updateSeeThrough(true);
  EXPECT_TRUE(after->isDimmed());
  view->flushDirty();
  CRect overlap = hero->screenRect() & after->screenRect();
  EXPECT_EQ(at(overlap.topLeft()), blended(kGreen, kRed, 128));
  // The table has to stay see-through with the tall sprite gone, so its presence made no
  // difference to the choice.
  tall.hide();
  view->updateSeeThrough(true);
  EXPECT_TRUE(after->isDimmed());
}

TEST_F(AreaViewTest, PaintingTheCellsAllocatesNothing) {
  CArea* area = floored({"...", "...", "..."});
  roof(area, 1, 1);
  view->setArea(area);
  stand(area, 0, 0);
  place(area, "Table", 1, 2);
  // The grid, the bounds and the design mode are switched on so that their drawing is part of what
  // is counted.
  view->setGrid(true);
  view->setShowBounds(true);
  view->setMode(CAreaView::vmAdvanced);
  // One paint beforehand lets the buffers grow to the size they need, so that the counted paint
  // finds them ready.
  paintAll();
  CMemoryCanvas* surface = view->surface();
  // paintCells() is called by itself, so the test prepares the surface for it: made current,
  // opened for drawing and with its clip reset. The counter starts after that, which keeps the
  // preparation out of the count.
  surface->makeCurrent();
  surface->beginDraw();
  surface->resetClip();
  CountingAllocator counting;
  counting.makeCurrent();
  view->paintCells();
  EXPECT_EQ(counting.blocks, 0);
  surface->endDraw();
}

// A colour laid through the alpha filter over a pixel, as the design overlays are.
uint16_t tinted(uint16_t under, const CColor& colour) {
  // The expected colour is made by the filter itself on a canvas of one pixel, so the tests hold
  // no blending formula of their own.
  CBufferCanvas canvas(CSize(1, 1));
  *canvas.pixelAddress(0, 0) = under;
  canvas.setForeColor(colour);
  canvas.setFilter(gAlphaFilter);
  canvas.hline(0, 0, 1);
  return *canvas.pixelAddress(0, 0);
}

TEST_F(AreaViewTest, TheDesignOverlaysTintTheTilesOverTheFloor) {
  CArea* area = floored({"...."});
  // The exit covers columns 2 and 3 and the selection columns 0 and 1, so no tile has both tints.
  // The area takes the exit over; the test just goes on reading its colour.
  auto* gate = new CAreaExit("Gate", CCellRect(2, 0, 2, 1));
  area->addExit(gate);
  view->setArea(area);
  view->setSelection(CCellRect(0, 0, 2, 1), true);
  CPoint first = tileMiddle(0, 0), third = tileMiddle(2, 0);
  CPoint vertex = view->cellRect(CCellPos(3, 0), 0, 0).topLeft() + CPoint(14, 0);
  paintAll();
  EXPECT_EQ(at(first), kRed) << "the selection shows in vmAdvanced only";
  EXPECT_EQ(at(third), kRed);

  view->setMode(CAreaView::vmAdvanced);
  paintAll();
  EXPECT_EQ(at(first), tinted(kRed, gBlackColor)) << "selected";
  EXPECT_EQ(at(third), tinted(kRed, gate->color())) << "in a region";
  EXPECT_EQ(at(vertex), tinted(kRed, gate->color()));
  // No paintAll() follows, so setGrid() itself has to bring the surface up to date. The outline is
  // opaque white over the tint, and the middle of the tile keeps the tint alone.
  view->setGrid(true);
  EXPECT_EQ(at(vertex), 0xFFFF) << "the outline's top run";
  EXPECT_EQ(at(third), tinted(kRed, gate->color()));
}

// The surface's pixels, row by row.
std::vector<uint16_t> pixelsOf(CMemoryCanvas* surface) {
  surface->beginDraw();
  std::vector<uint16_t> pixels;
  for (int16_t y = 0; y < surface->getSize().height; ++y)
    for (int16_t x = 0; x < surface->getSize().width; ++x) pixels.push_back(*surface->pixelAddress(x, y));
  surface->endDraw();
  return pixels;
}

TEST_F(AreaViewTest, AScrollMovesThePixelsAndPaintsOnlyWhatCameIntoView) {
  CArea* area = floored({"...x", "....", ".x..", "...."});
  roof(area, 2, 3);
  view->setArea(area);
  stand(area, 1, 1);
  place(area, "Table", 2, 1);
  paintAll();
  // The last scroll asks for 340 pixels to the right of the one before, more than the view's 240,
  // so nothing on the surface can be kept. The first two leave a part that can be moved.
  for (const CPoint& to : {CPoint(13, 7), CPoint(-40, 25), CPoint(300, 0)}) {
    view->scrollTo(to, false);
    std::vector<uint16_t> scrolled = pixelsOf(view->surface());
    paintAll();
    EXPECT_TRUE(scrolled == pixelsOf(view->surface())) << "to " << to.x << "," << to.y;
  }
  // A mark no painting makes: pixels still in view move with the scroll, unpainted.
  constexpr uint16_t kMark = 0x1234;
  CMemoryCanvas* surface = view->surface();
  for (const CPoint& to : {CPoint(310, 9), CPoint(290, -20)}) {
    const CPoint from = view->scrollOrigin(), mark(60, 60);
    surface->beginDraw();
    *surface->pixelAddress(mark.x, mark.y) = kMark;
    surface->endDraw();
    view->scrollTo(to, false);
    // The mark goes against the scroll. From (300, 0) to (310, 9) it moves from (60, 60) to (50,
    // 51), and from there to (290, -20) a new mark at (60, 60) moves to (80, 89).
    const CPoint moved = mark - (view->scrollOrigin() - from);
    surface->beginDraw();
    EXPECT_EQ(*surface->pixelAddress(moved.x, moved.y), kMark) << "to " << to.x << "," << to.y;
    surface->endDraw();
  }
}

TEST_F(AreaViewTest, AResizeKeepsTheMapCentredUnderItsSprites) {
  CArea* area = floored({"...", "..."});
  view->setArea(area);
  CCharacter* hero = stand(area, 1, 1);
  CRect before = hero->screenRect();
  form->setBounds(CPoint(), CSize(200, 300));
  ASSERT_EQ(view->getExtent(), CSize(200, 300)) << "the view fills its form";
  // The middle of the view goes from (120, 160) to (100, 150), and the sprites go with it, 20 to
  // the left and 10 up.
  EXPECT_EQ(hero->screenRect(), before - CPoint(20, 10));
  // The comma makes the tick run before the pixels are read. The tick has to paint what the resize
  // left to do, and the full repaint after it has to find nothing different.
  std::vector<uint16_t> resized = (view->onTimer(), pixelsOf(view->surface()));
  paintAll();
  EXPECT_TRUE(resized == pixelsOf(view->surface()));
}

TEST_F(AreaViewTest, ACellChangedIsRepaintedAtTheNextTick) {
  CArea* area = floored({"..", ".."});
  view->setArea(area);
  paintAll();
  CAreaCell* cell = area->cellAt(1, 0);
  cell->setFloor(nullptr);
  // invalidate() only marks the cell. The surface keeps the old floor until the tick paints the
  // marked part and leaves the dirty region empty.
  cell->invalidate();
  EXPECT_EQ(at(tileMiddle(1, 0)), kRed) << "not before the tick";
  view->onTimer();
  EXPECT_EQ(at(tileMiddle(1, 0)), kBlack);
  EXPECT_TRUE(view->dirtyRegion().isEmpty());
}

// ---- flash ----

TEST_F(AreaViewTest, AFadingFlashFadesFrom200AndAPlainOneBlinksInPairs) {
  view->setArea(world.area({"."}));
  paintAll();
  CPoint corner(0, 0);
  view->flash(gWhiteColor, true);
  std::vector<uint16_t> fading;
  // The view is read before each tick, so entry n is the picture after n ticks. The strength falls
  // by 10 a tick: 200 at the start, 100 after 10, 10 after 19 and nothing after 20.
  for (int tick = 0; tick <= 20; ++tick) {
    fading.push_back(shownAt(corner));
    view->onTimer();
  }
  EXPECT_EQ(fading.front(), blended(kBlack, gWhiteColor, 200));
  EXPECT_EQ(fading[10], blended(kBlack, gWhiteColor, 100));
  EXPECT_EQ(fading[19], blended(kBlack, gWhiteColor, 10));
  EXPECT_EQ(fading.back(), kBlack) << "gone after 20 ticks";

  view->flash(gWhiteColor, false);
  std::string blinks;
  for (int tick = 0; tick <= 10; ++tick) {
    uint16_t seen = shownAt(corner);
    blinks += seen == kBlack ? '-' : seen == blended(kBlack, gWhiteColor, 128) ? '#' : '?';
    view->onTimer();
  }
  // The flash shows after ticks 1 and 2, 5 and 6, then 9; it is over at tick 10, which cuts the
  // third pair short. A colour that is neither black nor the half blend becomes a question mark
  // and fails the comparison.
  EXPECT_EQ(blinks, "-##--##--#-");
}

// ---- keys and following ----

TEST_F(AreaViewTest, EnterCentresOnTheCharacterOnlyInPlayAndWithoutADialog) {
  CArea* area = floored(std::vector<std::string>(12, std::string(12, '.')));
  view->setArea(area);
  link.controlled = stand(area, 2, 9);
  CForm dialog(flPopup, 0, 0, 20, 20);
  const struct {
    int32_t mode;
    bool modal, taken;
  } cases[] = {{CAreaView::vmPlay, false, true},    {CAreaView::vmScroll, false, false},
               {CAreaView::vmBasic, false, false},  {CAreaView::vmAdvanced, false, false},
               {CAreaView::vmPlay, true, false}};
  for (const auto& c : cases) {
    // Each round starts from the same scroll position, and the three ticks at its end use up the
    // steps of a smooth scroll. Otherwise steps left from a case that took the key would be
    // counted in the next one.
    view->scrollTo(CPoint(), false);
    view->setMode(c.mode);
    if (c.modal) manager.pushModal(&dialog);
    EXPECT_EQ(view->keyDown(CKeyDownEvent(13)), c.taken) << "mode " << c.mode << " modal " << c.modal;
    EXPECT_EQ(view->smoothSteps(), c.taken ? 3 : 0) << "mode " << c.mode << " modal " << c.modal;
    if (c.modal) manager.popModal(&dialog);
    for (int i = 0; i < 3; ++i) view->onTimer();
  }
}

TEST_F(AreaViewTest, TheCharacterIsFollowedOnlyOnceItLeavesTheMiddleThird) {
  CArea* area = floored(std::vector<std::string>(20, std::string(20, '.')));
  view->setArea(area);
  // Cell (9, 10) lies at the middle, x 121; each column further is 16 pixels right
  // and the middle third ends at 160.
  CCharacter* hero = stand(area, 9, 10);
  link.controlled = hero;
  // Starting from x 121, column 10 lies at 137 and column 11 at 153, both inside the middle third
  // that ends at 160. Column 12 lies at 169 and is the first to start the scroll.
  for (uint8_t column : {10, 11}) {
    ASSERT_TRUE(hero->moveTo(area, CCellPos(column, 10), 2));
    view->followCharacter(hero);
    EXPECT_EQ(view->smoothSteps(), 0) << "column " << int(column);
  }
  ASSERT_TRUE(hero->moveTo(area, CCellPos(12, 10), 2));
  view->followCharacter(hero);
  EXPECT_EQ(view->smoothSteps(), 3);
  for (int i = 0; i < 3; ++i) view->onTimer();
  // A cell measures 8 units of cell space and adding 4 gives its middle, so the point is (100,
  // 84). After the three steps it has to lie exactly at the middle of the 240 x 320 view.
  EXPECT_EQ(view->cellToScreen(CPoint(12 * 8 + 4, 10 * 8 + 4)), CPoint(120, 160)) << "its cell is centred";

  view->setMode(CAreaView::vmBasic);
  ASSERT_TRUE(hero->moveTo(area, CCellPos(19, 10), 2));
  view->followCharacter(hero);
  EXPECT_EQ(view->smoothSteps(), 0) << "the designer's modes do not follow";
}

// ---- the draw list ----

TEST_F(AreaViewTest, TheListHoldsTheAreasSpritesAndTicksThemOverACopy) {
  CArea* area = floored({"...", "..."});
  area->cellAt(0, 0)->setWall(0, world.world->walls().findByName("Stone", true), false);
  view->setArea(area);
  CCharacter* hero = stand(area, 2, 1);
  CWorldObject* table = place(area, "Table", 0, 1);
  view->rebuildSprites();
  // The wall, the hero and the table make three; the six floors are not in the list.
  ASSERT_EQ(view->sprites().getCount(), 3);
  for (CAreaSprite* sprite : {static_cast<CAreaSprite*>(hero), static_cast<CAreaSprite*>(table),
                              static_cast<CAreaSprite*>(area->cellAt(0, 0)->wall(0))})
    EXPECT_GE(view->sprites().indexOf(sprite), 0);

  auto* first = new TickingSprite;
  auto* second = new TickingSprite;
  first->victim = second;
  view->insertSprite(first);
  view->insertSprite(second);
  // The first sprite deletes the second while both are due to be ticked. The pass goes over a copy
  // of the list, so it has to notice that the second has gone before it reaches that pointer.
  view->onTimer();
  EXPECT_EQ(first->ticks, 1);
  EXPECT_EQ(view->sprites().indexOf(first) >= 0, true);
  EXPECT_EQ(view->sprites().getCount(), 4) << "the deleted sprite left the list, and was not ticked";
  EXPECT_EQ(view->animationTick(), 1);
  // The test made this sprite and deletes it. The second was already deleted by the first one's
  // tick.
  delete first;
}

class AreaViewChildrenTest : public ViewFixture<CAreaView> {
 protected:
  // Gives the view the two children that the test looks up by name, Compass and NotesFrame, in
  // place of the fixture's usual description.
  AreaViewChildrenTest()
      : ViewFixture(240, 320, "View:AreaView { .CellSize(8); Compass:Frame; NotesFrame:Frame; }") {}
};

TEST_F(AreaViewChildrenTest, TheCompassIsHiddenUntilAskedForAndNotesGoToTheNotesFrame) {
  CControl* compass = view->findChild("Compass", nullptr);
  ASSERT_NE(compass, nullptr);
  EXPECT_FALSE(compass->isShowing(false));
  view->setCompassVisible(true);
  EXPECT_TRUE(compass->isShowing(false));
  view->addAreaNote("A note");
  auto* notes = static_cast<CFrame*>(view->findChild("NotesFrame", nullptr));
  ASSERT_NE(notes, nullptr);
  // An assertion, because the lines after it read the first child of the frame.
  ASSERT_EQ(notes->getChildren().getCount(), 1);
  EXPECT_TRUE(notes->getChildren().at(0)->classNameEquals("AreaNote"));
  EXPECT_STREQ(notes->getChildren().at(0)->getCaption(), "A note");
}

TEST_F(AreaViewTest, ForgettingDropsTheHighlightAndThePick) {
  CArea* area = floored({"...", "..."});
  view->setArea(area);
  CCharacter* hero = stand(area, 2, 1);
  CWorldObject* table = place(area, "Table", 0, 1);
  view->setObjectHighlighted(table, true);
  view->setCharacterHighlighted(hero, true);
  view->setPickedObject(table);
  view->setPickedCharacter(hero);
  EXPECT_TRUE(view->isHighlighted(table));
  EXPECT_TRUE(view->isHighlighted(hero));
  EXPECT_EQ(view->highlightFilter(), gLightFilter);

  // One call has to clear both places where the view holds the object, its highlight and its pick,
  // since either would otherwise go on pointing at something the view was told to forget. The same
  // goes for the character.
  view->forgetObject(table);
  view->forgetCharacter(hero);
  EXPECT_FALSE(view->isObjectHighlighted(table));
  EXPECT_FALSE(view->isCharacterHighlighted(hero));
  EXPECT_EQ(view->pickedObject(), nullptr);
  EXPECT_EQ(view->pickedCharacter(), nullptr);
}

}  // namespace
