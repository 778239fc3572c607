// The designer's submenus in a designer run, on a floored yard made for the test
// beside the home area, each menu reached as the design menu's preparation and the
// pen would reach it: the object menus (moves and turns that do not fit leave the
// object as it was, an object on a table gives a chain of two menus), the platform
// menu (groups in byte-wise order, the templates without a group right after the
// separator, a direction placing a new object on the cell or on the table), the
// region menu (a long name cut to the caption, deleting the selected region, the
// target visited) and the character menus (placing, turning, taking off).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "designer/design_menu.h"
#include "designer/designer.h"
#include "designer/rollouts.h"
#include "designer/submenus.h"
#include "interface/area_form.h"
#include "interface/area_view.h"
#include "interface/program_script.h"
#include "support/program_steps.h"
#include "support/temp_folder.h"
#include "ui/ui_manager.h"
#include "world/area.h"
#include "world/area_cell.h"
#include "world/area_exit.h"
#include "world/character.h"
#include "world/object_collection.h"
#include "world/object_template.h"
#include "world/placement.h"
#include "world/tile_templates.h"
#include "world/world_object.h"
#include "world/world_service.h"

using namespace program_script;
using program_steps::StepRun;

namespace {

const Folder& kFolder = kFolders[0];

// Has to be called before run.run(), and a failed write ends this helper but not the calling test.
// The area named here as Home is the one the first step stores in `home`.
void inDesigner(const TempFolder& home) {
  ASSERT_TRUE(TempFolder::write(home.path() + "/Preferences.dat",
                                "Preferences { System:Boolean(true); Designer:Boolean(true); Home:String(Millbrook); }\n"));
}

// A floored area of that size, listed and made current.
CArea* yard(const char* name, uint8_t columns, uint8_t rows) {
  // Returns null when the area cannot be created, which the caller has to check. On success the
  // world service lists the area and the form shows it.
  CAreaCreation record;
  record.name = name;
  record.title = name;
  record.columns = columns;
  record.rows = rows;
  CArea* area = CArea::create(record);
  if (!area) return nullptr;
  CFloorTemplate* floor = gWorldService->floors().at(0);
  // Every place gets a cell with a floor, so a move or turn refused later is refused because of an
  // edge or another object and not because of a hole. The counters cannot wrap, as they stop at a
  // limit that is itself a uint8_t.
  for (uint8_t x = 0; x < columns; ++x)
    for (uint8_t y = 0; y < rows; ++y) area->makeCell(x, y)->setFloor(floor);
  gWorldService->addArea(area);
  gAreaForm->setArea(area);
  return area;
}

// Returns null if the template is unknown or the object does not fit. Facing 0 is south, the
// default.
CWorldObject* placed(const char* templateName, CArea& area, uint8_t x, uint8_t y, int facing = 0) {
  CObjectTemplate* made = gWorldService->findObjectTemplate(templateName);
  CWorldObject* object = made ? gWorldService->createObject(made) : nullptr;
  // The object exists before it is placed, so one that does not fit is deleted again and leaves
  // nothing behind in the world.
  if (object && !object->placeInArea(&area, CCellPos(x, y), 0, facing)) {
    gWorldService->deleteObject(object);
    return nullptr;
  }
  return object;
}

// Looks at the design menu's own items and not inside their submenus; null if there is no such
// name.
CMenuItem* topItem(const char* name) {
  const CPtrList<CMenuItem>& items = gDesignMenu->getGroup().getItems();
  for (int i = 0; i < items.getCount(); ++i)
    if (items.at(i)->nameEquals(name)) return items.at(i);
  return nullptr;
}

// The design menu popped up over one cell; with `object`, "Object" made current as
// the pen would, which builds its menus.
CPopupMenu* popupOn(uint8_t x, uint8_t y, const char* entry = nullptr) {
  // The selection comes first, because the menu takes the cell it works on from the view's
  // selection.
  gAreaView->setSelection(CCellRect(x, y, 1, 1), true);
  gDesignMenu->popupAt(CPoint(10, 60));
  // A null result here does not mean failure: the menu is open, and the caller fetches the item it
  // wants.
  if (!entry) return nullptr;
  CMenuItem* item = topItem(entry);
  if (!item) return nullptr;
  // Making the item current builds its submenu, so the submenu is read after this line. A submenu
  // pointer from an earlier popup should not be used again.
  gDesignMenu->getGroup().setCurrent(item);
  return item->getSubmenu();
}

// 255,255 stands for an object that is null or not placed. The yard has 6 columns and 7 rows, so
// this cannot be mistaken for one of its cells.
CCellPos cellOf(const CWorldObject* object) {
  return object && object->placement() ? object->placement()->cell() : CCellPos(255, 255);
}
// Real facings start at 0, so -1 marks an object without a placement.
int facingOf(const CWorldObject* object) { return object && object->placement() ? object->placement()->facing() : -1; }

// The entry of the menu by its layout name (the group name for group entries).
CMenuItem* entryNamed(CPopupMenu* menu, const char* name) { return menu ? menu->getGroup().findItem(name) : nullptr; }

// A missing item or caption becomes an empty string, so the result can go straight into a
// std::string.
const char* captionOf(const CMenuItem* item) { return item && item->getCaption() ? item->getCaption() : ""; }

}  // namespace

// The steps share one yard and run in a fixed order. Objects placed by one step still stand there
// in the next, so cells for new checks have to be free of them.
TEST(DesignerSubmenus, MovesTurnsChainsPlacesAndTheRegionAndCharacterMenus) {
  ScratchRun scratch(kFolder);
  ASSERT_TRUE(scratch.copied);
  inDesigner(scratch.home);
  std::vector<std::string> frames;
  auto shoot = [&](const std::string& name) { shootFrame("Submenus", kFolder, name, frames); };
  StepRun run({});
  // One entry for each refused action of the "objects" step, in order: two moves, then two turns.
  // Adding or removing a refused action there means changing this list too.
  run.expectedFaults = {"failed to move the object", "failed to move the object", "failed to turn the object",
                        "failed to turn the object"};
  // Set in the first step and used again by the region and character steps, after the yard has
  // become the current area.
  CArea* home = nullptr;
  run.add({
      {"open", [&] { return gDesigner && gDesigner->isShowing(false) && gAreaForm->area() && run.viewStillFor() > 5; },
       [&](auto&) -> std::string {
         home = gAreaForm->area();
         EXPECT_NE(gDesignMenu, nullptr);
         return gDesignMenu ? "objects" : "";
       }},
      {"objects", [] { return true; },
       [&](auto&) -> std::string {
         // Columns run from 0 to 5 and rows from 0 to 6; the edge cases below depend on this size.
         CArea* area = yard("Yard", 6, 7);
         EXPECT_NE(area, nullptr);
         if (!area) return "";
         // Moves: against the east edge, into a barrel, and one that fits.
         CWorldObject* edge = placed("Barrel", *area, 5, 1);
         CWorldObject* west = placed("Barrel", *area, 2, 1);
         CWorldObject* east = placed("Barrel", *area, 3, 1);
         STEP_REQUIRE(edge && west && east);
         // `after` is the expected cell. From 5,1 east there is no column 6; from 2,1 east the
         // barrel at 3,1 is in the way; from 2,1 south the cell 2,2 is free.
         struct Move {
           CWorldObject* object;
           const char* direction;
           CCellPos after;
         } moves[] = {{edge, "East", CCellPos(5, 1)}, {west, "East", CCellPos(2, 1)}, {west, "South", CCellPos(2, 2)}};
         for (const Move& move : moves) {
           // Read from the object each time, as the same barrel appears in two rows and the menu
           // has to open on the cell where it stands.
           const CCellPos at = cellOf(move.object);
           auto* menu = dynamic_cast<CObjectMenu*>(popupOn(at.column(), at.row(), "Object"));
           STEP_REQUIRE(menu != nullptr);
           EXPECT_FALSE(menu->platformItem()->isShowing(false)) << "a barrel has no platform";
           CMenuItem* moveItem = entryNamed(menu, "Move");
           STEP_REQUIRE(moveItem != nullptr);
           entryNamed(moveItem->getSubmenu(), move.direction)->choose();
           EXPECT_TRUE(cellOf(move.object).equals(move.after)) << move.direction;
           // The cell's link to the object is checked besides the object's own placement, since a
           // move has to update both.
           EXPECT_EQ(area->cellAtPos(move.after)->object(), move.object);
         }
         // Turns: a haystack (2 x 1) whose quarter turn meets a barrel, then the edge.
         CWorldObject* stack = placed("Haystack", *area, 0, 3);
         // The haystack at 0,3 covers 0,3 and 1,3, and a quarter turn would need 0,4, where this
         // barrel stands. The other haystack lies in the last row, so its turn would need a row 7.
         CWorldObject* blocker = placed("Barrel", *area, 0, 4);
         CWorldObject* low = placed("Haystack", *area, 3, 6);
         STEP_REQUIRE(stack && blocker && low);
         for (CWorldObject* turned : {stack, low}) {
           const CCellPos at = cellOf(turned);
           auto* menu = dynamic_cast<CObjectMenu*>(popupOn(at.column(), at.row(), "Object"));
           STEP_REQUIRE(menu != nullptr);
           // The caption is the display name with the facing's letter, and S belongs to facing 0.
           EXPECT_EQ(std::string(menu->caption()),
                     std::string(turned->objectTemplate()->displayName()) + " (S)");
           entryNamed(entryNamed(menu, "Turn")->getSubmenu(), "CW")->choose();
           EXPECT_EQ(facingOf(turned), 0);
           EXPECT_TRUE(cellOf(turned).equals(at));
           // The second cell of a haystack facing south is one column to the right. A refused turn
           // must leave the object registered there too.
           EXPECT_EQ(area->cellAt(uint8_t(at.column() + 1), at.row())->object(), turned) << "its old cells stay its";
         }
         // Without the barrel the turn fits: the haystack faces west over rows 3 and 4.
         gWorldService->deleteObject(blocker);
         // The last popup was over the other haystack, so the menu has to be opened again on this
         // one.
         popupOn(0, 3, "Object");
         auto* menu = dynamic_cast<CObjectMenu*>(topItem("Object")->getSubmenu());
         entryNamed(entryNamed(menu, "Turn")->getSubmenu(), "CW")->choose();
         // One clockwise quarter takes an object from 0, south, to 1, west. The haystack now
         // covers 0,3 and 0,4 and has given up 1,3.
         EXPECT_EQ(facingOf(stack), 1);
         EXPECT_EQ(area->cellAt(0, 4)->object(), stack);
         EXPECT_EQ(area->cellAt(1, 3)->object(), nullptr);
         gDesignMenu->Close();
         return "chain";
       }},
      {"chain", [] { return true; },
       [&](auto& m) -> std::string {
         CArea& area = *gAreaForm->area();
         CWorldObject* table = placed("Table", area, 4, 4);
         STEP_REQUIRE(table != nullptr);
         STEP_REQUIRE(table->platformGrid() != nullptr);
         // An empty table: its menu, then the platform menu placing on the table.
         auto* first = dynamic_cast<CObjectMenu*>(popupOn(4, 4, "Object"));
         STEP_REQUIRE(first != nullptr);
         EXPECT_TRUE(first->platformItem()->isShowing(false));
         auto* onTable = dynamic_cast<CPlatformMenu*>(first->platformItem()->getSubmenu());
         STEP_REQUIRE(onTable != nullptr);
         // With an owner the menu places on that object's platform; over a bare floor cell the
         // owner is null, as the "platform" step shows.
         EXPECT_EQ(onTable->platformOwner(), table);
         CObjectTemplate* barrel = gWorldService->findObjectTemplate("Barrel");
         CMenuItem* group = entryNamed(onTable, barrel->group());
         STEP_REQUIRE(group != nullptr);
         // Found by template and not by caption, so two templates with the same caption could not
         // be confused.
         CPlatformMenuItem* barrelItem = nullptr;
         for (int i = 0; i < group->getSubmenu()->getGroup().getItems().getCount(); ++i)
           if (auto* item = dynamic_cast<CPlatformMenuItem*>(group->getSubmenu()->getGroup().getItems().at(i));
               item && item->objectTemplate() == barrel)
             barrelItem = item;
         STEP_REQUIRE(barrelItem != nullptr);
         // The order matters: first the group, then the entry inside it. Making the entry current
         // is what builds its direction menu and shows the preview.
         onTable->getGroup().setCurrent(group);
         group->getSubmenu()->getGroup().setCurrent(barrelItem);
         STEP_REQUIRE(barrelItem->getSubmenu() != nullptr);
         // The label gives way to the picture, so a hidden label means that a template is being
         // previewed.
         EXPECT_FALSE(gDesigner->viewRollout()->findChild("PreviewLabel", nullptr)->isShowing(false))
             << "the preview shows the template";
         entryNamed(barrelItem->getSubmenu(), "East")->choose();
         // This is the table's own grid, counted from its corner, and not an area cell.
         CWorldObject* onTop = table->platformGrid()->objectAt(CCellPos(0, 0));
         STEP_REQUIRE(onTop != nullptr);
         EXPECT_EQ(onTop->objectTemplate(), barrel);
         // Objects count their facings clockwise from south: 0 south, 1 west, 2 north, 3 east.
         EXPECT_EQ(facingOf(onTop), 3);
         EXPECT_TRUE(gDesigner->viewRollout()->findChild("PreviewLabel", nullptr)->isShowing(false))
             << "the closed menu cleared the preview";
         // Now the chain: the table's menu, then the barrel's, without a platform item.
         first = dynamic_cast<CObjectMenu*>(popupOn(4, 4, "Object"));
         STEP_REQUIRE(first != nullptr);
         EXPECT_EQ(first->object(), table);
         // The same platform item led to a platform menu while the table was empty. With a barrel
         // on it, it leads to the barrel's object menu.
         auto* second = dynamic_cast<CObjectMenu*>(first->platformItem()->getSubmenu());
         STEP_REQUIRE(second != nullptr);
         EXPECT_EQ(second->object(), onTop);
         EXPECT_FALSE(second->platformItem()->isShowing(false));
         EXPECT_EQ(second->platformItem()->getSubmenu(), nullptr);
         // The barrel on the table turns about the selected cell, its own local cell.
         entryNamed(entryNamed(second, "Turn")->getSubmenu(), "Round")->choose();
         // Half a turn adds 2 to the facing and wraps at 4: 3 + 2 = 5, which gives 1, west.
         EXPECT_EQ(facingOf(onTop), 1);
         EXPECT_EQ(table->platformGrid()->objectAt(CCellPos(0, 0)), onTop);
         gDesignMenu->Close();
         // The chain as the pen opens it, for the frame.
         popupOn(4, 4);
         tapOn(m, topItem("Object"));
         return "chain-open";
       }},
      {"chain-open", [] { return topItem("Object")->getSubmenu() && topItem("Object")->getSubmenu()->isShowing(false); },
       [&](auto& m) -> std::string {
         tapOn(m, static_cast<CObjectMenu*>(topItem("Object")->getSubmenu())->platformItem());
         return "chain-shown";
       }},
      {"chain-shown",
       [&] {
         auto* first = dynamic_cast<CObjectMenu*>(topItem("Object")->getSubmenu());
         CPopupMenu* second = first ? first->platformItem()->getSubmenu() : nullptr;
         // The wait after the submenu appears gives it time to be drawn before the frame is taken.
         return second && second->isShowing(false) && run.waited() > 200;
       },
       [&](auto&) -> std::string {
         shoot("object-chain");
         gDesignMenu->Close();
         return "platform";
       }},
      {"platform", [] { return true; },
       [&](auto&) -> std::string {
         CArea& area = *gAreaForm->area();
         // The cell is empty, so "Object" offers templates to place and not the menu of an object.
         auto* menu = dynamic_cast<CPlatformMenu*>(popupOn(1, 5, "Object"));
         STEP_REQUIRE(menu != nullptr);
         EXPECT_EQ(menu->platformOwner(), nullptr);
         const CPtrList<CMenuItem>& items = menu->getGroup().getItems();
         CTemplateList<CObjectTemplate>& templates = gWorldService->objectTemplates();
         // Caption, the groups in byte-wise order, the separator, the loose templates.
         int at = 1;
         std::string previous;
         // Starts behind the caption entry and stops at the first item without a caption, the
         // separator, so `at` then marks the border between groups and loose templates.
         for (; at < items.getCount() && items.at(at)->hasCaption(); ++at) {
           std::string group = captionOf(items.at(at));
           // Strictly smaller, so a repeated group fails as well as a wrong order. As the
           // comparison starts from an empty string, a group without a name fails too.
           EXPECT_LT(previous, group) << "groups in byte-wise order, each once";
           previous = group;
           std::vector<CObjectTemplate*> listed, expected;
           const CPtrList<CMenuItem>& inside = items.at(at)->getSubmenu()->getGroup().getItems();
           for (int i = 0; i < inside.getCount(); ++i)
             listed.push_back(dynamic_cast<CPlatformMenuItem*>(inside.at(i))->objectTemplate());
           for (int i = 0; i < templates.getCount(); ++i)
             if (templates.at(i)->group() && group == templates.at(i)->group()) expected.push_back(templates.at(i));
           EXPECT_EQ(listed, expected) << group << ": in library order";
         }
         EXPECT_GT(at, 1);
         STEP_REQUIRE(at < items.getCount());
         EXPECT_FALSE(items.at(at)->hasCaption()) << "the separator";
         std::vector<CObjectTemplate*> loose, expected;
         for (int i = at + 1; i < items.getCount(); ++i)
           loose.push_back(dynamic_cast<CPlatformMenuItem*>(items.at(i))->objectTemplate());
         // A null group and an empty one both count as no group.
         for (int i = 0; i < templates.getCount(); ++i)
           if (!templates.at(i)->group() || !*templates.at(i)->group()) expected.push_back(templates.at(i));
         EXPECT_FALSE(expected.empty()) << "the data has a template without a group";
         EXPECT_EQ(loose, expected) << "right after the separator, in library order";
         // One placed facing north on the cell.
         auto* tree = dynamic_cast<CPlatformMenuItem*>(items.at(at + 1));
         // The direction menu of an entry is built when it becomes current, so this comes before
         // the submenu is read.
         menu->getGroup().setCurrent(tree);
         STEP_REQUIRE(tree->getSubmenu() != nullptr);
         entryNamed(tree->getSubmenu(), "North")->choose();
         CWorldObject* made = area.cellAt(1, 5)->object();
         STEP_REQUIRE(made != nullptr);
         EXPECT_EQ(made->objectTemplate(), tree->objectTemplate());
         EXPECT_EQ(facingOf(made), 2);
         return "regions";
       }},
      {"regions", [] { return true; },
       [&](auto&) -> std::string {
         CArea& area = *gAreaForm->area();
         STEP_REQUIRE(home->exits().getCount() > 0);
         CAreaExit* far = home->exits().at(0);
         // The name of 100 letters is longer than the caption can hold, and 63 of them are
         // expected to remain. The region covers 0,0 to 1,1, so the popups at 1,1 open inside it.
         auto* region = new CAreaExit(std::string(100, 'R').c_str(), CCellRect(0, 0, 2, 2));
         region->link(home, far);
         area.addExit(region);
         // The region was added to the area directly, so the designer has to refresh its list
         // before it can select it.
         gDesigner->refreshRegions();
         gDesigner->selectRegion(region);
         STEP_REQUIRE(gDesigner->selectedRegion() == region);
         popupOn(1, 1);
         auto* menu = dynamic_cast<CRegionMenu*>(gDesignMenu->item("This")->getSubmenu());
         STEP_REQUIRE(menu != nullptr);
         EXPECT_EQ(std::string(captionOf(menu->item("Caption"))), std::string(63, 'R')) << "cut to the buffer";
         EXPECT_TRUE(menu->item("Target")->isShowing(false));
         // "Target": the home area, centred on the far region.
         menu->item("Target")->choose();
         EXPECT_EQ(gAreaForm->area(), home);
         EXPECT_EQ(far->targetArea() == &area, false) << "the far region is not linked back";
         // "Target" switched the form to the home area. The yard has to be current again, or the
         // next popup would work on the wrong area.
         gAreaForm->setArea(&area);
         // "Delete": the designer's selection cleared first, then the region gone.
         popupOn(1, 1);
         // Fetched again, because the menu from the earlier popup may no longer be the one in use.
         menu = dynamic_cast<CRegionMenu*>(gDesignMenu->item("This")->getSubmenu());
         STEP_REQUIRE(menu != nullptr);
         menu->item("Delete")->choose();
         EXPECT_EQ(area.exits().getCount(), 0);
         // `region` points to a deleted object from here on, and the designer must not keep it as
         // its selection.
         EXPECT_EQ(gDesigner->selectedRegion(), nullptr);
         return "characters";
       }},
      {"characters", [] { return true; },
       [&](auto&) -> std::string {
         CArea& area = *gAreaForm->area();
         // Two are needed: the first is placed in the yard, the second is taken out later so that
         // somebody is outside the areas again.
         STEP_REQUIRE(home->characters().getCount() >= 2);
         CCharacter* walker = home->characters().at(0);
         walker->removeFromArea();
         // An empty cell with somebody outside the areas gives the placing menu. Its one entry has
         // to be the walker, who was just taken off.
         auto* place = dynamic_cast<CPlaceCharacterMenu*>(popupOn(2, 5, "Character"));
         STEP_REQUIRE(place != nullptr);
         STEP_REQUIRE(place->getGroup().getItems().getCount() == 1);
         place->getGroup().getItems().at(0)->choose();
         EXPECT_EQ(area.cellAt(2, 5)->character(), walker);
         EXPECT_EQ(walker->location()->facing(), 0);
         // This list holds the characters outside the areas, so it is empty once the walker is
         // placed.
         EXPECT_EQ(gWorldService->characters().getCount(), 0);
         // Somebody outside the areas again: the character menu for the walker.
         home->characters().at(0)->removeFromArea();
         // The cell is occupied now, so the character's own menu comes up although another
         // character is waiting outside.
         auto* menu = dynamic_cast<CCharacterMenu*>(popupOn(2, 5, "Character"));
         STEP_REQUIRE(menu != nullptr);
         // Facing 0 is north for a character but south for an object, so the two numberings must
         // not be mixed.
         EXPECT_EQ(std::string(menu->caption()), std::string(walker->identifierName().c_str()) + " (N)");
         EXPECT_FALSE(menu->getGroup().findItem("Move")->isEnabled(false));
         menu->getGroup().findItem("CW")->choose();
         // A clockwise turn adds 2 to a character's facing, where it adds 1 to an object's.
         EXPECT_EQ(walker->location()->facing(), 2);
         popupOn(2, 5, "Character");
         menu = dynamic_cast<CCharacterMenu*>(topItem("Character")->getSubmenu());
         STEP_REQUIRE(menu != nullptr);
         menu->getGroup().findItem("Remove")->choose();
         EXPECT_EQ(area.cellAt(2, 5)->character(), nullptr);
         // Taking off keeps the character: the walker is back in the list of those outside and can
         // be placed again.
         EXPECT_GE(gWorldService->characters().indexOf(walker), 0) << "outside the areas";
         return "";
       }},
  });
  EXPECT_EQ(run.run(), 0);
  EXPECT_TRUE(run.finished()) << "stopped at " << run.stoppedAt();
  for (const std::string& frame : frames) std::printf("frame %s\n", frame.c_str());
}
