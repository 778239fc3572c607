// The designer's area and region dialogs in designer runs:
// - the area dialogs' filters and data check (blank names, sizes of 0, 1 and 300,
//   an alias another area has), the new area's cells (the border ring, a floor
//   everywhere), a title-only edit that neither refreshes the list nor repaints the
//   view, and a shrink that keeps the inner cells and clears the freed ones;
// - the region dialogs' check, the target lists (only "(none)" without regions
//   elsewhere, never the edited region itself) and the one-way link;
// - the road: the area rollout's "New" tapped, the fields typed, accept tapped, the
//   new area current and floored. PNG frames go beside the build.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "designer/area_dialogs.h"
#include "designer/designer.h"
#include "designer/region_dialogs.h"
#include "designer/rollouts.h"
#include "interface/area_form.h"
#include "interface/area_view.h"
#include "interface/program_script.h"
#include "media/graphics.h"
#include "media/graphics_set.h"
#include "media/picture.h"
#include "support/program_steps.h"
#include "support/temp_folder.h"
#include "ui/button.h"
#include "ui/check_box.h"
#include "ui/combo_box.h"
#include "ui/edit_box.h"
#include "ui/ui_manager.h"
#include "world/area.h"
#include "world/area_cell.h"
#include "world/area_exit.h"
#include "world/character.h"
#include "world/tile_templates.h"
#include "world/world_object.h"
#include "world/world_service.h"

using namespace program_script;
using program_steps::StepRun;

namespace {

// Every test in this file builds its own ScratchRun from this one entry, so an area or region made
// by one test is made in that test's copy.
const Folder& kFolder = kFolders[0];

// Must run before run.run(), since the run reads its preferences from this folder. The ASSERT
// leaves this helper alone: after a failed write the calling test still goes on. Home is Millbrook
// because the area test expects the edit dialog to open on that area and accept its alias.
void inDesigner(const TempFolder& home) {
  ASSERT_TRUE(TempFolder::write(home.path() + "/Preferences.dat",
                                "Preferences { System:Boolean(true); Designer:Boolean(true); Home:String(Millbrook); }\n"));
}

// The data check is read from the accept button's enabled state, so a test can try many field
// values without creating or changing an area.
bool acceptable(CCommonDialog* dialog) { return dialog->getAcceptButton()->isEnabled(false); }

// Sets the texts directly and not through charInput, so a blank or out-of-range value reaches the
// data check as given. Floor, ground and border stay as they were; callers that need a fresh
// dialog call prepare() first.
void fill(CAreaDialog* dialog, const char* alias, const char* title, const char* width, const char* height) {
  dialog->aliasEdit()->setText(alias);
  dialog->nameEdit()->setText(title);
  dialog->widthEdit()->setText(width);
  dialog->heightEdit()->setText(height);
}

// Typed one character at a time; what the edit box kept.
std::string typed(CEditBox* edit, const char* text) {
  // Text left from an earlier call would use up the box's length limit and change the result.
  edit->clear();
  // The cast matters for bytes above 127: where char is signed, \xe9 would otherwise arrive as a
  // negative number and not as 233.
  for (const char* at = text; *at; ++at) edit->charInput(CCharEvent(uint8_t(*at)));
  // The text's pointer can be null, and building a std::string from null is undefined, so that
  // case becomes an empty string.
  return edit->getText().c_str() ? edit->getText().c_str() : "";
}

// A place in the grid may hold no cell, so this counts non-null cells and not columns times rows.
// A 4 x 3 area with just its border made gives 10, because the two inner places are empty.
int cellCount(const CArea& area) {
  int count = 0;
  for (int x = 0; x < area.columns(); ++x)
    for (int y = 0; y < area.rows(); ++y) count += area.cellAt(uint8_t(x), uint8_t(y)) ? 1 : 0;
  return count;
}

// Keeps the list's order, so a position in the result is also the index that selectIndex() takes.
// A null caption becomes an empty string.
std::vector<std::string> captions(CComboBox* combo) {
  std::vector<std::string> found;
  for (int i = 0; i < combo->getList()->getItems().getCount(); ++i) {
    const char* caption = combo->getList()->getItems().at(i)->getCaption();
    found.push_back(caption ? caption : "");
  }
  return found;
}

// The first match wins and -1 means no match. Entry 0 is "(none)" in the combos searched here, so
// a real choice is a result above 0.
int indexOfCaption(CComboBox* combo, const char* caption) {
  std::vector<std::string> all = captions(combo);
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] == caption) return int(i);
  return -1;
}

// Whether the area view has something to repaint: its own dirty region or a paint
// of the form that reaches it.
bool viewRepaintPending() {
  if (!gAreaView->dirtyRegion().isEmpty()) return true;
  // Climbs from the painted control through its parents, so a paint of the view or of a control
  // inside it counts, while a paint of another part of the form does not. The answer says
  // something about one action only if flushDirty() and paintPending() emptied both sources just
  // before it.
  for (int i = 0; i < gAreaForm->getPendingPaints().getCount(); ++i)
    for (CControl* at = gAreaForm->getPendingPaints().at(i)->control; at; at = at->getParent())
      if (at == gAreaView) return true;
  return false;
}

}  // namespace

// One run carries four steps that build on each other: "title" edits the area that "new" left
// current, and "shrink" makes a larger one of its own. Reordering the cases in "new" therefore
// changes what "title" works on.
TEST(AreaDialogs, CheckTheFieldsMakeTheCellsAndResizeKeepingTheInnerCells) {
  ScratchRun scratch(kFolder);
  ASSERT_TRUE(scratch.copied);
  inDesigner(scratch.home);
  StepRun run({});
  // A step has a name, a condition to wait for and an action. The action returns the name of the
  // next step, and an empty string ends the run.
  run.add({
      {"open", [&] { return gDesigner && gDesigner->isShowing(false) && gAreaForm->area() && run.viewStillFor() > 5; },
       [&](auto&) -> std::string {
         // A required step check and not an EXPECT, because the lines below dereference both
         // dialogs.
         STEP_REQUIRE(gNewAreaDialog && gEditAreaDialog);
         CNewAreaDialog* dialog = gNewAreaDialog;
         dialog->prepare();
         // Space, dot and the byte \xe9 are dropped, while letters, digits and the underscore
         // stay. The hex escape ends before Z because Z is no hex digit; a letter from A to F
         // there would become part of it.
         EXPECT_EQ(typed(dialog->aliasEdit(), "Old Mill.2_b\xe9Z"), "OldMill2_bZ");
         // The letter is dropped and the box is full after three characters, so the 4 is lost.
         // Three digits still allow 300, which is why the range needs the separate check tried
         // below.
         EXPECT_EQ(typed(dialog->widthEdit(), "12a34"), "123");
         // Both limits are inclusive: 2 and 255 pass, while 1, 0, 256, 300 and an empty size fail.
         // A title of blanks counts as empty, and the alias comparison ignores case, so
         // "millbrook" clashes with Millbrook.
         struct Case {
           const char* alias;
           const char* title;
           const char* width;
           const char* height;
           bool accepted;
         } cases[] = {
             {"Pond", "The pond", "2", "2", true},     {"Pond", "The pond", "255", "255", true},
             {"Pond", "The pond", "1", "5", false},    {"Pond", "The pond", "5", "0", false},
             {"Pond", "The pond", "", "5", false},     {"Pond", "The pond", "300", "5", false},
             {"Pond", "The pond", "5", "256", false},  {"", "The pond", "5", "5", false},
             {"Pond", " \t ", "5", "5", false},        {"Millbrook", "Again", "5", "5", false},
             {"millbrook", "Again", "5", "5", false},
         };
         for (const Case& c : cases) {
           // All four fields are set for every row, so a refusal comes from that row's values and
           // not from a leftover of the row before.
           fill(dialog, c.alias, c.title, c.width, c.height);
           EXPECT_EQ(acceptable(dialog), c.accepted) << c.alias << " '" << c.title << "' " << c.width << "x" << c.height;
         }
         // The edited area keeps its own alias; another's stays refused.
         STEP_REQUIRE(gEditAreaDialog->prepare());
         // prepare() filled the fields from the current area, so the untouched dialog has to pass:
         // the duplicate check leaves out the area being edited.
         EXPECT_TRUE(acceptable(gEditAreaDialog)) << "Millbrook's own alias";
         gEditAreaDialog->aliasEdit()->setText("Greenway");
         EXPECT_FALSE(acceptable(gEditAreaDialog));
         return "new";
       }},
      {"new", [] { return true; },
       [&](auto&) -> std::string {
         CNewAreaDialog* dialog = gNewAreaDialog;
         CFloorTemplate* floor = gWorldService->floors().at(0);
         // The entry is looked up by name, so the test does not depend on where the combo puts the
         // first floor. The check for a value above 0 rules out both a missing entry and "(none)".
         const int floorEntry = indexOfCaption(dialog->floorCombo(), floor->name());
         STEP_REQUIRE(floorEntry > 0);
         EXPECT_EQ(captions(dialog->floorCombo())[0], "(none)");
         // The counts follow from the border box ticked below. A 4 x 3 area has 12 places and 2
         // inner ones, so its ring is 10 cells; in a 2 x 2 area all 4 places are border; with a
         // floor chosen all 12 places get a cell.
         struct Case {
           const char* alias;
           const char* width;
           const char* height;
           bool floored;
           int cells;
         } cases[] = {{"Ring", "4", "3", false, 10}, {"Tiny", "2", "2", false, 4}, {"Field", "4", "3", true, 12}};
         for (const Case& c : cases) {
           dialog->prepare();
           fill(dialog, c.alias, "Made", c.width, c.height);
           dialog->floorCombo()->getList()->selectIndex(c.floored ? floorEntry : 0);
           // Ticked for the floored case too, which shows that a chosen floor fills the whole area
           // and the border adds nothing to the count.
           dialog->borderCheck()->setChecked(true);
           dialog->accept();
           // Found again by alias, which proves that the new area is listed in the world and not
           // just shown in the form.
           CArea* made = gWorldService->findAreaByName(c.alias);
           STEP_REQUIRE(made != nullptr);
           EXPECT_EQ(gAreaForm->area(), made) << c.alias;
           EXPECT_EQ(cellCount(*made), c.cells) << c.alias;
           for (int x = 0; x < made->columns(); ++x)
             for (int y = 0; y < made->rows(); ++y) {
               CAreaCell* cell = made->cellAt(uint8_t(x), uint8_t(y));
               const bool border = x == 0 || y == 0 || x == made->columns() - 1 || y == made->rows() - 1;
               // Checked without a floor only, as a floored area also has its inner cells. At 4 x
               // 3 the places expected to be empty are 1,1 and 2,1.
               if (!c.floored) EXPECT_EQ(cell != nullptr, border) << c.alias << " " << x << "," << y;
               // Border cells made without a floor exist but carry none, so a null floor is a
               // valid state for a cell.
               if (cell) EXPECT_EQ(cell->floor(), c.floored ? floor : nullptr);
             }
         }
         return "title";
       }},
      {"title", [] { return true; },
       [&](auto&) -> std::string {
         CArea* area = gAreaForm->area();
         CDropDownList* list = dynamic_cast<CComboBox*>(gDesigner->areaRollout()->findChild("AreaCombo", nullptr))->getList();
         // Copied as text before the edit, because an entry rebuilt by a refresh could not be
         // compared through an old pointer.
         const std::string listed = list->getSelected()->getCaption();
         STEP_REQUIRE(gEditAreaDialog->prepare());
         gEditAreaDialog->nameEdit()->setText("A field renamed");
         // Both sources that viewRepaintPending() reads are emptied here, so whatever it finds
         // after accept() was caused by that edit.
         gAreaView->flushDirty();
         gAreaForm->paintPending();
         gEditAreaDialog->accept();
         EXPECT_STREQ(area->title().c_str(), "A field renamed");
         EXPECT_EQ(list->getSelected()->getCaption(), listed) << "the list was not refreshed";
         EXPECT_FALSE(viewRepaintPending()) << "nothing of the view repainted";
         EXPECT_EQ(gAreaView->area(), area);
         // The grounds: "(none)", then the bitmaps of "Textures" in set order; the
         // ground alone changed repaints the whole view.
         CGraphicsSet* textures = gGraphicsRegistry->findSet("Textures");
         // At least one bitmap is needed, since entry 1 is selected and bitmap 0 is read further
         // down.
         STEP_REQUIRE(textures && textures->getBitmaps().getCount() > 0);
         std::vector<std::string> grounds{"(none)"};
         // "(none)" takes entry 0, so bitmap i stands at entry i + 1.
         for (int i = 0; i < textures->getBitmaps().getCount(); ++i) grounds.push_back(textures->getBitmaps().at(i)->getName());
         EXPECT_EQ(captions(gEditAreaDialog->groundCombo()), grounds);
         STEP_REQUIRE(gEditAreaDialog->prepare());
         EXPECT_EQ(gEditAreaDialog->groundCombo()->getList()->getSelectedIndex(), 0) << "no texture: (none)";
         // Entry 1 is bitmap 0 of the set, which is the texture expected on the area after
         // accept().
         gEditAreaDialog->groundCombo()->getList()->selectIndex(1);
         gAreaView->flushDirty();
         gAreaForm->paintPending();
         gEditAreaDialog->accept();
         EXPECT_EQ(area->texture(), textures->getBitmaps().at(0));
         EXPECT_TRUE(viewRepaintPending());
         STEP_REQUIRE(gEditAreaDialog->prepare());
         // The way back has the same shift: the area holds bitmap 0 and the dialog selects entry
         // 1.
         EXPECT_EQ(gEditAreaDialog->groundCombo()->getList()->getSelectedIndex(), 1) << "the area's texture chosen";
         return "shrink";
       }},
      {"shrink", [] { return true; },
       [&](auto&) -> std::string {
         CNewAreaDialog* dialog = gNewAreaDialog;
         dialog->prepare();
         fill(dialog, "Big", "Big", "10", "10");
         // A floor is chosen so that all 100 cells exist. Without one the inner places would be
         // null, and comparing them after the shrink would prove little.
         dialog->floorCombo()->getList()->selectIndex(1);
         dialog->accept();
         CArea* area = gWorldService->findAreaByName("Big");
         STEP_REQUIRE(area && gAreaForm->area() == area);
         // Holds the cell pointers themselves: the shrink has to keep the same cell objects, not
         // make equal new ones.
         CAreaCell* kept[5][5];
         for (int x = 0; x < 5; ++x)
           for (int y = 0; y < 5; ++y) kept[x][y] = area->cellAt(uint8_t(x), uint8_t(y));
         // A haystack reaching over the new edge, a barrel and a character outside.
         CWorldObject* stack = gWorldService->createObject(gWorldService->findObjectTemplate("Haystack"));
         CWorldObject* barrel = gWorldService->createObject(gWorldService->findObjectTemplate("Barrel"));
         // At facing 0 the haystack covers 4,2 and 5,2. Column 4 stays and column 5 goes when the
         // width becomes 5, so it tests an object lying across the new edge.
         STEP_REQUIRE(stack->placeInArea(area, CCellPos(4, 2), 0, 0) && barrel->placeInArea(area, CCellPos(7, 7), 0, 0));
         CCharacter* walker = gWorldService->findAreaByName("Millbrook")->characters().at(0);
         STEP_REQUIRE(walker->moveTo(area, CCellPos(8, 8), 0));
         STEP_REQUIRE(gEditAreaDialog->prepare());
         // Renamed and shrunk in one accept, so the old alias "Big" must turn up among the
         // forgotten folders although the same area lives on.
         gEditAreaDialog->aliasEdit()->setText("Small");
         gEditAreaDialog->widthEdit()->setText("5");
         gEditAreaDialog->heightEdit()->setText("5");
         STEP_REQUIRE(acceptable(gEditAreaDialog));
         gEditAreaDialog->accept();
         EXPECT_EQ(area->columns(), 5);
         EXPECT_EQ(area->rows(), 5);
         EXPECT_STREQ(area->name().c_str(), "Small");
         for (int x = 0; x < 5; ++x)
           for (int y = 0; y < 5; ++y) EXPECT_EQ(area->cellAt(uint8_t(x), uint8_t(y)), kept[x][y]) << x << "," << y;
         EXPECT_EQ(area->objects().getCount(), 0) << "both objects reached freed cells";
         // The haystack also stood on this surviving cell, which must not keep a pointer to an
         // object that has left the area.
         EXPECT_EQ(area->cellAt(4, 2)->object(), nullptr);
         EXPECT_EQ(area->characters().indexOf(walker), -1);
         EXPECT_GE(gWorldService->characters().indexOf(walker), 0) << "taken off the area, not deleted";
         EXPECT_EQ(gAreaView->area(), area);
         bool forgotten = false;
         const CPtrList<CString>& folders = gDesigner->areaRollout()->forgottenFolders();
         for (int i = 0; i < folders.getCount(); ++i) forgotten = forgotten || folders.at(i)->equals("Big");
         EXPECT_TRUE(forgotten) << "the old folder goes at the next save";
         return "";
       }},
  });
  EXPECT_EQ(run.run(), 0);
  // A run can end before its last step; this check catches that and names the step where it
  // stopped.
  EXPECT_TRUE(run.finished()) << "stopped at " << run.stoppedAt();
}

TEST(RegionDialogs, CheckTheIdentifierOfferTheTargetsAndLinkOneWay) {
  ScratchRun scratch(kFolder);
  ASSERT_TRUE(scratch.copied);
  inDesigner(scratch.home);
  StepRun run({});
  run.add({
      {"open", [&] { return gDesigner && gDesigner->isShowing(false) && gAreaForm->area() && run.viewStillFor() > 5; },
       [&](auto&) -> std::string {
         STEP_REQUIRE(gNewRegionDialog && gEditRegionDialog);
         CArea* home = gAreaForm->area();
         // No area with regions: only "(none)", the region list off, a region unlinked.
         for (int i = 0; i < gWorldService->areas().getCount(); ++i) {
           // Takes the first exit until none is left. Walking by a rising index would skip exits,
           // as the list shrinks with each deletion.
           CArea* area = gWorldService->areas().at(i);
           while (area->exits().getCount() > 0) area->deleteExit(area->exits().at(0));
         }
         // The exits were deleted on the areas directly, so the designer has to rebuild its region
         // list before a dialog works with it.
         gDesigner->refreshRegions();
         // The rectangle is left, top, width, height. Width and height differ, so mixing them up
         // would show in the checks on the new region below.
         STEP_REQUIRE(gNewRegionDialog->prepare(CCellRect(1, 2, 3, 1)));
         EXPECT_EQ(captions(gNewRegionDialog->exitAreaCombo()), std::vector<std::string>{"(none)"});
         EXPECT_FALSE(gNewRegionDialog->exitRegionCombo()->isEnabled(false));
         for (const char* blank : {"", "   ", " \t"}) {
           gNewRegionDialog->idEdit()->setText(blank);
           EXPECT_FALSE(acceptable(gNewRegionDialog)) << "'" << blank << "'";
         }
         // The blanks around the identifier pass the check and are trimmed on accept, so the
         // stored name is "Gate".
         gNewRegionDialog->idEdit()->setText("  Gate ");
         EXPECT_TRUE(acceptable(gNewRegionDialog));
         gNewRegionDialog->accept();
         // All exits were deleted above, so a count of one means that the exit at index 0 is the
         // new region.
         STEP_REQUIRE(home->exits().getCount() == 1);
         CAreaExit* gate = home->exits().at(0);
         EXPECT_STREQ(gate->name().c_str(), "Gate");
         EXPECT_EQ(gate->cellRect().left(), 1);
         EXPECT_EQ(gate->cellRect().top(), 2);
         EXPECT_EQ(gate->cellRect().width(), 3);
         EXPECT_EQ(gate->cellRect().height(), 1);
         EXPECT_EQ(gate->targetArea(), nullptr);
         EXPECT_EQ(gDesigner->selectedRegion(), gate);
         // A second region; editing the first offers the second, never itself.
         gNewRegionDialog->prepare(CCellRect(4, 4, 1, 1));
         gNewRegionDialog->idEdit()->setText("Well");
         gNewRegionDialog->accept();
         STEP_REQUIRE(home->exits().getCount() == 2);
         // A new region goes to the end of the list, so the second one is at index 1.
         CAreaExit* well = home->exits().at(1);
         gEditRegionDialog->prepare(gate);
         // The home area is offered now because it holds a region besides the one being edited.
         EXPECT_EQ(captions(gEditRegionDialog->exitAreaCombo()),
                   (std::vector<std::string>{"(none)", home->name().c_str()}));
         gEditRegionDialog->exitAreaCombo()->getList()->selectIndex(1);
         // Choosing the area fills the region list at once. "Well" is its sole entry, and the test
         // picks nothing more, so accept links to it.
         EXPECT_EQ(captions(gEditRegionDialog->exitRegionCombo()), std::vector<std::string>{"Well"});
         EXPECT_TRUE(gEditRegionDialog->exitRegionCombo()->isEnabled(false));
         gEditRegionDialog->idEdit()->setText("Gate2");
         gEditRegionDialog->accept();
         EXPECT_STREQ(gate->name().c_str(), "Gate2");
         EXPECT_EQ(gate->targetArea(), home);
         EXPECT_EQ(gate->targetExit(), well);
         EXPECT_EQ(well->targetExit(), nullptr) << "the link goes one way";
         EXPECT_EQ(well->targetArea(), nullptr);
         // Opened again, the target is chosen; "(none)" unlinks.
         gEditRegionDialog->prepare(gate);
         EXPECT_EQ(gEditRegionDialog->chosenArea(), home);
         EXPECT_EQ(gEditRegionDialog->chosenRegion(), well);
         // Going back to "(none)" also switches the region list off, and accept then clears both
         // the target area and the target region.
         gEditRegionDialog->exitAreaCombo()->getList()->selectIndex(0);
         EXPECT_FALSE(gEditRegionDialog->exitRegionCombo()->isEnabled(false));
         gEditRegionDialog->accept();
         EXPECT_EQ(gate->targetArea(), nullptr);
         EXPECT_EQ(gate->targetExit(), nullptr);
         return "";
       }},
  });
  EXPECT_EQ(run.run(), 0);
  EXPECT_TRUE(run.finished()) << "stopped at " << run.stoppedAt();
}

// The road a designer takes: "New" on the area rollout, the fields typed where they
// are, a floor chosen, accept.
TEST(AreaDialogs, ANewAreaMadeByTapsIsCurrentAndFloored) {
  ScratchRun scratch(kFolder);
  ASSERT_TRUE(scratch.copied);
  inDesigner(scratch.home);
  std::vector<std::string> frames;
  auto shoot = [&](const std::string& name) { shootFrame("NewArea", kFolder, name, frames); };
  // Lives outside the steps because "floor" sets it and "made" reads it. The step lambdas hold
  // references to these locals, so they have to be declared in a scope that outlasts run.run().
  CFloorTemplate* floor = nullptr;
  StepRun run({});
  run.add({
      {"open", [&] { return gDesigner && gDesigner->isShowing(false) && gAreaForm->area() && run.viewStillFor() > 5; },
       [&](auto& m) -> std::string {
         tapOn(m, gDesigner->areaRollout()->findChild("NewButton", nullptr));
         return "dialog";
       }},
      {"dialog", [] { return gNewAreaDialog && gNewAreaDialog->isShowing(false); },
       [&](auto& m) -> std::string {
         // A freshly opened dialog has no alias yet, so it cannot be accepted.
         EXPECT_FALSE(acceptable(gNewAreaDialog));
         // Typed without a tap first: the text has to land in the alias field, and the next step
         // waits until it is there.
         program_steps::perform(m, "text Orchard");
         return "title";
       }},
      {"title", [] { return gNewAreaDialog->aliasEdit()->getText().equals("Orchard"); },
       [&](auto& m) -> std::string {
         // The tap moves the typing to this field. Without it the text would go on into the field
         // that had the focus before.
         tapOn(m, gNewAreaDialog->nameEdit());
         program_steps::perform(m, "text The orchard");
         tapOn(m, gNewAreaDialog->widthEdit());
         program_steps::perform(m, "text 12");
         tapOn(m, gNewAreaDialog->heightEdit());
         program_steps::perform(m, "text 10");
         return "floor";
       }},
      {"floor", [] { return gNewAreaDialog->heightEdit()->getText().equals("10"); },
       [&](auto&) -> std::string {
         EXPECT_STREQ(gNewAreaDialog->nameEdit()->getText().c_str(), "The orchard");
         EXPECT_STREQ(gNewAreaDialog->widthEdit()->getText().c_str(), "12");
         floor = gWorldService->findFloor("Cobbles");
         EXPECT_NE(floor, nullptr);
         gNewAreaDialog->floorCombo()->getList()->selectIndex(indexOfCaption(gNewAreaDialog->floorCombo(), "Cobbles"));
         EXPECT_TRUE(acceptable(gNewAreaDialog));
         return "filled";
       }},
      {"filled", [&] { return run.waited() > 200; },
       [&](auto& m) -> std::string {
         // The frame is taken before the tap, because accepting hides the dialog.
         shoot("filled");
         tapOn(m, gNewAreaDialog->getAcceptButton());
         return "made";
       }},
      {"made", [] { return !gNewAreaDialog->isShowing(false); },
       [&](auto&) -> std::string {
         CArea* made = gWorldService->findAreaByName("Orchard");
         STEP_REQUIRE(made != nullptr);
         EXPECT_EQ(gAreaForm->area(), made);
         EXPECT_STREQ(made->title().c_str(), "The orchard");
         EXPECT_EQ(made->columns(), 12);
         EXPECT_EQ(made->rows(), 10);
         // 12 x 10 makes 120, so no place is empty. The loop below can therefore skip null cells
         // without hiding a gap.
         EXPECT_EQ(cellCount(*made), 120);
         for (int x = 0; x < 12; ++x)
           for (int y = 0; y < 10; ++y)
             if (CAreaCell* cell = made->cellAt(uint8_t(x), uint8_t(y))) EXPECT_EQ(cell->floor(), floor);
         return "shown";
       }},
      {"shown", [&] { return run.waited() > 300; },
       [&](auto&) -> std::string {
         shoot("made");
         return "";
       }},
  });
  EXPECT_EQ(run.run(), 0);
  EXPECT_TRUE(run.finished()) << "stopped at " << run.stoppedAt();
  for (const std::string& frame : frames) std::printf("frame %s\n", frame.c_str());
}
