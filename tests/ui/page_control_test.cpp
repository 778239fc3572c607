/*
 * Checks the page control: where its two frames dock, how wide its tabs come out, which page
 * shows, what a tap on a tab does, what goes with a deleted part and how tabs are painted. A test
 * opens a form in one of two schemes, has a control built on it from description text, then adds
 * pages by hand or drives it with pen events and ticks. Results are read from rectangles in form
 * coordinates, from the pending paints or, after a redraw(), from the screen.
 */
#include "ui/page_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/description.h"
#include "core/memory_block.h"
#include "core/system_event.h"
#include "media/color.h"
#include "media/font.h"
#include "media/graphics.h"
#include "media/icon_family.h"
#include "support/description_text.h"
#include "support/pixel_picture.h"
#include "support/scheme_fixture.h"
#include "support/screen_picture.h"
#include "ui/form.h"
#include "ui/ui_manager.h"

namespace {

CRect rect(int x, int y, int width, int height) {
  return CRect(CPoint(int16_t(x), int16_t(y)), CSize(int16_t(width), int16_t(height)));
}

// Thirty pixels wide in the tests' font.
constexpr const char* kCaption = "PAGE ONE";

// A control that takes every pen-down offered to it.
class CCatcher : public CControl {
 public:
  CCatcher(CFrame* parent, int16_t x, int16_t y, int16_t width, int16_t height)
      : CControl(parent, x, y, width, height) {}
  bool penDown(const CPenEvent& /*event*/) override {
    ++downs;
    return true;
  }
  // Goes up only when what lies above declines the pen-down, which is how a test tells whether a
  // tab took it.
  int downs = 0;
};

class PageControlTest : public SchemeUITest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startWithSchemes(styles, {"Plain", "Roomy"}));
    font = gGraphicsRegistry->findFont("Test.Small");
    ASSERT_NE(font, nullptr);
    // The tables hold fixed widths, such as 30 + 20 = 50 for a tab. Another font width is reported
    // here instead of showing up as a wrong layout in the tests that use them.
    ASSERT_EQ(font->textWidth(kCaption), 30);
    sixteen.reset(CPixelPicture::filled("Sixteen", 16, 16, CColor(255, 0, 255).toRGB565()));
    sixteenIcon = std::make_unique<CIcon>("Sixteen", sixteen.get(), CRect(CPoint(), CSize(16, 16)));
  }
  // The base class tears down first, while the icon and picture that pages were given as bare
  // pointers still exist. The icon goes before the picture it was built on.
  void TearDown() override {
    SchemeUITest::TearDown();
    sixteenIcon.reset();
    sixteen.reset();
  }
  // An open window form of 200 x 200 at (20, 30) in the scheme.
  CForm* formIn(const char* schemeName = "Plain") {
    auto* form = new CForm(flWindow, 20, 30, 200, 200);
    form->setClassName("Desk");
    form->create();
    form->setScheme(scheme(schemeName));
    form->Open();
    return form;
  }
  // The node "Box" of the description, built on the form by its registered class.
  CPageControl* build(CForm* form, const std::string& description) {
    // Kept in the fixture, so the node given to createControl() stays valid after this function
    // returns.
    texts.push_back(std::make_unique<DescriptionText>(description));
    auto* control = dynamic_cast<CPageControl*>(gUIManager->createControl(form, texts.back()->node("Box")));
    // EXPECT and not ASSERT, which works only in functions returning void. A null therefore
    // reaches the caller, which has to check it before use.
    EXPECT_NE(control, nullptr) << description;
    return control;
  }
  static int indexOf(const CPageControl& control, const CPage* page) {
    // -1 stands for no page as well as for one the control does not hold. The cast is there only
    // because indexOf() takes a pointer to non-const.
    return page ? control.getPages().indexOf(const_cast<CPage*>(page)) : -1;
  }
  // A pen-down, its pen-up and the time for the tap to pass, at a point of the form.
  static void tapAt(const CForm& form, const CPoint& point) {
    CPoint at = point + form.getTopLeft();
    CPenDownEvent down(at);
    gUIManager->dispatchPenDown(&down);
    CPenUpEvent up(at);
    gUIManager->dispatchPenUp(&up);
    for (int i = 0; i < 120; ++i) gUIManager->onTick(10);
  }
  static CPoint middleOf(const CControl& control) {
    // Origins count from the form, which is what tapAt() expects. A 50 x 15 tab at (50, 0) gives
    // (75, 7), and with the form at (20, 30) the pen lands on (95, 37).
    return control.getOrigin() + CPoint(int16_t(control.getWidth() / 2), int16_t(control.getHeight() / 2));
  }

  // Plain leaves the tab's height and spaces out, so its tabs show the defaults: 15 high, 15 of
  // icon space and 20 of extra space. Roomy sets 12, 5 and 8 instead, so a value that is not read
  // from the scheme shows up.
  DescriptionText styles{
      "Plain {"
      "  Desk { BackColor(0, 200, 0); }"
      "  PageTab { Font(\"Test.Small\"); ForeColor(255, 0, 0); BackColor(0, 0, 255); TextColor(255, 255, 255); }"
      "}"
      "Roomy { PageTab { Font(\"Test.Small\"); Height(12); IconSpace(5); ExtraSpace(8); } }"};
  std::vector<std::unique_ptr<DescriptionText>> texts;
  std::unique_ptr<CPixelPicture> sixteen;
  std::unique_ptr<CIcon> sixteenIcon;
  CFont* font = nullptr;
};

// ---- layout ----

TEST_F(PageControlTest, TheTabsFrameDocksAtItsSideWithARowOrAColumnOfTabs) {
  // Docking keeps only the frame's depth: of TabsFrame(7, 9, 150, 20) just the 20 survives, and
  // the frame runs the full 200 wide. The page frame gets what is left of 200 x 100, here 80 in
  // height; at the bottom an 18 high frame starts at 100 - 18 = 82. In a row the tabs take the
  // frame's height, in a column its width, so the second one sits at x = 50 or at y = 15.
  struct Case {
    const char* what;
    const char* tabsFrame;
    int tabsAlign, tabAlign;
    CRect tabs, secondTab, pageFrame;  // form coordinates
  } cases[] = {
      {"four values", "TabsFrame(7, 9, 150, 20);", alTop, alLeft, rect(0, 0, 200, 20), rect(50, 0, 50, 20),
       rect(0, 20, 200, 80)},
      {"alLeft", "TabsFrame(60, 0, alLeft);", alLeft, alTop, rect(0, 0, 60, 100), rect(0, 15, 60, 15),
       rect(60, 0, 140, 100)},
      {"alBottom", "TabsFrame(0, 18, alBottom);", alBottom, alLeft, rect(0, 82, 200, 18), rect(50, 82, 50, 18),
       rect(0, 0, 200, 82)},
      {"no values: still at the top", "TabsFrame { .Height(18); }", alTop, alLeft, rect(0, 0, 200, 18),
       rect(50, 0, 50, 18), rect(0, 18, 200, 82)},
      {"none: docked at the top, as high as a tab", "", alTop, alLeft, rect(0, 0, 200, 15), rect(50, 0, 50, 15),
       rect(0, 15, 200, 85)},
  };
  CForm* form = formIn();
  for (const Case& c : cases) {
    CPageControl* control = build(form, std::string("Box:PageControl(0, 0, 200, 100) {") + c.tabsFrame +
                                            "One:Page(\"PAGE ONE\"); Two:Page(\"PAGE ONE\"); }");
    ASSERT_NE(control, nullptr) << c.what;
    CTabsFrame* tabs = control->getTabsFrame();
    ASSERT_NE(tabs, nullptr) << c.what;
    EXPECT_EQ(tabs->getAlign(), c.tabsAlign) << c.what;
    EXPECT_EQ(tabs->getVisibleRect(), c.tabs) << c.what;
    ASSERT_EQ(tabs->getTabs().getCount(), 2) << c.what;
    EXPECT_EQ(tabs->getTabs().at(0)->getAlign(), c.tabAlign) << c.what;
    EXPECT_EQ(tabs->getTabs().at(1)->getVisibleRect(), c.secondTab) << c.what;
    ASSERT_NE(control->getPageFrame(), nullptr) << c.what;
    EXPECT_EQ(control->getPageFrame()->getVisibleRect(), c.pageFrame) << c.what;
    EXPECT_EQ(control->getPages().at(0)->getTab(), tabs->getTabs().at(0)) << c.what;
    delete control;
  }
}

TEST_F(PageControlTest, APageFrameNodeHoldsThePagesAndEveryPageFillsIt) {
  CForm* form = formIn();
  CPageControl* control = build(form,
                                "Box:PageControl(0, 0, 200, 100) {"
                                "  TabsFrame(0, 0, 200, 15);"
                                "  PageFrame(0, 0, 120, 50) { Inside:Frame(4, 4, 10, 10); }"
                                "  One:Page(\"PAGE ONE\") { .Default; Knob:Frame(1, 2, 3, 4); }"
                                "  Stray:Unknown;"
                                "}");
  ASSERT_NE(control, nullptr);
  CFrame* pages = control->getPageFrame();
  ASSERT_NE(pages, nullptr);
  EXPECT_STREQ(pages->getName(), "PageFrame");
  ASSERT_NE(pages->findChild("Inside", nullptr), nullptr) << "its own children load too";
  ASSERT_EQ(control->getPages().getCount(), 1);
  CPage* page = control->getPages().at(0);
  EXPECT_EQ(page->getParent(), pages);
  EXPECT_EQ(page->getAlign(), alClient);
  EXPECT_EQ(page->getVisibleRect(), pages->getVisibleRect()) << "a page's values are its caption";
  EXPECT_STREQ(page->getCaption(), "PAGE ONE");
  CControl* knob = page->findChild("Knob", nullptr);
  ASSERT_NE(knob, nullptr);
  // The page fills the frame from its corner, so the knob's (1, 2) counts from the frame's origin.
  EXPECT_EQ(knob->getOrigin(), pages->getOrigin() + CPoint(1, 2));
  // The page is written beside PageFrame but ends up inside it, and Stray, of an unknown class,
  // adds no child.
  EXPECT_EQ(control->getChildren().getCount(), 2) << "nothing but the two frames";
}

// ---- tabs ----

TEST_F(PageControlTest, ATabIsAsWideAsItsCaptionIconAndSpacesAndAsHighAsItsLook) {
  // Width is caption plus extra space, and icon space plus icon width when there is an icon.
  // Plain: 30 + 20 = 50, with the 16 wide icon 50 + 15 + 16 = 81. Roomy: 30 + 8 = 38, with the
  // icon 38 + 5 + 16 = 59. The 16 high icon does not raise a tab of 15 or 12.
  struct Case {
    const char* scheme;
    bool icon;
    CSize extent;
  } cases[] = {
      {"Plain", false, CSize(50, 15)},
      {"Plain", true, CSize(81, 15)},
      {"Roomy", false, CSize(38, 12)},
      {"Roomy", true, CSize(59, 12)},
  };
  for (const Case& c : cases) {
    // The tabs frame the control makes is as high as a tab.
    CPageControl* control = build(formIn(c.scheme), "Box:PageControl(0, 0, 200, 100) { }");
    ASSERT_NE(control, nullptr);
    auto* page = new CPage(control, kCaption, c.icon ? sixteenIcon.get() : nullptr);
    EXPECT_EQ(page->getTab()->getExtent(), c.extent) << c.scheme << (c.icon ? " with an icon" : "");
    // In a column the height is the tab's own.
    control->getTabsFrame()->setAlign(alLeft);
    auto* column = new CPage(control, kCaption, nullptr);
    EXPECT_EQ(column->getTab()->getHeight(), c.extent.height) << c.scheme;
  }
}

TEST_F(PageControlTest, APageNodesSecondValueNamesTheTabsIcon) {
  // The name works with or without its leading "Test." part. A name that leads to no icon, or
  // stops at the family, leaves the tab without one and without icon space: 50, against 30 + 20 +
  // 15 + 2 = 67 with the 2 wide icon.
  struct Case {
    const char* values;
    bool icon;
    int16_t width;
  } cases[] = {
      {"\"PAGE ONE\", \"Test.Faces.Happy\"", true, 30 + 20 + 15 + 2},
      {"\"PAGE ONE\", \"Faces.Sad\"", true, 30 + 20 + 15 + 2},
      {"\"PAGE ONE\", \"Test.Faces.Nobody\"", false, 50},
      {"\"PAGE ONE\", \"Faces\"", false, 50},
      {"\"PAGE ONE\"", false, 50},
  };
  CForm* form = formIn();
  for (const Case& c : cases) {
    CPageControl* control = build(
        form, std::string("Box:PageControl(0, 0, 200, 100) { TabsFrame(0, 0, 200, 15); P:Page(") + c.values + "); }");
    ASSERT_NE(control, nullptr);
    CPageTab* tab = control->getPages().at(0)->getTab();
    EXPECT_EQ(tab->getIcon() != nullptr, c.icon) << c.values;
    EXPECT_EQ(tab->getWidth(), c.width) << c.values;
    delete control;
  }
}

TEST_F(PageControlTest, ANewCaptionOfThePageResizesItsTab) {
  CForm* form = formIn();
  CPageControl* control = build(form, "Box:PageControl(0, 0, 200, 100) { TabsFrame(0, 0, 200, 15); }");
  ASSERT_NE(control, nullptr);
  auto* page = new CPage(control, kCaption, nullptr);
  page->setCaption("PAGE TAB PAGE TAB");
  EXPECT_STREQ(page->getTab()->getCaption(), "PAGE TAB PAGE TAB");
  EXPECT_EQ(page->getTab()->getWidth(), font->textWidth("PAGE TAB PAGE TAB") + 20);
}

// ---- the shown page ----

TEST_F(PageControlTest, OnlyADefaultPageShowsUntilShowFirstPageAndTheFirstDefaultWins) {
  // shown is the index of the page expected right after building, -1 for none. Default(false)
  // counts as no default, so in the last case B shows although A comes first.
  struct Case {
    const char* pages;
    int shown;
  } cases[] = {
      {"A:Page(a); B:Page(b); C:Page(c);", -1},
      {"A:Page(a); B:Page(b) { .Default; } C:Page(c) { .Default; }", 1},
      {"A:Page(a) { .Default(false); } B:Page(b) { .Default(true); }", 1},
  };
  CForm* form = formIn();
  for (const Case& c : cases) {
    CPageControl* control =
        build(form, std::string("Box:PageControl(0, 0, 200, 100) { TabsFrame(0, 0, 200, 15); ") + c.pages + "}");
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(indexOf(*control, control->getActivePage()), c.shown) << c.pages;
    for (int i = 0; i < control->getPages().getCount(); ++i)
      EXPECT_EQ(control->getPages().at(i)->isShowing(false), i == c.shown) << c.pages << " page " << i;
    control->showFirstPage();
    EXPECT_EQ(indexOf(*control, control->getActivePage()), 0) << c.pages;
    for (int i = 0; i < control->getPages().getCount(); ++i)
      EXPECT_EQ(control->getPages().at(i)->isShowing(false), i == 0) << c.pages << " page " << i;
    delete control;
  }
  CPageControl* empty = build(form, "Box:PageControl(0, 0, 200, 100) { TabsFrame(0, 0, 200, 15); }");
  ASSERT_NE(empty, nullptr);
  empty->showFirstPage();
  EXPECT_EQ(empty->getActivePage(), nullptr);
}

TEST_F(PageControlTest, ShowingAPageHidesTheOneBeforeAndAPageOfAnotherControlIsIgnored) {
  CForm* form = formIn();
  const char* description = "Box:PageControl(0, 0, 200, 100) { TabsFrame(0, 0, 200, 15); A:Page(a); B:Page(b); }";
  CPageControl* control = build(form, description);
  CPageControl* other = build(form, description);
  ASSERT_TRUE(control && other);
  CPage* a = control->getPages().at(0);
  CPage* b = control->getPages().at(1);
  a->activate();
  EXPECT_EQ(control->getActivePage(), a);
  control->setActivePage(b);
  EXPECT_TRUE(b->isShowing(false));
  EXPECT_FALSE(a->isShowing(false));
  // Index 0 exists in both controls, so this also catches a control that goes by position rather
  // than by the page itself.
  control->setActivePage(other->getPages().at(0));
  EXPECT_EQ(control->getActivePage(), b);
  EXPECT_FALSE(other->getPages().at(0)->isShowing(false));
  control->setActivePage(nullptr);
  EXPECT_EQ(control->getActivePage(), nullptr);
  EXPECT_FALSE(b->isShowing(false));
}

TEST_F(PageControlTest, ATapOnTheShownTabPassesThePenOnAndOnAnotherSwapsThePagesAndRepaintsBothTabs) {
  CForm* form = formIn();
  // Below the tabs in the z-order, so it gets whatever they decline.
  auto* below = new CCatcher(form, 0, 0, 200, 15);
  below->realign();
  CPageControl* control = build(form,
                                "Box:PageControl(0, 0, 200, 100) { TabsFrame(0, 0, 200, 15);"
                                "  A:Page(\"PAGE ONE\") { .Default; } B:Page(\"PAGE ONE\"); }");
  ASSERT_NE(control, nullptr);
  CPage* a = control->getPages().at(0);
  CPage* b = control->getPages().at(1);
  ASSERT_EQ(control->getActivePage(), a);
  gUIManager->redraw();

  tapAt(*form, middleOf(*a->getTab()));
  EXPECT_EQ(below->downs, 1) << "the shown tab declines";
  EXPECT_EQ(control->getActivePage(), a);
  // Drawn again before the second tap, so the pending paints read below stem from that tap.
  gUIManager->redraw();

  tapAt(*form, middleOf(*b->getTab()));
  EXPECT_EQ(below->downs, 1);
  EXPECT_EQ(control->getActivePage(), b);
  EXPECT_TRUE(b->isShowing(false));
  EXPECT_FALSE(a->isShowing(false));
  for (CPageTab* tab : {a->getTab(), b->getTab()}) {
    bool repainted = false;
    for (int i = 0; i < form->getPendingPaints().getCount(); ++i) {
      const CPendingPaint* paint = form->getPendingPaints().at(i);
      // A paint counts only if its rectangle covers the tab completely, that is, if cutting it
      // with the tab's rectangle gives that same rectangle back. Paints noted for controls other
      // than the form are passed over.
      repainted |= paint->control == form && (paint->rect & tab->getVisibleRect()) == tab->getVisibleRect();
    }
    EXPECT_TRUE(repainted) << "the tab of page " << tab->getPage()->getName();
  }
}

// ---- deleting ----

TEST_F(PageControlTest, DeletingTheShownPageLeavesNoneShownAndTakesItsTab) {
  CForm* form = formIn();
  CPageControl* control = build(form,
                                "Box:PageControl(0, 0, 200, 100) { TabsFrame(0, 0, 200, 15);"
                                "  A:Page(a) { .Default; } B:Page(b); C:Page(c); }");
  ASSERT_NE(control, nullptr);
  CPage* a = control->getPages().at(0);
  CPage* b = control->getPages().at(1);
  // Kept only as an address to search for; the tab goes with its page, so it must not be used
  // after the delete.
  CPageTab* bTab = b->getTab();
  delete b;
  EXPECT_EQ(control->getActivePage(), a) << "another page goes without a change";
  EXPECT_EQ(control->getTabsFrame()->getTabs().indexOf(bTab), -1);
  EXPECT_EQ(control->getTabsFrame()->getChildren().indexOf(bTab), -1);
  delete a;
  EXPECT_EQ(control->getActivePage(), nullptr);
  // C is left and stays hidden: the control does not pick a successor for a deleted shown page.
  ASSERT_EQ(control->getPages().getCount(), 1);
  EXPECT_EQ(control->getTabsFrame()->getTabs().getCount(), 1);
  EXPECT_FALSE(control->getPages().at(0)->isShowing(false));
}

TEST_F(PageControlTest, TheTabsFrameAndThePageFrameMayGoInEitherOrder) {
  // Run under the address sanitizer: a page or tab left pointing at what went
  // would be caught using it.
  const char* orders[] = {
      "TabsFrame(0, 0, 200, 15); PageFrame;",
      "PageFrame; TabsFrame(0, 0, 200, 15);",
  };
  for (const char* order : orders) {
    CForm* form = formIn();
    CPageControl* control =
        build(form, std::string("Box:PageControl(0, 0, 200, 100) {") + order + "A:Page(a) { .Default; } B:Page(b); }");
    ASSERT_NE(control, nullptr);
    delete form;
  }
  CForm* form = formIn();
  CPageControl* control = build(form, "Box:PageControl(0, 0, 200, 100) { A:Page(a) { .Default; } B:Page(b); }");
  ASSERT_NE(control, nullptr);
  CPage* a = control->getPages().at(0);
  // The pages outlive their tabs, since they sit in the page frame. The control and the page must
  // both drop their pointers to what went.
  delete control->getTabsFrame();
  EXPECT_EQ(control->getTabsFrame(), nullptr);
  EXPECT_EQ(a->getTab(), nullptr);
  // A page made later gets a tabs frame again, docked at the top.
  auto* late = new CPage(control, "late", nullptr);
  ASSERT_NE(control->getTabsFrame(), nullptr);
  EXPECT_EQ(control->getTabsFrame()->getAlign(), alTop);
  ASSERT_NE(late->getTab(), nullptr);
  EXPECT_EQ(late->getTab()->getParent(), control->getTabsFrame());
  // This page lost its tab above; deleting it must not go looking for one.
  delete a;
  // B and the late page go with the frame that holds them, and the control's list must empty as
  // they do.
  delete control->getPageFrame();
  EXPECT_EQ(control->getPages().getCount(), 0);
  EXPECT_EQ(control->getActivePage(), nullptr);
}

// ---- drawing ----

TEST_F(PageControlTest, TheShownTabIsFilledAndOutlinedAndTheIconAndCaptionShareTheRest) {
  CForm* form = formIn();
  CPageControl* control = build(form,
                                "Box:PageControl(0, 0, 200, 100) { TabsFrame(0, 0, 200, 15);"
                                "  A:Page(\"PAGE ONE\") { .Default; } B:Page(\"PAGE ONE\", \"Test.Faces.Happy\"); }");
  ASSERT_NE(control, nullptr);
  gUIManager->redraw();
  const uint16_t red = CColor(255, 0, 0).toRGB565(), blue = CColor(0, 0, 255).toRGB565(),
                 green = CColor(0, 200, 0).toRGB565(), white = CColor(255, 255, 255).toRGB565(),
                 yellow = CColor(255, 255, 0).toRGB565();
  // Where the caption's ink lies, in tab coordinates.
  struct Ink {
    // Start values outside any tab, so the first white pixel replaces both. With no white found
    // they stay, and 1000 - (49 + 1) = 950 fails the centring check below.
    int left = 1000, right = -1;
  };
  // Returns nothing so that ASSERT can be used; a failed one leaves only the lambda, not the test.
  // Pixels lie row by row, and white is the TextColor of Plain, so white pixels mark the caption.
  auto shot = [&](const CPageTab& tab, Screenshot& out, Ink& ink) {
    ASSERT_TRUE(readScreen(tab.getScreenRect(), out));
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x)
        if (out.pixels[size_t(y * out.width + x)] == white)
          ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
  };
  Screenshot shown, other;
  Ink shownInk, otherInk;
  CPageTab* a = control->getPages().at(0)->getTab();
  CPageTab* b = control->getPages().at(1)->getTab();
  shot(*a, shown, shownInk);
  shot(*b, other, otherInk);
  // The pixel offsets below are built with these widths, so a wrong one stops the test. The second
  // tab is 50 + 15 + 2 = 67 wide.
  ASSERT_EQ(shown.width, 50);
  ASSERT_EQ(other.width, 67);
  EXPECT_EQ(shown.pixels[0], red) << "outlined in the fore colour";
  EXPECT_EQ(shown.pixels[size_t(1 * 50 + 1)], blue) << "filled in the back colour";
  EXPECT_EQ(other.pixels[0], green) << "no background of its own";
  EXPECT_EQ(other.pixels[size_t(1 * 67 + 1)], green);
  // The 2 x 2 icon centred in the first 15 columns, the caption centred after them.
  EXPECT_EQ(other.pixels[size_t(6 * 67 + 6)], yellow);
  // (15 - 2) / 2 rounds down to 6 across and down, so the icon covers columns and rows 6 and 7;
  // the two points are its opposite corners.
  EXPECT_EQ(other.pixels[size_t(7 * 67 + 7)], yellow);
  // Centred: as much room on either side, give or take the rounding.
  EXPECT_LE(std::abs(shownInk.left - (49 - shownInk.right)), 1) << shownInk.left << ".." << shownInk.right;
  // The caption's room is columns 15 to 66, 52 wide, which leaves (52 - 30) / 2 = 11 on either
  // side of the 30 pixels.
  EXPECT_LE(std::abs(otherInk.left - 15 - (66 - otherInk.right)), 1) << otherInk.left << ".." << otherInk.right;
}

}  // namespace
