// An area view on a headless screen over a program folder's own data, for the area
// view's tests and its benchmark: the folder's archives mounted, its descriptions
// and pictures loaded, the World service built from its templates (and its World
// store, for the starter areas), a form filling the screen with the area view
// filling the form, and a game interface that answers with that view, the area it
// shows and the current character.
//
// The busy area is made in memory from the starter templates: 48 x 48 cells, all
// floored; a quarter carpeted with the path; sixteen rooms of 8 x 8 cells with
// timber walls and a doorway in each south wall, twelve of them thatched (a third
// of the cells); 150 objects on free cells and 30 characters, the first of them the
// current one, standing in the open near the middle.
//
// Made in the program's order and deleted backwards: the form (with the view)
// first, then the World with its areas, then the UI stack and the host.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/archive_file_system.h"
#include "core/block_store.h"
#include "core/description_registry.h"
#include "core/file_system.h"
#include "core/host/headless_host.h"
#include "core/host/host_system.h"
#include "core/memory_block.h"
#include "core/native_file_system.h"
#include "core/service_bus.h"
#include "core/stream.h"
#include "interface/area_view.h"
#include "media/canvas.h"
#include "media/display.h"
#include "media/graphics.h"
#include "support/description_text.h"
#include "support/program_archives.h"
#include "ui/form.h"
#include "ui/ui_manager.h"
#include "world/area.h"
#include "world/area_cell.h"
#include "world/cell_position.h"
#include "world/character.h"
#include "world/game_interface.h"
#include "world/wall_sprite.h"
#include "world/world_object.h"
#include "world/world_service.h"

namespace busy {

constexpr uint8_t kSide = 48;
constexpr int kRoomSide = 8;
constexpr int kRoomPitch = 12;  // a room and the open ground beside it
constexpr int kRooms = 4;       // per side
constexpr int kRoofedRooms = 12;
constexpr int kObjects = 150;
constexpr int kCharacters = 30;
// The current character's two cells, in the open between the middle rooms.
inline CCellPos stepFrom() { return CCellPos(22, 22); }
inline CCellPos stepTo() { return CCellPos(22, 23); }

// The view's own description, in design pixels of the 240 x 320 screen.
inline const char* kViewDescription = "AreaView:AreaView(0, 0, 240, 320) { .CellSize(16); .CellHeight(40); }";

// The game form as the World sees it.
class StageInterface : public CGameInterface {
 public:
  StageInterface() { install(this); }
  ~StageInterface() override { install(nullptr); }
  CWorldView* areaView() override { return gAreaView; }
  CArea* shownArea() override { return shown; }
  CCharacter* controlledCharacter() override { return controlled; }
  void setControlledCharacter(CCharacter* character) override { controlled = character; }
  CDirectory* worldFolder() override { return world; }

  CArea* shown = nullptr;
  CCharacter* controlled = nullptr;
  CDirectory* world = nullptr;
};

class Stage {
 public:
  Stage() = default;
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;
  ~Stage() {
    if (form) delete form;
    form = nullptr;
    view = nullptr;
    ui.shown = nullptr;
    ui.controlled = nullptr;
    world.reset();
    store.reset();
    ui.world = nullptr;
    archives.unmountAll();
    mounted.clear();
    manager.reset();
    display.reset();
    graphics.reset();
    bus.reset();
    memory.reset();
  }

  // The program folder's data on a screen of its size (240 x 320, or 480 x 640 for
  // the folder drawn at twice the size); false, with `why`, when something is missing.
  bool open(const std::string& folder, int width, int height) {
    host::useHeadless();
    if (!host::headless()->openWindow("area view", width, height)) return fail("no headless window");
    memory = std::make_unique<CHostMovableMemory>();
    bus = std::make_unique<CServiceBus>();
    graphics = std::make_unique<CGraphicsRegistry>();
    display = std::make_unique<CHostDisplay>();
    manager = std::make_unique<CUIManager>();
    program = std::make_unique<CNativeFileSystem>(folder.c_str());
    mountArchives(program->root(), archives, mounted);
    if (mounted.empty()) return fail("no archives in " + folder);
    // The UI manager made the description registry and the string table.
    CDescriptionRegistry* descriptions = gDescriptionRegistry;
    if (!descriptions) return fail("no description registry");
    loadProgramDescriptions(*descriptions, archives.root(), program->root());
    loadGraphicsSets(*descriptions, *graphics, archives.root());
    store.reset(readWorldStore(program->root()));
    ui.world = store ? store->root() : nullptr;
    world = std::make_unique<CWorldService>();
    if (!world->isReady()) return fail("the World service is not ready");

    form = new CForm(flWindow, 0, 0, int16_t(width), int16_t(height));
    form->create();
    view = new CAreaView(form, viewText.node("AreaView"));
    view->load(viewText.node("AreaView"));
    view->create();
    form->Open();
    return true;
  }

  // Shows the area (null for none) with the character as the current one.
  void show(CArea* area, CCharacter* current) {
    ui.shown = area;
    ui.controlled = current;
    view->setArea(area);
    view->updateSeeThrough(false);
    view->repaint();
  }

  // The busy area, in the World's list of areas; null, with `why`, when a template
  // of the starter data is missing.
  CArea* buildBusyArea() {
    CFloorTemplate* grass = world->findFloor("Grass");
    CFloorTemplate* cobbles = world->findFloor("Cobbles");
    CFloorTemplate* planks = world->findFloor("Planks");
    CCarpetTemplate* path = world->findCarpet("Path");
    CWallTemplate* timber = world->findWall("Timber");
    CRoofTemplate* thatch = world->findRoof("Thatch");
    if (!grass || !cobbles || !planks || !path || !timber || !thatch) return failed("a ground template is missing");
    CAreaCreation record;
    record.name = "Busy";
    record.title = "Busy";
    record.columns = kSide;
    record.rows = kSide;
    record.texture = graphics->findBitmap("Textures.Village");
    CArea* area = CArea::create(record);
    if (!area) return failed("no area");
    world->areas().add(area);
    area->loadContents();
    for (int x = 0; x < kSide; ++x)
      for (int y = 0; y < kSide; ++y) {
        CAreaCell* cell = area->makeCell(uint8_t(x), uint8_t(y));
        if (!cell) return failed("no cell");
        int room = roomAt(x, y);
        cell->setFloor(room >= 0 ? planks : (x + y) % 3 == 0 ? cobbles : grass);
        // Every fourth block of 2 x 2 cells, so the carpet frames see neighbours.
        if ((x / 2 + y / 2) % 4 == 0) cell->setCarpet(path);
        if (room < 0) continue;
        if (room < kRoofedRooms) cell->setRoof(thatch);
        int lx = x % kRoomPitch, ly = y % kRoomPitch;
        if (ly == 0) cell->setWall(0, timber, false);
        if (lx == kRoomSide - 1) cell->setWall(1, timber, false);
        if (ly == kRoomSide - 1) {
          cell->setWall(2, timber, false);
          if (lx == kRoomSide / 2) cell->wall(2)->setState(2);
        }
        if (lx == 0) cell->setWall(3, timber, false);
      }

    const char* kinds[] = {"Barrel", "Table", "Chest", "Stump", "Tree", "Well", "Signpost", "Bundle", "Coins"};
    int placed = 0;
    for (int i = 0; placed < kObjects && i < kSide * kSide; ++i) {
      // Walks over the cells that visit each once and spread over the whole area.
      int n = (i * 331) % (kSide * kSide);
      CCellPos cell(uint8_t(n / kSide), uint8_t(n % kSide));
      if (cell == stepFrom() || cell == stepTo()) continue;
      CWorldObject* object = world->createObject(world->findObjectTemplate(kinds[placed % 9]));
      if (!object) return failed("no object");
      if (object->placeInArea(area, cell, 0, placed % 4))
        ++placed;
      else
        delete object;
    }
    if (placed < kObjects) return failed("the objects did not fit");

    const char* models[] = {"Hero", "Heroine", "Maid", "Villager", "Elder"};
    CClassFactory* npc = world->findCharacterClass("NPC");
    if (!npc) return failed("no character class");
    int made = 0;
    for (int i = 0; made < kCharacters && i < kSide * kSide; ++i) {
      int n = (i * 523 + 5) % (kSide * kSide);
      CCellPos cell = made == 0 ? stepFrom() : CCellPos(uint8_t(n % kSide), uint8_t(n / kSide));
      if (made > 0 && cell == stepTo()) continue;
      CCharacter* character = npc->create();
      if (!character) return failed("no character");
      character->setId(CUniqueId::makeNew());
      CCharacterCreation creation;
      std::string name = "Walker" + std::to_string(made);
      creation.identifierName = name.c_str();
      creation.displayName = name.c_str();
      creation.level = 1;
      creation.model = world->findModel(models[made % 5]);
      creation.race = world->findRace("Human");
      creation.job = world->findJob("Villager");
      character->setup(creation);
      world->characters().add(character);
      if (character->moveTo(area, cell, 4)) {
        characters.push_back(character);
        ++made;
      }
    }
    if (made < kCharacters) return failed("the characters did not fit");
    return area;
  }

  // The current character's step between its two cells, as the World makes it: the
  // sprite moved and re-inserted, the see-through flags updated; then the dirty
  // parts are painted.
  void moveWalker(bool back) {
    CCharacter* walker = characters.front();
    walker->moveTo(ui.shown, back ? stepFrom() : stepTo(), back ? 0 : 4);
    view->updateSeeThrough(true);
  }
  void step(bool back) {
    moveWalker(back);
    view->flushDirty();
  }

  // The view's paint of its whole surface onto the form's canvas, as the form
  // paints a control.
  void paintOntoForm() {
    CMemoryCanvas* canvas = form->getSurface();
    canvas->beginDraw();
    canvas->makeCurrent();
    if (canvas->setClip(CRect(view->getOrigin(), view->getExtent()))) {
      canvas->setOrigin(view->getOrigin());
      view->paint();
    }
    canvas->endDraw();
  }

  // The view's surface pixels, row by row.
  std::vector<uint16_t> surfacePixels() const {
    CMemoryCanvas* surface = view->surface();
    std::vector<uint16_t> pixels;
    surface->beginDraw();
    for (int y = 0; y < surface->getSize().height; ++y) {
      const uint16_t* row = surface->pixelAddress(0, int16_t(y));
      pixels.insert(pixels.end(), row, row + surface->getSize().width);
    }
    surface->endDraw();
    return pixels;
  }

  std::string why;
  StageInterface ui;
  std::unique_ptr<CHostMovableMemory> memory;
  std::unique_ptr<CServiceBus> bus;
  std::unique_ptr<CGraphicsRegistry> graphics;
  std::unique_ptr<CHostDisplay> display;
  std::unique_ptr<CUIManager> manager;
  std::unique_ptr<CNativeFileSystem> program;
  COverlayFileSystem archives;
  std::vector<std::unique_ptr<CArchiveFileSystem>> mounted;
  std::unique_ptr<CBlockFileSystem> store;
  std::unique_ptr<CWorldService> world;
  DescriptionText viewText{kViewDescription};
  CForm* form = nullptr;
  CAreaView* view = nullptr;
  std::vector<CCharacter*> characters;

 private:
  // The room (0 to 15) a cell lies in, -1 in the open.
  static int roomAt(int x, int y) {
    int lx = x % kRoomPitch, ly = y % kRoomPitch;
    if (lx >= kRoomSide || ly >= kRoomSide) return -1;
    return (y / kRoomPitch) * kRooms + x / kRoomPitch;
  }
  bool fail(const std::string& reason) {
    why = reason;
    return false;
  }
  CArea* failed(const std::string& reason) {
    why = reason;
    return nullptr;
  }
};

}  // namespace busy
