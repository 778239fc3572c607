// Characters on an area's cells, and A* path finding over them.
//
// The search keeps its nodes in the cells (CPathNode) and resets every cell of the
// area once per search. The estimate from a cell to the goal is
// max(dx, dy) * 100 + min(dx, dy) * 41, plus 1 for every cell but the start that does
// not touch the goal. A step costs 100, plus the turn from the direction the way
// entered the cell (|d| up to 4, 8 - |d| beyond), plus the entered cell's path cost.
// The open list keeps insertion order: among equal f the earliest wins. When the goal
// cannot be reached, the closed cell of lowest estimate (earliest closed among equal
// ones) ends the path.
#include <cstdlib>

#include "world/area.h"
#include "world/area_cell.h"
#include "world/character.h"
#include "world/object_template.h"
#include "world/world_object.h"

namespace {

uint32_t estimate(const CCellPos& from, const CCellPos& to) {
  uint32_t dx = uint32_t(std::abs(from.column() - to.column())), dy = uint32_t(std::abs(from.row() - to.row()));
  return dx > dy ? dx * 100 + dy * 41 : dy * 100 + dx * 41;
}

// From the cell back to the start, goal first; the start itself is left out.
void fillPath(CAreaCell* cell, CCellList& path) {
  for (; cell && cell->pathNode().parent; cell = cell->pathNode().parent) path.add(cell);
}

}  // namespace

// ---- characters on cells ----

bool CArea::placeCharacter(CCharacter* character, const CCharacterLocation* location) {
  if (!character) return false;
  loadContents();
  if (!location) location = character->location();
  CAreaCell* cell = location ? cellAtPos(location->cell()) : nullptr;
  if (!cell || cell->character()) return false;
  const CWorldObject* object = cell->object();
  if (object && object->objectTemplate() && !object->objectTemplate()->isPassable()) return false;
  cell->setCharacter(character);
  return true;
}

void CArea::removeCharacter(CCharacter* character) {
  const CCharacterLocation* location = character ? character->location() : nullptr;
  CAreaCell* cell = location ? cellAtPos(location->cell()) : nullptr;
  // Only its own cell: another character may stand where a damaged file put both.
  if (cell && cell->character() == character) cell->setCharacter(nullptr);
}

// ---- paths ----

bool CArea::touchesGoal(const CAreaCell* cell, const CCellPos& goal) const {
  const CAreaCell* target = cellAtPos(goal);
  if (!target || !cell) return false;
  if (cell == target) return true;
  int dx = goal.column() - cell->position().column(), dy = goal.row() - cell->position().row();
  int side;
  if (dx == 0 && dy == -1)
    side = 0;
  else if (dx == 1 && dy == 0)
    side = 1;
  else if (dx == 0 && dy == 1)
    side = 2;
  else if (dx == -1 && dy == 0)
    side = 3;
  else
    return false;
  return !cell->wallBlocks(side) && !target->wallBlocks((side + 2) & 3);
}

CAreaCell* CArea::neighbour(const CCellPos& cell, int32_t direction, bool strict) const {
  int column = cell.column(), row = cell.row(), side;
  switch (direction) {
    case 0:
      if (row == 0) return nullptr;
      --row, side = 0;
      break;
    case 2:
      if (column >= mColumns - 1) return nullptr;
      ++column, side = 1;
      break;
    case 4:
      if (row >= mRows - 1) return nullptr;
      ++row, side = 2;
      break;
    case 6:
      if (column == 0) return nullptr;
      --column, side = 3;
      break;
    default:
      return nullptr;
  }
  CAreaCell* next = cellAt(uint8_t(column), uint8_t(row));
  const CAreaCell* current = cellAtPos(cell);
  if (!next || (current && current->wallBlocks(side)) || next->wallBlocks((side + 2) & 3)) return nullptr;
  if (strict && !next->isPassable()) return nullptr;
  return next;
}

bool CArea::findPath(CCharacter* walker, const CCellPos& goal, CCellList& path, bool strict, bool yield) {
  path.removeAll();
  const CCharacterLocation* location = walker ? walker->location() : nullptr;
  CAreaCell* goalCell = cellAtPos(goal);
  CAreaCell* start = location ? cellAtPos(location->cell()) : nullptr;
  if (!goalCell || !start) return false;
  if (start == goalCell) return true;
  for (int i = 0; mCells && i < mColumns * mRows; ++i)
    if (CAreaCell* cell = mCells[i]) {
      cell->resetPathCost();
      cell->pathNode().open = cell->pathNode().closed = 0;
    }
  CCellList open, closed;
  CPathNode& first = start->pathNode();
  first.g = 0;
  first.h = estimate(start->position(), goal);
  first.f = first.h;
  first.parent = nullptr;
  first.direction = location->facing();
  if (!open.add(start)) return false;
  first.open = 1;
  while (open.getCount() > 0) {
    int best = 0;
    for (int i = 1; i < open.getCount(); ++i)
      if (open.at(i)->pathNode().f < open.at(best)->pathNode().f) best = i;
    CAreaCell* current = open.at(best);
    if (current == goalCell) {
      fillPath(current, path);
      return true;
    }
    open.removeAt(best);
    closed.add(current);
    CPathNode& node = current->pathNode();
    node.open = 0;
    node.closed = 1;
    for (int32_t direction = 0; direction < 8; ++direction) {
      CAreaCell* next = neighbour(current->position(), direction, strict);
      if (!next || next->pathNode().closed) continue;
      if (!strict && next != goalCell && !next->isPassable()) continue;
      if (CCharacter* standing = next->character()) {
        bool free = yield && standing->yieldsTo(walker);
        if (!free && (strict || next != goalCell)) continue;
      }
      int turn = std::abs(node.direction - direction);
      uint32_t cost = node.g + 100 + uint32_t(turn <= 4 ? turn : 8 - turn) + next->pathNode().pathCost;
      CPathNode& step = next->pathNode();
      if (!step.open) {
        if (!open.add(next)) continue;
        step.open = 1;
        step.h = estimate(next->position(), goal) + (touchesGoal(next, goal) ? 0 : 1);
      } else if (cost >= step.g) {
        continue;
      }
      step.g = cost;
      step.f = step.g + step.h;
      step.parent = current;
      step.direction = direction;
    }
  }
  CAreaCell* nearest = nullptr;
  for (int i = 0; i < closed.getCount(); ++i)
    if (!nearest || closed.at(i)->pathNode().h < nearest->pathNode().h) nearest = closed.at(i);
  fillPath(nearest, path);
  return false;
}
