// The area view over the starter data: a step's repaint of the dirty parts leaves
// the surface as a full repaint paints it, and the home area's frames at both
// screen sizes in two rotations, written as PNG files beside the test's build.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "busy_area.h"
#include "core/host/host_system.h"
#include "support/counting_allocator.h"
#include "world/carpet_template.h"
#include "world/tile_templates.h"

namespace {

struct Folder {
  const char* path;
  int width, height;
  const char* tag;
};

const Folder kFolders[] = {{VELDMARIS_PROGRAM_FOLDER, 240, 320, "240"}, {VELDMARIS_FOLDER_480, 480, 640, "480"}};

// How many pixels differ, and where the first one is.
std::string difference(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, int width) {
  if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
  size_t count = 0, first = a.size();
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) {
      if (!count) first = i;
      ++count;
    }
  if (!count) return "";
  return std::to_string(count) + " pixels, the first at " + std::to_string(first % size_t(width)) + "," +
         std::to_string(first / size_t(width));
}

// The busy area shown at the size, turned to rotation 1, centred on the walker and
// painted; null, with the stage's reason, when it cannot be.
CArea* showBusy(busy::Stage& stage, const char* folder, int width, int height) {
  if (!stage.open(folder, width, height)) return nullptr;
  CArea* area = stage.buildBusyArea();
  if (!area) return nullptr;
  stage.show(area, stage.characters.front());
  stage.view->setRotation(1);
  stage.view->centerOnCell(busy::stepFrom(), false);
  stage.view->repaint();
  return area;
}

TEST(AreaViewStep, AStepsRepaintGivesAFullRepaintsPixels) {
  busy::Stage stage;
  ASSERT_TRUE(stage.open(VELDMARIS_FOLDER_480, 480, 640)) << stage.why;
  CArea* area = stage.buildBusyArea();
  ASSERT_NE(area, nullptr) << stage.why;
  stage.show(area, stage.characters.front());
  for (int rotation : {1, 0}) {
    SCOPED_TRACE("rotation " + std::to_string(rotation));
    stage.view->setRotation(rotation);
    stage.view->centerOnCell(busy::stepFrom(), false);
    stage.view->repaint();
    for (bool back : {false, true}) {
      std::vector<uint16_t> before = stage.surfacePixels();
      stage.step(back);
      std::vector<uint16_t> stepped = stage.surfacePixels();
      EXPECT_NE(difference(before, stepped, 480), "") << "the step changed nothing";
      stage.view->repaint();
      EXPECT_EQ(difference(stepped, stage.surfacePixels(), 480), "");
    }
  }
}

// The view keeps a copy of each sprite's bounds to pick those a repaint draws: after a
// step, a scroll, a turn that changes the walker's frame in place and a sprite hidden
// and shown, a repaint in small pieces paints what one does with every sprite's bounds
// read afresh.
TEST(AreaViewStep, TheViewsCopyOfTheBoundsFollowsTheSprites) {
  busy::Stage stage;
  ASSERT_NE(showBusy(stage, VELDMARIS_FOLDER_480, 480, 640), nullptr) << stage.why;
  CAreaView* view = stage.view;
  CCharacter* walker = stage.characters.front();
  int16_t by = int16_t(view->cellSize());
  // A sprite drawn near the middle of the view, other than the walker.
  CAreaSprite* shown = nullptr;
  CRect middle(CPoint(int16_t(view->getWidth() / 3), int16_t(view->getHeight() / 3)),
               CSize(int16_t(view->getWidth() / 3), int16_t(view->getHeight() / 3)));
  for (int i = 0; i < view->sprites().getCount() && !shown; ++i)
    if (view->sprites().at(i) != walker && view->sprites().at(i)->screenRect().intersects(middle))
      shown = view->sprites().at(i);
  ASSERT_NE(shown, nullptr);
  auto inPieces = [&] {
    for (int16_t y = 0; y < view->getHeight(); y = int16_t(y + 64))
      for (int16_t x = 0; x < view->getWidth(); x = int16_t(x + 64)) view->repaintRect(CRect(CPoint(x, y), CSize(64, 64)));
    return stage.surfacePixels();
  };
  struct Case {
    const char* what;
    std::function<void()> change;
    bool seen;  // whether the pixels change
  } cases[] = {
      {"a step", [&] { stage.step(false); }, true},
      {"a scroll by one cell", [&] { view->scrollTo(view->scrollOrigin() + CPoint(by, 0), false); }, true},
      {"a turn", [&] { walker->turnTo(1); }, true},
      {"hidden and shown", [&] { shown->hide(), shown->show(); }, false},
      {"a step back", [&] { stage.step(true); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint16_t> before = stage.surfacePixels();
    c.change();
    view->flushDirty();
    std::vector<uint16_t> kept = inPieces();
    if (c.seen) EXPECT_NE(difference(before, kept, 480), "") << "the change changed nothing";
    view->updateAllBounds();
    EXPECT_EQ(difference(kept, inPieces(), 480), "");
  }
}

// A repaint in small pieces visits only the tiles and roofs that can meet each piece:
// in every rotation, pieces of 40 x 24 from an odd start paint what one repaint does.
TEST(AreaViewStep, ARepaintInPiecesGivesAFullRepaintsPixels) {
  busy::Stage stage;
  ASSERT_NE(showBusy(stage, VELDMARIS_PROGRAM_FOLDER, 240, 320), nullptr) << stage.why;
  CAreaView* view = stage.view;
  for (int rotation = 0; rotation < 4; ++rotation) {
    SCOPED_TRACE("rotation " + std::to_string(rotation));
    view->setRotation(rotation);
    view->repaint();
    std::vector<uint16_t> whole = stage.surfacePixels();
    // Nothing of the repaint is kept: the surface is scribbled over and the kept
    // ground is out of date.
    CMemoryCanvas* surface = view->surface();
    surface->beginDraw();
    surface->resetClip();
    surface->setBackColor(CColor(255, 0, 255));
    surface->fill(CRect(CPoint(), surface->getSize()));
    surface->endDraw();
    CAreaCell::noteGroundEdit();
    for (int16_t y = -7; y < view->getHeight(); y = int16_t(y + 24))
      for (int16_t x = -13; x < view->getWidth(); x = int16_t(x + 40)) view->repaintRect(CRect(CPoint(x, y), CSize(40, 24)));
    EXPECT_EQ(difference(whole, stage.surfacePixels(), 240), "");
  }
}

// The view keeps its ground painted: after scrolls every way, a floor, a carpet and
// a texture changed (each repainted as the designer does), a flush paints what the
// view shows when it paints afresh.
TEST(AreaViewStep, TheKeptGroundFollowsScrollsAndGroundChanges) {
  busy::Stage stage;
  CArea* area = showBusy(stage, VELDMARIS_PROGRAM_FOLDER, 240, 320);
  ASSERT_NE(area, nullptr) << stage.why;
  CAreaView* view = stage.view;
  const int16_t c = int16_t(view->cellSize());
  // A cell in the open near the middle of the view, and one beside it.
  CAreaCell* cell = area->cellAt(20, 24);
  CAreaCell* beside = area->cellAt(21, 24);
  ASSERT_TRUE(cell && beside);
  CFloorTemplate* dirt = stage.world->findFloor("Dirt");
  CCarpetTemplate* pond = stage.world->findCarpet("Pond");
  CPicture* texture = stage.graphics->findBitmap("Textures.Meadow");
  ASSERT_TRUE(dirt && pond && texture);
  auto scroll = [&](int dx, int dy) { view->scrollTo(view->scrollOrigin() + CPoint(int16_t(dx * c), int16_t(dy * c)), false); };
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"right", [&] { scroll(1, 0); }},
      {"down", [&] { scroll(0, 1); }},
      {"down and left", [&] { scroll(-2, 1); }},
      {"up and left", [&] { scroll(-1, -3); }},
      {"up and right", [&] { scroll(2, -1); }},
      {"a floor", [&] { cell->setFloor(dirt), cell->invalidate(); }},
      {"a carpet", [&] {
         beside->setCarpet(pond);
         for (int dx = -1; dx <= 1; ++dx)
           for (int dy = -1; dy <= 1; ++dy)
             view->invalidateCell(CCellPos(uint8_t(21 + dx), uint8_t(24 + dy)), 0, view->cellHeight());
       }},
      {"the texture", [&] {
         CAreaEdit record;
         record.name = "Busy", record.title = "Busy", record.columns = area->columns(), record.rows = area->rows();
         record.texture = texture;
         ASSERT_TRUE(area->edit(record));
         view->invalidateAll();
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<uint16_t> before = stage.surfacePixels();
    k.change();
    view->flushDirty();
    std::vector<uint16_t> kept = stage.surfacePixels();
    EXPECT_NE(difference(before, kept, 240), "") << "the change changed nothing";
    // Hidden, the view lets its ground go; shown again, it paints everything afresh.
    setShown(view, false);
    setShown(view, true);
    EXPECT_EQ(difference(kept, stage.surfacePixels(), 240), "");
  }
}

// A see-through pass after a step visits only the roofs near the character and those
// left see-through; it leaves the roofs as a pass over every roof does, with the
// character walked through the rooms and the open ground in each rotation.
TEST(AreaViewStep, TheRoofsLeftSeeThroughAreThoseAFullPassFinds) {
  busy::Stage stage;
  ASSERT_TRUE(stage.open(VELDMARIS_FOLDER_480, 480, 640)) << stage.why;
  CArea* area = stage.buildBusyArea();
  ASSERT_NE(area, nullptr) << stage.why;
  stage.show(area, stage.characters.front());
  CAreaView* view = stage.view;
  CCharacter* walker = stage.characters.front();
  auto roofs = [&] {
    std::string flags;
    for (uint8_t x = 0; x < area->columns(); ++x)
      for (uint8_t y = 0; y < area->rows(); ++y)
        if (CAreaCell* cell = area->cellAt(x, y); cell && cell->hasRoof()) flags += cell->isRoofTransparent() ? '1' : '0';
    return flags;
  };
  int underRoofs = 0;
  for (int rotation = 0; rotation < 4; ++rotation) {
    view->setRotation(rotation);
    for (int i = 0; i < 10; ++i) {
      int n = (i * 397 + rotation * 61) % (busy::kSide * busy::kSide);
      if (!walker->moveTo(area, CCellPos(uint8_t(n % busy::kSide), uint8_t(n / busy::kSide)), 4)) continue;
      view->updateSeeThrough(true);
      std::string stepped = roofs();
      underRoofs += stepped.find('1') != std::string::npos;
      view->rebuildSprites();  // the next pass visits every roof
      view->updateSeeThrough(false);
      ASSERT_EQ(stepped, roofs()) << "rotation " << rotation << ", place " << i;
    }
  }
  EXPECT_GT(underRoofs, 4) << "the walk seldom reached a roof";
}

// The dirty region keeps its rectangles as blocks of its own, so a step's flush is
// left out; what paints allocates nothing.
TEST(AreaViewStep, PaintingAllocatesNothing) {
  busy::Stage stage;
  // Painted once over, so that the lists have grown to what a paint needs.
  ASSERT_NE(showBusy(stage, VELDMARIS_FOLDER_480, 480, 640), nullptr) << stage.why;
  stage.paintOntoForm();
  for (bool back : {false, true}) {
    stage.step(back);
    CountingAllocator counting;
    stage.view->repaint();
    stage.paintOntoForm();
    EXPECT_EQ(counting.blocks, 0);
  }
}

TEST(AreaViewFrames, TheHomeAreaAtBothSizesInTwoRotations) {
  for (const Folder& folder : kFolders) {
    SCOPED_TRACE(folder.tag);
    busy::Stage stage;
    ASSERT_TRUE(stage.open(folder.path, folder.width, folder.height)) << stage.why;
    ASSERT_NE(stage.ui.world, nullptr) << "no World store in " << folder.path;
    stage.world->loadAreas();
    CArea* home = stage.world->findAreaByName("Millbrook");
    ASSERT_NE(home, nullptr);
    home->loadContents();
    stage.show(home, nullptr);
    std::vector<uint16_t> first;
    for (int rotation : {0, 1}) {
      stage.view->setRotation(rotation);
      stage.view->repaint();
      std::vector<uint16_t> pixels = stage.surfacePixels();
      ASSERT_EQ(pixels.size(), size_t(folder.width) * size_t(folder.height));
      size_t lit = 0;
      for (uint16_t p : pixels) lit += p != 0;
      // The village covers much of the view: far more than a few stray pixels.
      EXPECT_GT(lit, pixels.size() / 5) << "rotation " << rotation;
      if (first.empty())
        first = pixels;
      else
        EXPECT_NE(first, pixels) << "the turn changed nothing";
      std::string path = std::string(VELDMARIS_FRAMES_OUTPUT) + "/Millbrook-" + folder.tag + "-rotation" +
                         std::to_string(rotation) + ".png";
      EXPECT_TRUE(host::savePng(path.c_str(), pixels.data(), folder.width, folder.height, folder.width)) << path;
    }
  }
}

}  // namespace
