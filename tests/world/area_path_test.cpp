// Paths over an area's cells, on maps drawn as text: '.' a cell, 'x' no cell, 'S' the
// walker, 'G' the goal, 'o' an impassable crate, 'c' a character that does not yield;
// 'O' and 'C' are those on the goal.
// A path is written as the steps from the walker, N E S W.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cell_text.h"
#include "character_world.h"
#include "core/memory.h"
#include "support/counting_allocator.h"
#include "world/area_cell.h"
#include "world/area_path_p.h"
#include "world/carpet_template.h"
#include "world/wall_sprite.h"

namespace {

struct PathCase {
  std::vector<std::string> map;
  int facing;
  bool strict;
  bool found;
  std::string steps;
};

class PathTest : public ::testing::Test {
 protected:
  // Builds the map; returns the walker, and the goal in `goal`.
  CCharacter* build(const std::vector<std::string>& map, int facing, CCellPos& goal) {
    std::vector<std::string> cells;
    for (const std::string& row : map) {
      std::string line;
      for (char c : row) line += c == 'x' ? 'x' : '.';
      cells.push_back(line);
    }
    area = w.area(cells);
    CCharacter* walker = nullptr;
    for (int y = 0; y < int(map.size()); ++y)
      for (int x = 0; x < int(map[y].size()); ++x) {
        CCellPos at{uint8_t(x), uint8_t(y)};
        char c = map[y][x];
        if (c == 'G' || c == 'O' || c == 'C') goal = at;
        if (c == 'S') {
          walker = w.make("NPC", "Walker");
          EXPECT_TRUE(walker->moveTo(area, at, facing));
        } else if (c == 'o' || c == 'O') {
          EXPECT_TRUE(w.make("Crate")->placeInArea(area, at, 0, 0));
        } else if (c == 'c' || c == 'C') {
          EXPECT_TRUE(w.make("NPC", "Other")->moveTo(area, at, 0));
        }
      }
    return walker;
  }

  // The path as steps from the walker.
  static std::string steps(const CCharacter* walker, const CCellList& path) {
    std::string out;
    CCellPos at = walker->location()->cell();
    for (int i = path.getCount() - 1; i >= 0; --i) {
      CCellPos next = path.at(i)->position();
      out += next.row() < at.row() ? 'N' : next.column() > at.column() ? 'E' : next.row() > at.row() ? 'S' : 'W';
      at = next;
    }
    return out;
  }

  CharacterWorld w;
  CArea* area = nullptr;
};

}  // namespace

TEST_F(PathTest, FindsOrthogonalPathsAndTheNearestCellWhenBlocked) {
  const PathCase cases[] = {
      {{"S..G"}, 2, false, true, "EEE"},
      {{"S...", "....", "....", "...G"}, 2, false, true, "EEESSS"},  // no diagonal steps
      {{"S.", ".G"}, 2, false, true, "ES"},  // facing east: east first costs less
      {{"S.", ".G"}, 4, false, true, "SE"},  // facing south: south first
      {{"S.", ".G"}, 3, false, true, "ES"},  // facing south-east both cost the same: east entered first
      {{"S.x.G"}, 2, false, false, "E"},     // no way across: to the reached cell nearest the goal
      {{"S.O"}, 2, false, true, "EE"},       // outside strict mode an impassable goal is reached
      {{"S.O"}, 2, true, false, "E"},        // in strict mode not: the cell next to it
      {{"S.C"}, 2, false, true, "EE"},       // nor a goal a character holds
      {{"S.C"}, 2, true, false, "E"},
      {{"S.o.G"}, 2, false, false, "E"},     // an impassable cell on the way is no way
      {{"Sc.G", "...."}, 2, false, true, "SEEEN"},  // around a character
  };
  for (const PathCase& c : cases) {
    CCellPos goal;
    CCharacter* walker = build(c.map, c.facing, goal);
    CCellList path;
    EXPECT_EQ(area->findPath(walker, goal, path, c.strict, false), c.found) << c.map[0];
    EXPECT_EQ(steps(walker, path), c.steps) << c.map[0];
  }
}

TEST_F(PathTest, TheWalkersCellAndMissingGoalsNeedNoSearch) {
  CCellPos goal;
  CCharacter* walker = build({"S..", "..x"}, 2, goal);
  CCellList path;
  path.add(area->cellAt(1, 0));
  EXPECT_TRUE(area->findPath(walker, CCellPos(0, 0), path, true, false));
  EXPECT_EQ(path.getCount(), 0);
  EXPECT_FALSE(area->findPath(walker, CCellPos(2, 1), path, false, false)) << "no cell there";
  EXPECT_FALSE(area->findPath(walker, CCellPos(9, 9), path, false, false)) << "outside the grid";
  EXPECT_EQ(path.getCount(), 0);
  EXPECT_EQ(walker->pathLength(CCellPos(2, 0), false, false), 2);
  EXPECT_EQ(walker->pathLength(CCellPos(2, 1), false, false), -1);
}

TEST_F(PathTest, WallsBlockUnlessTheyAreDoorways) {
  const struct {
    int state;
    std::string steps;
  } cases[] = {{wtSolid, "SEEN"}, {wtWindow, "SEEN"}, {wtDoorway, "EE"}};
  for (const auto& c : cases) {
    CCellPos goal;
    CCharacter* walker = build({"S.G", "..."}, 4, goal);
    area->cellAt(1, 0)->setWall(1, w.world->findWall("Stone"), false);
    area->cellAt(1, 0)->wall(1)->setState(c.state);
    CCellList path;
    EXPECT_TRUE(area->findPath(walker, goal, path, true, false));
    EXPECT_EQ(steps(walker, path), c.steps) << c.state;
    EXPECT_EQ(area->touchesGoal(area->cellAt(1, 0), goal), c.state == wtDoorway);
    EXPECT_FALSE(area->touchesGoal(area->cellAt(1, 1), goal)) << "diagonal";
  }
}

TEST_F(PathTest, PartyMembersWalkThroughThoseWhoYield) {
  CCellPos goal;
  CCharacter* leader = build({"S.G"}, 2, goal);
  CCharacter* follower = w.make("NPC", "Follower");
  ASSERT_TRUE(follower->moveTo(area, CCellPos(1, 0), 0));
  CParty party(leader);
  party.addMember(follower);
  CCellList path;
  EXPECT_TRUE(area->findPath(leader, goal, path, true, true)) << "the follower steps aside for its leader";
  EXPECT_FALSE(area->findPath(leader, goal, path, true, false)) << "unless yielding is off";
  ASSERT_TRUE(follower->moveTo(area, CCellPos(2, 0), 0));
  ASSERT_TRUE(leader->moveTo(area, CCellPos(1, 0), 0));
  EXPECT_FALSE(area->findPath(follower, CCellPos(0, 0), path, true, true)) << "the leader does not";
}

TEST_F(PathTest, TurningFromTheWalkersFacingCostsUpToFour) {
  // One step south onto a cell of cost 128: 100 + the turn + 128.
  const struct {
    int facing;
    uint32_t cost;
  } cases[] = {{0, 232}, {1, 231}, {2, 230}, {4, 228}, {6, 230}, {7, 231}};
  for (const auto& c : cases) {
    CCellPos goal;
    CCharacter* walker = build({"S", "G"}, c.facing, goal);
    CCellList path;
    ASSERT_TRUE(area->findPath(walker, goal, path, true, false));
    EXPECT_EQ(area->cellAtPos(goal)->pathNode().g, c.cost) << c.facing;
  }
}

TEST_F(PathTest, CarpetsCostTheirResistanceAndTheImpassableOnesBlock) {
  CCellPos goal;
  CCharacter* walker = build({"S.G", "..."}, 2, goal);
  CCellList path;
  area->cellAt(1, 0)->setCarpet(w.world->findCarpet("Mud"));
  ASSERT_TRUE(area->findPath(walker, goal, path, true, false));
  EXPECT_EQ(steps(walker, path), "EE");
  EXPECT_EQ(area->cellAtPos(goal)->pathNode().g, 100u + 90 + 100 + 128);
  area->cellAt(1, 0)->setCarpet(w.world->findCarpet("Lava"));
  ASSERT_TRUE(area->findPath(walker, goal, path, true, false));
  EXPECT_EQ(steps(walker, path), "SEEN");
}

TEST_F(PathTest, RectanglesTakeTheBorderCellWithTheFewestCells) {
  // The rectangle's border cells are its letters' cells; '#' its inner cells, which
  // are never goals.
  const struct {
    std::vector<std::string> map;
    CCellRect goal;
    bool found;
    std::string steps;
  } cases[] = {
      {{"S....", ".....", "....."}, CCellRect(3, 0, 2, 3), true, "EEE"},  // the nearest border cell
      {{"S.....", "......"}, CCellRect(3, 0, 3, 2), true, "EEE"},
      {{".....", ".....", "S...."}, CCellRect(3, 0, 2, 3), true, "EEE"},  // a later, shorter one wins
      {{"Sx...", ".x...", ".x..."}, CCellRect(2, 0, 3, 3), false, ""},    // out of reach: no partial path
  };
  for (const auto& c : cases) {
    CCellPos unused;
    CCharacter* walker = build(c.map, 2, unused);
    CCellList path;
    path.add(area->cellAt(0, 0));
    EXPECT_EQ(area->findPathToRect(walker, c.goal, path, false, false), c.found) << c.map[0];
    EXPECT_EQ(steps(walker, path), c.steps) << c.map[0];
  }
  // From inside, four border cells are one step away: the first in row-by-row order
  // wins, the top row's.
  CCellPos unused;
  CCharacter* walker = build({"...", "...", "..S"}, 0, unused);
  CCellList path;
  ASSERT_TRUE(area->findPathToRect(walker, CCellRect(0, 0, 3, 3), path, false, false));
  EXPECT_EQ(path.getCount(), 0) << "the walker stands on the border";
  ASSERT_TRUE(walker->moveTo(area, CCellPos(1, 1), 0));
  ASSERT_TRUE(area->findPathToRect(walker, CCellRect(0, 0, 3, 3), path, false, false));
  EXPECT_EQ(steps(walker, path), "N") << "the top row comes first";
  EXPECT_TRUE(area->findPathToRect(walker, CCellRect(0, 2, 1, 1), path, false, false));
  EXPECT_EQ(steps(walker, path), "WS") << "a single cell is a plain search; facing north, west turns less";
}

// Every cell's path node as text.
std::string nodes(const CArea& area) {
  std::string out;
  for (int x = 0; x < area.columns(); ++x)
    for (int y = 0; y < area.rows(); ++y)
      if (const CAreaCell* cell = area.cellAt(uint8_t(x), uint8_t(y))) {
        const CPathNode& n = cell->pathNode();
        out += std::to_string(n.open) + std::to_string(n.closed) + " " + std::to_string(n.pathCost) + " " +
               std::to_string(n.f) + " " + std::to_string(n.g) + " " + std::to_string(n.h) + " " +
               (n.parent ? ::show(n.parent->position()) : "-") + " " + std::to_string(n.direction) + "\n";
      }
  return out;
}

// The heap's order is the linear scan's: on random areas of walls, doorways,
// carpets, objects and characters, strict or not, yielding or not, both give the
// same answer and the same path, and leave the same nodes in the cells.
TEST_F(PathTest, TheFastSearchGivesTheLinearScansPathsExactly) {
  std::mt19937 random(15);
  auto below = [&](int n) { return int(random() % uint32_t(n)); };
  CWallTemplate* stone = w.world->findWall("Stone");
  CCarpetTemplate* carpets[] = {w.world->findCarpet("Mud"), w.world->findCarpet("Lava")};
  int searches = 0, found = 0, blocked = 0;
  for (int round = 0; round < 300; ++round) {
    int columns = 2 + below(18), rows = 2 + below(18);
    std::vector<std::string> map(size_t(rows), std::string(size_t(columns), '.'));
    for (std::string& line : map)
      for (char& c : line)
        if (below(12) == 0) c = 'x';
    CArea* area = w.area(map);
    std::vector<CCharacter*> standing;
    for (int x = 0; x < columns; ++x)
      for (int y = 0; y < rows; ++y) {
        CAreaCell* cell = area->cellAt(uint8_t(x), uint8_t(y));
        if (!cell) continue;
        for (int side = 0; side < 4; ++side)
          if (below(7) == 0) {
            cell->setWall(side, stone, false);
            cell->wall(side)->setState(below(3));
          }
        if (below(6) == 0) cell->setCarpet(carpets[below(2)]);
        int what = below(14);
        if (what == 0) {
          w.make("Crate")->placeInArea(area, cell->position(), 0, 0);
        } else if (what == 1) {
          w.make("Rug")->placeInArea(area, cell->position(), 0, 0);
        } else if (what <= 4) {
          CCharacter* character = w.make("NPC", "Someone");
          if (character->moveTo(area, cell->position(), below(8))) standing.push_back(character);
        }
      }
    if (standing.empty()) continue;
    // Some of them walk together, so that yielding matters.
    auto* party = new CParty(standing[0]);
    area->addParty(party);
    for (size_t i = 1; i < standing.size(); ++i)
      if (below(2) == 0) party->addMember(standing[i]);
    for (int k = 0; k < 4; ++k) {
      CCharacter* walker = standing[size_t(below(int(standing.size())))];
      walker->location()->setFacing(below(8));
      // Goals now and then without a cell, or beyond the grid.
      CCellPos goal(uint8_t(below(columns + 1)), uint8_t(below(rows + 1)));
      bool strict = below(2) == 0, yield = below(2) == 0;
      CCellList fast, reference;
      bool fastFound = area->findPath(walker, goal, fast, strict, yield);
      std::string fastNodes = nodes(*area);
      bool referenceFound = findPathByLinearScan(*area, walker, goal, reference, strict, yield);
      ASSERT_EQ(fastNodes, nodes(*area)) << "the cells' nodes as the linear scan leaves them; " << round << " " << k;
      ++searches;
      (referenceFound ? found : blocked) += 1;
      ASSERT_EQ(fastFound, referenceFound) << round << " " << k;
      ASSERT_EQ(fast.getCount(), reference.getCount()) << round << " " << k;
      for (int i = 0; i < fast.getCount(); ++i) ASSERT_EQ(fast.at(i), reference.at(i)) << round << " " << k;
    }
  }
  // Both kinds of answer were compared often.
  EXPECT_GT(searches, 1000);
  EXPECT_GT(found, 200);
  EXPECT_GT(blocked, 200);
}

TEST_F(PathTest, ASearchAllocatesNothingOnceTheAreaHasSearched) {
  CCellPos goal;
  CCharacter* walker = build({"S.........", "..........", ".........G"}, 2, goal);
  area->cellAtPos(goal)->setWall(0, w.world->findWall("Stone"), false);
  area->cellAtPos(goal)->setWall(3, w.world->findWall("Stone"), false);
  CCellList path(64);
  EXPECT_FALSE(area->findPath(walker, goal, path, false, false)) << "walled in: every cell is closed";
  CAllocator* previous = CAllocator::current();
  uint32_t used = previous ? previous->getUsedBytes() : 0;
  int blocks;
  {
    CountingAllocator counting;
    EXPECT_FALSE(area->findPath(walker, goal, path, false, false));
    EXPECT_TRUE(area->findPath(walker, CCellPos(5, 1), path, true, true));
    blocks = counting.blocks;
  }
  EXPECT_EQ(blocks, 0);
  if (previous) EXPECT_EQ(previous->getUsedBytes(), used) << "nor grew a block made before";
}
