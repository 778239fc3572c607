// The game service with its own quest list, tournament and score board (no scripted
// progress), over a World whose atlas knows areas by alias and id, each with a
// title and a world-map position, and which keeps a journal. The atlas joins the bus
// before the recording World, so it answers area questions and journal entries; the
// recording World makes characters and objects. Descriptors, templates and rivals
// are made by hand: no data files are read.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/host/host.h"
#include "fake_services.h"
#include "game/difficulty.h"
#include "game/game_manager.h"
#include "game/game_service.h"
#include "game/quests.h"
#include "game/score_board.h"
#include "game/tournament.h"
#include "game_world.h"
#include "rules/area_descriptors.h"
#include "rules/character_templates.h"
#include "rules/game_character.h"
#include "rules/item_templates.h"

class AtlasJournalWorld : public CService {
 public:
  struct Area {
    std::string alias;
    std::string title;
    int16_t x = 0, y = 0;
  };
  AtlasJournalWorld() : CService("WorldService") {
    addRequestFactory(new FakeFactory<AtlasJournalWorld, Info>(this));
    addRequestFactory(new FakeFactory<AtlasJournalWorld, Journal>(this));
  }

  // By the first word of the area's id.
  std::map<uint32_t, Area> areas;
  // "topic|title|text"; a topic and title already there are not added again.
  std::vector<std::string> journal;

 private:
  class Info : public CWorldAreaInfoRequest {
   public:
    explicit Info(AtlasJournalWorld* owner) : mOwner(owner) {}
    CUniqueId* areaId() override { return &mArea; }
    const char** areaName() override { return &mName; }
    const char* title() override { return mFound ? mFound->title.c_str() : nullptr; }
    uint8_t columns() override { return 10; }
    uint8_t rows() override { return 10; }
    int16_t mapX() override { return mFound ? mFound->x : 0; }
    int16_t mapY() override { return mFound ? mFound->y : 0; }
    uint32_t mapLevel() override { return 0; }
    CUniqueId objectAt(uint8_t, uint8_t) override { return CUniqueId(); }
    CUniqueId characterAt(uint8_t, uint8_t) override { return CUniqueId(); }
    uint16_t exitCount() override { return 0; }
    const char* exitName(int32_t) override { return nullptr; }
    CUniqueId exitTargetArea(int32_t) override { return CUniqueId(); }
    const char* exitTargetExit(int32_t) override { return nullptr; }
    bool execute() override {
      for (auto& [word, area] : mOwner->areas)
        if (mName ? area.alias == mName : mArea.equals(CUniqueId(word, 0))) mFound = &area;
      return mFound != nullptr;
    }

   private:
    AtlasJournalWorld* mOwner;
    CUniqueId mArea;
    const char* mName = nullptr;
    const Area* mFound = nullptr;
  };

  class Journal : public CWorldAddJournalEntryRequest {
   public:
    explicit Journal(AtlasJournalWorld* owner) : mOwner(owner) {}
    void addEntry(const char* topic, const char* title, const char* text, uint8_t) override {
      std::string key = std::string(topic) + "|" + title + "|";
      for (const std::string& entry : mOwner->journal)
        if (entry.compare(0, key.size(), key) == 0) return;
      mOwner->journal.push_back(key + text);
    }

   private:
    AtlasJournalWorld* mOwner;
  };
};

class ProgressFixture : public ::testing::Test {
 protected:
  ProgressFixture() {
    game = std::make_unique<CGameService>();
    game->mPlayMode = 1;
    manager = gGameManager;
    CScoreBoard::install(new CScoreBoard("Normal"));
    board = gScoreBoard;
  }
  ~ProgressFixture() override {
    host::clearRandomScript();
    game.reset();
  }

  // An area of the atlas and the game's id-to-name table, with the id (n, 0).
  void area(uint32_t n, const char* alias, const char* title, int16_t x = 0, int16_t y = 0) {
    atlas.areas[n] = {alias, title, x, y};
    manager->rememberAreaName(CUniqueId(n, 0), alias);
  }

  CAreaDesc* descriptor(const char* alias) {
    auto* d = new CAreaDesc;
    std::strncpy(d->alias, alias, sizeof d->alias - 1);
    gAreaDescriptors.add(d);
    return d;
  }
  // A creature group of one entry in the descriptor.
  static void creatures(CAreaDesc* d, int16_t templateIndex, int16_t low, int16_t high, int8_t chance = 50) {
    auto* group = new CNpcGroupDesc;
    auto* entry = new CNpcEntry;
    entry->templateIndex = templateIndex;
    entry->minimumLevel = low;
    entry->maximumLevel = high;
    entry->chance = chance;
    group->entries.add(entry);
    d->npcGroups.add(group);
  }
  // A container holding the item template always.
  static void fixedItem(CAreaDesc* d, int16_t itemTemplate) {
    auto* container = new CAreaContainer;
    auto* item = new CContainerItem;
    item->itemTemplate = itemTemplate;
    item->random = 0;
    container->items.add(item);
    d->containers.add(container);
  }
  static void walking(CAreaDesc* d) { d->walking.add(new CWalkingGroup); }

  int16_t characterTemplate(CCharacterTemplateRegistry& registry, const char* alias, const char* model = "noname",
                            int32_t type = ctNPC) {
    auto* t = new CCharacterTemplate;
    std::strcpy(t->mAlias, alias);
    std::strcpy(t->mModel, model);
    t->mCharacterType = type;
    registry.add(t);
    return int16_t(registry.getCount() - 1);
  }
  static void levelName(CCharacterTemplate* t, int16_t level, const char* name) {
    auto* info = new CLevelInfo;
    info->level = level;
    info->name = static_cast<char*>(std::malloc(std::strlen(name) + 1));
    std::strcpy(info->name, name);
    t->mLevelInfos.add(info);
  }
  int16_t itemTemplate(const char* alias, int16_t type, const char* display = nullptr) {
    auto* t = new CItemTemplate;
    std::strcpy(t->mAlias, alias);
    t->mItemType = type;
    if (display) {
      t->mDisplayName = static_cast<char*>(std::malloc(std::strlen(display) + 1));
      std::strcpy(t->mDisplayName, display);
    }
    gItemTemplates.add(t);
    return int16_t(gItemTemplates.getCount() - 1);
  }

  CGameCharacter* character(uint32_t n, int32_t type, int16_t level, const char* name, int16_t templateIndex = -1) {
    auto* c = new CGameCharacter(0, 0, CUniqueId(n, 0), type, templateIndex);
    c->mLevel = level;
    c->setName(name);
    manager->mCharacters.add(c);
    return c;
  }

  CQuest* quest(int32_t type, int32_t state, const char* area = "") {
    auto* q = new CQuest;
    q->mType = type;
    q->mState = state;
    q->mArea = area;
    q->mHasArea = area[0] ? 1 : 0;
    q->mGiverText = "Giver";
    gQuests.add(q);
    return q;
  }

  static void script(std::initializer_list<int> values) {
    std::vector<int> v(values);
    host::scriptRandom(v.data(), int(v.size()));
  }

  size_t logged(const std::string& line) const {
    size_t n = 0;
    for (const std::string& l : ui.log) n += l == line;
    return n;
  }
  // Message boxes shown with that caption and text.
  size_t shown(const std::string& caption, const std::string& text) const {
    size_t n = 0;
    for (const std::string& d : ui.dialogs) n += d == caption + "|" + text + "|OK";
    return n;
  }

  CServiceBus bus;
  FakeUIService ui;
  AtlasJournalWorld atlas;
  RecordingWorld world;
  FakeAIService ai;
  std::unique_ptr<CGameService> game;
  CGameManager* manager = nullptr;
  CScoreBoard* board = nullptr;
};
