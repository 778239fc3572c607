// World objects: placing, moving, turning, drawing, interaction, signs, and the
// World's making and deleting of them; an area's "Objects" file.
#include "world/world_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/canvas.h"
#include "media/filter.h"
#include "object_world.h"
#include "support/description_text.h"
#include "support/log_capture.h"
#include "ui/user_dialog.h"
#include "world/character.h"
#include "world/placement.h"
#include "world/wall_sprite.h"

namespace {

using Rows = std::vector<std::string>;

// gtest constructs the fixture anew for each test. Because the ObjectWorld is a plain member, no
// object, recorded event or view state carries over from one test to the next.
class ObjectTest : public ::testing::Test {
 protected:
  ObjectWorld w{kObjectLibrary};
};

// Built directly instead of through the World, so a test can keep one on the stack. draw() does
// nothing, as these tests need a character just to fill a cell or to act on an object.
class TestCharacter : public CCharacter {
 public:
  TestCharacter() : CCharacter("NPC", 27) {}
  void draw() override {}
};

}  // namespace

// ---- placing ----

TEST_F(ObjectTest, PlacingInAnAreaTakesTheFootprintCells) {
  CArea* area = w.area({"....", "....", "...."});
  // Must come before the placing: the view lists an object among its sprites when the object's
  // area is the one shown, which is checked below.
  w.view.shown = area;
  CWorldObject* table = w.make("Table");
  // Making the table has already posted a created event. Clearing here leaves the placing alone in
  // the list.
  w.events.types.clear();
  // The last two arguments are the draw offset and the facing. Facings are taken modulo 4, so 5
  // becomes 1, a quarter turn that lets the 2 x 1 table run down column 1 through rows 0 and 1.
  ASSERT_TRUE(table->placeInArea(area, CCellPos(1, 0), 3, 5));
  EXPECT_EQ(table->areaPlacement()->facing(), 1);
  // In these pictures '#' is a cell of the object asked about, 'o' a cell held by another object
  // and '.' a free one.
  EXPECT_EQ(ObjectWorld::occupancy(*area, table), (Rows{".#..", ".#..", "...."}))
      << "a 2 x 1 table facing 1 covers its cell and the one south of it";
  EXPECT_TRUE(area->objects().contains(table));
  EXPECT_FALSE(w.world->looseObjects().contains(table));
  EXPECT_EQ(w.view.sprites.indexOf(table), 0) << "shown, as its area is on screen";
  // Cells are 8 pixels square: column 1 starts at x 8, and two rows give a height of 16.
  EXPECT_EQ(TestView::show(table->cellRect()), "8,0 8x16");
  EXPECT_EQ(table->drawOffset(), 3);
  EXPECT_EQ(w.events.types, (std::vector<uint32_t>{etWorldObjectPlaced}));

  CWorldObject* crate = w.make("Crate");
  // (1, 1) is the table's second cell, so this checks the whole footprint and not just the cell
  // the table was placed on.
  EXPECT_FALSE(crate->placeInArea(area, CCellPos(1, 1), 0, 0)) << "taken by the table";
  EXPECT_FALSE(table->placeInArea(area, CCellPos(3, 2), 0, 0)) << "already placed";
  EXPECT_FALSE(crate->placeInArea(area, CCellPos(4, 0), 0, 0)) << "outside";
  // A refused placing has to leave no trace: no placement, and the crate still among the loose
  // objects, from where it can be placed again.
  EXPECT_EQ(crate->areaPlacement(), nullptr);
  EXPECT_TRUE(w.world->looseObjects().contains(crate));

  w.events.types.clear();
  table->removeFromPlacement();
  EXPECT_EQ(ObjectWorld::occupancy(*area, nullptr), (Rows{"....", "....", "...."}));
  EXPECT_EQ(table->placement(), nullptr);
  // An object has either a placement or an entry among the loose objects. Leaving the area moves
  // it back, so the World does not lose sight of it.
  EXPECT_TRUE(w.world->looseObjects().contains(table));
  EXPECT_FALSE(area->objects().contains(table));
  EXPECT_EQ(w.view.sprites.getCount(), 0);
  EXPECT_EQ(w.events.types, (std::vector<uint32_t>{etWorldObjectRemoved}));
  table->removeFromPlacement();  // no place: nothing
  EXPECT_EQ(w.events.types.size(), 1u);
}

TEST_F(ObjectTest, CellsRulesForFootprints) {
  CArea* area = w.area({"...", "...", ".x."});
  TestCharacter walker;
  // The character is written straight into the cell. It has no location of its own, which is
  // enough for the footprint check to find the cell occupied.
  area->cellAt(2, 0)->setCharacter(&walker);
  // Side 1 of (0, 0) is its east side, the border to (1, 0). The doorway state set next shows that
  // a footprint may not span even a wall one can walk through.
  area->cellAt(0, 0)->setWall(1, w.world->findWall("Stone"), false);
  area->cellAt(0, 0)->wall(1)->setState(wtDoorway);
  area->cellAt(0, 1)->setWall(3, w.world->findWall("Stone"), false);  // an outer side
  // The cases share one area. Block is refused at (0, 1) because its footprint reaches (1, 2), the
  // 'x' in the last row, where the area has no cell.
  const struct {
    const char* name;
    CCellPos cell;
    int facing;
    bool placed;
  } cases[] = {
      {"Block", CCellPos(0, 0), 0, false},  // a doorway between two of its cells
      {"Block", CCellPos(0, 1), 0, false},  // a position without a cell
      {"Bench", CCellPos(0, 1), 0, true},   // a wall on the outer side is fine
      {"Crate", CCellPos(2, 0), 0, false},  // a character stands there
      {"Rug", CCellPos(2, 0), 0, true},     // a passable object may lie under it
  };
  for (const auto& c : cases) {
    CWorldObject* object = w.make(c.name);
    EXPECT_EQ(object->placeInArea(area, c.cell, 0, c.facing), c.placed) << c.name;
    // Frees the cells for the next case. After a refused placing there is no placement, and the
    // call does nothing.
    object->removeFromPlacement();
  }
}

TEST_F(ObjectTest, WallObjectsHangOnAFreeWall) {
  CArea* area = w.area({".."});
  CWorldObject* door = w.make("Door");  // "Size" 3 2, yet it covers nothing
  // Facing 1 picks the wall to hang on, the east side of the cell. A wall object without that wall
  // has nothing to hold it and is refused.
  EXPECT_FALSE(door->placeInArea(area, CCellPos(0, 0), 0, 1)) << "no wall there";
  area->cellAt(0, 0)->setWall(1, w.world->findWall("Stone"), false);
  ASSERT_TRUE(door->placeInArea(area, CCellPos(0, 0), 0, 1));
  EXPECT_EQ(area->cellAt(0, 0)->wall(1)->attachedObject(), door);
  EXPECT_EQ(ObjectWorld::occupancy(*area, door), (Rows{".."}));
  // The cell spans x 0 to 7 with its east wall line at 7, so the door's rectangle is the single
  // pixel column 6.
  EXPECT_EQ(TestView::show(door->cellRect()), "6,0 1x8") << "one pixel inside the east wall line";
  EXPECT_FALSE(w.make("Door")->placeInArea(area, CCellPos(0, 0), 0, 1)) << "one object a wall";
  door->removeFromPlacement();
  // The wall keeps its own pointer to the door. If removal left it set, the wall would stay taken
  // and point to an object that no longer hangs there.
  EXPECT_EQ(area->cellAt(0, 0)->wall(1)->attachedObject(), nullptr);
}

// Distance is columns plus rows: (1, 3) and (2, 2) both lie at distance 2 from (3, 3). Within a
// ring the cells come column by column from the left, and top to bottom within a column.
TEST_F(ObjectTest, PlaceNearTriesRingsOfGrowingDistance) {
  // Around (3, 3), with the cell and its four neighbours taken, each case takes one
  // more of the next ring's cells away.
  const CCellPos order[] = {CCellPos(1, 3), CCellPos(2, 2), CCellPos(2, 4), CCellPos(3, 1)};
  for (size_t taken = 0; taken < std::size(order); ++taken) {
    // A new area for each pass, so the crates of the pass before do not block anything.
    CArea* area = w.area({".......", ".......", ".......", ".......", ".......", ".......", "......."});
    // These five are the cells at distance 0 and 1. With them taken, the search has to go on to
    // the ring at distance 2.
    for (CCellPos blocked : {CCellPos(3, 3), CCellPos(2, 3), CCellPos(4, 3), CCellPos(3, 2), CCellPos(3, 4)})
      ASSERT_TRUE(w.make("Crate")->placeInArea(area, blocked, 0, 0));
    for (size_t k = 0; k < taken; ++k) ASSERT_TRUE(w.make("Crate")->placeInArea(area, order[k], 0, 0));
    CWorldObject* crate = w.make("Crate");
    ASSERT_TRUE(crate->placeNear(area, CCellPos(3, 3)));
    // With none of the ring taken the crate lands on (1, 3), with one taken on (2, 2), and so on:
    // the next free entry of the order.
    EXPECT_EQ(crate->areaPlacement()->cell(), order[taken]) << taken;
  }

  CArea* free = w.area({"...", "..."});
  CWorldObject* rug = w.make("Rug");
  // The wanted cell itself is distance 0 and is tried before its neighbours.
  ASSERT_TRUE(rug->placeNear(free, CCellPos(1, 1)));
  EXPECT_EQ(rug->areaPlacement()->cell(), CCellPos(1, 1));

  // Distances stop at max(columns, rows) - 1 = 2: the cell at distance 4 is never tried.
  CArea* row = w.area({"..x", "xxx", "xx."});
  for (CCellPos blocked : {CCellPos(0, 0), CCellPos(1, 0)})
    ASSERT_TRUE(w.make("Crate")->placeInArea(row, blocked, 0, 0));
  EXPECT_FALSE(w.make("Crate")->placeNear(row, CCellPos(0, 0)));
}

TEST_F(ObjectTest, PlaceInRectTriesCellsThenFacings) {
  CArea* area = w.area({"..", "..", ".."});
  CWorldObject* bench = w.make("Bench");  // 3 x 1: only upright, facing 1 or 3
  // Facing 0 needs three columns and the rectangle has two. Facing 1 needs one column and three
  // rows, which fit from (0, 0).
  ASSERT_TRUE(bench->placeInRect(area, CCellRect(0, 0, 2, 3)));
  EXPECT_EQ(bench->areaPlacement()->cell(), CCellPos(0, 0));
  EXPECT_EQ(bench->areaPlacement()->facing(), 1) << "facing 0 is too wide for two columns";
}

// ---- moving and turning ----

TEST_F(ObjectTest, MovesStopAtTheEdgeAndRefusedMovesPutTheObjectBack) {
  CArea* area = w.area({"....", "....", "...."});
  CWorldObject* crate = w.make("Crate");
  ASSERT_TRUE(crate->placeInArea(area, CCellPos(1, 0), 0, 0));
  // The target row -1 is clamped to 0, so the crate is placed again where it stood. Its own cell
  // must not count as taken, or a move that ends where it began would fail.
  EXPECT_TRUE(crate->moveBy(0, -1)) << "row 0 stays 0 and still fits";
  EXPECT_EQ(crate->areaPlacement()->cell(), CCellPos(1, 0));
  // From (1, 0) by two columns and one row to (3, 1), still inside the 4 x 3 area.
  EXPECT_TRUE(crate->moveBy(2, 1));
  EXPECT_EQ(ObjectWorld::occupancy(*area, crate), (Rows{"....", "...#", "...."}));

  // Column 3 minus 5 clamps to 0, which is taken. Negating the clamped move would land
  // on column 5's clamp; the object goes back to column 3.
  ASSERT_TRUE(w.make("Rug")->placeInArea(area, CCellPos(0, 1), 0, 0));
  EXPECT_FALSE(crate->moveBy(-5, 0));
  EXPECT_EQ(crate->areaPlacement()->cell(), CCellPos(3, 1));
  EXPECT_EQ(ObjectWorld::occupancy(*area, crate), (Rows{"....", "o..#", "...."}));
  // A loose object has no cell to count the move from, so the move is refused instead of placing
  // it.
  EXPECT_FALSE(w.make("Crate")->moveBy(1, 1)) << "no place to move";
}

TEST_F(ObjectTest, TurningAboutAPivotAndRefusedTurns) {
  CArea* area = w.area({"....", "....", "....", "...."});
  CWorldObject* bench = w.make("Bench");
  ASSERT_TRUE(bench->placeInArea(area, CCellPos(0, 1), 0, 0));
  // The pivot is given in the bench's own unturned cells: (1, 0) is the second of its three, which
  // lies on area cell (1, 1). A quarter turn about it moves the bench's first cell from (0, 1) to
  // (1, 0).
  ASSERT_TRUE(bench->rotate(CCellPos(1, 0), 1));
  EXPECT_EQ(ObjectWorld::occupancy(*area, bench), (Rows{".#..", ".#..", ".#..", "...."}))
      << "the middle cell (1, 1) stays put";
  ASSERT_TRUE(w.make("Crate")->placeInArea(area, CCellPos(2, 0), 0, 0));
  // Turning back about the first cell would cover (1, 0), (2, 0) and (3, 0), and the crate stands
  // on (2, 0). The cell, the facing and the occupied cells must all be as before the attempt.
  EXPECT_FALSE(bench->rotateInPlace(-1)) << "lying down again about (0, 0) needs (2, 0)";
  EXPECT_EQ(bench->areaPlacement()->facing(), 1);
  EXPECT_EQ(bench->areaPlacement()->cell(), CCellPos(1, 0));
  EXPECT_EQ(ObjectWorld::occupancy(*area, bench), (Rows{".#o.", ".#..", ".#..", "...."}));
  // Four quarter turns from facing 1 end at facing 1, on cells the bench itself holds, so the
  // crate is not in the way.
  EXPECT_TRUE(bench->rotateInPlace(4)) << "whole turns keep it where it is";
}

// ---- platforms ----

TEST_F(ObjectTest, ObjectsOnAPlatformFollowIt) {
  CArea* area = w.area({"....", "....", "...."});
  CWorldObject* table = w.make("Table");  // prepared 16 high: 40 - 8 x (2 + 1)
  CWorldObject* cup = w.make("Cup");
  // A platform takes objects while its table is still loose. The cup then has a placement on the
  // platform but none in an area.
  ASSERT_TRUE(cup->placeOnPlatform(table->platformGrid(), CCellPos(1, 0), 0));
  EXPECT_EQ(cup->areaPlacement(), nullptr) << "the table lies in no area yet";
  EXPECT_TRUE(table->platformGrid()->contains(cup));
  EXPECT_FALSE(w.world->looseObjects().contains(cup));
  EXPECT_FALSE(w.make("Cup")->placeOnPlatform(table->platformGrid(), CCellPos(1, 0), 0)) << "taken";
  EXPECT_FALSE(w.make("Cup")->placeOnPlatform(table->platformGrid(), CCellPos(2, 0), 0)) << "off the table";
  // Refused, since a table standing on its own platform would be its own support.
  EXPECT_FALSE(table->placeOnPlatform(table->platformGrid(), CCellPos(0, 0), 0)) << "onto itself";

  // Placing the table gives the cup an area placement too. The table's local x axis now points
  // down, so local (1, 0) is one row below the table's cell: (2, 1).
  ASSERT_TRUE(table->placeInArea(area, CCellPos(2, 0), 4, 1));
  ASSERT_NE(cup->areaPlacement(), nullptr);
  EXPECT_EQ(cup->areaPlacement()->cell(), CCellPos(2, 1)) << "local (1, 0) turned by the table's facing";
  EXPECT_EQ(cup->areaPlacement()->facing(), 1);
  // The cup's height is the table's own rise of 4 plus the 16 of its platform.
  EXPECT_EQ(cup->areaPlacement()->rise(), 4 + 16);
  // mapColor takes a cell of the table's own grid, not of the area. In RGB565 0x001F is full blue
  // and 0xF800 full red.
  EXPECT_EQ(table->mapColor(CCellPos(1, 0)).toRGB565(), 0x001F) << "the blue cup shows";
  EXPECT_EQ(table->mapColor(CCellPos(0, 0)).toRGB565(), 0xF800) << "the red table";

  // A move on a platform counts in the table's cells: from local (1, 0) to (0, 0). With the table
  // turned, that shows in the area as one row up.
  EXPECT_TRUE(cup->moveBy(-1, 0));
  EXPECT_EQ(cup->areaPlacement()->cell(), CCellPos(2, 0));
  table->removeFromPlacement();
  // The cup leaves the area together with its table, yet stays on the platform until it is removed
  // from there itself.
  EXPECT_EQ(cup->areaPlacement(), nullptr);
  cup->removeFromPlacement();
  EXPECT_TRUE(w.world->looseObjects().contains(cup));
  EXPECT_EQ(table->platformGrid()->objectAt(CCellPos(0, 0)), nullptr);
}

// ---- drawing ----

TEST_F(ObjectTest, DrawingTurnsTheViewAndHighlights) {
  // Notes the view and the canvas filter at the moment of drawing. The filter has to be read
  // inside drawFrame, because the object takes it off the canvas again when the drawing is done.
  class RecordingTemplate : public CObjectTemplate {
   public:
    using CObjectTemplate::CObjectTemplate;
    void drawFrame(int view) override {
      views += std::to_string(view);
      filters.push_back(currentCanvas->getFilter());
    }
    std::string views;
    std::vector<CFilter*> filters;
  };
  DescriptionText text("Vase { Frames(2); FrameDelay(2); }");
  RecordingTemplate vase(text.node("Vase"), okPlain);
  CArea* area = w.area({".."});
  // Made on the stack, not by the World, so it must be taken out of the World's lists by hand
  // before the test ends.
  CWorldObject object(&vase);
  ASSERT_TRUE(object.placeInArea(area, CCellPos(0, 0), 0, 1));
  CBufferCanvas canvas(CSize(8, 8));
  CCanvas* previous = currentCanvas;
  // currentCanvas is a global pointer, set here to a local canvas. It is put back below, so that
  // no later drawing reaches a canvas that is gone.
  currentCanvas = &canvas;
  CLightFilter light("Light");
  // Setting the highlight filter alone changes nothing. The four draws that follow run without a
  // filter, until the object is in the highlighted list.
  w.view.highlight = &light;
  for (int rotation = 0; rotation < 4; ++rotation) {
    w.view.grid.setRotation(rotation);
    object.draw();
  }
  // The object faces 1, so rotations 0 to 3 give 1, 0, -1 and -2, which modulo 4 are 1, 0, 3 and
  // 2.
  EXPECT_EQ(vase.views, "1032") << "(facing - rotation) mod 4";
  w.view.highlighted.add(&object);
  object.draw();
  EXPECT_EQ(vase.filters.back(), &light);
  EXPECT_EQ(vase.filters.front(), nullptr);
  EXPECT_EQ(canvas.getFilter(), nullptr) << "cleared after drawing";
  object.removeFromPlacement();
  EXPECT_FALSE(w.view.isHighlighted(&object)) << "forgotten once removed";
  // removeFromPlacement() has put the object among the loose ones. Left there, the World would
  // keep a pointer to a dead stack object.
  w.world->looseObjects().remove(&object);  // it lives on the stack
  currentCanvas = previous;

  // Animated: redrawn on every third tick with a frame delay of 2.
  std::string redrawn;
  for (uint16_t tick = 0; tick < 7; ++tick) {
    w.view.tick = tick;
    // Cleared before each tick, so a '#' means that this very tick asked for a redraw: ticks 0, 3
    // and 6.
    w.view.dirty.clear();
    object.tick();
    redrawn += w.view.dirty.empty() ? "." : "#";
  }
  EXPECT_EQ(redrawn, "#..#..#");
}

// ---- interaction ----

TEST_F(ObjectTest, InteractionAsksTheGameFirst) {
  TestCharacter actor;
  actor.setId(CUniqueId(5, 6));
  // The object's own behaviour is the fallback, used when no request is registered or its
  // execution fails. Once the request executes, its handled flag is the result, so a chest stays
  // shut even when the game answers "not handled".
  const struct {
    const char* name;
    bool registered, executes, handled;
    bool result;
    bool opened;
  } cases[] = {
      {"Chest", false, false, false, true, true},  // no game to ask: the chest opens
      {"Chest", true, false, false, true, true},   // the game refuses
      {"Crate", false, false, false, false, false},
      {"Crate", true, false, false, false, false},
      {"Chest", true, true, false, false, false},  // the game answers: not handled
      {"Chest", true, true, true, true, false},
  };
  for (const auto& c : cases) {
    // Resets the recorded ids, kinds and mode along with the flags, so the checks below see what
    // this case sent.
    w.game->interact = InteractAnswer();
    w.game->interact.registered = c.registered;
    w.game->interact.executes = c.executes;
    w.game->interact.handled = c.handled;
    w.view.opened.clear();
    w.view.refreshed.clear();
    w.audio.played.clear();
    // A new object for each case, so an opened chest does not influence the next one.
    CWorldObject* object = w.make(c.name);
    EXPECT_EQ(object->interact(&actor, 0), c.result) << c.name << " " << c.registered << c.executes << c.handled;
    EXPECT_EQ(w.view.opened.size(), c.opened ? 1u : 0u);
    EXPECT_EQ(w.audio.played, c.opened ? std::vector<std::string>{"Creak once"} : std::vector<std::string>{})
        << "the chest's sound, once";
    if (c.opened) EXPECT_EQ(w.view.opened[0], std::make_pair(static_cast<CCharacter*>(&actor), object));
    EXPECT_EQ(w.view.refreshed.size(), c.handled ? 1u : 0u);
    if (c.registered) {
      EXPECT_EQ(w.game->interact.actorId, actor.id());
      EXPECT_EQ(w.game->interact.targetId, object->id());
      EXPECT_EQ(w.game->interact.actorKind, CGameInteractRequest::ikCharacter);
      EXPECT_EQ(w.game->interact.targetKind, CGameInteractRequest::ikItem);
      EXPECT_EQ(w.game->interact.mode, 1) << "mode 0 asks for 1";
    }
  }
  w.game->interact.registered = true;
  // The mode is not passed on as it stands: 0 reached the game as 1 above, and 2 reaches it as 0.
  w.make("Rug")->interact(&actor, 2);
  EXPECT_EQ(w.game->interact.mode, 0);
}

TEST_F(ObjectTest, SignsShowTheirTextWhenTheGameDoesNotHandleThem) {
  struct Shown {
    std::string caption, text, options;
    int count = 0;
  } shown;
  // The lambda captures nothing; the hook hands the last argument back as data, and that is how it
  // reaches the local struct.
  setUserDialogHook(
      [](const char* caption, const char* text, const CStringArray& options, void* data) -> uint8_t {
        auto* s = static_cast<Shown*>(data);
        s->caption = caption, s->text = text, ++s->count;
        for (int i = 0; i < options.getCount(); ++i) s->options += options.textAt(i);
        return 0;
      },
      &shown);
  TestCharacter reader;
  auto* sign = static_cast<CSignObject*>(w.make("Notice"));
  // Without text there is nothing to show: no dialog opens and the result is false.
  EXPECT_FALSE(sign->interact(&reader, 0)) << "an empty sign";
  EXPECT_EQ(shown.count, 0);
  sign->setText("Inn ahead");
  EXPECT_TRUE(sign->interact(&reader, 0));
  EXPECT_EQ(shown.count, 1);
  EXPECT_EQ(shown.caption, "Sign");
  EXPECT_EQ(shown.text, "Inn ahead");
  EXPECT_EQ(shown.options, "OK");
  // The handled flag makes the result true without a dialog, so the count stays at 1.
  w.game->interact.registered = w.game->interact.executes = w.game->interact.handled = true;
  EXPECT_TRUE(sign->interact(&reader, 0));
  EXPECT_EQ(shown.count, 1) << "handled by the game";
  // The hook points to a local struct and has to be taken off before the test returns.
  setUserDialogHook(nullptr, nullptr);
  sign->setText(nullptr);
  EXPECT_TRUE(sign->text().isEmpty());

  EXPECT_TRUE(sign->designerEdit());
  EXPECT_EQ(w.view.edited, (std::vector<CSignObject*>{sign}));
  EXPECT_FALSE(w.make("Crate")->designerEdit());
}

// ---- making and deleting ----

TEST_F(ObjectTest, TheWorldMakesAndDeletesObjects) {
  w.events.types.clear();
  CWorldObject* potion = w.make("Potion");
  CWorldObject* crate = w.make("Crate");
  ASSERT_NE(potion, nullptr);
  // The zero id means "no object", so a made object must not get it.
  EXPECT_FALSE(potion->id().equalsInt(0));
  EXPECT_NE(potion->id(), crate->id());
  EXPECT_TRUE(w.world->looseObjects().contains(potion));
  // Two objects were made but one item line was written: the potion's template names
  // HealingPotion, the crate's names no item.
  EXPECT_EQ(w.game->createdItems, (std::vector<std::string>{"HealingPotion " + std::to_string(potion->id().getSerial())}))
      << "only a template naming a game item asks for one";
  EXPECT_EQ(w.events.types, (std::vector<uint32_t>{etWorldObjectCreated, etWorldObjectCreated}));
  EXPECT_EQ(w.world->createObject(nullptr), nullptr);

  CArea* area = w.area({".."});
  ASSERT_TRUE(crate->placeInArea(area, CCellPos(1, 0), 0, 0));
  w.events.types.clear();
  // Deleting takes the object out of its area first, hence the removed event before the deleted
  // one. The cell and the area's list must let it go, or they would point to freed memory.
  w.world->deleteObject(crate);
  EXPECT_EQ(area->cellAt(1, 0)->object(), nullptr);
  EXPECT_EQ(area->objects().getCount(), 0);
  EXPECT_EQ(w.events.types, (std::vector<uint32_t>{etWorldObjectRemoved, etWorldObjectDeleted}));

  // An object a collection holds is not deleted under it.
  CWorldObject* chest = w.make("Chest");
  ASSERT_TRUE(chest->contents()->add(potion, 0));
  LogCapture log;
  // Refused with one line in the log. The potion has to be taken out of the chest before it can be
  // deleted.
  w.world->deleteObject(potion);
  EXPECT_TRUE(chest->contents()->contains(potion));
  EXPECT_EQ(log.lines(), 1);
}

// ---- an area's "Objects" file ----

TEST_F(ObjectTest, AnAreasObjectsFileReadsBackAndNeverLeavesAnObjectUnplaced) {
  CArea* area = w.area({"....", "....", "...."});
  // The door placed below needs this wall on the south side of (3, 2).
  area->cellAt(3, 2)->setWall(2, w.world->findWall("Stone"), false);
  ASSERT_TRUE(w.make("Table")->placeInArea(area, CCellPos(0, 0), 0, 0));
  ASSERT_TRUE(w.make("Bench")->placeInArea(area, CCellPos(3, 0), 0, 1));
  ASSERT_TRUE(w.make("Door")->placeInArea(area, CCellPos(3, 2), 0, 2));
  CMemoryStream file;
  area->writeObjects(file);

  CArea* copy = w.area({"....", "....", "...."});
  // The file holds objects and their places but no walls. The wall must exist before the reading,
  // or the door would have nothing to hang on.
  copy->cellAt(3, 2)->setWall(2, w.world->findWall("Stone"), false);
  // After the writing the stream stands at its end, so reading starts with going back.
  file.rewind();
  ASSERT_TRUE(copy->readObjects(file));
  EXPECT_EQ(ObjectWorld::occupancy(*copy, nullptr), ObjectWorld::occupancy(*area, nullptr));
  // Objects come back in the order they were written, so index 1 is the bench, upright in column
  // 3. The table's two cells show as 'o', and the door covers none.
  EXPECT_EQ(ObjectWorld::occupancy(*copy, copy->objects().at(1)), (Rows{"oo.#", "...#", "...#"}));
  EXPECT_EQ(copy->cellAt(3, 2)->wall(2)->attachedObject(), copy->objects().at(2));
  CMemoryStream again;
  // Writing the copy must give the same bytes, which compares more than the occupied cells can
  // show.
  copy->writeObjects(again);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()), file.getSize()),
            std::string(reinterpret_cast<const char*>(again.data()), again.getSize()));

  // A file cut inside the places: the objects placed before stay, the rest go loose.
  LogCapture log;
  int loose = w.world->looseObjects().getCount();
  // The last three bytes belong to the place of the door, the last object written. Table and bench
  // are placed, the door is made but has no place, and the reading reports failure.
  CMemoryStream cut(file.data(), file.getSize() - 3);
  CArea* short1 = w.area({"....", "....", "...."});
  EXPECT_FALSE(short1->readObjects(cut));
  EXPECT_EQ(short1->objects().getCount(), 2);
  EXPECT_EQ(w.world->looseObjects().getCount(), loose + 1);
  for (int i = 0; i < short1->objects().getCount(); ++i) EXPECT_NE(short1->objects().at(i)->areaPlacement(), nullptr);

  // A list that stops leaves every place out of reach: all go loose.
  CMemoryStream stopped;
  // Built by hand: the count promises two objects, then come a valid record and a template name
  // that does not exist.
  stopped.writeU16(2);
  CWorldObjectList::writeRecord(stopped, *area->objects().at(0));
  CString("Ghost").write(stopped);
  stopped.writeU16(0);
  stopped.writeU32(0);
  stopped.rewind();
  CArea* short2 = w.area({"....", "....", "...."});
  // Counted again, because the cut file above has left its door among the loose objects.
  loose = w.world->looseObjects().getCount();
  EXPECT_FALSE(short2->readObjects(stopped));
  EXPECT_EQ(short2->objects().getCount(), 0);
  // One object was made before the unknown name stopped the list. It goes loose instead of staying
  // in the area without a place.
  EXPECT_EQ(w.world->looseObjects().getCount(), loose + 1);
  EXPECT_EQ(ObjectWorld::occupancy(*short2, nullptr), (Rows{"....", "....", "...."}));
}
