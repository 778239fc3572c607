// Characters on an area's cells, and A* path finding over them.
//
// The search keeps its nodes in the cells (CPathNode) and resets every cell of the
// area once per search. The estimate from a cell to the goal is
// max(dx, dy) * 100 + min(dx, dy) * 41, plus 1 for every cell but the start that does
// not touch the goal. A step costs 100, plus the turn from the direction the way
// entered the cell (|d| up to 4, 8 - |d| beyond), plus the entered cell's path cost.
// When the goal cannot be reached, the closed cell of lowest estimate (the earliest
// closed among equal ones) ends the path.
//
// The open list hands out the cell of smallest f, among equal f the one that entered
// first; a cell whose cost improves keeps its entry number. Two open lists give that
// order: the heap on (f, entry number) that findPath uses, and the list scanned in
// entry order that findPathByLinearScan keeps as the measure of it. Both run the one
// search below, so they differ in nothing but the time they take.
//
// Sections: ---- characters on cells ----, ---- open lists ----, ---- the search ----,
// ---- paths ----
#include <cstdlib>

#include "world/area.h"
#include "world/area_cell.h"
#include "world/area_path_p.h"
#include "world/character.h"
#include "world/object_template.h"
#include "world/world_object.h"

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

// ---- open lists ----

namespace {

// The cells in the order they entered; the first of smallest f is found by a scan.
class CLinearOpenList {
 public:
  bool isEmpty() const { return mCells.getCount() == 0; }
  bool push(CAreaCell* cell) { return mCells.add(cell) != nullptr; }
  void improved(CAreaCell*) {}
  CAreaCell* best() {
    mBest = 0;
    for (int i = 1; i < mCells.getCount(); ++i)
      if (mCells.at(i)->pathNode().f < mCells.at(mBest)->pathNode().f) mBest = i;
    return mCells.at(mBest);
  }
  // Takes out the cell best() gave.
  void pop() { mCells.removeAt(mBest); }

 private:
  CCellList mCells;
  int mBest = 0;
};

// A binary heap on (f, entry number) in the area's reused list; each cell knows its
// place in it, so an improved cell moves up from there.
class CHeapOpenList {
 public:
  explicit CHeapOpenList(CCellList& cells) : mCells(cells) { mCells.removeAll(); }
  bool isEmpty() const { return mCells.getCount() == 0; }
  bool push(CAreaCell* cell) {
    CPathNode& node = cell->pathNode();
    node.order = mEntries++;
    if (!mCells.add(cell)) return false;
    node.heapIndex = uint32_t(mCells.getCount() - 1);
    siftUp(node.heapIndex);
    return true;
  }
  // Its f went down; its entry number stays.
  void improved(CAreaCell* cell) { siftUp(cell->pathNode().heapIndex); }
  CAreaCell* best() const { return mCells.items()[0]; }
  void pop() {
    CAreaCell** items = mCells.items();
    uint32_t last = uint32_t(mCells.getCount() - 1);
    place(0, items[last]);
    mCells.removeAt(int(last));
    if (last > 0) siftDown(0);
  }

 private:
  static bool before(const CAreaCell* a, const CAreaCell* b) {
    const CPathNode& x = const_cast<CAreaCell*>(a)->pathNode();
    const CPathNode& y = const_cast<CAreaCell*>(b)->pathNode();
    return x.f < y.f || (x.f == y.f && x.order < y.order);
  }
  void place(uint32_t index, CAreaCell* cell) {
    mCells.items()[index] = cell;
    cell->pathNode().heapIndex = index;
  }
  void siftUp(uint32_t index) {
    CAreaCell** items = mCells.items();
    CAreaCell* cell = items[index];
    while (index > 0) {
      uint32_t parent = (index - 1) / 2;
      if (!before(cell, items[parent])) break;
      place(index, items[parent]);
      index = parent;
    }
    place(index, cell);
  }
  void siftDown(uint32_t index) {
    CAreaCell** items = mCells.items();
    uint32_t count = uint32_t(mCells.getCount());
    CAreaCell* cell = items[index];
    for (;;) {
      uint32_t child = 2 * index + 1;
      if (child >= count) break;
      if (child + 1 < count && before(items[child + 1], items[child])) ++child;
      if (!before(items[child], cell)) break;
      place(index, items[child]);
      index = child;
    }
    place(index, cell);
  }

  CCellList& mCells;
  uint32_t mEntries = 0;
};

// ---- the search ----

uint32_t estimate(const CCellPos& from, const CCellPos& to) {
  uint32_t dx = uint32_t(std::abs(from.column() - to.column())), dy = uint32_t(std::abs(from.row() - to.row()));
  return dx > dy ? dx * 100 + dy * 41 : dy * 100 + dx * 41;
}

// From the cell back to the start, goal first; the start itself is left out.
void fillPath(CAreaCell* cell, CCellList& path) {
  for (; cell && cell->pathNode().parent; cell = cell->pathNode().parent) path.add(cell);
}

template <class OpenList>
bool search(CArea& area, OpenList& open, CCharacter* walker, const CCellPos& goal, CCellList& path, bool strict,
            bool yield) {
  path.removeAll();
  const CCharacterLocation* location = walker ? walker->location() : nullptr;
  CAreaCell* goalCell = area.cellAtPos(goal);
  CAreaCell* start = location ? area.cellAtPos(location->cell()) : nullptr;
  if (!goalCell || !start) return false;
  if (start == goalCell) return true;
  area.resetPathNodes();
  CPathNode& first = start->pathNode();
  first.g = 0;
  first.h = estimate(start->position(), goal);
  first.f = first.h;
  first.parent = nullptr;
  first.direction = location->facing();
  if (!open.push(start)) return false;
  first.open = 1;
  // The closed cell of lowest estimate so far, the first closed among equal ones.
  CAreaCell* nearest = nullptr;
  while (!open.isEmpty()) {
    CAreaCell* current = open.best();
    if (current == goalCell) {
      fillPath(current, path);
      return true;
    }
    open.pop();
    CPathNode& node = current->pathNode();
    node.open = 0;
    node.closed = 1;
    if (!nearest || node.h < nearest->pathNode().h) nearest = current;
    for (int32_t direction = 0; direction < 8; direction += 2) {
      CAreaCell* next = area.neighbour(current->position(), direction, strict);
      if (!next || next->pathNode().closed) continue;
      if (!strict && next != goalCell && !next->isPassable()) continue;
      if (CCharacter* standing = next->character()) {
        bool free = yield && standing->yieldsTo(walker);
        if (!free && (strict || next != goalCell)) continue;
      }
      int turn = std::abs(node.direction - direction);
      uint32_t cost = node.g + 100 + uint32_t(turn <= 4 ? turn : 8 - turn) + next->pathNode().pathCost;
      CPathNode& step = next->pathNode();
      bool opened = !step.open;
      if (opened) {
        step.h = estimate(next->position(), goal) + (area.touchesGoal(next, goal) ? 0 : 1);
      } else if (cost >= step.g) {
        continue;
      }
      step.g = cost;
      step.f = step.g + step.h;
      step.parent = current;
      step.direction = direction;
      if (!opened) {
        open.improved(next);
      } else if (open.push(next)) {
        step.open = 1;
      }
    }
  }
  fillPath(nearest, path);
  return false;
}

}  // namespace

bool findPathByLinearScan(CArea& area, CCharacter* walker, const CCellPos& goal, CCellList& path, bool strict,
                          bool yield) {
  CLinearOpenList open;
  return search(area, open, walker, goal, path, strict, yield);
}

// ---- paths ----

void CArea::resetPathNodes() {
  for (int i = 0; mCells && i < mColumns * mRows; ++i)
    if (CAreaCell* cell = mCells[i]) {
      cell->resetPathCost();
      cell->pathNode().open = cell->pathNode().closed = 0;
    }
}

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
  // Room for every cell once, so the heap never grows in the middle of a search.
  uint32_t cells = uint32_t(mColumns) * mRows;
  if (mOpenCells.getCapacity() < cells && !mOpenCells.setCapacity(uint16_t(cells))) {
    path.removeAll();
    return false;
  }
  CHeapOpenList open(mOpenCells);
  return search(*this, open, walker, goal, path, strict, yield);
}

bool CArea::findPathToRect(CCharacter* walker, const CCellRect& goal, CCellList& path, bool strict, bool yield) {
  if (goal.width() == 1 && goal.height() == 1) return findPath(walker, goal.origin(), path, strict, yield);
  CCellList best;
  bool found = false;
  int right = goal.left() + goal.width() - 1, bottom = goal.top() + goal.height() - 1;
  for (int y = goal.top(); y <= bottom; ++y)
    for (int x = goal.left(); x <= right; ++x) {
      if (y != goal.top() && y != bottom && x != goal.left() && x != right) continue;
      // Beyond the grid there is no cell, and no search.
      if (x >= mColumns || y >= mRows) continue;
      if (!findPath(walker, CCellPos(uint8_t(x), uint8_t(y)), path, strict, yield)) continue;
      if (!found || best.getCount() > path.getCount()) best.assign(path);
      found = true;
    }
  path.assign(best);
  return found;
}
