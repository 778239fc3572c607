// Area cells: walls, passability, path cost, map colour and the stored cell.
#include "world/area_cell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "object_world.h"
#include "support/log_capture.h"
#include "world/character.h"
#include "world/wall_sprite.h"

namespace {

// The empty draw lets a character occupy a cell without anything being painted.
class TestCharacter : public CCharacter {
 public:
  TestCharacter() : CCharacter("NPC", 27) {}
  void draw() override {}
};

// Colours are compared as 16-bit values, which drop the low bits of each channel; differences
// smaller than that do not count.
uint16_t rgb(const CColor& color) { return color.toRGB565(); }

class CellTest : public ::testing::Test {
 protected:
  CWallTemplate* stone() { return w.world->findWall("Stone"); }

  ObjectWorld w{kObjectLibrary};
};

}  // namespace

TEST_F(CellTest, WallsBlockUnlessTheyAreDoorways) {
  const struct {
    int state;  // -1: no wall
    bool has, blocks;
  } cases[] = {{-1, false, false}, {wtSolid, true, true}, {wtWindow, true, true}, {wtDoorway, true, false}};
  for (const auto& c : cases) {
    CAreaCell cell(0, 0);
    // Without a wall there is no sprite to set a state on, so the -1 row leaves the cell bare.
    if (c.state >= 0) {
      cell.setWall(0, stone(), false);
      cell.wall(0)->setState(c.state);
    }
    EXPECT_EQ(cell.hasWall(0), c.has) << c.state;
    EXPECT_EQ(cell.wallBlocks(0), c.blocks) << c.state;
    EXPECT_FALSE(cell.wallBlocks(1));
    EXPECT_FALSE(cell.hasWall(4)) << "no fifth side";
  }
}

TEST_F(CellTest, PassabilityPathCostAndMapColour) {
  CCarpetTemplate* mud = w.world->findCarpet("Mud");
  CCarpetTemplate* lava = w.world->findCarpet("Lava");
  CWorldObject* crate = w.make("Crate");  // height 10: not passable
  CWorldObject* rug = w.make("Rug");
  TestCharacter walker;
  // The cost follows the carpet alone: 128 for none, 90 for mud, 255 for lava. The crate makes its
  // cell impassable yet leaves mud at 90, the rug changes nothing, and a character leaves its cell
  // passable.
  const struct {
    CCarpetTemplate* carpet;
    CWorldObject* object;
    bool character;
    bool passable;
    uint16_t cost;
  } cases[] = {
      {nullptr, nullptr, false, true, 128}, {lava, nullptr, false, false, 255}, {mud, crate, false, false, 90},
      {mud, rug, false, true, 90},          {nullptr, nullptr, true, true, 128},
  };
  for (const auto& c : cases) {
    CAreaCell cell(3, 4);
    cell.setCarpet(c.carpet);
    cell.setObject(c.object);
    if (c.character) cell.setCharacter(&walker);
    EXPECT_EQ(cell.isPassable(), c.passable);
    // The node's cost is filled in here from the carpet, so this has to follow setCarpet and
    // precede the comparison.
    cell.resetPathCost();
    EXPECT_EQ(cell.pathNode().pathCost, c.cost);
  }

  CColor area(8, 12, 16);
  CAreaCell cell(0, 0);
  EXPECT_EQ(rgb(cell.mapColor(area)), rgb(area)) << "neither floor nor carpet";
  cell.setFloor(w.world->findFloor("Grass"));
  EXPECT_EQ(rgb(cell.mapColor(area)), 0xF800) << "the floor's red";
  cell.setCarpet(mud);
  EXPECT_EQ(rgb(cell.mapColor(area)), 0x001F) << "the carpet's blue lies over the floor";
}

TEST_F(CellTest, WallsChangeTheirTemplateOnlyAndGoWithTheirObject) {
  CArea* area = w.area({".."});
  CAreaCell* cell = area->cellAt(0, 0);
  cell->setWall(1, stone(), true);
  CWallSprite* wall = cell->wall(1);
  ASSERT_NE(wall, nullptr);
  // The cell is 8 wide, so its east edge is pixel column 7, one wide and 8 high.
  EXPECT_EQ(TestView::show(wall->cellRect()), "7,0 1x8") << "the east edge line";
  EXPECT_EQ(w.view.sprites.indexOf(wall), 0) << "shown";
  CWorldObject* door = w.make("Door");
  // The last argument is the wall's side, 1 here, which ties the door to that wall.
  ASSERT_TRUE(door->placeInArea(area, CCellPos(0, 0), 0, 1));
  wall->setState(wtDoorway);
  // Setting a template where a wall already stands keeps the same sprite, with its state and its
  // door; only the template is exchanged.
  cell->setWall(1, w.world->findWall("Brick"), true);
  EXPECT_EQ(cell->wall(1), wall);
  EXPECT_EQ(wall->wallTemplate(), w.world->findWall("Brick"));
  EXPECT_EQ(wall->state(), wtDoorway);
  EXPECT_EQ(wall->attachedObject(), door);

  // Drops the events of placing the door, so that only those of the removal are compared.
  w.events.types.clear();
  // A null template removes the wall and the door attached to it. From here on door is an address
  // to compare, no longer an object to use.
  cell->setWall(1, nullptr, true);
  EXPECT_FALSE(cell->hasWall(1));
  EXPECT_EQ(w.view.sprites.getCount(), 0);
  EXPECT_EQ(area->objects().getCount(), 0) << "the door is deleted with its wall";
  EXPECT_FALSE(w.world->looseObjects().contains(door));
  EXPECT_EQ(w.events.types, (std::vector<uint32_t>{etWorldObjectRemoved, etWorldObjectDeleted}));
}

TEST_F(CellTest, AStoredCellReadsOnPastAWallNoLongerInTheLibrary) {
  CMemoryStream stream;
  // The stored order is position, then the names of floor, carpet and roof, then a name and a
  // state for each of the four sides.
  CCellPos(3, 4).write(stream);
  for (const char* name : {"Grass", "Mud", "Nothing"}) CString(name).write(stream);
  // Side 1 names a template the library lacks. Its state must still be consumed, or the next name
  // would be read from those bytes and every later side would shift.
  const struct {
    const char* name;
    int32_t state;
  } walls[] = {{"Stone", wtWindow}, {"Gone", wtDoorway}, {"Stone", wtDoorway}, {"Brick", wtSolid}};
  for (const auto& wall : walls) {
    CString(wall.name).write(stream);
    stream.writeU32(uint32_t(wall.state));
  }
  stream.rewind();
  CAreaCell cell(3, 4);
  cell.read(stream);
  EXPECT_EQ(cell.position(), CCellPos(3, 4));
  EXPECT_EQ(cell.floor(), w.world->findFloor("Grass"));
  EXPECT_EQ(cell.carpet(), w.world->findCarpet("Mud"));
  EXPECT_EQ(cell.roof(), nullptr) << "a missing template leaves the field empty";
  ASSERT_TRUE(cell.hasWall(0));
  EXPECT_EQ(cell.wall(0)->state(), wtWindow);
  EXPECT_FALSE(cell.hasWall(1));
  ASSERT_TRUE(cell.hasWall(2));
  EXPECT_EQ(cell.wall(2)->state(), wtDoorway) << "the east wall's state was read and dropped";
  EXPECT_EQ(cell.wall(3)->wallTemplate(), w.world->findWall("Brick"));
  EXPECT_TRUE(stream.isAtEnd());

  // Written again it loses only what the libraries lack.
  CMemoryStream out;
  // The first writing drops the unknown roof and wall. What is read from it and written again must
  // match byte for byte, which shows that nothing else is lost.
  cell.write(out);
  out.rewind();
  CAreaCell copy(3, 4);
  copy.read(out);
  CMemoryStream again;
  copy.write(again);
  ASSERT_EQ(out.getSize(), again.getSize());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data()), out.getSize()),
            std::string(reinterpret_cast<const char*>(again.data()), again.getSize()));

  // A record cut short ends there; what was read stays.
  CAreaCell cut(3, 4);
  // Twelve bytes reach past the floor's name but end before any wall is complete, so readRecord
  // answers false while the floor stays set.
  CMemoryStream part(out.data(), 12);
  EXPECT_FALSE(cut.readRecord(part));
  EXPECT_EQ(cut.floor(), w.world->findFloor("Grass"));
  EXPECT_FALSE(cut.hasWall(0));
}

// A fuzzer's find: a stored state far past the three a wall has was drawn from a
// strip offset that overflowed. Such a wall stands solid, with one line each.
TEST_F(CellTest, AStoredWallStateOutsideTheThreeStandsSolidAndTheRestReadsOn) {
  CMemoryStream stream;
  CCellPos(3, 4).write(stream);
  for (const char* name : {"Grass", "", ""}) CString(name).write(stream);
  // The first three are outside the valid states, above and below; the last is valid and shows
  // that reading stayed in step.
  const int32_t states[] = {67108864, -1, 3, wtDoorway};
  for (int32_t state : states) {
    CString("Stone").write(stream);
    // A state of -1 is stored as its unsigned bit pattern and has to be caught as out of range
    // when read back.
    stream.writeU32(uint32_t(state));
  }
  stream.rewind();
  LogCapture log;
  CAreaCell cell(3, 4);
  EXPECT_TRUE(cell.readRecord(stream));
  EXPECT_TRUE(stream.isAtEnd());
  EXPECT_EQ(log.lines(), 3);
  for (int side = 0; side < 3; ++side) {
    ASSERT_TRUE(cell.hasWall(side));
    EXPECT_EQ(cell.wall(side)->state(), wtSolid) << side;
  }
  ASSERT_TRUE(cell.hasWall(3));
  EXPECT_EQ(cell.wall(3)->state(), wtDoorway);
}

TEST_F(CellTest, DestroyingACellDeletesWhatStandsOnIt) {
  CArea* area = w.area({"..."});
  area->cellAt(1, 0)->setWall(2, stone(), false);
  CWorldObject* door = w.make("Door");
  CWorldObject* bench = w.make("Bench");
  // Side 2 matches the wall set above, so the door hangs on that wall and goes with the cell.
  ASSERT_TRUE(door->placeInArea(area, CCellPos(1, 0), 0, 2));
  // The bench is placed at cell 0 but reaches over cell 1, so deleting cell 1 must remove it from
  // the cell that remains as well.
  ASSERT_TRUE(bench->placeInArea(area, CCellPos(0, 0), 0, 0));
  area->deleteCell(1, 0);
  EXPECT_EQ(area->cellAt(1, 0), nullptr);
  EXPECT_EQ(area->objects().getCount(), 0);
  EXPECT_EQ(area->cellAt(0, 0)->object(), nullptr) << "the bench left every cell it covered";
  // Both objects are deleted, not merely taken out of the area and kept as loose ones.
  EXPECT_EQ(w.world->looseObjects().getCount(), 0);
}
