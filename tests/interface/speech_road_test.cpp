// What the game opens over play, on screen: the program run in-process on the
// headless host over a scratch copy of each program folder, a new game without the
// tutorial. Once the story has placed him, the Master says a line; the panel stands
// above his head, goes along with him while he walks a few cells by taps, and is
// gone 5000 ms after he spoke. Then the information dialog, the affect popup and
// the balloon of his card.
// PNG frames go beside the test's build.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/game_manager.h"
#include "core/settings.h"
#include "interface/affect_popup.h"
#include "interface/area_form.h"
#include "interface/area_view.h"
#include "interface/card_bar.h"
#include "interface/character_card.h"
#include "interface/info_dialog.h"
#include "interface/narration_dialog.h"
#include "program_road.h"
#include "program_script.h"
#include "media/icon_family.h"
#include "support/pen_input.h"
#include "support/program_folder.h"
#include "support/temp_folder.h"
#include "rules/game_character.h"
#include "ui/label.h"
#include "ui/page_control.h"
#include "ui/ui_manager.h"
#include "world/model_template.h"
#include "world/area.h"
#include "world/character.h"

using namespace program_script;
using namespace program_road;

namespace {

constexpr const char* kLine = "Well met! The road east waits.";

CNarrationDialog* speechPanel() { return gMaster ? dynamic_cast<CNarrationDialog*>(gMaster->speech()) : nullptr; }

// Where the Master's head is in the view: his anchor's projection, his height up.
CPoint head() {
  CPoint point = gAreaView->geometry().cellToScreen(gMaster->anchor());
  point.y = int16_t(point.y - gMaster->height());
  return point;
}

// The Master's panels in the view; the village's other folk speak too.
int panelsInView() {
  int count = 0;
  for (int i = 0; i < gAreaView->getChildren().getCount(); ++i) {
    auto* panel = dynamic_cast<CNarrationDialog*>(gAreaView->getChildren().at(i));
    count += panel && panel->speaker() == gMaster;
  }
  return count;
}

// The panel's bottom centre stands on the head, unless the view's edge pushed it.
void expectAboveHead(const CNarrationDialog* panel, const char* when) {
  const CPoint at = head();
  const CPoint tl = panel->getTopLeft();
  EXPECT_TRUE(panel->isShowing(true)) << when;
  EXPECT_LE(std::abs(tl.x + panel->getWidth() / 2 - at.x), 1) << when;
  EXPECT_EQ(tl.y + panel->getHeight(), at.y) << when;
}

std::vector<std::string> tabsOf(const CInfoDialog* dialog) {
  std::vector<std::string> found;
  for (int i = 0; i < dialog->pageControl()->getPages().getCount(); ++i)
    found.push_back(dialog->pageControl()->getPages().at(i)->getCaption());
  return found;
}

std::string shownPage(const CInfoDialog* dialog) {
  CPage* page = dialog->pageControl()->getActivePage();
  return page && page->getCaption() ? page->getCaption() : "";
}

}  // namespace

TEST(SpeechRoad, TheMastersSpeechStandsAboveHisHeadFollowsHisWalkAndGoesAfterFiveSeconds) {
  for (const Folder& folder : kFolders) {
    SCOPED_TRACE(folder.tag);
    ScratchRun scratch(folder);
    ASSERT_TRUE(scratch.copied);
    std::vector<std::string> frames;
    auto shoot = [&](const std::string& name) { shootFrame("Speech", folder, name, frames); };
    uint32_t spokeAt = 0;
    CPoint firstHead, firstPanel;
    CCellPos start;
    bool followed = false;
    StepRun run({});
    run.add(newGameSteps(run, "placed"));
    run.add({
        {"placed", [&] { return gGameManager && gGameManager->mStoryState >= 1 && run.viewStillFor() > 20; },
         [&](auto&) -> std::string {
           gMaster->say(kLine);
           spokeAt = run.elapsed();
           CNarrationDialog* panel = speechPanel();
           EXPECT_NE(panel, nullptr) << "no panel for the Master's speech";
           if (!panel) return "";
           EXPECT_STREQ(panel->textLabel() ? panel->textLabel()->getCaption() : "", kLine);
           EXPECT_EQ(panel->getParent(), gAreaView);
           expectAboveHead(panel, "as he speaks");
           firstHead = head();
           firstPanel = panel->getTopLeft();
           start = gMaster->location()->cell();
           return "shown";
         }},
        {"shown", program_steps::waits(300),
         [&](auto& m) -> std::string {
           shoot("spoken");
           // A few cells south-west of him, where the pen reaches clear ground.
           CCellPos goal;
           const CCellRect toward(uint8_t(start.column() > 3 ? start.column() - 3 : 0), uint8_t(start.row() + 3), 1, 1);
           EXPECT_TRUE(cellToward(toward, goal)) << "no free cell to walk to";
           program_steps::perform(m, program_steps::tapCell(goal));
           return "walking";
         }},
        // Half way, once his head has moved on the screen.
        {"walking", [&] { return gMaster->task() && !(head() == firstHead); },
         [&](auto&) -> std::string {
           CNarrationDialog* panel = speechPanel();
           EXPECT_NE(panel, nullptr) << "the panel went while he walked";
           if (!panel) return "";
           expectAboveHead(panel, "while he walks");
           const CPoint moved = head() - firstHead;
           EXPECT_EQ(panel->getTopLeft() - firstPanel, moved) << "the panel moves as his head does";
           followed = true;
           shoot("walking");
           return "arrived";
         }},
        {"arrived", [&] { return !gMaster->task() && run.viewStillFor() > 5; },
         [&](auto&) -> std::string {
           EXPECT_LT(run.elapsed() - spokeAt, 5000u) << "walked too long to see the panel at rest";
           if (CNarrationDialog* panel = speechPanel()) expectAboveHead(panel, "once he stands");
           EXPECT_NE(speechPanel(), nullptr);
           shoot("arrived");
           return "gone";
         }},
        {"gone", [&] { return run.elapsed() - spokeAt >= 5100; },
         [&](auto&) -> std::string {
           EXPECT_EQ(gMaster->speech(), nullptr);
           EXPECT_EQ(panelsInView(), 0);
           shoot("gone");
           return "";
         }},
    });
    EXPECT_EQ(run.run(), 0);
    EXPECT_TRUE(run.finished()) << "stopped at " << run.stoppedAt();
    EXPECT_TRUE(followed);
    for (const std::string& frame : frames) std::printf("frame %s\n", frame.c_str());
  }
}

// The information dialog and the affect popup over a new game, opened as their
// handlers open them, inside the loop's dispatch: the dialog's two pages, then the
// Master's affects at his card; each stands the clock while it shows.
TEST(SpeechRoad, TheInformationDialogAndTheAffectPopupShowOverPlayAndStandTheClock) {
  const char* body = "\tStory\tA master of the old school, who trains one apprentice at a time for the "
                     "Tournament.\tNotes\tHe keeps his notes short.";
  for (const Folder& folder : kFolders) {
    SCOPED_TRACE(folder.tag);
    ScratchRun scratch(folder);
    ASSERT_TRUE(scratch.copied);
    std::vector<std::string> frames;
    auto shoot = [&](const std::string& name) { shootFrame("Dialogs", folder, name, frames); };
    auto dialog = [] { return gUIManager ? dynamic_cast<CInfoDialog*>(gUIManager->getModalTop()) : nullptr; };
    auto popup = [] { return gUIManager ? dynamic_cast<CAffectPopup*>(gUIManager->getModalTop()) : nullptr; };
    bool clockRan = false;
    StepRun run({});
    run.add(newGameSteps(run, "placed"));
    run.add({
        {"placed", [&] { return gGameManager && gGameManager->mStoryState >= 1 && run.viewStillFor() > 20; },
         [&, body](auto&) -> std::string {
           clockRan = gGameClock && gGameClock->isRunning();
           CIconFamily* portraits = gMaster->model() ? gMaster->model()->portraits() : nullptr;
           CDrawable* picture = portraits ? portraits->findIcon("Normal") : nullptr;
           EXPECT_NE(picture, nullptr);
           gUIManager->postEvent(new StepEvent([body, picture] { CInfoDialog::showInfo("Master", body, picture); }));
           return "story";
         }},
        {"story", [&] { return dialog() && dialog()->isOpen(); },
         [&](auto& m) -> std::string {
           EXPECT_FALSE(gGameClock->isRunning());
           EXPECT_EQ(tabsOf(dialog()), (std::vector<std::string>{"Story", "Notes"}));
           EXPECT_TRUE(dialog()->imageFrame()->isShowing(true));
           shoot("info-story");
           tapOn(m, dialog()->pageControl()->getPages().at(1)->getTab());
           return "notes";
         }},
        {"notes", [&] { return dialog() && shownPage(dialog()) == "Notes"; },
         [&](auto& m) -> std::string {
           shoot("info-notes");
           tapOn(m, option("Close"));
           return "closed";
         }},
        {"closed", [&] { return gUIManager->getModalDepth() == 0; },
         [&](auto&) -> std::string {
           EXPECT_EQ(gGameClock->isRunning(), clockRan);
           EXPECT_STREQ(gSettings->getString("InfoPage.Master", "").c_str(), "Notes");
           // A blessing on him, as a skill would leave it, so the popup has a line.
           CGameCharacter* master = gGameManager->findCharacter(gMaster->id());
           for (int32_t i = 0; master && i < master->mAffects.count(); ++i)
             if (std::string(master->mAffects.nameAt(i) ? master->mAffects.nameAt(i) : "") == "Bless")
               master->mAffects.set(i, 90 * 60000, 2);
           CCardBar* cards = bar(gAreaForm->partyBar());
           CCharacterCard* card = cards ? cards->findCard(gMaster) : nullptr;
           EXPECT_NE(card, nullptr);
           const CRect at = card ? card->getScreenRect() : CRect(CPoint(0, 40), CSize(36, 44));
           gUIManager->postEvent(new StepEvent([at] { CAffectPopup::showCharacterAffects(at, gMaster); }));
           return "affects";
         }},
        {"affects", [&] { return popup() && popup()->isOpen(); },
         [&](auto& m) -> std::string {
           EXPECT_FALSE(gGameClock->isRunning());
           EXPECT_STREQ(popup()->nameLabel()->getShownText(), gMaster->displayName().c_str());
           EXPECT_EQ(popup()->lineCount(), 1) << "his blessing";
           shoot("affects");
           const CPoint away = gAreaView->getScreenRect().center();
           m.pushTap(away.x, away.y);
           return "gone";
         }},
        {"gone", [&] { return gUIManager->getModalDepth() == 0; },
         [&](auto& m) -> std::string {
           EXPECT_EQ(gGameClock->isRunning(), clockRan);
           EXPECT_EQ(gMaster->task(), nullptr) << "the tap that closed the popup sent him nowhere";
           // His card opens the Master's balloon.
           CCardBar* cards = bar(gAreaForm->partyBar());
           tapOn(m, cards ? cards->findCard(gMaster) : nullptr);
           return "balloon";
         }},
        {"balloon", [] { return gUIManager->findFormByName("MasterBalloon") != nullptr; },
         [&](auto&) -> std::string {
           CForm* balloon = gUIManager->findFormByName("MasterBalloon");
           EXPECT_TRUE(balloon->isOpen());
           CControl* toggle = balloon->findChild("AutoButton", nullptr);
           EXPECT_STREQ(toggle ? toggle->getCaption() : "", "Auto: Off");
           shoot("master-balloon");
           return "";
         }},
    });
    EXPECT_EQ(run.run(), 0);
    EXPECT_TRUE(run.finished()) << "stopped at " << run.stoppedAt();
    for (const std::string& frame : frames) std::printf("frame %s\n", frame.c_str());
  }
}
