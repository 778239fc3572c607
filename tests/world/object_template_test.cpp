// Object templates: their keys, kinds and preparation.
#include "world/object_template.h"

#include <gtest/gtest.h>

#include "core/memory_block.h"
#include "media/graphics.h"
#include "media/graphics_set.h"
#include "support/description_text.h"
#include "support/pixel_picture.h"
#include "test_view.h"
#include "world/slot_template.h"
#include "world/world_object.h"
#include "world/world_service.h"

namespace {

// Builds object templates straight from small description texts, without loading a library, and
// checks capacities, flags, wall rules, symmetry, height and the class of the objects they create.
// A template's constructor reads the keys of its node; resolveDefaults and then prepare settle
// what depends on the bitmap, so the tests of symmetry and height call both in that order. The
// fixture supplies three bitmaps, a view that fixes the tile size and a world whose slot library
// holds Head.
class ObjectTemplateTest : public ::testing::Test {
 protected:
  ObjectTemplateTest() {
    view.grid.setCellSize(8);  // tiles 30 wide
    auto* set = new CGraphicsSet("Art");
    // The widths are chosen to divide evenly: One is one tile, Two is two tiles, and Strip is a
    // single wall strip of twice the cell size, 16.
    set->addBitmap(CPixelPicture::filled("One", 30, 40, 1));
    set->addBitmap(CPixelPicture::filled("Two", 60, 40, 1));
    set->addBitmap(CPixelPicture::filled("Strip", 16, 30, 1));
    graphics.addSet(set);
    // No document is loaded here, so the slot that the Fits template names is added by hand.
    world.slots().add(new CSlotTemplate(slots.node("Head")));
  }

  // Destruction runs in reverse, so the world goes first, while the text its slot came from, the
  // view, the graphics and the memory still exist.
  CHostMovableMemory memory;
  CGraphicsRegistry graphics;
  TestView view;
  DescriptionText slots{"Head;"};
  CWorldService world;
};

}  // namespace

TEST_F(ObjectTemplateTest, Capacities) {
  DescriptionText text(
      "Space { Capacity(0); SpaceCapacity(5); } Box { Container; } Small { Capacity(3); Container; }"
      "Closed { Capacity(4); SpaceCapacity(0); Container(false); } Plain; Emptied { SpaceCapacity(0); Container; }");
  const struct {
    const char* name;
    int capacity;
  } cases[] = {{"Space", 5}, {"Box", 10}, {"Small", 3}, {"Closed", 0}, {"Plain", 0}, {"Emptied", 10}};
  // SpaceCapacity replaces Capacity when present, even with 0, and a Container left with 0 gets
  // 10. Closed goes from 4 to 0 and stays there because Container is false; Emptied goes from 0 to
  // 10.
  for (const auto& c : cases) {
    CObjectTemplate t(text.node(c.name), okPlain);
    EXPECT_EQ(t.capacity(), c.capacity) << c.name;
    CWorldObject object(&t);
    EXPECT_EQ(object.contents() != nullptr, c.capacity != 0) << c.name << ": contents only with a capacity";
  }
}

TEST_F(ObjectTemplateTest, FlagsAndTheirDefaults) {
  DescriptionText text(
      "Tall { Height(40); } Flat; Walkable { Height(40); Passable; } Cut { Height(40); Cuttable(true); }"
      "Fits { Slots { Head; } } NoSlots { Slots; } Stage { Platform; Size(3, 2); Rise(6); TemplateName(Stage); Group(G); }");
  const struct {
    const char* name;
    bool passable, cuttable, interactive, hasSlots;
  } cases[] = {
      {"Tall", false, false, false, false},     {"Flat", true, true, false, false},
      {"Walkable", true, true, false, false},   {"Cut", false, true, false, false},
      {"Fits", true, true, true, true},         {"NoSlots", true, true, false, false},
  };
  // Without a height a template is passable and cuttable; a height of 40 turns both off. Passable
  // brings cuttable along, as Walkable shows, while Cuttable(true) alone leaves Cut impassable.
  for (const auto& c : cases) {
    CObjectTemplate t(text.node(c.name), okPlain);
    EXPECT_EQ(t.isPassable(), c.passable) << c.name;
    EXPECT_EQ(t.isCuttable(), c.cuttable) << c.name;
    EXPECT_EQ(t.isInteractive(), c.interactive) << c.name;
    EXPECT_EQ(t.slots() != nullptr, c.hasSlots) << c.name << ": a slot list only for a Slots child with children";
  }
  CObjectTemplate stage(text.node("Stage"), okLarge);
  EXPECT_TRUE(stage.isPlatform());
  EXPECT_EQ(stage.size(), CCellSize(3, 2));
  EXPECT_FALSE(stage.isSquare());
  EXPECT_EQ(stage.rise(), 6);
  EXPECT_STREQ(stage.templateName(), "Stage");
  EXPECT_STREQ(stage.group(), "G");
  EXPECT_EQ(stage.kind(), okLarge);
  CWorldObject object(&stage);
  ASSERT_NE(object.platformGrid(), nullptr);
  EXPECT_EQ(object.platformGrid()->size(), CCellSize(3, 2));
  EXPECT_EQ(object.platformGrid()->owner(), &object);
}

TEST_F(ObjectTemplateTest, WallObjectsHangOnOneSideOfOneCell) {
  DescriptionText text(
      "Door { WallType(wtDoorway); Size(3, 2); Platform; } Pane { WallType(wtWindow); }"
      "Slab { WallType(wtSolid); } Odd { WallType(wtArch); } Bare;");
  const struct {
    const char* name;
    int wallType;
  } cases[] = {{"Door", wtDoorway}, {"Pane", wtWindow}, {"Slab", wtSolid}, {"Odd", wtSolid}, {"Bare", wtSolid}};
  // Door's Size(3, 2) and Platform are ignored for a wall object. Odd asks for wtArch and Bare
  // gives no type; both fall back to wtSolid.
  for (const auto& c : cases) {
    CWallObjectTemplate wall(text.node(c.name));
    EXPECT_EQ(wall.wallType(), c.wallType) << c.name;
    EXPECT_EQ(wall.size(), CCellSize(1, 1)) << c.name;
    EXPECT_FALSE(wall.isPlatform()) << c.name;
    EXPECT_EQ(wall.kind(), okWall);
  }
}

TEST_F(ObjectTemplateTest, PrepareSettlesSymmetryAndHeightFromTheFootprint) {
  DescriptionText text(
      "Lamp { Bitmap(One); } Pair { Bitmap(Two); } Wide { Bitmap(One); Size(2, 1); }"
      "Kept { Bitmap(Two); Symmetry(stPoint); } Bare { Height(7); }");
  const struct {
    const char* name;
    int symmetry;
    int frameWidth;
    int height;  // frame height - 8 x (width + height)
  } cases[] = {
      {"Lamp", stPoint, 30, 40 - 16}, {"Pair", stLine, 30, 40 - 16}, {"Wide", stNone, 7, 40 - 24},
      {"Kept", stPoint, 60, 40 - 16}, {"Bare", 0, 0, 7},  // no bitmap: the keys stand
  };
  // Pair's 60 pixels are two tiles, so stLine splits them into frames of 30, while Kept states
  // stPoint and keeps all 60 as one frame. Wide ends as stNone with 30 / 4 rounded down to 7, and
  // its 2 x 1 footprint lowers the height to 40 - 8 x 3 = 16.
  for (const auto& c : cases) {
    CObjectTemplate t(text.node(c.name), okPlain);
    // With five nulls there is nothing to inherit, so the results come from the template's own
    // keys and bitmap.
    t.resolveDefaults(nullptr, nullptr, nullptr, nullptr, nullptr);
    t.prepare(text.node(c.name));
    EXPECT_EQ(t.symmetry(), c.symmetry) << c.name;
    EXPECT_EQ(t.frameSize().width, c.frameWidth) << c.name;
    EXPECT_EQ(t.height(), c.height) << c.name;
  }

  // Walls count strips of twice the cell size and rise one cell less than the frame.
  DescriptionText walls("Torch { Bitmap(Strip); } Wider { Bitmap(Two); }");
  CWallObjectTemplate torch(walls.node("Torch"));
  torch.resolveDefaults(nullptr, nullptr, nullptr, nullptr, nullptr);
  torch.prepare(walls.node("Torch"));
  EXPECT_EQ(torch.symmetry(), stPoint);
  EXPECT_EQ(torch.height(), 30 - 8);
  CWallObjectTemplate wider(walls.node("Wider"));
  wider.resolveDefaults(nullptr, nullptr, nullptr, nullptr, nullptr);
  wider.prepare(walls.node("Wider"));
  // The same bitmap gave Pair stLine as two floor tiles; in wall strips 60 / 16 is 3, which fits
  // neither one frame nor two.
  EXPECT_EQ(wider.symmetry(), stNone) << "60 pixels hold three 16-pixel strips";
}

TEST_F(ObjectTemplateTest, SignTemplatesMakeSigns) {
  DescriptionText text("Notice; Post;");
  CSignObjectTemplate notice(text.node("Notice"));
  EXPECT_EQ(notice.kind(), okFixed);
  CWorldObject* sign = notice.createObject();
  EXPECT_NE(dynamic_cast<CSignObject*>(sign), nullptr);
  delete sign;
  CFixedObjectTemplate post(text.node("Post"));
  CWorldObject* plain = post.createObject();
  EXPECT_EQ(dynamic_cast<CSignObject*>(plain), nullptr);
  // The object points back at its template, so post has to outlive it.
  EXPECT_EQ(plain->objectTemplate(), &post);
  EXPECT_TRUE(plain->id().equalsInt(0)) << "ids come from the World";
  delete plain;
}
