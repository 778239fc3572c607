/*
 * Checks that the BMP, TGA and PNG readers turn file bytes into the right size, format, colours
 * and alphas, and that refused files leave an empty picture and exactly one log line. The files
 * are built in memory, attached to a folder and handed to a reader, whose pixels are then dumped
 * as text and compared. Later tests follow a picture through its life: the size read from the
 * header, pixels loaded on demand, dropped by the cache and read again. The last one lets a
 * graphics set create its pictures from a description and a folder scan.
 */
#include "media/picture_readers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/file_system.h"
#include "core/memory.h"
#include "core/memory_block.h"
#include "core/resource_cache.h"
#include "media/canvas.h"
#include "media/graphics.h"
#include "media/graphics_set.h"
#include "media/icon_family.h"
#include "support/picture_files.h"
#include "support/description_text.h"
#include "support/log_capture.h"

using pictures::PngLayout;
using pictures::Rgb;

namespace {

// The memory is declared first and so destroyed last, after the files and the log that the tests
// use on top of it.
class PictureReaderTest : public ::testing::Test {
 protected:
  // The new file is passed straight to the reader by pointer. Tests that create the same name
  // several times in a loop therefore don't depend on which one a lookup by name would find.
  CBytesFile* file(const char* name, const Bytes& bytes) { return new CBytesFile(files.root(), name, bytes); }

  // A picture of the file's kind, loaded.
  template <class T, class... Extra>
  std::unique_ptr<CPicture> load(const char* name, const Bytes& bytes, Extra... extra) {
    // The name serves both the picture and the file; the extra arguments go to the picture's
    // constructor, such as the count of transparent entries that CDIBitmap takes.
    auto picture = std::make_unique<T>(name, file(name, bytes), extra...);
    // The outcome is not checked here, because a refused file goes through this helper too.
    // Callers judge it by the pixels and the log.
    picture->load();
    return picture;
  }

  // Colour and alpha of each pixel, "R G B A" row by row, rows separated by "|".
  static std::string pixels(CPicture& picture) {
    std::string out;
    for (int16_t y = 0; y < picture.getHeight(); ++y) {
      if (y) out += "|";
      for (int16_t x = 0; x < picture.getWidth(); ++x) {
        CColor c = picture.colorAt(x, y);
        if (x) out += ",";
        out += std::to_string(c.red) + " " + std::to_string(c.green) + " " + std::to_string(c.blue) + " " +
               std::to_string(picture.alphaAt(x, y));
      }
    }
    return out;
  }

  CHostMovableMemory memory;
  CFileSystem files;
  LogCapture log;
};

// Palette entries that survive RGB565: red, green, blue, white, then greys.
const std::vector<Rgb> kColours = {{248, 0, 0}, {0, 252, 0}, {0, 0, 248}, {248, 252, 248}};

}  // namespace

// ---- BMP ----

TEST_F(PictureReaderTest, BmpRowsAreStoredBottomUpAndPaddedToFourBytes) {
  // 3 wide: one pad byte after each row (0xEE, which would read as index 238).
  auto three = load<CDIBitmap>("three.bmp", pictures::bmp(3, 2, kColours, 4, {0, 1, 2, 3, 2, 1}), 0);
  EXPECT_EQ(three->getFormat(), pfPalette);
  EXPECT_EQ(three->getSize(), CSize(3, 2));
  // The index rows are 0 1 2 and 3 2 1. If the pad byte were taken for a pixel, the second row
  // would be shifted by one.
  EXPECT_EQ(pixels(*three), "248 0 0 255,0 252 0 255,0 0 248 255|248 252 248 255,0 0 248 255,0 252 0 255");
  // 4 wide: none.
  auto four = load<CDIBitmap>("four.bmp", pictures::bmp(4, 2, kColours, 4, {0, 1, 2, 3, 3, 2, 1, 0}), 0);
  EXPECT_EQ(pixels(*four),
            "248 0 0 255,0 252 0 255,0 0 248 255,248 252 248 255|248 252 248 255,0 0 248 255,0 252 0 255,248 0 0 255");
  EXPECT_EQ(log.lines(), 0);
}

TEST_F(PictureReaderTest, BmpColoursUsedZeroReadsAllOfThe256Entries) {
  // Only the last entry differs from black, so a reader that took the count of 0 literally, or
  // stopped before entry 255, would give black for the single pixel.
  std::vector<Rgb> palette(256, Rgb{0, 0, 0});
  palette[255] = {0, 0, 248};
  auto picture = load<CDIBitmap>("full.bmp", pictures::bmp(1, 1, palette, 0, {255}), 0);
  EXPECT_EQ(picture->getPaletteCount(), 256);
  EXPECT_EQ(pixels(*picture), "0 0 248 255");
}

TEST_F(PictureReaderTest, BmpLeadingEntriesAreTransparentUpToThePaletteCount) {
  // The requested count is clamped to the range from 0 to the palette's 4 entries: 9 becomes 4,
  // which hides every pixel, and -3 becomes 0, which hides none.
  const struct {
    int transparent;
    uint16_t alphaCount;
    const char* alphas;
  } cases[] = {{0, 0, "255 255 255 255"}, {2, 2, "0 0 255 255"}, {9, 4, "0 0 0 0"}, {-3, 0, "255 255 255 255"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.transparent);
    auto picture = load<CDIBitmap>("keyed.bmp", pictures::bmp(4, 1, kColours, 4, {0, 1, 2, 3}), c.transparent);
    EXPECT_EQ(picture->getAlphaCount(), c.alphaCount);
    std::string alphas;
    for (int16_t x = 0; x < 4; ++x) alphas += (x ? " " : "") + std::to_string(picture->alphaAt(x, 0));
    EXPECT_EQ(alphas, c.alphas);
    EXPECT_EQ(picture->hasAlpha(), c.alphaCount > 0);
  }
}

// ---- TGA ----

TEST_F(PictureReaderTest, TgaSwapsBlueAndRedAndStoresRowsBottomUp) {
  // Each pixel is stored as blue, green, red, alpha, so the bytes 10 20 30 40 read back as red 30,
  // green 20, blue 10 and alpha 40.
  auto picture = load<CTarga>("two.tga", pictures::tga(1, 2, {10, 20, 30, 40, 1, 2, 3, 255}));
  EXPECT_EQ(picture->getFormat(), pfRGBA8888);
  EXPECT_EQ(pixels(*picture), "3 2 1 255|30 20 10 40") << "the first pixel stored is the bottom row's";
}

TEST_F(PictureReaderTest, ShortBmpAndTgaFilesLeaveTheMissingRowsZero) {
  Bytes bmp = pictures::bmp(2, 2, kColours, 4, {1, 1, 2, 2});
  // Two index bytes are padded to a row of four, so cutting 4 bytes removes exactly one row. Its
  // pixels stay at index 0 and show the first palette colour, opaque.
  bmp.resize(bmp.size() - 4);  // the top row
  auto keyed = load<CDIBitmap>("short.bmp", bmp, 0);
  EXPECT_EQ(pixels(*keyed), "248 0 0 255,248 0 0 255|0 0 248 255,0 0 248 255") << "index 0 is red";
  Bytes tga = pictures::tga(1, 2, {10, 20, 30, 40, 1, 2, 3, 255});
  // One pixel of 4 bytes is a whole row here. Unlike in the BMP, the missing pixel is zero in its
  // alpha too and so reads as transparent black.
  tga.resize(tga.size() - 4);
  auto cut = load<CTarga>("short.tga", tga);
  EXPECT_EQ(pixels(*cut), "0 0 0 0|30 20 10 40");
  EXPECT_EQ(log.lines(), 0) << "neither reader checks the length";
}

// ---- PNG ----

TEST_F(PictureReaderTest, PalettePngTakesPlteAndTrnsAndWidensSmallDepths) {
  PngLayout layout;
  // At 4 bits a pixel, three pixels take a byte and a half, so each row fills two bytes and the
  // low half of the second is padding: 0x01 0x20 holds 0, 1, 2 and a spare 0.
  layout.width = 3, layout.height = 2, layout.colourType = PNG_COLOR_TYPE_PALETTE, layout.depth = 4;
  // Multiples of 16 have their low three bits clear, so they come back unchanged from the 5 bits
  // that RGB565 keeps for red.
  for (int i = 0; i < 16; ++i) layout.palette.push_back(Rgb{uint8_t(i * 16), 0, 0});
  // There are fewer alphas than palette entries: indexes 0 to 2 take theirs from here, and index 3
  // and above count as opaque.
  layout.transparency = {0, 128, 7};
  layout.rows = {0x01, 0x20, 0x3F, 0x70};  // indexes 0 1 2 | 3 15 7
  for (bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced);
    layout.interlaced = interlaced;
    auto picture = load<CPortableNG>("four.png", pictures::png(layout));
    EXPECT_EQ(picture->getFormat(), pfPalette);
    EXPECT_EQ(picture->getPaletteCount(), 16);
    EXPECT_EQ(picture->getAlphaCount(), 3);
    // 16 palette entries of 2 bytes, 3 alphas and 6 indexes make 32 + 3 + 6 = 41 bytes.
    EXPECT_EQ(picture->getSizeInBytes(), 16u * 2 + 3 + 3 * 2) << "a byte a pixel";
    EXPECT_EQ(pixels(*picture), "0 0 0 0,16 0 0 128,32 0 0 7|48 0 0 255,240 0 0 255,112 0 0 255");
  }

  // A 2-bit index past the two PLTE entries reads black.
  PngLayout small;
  small.width = 4, small.colourType = PNG_COLOR_TYPE_PALETTE, small.depth = 2;
  small.palette = {{248, 0, 0}, {0, 252, 0}};
  // The byte 0x1C is 00 01 11 00 in binary, which gives the four indexes from the high bits down.
  small.rows = {0x1C};  // indexes 0 1 3 0
  auto picture = load<CPortableNG>("two.png", pictures::png(small));
  EXPECT_EQ(pixels(*picture), "248 0 0 255,0 252 0 255,0 0 0 255,248 0 0 255");
  EXPECT_EQ(log.lines(), 0);
}

TEST_F(PictureReaderTest, RgbAndRgbaPngsKeepTheirBytesAndNoPalette) {
  PngLayout rgb;
  rgb.width = 2, rgb.rows = {1, 2, 3, 250, 251, 252};
  rgb.palette = {{9, 9, 9}};  // a suggested palette
  // Neither the suggested palette nor the transparent colour may leave a trace: the picture has no
  // palette, no alpha table, and both its pixels are opaque.
  rgb.rgbTransparency = true;
  auto direct = load<CPortableNG>("rgb.png", pictures::png(rgb));
  EXPECT_EQ(direct->getFormat(), pfRGB888);
  EXPECT_EQ(direct->getPaletteCount(), 0);
  EXPECT_EQ(direct->getAlphaCount(), 0);
  EXPECT_EQ(pixels(*direct), "1 2 3 255,250 251 252 255");

  PngLayout rgba;
  rgba.width = 1, rgba.height = 2, rgba.colourType = PNG_COLOR_TYPE_RGBA, rgba.rows = {1, 2, 3, 4, 5, 6, 7, 8};
  auto alpha = load<CPortableNG>("rgba.png", pictures::png(rgba));
  EXPECT_EQ(alpha->getFormat(), pfRGBA8888);
  EXPECT_EQ(pixels(*alpha), "1 2 3 4|5 6 7 8");
}

// ---- refusals ----

TEST_F(PictureReaderTest, RefusedFilesLeaveNoPixelsAndSayWhy) {
  PngLayout deep;
  // One pixel of three channels at two bytes each takes 6 bytes.
  deep.depth = 16, deep.rows = Bytes(6, 1);
  PngLayout grey;
  grey.colourType = PNG_COLOR_TYPE_GRAY, grey.rows = {7};
  PngLayout greyAlpha;
  greyAlpha.colourType = PNG_COLOR_TYPE_GRAY_ALPHA, greyAlpha.rows = {7, 8};
  PngLayout wide;  // 65537 wide: its low 16 bits would say 1
  wide.width = 65537, wide.rows = Bytes(size_t(65537) * 3, 0);
  PngLayout rgba;
  rgba.width = 64, rgba.height = 64, rgba.colourType = PNG_COLOR_TYPE_RGBA;
  for (int i = 0; i < 64 * 64 * 4; ++i) rgba.rows.push_back(uint8_t(i * 7));
  Bytes cut = pictures::png(rgba);
  // The first half still begins with the PNG signature, so the reader gets past its first check
  // and fails only when the data runs out.
  cut.resize(cut.size() / 2);
  // Only a header: its 2000 x 2000 pixels of 4 bytes would need 16,000,000 bytes. Rows of 8000
  // bytes pass the row limit, so the refusal comes from the allocation and not from the missing
  // rows.
  Bytes tgaHeader = pictures::tga(2000, 2000, {});

  // The limits are met just past their edge: a TGA row of 16384 pixels takes 16384 x 4 = 65536
  // bytes, one more than the 65535 allowed.
  const struct {
    const char* name;
    Bytes bytes;
    const char* line;
  } cases[] = {
      {"deep.png", pictures::png(deep), "Cannot read picture deep.png: 16 bits a channel have no picture format"},
      {"grey.png", pictures::png(grey), "Cannot read picture grey.png: colour type 0 (grey) has no picture format"},
      {"greya.png", pictures::png(greyAlpha),
       "Cannot read picture greya.png: colour type 4 (grey) has no picture format"},
      {"cut.png", cut, "Cannot read picture cut.png: the file is cut short"},
      {"wide.png", pictures::png(wide),
       "Cannot read picture wide.png: a size of 65537 x 1 is not 1 to 32767 pixels a side"},
      {"text.png", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'},
       "Cannot read picture text.png: Not a PNG file"},
      {"wide.tga", pictures::tga(16384, 1, {}),
       "Cannot read picture wide.tga: rows of 16384 pixels need more than 65535 bytes"},
      {"flat.tga", pictures::tga(5, 0, {}), "Cannot read picture flat.tga: a size of 5 x 0 is not 1 to 32767 pixels a side"},
      {"huge.tga", tgaHeader, "Cannot read picture huge.tga: no memory for 2000 x 2000 pixels"},
      {"down.bmp", pictures::bmp(1, 0, kColours, 4, {}),
       "Cannot read picture down.bmp: a size of 1 x 0 is not 1 to 32767 pixels a side"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty buffer would mean that the helper could not build the file, and the case would then
    // test some other refusal than the one it names.
    ASSERT_FALSE(c.bytes.empty());
    // The comparison below expects exactly one line, so what the previous case logged has to go
    // first.
    log.reset();
    std::string name = c.name;
    std::unique_ptr<CPicture> picture;
    // The ending selects the reader. Each name in the table ends in one of the three, so the
    // pointer is set before load is called.
    if (name.ends_with(".png")) picture = std::make_unique<CPortableNG>(c.name, file(c.name, c.bytes));
    if (name.ends_with(".tga")) picture = std::make_unique<CTarga>(c.name, file(c.name, c.bytes));
    if (name.ends_with(".bmp")) picture = std::make_unique<CDIBitmap>(c.name, file(c.name, c.bytes), 0);
    picture->load();
    EXPECT_EQ(log.text(), std::vector<std::string>{c.line});
    EXPECT_EQ(picture->getSizeInBytes(), 0u);
    // A refused picture can still be asked and drawn: it answers as transparent and leaves the
    // canvas at 0.
    EXPECT_EQ(picture->alphaAt(0, 0), 0);
    CBufferCanvas canvas(CSize(2, 2));
    canvas.makeCurrent();
    picture->draw(CPoint(0, 0));
    EXPECT_EQ(*canvas.pixelAddress(0, 0), 0);
  }
}

TEST_F(PictureReaderTest, AChunkLengthFromTheFileDecidesNoAllocation) {
  // Found by fuzzing: a suggested-palette chunk whose stated length is 1.9 GB, in a
  // file of 44 bytes, made libpng ask for that much memory before finding the file cut
  // short.
  PngLayout dot;
  dot.colourType = PNG_COLOR_TYPE_PALETTE, dot.depth = 1, dot.palette = {{0, 0, 0}}, dot.rows = {0};
  Bytes bytes = pictures::png(dot);
  // The signature is 8 bytes; the IHDR chunk is 4 of length, 4 of type, 13 of data and 4 of
  // checksum, 25 in all.
  bytes.resize(8 + 25);  // the signature and IHDR
  // The length 0x73737373 is 1,936,946,035 bytes, but only three bytes of data follow the chunk's
  // type.
  bytes.insert(bytes.end(), {0x73, 0x73, 0x73, 0x73, 's', 'P', 'L', 'T', 1, 2, 3});
  CHeapAllocator heap(64u << 20);
  auto picture = load<CPortableNG>("claims.png", bytes);
  EXPECT_EQ(log.text(), std::vector<std::string>{"Cannot read picture claims.png: the file is cut short"});
  EXPECT_EQ(picture->getSizeInBytes(), 0u);
  // The bound of 1 MiB leaves room for libpng's own working memory and lies far below the length
  // that the chunk claims.
  EXPECT_LT(heap.getPeakUsedBytes(), 1u << 20);
}

// ---- sizes, ratios and the cache ----

TEST_F(PictureReaderTest, SizesAreReadScaledAndPixelsComeAndGoWithTheCache) {
  CGraphicsRegistry registry;
  registry.setGraphicsRatio(CRatio(50, 100));
  CCacheManager cache;
  CBytesFile* source = file("wall.tga", pictures::tga(4, 2, Bytes(4 * 2 * 4, 200)));
  CTarga picture("wall", source);
  // The picture took its ratio from the registry when it was built; nobody passed it in. That
  // makes the 4 x 2 file a picture of 2 x 1.
  EXPECT_EQ(picture.getRatio(), CRatio(50, 100));
  ASSERT_TRUE(picture.readSize());
  EXPECT_EQ(picture.getSize(), CSize(2, 1));
  EXPECT_FALSE(picture.isLoaded()) << "only the header is read";

  // Asking for a pixel loads the pixels on demand. All the bytes are 200, so averaging them while
  // scaling still gives 200.
  EXPECT_EQ(picture.alphaAt(1, 0), 200);
  EXPECT_EQ(picture.getSize(), CSize(2, 1)) << "loading starts from the file's size and scales again";
  EXPECT_EQ(cache.getLoadedBytes(), 2u * 1 * 4);
  // A budget of one byte is less than the 8 bytes loaded, so trimming has to drop the unlocked
  // picture.
  cache.setBudget(1);
  cache.trim();
  EXPECT_FALSE(picture.isLoaded());
  EXPECT_EQ(cache.getLoadedBytes(), 0u);
  int opens = source->opens();
  EXPECT_EQ(picture.alphaAt(0, 0), 200);
  EXPECT_EQ(source->opens(), opens + 1) << "read again from the file";

  // Another ratio reads the size again; a locked picture reads its pixels again too.
  picture.lock();
  // Without the ratio the size goes back to the file's 4 x 2. The pixels must be replaced along
  // with it, since the loaded block was made for 2 x 1 and pixel (3, 1) lies outside it.
  picture.resetRatio();
  EXPECT_EQ(picture.getSize(), CSize(4, 2));
  EXPECT_TRUE(picture.isLoaded());
  EXPECT_EQ(picture.alphaAt(3, 1), 200);
  picture.unlock();

  // With no file behind the picture, reading the size reports failure.
  CTarga nowhere("none", nullptr);
  EXPECT_FALSE(nowhere.readSize());
}

// ---- pictures in graphics sets ----

// An opaque picture's display copy, made by its first plain draw, counts with its
// pixels and goes with them; a filtered or translucent draw makes none.
TEST_F(PictureReaderTest, TheDisplayCopyOfAPlainDrawIsCountedByTheCache) {
  CCacheManager cache;
  CTarga picture("floor", file("floor.tga", pictures::tga(4, 2, Bytes(4 * 2 * 4, 255))));
  CBufferCanvas canvas(CSize(8, 4));
  canvas.makeCurrent();
  canvas.setOpacity(128);
  picture.draw(0, 0);
  // Only the 32 bytes of RGBA pixels are counted, because a draw at opacity 128 makes no copy.
  EXPECT_EQ(cache.getLoadedBytes(), 4u * 2 * 4);
  canvas.setOpacity(255);
  picture.draw(0, 0);
  // The copy has to add more than the 16 bytes its eight RGB565 pixels take by themselves, hence
  // the strict comparison.
  EXPECT_GT(cache.getLoadedBytes(), 4u * 2 * 4 + 4 * 2 * 2);
  EXPECT_EQ(*canvas.pixelAddress(3, 1), 0xFFFF);
  cache.setBudget(1);
  cache.trim();
  EXPECT_EQ(cache.getLoadedBytes(), 0u);
  cache.setBudget(0);
  picture.draw(0, 0);
  EXPECT_GT(cache.getLoadedBytes(), 4u * 2 * 4 + 4 * 2 * 2) << "made again after a reload";
}

TEST_F(PictureReaderTest, SetsMakePicturesFromNodesAndScannedPngs) {
  CGraphicsRegistry registry;
  registry.setGraphicsRatio(CRatio(50, 100));
  PngLayout logo;
  logo.width = 4, logo.height = 2, logo.rows = Bytes(4 * 2 * 3, 90);
  files.root()->makeDirectory("art");
  CDirectory* art = files.root()->findDirectory("art", false);
  new CBytesFile(art, "Logo.png", pictures::png(logo));
  new CBytesFile(art, "frame.bmp", pictures::bmp(4, 4, kColours, 4, Bytes(16, 1)));
  new CBytesFile(art, "Plain.bmp", pictures::bmp(2, 2, kColours, 4, Bytes(4, 0)));
  new CBytesFile(art, "Big.tga", pictures::tga(4, 4, Bytes(64, 255)));
  new CBytesFile(art, "bad.dat", Bytes{1, 2, 3});
  new CBytesFile(art, "Faces.tga", pictures::tga(8, 2, Bytes(64, 255)));
  // Plain, Gone and Faces name no file and fall back to their own names plus the ending of their
  // kind. Logo is not listed at all and comes from the .Bitmaps scan.
  DescriptionText text{
      "Art:GraphicsSet(\"art\") {"
      "  .Bitmaps;"
      "  Frame:DIBitmap(\"frame.bmp\", 2); Plain:DIBitmap; Big:Targa { .NoScale; }"
      "  Gone:PortableNG; Bad:PortableNG(\"bad.dat\");"
      "  Faces:IconFamily(ipHorizontal) { .Bitmap:Targa; Happy; Sad; }"
      "}"};
  CGraphicsSet set(text.node("Art"), files.root());

  const struct {
    const char* name;
    CSize size;
    int format;
  } cases[] = {
      {"Logo", CSize(2, 1), pfRGB888},  // the scan's name, the "Graphics" ratio
      {"Frame", CSize(2, 2), pfPalette},
      {"Plain", CSize(1, 1), pfPalette},
      {"Big", CSize(4, 4), pfRGBA8888},  // ".NoScale"
      {"Bad", CSize(0, 0), pfRGB565},    // refused, but kept
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CPicture* picture = set.findBitmap(c.name);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getSize(), c.size);
    EXPECT_EQ(picture->getFormat(), c.format);
  }
  // The five are the ones in the table above; the picture of Faces belongs to its family and is
  // not counted among the set's bitmaps.
  EXPECT_EQ(set.getBitmaps().getCount(), 5) << "Gone has no file and is dropped";
  EXPECT_EQ(set.findBitmap("Gone"), nullptr);
  EXPECT_EQ(log.text(), std::vector<std::string>{"Cannot read picture bad.dat: the file is cut short"})
      << "only the refused file is logged";
  EXPECT_EQ(set.findBitmap("Frame")->alphaAt(0, 0), 0) << "value 1 makes indexes 0 and 1 transparent";
  EXPECT_EQ(set.findBitmap("Frame")->getAlphaCount(), 2);

  CIconFamily* faces = set.findIconFamily("Faces");
  ASSERT_NE(faces, nullptr);
  ASSERT_NE(faces->getBitmap(), nullptr) << "the family's picture is named after it by default";
  // The 8 x 2 sheet is scaled by 50/100 to 4 x 1, and its two icons share that width.
  EXPECT_EQ(faces->getBitmap()->getSize(), CSize(4, 1));
  EXPECT_EQ(faces->getIcons().getCount(), 2);
}
