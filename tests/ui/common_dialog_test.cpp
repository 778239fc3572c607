/*
 * Builds dialogs from description text, drives them with scripted taps and keys, and checks how
 * they closed. A test first builds its dialogs and measures button positions, then lines up acts
 * on the driver through open() and noteOpen(), and driver.run() plays them. The acts append to
 * accepted and stillOpen, so expectations on those two lists stand after the run. The building
 * test needs no input and reads the finished dialog and the log directly.
 */
#include "ui/common_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/host/host_system.h"
#include "support/log_capture.h"
#include "support/option_dialog_fixture.h"
#include "ui/button.h"
#include "ui/control_class.h"
#include "ui/ui_manager.h"

// The modal cases run the program's loop through the UI driver: an act opens the
// dialog, the steps after it run inside its loop, and the next act runs once it
// has closed.

namespace {

CPoint middle(const CRect& rect) { return rect.topLeft() + rect.size().center(); }

class CommonDialogTest : public OptionDialogUITest {
 protected:
  // Built as a form class builds it: constructed from the node, then loaded from it.
  CCommonDialog* build(const std::string& description) {
    // The cast gives null both when nothing was created and when the form is of another class, so
    // callers assert the result before using it.
    CForm* form = CFormClassOf<CCommonDialog>("Common").create(node(description));
    return dynamic_cast<CCommonDialog*>(form);
  }
  // Where a button of the dialog shows once it is open.
  static CPoint buttonOnScreen(CCommonDialog* dialog, CButton* button) {
    // Without the modal flag Open() returns at once instead of running the loop, so the rectangle
    // can be read while the dialog is open. The flag is set again because the acts that follow
    // rely on the loop.
    dialog->setModal(false);
    dialog->Open();
    CPoint at = middle(button->getScreenRect());
    dialog->Close();
    dialog->setModal(true);
    return at;
  }
  // Opens the dialog and notes, once its run returned, whether it was accepted.
  UIDriver& open(CCommonDialog* dialog) {
    // The push comes after Open() has returned, which gives one entry per opening, in order. The
    // lambda keeps the bare pointer, so the dialog has to live until the driver has run.
    return driver.act("opens the dialog", [this, dialog] {
      dialog->Open();
      accepted.push_back(dialog->isAccepted());
    });
  }
  UIDriver& noteOpen(CCommonDialog* dialog) {
    return driver.act("notes the dialog", [this, dialog] { stillOpen.push_back(dialog->isOpen()); });
  }

  std::vector<bool> accepted;
  std::vector<bool> stillOpen;
};

}  // namespace

// ---- notes ----

TEST_F(CommonDialogTest, ANoteClosesOnAnyTapEnterOrEscapeNotAccepted) {
  // A fatal failure inside a helper ends just the helper; this wrapper ends the test too.
  ASSERT_NO_FATAL_FAILURE(startWith());
  // Hidden by "NoBottom", or a template without a bottom frame at all.
  for (const char* description : {"Note(100, 60, \"Note\") { .NoBottom; }",
                                  "Note(100, 60, \"Note\") { .Template(BareDialog); }"}) {
    SCOPED_TRACE(description);
    LogCapture log;
    CCommonDialog* note = build(description);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isModal());
    open(note).tap(120, 160);  // on the centred dialog
    open(note).tap(3, 3);
    open(note).key(host::kKeyEnter);
    open(note).key(host::kKeyEscape);
  }
  EXPECT_TRUE(driver.run());
  // Two descriptions with four openings each make eight entries. Enter counts as not accepted
  // here, unlike in a dialog with an accept button.
  EXPECT_EQ(accepted, std::vector<bool>(8, false));
  EXPECT_EQ(gUIManager->getModalDepth(), 0);
}

// ---- buttons ----

TEST_F(CommonDialogTest, AcceptAnswersEnterUnlessNoAcceptLeavesItToCancel) {
  ASSERT_NO_FATAL_FAILURE(startWith());
  CCommonDialog* ask = build("Ask(100, 60, \"Ask\");");
  CCommonDialog* only = build("Only(100, 60, \"Only\") { .NoAccept; }");
  ASSERT_NE(ask, nullptr);
  ASSERT_NE(only, nullptr);
  EXPECT_FALSE(only->getAcceptButton()->isShowing(false));
  EXPECT_TRUE(only->getCancelButton()->isShowing(false));
  EXPECT_TRUE(only->getCancelButton()->isDefault());
  // A tap takes fixed coordinates, so both spots are measured before the acts are lined up.
  CPoint accept = buttonOnScreen(ask, ask->getAcceptButton());
  CPoint cancel = buttonOnScreen(ask, ask->getCancelButton());
  open(ask).tap(3, 3);
  // The tap at (3, 3) does not close this dialog, so the note is taken while the first opening
  // still runs; the tap on the accept button then ends it.
  noteOpen(ask).tap(accept.x, accept.y);
  open(ask).tap(cancel.x, cancel.y);
  open(ask).key(host::kKeyEnter);
  open(ask).key(host::kKeyEscape);
  open(only).key(host::kKeyEnter);
  EXPECT_TRUE(driver.run());
  EXPECT_EQ(stillOpen, std::vector<bool>{true}) << "a tap outside is swallowed";
  // In order: accept button, cancel button, Enter, Escape, and Enter on the dialog whose default
  // is the cancel button.
  EXPECT_EQ(accepted, (std::vector<bool>{true, false, true, false, false}));
}

TEST_F(CommonDialogTest, AcceptedIsFalseAgainAtTheNextOpening) {
  ASSERT_NO_FATAL_FAILURE(startWith());
  CCommonDialog* ask = build("Ask(100, 60, \"Ask\");");
  ASSERT_NE(ask, nullptr);
  open(ask).key(host::kKeyEnter);
  driver.act("opens it again", [&] {
    // Opened without its loop, the dialog can be asked before any input reaches it; the true left
    // by Enter has to be gone by then.
    ask->setModal(false);
    ask->Open();
    accepted.push_back(ask->isAccepted());
    ask->Close();
  });
  EXPECT_TRUE(driver.run());
  EXPECT_EQ(accepted, (std::vector<bool>{true, false}));
}

// ---- building ----

TEST_F(CommonDialogTest, TheTemplateGivesTheLookAndPartsAndTheNodeItsCaptionsAndButtons) {
  ASSERT_NO_FATAL_FAILURE(startWith());
  LogCapture log;
  CCommonDialog* dialog = build(
      "Pick(120, 60, \"Pick\") { .Accept(\"Take\"); .Cancel(\"Leave\"); .NoCancel;"
      " Buttons { HelpButton:Button(92, 2, 20, 12, \"?\"); } }");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(log.lines(), 0);
  EXPECT_STREQ(dialog->getClassName(), "CommonDialog");
  ASSERT_NE(dialog->getLook(), nullptr);
  EXPECT_STREQ(dialog->getLook()->getName(), "CommonDialog");
  EXPECT_TRUE(dialog->isModal()) << "whatever the template says";
  EXPECT_STREQ(dialog->getAcceptButton()->getCaption(), "Take");
  EXPECT_STREQ(dialog->getCancelButton()->getCaption(), "Leave");
  // ".NoCancel" hides the button, yet its caption was still loaded.
  EXPECT_FALSE(dialog->getCancelButton()->isShowing(false));
  CControl* help = dialog->findChild("HelpButton", nullptr);
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->getParent(), dialog->getButtonsFrame());

  CCommonDialog* bare = build("Bare(80, 40, \"Bare\") { .Template(Nowhere); }");
  ASSERT_NE(bare, nullptr);
  // The log was empty after the first dialog, so these four lines all come from this build. The
  // dialog is made even so, without the parts.
  EXPECT_EQ(log.text(), (std::vector<std::string>{
                            "Nowhere: no part BottomFrame, left out", "Nowhere: no part ButtonsFrame, left out",
                            "Nowhere: no part AcceptButton, left out", "Nowhere: no part CancelButton, left out"}));
  EXPECT_STREQ(bare->getClassName(), "Dialog") << "a missing template has no class to give";
}
