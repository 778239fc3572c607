// The map view and the Map task on the program's own area form (flow_program.h),
// over areas of the test's own placed on the world map: the zoom steps, the
// levels, which areas are drawn, the lines between linked exits, the pen with and
// without designer mode, and the turns while the map shows.
#include "interface/map_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/game_clock.h"
#include "core/settings.h"
#include "core/system_event.h"
#include "flow_program.h"
#include "interface/area_form.h"
#include "interface/area_view.h"
#include "interface/task_kinds.h"
#include "support/description_text.h"
#include "support/log_capture.h"
#include "ui/button.h"
#include "ui/label.h"
#include "world/area.h"
#include "world/area_exit.h"

namespace {

// Runs the map view inside the program's own area form and checks what it draws, how it scrolls
// and how it answers the pen. SetUp starts the program, empties the World and places five square
// areas on three map levels. A typical test makes one area current, activates gMapTask to bring up
// the map, then calls the view and compares. The view, the tasks, the clock and the settings are
// globals, so TearDown switches the designer settings off again before the base class shuts
// everything down.
class MapViewTest : public FlowProgramTest {
 protected:
  void SetUp() override {
    // Copied before startFlow, so that the program finds both layouts when it starts.
    for (const char* file : {"JournalView.dat", "ConsoleDialog.dat"})
      writeFile(file, TempFolder::read(std::string(VELDMARIS_PROGRAM_FOLDER) + "/" + file));
    ASSERT_TRUE(startFlow());
    ASSERT_TRUE(gAreaForm && gMapView && gMapTask && gAreaView);
    gAreaForm->show();
    // Removes the areas that came with the program, so that the lists of drawn areas hold nothing
    // but the five below.
    gWorldService->areas().deleteItems();
    // Level 0 is the dungeon, 1 the surface and 2 indoors. The village covers columns 0 to 7 and
    // the road begins at column 8, so the two touch.
    village = area("Village", 1, 0, 0, 8);
    road = area("Road", 1, 8, 0, 6);
    cellar = area("Cellar", 0, 2, 2, 4);
    inn = area("Inn", 2, 1, 1, 4);
    hall = area("Hall", 2, 3, 1, 4);
  }
  void TearDown() override {
    // The settings may be missing if the start failed, and TearDown runs even then.
    if (gSettings) {
      gSettings->setBoolean("System", false);
      gSettings->setBoolean("Designer", false);
    }
    FlowProgramTest::TearDown();
  }
  // Makes a square area and adds it to the World's list, which SetUp empties by deleting its
  // items. The returned pointer is therefore only borrowed.
  CArea* area(const char* name, uint32_t level, int x, int y, uint8_t size) {
    CAreaCreation record;
    record.name = name;
    record.title = name;
    record.columns = record.rows = size;
    CArea* made = CArea::create(record);
    made->setMapLevel(level);
    made->setMapPosition(CPoint(int16_t(x), int16_t(y)));
    gWorldService->areas().add(made);
    return made;
  }
  static std::vector<std::string> names(const std::vector<CArea*>& areas) {
    std::vector<std::string> out;
    for (CArea* a : areas) out.emplace_back(a->name().c_str());
    return out;
  }
  // Pen events carry screen coordinates, so a point inside the view is shifted by the form's
  // corner and the view's place in the form.
  static CPoint onScreen(const CPoint& view) {
    return gMapView->getForm()->getTopLeft() + gMapView->getOrigin() + view;
  }
  // A screen point inside the area's outline: the middle of its drawn rectangle.
  static CPoint middleOf(const CArea& a) { return onScreen(gMapView->areaScreenRect(a).center()); }
  static void designer(bool on) {
    gSettings->setBoolean("System", on);
    gSettings->setBoolean("Designer", on);
  }

  CArea *village = nullptr, *road = nullptr, *cellar = nullptr, *inn = nullptr, *hall = nullptr;
};

}  // namespace

TEST_F(MapViewTest, TheZoomStepsAreShareOfTheAreaViewsCellAndCarryItsScroll) {
  // The cell sizes and the scroll expected below are all worked out from 16.
  ASSERT_EQ(gAreaView->rawCellSize(), 16);
  gAreaForm->setArea(village);
  gAreaView->scrollTo(CPoint(64, 32), false);
  gMapTask->activate();
  EXPECT_EQ(gMapView->zoomIndex(), 1);
  auto* in = dynamic_cast<CButton*>(gMapView->findChild("ZoomInButton", nullptr));
  auto* out = dynamic_cast<CButton*>(gMapView->findChild("ZoomOutButton", nullptr));
  ASSERT_TRUE(in && out);
  struct Step {
    void (CMapView::*zoom)();
    int16_t cellSize;
    bool inEnabled, outEnabled;
  };
  // The map opens at zoom index 1, so the rows reach indexes 0, 1, 2 and then 2 again. The buttons
  // go off at the ends, yet the handler may still be called there and must change nothing.
  const Step steps[] = {
      {&CMapView::ZoomOut, 1, true, false},  // 5 % of 16 is 0, raised to 1
      {&CMapView::ZoomIn, 1, true, true},
      {&CMapView::ZoomIn, 3, false, true},
      {&CMapView::ZoomIn, 3, false, true},  // no step past the last
  };
  for (const Step& s : steps) {
    (gMapView->*s.zoom)();
    EXPECT_EQ(gMapView->rawCellSize(), s.cellSize);
    EXPECT_EQ(in->isEnabled(false), s.inEnabled);
    EXPECT_EQ(out->isEnabled(false), s.outEnabled);
  }
  // The area view's scroll is scaled by the ratio of the cell sizes, 3 to 16: (64, 32) becomes
  // (12, 6).
  EXPECT_EQ(gMapView->scrollOrigin(), CPoint(64 * 3 / 16, 32 * 3 / 16));
}

TEST_F(MapViewTest, TheLevelsStepRoundAndTheCurrentAreaDecidesWhatIsDrawnIndoors) {
  auto* label = dynamic_cast<CLabel*>(gMapView->findChild("LevelLabel", nullptr));
  ASSERT_NE(label, nullptr);
  gAreaForm->setArea(village);
  gMapTask->activate();
  EXPECT_EQ(gMapView->level(), CMapView::mlSurface);
  EXPECT_EQ(names(gMapView->drawnAreas()), (std::vector<std::string>{"Village", "Road"}));
  EXPECT_STREQ(label->getShownText(), "Surface") << "the string table's text";
  gMapView->setLevel(CMapView::mlDungeon);
  EXPECT_EQ(names(gMapView->drawnAreas()), (std::vector<std::string>{"Cellar"}));
  // Going below the dungeon, level 0, wraps round to indoors, level 2. UpperLevel later wraps the
  // other way.
  gMapView->LowerLevel();
  EXPECT_EQ(gMapView->level(), CMapView::mlIndoors);
  EXPECT_STREQ(label->getShownText(), "Indoors");
  // Outdoors, every indoor area with map data.
  EXPECT_EQ(names(gMapView->drawnAreas()), (std::vector<std::string>{"Inn", "Hall"}));
  gMapView->UpperLevel();
  EXPECT_EQ(gMapView->level(), CMapView::mlDungeon);
  EXPECT_STREQ(label->getShownText(), "Dungeon");
  // A level outside the known three is accepted, but it has no name and draws nothing.
  gMapView->setLevel(5);
  EXPECT_STREQ(label->getShownText(), "");
  EXPECT_TRUE(gMapView->drawnAreas().empty());

  // Indoors itself: only the current area; the level follows it.
  gAreaForm->setArea(inn);
  // Making the inn current pulls the map from level 5 to the inn's own. The hall shares that level
  // but is left out, because the player is indoors.
  EXPECT_EQ(gMapView->level(), CMapView::mlIndoors);
  EXPECT_EQ(names(gMapView->drawnAreas()), (std::vector<std::string>{"Inn"}));
}

TEST_F(MapViewTest, OnlyExitsLinkedToAnotherDrawnAreaDrawALine) {
  // Each exit is one cell wide and two cells high, which decides the expected line ends below.
  auto exit = [](CArea* a, const char* name, uint8_t column, uint8_t row) {
    auto* made = new CAreaExit(name, CCellRect(column, row, 1, 2));
    a->exits().add(made);
    return made;
  };
  CAreaExit* east = exit(village, "East", 7, 3);
  CAreaExit* west = exit(road, "West", 0, 3);
  CAreaExit* down = exit(village, "Down", 2, 2);
  CAreaExit* up = exit(cellar, "Up", 1, 1);
  CAreaExit* loop = exit(village, "Loop", 4, 4);
  CAreaExit* lost = exit(village, "Lost", 5, 5);
  // Only this side is linked; the west exit has no link back, and one direction is enough for the
  // line.
  east->link(road, west);
  down->link(cellar, up);  // another level
  loop->link(village, loop);  // its own area
  lost->link(road, nullptr);  // no exit to join
  gAreaForm->setArea(village);
  gMapTask->activate();
  auto lines = gMapView->linkLines(gMapView->drawnAreas());
  ASSERT_EQ(lines.size(), 1u) << "only East to West";
  int cs = gMapView->cellSize();
  // A line ends at the cell in the middle of the exit: East starts at row 3 and is 2 high, so row
  // 3 + 1 = 4. The west cell adds the road's map column 8 to its own column 0.
  CPoint eastCell(int16_t(7 * cs), int16_t(4 * cs));
  CPoint westCell(int16_t((8 + 0) * cs), int16_t(4 * cs));
  EXPECT_EQ(lines[0].first, gMapView->tileRectAt(eastCell).center());
  EXPECT_EQ(lines[0].second, gMapView->tileRectAt(westCell).center());
}

TEST_F(MapViewTest, OutsideTheDesignerADoubleTapDoesNothingAndADragScrolls) {
  gAreaForm->setArea(village);
  gMapTask->activate();
  CPoint at = middleOf(*road);
  EXPECT_TRUE(gMapView->penDown(CPenEvent(at)));
  EXPECT_FALSE(gMapView->doubleTap(CPenEvent(at)));
  EXPECT_EQ(gMapView->pickedArea(), nullptr);
  CPoint before = gMapView->scrollOrigin();
  gMapView->penMove(CPenEvent(at + CPoint(-10, -6)));
  gMapView->penUp(CPenEvent(at + CPoint(-10, -6)));
  // The scroll moves against the pen, so the map follows it: a drag of (-10, -6) adds (10, 6).
  EXPECT_EQ(gMapView->scrollOrigin(), before + CPoint(10, 6));
  EXPECT_EQ(gAreaForm->area(), village);
  EXPECT_EQ(road->mapPosition(), CPoint(8, 0));
}

TEST_F(MapViewTest, InTheDesignerADoubleTapPicksAnAreaToMoveByWholeCellsOrToMakeCurrent) {
  designer(true);
  gAreaForm->setArea(village);
  gMapTask->activate();
  // At the starting zoom a cell is one pixel, so no move could be smaller than a cell. With 3
  // pixels, a move of one pixel can be tested.
  gMapView->ZoomIn();
  const int cs = gMapView->cellSize();
  ASSERT_EQ(cs, 3);

  // Lifted without a move: the road becomes current.
  CPoint at = middleOf(*road);
  // The view gets the pen going down before the double tap, in the order of a real gesture.
  gMapView->penDown(CPenEvent(at));
  ASSERT_TRUE(gMapView->doubleTap(CPenEvent(at)));
  EXPECT_EQ(gMapView->pickedArea(), road);
  gMapView->penUp(CPenEvent(at));
  EXPECT_EQ(gMapView->pickedArea(), nullptr);
  EXPECT_EQ(gAreaForm->area(), road);

  // Moved less than one map cell: nothing moves; then well over: whole cells.
  at = middleOf(*village);
  gMapView->penDown(CPenEvent(at));
  ASSERT_TRUE(gMapView->doubleTap(CPenEvent(at)));
  EXPECT_EQ(gMapView->pickedArea(), village);
  // One pixel of a three-pixel cell is not a whole step, so the position stays. The next move, 24
  // pixels or eight cells, does shift the area.
  gMapView->penMove(CPenEvent(at + CPoint(1, 0)));
  EXPECT_EQ(village->mapPosition(), CPoint(0, 0));
  gMapView->penMove(CPenEvent(at + CPoint(int16_t(8 * cs), 0)));
  EXPECT_NE(village->mapPosition(), CPoint(0, 0));
  gMapView->penUp(CPenEvent(at + CPoint(int16_t(8 * cs), 0)));
  EXPECT_EQ(gMapView->pickedArea(), nullptr);
  EXPECT_EQ(gAreaForm->area(), road) << "a moved area does not become current";
  // Away from every area a double tap is not taken.
  CPoint nowhere = onScreen(CPoint(2, 2));
  gMapView->penDown(CPenEvent(nowhere));
  EXPECT_FALSE(gMapView->doubleTap(CPenEvent(nowhere)));
}

TEST_F(MapViewTest, TheMapTaskSwapsTheViewsAndTurnsTurnTheMapWhileItShows) {
  gAreaForm->setArea(village);
  // Started first, so that the map can be seen to stop the clock and its closing to start it
  // again.
  gGameClock->start();
  gMapTask->activate();
  EXPECT_TRUE(gMapView->isShowing(false));
  EXPECT_FALSE(gAreaView->isShowing(false));
  EXPECT_FALSE(gGameClock->isRunning());
  // The casts bring four different task types to one pointer type, so that a single loop can check
  // them.
  for (CTask* task : {static_cast<CTask*>(gClockTask), static_cast<CTask*>(gCardTask),
                      static_cast<CTask*>(gJournalTask), static_cast<CTask*>(gShortcutTask)})
    EXPECT_FALSE(task->isEnabled()) << task->name();
  gAreaForm->TurnCW();
  EXPECT_EQ(gMapView->rotation(), 1);
  EXPECT_EQ(gAreaView->rotation(), 0);
  gMapTask->deactivate();
  EXPECT_FALSE(gMapView->isShowing(false));
  EXPECT_TRUE(gAreaView->isShowing(false));
  EXPECT_TRUE(gGameClock->isRunning());
  // With the map closed the same handler turns the area view. Each view keeps its own rotation, so
  // the map stays at 1.
  gAreaForm->TurnCW();
  EXPECT_EQ(gAreaView->rotation(), 1);
  EXPECT_EQ(gMapView->rotation(), 1);
  // The journal covers the area and disables the map.
  gJournalTask->activate();
  EXPECT_FALSE(gMapTask->isEnabled());
  gJournalTask->deactivate();
  EXPECT_TRUE(gMapTask->isEnabled());
}

TEST_F(MapViewTest, AMapWithoutItsPartsLogsEachAndStillZoomsAndSteps) {
  // Must exist before the map is created, because the missing parts are reported during creation.
  LogCapture log;
  DescriptionText layout("Bare:MapView(0, 0, 100, 100) { .CellSize(16); }");
  auto* bare = dynamic_cast<CMapView*>(gUIManager->createControl(gAreaForm, *layout.root().childAt(0)));
  // The newly created map takes over gMapView from the program's own.
  ASSERT_TRUE(bare && bare == gMapView);
  for (const char* part : {"ZoomInButton", "ZoomOutButton", "LowerLevelButton", "UpperLevelButton", "LevelLabel"}) {
    std::string line = std::string("MapView: no part ") + part + ", left out";
    EXPECT_EQ(std::count(log.text().begin(), log.text().end(), line), 1) << part;
  }
  EXPECT_EQ(bare->background(), nullptr);
  gAreaForm->setArea(village);
  bare->ZoomIn();
  // One step in from the starting index gives 3, as with the full layout, so zooming does not
  // depend on the buttons.
  EXPECT_EQ(bare->rawCellSize(), 3);
  bare->LowerLevel();
  EXPECT_EQ(bare->level(), CMapView::mlDungeon);
  // The test deletes the map itself, while the layout it was made from still exists.
  delete bare;
}
