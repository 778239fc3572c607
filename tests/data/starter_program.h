// What the starter-world tests share: the program folder's files read into memory,
// the game form as the World sees it, and the game's text data files loaded in the
// game manager's order (and cleared again).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/archive_file_system.h"
#include "core/block_store.h"
#include "core/description_registry.h"
#include "core/file_system.h"
#include "core/native_file_system.h"
#include "core/stream.h"
#include "interface/ui_service.h"
#include "media/graphics.h"
#include "rules/affects.h"
#include "rules/body_slots.h"
#include "rules/character_templates.h"
#include "rules/emotions.h"
#include "rules/item_templates.h"
#include "rules/materials.h"
#include "rules/races_classes.h"
#include "rules/skills.h"
#include "rules/weapon_types.h"
#include "support/program_archives.h"
#include "world/cell_view_geometry.h"
#include "world/character.h"
#include "world/game_interface.h"

// The program folder as the battle tests start from it: Data.wad mounted for the UI
// service's reads, the descriptions loaded, and the World store opened from memory.
// Returns the store's root, null without one.
inline CDirectory* openStarterFolder(CUIService& ui, std::unique_ptr<CNativeFileSystem>& program,
                                     COverlayFileSystem& archives, std::unique_ptr<CArchiveFileSystem>& archive,
                                     CDescriptionRegistry& descriptions, std::unique_ptr<CBlockFileSystem>& store) {
  program = std::make_unique<CNativeFileSystem>(VELDMARIS_PROGRAM_FOLDER);
  CFileEntry* wad = program->root()->findFile("Data.wad", false);
  if (wad) {
    archive = std::make_unique<CArchiveFileSystem>(wad->openRead());
    archives.mount(archive.get());
  }
  ui.setArchives(&archives);
  descriptions.loadFiles(program->root());
  descriptions.finishLoading();
  store.reset(readWorldStore(program->root()));
  return store ? store->root() : nullptr;
}

// The main game form as the World sees it outside the designer: the two stores, the
// area it shows, its current character, and an area view with the cell size of the
// game's layouts, which shows nothing.
class GameForm : public CGameInterface, public CWorldView {
 public:
  GameForm() {
    mGeometry.setCellSize(16);
    install(this);
  }
  ~GameForm() override { install(nullptr); }

  CDirectory* worldFolder() override { return world; }
  CDirectory* cacheFolder() override { return cache; }
  CArea* shownArea() override { return shown; }
  void setShownArea(CArea* area) override { shown = area; }
  CCharacter* controlledCharacter() override { return controlled; }
  void setControlledCharacter(CCharacter* character) override { controlled = character; }
  CWorldView* areaView() override { return this; }

  const CCellViewGeometry& geometry() const override { return mGeometry; }
  uint16_t animationTick() const override { return 0; }
  void setDirty(const CRect& /*rect*/) override {}
  void insertSprite(CAreaSprite* /*sprite*/) override {}
  void removeSprite(CAreaSprite* /*sprite*/) override {}
  void sortSprites() override {}
  void repaint() override {}
  bool isHighlighted(const CAreaSprite* /*sprite*/) const override { return false; }
  CFilter* highlightFilter() const override { return nullptr; }
  void forgetObject(CWorldObject* /*object*/) override {}
  void forgetCharacter(CCharacter* character) override {
    if (controlled == character) controlled = nullptr;
  }
  void followCharacter(CCharacter* /*character*/) override {}

  CDirectory* world = nullptr;
  CDirectory* cache = nullptr;
  CArea* shown = nullptr;
  CCharacter* controlled = nullptr;

 private:
  CCellViewGeometry mGeometry;
};

// The game's text data files in the order the game manager reads them.
inline std::vector<std::string> loadOrder() {
  std::vector<std::string> files = {"world/difficulties.lst",  "char/ranks.dsc",      "world/portals.lst",
                                    "world/body_slots.lst",    "world/materials.lst", "world/weapons.lst",
                                    "world/aff_glob.lst",      "world/aff_char.lst",  "char/dialogs.tpl",
                                    "world/skills.lst",
                                    "world/skills1a.lst",      "world/skills1b.lst",  "world/skills2.lst",
                                    "world/skills3.lst",       "world/skills4.lst",   "world/skills5.lst",
                                    "world/classes/class.lst", "world/races/race.lst"};
  for (const char* file : kItemFiles) files.push_back(file);
  for (const char* file :
       {"char/itemsets.lst", "char/emotion.dsc", "char/apprentices.lst", "char/char_ghosts.lst", "char/char_summon.lst",
        "char/char_monsters.lst", "char/char_traders.lst", "char/char_walk.lst", "char/rivals.lst", "char/walking.txt"})
    files.push_back(file);
  return files;
}

