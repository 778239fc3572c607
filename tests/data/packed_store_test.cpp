// The game's side of the built World store: every area's gameinfo.sav holds the
// area's record and its characters' twins, and the one of "Void" names every area.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "core/block_store.h"
#include "core/host/host_files.h"
#include "core/memory.h"
#include "core/stream.h"
#include "game/game_info.h"
#include "game/game_manager.h"
#include "game/game_snapshot.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_group.h"
#include "rules/items.h"
#include "rules/save_data.h"

namespace {

CMemoryStream* wholeFile(const std::string& path) {
  uint8_t* bytes = nullptr;
  uint32_t size = 0;
  if (!host::readWholeFile(path.c_str(), 64u << 20, bytes, size)) return nullptr;
  auto* stream = new CMemoryStream(bytes, size);
  memFree(bytes);
  return stream;
}

std::string bytesOf(CFileEntry* file) {
  std::unique_ptr<CInputStream> in(file ? file->openRead() : nullptr);
  if (!in) return "";
  std::string bytes(in->getSize(), '\0');
  in->read(bytes.data(), uint32_t(bytes.size()));
  return bytes;
}

TEST(PackedStore, EveryAreaHoldsItsRecordAndItsCharactersTwins) {
  std::string world = std::string(VELDMARIS_PROGRAM_FOLDER) + "/World";
  CMemoryStream* index = wholeFile(world + ".idx");
  CMemoryStream* blocks = wholeFile(world + ".img");
  ASSERT_TRUE(index && blocks);
  std::unique_ptr<CBlockFileSystem> store(CBlockFileSystem::open(index, blocks));
  CDirectory* areas = store->root()->findDirectory("Areas", false);
  ASSERT_NE(areas, nullptr);
  ASSERT_GT(areas->subdirectories().getCount(), 0);

  CGameManager game;
  std::set<std::string> names;
  int characters = 0;
  for (int i = 0; i < areas->subdirectories().getCount(); ++i) {
    CDirectory* area = areas->subdirectories().at(i);
    std::string name = area->name().c_str();
    names.insert(name);
    std::string bytes = bytesOf(area->fileNamed("gameinfo.sav"));
    CMemoryStream in(bytes.data(), uint32_t(bytes.size()));
    CGameSnapshot nothing;
    ASSERT_TRUE(readGameInfo(in, nothing)) << name;
    EXPECT_EQ(bytesLeft(in), 0u) << name;
    ASSERT_EQ(game.mBattles.getCount(), 1) << name;
    CGameBattle* record = game.mBattles.at(0);
    EXPECT_STREQ(record->mAlias, name.c_str());
    EXPECT_EQ(record->mCharacters.getCount(), game.mCharacters.getCount()) << name;
    for (int k = 0; k < game.mCharacters.getCount(); ++k)
      EXPECT_TRUE(game.mCharacters.at(k)->mBattleId.equals(record->mAreaId)) << name;
    characters += game.mCharacters.getCount();
    game.reset();
  }
  EXPECT_GT(characters, 0);

  // "Void": no objects, then the tail, whose id-to-name table names every area.
  std::string bytes = bytesOf(store->root()->findFile("Void/gameinfo.sav", false));
  const std::string empty("ITEMS\0\0CHARS\0\0GROUPS\0\0AREAS\0\0", 29);
  ASSERT_EQ(bytes.compare(0, empty.size(), empty), 0);
  CMemoryStream tail(bytes.data() + empty.size(), uint32_t(bytes.size() - empty.size()));
  int16_t version = 0, count = 0;
  int32_t skipped[5];
  ASSERT_TRUE(readSaveInt16(&version, tail));
  EXPECT_EQ(version, 10);
  ASSERT_TRUE(readSaveData(skipped, 4, 5, tail));
  ASSERT_TRUE(readSaveInt16(&count, tail));
  std::set<std::string> named;
  for (int16_t i = 0; i < count; ++i) {
    int32_t id[2];
    char* name = nullptr;
    ASSERT_TRUE(readSaveData(id, 4, 2, tail) && readBoundedString(tail, &name));
    named.insert(name ? name : "");
    std::free(name);
  }
  EXPECT_EQ(named, names);
}

}  // namespace
