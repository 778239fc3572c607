/*
 * Builds dialogs from description text or by constructor and checks where they open, how the pen
 * drags them and what their looks draw. Placement and drag tests go through buildDialog, open the
 * dialog, dispatch pen events and read back its corner. Look tests take a scheme from the global
 * look registry, then either ask the look for its values or redraw and collect the points of one
 * colour. Because those points are sets, two drawings can be compared exactly, even when one is
 * shifted.
 */
#include "ui/dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <tuple>
#include <utility>

#include "core/description.h"
#include "core/system_event.h"
#include "media/color.h"
#include "support/description_text.h"
#include "support/dialog_fixture.h"
#include "support/screen_picture.h"
#include "ui/button.h"
#include "ui/dialog_look.h"
#include "ui/look_registry.h"
#include "ui/ui_manager.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

std::tuple<int, int, int> rgb(const CColor& c) { return {c.red, c.green, c.blue}; }

class DialogTest : public DialogUITest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(startWith()); }

  // A missing form or one of another class ends as null, since dynamic_cast passes null through.
  // ASSERT macros cannot be used in a function that returns a value, so callers must check the
  // pointer themselves.
  CDialog* buildDialog(const char* description) {
    CForm* form = buildForm(description);
    auto* dialog = dynamic_cast<CDialog*>(form);
    EXPECT_NE(dialog, nullptr) << description;
    return dialog;
  }
  // The points of the screen's rectangle that have the colour.
  static Pixels pixelsOf(const CRect& rect, const CColor& colour) {
    // Points are counted from the shot's own corner, not the screen's, so two results compare only
    // when taken from the same rectangle.
    Screenshot shot;
    EXPECT_TRUE(readScreen(rect, shot));
    Pixels found;
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x)
        if (shot.pixels[size_t(y * shot.width + x)] == colour.toRGB565()) found.insert({x, y});
    return found;
  }
  static void pen(CSystemEvent&& event) { event.dispatch(); }

  const CColor kYellow{255, 255, 0}, kRed{255, 0, 0}, kGrey{128, 128, 128};
};

}  // namespace

// ---- placement ----

TEST_F(DialogTest, ThePlacementValuesGiveSizeAndCaptionAndDecideTheCentring) {
  // With only a size the dialog is centred; a position in the arguments or in .TopLeft switches
  // that off. On 240 by 320 pixels, 100 by 60 lands at (240 - 100) / 2 = 70 and (320 - 60) / 2 =
  // 130. The last row has no caption, which must read back as null, not as an empty string.
  struct Case {
    const char* description;
    CSize extent;
    const char* caption;
    bool centred;
    CPoint shownAt;
  } cases[] = {
      {"Three:Dialog(100, 60, \"Three\") { .Style(Dialogs); }", CSize(100, 60), "Three", true, CPoint(70, 130)},
      {"Five:Dialog(10, 20, 100, 60, \"Five\") { .Style(Dialogs); }", CSize(100, 60), "Five", false, CPoint(10, 20)},
      {"Keys:Dialog { .Style(Dialogs); .TopLeft(5, 6); .Extent(50, 40); }", CSize(50, 40), nullptr, false,
       CPoint(5, 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    CDialog* dialog = buildDialog(c.description);
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(dialog->getClassName(), "Dialog");
    EXPECT_EQ(dialog->getAlign(), alNone);
    EXPECT_EQ(dialog->getLayer(), flWindow);
    EXPECT_EQ(dialog->getExtent(), c.extent);
    EXPECT_STREQ(dialog->getCaption(), c.caption);
    EXPECT_EQ(dialog->isCentred(), c.centred);
    CTitleBar* bar = dialog->getTitleBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_STREQ(bar->getCaption(), c.caption);
    dialog->Open();
    EXPECT_EQ(dialog->getTopLeft(), c.shownAt);
    // Docked at the top inside the look's Border, as high as its look says.
    EXPECT_EQ(bar->getOrigin(), CPoint(2, 2));
    // The Border takes 2 pixels on both sides, so a dialog 100 wide leaves 96 for the bar and one
    // 50 wide leaves 46.
    EXPECT_EQ(bar->getExtent(), CSize(int16_t(c.extent.width - 4), 12));
    dialog->Close();
  }
}

TEST_F(DialogTest, ATitleBarNodeIsLoadedIntoTheTitleBar) {
  // The Border and the button in the TitleBar node go to the bar that getTitleBar returns, while
  // Body, written beside the node, becomes a child of the dialog itself.
  CDialog* dialog = buildDialog(
      "D:Dialog(0, 0, 100, 60, \"D\") { .Style(Dialogs);"
      "  TitleBar { .Border(1); Shut:Button(80, 0, 10, 10, \"x\"); }"
      "  Body:Frame; }");
  ASSERT_NE(dialog, nullptr);
  CTitleBar* bar = dialog->getTitleBar();
  CControl* shut = dialog->findChild("Shut", nullptr);
  ASSERT_NE(shut, nullptr);
  EXPECT_EQ(shut->getParent(), bar);
  EXPECT_EQ(bar->getBorder(), CMargins(1));
  ASSERT_NE(dialog->findChild("Body", nullptr), nullptr);
  EXPECT_EQ(dialog->findChild("Body", nullptr)->getParent(), dialog);
}

// ---- dragging ----

TEST_F(DialogTest, DraggingKeepsThePenAtItsDistanceFromTheCornerButAButtonTakesItsPenDown) {
  CDialog* dialog = buildDialog(
      "D:Dialog(10, 20, 100, 60, \"Drag\") { .Style(Dialogs);"
      "  TitleBar { Shut:Button(80, 0, 10, 10, \"x\"); } }");
  ASSERT_NE(dialog, nullptr);
  dialog->Open();
  // The pen goes down 20 right of and 5 below the corner (10, 20), and that distance is kept: a
  // pen at (50, 70) puts the corner at (30, 65), one at (45, 100) at (25, 95).
  pen(CPenDownEvent(CPoint(30, 25)));  // on the title bar, left of the button
  EXPECT_TRUE(dialog->isDragging());
  pen(CPenMoveEvent(CPoint(50, 70)));
  EXPECT_EQ(dialog->getTopLeft(), CPoint(30, 65));
  pen(CPenMoveEvent(CPoint(45, 100)));
  EXPECT_EQ(dialog->getTopLeft(), CPoint(25, 95));
  EXPECT_EQ(dialog->getFormScreenRect(), CRect(CPoint(25, 95), CSize(100, 60)));
  pen(CPenUpEvent(CPoint(45, 100)));
  EXPECT_FALSE(dialog->isDragging());
  pen(CPenMoveEvent(CPoint(60, 120)));
  EXPECT_EQ(dialog->getTopLeft(), CPoint(25, 95));

  auto* shut = dynamic_cast<CButton*>(dialog->findChild("Shut", nullptr));
  ASSERT_NE(shut, nullptr);
  // Read after the drag, since the button has moved with the dialog. The next move leaves the
  // button and still must not start a drag.
  CPoint onButton = shut->getScreenRect().topLeft() + CPoint(2, 2);
  pen(CPenDownEvent(onButton));
  EXPECT_TRUE(shut->isDown());
  EXPECT_FALSE(dialog->isDragging());
  pen(CPenMoveEvent(onButton + CPoint(20, 20)));
  EXPECT_EQ(dialog->getTopLeft(), CPoint(25, 95));
  pen(CPenUpEvent(onButton + CPoint(20, 20)));
}

TEST_F(DialogTest, ADraggedCentredDialogOpensCentredAgain) {
  CDialog* dialog = buildDialog("C:Dialog(100, 60, \"C\") { .Style(Dialogs); }");
  ASSERT_NE(dialog, nullptr);
  dialog->Open();
  ASSERT_EQ(dialog->getTopLeft(), CPoint(70, 130));
  // The pen is (30, 20) from the corner (70, 130), so moving it to (20, 30) gives (-10, 10): the
  // body drags like the title bar, and the dialog may hang over the screen's left edge. Opening
  // again works out the centre anew.
  pen(CPenDownEvent(CPoint(100, 150)));  // the body: no child there
  pen(CPenMoveEvent(CPoint(20, 30)));
  pen(CPenUpEvent(CPoint(20, 30)));
  EXPECT_EQ(dialog->getTopLeft(), CPoint(-10, 10));
  dialog->Close();
  dialog->Open();
  EXPECT_EQ(dialog->getTopLeft(), CPoint(70, 130));
}

// ---- looks ----

TEST_F(DialogTest, TheDialogLookChoosesTheTitleBarLookAndFillsInItsDefaultColour) {
  struct Case {
    const char* scheme;
    const char* titleLook;
    int16_t height;
  } cases[] = {{"Dialogs", "TitleBar", 12}, {"Titled", "Shadowed", 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scheme);
    auto* dialog = new CDialog(0, 0, 80, 40, "Look");
    // The dialog look names the class of the bar's look, so setting the scheme on the dialog
    // changes the bar too, before anything is opened.
    dialog->setScheme(gLookRegistry->findScheme(c.scheme));
    ASSERT_NE(dynamic_cast<CDialogLook*>(dialog->getLook()), nullptr);
    CTitleBar* bar = dialog->getTitleBar();
    EXPECT_STREQ(bar->getClassName(), c.titleLook);
    EXPECT_EQ(bar->getLook(), gLookRegistry->findScheme(c.scheme)->findLook(c.titleLook));
    EXPECT_EQ(bar->getHeight(), c.height);
    delete dialog;
  }

  DescriptionText text("Plain:Dialog; Own:Dialog { BackColor(1, 2, 3); TitleClass(Big); }");
  const CLookScheme* scheme = gLookRegistry->findScheme("Dialogs");
  std::unique_ptr<CLook> plain(gLookRegistry->createLook(scheme, text.node("Plain")));
  auto* made = dynamic_cast<CDialogLook*>(plain.get());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(rgb(made->getBackColor()), rgb(CColor(79, 136, 214)));
  EXPECT_STREQ(made->getTitleClass(), "TitleBar");
  std::unique_ptr<CLook> own(gLookRegistry->createLook(scheme, text.node("Own")));
  EXPECT_EQ(rgb(own->getBackColor()), rgb(CColor(1, 2, 3)));
  std::unique_ptr<CLook> copy(gLookRegistry->cloneLook(own.get()));
  ASSERT_NE(dynamic_cast<CDialogLook*>(copy.get()), nullptr);
  EXPECT_STREQ(dynamic_cast<CDialogLook*>(copy.get())->getTitleClass(), "Big");

  // On the screen: the body in the default colour, no border band.
  auto* dialog = new CDialog(20, 30, 80, 40, "");
  dialog->setScheme(gLookRegistry->findScheme("Dialogs"));
  dialog->Open();
  gUIManager->redraw();
  // All 80 * 40 = 3200 points must match, title bar included; the empty caption leaves no text
  // pixels to subtract.
  EXPECT_EQ(pixelsOf(CRect(CPoint(20, 30), CSize(80, 40)), CColor(79, 136, 214)).size(), size_t(80 * 40));
}

TEST_F(DialogTest, TheTitleBarLookReadsItsKeysAndCopiesItsCaptionStyles) {
  // A key without a value differs from a missing key: an empty Align gives taLeft where none gives
  // taCenter, an empty Height gives 0 instead of 20, and a bare Shadow means true. An unknown word
  // such as Sideways also gives taLeft.
  DescriptionText text(
      "A:TitleBar { TextColor(1, 1, 1); Active { BackColor(9, 9, 9); } TextColor(2, 2, 2); Align(taRight);"
      " Height(30); Offset(3, -2); Shadow(false); ShadowColor(0, 0, 255); Inactive; }"
      "B:TitleBar { Align(Sideways); Shadow; }"
      "C:TitleBar { Shadow(true); Align; Height; }"
      "D:TitleBar;");
  const CLookScheme* scheme = gLookRegistry->findScheme("Dialogs");
  struct Case {
    const char* name;
    int align;
    int16_t height;
    CPoint offset;
    bool shadow;
  } cases[] = {
      {"A", taRight, 30, CPoint(3, -2), false},
      {"B", taLeft, 20, CPoint(), true},
      {"C", taLeft, 0, CPoint(), true},
      {"D", taCenter, 20, CPoint(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CLook> made(gLookRegistry->createLook(scheme, text.node(c.name)));
    auto* look = dynamic_cast<CTitleBarLook*>(made.get());
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->getAlignment(), c.align);
    EXPECT_EQ(look->getHeight(), c.height);
    EXPECT_EQ(look->getOffset(), c.offset);
    EXPECT_EQ(look->hasShadow(), c.shadow);
  }
  std::unique_ptr<CLook> a(gLookRegistry->createLook(scheme, text.node("A")));
  auto* look = dynamic_cast<CTitleBarLook*>(a.get());
  EXPECT_EQ(rgb(look->getShadowColor()), rgb(CColor(0, 0, 255)));
  // Each caption style starts from the look as it was when the style was read.
  ASSERT_NE(look->getActiveStyle(), nullptr);
  // Active stands between the two TextColor keys, so it keeps (1, 1, 1), while Inactive at the end
  // takes (2, 2, 2). Moving a key in the description would change the result.
  EXPECT_EQ(rgb(look->getActiveStyle()->getTextColor()), rgb(CColor(1, 1, 1)));
  EXPECT_EQ(rgb(look->getActiveStyle()->getBackColor()), rgb(CColor(9, 9, 9)));
  ASSERT_NE(look->getInactiveStyle(), nullptr);
  EXPECT_EQ(rgb(look->getInactiveStyle()->getTextColor()), rgb(CColor(2, 2, 2)));
  std::unique_ptr<CLook> copied(gLookRegistry->cloneLook(look));
  auto* copy = dynamic_cast<CTitleBarLook*>(copied.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->getActiveStyle(), look->getActiveStyle());
  EXPECT_EQ(rgb(copy->getActiveStyle()->getBackColor()), rgb(CColor(9, 9, 9)));
  EXPECT_EQ(copy->getOffset(), CPoint(3, -2));
  EXPECT_EQ(copy->getAlignment(), taRight);
}

TEST_F(DialogTest, AShadowedTitleDrawsTheCaptionTwiceTheShadowOnePixelRightAndDown) {
  // The corner (20, 30) plus the Border of 2, and 100 - 4 wide. 14 is the height of the taller
  // bar; with the 12 high one the last two rows show the body.
  const CRect title(CPoint(22, 32), CSize(96, 14));
  auto captionIn = [&](const char* scheme, Pixels& text, Pixels& shadow) {
    auto* dialog = new CDialog(20, 30, 100, 50, "Shadow 12");
    dialog->setScheme(gLookRegistry->findScheme(scheme));
    dialog->Open();
    gUIManager->redraw();
    text = pixelsOf(title, kYellow);
    shadow = pixelsOf(title, kRed);
    delete dialog;
  };
  Pixels plain, none, text, shadow;
  captionIn("Dialogs", plain, none);
  captionIn("Titled", text, shadow);
  ASSERT_FALSE(plain.empty());
  EXPECT_TRUE(none.empty());
  // The title bars differ in height, so the centred captions sit one row apart.
  Pixels lowered;
  for (auto [x, y] : plain) lowered.insert({x, y + 1});
  EXPECT_EQ(text, lowered);
  Pixels expected;
  // The caption is drawn over its shadow, so a shadow point shows only where no text point lies.
  // With text at (5, 5) and (6, 6), the point (6, 6) stays yellow and only (7, 7) turns red.
  for (auto [x, y] : text)
    if (!text.count({x + 1, y + 1})) expected.insert({x + 1, y + 1});
  EXPECT_EQ(shadow, expected);
}

TEST_F(DialogTest, TheCaptionTakesTheActiveStyleWhileTheDialogIsActiveAndTheInactiveOneOtherwise) {
  const CRect title(CPoint(22, 32), CSize(96, 12));
  auto* dialog = new CDialog(20, 30, 100, 50, "Active");
  dialog->setScheme(gLookRegistry->findScheme("Dialogs"));
  dialog->Open();
  gUIManager->redraw();
  ASSERT_TRUE(dialog->isActive());
  Pixels active = pixelsOf(title, kYellow);
  EXPECT_FALSE(active.empty());
  EXPECT_TRUE(pixelsOf(title, kGrey).empty());

  // Placed at y 200, below the first dialog's rows 30 to 79, so it takes over the active state
  // without covering the title that is read again.
  auto* other = new CDialog(20, 200, 100, 50, "Other");
  other->setScheme(gLookRegistry->findScheme("Dialogs"));
  other->Open();
  gUIManager->redraw();
  ASSERT_FALSE(dialog->isActive());
  EXPECT_TRUE(pixelsOf(title, kYellow).empty());
  EXPECT_EQ(pixelsOf(title, kGrey), active);
}
