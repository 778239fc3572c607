// The requests of play sent through the bus into the whole program, in-process on
// the headless host over a scratch copy of the program folder, and answered by
// taps as the player would: the option box (rtUIDialog), the view moving to a
// character or an object (rtUILocate), the current character (rtUISelectCharacter)
// and the portal's area list (rtUIAreaList). Each request runs inside the UI
// manager's dispatch, as the game's senders run inside a tick. PNG frames go beside
// the test's build.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/game_clock.h"
#include "core/host/headless_host.h"
#include "core/host/host.h"
#include "data/program_copy.h"
#include "game/game_manager.h"
#include "interface/area_form.h"
#include "interface/area_list_dialog.h"
#include "interface/area_view.h"
#include "interface/tutorial.h"
#include "program_road.h"
#include "program_script.h"
#include "rules/game_character.h"
#include "rules/ui_requests.h"
#include "support/pen_input.h"
#include "support/program_steps.h"
#include "support/temp_folder.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/ui_manager.h"
#include "ui/user_dialog.h"
#include "world/area.h"
#include "world/character.h"
#include "world/character_kinds.h"
#include "world/placement.h"
#include "world/world_object.h"
#include "world/world_service.h"

using namespace program_script;
using program_steps::Step;
using program_steps::StepRun;

namespace {

const Folder& kFolder = kFolders[0];

void inDispatch(std::function<void()> code) { gUIManager->postEvent(new StepEvent(std::move(code))); }

CUserDialog* shownDialog() {
  if (!gUIManager || !gUIManager->getModalDepth()) return nullptr;
  auto* dialog = dynamic_cast<CUserDialog*>(gUIManager->getModalTop());
  return dialog && dialog->isShowing(false) ? dialog : nullptr;
}

std::vector<std::string> shownOptions() {
  std::vector<std::string> captions;
  if (CUserDialog* dialog = shownDialog())
    for (int i = 0; i < dialog->getOptions().getCount(); ++i) captions.push_back(dialog->getOptions().at(i)->getCaption());
  return captions;
}

// What an executed option box answered.
struct Answer {
  bool done = false;
  bool result = false;
  int32_t chosen = -5;
};

// An option box from the options text and the added options, executed inside the
// dispatch; `answer` hears it once it closed.
void ask(const char* options, std::vector<const char*> added, Answer& answer) {
  answer = Answer{};
  inDispatch([options, added, &answer] {
    std::unique_ptr<CUIDialogRequest> request(createUIRequest<CUIDialogRequest>());
    ASSERT_NE(request, nullptr);
    *request->caption() = "Wren";
    *request->text() = "Master, will you teach me?";
    *request->options() = options;
    for (const char* option : added) request->addOption(option);
    answer.result = request->execute();
    answer.chosen = *request->chosen();
    answer.done = true;
  });
}

CArea* areaNamed(const char* name) { return gWorldService ? gWorldService->findAreaByName(name) : nullptr; }

std::string rowText(CControl* row) {
  auto* label = row ? dynamic_cast<CLabel*>(row->findChild("Caption", nullptr)) : nullptr;
  return label && label->getShownText() ? label->getShownText() : "";
}

std::vector<std::string> rowTexts() {
  std::vector<std::string> texts;
  if (gAreaListDialog && gAreaListDialog->contentFrame())
    for (int i = 0; i < gAreaListDialog->contentFrame()->getChildren().getCount(); ++i)
      texts.push_back(rowText(gAreaListDialog->contentFrame()->getChildren().at(i)));
  return texts;
}

bool listShows() { return gAreaListDialog && gAreaListDialog->isShowing(false) && gUIManager->getModalDepth() > 0; }

// What an executed area list answered.
struct Choice {
  bool done = false;
  bool result = false;
  CUniqueId area;
  std::string region = "<null>";
};

// The rows given as (area, region or null), executed inside the dispatch; the
// results read as they stand afterwards, chosen or not.
void pick(std::vector<std::pair<CArea*, const char*>> rows, Choice& choice) {
  choice = Choice{};
  inDispatch([rows, &choice] {
    std::unique_ptr<CUIAreaListRequest> request(createUIRequest<CUIAreaListRequest>());
    ASSERT_NE(request, nullptr);
    request->setCaption("Portal");
    request->setMessage("Choose destination");
    for (const auto& row : rows) EXPECT_TRUE(request->addArea(row.first->id(), row.second));
    EXPECT_FALSE(request->addArea(CUniqueId(77, 77), "East")) << "an id of no area adds nothing";
    choice.result = request->execute();
    request->chosenArea(&choice.area);
    choice.region = request->chosenRegion() ? request->chosenRegion() : "<null>";
    choice.done = true;
  });
}

TEST(PlayRequests, TheOptionBoxTheViewTheCurrentCharacterAndThePortalListAnswerThePlayer) {
  ScratchRun scratch(kFolder);
  ASSERT_TRUE(scratch.copied);
  std::vector<std::string> frames;
  auto shoot = [&](const std::string& name) {
    gUIManager->redraw();
    shootFrame("Requests", kFolder, name, frames);
  };
  Answer answer;
  Choice choice;
  CArea* home = nullptr;
  CArea* road = nullptr;
  CWorldObject* stump = nullptr;
  uint32_t took = 0;
  bool lit = true;

  StepRun run({});
  run.add(program_road::newGameSteps(run, "three"));
  run.add({
      // Two options in the text and one added: three, the added one last; it is 2.
      {"three", [] { return !gUIManager->getModalDepth(); },
       [&](auto&) {
         ask("Come closer\nGo away", {"Later"}, answer);
         return "three-shown";
       }},
      {"three-shown", [] { return shownDialog() != nullptr; },
       [&](auto& m) {
         EXPECT_EQ(shownOptions(), (std::vector<std::string>{"Come closer", "Go away", "Later"}));
         EXPECT_FALSE(gGameClock->isRunning()) << "the game stands still while the player chooses";
         tapOn(m, option("Later"));
         return "three-done";
       }},
      {"three-done", [&] { return answer.done; },
       [&](auto&) {
         EXPECT_TRUE(answer.result);
         EXPECT_EQ(answer.chosen, 2);
         ask("Yes\nNo", {}, answer);
         return "closed";
       }},
      // Closed without a choice: -1 and false.
      {"closed", [] { return shownDialog() != nullptr; },
       [&](auto&) {
         shownDialog()->Close();
         return "closed-done";
       }},
      {"closed-done", [&] { return answer.done; },
       [&](auto&) {
         EXPECT_FALSE(answer.result);
         EXPECT_EQ(answer.chosen, -1);
         ask("\n\nOnly\n\n\n", {}, answer);
         return "single";
       }},
      // One option between runs of line feeds is that option alone.
      {"single", [] { return shownDialog() != nullptr; },
       [&](auto& m) {
         EXPECT_EQ(shownOptions(), std::vector<std::string>{"Only"});
         tapOn(m, option("Only"));
         return "single-done";
       }},
      // The game's two-option question, filled as showChoiceDialog fills it: both
      // show, and a tap on the second answers 1.
      {"single-done", [&] { return answer.done; },
       [&](auto&) {
         EXPECT_EQ(answer.chosen, 0);
         ask(nullptr, {"Accept", "Reject"}, answer);
         return "choice";
       }},
      {"choice", [] { return shownDialog() != nullptr; },
       [&](auto& m) {
         EXPECT_EQ(shownOptions(), (std::vector<std::string>{"Accept", "Reject"}));
         shoot("choice");
         tapOn(m, option("Reject"));
         return "choice-done";
       }},
      // The Master flashed where he stands: four steps of 100 ms, the highlight off
      // at the end.
      {"choice-done", [&] { return answer.done && !gUIManager->getModalDepth(); },
       [&](auto&) {
         EXPECT_TRUE(answer.result);
         EXPECT_EQ(answer.chosen, 1);
         home = gAreaForm->area();
         inDispatch([&] {
           std::unique_ptr<CUILocateRequest> request(createUIRequest<CUILocateRequest>());
           ASSERT_NE(request, nullptr);
           *request->characterId() = gMaster->id();
           *request->flash() = 1;
           uint32_t start = host::tickCount();
           EXPECT_TRUE(request->execute());
           took = host::tickCount() - start;
           lit = gAreaView->isCharacterHighlighted(gMaster);
         });
         return "flashed";
       }},
      // The Master named with the road's area: he is not among its characters, so
      // the object counts, and the road is shown, not his home.
      {"flashed", [&] { return took > 0; },
       [&](auto&) {
         EXPECT_GE(took, 400u);
         EXPECT_LT(took, 500u);
         EXPECT_FALSE(lit);
         road = areaNamed("Greenway");
         EXPECT_NE(road, nullptr);
         if (!road) return std::string();
         road->loadContents();
         for (int i = 0; i < road->objects().getCount() && !stump; ++i)
           if (road->objects().at(i)->areaPlacement()) stump = road->objects().at(i);
         EXPECT_NE(stump, nullptr);
         if (!stump) return std::string();
         inDispatch([&] {
           std::unique_ptr<CUILocateRequest> request(createUIRequest<CUILocateRequest>());
           *request->areaId() = road->id();
           *request->characterId() = gMaster->id();
           EXPECT_FALSE(request->execute()) << "without an object nothing counts";
           *request->objectId() = stump->id();
           EXPECT_TRUE(request->execute());
           EXPECT_EQ(gAreaForm->area(), road);
         });
         return std::string("located");
       }},
      // A character placed in no area cannot be made current; the Master can.
      {"located", [&] { return gAreaForm->area() == road; },
       [&](auto&) {
         auto* nowhere = new CNPC("NPC");
         nowhere->setId(CUniqueId::makeNew());
         gWorldService->characters().add(nowhere);
         inDispatch([&, nowhere] {
           std::unique_ptr<CUISelectCharacterRequest> request(createUIRequest<CUISelectCharacterRequest>());
           *request->characterId() = nowhere->id();
           EXPECT_FALSE(request->execute());
           EXPECT_EQ(gAreaForm->area(), road);
           EXPECT_EQ(gAreaForm->character(), nullptr);
           gWorldService->characters().remove(nowhere);
           delete nowhere;
           *request->characterId() = gMaster->id();
           EXPECT_TRUE(request->execute());
           EXPECT_EQ(gAreaForm->area(), home);
           EXPECT_EQ(gAreaForm->character(), gMaster);
         });
         return "portal";
       }},
      // The portal's list: the first row chosen at once and accepted as it stands,
      // the game standing still meanwhile and running again afterwards.
      {"portal", [&] { return gAreaForm->character() == gMaster && gGameClock->isRunning(); },
       [&](auto&) {
         pick({{home, "East"}, {road, nullptr}}, choice);
         return "portal-shown";
       }},
      {"portal-shown", [] { return listShows(); },
       [&](auto& m) {
         shoot("portal");
         EXPECT_EQ(rowTexts(), (std::vector<std::string>{std::string("East - ") + home->title().c_str(),
                                                         road->title().c_str()}));
         EXPECT_NE(gAreaListDialog->selectedRow(), nullptr);
         if (gAreaListDialog->selectedRow()) EXPECT_EQ(gAreaListDialog->selectedRow()->area(), home);
         EXPECT_FALSE(gGameClock->isRunning());
         tapOn(m, gAreaListDialog->getAcceptButton());
         return "portal-done";
       }},
      {"portal-done", [&] { return choice.done; },
       [&](auto&) {
         EXPECT_TRUE(choice.result);
         EXPECT_TRUE(choice.area.equals(home->id()));
         EXPECT_EQ(choice.region, "East");
         EXPECT_TRUE(gGameClock->isRunning());
         pick({{home, "East"}, {road, nullptr}}, choice);
         return "regionless";
       }},
      // The row without a region tapped and accepted: the road, no region name.
      {"regionless", [] { return listShows(); },
       [&](auto& m) {
         tapOn(m, gAreaListDialog->contentFrame()->getChildren().at(1));
         return "regionless-chosen";
       }},
      {"regionless-chosen",
       [&] { return gAreaListDialog->selectedRow() && gAreaListDialog->selectedRow()->area() == road; },
       [&](auto& m) {
         tapOn(m, gAreaListDialog->getAcceptButton());
         return "regionless-done";
       }},
      {"regionless-done", [&] { return choice.done; },
       [&](auto&) {
         EXPECT_TRUE(choice.result);
         EXPECT_TRUE(choice.area.equals(road->id()));
         EXPECT_EQ(choice.region, "<null>");
         pick({{road, nullptr}}, choice);
         return "cancelled";
       }},
      // Cancelled: false, and the results as they were.
      {"cancelled", [] { return listShows(); },
       [&](auto& m) {
         EXPECT_EQ(rowTexts(), std::vector<std::string>{road->title().c_str()}) << "the rows of before are gone";
         tapOn(m, gAreaListDialog->getCancelButton());
         return "cancelled-done";
       }},
      {"cancelled-done", [&] { return choice.done; },
       [&](auto&) {
         EXPECT_FALSE(choice.result);
         EXPECT_TRUE(choice.area.equalsInt(0));
         EXPECT_EQ(choice.region, "<null>");
         EXPECT_TRUE(gGameClock->isRunning());
         EXPECT_EQ(gAreaForm->pauseDepth(), 0);
         return std::string("others");
       }},
      // The requests that open nothing modal: each fails only for what it cannot find
      // or take.
      {"others", [] { return true; },
       [&](auto&) {
         const CUniqueId nobody(77, 77);
         std::unique_ptr<CUISayRequest> say(createUIRequest<CUISayRequest>());
         say->setText("Hello");
         *say->characterId() = nobody;
         EXPECT_FALSE(say->execute());
         *say->characterId() = gMaster->id();
         EXPECT_TRUE(say->execute());
         std::unique_ptr<CUITradeRequest> trade(createUIRequest<CUITradeRequest>());
         *trade->customerId() = gMaster->id();
         *trade->traderId() = nobody;
         EXPECT_FALSE(trade->execute());
         *trade->traderId() = gMaster->id();
         EXPECT_TRUE(trade->execute());
         std::unique_ptr<CUIAreaNoteRequest> note(createUIRequest<CUIAreaNoteRequest>());
         note->setText("A note");
         EXPECT_TRUE(note->execute());
         // The layout's four user controls, then none is free.
         const char* names[] = {"First", "Second", "Third", "Fourth", "Fifth"};
         for (int i = 0; i < 5; ++i) {
           std::unique_ptr<CUIUserControlRequest> control(createUIRequest<CUIUserControlRequest>());
           *control->controlName() = names[i];
           EXPECT_EQ(control->execute(), i < 4) << names[i];
         }
         CControl* first = gAreaForm->userControls().at(0);
         EXPECT_STREQ(first->getCaption(), "First");
         EXPECT_TRUE(first->isShowing(true));
         return std::string();
       }},
  });
  EXPECT_EQ(run.run(), 0);
  EXPECT_TRUE(run.finished()) << "stopped at " << run.stoppedAt();
  for (const std::string& frame : frames) std::printf("frame %s\n", frame.c_str());
}

}  // namespace

// ---- the candidate's greeting ----

TEST(PlayRequests, TheMasterAnswersTheCandidatesGreetingAndAcceptsHimAndTheApprenticeJoins) {
  ScratchRun scratch(kFolder);
  ASSERT_TRUE(scratch.copied);
  std::vector<std::string> frames;
  auto shoot = [&](const std::string& name) {
    gUIManager->redraw();
    shootFrame("Apprentice", kFolder, name, frames);
  };
  auto joined = [] {
    CGameCharacter* master = gGameManager ? gGameManager->firstMaster() : nullptr;
    CGameCharacter* apprentice = gGameManager ? gGameManager->firstApprentice() : nullptr;
    return master && apprentice && !apprentice->mGroupId.equalsInt(0) && apprentice->mGroupId.equals(master->mGroupId);
  };

  StepRun run({});
  run.add(program_road::newGameSteps(run, "greeting"));
  run.add({
      // The candidate comes in and greets; the first answer asks him closer.
      {"greeting", [] { return shownDialog() && shownDialog()->getOptions().getCount() > 0; },
       [&](auto& m) {
         shoot("greeting");
         EXPECT_EQ(gTutorialManager, nullptr) << "a new game without the tutorial runs none";
         EXPECT_NE(gGameManager->firstApprentice(), nullptr);
         tapOn(m, shownDialog()->getOptions().at(0));
         return "asked";
       }},
      // Beside the Master he asks to be taught: "Accept" takes him in.
      {"asked", [] { return option("Accept") && option("Reject"); },
       [&](auto& m) {
         shoot("asked");
         tapOn(m, option("Accept"));
         return "joined";
       }},
      {"joined", [&] { return joined() && !gUIManager->getModalDepth(); },
       [&](auto&) {
         EXPECT_EQ(gGameManager->mStoryState, 4);
         return "shown";
       }},
      {"shown", program_steps::waits(1000),
       [&](auto&) {
         shoot("joined");
         return std::string();
       }},
  });
  EXPECT_EQ(run.run(), 0);
  EXPECT_TRUE(run.finished()) << "stopped at " << run.stoppedAt();
  for (const std::string& frame : frames) std::printf("frame %s\n", frame.c_str());
}
