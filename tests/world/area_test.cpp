// Areas: their six files in the stores, the folder choice, loading, saving and the
// unload timer, the minimap data, editing, names, exits and parties.
#include "world/area.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character_world.h"
#include "memory_store.h"
#include "core/block_store.h"
#include "core/timer.h"
#include "world/area_cell.h"
#include "world/placement.h"
#include "world/wall_sprite.h"
#include "world/world_events.h"

namespace {

using Rows = std::vector<std::string>;
const char* const kFiles[] = {"Info", "Map", "Cells", "Objects", "Characters", "Parties"};

// Writes through the area's own writer.
template <class Writer>
std::string written(Writer writer) {
  CMemoryStream stream;
  writer(stream);
  return bytesOf(stream);
}

class AreaTest : public ::testing::Test {
 protected:
  AreaTest() {
    auto* textures = new CGraphicsSet("Textures");
    textures->addBitmap(CPixelPicture::filled("Meadow", 4, 4, 0x07E0));
    w.graphics.addSet(textures);
    CTimer::setTimerList(&timers);
    w.view.cacheStore = cache.root();
    w.view.worldStore = world.root();
  }
  ~AreaTest() override { CTimer::setTimerList(nullptr); }

  // An area owned by the fixture.
  CArea* keep(CArea* area) {
    w.areas.emplace_back(area);
    return area;
  }
  CArea* create(const char* name, uint8_t columns, uint8_t rows) {
    CAreaCreation record;
    record.name = name;
    record.title = "A title";
    record.columns = columns;
    record.rows = rows;
    return keep(CArea::create(record));
  }
  CArea* fromFolder(MemoryStore& store, const char* name) {
    return keep(CArea::fromFolder(store.root()->findDirectory((std::string("Areas/") + name).c_str(), false)));
  }
  void tickTimers(uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 10)
      for (int i = 0; i < timers.getCount(); ++i) timers.at(i)->tick(10, 10);
  }

  CharacterWorld w;
  CPtrList<CTimer> timers;
  MemoryStore world, cache;
};

// A 4 x 3 area with something of everything: ground, walls in three states, a roof,
// a hole, objects on cells and on a wall, a sign, characters in a party.
CArea* furnished(CharacterWorld& w, CArea* area) {
  for (uint8_t x = 0; x < 4; ++x)
    for (uint8_t y = 0; y < 3; ++y)
      if (x != 3 || y != 2) area->makeCell(x, y)->setFloor(w.world->findFloor("Grass"));
  area->cellAt(1, 1)->setCarpet(w.world->findCarpet("Mud"));
  area->cellAt(2, 0)->setRoof(w.world->findRoof("Thatch"));
  area->cellAt(0, 0)->setWall(1, w.world->findWall("Stone"), false);
  area->cellAt(2, 2)->setWall(2, w.world->findWall("Brick"), false);
  area->cellAt(2, 2)->wall(2)->setState(wtDoorway);
  area->cellAt(1, 2)->setWall(0, w.world->findWall("Stone"), false);
  area->cellAt(1, 2)->wall(0)->setState(wtWindow);
  EXPECT_TRUE(w.make("Table")->placeInArea(area, CCellPos(2, 1), 20, 0));
  EXPECT_TRUE(w.make("Door")->placeInArea(area, CCellPos(2, 2), 0, 2));
  CWorldObject* sign = w.make("Notice");
  static_cast<CSignObject*>(sign)->setText("Welcome");
  EXPECT_TRUE(sign->placeInArea(area, CCellPos(0, 2), 0, 3));
  CCharacter* boss = w.make("NPC", "Boss");
  CCharacter* aide = w.make("Traveller", "Aide");
  EXPECT_TRUE(boss->moveTo(area, CCellPos(0, 1), 3));
  EXPECT_TRUE(aide->moveTo(area, CCellPos(1, 1), 7));
  aide->inventory().add(w.make("Cup"), 2);
  auto* party = new CParty(boss);
  party->setId(CUniqueId::makeNew());
  party->addMember(aide);
  area->addParty(party);
  area->buildMapData();
  return area;
}

}  // namespace

// ---- the six files ----

TEST_F(AreaTest, AllSixFilesReadBackToTheSameBytes) {
  CAreaCreation record;
  record.name = "Home";
  record.title = "Home of the Master";
  record.columns = 4;
  record.rows = 3;
  record.texture = w.graphics.findBitmap("Textures.Meadow");
  CArea* first = furnished(w, keep(CArea::create(record)));
  first->setMapPosition(CPoint(-3, 12));
  first->setMapLevel(2);
  ASSERT_TRUE(first->save(false));
  EXPECT_EQ(w.game->requests, (std::vector<std::string>{"save " + std::to_string(first->id().getSerial()) + " 0"}));
  for (const char* file : kFiles) EXPECT_TRUE(cache.has(std::string("Areas/Home/") + file)) << file;

  // Read back from the cache (which hides the World store), then saved into another.
  CArea* second = fromFolder(cache, "Home");
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(second->title().c_str(), "Home of the Master");
  EXPECT_EQ(second->texture(), record.texture);
  EXPECT_EQ(second->mapPosition(), CPoint(4, 5)) << "the Coords node wins over Info";
  second->readMap();
  ASSERT_NE(second->mapData(), nullptr);
  second->loadContents();
  EXPECT_EQ(second->objects().getCount(), 3);
  EXPECT_EQ(second->characters().getCount(), 2);
  ASSERT_EQ(second->parties().getCount(), 1);
  EXPECT_EQ(second->parties().at(0)->members().getCount(), 2);
  EXPECT_EQ(CharacterWorld::standing(*second), (Rows{"....", "BA..", "...x"}));
  EXPECT_EQ(second->cellAt(2, 2)->wall(2)->attachedObject(), second->objects().at(1)) << "the door on its wall";

  MemoryStore other;
  w.view.cacheStore = other.root();
  second->setMapPosition(CPoint(-3, 12));
  ASSERT_TRUE(second->save(false));
  for (const char* file : kFiles) {
    std::string path = std::string("Areas/Home/") + file;
    EXPECT_EQ(other.read(path), cache.read(path)) << file;
  }
  // The same through the streams, file by file.
  EXPECT_EQ(written([&](CMemoryStream& s) { second->writeCells(s); }), cache.read("Areas/Home/Cells"));
}

TEST_F(AreaTest, CellsAreListedColumnByColumn) {
  CArea* area = create("Small", 3, 2);
  for (uint8_t x = 0; x < 3; ++x)
    for (uint8_t y = 0; y < 2; ++y) area->makeCell(x, y);
  CMemoryStream stream;
  area->writeCells(stream);
  stream.rewind();
  CMemoryStream header;
  area->writeInfo(header);
  stream.seek(int32_t(header.getSize() - 8), CStreamBase::kFromStart);  // Info's first six fields
  std::vector<std::string> order;
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(stream.readU8(), 1);
    uint8_t column = stream.readU8(), row = stream.readU8();
    order.push_back(std::to_string(column) + "," + std::to_string(row));
    for (int k = 0; k < 7; ++k) EXPECT_EQ(stream.readU16(), 0) << "seven empty names";
  }
  EXPECT_EQ(order, (std::vector<std::string>{"0,0", "0,1", "1,0", "1,1", "2,0", "2,1"}));
  EXPECT_TRUE(stream.isAtEnd());
}

TEST_F(AreaTest, TheCoordsNodeGivesTheMapPlace) {
  const struct {
    const char* name;
    int x, y;
    uint32_t level;
  } cases[] = {{"Home", 4, 5, 2}, {"Field", 7, 8, 0}, {"Barn", 0, 0, 0}};
  for (const auto& c : cases) {
    CArea* area = create(c.name, 1, 1);
    area->setMapPosition(CPoint(9, 9));
    area->setMapLevel(9);
    w.view.designer = true;
    ASSERT_TRUE(area->save(false));
    w.view.designer = false;
    CArea* read = fromFolder(world, c.name);
    EXPECT_EQ(read->mapPosition(), CPoint(int16_t(c.x), int16_t(c.y))) << c.name;
    EXPECT_EQ(read->mapLevel(), c.level) << c.name;
  }
  EXPECT_FALSE(world.has("Areas/Home/Map")) << "the designer writes no Map";
}

// ---- the folder ----

TEST_F(AreaTest, TheCacheFolderHidesTheWorldFolder) {
  CArea* source = furnished(w, create("Home", 4, 3));
  w.view.designer = true;
  ASSERT_TRUE(source->save(false));
  EXPECT_TRUE(world.has("Areas/Home/Objects"));
  EXPECT_EQ(source->folder(false), world.root()->findDirectory("Areas/Home", false)) << "the designer reads there too";
  w.view.designer = false;

  // Without a cache folder of the area, the World's is read.
  EXPECT_EQ(source->folder(false), world.root()->findDirectory("Areas/Home", false));
  CDirectory* made = source->folder(true);
  EXPECT_EQ(made, cache.root()->findDirectory("Areas/Home", false)) << "writing makes it in the cache";
  cache.write("Areas/Home/Info", world.read("Areas/Home/Info"));
  EXPECT_EQ(source->folder(false), cache.root()->findDirectory("Areas/Home", false));
  CArea* shadowed = fromFolder(cache, "Home");
  shadowed->loadContents();
  EXPECT_EQ(shadowed->objects().getCount(), 0) << "the cache's folder is read for every file";
  EXPECT_EQ(shadowed->size(), CCellSize(4, 3)) << "as Info says";
  EXPECT_EQ(shadowed->cellAt(0, 0), nullptr) << "no Cells there";

  w.view.cacheStore = nullptr;
  EXPECT_EQ(source->folder(true), nullptr);
  EXPECT_FALSE(source->save(false)) << "no store to write to";
  w.view.worldStore = nullptr;
  EXPECT_EQ(source->folder(false), nullptr);
}

TEST_F(AreaTest, LoadingAndSavingTellTheGame) {
  CArea* source = furnished(w, create("Home", 4, 3));
  ASSERT_TRUE(source->save(false));
  w.game->requests.clear();
  w.view.system = true;
  CArea* area = fromFolder(cache, "Home");
  EXPECT_FALSE(area->isLoaded());
  EXPECT_FALSE(area->save(false)) << "an unloaded area writes nothing";
  EXPECT_TRUE(w.game->requests.empty()) << "and asks nothing";
  area->loadContents();
  area->loadContents();
  std::string serial = std::to_string(area->id().getSerial());
  EXPECT_EQ(w.game->requests, (std::vector<std::string>{"load " + serial})) << "once";
  EXPECT_EQ(w.view.busyChanges, (std::vector<bool>{true, false}));
  EXPECT_EQ(w.view.designerRefreshes, 1);

  // Placing on an unloaded area loads it first.
  CArea* again = fromFolder(cache, "Home");
  CCharacter* visitor = w.make("NPC", "Visitor");
  ASSERT_TRUE(visitor->moveTo(again, CCellPos(3, 0), 0));
  EXPECT_TRUE(again->isLoaded());
  EXPECT_EQ(again->characters().getCount(), 3);
}

TEST_F(AreaTest, TheUnloadTimerSavesAndUnloads) {
  CArea* source = furnished(w, create("Home", 4, 3));
  ASSERT_TRUE(source->save(false));
  w.game->requests.clear();
  CArea* area = fromFolder(cache, "Home");
  area->loadContents();
  CCharacter* boss = area->characters().at(0);
  w.view.controlled = boss;
  CCharacter* watcher = w.make("NPC", "Watcher");
  watcher->pendingActions().add(new CPendingAction{w.world->findSkill("Heal"), boss});
  w.world->areas().add(area);
  w.areas.back().release();  // the World owns it now
  w.areas.pop_back();
  EXPECT_FALSE(area->isUnloadTimerRunning());
  area->startUnloadTimer();
  tickTimers(4990);
  EXPECT_TRUE(area->isLoaded());
  area->loadContents();
  EXPECT_FALSE(area->isUnloadTimerRunning()) << "a new load stops the timer";
  area->startUnloadTimer();
  cache.store().markDirty();
  tickTimers(5000);
  EXPECT_FALSE(area->isLoaded());
  EXPECT_FALSE(area->isUnloadTimerRunning());
  EXPECT_EQ(w.view.controlled, nullptr) << "the form controls no one of the area any more";
  EXPECT_EQ(watcher->pendingActions().getCount(), 0) << "the rest forget the characters unloaded";
  EXPECT_FALSE(cache.store().isDirty()) << "the cache store is flushed";
  std::string serial = std::to_string(area->id().getSerial());
  // The area's part of the game, then the World's sections with the part outside areas.
  EXPECT_EQ(w.game->requests, (std::vector<std::string>{"load " + serial, "save " + serial + " 1", "save 0 0"}));
  EXPECT_TRUE(cache.has("Void/Regions"));
  EXPECT_EQ(area->characters().getCount(), 0);
  EXPECT_EQ(area->cellAt(0, 0), nullptr);
  EXPECT_NE(area->mapData(), nullptr) << "the minimap data stays";
  area->onUnloadTimer();
  EXPECT_EQ(w.game->requests.size(), 3u) << "nothing for an unloaded area";
}

// ---- names ----

TEST_F(AreaTest, ANameMustBeOnePlainPathComponent) {
  const struct {
    const char* name;
    bool valid;
  } cases[] = {{"Home", true}, {"two words", true}, {"a..b", true}, {nullptr, false}, {"", false},
               {".", false},   {"..", false},       {"a/b", false}, {"/a", false},    {"a\\b", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(CArea::isValidName(c.name), c.valid) << (c.name ? c.name : "null");
    CAreaCreation record;
    record.name = c.name;
    CArea* area = CArea::create(record);
    EXPECT_EQ(area != nullptr, c.valid);
    delete area;
  }
  CArea* area = create("Home", 2, 2);
  CAreaEdit edit;
  edit.name = "../Other";
  edit.columns = 1;
  edit.rows = 1;
  EXPECT_FALSE(area->edit(edit));
  EXPECT_STREQ(area->name().c_str(), "Home");
  EXPECT_EQ(area->columns(), 2) << "nothing of a refused edit is applied";

  // A stored name that cannot be a folder's keeps the folder's own.
  CMemoryStream info;
  CUniqueId(1, 1).write(info);
  CString("../../Void").write(info);
  CString("Title").write(info);
  info.writeU16(0x0101);
  CString().write(info);
  CPoint().write(info);
  info.writeU32(0);
  world.write("Areas/Home/Info", bytesOf(info));
  CArea* read = fromFolder(world, "Home");
  EXPECT_STREQ(read->name().c_str(), "Home");
  EXPECT_STREQ(read->title().c_str(), "Title");
  world.root()->makeDirectory("Areas/..");
  EXPECT_EQ(CArea::fromFolder(world.root()->findDirectory("Areas/..", false)), nullptr);
}

// ---- damaged files ----

TEST_F(AreaTest, DamagedCellsFilesAreReadOnlyAsFarAsTheyAreSound) {
  CArea* source = create("Home", 2, 2);
  source->makeCell(0, 0)->setFloor(w.world->findFloor("Grass"));
  source->makeCell(1, 1);
  std::string cells = written([&](CMemoryStream& s) { source->writeCells(s); });
  size_t header = written([&](CMemoryStream& s) { source->writeInfo(s); }).size() - 8;

  // A presence byte other than 0 or 1 stops the reading.
  std::string odd = cells;
  odd[header + 23] = 2;  // (0, 1): after the cell (0, 0) and its 22 bytes
  CArea* area = create("Odd", 0, 0);
  CMemoryStream stream(odd.data(), uint32_t(odd.size()));
  EXPECT_FALSE(area->readCells(stream));
  EXPECT_NE(area->cellAt(0, 0), nullptr);
  EXPECT_EQ(area->cellAt(1, 1), nullptr);

  // A record naming another position stays where it is stored.
  std::string moved = cells;
  moved[header + 1] = 1;
  moved[header + 2] = 1;
  CMemoryStream movedStream(moved.data(), uint32_t(moved.size()));
  ASSERT_TRUE(area->readCells(movedStream));
  EXPECT_EQ(area->cellAt(0, 0)->position(), CCellPos(0, 0));
  EXPECT_EQ(area->cellAt(0, 0)->floor(), w.world->findFloor("Grass"));

  // Over cells of another size, larger or smaller: they all go.
  for (uint8_t size : {1, 3}) {
    CArea* other = create("Other", size, size);
    for (uint8_t x = 0; x < size; ++x)
      for (uint8_t y = 0; y < size; ++y) other->makeCell(x, y);
    CMemoryStream again(cells.data(), uint32_t(cells.size()));
    ASSERT_TRUE(other->readCells(again));
    EXPECT_EQ(other->size(), CCellSize(2, 2));
    EXPECT_EQ(other->cellAt(1, 0), nullptr);
  }

  // Cut anywhere: no crash, nothing past the cut.
  for (size_t length = 0; length < cells.size(); ++length) {
    CMemoryStream cut(cells.data(), uint32_t(length));
    EXPECT_FALSE(create("Cut", 0, 0)->readCells(cut)) << length;
  }

  // Cells of another size than the header's: the minimap data follows.
  CMemoryStream info;
  create("Home", 1, 1)->writeInfo(info);
  world.write("Areas/Home/Info", bytesOf(info));
  world.write("Areas/Home/Map", std::string(4, '\1'));
  world.write("Areas/Home/Cells", cells);
  CArea* resized = fromFolder(world, "Home");
  resized->readMap();
  resized->loadContents();
  EXPECT_EQ(resized->size(), CCellSize(2, 2));
  ASSERT_NE(resized->mapData(), nullptr);
  EXPECT_EQ(resized->mapData()[3].flags, CMapEntry::kCell) << "four fresh entries";
  EXPECT_EQ(resized->mapData()[1].flags, 0);

  // A Map file shorter than the area is not read.
  world.write("Areas/Home/Map", std::string(3, '\1'));
  CArea* shortMap = fromFolder(world, "Home");
  shortMap->readMap();
  EXPECT_EQ(shortMap->mapData(), nullptr);
}

TEST_F(AreaTest, CharactersAndPartiesThatCannotBeReadComeOffTheArea) {
  CArea* source = furnished(w, create("Home", 4, 3));
  std::string characters = written([&](CMemoryStream& s) { source->writeCharacters(s); });
  std::string parties = written([&](CMemoryStream& s) { source->writeParties(s); });
  CArea* area = create("Copy", 4, 3);
  for (uint8_t x = 0; x < 4; ++x) area->makeCell(x, 1);

  // A party whose leader is no character of the World is dropped.
  CMemoryStream stream(parties.data(), uint32_t(parties.size()));
  EXPECT_TRUE(area->readParties(stream));
  EXPECT_EQ(area->parties().getCount(), 0);
  CMemoryStream full(characters.data(), uint32_t(characters.size()));
  ASSERT_TRUE(area->readCharacters(full));
  EXPECT_EQ(CharacterWorld::standing(*area), (Rows{"xxxx", "BA..", "xxxx"}));
  stream.rewind();
  EXPECT_TRUE(area->readParties(stream));
  ASSERT_EQ(area->parties().getCount(), 1) << "this area's characters, read just before, count";
  EXPECT_EQ(area->characters().at(1)->party(), area->parties().at(0));

  // Cut inside the second record: both characters read go outside areas, as their
  // places are out of reach.
  CMemoryStream cut(characters.data(), uint32_t(characters.size() - 13));
  int outside = w.world->characters().getCount();
  EXPECT_FALSE(area->readCharacters(cut));
  EXPECT_EQ(area->characters().getCount(), 0);
  EXPECT_EQ(w.world->characters().getCount(), outside + 2);
  EXPECT_EQ(CharacterWorld::standing(*area)[1], "....");
}

TEST_F(AreaTest, AWallObjectWithoutItsWallStaysUnattached) {
  CArea* source = create("Home", 1, 1);
  source->makeCell(0, 0)->setWall(2, w.world->findWall("Stone"), false);
  ASSERT_TRUE(w.make("Door")->placeInArea(source, CCellPos(0, 0), 0, 2));
  std::string objects = written([&](CMemoryStream& s) { source->writeObjects(s); });
  CArea* bare = create("Bare", 1, 1);
  bare->makeCell(0, 0);
  CMemoryStream stream(objects.data(), uint32_t(objects.size()));
  ASSERT_TRUE(bare->readObjects(stream));
  ASSERT_EQ(bare->objects().getCount(), 1);
  EXPECT_EQ(bare->cellAt(0, 0)->object(), nullptr);
  EXPECT_EQ(bare->objects().at(0)->areaPlacement()->facing(), 2);
}

// ---- minimap ----

TEST_F(AreaTest, TheMinimapFlagsCellsAndWallsAndColoursThem) {
  CAreaCreation record;
  record.name = "Map";
  record.columns = 2;
  record.rows = 2;
  record.texture = w.graphics.findBitmap("Textures.Meadow");
  CArea* area = keep(CArea::create(record));
  area->makeCell(0, 0)->setFloor(w.world->findFloor("Grass"));
  area->makeCell(0, 1)->setCarpet(w.world->findCarpet("Mud"));
  area->makeCell(1, 1)->setWall(3, w.world->findWall("Stone"), false);
  area->cellAt(1, 1)->setWall(0, w.world->findWall("Stone"), false);
  area->cellAt(1, 1)->wall(0)->setState(wtDoorway);
  area->buildMapData();
  const CMapEntry* map = area->mapData();
  EXPECT_EQ(map[0].flags, 0x1);
  EXPECT_EQ(map[0].color, 0xF800) << "the floor's colour";
  EXPECT_EQ(map[1].color, 0x001F) << "the carpet's";
  EXPECT_EQ(map[2].flags, 0) << "(1, 0) has no cell";
  EXPECT_EQ(map[3].flags, 0x1 | 0x100 | 0x800) << "walls in any state";
  EXPECT_EQ(map[3].color, 0x07E0) << "the texture's";
  area->makeCell(1, 0)->setFloor(w.world->findFloor("Grass"));
  area->deleteCell(1, 1);
  area->buildMapData();
  EXPECT_EQ(map[2].flags, 0x1);
  EXPECT_EQ(map[3].flags, 0) << "a position without a cell is zeroed";

  CArea* bare = create("Bare", 1, 1);
  bare->makeCell(0, 0);
  bare->buildMapData();
  EXPECT_EQ(bare->mapData()[0].color, 0) << "black without texture, floor or carpet";
}

// ---- editing ----

TEST_F(AreaTest, ShrinkingAnAreaDeletesWhatLiesOutside) {
  CArea* area = create("Big", 10, 10);
  for (uint8_t x = 0; x < 10; ++x)
    for (uint8_t y = 0; y < 10; ++y) area->makeCell(x, y)->setFloor(w.world->findFloor("Grass"));
  area->cellAt(4, 4)->setWall(1, w.world->findWall("Stone"), false);
  CWorldObject* crate = w.make("Crate");
  CWorldObject* bench = w.make("Bench");
  CWorldObject* far = w.make("Crate");
  ASSERT_TRUE(crate->placeInArea(area, CCellPos(2, 2), 0, 0));
  ASSERT_TRUE(bench->placeInArea(area, CCellPos(3, 0), 0, 0));  // (3..5, 0): across the new edge
  ASSERT_TRUE(far->placeInArea(area, CCellPos(7, 7), 0, 0));
  CCharacter* inside = w.make("NPC", "Inside");
  CCharacter* outside = w.make("NPC", "Outside");
  ASSERT_TRUE(inside->moveTo(area, CCellPos(4, 4), 0));
  ASSERT_TRUE(outside->moveTo(area, CCellPos(8, 1), 0));
  w.game->requests.clear();

  CAreaEdit edit;
  edit.name = "Small";
  edit.title = "Smaller";
  edit.columns = 5;
  edit.rows = 5;
  ASSERT_TRUE(area->edit(edit));
  EXPECT_STREQ(area->name().c_str(), "Small");
  EXPECT_EQ(area->size(), CCellSize(5, 5));
  int cells = 0;
  for (uint8_t x = 0; x < 10; ++x)
    for (uint8_t y = 0; y < 10; ++y) cells += area->cellAt(x, y) != nullptr;
  EXPECT_EQ(cells, 25);
  EXPECT_TRUE(area->cellAt(4, 4)->hasWall(1));
  EXPECT_EQ(area->cellAt(2, 2)->object(), crate);
  EXPECT_EQ(area->objects().getCount(), 1) << "the bench and the far crate went with their cells";
  EXPECT_EQ(area->cellAt(3, 0)->object(), nullptr);
  EXPECT_EQ(area->characters().getCount(), 1);
  EXPECT_EQ(area->cellAt(4, 4)->character(), inside);
  EXPECT_TRUE(w.game->requests.empty()) << "the game is not asked about the character deleted";
  ASSERT_NE(area->mapData(), nullptr);
  EXPECT_EQ(area->mapData()[0].flags, CMapEntry::kCell);

  // Growing keeps every cell and adds empty positions.
  edit.columns = 6;
  ASSERT_TRUE(area->edit(edit));
  EXPECT_EQ(area->cellAt(2, 2)->object(), crate);
  EXPECT_EQ(area->cellAt(5, 0), nullptr);
}

// ---- exits and parties ----

TEST_F(AreaTest, ExitsAreFoundByNameCellAndOverlap) {
  CAreaCreation record;
  record.name = "Home";
  CArea* home = CArea::create(record);
  record.name = "Field";
  CArea* field = CArea::create(record);
  w.events.types.clear();
  w.world->addArea(home);
  w.world->addArea(field);
  EXPECT_EQ(w.events.types, (std::vector<uint32_t>{etWorldAreaAdded, etWorldAreaAdded}));
  auto* gate = new CAreaExit("Gate", CCellRect(0, 0, 2, 1));
  auto* back = new CAreaExit("Back", CCellRect(4, 4, 2, 2));
  home->addExit(gate);
  home->addExit(new CAreaExit("Gate", CCellRect(1, 0, 2, 2)));
  field->addExit(back);
  back->link(home, gate);
  gate->link(field, back);
  EXPECT_EQ(home->exitByName("Gate"), gate) << "the first in order";
  EXPECT_EQ(home->exitAt(CCellPos(1, 0)), gate);
  EXPECT_EQ(home->exitAt(CCellPos(2, 1)), home->exits().at(1));
  EXPECT_EQ(home->exitAt(CCellPos(3, 3)), nullptr);
  EXPECT_EQ(home->exitOverlapping(CCellRect(2, 1, 3, 3)), home->exits().at(1));
  EXPECT_EQ(home->exitOverlapping(CCellRect(3, 0, 1, 1)), nullptr) << "touching is not sharing";
  home->deleteExit(gate);
  EXPECT_EQ(home->exits().getCount(), 1);
  EXPECT_EQ(back->targetArea(), nullptr) << "exits leading to it are unlinked";
  EXPECT_EQ(back->targetExit(), nullptr);

  auto* party = new CParty(nullptr);
  party->setId(CUniqueId(7, 7));
  field->addParty(party);
  EXPECT_EQ(field->partyById(CUniqueId(7, 7)), party);
  EXPECT_EQ(field->partyById(CUniqueId()), nullptr);
  EXPECT_EQ(w.world->findParty(CUniqueId(7, 7)), party);
  field->removeParty(party);
  EXPECT_EQ(field->parties().getCount(), 0);
  delete party;
}

// ---- the World's areas ----

TEST_F(AreaTest, TheWorldLoadsOneAreaPerFolder) {
  for (const char* name : {"Home", "Field"}) {
    CArea* area = create(name, 2, 1);
    area->makeCell(0, 0);
    area->buildMapData();
    ASSERT_TRUE(area->save(false));
  }
  // Copied into the World store as the game ships it, with a folder no area can have.
  for (const char* name : {"Home", "Field"})
    for (const char* file : kFiles) {
      std::string path = std::string("Areas/") + name + "/" + file;
      world.write(path, cache.read(path));
    }
  world.root()->makeDirectory("Areas/..");
  w.view.cacheStore = nullptr;
  w.events.types.clear();
  w.world->loadAreas();
  ASSERT_EQ(w.world->areas().getCount(), 2);
  CArea* home = w.world->findAreaByName("Home");
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(w.world->findArea(home->id()), home);
  EXPECT_EQ(w.world->findArea(CUniqueId()), nullptr);
  EXPECT_NE(home->mapData(), nullptr) << "the Map files are read";
  EXPECT_FALSE(home->isLoaded());
  EXPECT_TRUE(w.events.types.empty()) << "no area-added events";
}

TEST_F(AreaTest, DeletingACellDeletesTheCharacterOnIt) {
  CArea* area = create("Home", 2, 1);
  area->makeCell(0, 0);
  area->makeCell(1, 0);
  CCharacter* victim = w.make("NPC", "Victim");
  ASSERT_TRUE(victim->moveTo(area, CCellPos(1, 0), 0));
  w.events.types.clear();
  w.game->requests.clear();
  area->deleteCell(1, 0);
  EXPECT_EQ(area->characters().getCount(), 0);
  EXPECT_EQ(w.world->findCharacterByName("Victim", true), nullptr);
  EXPECT_EQ(w.events.types, (std::vector<uint32_t>{etWorldCharacterRemoved, etWorldCharacterDeleted}));
  EXPECT_TRUE(w.game->requests.empty());
}
