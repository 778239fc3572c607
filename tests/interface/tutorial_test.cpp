// The tutorial: where a window topic's popup goes (no screen needed), then the
// whole program in-process on the headless host over a scratch copy of the program
// folder: a new game with the tutorial shows the data's topics, and topics of the
// test's own, loaded into a manager of their own, show as the player would meet
// them. PNG frames go beside the test's build.
#include "interface/tutorial.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/host/headless_host.h"
#include "core/host/host.h"
#include "core/memory_block.h"
#include "core/description_registry.h"
#include "core/stream.h"
#include "core/timer.h"
#include "interface/area_form.h"
#include "interface/area_view.h"
#include "program_road.h"
#include "program_script.h"
#include "rules/ui_requests.h"
#include "support/description_text.h"
#include "support/log_capture.h"
#include "support/pen_input.h"
#include "support/program_steps.h"
#include "ui/label.h"
#include "ui/message_box.h"
#include "ui/ui_manager.h"

using namespace program_script;
using program_steps::Step;
using program_steps::StepRun;

namespace {

// ---- placing ----

TEST(TutorialPlacing, ThePopupGoesToTheLargerSideOfItsTargetAndBelowOnATie) {
  const CSize screen(240, 320);
  struct Case {
    CRect target;
    CRect area;
  } cases[] = {
      // In the lower half: above it, from the top of the screen to the target.
      {CRect(CPoint(20, 250), CSize(100, 20)), CRect(CPoint(0, 0), CSize(240, 250))},
      // 150 rows above, 150 below its last row 169: below wins the tie.
      {CRect(CPoint(20, 150), CSize(100, 20)), CRect(CPoint(0, 169), CSize(240, 151))},
      // Near the top: below.
      {CRect(CPoint(0, 18), CSize(240, 18)), CRect(CPoint(0, 35), CSize(240, 285))},
  };
  for (const Case& c : cases) {
    CRect area = CWindowTopic::popupArea(c.target, screen);
    EXPECT_EQ(area.topLeft(), c.area.topLeft()) << c.target.top();
    EXPECT_EQ(area.size(), c.area.size()) << c.target.top();
  }
}

TEST(TutorialPlacing, APopupIsCentredInItsAreaKeptOnScreenOrCentredOnTheScreenWhenTheAreaIsTooLow) {
  const CSize screen(240, 320), popup(200, 80);
  struct Case {
    CRect area;
    CPoint topLeft;
  } cases[] = {
      {CRect(CPoint(0, 0), CSize(240, 250)), CPoint(20, 85)},
      {CRect(CPoint(0, 169), CSize(240, 151)), CPoint(20, 204)},
      // Too low for it: the middle of the screen.
      {CRect(CPoint(0, 280), CSize(240, 40)), CPoint(20, 120)},
      // Reaching past the bottom: lifted to end at the screen's last row.
      {CRect(CPoint(0, 250), CSize(240, 200)), CPoint(20, 240)},
  };
  for (const Case& c : cases) EXPECT_EQ(CTutorialPopup::placeIn(c.area, popup, screen), c.topLeft) << c.area.top();
}

// ---- a layout that lacks a part ----

// Without one of its four children the popup is not shown (no modal run starts,
// which without a platform would never end), the child is named in the log and
// the topic counts as shown, so the tutorial goes on.
TEST(TutorialLayout, APopupLayoutWithoutAChildShowsNothingNamesItAndTheTopicCountsAsShown) {
  CHostMovableMemory memory;
  CUIManager manager;
  const std::string text =
      "TutorialPopup { .Extent(8, 8);\n"
      "  TextLabel:Label; NextButton:Button; ContinueButton:Button;\n"
      "}\n"
      "Topics { One:TutorialTopic { P:Page(\"Shown\"); } Two:TutorialTopic { P:Page(\"Also\"); } }\n";
  CMemoryStream stream(text.data(), uint32_t(text.size()));
  gDescriptionRegistry->addDocument(new CDescriptionDocument(stream));
  LogCapture log;
  auto* tutorial = new CTutorialManager;
  tutorial->load(*gDescriptionRegistry->findNode("Topics"));
  ASSERT_EQ(tutorial->getCount(), 2);
  tutorial->tick();
  EXPECT_EQ(tutorial->getCount(), 0);
  EXPECT_EQ(manager.getModalDepth(), 0);
  EXPECT_EQ(log.text(), (std::vector<std::string>{"TutorialPopup: no part SkipButton, the popup is not shown",
                                                  "TutorialPopup: no part SkipButton, the popup is not shown"}));
  delete tutorial;
  EXPECT_EQ(gTutorialManager, nullptr);
}

// ---- in the program ----

const Folder& kFolder = kFolders[0];

CTutorialPopup* shownPopup() {
  if (!gUIManager || !gUIManager->getModalDepth()) return nullptr;
  auto* popup = dynamic_cast<CTutorialPopup*>(gUIManager->getModalTop());
  return popup && popup->isShowing(false) ? popup : nullptr;
}

const char* shownText() {
  CTutorialPopup* popup = shownPopup();
  return popup && popup->textLabel() ? popup->textLabel()->getCaption() : nullptr;
}

bool shows(const char* text) { return shownText() && std::string(shownText()) == text; }

// Which of next, skip and continue show, as "NSC" with '-' for a hidden one.
std::string buttons() {
  CTutorialPopup* popup = shownPopup();
  if (!popup) return "none";
  auto on = [](CControl* c, char letter) { return c && c->isShowing(true) ? letter : '-'; };
  return {on(popup->nextButton(), 'N'), on(popup->skipButton(), 'S'), on(popup->continueButton(), 'C')};
}

// Runs inside the UI manager's dispatch, where a modal form may run its loop.
void inDispatch(std::function<void()> code) { gUIManager->postEvent(new StepEvent(std::move(code))); }

// The test's own topics: two plain ones, a three-page one, then window topics at a
// form that is built only after they were loaded.
constexpr const char* kTopics =
    "Own {\n"
    "  One:TutorialTopic { P:Page(\"First plain\"); }\n"
    "  Two:TutorialTopic { P:Page(\"Second plain\"); }\n"
    "}\n"
    "Paged {\n"
    "  Three:TutorialTopic { A:Page(\"Page one\"); B:Page(\"Page two\"); C:Page(\"Page three\"); }\n"
    "  After:TutorialTopic { A:Page(\"After the skip\"); }\n"
    "}\n"
    "Late {\n"
    "  Fixed:StaticWindowTopic { .Path(LateForm.Inner); A:Page(\"Static\"); }\n"
    "  Moving:DynamicWindowTopic { .Path(LateForm.Inner); .NoPointer; A:Page(\"Dynamic\"); }\n"
    "}\n";

TEST(TutorialProgram, TheDataTopicsAndTheTestsOwnShowAsThePlayerMeetsThem) {
  ScratchRun scratch(kFolder);
  ASSERT_TRUE(scratch.copied);
  DescriptionText topics(kTopics);
  std::vector<std::string> frames;
  // A popup opened inside the dispatch that is still running has not been drawn yet.
  auto shoot = [&](const std::string& name) {
    gUIManager->redraw();
    shootFrame("Tutorial", kFolder, name, frames);
  };
  CForm* late = nullptr;
  uint32_t opened = 0;
  CRect target;
  CPointerArrow* pointer = nullptr;

  StepRun run({});
  run.interrupt = program_road::answerTheStory;
  run.add(program_road::newGameSteps(run, "welcome", true));
  auto tapButton = [](CControl* (CTutorialPopup::*which)() const) {
    return [which](host::CHeadlessHost& m) { tapOn(m, (shownPopup()->*which)()); };
  };
  run.add({
      // The data's first topic, a plain one of two pages, shows at the first tick.
      {"welcome", [] { return shownPopup() != nullptr; },
       [&](auto& m) {
         shoot("welcome");
         EXPECT_TRUE(gTutorialManager && gTutorialManager->getCount() == 4) << "the data's topics, loaded at the start";
         EXPECT_EQ(buttons(), "NS-");
         EXPECT_GT(gAreaForm->pauseDepth(), 0) << "the game is paused under the popup";
         tapButton(&CTutorialPopup::nextButton)(m);
         return "welcome-2";
       }},
      {"welcome-2", [] { return shownPopup() && shownPopup()->page() == 1; },
       [&](auto& m) {
         EXPECT_EQ(buttons(), "--C");
         tapButton(&CTutorialPopup::continueButton)(m);
         return "tasks";
       }},
      // The task bar's topic: the arrow at its centre, the popup below it.
      {"tasks", [] { return shownText() && std::string(shownText()).find("task bar") != std::string::npos; },
       [&](auto& m) {
         shoot("task-bar");
         CRect bar = gAreaForm->taskBar()->getScreenRect();
         EXPECT_GE(shownPopup()->getTopLeft().y, bar.bottom());
         tapButton(&CTutorialPopup::continueButton)(m);
         return "shortcuts";
       }},
      // The shortcut bar's: the popup above it.
      {"shortcuts", [] { return shownText() && std::string(shownText()).find("shortcuts") != std::string::npos; },
       [&](auto& m) {
         shoot("shortcuts");
         CRect bar = gAreaForm->shortcutBar()->getScreenRect();
         EXPECT_LE(shownPopup()->getTopLeft().y + shownPopup()->getHeight(), bar.top() + 1);
         tapButton(&CTutorialPopup::continueButton)(m);
         return "own";
       }},
      // Two plain topics of the test's own in one tick, one after the other.
      {"own", [] { return !shownPopup() && !gUIManager->getModalDepth(); },
       [&](auto&) {
         delete gTutorialManager;
         (new CTutorialManager)->load(topics.node("Own"));
         inDispatch([] { gTutorialManager->tick(); });
         return "own-1";
       }},
      {"own-1", [] { return shows("First plain"); },
       [&](auto& m) {
         EXPECT_EQ(gTutorialManager->getCount(), 2) << "a topic leaves the list once it has shown";
         EXPECT_TRUE(gTutorialManager->isBusy());
         tapButton(&CTutorialPopup::continueButton)(m);
         return "own-2";
       }},
      {"own-2", [] { return shows("Second plain"); },
       [&](auto& m) {
         EXPECT_TRUE(gTutorialManager->isBusy()) << "still the same tick";
         tapButton(&CTutorialPopup::continueButton)(m);
         return "paged";
       }},
      // While a message box is open no topic shows; it shows once the box is gone.
      {"paged", [] { return !shownPopup() && gTutorialManager && gTutorialManager->getCount() == 0; },
       [&](auto&) {
         delete gTutorialManager;
         (new CTutorialManager)->load(topics.node("Paged"));
         inDispatch([] { showMessageBox("Notice", "A box over the game", nullptr, 0); });
         return "boxed";
       }},
      {"boxed", [] { return gUIManager->getModalDepth() > 0 && !shownPopup(); },
       [&](auto&) {
         opened = host::tickCount();
         return "boxed-wait";
       }},
      {"boxed-wait", program_steps::waits(2500),
       [&](auto&) {
         EXPECT_EQ(shownPopup(), nullptr);
         EXPECT_EQ(gTutorialManager->getCount(), 2);
         gUIManager->getModalTop()->Close();
         return "three";
       }},
      // Three pages: next and skip on the first two, continue alone on the last;
      // skip on the first closes the topic, and the next topic follows.
      {"three", [] { return shows("Page one"); },
       [&](auto& m) {
         shoot("three-pages");
         EXPECT_EQ(buttons(), "NS-");
         tapButton(&CTutorialPopup::nextButton)(m);
         return "three-2";
       }},
      {"three-2", [] { return shows("Page two"); },
       [&](auto& m) {
         EXPECT_EQ(buttons(), "NS-");
         tapButton(&CTutorialPopup::nextButton)(m);
         return "three-3";
       }},
      {"three-3", [] { return shows("Page three"); },
       [&](auto& m) {
         EXPECT_EQ(buttons(), "--C");
         // Once more from the first page, which skip closes.
         shownPopup()->showPage(0);
         EXPECT_EQ(buttons(), "NS-");
         tapButton(&CTutorialPopup::skipButton)(m);
         return "after";
       }},
      {"after", [] { return shows("After the skip"); },
       [&](auto& m) {
         tapButton(&CTutorialPopup::continueButton)(m);
         return "late";
       }},
      // Window topics at a form built after they were loaded: the dynamic one shows
      // within a second of the form opening, the static one never.
      {"late", [] { return !shownPopup() && gTutorialManager && gTutorialManager->getCount() == 0; },
       [&](auto&) {
         delete gTutorialManager;
         (new CTutorialManager)->load(topics.node("Late"));
         late = new CForm(flWindow, 40, 200, 160, 60);
         late->setName("LateForm");
         (new CControl(late, 10, 10, 60, 20))->setName("Inner");
         late->create();
         return "late-wait";
       }},
      {"late-wait", program_steps::waits(2500),
       [&](auto&) {
         EXPECT_EQ(gTutorialManager->getCount(), 2) << "neither shows before the form opens";
         late->show();
         opened = host::tickCount();
         return "dynamic";
       }},
      {"dynamic", [] { return shows("Dynamic"); },
       [&](auto& m) {
         EXPECT_LE(host::tickCount() - opened, 1100u);
         shoot("dynamic");
         CTutorialPopup* popup = shownPopup();
         EXPECT_GE(popup->getTopLeft().y + popup->getHeight() - 1, 0);
         EXPECT_LE(popup->getTopLeft().y + popup->getHeight(), 211) << "above its target, in the lower half";
         tapButton(&CTutorialPopup::continueButton)(m);
         return "static";
       }},
      {"static", program_steps::waits(3000),
       [&](auto&) {
         EXPECT_EQ(shownPopup(), nullptr);
         EXPECT_TRUE(gTutorialManager && gTutorialManager->getCount() == 1) << "the static topic waits for ever";
         delete gTutorialManager;
         delete late;
         late = nullptr;
         return "arrow";
       }},
      // The arrow at (100, 250) of the 240 x 320 screen points down-left from there.
      {"arrow", [] { return true; },
       [&](auto&) {
         CPointerArrow* arrow = CPointerArrow::create(CPoint(100, 250));
         EXPECT_NE(arrow, nullptr);
         if (!arrow) return std::string();
         EXPECT_STREQ(arrow->iconName(), "DownLeft");
         CRect r = arrow->getFormScreenRect();
         EXPECT_EQ(r.bottomLeft(), CPoint(100, 250));
         EXPECT_EQ(arrow->blinkCount(), 4);
         target = r;
         pointer = arrow;
         return std::string("blinked");
       }},
      // Plain, red, plain, red, then plain for good: four blinks of 200 ms.
      {"blinked", program_steps::waits(1000),
       [&](auto&) {
         EXPECT_EQ(pointer->blinkCount(), 0);
         EXPECT_TRUE(pointer->getTimer() == nullptr || !pointer->getTimer()->isEnabled());
         delete pointer;
         pointer = nullptr;
         return std::string("request");
       }},
      // rtUITutorial with no tutorial running: its pages centred on the screen.
      {"request", [] { return true; },
       [&](auto&) {
         EXPECT_EQ(gTutorialManager, nullptr);
         inDispatch([] {
           std::unique_ptr<CUITutorialRequest> request(createUIRequest<CUITutorialRequest>());
           ASSERT_NE(request, nullptr);
           request->addPage("Asked by the game");
           EXPECT_TRUE(request->execute());
         });
         return "requested";
       }},
      {"requested", [] { return shows("Asked by the game"); },
       [&](auto& m) {
         shoot("request");
         CTutorialPopup* popup = shownPopup();
         EXPECT_EQ(popup->getTopLeft().x, (240 - popup->getWidth()) / 2);
         EXPECT_EQ(popup->getTopLeft().y, (320 - popup->getHeight()) / 2);
         tapButton(&CTutorialPopup::continueButton)(m);
         return "done";
       }},
      {"done", [] { return !shownPopup() && !gUIManager->getModalDepth(); },
       [&](auto&) {
         EXPECT_EQ(gAreaForm->pauseDepth(), 0);
         return std::string();
       }},
  });
  EXPECT_EQ(run.run(), 0);
  delete late;
  delete pointer;
  EXPECT_TRUE(run.finished()) << "stopped at " << run.stoppedAt();
  for (const std::string& frame : frames) std::printf("frame %s\n", frame.c_str());
}

}  // namespace
