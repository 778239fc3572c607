// The player's road run in-process on the headless host over a scratch copy of
// each program folder, driven only by taps at what the screen shows:
// - a new game shows the Master at once in the middle of his home; he walks into
//   the Greenway, chooses Strike with one tap and taps a wolf until one is hurt;
//   then, brought down to one hit point, he falls with no Apprentice beside him
//   and the game is over: the hall of fame shows his entry chosen, and the running
//   game's files are gone;
// - a game saved into a slot, whose Master falls; the program started again, the
//   slot loaded from the title and again through the System menu; the clock's
//   buttons work after each load, the exit's question stops the clock, "Stay"
//   leaves the Master inside the village, and "Enter" takes him on.
// PNG frames go beside the test's build.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/game_clock.h"
#include "core/service_bus.h"
#include "game/game_manager.h"
#include "interface/area_form.h"
#include "interface/area_view.h"
#include "interface/card_bar.h"
#include "interface/game_records.h"
#include "interface/hud_notes.h"
#include "interface/main_form.h"
#include "interface/shortcut_bar.h"
#include "program_road.h"
#include "program_script.h"
#include "rules/game_character.h"
#include "rules/game_events.h"
#include "rules/rule_names.h"
#include "support/program_folder.h"
#include "support/temp_folder.h"
#include "ui/button.h"
#include "ui/label.h"
#include "world/area.h"
#include "world/area_cell.h"
#include "world/area_exit.h"
#include "world/character.h"

using namespace program_script;
using namespace program_road;
using program_steps::perform;

namespace {

// The Master's uses as the game reports them, and the skill note as it stood once
// the UI service had shown each. The test only listens.
class UseWatch : public CService {
 public:
  UseWatch() : CService("UseWatch") {}
  void onEvent(CBusEvent* event) override {
    auto* skill = event && event->getType() == etGameSkillApplied ? dynamic_cast<CGameSkillEvent*>(event) : nullptr;
    if (!skill || !gMaster || !skill->actorId().equals(gMaster->id())) return;
    ++uses;
    auto* shown = gAreaForm ? dynamic_cast<CSkillNote*>(gAreaForm->skillNote()) : nullptr;
    const char* text = shown && shown->isShowing(true) && shown->textLabel() ? shown->textLabel()->getCaption() : nullptr;
    note = text ? text : "";
  }
  int uses = 0;
  std::string note;
};

// The game's hit points of a character; -1 once it is gone from the game.
int hitPoints(const CUniqueId& id) {
  CGameCharacter* c = gGameManager ? gGameManager->findCharacter(id) : nullptr;
  return c ? c->mVitals[vtHP] : -1;
}

bool cacheFilesIn(const std::string& home) {
  return std::filesystem::exists(home + "/Cache.idx") || std::filesystem::exists(home + "/Cache.img");
}

// The Master brought down to one hit point, so that the next blow fells him.
void nearlyDead() {
  CGameCharacter* master = gGameManager && gMaster ? gGameManager->findCharacter(gMaster->id()) : nullptr;
  if (master) master->mVitals[vtHP] = 1;
}

// The Master's turns in a battle: Strike chosen with one tap (unless it is still
// chosen), a wolf tapped where its figure stands; `then` once `done` says so after
// a use, or when the battle is over. `used` hears each use with the wolf's hit
// points before and after.
struct Strikes {
  UseWatch** watch = nullptr;
  std::function<bool()> done;
  std::function<void(const std::string& wolf, int before, int after)> used;
  int turns = 0, usesBefore = 0, hpBefore = 0;
  CUniqueId wolf;
  std::string wolfName;
};

std::vector<Step> strikeSteps(Strikes& s, const std::string& then) {
  return {
      {"turn", [] { return battleOver() || mastersTurn(); },
       [&s, then](auto& m) -> std::string {
         if (battleOver()) return then;
         CShortcutSlot* slot = attackSlot();
         EXPECT_NE(slot, nullptr) << "no weapon attack on the shortcut bar";
         if (!slot) return "";
         ++s.turns;
         if (CShortcutBar::ofAreaForm()->selectedSlot() != slot) tapOn(m, slot);
         return "chosen";
       }},
      // One tap chooses the shortcut and starts no target choice.
      {"chosen", [] { return attackSlot() && CShortcutBar::ofAreaForm()->selectedSlot() == attackSlot(); },
       [&s](auto& m) -> std::string {
         EXPECT_EQ(gAreaForm->targetSelection(), 0);
         CPoint at;
         CCharacter* enemy = enemyToStrike(at);
         EXPECT_NE(enemy, nullptr) << "no monster to strike on screen";
         if (!enemy) return "";
         s.wolf = enemy->id();
         s.wolfName = enemy->displayName().c_str() ? enemy->displayName().c_str() : "";
         s.hpBefore = hitPoints(s.wolf);
         s.usesBefore = (*s.watch)->uses;
         m.pushTap(at.x, at.y);
         return "struck";
       }},
      {"struck", [&s] { return (*s.watch)->uses > s.usesBefore || battleOver(); },
       [&s, then](auto&) -> std::string {
         if ((*s.watch)->uses > s.usesBefore) {
           const std::string& note = (*s.watch)->note;
           EXPECT_EQ(note.rfind(gMaster->displayName().c_str(), 0), 0u) << note;
           EXPECT_NE(note.find(s.wolfName), std::string::npos) << note;
           if (s.used) s.used(s.wolfName, s.hpBefore, hitPoints(s.wolf));
         }
         return s.done() || battleOver() ? then : "turn";
       }},
  };
}

// The Master falls alone: the game-over panel, then the hall of fame with his
// entry chosen; the running game's files are gone.
Step fameShown(const std::string& home, const std::string& then, std::function<void()> shoot) {
  return {"fallen", [] { return titleShows("FameMenu") && !gUIManager->getModalDepth(); },
          [home, then, shoot](auto&) -> std::string {
            shoot();
            auto* chosen = dynamic_cast<CFameRecord*>(gMainForm->fameLink().getCurrent());
            EXPECT_NE(chosen, nullptr) << "the new entry is chosen";
            auto* name = chosen ? dynamic_cast<CLabel*>(chosen->findChild("Name", nullptr)) : nullptr;
            EXPECT_TRUE(name && name->getShownText() && std::string(name->getShownText()).find("Master") == 0);
            EXPECT_FALSE(cacheFilesIn(home)) << "a finished game cannot be continued";
            EXPECT_FALSE(gGameClock && gGameClock->isRunning());
            return then;
          }};
}

// Dialogs over the game: the game-over box and the score dialog are closed with a tap.
Step closeDialogs(const std::string& name, const std::string& then) {
  return {name, [] { return titleShows("FameMenu") || (gUIManager && gUIManager->getModalDepth()); },
          [name, then](auto& m) -> std::string {
            if (titleShows("FameMenu") && !gUIManager->getModalDepth()) return then;
            CControl* top = gUIManager->getModalTop();
            tapOn(m, option("OK") ? option("OK") : option("Close") ? option("Close") : top);
            return name;
          }};
}

}  // namespace

TEST(PlayerRoad, TheMasterStrikesWithAShortcutChosenByOneTapThenFallsAloneAndTheGameIsOver) {
  for (const Folder& folder : kFolders) {
    SCOPED_TRACE(folder.tag);
    ScratchRun scratch(folder);
    ASSERT_TRUE(scratch.copied);
    TempFolder& home = scratch.home;

    UseWatch* watch = nullptr;
    CArea* village = nullptr;
    bool firstSight = false;
    int hurt = 0;
    std::vector<std::string> frames;
    auto shoot = [&](const std::string& name) { shootFrame("Road", folder, name, frames); };
    Strikes strikes, last;
    strikes.watch = last.watch = &watch;
    strikes.done = [&] { return hurt > 0; };
    strikes.used = [&](const std::string& wolf, int before, int after) {
      if (after < before) ++hurt;
      std::printf("%s: the Master strikes %s: %d -> %d\n", folder.tag, wolf.c_str(), before, after);
    };
    last.done = [] { return false; };
    StepRun run({});
    run.interrupt = sendCandidatesAway;
    run.add(newGameSteps(run, "home"));
    run.add({
        // The story puts him in his place at home in the first round: still in sight.
        {"home", [&] { return gGameManager && gGameManager->mStoryState >= 1 && run.viewStillFor() > 20; },
         [&](auto&) {
           village = masterArea();
           shoot("home");
           const CCellPos cell = gMaster->location()->cell();
           CAreaCell* ground = village->cellAt(cell.column(), cell.row());
           EXPECT_TRUE(ground && !ground->roof()) << "under a roof at " << int(cell.column()) << "," << int(cell.row());
           EXPECT_TRUE(gAreaView->getScreenRect().contains(cellCentre(cell)));
           return "east";
         }},
        walkToExit(run, "east", "East", "Enter", "road"),
        walkToPack(run, "road", &village, "battle"),
        {"battle", [] { return gAreaForm->inBattle(); },
         [&](auto&) {
           shoot("battle");
           return "turn";
         }},
    });
    run.add(strikeSteps(strikes, "hurt"));
    run.add({
        {"hurt", [] { return true; },
         [&](auto&) {
           shoot("wolf-hurt");
           EXPECT_GT(hurt, 0) << "no wolf lost hit points to the Master";
           nearlyDead();
           return "last-turn";
         }},
        {"last-turn", [] { return battleOver() || mastersTurn() || titleShows("GameOver") || titleShows("FameMenu"); },
         [&](auto&) -> std::string {
           if (!titleShows("GameOver") && !titleShows("FameMenu") && mastersTurn()) return "turn-2";
           return "dialogs";
         }},
    });
    // Renamed copies of the turn for the last stand, which ends in the game's end.
    for (Step step : strikeSteps(last, "dialogs")) {
      step.name += "-2";
      auto act = step.act;
      step.act = [act](host::CHeadlessHost& m) {
        std::string next = act(m);
        return next == "dialogs" || next.empty() ? next : next + "-2";
      };
      run.add({step});
    }
    run.add({closeDialogs("dialogs", "fallen"), fameShown(home.path(), "", [&] { shoot("fame"); })});
    run.everyAsk = [&] {
      if (!watch && gServiceBus) watch = new UseWatch;
      // The first picture of the new game shows the Master in the middle of the view.
      if (!firstSight && gAreaForm && gAreaForm->isOpen() && gMaster && gMaster->location() && gAreaView &&
          !gMainForm->isOpen()) {
        firstSight = true;
        shoot("first-sight");
        const CCellPos cell = gMaster->location()->cell();
        CAreaCell* ground = masterArea()->cellAt(cell.column(), cell.row());
        EXPECT_TRUE(ground && !ground->roof()) << "under a roof at " << int(cell.column()) << "," << int(cell.row());
        const CPoint at = cellCentre(cell), middle = gAreaView->getScreenRect().center();
        EXPECT_LE(std::abs(at.x - middle.x), folder.width / 20) << "the view is centred on the Master at once";
        EXPECT_LE(std::abs(at.y - middle.y), folder.width / 20) << "the view is centred on the Master at once";
      }
    };
    EXPECT_EQ(run.run(), 0);
    delete watch;
    EXPECT_TRUE(firstSight);
    EXPECT_TRUE(run.finished()) << "stopped at " << run.stoppedAt();
    for (const std::string& frame : frames) std::printf("frame %s\n", frame.c_str());
  }
}

namespace {

// The clock's buttons work: the pause stops the clock, play starts it again.
std::vector<Step> clockButtonSteps(const std::string& name, const std::string& then) {
  auto button = [](const char* which) { return dynamic_cast<CButton*>(areaChild(which)); };
  auto usable = [button](const char* which) {
    CButton* b = button(which);
    return b && b->isShowing(true) && b->isEnabled(true);
  };
  return {
      {name, [usable] { return gGameClock && gGameClock->isRunning() && usable("PauseButton"); },
       [name](auto& m) {
         EXPECT_EQ(gAreaForm->pauseDepth(), 0);
         return perform(m, "tap AreaForm.ControlBar.ClockFrame.PauseButton") ? name + "-paused" : "";
       }},
      {name + "-paused", [usable] { return gGameClock && !gGameClock->isRunning() && usable("PlayButton"); },
       does("tap AreaForm.ControlBar.ClockFrame.PlayButton", name + "-running")},
      {name + "-running", [] { return gGameClock && gGameClock->isRunning(); }, [then](auto&) { return then; }},
  };
}

// Through the System menu to a slot menu, its first row chosen and the button
// tapped; `then` once the game shows again.
std::vector<Step> slotSteps(const std::string& name, const char* option, const char* panel, const char* button,
                            const std::string& then) {
  return {
      {name, [] { return gAreaForm && gAreaForm->isOpen() && systemIcon() && !gUIManager->getModalDepth(); },
       does("tap AreaForm.TaskBar.System", name + "-menu")},
      {name + "-menu", [option] { return program_script::option(option) != nullptr; },
       does(std::string("tap ") + option, name + "-slots")},
      {name + "-slots", [panel] { return titleShows(panel) && firstRow(panel); },
       [name, panel](auto& m) {
         tapOn(m, firstRow(panel));
         return name + "-chosen";
       }},
      {name + "-chosen", [button] { return titleChild(button) && titleChild(button)->isEnabled(false); },
       does(std::string("tap MainForm.") + panel + ".ButtonRow." + button, name + "-done")},
      {name + "-done",
       [] { return gAreaForm && gAreaForm->isOpen() && !gMainForm->isOpen() && gMaster && gMaster->location(); },
       [then](auto&) { return then; }},
  };
}

}  // namespace

TEST(PlayerRoad, AfterAGameOverTheSlotLoadsAndTheExitsQuestionPausesTheGame) {
  for (const Folder& folder : kFolders) {
    SCOPED_TRACE(folder.tag);
    ScratchRun scratch(folder);
    ASSERT_TRUE(scratch.copied);
    TempFolder& home = scratch.home;
    std::vector<std::string> frames;
    auto shoot = [&](const std::string& name) { shootFrame("Reload", folder, name, frames); };

    // The first start: a game saved into the first slot, then the Master falls
    // alone in the Greenway and the game is over.
    {
      UseWatch* watch = nullptr;
      CArea* village = nullptr;
      Strikes last;
      last.watch = &watch;
      last.done = [] { return false; };
      StepRun run({});
      run.interrupt = sendCandidatesAway;
      run.add(newGameSteps(run, "save"));
      run.add(slotSteps("save", "Save Game", "SaveMenu", "SaveButton", "saved"));
      run.add({
          {"saved", [&] { return std::filesystem::exists(home.path() + "/Saved.idx"); },
           [&](auto&) {
             village = masterArea();
             return "east";
           }},
          walkToExit(run, "east", "East", "Enter", "road"),
          walkToPack(run, "road", &village, "battle"),
          {"battle", [] { return gAreaForm->inBattle(); },
           [](auto&) {
             nearlyDead();
             return "turn";
           }},
      });
      run.add(strikeSteps(last, "dialogs"));
      run.add({closeDialogs("dialogs", "fallen"), fameShown(home.path(), "quit", [&] { shoot("fame"); }),
               {"quit", [] { return true; }, does("tap MainForm.FameMenu.ButtonRow.BackButton", "menu")},
               {"menu", [] { return titleShows("MainMenu"); }, does("tap MainForm.MainMenu.QuitButton", "")}});
      run.everyAsk = [&] {
        if (!watch && gServiceBus) watch = new UseWatch;
      };
      EXPECT_EQ(run.run(), 0);
      delete watch;
      ASSERT_TRUE(run.finished()) << "stopped at " << run.stoppedAt();
    }

    // Started again: the slot loaded from the title; the clock's buttons work; at
    // the way out the question stops the clock and "Stay" leaves him inside; the
    // slot loaded again through the System menu, the same again, and "Enter".
    int questions = 0;
    bool asking = false, clockStoodWhileAsked = true;
    CCellRect exitCells;
    StepRun run({});
    run.interrupt = sendCandidatesAway;
    run.add({
        {"title", [] { return titleShows("MainMenu"); },
         [](auto& m) {
           EXPECT_FALSE(titleChild("ContinueButton")->isEnabled(false)) << "nothing to continue";
           return perform(m, "tap MainForm.MainMenu.LoadMenuButton") ? "load-menu" : "";
         }},
        {"load-menu", [] { return titleShows("LoadMenu") && firstRow("LoadMenu"); },
         [](auto& m) {
           tapOn(m, firstRow("LoadMenu"));
           return "load-chosen";
         }},
        {"load-chosen", [] { return titleChild("LoadButton") && titleChild("LoadButton")->isEnabled(false); },
         does("tap MainForm.LoadMenu.ButtonRow.LoadButton", "loaded")},
        {"loaded",
         [] { return gAreaForm && gAreaForm->isOpen() && !gMainForm->isOpen() && gMaster && gMaster->location(); },
         [&](auto&) {
           shoot("loaded");
           exitCells = masterArea()->exitByName("East")->cellRect();
           return "clock";
         }},
    });
    run.add(clockButtonSteps("clock", "gate"));
    run.add({walkToExit(run, "gate", "East", "Stay", "stayed", [&] { shoot("asked"); }),
             {"stayed", [] { return !gUIManager->getModalDepth() && gMaster->location(); },
              [&](auto&) {
                const CCellPos cell = gMaster->location()->cell();
                EXPECT_FALSE(exitCells.contains(cell)) << "left on the way out";
                EXPECT_LT(int(cell.column()), masterArea()->columns());
                EXPECT_EQ(questions, 1);
                shoot("stayed");
                return "reload";
              }}});
    run.add(slotSteps("reload", "Load Game", "LoadMenu", "LoadButton", "clock-2"));
    run.add(clockButtonSteps("clock-2", "gate-2"));
    run.add({walkToExit(run, "gate-2", "East", "Enter", "greenway"),
             {"greenway", [&] { return masterArea() && std::string(masterArea()->name().c_str()) == "Greenway"; },
              [&](auto&) {
                EXPECT_EQ(questions, 2);
                EXPECT_TRUE(clockStoodWhileAsked);
                shoot("greenway");
                return "quit";
              }},
             {"quit", [] { return systemIcon() && !gUIManager->getModalDepth(); },
              does("tap AreaForm.TaskBar.System", "quit-menu")},
             {"quit-menu", [] { return option("Quit") != nullptr; }, does("tap Quit", "")}});
    run.everyAsk = [&] {
      bool asked = option("Stay") != nullptr;
      if (asked && !asking) ++questions;
      if (asked && gGameClock && gGameClock->isRunning()) clockStoodWhileAsked = false;
      asking = asked;
    };
    EXPECT_EQ(run.run(), 0);
    EXPECT_TRUE(run.finished()) << "stopped at " << run.stoppedAt();
    for (const std::string& frame : frames) std::printf("frame %s\n", frame.c_str());
  }
}
