// Paths over an area's cells, on maps drawn as text: '.' a cell, 'x' no cell, 'S' the
// walker, 'G' the goal, 'o' an impassable crate, 'c' a character that does not yield;
// 'O' and 'C' are those on the goal.
// A path is written as the steps from the walker, N E S W.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character_world.h"
#include "world/area_cell.h"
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
