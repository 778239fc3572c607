// The area form with its area view under the pen, for the pen tests: the UI
// manager, the character tests' World with its fake game service (which answers
// the characters' requests: 9, 19, 29 and the others), the area form's game
// service for camping (area_form_game.h), a bare UI service that registers the
// interface's classes and hands the World on to the form, and a look scheme
// "Style" whose popup entries have a size without a font. The object action menu
// is the program folder's own layout.
//
// The form lies at the screen's origin and the view at the form's, so view points
// are screen points. Cell size 8 (tiles 30 x 16). The model "Body" stands 6 x 10.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "area_form_game.h"
#include "area_view_fixture.h"
#include "core/description.h"
#include "core/description_registry.h"
#include "core/file_system.h"
#include "core/native_file_system.h"
#include "core/game_clock.h"
#include "core/host/headless_host.h"
#include "core/host/host_system.h"
#include "media/display.h"
#include "core/system_event.h"
#include "interface/area_form.h"
#include "interface/area_view.h"
#include "interface/ui_service.h"
#include "support/memory_settings.h"
#include "support/pen_input.h"
#include "ui/look_registry.h"
#include "world/character_kinds.h"
#include "world/character_tasks.h"
#include "world/party.h"
#include "world/placement.h"

namespace pen {

constexpr const char* kLayout =
    "AreaForm:AreaForm(0, 0, 240, 320) {\n"
    "  AreaView:AreaView(0, 0, 240, 300) { .CellSize(8); .CellHeight(4); }\n"
    "  ShortcutBar:Frame(40, 300, 160, 20);\n"
    "  TaskFrame:Frame(40, 0, 160, 14) { TaskLabel:Label(0, 0, 160, 14); }\n"
    "}\n";

constexpr const char* kStyles = "Style:Style { PopupMenu; PopupMenuItem { Height(12); ExtraSpace(40); } }";

using Step = StepEvent;

// A headless screen of 240 x 320, which the popup menus fit themselves into.
struct Screen {
  Screen() {
    host::useHeadless();
    host::headless()->openWindow("pen", 240, 320);
    display = std::make_unique<CHostDisplay>();
  }
  std::unique_ptr<CHostDisplay> display;
};

// The program folder's layout of the object action menu.
inline CDescriptionDocument* menuLayout() {
  CNativeFileSystem folder(VELDMARIS_PROGRAM_FOLDER);
  CFileEntry* file = folder.root()->findFile("ObjectActionMenu.dat", false);
  CInputStream* in = file ? file->openRead() : nullptr;
  if (!in) return nullptr;
  CDescriptionDocument* document = new CDescriptionDocument(*in);
  delete in;
  return document;
}

}  // namespace pen

class PenTest : public ::testing::Test {
 protected:
  PenTest() {
    auto* set = new CGraphicsSet("Poses");
    set->addIconFamily(new CIconFamily(families.node("Body"), CPixelPicture::filled(nullptr, 12, 10, views::kGreen)));
    world.graphics.addSet(set);
    models = std::make_unique<DescriptionText>(
        "Body { Height(10); Animation { Walk { North(Body); East(Body); South(Body); West(Body); } } }");
    model = std::make_unique<CModelTemplate>(models->node("Body"));
    if (CDescriptionDocument* menu = pen::menuLayout()) world.registry.addDocument(menu);
    if (gLookRegistry) gLookRegistry->addScheme(new CLookScheme(styles.node("Style")));
    form = dynamic_cast<CAreaForm*>(manager.createForm(layout.node("AreaForm")));
    if (form) form->Open();
    view = gAreaView;
  }
  ~PenTest() override {
    if (form) form->reset();
    delete form;
    parties.clear();
  }
  void SetUp() override {
    ASSERT_NE(form, nullptr);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(world.registry.findNode("ObjectActionMenu"), nullptr) << "no menu layout in the program folder";
  }

  // A floored area of 10 x 10 cells shown by the form.
  CArea* showArea() {
    CArea* area = world.area(std::vector<std::string>(10, ".........."));
    for (uint8_t x = 0; x < 10; ++x)
      for (uint8_t y = 0; y < 10; ++y) area->cellAt(x, y)->setFloor(world.world->floors().findByName("Grass", true));
    form->setArea(area);
    return area;
  }
  CCharacter* stand(CArea* area, uint8_t column, uint8_t row, const char* name) {
    auto* character = new CNPC("NPC");
    character->setId(CUniqueId::makeNew());
    world.world->characters().add(character);
    CCharacterCreation record;
    record.identifierName = name;
    record.displayName = name;
    record.model = model.get();
    character->setup(record);
    EXPECT_TRUE(character->moveTo(area, CCellPos(column, row), 4));
    character->updateBounds();
    return character;
  }
  CWorldObject* place(CArea* area, const char* name, uint8_t column, uint8_t row) {
    CWorldObject* object = world.make(name);
    EXPECT_TRUE(object->placeInArea(area, CCellPos(column, row), 0, 0));
    object->updateBounds();
    return object;
  }
  void party(CCharacter* leader, CCharacter* member) {
    parties.emplace_back(new CParty(leader));
    parties.back()->addMember(member);
  }

  // The middle of a cell's tile, and a point on a sprite standing there.
  CPoint tile(uint8_t column, uint8_t row) const { return view->cellRect(CCellPos(column, row), 0, 0).center(); }
  CPoint on(const CCharacter* character) const { return character->screenRect().center(); }
  CPoint on(const CWorldObject* object) const { return object->screenRect().center(); }

  void down(const CPoint& p) { penDown(manager, p); }
  void move(const CPoint& p) { penMove(manager, p); }
  void up(const CPoint& p) { penUp(manager, p); }
  void pass(uint32_t ms) { passTicks(manager, ms); }
  void tapAt(const CPoint& p) {
    down(p);
    up(p);
    pass(300);
  }

  // "Walk C,R" for a walk to a cell, else the task's name, "none" without one.
  static std::string task(const CCharacter* character) {
    CCharacterTask* current = character->task();
    if (!current) return "none";
    if (auto* walk = dynamic_cast<CPathTask*>(current))
      return "Walk " + std::to_string(walk->goal().left()) + "," + std::to_string(walk->goal().top());
    return current->name() ? current->name() : "?";
  }

  MemorySettings settings;
  pen::Screen screen;
  DescriptionText families{"Body(ipHorizontal) { S; M; }"};
  DescriptionText styles{pen::kStyles};
  DescriptionText layout{pen::kLayout};
  CUIManager manager;
  views::WorldRegistryFirst registryFirst;
  CharacterWorld world{views::kViewLibrary};
  CGameClock clock;
  AreaFormGame formGame;
  CUIService ui;
  std::unique_ptr<DescriptionText> models;
  std::unique_ptr<CModelTemplate> model;
  CAreaForm* form = nullptr;
  CAreaView* view = nullptr;
  std::vector<std::unique_ptr<CParty>> parties;
};
