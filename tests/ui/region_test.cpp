/*
 * Checks the rectangle lists a region keeps and the repainting built on them. The plain tests
 * compare a region's rectangles as text in stored order, so a changed order of pieces fails as
 * surely as a wrong size; for normalise the covered pixels are compared as well. The repaint tests
 * that record copies let a first redraw finish the opening paint, then change something and look
 * at what the next painting copies. A recorded copy holds the surface, a rectangle in the form's
 * coordinates and the screen point it goes to.
 */
#include "ui/region.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "media/display.h"
#include "support/description_text.h"
#include "support/ui_fixture.h"
#include "ui/form.h"
#include "ui/look_registry.h"
#include "ui/ui_manager.h"

namespace {

CRect R(int x, int y, int w, int h) { return CRect(CPoint(int16_t(x), int16_t(y)), CSize(int16_t(w), int16_t(h))); }

std::string text(const CRect& r) {
  return std::to_string(r.left()) + "," + std::to_string(r.top()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

// Keeps the order in which the region stores its rectangles, so the tests also fix where add,
// subtract and normalise put their results.
std::vector<std::string> rects(const CRegion& region) {
  std::vector<std::string> out;
  for (int i = 0; i < region.count(); ++i) out.push_back(text(*region.getRect(i)));
  return out;
}

// Goes through add for each argument in turn, so a rectangle held by an earlier one is skipped and
// one that holds earlier ones replaces them.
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
    // Right and bottom are inclusive: a width of 10 from 0 covers 0 to 9. A pixel under two
    // rectangles enters the set once, so overlaps make no difference.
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

// A cut rectangle leaves the list and its pieces are appended as top band, left side, right side,
// bottom band, without the empty ones. The hole at (3, 4) leaves a full-width band 4 high, sides
// of 3 x 2 and 5 x 2, and a band from 6 to 9. The bystander comes first after a cut and stays
// second when the cut misses the square.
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
  // The first hole turns the middle square into a 4 x 1 top row, two 1 x 2 sides and a 4 x 1
  // bottom row. The second hole takes the first pixel of that top row, and the 3 x 1 rest goes to
  // the end.
  CRegion region = regionOf(R(0, 0, 4, 4), R(10, 0, 4, 4), R(20, 0, 4, 4));
  CRegion holes = regionOf(R(11, 1, 2, 2), R(10, 0, 1, 1));
  region.subtract(holes);
  // The second hole cuts one of the first one's pieces, which came after the rest.
  EXPECT_EQ(rects(region),
            (std::vector<std::string>{"0,0 4x4", "20,0 4x4", "10,1 1x2", "13,1 1x2", "10,3 4x1", "11,0 3x1"}));
  // The clip covers x 0 to 10 and y 0 to 1, so one pixel of the side at (10, 1) remains and the
  // piece starting at 11 falls away.
  region.intersect(R(0, 0, 11, 2));
  EXPECT_EQ(rects(region), (std::vector<std::string>{"0,0 4x2", "10,1 1x1"}));
  EXPECT_EQ(text(region.boundingRect()), "0,0 11x2");
  EXPECT_EQ(rects(CRegion::differenceOf(regionOf(R(0, 0, 4, 4)), regionOf(R(0, 0, 4, 2)))),
            (std::vector<std::string>{"0,2 4x2"}));
  EXPECT_EQ(rects(CRegion::unionOf(regionOf(R(0, 0, 4, 4)), regionOf(R(1, 1, 2, 2), R(8, 8, 1, 1)))),
            (std::vector<std::string>{"0,0 4x4", "8,8 1x1"}));
}

// The expected gains fit one sum: the drop in total area plus the drop in the number of
// rectangles. Joining 10 x 5 and 6 x 5 saves no area but one rectangle, so 1. Cutting the shared
// 10 x 10 out of one of two 20 x 20 squares saves 100 but leaves one rectangle more, so 99. A pair
// with nothing to gain stays as it was.
TEST(Region, NormaliseTakesTheCheapestCoverOfEachPair) {
  struct Case {
    const char* name;
    CRect a, b;
    int32_t gain;
    std::vector<std::string> after;
  };
  // With 6 x 2 shared, trimming the smaller rectangle gains 12, while a joint 10 x 18 would add
  // area. With half shared, trimming gains 50 but the joint 10 x 15 gains 200 - 150 + 1 = 51, so
  // it wins. The corners that share one pixel come to 1 - 1 = 0.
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
  // The 4 x 4 square lies inside the joint 10 x 10 but in no other single rectangle, so add keeps
  // it and the merging has to absorb it.
  CRegion region = regionOf(R(0, 0, 5, 5), R(5, 0, 5, 5), R(0, 5, 10, 5), R(3, 3, 4, 4), R(30, 30, 2, 2));
  auto before = pixels(region);
  EXPECT_GT(region.normalise(1), 0);
  EXPECT_EQ(rects(region), (std::vector<std::string>{"30,30 2x2", "0,0 10x10"}));
  EXPECT_EQ(pixels(region), before);
  region.sortByArea();
  EXPECT_EQ(rects(region), (std::vector<std::string>{"0,0 10x10", "30,30 2x2"}));
}

// ---- repaint by regions ----

namespace {

// Forms painted by opaque looks, on the headless screen.
class RepaintTest : public UITest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(start());
    if (!gLookRegistry) ownLooks = std::make_unique<CLookRegistry>();
    scheme = std::make_unique<CLookScheme>(styles.node("Plain"));
  }
  // The loop ends only because a deleted form leaves the manager's list.
  void TearDown() override {
    // The forms go before the scheme their controls point into.
    while (gUIManager && gUIManager->getFormList().getCount()) delete gUIManager->getFormList().at(0);
    UITest::TearDown();
  }

  // An open form of that look at (x, y).
  CForm* openForm(const char* look, int x, int y, int w, int h, FormLayer layer = flWindow) {
    auto* form = new CForm(layer, int16_t(x), int16_t(y), int16_t(w), int16_t(h));
    form->setClassName(look);
    form->create();
    form->setScheme(scheme.get());
    form->Open();
    return form;
  }
  CControl* addBox(CFrame* parent, const char* look, int x, int y, int w, int h) {
    auto* box = new CControl(parent, int16_t(x), int16_t(y), int16_t(w), int16_t(h));
    box->setClassName(look);
    box->create();
    return box;
  }

  // Declared before the scheme, which is built from one of its nodes, so it is destroyed after it.
  DescriptionText styles{
      "Plain { Red { BackColor(200, 40, 40); } Blue { BackColor(40, 40, 200); ForeColor(250, 250, 250); Border(2); }"
      " Green { BackColor(40, 200, 40); } Grey { BackColor(90, 90, 90); } }"};
  std::unique_ptr<CLookRegistry> ownLooks;
  std::unique_ptr<CLookScheme> scheme;
};

}  // namespace

TEST_F(RepaintTest, ARedrawAfterOneControlOfAnOpaqueFormChangedCopiesJustThatControlsRectangle) {
  CForm* form = openForm("Red", 20, 30, 100, 80);
  auto* panel = new CFrame(form, 5, 5, 60, 60);
  panel->setClassName("Blue");
  panel->create();
  CControl* box = addBox(panel, "Green", 10, 10, 20, 15);
  form->realign();
  gUIManager->redraw();
  CopyRecord record;
  record.on();
  // The box lies at 5 + 2 + 10 = 17 in the form: the panel's place, its border and the box's own
  // place. With the form at (20, 30) that is (37, 47) on the screen.
  box->invalidate();
  gUIManager->redraw();
  record.off();
  // The form repaints there, back to front, and copies it once.
  EXPECT_EQ(record.copies(), (std::vector<CopyRecord::Copy>{{form->getSurface(), R(17, 17, 20, 15), CPoint(37, 47)}}));
}

TEST_F(RepaintTest, OverlappingFormsAreEachSeenInTheirUncoveredRegion) {
  CForm* desk = openForm("Grey", 0, 0, 240, 320, flBackground);
  CForm* back = openForm("Red", 10, 10, 100, 80);
  addBox(back, "Green", 60, 50, 30, 20);
  CForm* front = openForm("Blue", 60, 50, 100, 80);
  addBox(front, "Green", 10, 10, 20, 20);
  // A transparent form shows what lies below it, around its one opaque child.
  auto* glass = new CForm(flWindow, 40, 70, 50, 40);
  glass->setScheme(scheme.get());  // with no look of its own
  addBox(glass, "Green", 30, 5, 10, 10);
  glass->Open();
  desk->realign();
  back->realign();
  front->realign();
  glass->realign();
  gUIManager->redraw();
  const CRect shot = R(0, 0, 180, 140);
  EXPECT_TRUE(expectPicture(driver.pictureFolders(), "forms_overlapping", shot));

  // The glass ends at x 89, so the front form moved to 90 no longer overlaps it, and the ground it
  // left must show the forms below again.
  front->setTopLeft(CPoint(90, 20));
  gUIManager->redraw();
  EXPECT_TRUE(expectPicture(driver.pictureFolders(), "forms_moved", shot));

  front->Close();
  gUIManager->redraw();
  EXPECT_TRUE(expectPicture(driver.pictureFolders(), "forms_closed", shot));
}

TEST_F(RepaintTest, ManyDirtyRectanglesAreCopiedAsTheirBoundingRectangleAndFewerLargestFirst) {
  CForm* form = openForm("Red", 0, 0, 240, 320);
  gUIManager->redraw();
  // The limit lies between the two counts. In the full grid the last column starts at 216 and is
  // up to 12 wide, the last row starts at 216 and is 10 high, which gives 228 x 226. With 99, the
  // rectangle at x 48 is the first of the widest and so leads the copies.
  for (int count : {99, 100}) {
    SCOPED_TRACE(count);
    // A grid of rectangles too far apart to merge, of three widths.
    for (int i = 0; i < count; ++i) gUIManager->addDirtyRect(R(i % 10 * 24, i / 10 * 24, 10 + i % 3, 10));
    CopyRecord record;
    record.on();
    gUIManager->redraw();
    record.off();
    EXPECT_TRUE(gUIManager->getDirtyRegion().isEmpty());
    if (count == 100) {
      EXPECT_EQ(record.copies(),
                (std::vector<CopyRecord::Copy>{{form->getSurface(), R(0, 0, 228, 226), CPoint(0, 0)}}));
      continue;
    }
    ASSERT_EQ(record.copies().size(), 99u);
    for (size_t i = 1; i < record.copies().size(); ++i)
      EXPECT_GE(record.copies()[i - 1].rect.area(), record.copies()[i].rect.area());
    EXPECT_EQ(record.copies().front().rect, R(48, 0, 12, 10));
  }
}

TEST_F(RepaintTest, ASuspendedDisplayDropsTheDirtyRegionAndThePendingPaintsWait) {
  CForm* form = openForm("Red", 0, 0, 100, 100);
  CControl* box = addBox(form, "Green", 10, 10, 20, 20);
  form->realign();
  gUIManager->redraw();
  gDisplay->suspend();
  // The suspended redraw empties the dirty region without copying, but the box's paint stays
  // queued. After the resume the invalidation of the whole screen is gone: the box and the newly
  // added rectangle are copied, 400 pixels before 100.
  gUIManager->invalidateScreen();
  box->invalidate();
  CopyRecord record;
  record.on();
  gUIManager->redraw();
  EXPECT_TRUE(gUIManager->getDirtyRegion().isEmpty());
  EXPECT_EQ(form->getPendingPaints().getCount(), 1);
  EXPECT_TRUE(record.copies().empty());
  gDisplay->resume();
  gUIManager->addDirtyRect(R(50, 50, 10, 10), 0);  // as the system's repaint request does
  gUIManager->redraw();
  EXPECT_EQ(record.copies(), (std::vector<CopyRecord::Copy>{{form->getSurface(), R(10, 10, 20, 20), CPoint(10, 10)},
                                                            {form->getSurface(), R(50, 50, 10, 10), CPoint(50, 50)}}));
}

TEST_F(RepaintTest, AControlRepaintedUnderAnOpenTransparentFormMakesThatFormRepaintThere) {
  CForm* form = openForm("Red", 0, 0, 100, 100);
  CControl* box = addBox(form, "Green", 10, 10, 20, 20);
  auto* balloon = new CForm(flPopup, 20, 15, 50, 50);
  balloon->setName("balloon");
  balloon->Open();
  auto* hidden = new CForm(flPopup, 0, 0, 100, 100);  // closed: nothing to repaint
  form->realign();
  gUIManager->redraw();
  ASSERT_TRUE(balloon->isTransparent());
  // The box covers 10 to 29 on both axes and the balloon starts at (20, 15), so they share 10 x 15
  // pixels from the balloon's own corner. The paint is queued by invalidate itself, before a
  // redraw.
  box->invalidate();
  ASSERT_EQ(balloon->getPendingPaints().getCount(), 1);
  EXPECT_EQ(balloon->getPendingPaints().at(0)->control, balloon);
  EXPECT_EQ(balloon->getPendingPaints().at(0)->rect, R(0, 0, 10, 15));
  EXPECT_EQ(hidden->getPendingPaints().getCount(), 0);
}

TEST_F(RepaintTest, WhileThePaintLockIsUpPaintingReachesTheSurfaceOnlyAndTheLastUnlockCopiesOnce) {
  CForm* form = openForm("Red", 30, 40, 100, 100);
  CControl* box = addBox(form, "Green", 10, 10, 20, 20);
  form->realign();
  gUIManager->redraw();
  CopyRecord record;
  record.on();
  // Locks are counted: the first unlock leaves one up and copies nothing, the second copies its
  // rectangle to (30 + 10, 40 + 10).
  form->lockPaint();
  form->lockPaint();
  box->paintAll();
  form->unlockPaint(R(10, 10, 20, 20), false);
  EXPECT_TRUE(record.copies().empty());
  form->unlockPaint(R(10, 10, 20, 20), false);
  form->lockPaint();
  form->lockPaint();
  // Forcing copies at once but still takes just one lock off, so the last unlock copies the same
  // rectangle again.
  form->unlockPaint(R(0, 0, 5, 5), true);  // forced, with the lock still up
  EXPECT_EQ(form->getPaintLock(), 1);
  form->unlockPaint(R(0, 0, 5, 5), false);
  const CMemoryCanvas* surface = form->getSurface();
  EXPECT_EQ(record.copies(), (std::vector<CopyRecord::Copy>{{surface, R(10, 10, 20, 20), CPoint(40, 50)},
                                                            {surface, R(0, 0, 5, 5), CPoint(30, 40)},
                                                            {surface, R(0, 0, 5, 5), CPoint(30, 40)}}));
}
