/*
 * Colours are checked on their way between 8-bit channels, packed RGB565 pixels, a byte stream and
 * parsed description text, along with channel arithmetic, blending and a small palette. Most
 * results are turned into comma-separated numbers first, so a failed check names the channels.
 * Many expected values pin down rounding: where bits are dropped decides the result, and a formula
 * that is equal on paper can fail here.
 */
#include "media/color.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/description.h"
#include "core/host/host.h"

namespace {

std::string show(const CColor& c) {
  return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
}

// A colour loaded from the first entry of a description text.
CColor loaded(const std::string& text, CColor start = CColor()) {
  // The parser takes a cursor into writable, zero-terminated text, hence the copy. The first child
  // is used unchecked, so the text must hold at least one entry; start is a copy and returns
  // unchanged if load leaves it alone.
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back(0);
  char* cursor = buffer.data();
  CDescriptionNode root;
  root.parseBlock(cursor);
  start.load(*root.childAt(0));
  return start;
}

}  // namespace

TEST(Color, PacksToRGB565AndBack) {
  EXPECT_EQ(CColor(255, 255, 255).toRGB565(), 0xFFFF);
  EXPECT_EQ(CColor(8, 4, 8).toRGB565(), 0x0821);
  EXPECT_EQ(CColor(7, 3, 7).toRGB565(), 0x0000) << "the low bits of each channel are dropped";
  EXPECT_EQ(CColor(255, 0, 0).toRGB565(), 0xF800);
  EXPECT_EQ(CColor(0, 255, 0).toRGB565(), 0x07E0);
  EXPECT_EQ(CColor(0, 0, 255).toRGB565(), 0x001F);
  EXPECT_EQ(show(CColor::fromPixel(0xFFFF)), "248,252,248");
  EXPECT_EQ(show(CColor::fromPixel(0x0821)), "8,4,8");
  // The counter is 32 bits wide because a 16-bit one could never exceed 0xFFFF and the loop would
  // not end. Expanding and packing again must give back the same pixel.
  for (uint32_t pixel = 0; pixel <= 0xFFFF; pixel += 0x0123)
    EXPECT_EQ(CColor::fromPixel(uint16_t(pixel)).toRGB565(), pixel);
}

TEST(Color, StreamFormIsFiveBytes) {
  CMemoryStream out;
  CColor(1, 2, 3).write(out);
  EXPECT_EQ(std::vector<uint8_t>(out.data(), out.data() + out.getSize()), (std::vector<uint8_t>{1, 2, 3, 0, 0}));

  // The padding is non-zero here, so its content must not matter to read; the 40 after it shows
  // that exactly five bytes were consumed.
  const uint8_t bytes[] = {10, 20, 30, 0xAA, 0xBB, 40};
  CMemoryStream in(bytes, sizeof bytes);
  CColor c;
  c.read(in);
  EXPECT_EQ(show(c), "10,20,30");
  EXPECT_EQ(in.readU8(), 40) << "the two trailing bytes are skipped";
}

// The number of values picks the rule. A single value is a colour name, and an unknown one or null
// keeps the old colour. Three values are channels cut to their low byte, so 300 gives 44 and -1
// gives 255, while a word or null counts as 0. Other counts give black.
TEST(Color, LoadByValueCount) {
  const CColor start(1, 2, 3);
  EXPECT_EQ(show(loaded("C(clGray);", start)), "128,128,128");
  EXPECT_EQ(show(loaded("C(clWhite);", start)), "255,255,255");
  EXPECT_EQ(show(loaded("C(clBlack);", start)), "0,0,0");
  EXPECT_EQ(show(loaded("C(clgray);", start)), "1,2,3") << "names match exactly";
  EXPECT_EQ(show(loaded("C(null);", start)), "1,2,3");
  EXPECT_EQ(show(loaded("C(300, 20, -1);", start)), "44,20,255");
  EXPECT_EQ(show(loaded("C(red, 5, null);", start)), "0,5,0");
  EXPECT_EQ(show(loaded("C(10, 20);", start)), "0,0,0");
  EXPECT_EQ(show(loaded("C;", start)), "0,0,0");
  EXPECT_EQ(show(loaded("C(1, 2, 3, 4);", start)), "0,0,0");
}

TEST(Color, ChannelArithmetic) {
  CColor c(200, 10, 0);
  c.addSaturated(CColor(100, 10, 0));
  EXPECT_EQ(show(c), "255,20,0");
  c.setRGB(10, 10, 10);
  c.subtractSaturated(CColor(20, 5, 10));
  EXPECT_EQ(show(c), "0,5,0");
  c.setRGB(255, 3, 100);
  c.average(CColor(255, 3, 51));
  // 255 and 255 give 127 + 127 = 254, and 100 and 51 give 50 + 25 = 75; adding before halving
  // would give 255 for the first.
  EXPECT_EQ(show(c), "254,2,75") << "each half is taken before adding";
  EXPECT_EQ(CColor(1, 1, 2).grayValue(), 1);
  EXPECT_EQ(CColor(255, 255, 255).grayValue(), 255);

  c.setRGB(100, 50, 0);
  c.scaleToMax(200);
  EXPECT_EQ(show(c), "200,100,0");
  // Black has a largest channel of 0, so scaling must avoid dividing by it.
  c.setRGB(0, 0, 0);
  c.scaleToMax(200);
  EXPECT_EQ(show(c), "0,0,0");
  c.setRGB(3, 255, 7);
  c.scaleToMax(255);
  EXPECT_EQ(show(c), "3,255,7");

  CColor copy;
  copy.assign(CColor(4, 5, 6));
  uint8_t r, g, b;
  copy.getRGB(&r, &g, &b);
  EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({4, 5, 6}));
  EXPECT_FALSE(copy.differs(CColor::fromRGB(4, 5, 6)));
  EXPECT_TRUE(copy.differs(CColor(4, 5, 7)));
}

TEST(Color, RandomizeTakesLowBytesInChannelOrder) {
  const int values[] = {0x1234, 0x0056, 0x7FFF};
  host::scriptRandom(values, 3);
  CColor c;
  c.randomize();
  // The script is cleared before the check, so scripted values do not carry over into other tests.
  host::clearRandomScript();
  EXPECT_EQ(show(c), "52,86,255");
}

namespace {

// The fields of a pixel as "red,green,blue" at their own precision (5, 6, 5 bits).
std::string fields(uint16_t pixel) {
  return std::to_string(pixel >> 11) + "," + std::to_string(pixel >> 5 & 0x3F) + "," + std::to_string(pixel & 0x1F);
}

}  // namespace

// The colour version blends at 8 bits and packs afterwards, the pixel version blends the packed
// fields. White on black at 254 gives 255 * 254 / 256 = 253, which packs to 31, but 31 * 254 / 256
// is 30. By the same sum alpha 255 would also fall short in the fields, so it has to act as a full
// replacement.
TEST(Color, BlendColorAndBlendPixelByAlpha) {
  struct Case {
    const char* what;
    uint16_t pixel;
    CColor color;  // blendColor draws this; blendPixel draws its RGB565 value
    uint8_t alpha;
    const char* byColor;
    const char* byPixel;
  };
  const Case cases[] = {
      {"alpha 0 leaves the pixel", 0x0000, CColor(255, 255, 255), 0, "0,0,0", "0,0,0"},
      {"alpha 255 replaces it", 0x0000, CColor(255, 255, 255), 255, "31,63,31", "31,63,31"},
      {"alpha 128: white on black is 0x7BEF", 0x0000, CColor(255, 255, 255), 128, "15,31,15", "15,31,15"},
      {"alpha 128 drops each low bit before halving", 0x0821, CColor(8, 4, 8), 128, "0,0,0", "0,0,0"},
      {"black on white at alpha 1 keeps 254/256 of the pixel", 0xFFFF, CColor(0, 0, 0), 1, "30,62,30", "30,62,30"},
      {"the two round at different precisions", 0x0000, CColor(255, 255, 255), 254, "31,63,31", "30,62,30"},
      {"a lighter colour: the shift of a negative product", 0x0000, CColor(160, 160, 160), 64, "5,10,5", "5,10,5"},
      {"a darker colour: the shift of a positive product", 0xFFFF, CColor(0, 0, 0), 64, "23,47,23", "23,47,23"},
      {"each field blends on its own: blue onto red", 0xF800, CColor(0, 0, 248), 64, "23,0,7", "23,0,7"},
  };
  for (const Case& c : cases) {
    // Both functions write in place, so each gets its own copy of the starting pixel.
    uint16_t byColor = c.pixel;
    blendColor(&byColor, c.color, c.alpha);
    uint16_t byPixel = c.pixel;
    blendPixel(&byPixel, c.color.toRGB565(), c.alpha);
    EXPECT_EQ(fields(byColor), c.byColor) << c.what;
    EXPECT_EQ(fields(byPixel), c.byPixel) << c.what;
  }
  uint16_t pixel = 0;
  blendColor(&pixel, CColor(255, 255, 255), 128);
  EXPECT_EQ(pixel, 0x7BEF);
}

TEST(Color, PaletteHoldsItsEntries) {
  CPalette palette(3);
  ASSERT_EQ(palette.getCount(), 3);
  palette.setEntry(0, 0xF800);
  palette.setEntry(2, 0x001F);
  palette.setEntry(3, 0xFFFF);  // past the end: ignored
  EXPECT_EQ(palette.getEntries()[0], 0xF800);
  EXPECT_EQ(palette.getEntries()[2], 0x001F);

  // An empty palette has no entry array, so the final setEntry must reject index 0 before storing.
  CPalette empty(0);
  EXPECT_EQ(empty.getCount(), 0);
  EXPECT_EQ(empty.getEntries(), nullptr);
  empty.setEntry(0, 1);
}
