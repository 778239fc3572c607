/*
 * Checks how an icon family cuts one picture into named rectangles and how those icons draw. Each
 * layout test builds a family from a short description text and either a ready picture or a
 * folder, then compares a one-line summary of its icons with the expected string. The fixtures
 * build on each other: the base holds the memory and the registry, one adds a file tree, another a
 * numbered picture and a canvas. Drawing is compared by hashing the canvas against the value
 * expected at each position.
 */
#include "media/icon_family.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/file_system.h"
#include "core/memory_block.h"
#include "media/canvas.h"
#include "media/graphics.h"
#include "media/graphics_set.h"
#include "support/picture_files.h"
#include "support/description_text.h"
#include "support/pixel_picture.h"

namespace {

// Each icon as "name@x,y:wxh".
std::string layout(const CIconFamily& family) {
  std::string text;
  for (int i = 0; i < family.getIcons().getCount(); ++i) {
    const CIcon* icon = family.iconAt(i);
    text += std::string(icon->getName()) + "@" + std::to_string(icon->getOffset().x) + "," +
            std::to_string(icon->getOffset().y) + ":" + std::to_string(icon->getWidth()) + "x" +
            std::to_string(icon->getHeight()) + " ";
  }
  return text;
}

// The registry is not passed to a family, yet ratios set on it change the layouts below, so a test
// has to set them before it builds the family.
class IconFamilyTest : public ::testing::Test {
 protected:
  CHostMovableMemory memory;
  CGraphicsRegistry registry;
};

}  // namespace

TEST_F(IconFamilyTest, LaysIconsOutByTheFamilyValues) {
  // Without a length, ipHorizontal shares the width among the children: 64 / 4 = 16. Null takes up
  // its cell but makes no icon, so C stays at 32. A child's own size moves the ones after it: A(4)
  // is 4 high, so B starts at 4 but keeps the shared height of 20 / 2 = 10.
  const struct {
    const char* description;
    int16_t width, height;
    const char* icons;
  } cases[] = {
      {"F(ipHorizontal) { A; B; C; D; }", 64, 16, "A@0,0:16x16 B@16,0:16x16 C@32,0:16x16 D@48,0:16x16 "},
      {"F(ipHorizontal) { A; Null; C; D; }", 64, 16, "A@0,0:16x16 C@32,0:16x16 D@48,0:16x16 "},
      {"F(24) { A; B; }", 64, 16, "A@0,0:24x16 B@24,0:24x16 "},
      {"F(ipMatrix, 16, 16) { A; B; C; }", 32, 32, "A@0,0:16x16 B@16,0:16x16 C@0,16:16x16 "},
      {"F(ipVertical) { A(4); B; }", 8, 20, "A@0,0:8x4 B@0,4:8x10 "},
      {"F(ipHorizontal, 10) { A(3, 5); B; }", 64, 16, "A@0,0:3x5 B@3,0:10x16 "},
  };
  for (const auto& c : cases) {
    DescriptionText text(c.description);
    CIconFamily family(text.node("F"), CPixelPicture::filled(nullptr, c.width, c.height, 0));
    EXPECT_EQ(layout(family), c.icons) << c.description;
    // The picture was made without a name, so "F" can only have come from the family.
    EXPECT_STREQ(family.getBitmap()->getName(), "F");
  }
}

TEST_F(IconFamilyTest, LengthsPassThroughTheIconRatio) {
  registry.setIconRatio(CRatio(50, 100));
  DescriptionText text("F(ipHorizontal, 16) { A; B; }");
  CIconFamily family(text.node("F"), CPixelPicture::filled(nullptr, 16, 8, 0));
  // The 16 from the text becomes 16 x 50 / 100 = 8. The height of 8 is the picture's own and is
  // not scaled.
  EXPECT_EQ(layout(family), "A@0,0:8x8 B@8,0:8x8 ");
  EXPECT_EQ(family.getCellSize(), CSize(8, 8));
  EXPECT_EQ(family.iconAt(2), nullptr);
  EXPECT_EQ(family.findIcon("B"), family.iconAt(1));
  EXPECT_EQ(family.findIcon("Z"), nullptr);
}

TEST_F(IconFamilyTest, WithoutPictureOrChildrenThereAreNoIcons) {
  DescriptionText text("F { A; } G(ipHorizontal);");
  // The cast selects the constructor that takes a folder, since a bare nullptr would fit the one
  // that takes a picture as well.
  CIconFamily noPicture(text.node("F"), static_cast<CDirectory*>(nullptr));
  EXPECT_EQ(noPicture.getIcons().getCount(), 0);
  EXPECT_EQ(noPicture.firstIcon(), nullptr);
  CIconFamily noChildren(text.node("G"), CPixelPicture::filled(nullptr, 16, 16, 0));
  EXPECT_EQ(noChildren.getIcons().getCount(), 0);
  // With no children there is nothing to divide the width by, so the cell is 0 wide instead of the
  // division failing; its height is still the picture's.
  EXPECT_EQ(noChildren.getCellSize(), CSize(0, 16));
}

// ---- families from a set's folder ----

namespace {

// A 32-bit TGA of that size, every pixel opaque grey.
Bytes greySheet(int width, int height) {
  Bytes stored;
  for (int i = 0; i < width * height; ++i) stored.insert(stored.end(), {90, 90, 90, 255});
  return pictures::tga(width, height, stored);
}

class FolderFamilyTest : public IconFamilyTest {
 protected:
  CFileSystem files;
};

}  // namespace

TEST_F(FolderFamilyTest, ThePictureComesFromTheBitmapAttributeInTheFolderAndScalesTheCells) {
  registry.setGraphicsRatio(CRatio(50, 100));
  new CBytesFile(files.root(), "F.tga", greySheet(32, 16));
  new CBytesFile(files.root(), "sheet.tga", greySheet(32, 16));
  // F names no file and falls back to F.tga; G names sheet.tga and keeps its full 32 x 16 through
  // .NoScale, so its cells stay 16 wide under the same ratio; Lost matches no file.
  DescriptionText text(
      "F(ipHorizontal, 16) { .Bitmap:Targa; A; B; }"
      "G(ipHorizontal, 16) { .Bitmap:Targa(\"sheet.tga\") { .NoScale; } A; B; }"
      "Lost(ipHorizontal, 16) { .Bitmap:Targa; A; }");
  CIconFamily byName(text.node("F"), files.root());
  ASSERT_NE(byName.getBitmap(), nullptr) << "the family's name is the default file name";
  EXPECT_STREQ(byName.getBitmap()->getName(), "F");
  EXPECT_EQ(byName.getBitmap()->getSize(), CSize(16, 8));
  EXPECT_EQ(layout(byName), "A@0,0:8x8 B@8,0:8x8 ") << "a cell of 16 is 8 picture pixels at 50/100";
  EXPECT_EQ(byName.getCellSize(), CSize(8, 8));

  CIconFamily named(text.node("G"), files.root());
  ASSERT_NE(named.getBitmap(), nullptr);
  EXPECT_STREQ(named.getBitmap()->getName(), "G") << "renamed after the family";
  EXPECT_EQ(layout(named), "A@0,0:16x16 B@16,0:16x16 ");

  CIconFamily lost(text.node("Lost"), files.root());
  EXPECT_EQ(lost.getBitmap(), nullptr);
  EXPECT_EQ(lost.firstIcon(), nullptr);
  EXPECT_EQ(lost.findIcon("A"), nullptr);
}

TEST_F(FolderFamilyTest, RatioProductsThatWrapToZeroCountAsOneHundred) {
  // 256 x 256 = 65536 wraps to 0 in 16 bits: the family ratio is 100/10000.
  registry.setGraphicsRatio(CRatio(256, 100));
  registry.setIconRatio(CRatio(256, 100));
  new CBytesFile(files.root(), "F.tga", greySheet(4, 2));
  DescriptionText text("F:IconFamily(ipHorizontal) { .Bitmap:Targa; A; B; }");
  CIconFamily family(text.node("F"), files.root());
  ASSERT_NE(family.getBitmap(), nullptr);
  // The picture is scaled by the graphics ratio alone: 4 x 256 / 100 = 10.24 gives 10 and 2 x 256
  // / 100 = 5.12 gives 5. Two children then share the 10, which makes cells of 5.
  EXPECT_EQ(family.getBitmap()->getSize(), CSize(10, 5));
  EXPECT_EQ(layout(family), "A@0,0:5x5 B@5,0:5x5 ");
  EXPECT_EQ(family.getCellSize(), CSize(5, 5));
}

TEST_F(FolderFamilyTest, SetsMakeTheirFamiliesSoTheRegistryFindsTheIcons) {
  new CBytesFile(files.root(), "Faces.tga", greySheet(32, 16));
  DescriptionText text(
      "Design:GraphicsSet { Faces:IconFamily(ipHorizontal) { "
      ".Bitmap:Targa; Happy; Sad; } }");
  registry.addSet(new CGraphicsSet(text.node("Design"), files.root()));
  CIconFamily* faces = registry.findIconFamily("Faces");
  ASSERT_NE(faces, nullptr);
  // An icon is found with or without the set's name in front, and both lookups return the family's
  // own object, not a copy.
  EXPECT_EQ(registry.findIcon("Faces.Sad"), faces->iconAt(1));
  EXPECT_EQ(registry.findIcon("Design.Faces.Happy"), faces->firstIcon());
  EXPECT_EQ(registry.findDrawable("Faces.Sad"), faces->iconAt(1));
  EXPECT_EQ(faces->iconAt(1)->getOffset(), CPoint(16, 0));
}

// ---- drawing ----

namespace {

// A 12 x 3 picture whose pixel (x, y) holds 1 + x + 12 y, cut into icons A, B
// of 4 and C of 6 x 3, which passes the right edge by 2; an 12 x 6 canvas.
class IconDrawingTest : public IconFamilyTest {
 protected:
  IconDrawingTest() {
    // The values run from 1 to 36, so no picture pixel can be mistaken for the 0 of an untouched
    // canvas pixel.
    std::vector<uint16_t> pixels;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 12; ++x) pixels.push_back(uint16_t(at(x, y)));
    family = std::make_unique<CIconFamily>(text.node("F"), CPixelPicture::rgb565(nullptr, 12, 3, pixels));
    canvas.makeCurrent();
  }

  static int at(int x, int y) { return 1 + x + 12 * y; }

  // FNV-1a over the canvas, or over what it should hold: `expected(x, y)`
  // inside `rect`, 0 elsewhere.
  uint32_t canvasHash() const {
    // Each 16-bit pixel is mixed in as one unit. The result depends on the order, so expectedHash
    // has to walk the canvas in the same way, row by row.
    uint32_t hash = 2166136261u;
    for (int16_t y = 0; y < 6; ++y)
      for (int16_t x = 0; x < 12; ++x) hash = (hash ^ *canvas.pixelAddress(x, y)) * 16777619u;
    return hash;
  }
  template <class F>
  static uint32_t expectedHash(const CRect& rect, F expected) {
    uint32_t hash = 2166136261u;
    for (int16_t y = 0; y < 6; ++y)
      for (int16_t x = 0; x < 12; ++x)
        hash =
            (hash ^ uint32_t(rect.contains(CPoint(x, y)) ? expected(x - rect.left(), y - rect.top()) : 0)) * 16777619u;
    return hash;
  }

  DescriptionText text{"F(ipHorizontal, 4) { A; B; C(6, 3); }"};
  std::unique_ptr<CIconFamily> family;
  CBufferCanvas canvas{CSize(12, 6)};
};

}  // namespace

TEST_F(IconDrawingTest, AnIconShowsExactlyItsRectangleCutAtThePicturesEdge) {
  family->findIcon("B")->draw(CPoint(3, 2));
  EXPECT_EQ(canvasHash(),
            expectedHash(CRect(CPoint(3, 2), CSize(4, 3)), [](int dx, int dy) { return at(4 + dx, dy); }));

  // Setting the size again clears the canvas, even when the size is unchanged. Without this B's
  // pixels would still be in the hash.
  canvas.setSize(CSize(12, 6));
  CIcon* c = family->findIcon("C");
  EXPECT_EQ(c->getSize(), CSize(6, 3)) << "rectangles are not checked against the picture";
  c->draw(CPoint(1, 1));
  EXPECT_EQ(canvasHash(),
            expectedHash(CRect(CPoint(1, 1), CSize(4, 3)), [](int dx, int dy) { return at(8 + dx, dy); }));
  // C starts at column 8, so its column 3 is picture column 11, the last one, and its column 4
  // would be column 12, which does not exist.
  CColor inside = c->colorAt(3, 2), picture = family->getBitmap()->colorAt(11, 2), past = c->colorAt(4, 0);
  EXPECT_EQ(std::vector<int>({inside.red, inside.green, inside.blue}),
            std::vector<int>({picture.red, picture.green, picture.blue}));
  EXPECT_EQ(std::vector<int>({past.red, past.green, past.blue}), std::vector<int>({0, 0, 0}))
      << "past the picture: black";
  EXPECT_EQ(c->alphaAt(4, 0), 0);
  EXPECT_EQ(c->alphaAt(0, 0), 255);
  EXPECT_FALSE(c->hasAlpha());
}

TEST_F(IconDrawingTest, TilingRepeatsTheIconsRectangle) {
  const CRect rect(CPoint(1, 0), CSize(10, 5));
  family->findIcon("B")->tile(rect);
  // A rectangle of 10 x 5 holds two whole tiles of 4 x 3 across and one down; the remaining 2
  // columns and 2 rows show the start of the next tile.
  EXPECT_EQ(canvasHash(), expectedHash(rect, [](int dx, int dy) { return at(4 + dx % 4, dy % 3); }));
}
