// An area's folder and its six files, loading, saving and unloading. The formats and
// the folder rules are at the top of area.h.
//
// Sections: ---- folder ----, ---- header, Info and Map ----, ---- Cells ----,
// ---- Objects ----, ---- Characters ----, ---- Parties ----, ---- loading ----
#include "core/block_store.h"
#include "core/file_system.h"
#include "core/log.h"
#include "core/timer.h"
#include "world/game_requests.h"
#include "media/graphics.h"
#include "media/picture.h"
#include "world/area.h"
#include "world/area_cell.h"
#include "world/character.h"
#include "world/game_interface.h"
#include "world/object_template.h"
#include "world/party.h"
#include "world/placement.h"
#include "world/record_stream_p.h"
#include "world/wall_sprite.h"
#include "world/world_object.h"
#include "world/world_service.h"

namespace {

const char* kTexturePrefix = "Textures.";

// c_str() can be null here, and a null argument for %s is undefined, so the log lines go through
// this.
const char* textOf(const CString& text) { return text.c_str() ? text.c_str() : ""; }

// The wall a Wall-kind object at the placement hangs on; null when there is none.
CWallSprite* wallAt(const CArea& area, const CPlacement& placement) {
  CAreaCell* cell = area.cellAtPos(placement.cell());
  return cell ? cell->wall(placement.facing()) : nullptr;
}

// Null is an ordinary answer, for an empty name or before the registry exists: readHeader still
// succeeds, and the area has no picture.
CPicture* findTexture(const CString& name) {
  if (name.isEmpty() || !gGraphicsRegistry) return nullptr;
  CString full(kTexturePrefix);
  full.append(name.c_str());
  return gGraphicsRegistry->findBitmap(full.c_str());
}

}  // namespace

// ---- folder ----

CDirectory* CArea::folder(bool write) {
  // The name becomes part of a path, so an invalid one gives no folder; readFile and writeFile
  // both take that null as failure.
  if (!isValidName(mName.c_str())) return nullptr;
  CString path("Areas/");
  path.append(mName.c_str());
  CGameInterface& ui = CGameInterface::current();
  CDirectory* world = ui.worldFolder();
  // The designer works on the world folder itself, and the area's directory is made even when the
  // call is only for reading.
  if (ui.isDesignerMode()) return world ? world->makeDirectory(path.c_str()) : nullptr;
  CDirectory* cache = ui.cacheFolder();
  if (write) return cache ? cache->makeDirectory(path.c_str()) : nullptr;
  // Reading prefers the cache copy, which a save outside designer mode makes. The choice is for
  // the whole folder: a file missing from the cache folder is not looked for in the world folder.
  if (CDirectory* found = cache ? cache->findDirectory(path.c_str(), false) : nullptr) return found;
  return world ? world->findDirectory(path.c_str(), false) : nullptr;
}

// Opens the file, runs the given member on its stream and deletes the stream. False means either
// that the file could not be opened or that the reader stopped early; callers cannot tell which.
bool CArea::readFile(const char* name, bool (CArea::*reader)(CInputStream&), CDirectory* from) {
  if (!from) from = folder(false);
  CFileEntry* file = from ? from->findFile(name, false) : nullptr;
  CInputStream* in = file ? file->openRead() : nullptr;
  if (!in) return false;
  bool complete = (this->*reader)(*in);
  delete in;
  return complete;
}

// A null folder fails like a file that cannot be opened, so save can pass on what folder(true)
// gives without testing it.
bool CArea::writeFile(CDirectory* to, const char* name, void (CArea::*writer)(COutputStream&) const) {
  CFileEntry* file = to ? to->makeFile(name, 0) : nullptr;
  COutputStream* out = file ? file->openWrite(true) : nullptr;
  if (!out) {
    logLine("Area %s: cannot write %s", textOf(mName), name);
    return false;
  }
  (this->*writer)(*out);
  // The stream is flushed and deleted before the fault is asked for, so that trouble with the last
  // buffered bytes can still show.
  out->flush();
  delete out;
  // A store marks a file whose bytes fell short (a full disk).
  auto* stored = dynamic_cast<CBlockFileEntry*>(file);
  // Other kinds of file entry have no such mark, and count as written once the stream was opened.
  if (stored && stored->hasWriteFault()) {
    logLine("Area %s: %s could not be written whole", textOf(mName), name);
    return false;
  }
  return true;
}

// ---- header, Info and Map ----

bool CArea::readHeader(CInputStream& in, const char* file, CUniqueId& id, CString& name, CString& title,
                       uint8_t& columns, uint8_t& rows, CPicture*& texture) {
  // Results go into the caller's variables and not into the members, so a header cut short leaves
  // the area unchanged. The caller takes them over only after true.
  CString textureName;
  if (!hasBytes(in, 8)) {
    logLine("Area %s: the %s file is cut short; it is not read", textOf(mName), file);
    return false;
  }
  id.read(in);
  if (!readRecordString(in, name) || !readRecordString(in, title) || !hasBytes(in, 2)) {
    logLine("Area %s: the %s file is cut short; it is not read", textOf(mName), file);
    return false;
  }
  columns = in.readU8();
  rows = in.readU8();
  if (!readRecordString(in, textureName)) {
    logLine("Area %s: the %s file is cut short; it is not read", textOf(mName), file);
    return false;
  }
  if (!isValidName(name.c_str())) {
    logLine("Area %s: the %s file names the area \"%s\", which cannot name its folder; the name stays",
            textOf(mName), file, textOf(name));
    // Only the name is replaced. The rest of the header is still good, so reading goes on and the
    // caller assigns the area the name it already has.
    name = mName;
  }
  texture = findTexture(textureName);
  return true;
}

// The order of fields must stay that of readHeader, as nothing in the file marks them. Info and
// Cells both begin with this header.
void CArea::writeHeader(COutputStream& out) const {
  mId.write(out);
  writeRecordString(out, mName.c_str());
  writeRecordString(out, mTitle.c_str());
  out.writeU8(mColumns);
  out.writeU8(mRows);
  writeRecordString(out, mTexture ? mTexture->getName() : nullptr);
}

// Reads the whole file before it assigns a member, so a file cut short changes nothing.
bool CArea::readInfo(CInputStream& in) {
  CUniqueId id;
  CString name, title;
  uint8_t columns = 0, rows = 0;
  CPicture* texture = nullptr;
  if (!readHeader(in, "Info", id, name, title, columns, rows, texture)) return false;
  if (!hasBytes(in, 8)) {
    logLine("Area %s: the Info file is cut short; it is not read", textOf(mName));
    return false;
  }
  CPoint position;
  position.read(in);
  uint32_t level = in.readU32();
  if (mLoaded && (columns != mColumns || rows != mRows)) {
    // The cells in memory decide the size of a loaded area.
    logLine("Area %s: the Info file's size is not the loaded area's; the size stays", textOf(mName));
    // With 20 x 10 cells loaded and 20 x 12 in the file, the size stays 20 x 10. A cell lies at
    // column * mRows + row in mCells, so taking 12 rows would find the wrong cells and run past
    // the end.
    columns = mColumns;
    rows = mRows;
  }
  mId = id;
  mName = name;
  mTitle = title;
  mColumns = columns;
  mRows = rows;
  setTexture(texture);
  mMapPosition = position;
  mMapLevel = level;
  return true;
}

void CArea::writeInfo(COutputStream& out) const {
  writeHeader(out);
  mMapPosition.write(out);
  out.writeU32(mMapLevel);
}

void CArea::readMap() { readFile("Map", &CArea::readMap); }

// The size must be known already, from Info or Cells, as the file holds only entries. An area of
// size zero has nothing to read and succeeds.
bool CArea::readMap(CInputStream& in) {
  int count = mColumns * mRows;
  if (count == 0) return true;
  // An entry is two 16-bit values, so 20 x 10 cells need 800 bytes. Checking them all at once
  // keeps a short file from changing some entries and not others.
  if (!hasBytes(in, uint32_t(count) * 4)) {
    logLine("Area %s: the Map file is shorter than %d entries; it is not read", textOf(mName), count);
    return false;
  }
  if (!mMapData) allocateMapData();
  if (!mMapData) return false;
  for (int i = 0; i < count; ++i) {
    mMapData[i].flags = in.readU16();
    mMapData[i].color = in.readU16();
  }
  return true;
}

void CArea::writeMap(COutputStream& out) const {
  // Without minimap data the file comes out empty, and readMap refuses it for an area that has a
  // size.
  for (int i = 0; mMapData && i < mColumns * mRows; ++i) {
    out.writeU16(mMapData[i].flags);
    out.writeU16(mMapData[i].color);
  }
}

// ---- Cells ----

bool CArea::readCells(CInputStream& in) {
  CUniqueId id;
  CString name, title;
  uint8_t columns = 0, rows = 0;
  CPicture* texture = nullptr;
  if (!readHeader(in, "Cells", id, name, title, columns, rows, texture)) return false;
  // Unlike readInfo, this takes the file's size even over the one in memory, because the cells are
  // made anew to fit it.
  mId = id;
  mName = name;
  mTitle = title;
  setTexture(texture);
  deleteCells();  // at the size they were made for
  if (columns != mColumns || rows != mRows) {
    // The minimap data was sized by the header before; it follows the cells.
    mColumns = columns;
    mRows = rows;
    if (mMapData) allocateMapData();
  }
  if (!allocateCells()) {
    logLine("Area %s: no memory for %d x %d cells", textOf(mName), columns, rows);
    // With a size of zero, loops over the grid have nothing to visit, so the missing cell array is
    // not touched.
    mColumns = mRows = 0;
    delete[] mMapData;
    mMapData = nullptr;
    return false;
  }
  for (int column = 0; column < mColumns; ++column)
    for (int row = 0; row < mRows; ++row) {
      if (!hasBytes(in, 1)) {
        logLine("Area %s: the Cells file ends at (%d, %d); the rest has no cells", textOf(mName), column, row);
        // Cells read so far stay. loadContents does not look at the result and goes on with what
        // there is.
        return false;
      }
      uint8_t present = in.readU8();
      if (present == 0) continue;
      // Any other value means the stream is out of step with the records, and nothing in it marks
      // where the next cell begins.
      if (present != 1) {
        logLine("Area %s: the Cells file has presence byte %u at (%d, %d); the rest has no cells", textOf(mName),
                unsigned(present), column, row);
        return false;
      }
      CAreaCell* cell = makeCell(uint8_t(column), uint8_t(row));
      if (!cell) return false;
      if (!cell->readRecord(in)) {
        logLine("Area %s: the Cells file ends inside the cell at (%d, %d); the rest has no cells", textOf(mName),
                column, row);
        return false;
      }
    }
  return true;
}

// Writes a presence byte for positions without a cell too, column by column as readCells expects.
// A 2 x 2 grid whose only cell is at (1, 0) gives 0, 0, 1, the cell's record, 0.
void CArea::writeCells(COutputStream& out) const {
  writeHeader(out);
  for (int column = 0; column < mColumns; ++column)
    for (int row = 0; row < mRows; ++row) {
      const CAreaCell* cell = cellAt(uint8_t(column), uint8_t(row));
      out.writeU8(cell ? 1 : 0);
      if (cell) cell->write(out);
    }
}

// ---- Objects ----

void CArea::settle(CWorldObject* object) {
  // The placement and the template must be set before this is called; both are used without a
  // test.
  const CPlacement* placement = object->areaPlacement();
  if (object->objectTemplate()->isWallKind()) {
    CWallSprite* wall = wallAt(*this, *placement);
    // The first object in file order gets the wall. A later one for the same wall keeps its
    // placement and its entry in mObjects, but is not attached.
    if (wall && !wall->attachedObject()) wall->attach(object);
    return;
  }
  // A footprint may reach past the grid: with 10 columns, left 9 and width 2, column 9 is set and
  // column 10 is skipped.
  CCellRect footprint = placement->footprint(object->objectTemplate()->size());
  for (int x = footprint.left(); x < footprint.left() + footprint.width(); ++x)
    for (int y = footprint.top(); y < footprint.top() + footprint.height(); ++y)
      if (x < mColumns && y < mRows)
        if (CAreaCell* cell = cellAt(uint8_t(x), uint8_t(y))) cell->setObject(object);
}

// The file holds the object list, then 6 bytes of place per object in the same order: the cell and
// a 32-bit facing. Objects left without a place go to the world's loose objects.
bool CArea::readObjects(CInputStream& in) {
  for (int i = 0; i < mObjects.getCount(); ++i) removeObject(mObjects.at(i));
  bool complete = mObjects.load(in);
  // The index moves on only past an object that was placed, since a removal brings the next one to
  // the same index. With 5 objects and 3 places, the last two are both removed at index 3.
  for (int i = 0; i < mObjects.getCount();) {
    CWorldObject* object = mObjects.at(i);
    if (complete && !hasBytes(in, 6)) {
      logLine("Area %s: the Objects file ends before the places of its objects", mName.c_str() ? mName.c_str() : "");
      complete = false;
    }
    CPlacement* placement = nullptr;
    if (complete) {
      CCellPos cell;
      cell.read(in);
      // The mask keeps a damaged facing within the four sides: 6 becomes 2.
      int32_t facing = int32_t(in.readU32() & 3);
      placement = new CPlacement(cell, facing, this, object->objectTemplate()->rise());
    }
    if (!placement) {
      // Never an object in the area without a place.
      mObjects.removeAt(i);
      // The object has left the area's list, so it is deleted here if no other list takes it.
      if (!gWorldService || !gWorldService->looseObjects().add(object)) delete object;
      continue;
    }
    object->setAreaPlacement(placement);
    object->updateCellRect();
    // settle reads the placement, so it must come after setAreaPlacement.
    settle(object);
    ++i;
  }
  return complete;
}

void CArea::writeObjects(COutputStream& out) const {
  mObjects.save(out);
  for (int i = 0; i < mObjects.getCount(); ++i) {
    const CPlacement* placement = mObjects.at(i)->areaPlacement();
    // An object without a placement still writes its 6 bytes; otherwise the places after it would
    // go to the wrong objects.
    CCellPos cell = placement ? placement->cell() : CCellPos();
    cell.write(out);
    out.writeU32(uint32_t(placement ? placement->facing() : 0));
  }
}

// ---- Characters ----

bool CArea::readCharacters(CInputStream& in) {
  // removeCharacter clears only the cell's pointer and leaves mCharacters as it is, so this loop
  // skips no one.
  for (int i = 0; i < mCharacters.getCount(); ++i) removeCharacter(mCharacters.at(i));
  bool complete = mCharacters.load(in);
  for (int i = 0; i < mCharacters.getCount();) {
    CCharacter* character = mCharacters.at(i);
    if (complete && !hasBytes(in, 6)) {
      logLine("Area %s: the Characters file ends before the places of its characters", textOf(mName));
      complete = false;
    }
    CCharacterLocation* location = nullptr;
    if (complete) {
      CCellPos cell;
      cell.read(in);
      // Characters have eight facings where objects have four, hence the wider mask: 10 becomes 2.
      location = new CCharacterLocation(this, cell, int32_t(in.readU32() & 7));
    }
    if (!location) {
      // Never a character in the area without a place.
      mCharacters.removeAt(i);
      if (!gWorldService || !gWorldService->characters().add(character)) delete character;
      continue;
    }
    character->setLocation(location);
    CAreaCell* cell = cellAtPos(location->cell());
    // If two characters share a cell, the first in file order holds it. The other keeps its
    // location, which is why removeCharacter compares before it clears.
    if (cell && !cell->character()) cell->setCharacter(character);
    ++i;
  }
  return complete;
}

void CArea::writeCharacters(COutputStream& out) const {
  mCharacters.save(out);
  for (int i = 0; i < mCharacters.getCount(); ++i) {
    const CCharacterLocation* location = mCharacters.at(i)->location();
    CCellPos cell = location ? location->cell() : CCellPos();
    cell.write(out);
    out.writeU32(uint32_t(location ? location->facing() : 0));
  }
}

// ---- Parties ----

bool CArea::readParties(CInputStream& in) {
  mParties.deleteItems();
  if (!hasBytes(in, 2)) {
    logLine("Area %s: the Parties file ends before its count", textOf(mName));
    return false;
  }
  uint16_t count = in.readU16();
  for (uint16_t i = 0; i < count; ++i) {
    auto* party = new CParty(nullptr);
    if (!party) return false;
    bool complete = party->read(in, this);
    // Only a party that add accepted stays; the others are deleted below. A whole party without a
    // leader is dropped and reading goes on, as the stream then stands at the next party. One cut
    // short ends the reading.
    if (!complete || !party->leader() || !mParties.add(party)) {
      if (complete && !party->leader())
        logLine("Area %s: a party's leader is no character of the World; the party is dropped", textOf(mName));
      delete party;
    }
    if (!complete) {
      logLine("Area %s: the Parties file ends inside party %u of %u", textOf(mName), unsigned(i) + 1,
              unsigned(count));
      return false;
    }
  }
  return true;
}

void CArea::writeParties(COutputStream& out) const {
  out.writeU16(uint16_t(mParties.getCount()));
  for (int i = 0; i < mParties.getCount(); ++i) mParties.at(i)->write(out);
}

// ---- loading ----

void CArea::loadContents() {
  // This comes before the test for a loaded area, so that using the area again also cancels a
  // pending unload.
  if (mUnloadTimer) mUnloadTimer->stop();
  if (mLoaded) return;
  CGameInterface& ui = CGameInterface::current();
  ui.setBusy(true);
  // Looked up once for all four files: readCells may replace mName, and the later files must still
  // come from the folder the cells came from.
  CDirectory* from = folder(false);
  // Cells come first because objects and characters are entered into them, and characters come
  // before the parties they lead. The results are not used: a damaged file leaves the area with
  // what could be read.
  readFile("Cells", &CArea::readCells, from);
  // With no usable Cells file the area gets an empty grid of the size it already has, or size zero
  // if that cannot be allocated.
  if (!mCells && !allocateCells()) mColumns = mRows = 0;
  readFile("Objects", &CArea::readObjects, from);
  readFile("Characters", &CArea::readCharacters, from);
  readFile("Parties", &CArea::readParties, from);
  if (auto* request = createGameRequest<CGameLoadRequest>()) {
    request->setArea(mId);
    request->execute();
    delete request;
  }
  mLoaded = 1;
  buildMapData();
  if (ui.isSystemMode()) ui.refreshDesignerCharacters();
  ui.setBusy(false);
}

// ---- ids of contents not loaded ----

void CArea::followStoredIds() {
  // A loaded area has had its contents read already. For others the stored files are read into
  // temporary lists, and nothing is kept in the area.
  if (mLoaded || !isValidName(mName.c_str())) return;
  CString path("Areas/");
  path.append(mName.c_str());
  CGameInterface& ui = CGameInterface::current();
  // Both copies are read, unlike folder(false), which stops at the cache copy when there is one.
  CDirectory* roots[] = {ui.worldFolder(), ui.cacheFolder()};
  for (CDirectory* root : roots) {
    CDirectory* from = root ? root->findDirectory(path.c_str(), false) : nullptr;
    if (!from) continue;
    readFile("Objects", &CArea::scanObjects, from);
    readFile("Characters", &CArea::scanCharacters, from);
    readFile("Parties", &CArea::scanParties, from);
  }
}

bool CArea::scanObjects(CInputStream& in) {
  CWorldObjectList objects;
  return objects.load(in);
}

bool CArea::scanCharacters(CInputStream& in) {
  CCharacterList characters;
  return characters.load(in);
}

bool CArea::scanParties(CInputStream& in) {
  if (!hasBytes(in, 2)) return false;
  uint16_t count = in.readU16();
  for (uint16_t i = 0; i < count; ++i) {
    CParty party(nullptr);
    // The next party's start is known only once this one is read whole, so a short one ends the
    // scan.
    if (!party.read(in, nullptr)) return false;
  }
  return true;
}

bool CArea::save(bool release) {
  // An area that is not loaded has nothing in memory to write, and saving it would replace its
  // files with empty ones.
  if (!mLoaded) return false;
  CDirectory* to = folder(true);
  bool written = writeFile(to, "Info", &CArea::writeInfo);
  // writeFile stands left of && so that it runs even after an earlier failure: the remaining files
  // are still written, and the result still says that one failed.
  if (!CGameInterface::current().isDesignerMode()) written = writeFile(to, "Map", &CArea::writeMap) && written;
  written = writeFile(to, "Cells", &CArea::writeCells) && written;
  written = writeFile(to, "Objects", &CArea::writeObjects) && written;
  written = writeFile(to, "Characters", &CArea::writeCharacters) && written;
  written = writeFile(to, "Parties", &CArea::writeParties) && written;
  if (auto* request = createGameRequest<CGameSaveRequest>()) {
    request->setArea(mId);
    // The game lets its part go only with the area's files whole beside it.
    *request->releaseAfterSaving() = release && written ? 1 : 0;
    written = request->execute() && written;
    delete request;
  }
  return written;
}

void CArea::unloadContents() {
  if (!mLoaded) return;
  // What holds pointers goes before what it points to: the cells first, then the parties, then the
  // characters and objects.
  deleteCells();
  mParties.deleteItems();
  // Characters elsewhere may point at these (targets, queued skill uses).
  if (gWorldService)
    for (int i = 0; i < mCharacters.getCount(); ++i) gWorldService->forgetCharacter(mCharacters.at(i));
  mCharacters.deleteItems();
  mObjects.clear();
  // Lets loadContents read the files again. Name, size and the other header values stay.
  mLoaded = 0;
}

void CArea::onUnloadTimer() {
  if (!mLoaded) return;
  CGameInterface& ui = CGameInterface::current();
  // The controlled character may be deleted with the contents below, so the interface must let go
  // of it first.
  if (CCharacter* controlled = ui.controlledCharacter())
    if (mCharacters.contains(controlled)) ui.setControlledCharacter(nullptr);
  // The contents go only once the store's files on disk hold them: an area whose
  // save or flush failed stays loaded, so the next save writes it again.
  bool saved = save(true);
  if (mUnloadTimer) mUnloadTimer->stop();
  // Done before the flush, so that one flush covers the area's files and the world's sections
  // together.
  if (gWorldService) gWorldService->saveSections();
  bool flushed = true;
  if (CDirectory* cache = ui.cacheFolder())
    if (auto* store = dynamic_cast<CBlockFileSystem*>(cache->fileSystem())) flushed = store->flush();
  // If one of the area's files failed, save asked the game to keep its part, so nothing needs
  // reading back for it.
  if (saved && flushed) {
    unloadContents();
  } else {
    logLine("Area %s: its save did not reach the disk; it stays loaded", textOf(mName));
    // A whole save let the game's part go: it is read back from what was just written.
    if (saved)
      if (auto* request = createGameRequest<CGameLoadRequest>()) {
        request->setArea(mId);
        request->execute();
        delete request;
      }
  }
  if (ui.isSystemMode()) ui.refreshDesignerCharacters();
}
