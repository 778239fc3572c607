/*
 * Drives rollouts and page buttons built from layout descriptions, by direct calls and by taps.
 * Each test starts the interface with a layout, builds a control from a description line and reads
 * its parts back; layouts without the parts show what still works when they are absent. For taps,
 * the steps are lined up on the driver with a noting step after each tap, and run() plays them, so
 * the notes are compared only after it.
 */
#include "ui/rollout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/log_capture.h"
#include "support/rollout_fixture.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/page_buttons.h"
#include "ui/signal.h"

namespace {

CPoint middle(const CRect& rect) { return rect.topLeft() + rect.size().center(); }

class RolloutTest : public RolloutUITest {
 protected:
  // A column 60 high with a border of 2 above and below, so 56 can be seen.
  CFrame* column(CForm* form, int16_t x = 10) {
    // Inside the border the width is 100 - 2 - 2 = 96, which a rollout docked to the top takes up.
    auto* frame = new CFrame(form, x, 10, 100, 60);
    frame->create();
    frame->setBorder(CMargins(CSize(2, 2), CSize(2, 2)));
    return frame;
  }
  static const char* labelText(const CRollout* rollout) {
    // The cast gives null for an absent label too, so the caller gets null instead of a crash.
    auto* label = dynamic_cast<CLabel*>(rollout->getCaptionLabel());
    return label ? label->getShownText() : nullptr;
  }
};

}  // namespace

// ---- rollouts ----

TEST_F(RolloutTest, TheThirdValueOrAlwaysExpandedDecidesHowARolloutStarts) {
  ASSERT_NO_FATAL_FAILURE(startWith());
  CFrame* frame = column(openForm());
  // The third value defaults to true, AlwaysExpanded overrules a false one, and
  // AlwaysExpanded(false) acts as if it were not given. A rollout that has to stay expanded shows
  // neither button; otherwise just the button that would change the state shows.
  struct Case {
    const char* node;
    bool expanded, collapseShown, expandShown;
  } cases[] = {
      {"R:Rollout(40, \"Map\");", true, true, false},
      {"R:Rollout(40, \"Map\", true);", true, true, false},
      {"R:Rollout(40, \"Map\", false);", false, false, true},
      {"R:Rollout(40, \"Map\", false) { .AlwaysExpanded; }", true, false, false},
      {"R:Rollout(40, \"Map\") { .AlwaysExpanded(false); }", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    auto* rollout = build<CRollout>(frame, c.node);
    ASSERT_NE(rollout, nullptr);
    EXPECT_EQ(rollout->isExpanded(), c.expanded);
    EXPECT_EQ(rollout->getHeight(), c.expanded ? 40 : 12);
    EXPECT_EQ(rollout->getAlign(), alTop);
    EXPECT_EQ(rollout->getWidth(), 96) << "docked across the column";
    EXPECT_EQ(rollout->getCollapseButton()->isShowing(false), c.collapseShown);
    EXPECT_EQ(rollout->getExpandButton()->isShowing(false), c.expandShown);
    EXPECT_STREQ(labelText(rollout), "Map");
    delete rollout;
  }
}

TEST_F(RolloutTest, TheCaptionStripAndTheButtonsToggleUnlessAlwaysExpanded) {
  ASSERT_NO_FATAL_FAILURE(startWith());
  CFrame* frame = column(openForm());
  auto* fixed = build<CRollout>(frame, "Fixed:Rollout(20, \"Fixed\") { .AlwaysExpanded; }");
  auto* toggled = build<CRollout>(frame, "Toggled:Rollout(20, \"Toggled\");");
  ASSERT_NE(fixed, nullptr);
  ASSERT_NE(toggled, nullptr);
  // The points are taken once, before the taps. They stay good because the fixed rollout above
  // keeps its height of 20, so the caption strip below it does not move when its own rollout
  // collapses.
  CPoint fixedCaption = middle(fixed->getCaptionLabel()->getScreenRect());
  CPoint caption = middle(toggled->getCaptionLabel()->getScreenRect());
  CPoint button = middle(toggled->getCollapseButton()->getScreenRect());
  std::vector<std::string> seen;
  auto note = [&](const std::string& what) {
    // The text is copied into the step, since the string made from the caller's literal is gone by
    // the time run() plays it. What is captured by reference lives to the end of the test.
    driver.act(what, [&, what] {
      seen.push_back(what + (fixed->isExpanded() ? " fixed+" : " fixed-") + (toggled->isExpanded() ? " toggled+" : " toggled-"));
    });
  };
  driver.tap(fixedCaption.x, fixedCaption.y).wait(300);
  note("fixed caption");
  driver.tap(caption.x, caption.y).wait(300);
  note("caption");
  driver.tap(caption.x, caption.y).wait(300);
  note("caption again");
  driver.tap(button.x, button.y).wait(300);  // the collapse button, at the same place as the expand one
  note("button");
  driver.tap(button.x, button.y).wait(300);
  note("button again");
  EXPECT_TRUE(driver.run());
  EXPECT_EQ(seen, (std::vector<std::string>{"fixed caption fixed+ toggled+", "caption fixed+ toggled-",
                                            "caption again fixed+ toggled+", "button fixed+ toggled-",
                                            "button again fixed+ toggled+"}));
}

TEST_F(RolloutTest, ExpandingTheLastRolloutScrollsTheColumnDownToShowItWhole) {
  ASSERT_NO_FATAL_FAILURE(startWith());
  CForm* form = openForm();
  // A view of 56 below a border of 2: a rollout of 40 and two collapsed ones of 12
  // reach 64, and a scroll of 8 shows the last one's bottom at the view's bottom.
  struct Case {
    const char* what;
    int expandedHeight;
    int scroll;
    int top;  // the last rollout's, in the form
  } cases[] = {
      {"its bottom comes to the view's bottom, 10 + 60 - 2", 30, 52 + 30 - 56, 68 - 30},
      {"a taller one shows its top at the view's top, 10 + 2", 80, 52, 12},
  };
  int16_t x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFrame* frame = column(form, x);
    x = int16_t(x + 110);
    auto* first = build<CRollout>(frame, "First:Rollout(40, \"First\");");
    auto* middleOne = build<CRollout>(frame, "Middle:Rollout(40, \"Middle\", false);");
    auto* last = build<CRollout>(frame, "Last:Rollout(" + std::to_string(c.expandedHeight) + ", \"Last\", false);");
    ASSERT_NE(last, nullptr);
    frame->setScrollOffset(CPoint(0, 8));
    last->Expand();
    EXPECT_EQ(frame->getScrollOffset(), CPoint(0, int16_t(c.scroll)));
    EXPECT_EQ(last->getOrigin().y, c.top);

    // With the first and last collapsed, the middle one expanded ends at 12 + 40 = 52, which is
    // above the view's end at either scroll. The scroll is not pulled back to show its top.
    last->Collapse();
    first->Collapse();
    EXPECT_EQ(frame->getScrollOffset(), CPoint(0, int16_t(c.scroll))) << "collapsing never scrolls";
    middleOne->Expand();
    EXPECT_EQ(frame->getScrollOffset(), CPoint(0, int16_t(c.scroll))) << "the view only moves down";
  }
}

TEST_F(RolloutTest, MissingPartsAreLoggedOnceEachAndLeftOut) {
  // The rollout's layout here is a height of 10 and no parts; that 10 is the height it collapses
  // to.
  ASSERT_NO_FATAL_FAILURE(startWith(rollouts::pageButtons(), "Rollout(10);"));
  CFrame* frame = column(openForm());
  LogCapture log;
  auto* rollout = build<CRollout>(frame, "R:Rollout(30, \"Plain\");");
  ASSERT_NE(rollout, nullptr);
  EXPECT_EQ(log.text(), (std::vector<std::string>{
                            "Rollout: no part CaptionFrame, left out", "Rollout: no part CaptionLabel, left out",
                            "Rollout: no part CollapseButton, left out", "Rollout: no part ExpandButton, left out"}));
  EXPECT_TRUE(rollout->isExpanded());
  EXPECT_EQ(rollout->getHeight(), 30);
  rollout->Collapse();
  EXPECT_EQ(rollout->getHeight(), 10);
  rollout->setCaption("Renamed");
  // Still four lines: collapsing and renaming without the buttons and the label log nothing more.
  EXPECT_EQ(log.lines(), 4);
}

// ---- page buttons ----

namespace {

class PageButtonsTest : public RolloutUITest {
 protected:
  CPageButtons* pageButtons() {
    CForm* form = openForm();
    auto* buttons = build<CPageButtons>(form, "Pages:PageButtons;");
    if (!buttons) return nullptr;
    defaults = new CCallbackHandler("Count", &defaultCount, [](void* count) { ++*static_cast<int*>(count); });
    // Connected after the build, so whatever is emitted while building does not reach the count.
    buttons->addHandler(defaults);
    buttons->connectDefault(defaults);
    return buttons;
  }
  // The label's text, then one mark for each button: an arrow when it is enabled, a dash when it
  // is not.
  static std::string state(const CPageButtons* buttons) {
    auto* label = dynamic_cast<CLabel*>(buttons->getPageLabel());
    return std::string(label ? label->getShownText() : "no label") +
           (buttons->getLeftButton()->isEnabled(false) ? " <" : " -") +
           (buttons->getRightButton()->isEnabled(false) ? " >" : " -");
  }

  CCallbackHandler* defaults = nullptr;
  int defaultCount = 0;
};

}  // namespace

TEST_F(PageButtonsTest, TheButtonsStepThroughThePagesAndDisableAtTheEnds) {
  ASSERT_NO_FATAL_FAILURE(startWith());
  CPageButtons* buttons = pageButtons();
  ASSERT_NE(buttons, nullptr);
  EXPECT_EQ(state(buttons), "Page 1 of 1 - -");
  EXPECT_EQ(buttons->getAlign(), alBottom) << "placed by the layout's values";
  EXPECT_EQ(buttons->getHeight(), 14);
  buttons->setPageCount(3);
  EXPECT_EQ(state(buttons), "Page 1 of 3 - >");
  CPoint right = middle(buttons->getRightButton()->getScreenRect());
  CPoint left = middle(buttons->getLeftButton()->getScreenRect());
  std::vector<std::string> seen;
  auto note = [&] { driver.act("notes", [&] { seen.push_back(state(buttons)); }); };
  driver.tap(right.x, right.y).wait(300);
  note();
  driver.tap(right.x, right.y).wait(300);
  note();
  // At the last page this tap changes nothing and emits no Default, which is why four taps count
  // as three steps.
  driver.tap(right.x, right.y).wait(300);  // disabled now
  note();
  driver.tap(left.x, left.y).wait(300);
  note();
  EXPECT_TRUE(driver.run());
  EXPECT_EQ(seen, (std::vector<std::string>{"Page 2 of 3 < >", "Page 3 of 3 < -", "Page 3 of 3 < -",
                                            "Page 2 of 3 < >"}));
  EXPECT_EQ(buttons->getPage(), 2);
  EXPECT_EQ(defaultCount, 3) << "one Default per step";

  // A page beyond the count is kept, with the way back enabled and the way forward disabled.
  buttons->setPage(3);
  buttons->setPageCount(1);
  EXPECT_EQ(buttons->getPage(), 3) << "the count does not move the page";
  EXPECT_EQ(state(buttons), "Page 3 of 1 < -");
  EXPECT_EQ(defaultCount, 3) << "setting is no step";
}

namespace {

struct LabelCase {
  const char* label;
  const char* first;
  const char* later;
};

// GoogleTest finds this function by the argument's type and uses it to print the parameter in its
// messages.
void PrintTo(const LabelCase& c, std::ostream* out) { *out << c.label; }

class PageLabelTest : public PageButtonsTest, public ::testing::WithParamInterface<LabelCase> {};

}  // namespace

// A conversion that does not fit still uses up its argument: in the second format the %s takes the
// page's turn, so the %d shows the count, 1 and then 4. The %n has no argument left and is shown
// as written.
TEST_P(PageLabelTest, TheCaptionIsACheckedFormatThatLasts) {
  const LabelCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(startWith(rollouts::pageButtons(c.label)));
  CPageButtons* buttons = pageButtons();
  ASSERT_NE(buttons, nullptr);
  auto* label = dynamic_cast<CLabel*>(buttons->getPageLabel());
  ASSERT_NE(label, nullptr);
  EXPECT_STREQ(label->getShownText(), c.first);
  // The new text has to come from a kept format, since the shown 1/1 has no conversions left to
  // fill.
  buttons->setPageCount(4);
  buttons->setPage(2);
  EXPECT_STREQ(label->getShownText(), c.later);
}

// A caption given as a key lives in a label that owns its caption, which the
// formatted text replaces; conversions that do not fit are shown as written.
INSTANTIATE_TEST_SUITE_P(Formats, PageLabelTest,
                         ::testing::Values(LabelCase{"PageLabel:Label { .Caption(\"%d/%d\"); }", "1/1", "2/4"},
                                           LabelCase{"PageLabel:Label(16, 0, 60, 14, \"%s of %d %n\");",
                                                     "%s of 1 %n", "%s of 4 %n"}));

TEST_F(PageButtonsTest, MissingPartsAreLoggedOnceEachAndLeftOut) {
  ASSERT_NO_FATAL_FAILURE(startWith("PageButtons(0, 14, alBottom);"));
  LogCapture log;
  CPageButtons* buttons = pageButtons();
  ASSERT_NE(buttons, nullptr);
  EXPECT_EQ(log.text(), (std::vector<std::string>{"PageButtons: no part LeftButton, left out",
                                                  "PageButtons: no part RightButton, left out",
                                                  "PageButtons: no part PageLabel, left out"}));
  // Without any part the step still works: the page goes from 1 to 2 and Default is emitted,
  // though no count was set.
  buttons->IncPage();
  EXPECT_EQ(buttons->getPage(), 2);
  EXPECT_EQ(defaultCount, 1);
  EXPECT_EQ(log.lines(), 3);
}
