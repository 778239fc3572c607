// The player's road through the whole program, for the tests that run it
// in-process on the headless host with the shared runner of steps
// (support/program_steps.h): what the player sees on the way (cells the pen
// reaches, the monsters, a figure to tap) and the steps every road begins with. A
// walk names itself until it arrives.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/game_clock.h"
#include "core/geometry.h"
#include "core/host/headless_host.h"
#include "core/host/host_system.h"
#include "interface/area_form.h"
#include "interface/area_view.h"
#include "interface/card_bar.h"
#include "interface/character_card.h"
#include "interface/item_slot.h"
#include "interface/main_form.h"
#include "interface/narration_dialog.h"
#include "interface/shortcut_bar.h"
#include "program_script.h"
#include "rules/skills.h"
#include "support/program_steps.h"
#include "ui/check_box.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/ui_manager.h"
#include "world/area.h"
#include "world/area_cell.h"
#include "world/area_exit.h"
#include "world/character.h"
#include "world/character_kinds.h"
#include "world/skill_template.h"
#include "world/world_service.h"

namespace program_road {

using program_script::option;
using program_script::tapOn;
using program_script::titleChild;
using program_script::titleShows;

using program_steps::does;
using program_steps::Step;
using program_steps::StepRun;

// ---- what the player sees ----

inline CArea* masterArea() { return gMaster && gMaster->location() ? gMaster->location()->area() : nullptr; }

// Steps from the cell to the nearest cell of the rectangle, diagonals counting one.
inline int distanceTo(const CCellRect& rect, int x, int y) {
  const int right = rect.left() + rect.width() - 1, bottom = rect.top() + rect.height() - 1;
  int dx = x < rect.left() ? rect.left() - x : x > right ? x - right : 0;
  int dy = y < rect.top() ? rect.top() - y : y > bottom ? y - bottom : 0;
  return std::max(dx, dy);
}

// The cell's centre on the screen; the view's visible rectangle may be clipped at
// the top, so its own origin counts.
inline CPoint cellCentre(const CCellPos& cell) {
  return gAreaView->getForm()->getTopLeft() + gAreaView->getOrigin() + gAreaView->cellRect(cell, 0, 0).center();
}

// Whether a pen down at a screen point reaches the area view: no card and no
// plain control (a slot, a button, a label, the compass) stands over it there. A
// frame that no such control of its own covers lets the pen through.
inline bool reachesTheView(const CPoint& point) {
  if (!gAreaView->getScreenRect().contains(point)) return false;
  // A balloon or a menu of the popup layer takes the pen where it stands.
  const CPtrList<CForm>& forms = gUIManager->getFormList();
  for (int i = 0; i < forms.getCount(); ++i) {
    CForm* form = forms.at(i);
    if (form->getLayer() == flPopup && form->isShowing(true) && form->getScreenRect().contains(point)) return false;
  }
  CPtrList<CControl> all;
  gAreaForm->collectDescendants(all, nullptr, true);
  for (int i = 0; i < all.getCount(); ++i) {
    CControl* control = all.at(i);
    if (control == gAreaView || !control->isShowing(true) || !control->getScreenRect().contains(point)) continue;
    // A speech panel takes the pen on the whole of it: a tap there closes it.
    if (dynamic_cast<CNarrationDialog*>(control)) return false;
    if (dynamic_cast<CCharacterCard*>(control) || !dynamic_cast<CFrame*>(control)) return false;
  }
  return true;
}

// Of the free cells whose centres show clear ground inside the view, where the pen
// reaches the view, the one nearest the rectangle; false when none is nearer than
// where the Master stands.
inline bool cellToward(const CCellRect& goal, CCellPos& found) {
  CArea* area = masterArea();
  if (!area || !gAreaView) return false;
  const CCellPos here = gMaster->location()->cell();
  int best = distanceTo(goal, here.column(), here.row());
  bool any = false;
  int16_t width = gAreaView->getWidth(), height = gAreaView->getHeight();
  for (int x = 0; x < area->columns(); ++x)
    for (int y = 0; y < area->rows(); ++y) {
      int distance = distanceTo(goal, x, y);
      if (distance >= best) continue;
      CAreaCell* cell = area->cellAt(uint8_t(x), uint8_t(y));
      if (!cell || cell->object() || cell->character()) continue;
      CPoint middle = gAreaView->cellRect(CCellPos(uint8_t(x), uint8_t(y)), 0, 0).center();
      if (middle.x < width / 10 || middle.x > width * 9 / 10 || middle.y < height / 10 || middle.y > height * 9 / 10 ||
          !reachesTheView(cellCentre(CCellPos(uint8_t(x), uint8_t(y)))))
        continue;
      CCharacter* character = nullptr;
      CWorldObject* object = nullptr;
      if (gAreaView->hitTest(middle, character, object)) continue;
      best = distance;
      found = CCellPos(uint8_t(x), uint8_t(y));
      any = true;
    }
  return any;
}

inline CCardBar* bar(CControl* control) { return dynamic_cast<CCardBar*>(control); }

// The monsters of the Master's area: the characters outside his party that are
// neither travellers nor of the player's own kinds.
inline std::vector<CCharacter*> monsters() {
  std::vector<CCharacter*> found;
  CArea* area = masterArea();
  if (!area) return found;
  CCharacterList& characters = area->characters();
  for (int i = 0; i < characters.getCount(); ++i) {
    CCharacter* c = characters.at(i);
    if (c == gMaster || !dynamic_cast<CNPC*>(c) || dynamic_cast<CTraveller*>(c)) continue;
    if (c->party() && c->party() == gMaster->party()) continue;
    if (c->location()) found.push_back(c);
  }
  return found;
}

// The shortcut slot holding a weapon attack of the game's skills.
inline CShortcutSlot* attackSlot() {
  CShortcutBar* shortcuts = CShortcutBar::ofAreaForm();
  if (!shortcuts || !gWorldService) return nullptr;
  for (int i = 0; i < shortcuts->slots().getCount(); ++i) {
    CShortcutSlot* slot = shortcuts->slots().at(i);
    if (!slot->skill()) continue;
    int32_t kind = -1;
    int16_t index = -1;
    CSkill* skill = gSkillCatalog.findByName(gWorldService->toGameName(slot->skill()->name()), &kind, &index);
    if (skill && skill->kind() == skWeaponAttack) return slot;
  }
  return nullptr;
}

// A point of the character's picture on the screen, as near its middle as there
// is one: the figure stands above its cell's centre, so the player taps the figure.
inline bool pointOn(CCharacter* character, CPoint& at) {
  const CRect bounds = character->screenRect();
  const CPoint toScreen = gAreaView->getForm()->getTopLeft() + gAreaView->getOrigin();
  const CPoint middle = bounds.center();
  int best = -1;
  for (int y = bounds.top(); y < bounds.top() + bounds.height(); ++y)
    for (int x = bounds.left(); x < bounds.left() + bounds.width(); ++x) {
      int distance = (x - middle.x) * (x - middle.x) + (y - middle.y) * (y - middle.y);
      if (best >= 0 && distance >= best) continue;
      CCharacter* hit = nullptr;
      CWorldObject* object = nullptr;
      gAreaView->hitTest(CPoint(int16_t(x), int16_t(y)), hit, object);
      if (hit != character || !reachesTheView(toScreen + CPoint(int16_t(x), int16_t(y)))) continue;
      best = distance;
      at = toScreen + CPoint(int16_t(x), int16_t(y));
    }
  return best >= 0;
}

// A monster the enemy bar shows that stands in the area where the pen can reach it.
inline CCharacter* enemyToStrike(CPoint& at) {
  CCardBar* enemies = gAreaForm ? bar(gAreaForm->enemyBar()) : nullptr;
  if (!enemies) return nullptr;
  for (int i = 0; i < enemies->cards().getCount(); ++i) {
    CCharacter* c = enemies->cards().at(i)->character();
    if (c && c->location() && c->location()->area() == masterArea() && pointOn(c, at)) return c;
  }
  return nullptr;
}

// His turn in battle: the clock stands, he is the one in control, nothing is asked.
inline bool mastersTurn() {
  return gAreaForm && gAreaForm->inBattle() && gGameClock && !gGameClock->isRunning() &&
         gAreaForm->character() == gMaster && gAreaForm->targetSelection() == 0 && !gUIManager->getModalDepth();
}

// The pack's group left the battle (battle mode off, no enemies shown) or the game
// ended on the title form.
inline bool battleOver() {
  return titleShows("GameOver") || titleShows("FameMenu") ||
         (gAreaForm && !gAreaForm->inBattle() && gAreaForm->enemyBar() && !gAreaForm->enemyBar()->isShowing(false));
}

// The starter data's candidate greets the Master at home at a time of the story's
// choosing; a road that is not about the Apprentice sends each one away.
constexpr const char* kSendCandidateAway = "Not now. Go away.";
inline bool sendCandidatesAway(host::CHeadlessHost& machine) {
  CControl* away = program_script::option(kSendCandidateAway);
  return away && program_script::tapOn(machine, away);
}
// A passer-by's greeting stands over the view until it times out or is tapped; a
// road that walks on taps its text, which closes it.
inline bool closeOthersSpeech(host::CHeadlessHost& machine) {
  if (!gAreaView || (gUIManager && gUIManager->getModalDepth())) return false;
  for (int i = 0; i < gAreaView->getChildren().getCount(); ++i) {
    auto* panel = dynamic_cast<CNarrationDialog*>(gAreaView->getChildren().at(i));
    if (panel && panel->speaker() != gMaster && panel->isShowing(true) && panel->textLabel())
      return program_script::tapOn(machine, panel->textLabel());
  }
  return false;
}
inline bool clearTheWay(host::CHeadlessHost& machine) { return sendCandidatesAway(machine) || closeOthersSpeech(machine); }

// With the tutorial on, the Master's own thoughts come first at home: he waits.
constexpr const char* kMasterWaits = "Wait for the apprentice.";
inline bool answerTheStory(host::CHeadlessHost& machine) {
  CControl* wait = program_script::option(kMasterWaits);
  if (wait) return program_script::tapOn(machine, wait);
  return sendCandidatesAway(machine);
}

// The first row of a title panel's content (a slot of the load or save menu).
inline CControl* firstRow(const char* panel) {
  CControl* content = gMainForm ? gMainForm->panel(panel)->findChild("ContentFrame", nullptr) : nullptr;
  auto* frame = dynamic_cast<CFrame*>(content);
  return frame && frame->getChildren().getCount() ? frame->getChildren().at(0) : nullptr;
}

inline CControl* systemIcon() {
  return gAreaForm && gAreaForm->taskBar() ? gAreaForm->taskBar()->findChild("System", nullptr) : nullptr;
}

inline CControl* areaChild(const char* name) { return gAreaForm ? gAreaForm->findChild(name, nullptr) : nullptr; }

// ---- the steps every road begins with ----

// The title's keyboard, whose rows hold the keys.
constexpr const char* kKeyboard = "MainForm.NewGameMenu.Keyboard";

// From the title menu to the tap on Start, with or without the tutorial, the Master's
// name typed on the title's keyboard; `then` follows the tap.
inline std::vector<Step> startSteps(const std::string& then, bool tutorial = false) {
  using program_script::nameIs;
  const std::string chosen = tutorial ? "tutorial" : "no-tutorial";
  return {
      {"title", [] { return titleShows("MainMenu"); }, does("tap MainForm.MainMenu.NewGameButton", "new-game")},
      // Back, then "r".
      {"new-game", [] { return titleShows("NewGameMenu") && nameIs("Master"); },
       does("tap " + std::string(kKeyboard) + ".SpaceRow.Back", "erased")},
      {"erased", [] { return nameIs("Maste"); }, does("tap " + std::string(kKeyboard) + ".TopRow.R", "typed")},
      {"typed", [] { return nameIs("Master"); },
       does("tap MainForm.NewGameMenu.ButtonRow.ApprenticeButton", "apprentice")},
      {"apprentice", [] { return titleChild("StartButton") && titleChild("StartButton")->isShowing(true); },
       [tutorial, chosen](auto& m) {
         auto* check = dynamic_cast<CCheckBox*>(titleChild("TutorialCheck"));
         if (check && check->isChecked() != tutorial)
           program_steps::perform(m, "tap MainForm.NewGameMenu.OptionsFrame.TutorialCheck");
         return chosen;
       }},
      {chosen,
       [tutorial] {
         auto* check = dynamic_cast<CCheckBox*>(titleChild("TutorialCheck"));
         return check && check->isChecked() == tutorial;
       },
       does("tap MainForm.NewGameMenu.ButtonRow.StartButton", then)},
  };
}

// The same, then `then` once the Master stands in his home with the view at rest.
inline std::vector<Step> newGameSteps(const StepRun& run, const std::string& then, bool tutorial = false) {
  std::vector<Step> steps = startSteps("started", tutorial);
  steps.push_back({"started",
                   [&run] {
                     return gAreaForm && gAreaForm->isOpen() && !gMainForm->isOpen() && gAreaView && gMaster &&
                            gMaster->location() && !gMaster->task() && run.viewStillFor() > 20;
                   },
                   [then](auto&) { return then; }});
  return steps;
}

// Toward the Master's area's exit of that name, by taps on free cells; when the
// World asks, the answer's option is tapped (once the question has shown a few
// asks, so a frame can show it) and the step `then` follows. `asked` runs first.
inline Step walkToExit(const StepRun& run, const std::string& name, const char* exitName, const char* answer,
                       const std::string& then, std::function<void()> asked = nullptr) {
  auto shown = std::make_shared<int>(0);
  return {name,
          [&run, shown, answer] {
            return (option(answer) && ++*shown > 2) ||
                   (!option(answer) && gAreaForm && gAreaForm->isOpen() && gAreaView && gMaster &&
                    gMaster->location() && !gMaster->task() && run.viewStillFor() > 20);
          },
          [shown, name, exitName, answer, then, asked](auto& m) -> std::string {
            if (option(answer)) {
              if (asked) asked();
              tapOn(m, option(answer));
              *shown = 0;
              return then;
            }
            CArea* area = masterArea();
            CAreaExit* out = area ? area->exitByName(exitName) : nullptr;
            CCellPos cell;
            if (out && cellToward(out->cellRect(), cell)) program_steps::perform(m, program_steps::tapCell(cell));
            return name;
          }};
}

// Toward the first monster of the area until a battle starts; then `then`.
inline Step walkToPack(const StepRun& run, const std::string& name, CArea** left, const std::string& then) {
  return {name,
          [&run, left] {
            return gAreaForm && (gAreaForm->inBattle() || (masterArea() && masterArea() != *left &&
                                                           gAreaForm->area() == masterArea() && !gMaster->task() &&
                                                           run.viewStillFor() > 20));
          },
          [name, then](auto& m) -> std::string {
            if (gAreaForm->inBattle()) return then;
            std::vector<CCharacter*> pack = monsters();
            CCellPos cell;
            if (!pack.empty()) {
              const CCellPos at = pack.front()->location()->cell();
              if (cellToward(CCellRect(at.column(), at.row(), 1, 1), cell))
                program_steps::perform(m, program_steps::tapCell(cell));
            }
            return name;
          }};
}

}  // namespace program_road
