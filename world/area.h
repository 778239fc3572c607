// An area: a grid of at most 255 x 255 cells, addressed [column][row], that owns the
// world objects placed on it. A position without a cell has no ground: nothing can
// be there. Here are the grid, its objects, the rules by which objects take cells,
// and the area's "Objects" file.
//
// An object takes cells by its footprint (CPlacement): every footprint cell must be
// inside the grid, exist, hold no other object and hold no character unless the
// object is passable, and no wall, whatever its state, may stand between two cells
// of the footprint. A Wall-kind object takes no cells: it hangs on the wall on side
// `facing` of its origin cell, which must have no object on it yet.
//
// "Objects" file: the object list (CWorldObjectList's form), then per object in list
// order its origin cell (u8 column, u8 row) and its facing as u32. Reading places
// each object again without asking: a Wall-kind one on its wall when there is one
// that is free, any other in every footprint cell inside the grid that has a cell.
// When the list stops early the places after it are out of reach, so every object
// read goes to the World's loose objects instead; so does every object whose place
// the file ends before.
#pragma once

#include <cstdint>

#include "core/stream.h"
#include "core/strings.h"
#include "core/unique_id.h"
#include "world/cell_position.h"
#include "world/object_collection.h"

class CAreaCell;
class CPlacement;
class CWorldObject;

// What the designer gives a new area.
struct CAreaCreation {
  const char* name = nullptr;
  const char* title = nullptr;
  uint8_t columns = 0;
  uint8_t rows = 0;
};

class CArea {
 public:
  // A new area with a new id and an empty grid of the record's size.
  explicit CArea(const CAreaCreation& record);
  // Deletes the cells, then the objects.
  ~CArea();
  CArea(const CArea&) = delete;
  CArea& operator=(const CArea&) = delete;

  const CUniqueId& id() const { return mId; }
  const CString& name() const { return mName; }
  const CString& title() const { return mTitle; }
  uint8_t columns() const { return mColumns; }
  uint8_t rows() const { return mRows; }
  CCellSize size() const { return CCellSize(mColumns, mRows); }
  CWorldObjectList& objects() { return mObjects; }

  // ---- cells ----
  // Null outside the grid or where no cell stands.
  CAreaCell* cellAt(uint8_t column, uint8_t row) const;
  CAreaCell* cellAtPos(const CCellPos& cell) const { return cellAt(cell.column(), cell.row()); }
  // The cell there, made when there is none; null outside the grid.
  CAreaCell* makeCell(uint8_t column, uint8_t row);
  // Destroys the cell with what stands on it (CAreaCell::destroy); the position is
  // left without a cell.
  void deleteCell(uint8_t column, uint8_t row);

  // ---- objects on cells ----
  // Takes the cells (or the wall) for the placement, null meaning the object's own
  // area placement; false, changing nothing, when they are not free.
  bool placeObject(CWorldObject* object, const CPlacement* placement = nullptr);
  // Frees the cells (or the wall) that hold the object.
  void removeObject(CWorldObject* object);
  bool canPlaceObject(const CWorldObject* object, const CCellRect& footprint) const;
  bool isFootprintWallFree(const CCellRect& footprint) const;

  // ---- "Objects" file ----
  // Replaces the objects; false when the file stopped early.
  bool readObjects(CInputStream& in);
  void writeObjects(COutputStream& out) const;

 private:
  bool insideGrid(const CCellRect& rect) const {
    return rect.left() + rect.width() <= mColumns && rect.top() + rect.height() <= mRows;
  }
  bool isShown() const;
  // Records the object in the cells of its footprint that exist, or on its wall
  // when that is free.
  void settle(CWorldObject* object);

  CUniqueId mId;
  CWorldObjectList mObjects;
  CString mName;
  CString mTitle;
  uint8_t mColumns;
  uint8_t mRows;
  // Column-major: column * rows + row.
  CAreaCell** mCells = nullptr;
};
