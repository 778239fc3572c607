/*
 * Picks and draws the carpet picture that fits a cell's surroundings. The eight neighbours become
 * a bit mask, the mask is turned by the view rotation and looked up in a table built at compile
 * time, and the resulting frame number gives the source rectangle in the bitmap. The grid is asked
 * afresh at each draw, so no frame is stored per cell.
 */
#include "world/carpet_template.h"

#include <array>

#include "core/description.h"
#include "media/picture.h"
#include "media/ratio.h"
#include "world/cell_position.h"
#include "world/cell_view_geometry.h"
#include "world/game_interface.h"

namespace {

// The 47 masks left after a diagonal bit without both its orthogonal neighbours is
// dropped, ascending: their positions are the frame numbers.
constexpr uint8_t kReducedMasks[CCarpetTemplate::kFrames] = {
    0,   1,   4,   5,   7,   16,  17,  20,  21,  23,  28,  29,  31,  64,  65,  68,
    69,  71,  80,  81,  84,  85,  87,  92,  93,  95,  112, 113, 116, 117, 119, 124,
    125, 127, 193, 197, 199, 209, 213, 215, 221, 223, 241, 245, 247, 253, 255};

enum : uint8_t { kN = 1, kNE = 2, kE = 4, kSE = 8, kS = 16, kSW = 32, kW = 64, kNW = 128 };

constexpr uint8_t reduce(uint8_t mask) {
  uint8_t kept = mask & (kN | kE | kS | kW);
  // Mask 3 (N and NE) shrinks to 1 because E is missing, while 7 (N, NE and E) stays whole.
  if ((mask & kNE) && (mask & kN) && (mask & kE)) kept |= kNE;
  if ((mask & kSE) && (mask & kS) && (mask & kE)) kept |= kSE;
  if ((mask & kSW) && (mask & kS) && (mask & kW)) kept |= kSW;
  if ((mask & kNW) && (mask & kN) && (mask & kW)) kept |= kNW;
  return kept;
}

// Maps each of the 256 raw masks to the position of its reduced form, so drawing needs one lookup
// instead of a search.
constexpr std::array<uint8_t, 256> makeFrameTable() {
  std::array<uint8_t, 256> table{};
  for (int mask = 0; mask < 256; ++mask) {
    uint8_t reduced = reduce(uint8_t(mask));
    for (int i = 0; i < CCarpetTemplate::kFrames; ++i)
      if (kReducedMasks[i] == reduced) table[size_t(mask)] = uint8_t(i);
  }
  return table;
}

constexpr std::array<uint8_t, 256> kFrameOfMask = makeFrameTable();

// Neighbour offsets in bit order: N, NE, E, SE, S, SW, W, NW.
constexpr int kNeighbours[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};

}  // namespace

CCarpetTemplate::CCarpetTemplate(const CDescriptionNode& node)
    : CPictureTemplate(node), mResistance(uint8_t(templateInt(node, "Resistance", 0, 128))) {
  // Runs after the initializer, so it overrides whatever resistance the node gave.
  if (!node.childBoolValue("Passable", true)) mResistance = kImpassable;
}

uint8_t CCarpetTemplate::neighbourMask(const CCarpetGrid& area, const CCellPos& cell) const {
  uint8_t mask = 0;
  for (int bit = 0; bit < 8; ++bit) {
    // Kept as int so that column 0 minus 1 is -1, not 255; the range test below must pass before
    // the casts to a byte.
    int column = cell.column() + kNeighbours[bit][0], row = cell.row() + kNeighbours[bit][1];
    bool set = column < 0 || row < 0 || column >= area.columns() || row >= area.rows();
    const CCarpetTemplate* carpet = nullptr;
    // Compares template addresses: another template with equal values does not join up.
    if (!set) set = area.carpetAt(uint8_t(column), uint8_t(row), carpet) && carpet == this;
    if (set) mask |= uint8_t(1 << bit);
  }
  return mask;
}

uint8_t CCarpetTemplate::frameOf(uint8_t mask, int rotation) {
  int shift = 2 * (rotation & 3);
  // A rotation within eight bits: N (1) at rotation 1 shifts by 2 and wraps round to 64, W, which
  // is frame 13. At rotation 0 the left part lies wholly above the low byte and is masked off.
  uint8_t turned = uint8_t((mask >> shift | mask << (8 - shift)) & 0xFF);
  return kFrameOfMask[turned];
}

CRect CCarpetTemplate::frameSourceRect(int frame, int16_t cellSize) {
  // For cell size 16 a frame is 62 by 32, so frame 13 (column 1, row 3) starts at (62, 96).
  int width = 4 * cellSize - 2, height = 2 * cellSize;
  return CRect(CPoint(int16_t(frame % 4 * width), int16_t(frame / 4 * height)),
               CSize(int16_t(width), int16_t(height)));
}

void CCarpetTemplate::drawAutotiled(const CCarpetGrid& area, const CCellPos& cell) {
  if (!mBitmap) return;
  CWorldView* view = areaView();
  if (!view) return;
  const CCellViewGeometry& geometry = view->geometry();
  CRect source = frameSourceRect(frameOf(neighbourMask(area, cell), geometry.rotation()), geometry.rawCellSize());
  source.scale(designScale());
  mBitmap->drawRect(source, CPoint());
}
