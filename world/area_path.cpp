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
// gathered into a small node per position when the search first meets it, the
// search runs on those with its open list as a bucket queue on (f, entry number),
// and the nodes of the cells it met are written back at the end. Reading the cells
// themselves, scattered over the heap, is what a large search would otherwise spend
// most of its time waiting for. The nodes are kept and reused by every search; a
// search stamp per run of positions tells which are this search's, so that no
// search passes over every cell. The area keeps the cells the last search reached, whose marks the next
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
#include "world/carpet_template.h"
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

// The estimate for a cell dx columns and dy rows from the goal.
inline uint32_t estimateApart(uint32_t dx, uint32_t dy) { return dx > dy ? dx * 100 + dy * 41 : dy * 100 + dx * 41; }

inline uint32_t estimate(int column, int row, const CCellPos& to) {
  return estimateApart(uint32_t(std::abs(column - to.column())), uint32_t(std::abs(row - to.row())));
}

inline uint32_t turnCost(int32_t from, int32_t to) {
  int turn = std::abs(from - to);
  return uint32_t(turn <= 4 ? turn : 8 - turn);
}

// Asks for every cache line of the bytes, to be read (0) or written (1) soon.
template <int kWrite>
inline void prefetch(const void* bytes, size_t size) {
  const char* at = static_cast<const char*>(bytes);
  for (size_t i = 0; i < size; i += 64) __builtin_prefetch(at + i, kWrite);
  __builtin_prefetch(at + size - 1, kWrite);
}

// What the fast search gathers of a cell lies before its path node.
inline void prefetchGathered(const CAreaCell* cell) {
  const char* start = reinterpret_cast<const char*>(cell);
  prefetch<0>(start, size_t(reinterpret_cast<const char*>(&cell->pathNode()) - start));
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

// The working nodes, by position (column * rows + row), and the open list as a
// bucket queue: one list per f, each in entry order, so that the head of the lowest
// bucket is the cell of smallest (f, entry number). A cell whose f goes down moves to
// its new bucket under its first entry number, so the order is that of a queue whose
// keys change in place. A new cell enters last of all and is appended; only a moved
// one is walked into place from the tail.
//
// The buckets are a ring over f. A step costs 100 to 359 (the turn at most 4, the
// path cost a carpet's resistance, at most 255) and moves the estimate by at most
// 100, and by 1 more for the goal's neighbours; so a cell's f is at least its
// parent's less 1, at most its parent's plus 460, and the open f lie within 462 of
// each other. The ring's lowest f only falls when a cell enters below it.
//
// An area has at most 255 x 255 positions and a cell enters once, so entry numbers
// and positions take 16 bits each, and an estimate (at most 254 * 141 + 1) too. A
// node's parent is the neighbour its direction came from, so only the start's
// needs saying. The grid's edge counts as a blocking wall on the cells along it.
class CPathSearch {
 public:
  ~CPathSearch() { release(); }

  bool run(CArea& area, CCharacter* walker, const CCellPos& goal, CCellList& path, bool strict, bool yield);

 private:
  // What a search reads of a cell, gathered once.
  enum : uint8_t { kCell = 1, kBlocks = 2 /* << side */, kPassable = 32, kCharacter = 64 };
  enum : uint8_t { kNew = 0, kOpen = 1, kClosed = 2 };
  static constexpr uint16_t kNone = 0xFFFF;
  static constexpr uint32_t kBuckets = 1024;
  static_assert(CAreaCell::kBasePathCost <= 255, "the ring holds steps of at most 255 path cost");
  static_assert(100 + 4 + 255 + 101 + 2 < kBuckets, "the open f fit the ring");

  // One position's gathered cell and its search node, in 16 bytes.
  struct Node {
    uint32_t g;
    uint16_t h;         // with the +1 rule, from the gathering; the start's is set plain
    uint16_t order;     // entry number
    uint16_t previous;  // neighbours in the bucket, in entry order
    uint16_t next;
    uint8_t cost;
    uint8_t info;
    uint8_t state;
    uint8_t direction;
  };
  static_assert(sizeof(Node) == 16, "a node packs into 16 bytes");

  bool reserve(uint32_t positions);
  void release();

  // The open list.
  void enter(uint32_t position, bool isNew);
  void leave(uint32_t position);
  uint32_t lowest();

  // Only the start enters in an odd direction.
  uint32_t parentOf(uint32_t position) const {
    return position == mStartAt ? kNone : uint32_t(int32_t(position) + mParentStep[mNodes[position].direction & 7]);
  }

  // This search's node for the position, made from its cell on first use.
  // Positions are gathered a run of 1 << kRunShift at a time, in the cells' order,
  // which the memory follows far better than the search's order.
  static constexpr uint32_t kRunShift = 6;
  static constexpr uint32_t kAhead = 16;
  bool isGathered(uint32_t position) const { return mStamp[position >> kRunShift] == mSearch; }
  void gather(const CArea& area, uint32_t position) {
    if (!isGathered(position)) gatherRun(area, position >> kRunShift);
  }
  void gatherRun(const CArea& area, uint32_t run);
  // The nodes of every cell the search gathered, as the linear scan leaves them, and
  // the area told which it reached.
  void writeBack(CArea& area);

  uint32_t mRows = 0;
  uint32_t mColumns = 0;
  uint32_t mSize = 0;
  uint32_t mStartAt = 0;
  int32_t mParentStep[8] = {};  // by direction: from a position to its parent
  uint32_t mGoalAt = 0;
  int mGoalColumn = 0, mGoalRow = 0;
  uint8_t mGoalBlocks = 0;     // the goal cell's kBlocks bits
  uint32_t mPositions = 0;     // of the area searched
  Node* mNodes = nullptr;
  uint32_t* mStamp = nullptr;  // per run of positions: the search that gathered it
  uint32_t mSearch = 0;
  uint32_t mRunsGathered = 0;
  uint32_t mEntriesMade = 0;
  uint16_t* mHead = nullptr;   // per bucket
  uint16_t* mTail = nullptr;
  uint32_t mLowestF = 0;       // no open cell has a smaller f
  uint32_t mOpenCount = 0;
};

void CPathSearch::release() {
  delete[] mNodes;
  delete[] mStamp;
  delete[] mHead;
  delete[] mTail;
  mNodes = nullptr;
  mStamp = nullptr;
  mHead = mTail = nullptr;
  mSize = 0;
}

bool CPathSearch::reserve(uint32_t positions) {
  if (positions <= mSize) return true;
  release();
  const uint32_t runs = (positions >> kRunShift) + 1;
  mNodes = new Node[positions];
  mStamp = new uint32_t[runs]();
  mHead = new uint16_t[kBuckets];
  mTail = new uint16_t[kBuckets];
  mSearch = 0;
  if (!mNodes || !mStamp || !mHead || !mTail) {
    release();
    return false;
  }
  mSize = positions;
  return true;
}

void CPathSearch::enter(uint32_t position, bool isNew) {
  Node& node = mNodes[position];
  const uint32_t f = node.g + node.h, bucket = f & (kBuckets - 1);
  if (mOpenCount++ == 0 || f < mLowestF) mLowestF = f;
  uint16_t after = mTail[bucket];
  // A new cell is the last entered of all; a moved one is walked into place.
  if (!isNew)
    while (after != kNone && mNodes[after].order > node.order) after = mNodes[after].previous;
  uint16_t before = after == kNone ? mHead[bucket] : mNodes[after].next;
  node.previous = after;
  node.next = before;
  (after == kNone ? mHead[bucket] : mNodes[after].next) = uint16_t(position);
  (before == kNone ? mTail[bucket] : mNodes[before].previous) = uint16_t(position);
}

void CPathSearch::leave(uint32_t position) {
  const Node& node = mNodes[position];
  const uint32_t bucket = (node.g + node.h) & (kBuckets - 1);
  (node.previous == kNone ? mHead[bucket] : mNodes[node.previous].next) = node.next;
  (node.next == kNone ? mTail[bucket] : mNodes[node.next].previous) = node.previous;
  --mOpenCount;
}

uint32_t CPathSearch::lowest() {
  if (mOpenCount == 0) return kNone;
  while (mHead[mLowestF & (kBuckets - 1)] == kNone) ++mLowestF;
  return mHead[mLowestF & (kBuckets - 1)];
}

void CPathSearch::gatherRun(const CArea& area, uint32_t run) {
  mStamp[run] = mSearch;
  ++mRunsGathered;
  CAreaCell* const* cells = area.cells();
  const uint32_t first = run << kRunShift, end = std::min(first + (1u << kRunShift), mPositions);
  uint32_t column = first / mRows, row = first % mRows;
  // The cells lie apart on the heap: each is asked for kAhead cells before it is read.
  for (uint32_t position = first; position < first + kAhead && position < end; ++position)
    if (cells[position]) prefetchGathered(cells[position]);
  for (uint32_t position = first; position < end; ++position) {
    Node& node = mNodes[position];
    node.state = kNew;
    const int dx = mGoalColumn - int(column), dy = mGoalRow - int(row);
    uint8_t edge = 0;
    if (row == 0) edge |= kBlocks << 0;
    if (column == mColumns - 1) edge |= kBlocks << 1;
    if (row == mRows - 1) edge |= kBlocks << 2;
    if (column == 0) edge |= kBlocks << 3;
    if (++row == mRows) row = 0, ++column;
    if (position + kAhead < end && cells[position + kAhead]) prefetchGathered(cells[position + kAhead]);
    const CAreaCell* cell = cells[position];
    if (!cell) {
      node.info = 0;
      continue;
    }
    // The cost a reset gives the cell; it is written back with the node.
    const CCarpetTemplate* carpet = cell->carpet();
    node.cost = carpet ? carpet->resistance() : uint8_t(CAreaCell::kBasePathCost);
    uint8_t info = kCell;
    for (int side = 0; side < 4; ++side)
      if (blocks(cell, side)) info |= uint8_t(kBlocks << side);
    // The estimate, less 1 where the cell touches the goal (CArea::touchesGoal).
    int toward = -1;
    if (dx == 0 && dy == -1) toward = 0;
    if (dx == 1 && dy == 0) toward = 1;
    if (dx == 0 && dy == 1) toward = 2;
    if (dx == -1 && dy == 0) toward = 3;
    const bool touches = position == mGoalAt || (toward >= 0 && !(info & (kBlocks << toward)) &&
                                                 !(mGoalBlocks & (kBlocks << ((toward + 2) & 3))));
    node.h = uint16_t(estimateApart(uint32_t(std::abs(dx)), uint32_t(std::abs(dy))) + (touches ? 0 : 1));
    if ((!carpet && !cell->object()) || cell->isPassable()) info |= kPassable;
    if (cell->character()) info |= kCharacter;
    node.info = uint8_t(info | edge);
  }
}

void CPathSearch::writeBack(CArea& area) {
  CAreaCell* const* cells = area.cells();
  const uint32_t before = area.reachedCount();
  // Without memory for the list only this search's nodes are written.
  uint16_t* reached = area.reachedCells(mPositions);
  // The cells an earlier search marked and this one did not meet lose their marks,
  // as resetting every node would take them; a search that met every run met them all.
  const bool metAll = mRunsGathered == (mPositions + (1u << kRunShift) - 1) >> kRunShift;
  for (uint32_t i = 0; reached && !metAll && i < before; ++i) {
    uint32_t column = reached[i] >> 8, row = reached[i] & 0xFF;
    if (column >= area.columns() || row >= mRows || isGathered(column * mRows + row)) continue;
    if (CAreaCell* cell = cells[column * mRows + row]) cell->pathNode().open = cell->pathNode().closed = 0;
  }
  // In the cells' order, each asked for kAhead cells before it is written.
  uint32_t at = 0;
  for (uint32_t first = 0; first < mPositions; first += 1u << kRunShift) {
    if (!isGathered(first)) continue;
    const uint32_t end = std::min(first + (1u << kRunShift), mPositions);
    uint32_t column = first / mRows, row = first % mRows;
    for (uint32_t position = first; position < end; ++position) {
      const Node& from = mNodes[position];
      const uint32_t here = column << 8 | row;
      if (++row == mRows) row = 0, ++column;
      const uint32_t later = position + kAhead;
      if (later < mPositions && isGathered(later) && cells[later])
        prefetch<1>(&cells[later]->pathNode(), sizeof(CPathNode));
      if (!(from.info & kCell)) continue;
      CPathNode& node = cells[position]->pathNode();
      if (from.state == kNew) {
        node.pathCost = from.cost;
        node.open = node.closed = 0;
        continue;
      }
      // Whole, so that the node is stored in a few wide writes.
      CPathNode written;
      written.open = from.state == kOpen ? 1 : 0;
      written.closed = from.state == kClosed ? 1 : 0;
      written.pathCost = from.cost;
      written.g = from.g;
      written.h = from.h;
      written.f = from.g + from.h;
      const uint32_t parent = parentOf(position);
      written.parent = parent == kNone ? nullptr : cells[parent];
      written.direction = from.direction;
      node = written;
      if (reached) reached[at++] = uint16_t(here);
    }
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
  mColumns = columns;
  mParentStep[0] = 1;
  mParentStep[2] = -int32_t(rows);
  mParentStep[4] = -1;
  mParentStep[6] = int32_t(rows);
  mPositions = positions;
  mEntriesMade = 0;
  mRunsGathered = 0;
  // A search that found its goal leaves cells open.
  mOpenCount = 0;
  std::fill(mHead, mHead + kBuckets, kNone);
  std::fill(mTail, mTail + kBuckets, kNone);

  if (++mSearch == 0) {
    for (uint32_t i = 0; i <= mSize >> kRunShift; ++i) mStamp[i] = 0;
    mSearch = 1;
  }

  const uint32_t goalAt = uint32_t(goal.column()) * rows + goal.row();
  const uint32_t startAt = uint32_t(location->cell().column()) * rows + location->cell().row();
  mGoalAt = goalAt;
  mStartAt = startAt;
  mGoalColumn = goal.column();
  mGoalRow = goal.row();
  mGoalBlocks = 0;
  for (int side = 0; side < 4; ++side)
    if (blocks(goalCell, side)) mGoalBlocks |= uint8_t(kBlocks << side);
  gather(area, goalAt);
  gather(area, startAt);
  Node& first = mNodes[startAt];
  first.g = 0;
  first.h = uint16_t(estimate(location->cell().column(), location->cell().row(), goal));
  first.direction = uint8_t(location->facing());
  first.order = uint16_t(mEntriesMade++);
  first.state = kOpen;
  enter(startAt, true);
  uint32_t nearest = kNone;
  bool found = false;
  for (;;) {
    const uint32_t current = lowest();
    if (current == kNone) break;
    if (current == goalAt) {
      found = true;
      break;
    }
    leave(current);
    Node& node = mNodes[current];
    node.state = kClosed;
    if (nearest == kNone || node.h < mNodes[nearest].h) nearest = current;
    // One step in `direction`, leaving by `side`, to the position `next`; the grid's
    // edge is a wall, so every step asked for lies on the grid.
    auto step = [&](uint32_t next, int32_t direction, int side) {
      gather(area, next);
      Node& to = mNodes[next];
      const uint8_t info = to.info;
      if (!(info & kCell) || to.state == kClosed) return;
      if (info & (kBlocks << ((side + 2) & 3))) return;
      if (!(info & kPassable) && (strict || next != goalAt)) return;
      if (info & kCharacter) {
        CCharacter* standing = area.cells()[next]->character();
        bool free = yield && standing->yieldsTo(walker);
        if (!free && (strict || next != goalAt)) return;
      }
      uint32_t cost = node.g + 100 + turnCost(node.direction, direction) + to.cost;
      const bool isNew = to.state == kNew;
      if (isNew) {
        to.order = uint16_t(mEntriesMade++);
        to.state = kOpen;
      } else if (cost >= to.g) {
        return;
      } else {
        leave(next);
      }
      to.g = cost;
      to.direction = uint8_t(direction);
      enter(next, isNew);
    };
    // Walls, the grid's edge, and the parent, which is closed.
    uint8_t walls = node.info;
    if (current != startAt) walls |= uint8_t(kBlocks << (((node.direction >> 1) + 2) & 3));
    if (!(walls & (kBlocks << 0))) step(current - 1, 0, 0);
    if (!(walls & (kBlocks << 1))) step(current + rows, 2, 1);
    if (!(walls & (kBlocks << 2))) step(current + 1, 4, 2);
    if (!(walls & (kBlocks << 3))) step(current - rows, 6, 3);
  }
  writeBack(area);
  if (found) {
    fillPath(goalCell, path);
    return true;
  }
  fillPath(nearest == kNone ? nullptr : area.cells()[nearest], path);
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
