// A World for the object tests: a bus, a description registry holding the test's
// libraries, a test view that is also the game interface, a World service built
// from them, and the fake game service (fake_game.h) that answers the requests the
// World sends as a test scripts it. Areas are drawn as text: '.' a cell, 'x' no cell.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/description_registry.h"
#include "core/memory_block.h"
#include "core/service_bus.h"
#include "core/stream.h"
#include "fake_game.h"
#include "world/game_requests.h"
#include "media/graphics.h"
#include "media/graphics_set.h"
#include "media/sound_decoder.h"
#include "media/sound_manager.h"
#include "media/sound_resource.h"
#include "media/sound_set.h"
#include "support/pixel_picture.h"
#include "test_view.h"
#include "world/area.h"
#include "world/area_cell.h"
#include "world/sound_cue.h"
#include "world/world_events.h"
#include "world/world_object.h"
#include "world/world_service.h"

// The game service of these tests.
using TestGame = FakeGame;

// Every event the bus delivers, by code.
class EventLog : public CService {
 public:
  EventLog() : CService("Log") {}
  void onEvent(CBusEvent* event) override { types.push_back(event->getType()); }
  std::vector<uint32_t> types;
};

// A sound with nothing to load, whose decoder plays silence.
class SilentDecoder : public CSoundDecoder {
 public:
  using CSoundDecoder::CSoundDecoder;
  void rewind() override {}
  bool atEnd() override { return true; }
  uint32_t read(void*, uint32_t) override { return 0; }
};

class TestSound : public CSoundResource {
 public:
  using CSoundResource::CSoundResource;
  CSoundDecoder* createDecoder() override { return new SilentDecoder(this); }

 protected:
  void loadData() override {}
};

// Keeps "name once" or "name loop" for every sound it is asked to play.
class TestAudio : public CSoundManager {
 public:
  CSoundStream* openStream(CSoundDecoder* decoder, bool loop) override {
    played.push_back(std::string(decoder->getResource()->getName()) + (loop ? " loop" : " once"));
    delete decoder;
    return nullptr;
  }
  std::vector<std::string> played;
};

// ---- the world ----

// A speech panel that remembers its texts and where it was shown.
class TestSpeech : public CWorldSpeech {
 public:
  TestSpeech(std::vector<TestSpeech*>& open, const char* text, const char* second)
      : open(open), text(text ? text : ""), second(second ? second : "-") {
    open.push_back(this);
  }
  ~TestSpeech() override { open.erase(std::find(open.begin(), open.end(), this)); }
  void showAt(const CPoint& point) override { at = std::to_string(point.x) + "," + std::to_string(point.y); }

  std::vector<TestSpeech*>& open;
  std::string text, second, at;
};

// The test view answers as the interface as well: what is shown and opened. What
// the World asks of the form and its bars goes into `calls`, one line each.
class ObjectView : public TestView {
 public:
  static std::string nameOf(const CCharacter* c) { return c ? c->identifierName().c_str() : "none"; }

  CArea* shownArea() override { return shown; }
  CCharacter* controlledCharacter() override { return controlled; }
  void setControlledCharacter(CCharacter* character) override {
    controlled = character;
    calls.push_back("control " + nameOf(character));
  }
  void setShownArea(CArea* area) override {
    shown = area;
    calls.push_back(std::string("show ") + (area && area->name().c_str() ? area->name().c_str() : "none"));
  }
  void centerOnCell(const CCellPos& cell) override {
    calls.push_back("center " + std::to_string(cell.column()) + "," + std::to_string(cell.row()));
  }
  bool inBattle() override { return battle; }
  bool isCamping() override { return camping; }
  void toggleCamping() override {
    camping = !camping;
    calls.push_back("camping " + std::string(camping ? "on" : "off"));
  }
  void activateTurnTask() override { calls.push_back("turn task"); }
  CParty* partyBarParty() override { return partyBar; }
  CParty* enemyBarParty() override { return enemyBar; }
  void rebuildPartyBar() override { calls.push_back("rebuild party bar"); }
  void rebuildEnemyBar() override { calls.push_back("rebuild enemy bar"); }
  void setPartyBarParty(CParty* party) override {
    partyBar = party;
    calls.push_back("party bar");
  }
  void forgetParty(CParty* party) override {
    if (partyBar == party) partyBar = nullptr;
    if (enemyBar == party) enemyBar = nullptr;
  }
  void showMessage(const char* text) override { calls.push_back(std::string("message ") + text); }
  bool refreshCard(CCharacter* character) override {
    bool has = std::find(cards.begin(), cards.end(), character) != cards.end();
    if (has) calls.push_back("card " + nameOf(character));
    return has;
  }
  void showCardChange(CCharacter* character, int16_t change) override {
    calls.push_back("change " + nameOf(character) + " " + std::to_string(change));
  }
  void showNotice(CCharacter* character, const char* text) override {
    calls.push_back("notice " + nameOf(character) + " " + text);
  }
  int shortcutSlotCount() override { return shortcutSlots; }
  void dropShortcutEntries(CWorldObject* object) override { droppedShortcuts.push_back(object); }
  CWorldSpeech* createSpeech(CCharacter*, const char* text, const char* second) override {
    return new TestSpeech(speeches, text, second);
  }
  void addSoundCue(CSoundCue* cue) override {
    cues.push_back(cue ? cue->sound : nullptr);
    delete cue;
  }

  std::vector<std::string> calls;
  bool battle = false;
  bool camping = false;
  CParty* partyBar = nullptr;
  CParty* enemyBar = nullptr;
  std::vector<CCharacter*> cards;
  int shortcutSlots = 0;
  std::vector<CWorldObject*> droppedShortcuts;
  std::vector<TestSpeech*> speeches;
  std::vector<CSoundResource*> cues;
  void refreshSkillIcons() override { ++skillIconRefreshes; }
  bool isSystemMode() override { return system || designer; }
  bool isDesignerMode() override { return designer; }
  CDirectory* worldFolder() override { return worldStore; }
  CDirectory* cacheFolder() override { return cacheStore; }
  void setBusy(bool busy) override { busyChanges.push_back(busy); }
  void refreshDesignerCharacters() override { ++designerRefreshes; }

  CCharacter* controlled = nullptr;
  int skillIconRefreshes = 0;
  bool system = false;
  bool designer = false;
  CDirectory* worldStore = nullptr;
  CDirectory* cacheStore = nullptr;
  std::vector<bool> busyChanges;
  int designerRefreshes = 0;
  void refreshCharacterView(CCharacter* character) override { refreshed.push_back(character); }
  void openContainerView(CCharacter* character, CWorldObject* container) override {
    opened.push_back({character, container});
  }
  void editSign(CSignObject* sign) override { edited.push_back(sign); }

  CArea* shown = nullptr;
  std::vector<CCharacter*> refreshed;
  std::vector<std::pair<CCharacter*, CWorldObject*>> opened;
  std::vector<CSignObject*> edited;
};

class ObjectWorld {
 public:
  explicit ObjectWorld(const std::string& descriptions) {
    view.grid.setCellSize(8);
    auto* set = new CGraphicsSet("Art");
    set->addBitmap(CPixelPicture::filled("Red", 30, 40, 0xF800));
    set->addBitmap(CPixelPicture::filled("Blue", 30, 40, 0x001F));
    graphics.addSet(set);
    auto* sounds = new CSoundSet("Sfx");
    sounds->addSound(new TestSound("Creak"));
    audio.addSet(sounds);
    CMemoryStream stream(descriptions.data(), uint32_t(descriptions.size()));
    registry.addDocument(new CDescriptionDocument(stream));
    world = std::make_unique<CWorldService>();
    game = std::make_unique<TestGame>();
  }
  ~ObjectWorld() {
    areas.clear();
    game.reset();
    world.reset();
  }

  CObjectTemplate* objectTemplate(const char* name) const { return world->findObjectTemplate(name); }
  // A new loose object of the template.
  CWorldObject* make(const char* name) { return world->createObject(objectTemplate(name)); }

  // An area drawn as rows of text, owned by the world fixture.
  CArea* area(const std::vector<std::string>& rows) {
    CAreaCreation record;
    record.name = "Test";
    record.columns = uint8_t(rows[0].size());
    record.rows = uint8_t(rows.size());
    areas.emplace_back(CArea::create(record));
    CArea* area = areas.back().get();
    for (size_t y = 0; y < rows.size(); ++y)
      for (size_t x = 0; x < rows[y].size(); ++x)
        if (rows[y][x] != 'x') area->makeCell(uint8_t(x), uint8_t(y));
    return area;
  }

  // The object's footprint as "left,top wxh".
  static std::string cells(const CCellRect& r) {
    return std::to_string(r.left()) + "," + std::to_string(r.top()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
  }

  // Which cells of the area hold an object: one text row per area row, '#' for the
  // object, 'o' for another object, '.' for none, 'x' for no cell.
  static std::vector<std::string> occupancy(const CArea& area, const CWorldObject* object) {
    std::vector<std::string> rows;
    for (int y = 0; y < area.rows(); ++y) {
      std::string row;
      for (int x = 0; x < area.columns(); ++x) {
        const CAreaCell* cell = area.cellAt(uint8_t(x), uint8_t(y));
        row += !cell ? 'x' : !cell->object() ? '.' : cell->object() == object ? '#' : 'o';
      }
      rows.push_back(row);
    }
    return rows;
  }

  CHostMovableMemory memory;
  CServiceBus bus;
  CDescriptionRegistry registry;
  CGraphicsRegistry graphics;
  TestAudio audio;
  ObjectView view;
  EventLog events;
  std::unique_ptr<CWorldService> world;
  std::unique_ptr<TestGame> game;
  std::vector<std::unique_ptr<CArea>> areas;
};

// The libraries most object tests use.
inline const char* kObjectLibrary =
    "Objects:Objects {"
    "  Crate:Large { Height(10); }"
    "  Rug:Fixed;"
    "  Table:Large { Size(2, 1); Height(20); Platform; Bitmap(Red); }"
    "  Cup:Item { Bitmap(Blue); }"
    "  Bench:Large { Size(3, 1); Height(5); }"
    "  Block:Large { Size(2, 2); Height(5); }"
    "  Chest:Fixed { Container; Height(12); Sound(Creak); }"
    "  Potion:Item { TemplateName(HealingPotion); }"
    "  Door:Wall { WallType(wtDoorway); Size(3, 2); }"
    "  Notice:Sign;"
    "}"
    "Walls:Walls { Stone; Brick; }"
    "Floors:Floors { Grass { Bitmap(Red); } }"
    "Carpets:Carpets { Mud { Resistance(90); Bitmap(Blue); } Lava { Resistance(255); } }";
