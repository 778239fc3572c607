// Characters on an area's cells, and A* path finding over them.
//
// The rules: the estimate from a cell to the goal is max(dx, dy) * 100 +
// min(dx, dy) * 41, plus 1 for every cell but the start that does not touch the
// goal. A step goes to one of the four orthogonal neighbours that no blocking wall
// (on either side) closes off; it costs 100, plus the turn from the direction the
// way entered the cell (|d| up to 4, 8 - |d| beyond), plus the entered cell's path
// cost. Outside strict mode an impassable cell, or one a character holds, is entered
// only as the goal; in strict mode never. A character who yields to the walker is
// walked through when yielding is asked for. The open list hands out the cell of
// smallest f, among equal f the one that entered first; a cell whose cost improves
// keeps its turn. When the goal cannot be reached, the closed cell of lowest
// estimate (the earliest closed among equal ones) ends the path.
//
// Two searches follow these rules. findPathByLinearScan keeps its nodes in the cells
// and scans its open list, a list in entry order, for the smallest f: the rules as
// they read, and the measure of the other. CArea::findPath gives exactly its answers
// and leaves the same values in the cells' nodes, but works on a compact copy: what
// the search reads of a cell (walls, passability, a character, the path cost) is
// gathered into arrays by position when the search first meets it, the search runs
// on those with its open list as a binary heap on (f, entry number), and the nodes of
// the cells it reached are written back at the end. Reading the cells themselves,
// scattered over the heap, is what a large search would otherwise spend most of its
// time waiting for. The arrays are kept and reused by every search; a search stamp
// per position tells which entries are this search's, so that no search passes over
// every cell. The area keeps the cells the last search reached, whose marks the next
// one clears in place of resetting every node.
//
// Sections: ---- characters on cells ----, ---- shared rules ----, ---- the linear
// scan ----, ---- the fast search ----, ---- paths ----
#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "world/area.h"
#include "world/area_cell.h"
#include "world/area_path_p.h"
#include "world/character.h"
#include "world/object_template.h"
#include "world/wall_sprite.h"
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

// ---- shared rules ----

namespace {

// CAreaCell::wallBlocks, where the searches can have it inline.
inline bool blocks(const CAreaCell* cell, int side) {
  const CWallSprite* wall = cell->wall(side);
  return wall && wall->state() != wtDoorway;
}

// The position one step away in direction 0, 2, 4 or 6, and the side of `cell` the
// step leaves by (the other cell is entered by the opposite side); false beyond the
// grid and for any other direction.
inline bool stepFrom(uint8_t columns, uint8_t rows, int cellColumn, int cellRow, int32_t direction, int& column,
                     int& row, int& side) {
  column = cellColumn, row = cellRow;
  switch (direction) {
    case 0:
      if (row == 0) return false;
      --row, side = 0;
      return true;
    case 2:
      if (column >= columns - 1) return false;
      ++column, side = 1;
      return true;
    case 4:
      if (row >= rows - 1) return false;
      ++row, side = 2;
      return true;
    case 6:
      if (column == 0) return false;
      --column, side = 3;
      return true;
    default:
      return false;
  }
}

inline uint32_t estimate(int column, int row, const CCellPos& to) {
  uint32_t dx = uint32_t(std::abs(column - to.column())), dy = uint32_t(std::abs(row - to.row()));
  return dx > dy ? dx * 100 + dy * 41 : dy * 100 + dx * 41;
}

inline uint32_t turnCost(int32_t from, int32_t to) {
  int turn = std::abs(from - to);
  return uint32_t(turn <= 4 ? turn : 8 - turn);
}

// The cells a linear scan left open or closed, for the next search to clear.
void noteReached(CArea& area, const CCellList& open, const CCellList& closed) {
  uint32_t count = uint32_t(open.getCount() + closed.getCount()), at = 0;
  uint16_t* reached = area.reachedCells(count);
  if (!reached) return;
  for (const CCellList* list : {&open, &closed})
    for (int i = 0; i < list->getCount(); ++i) {
      const CCellPos& cell = list->at(i)->position();
      reached[at++] = uint16_t(cell.column() << 8 | cell.row());
    }
  area.setReachedCount(count);
}

// From the cell back to the start, goal first; the start itself is left out.
void fillPath(CAreaCell* cell, CCellList& path) {
  for (; cell && cell->pathNode().parent; cell = cell->pathNode().parent) path.add(cell);
}

}  // namespace

// ---- the linear scan ----

bool findPathByLinearScan(CArea& area, CCharacter* walker, const CCellPos& goal, CCellList& path, bool strict,
                          bool yield) {
  path.removeAll();
  const CCharacterLocation* location = walker ? walker->location() : nullptr;
  CAreaCell* goalCell = area.cellAtPos(goal);
  CAreaCell* start = location ? area.cellAtPos(location->cell()) : nullptr;
  if (!goalCell || !start) return false;
  if (start == goalCell) return true;
  area.resetPathNodes();
  CCellList open, closed;
  CPathNode& first = start->pathNode();
  first.g = 0;
  first.h = estimate(start->position().column(), start->position().row(), goal);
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
      noteReached(area, open, closed);
      fillPath(current, path);
      return true;
    }
    open.removeAt(best);
    closed.add(current);
    CPathNode& node = current->pathNode();
    node.open = 0;
    node.closed = 1;
    for (int32_t direction = 0; direction < 8; ++direction) {
      CAreaCell* next = area.neighbour(current->position(), direction, strict);
      if (!next || next->pathNode().closed) continue;
      if (!strict && next != goalCell && !next->isPassable()) continue;
      if (CCharacter* standing = next->character()) {
        bool free = yield && standing->yieldsTo(walker);
        if (!free && (strict || next != goalCell)) continue;
      }
      uint32_t cost = node.g + 100 + turnCost(node.direction, direction) + next->pathNode().pathCost;
      CPathNode& step = next->pathNode();
      if (!step.open) {
        if (!open.add(next)) continue;
        step.open = 1;
        step.h = estimate(next->position().column(), next->position().row(), goal) +
                 (area.touchesGoal(next, goal) ? 0 : 1);
      } else if (cost >= step.g) {
        continue;
      }
      step.g = cost;
      step.f = step.g + step.h;
      step.parent = current;
      step.direction = direction;
    }
  }
  noteReached(area, open, closed);
  CAreaCell* nearest = nullptr;
  for (int i = 0; i < closed.getCount(); ++i)
    if (!nearest || closed.at(i)->pathNode().h < nearest->pathNode().h) nearest = closed.at(i);
  fillPath(nearest, path);
  return false;
}

// ---- the fast search ----

namespace {

// The working arrays, by position (column * rows + row), and the heap. A heap entry
// is one 64-bit word: f, the entry number and the position, from the top bits down,
// so that comparing two words compares (f, entry number). An area has at most
// 255 x 255 positions and a cell enters once, so entry number and position take 16
// bits each. A cell whose f goes down is pushed again under its first entry number;
// the entry it had stays behind and is dropped when it comes to the top (its cell is
// closed, or its f is no longer the cell's). A cost only improves when it falls, so
// an open cell has exactly one entry with its f, and the order is that of a heap
// whose keys change in place.
class CPathSearch {
 public:
  ~CPathSearch() { release(); }

  bool run(CArea& area, CCharacter* walker, const CCellPos& goal, CCellList& path, bool strict, bool yield);

 private:
  // What a search reads of a cell, gathered once.
  enum : uint8_t { kCell = 1, kBlocks = 2 /* << side */, kPassable = 32, kCharacter = 64 };
  enum : uint8_t { kNew = 0, kOpen = 1, kClosed = 2 };
  static constexpr uint32_t kNone = 0xFFFFFFFF;

  using Entry = uint64_t;
  static uint32_t positionOf(Entry entry) { return uint32_t(entry & 0xFFFF); }
  static uint32_t fOf(Entry entry) { return uint32_t(entry >> 32); }

  bool reserve(uint32_t positions);
  void release();
  bool push(uint32_t position);
  void pop();
  bool isStale(Entry entry) const {
    uint32_t position = positionOf(entry);
    return mState[position] == kClosed || mG[position] + mH[position] != fOf(entry);
  }
  CAreaCell* cellOf(const CArea& area, uint32_t position) const {
    return area.cellAt(uint8_t(position / mRows), uint8_t(position % mRows));
  }
  // This search's entry for the position, made from its cell on first use.
  // Positions are gathered a run of kRun at a time, in the cells' order, which the
  // memory follows far better than the search's order.
  static constexpr uint32_t kRunShift = 6;
  bool isGathered(uint32_t position) const { return mStamp[position >> kRunShift] == mSearch; }
  void gather(const CArea& area, uint32_t position) {
    if (!isGathered(position)) gatherRun(area, position >> kRunShift);
  }
  void gatherRun(const CArea& area, uint32_t run);
  // The nodes of every cell the search reached, as the linear scan leaves them, and
  // the area told which they were.
  void writeBack(CArea& area);

  uint32_t mRows = 0;
  uint32_t mSize = 0;
  uint8_t* mInfo = nullptr;
  uint8_t* mState = nullptr;
  uint8_t* mDirection = nullptr;
  uint16_t* mCost = nullptr;
  uint32_t* mG = nullptr;
  uint32_t* mH = nullptr;
  uint32_t* mOrder = nullptr;
  uint32_t* mParent = nullptr;
  uint32_t mPositions = 0;       // of the area searched
  uint32_t* mStamp = nullptr;    // per run of positions: the search that gathered it
  uint32_t* mEntered = nullptr;  // positions in entry order
  uint32_t mSearch = 0;
  Entry* mHeap = nullptr;
  uint32_t mHeapCount = 0;
  uint32_t mHeapCapacity = 0;
  uint32_t mEntriesMade = 0;
};

void CPathSearch::release() {
  delete[] mInfo;
  delete[] mState;
  delete[] mDirection;
  delete[] mCost;
  delete[] mG;
  delete[] mH;
  delete[] mOrder;
  delete[] mParent;
  delete[] mStamp;
  delete[] mEntered;
  mStamp = mEntered = nullptr;
  mInfo = mState = mDirection = nullptr;
  mCost = nullptr;
  mG = mH = mOrder = mParent = nullptr;
  mSize = 0;
}

bool CPathSearch::reserve(uint32_t positions) {
  if (positions <= mSize) return true;
  release();
  mInfo = new uint8_t[positions];
  mState = new uint8_t[positions];
  mDirection = new uint8_t[positions];
  mCost = new uint16_t[positions];
  mG = new uint32_t[positions];
  mH = new uint32_t[positions];
  mOrder = new uint32_t[positions];
  mParent = new uint32_t[positions];
  mStamp = new uint32_t[(positions >> kRunShift) + 1]();
  mEntered = new uint32_t[positions];
  mSearch = 0;
  if (!mInfo || !mState || !mDirection || !mCost || !mG || !mH || !mOrder || !mParent || !mStamp || !mEntered) {
    release();
    return false;
  }
  mSize = positions;
  return true;
}

bool CPathSearch::push(uint32_t position) {
  if (mHeapCount == mHeapCapacity) {
    uint32_t capacity = mHeapCapacity ? mHeapCapacity * 2 : 256;
    auto* heap = new Entry[capacity];
    if (!heap) return false;
    for (uint32_t i = 0; i < mHeapCount; ++i) heap[i] = mHeap[i];
    delete[] mHeap;
    mHeap = heap;
    mHeapCapacity = capacity;
  }
  Entry entry = Entry(mG[position] + mH[position]) << 32 | Entry(mOrder[position]) << 16 | position;
  uint32_t index = mHeapCount++;
  while (index > 0) {
    uint32_t parent = (index - 1) / 2;
    if (entry >= mHeap[parent]) break;
    mHeap[index] = mHeap[parent];
    index = parent;
  }
  mHeap[index] = entry;
  return true;
}

void CPathSearch::pop() {
  Entry entry = mHeap[--mHeapCount];
  if (mHeapCount == 0) return;
  uint32_t index = 0;
  for (;;) {
    uint32_t child = 2 * index + 1;
    if (child >= mHeapCount) break;
    // The smaller child, without a branch to mispredict.
    if (child + 1 < mHeapCount) child += mHeap[child + 1] < mHeap[child] ? 1 : 0;
    if (mHeap[child] >= entry) break;
    mHeap[index] = mHeap[child];
    index = child;
  }
  mHeap[index] = entry;
}

void CPathSearch::gatherRun(const CArea& area, uint32_t run) {
  mStamp[run] = mSearch;
  const uint32_t first = run << kRunShift, end = std::min(first + (1u << kRunShift), mPositions);
  for (uint32_t position = first; position < end; ++position) {
    mState[position] = kNew;
    CAreaCell* cell = cellOf(area, position);
    if (!cell) {
      mInfo[position] = 0;
      continue;
    }
    // Reset as every search resets it, and noted.
    cell->resetPathCost();
    CPathNode& node = cell->pathNode();
    node.open = node.closed = 0;
    mCost[position] = node.pathCost;
    uint8_t info = kCell;
    for (int side = 0; side < 4; ++side)
      if (blocks(cell, side)) info |= uint8_t(kBlocks << side);
    if (cell->isPassable()) info |= kPassable;
    if (cell->character()) info |= kCharacter;
    mInfo[position] = info;
  }
}

void CPathSearch::writeBack(CArea& area) {
  const uint32_t positions = uint32_t(area.columns()) * mRows;
  const uint32_t before = area.reachedCount();
  // Without memory for the list only this search's nodes are written.
  uint16_t* reached = area.reachedCells(positions);
  // The cells an earlier search marked and this one did not meet lose their marks,
  // as resetting every node would take them.
  for (uint32_t i = 0; reached && i < before; ++i) {
    uint32_t column = reached[i] >> 8, row = reached[i] & 0xFF;
    if (column >= area.columns() || row >= mRows || isGathered(column * mRows + row)) continue;
    if (CAreaCell* cell = area.cellAt(uint8_t(column), uint8_t(row))) cell->pathNode().open = cell->pathNode().closed = 0;
  }
  auto write = [&](uint32_t i, uint32_t at) {
    CPathNode& node = cellOf(area, i)->pathNode();
    node.open = mState[i] == kOpen ? 1 : 0;
    node.closed = mState[i] == kClosed ? 1 : 0;
    node.g = mG[i];
    node.h = mH[i];
    node.f = mG[i] + mH[i];
    node.parent = mParent[i] == kNone ? nullptr : cellOf(area, mParent[i]);
    node.direction = mDirection[i];
    if (reached) reached[at] = uint16_t((i / mRows) << 8 | (i % mRows));
  };
  // A search that met much of the area writes in the cells' order, which the memory
  // follows better than the order of entry.
  uint32_t at = 0;
  if (mEntriesMade > positions / 4) {
    for (uint32_t i = 0; i < positions; ++i)
      if (isGathered(i) && mState[i] != kNew) write(i, at++);
  } else {
    for (; at < mEntriesMade; ++at) write(mEntered[at], at);
  }
  if (reached) area.setReachedCount(at);
}

bool CPathSearch::run(CArea& area, CCharacter* walker, const CCellPos& goal, CCellList& path, bool strict,
                      bool yield) {
  path.removeAll();
  const CCharacterLocation* location = walker ? walker->location() : nullptr;
  CAreaCell* goalCell = area.cellAtPos(goal);
  CAreaCell* start = location ? area.cellAtPos(location->cell()) : nullptr;
  if (!goalCell || !start) return false;
  if (start == goalCell) return true;
  const uint8_t columns = area.columns(), rows = area.rows();
  const uint32_t positions = uint32_t(columns) * rows;
  if (!reserve(positions)) return false;
  mRows = rows;
  mPositions = positions;
  mHeapCount = 0;
  mEntriesMade = 0;

  if (++mSearch == 0) {
    for (uint32_t i = 0; i <= mSize >> kRunShift; ++i) mStamp[i] = 0;
    mSearch = 1;
  }

  const uint32_t goalAt = uint32_t(goal.column()) * rows + goal.row();
  const uint32_t startAt = uint32_t(location->cell().column()) * rows + location->cell().row();
  gather(area, goalAt);
  gather(area, startAt);
  mG[startAt] = 0;
  mH[startAt] = estimate(location->cell().column(), location->cell().row(), goal);
  mParent[startAt] = kNone;
  mDirection[startAt] = uint8_t(location->facing());
  mEntered[mEntriesMade] = startAt;
  mOrder[startAt] = mEntriesMade++;
  if (!push(startAt)) return false;
  mState[startAt] = kOpen;
  uint32_t nearest = kNone;
  bool found = false, failed = false;
  while (!failed) {
    while (mHeapCount > 0 && isStale(mHeap[0])) pop();
    if (mHeapCount == 0) break;
    const uint32_t current = positionOf(mHeap[0]);
    if (current == goalAt) {
      found = true;
      break;
    }
    pop();
    mState[current] = kClosed;
    if (nearest == kNone || mH[current] < mH[nearest]) nearest = current;
    const int column = int(current / rows), row = int(current % rows);
    for (int32_t direction = 0; direction < 8 && !failed; direction += 2) {
      int nextColumn, nextRow, side;
      if (!stepFrom(columns, rows, column, row, direction, nextColumn, nextRow, side)) continue;
      const uint32_t next = uint32_t(nextColumn) * rows + uint32_t(nextRow);
      gather(area, next);
      const uint8_t info = mInfo[next];
      if (!(info & kCell) || mState[next] == kClosed) continue;
      if ((mInfo[current] & (kBlocks << side)) || (info & (kBlocks << ((side + 2) & 3)))) continue;
      if (!(info & kPassable) && (strict || next != goalAt)) continue;
      if (info & kCharacter) {
        CCharacter* standing = area.cellAt(uint8_t(nextColumn), uint8_t(nextRow))->character();
        bool free = yield && standing->yieldsTo(walker);
        if (!free && (strict || next != goalAt)) continue;
      }
      uint32_t cost = mG[current] + 100 + turnCost(mDirection[current], direction) + mCost[next];
      if (mState[next] == kNew) {
        // The estimate, less 1 where the cell touches the goal (CArea::touchesGoal).
        int dx = goal.column() - nextColumn, dy = goal.row() - nextRow, toward = -1;
        if (dx == 0 && dy == -1) toward = 0;
        if (dx == 1 && dy == 0) toward = 1;
        if (dx == 0 && dy == 1) toward = 2;
        if (dx == -1 && dy == 0) toward = 3;
        bool touches = next == goalAt || (toward >= 0 && !(info & (kBlocks << toward)) &&
                                          !(mInfo[goalAt] & (kBlocks << ((toward + 2) & 3))));
        mH[next] = estimate(nextColumn, nextRow, goal) + (touches ? 0 : 1);
        mEntered[mEntriesMade] = next;
        mOrder[next] = mEntriesMade++;
        mState[next] = kOpen;
      } else if (cost >= mG[next]) {
        continue;
      }
      mG[next] = cost;
      mParent[next] = current;
      mDirection[next] = uint8_t(direction);
      failed = !push(next);
    }
  }
  writeBack(area);
  if (failed) return false;
  if (found) {
    fillPath(goalCell, path);
    return true;
  }
  fillPath(nearest == kNone ? nullptr : cellOf(area, nearest), path);
  return false;
}

CPathSearch& workspace() {
  static CPathSearch search;
  return search;
}

}  // namespace

// ---- paths ----

void CArea::resetPathNodes() {
  for (int i = 0; mCells && i < mColumns * mRows; ++i)
    if (CAreaCell* cell = mCells[i]) {
      cell->resetPathCost();
      cell->pathNode().open = cell->pathNode().closed = 0;
    }
}

uint16_t* CArea::reachedCells(uint32_t count) {
  // Room for every position at once, so that later searches allocate nothing.
  uint32_t positions = uint32_t(mColumns) * mRows;
  if (count > positions) positions = count;
  if (positions > mReachedCapacity) {
    // The cells noted so far are kept: their marks are still to be cleared.
    auto* grown = new uint16_t[positions];
    if (!grown) return nullptr;
    for (uint32_t i = 0; i < mReachedCount; ++i) grown[i] = mReached[i];
    delete[] mReached;
    mReached = grown;
    mReachedCapacity = positions;
  }
  return mReached;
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
  return !blocks(cell, side) && !blocks(target, (side + 2) & 3);
}

CAreaCell* CArea::neighbour(const CCellPos& cell, int32_t direction, bool strict) const {
  int column, row, side;
  if (!stepFrom(mColumns, mRows, cell.column(), cell.row(), direction, column, row, side)) return nullptr;
  CAreaCell* next = cellAt(uint8_t(column), uint8_t(row));
  const CAreaCell* current = cellAtPos(cell);
  if (!next || (current && blocks(current, side)) || blocks(next, (side + 2) & 3)) return nullptr;
  if (strict && !next->isPassable()) return nullptr;
  return next;
}

bool CArea::findPath(CCharacter* walker, const CCellPos& goal, CCellList& path, bool strict, bool yield) {
  return workspace().run(*this, walker, goal, path, strict, yield);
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
