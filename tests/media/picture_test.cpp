/*
 * Checks pictures once their pixels are in memory: drawing with clip, origin, opacity and filter,
 * colour queries, averaging, rescaling, tiling and framed drawing. Pictures are built from literal
 * bytes and draw onto whichever canvas was made current last, so each test sets up its canvas
 * before it draws. The early tests compare against written-out values. The blending tests at the
 * end compute the expected canvas pixel by pixel from colorAt, alphaAt and blendPixel and require
 * the drawing routines to match it exactly, whatever the format, the cut or the length of a run.
 */
#include "media/picture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/memory_block.h"
#include "media/canvas.h"
#include "media/color.h"
#include "media/filter.h"
#include "support/pixel_picture.h"

namespace {

// Draw calls name no canvas and go to the current one, so the constructor makes this canvas
// current. A test that switches to another has to switch back before it uses rows() on new
// drawing.
class PictureTest : public ::testing::Test {
 protected:
  PictureTest() { canvas.makeCurrent(); }

  // The canvas row by row, "." for 0 and the value in hex otherwise.
  std::string rows() const {
    std::string text;
    for (int16_t y = 0; y < canvas.getSize().height; ++y) {
      for (int16_t x = 0; x < canvas.getSize().width; ++x) {
        uint16_t v = *canvas.pixelAddress(x, y);
        // Four hex digits and the closing zero need five characters, so any 16-bit value fits.
        char hex[8];
        std::snprintf(hex, sizeof hex, "%X", v);
        text += v ? std::string(hex) : std::string(".");
        text += ' ';
      }
      text += '|';
    }
    return text;
  }

  CHostMovableMemory memory;
  CBufferCanvas canvas{CSize(5, 3)};
};

}  // namespace

TEST_F(PictureTest, DrawRectCutsToPictureAndClipAndKeepsTheTopLeftAtThePoint) {
  std::unique_ptr<CPicture> picture(CPixelPicture::rgb565("P", 3, 2, {1, 2, 3, 4, 5, 6}));
  picture->draw(CPoint(1, 0));
  EXPECT_EQ(rows(), ". 1 2 3 . |. 4 5 6 . |. . . . . |");

  // A second canvas starts blank and takes over as the current one, so the following draws don't
  // mix with the pixels checked above.
  CBufferCanvas fresh(CSize(5, 3));
  fresh.makeCurrent();
  // A source rectangle starting left of the picture shows column 0 at the point.
  picture->drawRect(CRect(CPoint(-1, 0), CSize(3, 1)), CPoint(0, 0));
  // The origin moves the point; the clip cuts the left column off, and the source
  // moves with the cut.
  fresh.setOrigin(CPoint(-1, 2));
  ASSERT_TRUE(fresh.setClip(CRect(CPoint(0, 0), CSize(5, 3))));
  picture->draw(CPoint(0, 0));
  canvas.makeCurrent();
  std::string text;
  for (int16_t y = 0; y < 3; ++y)
    for (int16_t x = 0; x < 5; ++x) text += std::to_string(*fresh.pixelAddress(x, y));
  // Row 0 comes from drawRect: source columns -1 to 1 are cut to 0 and 1, values 1 and 2. Row 2
  // comes from draw, whose point (0, 0) lands at (-1, 2): column 0 falls outside, 2 and 3 remain,
  // and the picture's second row would be at y = 3, below the canvas.
  EXPECT_EQ(text, "12000" "00000" "23000");
}

TEST_F(PictureTest, AlphaTableOpacityAndFilterShapeEachPixel) {
  // Index 0 is transparent through a one-entry alpha table; index 1 is opaque.
  std::unique_ptr<CPicture> keyed(CPixelPicture::palette("K", 2, 1, {0xAAAA, 0x1111}, {0}, {0, 1}));
  EXPECT_TRUE(keyed->hasAlpha());
  EXPECT_EQ(keyed->alphaAt(0, 0), 0);
  EXPECT_EQ(keyed->alphaAt(1, 0), 255);
  keyed->draw(CPoint(0, 0));
  EXPECT_EQ(rows(), ". 1111 . . . |. . . . . |. . . . . |");

  // RGBA alpha 128 at canvas opacity 128 blends at 64; alpha 255 at 128.
  std::unique_ptr<CPicture> translucent(CPixelPicture::rgba("T", 2, 1, {255, 255, 255, 128, 255, 255, 255, 255}));
  // A partial alpha is multiplied and shifted, 128 x 128 >> 8 = 64, while an alpha of 255 takes
  // the canvas opacity as it is, 128.
  canvas.setOpacity(128);
  translucent->draw(CPoint(0, 1));
  canvas.setOpacity(255);
  // Both start from 0, the value of the blank canvas pixels that the picture was blended onto.
  uint16_t at64 = 0, at128 = 0;
  blendPixel(&at64, 0xFFFF, 64);
  blendPixel(&at128, 0xFFFF, 128);
  EXPECT_EQ(*canvas.pixelAddress(0, 1), at64);
  EXPECT_EQ(*canvas.pixelAddress(1, 1), at128);

  // The canvas filter passes every drawn pixel.
  CLightFilter light;
  canvas.setFilter(&light);
  std::unique_ptr<CPicture> dark(CPixelPicture::filled("D", 1, 1, CColor(64, 64, 64).toRGB565()));
  dark->draw(CPoint(4, 2));
  // The filter is a local object and the canvas belongs to the fixture, so the canvas has to let
  // go of it before the test ends.
  canvas.setFilter(nullptr);
  EXPECT_EQ(*canvas.pixelAddress(4, 2), CColor(128, 128, 128).toRGB565());
}

TEST_F(PictureTest, PalettesAverageAndMissingPixels) {
  std::unique_ptr<CPicture> paletted(CPixelPicture::palette("P", 2, 1, {0xF800, 0x001F}, {}, {0, 1}));
  std::unique_ptr<CPalette> copy(paletted->copyPalette());
  // The caller owns the returned palette. Changing an entry in it has no effect on drawing until
  // it is set as the override.
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->getCount(), 2);
  EXPECT_EQ(copy->getEntries()[1], 0x001F);
  // A substitute palette is drawn instead of the embedded one.
  copy->setEntry(0, 0x07E0);
  paletted->setPaletteOverride(copy.get());
  paletted->draw(CPoint(0, 0));
  // The palette is declared after the picture and so destroyed before it; clearing the override
  // keeps the picture from pointing at a dead object.
  paletted->setPaletteOverride(nullptr);
  EXPECT_EQ(*canvas.pixelAddress(0, 0), 0x07E0);
  EXPECT_EQ(*canvas.pixelAddress(1, 0), 0x001F);
  std::unique_ptr<CPicture> direct(CPixelPicture::filled("R", 2, 2, 0xFFFF));
  // A picture without a palette returns null instead of an empty palette.
  EXPECT_EQ(direct->copyPalette(), nullptr);

  // Weighted by alpha: the transparent pixel adds nothing, the half one half.
  std::unique_ptr<CPicture> mixed(CPixelPicture::rgba("M", 3, 1, {200, 0, 0, 255, 0, 200, 0, 0, 0, 0, 200, 85}));
  // The weights add up to 255 + 0 + 85 = 340, so red is 200 x 255 / 340 = 150 and blue is 200 x 85
  // / 340 = 50.
  CColor average = mixed->averageColor();
  EXPECT_EQ(average.red, 150);
  EXPECT_EQ(average.green, 0);
  EXPECT_EQ(average.blue, 50);
  std::unique_ptr<CPicture> clear(CPixelPicture::rgba("C", 1, 1, {9, 9, 9, 0}));
  // With all alphas at 0 the weights add up to nothing; the answer is the default colour and no
  // division takes place.
  EXPECT_FALSE(clear->averageColor().differs(CColor()));

  // A picture whose pixels never came reads as transparent black and draws nothing.
  CPixelPicture* empty = CPixelPicture::rgb565("E", 0, 0, {});
  std::unique_ptr<CPicture> owned(empty);
  EXPECT_EQ(owned->alphaAt(0, 0), 0);
  EXPECT_FALSE(owned->averageColor().differs(CColor()));
  owned->draw(CPoint(0, 0));
}

// ---- scaling ----

namespace {

struct Pixel {
  int red, green, blue, alpha;
};

// Puts colour and alpha together, so that one text comparison covers all four values of a scaled
// pixel.
Pixel pixelOf(CPicture& picture, int16_t x, int16_t y) {
  CColor c = picture.colorAt(x, y);
  return Pixel{c.red, c.green, c.blue, picture.alphaAt(x, y)};
}

std::string text(const Pixel& p) {
  return std::to_string(p.red) + " " + std::to_string(p.green) + " " + std::to_string(p.blue) + " " +
         std::to_string(p.alpha);
}

// The RGB565 values of a picture's pixels, row by row.
std::vector<uint16_t> values(CPicture& picture) {
  // Going through toRGB565 gives back the exact stored values when the picture is RGB565 itself,
  // which is how the ratio test can compare plain numbers.
  std::vector<uint16_t> out;
  for (int16_t y = 0; y < picture.getHeight(); ++y)
    for (int16_t x = 0; x < picture.getWidth(); ++x) out.push_back(picture.colorAt(x, y).toRGB565());
  return out;
}

}  // namespace

// Each case holds one 2 x 2 picture as raw bytes, so that a single box decides the single pixel
// left after scaling.
TEST_F(PictureTest, HalvingSummarisesEachTwoByTwoBoxByTheFormatsRule) {
  // Palette entries 0-4: black, red, green, blue, white.
  const std::vector<uint8_t> palette = {0, 0, 0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF};
  // A raw palette block starts with the table, two bytes an entry with the low byte first, and the
  // pixels follow. The table is copied each time, so the cases don't share it.
  auto withPalette = [&](std::vector<uint8_t> rows) {
    std::vector<uint8_t> block = palette;
    block.insert(block.end(), rows.begin(), rows.end());
    return block;
  };
  // In the first case the weights are 255 + 0 + 85 + 170 = 510. Red is (200 x 255 + 100 x 170) /
  // 510 = 133.3, green 33.3 and blue 66.7; the fractions are dropped, which gives 133, 33 and 66.
  const struct {
    const char* what;
    int format;
    uint16_t paletteCount;
    std::vector<uint8_t> block;  // a 2 x 2 picture
    // For RGB565, two red pixels of 248 and two black ones average to 124, and packing that into 5
    // bits leaves 120. With alpha, the two blue pixels have alpha 0 and don't count, so red stays
    // at 248.
    const char* expected;        // its one pixel after 50/100
  } cases[] = {
      {"RGBA: weighted by alpha, the highest alpha kept", pfRGBA8888, 0,
       {200, 0, 0, 255, 0, 200, 0, 0, 0, 0, 200, 85, 100, 100, 100, 170}, "133 33 66 255"},
      {"RGBA: no alpha at all", pfRGBA8888, 0, {9, 9, 9, 0, 9, 9, 9, 0, 9, 9, 9, 0, 9, 9, 9, 0}, "0 0 0 0"},
      {"RGB888: the plain mean", pfRGB888, 0, {0, 0, 0, 100, 40, 8, 200, 80, 16, 100, 40, 8}, "100 40 8 255"},
      {"RGB565: unpacked, averaged, packed", pfRGB565, 0, {0x00, 0xF8, 0x00, 0x00, 0x00, 0xF8, 0x00, 0x00},
       "120 0 0 255"},
      {"RGB565 with alpha", pfRGB565Alpha, 0, {0x00, 0xF8, 255, 0x1F, 0x00, 0, 0x1F, 0x00, 0, 0x00, 0xF8, 85},
       "248 0 0 255"},
      {"palette: the last pixel of the box", pfPalette, 5, withPalette({1, 2, 3, 4}), "248 252 248 255"},
      {"palette and alpha: the first of the highest alpha", pfPaletteAlpha, 5,
       withPalette({1, 10, 2, 90, 3, 90, 4, 0}), "0 252 0 90"},
      {"palette and alpha: all transparent gives index 0", pfPaletteAlpha, 5,
       withPalette({1, 0, 2, 0, 3, 0, 4, 0}), "0 0 0 0"},
  };
  // Palette indexes can't be averaged, so one pixel of the box is chosen. With alphas 10, 90, 90
  // and 0 the first 90 wins, which is index 2, green; without alphas it is the last pixel, index
  // 4, white.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<CPixelPicture> picture(CPixelPicture::raw("S", c.format, 2, 2, c.paletteCount, 0, c.block));
    picture->rescale(CRatio(50, 100));
    ASSERT_EQ(picture->getSize(), CSize(1, 1));
    EXPECT_EQ(text(pixelOf(*picture, 0, 0)), c.expected);
  }
}

TEST_F(PictureTest, RatiosCountTheHalfPixelUpPickByIntegerDivisionAndRepeatWhenEnlarging) {
  // 101 at 50/100 is (50 x 101 + 50) / 100 = 51; the last box is cut to the one
  // column and row left.
  std::vector<uint16_t> big(101 * 101, 0);
  // Only the very last pixel is set. Were the missing neighbours of its cut box counted as black,
  // its blue would come out weaker than 0x1F.
  big[100 * 101 + 100] = 0x001F;
  std::unique_ptr<CPixelPicture> halved(CPixelPicture::rgb565("H", 101, 101, big));
  halved->rescale(CRatio(50, 100));
  EXPECT_EQ(halved->getSize(), CSize(51, 51));
  EXPECT_EQ(halved->colorAt(50, 50).toRGB565(), 0x001F);

  // At 2/3 the width is (2 x 6 + 1) / 3 = 4, and column i reads source column i x 3 / 2 without
  // the fraction: 0, 1, 3, 4. At 200/100 the width is 12 and the height (200 x 1 + 50) / 100 = 2,
  // so the doubled row appears twice.
  const struct {
    CRatio ratio;
    std::vector<uint16_t> expected;
  } cases[] = {
      {CRatio(2, 3), {1, 2, 4, 5}},                          // every 1.5th pixel: 0, 1, 3, 4
      // The same index rule repeats pixels: two rows of each twice.
      {CRatio(200, 100), {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6}},
      {CRatio(100, 100), {1, 2, 3, 4, 5, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ratio.numerator());
    std::unique_ptr<CPixelPicture> row(CPixelPicture::rgb565("R", 6, 1, {1, 2, 3, 4, 5, 6}));
    row->rescale(c.ratio);
    EXPECT_EQ(values(*row), c.expected);
  }

  // Scaled to nothing: no pixels, and nothing drawn.
  std::unique_ptr<CPixelPicture> dot(CPixelPicture::filled("D", 1, 1, 0xFFFF));
  // The size is (1 x 1 + 1) / 3 = 0 a side. The picture has to accept that and behave like one
  // without pixels, not keep its old block.
  dot->rescale(CRatio(1, 3));
  EXPECT_EQ(dot->getSize(), CSize(0, 0));
  EXPECT_EQ(dot->getSizeInBytes(), 0u);
  dot->draw(CPoint(0, 0));
  EXPECT_EQ(rows(), ". . . . . |. . . . . |. . . . . |");
}

// ---- pixel queries ----

TEST_F(PictureTest, QueriesOutsideThePictureAndIndexesPastThePaletteReadBlack) {
  // Index 5 lies past both palettes; index 1 past the one-entry substitute.
  std::unique_ptr<CPicture> picture(CPixelPicture::palette("P", 3, 1, {0xF800, 0x07E0}, {}, {0, 1, 5}));
  CPalette substitute(1);
  substitute.setEntry(0, 0x001F);
  // The two kinds of miss differ in alpha: an index past the palette is an opaque black pixel,
  // alpha 255, while a position outside the picture has alpha 0.
  const struct {
    CPalette* override;
    int16_t x, y;
    uint16_t colour;
    uint8_t alpha;
  } cases[] = {
      {nullptr, 0, 0, 0xF800, 255}, {nullptr, 1, 0, 0x07E0, 255}, {nullptr, 2, 0, 0, 255},
      {&substitute, 0, 0, 0x001F, 255}, {&substitute, 1, 0, 0, 255}, {nullptr, -1, 0, 0, 0},
      {nullptr, 3, 0, 0, 0}, {nullptr, 0, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    picture->setPaletteOverride(c.override);
    EXPECT_EQ(picture->colorAt(c.x, c.y).toRGB565(), c.colour);
    EXPECT_EQ(picture->alphaAt(c.x, c.y), c.alpha);
  }
  // Index 0 finds the substitute's single entry, 0x1F. Indexes 1 and 5 both lie past it and give
  // 0, although the embedded palette does have an entry 1.
  picture->setPaletteOverride(&substitute);
  picture->draw(CPoint(0, 0));
  EXPECT_EQ(rows(), "1F . . . . |. . . . . |. . . . . |") << "black is drawn as black";

  std::unique_ptr<CPicture> direct(CPixelPicture::raw("D", pfRGB888, 1, 1, 0, 0, {1, 2, 3}));
  EXPECT_EQ(direct->copyPalette(), nullptr);
}

// ---- tiling and frames ----

namespace {

// A 10 x 3 picture whose pixel (x, y) holds 1 + x + 10 y, on a 25 x 8 canvas.
class TilingTest : public ::testing::Test {
 protected:
  TilingTest() {
    std::vector<uint16_t> pixels;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 10; ++x) pixels.push_back(uint16_t(1 + x + 10 * y));
    // The values run from 1 to 30, so 0 on the canvas can only mean that nothing was drawn there.
    picture.reset(CPixelPicture::rgb565("T", 10, 3, pixels));
    canvas.makeCurrent();
  }

  // Every canvas pixel inside `rect` against `expected(dx, dy)`, every other one 0;
  // the first difference, or "" when there is none.
  template <class F>
  std::string check(const CRect& rect, F expected) const {
    for (int16_t y = 0; y < canvas.getSize().height; ++y)
      for (int16_t x = 0; x < canvas.getSize().width; ++x) {
        // Positions are handed on relative to the rectangle's corner, also when that corner lies
        // off the canvas, so a tiling that starts at -3 is already three columns in at canvas
        // column 0.
        int want = rect.contains(CPoint(x, y)) ? expected(x - rect.left(), y - rect.top()) : 0;
        int got = *canvas.pixelAddress(x, y);
        if (got != want)
          return "at " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(got) + " for " +
                 std::to_string(want);
      }
    return "";
  }

  CHostMovableMemory memory;
  CBufferCanvas canvas{CSize(25, 8)};
  std::unique_ptr<CPixelPicture> picture;
};

// Has to match the values that the TilingTest constructor stores, as the expectations below are
// written as picture coordinates passed through it.
int at(int x, int y) { return 1 + x + 10 * y; }

}  // namespace

TEST_F(TilingTest, TileScrolledShowsThePictureShiftedByTheOffsetModuloItsSize) {
  const CRect rect(CPoint(2, 1), CSize(21, 7));
  // The offset is brought into the range from 0 to the picture's size less one, also from below:
  // -1 becomes 9 in a width of 10, -4 becomes 2 in a height of 3, and 13 becomes 3.
  const struct {
    CPoint offset;
    int ox, oy;
  } cases[] = {
      {CPoint(-1, 0), 9, 0},  // each row starts with column 9
      {CPoint(13, 5), 3, 2},
      {CPoint(0, -4), 0, 2},
      {CPoint(20, 3), 0, 0},  // a plain tiling
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.offset.x) + "," + std::to_string(c.offset.y));
    // Gives each case a blank canvas; otherwise pixels left by the case before could hide a tile
    // that was not drawn.
    canvas.setSize(CSize(25, 8));
    picture->tileScrolled(rect, c.offset);
    EXPECT_EQ(check(rect, [&](int dx, int dy) { return at((c.ox + dx) % 10, (c.oy + dy) % 3); }), "");
  }
}

TEST_F(TilingTest, TilesStartAtTheTopLeftAndAreCutAtTheFarEdges) {
  // A source part of 4 x 2 from (3, 1), over a rectangle reaching past the canvas.
  const CRect rect(CPoint(-3, 2), CSize(40, 5));
  // The tiles count from the rectangle's own corner at x = -3, not from the canvas edge. Canvas
  // column 0 is therefore dx = 3 and shows picture column 3 + 3 = 6. The 5 rows hold two tiles and
  // the first row of a third.
  picture->tileRect(CRect(CPoint(3, 1), CSize(4, 2)), rect);
  EXPECT_EQ(check(rect, [](int dx, int dy) { return at(3 + dx % 4, 1 + dy % 2); }), "");
}

TEST_F(TilingTest, FramesDrawCornersOnceAndRepeatEdgesAndMiddle) {
  // Margins left 1, top 1, right 2, bottom 1 on the 10 x 3 picture: the middle is
  // columns 1-7 of row 1.
  const CRect rect(CPoint(1, 0), CSize(20, 8));
  // The first size is left and top, the second right and bottom.
  const CMargins margins(CSize(1, 1), CSize(2, 1));
  picture->drawFramed(rect, margins);
  // Maps a position along one side to a picture coordinate. For the width of 20 with margins 1 and
  // 2: 0 stays 0, 18 and 19 become 8 and 9, and the part between cycles through columns 1 to 7, so
  // 7 gives 7 and 8 starts again at 1.
  auto part = [](int d, int length, int low, int high, int size) {
    if (d < low) return d;
    if (d >= length - high) return size - high + (d - (length - high));
    return low + (d - low) % (size - low - high);
  };
  EXPECT_EQ(check(rect, [&](int dx, int dy) { return at(part(dx, 20, 1, 2, 10), part(dy, 8, 1, 1, 3)); }), "");

  // All margins 0: the whole picture tiled.
  canvas.setSize(CSize(25, 8));
  // With no margins the middle part is the entire picture, and framed drawing must equal a plain
  // tiling from the corner.
  picture->drawFramed(rect, CMargins());
  EXPECT_EQ(check(rect, [](int dx, int dy) { return at(dx % 10, dy % 3); }), "");

  // Narrower than left and right together: only the corners and the sides draw.
  canvas.setSize(CSize(25, 8));
  const CRect narrow(CPoint(0, 0), CSize(2, 4));
  picture->drawFramed(narrow, margins);
  EXPECT_EQ(check(narrow,
                  [](int dx, int dy) {
                    // The right parts are drawn last, from x = 2 - 2 = 0, over the left ones.
                    int x = 8 + dx;
                    // Of the four rows the first and last come from the margins, picture rows 0
                    // and 2, and the two between both repeat row 1.
                    int y = dy == 0 ? 0 : dy == 3 ? 2 : 1;
                    return at(x, y);
                  }),
            "");
}

// ---- blending exactness ----

TEST(PictureBlending, EveryAlphaAndOpacityDrawsAsBlendPixelDoes) {
  // 259 pixels, alpha = x (so 0 to 255, then 0 to 2 again in the tail), colours
  // varying, onto a canvas of varying pixels; RGBA and palette pictures alike.
  CHostMovableMemory memory;
  // A width of 256 and 3 more reaches every alpha once and also leaves a short rest after any
  // grouping by powers of two.
  const int16_t width = 259;
  std::vector<uint8_t> rgba;
  std::vector<uint16_t> entries;
  std::vector<uint8_t> alphas, indexes;
  for (int x = 0; x < width; ++x) {
    uint8_t r = uint8_t(x * 37), g = uint8_t(x * 91), b = uint8_t(255 - x);
    rgba.insert(rgba.end(), {r, g, b, uint8_t(x)});
  }
  for (int i = 0; i < 256; ++i) {
    // The product wraps at 32 bits, as unsigned arithmetic does, and the shift takes its upper
    // half. Neighbouring entries therefore differ widely, and reading the wrong entry shows up.
    entries.push_back(uint16_t(i * 2654435761u >> 16));
    alphas.push_back(uint8_t(i));
  }
  // As 7 is odd, the first 256 pixels visit every index from 0 to 255 exactly once, so each table
  // entry and each alpha gets drawn.
  for (int x = 0; x < width; ++x) indexes.push_back(uint8_t(x * 7));
  std::unique_ptr<CPicture> direct(CPixelPicture::rgba("A", width, 1, rgba));
  std::unique_ptr<CPicture> paletted(CPixelPicture::palette("P", width, 1, entries, alphas, indexes));
  struct Case {
    CPicture* picture;
    int opacity;
    int16_t piece;  // drawn whole, or in parts too small for whole palette tables
  };
  std::vector<Case> cases;
  // Two pictures, four opacities and two piece sizes make 16 cases. Splitting the drawing must not
  // change a pixel, so both sizes are held to the same expectation.
  for (CPicture* picture : {direct.get(), paletted.get()})
    for (int opacity : {255, 128, 100, 0})
      for (int16_t piece : {width, int16_t(13)}) cases.push_back(Case{picture, opacity, piece});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.picture->getFormat()) + " at " + std::to_string(c.opacity) + " in parts of " +
                 std::to_string(c.piece));
    CBufferCanvas canvas(CSize(width, 1));
    // A varied background shows errors in the blending that a uniform one could hide.
    for (int16_t x = 0; x < width; ++x) *canvas.pixelAddress(x, 0) = uint16_t(x * 40503u);
    canvas.makeCurrent();
    canvas.setOpacity(uint8_t(c.opacity));
    // With pieces of 13 the last one starts at 247 and would end at 260, one column past the
    // picture, so it also relies on the source being cut to the picture.
    for (int16_t x = 0; x < width; x = int16_t(x + c.piece))
      c.picture->drawRect(CRect(CPoint(x, 0), CSize(c.piece, 1)), CPoint(x, 0));
    int wrong = 0;
    for (int16_t x = 0; x < width; ++x) {
      uint16_t expected = uint16_t(x * 40503u);
      uint8_t alpha = c.picture->alphaAt(x, 0);
      // The same rule as in drawing: an opaque pixel takes the opacity itself and the others are
      // multiplied, so at 100 an alpha of 255 becomes 100 and an alpha of 200 becomes 200 x 100 >>
      // 8 = 78.
      if (c.opacity != 255) alpha = alpha == 255 ? uint8_t(c.opacity) : uint8_t(alpha * c.opacity >> 8);
      blendPixel(&expected, c.picture->colorAt(x, 0).toRGB565(), alpha);
      // The counter goes up for every wrong pixel, but only the first three are printed, which
      // keeps a broken case readable.
      if (*canvas.pixelAddress(x, 0) != expected && wrong++ < 3)
        ADD_FAILURE() << "pixel " << x << ": " << *canvas.pixelAddress(x, 0) << " for " << expected;
    }
    EXPECT_EQ(wrong, 0);
  }
}

// A palette picture drawn in one piece of 256 pixels or more takes its whole table at
// once: entries past the palette (or the substitute) black, alphas past the alpha
// table opaque, the opacity on each, as each pixel's own colour and alpha say.
TEST(PictureBlending, AWholePaletteTableDrawsAsEachPixelsEntry) {
  CHostMovableMemory memory;
  // 32 x 8 is exactly 256 pixels, the smallest drawing that takes the whole table at once.
  const int16_t width = 32, height = 8;
  // The raw block must hold its parts in this order: 200 palette entries of two bytes, then 100
  // alphas, then one index for each pixel. The counts passed to raw tell where each part ends.
  std::vector<uint8_t> block;
  for (int i = 0; i < 200; ++i) block.insert(block.end(), {uint8_t(i * 73), uint8_t(i * 29 + 1)});
  // The alphas take turns between clear, opaque and a value that varies with the entry, so
  // neighbouring entries need different treatment.
  for (int i = 0; i < 100; ++i) block.push_back(uint8_t(i % 3 == 0 ? 0 : i % 3 == 1 ? 255 : i * 2));
  // The indexes run down from 255 to 0, each used once. Those from 200 up have no palette entry
  // and those from 100 up have no alpha.
  for (int i = 0; i < width * height; ++i) block.push_back(uint8_t(255 - i));
  std::unique_ptr<CPicture> picture(CPixelPicture::raw("Table", pfPalette, width, height, 200, 100, block));
  CPalette substitute(50);
  // The largest value is 49 x 1000 + 7 = 49007, which still fits 16 bits, so all 50 entries
  // differ.
  for (int i = 0; i < 50; ++i) substitute.setEntry(uint8_t(i), uint16_t(i * 1000 + 7));
  for (CPalette* override : {static_cast<CPalette*>(nullptr), &substitute})
    for (int opacity : {255, 100}) {
      SCOPED_TRACE(std::string(override ? "substitute" : "own") + " at " + std::to_string(opacity));
      picture->setPaletteOverride(override);
      CBufferCanvas canvas(CSize(width, height));
      for (int16_t y = 0; y < height; ++y)
        for (int16_t x = 0; x < width; ++x) *canvas.pixelAddress(x, y) = uint16_t((x + 40 * y) * 40503u);
      // Taken before drawing, so it holds the background. It copies width x height values from one
      // pointer and thus relies on the canvas rows lying next to each other without gaps.
      std::vector<uint16_t> expected(canvas.pixelAddress(0, 0), canvas.pixelAddress(0, 0) + width * height);
      canvas.makeCurrent();
      canvas.setOpacity(uint8_t(opacity));
      picture->draw(CPoint(0, 0));
      int wrong = 0;
      for (int16_t y = 0; y < height; ++y)
        for (int16_t x = 0; x < width; ++x) {
          uint8_t alpha = picture->alphaAt(x, y);
          if (opacity != 255) alpha = alpha == 255 ? uint8_t(opacity) : uint8_t(alpha * opacity >> 8);
          uint16_t& want = expected[size_t(y * width + x)];
          // A clear pixel must leave the background as it is, so the expectation is only blended
          // when something remains of the alpha.
          if (alpha != 0) blendPixel(&want, picture->colorAt(x, y).toRGB565(), alpha);
          if (*canvas.pixelAddress(x, y) != want && wrong++ < 3) ADD_FAILURE() << "pixel " << x << "," << y;
        }
      EXPECT_EQ(wrong, 0);
    }
  picture->setPaletteOverride(nullptr);
}

// A display copy draws its opaque runs by length: every length from 1 to 20 and a
// long one, each cut at every left edge of its first pixels, stores exactly the run's
// pixels and leaves those beside it.
TEST(PictureBlending, CopiedRunsOfEveryLengthStoreOnlyTheirPixels) {
  CHostMovableMemory memory;
  std::vector<int> lengths;
  for (int n = 1; n <= 20; ++n) lengths.push_back(n);
  lengths.push_back(70);
  int width = 1;
  // Each run is followed by one clear pixel and one stands before the first: 1 + (210 + 20) + 71 =
  // 302 pixels for the runs of 1 to 20 and the one of 70.
  for (int n : lengths) width += n + 1;
  std::vector<uint8_t> opaque(size_t(width), 0);
  // The runs start at 1, 3, 6, 10, 15, 21 and so on. The clear pixel between two of them shows
  // when a run is stored one pixel too long.
  for (int x = 1, i = 0; i < int(lengths.size()); x += lengths[size_t(i)] + 1, ++i)
    for (int k = 0; k < lengths[size_t(i)]; ++k) opaque[size_t(x + k)] = 1;
  std::vector<uint8_t> block;
  for (int x = 0; x < width; ++x)
    block.insert(block.end(), {uint8_t(x * 37), uint8_t(x * 91), uint8_t(255 - x), uint8_t(opaque[size_t(x)] ? 255 : 0)});
  std::unique_ptr<CPicture> picture(CPixelPicture::raw("Runs", pfRGBA8888, int16_t(width), 1, 0, 0, block));
  // Left edges from 0 to 23 cut the first five runs at each of their pixels and reach into the
  // sixth, which covers columns 21 to 26.
  for (int left = 0; left < 24; ++left) {
    SCOPED_TRACE("cut from " + std::to_string(left));
    CBufferCanvas canvas(CSize(int16_t(width), 1));
    // Adding 1 gives column 0 a background that is not 0, so a stray black pixel would be noticed
    // there too.
    for (int x = 0; x < width; ++x) *canvas.pixelAddress(int16_t(x), 0) = uint16_t(x * 40503u + 1);
    canvas.makeCurrent();
    // Source and destination move by the same amount, so picture column x still lands on canvas
    // column x and the check can use one index for both.
    picture->drawRect(CRect(CPoint(int16_t(left), 0), CSize(int16_t(width - left), 1)), CPoint(int16_t(left), 0));
    int wrong = 0;
    for (int x = 0; x < width; ++x) {
      // Three kinds of pixel keep the background: those left of the cut, the clear ones between
      // runs, and those before the first run.
      uint16_t want = x >= left && opaque[size_t(x)] ? picture->colorAt(int16_t(x), 0).toRGB565() : uint16_t(x * 40503u + 1);
      if (*canvas.pixelAddress(int16_t(x), 0) != want && wrong++ < 3) ADD_FAILURE() << "pixel " << x;
    }
    EXPECT_EQ(wrong, 0);
  }
}

// Every format, opacity, filter and cut draws each pixel as the plain rule does: the
// value and alpha of the source pixel, the alpha at the opacity, nothing at 0, the
// filter on what is drawn, stored at 255 and blended otherwise. The rows mix runs of
// clear and opaque pixels with other alphas, in groups of eight and a shorter rest;
// the last row is clear.
TEST(PictureBlending, FastPathsDrawAsThePlainRuleDoes) {
  CHostMovableMemory memory;
  const int16_t width = 29, height = 4;
  auto alphaOf = [](int x, int y) -> uint8_t {
    if (y == 3) return 0;
    // Each row is shifted by 5 against the one above, so the runs start at other positions and are
    // met at different places within a group of eight.
    int k = (x + 5 * y) % 29;
    if (k < 9) return 0;      // a clear run
    if (k < 19) return 255;   // an opaque run
    // The positions 19, 20 and 21 give the alphas 209, 220 and 231, which are neither clear nor
    // opaque and have to be blended.
    if (k < 22) return uint8_t(k * 11);
    return k % 2 ? 0 : 255;   // alternating
  };
  std::vector<uint8_t> rgba, binary, rgb, rgb565, rgb565a, indexed, indexedAlpha;
  std::vector<uint16_t> entries;
  std::vector<uint8_t> tableAlphas;
  for (int i = 0; i < 256; ++i) entries.push_back(uint16_t(i * 2654435761u >> 13));
  // A pixel's index is x + 29 y, so its entry's alpha depends on x alone: in the picture with an
  // alpha table each row repeats the pattern of row 0.
  for (int i = 0; i < 256; ++i) tableAlphas.push_back(alphaOf(i % 29, 0));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t r = uint8_t(x * 37 + y), g = uint8_t(x * 91 + 7 * y), b = uint8_t(255 - x - y), a = alphaOf(x, y);
      uint16_t v = CColor(r, g, b).toRGB565();
      uint8_t index = uint8_t(x + 29 * y);
      rgba.insert(rgba.end(), {r, g, b, a});
      // Only clear and opaque pixels, several runs a row: drawn as copied runs.
      binary.insert(binary.end(), {r, g, b, a == 255 || (a != 0 && x % 3) ? uint8_t(255) : uint8_t(0)});
      rgb.insert(rgb.end(), {r, g, b});
      // Two-byte values are stored with the low byte first, here and in the palette table below.
      rgb565.insert(rgb565.end(), {uint8_t(v), uint8_t(v >> 8)});
      rgb565a.insert(rgb565a.end(), {uint8_t(v), uint8_t(v >> 8), a});
      indexed.push_back(index);
      indexedAlpha.insert(indexedAlpha.end(), {index, a});
    }
  std::vector<uint8_t> table;
  for (uint16_t e : entries) table.insert(table.end(), {uint8_t(e), uint8_t(e >> 8)});
  // Both copies must be made while the table still holds nothing but the colours, because the
  // pixels with alpha are appended to the table itself further down.
  std::vector<uint8_t> withTable = table;
  withTable.insert(withTable.end(), tableAlphas.begin(), tableAlphas.end());
  withTable.insert(withTable.end(), indexed.begin(), indexed.end());
  std::vector<uint8_t> withoutTable = table;
  withoutTable.insert(withoutTable.end(), indexed.begin(), indexed.end());
  table.insert(table.end(), indexedAlpha.begin(), indexedAlpha.end());
  std::vector<std::unique_ptr<CPicture>> pictures;
  pictures.emplace_back(CPixelPicture::raw("RGBA", pfRGBA8888, width, height, 0, 0, rgba));
  pictures.emplace_back(CPixelPicture::raw("RGBA clear or opaque", pfRGBA8888, width, height, 0, 0, binary));
  pictures.emplace_back(CPixelPicture::raw("RGB", pfRGB888, width, height, 0, 0, rgb));
  pictures.emplace_back(CPixelPicture::raw("565", pfRGB565, width, height, 0, 0, rgb565));
  pictures.emplace_back(CPixelPicture::raw("565A", pfRGB565Alpha, width, height, 0, 0, rgb565a));
  // The last two numbers are the counts of palette entries and of table alphas. They have to match
  // what was put in front of the pixels, or the indexes would be read from the wrong place.
  pictures.emplace_back(CPixelPicture::raw("Keyed", pfPalette, width, height, 256, 256, withTable));
  pictures.emplace_back(CPixelPicture::raw("Indexed", pfPalette, width, height, 256, 0, withoutTable));
  pictures.emplace_back(CPixelPicture::raw("IndexedA", pfPaletteAlpha, width, height, 256, 0, table));

  // The destination is given before the origin is added, while the clip is in canvas coordinates
  // and does not move with the origin.
  struct Cut {
    const char* name;
    CRect source;
    CPoint destination, origin;
    CRect clip;
  };
  const CRect all(CPoint(0, 0), CSize(40, 5));
  const Cut cuts[] = {
      {"whole", CRect(CPoint(0, 0), CSize(width, height)), CPoint(3, 1), CPoint(0, 0), all},
      {"clipped left and top", CRect(CPoint(0, 0), CSize(width, height)), CPoint(0, 0), CPoint(0, 0),
       CRect(CPoint(5, 1), CSize(30, 4))},
      {"clipped right", CRect(CPoint(0, 0), CSize(width, height)), CPoint(20, 0), CPoint(0, 0), all},
      {"a part, through the origin", CRect(CPoint(3, 1), CSize(17, 2)), CPoint(-2, 0), CPoint(4, 2), all},
      {"off the left", CRect(CPoint(0, 0), CSize(width, height)), CPoint(-11, 0), CPoint(0, 0), all},
      {"groups ending at the far edge", CRect(CPoint(5, 0), CSize(24, height)), CPoint(1, 1), CPoint(0, 0), all},
  };
  CLightFilter light;
  // Eight pictures, four opacities, with and without the filter, and six cuts make 384 drawings,
  // each on a fresh canvas.
  for (const auto& picture : pictures)
    for (int opacity : {255, 128, 100, 0})
      for (CFilter* filter : {static_cast<CFilter*>(nullptr), static_cast<CFilter*>(&light)})
        for (const Cut& cut : cuts) {
          SCOPED_TRACE(std::string(picture->getName()) + " at " + std::to_string(opacity) +
                       (filter ? " filtered " : " ") + cut.name);
          CBufferCanvas canvas(all.size());
          for (int16_t y = 0; y < all.height(); ++y)
            for (int16_t x = 0; x < all.width(); ++x) *canvas.pixelAddress(x, y) = uint16_t((x + 40 * y) * 40503u);
          const uint16_t* first = canvas.pixelAddress(0, 0);
          // Copied before the drawing; the loop below turns it into the expected canvas by the
          // plain rule, one pixel at a time.
          std::vector<uint16_t> expected(first, first + all.width() * all.height());
          canvas.makeCurrent();
          ASSERT_TRUE(canvas.setClip(cut.clip));
          canvas.setOrigin(cut.origin);
          canvas.setOpacity(uint8_t(opacity));
          canvas.setFilter(filter);
          picture->drawRect(cut.source, cut.destination);
          canvas.setFilter(nullptr);
          const CRect shown = cut.source & CRect(CPoint(0, 0), CSize(width, height));
          for (int y = 0; y < all.height(); ++y)
            for (int x = 0; x < all.width(); ++x) {
              // Goes back from the canvas pixel to the source pixel. For the part drawn through
              // the origin, canvas column 2 gives 2 - 4 + 2 + 3 = 3, the first column of that
              // part.
              int sx = x - cut.origin.x - cut.destination.x + shown.left();
              int sy = y - cut.origin.y - cut.destination.y + shown.top();
              // The clip is tested with the plain canvas position and the source with the position
              // traced back. A pixel that fails either keeps its background.
              if (!cut.clip.contains(CPoint(int16_t(x), int16_t(y))) ||
                  !shown.contains(CPoint(int16_t(sx), int16_t(sy))))
                continue;
              uint8_t alpha = picture->alphaAt(int16_t(sx), int16_t(sy));
              if (opacity != 255) alpha = alpha == 255 ? uint8_t(opacity) : uint8_t(alpha * opacity >> 8);
              if (alpha == 0) continue;
              uint16_t value = picture->colorAt(int16_t(sx), int16_t(sy)).toRGB565();
              // The filter changes the picture's value before it is blended. Filtering the blended
              // result instead would alter the background as well.
              if (filter) filter->filterPixel(value);
              blendPixel(&expected[size_t(y * all.width() + x)], value, alpha);
            }
          int wrong = 0;
          for (int y = 0; y < all.height(); ++y)
            for (int x = 0; x < all.width(); ++x) {
              uint16_t got = *canvas.pixelAddress(int16_t(x), int16_t(y));
              uint16_t want = expected[size_t(y * all.width() + x)];
              if (got != want && wrong++ < 3) ADD_FAILURE() << "pixel " << x << "," << y << ": " << got << " for " << want;
            }
          EXPECT_EQ(wrong, 0);
        }
}

TEST(PictureBlending, AnOpaqueTilingDrawsAsEachTileDoes) {
  CHostMovableMemory memory;
  const int16_t width = 7, height = 3;
  std::vector<uint8_t> rgb, rgb565, rgba;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t r = uint8_t(x * 37 + y * 5 + 1), g = uint8_t(x * 91 + 7 * y), b = uint8_t(200 - x - 9 * y);
      uint16_t v = CColor(r, g, b).toRGB565();
      rgb.insert(rgb.end(), {r, g, b});
      rgb565.insert(rgb565.end(), {uint8_t(v), uint8_t(v >> 8)});
      rgba.insert(rgba.end(), {r, g, b, 255});
    }
  // The flag tells whether tileOpaque is expected to do the work for this format. When it
  // declines, it returns false and the drawing is left to the caller.
  const struct {
    std::unique_ptr<CPicture> picture;
    bool tiles;
  } pictures[] = {
      {std::unique_ptr<CPicture>(CPixelPicture::raw("RGB", pfRGB888, width, height, 0, 0, rgb)), true},
      {std::unique_ptr<CPicture>(CPixelPicture::raw("565", pfRGB565, width, height, 0, 0, rgb565)), true},
      // Opaque too, but drawn through its runs: the caller draws the tiles.
      {std::unique_ptr<CPicture>(CPixelPicture::raw("RGBA", pfRGBA8888, width, height, 0, 0, rgba)), false},
  };
  // The corner is where one tile starts and fixes the pattern for all of them; it need not lie
  // inside the destination. With a corner at x = 30 and tiles of 7, a tile also starts at 30 - 28
  // = 2.
  struct Cut {
    const char* name;
    CRect destination;
    CPoint corner, origin;
    CRect clip;
    int opacity;
    bool filtered;
  };
  const CRect all(CPoint(0, 0), CSize(40, 9));
  const Cut cuts[] = {
      {"whole canvas, corner to the left and above", CRect(CPoint(-5, -2), CSize(45, 11)), CPoint(-5, -2), CPoint(), all,
       255, false},
      {"narrower than a tile", CRect(CPoint(3, 1), CSize(4, 5)), CPoint(-12, 4), CPoint(), all, 255, false},
      {"two tiles and a bit, past the corner", CRect(CPoint(2, 0), CSize(17, 9)), CPoint(30, 20), CPoint(), all, 255,
       false},
      {"cut by the clip, through the origin", CRect(CPoint(-3, -1), CSize(40, 9)), CPoint(-4, -1), CPoint(2, 1),
       CRect(CPoint(5, 2), CSize(29, 5)), 255, false},
      {"outside the clip", CRect(CPoint(0, 0), CSize(9, 2)), CPoint(), CPoint(), CRect(CPoint(10, 3), CSize(5, 5)), 255,
       false},
      {"translucent", CRect(CPoint(0, 0), CSize(20, 5)), CPoint(), CPoint(), all, 200, false},
      {"filtered", CRect(CPoint(0, 0), CSize(20, 5)), CPoint(), CPoint(), all, 255, true},
  };
  CLightFilter light;
  for (const auto& [picture, tiles] : pictures)
    for (const Cut& cut : cuts) {
      SCOPED_TRACE(std::string(picture->getName()) + ", " + cut.name);
      // Gives both canvases the same background and state, and makes the one it is given current.
      // It therefore has to run right before the drawing meant for that canvas.
      auto paint = [&](CBufferCanvas& canvas) {
        for (int16_t y = 0; y < all.height(); ++y)
          for (int16_t x = 0; x < all.width(); ++x) *canvas.pixelAddress(x, y) = uint16_t((x + 40 * y) * 40503u);
        canvas.makeCurrent();
        EXPECT_TRUE(canvas.setClip(cut.clip));
        canvas.setOrigin(cut.origin);
        canvas.setOpacity(uint8_t(cut.opacity));
        canvas.setFilter(cut.filtered ? &light : nullptr);
      };
      CBufferCanvas tiled(all.size()), drawn(all.size());
      paint(tiled);
      const bool took = picture->tileOpaque(cut.destination, cut.corner);
      // All three conditions must hold: a suitable format, full opacity and no filter. An empty
      // clip does not count as a refusal, since the case outside the clip still expects true.
      EXPECT_EQ(took, tiles && cut.opacity == 255 && !cut.filtered);
      paint(drawn);
      // When tileOpaque declined, the second canvas keeps only its background, so the comparison
      // at the end also shows that a refusal wrote nothing.
      if (took) {
        // Each tile that meets the destination, drawn with the destination as the clip.
        CRect clip = CRect(cut.destination.topLeft() + cut.origin, cut.destination.size()) & cut.clip;
        // In the case outside the clip nothing of the destination remains, so no tile is drawn and
        // both canvases must still show the background.
        if (!clip.isEmpty()) {
          ASSERT_TRUE(drawn.setClip(clip));
          // Starting whole tiles before the corner keeps the pattern and reaches the destination
          // even from a corner beyond it: from (30, 20) the loops start at x = 30 - 70 = -40 and y
          // = 20 - 30 = -10. Tiles that fall outside are cut by the clip.
          for (int y = cut.corner.y - 10 * height; y < cut.destination.bottom() + height; y += height)
            for (int x = cut.corner.x - 10 * width; x < cut.destination.right() + width; x += width)
              picture->draw(int16_t(x), int16_t(y));
        }
      }
      int wrong = 0;
      for (int16_t y = 0; y < all.height(); ++y)
        for (int16_t x = 0; x < all.width(); ++x) {
          // The whole canvas is compared, not just the destination, so a tile that spills over its
          // edge is caught as well.
          uint16_t got = *tiled.pixelAddress(x, y), want = *drawn.pixelAddress(x, y);
          if (got != want && wrong++ < 3) ADD_FAILURE() << "pixel " << x << "," << y << ": " << got << " for " << want;
        }
      EXPECT_EQ(wrong, 0);
    }
}
