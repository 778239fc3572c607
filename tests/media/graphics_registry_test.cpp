#include "media/graphics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/memory_block.h"
#include "media/filter.h"
#include "media/graphics_set.h"
#include "media/icon_family.h"
#include "support/description_text.h"
#include "support/pixel_picture.h"

namespace {

class GraphicsRegistryTest : public ::testing::Test {
 protected:
  GraphicsRegistryTest() {
    first = new CGraphicsSet("Design");
    first->addBitmap(CPixelPicture::filled("Logo", 1, 1, 0));
    first->addBitmap(CPixelPicture::filled("Arrows", 1, 1, 0));
    second = new CGraphicsSet("Tiles");
    second->addBitmap(CPixelPicture::filled("Logo", 2, 2, 0));
    second->addIconFamily(new CIconFamily(text.node("Faces"), CPixelPicture::filled(nullptr, 32, 16, 0)));
    registry.addSet(first);
    registry.addSet(second);
  }

  CHostMovableMemory memory;
  CGraphicsRegistry registry;
  DescriptionText text{"Faces(ipHorizontal) { Happy; Sad; }"
                       "Glow:LightFilter; Other:GlowFilter;"};
  CGraphicsSet* first;
  CGraphicsSet* second;
};

}  // namespace

TEST_F(GraphicsRegistryTest, NamesWithASetSearchThatSetOnly) {
  EXPECT_EQ(registry.findBitmap("Logo")->getWidth(), 1) << "the set loaded first wins";
  EXPECT_EQ(registry.findBitmap("Tiles.Logo")->getWidth(), 2);
  EXPECT_EQ(registry.findBitmap("Design.Arrows"), first->findBitmap("Arrows"));
  EXPECT_EQ(registry.findBitmap("Tiles.Arrows"), nullptr);
  EXPECT_EQ(registry.findBitmap("Nowhere.Logo"), nullptr);
  EXPECT_EQ(registry.findBitmap(nullptr), nullptr);
  EXPECT_EQ(registry.findSet("Design"), first);
  EXPECT_EQ(registry.findSet("Des"), nullptr);

  CIconFamily* faces = registry.findIconFamily("Faces");
  ASSERT_NE(faces, nullptr);
  EXPECT_EQ(registry.findIconFamily("Tiles.Faces"), faces);
  EXPECT_EQ(registry.findIconFamily("Design.Faces"), nullptr);
  EXPECT_EQ(registry.findIcon("Faces.Sad"), faces->iconAt(1));
  EXPECT_EQ(registry.findIcon("Tiles.Faces.Sad"), faces->iconAt(1));
  EXPECT_EQ(registry.findIcon("Faces"), nullptr) << "an icon name has a dot";

  // A drawable is a bitmap first, then an icon.
  EXPECT_EQ(registry.findDrawable("Design.Logo"), first->findBitmap("Logo"));
  EXPECT_EQ(registry.findDrawable("Faces.Happy"), faces->iconAt(0));
  EXPECT_EQ(registry.findDrawable("Faces"), nullptr);
}

TEST_F(GraphicsRegistryTest, SetsSortTheirEntriesForBinarySearch) {
  CGraphicsSet set("S");
  for (const char* name : {"m", "B", "a", "Z", "ab"}) set.addBitmap(CPixelPicture::filled(name, 1, 1, 0));
  std::string order;
  for (int i = 0; i < set.getBitmaps().getCount(); ++i) order += std::string(set.getBitmaps().at(i)->getName()) + " ";
  EXPECT_EQ(order, "B Z a ab m ");
  for (const char* name : {"m", "B", "a", "Z", "ab"}) EXPECT_NE(set.findBitmap(name), nullptr) << name;
  EXPECT_EQ(set.findBitmap("abc"), nullptr);
  EXPECT_EQ(set.findBitmap("ab", 1), set.findBitmap("a")) << "only the given length is compared";
}

TEST_F(GraphicsRegistryTest, FiltersComeFromTheFactoryOfTheNodesClass) {
  ASSERT_NE(gLightFilter, nullptr);
  EXPECT_EQ(registry.findFilter("LightFilter"), gLightFilter);
  std::unique_ptr<CFilter> made(registry.createFilter(text.node("Glow")));
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->getName(), "Glow");
  CColor lit = made->filteredColour(CColor(100, 128, 255));
  EXPECT_EQ(lit.red, 200);
  EXPECT_EQ(lit.green, 255);
  EXPECT_EQ(lit.blue, 255);
  EXPECT_EQ(made->filtered(0x0841), 0x1082) << "each channel doubled";
  EXPECT_EQ(registry.createFilter(text.node("Other")), nullptr) << "no factory of that name";
}
