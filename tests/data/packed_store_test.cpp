// The game's side of the built World store: every area's gameinfo.sav holds the
// area's record, its characters' twins, a group for each of its parties and the twins
// of its objects with a TemplateName, and the one of "Void" names every area. A
// character that carries an object stops the step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/block_store.h"
#include "core/host/host_files.h"
#include "core/memory.h"
#include "core/stream.h"
#include "core/unique_id.h"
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

// A party as the World stores it, or a group as the game saves it: id, leader and
// the members in order.
struct Party {
  CUniqueId id, leader;
  std::vector<CUniqueId> members;
  bool operator==(const Party& other) const {
    if (!id.equals(other.id) || !leader.equals(other.leader) || members.size() != other.members.size()) return false;
    for (size_t i = 0; i < members.size(); ++i)
      if (!members[i].equals(other.members[i])) return false;
    return true;
  }
};

// The area's "Parties" file; empty when the file is missing or cut short.
std::vector<Party> storedParties(CDirectory* area) {
  std::string bytes = bytesOf(area->fileNamed("Parties"));
  CMemoryStream in(bytes.data(), uint32_t(bytes.size()));
  std::vector<Party> parties;
  if (bytesLeft(in) < 2) return parties;
  parties.resize(in.readU16());
  for (Party& party : parties) {
    if (bytesLeft(in) < 10) return {};
    party.id.read(in);
    uint16_t length = in.readU16();  // the formation's name, with its NUL
    if (bytesLeft(in) < uint32_t(length) + 10) return {};
    in.seek(length, CStreamBase::kFromPosition);
    party.leader.read(in);
    party.members.resize(in.readU16());
    if (bytesLeft(in) < party.members.size() * 8) return {};
    for (CUniqueId& member : party.members) member.read(in);
  }
  return parties;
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
  std::map<std::string, std::set<std::string>> itemNames;
  int characters = 0, parties = 0;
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

    // One group per World party, of its id, leader and members, and each member's
    // twin names its group.
    std::vector<Party> expected = storedParties(area), groups;
    for (int g = 0; g < game.mGroups.getCount(); ++g) {
      CGameGroup* group = game.mGroups.at(g);
      Party saved{group->mId, group->mLeader, {}};
      for (int m = 0; m < group->count(); ++m) {
        saved.members.push_back(group->member(m)->mId);
        EXPECT_TRUE(group->member(m)->mGroupId.equals(group->mId)) << name;
      }
      groups.push_back(saved);
    }
    EXPECT_TRUE(groups == expected) << name << ": " << groups.size() << " groups for " << expected.size()
                                    << " parties";
    parties += int(expected.size());
    for (int k = 0; k < game.mItems.getCount(); ++k)
      itemNames[name].insert(game.mItems.at(k)->mName ? game.mItems.at(k)->mName : "");
    game.reset();
  }
  EXPECT_GT(characters, 0);
  EXPECT_GT(parties, 0);
  // The objects with a TemplateName have their game twins: Millbrook's Short sword,
  // Whisperwood's Scroll of Lore.
  EXPECT_EQ(itemNames["Millbrook"].count("Short sword"), 1u);
  EXPECT_FALSE(itemNames["Whisperwood"].empty());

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

namespace {

std::string readText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// worldtool stays reproducible: the starter areas built again, into a new store and
// over the store just built (whose ids it reads), make the packed store's bytes.
TEST(PackedStore, TheStarterAreasBuiltAgainMakeTheSameStore) {
  const std::filesystem::path folder = std::filesystem::path(VELDMARIS_TEST_OUTPUT) / "rebuilt";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string data = VELDMARIS_DATA_SOURCE;
  const std::string packed = std::string(VELDMARIS_PROGRAM_FOLDER) + "/World";
  const std::string world = (folder / "World").string();
  const std::string command = std::string("\"") + VELDMARIS_WORLDTOOL + "\" build \"" + data + "/world\" \"" + world +
                              "\" --data \"" + data + "\" --game \"" + data + "/game\" 2>\"" +
                              (folder / "errors").string() + "\"";
  for (const char* build : {"a new store", "over the one built"}) {
    ASSERT_EQ(std::system(command.c_str()), 0) << build << ": " << readText((folder / "errors").string());
    for (const char* part : {".idx", ".img"}) {
      const std::string made = readText(world + part);
      EXPECT_GT(made.size(), 0u) << build << part;
      EXPECT_TRUE(made == readText(packed + part)) << build << ": World" << part << " differs from the packed one";
    }
  }
}

TEST(PackedStore, ACharacterCarryingAnObjectStopsTheStepNamingBoth) {
  const std::filesystem::path folder = std::filesystem::path(VELDMARIS_TEST_OUTPUT) / "carrying";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "src");
  std::ofstream(folder / "src" / "Yard.area") << "area Yard\nsize 3 3\nlegend\ng floor=Grass\ngrid\nggg\nggg\nggg\n"
                                                 "character Traveller Pedlar 1 1 2 carries=Coins\n";
  const std::string data = VELDMARIS_DATA_SOURCE;
  const std::string command = std::string("\"") + VELDMARIS_WORLDTOOL + "\" build \"" + (folder / "src").string() +
                              "\" \"" + (folder / "World").string() + "\" --data \"" + data + "\" --game \"" + data +
                              "/game\" 2>\"" + (folder / "errors").string() + "\"";
  EXPECT_NE(std::system(command.c_str()), 0);
  const std::string errors = readText((folder / "errors").string());
  // The template loaders' own notes come first; the step's line is the one and last.
  const size_t line = errors.rfind('\n', errors.size() > 1 ? errors.size() - 2 : 0);
  const std::string last = errors.substr(line == std::string::npos ? 0 : line + 1);
  EXPECT_NE(last.find("Pedlar carries the Coins"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("carries"), errors.rfind("carries")) << errors;
  EXPECT_FALSE(std::filesystem::exists(folder / "World.idx"));
}

// storetool's listing of the packed store shows, beside each area folder's files, an
// aiinfo.sav with bytes in it, and one in "Void": the packing step wrote the AI's side.
TEST(PackedStore, StoretoolListsAnAISaveInEveryAreaFolder) {
  const std::filesystem::path folder = std::filesystem::path(VELDMARIS_TEST_OUTPUT) / "listing";
  std::filesystem::create_directories(folder);
  const std::string listing = (folder / "World.txt").string();
  const std::string command = std::string("\"") + VELDMARIS_STORETOOL + "\" list \"" + VELDMARIS_PROGRAM_FOLDER +
                              "/World\" > \"" + listing + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(listing);
  std::set<std::string> areas;
  std::map<std::string, long> saves;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string path;
    long size = 0;
    if (!(words >> path >> size)) continue;
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) continue;
    const std::string owner = path.substr(0, slash);
    if (owner.rfind("Areas/", 0) == 0) areas.insert(owner);
    if (path.substr(slash + 1) == "aiinfo.sav") saves[owner] = size;
  }
  ASSERT_GT(areas.size(), 1u);
  areas.insert("Void");
  for (const std::string& owner : areas) {
    ASSERT_EQ(saves.count(owner), 1u) << owner << " has no aiinfo.sav";
    EXPECT_GT(saves[owner], 0) << owner;
  }
}

}  // namespace
