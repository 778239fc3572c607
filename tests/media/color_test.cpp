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
  for (uint32_t pixel = 0; pixel <= 0xFFFF; pixel += 0x0123)
    EXPECT_EQ(CColor::fromPixel(uint16_t(pixel)).toRGB565(), pixel);
}

TEST(Color, StreamFormIsFiveBytes) {
  CMemoryStream out;
  CColor(1, 2, 3).write(out);
  EXPECT_EQ(std::vector<uint8_t>(out.data(), out.data() + out.getSize()), (std::vector<uint8_t>{1, 2, 3, 0, 0}));

  const uint8_t bytes[] = {10, 20, 30, 0xAA, 0xBB, 40};
  CMemoryStream in(bytes, sizeof bytes);
  CColor c;
  c.read(in);
  EXPECT_EQ(show(c), "10,20,30");
  EXPECT_EQ(in.readU8(), 40) << "the two trailing bytes are skipped";
}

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
  EXPECT_EQ(show(c), "254,2,75") << "each half is taken before adding";
  EXPECT_EQ(CColor(1, 1, 2).grayValue(), 1);
  EXPECT_EQ(CColor(255, 255, 255).grayValue(), 255);

  c.setRGB(100, 50, 0);
  c.scaleToMax(200);
  EXPECT_EQ(show(c), "200,100,0");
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
  host::clearRandomScript();
  EXPECT_EQ(show(c), "52,86,255");
}

TEST(Color, BlendPixelWeighsTheNewValueByAlpha) {
  const struct {
    uint16_t destination, value;
    uint8_t alpha;
    uint16_t result;
  } cases[] = {
      {0x0000, 0xFFFF, 0, 0x0000},
      {0x0000, 0xFFFF, 255, 0xFFFF},
      {0x0000, 0xFFFF, 128, 0x7BEF},  // the exact half path
      // Each field at its own precision: one step below full at 254.
      {0x0000, 0xFFFF, 254, uint16_t(30 << 11 | 62 << 5 | 30)},
      {0xFFFF, 0x0000, 1, uint16_t(30 << 11 | 62 << 5 | 30)},
      {0xF800, 0x001F, 64, uint16_t(23 << 11 | 7)},
  };
  for (const auto& c : cases) {
    uint16_t pixel = c.destination;
    blendPixel(&pixel, c.value, c.alpha);
    EXPECT_EQ(pixel, c.result) << std::hex << c.destination << " " << c.value << " at " << std::dec << int(c.alpha);
  }
}

TEST(Color, PaletteEntriesAreReachableByByteIndex) {
  CPalette palette(3);
  ASSERT_EQ(palette.getCount(), 3);
  palette.setEntry(0, 0x1234);
  palette.setEntry(2, 0xFFFF);
  palette.setEntry(3, 0xBEEF);  // past the end: ignored
  EXPECT_EQ(palette.getEntries()[0], 0x1234);
  EXPECT_EQ(palette.getEntries()[2], 0xFFFF);
  EXPECT_EQ(CPalette(0).getCount(), 0);
}
