// The play test of the whole game: the program run in-process on the headless host
// over a scratch copy of each program folder, driven only by named steps, cell taps
// and the driver's own keys and characters. The road: the title's main menu, the
// new-game panel (the name typed on its keyboard, race, job, apprentice, no
// tutorial), start; the Master walks across his home through the cottage's doorway,
// opens his sheet from his card with two taps and looks at its inventory page; the
// candidate's greeting is answered by its captions until the Apprentice joins (a
// second card); the pedlar's dialog opens his trade view and one item is bought;
// "Save Game" into "Save1"; through the exit into the Greenway, where the Master
// wins a battle with the attack chosen on the shortcut bar and taps on the
// monsters; "Save Game" into "Save2" keeps the battle's experience; "Load Game" of
// "Save1" puts him back at home; "Quit". A second run continues from the title and
// finds what was saved: the same party, the bought item, the Master on his cell;
// then loads "Save2", which holds the experience. A PNG frame of every stage goes
// beside the test's build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/block_store.h"
#include "core/game_clock.h"
#include "core/geometry.h"
#include "core/host/headless_host.h"
#include "core/native_file_system.h"
#include "core/stream.h"
#include "core/strings.h"
#include "game/game_manager.h"
#include "interface/area_form.h"
#include "interface/area_view.h"
#include "interface/card_bar.h"
#include "interface/character_card.h"
#include "interface/character_view.h"
#include "interface/portrait.h"
#include "interface/exchange_views.h"
#include "interface/game_records.h"
#include "interface/item_slot.h"
#include "interface/main_form.h"
#include "interface/narration_dialog.h"
#include "interface/shortcut_bar.h"
#include "interface/tutorial.h"
#include "program_road.h"
#include "program_script.h"
#include "rules/game_character.h"
#include "support/program_steps.h"
#include "ui/form.h"
#include "ui/page_control.h"
#include "ui/ui_manager.h"
#include "ui/user_dialog.h"
#include "world/area.h"
#include "world/area_exit.h"
#include "world/character.h"
#include "world/character_kinds.h"
#include "world/object_collection.h"
#include "world/object_template.h"
#include "world/party.h"
#include "world/world_service.h"
#include "world/world_object.h"

using namespace program_script;
using namespace program_road;
using program_steps::perform;
using program_steps::tapCell;
using program_steps::waits;

namespace {

// ---- what the road looks at ----

bool playing() {
  return gAreaForm && gAreaForm->isOpen() && gMainForm && !gMainForm->isOpen() && gMaster && gMaster->location();
}

// At rest in the area: nothing asked, no task, the view still.
bool atRest(const StepRun& run) {
  return playing() && !gUIManager->getModalDepth() && !gMaster->task() && run.viewStillFor() > 20;
}

std::string cellText(const CCellPos& cell) {
  return std::to_string(cell.column()) + "," + std::to_string(cell.row());
}

CCharacter* homeCharacter(const char* name) {
  CArea* area = masterArea();
  return area ? area->characters().findByName(name) : nullptr;
}

// The Master's party as the World holds it: its members' identifier names.
std::vector<std::string> partyNames() {
  std::vector<std::string> names;
  CParty* party = gMaster ? gMaster->party() : nullptr;
  for (int i = 0; party && i < party->members().getCount(); ++i)
    names.push_back(party->members().at(i)->identifierName().c_str());
  if (!party && gMaster) names.push_back(gMaster->identifierName().c_str());
  return names;
}

int partyCardCount() {
  CCardBar* cards = gAreaForm ? gAreaForm->partyCards() : nullptr;
  return cards ? cards->cards().getCount() : 0;
}

int enemyCardCount() {
  CCardBar* cards = gAreaForm ? gAreaForm->enemyCards() : nullptr;
  return cards && gAreaForm->enemyBar()->isShowing(false) ? cards->cards().getCount() : 0;
}

bool apprenticeJoined() {
  CGameCharacter* master = gGameManager ? gGameManager->firstMaster() : nullptr;
  CGameCharacter* apprentice = gGameManager ? gGameManager->firstApprentice() : nullptr;
  return master && apprentice && !apprentice->mGroupId.equalsInt(0) && apprentice->mGroupId.equals(master->mGroupId);
}

int32_t masterExperience() {
  CGameCharacter* master = gGameManager && gMaster ? gGameManager->findCharacter(gMaster->id()) : nullptr;
  return master ? master->mExperience : -1;
}

// The template names of what the Master carries.
std::multiset<std::string> carried() {
  std::multiset<std::string> names;
  for (int i = 0; gMaster && i < gMaster->inventory().getCount(); ++i) {
    CWorldObject* object = gMaster->inventory().at(i);
    if (object && object->objectTemplate()) names.insert(object->objectTemplate()->name());
  }
  return names;
}

// The first slot of the trader's side that holds something the Master can carry.
CObjectSlot* wareToBuy() {
  if (!gTradeView || !gTradeView->isShowing(true)) return nullptr;
  for (int i = 0; i < gTradeView->secSlots().getCount(); ++i) {
    auto* slot = dynamic_cast<CObjectSlot*>(gTradeView->secSlots().at(i));
    if (slot && slot->object() && slot->isShowing(true)) return slot;
  }
  return nullptr;
}

std::string templateOf(CWorldObject* object) {
  return object && object->objectTemplate() ? object->objectTemplate()->name() : "";
}

// ---- the saved files ----

// A block store pair of the folder, opened as the program opens one; null when it
// is missing or refused.
std::unique_ptr<CBlockFileSystem> openStore(const std::string& home, const char* name) {
  CNativeFileSystem files(home.c_str());
  CFileEntry* index = files.root()->findFile((std::string(name) + ".idx").c_str(), false);
  CFileEntry* blocks = files.root()->findFile((std::string(name) + ".img").c_str(), false);
  if (!index || !blocks) return nullptr;
  CStream* indexStream = index->openReadWrite(false);
  CStream* blockStream = blocks->openReadWrite(false);
  if (!indexStream || !blockStream) {
    delete indexStream;
    delete blockStream;
    return nullptr;
  }
  return std::unique_ptr<CBlockFileSystem>(CBlockFileSystem::open(indexStream, blockStream));
}

struct SaveInfo {
  std::string name, difficulty;
  uint32_t time = 0;
  bool read = false;
};

SaveInfo saveInfoOf(const std::string& home, const char* slot) {
  SaveInfo info;
  std::unique_ptr<CBlockFileSystem> store = openStore(home, slot);
  CFileEntry* file = store ? store->root()->findFile("Void/SaveInfo", false) : nullptr;
  std::unique_ptr<CInputStream> in(file ? file->openRead() : nullptr);
  if (!in) return info;
  CString name, difficulty;
  name.read(*in);
  difficulty.read(*in);
  info.time = in->readU32();
  info.name = name.c_str() ? name.c_str() : "";
  info.difficulty = difficulty.c_str() ? difficulty.c_str() : "";
  info.read = true;
  return info;
}

// The area and the character that the cache store's "Void/View" names.
std::pair<std::string, std::string> viewOf(const std::string& home) {
  std::unique_ptr<CBlockFileSystem> store = openStore(home, "Cache");
  CFileEntry* file = store ? store->root()->findFile("Void/View", false) : nullptr;
  std::unique_ptr<CInputStream> in(file ? file->openRead() : nullptr);
  if (!in) return {"<none>", "<none>"};
  CString area, character;
  CPoint origin;
  area.read(*in);
  origin.read(*in);
  in->readU32();
  character.read(*in);
  return {area.c_str() ? area.c_str() : "", character.c_str() ? character.c_str() : ""};
}

bool storeToolAccepts(const std::string& base) {
  const std::string check = std::string("\"") + VELDMARIS_STORETOOL + "\" check \"" + base + "\" >/dev/null";
  return std::system(check.c_str()) == 0;
}

// ---- answers to the story ----

// The candidate's greeting and his question, answered by their captions, and the
// chosen apprentice's first words; each question shown a few asks first, so that
// a frame can show it.
constexpr const char* kComeCloser = "Come closer and let me look at you.";
constexpr const char* kAccept = "Accept";
constexpr const char* kHunt = "First we hunt on the Greenway.";

// The button of that caption on a speech panel over the area view (a passer-by's
// greeting, the pedlar's offer).
CControl* speechOption(const char* caption) {
  if (!gAreaView) return nullptr;
  for (int i = 0; i < gAreaView->getChildren().getCount(); ++i) {
    auto* speech = dynamic_cast<CNarrationDialog*>(gAreaView->getChildren().at(i));
    if (!speech || !speech->isShowing(true)) continue;
    for (int b = 0; b < speech->optionButtons().getCount(); ++b) {
      CControl* button = speech->optionButtons().at(b);
      if (button->isShowing(true) && button->getCaption() && std::string(button->getCaption()) == caption)
        return button;
    }
  }
  return nullptr;
}

struct Story {
  std::function<void(const std::string&)> shoot;
  int shown = 0;
  std::vector<std::string> answered;

  bool answer(host::CHeadlessHost& machine) {
    // A passer-by's greeting or an offer that comes by the way is declined.
    if (CControl* bye = gUIManager->getModalDepth() ? nullptr : speechOption("Bye")) {
      if (++shown < 3) return true;
      shown = 0;
      shoot("speech");
      answered.push_back("Bye");
      return tapOn(machine, bye);
    }
    for (const char* caption : {kComeCloser, kAccept, kHunt}) {
      CControl* control = option(caption);
      if (!control) continue;
      if (++shown < 3) return true;
      shown = 0;
      shoot(caption == kComeCloser ? "greeting" : caption == kAccept ? "asked" : "first-words");
      answered.push_back(caption);
      return tapOn(machine, control);
    }
    return false;
  }
};

// ---- the steps of the road ----

// Through the System menu to the slot menu, the slot's row chosen, the button
// tapped; `then` once the game shows again.
std::vector<Step> slotSteps(const StepRun& run, const std::string& name, const char* what, const char* panel,
                            const char* button, const std::string& slot, const std::string& then) {
  auto rowOf = [panel, slot]() -> CControl* {
    CControl* content = gMainForm ? gMainForm->panel(panel)->findChild("ContentFrame", nullptr) : nullptr;
    auto* frame = dynamic_cast<CFrame*>(content);
    for (int i = 0; frame && i < frame->getChildren().getCount(); ++i) {
      auto* row = dynamic_cast<CGameRecord*>(frame->getChildren().at(i));
      if (row && row->slot() && slot == row->slot()) return row;
    }
    return nullptr;
  };
  return {
      {name, [&run] { return atRest(run) && systemIcon(); }, does("tap AreaForm.TaskBar.System", name + "-menu")},
      {name + "-menu", [what] { return option(what) != nullptr; }, does(std::string("tap ") + what, name + "-slots")},
      {name + "-slots", [panel, rowOf] { return titleShows(panel) && rowOf(); },
       [name, rowOf](auto& m) {
         tapOn(m, rowOf());
         return name + "-chosen";
       }},
      {name + "-chosen", [button] { return titleChild(button) && titleChild(button)->isEnabled(false); },
       does(std::string("tap MainForm.") + panel + ".ButtonRow." + button, name + "-done")},
      {name + "-done", [] { return playing() && !gUIManager->getModalDepth(); }, [then](auto&) { return then; }},
  };
}

// One walk by cell taps toward the cell, until he stands on it.
Step walkTo(const StepRun& run, const std::string& name, CCellPos* goal, const std::string& then) {
  return {name, [&run] { return atRest(run); },
          [name, goal, then](auto& m) -> std::string {
            if (gMaster->location()->cell() == *goal) return then;
            CCellPos cell;
            if (!cellToward(CCellRect(goal->column(), goal->row(), 1, 1), cell)) {
              StepRun::current()->fail("no cell toward " + cellText(*goal) + " on screen");
              return "";
            }
            perform(m, tapCell(cell));
            return name;
          }};
}

// What the battle left to check.
struct Battle {
  int32_t experienceBefore = -1;
  int enemiesAtStart = 0;
  int fewestEnemies = 1000;
  int strikes = 0;
  int experienceShown = 0;
  int lookedFor = 0;
};

// The Master's turns until the battle is over: his attack chosen on the shortcut
// bar with one tap (unless it still is), a monster tapped where its figure stands.
std::vector<Step> battleSteps(Battle& battle, const std::string& then) {
  return {
      {"turn", [] { return battleOver() || mastersTurn(); },
       [&battle, then](auto& m) -> std::string {
         battle.fewestEnemies = std::min(battle.fewestEnemies, enemyCardCount());
         if (battleOver()) return then;
         CShortcutSlot* slot = attackSlot();
         if (!slot) {
           StepRun::current()->fail("no weapon attack on the shortcut bar");
           return "";
         }
         if (CShortcutBar::ofAreaForm()->selectedSlot() != slot) tapOn(m, slot);
         return "attack-chosen";
       }},
      {"attack-chosen", [] { return attackSlot() && CShortcutBar::ofAreaForm()->selectedSlot() == attackSlot(); },
       [&battle](auto& m) -> std::string {
         CPoint at;
         if (!enemyToStrike(at)) {
           // A monster out of sight: a tap on its card brings the view to it.
           CCardBar* enemies = gAreaForm->enemyCards();
           if (battle.lookedFor++ > 3 || !enemies || !enemies->cards().getCount()) {
             StepRun::current()->fail("no monster to strike on screen");
             return "";
           }
           tapOn(m, enemies->cards().at(0));
           return "look-for-monster";
         }
         battle.lookedFor = 0;
         ++battle.strikes;
         m.pushTap(at.x, at.y);
         return "struck";
       }},
      {"look-for-monster", waits(800), [](auto&) { return std::string("attack-chosen"); }},
      // His turn passes, or the battle ends; a tap that struck nothing is tried again.
      {"struck", [] { return battleOver() || !mastersTurn() || StepRun::current()->waited() > 3000; },
       [](auto&) { return std::string("turn"); }},
  };
}

}  // namespace

TEST(MainFormScript, TheWholeGamePlayedByNamedStepsAtBothSizes) {
  for (const Folder& folder : kFolders) {
    SCOPED_TRACE(folder.tag);
    ScratchRun scratch(folder);
    ASSERT_TRUE(scratch.copied);
    const std::string home = scratch.home.path();
    std::vector<std::string> frames;
    // One frame per stage: the steps a walk or a battle repeats are shown once.
    std::set<std::string> shot;
    auto shoot = [&](const std::string& name) {
      if (!shot.insert(name).second) return;
      if (gUIManager) gUIManager->redraw();
      shootFrame("Play", folder, name, frames);
    };

    Story story;
    story.shoot = shoot;
    CArea* village = nullptr;
    // In front of the cottage's door, inside it, then out near the pedlar.
    CCellPos doorstep(3, 5), inside(3, 3), outside(5, 6), walkedTo;
    std::string bought, apprenticeName;
    size_t before = 0;
    int32_t experienceAfter = -1;
    Battle battle;

    StepRun run({});
    run.interrupt = [&](host::CHeadlessHost& m) { return story.answer(m); };
    run.add(startSteps("started"));
    run.add({
        {"started", [&] { return atRest(run) && systemIcon(); },
         [&](auto&) {
           village = masterArea();
           EXPECT_STREQ(village->name().c_str(), "Millbrook");
           EXPECT_EQ(gTutorialManager, nullptr) << "the tutorial is off";
           return "to-door";
         }},
        walkTo(run, "to-door", &doorstep, "through-door"),
        walkTo(run, "through-door", &inside, "card"),
        // His sheet from his own card: the first tap opens his balloon, the second
        // the sheet.
        {"card", [&] { return atRest(run) && partyCardCount() > 0; },
         [](auto& m) {
           tapOn(m, gAreaForm->partyCards()->findCard(gMaster));
           return "card-again";
         }},
        {"card-again", waits(600),
         [](auto& m) {
           tapOn(m, gAreaForm->partyCards()->findCard(gMaster));
           return "sheet";
         }},
        {"sheet", [] { return gCharacterView && gCharacterView->isShowing(true) && gInventoryPage; },
         [](auto& m) {
           tapOn(m, gInventoryPage->getTab());
           return "inventory";
         }},
        {"inventory", [] { return gCharacterView->pageControl()->getActivePage() == gInventoryPage; },
         [](auto& m) {
           // The own card again: the area shows once more.
           tapOn(m, gAreaForm->partyCards()->findCard(gMaster));
           return "sheet-closed";
         }},
        {"sheet-closed", [&] { return !gCharacterView->isShowing(false) && atRest(run); },
         [](auto&) { return std::string("joined"); }},
        // The candidate greets him at home at a time of the story's choosing; the
        // story's answers take him on.
        {"joined", [&] { return apprenticeJoined() && partyCardCount() == 2 && atRest(run); },
         [&](auto&) {
           EXPECT_NE(std::find(story.answered.begin(), story.answered.end(), kAccept), story.answered.end());
           CGameCharacter* apprentice = gGameManager->firstApprentice();
           CCharacter* joined = gWorldService->findCharacter(apprentice->mId, true);
           apprenticeName = joined ? joined->identifierName().c_str() : "";
           EXPECT_EQ(partyNames(), (std::vector<std::string>{"Master", apprenticeName}));
           return "out";
         }},
        walkTo(run, "out", &outside, "pedlar"),
        // The pedlar tapped where his figure stands: the Master goes to him and
        // they talk.
        {"pedlar", [&] { return atRest(run) && homeCharacter("Hob"); },
         [](auto& m) -> std::string {
           CPoint at;
           if (!pointOn(homeCharacter("Hob"), at)) {
             StepRun::current()->fail("the pedlar is not on screen");
             return "";
           }
           m.pushTap(at.x, at.y);
           return "pedlar-talks";
         }},
        {"pedlar-talks", [] { return option("Show me your wares.") != nullptr; },
         does("tap Show me your wares.", "wares")},
        {"wares", [] { return wareToBuy() != nullptr && !gUIManager->getModalDepth(); },
         [&](auto& m) {
           EXPECT_EQ(gTradeView->trader(), homeCharacter("Hob"));
           bought = templateOf(wareToBuy()->object());
           before = carried().count(bought);
           tapOn(m, wareToBuy());
           return "ware-chosen";
         }},
        {"ware-chosen", [] { return gTradeView->buyButton() && gTradeView->buyButton()->isShowing(true); },
         [&](auto& m) {
           tapOn(m, gTradeView->buyButton());
           return "bought";
         }},
        {"bought", [&] { return carried().count(bought) > before; },
         [&](auto& m) {
           tapOn(m, gAreaForm->partyCards()->findCard(gMaster));
           return "trade-closed";
         }},
        {"trade-closed", [&] { return !gTradeView->isShowing(false) && atRest(run); },
         [&](auto&) {
           walkedTo = gMaster->location()->cell();
           return "save";
         }},
    });
    run.add(slotSteps(run, "save", "Save Game", "SaveMenu", "SaveButton", "Save1", "saved"));
    run.add({
        {"saved", [&] { return std::filesystem::exists(home + "/Save1.idx") && atRest(run); },
         [](auto&) { return std::string("east"); }},
        walkToExit(run, "east", "East", "Enter", "road"),
        walkToPack(run, "road", &village, "battle"),
        {"battle", [] { return gAreaForm->inBattle() && enemyCardCount() > 0; },
         [&](auto&) {
           battle.experienceBefore = masterExperience();
           battle.enemiesAtStart = enemyCardCount();
           return "turn";
         }},
    });
    run.add(battleSteps(battle, "won"));
    run.add({
        {"won", [&] { return battleOver() && atRest(run); },
         [&](auto&) {
           EXPECT_FALSE(titleShows("GameOver")) << "the Master fell";
           EXPECT_EQ(enemyCardCount(), 0) << "the monsters' cards left";
           experienceAfter = masterExperience();
           EXPECT_GT(experienceAfter, battle.experienceBefore) << "the battle gave experience";
           EXPECT_GT(battle.experienceShown, 0) << "the Master's card showed the experience";
           return "experience";
         }},
        // The experience shows on his card a moment after the battle.
        {"experience", waits(300), [](auto&) { return std::string("save-battle"); }},
    });
    run.add(slotSteps(run, "save-battle", "Save Game", "SaveMenu", "SaveButton", "Save2", "load"));
    run.add(slotSteps(run, "load", "Load Game", "LoadMenu", "LoadButton", "Save1", "loaded"));
    run.add({
        {"loaded", [&] { return atRest(run) && masterArea() && masterArea()->name().equals("Millbrook"); },
         [&](auto&) {
           EXPECT_EQ(cellText(gMaster->location()->cell()), cellText(walkedTo));
           return "quit";
         }},
        {"quit", [&] { return atRest(run) && systemIcon(); }, does("tap AreaForm.TaskBar.System", "quit-menu")},
        {"quit-menu", [] { return option("Quit") != nullptr; }, does("tap Quit", "")},
    });
    run.beforeAct = shoot;
    // In battle: each monster's card that leaves the enemy bar, and the experience
    // the Master's card shows.
    int enemiesShown = 0;
    run.everyAsk = [&] {
      if (!gAreaForm || !gAreaForm->inBattle() || battle.enemiesAtStart == 0) return;
      const int now = enemyCardCount();
      if (enemiesShown > now && now > 0) shoot("monster-down-" + std::to_string(battle.enemiesAtStart - now));
      enemiesShown = now;
      CCharacterCard* card = gAreaForm->partyCards() ? gAreaForm->partyCards()->findCard(gMaster) : nullptr;
      if (card && card->portrait() && card->portrait()->xpChange() > 0) {
        battle.experienceShown = std::max<int>(battle.experienceShown, card->portrait()->xpChange());
        shoot("experience-shows");
      }
    };
    EXPECT_EQ(run.run(), 0);
    EXPECT_TRUE(run.finished()) << "stopped at " << run.stoppedAt();
    std::printf("%s: bought %s, apprentice %s, %d strikes, %d monsters, experience %d -> %d\n", folder.tag,
                bought.c_str(), apprenticeName.c_str(), battle.strikes, battle.enemiesAtStart,
                battle.experienceBefore, experienceAfter);
    EXPECT_GT(battle.enemiesAtStart, 0);
    EXPECT_LT(battle.fewestEnemies, battle.enemiesAtStart) << "the monsters' cards leave one by one";

    // The slots and the cache store on disk.
    for (const char* slot : {"Save1", "Save2"}) {
      SCOPED_TRACE(slot);
      EXPECT_TRUE(std::filesystem::exists(home + "/" + slot + ".idx"));
      EXPECT_TRUE(std::filesystem::exists(home + "/" + slot + ".img"));
      const SaveInfo info = saveInfoOf(home, slot);
      EXPECT_TRUE(info.read);
      EXPECT_EQ(info.name, "Master");
      EXPECT_EQ(info.difficulty, "General");
      EXPECT_EQ(CGameTime(info.time).day(), 1u);
      EXPECT_TRUE(storeToolAccepts(home + "/" + slot));
    }
    EXPECT_EQ(viewOf(home), (std::pair<std::string, std::string>{"Millbrook", "Master"}));
    EXPECT_TRUE(storeToolAccepts(home + "/Cache"));

    // The second run continues from the title: what it reads from the cache store
    // is what was saved; then the battle's slot holds the experience.
    std::vector<std::string> party;
    std::multiset<std::string> things;
    std::string cell, area;
    int cards = 0;
    int32_t experienceLoaded = -1;
    StepRun again({
        {"continue", [] { return titleShows("MainMenu") && titleChild("ContinueButton")->isEnabled(false); },
         does("tap MainForm.MainMenu.ContinueButton", "continued")},
        {"continued", [&] { return atRest(again) && partyCardCount() > 0; },
         [&](auto&) {
           party = partyNames();
           things = carried();
           cell = cellText(gMaster->location()->cell());
           area = masterArea()->name().c_str();
           cards = partyCardCount();
           return "load-battle";
         }},
    });
    again.add(slotSteps(again, "load-battle", "Load Game", "LoadMenu", "LoadButton", "Save2", "battle-loaded"));
    again.add({
        {"battle-loaded", [&] { return atRest(again) && masterArea() != nullptr; },
         [&](auto&) {
           experienceLoaded = masterExperience();
           return "quit";
         }},
        {"quit", [&] { return atRest(again) && systemIcon(); }, does("tap AreaForm.TaskBar.System", "quit-menu")},
        {"quit-menu", [] { return option("Quit") != nullptr; }, does("tap Quit", "")},
    });
    again.beforeAct = [&](const std::string& name) { shoot("again-" + name); };
    EXPECT_EQ(again.run(), 0);
    EXPECT_TRUE(again.finished()) << "stopped at " << again.stoppedAt();
    EXPECT_EQ(party, (std::vector<std::string>{"Master", apprenticeName}));
    EXPECT_EQ(cards, 2);
    EXPECT_EQ(things.count(bought), before + 1) << "the bought item " << bought;
    EXPECT_EQ(area, "Millbrook");
    EXPECT_EQ(cell, cellText(walkedTo)) << "the Master's cell as the World read it from the cache store";
    EXPECT_EQ(experienceLoaded, experienceAfter) << "the battle's experience in its slot";
    for (const std::string& frame : frames) std::printf("frame %s\n", frame.c_str());
  }
}
