/*
 * Checks a progress bar's arithmetic, its drawn pixels, its caption and its repaints, and then the
 * transparency and user values of panels. The drawing tests use a source picture in which each
 * pixel's value names its place, draw the bar alone on a small canvas and compare it with a bar
 * composed from runs of columns. The caption and panel tests use controls on a form opened under
 * one of two test schemes, which SetUp loads. The fixture keeps the picture and the description
 * texts alive for a whole test, while each look is made in the test and borrows picture and font.
 */
#include "ui/progress_bar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/description.h"
#include "core/memory_block.h"
#include "media/canvas.h"
#include "media/color.h"
#include "media/font.h"
#include "media/graphics.h"
#include "support/description_text.h"
#include "support/pixel_picture.h"
#include "support/scheme_fixture.h"
#include "ui/form.h"
#include "ui/panel.h"
#include "ui/ui_manager.h"

namespace {

// Every pixel of the bar picture names where it sits: (y << 6 | x) + 1, so a drawn
// pixel tells which source pixel reached it and 0 is one nothing reached.
constexpr int16_t kPictureWidth = 60, kPictureHeight = 20;
// The width of 60 stays below 64, so x and y share no bits. Pixel (1, 1) gives (64 | 1) + 1 = 66,
// and the last one, (59, 19), gives 1276, which fits in 16 bits.
uint16_t sourcePixel(int x, int y) { return uint16_t((y << 6 | x) + 1); }

// The caller owns the returned picture; the fixture puts it in a unique_ptr.
CPixelPicture* barPicture() {
  std::vector<uint16_t> pixels;
  for (int y = 0; y < kPictureHeight; ++y)
    for (int x = 0; x < kPictureWidth; ++x) pixels.push_back(sourcePixel(x, y));
  return CPixelPicture::rgb565("Bar", kPictureWidth, kPictureHeight, pixels);
}

// A progress-bar look with the test's own bitmap and font.
class BarLook : public CProgressBarLook {
 public:
  // Sets the two members directly instead of loading them from a description. Either may be null:
  // the tests leave out the font to see the bitmap alone, and the bitmap to see the text alone.
  BarLook(CPicture* bitmap, CFont* font) : CProgressBarLook("ProgressBar", nullptr) {
    mBitmap = bitmap;
    mFont = font;
  }
};

// A run of the bar's columns from the source picture: `width` columns from `x`,
// repeating the `tile` columns from (sourceX, sourceY) on.
struct Run {
  // For example {20, 50, 20, 0, 20} fills columns 20 to 69 with source columns 20 to 39, two and a
  // half times over.
  int x, width, sourceX, sourceY, tile;
};
using Bar = std::vector<uint16_t>;  // 90 x 10, row by row

constexpr int kBarWidth = 90, kBarHeight = 10;

// Later runs overwrite earlier ones, so a filled part is listed after the empty row it covers.
// Runs have to stay within the 90 columns, as the index is not checked.
Bar barOf(std::initializer_list<Run> runs) {
  Bar bar(kBarWidth * kBarHeight, 0);
  for (const Run& run : runs)
    for (int y = 0; y < kBarHeight; ++y)
      for (int i = 0; i < run.width; ++i)
        bar[size_t(y * kBarWidth + run.x + i)] = sourcePixel(run.sourceX + i % run.tile, run.sourceY + y);
  return bar;
}

// The empty row: caps of 20 and the middle 20 tiled between them.
const std::initializer_list<Run> kEmpty = {{0, 20, 0, 0, 20}, {20, 50, 20, 0, 20}, {70, 20, 40, 0, 20}};

class ProgressBarTest : public SchemeUITest {
 protected:
  void SetUp() override {
    // A fatal failure inside the helper would return from the helper alone; the wrapper ends SetUp
    // as well.
    ASSERT_NO_FATAL_FAILURE(startWithSchemes(styles, {"Plain", "Clear"}));
    font = gGraphicsRegistry->findFont("Test.Small");
    ASSERT_NE(font, nullptr);
    picture.reset(barPicture());
  }
  void TearDown() override {
    currentCanvas = nullptr;
    SchemeUITest::TearDown();
  }
  CForm* formIn(const char* schemeName) {
    auto* form = new CForm(flWindow, 20, 30, 200, 200);
    form->setClassName("Desk");
    form->create();
    // The scheme is set between create and Open, so the form already has its look when it first
    // shows. Its corner at (20, 30) is what the screen checks add to the position of a panel.
    form->setScheme(scheme(schemeName));
    form->Open();
    return form;
  }
  template <class Control>
  Control* build(CForm* form, const char* description) {
    // The text is stored in the fixture, so the node the control was built from lasts as long as
    // the test.
    texts.push_back(std::make_unique<DescriptionText>(description));
    // A control of another type makes the cast null. That is noted as a failure but does not end
    // the test, so callers check the pointer before using it.
    auto* control = dynamic_cast<Control*>(gUIManager->createControl(form, texts.back()->node("Box")));
    EXPECT_NE(control, nullptr) << description;
    return control;
  }
  // The bar drawn alone on a cleared canvas of its size.
  Bar drawn(CProgressBar& bar, CProgressBarLook& look) {
    CBufferCanvas canvas(CSize(kBarWidth, kBarHeight));
    canvas.makeCurrent();
    canvas.setBackColor(CColor());
    // Full opacity makes the fill replace whatever the new canvas held, so a pixel the look does
    // not touch reads as 0.
    canvas.setOpacity(255);
    canvas.fill(CRect(CPoint(), canvas.getSize()));
    look.apply(bar);
    look.draw(bar);
    Bar pixels;
    for (int16_t y = 0; y < kBarHeight; ++y)
      for (int16_t x = 0; x < kBarWidth; ++x) pixels.push_back(*canvas.pixelAddress(x, y));
    // The canvas is a local, so the global pointer to it must be dropped before the function
    // returns.
    currentCanvas = nullptr;
    return pixels;
  }
  static uint16_t screenAt(int x, int y) {
    Screenshot one;
    // If the read fails, the failure is noted and 0 is returned, so the caller's comparison still
    // has a value.
    EXPECT_TRUE(readScreen(CRect(CPoint(int16_t(x), int16_t(y)), CSize(1, 1)), one));
    return one.pixels.empty() ? 0 : one.pixels[0];
  }

  // In "Clear" the window look is transparent with a blue back colour, and the plain panel's look
  // adds nothing to it. Glassy asks for transparency itself, and Tiled brings a bitmap with a
  // bevel of 1.
  DescriptionText styles{
      "Plain { Desk { BackColor(0, 200, 0); } }"
      "Clear {"
      "  Window { Transparent; BackColor(0, 0, 200); }"
      "  Desk { Opaque; BackColor(0, 200, 0); }"
      "  Panel { }"
      "  Glassy:Panel { Transparent; }"
      "  Tiled:Panel { Bitmap(\"Test.Panel\"); Bevel(1); }"
      "}"};
  std::vector<std::unique_ptr<DescriptionText>> texts;
  std::unique_ptr<CPixelPicture> picture;
  CFont* font = nullptr;
};

// ---- filling ----

TEST(ProgressBarFill, TheValueFillsItsShareOfTheWidthAndNeverMore) {
  struct Case {
    int32_t width, value, maximum, fill;
  } cases[] = {
      {90, 50, 100, 45},   {90, 150, 100, 90},     {90, 0, 100, 0},
      {90, -10, 100, 0},   {90, 50, -100, 0},      {90, 10, 0, 90},
      {90, INT32_MAX, INT32_MAX, 90},              {90, 1 << 30, INT32_MAX, 45},
      {90, INT32_MIN, 100, 0},                     {0, 50, 100, 0},
  };
  // The divisor is the larger of value and maximum: 150 of 100 gives 90 * 150 / 150 = 90, and 10
  // of 0 also fills the width. The cases near INT32_MAX need a product wider than 32 bits: 90 *
  // 2^30 / (2^31 - 1) rounds down to 45.
  for (const Case& c : cases)
    EXPECT_EQ(CProgressBar::fillWidth(c.width, c.value, c.maximum), c.fill)
        << c.width << " x " << c.value << " / " << c.maximum;
}

// ---- drawing ----

TEST_F(ProgressBarTest, TheFullRowCoversTheFilledPartWithCapsOfAThirdOfIt) {
  DescriptionText text("Box:ProgressBar(0, 0, 90, 10);");
  CProgressBar bar(nullptr, text.node("Box"));
  bar.setExtent(CSize(kBarWidth, kBarHeight));
  BarLook look(picture.get(), nullptr);

  // The maximum is still the default 100, so 90 * 50 / 100 = 45 columns are filled. Caps of 45 / 3
  // = 15 come from both ends of the lower source row, and the 15 columns between them from source
  // column 15 on.
  bar.setValue(50);
  EXPECT_EQ(drawn(bar, look), barOf({{0, 20, 0, 0, 20}, {20, 50, 20, 0, 20}, {70, 20, 40, 0, 20},
                                     {0, 15, 0, 10, 15}, {15, 15, 15, 10, 30}, {30, 15, 45, 10, 15}}));
  // Past the maximum the divisor is the value: the whole width, with caps of 30
  // that leave no middle to tile.
  bar.setValue(150);
  EXPECT_EQ(drawn(bar, look), barOf({{0, 20, 0, 0, 20}, {20, 50, 20, 0, 20}, {70, 20, 40, 0, 20},
                                     {0, 30, 0, 10, 30}, {60, 30, 30, 10, 30}}));
  for (int32_t value : {0, -10, INT32_MIN}) {
    bar.setValue(value);
    EXPECT_EQ(drawn(bar, look), barOf(kEmpty)) << value;
  }
  bar.setValue(50);
  bar.setMaximum(-100);
  EXPECT_EQ(drawn(bar, look), barOf(kEmpty)) << "a negative maximum";
}

TEST_F(ProgressBarTest, TheCaptionIsFormattedCheckedWithTheValueThenTheMaximum) {
  CForm* form = formIn("Plain");
  auto* bar = build<CProgressBar>(form, "Box:ProgressBar(0, 0, 90, 10) { .Caption(\"%d/%d\"); }");
  ASSERT_NE(bar, nullptr);
  EXPECT_STREQ(bar->getText().c_str(), "") << "the caption is read after the text is built";
  bar->setMaximum(80);
  bar->setValue(35);
  EXPECT_STREQ(bar->getText().c_str(), "35/80");

  // A caption from a description that asks for more than two numbers, or for a
  // string, writes those conversions out instead of reading what is not there.
  bar->setCaption("%d/%d %d");
  bar->setValue(36);
  EXPECT_STREQ(bar->getText().c_str(), "36/80 %d");
  // The refused %s still uses up the place of the value, so %d prints the second number, the
  // maximum of 80.
  bar->setCaption("%s of %d");
  bar->setValue(40);
  EXPECT_STREQ(bar->getText().c_str(), "%s of 80");

  bar->setCaption(nullptr);
  bar->setValue(37);
  EXPECT_STREQ(bar->getText().c_str(), "");
}

TEST_F(ProgressBarTest, TheTextShowsOnlyWhileTheMaximumIsNotZero) {
  DescriptionText text("Box:ProgressBar(0, 0, 90, 10) { .Caption(\"%d/%d\"); }");
  CProgressBar bar(nullptr, text.node("Box"));
  // This bar is constructed directly, so load has to be called by hand to read the caption.
  bar.load(text.node("Box"));
  bar.setExtent(CSize(kBarWidth, kBarHeight));
  BarLook look(nullptr, font);
  bar.setValue(35);
  const Bar blank(kBarWidth * kBarHeight, 0);
  EXPECT_NE(drawn(bar, look), blank);
  bar.setMaximum(0);
  EXPECT_EQ(drawn(bar, look), blank);
}

// ---- repaints ----

class CountingBar : public CProgressBar {
 public:
  using CProgressBar::CProgressBar;
  // Counts each request and passes it on, so the bar repaints as usual while it is being watched.
  void invalidateRect(const CRect& rect) override {
    ++repaints;
    CProgressBar::invalidateRect(rect);
  }
  int repaints = 0;
};

TEST_F(ProgressBarTest, AnUnchangedNumberNeitherRebuildsTheTextNorRepaints) {
  CForm* form = formIn("Plain");
  DescriptionText text("Box:ProgressBar(0, 0, 90, 10) { .Caption(\"%d/%d\"); }");
  auto* bar = new CountingBar(form, text.node("Box"));
  bar->load(text.node("Box"));
  bar->setValue(35);
  ASSERT_STREQ(bar->getText().c_str(), "35/100");
  ASSERT_GT(bar->repaints, 0);

  bar->repaints = 0;
  bar->setCaption("%d of %d");
  // Taken after setCaption, so the test does not depend on whether a new caption repaints by
  // itself.
  const int afterCaption = bar->repaints;
  bar->setValue(35);
  bar->setMaximum(100);
  EXPECT_EQ(bar->repaints, afterCaption);
  EXPECT_STREQ(bar->getText().c_str(), "35/100") << "a new caption waits for a changed number";
  bar->setValue(36);
  EXPECT_STREQ(bar->getText().c_str(), "36 of 100");
  EXPECT_GT(bar->repaints, afterCaption);
}

// ---- panels ----

TEST_F(ProgressBarTest, APanelIsOpaqueOverATransparentBaseUnlessItsOwnLookSaysSo) {
  CForm* form = formIn("Clear");
  auto* plain = build<CPanel>(form, "Box:Panel(10, 10, 20, 20);");
  auto* glassy = build<CPanel>(form, "Box:Panel(40, 10, 20, 20) { .Class(Glassy); }");
  auto* tiled = build<CPanel>(form, "Box:Panel(70, 10, 20, 20) { .Class(Tiled); }");
  ASSERT_TRUE(plain && glassy && tiled);
  EXPECT_EQ(plain->getUserValue(), nullptr);
  EXPECT_FALSE(plain->isTransparent());
  EXPECT_TRUE(glassy->isTransparent());
  // The pixels are read from the screen, so the panels have to be painted first.
  gUIManager->redraw();
  EXPECT_EQ(screenAt(20 + 15, 30 + 15), CColor(0, 0, 200).toRGB565()) << "filled in the back colour";
  // The bitmap framed over the whole panel: its blue corner, then its red middle.
  EXPECT_EQ(screenAt(20 + 70, 30 + 10), CColor(0, 0, 255).toRGB565());
  EXPECT_EQ(screenAt(20 + 80, 30 + 20), CColor(255, 0, 0).toRGB565());
}

TEST_F(ProgressBarTest, CodeBuiltPanelsKeepTheirUserValueAndClassName) {
  CForm* form = formIn("Plain");
  int tag = 0;
  // The tag serves as an address to compare and is not read through. One panel is docked to the
  // top and the other placed by coordinates, which covers both constructors.
  auto* docked = new CPanel(form, alTop, &tag);
  auto* placed = new CPanel(form, 5, 5, 30, 30, &tag);
  EXPECT_EQ(docked->getUserValue(), &tag);
  EXPECT_EQ(placed->getUserValue(), &tag);
  EXPECT_STREQ(docked->getClassName(), "Panel");
  EXPECT_STREQ(placed->getClassName(), "Panel");
}

}  // namespace
