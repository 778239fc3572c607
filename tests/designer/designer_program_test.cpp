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
// Without "System" there is no designer at all. PNG frames go beside the build.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/block_store.h"
#include "core/stream.h"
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
