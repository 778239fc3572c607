// The PNG writer's palette, RGB and RGBA pictures, read back by the game's own PNG
// reader; and the pictures it refuses to write.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/file_system.h"
#include "core/host/host_system.h"
#include "core/memory_block.h"
#include "media/picture_readers.h"
#include "support/picture_files.h"
#include "support/temp_folder.h"

namespace {

// One picture of two pixels in a single row, with what the reader must report for it. The length
// of rows depends on kind: one index byte per pixel for a palette picture, three bytes for RGB,
// four for RGBA.
struct Written {
  host::PngImage::Kind kind;
  std::vector<uint8_t> rows;
  int format;
  const char* pixels;  // "R G B A" of the two pixels
};

TEST(PngWriter, PicturesReadBackAsTheyWereWritten) {
  // Palette: entry 0 clear, 1 half clear, 2 opaque red; the transparency table holds
  // only the first two.
  const uint8_t palette[] = {0, 0, 0, 0, 0, 248, 248, 0, 0};
  const uint8_t alphas[] = {0, 128};
  // In the palette case, index 1 picks entry 1 (0 0 248) with alpha 128. Index 2 lies past the end
  // of the two-entry transparency table, so it must read back as opaque, 255.
  const Written cases[] = {
      {host::PngImage::kPalette, {1, 2}, pfPalette, "0 0 248 128,248 0 0 255"},
      {host::PngImage::kRGB, {248, 0, 0, 0, 252, 0}, pfRGB888, "248 0 0 255,0 252 0 255"},
      {host::PngImage::kRGBA, {248, 0, 0, 64, 0, 0, 248, 255}, pfRGBA8888, "248 0 0 64,0 0 248 255"},
  };
  TempFolder folder;
  CHostMovableMemory memory;
  CFileSystem files;
  for (const Written& c : cases) {
    host::PngImage image;
    image.kind = c.kind;
    image.width = 2;
    image.height = 1;
    image.rows = c.rows.data();
    // The palette and alphas are set for every kind, so the RGB and RGBA cases also check that
    // neither leaks into a picture that doesn't use them.
    image.palette = palette;
    image.paletteCount = 3;
    image.alphas = alphas;
    image.alphaCount = 2;
    const std::string path = folder / "written.png";
    // This has to stop the test on failure, because the reading below relies on the file just
    // written.
    ASSERT_TRUE(host::savePngImage(path.c_str(), image)) << int(c.kind);
    std::string bytes = TempFolder::read(path);
    CPortableNG picture("written", new CBytesFile(files.root(), "written.png", Bytes(bytes.begin(), bytes.end())));
    picture.load();
    EXPECT_EQ(picture.getFormat(), c.format);
    // The count covers the transparency table only, so RGBA expects 0 even though its pixels carry
    // alpha.
    EXPECT_EQ(picture.getAlphaCount(), c.kind == host::PngImage::kPalette ? 2 : 0);
    std::string seen;
    for (int16_t x = 0; x < 2; ++x) {
      CColor colour = picture.colorAt(x, 0);
      seen += (x ? "," : "") + std::to_string(colour.red) + " " + std::to_string(colour.green) + " " +
              std::to_string(colour.blue) + " " + std::to_string(picture.alphaAt(x, 0));
    }
    EXPECT_EQ(seen, c.pixels) << int(c.kind);
  }
}

// Each case breaks one rule and keeps the rest valid, so a refusal can be pinned to that rule. The
// palette array holds just two entries; the 257 case must therefore be refused on its count,
// before any entries are read.
TEST(PngWriter, APictureThatDoesNotHoldTogetherIsNotWritten) {
  TempFolder folder;
  const uint8_t rows[] = {0, 0}, palette[] = {1, 2, 3, 4, 5, 6}, alphas[] = {0, 0, 0};
  const struct {
    int paletteCount, alphaCount;
    bool withRows;
    const char* what;
  } cases[] = {{0, 0, true, "no palette entries"},
               {257, 0, true, "more than 256 entries"},
               {2, 3, true, "more alphas than entries"},
               {2, 0, false, "no rows"}};
  for (const auto& c : cases) {
    host::PngImage image;
    image.kind = host::PngImage::kPalette;
    image.width = 2;
    image.height = 1;
    image.rows = c.withRows ? rows : nullptr;
    image.palette = palette;
    image.paletteCount = c.paletteCount;
    image.alphas = alphas;
    image.alphaCount = c.alphaCount;
    const std::string path = folder / "refused.png";
    EXPECT_FALSE(host::savePngImage(path.c_str(), image)) << c.what;
    // A refusal must leave no file behind, not even a partial one.
    EXPECT_FALSE(TempFolder::exists(path)) << c.what;
  }
}

}  // namespace
