#include "media/font.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/file_system.h"
#include "core/memory_block.h"
#include "media/canvas.h"
#include "media/filter.h"
#include "media/graphics.h"
#include "media/graphics_set.h"
#include "support/font_sheet.h"
#include "support/picture_files.h"
#include "support/description_text.h"
#include "support/log_capture.h"

// ---- layout ----

namespace {

// A font whose widths the test sets, and which notes every glyph it is asked to
// draw as "c@x,y" (with the text colour's red when it is not white) instead of
// painting it.
class CNotingFont : public CFont {
 public:
  CNotingFont() : CFont("Noting") {
    mHeight = 12;
    mTracking = 1;
    mLeading = 2;
    mSpacing = 5;
    for (int c = 'a'; c <= 'z'; ++c) mWidths[c] = 4;
    mWidths[uint8_t('a')] = 5;
    mWidths[uint8_t('b')] = 6;
    mWidths[uint8_t(' ')] = 3;
    mWidths[uint8_t('w')] = 6;
    mWidths[uint8_t('#')] = 2;
    mWidths[uint8_t('\\')] = 2;
    for (int c = '0'; c <= '9'; ++c) mWidths[c] = 3;
    mWidths[200] = 9;
  }
  void setTracking(int8_t tracking) { mTracking = tracking; }

  void drawGlyph(int16_t x, int16_t y, uint8_t character) override {
    const CColor& colour = currentCanvas->getTextColor();
    drawn += std::string(1, char(character)) + "@" + std::to_string(x) + "," + std::to_string(y);
    if (colour.differs(gWhiteColor)) drawn += "/" + std::to_string(colour.red);
    drawn += " ";
  }

  std::string drawn;
};

class FontLayoutTest : public ::testing::Test {
 protected:
  FontLayoutTest() {
    canvas.makeCurrent();
    canvas.setTextColor(CColor(255, 255, 255));
    canvas.setForeColor(CColor(1, 2, 3));
  }

  CGraphicsRegistry registry;
  CBufferCanvas canvas{CSize(4, 4)};
  CNotingFont font;
};

}  // namespace

TEST_F(FontLayoutTest, MeasuresGlyphsTrackingAndBlankRuns) {
  const struct {
    const char* text;
    int width;
  } cases[] = {
      {"ab", 5 + 1 + 6},
      {"a b", 5 + 3 + 1 + 6},
      {"a   b", 5 + 3 + 1 + 6},            // a run of blanks is one space
      {"a \t b", 5 + 3 + 1 + 6},           // tabs are blanks too
      {"   ab", 12},                       // blanks at a line start are skipped
      {"ab   ", 12},                       // and at its end take no room
      {"a#FF0000b", 12},                   // codes take no room
      {"a##\\ub\x01\x0c", 12},             // nor do other controls and the bar
      {"#12345x", 2 + 1 + 5 * (3 + 1) + 4},  // no code: seven glyphs
      {"\\x", 2 + 1 + 4},                  // a backslash that starts no code
      {"\xC8", 9},                         // code 200: entry 200, unsigned
      {"", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(font.textWidth(c.text), c.width) << c.text;
    EXPECT_EQ(font.wrappedTextWidth(c.text, 100), c.width) << c.text;
  }
  EXPECT_EQ(font.textHeight("ab"), 12);
  EXPECT_EQ(font.textExtent(nullptr), CSize());
  EXPECT_EQ(font.glyphWidth('\xC8'), 9);
}

TEST_F(FontLayoutTest, PlainWidthCountsEveryByteAndSplitsAtCarriageReturnsAndLineFeeds) {
  EXPECT_EQ(font.plainTextWidth("ab"), 12);
  EXPECT_EQ(font.plainTextWidth("a b"), 5 + 1 + 3 + 1 + 6) << "no blank rules";
  EXPECT_EQ(font.plainTextWidth("##"), 2 + 1 + 2) << "no codes";
  EXPECT_EQ(font.plainTextWidth("a\rbb\nb"), 6 + 1 + 6);
  EXPECT_EQ(font.plainTextWidth("\xC8\xC8"), 9 + 1 + 9);
  EXPECT_EQ(font.plainTextWidth(nullptr), 0);
  font.setTracking(-1);
  EXPECT_EQ(font.plainTextWidth("ab"), 10);
}

TEST_F(FontLayoutTest, LinesEndAtLineFeedsAndEmptyLinesTakeTheSpacing) {
  // Heights: 12 a line, Leading 2 before every line but the first, Spacing 5 for an
  // empty one; the leading counts once y is past 0.
  EXPECT_EQ(font.textExtent("a\n\nb"), CSize(6, 12 + 5 + 12 + 2));
  EXPECT_EQ(font.textExtent("ab\na"), CSize(12, 12 + 2 + 12));
  EXPECT_EQ(font.textExtent("\nb"), CSize(6, 5 + 12 + 2));
  EXPECT_EQ(font.textExtent("a\n"), CSize(5, 12)) << "a last line feed starts no line";
  EXPECT_EQ(font.textExtent("a\n   "), CSize(5, 12 + 5)) << "blanks after it are an empty line";
  EXPECT_EQ(font.textExtent("\x01#00FF00"), CSize(0, 5)) << "only codes: an empty line";
}

TEST_F(FontLayoutTest, WrapsAtTheLatestBlankOrAfterTheGlyphThatPassesTheWidth) {
  font.setTracking(0);
  // Two words of 12 at 20: the second starts the next line.
  EXPECT_EQ(font.wrappedTextExtent("ww ww", 20), CSize(12, 12 + 2 + 12));
  CRect rect(CPoint(0, 0), CSize(20, 0));
  font.layoutText(rect, "ww   ww", taLeft, true, true);
  EXPECT_EQ(font.drawn, "w@0,0 w@6,0 w@0,14 w@6,14 ") << "the blanks after the break are skipped";

  // A word of 30 breaks after the glyph that passes 20, which stays on the line.
  font.drawn.clear();
  EXPECT_EQ(font.wrappedTextExtent("wwwww", 20), CSize(24, 12 + 2 + 12));
  font.layoutText(rect, "wwwww", taLeft, true, true);
  EXPECT_EQ(font.drawn, "w@0,0 w@6,0 w@12,0 w@18,0 w@0,14 ");

  // A blank run after the first word still breaks there, even when a long word
  // follows; a width of 0 does not wrap.
  EXPECT_EQ(font.wrappedTextExtent("w wwwwwwww", 20), CSize(24, 12 + 2 + 12 + 2 + 12));
  EXPECT_EQ(font.wrappedTextExtent("ww ww", 0), CSize(27, 12));
  EXPECT_EQ(font.textExtent("ww ww"), CSize(27, 12)) << "measuring without wrap";
}

TEST_F(FontLayoutTest, ColourCodesSetTheTextColourAndTwoHashSignsGoBack) {
  font.drawText(0, 0, "#FF0000red##blue", taLeft);
  EXPECT_EQ(font.drawn,
            "r@0,0/255 e@5,0/255 d@10,0/255 b@15,0 l@22,0 u@27,0 e@32,0 ") << "red in red, blue in white";
  EXPECT_FALSE(canvas.getTextColor().differs(CColor(255, 255, 255))) << "restored";
  EXPECT_FALSE(canvas.getForeColor().differs(CColor(1, 2, 3))) << "restored";

  font.drawn.clear();
  font.drawText(0, 0, "#12345x", taLeft);
  EXPECT_EQ(font.drawn, "#@0,0 1@3,0 2@7,0 3@11,0 4@15,0 5@19,0 x@23,0 ");

  // The colour carries into the next line; lower-case digits count.
  font.drawn.clear();
  font.drawText(0, 0, "#80ff00a\nb", taLeft);
  EXPECT_EQ(font.drawn, "a@0,0/128 b@0,14/128 ");
}

TEST_F(FontLayoutTest, AlignsEachLineAndCentresInARectangle) {
  font.drawText(40, 0, "ab\na", taRight);
  EXPECT_EQ(font.drawn, "a@28,0 b@34,0 a@35,14 ") << "each line ends at x";
  font.drawn.clear();
  font.drawText(40, 0, "ab\na", taCenter);
  EXPECT_EQ(font.drawn, "a@34,0 b@40,0 a@38,14 ") << "(0 - width) / 2 cut toward zero";

  // Two lines of 12 with a leading of 2 are 26 high: 7 below the top of 40.
  font.drawn.clear();
  font.drawTextInRect(CRect(CPoint(10, 100), CSize(30, 40)), "a\nb", taLeft, false);
  EXPECT_EQ(font.drawn, "a@10,107 b@10,121 ");
  font.drawn.clear();
  font.drawTextInRect(CRect(CPoint(10, 100), CSize(30, 11)), "a\nb", taLeft, false);
  EXPECT_EQ(font.drawn, "a@10,93 b@10,107 ") << "a taller text moves up, (11 - 26) / 2 = -7";
  font.drawn.clear();
  font.drawTextInRect(CRect(CPoint(10, 100), CSize(30, 0)), "a", taRight, false);
  EXPECT_EQ(font.drawn, "a@35,100 ");
  font.drawn.clear();
  font.drawTextInRect(CRect(CPoint(0, 0), CSize(20, 40)), "ww ww", taLeft, true);
  EXPECT_EQ(font.drawn, "w@0,7 w@7,7 w@0,21 w@7,21 ") << "measured with the same wrapping";
  font.drawText(0, 0, nullptr, taLeft);
}

// ---- fonts from sheets ----

namespace {

using fonts::Art;
using fonts::sheet;

// Height 4: the space, '!' and '"'.
const std::map<int, Art> kGlyphs = {
    {' ', {"..", "..", "..", ".."}},
    {'!', {"#.#", ".#.", "#.#", "..."}},
    {'"', {"##", "#.", "##", ".."}},
};

class SheetFontTest : public ::testing::Test {
 protected:
  SheetFontTest() {
    canvas.makeCurrent();
    canvas.setTextColor(CColor(255, 255, 255));
    canvas.setForeColor(CColor(255, 255, 255));
  }

  // The font "F" of that kind from the node text, its sheet "F.png".
  std::unique_ptr<CFont> font(bool smooth, const std::string& children, const Bytes& png) {
    new CBytesFile(files.root(), ("F" + std::to_string(++sheets) + ".png").c_str(), png);
    texts.push_back(std::make_unique<DescriptionText>("F" + std::to_string(sheets) + ":" +
                                                      (smooth ? "SmoothFont" : "CrownFont") + " { " + children +
                                                      " Bitmap:PortableNG; }"));
    const CDescriptionNode& node = texts.back()->node(("F" + std::to_string(sheets)).c_str());
    if (smooth) return std::make_unique<CSmoothFont>(node, files.root());
    return std::make_unique<CCrownFont>(node, files.root());
  }

  void clear() {
    canvas.setBackColor(CColor());
    canvas.fill(CRect(CPoint(), canvas.getSize()));
  }

  // The canvas row by row: '.' black, '#' white, 'R' red, else the RGB565 value in hex.
  std::string rows() const {
    std::string text;
    for (int16_t y = 0; y < canvas.getSize().height; ++y) {
      for (int16_t x = 0; x < canvas.getSize().width; ++x) {
        uint16_t v = *canvas.pixelAddress(x, y);
        char hex[8];
        std::snprintf(hex, sizeof hex, "[%X]", v);
        text += v == 0 ? "." : v == 0xFFFF ? "#" : v == 0xF800 ? "R" : hex;
      }
      text += "|";
    }
    return text;
  }

  CHostMovableMemory memory;
  CGraphicsRegistry registry;
  CFileSystem files;
  std::vector<std::unique_ptr<DescriptionText>> texts;
  int sheets = 0;
  CBufferCanvas canvas{CSize(13, 4)};
};

}  // namespace

TEST_F(SheetFontTest, GlyphsStandInCodeOrderAlongTheTopRow) {
  for (bool smooth : {false, true})
    for (bool alpha : {false, true}) {
      SCOPED_TRACE(std::string(smooth ? "smooth" : "one-bit") + (alpha ? " with alpha" : " without"));
      auto f = font(smooth, "Height(9); Tracking(1); Leading(-1);", sheet(kGlyphs, 4, alpha));
      EXPECT_EQ(f->getHeight(), 4) << "the sheet's height";
      EXPECT_EQ(f->getSpacing(), 4) << "a Spacing of 0 is the height";
      EXPECT_EQ(f->getTracking(), 1);
      EXPECT_EQ(f->getLeading(), -1);
      EXPECT_EQ(f->getUnderline(), 1);
      std::string widths;
      for (int c = 0; c < 40; ++c) widths += std::to_string(f->glyphWidth(char(c)));
      EXPECT_EQ(widths, std::string(32, '0') + "232" + std::string(5, '0'));
      clear();
      f->drawText(0, 0, "!\"", taLeft);
      EXPECT_EQ(rows(), "#.#.##.......|.#..#........|#.#.##.......|.............|");
    }
}

TEST_F(SheetFontTest, DividersAndTopRowsDecideWhereGlyphsStart) {
  // Three key columns between glyphs; a glyph whose top row holds ink below it.
  std::map<int, Art> glyphs = {{' ', {"...", "..#"}}, {'!', {"#", "#"}}};
  auto f = font(false, "Divider(3); Spacing(7); Underline(2);", sheet(glyphs, 2, false, 3));
  EXPECT_EQ(f->glyphWidth(' '), 3);
  EXPECT_EQ(f->glyphWidth('!'), 1);
  EXPECT_EQ(f->getSpacing(), 7);
  EXPECT_EQ(f->getUnderline(), 2);
  auto wrongDivider = font(false, "", sheet(glyphs, 2, false, 3));
  // Read with one divider column, every key column is a glyph of width 0, so the
  // glyphs land on other codes: the space on 98, '!' on 101.
  EXPECT_EQ(wrongDivider->glyphWidth(' '), 0);
  EXPECT_EQ(wrongDivider->glyphWidth('b'), 3);
  EXPECT_EQ(wrongDivider->glyphWidth('e'), 1);
}

TEST_F(SheetFontTest, InkIsAlphaAbove128OrAnyColourButBlackOrTheCoverage) {
  const std::map<int, Art> levels = {{'!', {"hH5#", "r,.."}}};
  canvas.setTextColor(CColor(255, 255, 255));
  struct Case {
    bool smooth, alpha;
    const char* rows;
  } cases[] = {
      {false, true, ".#.#|....|"},                  // alpha above 128
      {false, false, "####|##..|"},                 // any colour but black, dark red too
      {true, true, "[7BEF][8410][7BEF]#|[841]...|"},  // the alpha as coverage
      {true, false, "[7BEF][8410][7BEF]#|....|"},     // the grey level: (8 + 0 + 0) / 3 = 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.smooth ? "smooth" : "one-bit") + (c.alpha ? " with alpha" : " without"));
    auto f = font(c.smooth, "", sheet(levels, 2, c.alpha));
    CBufferCanvas small(CSize(4, 2));
    small.makeCurrent();
    small.setTextColor(CColor(255, 255, 255));
    f->drawGlyph(0, 0, '!');
    std::string text;
    for (int16_t y = 0; y < 2; ++y) {
      for (int16_t x = 0; x < 4; ++x) {
        uint16_t v = *small.pixelAddress(x, y);
        char hex[8];
        std::snprintf(hex, sizeof hex, "[%X]", v);
        text += v == 0 ? "." : v == 0xFFFF ? "#" : hex;
      }
      text += "|";
    }
    canvas.makeCurrent();
    EXPECT_EQ(text, c.rows);
  }
}

TEST_F(SheetFontTest, OneBitGlyphsKeepThirtyTwoColumnsWhateverTheirWidth) {
  std::map<int, Art> wide = {{'!', {std::string(40, '#')}}};
  auto f = font(false, "", sheet(wide, 1, false));
  EXPECT_EQ(f->glyphWidth('!'), 40);
  CBufferCanvas line(CSize(48, 1));
  line.makeCurrent();
  line.setTextColor(CColor(255, 255, 255));
  auto lit = [&line] {
    std::string text;
    for (int16_t x = 0; x < 48; ++x) text += *line.pixelAddress(x, 0) ? '#' : '.';
    return text;
  };
  f->drawGlyph(4, 0, '!');
  EXPECT_EQ(lit(), "...." + std::string(32, '#') + std::string(12, '.'));
  line.setBackColor(CColor());
  line.fill(CRect(CPoint(), CSize(48, 1)));
  f->drawGlyph(-20, 0, '!');
  EXPECT_EQ(lit(), std::string(12, '#') + std::string(36, '.')) << "cut at the left: columns 20 to 31";
  EXPECT_EQ(f->textWidth("!!"), 80) << "measuring takes the width as it stands";
  canvas.makeCurrent();
}

TEST_F(SheetFontTest, AFontWithoutItsSheetKeepsItsMetricsAndDrawsNothing) {
  LogCapture log;
  DescriptionText text(
      "Lost:CrownFont { Height(9); Tracking(2); Bitmap:PortableNG; }"
      "Bare:SmoothFont { Leading(3); }"
      "Junk:CrownFont { Height(9); Bitmap:PortableNG(\"junk.png\"); }");
  const std::string notPng = "not a picture at all";
  new CBytesFile(files.root(), "junk.png", Bytes(notPng.begin(), notPng.end()));
  CCrownFont lost(text.node("Lost"), files.root());
  CSmoothFont bare(text.node("Bare"), files.root());
  CCrownFont junk(text.node("Junk"), files.root());
  EXPECT_EQ(log.text(), std::vector<std::string>{"Cannot read picture junk.png: Not a PNG file"}) << "once";
  EXPECT_EQ(lost.getHeight(), 9);
  EXPECT_EQ(lost.getSpacing(), 9);
  EXPECT_EQ(lost.getTracking(), 2);
  EXPECT_EQ(bare.getLeading(), 3);
  EXPECT_EQ(junk.getHeight(), 9);
  EXPECT_EQ(lost.textExtent("ab"), CSize(0, 9)) << "every glyph 0 wide";
  EXPECT_EQ(bare.textExtent("ab"), CSize(0, 0));
  clear();
  lost.drawText(0, 0, "ab", taLeft);
  bare.drawGlyph(0, 0, 'a');
  junk.drawGlyph(0, 0, 'a');
  EXPECT_EQ(rows().find_first_not_of(".|"), std::string::npos) << rows();
}

// ---- drawing ----

TEST_F(SheetFontTest, UnderliningDrawsDashesUnderGlyphsAndSpaces) {
  for (bool smooth : {false, true}) {
    SCOPED_TRACE(smooth ? "smooth" : "one-bit");
    auto f = font(smooth, "Tracking(1);", sheet(kGlyphs, 4, true));
    clear();
    // Cells: '!' 0-2, '!' 4-6, the space 7-8, '!' 10-12; tracking gaps at 3 and 9.
    f->drawText(0, 0, "\\u!! !", taLeft);
    EXPECT_EQ(rows(), "#.#.#.#...#.#|.#...#.....#.|#.#.#.#...#.#|##..##..#...#|");
    clear();
    f->drawText(0, 0, "!\\u!\\u!", taLeft);
    EXPECT_EQ(rows(), "#.#.#.#.#.#..|.#...#...#...|#.#.#.#.#.#..|....##.......|") << "on and off again";
  }
  auto thick = font(false, "Underline(2);", sheet(kGlyphs, 4, true));
  clear();
  thick->drawText(0, 0, "\\u!", taLeft);
  EXPECT_EQ(rows(), "#.#..........|.#...........|###..........|##...........|") << "the bottom two rows";
}

TEST_F(SheetFontTest, AFormFeedDrawsABarInTheForeColour) {
  auto f = font(false, "Tracking(1);", sheet(kGlyphs, 4, true));
  clear();
  f->drawText(0, 0, "!\x0c!#FF0000\x0c", taLeft);
  EXPECT_EQ(rows(), "#.###.#R.....|.#.#.#.R.....|#.###.#R.....|...#...R.....|")
      << "the bar at the pen, the next glyph after the tracking; a colour code turns both";
  EXPECT_FALSE(canvas.getForeColor().differs(CColor(255, 255, 255)));
}

TEST_F(SheetFontTest, GlyphsAreCutAtTheClipAndMovedByTheOrigin) {
  for (bool smooth : {false, true}) {
    SCOPED_TRACE(smooth ? "smooth" : "one-bit");
    auto f = font(smooth, "", sheet(kGlyphs, 4, true));
    clear();
    canvas.setOrigin(CPoint(2, 1));
    ASSERT_TRUE(canvas.setClip(CRect(CPoint(1, 1), CSize(4, 2))));
    f->drawGlyph(-2, -1, '!');  // at (0, 0) of the surface: its left column is cut
    f->drawGlyph(1, 0, '"');    // at (3, 1): its last two rows are cut
    canvas.resetOrigin();
    canvas.resetClip();
    EXPECT_EQ(rows(), ".............|.#.##........|..##.........|.............|");
  }
}

TEST_F(SheetFontTest, GlyphsPaintAtTheCanvasOpacityNeverThroughTheFilter) {
  const std::map<int, Art> levels = {{'!', {"#5,1"}}};
  CBufferCanvas line(CSize(4, 1));
  line.makeCurrent();
  line.setTextColor(CColor(255, 255, 255));
  line.setOpacity(128);
  line.setFilter(gInverseFilter);
  auto smooth = font(true, "", sheet(levels, 1, true));
  smooth->drawGlyph(0, 0, '!');
  // Coverage 255, 125, 1 and 25 at opacity 128: 127, 62, 0 (nothing) and 12.
  std::vector<uint16_t> expected = {0x7BEF, 0x39E7, 0, 0x0861};
  for (int16_t x = 0; x < 4; ++x) EXPECT_EQ(*line.pixelAddress(x, 0), expected[size_t(x)]) << x;

  line.setBackColor(CColor());
  line.setFilter(nullptr);
  line.setOpacity(255);
  line.fill(CRect(CPoint(), CSize(4, 1)));
  line.setFilter(gInverseFilter);
  line.setOpacity(128);
  auto oneBit = font(false, "", sheet(levels, 1, true));
  oneBit->drawGlyph(0, 0, '!');
  EXPECT_EQ(*line.pixelAddress(0, 0), 0x7BEF) << "blendPixel at the opacity";
  EXPECT_EQ(*line.pixelAddress(1, 0), 0);
  line.setOpacity(0);
  oneBit->drawGlyph(0, 0, '!');
  smooth->drawGlyph(0, 0, '!');
  EXPECT_EQ(*line.pixelAddress(0, 0), 0x7BEF) << "opacity 0 paints nothing";
  line.setFilter(nullptr);
  canvas.makeCurrent();
}

// Every coverage, through each way a glyph row is drawn (eight columns or fewer with
// the canvas row and the glyph store going on past them, with either ending within
// them, wider than eight), against the plain rule pixel by pixel: blendColor at the
// coverage times the opacity (which leaves the pixel at 0 and stores the colour at
// 255) over scattered pixels. The pixels around the glyph stay as they were.
TEST_F(SheetFontTest, SmoothGlyphsBlendEveryCoverageByThePlainRule) {
  // '!' 8 columns and '"' 11, 32 rows: coverage (row x width + column) % 256, so
  // each glyph holds all 256.
  const int kWidths[2] = {8, 11};
  constexpr int kRows = 32;
  pictures::PngLayout layout;
  layout.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
  layout.height = kRows;
  // The divider, a key column for each of the codes 0 to 32, the two glyphs each
  // followed by a key column.
  layout.width = 1 + 33 + kWidths[0] + 1 + kWidths[1] + 1;
  for (int y = 0; y < kRows; ++y) {
    auto key = [&layout] { layout.rows.insert(layout.rows.end(), {255, 0, 255, 0}); };
    for (int c = 0; c < 1 + 33; ++c) key();
    for (int g = 0; g < 2; ++g) {
      for (int k = 0; k < kWidths[g]; ++k)
        layout.rows.insert(layout.rows.end(), {0, 0, 0, uint8_t(y * kWidths[g] + k)});
      if (g == 0) key();
    }
    key();
  }
  auto f = font(true, "NoScale;", pictures::png(layout));
  ASSERT_EQ(f->glyphWidth('!'), 8);
  ASSERT_EQ(f->glyphWidth('"'), 11);

  struct Case {
    CColor colour;
    uint8_t opacity;
  } cases[] = {
      {CColor(255, 255, 255), 255}, {CColor(0, 0, 0), 255},    {CColor(200, 101, 7), 255},
      {CColor(7, 250, 130), 128},   {CColor(255, 255, 255), 77}, {CColor(93, 16, 222), 200},
  };
  const struct {
    char glyph;
    int16_t x;
  } placements[] = {{'!', 0}, {'!', -3}, {'!', 11}, {'"', 0}, {'"', 7}, {'"', -4}};
  CBufferCanvas page(CSize(16, kRows));
  page.makeCurrent();
  uint32_t seed = 7;
  for (const Case& c : cases)
    for (const auto& at : placements) {
      SCOPED_TRACE("colour " + std::to_string(c.colour.red) + "," + std::to_string(c.colour.green) + "," +
                   std::to_string(c.colour.blue) + " opacity " + std::to_string(c.opacity) + " glyph " + at.glyph +
                   " at " + std::to_string(at.x));
      std::vector<uint16_t> before;
      for (int16_t y = 0; y < kRows; ++y)
        for (int16_t x = 0; x < 16; ++x) {
          seed = seed * 1664525u + 1013904223u;
          // Now and then the darkest and the brightest pixel.
          uint16_t value = seed >> 28 == 0 ? 0 : seed >> 28 == 1 ? 0xFFFF : uint16_t(seed >> 12);
          *page.pixelAddress(x, y) = value;
          before.push_back(value);
        }
      page.setTextColor(c.colour);
      page.setOpacity(c.opacity);
      f->drawGlyph(at.x, 0, uint8_t(at.glyph));
      const int width = kWidths[at.glyph == '"'];
      int wrong = 0;
      for (int16_t y = 0; y < kRows; ++y)
        for (int16_t x = 0; x < 16; ++x) {
          uint16_t expected = before[size_t(y * 16 + x)];
          const int k = x - at.x;
          if (k >= 0 && k < width) {
            int coverage = (y * width + k) % 256;
            if (c.opacity != 255) coverage = coverage * c.opacity >> 8;
            blendColor(&expected, c.colour, uint8_t(coverage));
          }
          if (*page.pixelAddress(x, y) != expected && ++wrong <= 3)
            ADD_FAILURE() << "(" << x << ", " << y << ") over " << std::hex << before[size_t(y * 16 + x)] << ": "
                          << *page.pixelAddress(x, y) << ", wanted " << expected;
        }
      EXPECT_EQ(wrong, 0);
    }
  canvas.makeCurrent();
}

// ---- scaling ----

TEST_F(SheetFontTest, HalfTheRatioSummarisesTwoByTwoBoxes) {
  registry.setGraphicsRatio(CRatio(50, 100));
  // Boxes of 4, 1, 0 and 1 ink pixels above, 0, 2, 3 and 2 below; the last boxes
  // hold the one old column left.
  const std::map<int, Art> glyphs = {{'!', {"##.#..#", "##.....", "..#..##", "..#.###"}}};
  auto oneBit = font(false, "Tracking(3); Leading(-3); Spacing(5);", sheet(glyphs, 4, true));
  EXPECT_EQ(oneBit->getHeight(), 2);
  EXPECT_EQ(oneBit->glyphWidth('!'), 4) << "(50 x 7 + 50) / 100";
  EXPECT_EQ(oneBit->getTracking(), 2);
  EXPECT_EQ(oneBit->getLeading(), -1) << "(-150 + 50) / 100, cut toward zero";
  EXPECT_EQ(oneBit->getSpacing(), 3);
  clear();
  oneBit->drawGlyph(0, 0, '!');
  EXPECT_EQ(rows(), "#............|.###.........|.............|.............|")
      << "ink from 2 of the 4 pixels of a box";

  const std::map<int, Art> grey = {{'!', {"#59", "#1#", "1.."}}};
  auto smooth = font(true, "", sheet(grey, 3, true));
  EXPECT_EQ(smooth->getHeight(), 2);
  EXPECT_EQ(smooth->glyphWidth('!'), 2);
  CBufferCanvas small(CSize(2, 2));
  small.makeCurrent();
  small.setTextColor(CColor(255, 255, 255));
  smooth->drawGlyph(0, 0, '!');
  // Sums over 4, cut at the glyph: (255 + 125 + 255 + 25) / 4 = 165,
  // (225 + 255) / 4 = 120, 25 / 4 = 6 and 0; white blended onto black at those.
  EXPECT_EQ(*small.pixelAddress(0, 0), 0xA534);
  EXPECT_EQ(*small.pixelAddress(1, 0), 0x7BCF);
  EXPECT_EQ(*small.pixelAddress(0, 1), 0x0020);
  EXPECT_EQ(*small.pixelAddress(1, 1), 0);
  canvas.makeCurrent();
}

TEST_F(SheetFontTest, ThreeQuartersPicksPixelsWithoutInkingTheRest) {
  registry.setGraphicsRatio(CRatio(75, 100));
  // New column k comes from old column k x 100 / 75: 0, 1, 2, 4, 5, 6.
  const std::map<int, Art> glyphs = {{'!', {"#.#.#.#.", "........", "...###..", ".#.....#"}}};
  auto f = font(false, "", sheet(glyphs, 4, false));
  EXPECT_EQ(f->getHeight(), 3);
  EXPECT_EQ(f->glyphWidth('!'), 6);
  clear();
  f->drawGlyph(0, 0, '!');
  // Rows 0, 1, 2 from old rows 0, 1, 2; a box of one pixel is ink only when that is.
  EXPECT_EQ(rows(), "#.##.#.......|.............|...##........|.............|");
}

TEST_F(SheetFontTest, EnlargingRepeatsTheOldPixelAndNoScaleKeepsTheSheet) {
  registry.setGraphicsRatio(CRatio(200, 100));
  const std::map<int, Art> glyphs = {{'!', {"#.", ".#"}}};
  for (bool smooth : {false, true}) {
    SCOPED_TRACE(smooth ? "smooth" : "one-bit");
    auto f = font(smooth, "", sheet(glyphs, 2, true));
    EXPECT_EQ(f->getHeight(), 4);
    EXPECT_EQ(f->glyphWidth('!'), 4);
    clear();
    f->drawGlyph(0, 0, '!');
    EXPECT_EQ(rows(), "##...........|##...........|..##.........|..##.........|");
    auto kept = font(smooth, "NoScale;", sheet(glyphs, 2, true));
    EXPECT_EQ(kept->getHeight(), 2);
    EXPECT_EQ(kept->glyphWidth('!'), 2);
  }
}

// ---- the graphics sets ----

TEST_F(SheetFontTest, SetsMakeBothKindsAndTheRegistryFindsThem) {
  new CBytesFile(files.root(), "Small.png", sheet(kGlyphs, 4, true));
  new CBytesFile(files.root(), "soft.png", sheet(kGlyphs, 4, false));
  DescriptionText text(
      "Design:GraphicsSet {"
      "  Small:CrownFont { Bitmap:PortableNG; }"
      "  Soft:SmoothFont { Tracking(1); Bitmap:PortableNG(\"soft.png\"); }"
      "}");
  registry.addSet(new CGraphicsSet(text.node("Design"), files.root()));
  CFont* small = registry.findFont("Small");
  CFont* soft = registry.findFont("Design.Soft");
  ASSERT_NE(small, nullptr);
  ASSERT_NE(soft, nullptr);
  EXPECT_NE(dynamic_cast<CCrownFont*>(small), nullptr);
  EXPECT_NE(dynamic_cast<CSmoothFont*>(soft), nullptr);
  EXPECT_EQ(small->textExtent("!\"!"), CSize(8, 4));
  EXPECT_EQ(soft->textExtent("!\"!"), CSize(10, 4));
}
