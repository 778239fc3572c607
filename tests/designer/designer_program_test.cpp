// The world designer run in-process on the headless host over a scratch copy of the
// program folder whose preferences set "System" and "Designer", driven by taps on
// the rollouts' buttons where the user would tap:
// - the program opens in the designer on the "Home" area with the four rollouts and
//   the game paused; the Designer task closes it back to play mode and reopens it
//   in the rollout's mode;
// - the lists: a character outside every area first; a region with an empty cell
//   rectangle selected and deleted but never located; with no current area only
//   "(none)" and no "New"; the current area deleted;
// - saving: "SaveAll" leaves an area that is not loaded as stored and removes the
//   deleted area's folder, which is gone at the next start; after "Save" a copy of
//   the World store taken while the program runs holds the saved cells.
// Without "System" there is no designer at all. The design menu: a drag over cells
// in the advanced mode opens it captioned with the selection and a floor chosen
// from it lies there; then its preparation and its entries, one rule after another.
// PNG frames go beside the build.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/block_store.h"
#include "core/stream.h"
#include "designer/design_menu.h"
#include "designer/designer.h"
#include "designer/rollouts.h"
#include "interface/area_form.h"
#include "interface/area_view.h"
#include "interface/program_script.h"
#include "interface/task.h"
#include "interface/ui_service.h"
#include "support/program_archives.h"
#include "support/program_steps.h"
#include "support/temp_folder.h"
#include "ui/button.h"
#include "ui/combo_box.h"
#include "ui/ui_manager.h"
#include "world/area.h"
#include "world/area_cell.h"
#include "world/area_exit.h"
#include "world/object_template.h"
#include "world/tile_templates.h"
#include "world/wall_sprite.h"
#include "world/character.h"
#include "world/world_service.h"

using namespace program_script;
using program_steps::Step;
using program_steps::StepRun;

namespace {

const Folder& kFolder = kFolders[0];

void inDesigner(const TempFolder& home) {
  ASSERT_TRUE(TempFolder::write(home.path() + "/Preferences.dat",
                                "Preferences { System:Boolean(true); Designer:Boolean(true); Home:String(Millbrook); }\n"));
}

CControl* part(CControl* rollout, const char* name) { return rollout ? rollout->findChild(name, nullptr) : nullptr; }
bool enabled(CControl* rollout, const char* name) {
  CControl* control = part(rollout, name);
  return control && control->isEnabled(false);
}
CDropDownList* listOf(CControl* rollout, const char* combo) {
  auto* box = dynamic_cast<CComboBox*>(part(rollout, combo));
  return box ? box->getList() : nullptr;
}
std::vector<std::string> captions(CControl* rollout, const char* combo) {
  std::vector<std::string> found;
  if (CDropDownList* list = listOf(rollout, combo))
    for (int i = 0; i < list->getItems().getCount(); ++i) {
      const char* caption = list->getItems().at(i)->getCaption();
      found.push_back(caption ? caption : "");
    }
  return found;
}

CTask* designerTask() {
  for (int i = 0; gTaskRegistry && i < gTaskRegistry->tasks().getCount(); ++i)
    if (std::string(gTaskRegistry->tasks().at(i)->name()) == "Designer") return gTaskRegistry->tasks().at(i);
  return nullptr;
}

// A pair of store files read into memory as a store.
std::unique_ptr<CBlockFileSystem> storeFrom(const std::string& index, const std::string& blocks) {
  std::string i = TempFolder::read(index), b = TempFolder::read(blocks);
  if (i.empty() || b.empty()) return nullptr;
  return std::unique_ptr<CBlockFileSystem>(CBlockFileSystem::open(new CMemoryStream(i.data(), uint32_t(i.size())),
                                                                  new CMemoryStream(b.data(), uint32_t(b.size()))));
}

std::string worldFile(const char* path) { return storedBytes(gUIService->worldFolder(), path); }

}  // namespace

TEST(DesignerProgram, OpensOnTheHomeAreaKeepsItsListsAndSavesToTheWorldStore) {
  ScratchRun scratch(kFolder);
  ASSERT_TRUE(scratch.copied);
  inDesigner(scratch.home);
  const std::string home = scratch.home.path();
  std::vector<std::string> frames;
  auto shoot = [&](const std::string& name) { shootFrame("Designer", kFolder, name, frames); };

  CAreaExit* nowhere = nullptr;
  CArea* gone = nullptr;
  CArea* resting = nullptr;
  std::string restingCells, firstCells;
  CCellPos taken;
  StepRun run({});
  run.add({
      {"open", [&] { return gDesigner && gDesigner->isShowing(false) && gAreaForm->area() && run.viewStillFor() > 5; },
       [&](auto&) -> std::string {
         shoot("designer");
         EXPECT_STREQ(gAreaForm->area()->name().c_str(), "Millbrook");
         EXPECT_NE(gDesigner->viewRollout(), nullptr);
         EXPECT_NE(gDesigner->areaRollout(), nullptr);
         EXPECT_NE(gDesigner->characterRollout(), nullptr);
         EXPECT_NE(gDesigner->regionRollout(), nullptr);
         EXPECT_TRUE(gDesignerTask && gDesignerTask->isActive());
         EXPECT_EQ(gAreaView->mode(), CAreaView::vmBasic) << "the layout's mode";
         EXPECT_EQ(gAreaForm->pauseDepth(), 1);
         // The rollout shows "Advanced"; leaving is play mode all the same.
         listOf(gDesigner->viewRollout(), "ModeCombo")->selectIndex(2);
         EXPECT_EQ(gAreaView->mode(), CAreaView::vmAdvanced);
         gDesignerTask->deactivate();
         EXPECT_EQ(gAreaView->mode(), CAreaView::vmPlay);
         EXPECT_FALSE(gDesigner->isShowing(false));
         EXPECT_EQ(gAreaForm->pauseDepth(), 0);
         gDesignerTask->activate();
         EXPECT_EQ(gAreaView->mode(), CAreaView::vmAdvanced);
         EXPECT_TRUE(gDesigner->isShowing(false));
         EXPECT_EQ(gAreaForm->pauseDepth(), 1);
         return "lists";
       }},
      {"lists", [] { return true; },
       [&](auto&) -> std::string {
         // A character taken off its area is listed before every character in an area.
         CCharacter* walker = nullptr;
         for (int i = 0; !walker && i < gWorldService->areas().getCount(); ++i)
           if (gWorldService->areas().at(i)->characters().getCount())
             walker = gWorldService->areas().at(i)->characters().at(0);
         EXPECT_NE(walker, nullptr) << "no character stands in any area";
         if (!walker) return "";
         walker->removeFromArea();
         gDesigner->refreshCharacters();
         std::vector<std::string> listed = captions(gDesigner->characterRollout(), "CharacterCombo");
         EXPECT_GE(listed.size(), 3u) << "(none), the one outside and those in areas";
         if (listed.size() >= 2) {
           EXPECT_EQ(listed[0], "(none)");
           EXPECT_EQ(listed[1], walker->displayName().c_str());
         }
         // A region without cells: chosen and deletable, never located.
         nowhere = new CAreaExit("Nowhere", CCellRect(3, 3, 0, 0));
         gAreaForm->area()->addExit(nowhere);
         gDesigner->refreshRegions();
         gDesigner->selectRegion(nowhere);
         EXPECT_EQ(gDesigner->selectedRegion(), nowhere);
         EXPECT_EQ(gAreaView->highlightedRegion(), nowhere);
         CControl* regions = gDesigner->regionRollout();
         EXPECT_TRUE(enabled(regions, "EditButton"));
         EXPECT_TRUE(enabled(regions, "DeleteButton"));
         EXPECT_FALSE(enabled(regions, "LocateButton"));
         return "region-shown";
       }},
      {"region-shown", [] { return true; },
       [&](auto& m) -> std::string {
         shoot("region-chosen");
         tapOn(m, part(gDesigner->regionRollout(), "DeleteButton"));
         return "region-deleted";
       }},
      {"region-deleted", [&] { return gAreaForm->area()->exits().indexOf(nowhere) < 0; },
       [&](auto&) -> std::string {
         EXPECT_EQ(gDesigner->selectedRegion(), nullptr);
         EXPECT_EQ(gAreaView->highlightedRegion(), nullptr);
         // No current area: only "(none)", and nothing new without an area.
         gAreaForm->setArea(nullptr);
         EXPECT_EQ(captions(gDesigner->regionRollout(), "RegionCombo"), std::vector<std::string>{"(none)"});
         EXPECT_EQ(gDesigner->selectedRegion(), nullptr);
         EXPECT_FALSE(enabled(gDesigner->regionRollout(), "NewButton"));
         EXPECT_FALSE(enabled(gDesigner->characterRollout(), "NewButton"));
         // The user chooses the wood, then deletes it.
         gone = gWorldService->findAreaByName("Whisperwood");
         EXPECT_NE(gone, nullptr);
         CDropDownList* areas = listOf(gDesigner->areaRollout(), "AreaCombo");
         areas->selectIndex(gWorldService->areas().indexOf(gone));
         EXPECT_EQ(gAreaForm->area(), gone);
         EXPECT_TRUE(enabled(gDesigner->areaRollout(), "DeleteButton"));
         return "delete-area";
       }},
      {"delete-area", [] { return true; },
       [&](auto& m) -> std::string {
         tapOn(m, part(gDesigner->areaRollout(), "DeleteButton"));
         return "area-deleted";
       }},
      {"area-deleted", [&] { return !gWorldService->findAreaByName("Whisperwood"); },
       [&](auto& m) -> std::string {
         EXPECT_EQ(gAreaForm->area(), nullptr);
         for (const std::string& caption : captions(gDesigner->areaRollout(), "AreaCombo"))
           EXPECT_EQ(caption.find("Whisperwood"), std::string::npos) << caption;
         EXPECT_EQ(listOf(gDesigner->areaRollout(), "AreaCombo")->getSelected(), nullptr);
         EXPECT_FALSE(enabled(gDesigner->areaRollout(), "EditButton"));
         EXPECT_FALSE(enabled(gDesigner->areaRollout(), "DeleteButton"));
         EXPECT_FALSE(worldFile("Areas/Whisperwood/Cells").empty()) << "the folder stays until a save";
         // An area whose contents are not loaded keeps its files through "SaveAll".
         resting = gWorldService->findAreaByName("Greenway");
         EXPECT_NE(resting, nullptr);
         if (!resting) return "";
         resting->unloadContents();
         restingCells = worldFile("Areas/Greenway/Cells");
         EXPECT_FALSE(restingCells.empty());
         tapOn(m, part(gDesigner->areaRollout(), "SaveAllButton"));
         return "saved-all";
       }},
      {"saved-all", [&] { return gDesigner->areaRollout()->forgottenFolders().getCount() == 0; },
       [&](auto&) -> std::string {
         EXPECT_TRUE(worldFile("Areas/Whisperwood/Cells").empty());
         EXPECT_TRUE(worldFile("Areas/Greenway/Cells") == restingCells) << "an area not loaded was written";
         EXPECT_FALSE(resting->isLoaded());
         // A cell of the village taken away, then "Save".
         CArea* village = gWorldService->findAreaByName("Millbrook");
         gAreaForm->setArea(village);
         bool found = false;
         for (int x = 0; !found && x < village->columns(); ++x)
           for (int y = 0; !found && y < village->rows(); ++y)
             if (village->cellAt(uint8_t(x), uint8_t(y)) && !village->cellAt(uint8_t(x), uint8_t(y))->object() &&
                 !village->cellAt(uint8_t(x), uint8_t(y))->character()) {
               taken = CCellPos(uint8_t(x), uint8_t(y));
               found = true;
             }
         EXPECT_TRUE(found);
         gAreaView->invalidateCell(taken, 0, 0);
         village->deleteCell(taken.column(), taken.row());
         firstCells = worldFile("Areas/Millbrook/Cells");
         return "save";
       }},
      {"save", [] { return true; },
       [&](auto& m) -> std::string {
         tapOn(m, part(gDesigner->areaRollout(), "SaveButton"));
         return "saved";
       }},
      {"saved", [&] { return worldFile("Areas/Millbrook/Cells") != firstCells; },
       [&](auto&) -> std::string {
         // The files as they stand while the program still runs.
         std::unique_ptr<CBlockFileSystem> copy = storeFrom(home + "/World.idx", home + "/World.img");
         EXPECT_NE(copy, nullptr);
         if (copy)
           EXPECT_TRUE(storedBytes(copy->root(), "Areas/Millbrook/Cells") == worldFile("Areas/Millbrook/Cells"))
               << "the files on disk lack the saved cells";
         shoot("saved");
         return "";
       }},
  });
  EXPECT_EQ(run.run(), 0);
  EXPECT_TRUE(run.finished()) << "stopped at " << run.stoppedAt();

  // The next start: the deleted area is gone, the saved cell stays away.
  StepRun again({});
  again.add({{"open", [] { return gDesigner && gDesigner->isShowing(false) && gAreaForm && gAreaForm->area(); },
              [&](auto&) -> std::string {
                EXPECT_EQ(gWorldService->findAreaByName("Whisperwood"), nullptr);
                CArea* village = gWorldService->findAreaByName("Millbrook");
                EXPECT_TRUE(village && village->isLoaded() && !village->cellAtPos(taken));
                EXPECT_NE(gWorldService->findAreaByName("Greenway"), nullptr);
                return "";
              }}});
  EXPECT_EQ(again.run(), 0);
  EXPECT_TRUE(again.finished()) << "stopped at " << again.stoppedAt();
  for (const std::string& frame : frames) std::printf("frame %s\n", frame.c_str());
}

TEST(DesignerProgram, WithoutSystemThereIsNoDesigner) {
  ScratchRun scratch(kFolder);
  ASSERT_TRUE(scratch.copied);
  StepRun run({});
  run.add({{"title", [] { return gAreaForm && gUIManager && gTaskRegistry; },
            [&](auto&) -> std::string {
              EXPECT_EQ(gDesigner, nullptr);
              EXPECT_EQ(gUIManager->findFormByName("Designer"), nullptr);
              CTask* task = designerTask();
              EXPECT_NE(task, nullptr);
              if (!task) return "";
              int depth = gAreaForm->pauseDepth();
              task->activate();
              EXPECT_EQ(gAreaForm->pauseDepth(), depth);
              EXPECT_EQ(gDesigner, nullptr);
              task->deactivate();
              EXPECT_EQ(gAreaForm->pauseDepth(), depth);
              return "";
            }}});
  EXPECT_EQ(run.run(), 0);
  EXPECT_TRUE(run.finished()) << "stopped at " << run.stoppedAt();
}

namespace menu {

bool shown(const CMenuItem* item) { return item && item->isShowing(false); }

// The design menu popped up over the cells, as the view does after a drag.
void popupOn(const CCellRect& cells) {
  gAreaView->setSelection(cells, true);
  gDesignMenu->popupAt(CPoint(10, 60));
}

// The entry of the menu that carries the value; null when none does.
CMenuItem* entryFor(CPopupMenu* menu, const void* value) {
  if (!menu) return nullptr;
  const CPtrList<CMenuItem>& items = menu->getGroup().getItems();
  for (int i = 0; i < items.getCount(); ++i)
    if (items.at(i)->getValue() == value) return items.at(i);
  return nullptr;
}

int entriesFor(CPopupMenu* menu, const void* value) {
  int count = 0;
  const CPtrList<CMenuItem>* items = menu ? &menu->getGroup().getItems() : nullptr;
  for (int i = 0; items && i < items->getCount(); ++i) count += items->at(i)->getValue() == value ? 1 : 0;
  return count;
}

// An entry of the menu itself ("Object" names an entry of the wall menus as well).
CMenuItem* topItem(const char* name) {
  const CPtrList<CMenuItem>& items = gDesignMenu->getGroup().getItems();
  for (int i = 0; i < items.getCount(); ++i)
    if (items.at(i)->nameEquals(name)) return items.at(i);
  return nullptr;
}

CPopupMenu* submenuOf(const char* name) {
  CMenuItem* item = gDesignMenu->item(name);
  return item ? item->getSubmenu() : nullptr;
}

// Walls of the cells on each side, north first.
std::vector<int> wallsOn(CArea& area, const CCellRect& cells) {
  std::vector<int> count(4, 0);
  for (int x = cells.left(); x < cells.left() + cells.width(); ++x)
    for (int y = cells.top(); y < cells.top() + cells.height(); ++y)
      if (CAreaCell* cell = area.cellAt(uint8_t(x), uint8_t(y)))
        for (int side = 0; side < 4; ++side) count[side] += cell->wall(side) ? 1 : 0;
  return count;
}

bool reachable(const CCellPos& cell) {
  CPoint at = gAreaView->getForm()->getTopLeft() + gAreaView->getOrigin() + gAreaView->cellRect(cell, 0, 0).center();
  return gAreaView->getScreenRect().contains(at) && !gDesigner->getScreenRect().contains(at) && at.y < 270;
}

}  // namespace menu

// The design menu in the designer's advanced mode: a drag over cells of the home
// area opens it with the selection in its caption, a floor chosen from it lies on
// those cells; then each rule of its preparation and of its entries on selections
// set as a drag would.
TEST(DesignMenuProgram, ADragOpensItAndItsEntriesChangeTheArea) {
  using namespace menu;
  ScratchRun scratch(kFolder);
  ASSERT_TRUE(scratch.copied);
  inDesigner(scratch.home);
  std::vector<std::string> frames;
  auto shoot = [&](const std::string& name) { shootFrame("DesignMenu", kFolder, name, frames); };
  CFloorTemplate* cobbles = nullptr;
  StepRun run({});
  run.expectedFaults = {"object insertion failed"};
  run.add({
      {"open", [&] { return gDesigner && gDesigner->isShowing(false) && gAreaForm->area() && run.viewStillFor() > 5; },
       [&](auto&) -> std::string {
         EXPECT_NE(gDesignMenu, nullptr);
         if (!gDesignMenu) return "";
         listOf(gDesigner->viewRollout(), "ModeCombo")->selectIndex(2);
         EXPECT_EQ(gAreaView->mode(), CAreaView::vmAdvanced);
         // The dragged cells brought clear of the designer's panel: a quarter turn
         // sets them side by side, then the view scrolls them into the open part.
         gAreaView->TurnCW();
         CPoint a = gAreaView->cellRect(CCellPos(2, 3), 0, 0).center();
         CPoint b = gAreaView->cellRect(CCellPos(5, 5), 0, 0).center();
         CPoint middle((a.x + b.x) / 2, (a.y + b.y) / 2);
         CPoint wanted(60, int16_t(gAreaView->getHeight() / 2));
         gAreaView->scrollTo(gAreaView->scrollOrigin() + (middle - wanted), false);
         return "drag";
       }},
      {"drag", [] { return true; },
       [&](auto& m) -> std::string {
         EXPECT_TRUE(reachable(CCellPos(2, 3)) && reachable(CCellPos(5, 5))) << "the cells lie under the panel";
         program_steps::perform(m, "drag cell 5 5 to cell 2 3");
         return "menu";
       }},
      {"menu", [] { return gDesignMenu->isShowing(false); },
       [&](auto& m) -> std::string {
         EXPECT_STREQ(gDesignMenu->caption(), "col 2 row 3 size 4x3");
         EXPECT_EQ(gAreaView->selection().left(), 2);
         EXPECT_EQ(gAreaView->selection().width(), 4);
         EXPECT_TRUE(gAreaView->isSelectionVisible());
         EXPECT_FALSE(shown(gDesignMenu->item("Add"))) << "every cell is there";
         EXPECT_TRUE(shown(gDesignMenu->item("Floor")));
         shoot("menu");
         tapOn(m, gDesignMenu->item("Floor"));
         return "floors";
       }},
      {"floors", [] { return submenuOf("Floor") && submenuOf("Floor")->isShowing(false); },
       [&](auto& m) -> std::string {
         cobbles = gWorldService->findFloor("Cobbles");
         CMenuItem* entry = entryFor(submenuOf("Floor"), cobbles);
         EXPECT_NE(entry, nullptr);
         shoot("floors");
         tapOn(m, entry);
         return "laid";
       }},
      {"laid", [] { return !gDesignMenu->isShowing(false); },
       [&](auto&) -> std::string {
         CArea& area = *gAreaForm->area();
         for (int x = 2; x < 6; ++x)
           for (int y = 3; y < 6; ++y) EXPECT_EQ(area.cellAt(uint8_t(x), uint8_t(y))->floor(), cobbles) << x << "," << y;
         EXPECT_FALSE(gAreaView->isSelectionVisible()) << "the menu's hide ends the selection display";
         return "see-through";
       }},
      // The roofs made see-through, so that the cells under the house show too.
      {"see-through", [&] { return run.waited() > 300; },
       [&](auto& m) -> std::string {
         shoot("cobbles");
         tapOn(m, part(gDesigner->viewRollout(), "TranspButton"));
         return "shown";
       }},
      {"shown", [&] { return gAreaView->isAllSeeThrough() && run.waited() > 300; },
       [&](auto&) -> std::string {
         shoot("cobbles-see-through");
         return "cells";
       }},
      {"cells", [] { return true; },
       [&](auto&) -> std::string {
         CArea& area = *gAreaForm->area();
         // One missing cell: "Add" and the regions, nothing that needs a cell.
         popupOn(CCellRect(0, 0, 1, 1));
         gDesignMenu->item("Remove")->choose();
         EXPECT_EQ(area.cellAt(0, 0), nullptr);
         popupOn(CCellRect(0, 0, 1, 1));
         EXPECT_STREQ(gDesignMenu->caption(), "col 0 row 0");
         EXPECT_TRUE(shown(gDesignMenu->item("Add")));
         EXPECT_TRUE(shown(gDesignMenu->item("Region")));
         for (const char* hidden : {"Remove", "Floor", "Carpet", "Wall", "Roof"})
           EXPECT_FALSE(shown(gDesignMenu->item(hidden))) << hidden;
         EXPECT_FALSE(shown(topItem("Object")));
         EXPECT_FALSE(shown(topItem("Character")));
         gDesignMenu->Close();
         // Present and missing together.
         popupOn(CCellRect(0, 0, 2, 1));
         EXPECT_TRUE(shown(gDesignMenu->item("Add")));
         EXPECT_TRUE(shown(gDesignMenu->item("Remove")));
         gDesignMenu->item("Add")->choose();
         EXPECT_NE(area.cellAt(0, 0), nullptr);
         return "walls";
       }},
      {"walls", [] { return true; },
       [&](auto&) -> std::string {
         CArea& area = *gAreaForm->area();
         CWallTemplate* timber = gWorldService->findWall("Timber");
         struct Room {
           CCellRect cells;
           std::vector<int> walls;
         };
         for (const Room& room : {Room{CCellRect(6, 7, 3, 2), {3, 2, 3, 2}}, Room{CCellRect(1, 8, 1, 1), {1, 1, 1, 1}}}) {
           EXPECT_EQ(wallsOn(area, room.cells), (std::vector<int>{0, 0, 0, 0}));
           popupOn(room.cells);
           entryFor(gDesignMenu->wallMenu(4), timber)->choose();
           EXPECT_EQ(wallsOn(area, room.cells), room.walls) << int(room.cells.width()) << "x" << int(room.cells.height());
         }
         // "Cleanup" on one cell keeps its four walls; on the room, the inner ones go.
         popupOn(CCellRect(1, 8, 1, 1));
         gDesignMenu->item("Cleanup")->choose();
         EXPECT_EQ(wallsOn(area, CCellRect(1, 8, 1, 1)), (std::vector<int>{1, 1, 1, 1}));
         popupOn(CCellRect(6, 7, 2, 2));
         entryFor(gDesignMenu->wallMenu(1), timber)->choose();  // east walls inside the room
         EXPECT_EQ(wallsOn(area, CCellRect(6, 7, 3, 2)), (std::vector<int>{3, 4, 3, 2}));
         popupOn(CCellRect(6, 7, 3, 2));
         gDesignMenu->item("Cleanup")->choose();
         EXPECT_EQ(wallsOn(area, CCellRect(6, 7, 3, 2)), (std::vector<int>{3, 2, 3, 2}));
         // A door on the one cell's north wall: the type first, then the object.
         CObjectTemplate* door = gWorldService->findObjectTemplate("Door");
         popupOn(CCellRect(1, 8, 1, 1));
         CWallMenu* north = gDesignMenu->wallMenu(0);
         EXPECT_TRUE(shown(north->typeItem()));
         EXPECT_FALSE(shown(entryFor(north->objectMenu(), door))) << "a door needs a doorway";
         north->typeItem()->getSubmenu()->getGroup().findItem("Doorway")->choose();
         EXPECT_EQ(area.cellAt(1, 8)->wall(0)->state(), wtDoorway);
         popupOn(CCellRect(1, 8, 1, 1));
         EXPECT_TRUE(shown(entryFor(north->objectMenu(), door)));
         const int objects = area.objects().getCount(), loose = gWorldService->looseObjects().getCount();
         entryFor(north->objectMenu(), door)->choose();
         EXPECT_EQ(area.objects().getCount(), objects + 1);
         CWorldObject* hung = area.cellAt(1, 8)->wall(0)->attachedObject();
         EXPECT_NE(hung, nullptr);
         // A second door finds the wall taken.
         popupOn(CCellRect(1, 8, 1, 1));
         entryFor(north->objectMenu(), door)->choose();
         EXPECT_EQ(area.objects().getCount(), objects + 1);
         EXPECT_EQ(gWorldService->looseObjects().getCount(), loose);
         EXPECT_EQ(area.cellAt(1, 8)->wall(0)->attachedObject(), hung);
         // "None" under "Object" takes the door away again.
         popupOn(CCellRect(1, 8, 1, 1));
         north->objectMenu()->getGroup().findItem("NoObject")->choose();
         EXPECT_EQ(area.cellAt(1, 8)->wall(0)->attachedObject(), nullptr);
         EXPECT_EQ(area.objects().getCount(), objects);
         return "regions";
       }},
      {"regions", [] { return true; },
       [&](auto&) -> std::string {
         CArea& area = *gAreaForm->area();
         CAreaExit* linked = nullptr;
         for (int i = 0; !linked && i < area.exits().getCount(); ++i)
           if (area.exits().at(i)->targetExit()) linked = area.exits().at(i);
         EXPECT_NE(linked, nullptr) << "the home has no linked exit";
         if (!linked) return "";
         // A region entry moves the region onto the selection.
         popupOn(CCellRect(1, 1, 2, 2));
         EXPECT_FALSE(shown(gDesignMenu->item("Target")));
         entryFor(submenuOf("Region"), linked)->choose();
         EXPECT_EQ(linked->cellRect().left(), 1);
         EXPECT_EQ(linked->cellRect().width(), 2);
         EXPECT_EQ(linked->cellRect().height(), 2);
         // "Target" only for one cell inside a linked region.
         popupOn(CCellRect(2, 2, 1, 1));
         EXPECT_TRUE(shown(gDesignMenu->item("This")));
         EXPECT_TRUE(shown(gDesignMenu->item("Target")));
         gDesignMenu->Close();
         popupOn(CCellRect(1, 1, 2, 1));
         EXPECT_FALSE(shown(gDesignMenu->item("Target")));
         gDesignMenu->Close();
         // A new region is listed once, popup after popup.
         auto* fresh = new CAreaExit("Fresh", CCellRect(9, 1, 1, 1));
         area.addExit(fresh);
         for (int popup = 0; popup < 2; ++popup) {
           popupOn(CCellRect(1, 1, 1, 1));
           EXPECT_EQ(entriesFor(submenuOf("Region"), fresh), 1);
           EXPECT_EQ(entriesFor(submenuOf("Region"), linked), 1);
           gDesignMenu->Close();
         }
         return "characters";
       }},
      {"characters", [] { return true; },
       [&](auto&) -> std::string {
         CArea& area = *gAreaForm->area();
         auto characterItem = [] { return topItem("Character"); };
         EXPECT_GE(area.characters().getCount(), 1);
         if (area.characters().getCount() < 1) return "";
         CCellPos standing = area.characters().at(0)->location()->cell();
         EXPECT_EQ(gWorldService->characters().getCount(), 0);
         popupOn(CCellRect(standing.column(), standing.row(), 1, 1));
         EXPECT_FALSE(shown(characterItem())) << "nobody stands outside the areas";
         gDesignMenu->Close();
         // With someone outside the areas, the cell left empty offers "Character".
         area.characters().at(0)->removeFromArea();
         popupOn(CCellRect(standing.column(), standing.row(), 1, 1));
         EXPECT_TRUE(shown(characterItem()));
         gDesignMenu->Close();
         return "fills";
       }},
      {"fills", [] { return true; },
       [&](auto&) -> std::string {
         // The area form shown twice: each template once.
         for (int time = 0; time < 2; ++time) {
           gAreaForm->hide();
           gAreaForm->show();
         }
         for (int i = 0; i < gWorldService->floors().getCount(); ++i)
           EXPECT_EQ(entriesFor(submenuOf("Floor"), gWorldService->floors().at(i)), 1);
         for (int i = 0; i < gWorldService->walls().getCount(); ++i)
           EXPECT_EQ(entriesFor(gDesignMenu->wallMenu(4), gWorldService->walls().at(i)), 1);
         return "";
       }},
  });
  EXPECT_EQ(run.run(), 0);
  EXPECT_TRUE(run.finished()) << "stopped at " << run.stoppedAt();
  for (const std::string& frame : frames) std::printf("frame %s\n", frame.c_str());
}
