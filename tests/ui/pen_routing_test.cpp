// Pen and key routing through the UI manager: the gestures on the virtual clock,
// the walk of the forms from the top, and forms that delete themselves or others
// while input reaches them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/host/host_system.h"
#include "core/system_event.h"
#include "support/description_text.h"
#include "support/look_fixture.h"
#include "support/pen_input.h"
#include "support/ui_fixture.h"
#include "ui/button.h"
#include "ui/form.h"
#include "ui/hint_window.h"
#include "ui/look_registry.h"
#include "ui/signal.h"
#include "ui/ui_manager.h"

namespace {

// What the forms heard, in order: "T name what" on the driver's clock, "name what"
// without one; the name is left out when the form has none.
struct Trace {
  // While this is empty, lines carry no time. A clock set here captures the fixture and reads its
  // driver, so it has to be emptied before forms are destroyed along with the program, because
  // each destructor still writes a line.
  std::function<uint32_t()> clock;
  std::vector<std::string> lines;
  void note(const std::string& who, const std::string& what) {
    std::string line = clock ? std::to_string(clock()) + " " : "";
    lines.push_back(line + (who.empty() ? what : who + " " + what));
  }
};

// Characters above the space and below 127 are written as themselves, the rest as decimal numbers:
// 'A' gives "A", Escape gives "27" and a space gives "32".
std::string keyText(int32_t key) {
  return key > 0x20 && key < 0x7F ? std::string(1, char(key)) : std::to_string(key);
}

// A form that notes every input operation, passes it on to the form's own, and
// runs what a test gives at some of them.
class CTraceForm : public CForm {
 public:
  // The trace is held by reference and has to outlive the form, whose destructor writes to it as
  // well.
  CTraceForm(Trace& trace, const char* name, FormLayer layer, const CRect& rect)
      : CForm(layer, rect.left(), rect.top(), rect.width(), rect.height()), mTrace(trace), mName(name) {
    setName(name);
  }
  // The line is "name ~", or a bare "~" for a form without a name, so a test can see where in the
  // input a deletion fell.
  ~CTraceForm() override { note("~"); }

  bool penDown(const CPenEvent& event) override {
    note("penDown");
    // The form's own handling comes first and its answer is kept in a local, since no member may
    // be read once the callback has deleted the form.
    bool taken = CForm::penDown(event);
    // Last, and from a copy: it may delete the form.
    if (auto then = onPenDown) then(this);
    return taken;
  }
  // The comma operator writes the line before the form's own operation runs, so whatever that
  // operation sets off, such as a control's line, is listed after it.
  bool penUp(const CPenEvent& event) override { return note("penUp"), CForm::penUp(event); }
  bool penMove(const CPenEvent& event) override { return note("penMove"), CForm::penMove(event); }
  bool tap(const CPoint& point) override {
    note("tap");
    // Unlike the two callbacks that receive the form, this one is called in place and the form's
    // own tap follows it, so it must not delete the form.
    if (onTap) onTap();
    return CForm::tap(point);
  }
  bool doubleTap(const CPenEvent& event) override { return note("doubleTap"), CForm::doubleTap(event); }
  bool hold(const CPoint& point) override { return note("hold"), CForm::hold(point); }
  bool dragStart(const CPenEvent& event) override { return note("dragStart"), CForm::dragStart(event); }
  void penCancel() override {
    note("penCancel");
    CForm::penCancel();
  }
  bool penDownOutside(const CPenEvent& event) override {
    note("penDownOutside");
    // A callback given here replaces the form's own reaction, including the closing of a popup.
    // Its answer goes to the manager's walk: with false the walk goes on to the forms below.
    if (auto then = onOutside) return then(this);  // a copy: it may delete the form
    return CForm::penDownOutside(event);
  }
  // The form's own key handling is left out on purpose: the answer depends on `takes` alone, so a
  // test decides exactly which key is refused and passed on.
  bool keyDown(const CKeyEvent& event) override {
    note("keyDown " + keyText(event.key()));
    return event.key() == takes;
  }
  bool keyUp(const CKeyEvent& event) override {
    note("keyUp " + keyText(event.key()));
    return event.key() == takes;
  }
  bool charInput(const CCharEvent& event) override {
    note("char " + keyText(event.character()));
    return event.character() == takes;
  }

  // The default of -1 equals none of the keys or characters sent here, so a form refuses them all
  // until a test sets this.
  int32_t takes = -1;  // the one key or character the form takes
  std::function<void(CTraceForm*)> onPenDown;
  std::function<void()> onTap;
  std::function<bool(CTraceForm*)> onOutside;

 private:
  void note(const std::string& what) { mTrace.note(mName, what); }
  Trace& mTrace;
  std::string mName;
};

const CRect kScreen(CPoint(0, 0), CSize(240, 320));
const CRect kCorner(CPoint(0, 0), CSize(50, 50));

class PenRoutingTest : public UITest {
 protected:
  // Forms of the trace; the manager owns them.
  CTraceForm* open(const char* name, FormLayer layer, const CRect& rect) {
    auto* form = make(name, layer, rect);
    form->Open();
    return form;
  }
  // Builds the form without opening it, for tests that must first make it modal, give it children,
  // or open it later from a driver step.
  CTraceForm* make(const char* name, FormLayer layer, const CRect& rect) {
    return new CTraceForm(trace, name, layer, rect);
  }
  // Times on the driver's clock.
  void timed() {
    // Call this after start(), since the expected times count from the start of the program.
    trace.clock = [this] { return driver.elapsed(); };
  }
  std::vector<std::string>& lines() { return trace.lines; }
  // The forms go with the program, after the driver's clock.
  void TearDown() override {
    trace.clock = nullptr;
    UITest::TearDown();
  }

  // A member of the fixture, so it is still there when TearDown destroys the forms that refer to
  // it.
  Trace trace;
};

using Lines = std::vector<std::string>;

// One gesture: the steps queue pen input on the driver, and `heard` is the full list of lines
// expected, so an extra operation fails the case just as a missing one does.
struct GestureCase {
  const char* name;
  std::function<void(UIDriver&)> steps;
  Lines heard;
};

}  // namespace

TEST_F(PenRoutingTest, GesturesComeFromThePenTimersOnTheVirtualClock) {
  // The limits show in pairs. Pen downs 200 ms apart merge but 300 ms do not, because the tap is
  // already out at 250. A move of (3, 4) gives 9 + 16 = 25 and is no drag; (1, 5) gives 1 + 25 =
  // 26 and is one. A pen still down at 800 ms gives the hold. The closing penCancel marks the end
  // of the capture, once the pen is up and no tap is pending.
  const GestureCase cases[] = {
      {"pen downs 200 ms and 4 pixels apart: a double tap and no tap",
       [](UIDriver& d) { d.tap(100, 100).wait(200).tap(104, 100).wait(900); },
       {"0 penDown", "0 penUp", "200 penDown", "200 doubleTap", "200 penUp", "200 penCancel"}},
      {"pen downs 300 ms apart: two taps",
       [](UIDriver& d) { d.tap(100, 100).wait(300).tap(100, 100).wait(400); },
       {"0 penDown", "0 penUp", "250 tap", "250 penCancel", "300 penDown", "300 penUp", "550 tap", "550 penCancel"}},
      {"pen downs 200 ms but 6 pixels apart: one tap, 250 ms after the second",
       [](UIDriver& d) { d.tap(100, 100).wait(200).tap(106, 100).wait(400); },
       {"0 penDown", "0 penUp", "200 penDown", "200 penUp", "450 tap", "450 penCancel"}},
      {"the pen held still: the tap, then the hold at 800 ms", [](UIDriver& d) { d.hold(100, 100, 1000); },
       {"0 penDown", "250 tap", "800 hold", "1000 penUp", "1000 penCancel"}},
      {"the pen lifted: the capture ends with the tap and no hold follows",
       [](UIDriver& d) { d.tap(100, 100).wait(1000); }, {"0 penDown", "0 penUp", "250 tap", "250 penCancel"}},
      {"a move of squared distance 25 is no drag",
       [](UIDriver& d) { d.drag({{100, 100, 0}, {103, 104, 50}}).wait(900); },
       {"0 penDown", "50 penMove", "50 penUp", "250 tap", "250 penCancel"}},
      {"26 is a drag, on every such move, and neither tap nor hold follows",
       [](UIDriver& d) { d.drag({{100, 100, 0}, {101, 105, 50}, {120, 120, 900}}).wait(300); },
       {"0 penDown", "50 dragStart", "50 penMove", "900 dragStart", "900 penMove", "900 penUp", "900 penCancel"}},
  };
  // Each case gets a program of its own, so no timer, capture or form is carried from one gesture
  // into the next.
  for (const GestureCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Stopping the previous program destroyed its form, which added a "~" line after the
    // comparison; clearing here drops it.
    lines().clear();
    ASSERT_TRUE(start());
    timed();
    open("", flWindow, kScreen);
    c.steps(driver);
    EXPECT_TRUE(driver.run());
    EXPECT_EQ(lines(), c.heard);
    // Has to come before the stop, because the form notes its own end while the program goes down.
    trace.clock = nullptr;
    program.stop();
  }
}

TEST_F(PenRoutingTest, APenDownOutsideAPopupClosesItAndThenReachesTheFormUnderThePen) {
  ASSERT_TRUE(start());
  timed();
  open("below", flWindow, kScreen);
  // Opened second and on the popup layer, so the walk asks it before "below". With no onOutside
  // given, the form's own reaction closes it.
  CTraceForm* popup = open("popup", flPopup, kCorner);
  driver.tap(100, 100).wait(300);
  EXPECT_TRUE(driver.run());
  // Closing does not delete the popup, so the pointer may still be used here.
  EXPECT_FALSE(popup->isOpen());
  EXPECT_EQ(lines(), (Lines{"0 popup penDownOutside", "0 below penDown", "0 below penUp", "250 below tap",
                            "250 below penCancel"}));
}

TEST_F(PenRoutingTest, AWalkThatReorderedTheFormsStartsAgainFromTheTop) {
  ASSERT_TRUE(start());
  // "back" and "front" both contain the point (50, 50), and "front" starts above "back". The popup
  // at x 200 does not contain it and is asked first.
  CTraceForm* back = open("back", flWindow, kScreen);
  open("front", flWindow, CRect(CPoint(0, 0), CSize(120, 120)));
  CTraceForm* popup = open("popup", flPopup, CRect(CPoint(200, 0), CSize(40, 40)));
  // Closing, the popup hands the activation back to the form it came from.
  popup->onOutside = [back](CTraceForm* self) {
    // Activating "back" lifts it over "front" while the walk is under way. The popup is closed by
    // then, so the second walk does not ask it again and its line appears once.
    self->Close();
    gUIManager->setActiveForm(back);
    return false;
  };
  // Dispatched straight to the manager without the driver, so no time passes and the lines carry
  // none.
  CPenDownEvent down(CPoint(50, 50));
  gUIManager->dispatchPenDown(&down);
  // Without the new walk the pen would reach "front", which lay under it before.
  EXPECT_EQ(lines(), (Lines{"popup penDownOutside", "back penDown"}));
  EXPECT_EQ(gUIManager->getPenTarget(), back);
}

TEST_F(PenRoutingTest, APenDownOutsideAModalDialogReachesNothing) {
  ASSERT_TRUE(start());
  timed();
  open("below", flWindow, kScreen);
  CTraceForm* dialog = make("dialog", flWindow, kCorner);
  // Set before Open, because a modal form runs a loop of its own inside Open and returns from it
  // when closed.
  dialog->setModal(true);
  // This step does not return until the dialog closes. The steps after it are carried out from
  // within the dialog's loop, and waiting for a modal depth of 1 keeps the tap from coming before
  // that loop runs.
  driver.act("runs the dialog", [dialog] { dialog->Open(); })
      .until("the dialog runs", [] { return gUIManager->getModalDepth() == 1; })
      .tap(100, 100)
      .wait(300)
      .act("closes the dialog", [dialog] { dialog->Close(); });
  EXPECT_TRUE(driver.run());
  // One line in all: "below" hears neither the pen down nor the pen up, and no tap follows in the
  // 300 ms. The time is left out of the check, as it depends on when the loop began.
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_NE(lines()[0].find("dialog penDownOutside"), std::string::npos) << lines()[0];
}

TEST_F(PenRoutingTest, APenDownOnADisabledFormCancelsTheCaptureAndReachesNothing) {
  ASSERT_TRUE(start());
  timed();
  open("below", flWindow, kScreen);
  CTraceForm* off = open("off", flOverlay, kCorner);  // stays above the window the pen activates
  // Being disabled does not take the form out of the walk: it still hears the first pen down
  // outside it, and it still covers its corner for the second.
  off->disable();
  // The second pen down comes while the first tap is still to come.
  driver.tap(100, 100).tap(10, 10).wait(900);
  EXPECT_TRUE(driver.run());
  EXPECT_EQ(lines(), (Lines{"0 off penDownOutside", "0 below penDown", "0 below penUp", "0 below penCancel"}));
  EXPECT_EQ(gUIManager->getPenTarget(), nullptr);
}

TEST_F(PenRoutingTest, KeysGoToTheOpenPopupsFirstAndWhatTheyRefuseToTheActiveForm) {
  ASSERT_TRUE(start());
  timed();
  CTraceForm* window = open("window", flWindow, kScreen);
  CTraceForm* menu = open("menu", flPopup, kCorner);
  make("closed", flPopup, kCorner);  // the topmost, never opened: it hears nothing
  // The three keys cover the three outcomes: 'A' is taken by the popup, 'B' is refused by it and
  // taken by the window, and Escape is refused by both.
  menu->takes = 'A';
  window->takes = 'B';
  ASSERT_EQ(gUIManager->getActiveForm(), window);
  driver.key('A').key('B').key(host::kKeyEscape);
  EXPECT_TRUE(driver.run());
  // A key up is not offered from the top again. It goes to the form where the key down ended: the
  // menu for 'A', the window for 'B', and the window for Escape too, although it refused the key.
  // The char line appears just for Escape, whose key down nobody took.
  EXPECT_EQ(lines(), (Lines{"0 menu keyDown A", "0 menu keyUp A",                                          //
                            "0 menu keyDown B", "0 window keyDown B", "0 window keyUp B",                  //
                            "0 menu keyDown 27", "0 window keyDown 27", "0 menu char 27", "0 window char 27",  //
                            "0 window keyUp 27"}));
}

TEST_F(PenRoutingTest, AKeyUpReachesTheFormThatHadTheKeyDownEvenAfterTheActiveFormChanged) {
  ASSERT_TRUE(start());
  timed();
  CTraceForm* first = open("first", flWindow, kScreen);
  CTraceForm* second = make("second", flWindow, kCorner);
  // Taking the key ties its key up to this form, even though "second" is the active one by the
  // time the key is released.
  first->takes = 'X';
  driver.keyDown('X').act("opens another form", [second] { second->Open(); }).keyUp('X');
  EXPECT_TRUE(driver.run());
  EXPECT_EQ(gUIManager->getActiveForm(), second);
  // Two lines mean that "second" heard nothing. The checks search for the text and leave out the
  // times, which depend on the tick that ran the step between.
  ASSERT_EQ(lines().size(), 2u);
  EXPECT_NE(lines()[0].find("first keyDown X"), std::string::npos) << lines()[0];
  EXPECT_NE(lines()[1].find("first keyUp X"), std::string::npos) << lines()[1];
}

TEST_F(PenRoutingTest, FormsDeletedInsidePenDownOutsideLeaveTheWalkWhole) {
  ASSERT_TRUE(start());
  timed();
  open("below", flWindow, kScreen);
  CTraceForm* menu = open("menu", flPopup, CRect(CPoint(200, 0), CSize(40, 40)));
  CTraceForm* top = open("top", flPopup, kCorner);
  // The top form goes and takes the menu below it along, which the walk would
  // have reached next.
  top->onOutside = [menu](CTraceForm* self) {
    // The menu goes first, so its "~" precedes that of the top form. Deleting `self` also destroys
    // the stored callback; penDownOutside runs a copy, which is why the lambda can still return.
    delete menu;
    delete self;
    return false;
  };
  driver.tap(100, 100).wait(300);
  EXPECT_TRUE(driver.run());
  // The menu has no penDownOutside line: it was deleted before its turn, and the walk must not
  // touch it. The pen still reaches "below", with the tap at its usual 250 ms.
  EXPECT_EQ(lines(), (Lines{"0 top penDownOutside", "0 menu ~", "0 top ~", "0 below penDown", "0 below penUp",
                            "250 below tap", "250 below penCancel"}));
}

TEST_F(PenRoutingTest, AFormThatDeletesItselfInsidePenDownOutsideStillLetsThePenReachTheFormBelow) {
  ASSERT_TRUE(start());
  timed();
  open("below", flWindow, kScreen);
  CTraceForm* note = open("note", flOverlay, kCorner);
  // Here the form that goes is the one the walk stands on, with nothing else deleted. Answering
  // false asks the walk to go on without it.
  note->onOutside = [](CTraceForm* self) {
    delete self;
    return false;
  };
  driver.tap(100, 100).wait(300);
  EXPECT_TRUE(driver.run());
  EXPECT_EQ(lines(), (Lines{"0 note penDownOutside", "0 note ~", "0 below penDown", "0 below penUp", "250 below tap",
                            "250 below penCancel"}));
}

TEST_F(PenRoutingTest, AFormThatDeletesItselfInItsSecondPenDownGetsNoDoubleTap) {
  ASSERT_TRUE(start());
  timed();
  CTraceForm* form = open("form", flWindow, kScreen);
  int downs = 0;
  // `downs` is captured by reference, which holds because driver.run() finishes before the test
  // returns. The first pen down leaves the form alone, so the second one, at 100 ms, would
  // otherwise complete a double tap.
  form->onPenDown = [&downs](CTraceForm* self) {
    if (++downs == 2) delete self;
  };
  driver.doubleTap(100, 100).wait(300);
  EXPECT_TRUE(driver.run());
  // Nothing follows the "~": the double tap, the pen up and the pending tap all had the deleted
  // form as their target and are dropped with it.
  EXPECT_EQ(lines(), (Lines{"0 form penDown", "0 form penUp", "100 form penDown", "100 form ~"}));
  EXPECT_EQ(gUIManager->getPenTarget(), nullptr);
}

TEST_F(PenRoutingTest, ATapThatRunsALoopOfItsOwnComesOnceAndNoHoldReachesTheFormMeanwhile) {
  ASSERT_TRUE(start());
  timed();
  CTraceForm* form = open("form", flWindow, kScreen);
  bool looping = false, done = false;
  // As a skill waiting for its target runs the loop inside the tap.
  form->onTap = [&] {
    looping = true;
    while (!done && !gUIManager->processEvents()) {
    }
    looping = false;
  };
  // The tap fires at 250 ms and stays inside its callback. The wait of 1000 ms then passes the 800
  // ms mark while the inner loop handles the ticks, which is where a second tap or a hold would
  // show up.
  driver.tap(100, 100)
      .until("the tap's loop runs", [&] { return looping; })
      .wait(1000)
      .act("ends the loop", [&] { done = true; });
  EXPECT_TRUE(driver.run());
  // The capture is cancelled after the loop has ended, at a time the test does not fix, so the
  // first three lines are compared in full and the last by its text.
  ASSERT_EQ(lines().size(), 4u);
  EXPECT_EQ(Lines(lines().begin(), lines().begin() + 3), (Lines{"0 form penDown", "0 form penUp", "250 form tap"}));
  EXPECT_NE(lines()[3].find("form penCancel"), std::string::npos) << lines()[3];
}

TEST_F(PenRoutingTest, SetPenCaptureHandsThePenOverAndKeepsThePenPointAndTheTimers) {
  ASSERT_TRUE(start());
  open("first", flWindow, kScreen);
  CTraceForm* second = open("second", flOverlay, kCorner);
  CPenDownEvent down(CPoint(100, 100));
  gUIManager->dispatchPenDown(&down);
  // Ten ticks of 10 ms put the clock of the gesture at 100 ms when the pen is handed over.
  for (int i = 0; i < 10; ++i) gUIManager->onTick(10);
  // The new target is a form of 50 by 50 that does not contain the pen at (100, 100). A capture
  // set by hand takes no notice of that, and the old target is told with a penCancel.
  gUIManager->setPenCapture(second);
  EXPECT_EQ(gUIManager->getPenTarget(), second);
  EXPECT_EQ(gUIManager->getPenPoint(), CPoint(100, 100));
  // The distance counts from the kept pen point: 4 + 4 = 8 is below the drag limit, so the tap
  // stays pending.
  CPenMoveEvent move(CPoint(102, 102));  // no drag: still near the pen point
  gUIManager->dispatchPenMove(&move);
  CPenUpEvent up(CPoint(102, 102));
  gUIManager->dispatchPenUp(&up);
  // The tap comes 250 ms after the first pen down.
  for (int i = 0; i < 14; ++i) gUIManager->onTick(10);
  EXPECT_EQ(lines(), (Lines{"second penDownOutside", "first penDown", "first penCancel", "second penMove",
                            "second penUp"}));
  gUIManager->onTick(10);
  EXPECT_EQ(lines(), (Lines{"second penDownOutside", "first penDown", "first penCancel", "second penMove",
                            "second penUp", "second tap", "second penCancel"}));
  EXPECT_EQ(gUIManager->getPenTarget(), nullptr);
}

namespace {

// A form whose cancel takes another form with it.
class CDeletingForm : public CTraceForm {
 public:
  using CTraceForm::CTraceForm;
  // The trace line is written first, so the cancel is listed before the "~" of the form it
  // deletes.
  void penCancel() override {
    CTraceForm::penCancel();
    delete victim;
  }
  CForm* victim = nullptr;
};

}  // namespace

TEST_F(PenRoutingTest, AHandOverThatTheOldTargetsCancelDeletesLeavesNoCapture) {
  ASSERT_TRUE(start());
  auto* holder = new CDeletingForm(trace, "holder", flWindow, kScreen);
  holder->victim = open("second", flOverlay, kCorner);
  holder->Open();
  // No form held the pen before this, so nobody gets a penCancel and the trace is still empty.
  gUIManager->setPenCapture(holder);
  ASSERT_EQ(gUIManager->getPenTarget(), holder);
  // Handing over cancels the old target first, and that cancel deletes the form about to receive
  // the pen. The manager has to notice this and end with no target instead of keeping a pointer to
  // the deleted form.
  gUIManager->setPenCapture(holder->victim);
  EXPECT_EQ(gUIManager->getPenTarget(), nullptr);
  EXPECT_EQ(lines(), (Lines{"holder penCancel", "second ~"}));
}

namespace {

// A control that takes the pen down and notes it and the tap.
class CTapControl : public CControl {
 public:
  CTapControl(CFrame* parent, Trace& trace, const CRect& rect)
      : CControl(parent, rect.left(), rect.top(), rect.width(), rect.height()), mTrace(trace) {}
  // Taking the pen down makes this control the one its form passes the later tap to. The frame's
  // own handling is not called.
  bool penDown(const CPenEvent& /*event*/) override {
    mTrace.note("control", "penDown");
    return true;
  }
  bool tap(const CPoint& /*point*/) override {
    mTrace.note("control", "tap");
    return true;
  }

 private:
  Trace& mTrace;
};

// Hint windows sized by a look of their own; the scheme outlives the forms.
class HintRoutingTest : public PenRoutingTest {
 protected:
  void SetUp() override {
    // A failed assertion in SetUp makes the test framework skip the test body, so the tests may
    // rely on the looks, the scheme and the form being there.
    ASSERT_TRUE(start());
    ASSERT_TRUE(looks.load());
    scheme = std::make_unique<CLookScheme>(styles.node("Hints"));
    timed();
    below = make("below", flWindow, kScreen);
    // Added before the form opens. It covers y 100 to 319, so a tap at y 200 reaches it while one
    // on the hint at y 40 does not.
    new CTapControl(below, trace, CRect(CPoint(0, 100), CSize(240, 220)));
    below->Open();
  }
  void show() { CHintWindow::showHintAt(CPoint(120, 40), "A hint", scheme.get()); }

  looks::TestLooks looks;
  // Declared before the scheme and therefore destroyed after it, as the scheme is built from one
  // of its nodes.
  DescriptionText styles{"Hints { Hint { Font(\"Test.Small\"); Border(2); } }"};
  std::unique_ptr<CLookScheme> scheme;
  CTraceForm* below = nullptr;
};

}  // namespace

TEST_F(HintRoutingTest, ATapOutsideAnOpenHintWindowDeletesItAndStillReachesTheControlBelow) {
  driver.act("shows a hint", [this] { show(); })
      .until("the hint shows", [] { return gHintWindow && !gHintWindow->getExtent().isEmpty(); })
      .tap(120, 200)
      .wait(300);
  EXPECT_TRUE(driver.run());
  EXPECT_EQ(gHintWindow, nullptr);
  // The act runs with the first tick, and the tap at once after it.
  EXPECT_EQ(lines(), (Lines{"10 below penDown", "10 control penDown", "10 below penUp", "260 below tap",
                            "260 control tap", "260 below penCancel"}));
}

TEST_F(HintRoutingTest, ATapOnAnOpenHintWindowDeletesItAndIsUsedUp) {
  driver.act("shows a hint", [this] { show(); })
      .until("the hint shows", [] { return gHintWindow && !gHintWindow->getExtent().isEmpty(); })
      .tap(120, 40)
      .wait(300);
  EXPECT_TRUE(driver.run());
  EXPECT_EQ(gHintWindow, nullptr);
  // An empty trace shows that the pen up and the tap were used up along with the pen down.
  EXPECT_EQ(lines(), Lines{});
  EXPECT_EQ(gUIManager->getPenTarget(), nullptr);
}

namespace {

// A panel that closes itself as the speech panel does: inside the pen down that
// no child of it takes, or inside the signal of its button (its top half); it goes
// once that input is done. `inChoice` runs in the button's handler after the close.
class CClosingPanel : public CFrame {
 public:
  CClosingPanel(CFrame* parent, Trace& trace) : CFrame(parent, 0, 0, 100, 100), mTrace(trace) {
    // The handler has to be registered before findHandler looks it up by name for the button's
    // default signal.
    addHandler(CMethodHandler::bind<&CClosingPanel::Chosen>("Chosen", this));
    auto* button = new CButton(this, 0, 0, 100, 50, btNormal);
    button->connectDefault(findHandler("Chosen"));
  }
  ~CClosingPanel() override { mTrace.note("panel", "~"); }
  bool penDown(const CPenEvent& event) override {
    mTrace.note("panel", "penDown");
    // The frame answers true when a child takes the pen, as the button does for y below 50.
    // Otherwise the panel asks to be deleted, and it still answers true so the pen down counts as
    // taken.
    if (!CFrame::penDown(event)) close();
    return true;
  }
  bool penUp(const CPenEvent& event) override {
    mTrace.note("panel", "penUp");
    return CFrame::penUp(event);
  }
  void Chosen() {
    mTrace.note("panel", "chosen");
    close();
    // Reads a member after close(), which works because the deletion is put off until the input
    // event is done.
    if (inChoice) inChoice();
  }
  std::function<void()> inChoice;

 private:
  void close() {
    mTrace.note("panel", "closing");
    gUIManager->deleteAfterEvent(this);
    // Asked twice, it still goes once.
    gUIManager->deleteAfterEvent(this);
  }
  Trace& mTrace;
};

}  // namespace

TEST_F(PenRoutingTest, AControlThatDeletesItselfAfterTheEventGoesOnceThePenDownOrTheSignalIsDone) {
  struct Case {
    const char* name;
    CPoint at;
    // One event handled by the nested loop must not carry out the deletion, since the panel's own
    // handler is still running further up the stack.
    bool nested;  // the handler runs a loop of its own over one event
    Lines heard;
  };
  const Case cases[] = {
      {"outside its button", CPoint(50, 75), false,
       {"form penDown", "panel penDown", "panel closing", "panel ~", "form penUp", "form tap", "form penCancel"}},
      {"on its button", CPoint(50, 25), false,
       {"form penDown", "panel penDown", "form penUp", "panel penUp", "panel chosen", "panel closing", "panel ~",
        "form tap", "form penCancel"}},
      {"on its button, a nested loop in the handler", CPoint(50, 25), true,
       {"form penDown", "panel penDown", "form penUp", "panel penUp", "panel chosen", "panel closing",
        "nested event", "panel ~", "form tap", "form penCancel"}},
  };
  ASSERT_TRUE(start());
  CTraceForm* form = open("form", flWindow, kScreen);
  std::vector<Lines> heard(std::size(cases));
  // All cases are queued first and played by the one run below. The steps refer to `cases` and
  // `heard`, which outlive the run, but take `i` by value, because the loop variable is gone by
  // then.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    driver
        .act("a panel",
             [this, form, &c] {
               // Cleared inside the step: at the time the loop queues it, nothing has been heard
               // yet.
               lines().clear();
               auto* panel = new CClosingPanel(form, trace);
               panel->create();
               if (c.nested)
                 panel->inChoice = [this] {
                   // The posted event writes its line from inside the handler. In the expected
                   // lines it stands before "panel ~", which proves that the panel outlived the
                   // nested loop.
                   gUIManager->postEvent(new StepEvent([this] { trace.note("", "nested event"); }));
                   gUIManager->processEvents();
                 };
             })
        .tap(c.at.x, c.at.y)
        .wait(300)
        .act("what it heard", [this, &heard, i] { heard[i] = lines(); });
  }
  EXPECT_TRUE(driver.run());
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(heard[i], cases[i].heard) << cases[i].name;
  // No put-off deletion is left over, although each panel asked twice, and the form below has lost
  // all three panels.
  EXPECT_EQ(gUIManager->getCallsAfterEventCount(), 0);
  EXPECT_TRUE(form->getChildren().getCount() == 0);
}
