// The first battle played on screen: the program run in-process on the headless
// host over a scratch copy of the program folder, driven only by taps at the
// centres of the controls and cells it shows. A new game without the tutorial; the
// Master walks out through the home's way out, enters the road, and walks toward
// the pack until it attacks. On each of his turns the weapon attack's shortcut is
// double-tapped and a monster tapped where its figure stands; nothing else sends
// his actions. The run ends when the pack's group has left the battle or the
// Master has fallen. PNG frames of the battle go beside the test's build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/game_clock.h"
#include "core/geometry.h"
#include "core/host/headless_host.h"
#include "core/host/host_system.h"
#include "core/platform/program.h"
#include "core/service_bus.h"
#include "interface/area_form.h"
#include "interface/area_view.h"
#include "interface/card_bar.h"
#include "interface/character_card.h"
#include "interface/hud_notes.h"
#include "interface/item_slot.h"
#include "interface/main_form.h"
#include "interface/shortcut_bar.h"
#include "interface/slot_look.h"
#include "media/font.h"
#include "rules/game_events.h"
#include "rules/skills.h"
#include "program_script.h"
#include "support/program_folder.h"
#include "support/temp_folder.h"
#include "ui/check_box.h"
#include "ui/edit_box.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/ui_manager.h"
#include "world/area.h"
#include "world/area_cell.h"
#include "world/area_exit.h"
#include "world/character.h"
#include "world/character_kinds.h"
#include "world/game_events.h"
#include "world/skill_template.h"
#include "world/world_service.h"

using namespace program_script;

namespace {

// A step waits until its condition holds, then acts and names the step that
// follows (a walk names itself until it arrives).
struct Step {
  std::string name;
  std::function<bool()> ready;
  std::function<std::string(host::CHeadlessHost&)> act;
};

CArea* masterArea() { return gMaster && gMaster->location() ? gMaster->location()->area() : nullptr; }

// Steps from the cell to the nearest cell of the rectangle, diagonals counting one.
int distanceTo(const CCellRect& rect, int x, int y) {
  const int right = rect.left() + rect.width() - 1, bottom = rect.top() + rect.height() - 1;
  int dx = x < rect.left() ? rect.left() - x : x > right ? x - right : 0;
  int dy = y < rect.top() ? rect.top() - y : y > bottom ? y - bottom : 0;
  return std::max(dx, dy);
}

// The cell's centre on the screen; the view's visible rectangle may be clipped at
// the top, so its own origin counts.
CPoint cellCentre(const CCellPos& cell) {
  return gAreaView->getForm()->getTopLeft() + gAreaView->getOrigin() + gAreaView->cellRect(cell, 0, 0).center();
}

// Whether a pen down at a screen point reaches the area view: no card and no
// plain control (a slot, a button, a label, the compass) stands over it there. A
// frame that no such control of its own covers lets the pen through.
bool reachesTheView(const CPoint& point) {
  if (!gAreaView->getScreenRect().contains(point)) return false;
  CPtrList<CControl> all;
  gAreaForm->collectDescendants(all, nullptr, true);
  for (int i = 0; i < all.getCount(); ++i) {
    CControl* control = all.at(i);
    if (control == gAreaView || !control->isShowing(true) || !control->getScreenRect().contains(point)) continue;
    if (dynamic_cast<CCharacterCard*>(control) || !dynamic_cast<CFrame*>(control)) return false;
  }
  return true;
}

// Of the free cells whose centres show clear ground inside the view, where the pen
// reaches the view, the one nearest the rectangle; false when none is nearer than
// where the Master stands.
bool cellToward(const CCellRect& goal, CCellPos& found) {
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

CCardBar* bar(CControl* control) { return dynamic_cast<CCardBar*>(control); }

// The monsters of the Master's area: the characters outside his party that are
// neither travellers nor of the player's own kinds.
std::vector<CCharacter*> monsters() {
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
CShortcutSlot* attackSlot() {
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
bool pointOn(CCharacter* character, CPoint& at) {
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
CCharacter* enemyToStrike(CPoint& at) {
  CCardBar* enemies = gAreaForm ? bar(gAreaForm->enemyBar()) : nullptr;
  if (!enemies) return nullptr;
  for (int i = 0; i < enemies->cards().getCount(); ++i) {
    CCharacter* c = enemies->cards().at(i)->character();
    if (c && c->location() && c->location()->area() == masterArea() && pointOn(c, at)) return c;
  }
  return nullptr;
}

std::string noteText() {
  auto* note = gAreaForm ? dynamic_cast<CSkillNote*>(gAreaForm->skillNote()) : nullptr;
  const char* text = note && note->textLabel() ? note->textLabel()->getCaption() : nullptr;
  return text ? text : "";
}

// Whether the note's label shows its whole text: one line within its width, or
// wrapped lines within its height.
bool noteFits() {
  auto* note = gAreaForm ? dynamic_cast<CSkillNote*>(gAreaForm->skillNote()) : nullptr;
  CLabel* label = note ? note->textLabel() : nullptr;
  CFont* font = label ? label->getFont() : nullptr;
  if (!font) return false;
  const char* text = label->getShownText();
  return label->isWordWrap() ? font->wrappedTextHeight(text, label->getWidth()) <= label->getHeight()
                             : font->textWidth(text) <= label->getWidth();
}

bool noteShown() { return gAreaForm && gAreaForm->skillNote() && gAreaForm->skillNote()->isShowing(true); }

// The skills the Master used, as the game reports them, and the skill note as it
// stood once the UI service had shown each (it hears the events first; a wolf's
// blow in the same tick may replace the note before the test looks). The test
// only listens.
class SkillWatch : public CService {
 public:
  SkillWatch() : CService("SkillWatch") {}
  void onEvent(CBusEvent* event) override {
    auto* skill = event && event->getType() == etGameSkillApplied ? dynamic_cast<CGameSkillEvent*>(event) : nullptr;
    if (!skill || !gMaster || !skill->actorId().equals(gMaster->id())) return;
    ++masterUses;
    noteWasShown = noteShown();
    noteFitted = noteFits();
    note = noteText();
  }
  int masterUses = 0;
  bool noteWasShown = false, noteFitted = false;
  std::string note;
};

}  // namespace

TEST(BattleScreen, TheMasterFightsThePackWithTheShortcutBarAndThePen) {
  for (const Folder& folder : kFolders) {
    SCOPED_TRACE(folder.tag);
    TempFolder home;
    ASSERT_TRUE(copyProgramFolder(folder.path, home.path()));
    RunEnvironment environment(home.path(), folder);
    host::useHeadless();
    host::CHeadlessHost* machine = host::headless();

    SkillWatch* watch = nullptr;
    CArea* village = nullptr;
    CPoint lastOrigin;
    int stillFor = 0, turns = 0, usesBefore = 0, asked = 0, settling = 0;
    std::string struck;
    std::vector<std::string> frames;
    auto shoot = [&](const std::string& name) { shootFrame("Battle", folder, name, frames); };
    // Frames wanted once their condition has held for a few asks, so that the
    // screen shows what the condition says.
    struct Wanted {
      std::string name;
      std::function<bool()> shows;
      int held = 0;
    };
    std::vector<Wanted> wanted;
    auto mastersNote = [] {
      return noteShown() && gMaster && noteText().rfind(gMaster->displayName().c_str(), 0) == 0;
    };
    auto resting = [&] { return gMaster && gMaster->location() && !gMaster->task() && stillFor > 20; };
    auto battleOver = [] {
      return titleShows("GameOver") ||
             (gAreaForm && !gAreaForm->inBattle() && gAreaForm->enemyBar() && !gAreaForm->enemyBar()->isShowing(false));
    };
    auto mastersTurn = [] {
      return gAreaForm && gAreaForm->inBattle() && gGameClock && !gGameClock->isRunning() &&
             gAreaForm->character() == gMaster && gAreaForm->targetSelection() == 0 && !gUIManager->getModalDepth();
    };
    std::vector<Step> steps = {
        {"title", [] { return titleShows("MainMenu"); },
         [](auto& m) {
           tapOn(m, titleChild("NewGameButton"));
           return "new-game";
         }},
        // The name typed with the pen on the title's keyboard: Back, then "r".
        {"new-game", [] { return titleShows("NewGameMenu") && nameIs("Master"); },
         [](auto& m) {
           tapOn(m, titleChild("Back"));
           return "erased";
         }},
        {"erased", [] { return nameIs("Maste"); },
         [](auto& m) {
           tapOn(m, titleChild("R"));
           return "typed";
         }},
        {"typed", [] { return nameIs("Master"); },
         [](auto& m) {
           tapOn(m, titleChild("ApprenticeButton"));
           return "apprentice";
         }},
        {"apprentice", [] { return titleChild("StartButton") && titleChild("StartButton")->isShowing(true); },
         [](auto& m) {
           auto* check = dynamic_cast<CCheckBox*>(titleChild("TutorialCheck"));
           if (check && check->isChecked()) tapOn(m, check);
           return "no-tutorial";
         }},
        {"no-tutorial",
         [] {
           auto* check = dynamic_cast<CCheckBox*>(titleChild("TutorialCheck"));
           return check && !check->isChecked();
         },
         [](auto& m) {
           tapOn(m, titleChild("StartButton"));
           return "home";
         }},
        // Toward the home's way out; the World asks before the party leaves.
        {"home",
         [&] {
           return (option("Enter") && ++asked > 2) ||
                  (gAreaForm && gAreaForm->isOpen() && !gMainForm->isOpen() && gAreaView && resting());
         },
         [&](auto& m) -> std::string {
           if (option("Enter")) {
             shoot("area-change");
             tapOn(m, option("Enter"));
             return "road";
           }
           village = masterArea();
           CAreaExit* out = village ? village->exitByName("East") : nullptr;
           CCellPos cell;
           if (frames.empty()) shoot("home");
           if (out && cellToward(out->cellRect(), cell)) m.pushTap(cellCentre(cell).x, cellCentre(cell).y);
           return "home";
         }},
        // Toward the pack until it attacks.
        {"road",
         [&] {
           return gAreaForm && (gAreaForm->inBattle() || (masterArea() && masterArea() != village &&
                                                          gAreaForm->area() == masterArea() && resting()));
         },
         [&](auto& m) -> std::string {
           if (gAreaForm->inBattle()) return "battle";
           std::vector<CCharacter*> pack = monsters();
           CCellPos cell;
           if (!pack.empty()) {
             const CCellPos at = pack.front()->location()->cell();
             if (cellToward(CCellRect(at.column(), at.row(), 1, 1), cell))
               m.pushTap(cellCentre(cell).x, cellCentre(cell).y);
           }
           return "road";
         }},
        {"battle",
         [] {
           return gAreaForm->enemyBar() && gAreaForm->enemyBar()->isShowing(true) &&
                  bar(gAreaForm->enemyBar())->cards().getCount() > 0;
         },
         [&](auto&) {
           shoot("battle-start");
           EXPECT_TRUE(gAreaForm->findChild("FleeButton", nullptr)->isEnabled(false));
           std::vector<CCharacter*> pack = monsters();
           EXPECT_FALSE(pack.empty());
           for (CCharacter* monster : pack)
             EXPECT_NE(bar(gAreaForm->enemyBar())->findCard(monster), nullptr) << monster->displayName().c_str();
           CCardBar* party = bar(gAreaForm->partyBar());
           EXPECT_TRUE(party && party->isShowing(true) && party->findCard(gMaster));
           // A skill's level, up to 100, shows whole inside its shortcut.
           for (int i = 0; i < CShortcutBar::ofAreaForm()->slotCount(); ++i) {
             CShortcutSlot* slot = CShortcutBar::ofAreaForm()->slots().at(i);
             auto* look = dynamic_cast<CSlotLook*>(slot->getLook());
             if (!slot->skill() || !look || !look->getFont()) continue;
             const std::string level = std::to_string(slot->count());
             EXPECT_LE(look->offset().x + look->getFont()->textWidth(level.c_str()), slot->getWidth())
                 << slot->skill()->name() << " at level " << level;
           }
           // The road's title stands on the form's ground, not over the village's.
           CControl* title = gAreaForm->findChild("TitleLabel", nullptr);
           EXPECT_TRUE(title && expectPicture({VELDMARIS_TEST_PICTURES, VELDMARIS_TEST_OUTPUT},
                                              std::string("battle_title_") + folder.tag, title->getScreenRect()));
           return "turn";
         }},
        // His turn: the clock stands and he is the one in control.
        {"turn", [&] { return battleOver() || mastersTurn(); },
         [&](auto& m) -> std::string {
           if (battleOver()) return "end";
           CShortcutSlot* slot = attackSlot();
           EXPECT_NE(slot, nullptr) << "no weapon attack on the shortcut bar";
           if (!slot) return "end";
           ++turns;
           // Two taps before time moves on make a double tap.
           tapOn(m, slot);
           tapOn(m, slot);
           return "target";
         }},
        {"target", [] { return gAreaForm->targetSelection() == 1; },
         [&](auto& m) -> std::string {
           if (turns == 1) shoot("target-choice");
           CPoint at;
           CCharacter* enemy = enemyToStrike(at);
           EXPECT_NE(enemy, nullptr) << "no monster to strike on screen";
           if (!enemy) return "end";
           struck = enemy->displayName().c_str() ? enemy->displayName().c_str() : "";
           usesBefore = watch ? watch->masterUses : 0;
           m.pushTap(at.x, at.y);
           return "note";
         }},
        // The use reported by the game shows in the skill note.
        {"note", [&] { return watch && watch->masterUses > usesBefore; },
         [&](auto&) {
           EXPECT_TRUE(watch->noteWasShown);
           const std::string& text = watch->note;
           EXPECT_TRUE(watch->noteFitted) << "the note cuts off " << text;
           EXPECT_EQ(text.rfind(gMaster->displayName().c_str(), 0), 0u) << text;
           EXPECT_NE(text.find(struck), std::string::npos) << text;
           if (turns == 1) wanted.push_back({"skill-note", mastersNote});
           return "turn";
         }},
        // The pack's group left (battle mode off, no enemies shown) or the Master fell;
        // the screen is given a moment to show the end.
        {"end", [&] { return ++settling > 10; },
         [&](auto&) {
           shoot("end");
           if (titleShows("GameOver")) {
             std::printf("%s: the Master fell\n", folder.tag);
           } else {
             EXPECT_FALSE(gAreaForm->findChild("FleeButton", nullptr)->isEnabled(false));
             EXPECT_EQ(bar(gAreaForm->enemyBar())->cards().getCount(), 0);
             std::printf("%s: the pack left the battle\n", folder.tag);
           }
           return "";
         }},
    };
    auto stepNamed = [&](const std::string& name) {
      for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].name == name) return i;
      return steps.size();
    };
    size_t next = 0;
    uint32_t idleCalls = 0;
    machine->setIdleHook([&](host::CHeadlessHost& m) {
      // Time passes between asks; a step that never comes ends the run.
      if (++idleCalls > 50000 || next >= steps.size()) return false;
      if (!watch && gServiceBus) watch = new SkillWatch;
      // The view may still scroll after the Master; cells are tapped once it rests.
      if (gAreaView) {
        CPoint origin = gAreaView->scrollOrigin();
        stillFor = origin == lastOrigin ? stillFor + 1 : 0;
        lastOrigin = origin;
      }
      for (size_t i = 0; i < wanted.size(); ++i) {
        wanted[i].held = wanted[i].shows() ? wanted[i].held + 1 : 0;
        if (wanted[i].held < 3) continue;
        shoot(wanted[i].name);
        wanted.erase(wanted.begin() + long(i));
        break;
      }
      if (steps[next].ready()) {
        std::string following = steps[next].act(m);
        next = following.empty() ? steps.size() : stepNamed(following);
      }
      return true;
    });
    EXPECT_EQ(runProgram(), 0);
    machine->setIdleHook(nullptr);
    delete watch;
    EXPECT_EQ(next, steps.size()) << "stopped at " << (next < steps.size() ? steps[next].name : "the end");
    EXPECT_GT(turns, 0) << "the Master never had a turn";
    for (const std::string& frame : frames) std::printf("frame %s\n", frame.c_str());
    std::printf("%s: %d turns of the Master, %u idle calls\n", folder.tag, turns, idleCalls);
  }
}
