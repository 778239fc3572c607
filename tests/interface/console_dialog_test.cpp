// The console dialog and the Console task on the program's own layouts
// (flow_program.h): the keyboard folded in and out under a console that keeps its
// bottom line, Escape, reopening at the newest output, and the task that follows
// the dialog however it closes.
#include "interface/console_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/system_event.h"
#include "flow_program.h"
#include "interface/area_form.h"
#include "interface/task_kinds.h"
#include "support/description_text.h"
#include "support/log_capture.h"
#include "ui/button.h"
#include "ui/console.h"

namespace {

// Runs the console dialog and its task inside the started program flow. SetUp puts the two layouts
// in place before startFlow and shows the area form, after which the tests work through the
// globals gConsoleDialog and gConsoleTask. Opening goes through the task's activate, while closing
// may start at the dialog or at the task and must leave both ended. Two tests create a dialog from
// a layout of their own, which then takes the place of gConsoleDialog and is deleted at the end of
// the test.
class ConsoleDialogTest : public FlowProgramTest {
 protected:
  void SetUp() override {
    for (const char* file : {"JournalView.dat", "ConsoleDialog.dat"})
      writeFile(file, TempFolder::read(std::string(VELDMARIS_PROGRAM_FOLDER) + "/" + file));
    ASSERT_TRUE(startFlow());
    // The tests use these pointers unchecked, so a null one has to stop the test here.
    ASSERT_TRUE(gAreaForm && gConsoleDialog && gConsoleTask && gConsoleDialog->console());
    gAreaForm->show();
    console = gConsoleDialog->console();
  }
  void fill(int lines) {
    // Lines are added to what the console already holds, so repeated calls make it longer.
    for (int i = 0; i < lines; ++i) console->addLine(("line " + std::to_string(i)).c_str());
  }
  CConsole* console = nullptr;
};

}  // namespace

TEST_F(ConsoleDialogTest, ExpandingAndCollapsingKeepTheBottomLineAndStartCollapsed) {
  EXPECT_FALSE(gConsoleDialog->isExpanded());
  // The starting state is checked before the dialog has ever been opened.
  EXPECT_FALSE(gConsoleDialog->keyboardFrame()->isShowing(false));
  EXPECT_EQ(gConsoleDialog->getFocus(), console) << "typed keys go to the console";
  fill(60);
  gConsoleTask->activate();
  ASSERT_TRUE(gConsoleDialog->isOpen());
  // Scrolled away from the end on purpose: at the newest line, keeping the bottom line would look
  // the same as jumping to the end.
  console->scrollToLine(30);
  const int32_t bottom = console->getLastVisibleLine();
  const int16_t height = gConsoleDialog->getHeight(), keys = gConsoleDialog->keyboardFrame()->getHeight();
  gConsoleDialog->Expand();
  EXPECT_TRUE(gConsoleDialog->isExpanded());
  EXPECT_TRUE(gConsoleDialog->keyboardFrame()->isShowing(false));
  // The dialog grows by exactly the keyboard's height, so the keyboard takes no room from the
  // console.
  EXPECT_EQ(gConsoleDialog->getHeight(), height + keys);
  EXPECT_EQ(console->getLastVisibleLine(), bottom);
  EXPECT_FALSE(gConsoleDialog->findChild("ExpandButton", nullptr)->isShowing(false));
  EXPECT_TRUE(gConsoleDialog->findChild("CollapseButton", nullptr)->isShowing(false));
  // A second Expand must not add the keyboard's height again, or one Collapse would no longer
  // bring back the first height.
  gConsoleDialog->Expand();
  EXPECT_EQ(gConsoleDialog->getHeight(), height + keys) << "expanded once";
  gConsoleDialog->Collapse();
  EXPECT_FALSE(gConsoleDialog->isExpanded());
  EXPECT_EQ(gConsoleDialog->getHeight(), height);
  EXPECT_EQ(console->getLastVisibleLine(), bottom);
}

TEST_F(ConsoleDialogTest, EveryWayOfClosingEndsTheTaskAndReopeningShowsTheNewestOutput) {
  struct Way {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing and reach the dialog
    // and the task through globals.
    void (*close)();
  };
  const Way ways[] = {
      {"Escape", [] { EXPECT_TRUE(gConsoleDialog->keyDown(CKeyEvent(CConsoleDialog::kEscape))); }},
      {"its Close button", [] {
         CControl* close = gConsoleDialog->findChild("CloseButton", nullptr);
         // A failed ASSERT leaves only this lambda; the loop then goes on to its own checks, which
         // fail as the dialog is still open.
         ASSERT_NE(close, nullptr);
         EXPECT_TRUE(close->emitDefault(close));
       }},
      {"the task", [] { gConsoleTask->deactivate(); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    fill(40);
    gConsoleTask->activate();
    ASSERT_TRUE(gConsoleDialog->isOpen());
    EXPECT_EQ(console->getLastVisibleLine(), console->getTotalLines() - 1) << "at the newest output";
    // Scrolled back before closing, so the next pass proves that reopening returns to the newest
    // line instead of keeping the old place.
    console->scrollToLine(3);
    way.close();
    EXPECT_FALSE(gConsoleDialog->isOpen());
    // The task must end also when the dialog was closed by key or button, without the task being
    // asked.
    EXPECT_FALSE(gConsoleTask->isActive());
  }
  // A key that is not Escape is not taken.
  gConsoleTask->activate();
  EXPECT_FALSE(gConsoleDialog->keyDown(CKeyEvent(65)));
  EXPECT_TRUE(gConsoleDialog->isOpen());
}

TEST_F(ConsoleDialogTest, EscapeIsLeftToAControlThatTakesIt) {
  // A layout of the test's own with a Cancel button, which answers Escape itself.
  DescriptionText layout(
      "ConsoleDialog:ConsoleDialog(0, 0, 200, 120, \"Console\") { .Style(Style);\n"
      "  Stay:Button(4, 4, 40, 14, \"Stay\") { .Cancel; }\n"
      "  ExpandButton:Button(50, 4, 40, 14); CollapseButton:Button(50, 4, 40, 14);\n"
      "  KeyboardFrame:Frame(0, 20, alBottom); Console:Console(alClient);\n"
      "}\n");
  CForm* own = gUIManager->createForm(*layout.root().childAt(0));
  // Creating the form replaces gConsoleDialog, so the calls below reach this layout and not the
  // program's.
  ASSERT_TRUE(own && own == gConsoleDialog);
  gConsoleDialog->show();
  // The key counts as taken although the dialog stays open: the result says that someone handled
  // it, not that the dialog closed.
  EXPECT_TRUE(gConsoleDialog->keyDown(CKeyEvent(CConsoleDialog::kEscape)));
  EXPECT_TRUE(gConsoleDialog->isOpen()) << "the button took Escape";
  delete own;
}

TEST_F(ConsoleDialogTest, ALayoutWithoutItsPartsLogsEachAndWhatNeedsThemDoesNothing) {
  // Capturing starts before the form is created because the missing parts are reported during
  // creation.
  LogCapture log;
  DescriptionText layout("ConsoleDialog:ConsoleDialog(0, 0, 200, 120, \"Console\") { .Style(Style); }\n");
  CForm* bare = gUIManager->createForm(*layout.root().childAt(0));
  ASSERT_TRUE(bare && bare == gConsoleDialog);
  for (const char* part : {"CollapseButton", "ExpandButton", "Console", "KeyboardFrame"}) {
    std::string line = std::string("ConsoleDialog: no part ") + part + ", left out";
    // Exactly one line for each part, so neither silence nor a repeated report passes.
    EXPECT_EQ(std::count(log.text().begin(), log.text().end(), line), 1) << part;
  }
  gConsoleTask->activate();
  // With neither keyboard nor buttons, Expand leaves both the flag and the layout's height of 120
  // unchanged.
  gConsoleDialog->Expand();
  EXPECT_FALSE(gConsoleDialog->isExpanded());
  EXPECT_EQ(gConsoleDialog->getHeight(), 120);
  // Closing needs none of the missing parts, so Escape still closes the dialog and ends the task.
  EXPECT_TRUE(gConsoleDialog->keyDown(CKeyEvent(CConsoleDialog::kEscape)));
  EXPECT_FALSE(gConsoleTask->isActive());
  delete bare;
}
