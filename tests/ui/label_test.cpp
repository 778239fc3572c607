/*
 * Builds labels and images from short descriptions and checks their captions, sizes, looks, pen
 * handling and drawn pixels. Most tests go through built(), which opens a form in a named scheme
 * and creates the node "Box" on it, then compare the result with measurements taken from the same
 * font. Drawing tests call redraw() first and then read the screen, either one pixel at a time or
 * against a stored picture. The descriptions stay in the fixture, so they outlive the controls
 * made from them.
 */
#include "ui/label.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/description.h"
#include "core/system_event.h"
#include "media/color.h"
#include "media/filter.h"
#include "media/font.h"
#include "media/graphics.h"
#include "support/description_text.h"
#include "support/look_fixture.h"
#include "support/scheme_fixture.h"
#include "support/screen_picture.h"
#include "support/ui_fixture.h"
#include "ui/form.h"
#include "ui/hint_window.h"
#include "ui/image.h"
#include "ui/label_look.h"
#include "ui/look_registry.h"
#include "ui/signal.h"
#include "ui/ui_manager.h"

namespace {

// Screen positions in these tests are the form's corner (20, 30) plus the control's own position.
// A test that reads pixels adds the two by hand, so moving the form means changing those sums.
class LabelTest : public SchemeUITest {
 protected:
  void SetUp() override {
    // The wrapper ends SetUp() when a fatal failure occurs inside the helper; without it the code
    // would run on with a half-started UI.
    ASSERT_NO_FATAL_FAILURE(startWithSchemes(styles, {"Plain", "Bare", "NoFont"}));
    font = gGraphicsRegistry->findFont("Test.Small");
    // textSize() and several tests dereference font, so a missing font stops the test here.
    ASSERT_NE(font, nullptr);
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
  // The node "Box" of the description built on the form by its registered class.
  template <class Control = CLabel>
  Control* build(CForm* form, const char* description) {
    // The text is stored in the fixture before the control is made. A label can point at its
    // caption instead of copying it, so the description must not go away while the label exists.
    texts.push_back(std::make_unique<DescriptionText>(description));
    CControl* made = gUIManager->createControl(form, texts.back()->node("Box"));
    auto* control = dynamic_cast<Control*>(made);
    // This failure does not stop anything: null is returned, and the calling test has to assert
    // before it uses the control.
    EXPECT_NE(control, nullptr) << description;
    return control;
  }
  // Each call opens a form of its own. Controls of earlier calls therefore take no room from a
  // docked control, which lets a loop build one case after another.
  template <class Control = CLabel>
  Control* built(const char* description, const char* schemeName = "Plain") {
    return build<Control>(formIn(schemeName), description);
  }
  CSize textSize(const char* text) const { return font->textExtent(text); }
  // Reads a rectangle of 1 x 1 and gives its RGB565 value. A failed read reports the failure and
  // returns 0, which is also the value of black, so the reported failure is what tells them apart.
  static uint16_t screenAt(int x, int y) {
    Screenshot one;
    EXPECT_TRUE(readScreen(CRect(CPoint(int16_t(x), int16_t(y)), CSize(1, 1)), one));
    return one.pixels.empty() ? 0 : one.pixels[0];
  }

  // "Bare" has no look for a label and "NoFont" has one without a font, the two ways in which a
  // label cannot measure its text. The image look is made transparent on purpose, so that a test
  // can show the picture decides instead.
  DescriptionText styles{
      "Plain {"
      "  Desk { BackColor(0, 200, 0); }"
      "  Label { Font(\"Test.Small\"); TextColor(255, 255, 0); BackColor(0, 0, 128); IconSpace(3); }"
      "  Stroke:Label { Font(\"Test.Small\"); TextColor(255, 255, 0); BackColor(0, 0, 0); Shadow(stStroke); }"
      "  Shadowed:Label { Font(\"Test.Small\"); TextColor(255, 255, 255); BackColor(0, 0, 0); Shadow; }"
      "  Filled:Label { Font(\"Test.Small\"); BackColor(0, 0, 128); Opaque; }"
      "  Image { ForeColor(255, 0, 255); Transparent; }"
      "}"
      "Bare { Desk { BackColor(0, 200, 0); } }"
      "NoFont { Label { TextColor(255, 255, 0); } }"};
  std::vector<std::unique_ptr<DescriptionText>> texts;
  CFont* font = nullptr;
};

}  // namespace

// ---- captions and formats ----

TEST_F(LabelTest, ALabelWithoutACaptionOwnsItsCaptionSoATemporaryTextKeepsShowing) {
  CLabel* label = built("Box:Label { }");
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->ownsCaption());
  {
    std::string temporary = "Gold";
    label->setCaption(temporary.c_str());
    // Overwriting the string would show through if the label had kept the pointer; after the block
    // ends the string is gone altogether.
    temporary = "XXXX";
  }
  EXPECT_STREQ(label->getCaption(), "Gold");
  EXPECT_STREQ(label->getShownText(), "Gold");
  EXPECT_EQ(label->getExtent(), textSize("Gold"));

  // With a caption it only points at the text it is given.
  CLabel* borrowing = built("Box:Label(\"Title\")");
  ASSERT_NE(borrowing, nullptr);
  EXPECT_FALSE(borrowing->ownsCaption());
  const char* text = "Other";
  borrowing->setCaption(text);
  // The pointers themselves are compared, not the letters: equal text at another address would
  // mean that a copy had been made.
  EXPECT_EQ(borrowing->getCaption(), text);
}

// A null format means that the caption serves as the template. The second call gives "12 of 30"
// only if the template is still "%d of %d" and was not replaced by the first result, "3 of 7". A
// format passed by the caller is used in place of the caption.
TEST_F(LabelTest, FormatWithANullFormatRefillsTheCaptionsTemplateEachTimeAndSizesTheLabel) {
  CLabel* label = built("Box:Label(5, 6, \"%d of %d\")");
  ASSERT_NE(label, nullptr);
  label->format(nullptr, 3, 7);
  EXPECT_STREQ(label->getShownText(), "3 of 7");
  label->format(nullptr, 12, 30);
  EXPECT_STREQ(label->getShownText(), "12 of 30");
  EXPECT_STREQ(label->getCaption(), "%d of %d") << "the template stays";
  EXPECT_EQ(label->getExtent(), textSize("12 of 30"));
  label->format("%s!", "Done");
  EXPECT_STREQ(label->getShownText(), "Done!");
}

// A directive that does not fit its argument stays in the text as written, but still uses the
// argument up. With 3 and 7, "%s of %d" keeps "%s", skips the 3 and fills in the 7. In "%n%d%%"
// the "%n" takes the 3 in the same way, "%d" becomes 7 and "%%" a single percent sign.
TEST_F(LabelTest, ATemplateFromADescriptionIsCheckedAgainstTheArgumentsGiven) {
  struct Case {
    const char* caption;
    const char* expected;
  };
  for (const Case& c : {Case{"%s", "%s"}, Case{"%s of %d", "%s of 7"}, Case{"%n%d%%", "%n7%"}}) {
    SCOPED_TRACE(c.caption);
    CLabel* label = built(("Box:Label(\"" + std::string(c.caption) + "\")").c_str());
    ASSERT_NE(label, nullptr);
    label->format(nullptr, 3, 7);
    EXPECT_STREQ(label->getShownText(), c.expected);
  }
  CLabel* label = built("Box:Label(\"%d\")");
  // The opposite mismatch: a number is asked for and text is given, so "%d" is left standing.
  label->format(nullptr, "text");
  EXPECT_STREQ(label->getShownText(), "%d");
}

// ---- placement and auto-size ----

TEST_F(LabelTest, ADockedSideTakesWhatTheParentGivesAndTheOtherFollowsTheText) {
  struct Case {
    const char* align;
    CSize expected;
  };
  const CSize text = textSize("Docked");
  for (const Case& c : {Case{"alTop", CSize(200, text.height)}, Case{"alLeft", CSize(text.width, 200)},
                        Case{"alClient", CSize(200, 200)}, Case{"alNone", text}}) {
    SCOPED_TRACE(c.align);
    CLabel* label = built(("Box:Label(\"Docked\") { .Align(" + std::string(c.align) + "); }").c_str());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getExtent(), c.expected);
  }
}

TEST_F(LabelTest, AnIconAndAShadowGrowTheAutoSize) {
  const CSize text = textSize("Faces");
  CLabel* iconed = built("Box:Label(\"Faces\") { .Icon(\"Faces.Happy\"); }");
  ASSERT_NE(iconed, nullptr);
  ASSERT_NE(iconed->getIcon(), nullptr);
  EXPECT_EQ(iconed->getExtent(), CSize(int16_t(text.width + 2 + 3), text.height)) << "icon 2 wide, IconSpace 3";
  // Taking the icon away also removes the IconSpace, and the label shrinks at once without a
  // separate call.
  iconed->setIcon(nullptr);
  EXPECT_EQ(iconed->getExtent(), text);

  CLabel* stroked = built("Box:Label(\"Faces\") { .Class(Stroke); }");
  ASSERT_NE(stroked, nullptr);
  // The stroke adds two pixels to each dimension, whereas the plain shadow below adds one.
  EXPECT_EQ(stroked->getExtent(), CSize(int16_t(text.width + 2), int16_t(text.height + 2)));
  CLabel* shadowed = built("Box:Label(\"Faces\") { .Class(Shadowed); }");
  EXPECT_EQ(shadowed->getExtent(), CSize(int16_t(text.width + 1), int16_t(text.height + 1)));

  // An icon that cannot be found counts as none: no room is kept for it, not even the IconSpace of
  // 3.
  CLabel* missing = built("Box:Label(\"Faces\") { .Icon(\"Faces.Nobody\"); }");
  EXPECT_EQ(missing->getIcon(), nullptr);
  EXPECT_EQ(missing->getExtent(), text);
}

// One or two values are text and alignment, three or four add a position in front, and five or six
// a full rectangle. A height of 0 in the rectangle is replaced by the height of the text, while
// the given width of 50 stays. Without an alignment the result is taLeft.
TEST_F(LabelTest, ThePlacementIsReadByTheNumberOfValues) {
  struct Case {
    const char* description;
    CRect bounds;
    int alignment;
  };
  const CSize text = textSize("Hello");
  for (const Case& c : {Case{"Box:Label(10, 20, \"Hello\")", CRect(CPoint(10, 20), text), taLeft},
                        Case{"Box:Label(10, 20, \"Hello\", taRight)", CRect(CPoint(10, 20), text), taRight},
                        Case{"Box:Label(1, 2, 50, 9, \"Hello\", taCenter)", CRect(CPoint(1, 2), CSize(50, 9)), taCenter},
                        Case{"Box:Label(1, 2, 50, 0, \"Hello\")", CRect(CPoint(1, 2), CSize(50, text.height)), taLeft},
                        Case{"Box:Label(\"Hello\", taCenter)", CRect(CPoint(), text), taCenter}}) {
    SCOPED_TRACE(c.description);
    CLabel* label = built(c.description);
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getCaption(), "Hello");
    EXPECT_EQ(CRect(label->getTopLeft(), label->getExtent()), c.bounds);
    EXPECT_EQ(label->getAlignment(), c.alignment);
  }
}

// The width of 40 is fixed and the height of 0 is to be filled in from the wrapped lines.
TEST_F(LabelTest, AWrappedLabelTakesTheHeightOfItsLinesAtItsWidth) {
  CLabel* label = built("Box:Label(0, 0, 40, 0, \"One two three four\") { .WordWrap; }");
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->isWordWrap());
  int16_t wrapped = font->wrappedTextHeight("One two three four", 40);
  // Makes sure that the text really breaks at 40 pixels; on a single line the checks below would
  // prove nothing about wrapping.
  ASSERT_GT(wrapped, textSize("One").height);
  EXPECT_EQ(label->getExtent(), CSize(40, wrapped));
  EXPECT_EQ(label->measureHeight(40), wrapped);
  EXPECT_EQ(label->measureWidth(40), font->wrappedTextWidth("One two three four", 40));
  // Turning wrapping off measures again at once, so the height falls back to that of one line.
  label->setWordWrap(false);
  EXPECT_EQ(label->getHeight(), textSize("One").height);
}

// Nothing can be measured here, so the given size of 30 x 0 has to stay. The height of 0 is not
// filled in, and a longer caption does not change the extent either.
TEST_F(LabelTest, WithoutALookOrAFontALabelMeasures0By0AndKeepsItsSize) {
  for (const char* schemeName : {"Bare", "NoFont"}) {
    SCOPED_TRACE(schemeName);
    CLabel* label = built("Box:Label(3, 4, 30, 0, \"Text\")", schemeName);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getPreferredExtent(), CSize());
    EXPECT_EQ(label->measureWidth(100), 0);
    EXPECT_EQ(label->measureHeight(100), 0);
    label->setCaption("Longer text");
    EXPECT_EQ(label->getExtent(), CSize(30, 0));
  }
}

// ---- the look ----

TEST_F(LabelTest, ALabelLookIsTransparentUnlessItSaysOpaqueAndReadsItsShadowKeys) {
  DescriptionText text(
      "S { Window { Opacity(200); }"
      "    A:Label { } B:Label { Opaque; } C:Label { Opacity(255); } D:Label { Shadow(stStroke); Shadow(Odd); }"
      "    E:Label { Shadow(stStroke); Shadow; ShadowOpacity(90); IconSpace(4); } }");
  CLookScheme s(text.node("S"));
  struct Case {
    const char* name;
    bool transparent;
    int shadow;
    int opacity;
  };
  for (const Case& c : {Case{"A", true, stNone, 200}, Case{"B", false, stNone, 200}, Case{"C", true, stNone, 200},
                        Case{"D", true, stStroke, 200}, Case{"E", true, stNormal, 90}}) {
    SCOPED_TRACE(c.name);
    auto* look = dynamic_cast<CLabelLook*>(s.findLook(c.name));
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->isTransparent(), c.transparent);
    EXPECT_EQ(look->getShadow(), c.shadow);
    EXPECT_EQ(look->getShadowOpacity(), c.opacity);
  }
  auto* e = dynamic_cast<CLabelLook*>(s.findLook("E"));
  EXPECT_EQ(e->getIconSpace(), 4);
  // The copy belongs to the caller, hence the unique_ptr. The shadow, its opacity and the icon
  // space are compared because a clone that forgot one of the label's own keys would fall back to
  // another value.
  std::unique_ptr<CLook> copy(gLookRegistry->cloneLook(e));
  auto* copied = dynamic_cast<CLabelLook*>(copy.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->getShadow(), stNormal);
  EXPECT_EQ(copied->getShadowOpacity(), 90);
  EXPECT_EQ(copied->getIconSpace(), 4);
}

TEST_F(LabelTest, AShadowedLabelMatchesItsStoredPicture) {
  CForm* form = formIn();
  build(form, "Box:Label(4, 4, \"Shadow 12\") { .Class(Shadowed); }");
  build(form, "Box:Label(4, 16, \"Stroke 34\") { .Class(Stroke); }");
  CLabel* own = build(form, "Box:Label(4, 28, \"Own colour\") { .Class(Stroke); }");
  // The colour is set on this label alone. The one above it uses the same Stroke look and must
  // keep its yellow text in the picture.
  own->setTextColor(CColor(255, 0, 0));
  build(form, "Box:Label(4, 40, 60, 9, \"Filled\", taCenter) { .Class(Filled); }");
  gUIManager->redraw();
  EXPECT_TRUE(expectPicture(driver.pictureFolders(), "label_shadowed", CRect(CPoint(20, 30), CSize(80, 52))));
  // The desk shows round a transparent label; the opaque one fills its rectangle.
  EXPECT_EQ(screenAt(20 + 4 + 40, 30 + 4), CColor(0, 200, 0).toRGB565());
  EXPECT_EQ(screenAt(20 + 4, 30 + 40), CColor(0, 0, 128).toRGB565());
}

// ---- the pen ----

TEST_F(LabelTest, PenDownEmitsDefaultAndTakesThePenOnlyWhenAHandlerOrAHintTookIt) {
  CForm* form = formIn();
  CLabel* label = build(form, "Box:Label(10, 10, \"Tap\")");
  ASSERT_NE(label, nullptr);
  CPenDownEvent pen(label->getScreenRect().topLeft());
  EXPECT_FALSE(label->penDown(pen)) << "nobody listens";
  int taps = 0;
  auto* count = new CCallbackHandler("Count", &taps, [](void* n) { ++*static_cast<int*>(n); });
  label->addHandler(count);
  label->connectDefault(count);
  EXPECT_TRUE(label->penDown(pen));
  EXPECT_EQ(taps, 1);

  CLabel* hinted = build(form, "Box:Label(10, 40, \"Hint\") { .Hint(\"Help\"); }");
  EXPECT_TRUE(hinted->penDown(CPenDownEvent(hinted->getScreenRect().topLeft())));
  EXPECT_NE(gHintWindow, nullptr);
}

// ---- images ----

TEST_F(LabelTest, AnImageIsPlacedByItsValuesAndSizedToItsPictureAndFrame) {
  struct Case {
    const char* description;
    CRect bounds;
    bool picture;
  };
  for (const Case& c : {Case{"Box:Image(5, 6, \"Test.Panel\")", CRect(CPoint(5, 6), CSize(4, 4)), true},
                        Case{"Box:Image(5, 6, \"Panel\") { .FrameWidth(2); }", CRect(CPoint(5, 6), CSize(8, 8)), true},
                        Case{"Box:Image(1, 2, 20, 0, \"Faces.Sad\")", CRect(CPoint(1, 2), CSize(20, 2)), true},
                        Case{"Box:Image(\"Nothing\")", CRect(), false}}) {
    SCOPED_TRACE(c.description);
    CImage* image = built<CImage>(c.description);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getPicture() != nullptr, c.picture);
    EXPECT_EQ(CRect(image->getTopLeft(), image->getExtent()), c.bounds);
  }
}

TEST_F(LabelTest, AnImageIsOpaqueUnlessItsPictureHasAlphaWhateverItsLookSays) {
  CImage* image = built<CImage>("Box:Image(0, 0, \"Panel\")");
  ASSERT_NE(image, nullptr);
  // Confirms that the look asks for transparency; otherwise the opaque result below would not show
  // the picture overriding it.
  ASSERT_TRUE(image->getLook() && image->getLook()->isTransparent());
  EXPECT_FALSE(image->isTransparent());
  image->setPicture(gGraphicsRegistry->findDrawable("Glass"));
  EXPECT_TRUE(image->isTransparent());
  image->setPicture(nullptr);
  EXPECT_FALSE(image->isTransparent());
}

// The pixel read is (32, 42): the form's corner, the image's position, one pixel of frame and one
// more pixel into the picture. Expected colours are found by running the same filters over the
// undimmed red value, so no grey has to be written down.
TEST_F(LabelTest, ADisabledImageIsGreyedAfterAnyFilterAlreadySetAndFramedInTheForeColour) {
  CForm* form = formIn();
  CImage* image = build<CImage>(form, "Box:Image(10, 10, \"Panel\") { .FrameWidth(1); }");
  ASSERT_NE(image, nullptr);
  CSubFilter sub(CColor(100, 0, 0));
  const int x = 20 + 10 + 1 + 1, y = 30 + 10 + 1 + 1;  // inside the frame, on the red middle
  gUIManager->redraw();
  const uint16_t red = screenAt(x, y);
  EXPECT_EQ(red, CColor(255, 0, 0).toRGB565());
  // The screen point (30, 40) is the image's own corner, where the frame of one pixel lies.
  EXPECT_EQ(screenAt(30, 40), CColor(255, 0, 255).toRGB565()) << "the frame";

  image->disable();
  gUIManager->redraw();
  uint16_t grey = red;
  gGrayFilter->filterPixel(grey);
  EXPECT_EQ(screenAt(x, y), grey);

  image->setFilter(&sub);
  gUIManager->redraw();
  uint16_t subThenGrey = red, greyThenSub = red;
  sub.filterPixel(subThenGrey);
  gGrayFilter->filterPixel(subThenGrey);
  gGrayFilter->filterPixel(greyThenSub);
  sub.filterPixel(greyThenSub);
  // The two orders must give different values for this red, or the comparison below could not tell
  // which filter ran first.
  ASSERT_NE(subThenGrey, greyThenSub);
  EXPECT_EQ(screenAt(x, y), subThenGrey);
  // The filter lives on the stack of this test while the image lives on until the tear-down, so
  // the pointer is taken back before the filter goes.
  image->setFilter(nullptr);
}
