// The inventory menu in the whole program, run in-process on the headless host
// over a scratch copy of each program folder: a new game, the Master's inventory
// page, and the pen held on an item there that he does not wear (the World gives
// him a vial when he wears all he has) opens the inventory menu below the item; a PNG frame of the menu goes beside the
// test's build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/area_form.h"
#include "interface/character_view.h"
#include "interface/item_menus.h"
#include "interface/item_slot.h"
#include "program_road.h"
#include "program_script.h"
#include "support/program_steps.h"
#include "world/character.h"
#include "world/character_kinds.h"
#include "world/equipment_links.h"
#include "world/object_collection.h"
#include "world/world_service.h"

namespace {

using program_road::newGameSteps;
using program_script::Folder;
using program_script::kFolders;
using program_script::ScratchRun;
using program_script::shootFrame;
using program_script::tapOn;
using program_steps::perform;
using program_steps::waits;

// The Master's first item he does not wear, else his first item.
CObjectSlot* itemToHold() {
  CObjectSlot* first = nullptr;
  for (int i = 0; gInventoryPage && i < gInventoryPage->slots().getCount(); ++i) {
    auto* slot = dynamic_cast<CObjectSlot*>(gInventoryPage->slots().at(i));
    if (!slot || !slot->object()) continue;
    if (!gMaster->equipment().containsObject(slot->object())) return slot;
    if (!first) first = slot;
  }
  return first;
}

std::string at(const char* verb, const CPoint& point) {
  return std::string(verb) + " " + std::to_string(point.x) + " " + std::to_string(point.y);
}

}  // namespace

TEST(ItemMenuRoad, APenHeldOnTheMastersItemOpensTheInventoryMenu) {
  for (const Folder& folder : kFolders) {
    SCOPED_TRACE(folder.tag);
    ScratchRun scratch(folder);
    ASSERT_TRUE(scratch.copied);
    std::vector<std::string> frames;
    CObjectSlot* held = nullptr;
    CPoint point;
    program_steps::StepRun run({});
    run.add(newGameSteps(run, "sheet"));
    run.add({
        {"sheet", [] { return true; },
         [](auto&) {
           // Something he does not wear to hold, given by the World when he has none.
           bool loose = false;
           for (int i = 0; i < gMaster->inventory().getCount(); ++i)
             loose = loose || !gMaster->equipment().containsObject(gMaster->inventory().at(i));
           if (!loose)
             EXPECT_TRUE(
                 gMaster->takeObject(gWorldService->createObject(gWorldService->findObjectTemplate("RedVial")), false));
           gAreaForm->showCharacterView(gMaster);
           return "items";
         }},
        {"items", [] { return gCharacterView->isShowing(true) && gInventoryPage; },
         [](auto& m) {
           EXPECT_TRUE(tapOn(m, gInventoryPage->getTab()));
           return "page";
         }},
        {"page", [] { return gCharacterView->pageControl()->getActivePage() == gInventoryPage && itemToHold(); },
         [&](auto& m) {
           held = itemToHold();
           point = held->getScreenRect().center();
           return perform(m, at("down", point)) ? "holding" : "";
         }},
        {"holding", waits(1200),
         [&](auto& m) {
           EXPECT_TRUE(gInventoryMenu && gInventoryMenu->isShowing(true)) << "no menu while the pen is held";
           return perform(m, at("up", point)) ? "menu" : "";
         }},
        {"menu", waits(200),
         [&](auto&) {
           EXPECT_TRUE(gInventoryMenu->isShowing(true));
           EXPECT_EQ(gInventoryMenu->slot(), held);
           EXPECT_TRUE(held->isSelected());
           // The menu stands below the item.
           EXPECT_GE(gInventoryMenu->getScreenRect().top(), held->getScreenRect().top() + held->getHeight());
           bool worn = gMaster->equipment().containsObject(held->object());
           EXPECT_EQ(gInventoryMenu->entry("Drop")->isEnabled(false), !worn);
           // He stands alone: nobody to give it to.
           EXPECT_FALSE(gInventoryMenu->entry("Give")->isEnabled(false));
           shootFrame("ItemMenu", folder, "menu", frames);
           return "";
         }},
    });
    run.run();
    EXPECT_TRUE(run.finished()) << "stopped at " << run.stoppedAt();
    EXPECT_EQ(frames.size(), 1u);
    for (const std::string& frame : frames) std::printf("%s\n", frame.c_str());
  }
}
