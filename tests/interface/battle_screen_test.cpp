// The first battle played on screen: the program run in-process on the headless
// host over a scratch copy of the program folder, driven only by taps at the
// centres of the controls and cells it shows. A new game without the tutorial; the
// Master walks out through the home's way out, enters the road, and walks toward
// the pack until it attacks. On each of his turns the weapon attack's shortcut is
// double-tapped and a monster tapped where its figure stands; nothing else sends
// his actions. The run ends when the pack's group has left the battle or the
// Master has fallen. Each of his turns shows the notice balloon at his card. PNG
// frames of the battle go beside the test's build.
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
#include "interface/balloons.h"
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
#include "program_road.h"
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
using namespace program_road;

namespace {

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

// The open notice balloon, null for none.
CNoticeBalloon* openNotice() {
  if (!gUIManager) return nullptr;
  const CPtrList<CForm>& forms = gUIManager->getFormList();
  for (int i = 0; i < forms.getCount(); ++i)
    if (auto* notice = dynamic_cast<CNoticeBalloon*>(forms.at(i)); notice && notice->isOpen()) return notice;
  return nullptr;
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
    ScratchRun scratch(folder);
    ASSERT_TRUE(scratch.copied);

    SkillWatch* watch = nullptr;
    CArea* village = nullptr;
    int turns = 0, usesBefore = 0, settling = 0;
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
    StepRun run({});
    run.interrupt = clearTheWay;
    run.add(newGameSteps(run, "home"));
    run.add({
        {"home", [] { return true; },
         [&](auto&) {
           village = masterArea();
           shoot("home");
           return "east";
         }},
        // Toward the home's way out; the World asks before the party leaves.
        walkToExit(run, "east", "East", "Enter", "road", [&] { shoot("area-change"); }),
        // Toward the pack until it attacks.
        walkToPack(run, "road", &village, "battle"),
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
           // His turn is announced at his card, whose shortcut bar shows.
           CNoticeBalloon* notice = openNotice();
           CCharacterCard* card = bar(gAreaForm->partyBar()) ? bar(gAreaForm->partyBar())->findCard(gMaster) : nullptr;
           EXPECT_NE(notice, nullptr) << "turn " << turns + 1 << " shows no notice";
           if (notice && card) {
             EXPECT_STREQ(notice->text().c_str(), "Action is available");
             CControl* label = notice->findChild("NoticeLabel", nullptr);
             EXPECT_STREQ(label ? label->getCaption() : "", "Action is available");
             EXPECT_EQ(notice->getTopLeft(), card->balloonPoint() - notice->anchor());
             EXPECT_TRUE(gAreaForm->shortcutBar() && gAreaForm->shortcutBar()->isShowing(true));
             if (turns == 0) shoot("turn-notice");
           }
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
    });
    run.everyAsk = [&] {
      if (!watch && gServiceBus) watch = new SkillWatch;
      for (size_t i = 0; i < wanted.size(); ++i) {
        wanted[i].held = wanted[i].shows() ? wanted[i].held + 1 : 0;
        if (wanted[i].held < 3) continue;
        shoot(wanted[i].name);
        wanted.erase(wanted.begin() + long(i));
        break;
      }
    };
    EXPECT_EQ(run.run(), 0);
    delete watch;
    EXPECT_TRUE(run.finished()) << "stopped at " << run.stoppedAt();
    EXPECT_GT(turns, 0) << "the Master never had a turn";
    for (const std::string& frame : frames) std::printf("frame %s\n", frame.c_str());
    std::printf("%s: %d turns of the Master, %u idle calls\n", folder.tag, turns, run.asks());
  }
}
