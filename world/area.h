// An area: a grid of at most 255 x 255 cells, addressed [column][row], that owns the
// world objects placed on it, the characters standing on it, its exits and its
// parties. A position without a cell has no ground: nothing can be there.
//
// An area always has its header (id, name, title, size, texture, map position and
// level, minimap data) and, while it is loaded, its contents (cells, objects,
// characters, parties). Contents load when the area is first needed and unload, after
// saving, 5000 ms after the unload timer starts (the game reports the area passive).
//
// ---- the folder ----
// Every area keeps six files in the folder "Areas/" + name of a block store: the
// World store (the initial world and the designer's work) or the cache store (the
// running game). In designer mode both reading and writing use the World store's
// folder. Otherwise writing goes to the cache store, and reading takes the cache
// store's folder when it has one, else the World store's, so the cache's folder
// hides the World's whole, also for a file only the World's holds. Since the name
// is a path in the store, it must be one plain component: not empty, not "." or
// "..", without '/' or '\'. Such a name is refused wherever it could enter: the new
// area's record, an edit, the Info and Cells files (the name there is ignored) and the
// folder an area is made from.
//
// ---- the files ----
// Little-endian; a string is a CString in its stream form (u16 count of the text and
// its NUL, then the bytes; 0 for none); a cell position is u8 column, u8 row.
//   Info        8 bytes id; string name; string title; u8 columns; u8 rows; string
//               texture name (the picture's own name, found as "Textures." + name;
//               empty for none); int16 map x, int16 map y; u32 map level
//   Map         columns x rows minimap entries, column-major, 4 bytes each: u16 flags
//               (bit 0 a cell; bits 8 to 11 a wall on side 0 to 3), u16 RGB565 colour.
//               Not written in designer mode.
//   Cells       Info's first six fields; then per position, column-major, u8 1 and
//               the cell's record (CAreaCell), or u8 0 for no cell
//   Objects     the object list, then per object its origin cell and u32 facing
//   Characters  the character list, then per character its cell and u32 facing
//   Parties     u16 count, then each party's form (CParty)
// Readers check every field against the bytes left and refuse what cannot be right:
// a damaged Info or Map changes nothing; Cells stops at a presence byte other than 0
// or 1 or at a cut record, keeping the cells before; a cell keeps the position it is
// stored at, whatever its record says; a Cells size other than the header's resizes
// the grid and the minimap data. Objects and characters whose places cannot be read
// (the list stopped early) go to the World's loose objects and its characters outside
// areas. The "Coords" description node, when it has a child named like the area,
// gives the map position and level (values 0 to 2), over what Info says.
//
// ---- cells ----
// An object takes cells by its footprint (CPlacement): every footprint cell must be
// inside the grid, exist, hold no other object and hold no character unless the
// object is passable, and no wall, whatever its state, may stand between two cells
// of the footprint. A Wall-kind object takes no cells: it hangs on the wall on side
// `facing` of its origin cell, which must have no object on it yet. A character
// takes a cell that exists, holds no character and no impassable object.
//
// Paths: A* over the four orthogonal neighbours; walls that block (not doorways),
// impassable cells and other characters' cells stop a walker, except that the goal
// is always reached outside strict mode and a yielding character (yieldsTo) is
// walked through when asked. A path lists the cells to walk, goal first; the
// walker's own cell is never in it. A goal out of reach gives false and the path to
// the reached cell nearest the goal.
//
// The open list gives the cell of smallest f, among equal f the one that entered it
// first (a cell whose cost improves keeps its turn). It is a binary heap on
// (f, entry number) in working arrays that every search reuses, so a search
// allocates nothing once one as large has run.
//
// Sections: ---- records ----, ---- CArea ----
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/object_list.h"
#include "core/ptr_list.h"
#include "core/stream.h"
#include "core/strings.h"
#include "core/unique_id.h"
#include "media/color.h"
#include "world/area_exit.h"
#include "world/cell_position.h"
#include "world/character_list.h"
#include "world/object_collection.h"
#include "world/party.h"

class CAreaCell;
class CCallbackTimer;
class CCharacter;
class CCharacterLocation;
class CDirectory;
class CPicture;
class CPlacement;
class CWorldObject;

// ---- records ----

// What the designer gives a new area, and an edit of one.
struct CAreaCreation {
  const char* name = nullptr;
  const char* title = nullptr;
  uint8_t columns = 0;
  uint8_t rows = 0;
  CPicture* texture = nullptr;
};
using CAreaEdit = CAreaCreation;

// One position of the minimap data.
struct CMapEntry {
  static constexpr uint16_t kCell = 0x1;
  // A wall on side s sets kWall << s.
  static constexpr uint16_t kWall = 0x100;

  uint16_t flags = 0;
  uint16_t color = 0;
};

// ---- CArea ----

class CArea {
 public:
  static constexpr uint32_t kUnloadPeriod = 5000;

  // One plain component of a store path (see above).
  static bool isValidName(const char* name);
  // A new, loaded area with a new id and an empty grid; null for a name that is not
  // valid.
  static CArea* create(const CAreaCreation& record);
  // The area of a folder of "Areas": its header from the folder's Info, its map
  // position from "Coords". Null for a folder whose name is not valid.
  static CArea* fromFolder(CDirectory* folder);
  // Releases the timer; deletes the cells, the minimap data, the exits, the parties,
  // the objects and the characters.
  ~CArea();
  CArea(const CArea&) = delete;
  CArea& operator=(const CArea&) = delete;

  const CUniqueId& id() const { return mId; }
  const CString& name() const { return mName; }
  const CString& title() const { return mTitle; }
  uint8_t columns() const { return mColumns; }
  uint8_t rows() const { return mRows; }
  CCellSize size() const { return CCellSize(mColumns, mRows); }
  const CPoint& mapPosition() const { return mMapPosition; }
  void setMapPosition(const CPoint& position) { mMapPosition = position; }
  uint32_t mapLevel() const { return mMapLevel; }
  void setMapLevel(uint32_t level) { mMapLevel = level; }
  CPicture* texture() const { return mTexture; }
  // The texture's alpha-weighted average colour, worked out on first use; black
  // without a texture.
  CColor textureColor();
  // Null until built or read.
  const CMapEntry* mapData() const { return mMapData; }
  bool isLoaded() const { return mLoaded != 0; }
  CWorldObjectList& objects() { return mObjects; }
  CCharacterList& characters() { return mCharacters; }
  CObjectList<CAreaExit>& exits() { return mExits; }
  CObjectList<CParty>& parties() { return mParties; }
  bool isUnloadTimerRunning() const;

  // ---- loading and saving ----
  // The folder to read from (false) or write to (true); null when there is none.
  CDirectory* folder(bool write);
  // Reads "Map" from the reading folder.
  void readMap();
  // Reads "Cells", "Objects", "Characters" and "Parties" (unless loaded), lets the
  // game load its part of the area (request 43) and builds the minimap data. Stops
  // the unload timer in any case.
  void loadContents();
  // Reads the ids of the contents while they are not loaded, from the World store's
  // folder of the area and the cache store's: each id read moves the serial counter
  // past it (CUniqueId::followStored), so that no id made before the area loads
  // equals one of its own. What the records make is dropped at once.
  void followStoredIds();
  // Deletes the cells, parties, characters and objects; the header, the minimap
  // data and the exits stay. The characters left elsewhere forget those deleted.
  void unloadContents();
  // Writes the six files (Map not in designer mode) into the writing folder and lets
  // the game save its part (request 44, releasing it with `release` when the files
  // were written whole). Nothing while not loaded. False when a file could not be
  // written whole or the game's part was not saved.
  bool save(bool release);
  void startUnloadTimer();
  // Saves the loaded area, writes the World's sections and flushes the cache store;
  // the area unloads when all that succeeded, else it stays loaded.
  void onUnloadTimer();
  // The designer's change of name, title, size and texture. A smaller size destroys
  // the cells outside it as deleteCell does. False, changing nothing, for a name
  // that is not valid.
  bool edit(const CAreaEdit& record);
  // For every position: flag bit 0 and the wall bits of its cell, and the cell's
  // colour, ORed into the entries (kept from a Map read earlier); zeros where no cell
  // stands.
  void buildMapData();

  // ---- the files as streams ----
  // A reader answers false when it refused the file or stopped early.
  bool readInfo(CInputStream& in);
  void writeInfo(COutputStream& out) const;
  bool readMap(CInputStream& in);
  void writeMap(COutputStream& out) const;
  bool readCells(CInputStream& in);
  void writeCells(COutputStream& out) const;
  // Replaces the objects.
  bool readObjects(CInputStream& in);
  void writeObjects(COutputStream& out) const;
  // Replaces the characters.
  bool readCharacters(CInputStream& in);
  void writeCharacters(COutputStream& out) const;
  // Replaces the parties; a party whose leader is not found is dropped.
  bool readParties(CInputStream& in);
  void writeParties(COutputStream& out) const;
  bool scanObjects(CInputStream& in);
  bool scanCharacters(CInputStream& in);
  bool scanParties(CInputStream& in);

  // ---- cells ----
  // Null outside the grid or where no cell stands.
  CAreaCell* cellAt(uint8_t column, uint8_t row) const;
  CAreaCell* cellAtPos(const CCellPos& cell) const { return cellAt(cell.column(), cell.row()); }
  // Every position's cell (column * rows + row), null where none stands; the search
  // reads them by position.
  CAreaCell* const* cells() const { return mCells; }
  // The cell there, made when there is none; null outside the grid.
  CAreaCell* makeCell(uint8_t column, uint8_t row);
  // Destroys the cell with what stands on it (CAreaCell::destroy); the position is
  // left without a cell.
  void deleteCell(uint8_t column, uint8_t row);

  // ---- exits ----
  // The area takes the exit.
  void addExit(CAreaExit* exit);
  // Unlinks every exit of every area that leads to it, then deletes it.
  void deleteExit(CAreaExit* exit);
  // The first of that name, exactly.
  CAreaExit* exitByName(const char* name) const;
  CAreaExit* exitAt(const CCellPos& cell) const;
  CAreaExit* exitOverlapping(const CCellRect& rect) const;

  // ---- parties ----
  // The area takes the party.
  void addParty(CParty* party);
  // Only lets it go.
  void removeParty(CParty* party);
  // Null for a null id.
  CParty* partyById(const CUniqueId& id) const;

  // ---- objects on cells ----
  // Takes the cells (or the wall) for the placement, null meaning the object's own
  // area placement; false, changing nothing, when they are not free. Loads first.
  bool placeObject(CWorldObject* object, const CPlacement* placement = nullptr);
  // Frees the cells (or the wall) that hold the object.
  void removeObject(CWorldObject* object);
  bool canPlaceObject(const CWorldObject* object, const CCellRect& footprint) const;
  bool isFootprintWallFree(const CCellRect& footprint) const;

  // ---- characters on cells ----
  // Makes the character the cell's, at the location (null: its own); false when no
  // cell stands there, an impassable object or a character holds it. Loads first.
  bool placeCharacter(CCharacter* character, const CCharacterLocation* location = nullptr);
  // The cell under the character lets it go.
  void removeCharacter(CCharacter* character);

  // ---- paths ----
  // From the walker's cell to the goal (see above); true when the goal was reached.
  bool findPath(CCharacter* walker, const CCellPos& goal, CCellList& path, bool strict, bool yield);
  // A 1 x 1 rectangle is findPath to its cell. Otherwise every border position, row by
  // row from the top and left to right in a row, is searched; of the paths that reach
  // their cell the one with the fewest cells wins, the first among equal ones. False,
  // with an empty path, when none is reached.
  bool findPathToRect(CCharacter* walker, const CCellRect& goal, CCellList& path, bool strict, bool yield);
  // The cell one step away in a direction (0, 2, 4, 6; others give none) that no
  // blocking wall closes off, and in strict mode that is passable.
  CAreaCell* neighbour(const CCellPos& cell, int32_t direction, bool strict) const;
  // The goal cell itself, or its orthogonal neighbour with no blocking wall between.
  bool touchesGoal(const CAreaCell* cell, const CCellPos& goal) const;
  // Every cell's path cost afresh, and no cell open or closed: the start of a search.
  void resetPathNodes();
  // The cells the last search left open or closed (column << 8 | row), so that the
  // next search clears the marks it does not set again instead of passing over every
  // cell. Room for `count` of them, kept with the area (the noted ones too); null
  // without memory.
  uint16_t* reachedCells(uint32_t count);
  uint32_t reachedCount() const { return mReachedCount; }
  void setReachedCount(uint32_t count) { mReachedCount = count; }

 private:
  CArea();
  static void timerCallback(void* area);

  bool insideGrid(const CCellRect& rect) const {
    return rect.left() + rect.width() <= mColumns && rect.top() + rect.height() <= mRows;
  }
  bool isShown() const;
  // Records the object in the cells of its footprint that exist, or on its wall
  // when that is free.
  void settle(CWorldObject* object);
  // An empty grid of the area's size, replacing the cells (which are deleted).
  bool allocateCells();
  void deleteCells();
  // Zeroed entries for the area's size, replacing the minimap data.
  void allocateMapData();
  void setTexture(CPicture* texture);
  // Reads the header shared by Info and Cells; false (changing nothing) when cut.
  bool readHeader(CInputStream& in, const char* file, CUniqueId& id, CString& name, CString& title,
                  uint8_t& columns, uint8_t& rows, CPicture*& texture);
  void writeHeader(COutputStream& out) const;
  bool readFile(const char* name, bool (CArea::*reader)(CInputStream&), CDirectory* folder = nullptr);
  bool writeFile(CDirectory* folder, const char* name, void (CArea::*writer)(COutputStream&) const);

  CUniqueId mId;
  CWorldObjectList mObjects;
  CCharacterList mCharacters;
  uint8_t mLoaded = 0;
  CCallbackTimer* mUnloadTimer = nullptr;
  CString mName;
  CString mTitle;
  uint8_t mColumns = 0;
  uint8_t mRows = 0;
  CPoint mMapPosition;
  uint32_t mMapLevel = 0;
  // Column-major: column * rows + row.
  CAreaCell** mCells = nullptr;
  uint16_t* mReached = nullptr;
  uint32_t mReachedCount = 0;
  uint32_t mReachedCapacity = 0;
  CMapEntry* mMapData = nullptr;
  CObjectList<CAreaExit> mExits{true};
  CObjectList<CParty> mParties{true};
  CPicture* mTexture = nullptr;
  CColor mTextureColor;
  uint8_t mTextureColorValid = 0;
};
