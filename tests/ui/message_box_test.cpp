/*
 * Checks the message box from two sides: the answer a modal box gives to taps and keys, and the
 * size and parts a box gets from its text, picture, type and description node. The modal cases
 * line up steps on the driver, where ask() opens a box and noteOpen() looks at it from inside, so
 * answers can be compared only after driver.run(). Boxes that are just measured are built directly
 * and, if opened, made non-modal first.
 */
#include "ui/message_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "core/host/host_system.h"
#include "media/font.h"
#include "media/graphics.h"
#include "support/dialog_fixture.h"
#include "support/log_capture.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/signal.h"
#include "ui/ui_manager.h"

// The modal cases run the program's loop through the UI driver: an act opens the
// box, which runs its own loop; the steps after it run inside that loop, and the
// next act runs once the box has closed and showMessageBox has answered.

namespace {

constexpr const char* kLong =
    "The bridge to the north has fallen into the river and the ferryman wants "
    "three silver coins to carry the party over.";

class MessageBoxTest : public DialogUITest {
 protected:
  CFont* font() const { return gGraphicsRegistry->findFont("Test.Small"); }

  // Where a part of a box built like this shows once it is open and centred.
  CRect partOnScreen(int type, CDrawable* picture, const char* name) {
    auto* box = new CMessageBox("Probe", "Probe", picture, type);
    // A modal box would run its own loop here; a non-modal one hands control back at once, laid
    // out and ready to be measured.
    box->setModal(false);
    box->Open();
    CControl* part = box->findChild(name, nullptr);
    // The rectangle is copied out before the box goes, because the part is a child of the box. A
    // missing part gives an empty rectangle instead of a failure.
    CRect rect = part ? part->getScreenRect() : CRect();
    delete box;
    return rect;
  }
  static CPoint middle(const CRect& rect) { return rect.topLeft() + rect.size().center(); }

  // Opens a box and notes its answer when it returns.
  UIDriver& ask(int type, CDrawable* picture = nullptr, const char* text = "Go on?") {
    // The step runs after ask() has returned, hence the captures by value. Only the pointer to the
    // text is copied, so the text must live until driver.run() is done. Answers are added as the
    // boxes close, in the order of the calls.
    return driver.act("opens a box of type " + std::to_string(type),
                      [=, this] { answers.push_back(showMessageBox("Question", text, picture, type)); });
  }
  // Inside the box's loop: notes whether a box is still running.
  UIDriver& noteOpen() {
    // One running box makes the depth exactly 1; a box that had already closed would leave 0 and
    // note false.
    return driver.act("notes the box", [this] { stillOpen.push_back(gUIManager->getModalDepth() == 1); });
  }

  std::vector<int> answers;
  std::vector<bool> stillOpen;
};

}  // namespace

// ---- answering ----

TEST_F(MessageBoxTest, ABoxWithoutButtonsClosesOnAnyTapEnterOrEscapeAndAnswersNo) {
  ASSERT_NO_FATAL_FAILURE(startWith());
  ask(mbNoButton).tap(120, 160);  // the middle of the screen: on the centred box
  ask(mbNoButton).tap(3, 3);
  ask(mbNoButton).key(host::kKeyEnter);
  ask(mbNoButton).key(host::kKeyEscape);
  ask(mbNoButton).wait(200);
  noteOpen().tap(230, 310);
  EXPECT_TRUE(driver.run());
  EXPECT_EQ(answers, (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(stillOpen, std::vector<bool>{true});
  EXPECT_EQ(gUIManager->getModalDepth(), 0);
}

TEST_F(MessageBoxTest, OnlyYesAnswersYesAndTapsOutsideAButtonBoxDoNothing) {
  ASSERT_NO_FATAL_FAILURE(startWith());
  // The points are worked out beforehand because tap() gets its coordinates while the steps are
  // lined up, before the asked boxes exist.
  CPoint yes = middle(partOnScreen(mbYesNo, sign, "YesButton"));
  CPoint no = middle(partOnScreen(mbYesNo, sign, "NoButton"));
  CPoint close = middle(partOnScreen(mbClose, nullptr, "CloseButton"));
  ask(mbYesNo, sign).tap(3, 3);
  noteOpen().tap(yes.x, yes.y);
  ask(mbYesNo, sign).tap(no.x, no.y);
  ask(mbYesNo, sign).key(host::kKeyEnter);   // Yes is the default button
  ask(mbYesNo, sign).key(host::kKeyEscape);  // No the cancel button
  ask(mbClose).tap(3, 3);
  noteOpen().tap(close.x, close.y);
  ask(mbClose).key(host::kKeyEnter);
  EXPECT_TRUE(driver.run());
  // In order: Yes tapped 1, No tapped 0, Enter 1, Escape 0, then 0 for the Close box, tapped or
  // closed by Enter.
  EXPECT_EQ(answers, (std::vector<int>{1, 0, 1, 0, 0, 0}));
  EXPECT_EQ(stillOpen, (std::vector<bool>{true, true}));
}

TEST_F(MessageBoxTest, TheBoxAndItsPictureMatchTheStoredPictures) {
  ASSERT_NO_FATAL_FAILURE(startWith());
  openDesk();
  const CRect screen(CPoint(), CSize(240, 320));
  ask(mbYesNo, sign, "Leave the tavern without paying?").picture("message_yes_no", screen).key(host::kKeyEscape);
  ask(mbClose, nullptr, kLong).picture("message_close", screen).key(host::kKeyEnter);
  EXPECT_TRUE(driver.run());
  EXPECT_EQ(answers, (std::vector<int>{0, 0}));
}

// ---- building and size ----

TEST_F(MessageBoxTest, TheSizeFollowsTheTextAndPictureBetweenMinSizeAndMaxSize) {
  ASSERT_NO_FATAL_FAILURE(startWith());
  CFont* small = font();
  ASSERT_NE(small, nullptr);
  std::string endless;
  for (int i = 0; i < 200; ++i) endless += "word ";
  const char* kEndless = endless.c_str();
  struct Case {
    const char* what;
    const char* text;
    bool picture;
    int type;
  } cases[] = {
      {"a short line", "A locked door.", false, mbClose},
      {"a short line and a picture", "A locked door.", true, mbYesNo},
      {"less than the least", "Hm", false, mbNoButton},
      {"a long text", kLong, true, mbYesNo},
      {"an endless text", kEndless, false, mbClose},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMessageBox box("Size", c.text, c.picture ? sign : nullptr, c.type);
    box.setModal(false);
    box.Open();
    auto* message = dynamic_cast<CLabel*>(box.findChild("Message", nullptr));
    ASSERT_NE(message, nullptr);
    int image = c.picture ? 12 : 0;
    int buttons = c.type == mbNoButton ? 0 : 16;
    // Unclamped, the message gets width - 4 - image, which is the text's width plus 4, so one line
    // fits. Clamped to 160 beside a picture it gets 160 - 4 - 12 = 144, and a longer text wraps.
    int width = std::clamp(8 + image + small->textWidth(c.text), 60, 160);
    EXPECT_EQ(box.getWidth(), width);
    // The message fills what the borders and the image frame leave; a missing
    // picture leaves no room for the frame.
    EXPECT_EQ(message->getOrigin().x, 2 + image);
    EXPECT_EQ(message->getWidth(), width - 4 - image);
    // The taller of text and picture sets the height. With a text lower than the 12 of the
    // picture, a Yes/No box comes to 20 + 12 + 16 = 48.
    int content = std::max(int(small->wrappedTextHeight(c.text, message->getWidth())), image);
    EXPECT_EQ(box.getHeight(), std::clamp(20 + content + buttons, 40, 120));
    EXPECT_STREQ(message->getCaption(), c.text);
    EXPECT_STREQ(box.getTitleBar()->getCaption(), "Size");
    auto* picture = dynamic_cast<CImage*>(box.findChild("Image", nullptr));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getPicture(), c.picture ? sign : nullptr);
    EXPECT_EQ(box.findChild("ButtonsFrame", nullptr)->isShowing(false), buttons > 0);
    EXPECT_EQ(box.findChild("YesButton", nullptr)->isShowing(false), c.type == mbYesNo);
    EXPECT_EQ(box.findChild("NoButton", nullptr)->isShowing(false), c.type == mbYesNo);
    EXPECT_EQ(box.findChild("CloseButton", nullptr)->isShowing(false), c.type == mbClose);
  }
  // The long text wraps at the widest box; the endless one is cut at the highest.
  CMessageBox tall("Size", kEndless, nullptr, mbClose);
  // 156 is the widest box less its borders, 160 - 4. The box is not opened here: its extent is
  // settled by the constructor.
  EXPECT_GT(small->wrappedTextHeight(kEndless, 156), 120);
  EXPECT_EQ(tall.getExtent(), CSize(160, 120));
}

namespace {

struct Bounds {
  const char* sizes;
  bool widthBound, heightBound;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Bounds. Without it a case would be printed as raw bytes, pointer included.
void PrintTo(const Bounds& bounds, std::ostream* out) { *out << '"' << bounds.sizes << '"'; }

class MessageBoxBoundsTest : public MessageBoxTest, public ::testing::WithParamInterface<Bounds> {};

}  // namespace

TEST_P(MessageBoxBoundsTest, AMaxSizeMissingOrZeroOnAnAxisSetsNoUpperBoundThere) {
  const Bounds& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(startWith(dialogs::messageBox(c.sizes)));
  CFont* small = font();
  CMessageBox box("Unbounded", kLong, nullptr, mbClose);
  int natural = 8 + small->textWidth(kLong);
  EXPECT_EQ(box.getWidth(), c.widthBound ? 100 : natural);
  // The wrap is taken at the width the box really got: 96 for the message when the width is bound
  // to 100, room for the whole line when it is not.
  int wrapped = 20 + small->wrappedTextHeight(kLong, int16_t(box.getWidth() - 4)) + 16;
  EXPECT_EQ(box.getHeight(), c.heightBound ? 30 : wrapped);
}

INSTANTIATE_TEST_SUITE_P(MaxSize, MessageBoxBoundsTest,
                         ::testing::Values(Bounds{"", false, false}, Bounds{".MaxSize(0, 30);", false, true},
                                           Bounds{".MaxSize(100, 0);", true, false}));

TEST_F(MessageBoxTest, ABoxFromANodeWithoutMaxSizeCanBeSeenAndAnswered) {
  ASSERT_NO_FATAL_FAILURE(startWith(dialogs::messageBox("")));
  CRect close = partOnScreen(mbClose, nullptr, "CloseButton");
  ASSERT_FALSE(close.isEmpty());
  CPoint at = middle(close);
  ask(mbClose);
  noteOpen().tap(at.x, at.y);
  EXPECT_TRUE(driver.run());
  EXPECT_EQ(answers, std::vector<int>{0});
  EXPECT_EQ(stillOpen, std::vector<bool>{true});
}

TEST_F(MessageBoxTest, MissingPartsAreLoggedOnceEachAndLeftOut) {
  ASSERT_NO_FATAL_FAILURE(
      startWith("MessageBox { .Style(Dialogs); .Extent(8, 20); Message:Label { .Align(alClient); } }"));
  // Capturing starts before the box is built, as the constructor is what logs the missing parts.
  LogCapture log;
  auto* box = new CMessageBox("Parts", "Only a message", sign, mbYesNo);
  std::vector<std::string> expected;
  for (const char* name : {"ImageFrame", "Image", "ButtonsFrame", "YesButton", "NoButton", "CloseButton"})
    expected.push_back(std::string("MessageBox: no part ") + name + ", left out");
  EXPECT_EQ(log.text(), expected);
  // A picture was passed, but without an image frame it takes no room, so the 12 pixels are not
  // added.
  EXPECT_EQ(box->getWidth(), 8 + font()->textWidth("Only a message"));
  box->setModal(false);
  box->Open();
  box->Accept();
  EXPECT_EQ(box->getAnswer(), 1);
  EXPECT_FALSE(box->isOpen());
  // Opening and accepting the box add nothing to the log: it still holds just the six lines from
  // construction.
  EXPECT_EQ(log.lines(), 6);
  delete box;
}
