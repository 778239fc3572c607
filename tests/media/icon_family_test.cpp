#include "media/icon_family.h"

#include <gtest/gtest.h>

#include <string>

#include "core/memory_block.h"
#include "media/graphics.h"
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

class IconFamilyTest : public ::testing::Test {
 protected:
  CHostMovableMemory memory;
  CGraphicsRegistry registry;
};

}  // namespace

TEST_F(IconFamilyTest, LaysIconsOutByTheFamilyValues) {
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
    EXPECT_STREQ(family.getBitmap()->getName(), "F");
  }
}

TEST_F(IconFamilyTest, LengthsPassThroughTheIconRatio) {
  registry.setIconRatio(CRatio(50, 100));
  DescriptionText text("F(ipHorizontal, 16) { A; B; }");
  CIconFamily family(text.node("F"), CPixelPicture::filled(nullptr, 16, 8, 0));
  EXPECT_EQ(layout(family), "A@0,0:8x8 B@8,0:8x8 ");
  EXPECT_EQ(family.getCellSize(), CSize(8, 8));
  EXPECT_EQ(family.iconAt(2), nullptr);
  EXPECT_EQ(family.findIcon("B"), family.iconAt(1));
  EXPECT_EQ(family.findIcon("Z"), nullptr);
}

TEST_F(IconFamilyTest, WithoutPictureOrChildrenThereAreNoIcons) {
  DescriptionText text("F { A; } G(ipHorizontal);");
  CIconFamily noPicture(text.node("F"), nullptr);
  EXPECT_EQ(noPicture.getIcons().getCount(), 0);
  EXPECT_EQ(noPicture.firstIcon(), nullptr);
  CIconFamily noChildren(text.node("G"), CPixelPicture::filled(nullptr, 16, 16, 0));
  EXPECT_EQ(noChildren.getIcons().getCount(), 0);
  EXPECT_EQ(noChildren.getCellSize(), CSize(0, 16));
}
