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

class PictureTest : public ::testing::Test {
 protected:
  PictureTest() { canvas.makeCurrent(); }

  // The canvas row by row, "." for 0 and the value in hex otherwise.
  std::string rows() const {
    std::string text;
    for (int16_t y = 0; y < canvas.getSize().height; ++y) {
      for (int16_t x = 0; x < canvas.getSize().width; ++x) {
        uint16_t v = *canvas.pixelAddress(x, y);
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
  canvas.setOpacity(128);
  translucent->draw(CPoint(0, 1));
  canvas.setOpacity(255);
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
  canvas.setFilter(nullptr);
  EXPECT_EQ(*canvas.pixelAddress(4, 2), CColor(128, 128, 128).toRGB565());
}

TEST_F(PictureTest, PalettesAverageAndMissingPixels) {
  std::unique_ptr<CPicture> paletted(CPixelPicture::palette("P", 2, 1, {0xF800, 0x001F}, {}, {0, 1}));
  std::unique_ptr<CPalette> copy(paletted->copyPalette());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->getCount(), 2);
  EXPECT_EQ(copy->getEntries()[1], 0x001F);
  // A substitute palette is drawn instead of the embedded one.
  copy->setEntry(0, 0x07E0);
  paletted->setPaletteOverride(copy.get());
  paletted->draw(CPoint(0, 0));
  paletted->setPaletteOverride(nullptr);
  EXPECT_EQ(*canvas.pixelAddress(0, 0), 0x07E0);
  EXPECT_EQ(*canvas.pixelAddress(1, 0), 0x001F);
  std::unique_ptr<CPicture> direct(CPixelPicture::filled("R", 2, 2, 0xFFFF));
  EXPECT_EQ(direct->copyPalette(), nullptr);

  // Weighted by alpha: the transparent pixel adds nothing, the half one half.
  std::unique_ptr<CPicture> mixed(CPixelPicture::rgba("M", 3, 1, {200, 0, 0, 255, 0, 200, 0, 0, 0, 0, 200, 85}));
  CColor average = mixed->averageColor();
  EXPECT_EQ(average.red, 150);
  EXPECT_EQ(average.green, 0);
  EXPECT_EQ(average.blue, 50);
  std::unique_ptr<CPicture> clear(CPixelPicture::rgba("C", 1, 1, {9, 9, 9, 0}));
  EXPECT_FALSE(clear->averageColor().differs(CColor()));

  // A picture whose pixels never came reads as transparent black and draws nothing.
  CPixelPicture* empty = CPixelPicture::rgb565("E", 0, 0, {});
  std::unique_ptr<CPicture> owned(empty);
  EXPECT_EQ(owned->alphaAt(0, 0), 0);
  EXPECT_FALSE(owned->averageColor().differs(CColor()));
  owned->draw(CPoint(0, 0));
}
