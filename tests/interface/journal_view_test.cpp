// The journal view, the compass frame and the scroll dialog on the program's own
// area form and layouts (flow_program.h): the journal's pages made from the World's
// journal, the tasks the view covers, the rose that follows the area view's turns,
// and the scroll dialog's pages and pen.
#include "interface/journal_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/game_clock.h"
#include "core/journal.h"
#include "core/system_event.h"
#include "flow_program.h"
#include "interface/area_form.h"
#include "interface/area_view.h"
#include "interface/compass_frame.h"
#include "interface/scroll_dialog.h"
#include "interface/task_kinds.h"
#include "media/icon_family.h"
#include "support/description_text.h"
#include "ui/image.h"
#include "ui/label.h"
#include "world/template.h"

namespace {

// Runs the journal view, the compass frame and the scroll dialog as the started program builds
// them, reached through its global pointers. Journal entries go in through gJournal with the time
// of gGameClock, activating gJournalTask makes the view build its pages from them, and the tests
// read those pages back as plain strings. Showing the journal also stops the clock and disables
// other tasks, so the state of the tasks is checked beside the pages. The later tests turn the
// area view to move the compass and send pen events straight to the dialog.
class JournalViewTest : public FlowProgramTest {
 protected:
  void SetUp() override {
    // These layouts have to be in place before startFlow, which creates the views from them.
    for (const char* file : {"JournalView.dat", "ScrollDialog.dat"})
      writeFile(file, TempFolder::read(std::string(VELDMARIS_PROGRAM_FOLDER) + "/" + file));
    ASSERT_TRUE(startFlow());
    ASSERT_TRUE(gAreaForm && gJournalView && gJournal && gGameClock);
    gAreaForm->show();
  }

  // Each page's topic, then its entries' captions, one string a page.
  static std::vector<std::string> pages() {
    std::vector<std::string> seen;
    for (int i = 0; i < gJournalView->pages().getCount(); ++i) {
      CJournalPage* page = gJournalView->pages().at(i);
      std::string line = page->topic().c_str();
      const CPtrList<CControl>& entries = page->entryFrame()->getChildren();
      for (int e = 0; e < entries.getCount(); ++e) {
        // An entry without a caption shows up as a question mark in the string, so a comparison
        // fails with readable text instead of a crash on null.
        auto* caption = dynamic_cast<CLabel*>(entries.at(e)->findChild("CaptionLabel", nullptr));
        line += std::string(" | ") + (caption ? caption->getShownText() : "?");
      }
      seen.push_back(line);
    }
    return seen;
  }
  // Names come out in the order of this list, not in the order of disabling, and a task that was
  // not created is skipped.
  static std::vector<std::string> disabledTasks() {
    std::vector<std::string> names;
    for (CTask* task : {static_cast<CTask*>(gClockTask), static_cast<CTask*>(gCardTask),
                        static_cast<CTask*>(gJournalTask), static_cast<CTask*>(gShortcutTask)})
      if (task && !task->isEnabled()) names.emplace_back(task->name());
    return names;
  }
};

}  // namespace

TEST_F(JournalViewTest, PagesFollowTheTopicsInJournalOrderAndARebuildKeepsNothingOfTheOld) {
  // Day 2, 3:04 in game time.
  gGameClock->advance(86400000u + 3u * 3600000u + 4u * 60000u);
  // The advance is 86,400,000 ms, one full day, plus 3 times 3,600,000 and 4 times 60,000 ms. Days
  // count from 1, so entries made now read Day 2, 3:04.
  gJournal->addEntry("Event", "Bet with old Master", "You made a bet.", 1);
  gJournal->addEntry("Quest", "Wolves", "Kill the wolves.", 0);
  // One more minute gives the next entry 3:05, so the captions show that each entry keeps its own
  // time.
  gGameClock->advance(60000u);
  gJournal->addEntry("Event", "Home", "You came home.", 1);
  ASSERT_NE(gJournalTask, nullptr);
  gJournalTask->activate();
  EXPECT_TRUE(gJournalView->isShowing(false));
  EXPECT_FALSE(gAreaView->isShowing(false) && !gJournalView->isShowing(false));
  // Home was added after Wolves but joins the page of its topic. A page's position comes from the
  // first entry of that topic, so Event precedes Quest.
  EXPECT_EQ(pages(), (std::vector<std::string>{"Event | Day 2, 3:04  Bet with old Master | Day 2, 3:05  Home",
                                               "Quest | Day 2, 3:04  Wolves"}));
  EXPECT_EQ(gJournalView->pageControl()->getActivePage(), gJournalView->pages().at(0));
  EXPECT_EQ(disabledTasks(), (std::vector<std::string>{"Clock", "Card", "Shortcut"}));
  EXPECT_FALSE(gGameClock->isRunning());

  // A chosen entry shows its text.
  CJournalPage* first = gJournalView->pages().at(0);
  // Entry 1 of the Event page is Home, the second one made for that topic.
  first->entryFrame()->getChildren().at(1)->select();
  EXPECT_STREQ(first->textLabel()->getShownText(), "You came home.");

  // Rebuilt with a new topic: it comes last, and the new pages have no choice yet.
  gJournal->addEntry("Rumour", "Ghosts", "They say...", 2);
  gAreaForm->showJournalView();
  EXPECT_EQ(pages().size(), 3u);
  // The clock stood still while the journal was open, so the new entry has the same 3:05 as Home.
  EXPECT_EQ(pages().back(), "Rumour | Day 2, 3:05  Ghosts");
  // The rebuild replaced the pages, so the earlier pointer must not be used and the page is
  // fetched again.
  first = gJournalView->pages().at(0);
  EXPECT_EQ(first->entryLink().getCurrent(), nullptr);
  EXPECT_STREQ(first->textLabel()->getShownText(), "Tap an entry to read it.");

  // Back to the area: the view hides, the task ends and the covered tasks come back.
  gAreaForm->ShowArea();
  EXPECT_FALSE(gJournalView->isShowing(false));
  EXPECT_FALSE(gJournalTask->isActive());
  EXPECT_EQ(disabledTasks(), std::vector<std::string>{});
}

TEST_F(JournalViewTest, AnEmptyJournalGivesNoPagesAndHidingTheViewEndsTheTask) {
  gJournal->clear();
  gJournalTask->activate();
  EXPECT_TRUE(gJournalView->isShowing(false));
  EXPECT_EQ(gJournalView->pages().getCount(), 0);
  EXPECT_EQ(gJournalView->pageControl()->getPages().getCount(), 0);
  // The view is hidden directly here, not through the area form, and the task still has to end, or
  // it would stay active with nothing on the screen.
  gJournalView->hide();
  EXPECT_FALSE(gJournalTask->isActive());
  EXPECT_TRUE(gAreaView->isShowing(false));
}

// ---- compass frame ----

TEST_F(JournalViewTest, TheCompassFrameShowsTheIconOfTheViewsRotation) {
  auto* frame = dynamic_cast<CCompassFrame*>(gAreaForm->findChild("CompassFrame", nullptr));
  ASSERT_TRUE(frame && frame->icons() && frame->compass());
  // The rotation of the area view, 0 to 3, is used as the index of the icon.
  EXPECT_EQ(frame->compass()->getPicture(), frame->icons()->iconAt(0));
  gAreaForm->TurnCW();
  EXPECT_EQ(gAreaView->rotation(), 1);
  EXPECT_EQ(frame->compass()->getPicture(), frame->icons()->iconAt(1)) << "the view's turn reaches the frame";
  gAreaForm->TurnCCW();
  gAreaForm->TurnCCW();
  // Two turns back from rotation 1 go to 0 and then wrap round to 3, not to -1.
  EXPECT_EQ(frame->compass()->getPicture(), frame->icons()->iconAt(3));

  // A family of one icon has nothing to show for the view turned once.
  DescriptionText one("One:CompassFrame(0, 0, 40, 16) { .Icons(Signs); Compass:Image(0, 0, 40, 16); }");
  // Made from its own description, because this case needs a family with a single icon.
  auto* single = dynamic_cast<CCompassFrame*>(gUIManager->createControl(gAreaForm, *one.root().childAt(0)));
  ASSERT_TRUE(single && single->icons() && single->icons()->getIcons().getCount() == 1);
  gAreaView->setRotation(0);
  single->UpdateCompass();
  EXPECT_EQ(single->compass()->getPicture(), single->icons()->iconAt(0));
  gAreaView->setRotation(1);
  single->UpdateCompass();
  // Rotation 1 asks for the second icon of a family that has one. The picture must become null, as
  // keeping icon 0 would show a wrong direction.
  EXPECT_EQ(single->compass()->getPicture(), nullptr);
  delete single;
}

// ---- scroll dialog ----

TEST_F(JournalViewTest, TheScrollDialogWrapsRoundItsPagesAndMovesOnlyFromAnEmptySpot) {
  ASSERT_NE(gScrollDialog, nullptr);
  DescriptionText scrolls("Scrolls { First(\"First\", Signs.Question); Second(\"Second\"); Third(\"Third\"); }");
  // The dialog's list gets bare pointers, so this vector owns the pages and has to live as long as
  // the dialog lists them.
  std::vector<std::unique_ptr<CTemplate>> kept;
  for (int i = 0; i < 3; ++i) {
    kept.push_back(std::make_unique<CTemplate>(*scrolls.root().childAt(0)->childAt(i)));
    gScrollDialog->pages().add(kept.back().get());
  }
  auto* caption = dynamic_cast<CLabel*>(gScrollDialog->findChild("Caption", nullptr));
  ASSERT_NE(caption, nullptr);
  gScrollDialog->ShowPrev();
  // From page 0 a step back gives 2, the last of three pages, and the step forward after it
  // returns to 0.
  EXPECT_EQ(gScrollDialog->pageIndex(), 2);
  EXPECT_STREQ(caption->getShownText(), "Third");
  gScrollDialog->ShowNext();
  EXPECT_EQ(gScrollDialog->pageIndex(), 0);
  EXPECT_STREQ(caption->getShownText(), "First");

  gScrollDialog->show();
  // The dialog is centred on a screen of 240 by 320: a width of 200, for example, would put its
  // left edge at 20.
  const CPoint centred((240 - gScrollDialog->getWidth()) / 2, (320 - gScrollDialog->getHeight()) / 2);
  EXPECT_EQ(gScrollDialog->getTopLeft(), centred);
  // The pen on a button starts no drag.
  CPoint button = gScrollDialog->findChild("NextButton", nullptr)->getScreenRect().center();
  // The pen is taken by the button, so penDown returns true here as well; only isDragging tells
  // this case from a drag.
  EXPECT_TRUE(gScrollDialog->penDown(CPenEvent(button)));
  EXPECT_FALSE(gScrollDialog->isDragging());
  gScrollDialog->penMove(CPenEvent(button + CPoint(10, 10)));
  gScrollDialog->penUp(CPenEvent(button + CPoint(10, 10)));
  // The pen moved by 10 in both directions, yet the dialog has to stay where it was.
  EXPECT_EQ(gScrollDialog->getTopLeft(), centred);
  // An empty spot drags the whole form.
  CPoint empty = centred + CPoint(4, 104);
  EXPECT_TRUE(gScrollDialog->penDown(CPenEvent(empty)));
  EXPECT_TRUE(gScrollDialog->isDragging());
  gScrollDialog->penMove(CPenEvent(empty + CPoint(-12, 7)));
  // The form moves by exactly the pen's offset from where it went down, 12 to the left and 7 down.
  EXPECT_EQ(gScrollDialog->getTopLeft(), centred + CPoint(-12, 7));
  gScrollDialog->penUp(CPenEvent(empty + CPoint(-12, 7)));
  EXPECT_FALSE(gScrollDialog->isDragging());
  gScrollDialog->Accept();
  EXPECT_FALSE(gScrollDialog->isOpen());
  // The dialog is global and outlives this test, while the templates die with the vector. Without
  // this it would keep pointers to deleted pages.
  gScrollDialog->pages().removeAll();
}
