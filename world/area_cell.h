// One cell of an area: the ground (a floor, an optional carpet and roof), up to four
// walls on its sides (north 0, east 1, south 2, west 3; one wall sprite each, owned),
// the object whose footprint covers it, the character standing on it, and the path
// finder's working values.
//
// A wall blocks its side unless its state is 2 (doorway). A cell is passable when
// its carpet (if any) has a resistance below 255 and its object (if any) has a
// passable template; walls and characters do not count.
//
// Stream form (inside an area's "Cells" file), strings in CString's stream form:
//   u8 column, u8 row; floor, carpet and roof template names (empty for none); then
//   for sides 0 to 3 the wall template's name (empty for none) and, after a name of
//   any byte count but 0, the wall state as int32.
// Names are looked up in the World's libraries; a name that finds nothing leaves the
// field empty, and a wall's state is then read and dropped, so the rest stays in
// step. A wall state other than 0 to 2 is logged and read as 0 (solid). A record
// that runs out of bytes ends there, leaving the rest empty. A cell
// keeps the position it was made at: a record naming another one is logged and its
// position ignored.
#pragma once

#include <cstdint>

#include "core/stream.h"
#include "media/color.h"
#include "world/cell_position.h"

class CAreaCell;
class CCarpetTemplate;
class CCharacter;
class CFloorTemplate;
class CRoofTemplate;
class CWallSprite;
class CWallTemplate;
class CWorldObject;

// The path finder's values of a cell, valid during and right after a search of its
// area.
struct CPathNode {
  uint8_t open = 0;
  uint8_t closed = 0;
  // What entering the cell costs beyond the step.
  uint16_t pathCost = 0;
  uint32_t f = 0;
  uint32_t g = 0;
  uint32_t h = 0;
  CAreaCell* parent = nullptr;
  int32_t direction = 0;
};

class CAreaCell : public CStreamable {
 public:
  static constexpr uint16_t kBasePathCost = 128;

  // The path cost is kept current with the carpet, so that a cell no search reached
  // still holds what a reset would give it.
  CAreaCell(uint8_t column, uint8_t row) : mPosition(column, row) {
    mPathNode.pathCost = kBasePathCost;
    noteGroundEdit();
  }
  // Deletes the wall sprites left; their objects are not touched.
  virtual ~CAreaCell();
  CAreaCell(const CAreaCell&) = delete;
  CAreaCell& operator=(const CAreaCell&) = delete;

  void read(CInputStream& in) override { readRecord(in); }
  void write(COutputStream& out) const override;
  // False when the record ran out of bytes.
  bool readRecord(CInputStream& in);

  const CCellPos& position() const { return mPosition; }
  // Scratch byte of the area view while it paints.
  uint8_t paintFlag() const { return mPaintFlag; }
  void setPaintFlag(uint8_t flag) { mPaintFlag = flag; }

  // ---- ground; setting does not redraw ----
  CFloorTemplate* floor() const { return mFloor; }
  void setFloor(CFloorTemplate* floor) {
    mFloor = floor;
    noteGroundEdit();
  }
  CCarpetTemplate* carpet() const { return mCarpet; }
  void setCarpet(CCarpetTemplate* carpet) {
    mCarpet = carpet;
    resetPathCost();
    noteGroundEdit();
  }
  // Counts the changes to any area's ground: floors and carpets set or read, cells
  // made and deleted, textures set. A view that keeps its painted ground compares it.
  static uint32_t groundEdits() { return sGroundEdits; }
  static void noteGroundEdit() { ++sGroundEdits; }
  CRoofTemplate* roof() const { return mRoof; }
  void setRoof(CRoofTemplate* roof) { mRoof = roof; }
  bool hasRoof() const { return mRoof != nullptr; }

  // ---- walls ----
  // Null for a side outside 0..3.
  CWallSprite* wall(int side) const { return side >= 0 && side < 4 ? mWalls[side] : nullptr; }
  bool hasWall(int side) const { return wall(side) != nullptr; }
  bool wallBlocks(int side) const;
  // Null removes the side's wall (out of the view first when `show`) and deletes its
  // object. On a side with a wall only the template changes: its state and object
  // stay. Otherwise a new solid wall, shown in the view when `show`.
  void setWall(int side, CWallTemplate* wallTemplate, bool show);

  // ---- occupants ----
  CWorldObject* object() const { return mObject; }
  void setObject(CWorldObject* object) { mObject = object; }
  CCharacter* character() const { return mCharacter; }
  void setCharacter(CCharacter* character) { mCharacter = character; }
  bool isPassable() const;

  // ---- path finding ----
  // 128, or the carpet's resistance when a carpet lies here.
  void resetPathCost();
  CPathNode& pathNode() { return mPathNode; }
  const CPathNode& pathNode() const { return mPathNode; }

  // The carpet's average colour, else the floor's, else the default (the area's).
  CColor mapColor(const CColor& defaultColor) const;
  // The cell's screen rectangle into the view's dirty region: lifted by 0 and as high
  // as the view's "CellHeight", or by the lift and height given.
  void invalidate();
  void invalidate(int16_t lift, int16_t height);
  bool isRoofTransparent() const { return mRoofTransparent != 0; }
  void setRoofTransparent(bool flag) { mRoofTransparent = flag ? 1 : 0; }

  // Deletes the occupying object and the walls with their objects through the World
  // service, takes the standing character off its area and deletes it there without
  // telling the game, then deletes the cell itself.
  void destroy();

 private:
  void removeWall(int side, bool show);

  static inline uint32_t sGroundEdits = 0;

  // What the path search reads, then its node, first and together, so that a large
  // search touches as few cache lines of each cell as it can.
  CCarpetTemplate* mCarpet = nullptr;
  CWallSprite* mWalls[4] = {};
  CWorldObject* mObject = nullptr;
  CCharacter* mCharacter = nullptr;
  CPathNode mPathNode;
  CCellPos mPosition;
  uint8_t mPaintFlag = 0;
  uint8_t mRoofTransparent = 0;
  CFloorTemplate* mFloor = nullptr;
  CRoofTemplate* mRoof = nullptr;
};
