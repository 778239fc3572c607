/*
 * Tests a scroll bar by itself and then bound to a scroll frame. Range, page and position decide
 * the slider's length and place between the two end buttons; the pen turns places along the bar
 * back into positions, and a changed position emits Default. A bound frame works out range and
 * page from its content, its client size and its step, and the bar's position times that step
 * becomes the frame's scroll offset.
 */
#include "ui/scroll_bar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/description.h"
#include "core/system_event.h"
#include "media/color.h"
#include "support/description_text.h"
#include "support/scheme_fixture.h"
#include "support/screen_picture.h"
#include "ui/button.h"
#include "ui/form.h"
#include "ui/scroll_frame.h"
#include "ui/signal.h"
#include "ui/ui_manager.h"

// The bars here lie on an open form whose scheme gives them 15-pixel buttons; the
// pen reaches them as the routing hands it to the control that took it.

namespace {

class ScrollBarTest : public SchemeUITest {
 protected:
  void SetUp() override {
    startWithSchemes(styles, {"Bars"});
    form = new CForm(flWindow, 0, 0, 240, 320);
    form->setClassName("Desk");
    form->create();
    form->setScheme(scheme("Bars"));
    form->Open();
  }

  // A bar docked in a holder of that size, so that its length along its axis is the
  // holder's.
  CScrollBar* bar(int align, int16_t width, int16_t height) {
    // Docking stretches the bar over the holder's length, while the look decides its thickness. A
    // holder of 130 leaves 130 - 2 × 15 = 100 for the track.
    auto* holder = new CFrame(form, 10, 10, width, height);
    holder->create();
    auto* made = new CScrollBar(holder, align);
    made->create();
    return made;
  }
  // Counts the bar's "Default" emissions.
  void count(CScrollBar* target) {
    // connectDefault gets a raw pointer, so the fixture keeps the handler. All counted bars add to
    // the same counter, so a test sets it to 0 before the calls it measures.
    handlers.push_back(std::make_unique<CCallbackHandler>("Count", &changes, [](void* n) { ++*static_cast<int*>(n); }));
    target->connectDefault(handlers.back().get());
  }
  template <class Control>
  Control* build(CFrame* parent, const char* description) {
    // The text stays in the fixture, held by pointer, so its nodes neither move nor go away when
    // further texts are added.
    texts.push_back(std::make_unique<DescriptionText>(description));
    const CDescriptionNode& node = *texts.back()->root().childAt(0);
    auto* control = new Control(parent, node);
    control->load(node);
    return control;
  }
  // A point of the bar, `along` pixels from its start, in the middle across it.
  static CPoint at(const CScrollBar& target, int along) {
    // The pen events carry screen coordinates, so the bar's corner is added; 7 is the middle of a
    // thickness of 15.
    CPoint origin = target.getScreenRect().topLeft();
    return target.isVertical() ? origin + CPoint(7, int16_t(along)) : origin + CPoint(int16_t(along), 7);
  }

  DescriptionText styles{
      "Bars {"
      "  Window { Font(\"Test.Small\"); }"
      "  Desk { BackColor(0, 0, 64); }"
      "  Button { BackColor(100, 150, 200); }"
      "  ScrollBar { BackColor(0, 0, 0); Size(15); Side(2); }"
      "  Pictured:ScrollBar { Size(15); Horizontal { DecButton(\"Test.Panel\"); } }"
      "  Drawn:ScrollBar { Size(4); Side(1); Horizontal { Slider(\"Test.Panel\"); }"
      "                    Vertical { Slider(\"Test.Panel\"); Pane(\"Test.Panel\"); } }"
      "}"};
  CForm* form = nullptr;
  int changes = 0;
  std::vector<std::unique_ptr<CCallbackHandler>> handlers;
  std::vector<std::unique_ptr<DescriptionText>> texts;
};

}  // namespace

// ---- range, page and position ----

TEST_F(ScrollBarTest, TheSliderFollowsRangePageAndPositionOnAHundredPixelTrack) {
  // The length is track × page / range but at least a button's size: 100 × 10 / 100 = 10 is raised
  // to 15, while a page of 50 gives 50. Position 25 of 50 then moves that slider over half of its
  // 50 free pixels, to 15 + 25 = 40. A page equal to the range fills the track, and a larger one
  // leaves no slider, with both numbers 0.
  struct Case {
    int16_t range, page, position;
    int16_t length, sliderAt;
  };
  // 15 + (85 × 45) / 90 = 57: the slider raised to the button size travels 85 pixels.
  const Case cases[] = {
      {100, 10, 45, 15, 57}, {100, 10, 0, 15, 15},   {100, 10, 90, 15, 100},
      {100, 50, 25, 50, 40}, {100, 100, 0, 100, 15}, {5, 10, 0, 0, 0},
  };
  CScrollBar* b = bar(alTop, 130, 15);
  ASSERT_EQ(b->getTrackLength(), 100);
  ASSERT_EQ(b->getButtonSize(), 15);
  EXPECT_EQ(b->getRange(), 100);
  EXPECT_EQ(b->getPage(), 10);
  EXPECT_EQ(b->getStep(), 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.range) + "/" + std::to_string(c.page) + " at " + std::to_string(c.position));
    b->setRangeAndPage(c.range, c.page);
    b->setPosition(c.position);
    EXPECT_EQ(b->getSliderLength(), c.length);
    EXPECT_EQ(b->getSliderPosition(), c.sliderAt);
  }
}

TEST_F(ScrollBarTest, SetPositionKeepsToTheRangeAndOnlyAChangeEmitsDefault) {
  CScrollBar* b = bar(alTop, 130, 15);
  count(b);
  struct Case {
    int value, stored, emitted;
  };
  // The rows share one bar, so each depends on the one before. The limit is 100 - 10 = 90, and
  // setting 0 at 0 or 40 at 40 is no change.
  for (const Case& c : {Case{95, 90, 1}, Case{-5, 0, 1}, Case{0, 0, 0}, Case{40, 40, 1}, Case{40, 40, 0}}) {
    SCOPED_TRACE(c.value);
    changes = 0;
    b->setPosition(c.value);
    EXPECT_EQ(b->getPosition(), c.stored);
    EXPECT_EQ(changes, c.emitted);
  }
  // A smaller range pulls the position back, and that is a change too.
  changes = 0;
  b->setRangeAndPage(30, 10);
  EXPECT_EQ(b->getPosition(), 20);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(b->atEnd());
}

TEST_F(ScrollBarTest, APageLargerThanTheRangeDisablesTheButtonsHidesTheBarAndLeavesThePenAlone) {
  CScrollBar* b = bar(alTop, 130, 15);
  b->setRangeAndPage(5, 10);
  EXPECT_EQ(b->getSliderLength(), 0);
  EXPECT_FALSE(b->getDecButton()->isEnabled(false));
  EXPECT_FALSE(b->getIncButton()->isEnabled(false));
  EXPECT_FALSE(b->isShowing(false)) << "AutoShow";
  EXPECT_FALSE(b->penDown(CPenDownEvent(at(*b, 60))));
  EXPECT_TRUE(b->atEnd());

  b->setRangeAndPage(100, 10);
  EXPECT_TRUE(b->isShowing(false));
  EXPECT_TRUE(b->getIncButton()->isEnabled(false));
  b->setAutoShow(false);
  b->setRangeAndPage(5, 10);
  EXPECT_TRUE(b->isShowing(false)) << "without AutoShow the bar stays";
}

TEST_F(ScrollBarTest, ARangeOfZeroIsStoredAsOneAtTheNextSliderUpdate) {
  // Zero is the value that gets replaced; a negative range is kept, and then the slider has no
  // length and the position is 0.
  CScrollBar* b = bar(alTop, 130, 15);
  b->setRange(0);
  b->updateSlider();
  EXPECT_EQ(b->getRange(), 1);
  b->setRange(-5);
  EXPECT_EQ(b->getRange(), -5) << "setRange takes a negative range as it is";
  EXPECT_EQ(b->getSliderLength(), 0);
  EXPECT_EQ(b->getPosition(), 0);
}

// ---- the pen ----

TEST_F(ScrollBarTest, ATapOnTheTrackPagesAndOneOnTheSliderStartsADrag) {
  struct Case {
    const char* where;
    int along, position;
    bool dragging;
  };
  // At 45 the slider covers 57 .. 71.
  const Case cases[] = {{"before the slider", 30, 35, false},
                        {"after it", 100, 55, false},
                        {"on it", 60, 45, true},
                        {"on its last pixel", 71, 45, true},
                        {"just past it", 72, 55, false}};
  CScrollBar* b = bar(alTop, 130, 15);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    // A tap off the slider moves the position by 10, so each row sets it back to 45 first. On the
    // slider the position waits for the pen to move.
    b->setPosition(45);
    EXPECT_TRUE(b->penDown(CPenDownEvent(at(*b, c.along))));
    EXPECT_EQ(b->getPosition(), c.position);
    EXPECT_EQ(b->isDragging(), c.dragging);
    EXPECT_TRUE(b->penUp(CPenUpEvent(at(*b, c.along))));
    EXPECT_FALSE(b->isDragging());
  }
}

TEST_F(ScrollBarTest, DraggingTheSliderToItsFarEndGivesExactlyRangeMinusPage) {
  for (int align : {alTop, alRight}) {
    SCOPED_TRACE(align);
    CScrollBar* b = align == alTop ? bar(alTop, 130, 15) : bar(alRight, 15, 130);
    // The limit is 37 - 7 = 30. These numbers do not divide the track evenly, so a position worked
    // out from rounded pixels alone could miss that end by one.
    b->setRangeAndPage(37, 7);
    count(b);
    changes = 0;
    // The slider is taken 3 pixels in and the moves are relative to that grab, so 500 either way
    // runs far past both ends and has to be held there. Each of the three moves changes the
    // position, hence three emissions.
    int grab = b->getSliderPosition() + 3;
    ASSERT_TRUE(b->penDown(CPenDownEvent(at(*b, grab))));
    ASSERT_TRUE(b->isDragging());
    b->penMove(CPenMoveEvent(at(*b, grab + 40)));
    EXPECT_GT(b->getPosition(), 0);
    b->penMove(CPenMoveEvent(at(*b, grab + 500)));
    EXPECT_EQ(b->getPosition(), 30);
    EXPECT_EQ(b->getSliderPosition(), 15 + 100 - b->getSliderLength());
    b->penMove(CPenMoveEvent(at(*b, grab - 500)));
    EXPECT_EQ(b->getPosition(), 0);
    EXPECT_EQ(changes, 3);
    b->penUp(CPenUpEvent(at(*b, 0)));
  }
}

TEST_F(ScrollBarTest, AShortVerticalBarWhoseSliderOutgrowsItsTrackKeepsItsPositionInRangeWhileDragged) {
  // 40 long: a track of 10 under a slider raised to 15, so the slider's bounds cross.
  CScrollBar* b = bar(alRight, 15, 40);
  ASSERT_EQ(b->getTrackLength(), 10);
  for (int start : {0, 45, 90}) {
    SCOPED_TRACE(start);
    b->setPosition(start);
    ASSERT_EQ(b->getSliderLength(), 15);
    // The slider lies over a button's end; the track between the buttons is 15 .. 24.
    int grab = 17;
    ASSERT_TRUE(b->penDown(CPenDownEvent(at(*b, grab))));
    ASSERT_TRUE(b->isDragging());
    // The slider's room to move is 10 - 15 = -5 pixels, so a place cannot be scaled to a position
    // in the usual way. The pen sweeps from before the bar to beyond it, and the position has to
    // stay within 0 and 90 at each stop.
    for (int along = -60; along <= 100; along += 7) {
      b->penMove(CPenMoveEvent(at(*b, along)));
      EXPECT_GE(b->getPosition(), 0);
      EXPECT_LE(b->getPosition(), b->getRange() - b->getPage());
      EXPECT_EQ(b->getSliderPosition(), 15) << "the slider cannot move";
    }
    b->penUp(CPenUpEvent(at(*b, grab)));
  }
}

TEST_F(ScrollBarTest, TheButtonsRepeatStepsAndAreRebuiltFromTheLooksPictures) {
  CScrollBar* b = bar(alTop, 130, 15);
  CButton* inc = b->getIncButton();
  ASSERT_NE(inc, nullptr);
  EXPECT_EQ(inc->getType(), btRepeat);
  EXPECT_EQ(inc->getExtent(), CSize(15, 15));
  EXPECT_EQ(inc->getOrigin() - b->getOrigin(), CPoint(115, 0)) << "docked at the end";
  CPoint onInc = inc->getScreenRect().topLeft() + CPoint(3, 3);
  // The bar hands the pen to the button under it, which steps before the pen goes up. The click
  // back then gives 0, which shows that lifting the pen added no second step.
  EXPECT_TRUE(b->penDown(CPenDownEvent(onInc)));
  EXPECT_EQ(b->getPosition(), 10) << "a repeating button steps at once";
  b->penUp(CPenUpEvent(onInc));
  b->getDecButton()->click();
  EXPECT_EQ(b->getPosition(), 0);

  // A new look can replace the button objects, so they are fetched again rather than used through
  // inc. This look has a picture for the horizontal DecButton alone; the other button has none but
  // must still repeat and step.
  b->setClassName("Pictured");
  EXPECT_NE(dynamic_cast<CBitmapButton*>(b->getDecButton()), nullptr);
  EXPECT_EQ(dynamic_cast<CBitmapButton*>(b->getIncButton()), nullptr);
  EXPECT_NE(b->getIncButton(), nullptr);
  EXPECT_EQ(b->getIncButton()->getType(), btRepeat);
  b->getIncButton()->click();
  EXPECT_EQ(b->getPosition(), 10) << "the new buttons drive the bar";
}

TEST_F(ScrollBarTest, TheLookTilesThePaneAndDrawsTheSliderFromItsCapsAndItsMiddle) {
  // "Test.Panel", 4 x 4: a blue top-left pixel, a white ring, a red middle. With caps
  // of 1 the slider is its first column (or row), the middle two tiled, its last.
  const uint16_t blue = CColor(0, 0, 255).toRGB565(), white = CColor(255, 255, 255).toRGB565(),
                 red = CColor(255, 0, 0).toRGB565(), desk = CColor(0, 0, 64).toRGB565();
  struct Case {
    int align;
    // Points along the bar: the slider covers 4 .. 19 of the 40.
    std::vector<std::pair<int, uint16_t>> alongAtEdge, alongInMiddle;
  };
  // Pixel 20 is the first one past the slider. The horizontal look has no Pane, so the desk shows
  // there; the vertical one tiles its pane, and as 20 is a multiple of 4, a new tile starts there.
  const Case cases[] = {
      {alTop,
       {{4, blue}, {5, white}, {19, white}, {20, desk}},
       {{4, white}, {5, red}, {12, red}, {19, white}, {20, desk}}},
      {alRight,
       {{4, blue}, {5, white}, {19, white}, {20, blue}, {21, white}},
       {{4, white}, {5, red}, {12, red}, {19, white}, {20, white}, {21, red}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    CScrollBar* b = c.align == alTop ? bar(alTop, 40, 4) : bar(alRight, 4, 40);
    b->setClassName("Drawn");
    // Buttons of 4 leave a track of 40 - 8 = 32, and a page of half the range makes the slider 16
    // long, right after the first button.
    b->setRangeAndPage(100, 50);
    ASSERT_EQ(b->getSliderLength(), 16);
    ASSERT_EQ(b->getSliderPosition(), 4);
    gUIManager->redraw();
    Screenshot screen;
    ASSERT_TRUE(readScreen(b->getScreenRect(), screen));
    auto pixel = [&](int along, int across) {
      return c.align == alTop ? screen.pixels[size_t(across * screen.width + along)]
                              : screen.pixels[size_t(along * screen.width + across)];
    };
    for (auto [along, colour] : c.alongAtEdge) EXPECT_EQ(pixel(along, 0), colour) << "along " << along;
    for (auto [along, colour] : c.alongInMiddle) EXPECT_EQ(pixel(along, 1), colour) << "along " << along;
    delete b->getParent();
  }
}

// ---- orientation and descriptions ----

TEST_F(ScrollBarTest, TheAlignmentGivesTheOrientationAndAnyOtherIsHorizontal) {
  struct Case {
    int align;
    bool vertical;
  };
  for (const Case& c : {Case{alTop, false}, Case{alBottom, false}, Case{alLeft, true}, Case{alRight, true},
                        Case{alNone, false}, Case{alClient, false}, Case{alCenter, false}}) {
    SCOPED_TRACE(c.align);
    // The holder is square, so its shape cannot decide the direction; the thickness is compared
    // for docked bars alone.
    CScrollBar* b = bar(c.align, 60, 60);
    EXPECT_EQ(b->isVertical(), c.vertical);
    if (CLayoutItem::isDocked(c.align))
      EXPECT_EQ(c.vertical ? b->getWidth() : b->getHeight(), 15) << "as thick as a button";
  }
}

TEST_F(ScrollBarTest, ADescriptionGivesStepAutoShowAndTheScrollFrameItDrives) {
  auto* holder = new CFrame(form, 0, 0, 100, 100);
  holder->create();
  auto* list = new CScrollFrame(holder);
  // The name has to be set before the bar is built, since the bar's description finds the frame by
  // it.
  list->setName("List");
  list->create();
  auto* b = build<CScrollBar>(holder, "Bar:ScrollBar(alRight) { .Step(5); .AutoShow(false); .ScrollFrame(\"List\"); }");
  EXPECT_TRUE(b->isVertical());
  EXPECT_EQ(b->getStep(), 5);
  EXPECT_FALSE(b->isAutoShow());
  EXPECT_EQ(list->getScrollBar(), b);
  auto* plain = build<CScrollBar>(holder, "Plain:ScrollBar { .AutoShow; .ScrollFrame(\"Nowhere\"); }");
  EXPECT_FALSE(plain->isVertical());
  EXPECT_EQ(plain->getStep(), 10);
  EXPECT_TRUE(plain->isAutoShow());
  EXPECT_EQ(list->getScrollBar(), b) << "a path to nothing binds nothing";
}

// ---- the scroll frame ----

namespace {

class ScrollFrameTest : public ScrollBarTest {
 protected:
  // A frame of that height (and 100 wide) with a bar docked beside it, the frame's
  // children alTop of the given heights.
  CScrollFrame* frame(int16_t height, std::initializer_list<int16_t> children, int16_t step = 1, int16_t border = 0) {
    // Of the holder's 115 the bar takes 15. Children, border and step are in place before the bar
    // is bound. scrollBar points to the bar of the latest call, so a test that needs an earlier
    // one has to save it.
    auto* holder = new CFrame(form, 0, 0, 115, height);
    holder->create();
    scrollBar = new CScrollBar(holder, alRight);
    scrollBar->create();
    auto* made = new CScrollFrame(holder);
    made->create();
    made->setBorder(CMargins(border));
    for (int16_t child : children) (new CFrame(made, 10, child, alTop))->create();
    made->setStep(step);
    made->setScrollBar(scrollBar);
    return made;
  }
  CScrollBar* scrollBar = nullptr;
};

}  // namespace

TEST_F(ScrollFrameTest, RangeAndPageComeFromTheContentTheClientAndTheStep) {
  struct Case {
    const char* what;
    int16_t height, step, border;
    std::initializer_list<int16_t> children;
    int16_t range, page;
  };
  // Content and client are counted in steps, and the range rounds up so that the last part of a
  // step can be reached: 95 / 10 gives 10 against a page of 50 / 10 = 5. The border comes off both
  // ends, 100 - 5 - 5 = 90.
  const Case cases[] = {
      {"three of 40 in 100", 100, 1, 0, {40, 40, 40}, 120, 100},
      {"95 in a client of 50, Step 10", 50, 10, 0, {95}, 10, 5},
      {"95 in 100 less a Border of 5", 100, 1, 5, {95}, 95, 90},
      {"a Step of 0 counts as 1", 50, 0, 0, {95}, 95, 50},
      {"a negative Step too", 50, -3, 0, {95}, 95, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CScrollFrame* f = frame(c.height, c.children, c.step, c.border);
    EXPECT_GE(f->getStep(), 1);
    EXPECT_EQ(scrollBar->getRange(), c.range);
    EXPECT_EQ(scrollBar->getPage(), c.page);
    EXPECT_TRUE(scrollBar->isShowing(false));
  }
}

TEST_F(ScrollFrameTest, TheBarMovesTheContentAndLosingAChildBringsTheOffsetBack) {
  CScrollFrame* f = frame(100, {40, 40, 40});
  // The bar steps by 10 and the frame's step is 1, so this is 10 pixels. The limit is 120 - 100 =
  // 20, so the second ScrollForward below finds no room.
  scrollBar->IncPosition();
  EXPECT_EQ(f->getScrollOffset(), CPoint(0, 10));
  EXPECT_EQ(f->getChildren().at(0)->getOrigin().y, -10) << "the children move with the offset";
  f->ScrollForward();
  f->ScrollForward();
  EXPECT_EQ(scrollBar->getPosition(), 20);
  EXPECT_EQ(f->getScrollOffset(), CPoint(0, 20)) << "scrolled to the end";
  f->ScrollBack();
  EXPECT_EQ(f->getScrollOffset(), CPoint(0, 10));
  scrollBar->toEnd();
  delete f->getChildren().at(2);
  EXPECT_EQ(f->getScrollOffset(), CPoint(0, 0));
  EXPECT_EQ(scrollBar->getRange(), 80);
  EXPECT_FALSE(scrollBar->isShowing(false)) << "the content fits";
}

TEST_F(ScrollFrameTest, ALongerChildKeepsTheEndInViewAndAShorterOneLeavesNoEmptySpace) {
  CScrollFrame* f = frame(100, {40, 40, 40});
  scrollBar->toEnd();
  ASSERT_EQ(f->getScrollOffset(), CPoint(0, 20));
  // The content shrinks from 120 to 110, so the largest offset falls from 20 to 10 and the bar's
  // position goes with it.
  f->getChildren().at(2)->setHeight(30);
  EXPECT_EQ(f->getScrollOffset(), CPoint(0, 10)) << "no empty space after the last child";
  EXPECT_EQ(scrollBar->getPosition(), 10);
}

TEST_F(ScrollFrameTest, HidingTheFrameHidesItsBarAndShowingShowsItOnlyWhenThereIsMoreThanAPage) {
  struct Case {
    std::initializer_list<int16_t> children;
    bool autoShow, shown;
  };
  for (const Case& c :
       {Case{{40, 40, 40}, true, true}, Case{{40, 40}, true, false}, Case{{40, 40, 40}, false, false}}) {
    SCOPED_TRACE(std::to_string(c.children.size()) + (c.autoShow ? " AutoShow" : ""));
    // Without AutoShow, show() does not bring back the bar that hide() hid, although 120 exceeds
    // the 100 in view.
    CScrollFrame* f = frame(100, c.children);
    scrollBar->setAutoShow(c.autoShow);
    f->hide();
    EXPECT_FALSE(scrollBar->isShowing(false));
    f->show();
    EXPECT_EQ(scrollBar->isShowing(false), c.shown);
  }
}

TEST_F(ScrollFrameTest, AHorizontalFrameFromADescriptionBindsItsBarByPath) {
  auto* holder = new CFrame(form, 0, 0, 100, 60);
  holder->create();
  auto* b = new CScrollBar(holder, alBottom);
  b->setName("Bar");
  b->create();
  auto* f = build<CScrollFrame>(holder,
                                "Strip:ScrollFrame { .Type(stHorizontal); .ScrollBar(\"Frame.Bar\"); .Step(4);"
                                "  A:Frame(30, 10, alLeft); B:Frame(30, 10, alLeft); C:Frame(30, 10, alLeft); }");
  EXPECT_EQ(f->getType(), stHorizontal);
  EXPECT_EQ(f->getScrollBar(), b);
  EXPECT_EQ(f->getStep(), 4);
  // 90 of content in 100: it fits.
  EXPECT_EQ(b->getRange(), 23);
  EXPECT_GT(b->getPage(), b->getRange());
  (new CFrame(f, 30, 10, alLeft))->create();
  EXPECT_EQ(b->getRange(), 30);
  EXPECT_EQ(b->getPage(), 30 - 5);
  // The bar's own step is 10, but the limit is 30 - 25 = 5, and 5 units of 4 pixels give the
  // offset of 20.
  b->IncPosition();
  EXPECT_EQ(f->getScrollOffset(), CPoint(20, 0)) << "a Step of 4 per unit";
}

TEST_F(ScrollFrameTest, WhicheverOfFrameAndBarGoesFirstTheOtherGoesOnWithoutIt) {
  CScrollFrame* f = frame(100, {40, 40, 40});
  // The frame has to lose its pointer to the bar here, or the calls below would use a deleted
  // object. Without a bar, neither syncing nor scrolling moves the offset.
  delete scrollBar;
  EXPECT_EQ(f->getScrollBar(), nullptr);
  (new CFrame(f, 10, 40, alTop))->create();
  f->SyncScroll();
  f->ScrollForward();
  EXPECT_EQ(f->getScrollOffset(), CPoint(0, 0));

  f = frame(100, {40, 40, 40});
  CScrollBar* kept = scrollBar;
  // Now the frame goes first, and the bar must not reach for it when its position changes; it
  // still steps from 0 to 10.
  delete f;
  kept->IncPosition();
  EXPECT_EQ(kept->getPosition(), 10);
  delete kept->getParent();
}
