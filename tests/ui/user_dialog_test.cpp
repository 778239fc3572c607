/*
 * Exercises the option dialog from its answer hook to its pen handling, its size and the building
 * of its entries. Most cases prepare the looks with startWith, measure where an entry will stand
 * with a throwaway probe, and queue acts and pen steps on the driver. Nothing queued happens until
 * driver.run(), so answers and notes gather in the fixture's vectors and are compared only after
 * it. The hook cases need no UI and call showUserDialog directly.
 */
#include "ui/user_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/host/host_system.h"
#include "core/strings.h"
#include "core/system_event.h"
#include "media/font.h"
#include "media/graphics.h"
#include "support/log_capture.h"
#include "support/option_dialog_fixture.h"
#include "ui/bevel.h"
#include "ui/label.h"
#include "ui/ui_manager.h"

// The modal cases run the program's loop through the UI driver: an act opens the
// dialog, which runs its own loop; the steps after it run inside that loop, and
// the next act runs once the dialog has closed and showUserDialog has answered.

namespace {

struct Asked {
  std::string caption, text, options;
  uint8_t answer = 0;
};

// Stands in for the dialog: notes what was asked in the Asked behind data and returns the answer
// prepared there. It relies on being registered together with an Asked pointer, since the cast is
// unchecked.
uint8_t answer(const char* caption, const char* text, const CStringArray& options, void* data) {
  auto* asked = static_cast<Asked*>(data);
  asked->caption = caption;
  asked->text = text;
  asked->options.clear();
  // The bar goes before every option but the first, so Enter and Stay become Enter|Stay and one
  // comparison covers count, order and texts.
  for (int i = 0; i < options.getCount(); ++i) asked->options += std::string(i ? "|" : "") + options.textAt(i);
  return asked->answer;
}

CStringArray list(std::initializer_list<const char*> texts) {
  CStringArray made;
  for (const char* text : texts) made.appendText(text);
  return made;
}

CPoint middle(const CRect& rect) { return rect.topLeft() + rect.size().center(); }

class UserDialogTest : public OptionDialogUITest {
 protected:
  CFont* font() const { return gGraphicsRegistry->findFont("Test.Small"); }

  // Where option `index` of a dialog with these options shows once it is open.
  CRect optionOnScreen(const CStringArray& options, int index) {
    // The probe's caption and text differ from those that ask() shows, so the result is a place to
    // aim at rather than the exact rectangle of the later dialog.
    CUserDialog probe("Probe", "Probe", options);
    // Non-modal, so Open() comes back here without waiting for a choice and the entry can be
    // measured. The rectangle is returned by value and outlives the probe.
    probe.setModal(false);
    probe.Open();
    return probe.getOptions().at(index)->getScreenRect();
  }

  // Asks and notes the answer when the dialog returns.
  UIDriver& ask(const CStringArray& options) {
    // The list is captured by value because the act runs later, inside driver.run(), when a
    // temporary passed by the caller is long gone.
    return driver.act("asks", [this, options] { answers.push_back(showUserDialog("Question", "Which?", options)); });
  }
  UIDriver& ask(const char* options) {
    // Only the pointer is captured here, so the text must live until driver.run() has finished;
    // string literals do.
    return driver.act("asks", [this, options] { answers.push_back(showUserDialog("Question", "Which?", options)); });
  }
  // Inside the dialog's loop: notes whether a dialog still runs.
  UIDriver& noteOpen() {
    // A depth of 1 means the asked dialog alone is running; 0 would mean it has closed, 2 that
    // another modal form lies over it.
    return driver.act("notes the dialog", [this] { stillOpen.push_back(gUIManager->getModalDepth() == 1); });
  }
  // Null when no modal form runs. Acts test for that, so a dialog that closed too early shows up
  // as a failed expectation instead of a crash.
  static CForm* running() { return gUIManager->getModalDepth() ? gUIManager->getModalTop() : nullptr; }

  // One entry per returned dialog, in the order asked; a dialog closed without a choice adds 255.
  std::vector<int> answers;
  std::vector<bool> stillOpen;
};

// Counts what the dialog pauses, noting each time whether a dialog was running.
class CountingPause : public CPauseHook {
 public:
  // The wording depends on the modal depth at the moment of the call: a plain "pause" proves it
  // came before the dialog was up, a plain "release" that the dialog was already down.
  void pause() override { calls.push_back(gUIManager->getModalDepth() ? "pause while shown" : "pause"); }
  void release() override { calls.push_back(gUIManager->getModalDepth() ? "release while shown" : "release"); }
  std::vector<std::string> calls;
};

}  // namespace

// ---- the hook ----

TEST(UserDialog, AnswersFromTheHookAndNoneWithout) {
  // Must run before a hook is set, as this checks the answer given without one.
  EXPECT_EQ(showUserDialog("Area Change", "Do you wish to enter Ford?", "Enter\nStay"), kNoUserOption);

  Asked asked;
  asked.answer = 1;
  // The hook stays set beyond this call and holds the address of a local, so it has to be taken
  // off before the test ends.
  setUserDialogHook(answer, &asked);
  EXPECT_EQ(showUserDialog("Area Change", "Do you wish to enter Ford?", "Enter\nStay"), 1);
  EXPECT_EQ(asked.caption, "Area Change");
  EXPECT_EQ(asked.text, "Do you wish to enter Ford?");
  EXPECT_EQ(asked.options, "Enter|Stay") << "one option per line";

  CStringArray list;
  list.appendText("OK");
  // Zero is a real choice, the first option, and must not be confused with no option.
  asked.answer = 0;
  EXPECT_EQ(showUserDialog("Sign", "Inn ahead", list), 0);
  EXPECT_EQ(asked.options, "OK");
  setUserDialogHook(nullptr, nullptr);
  EXPECT_EQ(showUserDialog("Sign", "Inn ahead", list), kNoUserOption);
}

// ---- choosing ----

TEST_F(UserDialogTest, ATabIsASeparatorAndIndexesCountOptionsOnly) {
  ASSERT_NO_FATAL_FAILURE(startWith());
  CStringArray options = list({"A", "\t", "B"});
  {
    CUserDialog dialog("Q", "Which?", options);
    ASSERT_EQ(dialog.getOptions().getCount(), 2);
    auto* frame = dynamic_cast<CFrame*>(dialog.findChild("OptionsFrame", nullptr));
    ASSERT_NE(frame, nullptr);
    // Three children but two options: the separator takes child 1, so B is child 2 of the frame
    // and yet option 1.
    ASSERT_EQ(frame->getChildren().getCount(), 3);
    EXPECT_NE(dynamic_cast<CBevel*>(frame->getChildren().at(1)), nullptr) << "a line between the entries";
    EXPECT_STREQ(dialog.getOptions().at(1)->getCaption(), "B");
  }
  CPoint a = middle(optionOnScreen(options, 0));
  CPoint b = middle(optionOnScreen(options, 1));
  // If both entries lay at one height, the taps below could not tell them apart.
  ASSERT_LT(a.y, b.y);
  // Both points were measured with the separator in place and are used again for the plain text
  // without it, where they must still fall on the same entries.
  ask(options).tap(b.x, b.y);
  ask("A\nB").tap(b.x, b.y);  // the World's form: one text, one option per line
  ask("A\nB").tap(a.x, a.y);
  EXPECT_TRUE(driver.run());
  EXPECT_EQ(answers, (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(gUIManager->getModalDepth(), 0);
}

TEST_F(UserDialogTest, AnEntryIsChosenOnlyWhenThePenComesUpOnIt) {
  ASSERT_NO_FATAL_FAILURE(startWith());
  CStringArray options = list({"Enter", "Stay"});
  CRect stay = optionOnScreen(options, 1);
  CPoint on = middle(stay);
  CPoint off(on.x, int16_t(stay.bottom() + 40));  // below the dialog
  // The first stroke starts on Stay and lifts outside, the second leaves and returns before
  // lifting. Only the second may end the dialog, so a single answer, 1, is expected.
  ask(options).drag({{on.x, on.y, 0}, {off.x, off.y, 100}});
  noteOpen().drag({{on.x, on.y, 0}, {off.x, off.y, 100}, {on.x, on.y, 200}});
  EXPECT_TRUE(driver.run());
  EXPECT_EQ(stillOpen, std::vector<bool>{true}) << "sliding off and lifting chose nothing";
  EXPECT_EQ(answers, std::vector<int>{1}) << "sliding back chose it";
}

TEST_F(UserDialogTest, ATapOutsideClosesOnlyADialogThatCannotBeAnswered) {
  ASSERT_NO_FATAL_FAILURE(startWith());
  // Without options the tap outside ends the dialog with 255. The next dialog also ends with 255,
  // but only through Close(), and the two notes show that it outlived both the tap and Escape.
  ask(CStringArray()).tap(3, 3);
  ask("Enter\nStay").tap(3, 3);
  noteOpen().key(host::kKeyEscape);  // nothing answers Escape either
  noteOpen().act("closes it", [] {
    if (CForm* dialog = running()) dialog->Close();
  });
  EXPECT_TRUE(driver.run());
  EXPECT_EQ(answers, (std::vector<int>{255, 255}));
  EXPECT_EQ(stillOpen, (std::vector<bool>{true, true}));
}

TEST_F(UserDialogTest, EntriesWithoutALookCannotBeTappedSoATapOutsideClosesWithALogLine) {
  // This look gives entries no size, so they exist as options but offer no spot to tap. If a tap
  // outside were ignored as usual, the dialog could not be left.
  ASSERT_NO_FATAL_FAILURE(startWith(option_dialogs::userDialog(".Style(Bare); .MaxSize(160, 120);")));
  LogCapture log;
  {
    CUserDialog dialog("Q", "Which?", list({"Enter", "Stay"}));
    EXPECT_EQ(dialog.getOptions().at(0)->getPreferredExtent(), CSize());
    EXPECT_EQ(dialog.getOptions().at(0)->getHeight(), 0);
  }
  // Building such a dialog logs nothing; the line is written only when one is closed this way.
  EXPECT_EQ(log.lines(), 0);
  ask("Enter\nStay").tap(3, 3);
  EXPECT_TRUE(driver.run());
  EXPECT_EQ(answers, std::vector<int>{255});
  EXPECT_EQ(log.text(),
            std::vector<std::string>{"UserDialog: no option can be tapped (no UserOption look), closed without a choice"});
}

TEST_F(UserDialogTest, RunningClosesThePopupsAndPausesOnceAroundTheDialog) {
  ASSERT_NO_FATAL_FAILURE(startWith());
  CountingPause counting;
  gUIManager->setPauseHook(&counting);
  auto* balloon = new CForm(flPopup, 0, 0, 20, 20);
  balloon->Open();
  ASSERT_TRUE(balloon->isOpen());
  CPoint ok = middle(optionOnScreen(list({"OK"}), 0));
  ask("OK");
  std::vector<std::string> whileShown;
  // Capturing by reference works because driver.run() is called within this test, while the locals
  // still exist.
  driver.act("notes the balloon and the pause", [&] {
    stillOpen.push_back(balloon->isOpen());
    // Copied while the dialog is up, so a release that came too early would appear in the copy.
    whileShown = counting.calls;
  });
  driver.tap(ok.x, ok.y);
  EXPECT_TRUE(driver.run());
  EXPECT_EQ(answers, std::vector<int>{0});
  EXPECT_EQ(stillOpen, std::vector<bool>{false}) << "the popup closed";
  EXPECT_EQ(whileShown, std::vector<std::string>{"pause"});
  EXPECT_EQ(counting.calls, (std::vector<std::string>{"pause", "release"}));
  // The hook points to a local and must be removed before that local is destroyed.
  gUIManager->setPauseHook(nullptr);
}

TEST_F(UserDialogTest, APressedEntryIsFilledAndOutlinedBetweenItsNeighbours) {
  ASSERT_NO_FATAL_FAILURE(startWith());
  CStringArray options = list({"Pay", "\t", "Swim"});
  CRect area;
  {
    CUserDialog probe("Ferry", "Three coins.", options);
    probe.setModal(false);
    probe.Open();
    area = probe.getFormScreenRect();
  }
  CPoint swim = middle(optionOnScreen(options, 1));
  driver.act("asks", [this, options] { answers.push_back(showUserDialog("Ferry", "Three coins.", options)); });
  driver.act("presses Swim", [&] {
    // Calls penDown on the entry directly, with no lift following, so it stays pressed while the
    // picture step runs. The tap afterwards makes the choice and ends the dialog.
    if (auto* dialog = dynamic_cast<CUserDialog*>(running())) dialog->getOptions().at(1)->penDown(CPenEvent(swim));
  });
  driver.picture("user_dialog_pressed", area).tap(swim.x, swim.y);
  EXPECT_TRUE(driver.run());
  EXPECT_EQ(answers, std::vector<int>{1});
}

// ---- size ----

TEST_F(UserDialogTest, TheTextWrapsAtTheDialogsWidthAndGrowsItUpToMaxSize) {
  ASSERT_NO_FATAL_FAILURE(startWith());
  CFont* small = font();
  ASSERT_NE(small, nullptr);
  std::string endless;
  for (int i = 0; i < 200; ++i) endless += "word ";
  const char* kLong =
      "The ferryman wants three silver coins to carry the party over the river, and more at night.";
  struct Case {
    const char* what;
    const char* text;
    std::vector<const char*> options;
  } cases[] = {
      {"less than the least", "Hm", {}},
      {"a short text and options", "Go on?", {"Yes", "A much longer option"}},
      {"a long text", kLong, {"Pay", "Swim"}},
      {"an endless text", endless.c_str(), {"OK"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CStringArray options;
    for (const char* option : c.options) options.appendText(option);
    CUserDialog dialog("Ferry", c.text, options);
    auto* text = dynamic_cast<CLabel*>(dialog.findChild("Text", nullptr));
    auto* caption = dynamic_cast<CLabel*>(dialog.findChild("Caption", nullptr));
    ASSERT_NE(text, nullptr);
    ASSERT_NE(caption, nullptr);
    EXPECT_STREQ(caption->getCaption(), "Ferry");
    EXPECT_STREQ(text->getCaption(), c.text);
    int widest = std::max(small->textWidth("Ferry"), small->textWidth(c.text));
    // An entry needs 6 more than its text, so a long option can set the dialog's width even when
    // caption and text are short.
    for (const char* option : c.options) widest = std::max(widest, small->textWidth(option) + 6);
    // The widest part plus 8, held between 60 and 160: a widest part of 20 gives 60, one of 100
    // gives 108, one of 400 gives 160.
    EXPECT_EQ(dialog.getWidth(), std::clamp(widest + 8, 60, 160));
    EXPECT_EQ(text->getWidth(), dialog.getWidth() - 4);
    int entries = int(c.options.size()) * (small->textHeight("A") + 4);
    // The text's height depends on the width it wraps at, so the width has to be settled before
    // the height. Each entry adds one line of text plus 4.
    int content = small->textHeight("Ferry") + small->wrappedTextHeight(c.text, text->getWidth()) + entries;
    // Content of 90 gives 96, content of 10 is raised to 30 and content of 300 is cut to 120.
    EXPECT_EQ(dialog.getHeight(), std::clamp(content + 6, 30, 120));
    // The label keeps the full height of its wrapped text even where the dialog itself stops at
    // 120.
    EXPECT_EQ(text->getHeight(), small->wrappedTextHeight(c.text, text->getWidth())) << "the label fits its text";
  }
}

TEST_F(UserDialogTest, WithoutMaxSizeTheDialogHasNoUpperBoundAndCanBeAnswered) {
  ASSERT_NO_FATAL_FAILURE(startWith(option_dialogs::userDialog(".Style(Options);")));
  CFont* small = font();
  CStringArray options = list({"Leave", "Stay"});
  {
    CUserDialog dialog("Ford", "Do you wish to enter Ford?", options);
    // The same sum as with a limit, text plus 8, but nothing cuts it off at the top.
    EXPECT_EQ(dialog.getWidth(), small->textWidth("Do you wish to enter Ford?") + 8);
    EXPECT_GT(dialog.getHeight(), 2 * (small->textHeight("A") + 4));
  }
  CPoint stay = middle(optionOnScreen(options, 1));
  ask(options).tap(stay.x, stay.y);
  EXPECT_TRUE(driver.run());
  EXPECT_EQ(answers, std::vector<int>{1});
}

// ---- building ----

TEST_F(UserDialogTest, OptionsPastThe255thAreRefusedWithOneLogLine) {
  ASSERT_NO_FATAL_FAILURE(startWith());
  LogCapture log;
  CStringArray many;
  // Each caption is its own index, so the last one kept must read 254. The 45 options from 255 on
  // are refused.
  for (int i = 0; i < 300; ++i) many.appendText(std::to_string(i).c_str());
  CUserDialog dialog("Many", "Pick one", many);
  EXPECT_EQ(dialog.getOptions().getCount(), 255);
  EXPECT_STREQ(dialog.getOptions().at(254)->getCaption(), "254");
  // A further refusal adds no second log line, as the comparison below shows.
  EXPECT_EQ(dialog.addOption("more"), kNoUserOption);
  EXPECT_EQ(log.text(), std::vector<std::string>{"UserDialog: more than 255 options, the rest left out"});

  CUserDialog few("Few", "Pick one", CStringArray());
  // Only the list given to the constructor treats a tab as a separator; addOption takes it as an
  // ordinary entry and gives it an index.
  EXPECT_EQ(few.addOption("\t"), 0) << "a tab is an option text here";
  EXPECT_EQ(few.addOption("Second"), 1);
  EXPECT_EQ(few.getOptions().getCount(), 2);
}

TEST_F(UserDialogTest, MissingPartsAreLoggedOnceEachAndLeftOut) {
  // This look holds a Text part but neither Caption nor OptionsFrame, so entries have nowhere to
  // go: two options and a separator yield one log line, not three.
  ASSERT_NO_FATAL_FAILURE(startWith("UserDialog { .Style(Options); .MaxSize(100, 100); Text:Label { .Align(alTop); } }"));
  LogCapture log;
  CUserDialog dialog("Q", "Only a text", list({"A", "\t", "B"}));
  EXPECT_EQ(log.text(), (std::vector<std::string>{"UserDialog: no part Caption, left out",
                                                  "UserDialog: no part OptionsFrame, left out"}));
  EXPECT_EQ(dialog.getOptions().getCount(), 0);
  EXPECT_EQ(dialog.addOption("C"), kNoUserOption);
  EXPECT_EQ(dialog.getWidth(), font()->textWidth("Only a text"));
}

TEST_F(UserDialogTest, TheDialogOpensCentredAndIsDraggedByItsBody) {
  ASSERT_NO_FATAL_FAILURE(startWith());
  CStringArray options = list({"OK"});
  CRect ok = optionOnScreen(options, 0);
  CPoint at = middle(ok);
  CPoint topLeft;
  CSize size;
  ask(options);
  driver.act("notes the place", [&] {
    // The comma keeps both assignments under the if, so neither touches a null dialog.
    if (CForm* dialog = running()) topLeft = dialog->getTopLeft(), size = dialog->getExtent();
  });
  // The text above the entries takes no pen: pressing there drags the dialog 10 right.
  driver.drag({{at.x, ok.top() - 2, 0}, {at.x + 10, ok.top() - 2, 100}});
  driver.act("notes the new place", [&] {
    CForm* dialog = running();
    stillOpen.push_back(dialog && dialog->getTopLeft() == CPoint(int16_t(topLeft.x + 10), topLeft.y));
  });
  // The entry moved along with the dialog, so the tap goes 10 to the right of where the probe
  // measured it.
  driver.tap(at.x + 10, at.y);
  EXPECT_TRUE(driver.run());
  // Centred on a screen of 240 by 320: a dialog of 100 by 60 would open at 70, 130. The place was
  // noted before the drag.
  EXPECT_EQ(topLeft, CPoint(int16_t((240 - size.width) / 2), int16_t((320 - size.height) / 2)));
  EXPECT_EQ(stillOpen, std::vector<bool>{true});
  EXPECT_EQ(answers, std::vector<int>{0});
}
