// The Master's character sheet in the whole program, run in-process on the
// headless host over a scratch copy of each program folder: a new game, the sheet
// through the area form, then a tap on each page's tab, the Status tab last (on
// the item and skill pages also a tap on the first slot, which selects it). Each
// page must show with what it is for, and a PNG frame of each goes beside the
// test's build.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "interface/area_form.h"
#include "interface/character_view.h"
#include "interface/item_slot.h"
#include "program_road.h"
#include "program_script.h"
#include "support/program_steps.h"
#include "ui/label.h"
#include "world/character.h"
#include "world/character_kinds.h"
#include "world/object_collection.h"

namespace {

using program_road::newGameSteps;
using program_script::Folder;
using program_script::kFolders;
using program_script::ScratchRun;
using program_script::shootFrame;
using program_script::tapOn;
using program_steps::Step;
using program_steps::StepRun;

std::string shown(const CLabel* label) { return label && label->getShownText() ? label->getShownText() : ""; }

CPage* activePage() {
  return gCharacterView && gCharacterView->pageControl() ? gCharacterView->pageControl()->getActivePage() : nullptr;
}

int enabledSlots(const CPtrList<CControl>& slots) {
  int count = 0;
  for (int i = 0; i < slots.getCount(); ++i) count += slots.at(i)->isEnabled(false) ? 1 : 0;
  return count;
}

}  // namespace

TEST(CharacterSheetRoad, TheMastersSheetShowsEachPageAtATapOnItsTab) {
  for (const Folder& folder : kFolders) {
    SCOPED_TRACE(folder.tag);
    ScratchRun scratch(folder);
    ASSERT_TRUE(scratch.copied);
    std::vector<std::string> frames;
    auto shoot = [&](const std::string& name) { shootFrame("Sheet", folder, name, frames); };

    // The pages in the order their tabs are tapped, each with what it must show.
    // A page may have a slot tapped before its frame, so that the frame shows
    // what the page tells of the selected thing.
    struct Visit {
      const char* name;
      std::function<CPage*()> page;
      std::function<void()> check;
      std::function<CControl*()> pick = nullptr;
      std::function<bool()> picked = nullptr;
    };
    const std::vector<Visit> visits = {
        {"affects", [] { return static_cast<CPage*>(gAffectPage); },
         [] {
           CPtrList<CControl> resists;
           gAffectPage->resists()->collectDescendants(resists, "ResistSlot", true);
           EXPECT_EQ(resists.getCount(), 18);
           EXPECT_TRUE(gAffectPage->empty()->isShowing(false) != gAffectPage->affects()->isShowing(false));
         }},
        {"items", [] { return static_cast<CPage*>(gInventoryPage); },
         [] {
           // One slot per place of the Master's bag.
           EXPECT_EQ(gInventoryPage->slots().getCount(), int(gMaster->inventory().capacity()));
           EXPECT_TRUE(gInventoryPage->inventoryFrame()->isShowing(true));
         },
         [] {
           // The first place that holds something.
           for (int i = 0; i < gInventoryPage->slots().getCount(); ++i)
             if (auto* slot = dynamic_cast<CObjectSlot*>(gInventoryPage->slots().at(i)); slot && slot->object())
               return static_cast<CControl*>(slot);
           return static_cast<CControl*>(nullptr);
         },
         [] { return gInventoryPage->objectInfo()->isShowing(true); }},
        {"equipment", [] { return static_cast<CPage*>(gEquipmentPage); },
         [] {
           // A human has all four places of his layout.
           EXPECT_EQ(gEquipmentPage->slots().getCount(), 4);
           EXPECT_EQ(enabledSlots(gEquipmentPage->slots()), 4);
         }},
        {"skills", [] { return static_cast<CPage*>(gSkillPage); },
         [] { EXPECT_GT(gSkillPage->skillSlots().getCount(), 0) << "the Master knows no skill on his sheet"; },
         [] {
           return gSkillPage->skillSlots().getCount() ? static_cast<CControl*>(gSkillPage->skillSlots().at(0))
                                                      : nullptr;
         },
         [] { return gSkillPage->selection().getCurrent() != nullptr; }},
        {"status", [] { return static_cast<CPage*>(gStatusPage); },
         [] {
           EXPECT_NE(shown(gStatusPage->statLabel(0)), "");
           EXPECT_NE(shown(gStatusPage->statLabel(0)), "%d");
         }},
    };

    StepRun run({});
    run.add(newGameSteps(run, "sheet"));
    run.add({
        {"sheet", [] { return true; },
         [](auto&) {
           gAreaForm->showCharacterView(gMaster);
           return "opened";
         }},
        {"opened", [] { return gCharacterView->isShowing(true) && activePage() == gStatusPage; },
         [&](auto&) {
           EXPECT_EQ(gCharacterView->character(), gMaster);
           auto* title = dynamic_cast<CLabel*>(gAreaForm->findChild("TitleLabel", nullptr));
           EXPECT_EQ(shown(title), gMaster->displayName().c_str());
           shoot("opened");
           return std::string("tap-0");
         }},
    });
    for (size_t i = 0; i < visits.size(); ++i) {
      const Visit& visit = visits[i];
      const std::string tap = "tap-" + std::to_string(i), seen = "seen-" + std::to_string(i);
      const std::string next = i + 1 < visits.size() ? "tap-" + std::to_string(i + 1) : "";
      run.add({
          {tap, [] { return true; },
           [&visit, seen](auto& m) {
             EXPECT_TRUE(tapOn(m, visit.page() ? visit.page()->getTab() : nullptr)) << visit.name;
             return seen;
           }},
          {seen, [&visit] { return visit.page() && activePage() == visit.page(); },
           [&visit, &shoot, next, picking = "pick-" + std::to_string(i)](auto& m) {
             visit.check();
             if (!visit.pick) {
               shoot(visit.name);
               return next;
             }
             EXPECT_TRUE(tapOn(m, visit.pick())) << visit.name;
             return picking;
           }},
      });
      if (visit.pick)
        run.add({{"pick-" + std::to_string(i), [&visit] { return visit.picked(); },
                  [&visit, &shoot, next](auto&) {
                    shoot(visit.name);
                    return next;
                  }}});
    }
    run.run();
    EXPECT_TRUE(run.finished()) << "stopped at " << run.stoppedAt();
    EXPECT_EQ(frames.size(), visits.size() + 1);
    for (const std::string& frame : frames) std::printf("%s\n", frame.c_str());
  }
}
