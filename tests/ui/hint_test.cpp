/*
 * Checks the pop-up hint window, its look and the controls that show it, in a UI fed by hand with
 * ticks and pen events. The HintTest fixture loads five schemes before each test and builds forms
 * with one control from description text. Tests show a window directly or through a control, then
 * read the shared globals gHintWindow and gHintOwner, which hold the current window and the
 * control that showed it. Outside the one test that runs the driver's loop, time moves through
 * advance, and a redraw has to come before the screen is read.
 */
#include "ui/hint_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/description.h"
#include "core/system_event.h"
#include "media/color.h"
#include "support/description_text.h"
#include "support/look_fixture.h"
#include "support/scheme_fixture.h"
#include "support/screen_picture.h"
#include "support/ui_fixture.h"
#include "ui/form.h"
#include "ui/hint_control.h"
#include "ui/hint_look.h"
#include "ui/look_registry.h"
#include "ui/ui_manager.h"

// The pen reaches the forms here as the UI manager's routing would hand it to them:
// penDown and hold on the form under the pen, penDownOutside on a form above it.

namespace {

// A hint control of its own that takes the pen down, as labels and item slots do.
class CTakesPen : public CHintControl {
 public:
  using CHintControl::CHintControl;
  // Replaces the base's answer entirely, so a touch here shows no hint. That leaves the hold as
  // the one way to the hint, which is what the HoldHint test needs.
  bool penDown(const CPenEvent& /*event*/) override { return true; }
};

// Words of five letters, one blank apart: 19 pixels each in the "Small" font, 22
// more for every further word on a line, so ten take 217 pixels and eleven 239.
std::string words(int count) {
  // The blank goes before every word but the first, so no line starts or ends with a stray one
  // that would change the widths. Ten words are 19 + 9 * 22 = 217 pixels.
  std::string text;
  for (int i = 0; i < count; ++i) text += i ? " AAAAA" : "AAAAA";
  return text;
}

class HintTest : public SchemeUITest {
 protected:
  // An ASSERT that fails inside a helper leaves just that helper. The wrapper ends SetUp as well,
  // so no test body runs without its schemes. The names must match the blocks in styles, which is
  // a member and so is ready before SetUp starts.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startWithSchemes(styles, {"Opaque", "Fading", "Tall", "Framed", "Bare"}));
  }
  // Time passing as the UI manager's 10 ms ticks.
  static void advance(uint32_t ms) {
    // Whole ticks only: a time that is not a multiple of the tick is rounded up, so 15 would pass
    // as 20 ms.
    for (uint32_t t = 0; t < ms; t += CUIManager::kNominalTick) gUIManager->onTick(CUIManager::kNominalTick);
  }
  // Counts the forms in the manager's list by class name, which shows whether a closed window has
  // really left the list and not just the global pointer.
  static int hintForms() {
    int count = 0;
    for (int i = 0; i < gUIManager->getFormList().getCount(); ++i)
      count += gUIManager->getFormList().at(i)->classNameEquals("Hint");
    return count;
  }
  // An open window form at (20, 30) in the scheme, with a control built from the node.
  template <class Control = CHintControl>
  Control* controlOn(const char* description, const char* schemeName = "Opaque") {
    // With the form at (20, 30), a control's screen position is its own plus that offset: one at
    // (10, 40) lies at (30, 70). The position tests rely on these numbers.
    auto* form = new CForm(flWindow, 20, 30, 200, 200);
    form->create();
    form->setScheme(scheme(schemeName));
    // The parsed text is kept in the fixture, so the node outlives this call and the control built
    // from it. The unique_ptr keeps its address fixed when the vector grows.
    texts.push_back(std::make_unique<DescriptionText>(description));
    const CDescriptionNode& node = texts.back()->node("Box");
    auto* control = new Control(form, node);
    control->load(node);
    form->Open();
    return control;
  }
  // One pixel in from the top left corner, in screen coordinates, so the point lies inside the
  // control and not on its edge.
  static CPenDownEvent penAt(const CControl& control) {
    return CPenDownEvent(control.getScreenRect().topLeft() + CPoint(1, 1));
  }

  // One block for each kind of window: Opaque goes at once, Fading is translucent, Tall has 400
  // pixels of border on a screen 320 high, Framed draws a bitmap, and Bare has no Hint block, so
  // its windows get no look.
  DescriptionText styles{
      "Opaque { Hint { Font(\"Test.Small\"); BackColor(0, 0, 128); TextColor(255, 255, 0); Border(2); }"
      "         Desk { BackColor(0, 200, 0); } }"
      "Fading { Hint { Font(\"Test.Small\"); Translucent; BackColor(0, 0, 255); Border(2); }"
      "         Desk { BackColor(0, 200, 0); } }"
      "Tall { Hint { Font(\"Test.Small\"); Border(0, 200, 0, 200); } }"
      "Framed { Hint { Bitmap(\"Test.Panel\"); Bevel(1); Border(3); BackColor(0, 0, 128); } }"
      "Bare { Window { BackColor(1, 2, 3); } }"};
  std::vector<std::unique_ptr<DescriptionText>> texts;
};

}  // namespace

// ---- the window ----

TEST_F(HintTest, TheWindowIsAnOverlayFormOfClassHintWithACopyOfTheTextThatNeverBecomesActive) {
  // An ordinary window opened first, so there is an active form that the hint could wrongly take
  // over from.
  auto* desk = new CForm(flWindow, 0, 0, 240, 320);
  desk->Open();
  std::string text = "Copied";
  CHintWindow::showHintBelow(CRect(CPoint(10, 10), CSize(20, 20)), text.c_str(), scheme("Opaque"));
  // Overwrites the caller's string after the call. A window that had kept the pointer instead of a
  // copy would no longer read "Copied".
  text = "Gone";
  CHintWindow* window = gHintWindow;
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->getLayer(), flOverlay);
  EXPECT_STREQ(window->getClassName(), "Hint");
  EXPECT_EQ(window->getAlign(), alNone);
  EXPECT_STREQ(window->getCaption(), "Copied");
  // Compares the pointers, not the letters: caption and text are the same stored string.
  EXPECT_EQ(window->getCaption(), window->getText());
  EXPECT_NE(dynamic_cast<CHintLook*>(window->getLook()), nullptr);
  EXPECT_EQ(window->getBorder(), CMargins(2)) << "the look's Border";
  EXPECT_TRUE(window->isOpen());
  EXPECT_FALSE(window->isModal());
  EXPECT_EQ(gUIManager->getActiveForm(), desk);
  EXPECT_EQ(gUIManager->getFormList().at(gUIManager->getFormList().getCount() - 1), window);
  EXPECT_EQ(gHintOwner, nullptr) << "shown directly, it has no owner";
}

TEST_F(HintTest, AHintStaysMaxOf5000And50MsACharacterThenAnOpaqueOneGoesAtOnce) {
  struct Case {
    int characters;
    uint32_t stays;
  };
  // The cases lie on both sides of the limit: 99 characters give 4950 ms, below the minimum, so
  // 5000 counts; 101 give 5050 and 120 give 6000.
  for (const Case& c : {Case{0, 5000}, Case{99, 5000}, Case{101, 5050}, Case{120, 6000}}) {
    SCOPED_TRACE(c.characters);
    std::string text(size_t(c.characters), 'A');
    CHintWindow::showHintBelow(CRect(CPoint(0, 0), CSize(10, 10)), text.c_str(), scheme("Opaque"));
    CHintWindow* window = gHintWindow;
    ASSERT_NE(window, nullptr);
    // Stops one tick short, where the window must still be there at full opacity. The single tick
    // that follows has to remove it, so a duration wrong by 10 ms either way fails.
    advance(c.stays - 10);
    EXPECT_EQ(gHintWindow, window);
    EXPECT_EQ(window->getFadeOpacity(), 255);
    advance(10);
    EXPECT_EQ(gHintWindow, nullptr);
    EXPECT_EQ(hintForms(), 0);
  }
}

TEST_F(HintTest, InTheRunningLoopAHintOf120CharactersGoesAfter6000MsOfTheVirtualClock) {
  const std::string text(120, 'A');
  // The steps below run later, inside driver.run(), and write to these by reference, so they have
  // to live in the test body.
  uint32_t shown = 0, gone = 0;
  driver
      .act("shows the hint",
           [&] {
             CHintWindow::showHintBelow(CRect(CPoint(0, 0), CSize(10, 10)), text.c_str(), scheme("Opaque"));
             shown = driver.elapsed();
           })
      .until("the hint is gone", [&] {
        // Asked repeatedly until it answers true; the time is taken at the first answer without a
        // window.
        if (gHintWindow) return false;
        gone = driver.elapsed();
        return true;
      });
  ASSERT_TRUE(driver.run());
  // Ticks come every 10 ms: the first one after the window was made counts whole.
  EXPECT_GE(gone - shown, 5990u);
  EXPECT_LE(gone - shown, 6000u);
}

// Twelve steps of 20: opacity 235 comes at 5000 ms, 215 at 5050 and 15 at 5000 + 11 * 50 = 5550.
// The window goes at 5600.
TEST_F(HintTest, ATransparentHintFadesIn50MsStepsFrom235To15AndGoesAtTheTickAfterTheLast) {
  // A scheme without a "Hint" look leaves the window without a look: it counts as
  // transparent, so it fades the same way, unseen at 0 x 0.
  for (const char* name : {"Fading", "Bare"}) {
    SCOPED_TRACE(name);
    CHintWindow::showHintBelow(CRect(CPoint(50, 50), CSize(10, 10)), "Fades", scheme(name));
    CHintWindow* window = gHintWindow;
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isTransparent());
    if (!window->getLook()) EXPECT_EQ(window->getExtent(), CSize(0, 0));
    advance(4990);
    EXPECT_EQ(window->getFadeOpacity(), 255);
    // Clears the paints left from showing the window, so that the count of one below belongs to
    // the first fade step alone.
    gUIManager->redraw();
    std::vector<int> seen;
    uint32_t lasted = 4990;
    // The upper limit ends the loop with a failed expectation if the window never goes, instead of
    // hanging the run.
    while (gHintWindow == window && lasted < 10000) {
      advance(10);
      lasted += 10;
      // The global is compared first, and the window is read only while it is still the current
      // one. Ticks that leave the opacity unchanged are skipped, so one entry is made per step.
      if (gHintWindow != window || window->getFadeOpacity() == (seen.empty() ? 255 : seen.back())) continue;
      seen.push_back(window->getFadeOpacity());
      // The step's index gives its time: the third entry, 195, has index 2 and is due at 5100 ms.
      EXPECT_EQ(lasted, 5000u + 50u * uint32_t(seen.size() - 1));
      if (window->getLook()) EXPECT_EQ(window->getPendingPaints().getCount(), 1) << "repaints each step";
      gUIManager->redraw();
    }
    EXPECT_EQ(seen, (std::vector<int>{235, 215, 195, 175, 155, 135, 115, 95, 75, 55, 35, 15}));
    EXPECT_EQ(lasted, 5600u);
    EXPECT_EQ(gHintWindow, nullptr);
  }
}

TEST_F(HintTest, TheWindowIsTheTextOnOneLineInsideTheBorderCutToTheScreenOrWrappedAndNotCut) {
  struct Case {
    const char* scheme;
    std::string text;
    CSize extent;
  };
  // The Border of 2 leaves 240 - 4 = 236 pixels, too few for the 239 of eleven words. In "Tall" a
  // single line would be 6 + 400 = 406 high and is cut to 320, while three wrapped lines keep
  // their 20 + 400 = 420.
  const Case cases[] = {
      {"Opaque", "AB", CSize(7 + 4, 6 + 4)},
      // Ten words fit the 236 pixels inside the Border; 25 make lines of 10, 10 and 5,
      // and the window is as wide as the widest of them.
      {"Opaque", words(25), CSize(217 + 4, 6 + 7 + 7 + 4)},
      {"Tall", "AB", CSize(7, 320)},
      // Eleven fit the whole width: lines of 11, 11 and 3, taller than the screen.
      {"Tall", words(25), CSize(239, 20 + 400)},
      {"Bare", "AB", CSize(0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scheme) + " " + c.text);
    CHintWindow::showHintAt(CPoint(0, 0), c.text.c_str(), scheme(c.scheme));
    ASSERT_NE(gHintWindow, nullptr);
    EXPECT_EQ(gHintWindow->getExtent(), c.extent);
  }
}

TEST_F(HintTest, ACaptionOrLookChangeSizesTheWindowAgain) {
  CHintWindow::showHintAt(CPoint(100, 100), "AB", scheme("Opaque"));
  CHintWindow* window = gHintWindow;
  ASSERT_NE(window, nullptr);
  DescriptionText text("Box(\"ABC\");");
  // Loading a new caption is enough to size the window again: the third letter adds 4 pixels, from
  // 7 to 11, and the Border 4 more.
  window->loadPlacement(text.node("Box"));
  EXPECT_STREQ(window->getCaption(), "ABC");
  EXPECT_EQ(window->getExtent(), CSize(11 + 4, 10));
  // The new look brings its own Border, so the side margins vanish and the width falls from 15 to
  // 11, while the height is cut to the screen's 320.
  window->setScheme(scheme("Tall"));
  EXPECT_EQ(window->getBorder(), CMargins(CSize(0, 200), CSize(0, 200)));
  EXPECT_EQ(window->getExtent(), CSize(11, 320));
  window->setScheme(scheme("Bare"));  // no look: nothing changes
  EXPECT_EQ(window->getExtent(), CSize(11, 320));
}

TEST_F(HintTest, TheWindowGoesBelowTheRectangleOrAboveItAndStaysOnTheScreen) {
  struct Case {
    const char* what;
    CRect rect;
    CPoint expected;
  };
  // "AB" makes a window of 11 x 10 on the 240 x 320 screen.
  const Case below[] = {
      {"below", CRect(CPoint(50, 60), CSize(20, 15)), CPoint(50, 75)},
      {"near the bottom: above", CRect(CPoint(50, 300), CSize(20, 15)), CPoint(50, 290)},
      {"near the right edge: ends at it", CRect(CPoint(235, 60), CSize(20, 15)), CPoint(229, 75)},
      {"neither below nor above: at the top", CRect(CPoint(-5, 5), CSize(10, 310)), CPoint(0, 0)},
      {"past the bottom: ends at it", CRect(CPoint(0, 330), CSize(10, 10)), CPoint(0, 310)},
  };
  // Below comes first: a rectangle ending at 315 would need 325 of 320 rows, so the window goes
  // above, at 300 - 10 = 290. If that does not fit either, it is pushed back onto the screen and
  // may cover the rectangle. Sideways, 235 becomes 240 - 11 = 229.
  for (const Case& c : below) {
    SCOPED_TRACE(c.what);
    CHintWindow::showHintBelow(c.rect, "AB", scheme("Opaque"));
    ASSERT_NE(gHintWindow, nullptr);
    EXPECT_EQ(gHintWindow->getTopLeft(), c.expected);
    EXPECT_EQ(gHintWindow->getFormScreenRect(), CRect(c.expected, CSize(11, 10)));
  }
  // Only the rectangle's corner is used here, as the point to centre on: 100 - 11 / 2 = 95 and 100
  // - 10 / 2 = 95. Around (238, 318) the start would be (233, 313), which is moved back to (229,
  // 310).
  const Case at[] = {
      {"centred", CRect(CPoint(100, 100), CSize()), CPoint(95, 95)},
      {"at the bottom right", CRect(CPoint(238, 318), CSize()), CPoint(229, 310)},
      {"at the top left", CRect(CPoint(2, 2), CSize()), CPoint(0, 0)},
  };
  for (const Case& c : at) {
    SCOPED_TRACE(c.what);
    CHintWindow::showHintAt(c.rect.topLeft(), "AB", scheme("Opaque"));
    ASSERT_NE(gHintWindow, nullptr);
    EXPECT_EQ(gHintWindow->getTopLeft(), c.expected);
  }
}

TEST_F(HintTest, ATapOnTheWindowIsUsedUpATapOutsideGoesOnAndANewHintReplacesTheOld) {
  CHintWindow::showHintAt(CPoint(100, 100), "On it", scheme("Opaque"));
  ASSERT_NE(gHintWindow, nullptr);
  // True tells the caller that the tap is used up, so the forms below do not get it. The outside
  // tap further down answers false and closes the window just the same.
  EXPECT_TRUE(gHintWindow->penDown(CPenDownEvent(CPoint(100, 100))));
  EXPECT_EQ(gHintWindow, nullptr);

  CHintWindow::showHintAt(CPoint(100, 100), "Outside", scheme("Opaque"));
  ASSERT_NE(gHintWindow, nullptr);
  EXPECT_FALSE(gHintWindow->penDownOutside(CPenDownEvent(CPoint(10, 10))));
  EXPECT_EQ(gHintWindow, nullptr);
  EXPECT_EQ(hintForms(), 0);

  CHintWindow::showHintAt(CPoint(100, 100), "First", scheme("Opaque"));
  CHintWindow::showHintBelow(CRect(CPoint(10, 10), CSize(5, 5)), "Second", scheme("Opaque"));
  ASSERT_NE(gHintWindow, nullptr);
  EXPECT_STREQ(gHintWindow->getCaption(), "Second");
  // The old window must have left the form list too, not just been dropped from the global.
  EXPECT_EQ(hintForms(), 1);
}

// ---- the look ----

TEST_F(HintTest, TheLookFillsTheWindowAndCentresTheWrappedCaptionInsideTheBorder) {
  // A green form over the whole screen, so that a pixel the hint does not cover has a known
  // colour.
  auto* desk = new CForm(flBackground, 0, 0, 240, 320);
  desk->setClassName("Desk");
  desk->create();
  desk->setScheme(scheme("Opaque"));
  desk->Open();
  CHintWindow::showHintAt(CPoint(0, 0), words(25).c_str(), scheme("Opaque"));
  gUIManager->redraw();
  ASSERT_NE(gHintWindow, nullptr);
  const CRect rect = gHintWindow->getFormScreenRect();
  // Centred on (0, 0) the window would start off screen, so it is moved to the corner. Screen and
  // window coordinates are then the same for the pixel checks.
  ASSERT_EQ(rect, CRect(CPoint(0, 0), CSize(221, 24)));
  EXPECT_TRUE(expectPicture(driver.pictureFolders(), "hint_wrapped", CRect(CPoint(0, 0), CSize(240, 30))));
  Screenshot screen;
  ASSERT_TRUE(readScreen(CRect(CPoint(0, 0), CSize(240, 30)), screen));
  // Pixels are stored row by row, so a row down is one screenshot width further.
  auto at = [&screen](int x, int y) { return screen.pixels[size_t(y * screen.width + x)]; };
  const uint16_t back = CColor(0, 0, 128).toRGB565(), ink = CColor(255, 255, 0).toRGB565();
  EXPECT_EQ(at(0, 0), back) << "the back colour reaches the edge, inside the Border too";
  EXPECT_EQ(at(220, 23), back);
  EXPECT_EQ(at(232, 10), CColor(0, 200, 0).toRGB565()) << "the desk beside it";
  // Each line's ink, as columns: the lines of 10 words fill the inner 217 pixels;
  // the last one, 107 wide, is centred in them.
  struct Line {
    int top, left, right;
  };
  // Five words are 19 + 4 * 22 = 107 wide, which leaves (217 - 107) / 2 = 55 on either side: the
  // ink runs from 57 to 163. The tops are 7 rows apart, starting after the Border.
  for (const Line& line : {Line{2, 2, 218}, Line{9, 2, 218}, Line{16, 2 + 55, 2 + 55 + 106}}) {
    SCOPED_TRACE(line.top);
    // Starting values outside the window: a line without ink keeps them and fails both
    // comparisons.
    int left = 999, right = -1;
    for (int y = line.top; y < line.top + 5; ++y)
      for (int x = 0; x < 221; ++x)
        if (at(x, y) == ink) left = std::min(left, x), right = std::max(right, x);
    EXPECT_EQ(left, line.left);
    EXPECT_EQ(right, line.right);
  }
}

TEST_F(HintTest, ABitmapIsFramedWithTheBevelOverTheWholeWindowInsteadOfTheBackColour) {
  // "Panel" is a white ring round red with a blue top-left pixel; the Bevel of 1
  // draws its corners once and tiles its edges and middle.
  CHintWindow::showHintAt(CPoint(10, 10), "", scheme("Framed"));
  gUIManager->redraw();
  ASSERT_NE(gHintWindow, nullptr);
  // A Border of 3 on each side makes 6 x 6, and centring on (10, 10) puts the corner at 7.
  ASSERT_EQ(gHintWindow->getFormScreenRect(), CRect(CPoint(7, 7), CSize(6, 6))) << "the Border alone";
  Screenshot screen;
  ASSERT_TRUE(readScreen(CRect(CPoint(7, 7), CSize(6, 6)), screen));
  auto at = [&screen](int x, int y) { return screen.pixels[size_t(y * screen.width + x)]; };
  // The blue pixel appears in the corner alone; the next checks find the ring's white on the top
  // edge and in the opposite corner.
  EXPECT_EQ(at(0, 0), CColor(0, 0, 255).toRGB565());
  EXPECT_EQ(at(3, 0), CColor(255, 255, 255).toRGB565());
  EXPECT_EQ(at(5, 5), CColor(255, 255, 255).toRGB565());
  EXPECT_EQ(at(2, 3), CColor(255, 0, 0).toRGB565()) << "inside the Border too: no back colour";
}

TEST_F(HintTest, AFadingWindowShowsMoreOfWhatLiesBelowAtEveryStepAndNothingOnceGone) {
  auto* desk = new CForm(flBackground, 0, 0, 240, 320);
  desk->setClassName("Desk");
  desk->create();
  desk->setScheme(scheme("Fading"));
  desk->Open();
  CHintWindow::showHintAt(CPoint(120, 160), "AB", scheme("Fading"));
  gUIManager->redraw();
  auto corner = [] {
    Screenshot screen;
    // The window of 11 x 10 centred on (120, 160) starts at (115, 155), so this is its first
    // pixel, in the Border and clear of the text. EXPECT is used because ASSERT cannot return from
    // a lambda that yields a value.
    EXPECT_TRUE(readScreen(CRect(CPoint(115, 155), CSize(1, 1)), screen));
    return CColor::fromPixel(screen.pixels.at(0));
  };
  EXPECT_EQ(corner().toRGB565(), CColor(0, 0, 255).toRGB565()) << "full strength before the fade";
  // Lands on the first fade step, opacity 235, where most of the blue is still there.
  advance(5000);
  gUIManager->redraw();
  CColor previous = corner();
  EXPECT_GT(previous.blue, 200);
  while (gHintWindow) {
    // One fade step per round. A step changes blue by about 20 and green by about 16, more than
    // the rounding of a 16-bit pixel, so the strict comparisons below hold.
    advance(50);
    gUIManager->redraw();
    CColor now = corner();
    // Checked before the comparisons: once the window is gone, the pixel is the plain desk, and
    // previous keeps the colour of the last visible step.
    if (!gHintWindow) {
      EXPECT_EQ(now.toRGB565(), CColor(0, 200, 0).toRGB565());
      break;
    }
    EXPECT_LT(now.blue, previous.blue);
    EXPECT_GT(now.green, previous.green);
    previous = now;
  }
  EXPECT_LT(previous.blue, 30) << "at opacity 15";
}

// ---- the hint control ----

TEST_F(HintTest, AHintControlShowsItsHintBelowItOnPenDownAndTakesThePen) {
  auto* control = controlOn("Box:Thing(10, 40, 30, 20) { .Hint(\"Press here\"); }");
  EXPECT_STREQ(control->getHint(), "Press here");
  EXPECT_FALSE(control->isHoldHint());
  CForm* form = control->getForm();
  EXPECT_TRUE(form->penDown(penAt(*control)));
  EXPECT_EQ(form->getPenChild(), control);
  ASSERT_NE(gHintWindow, nullptr);
  EXPECT_STREQ(gHintWindow->getCaption(), "Press here");
  // The control's left edge gives x = 30, and its bottom edge, 30 + 40 + 20 = 90, gives y.
  EXPECT_EQ(gHintWindow->getTopLeft(), CPoint(20 + 10, 30 + 40 + 20));
  EXPECT_EQ(gHintOwner, control);

  // A tap outside the window closes it and goes on: the same control shows it again.
  EXPECT_FALSE(gHintWindow->penDownOutside(penAt(*control)));
  EXPECT_TRUE(form->penDown(penAt(*control)));
  ASSERT_NE(gHintWindow, nullptr);
  delete control;
  EXPECT_EQ(gHintWindow, nullptr) << "the owner takes its window along";
  EXPECT_EQ(hintForms(), 0);
}

TEST_F(HintTest, WithHoldHintOnlyAControlThatTakesThePenDownShowsItsHintWhenThePenIsHeld) {
  const char* held = "Box:Thing(10, 40, 30, 20) { .Hint(\"Held\"); .HoldHint(\"true\"); }";
  auto* plain = controlOn(held);
  EXPECT_TRUE(plain->isHoldHint());
  CForm* form = plain->getForm();
  // With HoldHint the control neither shows the hint nor takes the pen. The form then has no pen
  // child, so the hold that follows reaches nobody.
  EXPECT_FALSE(form->penDown(penAt(*plain))) << "declined: the pen goes on below";
  EXPECT_EQ(form->getPenChild(), nullptr);
  EXPECT_FALSE(form->hold(penAt(*plain).position()));
  EXPECT_EQ(gHintWindow, nullptr) << "neither a touch nor a hold shows it";

  auto* taker = controlOn<CTakesPen>(held);
  form = taker->getForm();
  EXPECT_TRUE(form->penDown(penAt(*taker)));
  EXPECT_EQ(gHintWindow, nullptr);
  // The hint appears although the answer is false, so the result cannot be used to tell whether a
  // hint was shown.
  EXPECT_FALSE(form->hold(penAt(*taker).position())) << "hold answers false";
  ASSERT_NE(gHintWindow, nullptr);
  EXPECT_STREQ(gHintWindow->getCaption(), "Held");
  EXPECT_EQ(gHintOwner, taker);
}

TEST_F(HintTest, HoldHintIsSetOnlyByTheValueTrueAndAControlWithoutAHintNeverTakesThePen) {
  struct Case {
    const char* attributes;
    bool shows;  // on pen down, taking the pen
  };
  const Case cases[] = {
      {".Hint(\"H\");", true},
      {".Hint(\"H\"); .HoldHint;", true},
      {".Hint(\"H\"); .HoldHint(\"yes\");", true},
      {".Hint(\"H\"); .HoldHint(\"true\");", false},
      {"", false},
      {".HoldHint(\"true\");", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    auto* control = controlOn((std::string("Box:Thing(10, 40, 30, 20) { ") + c.attributes + " }").c_str());
    // A member of a selection link would select itself in the control base.
    CSelectionLink link;
    // The link is local to the round and the control is not, so it is taken off again below while
    // both still exist.
    control->setLink(&link);
    EXPECT_EQ(control->penDown(penAt(*control)), c.shows);
    EXPECT_EQ(gHintWindow != nullptr, c.shows);
    EXPECT_FALSE(control->isSelected());
    control->setLink(nullptr);
    // Deleting the form deletes the control in it, which closes the window it owns, so the next
    // case starts without a hint.
    delete control->getForm();
    EXPECT_EQ(gHintWindow, nullptr);
  }
}

TEST_F(HintTest, OnlyTheControlThatShowedTheCurrentWindowTakesItAlong) {
  auto* first = controlOn("Box:Thing(10, 40, 30, 20) { .Hint(\"First\"); }");
  auto* second = controlOn("Box:Thing(10, 40, 30, 20) { .Hint(\"Second\"); }");
  // Shows the hint without a pen event and makes the first control the owner. Deleting the second,
  // which never showed one, must leave the window alone.
  first->showHint();
  delete second;
  ASSERT_NE(gHintWindow, nullptr);
  EXPECT_STREQ(gHintWindow->getCaption(), "First");

  // A hint shown directly belongs to no control.
  CHintWindow::showHintBelow(CRect(CPoint(0, 0), CSize(5, 5)), "Examined", scheme("Opaque"));
  // The new window replaces the first control's and clears the owner, which is why deleting that
  // control afterwards does not close it.
  EXPECT_EQ(gHintOwner, nullptr);
  delete first;
  ASSERT_NE(gHintWindow, nullptr);
  EXPECT_STREQ(gHintWindow->getCaption(), "Examined");
}

TEST_F(HintTest, AControlOutsideAFormShowsAWindowWithoutALook) {
  // A frame without a parent: its children find no form above them, hence no scheme to take a look
  // from. The hint still opens and the pen is still taken, but the window stays at 0 x 0.
  CFrame loose(nullptr, 0, 0, 50, 50);
  auto* control = new CHintControl(&loose, 0, 0, 10, 10);
  EXPECT_FALSE(control->penDown(CPenDownEvent(CPoint(1, 1)))) << "no hint";
  DescriptionText text("Box { .Hint(\"Loose\"); }");
  auto* hinted = new CHintControl(&loose, text.node("Box"));
  EXPECT_TRUE(hinted->penDown(CPenDownEvent(CPoint(1, 1))));
  ASSERT_NE(gHintWindow, nullptr);
  EXPECT_EQ(gHintWindow->getLook(), nullptr);
  EXPECT_EQ(gHintWindow->getExtent(), CSize(0, 0));
}
