// The slot tests' world: the area form from a small layout of item slots (two
// inventory places and an equipment place, two container places, two skill slots,
// a hidden page's place, an affect slot and a shortcut bar with two shortcuts and a
// trash can), a World of its own libraries, the game service of slot_game.h, and a
// look scheme "Slots" whose slot looks use a 32-pixel strip of five flat tiles.
//
// Slots are 32 pixels square, laid out in steps of 40 (see kSlotLayout); a point
// helper gives each slot's centre on the screen.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/description_registry.h"
#include "core/game_clock.h"
#include "core/memory_block.h"
#include "core/service_bus.h"
#include "core/stream.h"
#include "core/system_event.h"
#include "interface/area_form.h"
#include "interface/item_slot.h"
#include "interface/shortcut_bar.h"
#include "interface/slot_drag_form.h"
#include "interface/trash_can.h"
#include "interface/ui_service.h"
#include "media/graphics.h"
#include "media/graphics_set.h"
#include "slot_game.h"
#include "support/description_text.h"
#include "support/look_fixture.h"
#include "support/pen_input.h"
#include "support/pixel_picture.h"
#include "ui/ui_manager.h"
#include "world/character.h"
#include "world/equipment_links.h"
#include "world/object_collection.h"
#include "world/template_factories.h"
#include "world/world_object.h"
#include "world/world_service.h"

namespace slots {

// Tile colours of the strip, top to bottom (RGB565).
constexpr uint16_t kTiles[5] = {0x0001, 0x0002, 0x0003, 0x0004, 0x0005};

constexpr const char* kLibraries =
    "Objects:Objects {"
    "  Apple:Item { Bitmap(Apple); Picture(Apple); }"
    "  Pear:Item { Bitmap(Apple); Picture(Apple); }"
    "  Ring:Equipment { Bitmap(Apple); Picture(Apple); Slots { Hand; } }"
    "  Glove:Equipment { Bitmap(Apple); Picture(Apple); Slots { Hand; } }"
    "  Chest:Fixed { Container; }"
    "}"
    "Slots:Slots { Head; Hand; }"
    "Races:Races { Human { Slots { Head; Hand; } } }"
    "Jobs:Jobs { Smith; }"
    "Models:Models { Man { Height(30); } }"
    "Skills:Skills { Fireball { Picture(Apple); } Sword { Picture(Apple); } Heal { Picture(Apple); } Rest { Picture(Apple); } }"
    "Slots:Style {"
    "  Window { ForeColor(255, 255, 255); TextColor(255, 255, 0); BackColor(0, 0, 255); Font(\"Test.Small\"); }"
    "  ObjectSlot { Bitmap(\"Art.Strip\"); Offset(20, 22); ForeColor(255, 0, 255); }"
    "  SkillSlot { Bitmap(\"Art.Strip\"); Offset(20, 22); }"
    "  ShortcutSlot { Bitmap(\"Art.Strip\"); Offset(20, 22); }"
    "  AffectSlot { Bitmap(\"Art.Strip\"); }"
    "  InteractSlot;"
    "}";

constexpr const char* kSlotLayout =
    "AreaForm:AreaForm(0, 0, 240, 320) {\n"
    "  .Style(Slots);\n"
    "  Bag:Frame(0, 0, 240, 40) {\n"
    "    Bag0:ObjectSlot(0, 0); Bag1:ObjectSlot(40, 0); Hand:ObjectSlot(80, 0, Hand, Apple);\n"
    "  }\n"
    "  Box:Frame(0, 40, 240, 40) { Box0:ObjectSlot(0, 0); Box1:ObjectSlot(40, 0); }\n"
    "  Skills:Frame(0, 80, 240, 40) { Spell:SkillSlot(0, 0); Weapon:SkillSlot(40, 0); Buff:AffectSlot(80, 0); }\n"
    "  Page:Frame(0, 120, 240, 40) { Hidden0:ObjectSlot(0, 0); }\n"
    "  Plain:Frame(0, 160, 240, 40) { Bare:ObjectSlot(0, 0) { .Class(InteractSlot); } }\n"
    "  ShortcutBar:ShortcutBar(0, 260, 240, 40) {\n"
    "    Short0:ShortcutSlot(0, 0); Short1:ShortcutSlot(40, 0); TrashCan:TrashCan(200, 0, Bin);\n"
    "  }\n"
    "}\n";

class SlotTest : public ::testing::Test {
 protected:
  // A test may add to the layout and register descriptions of its own.
  explicit SlotTest(const std::string& layoutText = kSlotLayout, const char* registered = nullptr)
      : layout(layoutText) {
    auto* art = new CGraphicsSet("Art");
    std::vector<uint16_t> strip;
    for (uint16_t tile : kTiles) strip.insert(strip.end(), 32 * 32, tile);
    art->addBitmap(CPixelPicture::rgb565("Strip", 32, 160, strip));
    art->addBitmap(CPixelPicture::filled("Apple", 8, 8, 0x07E0));
    art->addBitmap(CPixelPicture::filled("Bin", 24, 48, 0x1111));
    art->addBitmap(CPixelPicture::filled("RuneSlot", 4, 4, 0xFFE0));
    graphics.addSet(art);
    CMemoryStream stream(kLibraries, uint32_t(std::strlen(kLibraries)));
    gDescriptionRegistry->addDocument(new CDescriptionDocument(stream));
    if (registered) {
      CMemoryStream more(registered, uint32_t(std::strlen(registered)));
      gDescriptionRegistry->addDocument(new CDescriptionDocument(more));
    }
    looksLoaded = looks.load();
    world = std::make_unique<CWorldService>();
    form = dynamic_cast<CAreaForm*>(manager.createForm(layout.node("AreaForm")));
    if (!form) return;
    form->show();
    form->showShortcutBar(true);
    hero = make("Hero");
    trader = make("Trader");
    form->setCharacter(hero);
    for (const char* name : {"Bag0", "Bag1", "Hand"}) {
      objectSlot(name)->setCharacter(hero);
      objectSlot(name)->setCollection(&hero->inventory());
    }
    objectSlot("Bag0")->setPlaceNumber(0);
    objectSlot("Bag1")->setPlaceNumber(1);
    chest = object("Chest", "chest");
    objectSlot("Box0")->setCollection(chest->contents());
    objectSlot("Box0")->setPlaceNumber(0);
    objectSlot("Box1")->setCollection(chest->contents());
    objectSlot("Box1")->setPlaceNumber(1);
  }
  ~SlotTest() override {
    delete form;
    world.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(looksLoaded);
    ASSERT_NE(form, nullptr);
    ASSERT_NE(bar(), nullptr);
  }

  // ---- the world ----
  CCharacter* make(const char* name) {
    CCharacter* made = world->findCharacterClass("NPC")->create();
    made->setId(CUniqueId::makeNew());
    game.names[made->id().getSerial()] = name;
    CCharacterCreation record;
    record.identifierName = name;
    record.displayName = name;
    record.level = 1;
    record.model = world->findModel("Man");
    record.race = world->findRace("Human");
    record.job = world->findJob("Smith");
    made->setup(record);
    world->characters().add(made);
    return made;
  }
  // A loose object of the template, named for the game's lines.
  CWorldObject* object(const char* templateName, const char* name) {
    CWorldObject* made = world->createObject(world->findObjectTemplate(templateName));
    game.names[made->id().getSerial()] = name;
    return made;
  }
  // An object in the character's inventory at the place, shown by the slot.
  CWorldObject* carried(CCharacter* owner, const char* templateName, const char* name, uint8_t place,
                        const char* slot = nullptr) {
    CWorldObject* made = object(templateName, name);
    owner->inventory().add(made, place);
    if (slot) show(slot, owner, made);
    return made;
  }
  CWorldObject* inChest(const char* templateName, const char* name, uint8_t place, const char* slot) {
    CWorldObject* made = object(templateName, name);
    chest->contents()->add(made, place);
    show(slot, nullptr, made);
    return made;
  }
  void show(const char* slot, CCharacter* owner, CWorldObject* shown) {
    itemSlot(slot)->setCharacter(owner);
    itemSlot(slot)->setObject(shown);
  }
  // The hero's skill with a usability value.
  CSkillTemplate* skill(const char* name, int32_t usability) {
    auto* entry = new CSkillEntry;
    entry->skill = world->findSkill(name);
    entry->usability = usability;
    hero->skills().add(entry);
    return entry->skill;
  }
  CEquipmentLink* handLink() const { return hero->equipment().findBySlot(world->findSlot("Hand")); }

  // ---- the form ----
  CItemSlot* itemSlot(const char* name) const { return dynamic_cast<CItemSlot*>(form->findChild(name, nullptr)); }
  CObjectSlot* objectSlot(const char* name) const { return dynamic_cast<CObjectSlot*>(itemSlot(name)); }
  CShortcutBar* bar() const { return CShortcutBar::ofAreaForm(); }
  static CPoint centre(const CControl* control) { return control->getScreenRect().center(); }
  CPoint centre(const char* name) const { return centre(form->findChild(name, nullptr)); }

  // ---- the pen ----
  void down(const CPoint& p) { penDown(manager, p); }
  void move(const CPoint& p) { penMove(manager, p); }
  void up(const CPoint& p) {
    penUp(manager, p);
    // Past the tap and the double tap.
    passTicks(manager, 1000);
  }
  // Pen down on the source, out of it, along the points, and up at the last.
  void drag(const CPoint& from, std::initializer_list<CPoint> path) {
    down(from);
    move(CPoint(int16_t(from.x + 30), int16_t(from.y + 30)));
    CPoint last = from;
    for (const CPoint& p : path) {
      move(p);
      last = p;
    }
    up(last);
  }
  void drag(const char* from, const char* to) { drag(centre(from), {centre(to)}); }
  CSlotDragForm* dragForm() const { return dynamic_cast<CSlotDragForm*>(manager.getPenTarget()); }

  CHostMovableMemory memory;
  CServiceBus bus;
  CUIManager manager;
  CGraphicsRegistry graphics;
  CGameClock clock;
  CUIService ui;
  SlotGame game;
  looks::TestLooks looks;
  bool looksLoaded = false;
  std::unique_ptr<CWorldService> world;
  DescriptionText layout;
  CAreaForm* form = nullptr;
  CCharacter* hero = nullptr;
  CCharacter* trader = nullptr;
  CWorldObject* chest = nullptr;
};

}  // namespace slots
