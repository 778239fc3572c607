// The player's records run in-process on the headless host over a scratch copy of
// each program folder: in a new game the score dialog, the quest list and the
// journal are opened from their task icons as the player taps them, the journal's
// "Bet with old Master" entry read, and the area view comes back. PNG frames go
// beside the test's build.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "interface/area_form.h"
#include "interface/area_view.h"
#include "interface/journal_view.h"
#include "interface/quest_dialog.h"
#include "interface/score_dialog.h"
#include "interface/task_kinds.h"
#include "program_road.h"
#include "program_script.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/message_box.h"

using namespace program_script;
using namespace program_road;

namespace {

CControl* taskIcon(const char* name) {
  return gAreaForm && gAreaForm->taskBar() ? gAreaForm->taskBar()->findChild(name, nullptr) : nullptr;
}

// The journal's entry of that title on the shown page; null when it is not there.
CControl* journalEntry(const char* title) {
  CPage* shown = gJournalView && gJournalView->pageControl() ? gJournalView->pageControl()->getActivePage() : nullptr;
  auto* page = dynamic_cast<CJournalPage*>(shown);
  if (!page || !page->entryFrame()) return nullptr;
  const CPtrList<CControl>& entries = page->entryFrame()->getChildren();
  for (int i = 0; i < entries.getCount(); ++i) {
    auto* entry = dynamic_cast<CJournalControl*>(entries.at(i));
    if (entry && entry->title().equals(title)) return entry;
  }
  return nullptr;
}

bool noModal() { return gUIManager && gUIManager->getModalDepth() == 0; }

}  // namespace

TEST(RecordsRoad, TheScoreTheQuestsAndTheJournalOpenFromTheirTaskIcons) {
  for (const Folder& folder : kFolders) {
    SCOPED_TRACE(folder.tag);
    ScratchRun scratch(folder);
    ASSERT_TRUE(scratch.copied);
    std::vector<std::string> frames;
    auto shoot = [&](const std::string& name) { shootFrame("Records", folder, name, frames); };
    std::string betText;

    StepRun run({});
    run.add(newGameSteps(run, "home"));
    run.add({
        {"home", [] { return taskIcon("Score") != nullptr; },
         [](auto& m) { return tapOn(m, taskIcon("Score")) ? "score" : ""; }},
        {"score", [] { return gScoreDialog && gScoreDialog->isOpen(); },
         [&](auto& m) -> std::string {
           shoot("score");
           EXPECT_GT(gAreaForm->pauseDepth(), 0) << "the game pauses under the dialog";
           EXPECT_EQ(gScoreDialog->contentFrame()->getChildren().getCount() > 0,
                     gScoreDialog->entryLink().getCurrent() != nullptr);
           return tapOn(m, gScoreDialog->getAcceptButton()) ? "score-closed" : "";
         }},
        {"score-closed", [] { return noModal() && !gScoreDialog->isOpen(); },
         [](auto& m) {
           EXPECT_EQ(gAreaForm->pauseDepth(), 0);
           return tapOn(m, taskIcon("Quest")) ? "quests" : "";
         }},
        // A new game has no quest yet: only the box shows.
        {"quests", [] { return dynamic_cast<CMessageBox*>(gUIManager->getModalTop()) != nullptr; },
         [&](auto& m) -> std::string {
           shoot("no-quests");
           EXPECT_FALSE(gQuestDialog->isOpen());
           return tapOn(m, gUIManager->getModalTop()) ? "quests-closed" : "";
         }},
        {"quests-closed", noModal, [](auto& m) { return tapOn(m, taskIcon("Journal")) ? "journal" : ""; }},
        {"journal", [] { return gJournalView && gJournalView->isShowing(true) && journalEntry("Bet with old Master"); },
         [&](auto& m) -> std::string {
           shoot("journal");
           EXPECT_TRUE(gJournalView->getScreenRect().contains(gAreaView->getScreenRect().center()));
           EXPECT_FALSE(gShortcutTask->isEnabled());
           return tapOn(m, journalEntry("Bet with old Master")) ? "bet" : "";
         }},
        {"bet", [] { return journalEntry("Bet with old Master")->isSelected(); },
         [&](auto& m) -> std::string {
           auto* page = dynamic_cast<CJournalPage*>(gJournalView->pageControl()->getActivePage());
           betText = page && page->textLabel() ? page->textLabel()->getShownText() : "";
           shoot("journal-bet");
           return tapOn(m, taskIcon("Journal")) ? "back" : "";
         }},
        {"back", [] { return gAreaView->isShowing(true) && !gJournalView->isShowing(false); },
         [&](auto&) -> std::string {
           shoot("back");
           EXPECT_FALSE(gJournalTask->isActive());
           return "";
         }},
    });
    EXPECT_EQ(run.run(), 0);
    EXPECT_TRUE(run.finished()) << "stopped at " << run.stoppedAt();
    EXPECT_EQ(betText.rfind("You made a bet with your old Master", 0), 0u) << betText;
    for (const std::string& frame : frames) std::printf("frame %s\n", frame.c_str());
  }
}
