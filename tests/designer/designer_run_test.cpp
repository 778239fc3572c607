// A new area made in the world designer and then played, as a user would do both,
// in two runs of the whole program in-process on the headless host over one scratch
// copy of the program folder:
// - the designer (Preferences.dat with "System" and "Designer"): the area rollout's
//   "New", the new area dialog filled in (an alias, a title, 12 by 10, a floor),
//   the advanced mode, a drag over cells 2 3 to 5 5 given a carpet and room walls,
//   the north wall of cell 3 3 made a doorway, a barrel put on cell 5 5 through the
//   platform menu, "SaveAll", quit; storetool then accepts the World store;
// - a game (Preferences.dat with only "Home", the new alias): a new game from the
//   title form loads the area as it was saved, the Master stands on its free cell
//   nearest the centre, and a tap inside the room walks him in through the doorway.
// Neither run may log a fault line. PNG frames of both go beside the build.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "designer/designer.h"
#include "interface/area_form.h"
#include "interface/area_view.h"
#include "interface/program_road.h"
#include "interface/program_script.h"
#include "interface/ui_service.h"
#include "support/program_archives.h"
#include "support/program_steps.h"
#include "support/temp_folder.h"
#include "ui/ui_manager.h"
#include "world/area.h"
#include "world/area_cell.h"
#include "world/cell_position.h"
#include "world/character.h"
#include "world/object_template.h"
#include "world/tile_templates.h"
#include "world/wall_sprite.h"
#include "world/world_object.h"
#include "world/world_service.h"

using namespace program_script;
using program_steps::does;
using program_steps::Step;
using program_steps::StepRun;
using program_steps::waits;

namespace {

const Folder& kFolder = kFolders[0];
constexpr const char* kAlias = "Yard";
constexpr const char* kTitle = "Walled yard";
const CCellRect kRoom(2, 3, 4, 3);  // cells 2 3 to 5 5
const CCellPos kDoor(3, 3);         // its north wall the doorway
const CCellPos kBarrel(5, 5);
const CCellPos kInside(3, 4);

// A chain of taps on captions, each once the menu or list before it has had time
// to open; `then` follows the last.
std::vector<Step> tapsOn(const std::string& name, const std::vector<std::string>& captions, const std::string& then) {
  std::vector<Step> steps;
  for (size_t i = 0; i < captions.size(); ++i)
    steps.push_back({name + "-" + std::to_string(i), waits(150),
                     does("tap " + captions[i], i + 1 < captions.size() ? name + "-" + std::to_string(i + 1) : then)});
  return steps;
}

// A headless script line's cell step over the cells' corners.
std::string dragOver(const CCellRect& cells) {
  return "drag cell " + std::to_string(cells.left()) + " " + std::to_string(cells.top()) + " to cell " +
         std::to_string(cells.left() + cells.width() - 1) + " " + std::to_string(cells.top() + cells.height() - 1);
}

CArea* yard() { return gWorldService ? gWorldService->findAreaByName(kAlias) : nullptr; }

struct Tally {
  int cells = 0, floored = 0, carpeted = 0, walls = 0;
};
Tally tally(CArea& area) {
  Tally t;
  for (int x = 0; x < area.columns(); ++x)
    for (int y = 0; y < area.rows(); ++y)
      if (CAreaCell* cell = area.cellAt(uint8_t(x), uint8_t(y))) {
        ++t.cells;
        t.floored += cell->floor() ? 1 : 0;
        t.carpeted += cell->carpet() ? 1 : 0;
        for (int side = 0; side < 4; ++side) t.walls += cell->wall(side) ? 1 : 0;
      }
  return t;
}

CWallSprite* doorWall(CArea& area) {
  CAreaCell* cell = area.cellAtPos(kDoor);
  return cell ? cell->wall(0) : nullptr;
}

// Whether the cell's centre lies in the open part of the view, clear of the
// designer's panel and of the bars below.
bool inTheOpen(const CCellPos& cell) {
  CPoint at = program_road::cellCentre(cell);
  return gAreaView->getScreenRect().contains(at) && !(gDesigner && gDesigner->getScreenRect().contains(at)) &&
         at.y < 270;
}

// The designer's run, from the opened designer to the saved World.
std::vector<Step> designSteps(StepRun& run, std::vector<std::string>& frames) {
  auto shoot = [&frames](const std::string& name) { shootFrame("DesignerRun", kFolder, name, frames); };
  std::vector<Step> steps = {
      {"open", [&run] { return gDesigner && gDesigner->isShowing(false) && gAreaForm && run.viewStillFor() > 5; },
       does("tap Designer.AreaRollout.NewButton", "dialog")},
      // The new area dialog gives the alias the focus.
      {"dialog", program_steps::shows("NewAreaDialog.AliasEdit"), does(std::string("text ") + kAlias, "title")},
      {"title", waits(100), does("tap NewAreaDialog.NameEdit", "title-typed")},
      {"title-typed", waits(100), does(std::string("text ") + kTitle, "columns")},
      {"columns", waits(100), does("tap NewAreaDialog.HSizeEdit", "columns-typed")},
      {"columns-typed", waits(100), does("text 12", "rows")},
      {"rows", waits(100), does("tap NewAreaDialog.VSizeEdit", "rows-typed")},
      {"rows-typed", waits(100), does("text 10", "floor")},
      {"floor", waits(100), does("tap NewAreaDialog.FloorCombo", "floor-0")},
  };
  for (Step& step : tapsOn("floor", {"Grass"}, "filled")) steps.push_back(std::move(step));
  steps.push_back({"filled", waits(200),
                   [shoot](auto& m) -> std::string {
                     shoot("new-area");
                     return program_steps::perform(m, "tap NewAreaDialog.BottomFrame.ButtonsFrame.AcceptButton")
                                ? "made"
                                : "";
                   }});
  steps.push_back({"made", [] { return yard() && gAreaForm->area() == yard() && !gUIManager->getModalDepth(); },
                   [](auto& m) -> std::string {
                     CArea& area = *yard();
                     EXPECT_STREQ(area.title().c_str(), kTitle);
                     EXPECT_EQ(area.columns(), 12);
                     EXPECT_EQ(area.rows(), 10);
                     EXPECT_EQ(tally(area).floored, 120);
                     return program_steps::perform(m, "tap Designer.ViewRollout.ModeCombo") ? "mode-0" : "";
                   }});
  for (Step& step : tapsOn("mode", {"Advanced"}, "advanced")) steps.push_back(std::move(step));
  steps.push_back({"advanced", [] { return gAreaView->mode() == CAreaView::vmAdvanced; },
                   [](auto&) -> std::string {
                     // The room's cells brought clear of the designer's panel: a quarter
                     // turn, then the room's middle scrolled into the open part.
                     gAreaView->TurnCW();
                     CPoint a = gAreaView->cellRect(CCellPos(kRoom.left(), kRoom.top()), 0, 0).center();
                     CPoint b = gAreaView->cellRect(CCellPos(5, 5), 0, 0).center();
                     CPoint middle((a.x + b.x) / 2, (a.y + b.y) / 2);
                     CPoint wanted(60, int16_t(gAreaView->getHeight() / 2));
                     gAreaView->scrollTo(gAreaView->scrollOrigin() + (middle - wanted), false);
                     return "carpet";
                   }});
  steps.push_back({"carpet", waits(200), [](auto& m) -> std::string {
                     for (const CCellPos& cell : {CCellPos(2, 3), CCellPos(5, 5), kDoor, kBarrel})
                       EXPECT_TRUE(inTheOpen(cell)) << int(cell.column()) << " " << int(cell.row()) << " lies under the panel";
                     return program_steps::perform(m, dragOver(kRoom)) ? "carpet-0" : "";
                   }});
  for (Step& step : tapsOn("carpet", {"Carpet", "Footpath"}, "carpeted")) steps.push_back(std::move(step));
  steps.push_back({"carpeted", [] { return !gUIManager->findFormByName("DesignMenu")->isShowing(false); },
                   [](auto& m) -> std::string {
                     EXPECT_EQ(tally(*yard()).carpeted, 12);
                     return program_steps::perform(m, dragOver(kRoom)) ? "walls-0" : "";
                   }});
  for (Step& step : tapsOn("walls", {"Wall", "Room", "Timber wall"}, "walled")) steps.push_back(std::move(step));
  steps.push_back({"walled", [] { return !gUIManager->findFormByName("DesignMenu")->isShowing(false); },
                   [](auto& m) -> std::string {
                     EXPECT_EQ(tally(*yard()).walls, 14);
                     return program_steps::perform(m, program_steps::tapCell(kDoor)) ? "door-0" : "";
                   }});
  for (Step& step : tapsOn("door", {"Wall", "North", "Type", "Doorway"}, "doorway")) steps.push_back(std::move(step));
  steps.push_back({"doorway", [] { return doorWall(*yard()) && doorWall(*yard())->state() == wtDoorway; },
                   [shoot](auto& m) -> std::string {
                     shoot("room");
                     return program_steps::perform(m, program_steps::tapCell(kBarrel)) ? "barrel-0" : "";
                   }});
  // The platform menu of the cell: the template's group, the template, its facing.
  for (Step& step : tapsOn("barrel", {"Object", "Furniture", "Barrel", "South"}, "placed"))
    steps.push_back(std::move(step));
  steps.push_back({"placed", [] { return yard()->cellAtPos(kBarrel) && yard()->cellAtPos(kBarrel)->object(); },
                   [shoot](auto& m) -> std::string {
                     CWorldObject* barrel = yard()->cellAtPos(kBarrel)->object();
                     EXPECT_EQ(barrel->objectTemplate(), gWorldService->findObjectTemplate("Barrel"));
                     shoot("barrel");
                     return program_steps::perform(m, "tap Designer.AreaRollout.SaveAllButton") ? "saved" : "";
                   }});
  steps.push_back({"saved", [] { return !storedBytes(gUIService->worldFolder(), "Areas/Yard/Cells").empty(); },
                   [](auto&) -> std::string { return ""; }});
  return steps;
}

}  // namespace

TEST(DesignerRun, AnAreaMadeInTheDesignerIsPlayedAsItWasPut) {
  ScratchRun scratch(kFolder);
  ASSERT_TRUE(scratch.copied);
  const std::string home = scratch.home.path();
  std::vector<std::string> frames;

  // The designer's run.
  ASSERT_TRUE(TempFolder::write(home + "/Preferences.dat",
                                "Preferences { System:Boolean(true); Designer:Boolean(true); }\n"));
  StepRun design({});
  design.add(designSteps(design, frames));
  EXPECT_EQ(design.run(), 0);
  ASSERT_TRUE(design.finished()) << "stopped at " << design.stoppedAt();
  const std::string check = std::string("\"") + VELDMARIS_STORETOOL + "\" check \"" + home + "/World\"";
  EXPECT_EQ(std::system(check.c_str()), 0) << check;

  // The game's run on the saved World.
  ASSERT_TRUE(TempFolder::write(home + "/Preferences.dat", std::string("Preferences { Home:String(") + kAlias + "); }\n"));
  StepRun play({});
  play.interrupt = program_road::sendCandidatesAway;
  std::vector<CCellPos> walked;
  play.everyAsk = [&walked] {
    if (!gMaster || !gMaster->location() || program_road::masterArea() != yard()) return;
    const CCellPos at = gMaster->location()->cell();
    if (walked.empty() || !(walked.back() == at)) walked.push_back(at);
  };
  auto shoot = [&frames](const std::string& name) { shootFrame("DesignerRun", kFolder, name, frames); };
  play.add(program_road::newGameSteps(play, "home"));
  play.add({
      {"home", [] { return true; },
       [&](auto&) -> std::string {
         CArea* area = yard();
         EXPECT_NE(area, nullptr);
         EXPECT_EQ(program_road::masterArea(), area) << "the Master is not at home in the new area";
         if (!area || program_road::masterArea() != area) return "";
         const Tally t = tally(*area);
         EXPECT_EQ(t.cells, 120);
         EXPECT_EQ(t.floored, 120);
         EXPECT_EQ(t.carpeted, 12);
         EXPECT_EQ(t.walls, 14);
         for (int x = kRoom.left(); x < kRoom.left() + kRoom.width(); ++x)
           for (int y = kRoom.top(); y < kRoom.top() + kRoom.height(); ++y)
             EXPECT_NE(area->cellAt(uint8_t(x), uint8_t(y))->carpet(), nullptr) << x << " " << y;
         EXPECT_TRUE(doorWall(*area) && doorWall(*area)->state() == wtDoorway);
         CWorldObject* barrel = area->cellAtPos(kBarrel) ? area->cellAtPos(kBarrel)->object() : nullptr;
         EXPECT_TRUE(barrel && barrel->objectTemplate() == gWorldService->findObjectTemplate("Barrel"));
         EXPECT_TRUE(gMaster->location()->cell() == CCellPos(6, 5))
             << int(gMaster->location()->cell().column()) << " " << int(gMaster->location()->cell().row());
         shoot("home");
         return "turn";
       }},
      // The view turned with the control bar's turn button until the room's cell
      // lies where the pen reaches it, at most a whole round.
      {"turn", [&play] { return play.waited() > 200 && play.viewStillFor() > 5; },
       [&, turns = 0](auto& m) mutable -> std::string {
         const CPoint at = program_road::cellCentre(kInside);
         if (program_road::reachesTheView(at) && at.y < 270) {
           walked.clear();
           return program_steps::perform(m, program_steps::tapCell(kInside)) ? "walk" : "";
         }
         EXPECT_LT(++turns, 4) << "cell 3 4 never comes into view";
         if (turns >= 4) return "";
         return program_steps::perform(m, "tap AreaForm.ControlBar.TurnRight") ? "turn" : "";
       }},
      {"walk", [&play] { return gMaster->location()->cell() == kInside && !gMaster->task() && play.viewStillFor() > 20; },
       [&](auto&) -> std::string {
         // The first cell of the room he stood on is the doorway's, come from north of it.
         auto inRoom = [](const CCellPos& c) { return kRoom.contains(c); };
         size_t first = 0;
         while (first < walked.size() && !inRoom(walked[first])) ++first;
         EXPECT_LT(first, walked.size());
         EXPECT_GT(first, 0u);
         if (first > 0 && first < walked.size()) {
           EXPECT_TRUE(walked[first] == kDoor);
           EXPECT_TRUE(walked[first - 1] == CCellPos(kDoor.column(), uint8_t(kDoor.row() - 1)));
         }
         shoot("in-the-room");
         return "";
       }},
  });
  EXPECT_EQ(play.run(), 0);
  EXPECT_TRUE(play.finished()) << "stopped at " << play.stoppedAt();
  for (const std::string& frame : frames) std::printf("frame %s\n", frame.c_str());
}
