// The World's template libraries as its constructor loads them from the
// descriptions: kinds, sections, sorting and lookup.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/description_registry.h"
#include "core/memory_block.h"
#include "core/stream.h"
#include "media/graphics.h"
#include "media/graphics_set.h"
#include "support/pixel_picture.h"
#include "test_view.h"
#include "world/world_object.h"
#include "world/world_service.h"

namespace {

// Builds a world from short description texts and checks what its template libraries hold: which
// nodes were gathered, how they sort, what kind each object template gets and how strict lookup
// is. The fixture keeps host memory, graphics, a view and the description registry ready, and
// CWorldService is constructed without arguments, so it reaches them by itself. Each test
// therefore adds its documents first and creates the world afterwards.
class LibraryTest : public ::testing::Test {
 protected:
  LibraryTest() {
    // With cells of 8 a tile is 30 pixels wide, so the 30-pixel Grass bitmap below counts as one
    // tile.
    view.grid.setCellSize(8);
    auto* set = new CGraphicsSet("Tiles");
    set->addBitmap(CPixelPicture::filled("Grass", 30, 16, 1));
    graphics.addSet(set);
  }

  void addDocument(const std::string& text) {
    // The stream lives only until this call returns, so the document cannot go back to it later.
    CMemoryStream stream(text.data(), uint32_t(text.size()));
    registry.addDocument(new CDescriptionDocument(stream));
  }
  // The names of a library in its order.
  template <class T>
  static std::string names(const CTemplateList<T>& list) {
    std::string out;
    for (int i = 0; i < list.getCount(); ++i) out += std::string(i ? " " : "") + list.at(i)->name();
    return out;
  }

  // Members are built in this order and destroyed in reverse, so the memory exists before the
  // registries and outlives them.
  CHostMovableMemory memory;
  CGraphicsRegistry graphics;
  TestView view;
  CDescriptionRegistry registry;
};

}  // namespace

TEST_F(LibraryTest, LibrariesGatherEveryDocumentAndSortByDisplayNameInByteOrder) {
  addDocument("Floors:Floors { .Bitmaps(Tiles); stone; Marsh; Grass; }");
  addDocument("More:Floors { apple; Zinc(\"Alder\"); } Empty:Floors;");
  CWorldService world;
  // names() prints node names while the sort uses display names: Alder, Grass, Marsh, apple,
  // stone. That puts Zinc first, and 'M' (77) before 'a' (97) puts Marsh ahead of apple.
  EXPECT_EQ(names(world.floors()), "Zinc Grass Marsh apple stone")
      << "by display name, upper case before lower case; Zinc shows as Alder";
  EXPECT_EQ(world.findFloor("Grass")->bitmap(), graphics.findBitmap("Tiles.Grass")) << "from the Bitmaps section";
  EXPECT_EQ(world.findFloor("Grass")->symmetry(), stPoint) << "prepared: one tile wide";
  // Tiles has no bitmap named Marsh; the floor still loads, with a null bitmap.
  EXPECT_EQ(world.findFloor("Marsh")->bitmap(), nullptr);
  EXPECT_EQ(world.carpets().getCount(), 0) << "a class without nodes gives an empty library";
  EXPECT_EQ(world.findCarpet("Grass"), nullptr);
}

TEST_F(LibraryTest, ObjectsAreMadeByTheKindTheirClassNames) {
  addDocument(
      "Slots:Slots { Neck; }"
      "Objects:Objects { Key:Item; Axe:Equipment { Slots { Neck; } } Boulder:Large; Well:Fixed;"
      "  Gate:Wall { WallType(wtDoorway); } Notice:Sign; Ghost:Phantom; Item; }");
  CWorldService world;
  const struct {
    const char* name;
    int kind;
  } cases[] = {{"Key", okItem}, {"Axe", okEquipment}, {"Boulder", okLarge}, {"Well", okFixed},
               {"Gate", okWall},  {"Notice", okFixed},  {"Item", okItem}};
  for (const auto& c : cases) {
    CObjectTemplate* t = world.findObjectTemplate(c.name);
    ASSERT_NE(t, nullptr) << c.name;
    EXPECT_EQ(t->kind(), c.kind) << c.name;
  }
  EXPECT_EQ(world.findObjectTemplate("Ghost"), nullptr) << "a class that names no kind is left out";
  EXPECT_EQ(world.objectTemplates().getCount(), 7);
  EXPECT_EQ(static_cast<CWallObjectTemplate*>(world.findObjectTemplate("Gate"))->wallType(), wtDoorway);
  ASSERT_NE(world.findObjectTemplate("Axe")->slots(), nullptr);
  EXPECT_EQ(world.findObjectTemplate("Axe")->slots()->at(0), world.findSlot("Neck")) << "slots load first";

  // Notice reports okFixed just as Well does, so its kind cannot show that it is a sign; the class
  // of the object it creates can. The caller owns that object and deletes it.
  CWorldObject* notice = world.findObjectTemplate("Notice")->createObject();
  EXPECT_NE(dynamic_cast<CSignObject*>(notice), nullptr);
  delete notice;
  // Sign has an entry of its own here, although its templates report okFixed.
  ASSERT_EQ(world.objectKinds().getCount(), 6);
  EXPECT_STREQ(world.objectKinds().at(5)->name(), "Sign");
  EXPECT_EQ(world.objectKinds().findByName("Wall"), world.objectKinds().at(4));
  EXPECT_EQ(world.objectKinds().findByName(nullptr), nullptr);
}

TEST_F(LibraryTest, OnlyResistsAreFoundRegardlessOfCase) {
  addDocument(
      "Resists:Resists { Fire; } Floors:Floors { Fire; } Walls:Walls { Fire; } Races:Races { Fire; }"
      "Jobs:Jobs { Fire; } Skills:Skills { Fire; } CharacterAffects:CharacterAffects { Fire; }"
      "GlobalAffects:GlobalAffects { Fire; } Slots:Slots { Fire; } Roofs:Roofs { Fire; }");
  CWorldService world;
  for (const char* asked : {"Fire", "FIRE", "fire", "fIRE"}) EXPECT_NE(world.findResist(asked), nullptr) << asked;
  // A prefix is not a match: case is ignored, but the whole name must agree.
  EXPECT_EQ(world.findResist("Fir"), nullptr);
  EXPECT_EQ(world.findResist(nullptr), nullptr);
  EXPECT_NE(world.findFloor("Fire"), nullptr);
  EXPECT_EQ(world.findFloor("fire"), nullptr);
  EXPECT_EQ(world.findWall("FIRE"), nullptr);
  EXPECT_EQ(world.findRace("fire"), nullptr);
  EXPECT_EQ(world.findJob("fire"), nullptr);
  EXPECT_EQ(world.findSkill("fire"), nullptr);
  EXPECT_EQ(world.findCharacterAffect("fire"), nullptr);
  EXPECT_EQ(world.findGlobalAffect("fire"), nullptr);
  EXPECT_EQ(world.findSlot("fire"), nullptr);
  EXPECT_EQ(world.findRoof("fire"), nullptr);
  EXPECT_NE(world.findGlobalAffect("Fire"), world.findCharacterAffect("Fire")) << "two libraries of one kind";
}
