// The starter world as the program starts with it: the packed program folder's
// archives mounted, its descriptions registered, the string table and the design
// scale set, the World's libraries and areas loaded, and every game text data file
// read in the game's order. Not one loader may complain, and every name that one
// record gives another must lead to something on the side that owns it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/archive_file_system.h"
#include "core/block_store.h"
#include "core/description_registry.h"
#include "core/memory_block.h"
#include "core/native_file_system.h"
#include "core/service_bus.h"
#include "core/settings.h"
#include "core/stream.h"
#include "core/string_table.h"
#include "game/game_manager.h"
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
#include "rules/token_reader.h"
#include "rules/weapon_types.h"
#include "starter_program.h"
#include "support/log_capture.h"
#include "support/memory_settings.h"
#include "world/area_cell.h"
#include "world/cell_view_geometry.h"
#include "world/character.h"
#include "world/game_interface.h"
#include "world/wall_sprite.h"
#include "world/world_service.h"

namespace {

using Names = std::set<std::string>;

// Everything start-up builds, once for the whole suite.
class StarterWorld {
 public:
  // The order matters. Archives are mounted before descriptions are read from their root,
  // descriptions are in place before preferences and graphics sets are taken from them, and the
  // store's root is put in the view before the World is made and asks for its areas. The game data
  // comes last, so the log taken at the end covers the loaders of both sides.
  StarterWorld() {
    program = std::make_unique<CNativeFileSystem>(VELDMARIS_PROGRAM_FOLDER);
    archiveNames = mountArchives(program->root(), archives, mounted);
    ui.setArchives(&archives);

    loadProgramDescriptions(descriptions, archives.root(), program->root());
    applyPreferences(descriptions, settings);
    loadGraphicsSets(descriptions, graphics, archives.root());

    store.reset(readWorldStore(program->root()));
    // A store that cannot be read leaves a null root here instead of stopping the constructor. The
    // start-up test asserts on the store pointer, so the failure is reported there.
    view.world = store ? store->root() : nullptr;

    world = std::make_unique<CWorldService>();
    world->loadAreas();
    // Before any area is entered: the counter must already be past their ids.
    serialAfterLoad = CUniqueId::serialCounter();
    // isLoaded() adds 1 for an area that already has its contents. The count must be taken before
    // the next loop, which loads the contents of each area and would make the number equal to the
    // area count.
    for (int i = 0; i < world->areas().getCount(); ++i) loadedAtStart += world->areas().at(i)->isLoaded();
    for (int i = 0; i < world->areas().getCount(); ++i) world->areas().at(i)->loadContents();

    CGameManager::loadGameData();
    // A copy of the captured lines, taken once loading is over. A test may then reset the log or
    // provoke new lines without changing what the loaders are judged by.
    logLines = log.text();
  }
  // The teardown runs against the order of construction. The game tables are globals, so they are
  // cleared by hand and do not outlive the suite. The World goes while its store and the mounted
  // archives still exist, and the archives are unmounted before the objects behind them are
  // destroyed with the members.
  ~StarterWorld() {
    CGameManager::clearGameData();
    world.reset();
    view.world = nullptr;
    ui.setArchives(nullptr);
    archives.unmountAll();
  }

  // Value 0 of a top-level node's child, or null.
  const char* valueOf(const char* node, const char* child) const {
    const CDescriptionNode* found = descriptions.findNode(node);
    // A missing node passes its null on to the next step, so a missing node, a missing child and a
    // child without a value all end as the same null.
    found = found ? found->findChild(child) : nullptr;
    return found ? found->value(0, nullptr) : nullptr;
  }
  // The game's name of a World name: the "Conversions" entry, else the name itself.
  std::string gameName(const char* worldName) const {
    // A name without an entry is its own game name, which lets callers pass any World name through
    // here before comparing the two sides.
    const char* converted = valueOf("Conversions", worldName);
    return converted ? converted : worldName;
  }

  // Members are built in the order they are declared and destroyed in reverse. The log therefore
  // listens before any service below exists and is the last to go.
  LogCapture log;
  CHostMovableMemory memory;
  MemorySettings settings;
  CServiceBus bus;
  CUIService ui;
  std::unique_ptr<CNativeFileSystem> program;
  COverlayFileSystem archives;
  // These pointers own the archives that the overlay above has mounted. They are destroyed before
  // the overlay, which is why the destructor's body unmounts first.
  std::vector<std::unique_ptr<CArchiveFileSystem>> mounted;
  std::vector<std::string> archiveNames;
  CDescriptionRegistry descriptions;
  CStringTable strings;
  CGraphicsRegistry graphics;
  GameForm view;
  std::unique_ptr<CBlockFileSystem> store;
  std::unique_ptr<CWorldService> world;
  std::vector<std::string> logLines;
  // The id counter as it stood after the areas were listed and before their contents were loaded.
  // The id test compares the stored serials with this value, not with the live counter, which
  // moves on whenever an id is made.
  uint32_t serialAfterLoad = 0;
  int loadedAtStart = 0;
};

// The tests share one StarterWorld, since building it means reading the whole program folder. A
// test that changes it, as by resetting the log or making ids, leaves that change to the tests
// that run after it, so no test may rely on the live log being untouched.
class StarterWorldTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sWorld = new StarterWorld; }
  static void TearDownTestSuite() {
    delete sWorld;
    sWorld = nullptr;
  }
  // Both accessors follow the pointer without a check, so they may be used only between the
  // suite's set-up and tear-down.
  static StarterWorld& w() { return *sWorld; }
  static CWorldService& world() { return *sWorld->world; }

  static StarterWorld* sWorld;
};

StarterWorld* StarterWorldTest::sWorld = nullptr;

// Works for any list with getCount() and at(i)->name(). The result is a set, so order is lost and
// a repeated name counts once: comparisons made with it show which names exist, not how many
// records carry them.
template <class List>
Names namesOf(const List& list) {
  Names out;
  for (int i = 0; i < list.getCount(); ++i) out.insert(list.at(i)->name());
  return out;
}

// The names of the character affects (or area affects) at the positions.
std::string affectAt(const CAffectRegistry& affects, bool area, int32_t position) {
  // The registry keeps the area affects first and the character affects behind them, while records
  // number each kind from 0. Character position 2 is thus read at kAreaAffectCount + 2. A position
  // out of range or without a record gives a text that starts with '<', and callers test that
  // first character to tell a failure from a name.
  int32_t count = area ? kAreaAffectCount : kCharacterAffectCount;
  if (position < 0 || position >= count) return "<position " + std::to_string(position) + ">";
  CAffectDefinition* definition = affects.at(area ? position : kAreaAffectCount + position);
  return definition
             ? definition->name()
             : std::string("<no record for ") + (area ? kAreaAffectNames : kCharacterAffectNames)[position] + ">";
}

// The links of the exits that "Void/Regions" keeps: for each area, each exit's
// target as "AREA/EXIT" ("AREA/" linked to an area alone, "" unlinked). False when
// the section is missing or ends early.
using Links = std::map<std::string, std::map<std::string, std::string>>;
// The section is read in two passes. The first gives each area's name and its exits' names with
// their rectangles; the second names the areas again, in the same order, and gives the target of
// each exit. On a false return the map may be partly filled and must not be used.
bool storedLinks(CDirectory* root, Links& links) {
  CFileEntry* file = root->findFile("Void/Regions", false);
  CInputStream* in = file ? file->openRead() : nullptr;
  if (!in) return false;
  bool ok = true;
  auto text = [&]() {
    CString name;
    // Once ok is false nothing more is read: this helper gives an empty text and the next one a
    // count of 0. The loops below can therefore run on after a short file without reading past its
    // end or sizing a vector from a bad count.
    if (bytesLeft(*in) < 2) ok = false;
    if (ok) name.read(*in);
    return std::string(name.c_str() ? name.c_str() : "");
  };
  auto count = [&]() -> uint16_t {
    if (bytesLeft(*in) < 2) ok = false;
    return ok ? in->readU16() : 0;
  };
  // The number of areas comes first in the section and fixes the length of both passes. The exits'
  // names are kept here because the second pass gives targets by position only.
  std::vector<std::pair<std::string, std::vector<std::string>>> areas(count());
  for (auto& [area, exits] : areas) {
    area = text();
    exits.resize(count());
    for (std::string& exit : exits) {
      exit = text();
      // The four bytes of the rectangle are of no use to the links, but they must be consumed so
      // that the next read starts at the next exit's name.
      uint8_t rect[4];
      if (ok && in->read(rect, 4) != 4) ok = false;
    }
  }
  for (const auto& [area, exits] : areas) {
    // The repeated name and count prove that the second pass is still in step with the first. When
    // the name differs, the count is not read at all; ok turns false and the rest of the reading
    // stops.
    if (text() != area || count() != exits.size()) ok = false;
    for (size_t i = 0; ok && i < exits.size(); ++i) {
      std::string target = text();
      // The exit's name follows only when the area's name is not empty, so an unlinked exit takes
      // a single text. Area "Greenway" followed by exit "East" would be stored as "Greenway/East";
      // reading a second text for an unlinked exit would swallow the next exit's target.
      links[area][exits[i]] = target.empty() ? target : target + "/" + text();
    }
  }
  // The stream belongs to this function once it is opened. After the null check there is no early
  // return, so this one delete covers the failed reads too.
  delete in;
  return ok;
}

}  // namespace

TEST_F(StarterWorldTest, StartUpFindsEveryPieceAndNoLoaderComplains) {
  // The archive is looked for by name before its files are, so a failed mount shows under its own
  // message and not only as a row of missing files.
  EXPECT_NE(std::find(w().archiveNames.begin(), w().archiveNames.end(), "Data.wad"), w().archiveNames.end())
      << "the game's data files are not mounted";
  for (const std::string& file : loadOrder())
    EXPECT_NE(w().archives.root()->findFile(file.c_str(), false), nullptr) << file << " is not in the archive";
  // Comparing with an empty list, and not just testing for emptiness, makes a failure print the
  // lines that the loaders wrote.
  EXPECT_EQ(w().logLines, std::vector<std::string>{}) << "the loaders reported failures";
  // The loaders' lines do reach the captured log.
  w().log.reset();
  // An unknown name gives -1 and writes one line. This is the control for the check above: an
  // empty list of lines means quiet loaders only if a complaint really arrives in the capture.
  EXPECT_EQ(findRace("Nobody"), -1);
  EXPECT_EQ(w().log.text(), (std::vector<std::string>{"Unknown race: Nobody"}));

  ASSERT_NE(w().store, nullptr);
  // From here on the counts are exact and belong to the starter data. Adding or removing a record
  // there means changing the number here too, and a loader that silently drops a record is caught
  // by the same numbers.
  EXPECT_EQ(world().areas().getCount(), 6);
  EXPECT_EQ(gBodySlots.count(), 4);
  EXPECT_EQ(gWeaponTypes.getCount(), 4);
  EXPECT_STREQ(gWeaponTypes.at(0)->name(), "BareHands") << "bare hands come first";
  EXPECT_EQ(gRaces.getCount(), 5);
  EXPECT_EQ(gClasses.getCount(), 5);
  EXPECT_EQ(gMaterials.getCount(), 4);
  int affects = 0;
  // The registry has a fixed size with empty places in it, so the affects are counted by their
  // non-null entries and not by the registry's length.
  for (int i = 0; i < kAffectRegistrySize; ++i) affects += gAffects.at(i) != nullptr;
  EXPECT_EQ(affects, 5);
  int skills = 0;
  for (int kind = 0; kind < kSkillKindCount; ++kind) skills += gSkillCatalog.count(kind);
  EXPECT_EQ(skills, 10);
  EXPECT_EQ(gItemTemplates.getCount(), 22);
  EXPECT_EQ(gItemSets.getCount(), 3);
  EXPECT_EQ(gEmotions.count(), 3);
  EXPECT_EQ(gCharacterTemplates.getCount(), 19);
  EXPECT_EQ(gRivals.getCount(), 7);
}

TEST_F(StarterWorldTest, ExitsJoinEveryAreaBothWays) {
  Links links;
  ASSERT_TRUE(storedLinks(w().store->root(), links)) << "Void/Regions is missing or damaged";
  // Together with the lookup of each name in the loop, equal sizes mean that the section and the
  // World list the same areas: an area missing from the section would leave the map too small.
  ASSERT_EQ(links.size(), size_t(world().areas().getCount()));
  for (const auto& [area, exits] : links) {
    ASSERT_NE(world().findAreaByName(area.c_str()), nullptr) << area;
    EXPECT_FALSE(exits.empty()) << area << " has no exit";
    bool wayOut = false;
    for (const auto& [exit, target] : exits) {
      // A region that leads nowhere is a named place of the area, such as the
      // Master's place at home.
      if (target.empty()) continue;
      wayOut = true;
      // The target is cut at its first slash. "Greenway/East" has it at 8, giving the area
      // "Greenway" and the exit "East". Both parts are checked with count() before links[...] is
      // used on them, because operator[] would add an empty entry for an unknown name.
      size_t slash = target.find('/');
      ASSERT_NE(slash, std::string::npos) << area << "/" << exit << " leads to an area alone";
      ASSERT_EQ(links.count(target.substr(0, slash)), 1u) << area << "/" << exit << " leads to " << target;
      ASSERT_EQ(links[target.substr(0, slash)].count(target.substr(slash + 1)), 1u) << target;
      // The target's own link must name exactly this area and this exit. A return way that ends at
      // another exit of the same area fails.
      EXPECT_EQ(links[target.substr(0, slash)][target.substr(slash + 1)], area + "/" + exit) << "no way back";
    }
    EXPECT_TRUE(wayOut) << area << " has no way out";
  }
  // Every area can be reached from the home area.
  std::set<std::string> reached = {w().settings.getString("Home", "").c_str()};
  // The set grows until a pass adds nothing. Each pass walks a copy of it, so areas found in one
  // pass are expanded in the next. The insertion stands on the left of the "or", since on the
  // right it would be skipped as soon as one area had been added.
  for (bool grew = true; grew;) {
    grew = false;
    for (const std::string& area : std::set<std::string>(reached))
      for (const auto& [exit, target] : links[area])
        if (!target.empty()) grew = reached.insert(target.substr(0, target.find('/'))).second || grew;
  }
  EXPECT_EQ(reached.size(), links.size());
}

TEST_F(StarterWorldTest, TheWayFromTheVillageToItsExitGoesThroughTheGapInTheHedge) {
  CArea* home = world().findAreaByName("Millbrook");
  ASSERT_NE(home, nullptr);
  CCharacter* walker = home->characters().findByName("Hob");
  ASSERT_NE(walker, nullptr);
  ASSERT_NE(home->cellAt(10, 6), nullptr);
  const CWallSprite* gap = home->cellAt(10, 6)->wall(1);
  // The wall is checked before the path is asked for. If the map changes and the doorway is moved,
  // the failure points at the map and not at the path finding.
  ASSERT_NE(gap, nullptr);
  EXPECT_EQ(gap->state(), 2) << "a doorway";
  CCellList path;
  ASSERT_TRUE(home->findPath(walker, CCellPos(11, 5), path, false, true));
  bool throughGap = false;
  // The length and the other cells of the route are left open; it is enough that the doorway's
  // cell is somewhere on it. The flag keeps its value once set, so later cells cannot undo it.
  for (int i = 0; i < path.getCount(); ++i) throughGap = throughGap || path.at(i)->position().equals(CCellPos(10, 6));
  EXPECT_TRUE(throughGap);
}

TEST_F(StarterWorldTest, DescriptionsAreSubstitutedScaledAndSet) {
  // No "@" reference is left: each found its text.
  std::vector<const CDescriptionNode*> pending;
  for (int i = 0; i < w().descriptions.getDocumentCount(); ++i) pending.push_back(w().descriptions.documentAt(i));
  // The tree is walked with a list of pending nodes in place of recursion. Children and attributes
  // are both added, as either can hold values. Nodes come off the back, so the order is not that
  // of the documents, which does not matter to a check made on each node by itself.
  while (!pending.empty()) {
    const CDescriptionNode* node = pending.back();
    pending.pop_back();
    for (int v = 0; v < node->valueCount(); ++v) {
      const char* value = node->value(v, nullptr);
      EXPECT_FALSE(value && value[0] == '@') << (node->name() ? node->name() : "") << " keeps " << value;
    }
    for (int c = 0; c < node->childCount(); ++c) pending.push_back(node->childAt(c));
    for (int a = 0; a < node->attributeCount(); ++a) pending.push_back(node->attributeAt(a));
  }
  // 100 over 100 is a scale of one, so sizes in the starter descriptions count as they are
  // written.
  EXPECT_EQ(w().descriptions.designScale().numerator(), 100);
  EXPECT_EQ(w().descriptions.designScale().denominator(), 100);

  CString home = w().settings.getString("Home", nullptr);
  ASSERT_FALSE(home.isEmpty()) << "no Home preference";
  EXPECT_NE(world().findAreaByName(home.c_str()), nullptr) << "Home names no area: " << home.c_str();
  // The fallback is true, so a false result can only come from a stored preference. With false as
  // the fallback, a missing entry would pass unnoticed.
  EXPECT_FALSE(w().settings.getBoolean("System", true));

  EXPECT_NE(world().findFormation("Standard"), nullptr);
  const char* container = w().valueOf("Defaults", "Container");
  CObjectTemplate* bundle = world().findObjectTemplate(container);
  ASSERT_NE(bundle, nullptr) << "Defaults names no object template";
  EXPECT_GT(bundle->capacity(), 0) << "the default container holds nothing";

  const CDescriptionNode* expressions = w().descriptions.findNode("Expressions");
  ASSERT_NE(expressions, nullptr);
  EXPECT_GT(expressions->childCount(), 0);
  // The empty fallback makes an expression without a value fail in the same way as one with an
  // empty value.
  for (int i = 0; i < expressions->childCount(); ++i) EXPECT_STRNE(expressions->childAt(i)->value(0, ""), "");

  // Every area has its place on the map, and every place is an area's.
  const CDescriptionNode* coords = w().descriptions.findNode("Coords");
  ASSERT_NE(coords, nullptr);
  for (int i = 0; i < coords->childCount(); ++i)
    EXPECT_NE(world().findAreaByName(coords->childAt(i)->name()), nullptr) << coords->childAt(i)->name();
  for (int i = 0; i < world().areas().getCount(); ++i)
    EXPECT_NE(coords->findChild(world().areas().at(i)->name().c_str()), nullptr)
        << world().areas().at(i)->name().c_str();

  // A conversion turns a World name into a game name: both must exist.
  const CDescriptionNode* conversions = w().descriptions.findNode("Conversions");
  ASSERT_NE(conversions, nullptr);
  for (int i = 0; i < conversions->childCount(); ++i) {
    const CDescriptionNode* pair = conversions->childAt(i);
    // A converted name may be a World slot or a World skill. Only the slots are followed to the
    // game's side here; converted skills are covered where the two sides' sets of skill names are
    // compared.
    bool slot = world().findSlot(pair->name()) != nullptr;
    EXPECT_TRUE(slot || world().findSkill(pair->name())) << pair->name() << " is no World slot or skill";
    if (slot) {
      // -1 stands for "not found" and survives the loop when no body slot has the converted name.
      int16_t found = -1;
      for (int s = 0; s < gBodySlots.count(); ++s)
        if (std::strcmp(gBodySlots.name(s), pair->value(0, "")) == 0) found = int16_t(s);
      EXPECT_GE(found, 0) << pair->value(0, "") << " is no body slot";
    }
  }
}

TEST_F(StarterWorldTest, EveryDisplayNameIsInTheStringTable) {
  // The null fallback is what tells a missing key from a found text. Keys are a section and a name
  // joined by a dot, as in "RaceNames.Human".
  auto lookup = [&](const std::string& key) { return gStringTable->lookup(key.c_str(), nullptr) != nullptr; };
  // Each World library with a names section names every template in it.
  const struct {
    const char* library;
    Names names;
  } libraries[] = {
      {"Floors", namesOf(world().floors())},
      {"Carpets", namesOf(world().carpets())},
      {"Walls", namesOf(world().walls())},
      {"Roofs", namesOf(world().roofs())},
      {"Slots", namesOf(world().slots())},
      {"Objects", namesOf(world().objectTemplates())},
      {"Races", namesOf(world().races())},
      {"Jobs", namesOf(world().jobs())},
      {"Resists", namesOf(world().resists())},
      {"CharacterAffects", namesOf(world().characterAffects())},
      {"GlobalAffects", namesOf(world().globalAffects())},
      {"Skills", namesOf(world().skills())},
      {"Models", namesOf(world().models())},
  };
  for (const auto& library : libraries) {
    const CDescriptionNode* node = w().descriptions.findNode(library.library, library.library);
    ASSERT_NE(node, nullptr) << library.library;
    // Each library says itself which section of the string table holds its names, so the prefix is
    // read from its description and not repeated here. Renaming a section in the data needs no
    // change in this test.
    const char* section = node->findAttributeOrDefault("Names")->value(0, nullptr);
    ASSERT_NE(section, nullptr) << library.library << " has no names section";
    // An empty library would pass the loop below without a single lookup, so it is refused first.
    EXPECT_FALSE(library.names.empty()) << library.library;
    for (const std::string& name : library.names)
      EXPECT_TRUE(lookup(std::string(section) + "." + name)) << library.library << " " << name;
  }
  // Two samples that go through the templates themselves: the lookups above show that the texts
  // exist, these show that displayName() delivers them.
  EXPECT_STREQ(world().findFloor("Planks")->displayName(), "Floorboards");
  EXPECT_STREQ(world().findObjectTemplate("RedVial")->displayName(), "Healing draught");
  // The rules' own display texts.
  for (int i = 0; i < gRaces.getCount(); ++i) EXPECT_TRUE(lookup(std::string("RaceNames.") + gRaces.at(i)->mName));
  for (int i = 0; i < gClasses.getCount(); ++i) EXPECT_TRUE(lookup(std::string("JobNames.") + gClasses.at(i)->mName));
  for (int kind = 0; kind < kSkillKindCount; ++kind)
    for (int i = 0; i < gSkillCatalog.count(kind); ++i) {
      CSkill* skill = gSkillCatalog.skill(kind, i);
      EXPECT_TRUE(lookup(std::string("SkillNames.") + skill->mName)) << skill->mName;
      // A skill's school is looked up in the same section as the skill's own name, so a new school
      // needs an entry under "SkillNames" as well.
      EXPECT_TRUE(lookup(std::string("SkillNames.") + skill->mSchool)) << skill->mSchool;
    }
  for (int i = 0; i < kAffectRegistrySize; ++i)
    if (CAffectDefinition* affect = gAffects.at(i))
      EXPECT_TRUE(lookup(std::string("AffectNames.") + affect->name())) << affect->name();
  for (int i = 0; i < gWeaponTypes.getCount(); ++i)
    EXPECT_TRUE(lookup(std::string("Weap.") + gWeaponTypes.at(i)->name())) << gWeaponTypes.at(i)->name();
  for (const char* vital : {"HP", "MANA", "STAMINA", "TIME"}) EXPECT_TRUE(lookup(std::string("Vit.") + vital));
  EXPECT_TRUE(lookup("Cap.Failed"));
  EXPECT_TRUE(lookup("Cap.Done"));
  EXPECT_TRUE(lookup("Str.Use1"));
}

TEST_F(StarterWorldTest, ItemsHaveTheirWorldTemplatesAndTheWorldsItemsTheirGameTemplates) {
  for (int i = 0; i < gItemTemplates.getCount(); ++i) {
    CItemTemplate* item = gItemTemplates.at(i);
    // An item uses its own alias in the World unless it gives another. The lookup back through
    // templateName() must then return to the same item, so two items cannot share one World
    // object.
    const char* alias = item->mWorldAlias ? item->mWorldAlias : item->mAlias;
    CObjectTemplate* object = world().findObjectTemplate(alias);
    ASSERT_NE(object, nullptr) << item->mAlias << ": no World object " << alias;
    EXPECT_STREQ(object->templateName(), item->mAlias) << alias << " stands for another item";
    // An item worn in a slot fits the same slots in the World.
    std::vector<std::string> gameSlots, worldSlots;
    for (int s = 0; s < item->mSlotCount; ++s) {
      ASSERT_NE(gBodySlots.name(item->mSlots[s]), nullptr) << item->mAlias;
      gameSlots.push_back(gBodySlots.name(item->mSlots[s]));
    }
    // An object without a slot list is worn nowhere and leaves worldSlots empty, which equals an
    // item with no slots. World names are converted before they are compared, and since these are
    // vectors, the order and the number of the slots must agree too.
    if (object->slots())
      for (int s = 0; s < object->slots()->getCount(); ++s)
        worldSlots.push_back(w().gameName(object->slots()->at(s)->name()));
    EXPECT_EQ(worldSlots, gameSlots) << item->mAlias;
    for (int m = 0; m < item->mMaterialCount; ++m) EXPECT_GE(item->mMaterials[m].index, 0) << item->mAlias;
    if (item->mItemType & itWeapon) EXPECT_GE(item->mWeaponType, 0) << item->mAlias;
  }
  for (int i = 0; i < world().objectTemplates().getCount(); ++i) {
    CObjectTemplate* object = world().objectTemplates().at(i);
    // An object without a template name has no game item behind it and is left out. This loop is
    // the reverse of the one above and finds World objects that name an item the game does not
    // have.
    if (!object->templateName()) continue;
    int16_t position = -1;
    EXPECT_NE(findItemTemplate(object->templateName(), &position), nullptr) << object->name();
  }
  bool coins = false, experience = false;
  for (int i = 0; i < gItemTemplates.getCount(); ++i) {
    CItemTemplate* item = gItemTemplates.at(i);
    coins = coins || (std::strcmp(item->mAlias, "Coins") == 0 && item->mItemType == itGold);
    // The pointers are tested before the texts are read, because an item may lack either one. The
    // scroll counts only if its comment contains "%d", the printf mark for a number.
    experience = experience || (item->mItemType == itScroll && item->mConvertAlias &&
                                equalsIgnoreCase(item->mConvertAlias, "Experience") && item->mComments &&
                                std::strstr(item->mComments, "%d"));
  }
  EXPECT_TRUE(coins) << "no Coins";
  EXPECT_TRUE(experience) << "no experience scroll";
}

TEST_F(StarterWorldTest, RacesClassesAndModelsExistOnBothSides) {
  Names gameRaces, gameClasses, worldRaces = namesOf(world().races()), worldJobs = namesOf(world().jobs());
  for (int i = 0; i < gRaces.getCount(); ++i) gameRaces.insert(gRaces.at(i)->mName);
  for (int i = 0; i < gClasses.getCount(); ++i) gameClasses.insert(gClasses.at(i)->mName);
  // Sets are compared whole, so a race or job known to one side only fails whichever side it is
  // on. The names must be equal letter for letter; no conversion is applied here.
  EXPECT_EQ(worldRaces, gameRaces);
  EXPECT_EQ(worldJobs, gameClasses);

  for (int i = 0; i < gRaces.getCount(); ++i) {
    CRaceDefinition* race = gRaces.at(i);
    for (int c = 0; c < race->mClassCount; ++c) EXPECT_EQ(gameClasses.count(race->mClasses[c]), 1u) << race->mName;
    // The World's slots of the race are the game's body slots, in order.
    std::vector<std::string> gameSlots, worldSlots;
    for (int s = 0; s < race->mBodySlots.count(); ++s) {
      ASSERT_NE(gBodySlots.name(race->mBodySlots.at(s)), nullptr) << race->mName;
      gameSlots.push_back(gBodySlots.name(race->mBodySlots.at(s)));
    }
    // The World's slots are compared by position. The same slots in another order fail, since the
    // game's body slots and the World's list are expected to run in parallel.
    const CSlotTemplateList& slots = world().findRace(race->mName)->slots();
    for (int s = 0; s < slots.getCount(); ++s) worldSlots.push_back(w().gameName(slots.at(s)->name()));
    EXPECT_EQ(worldSlots, gameSlots) << race->mName;
  }
  // The Master can be made of some race and job of each side.
  bool masterRace = false, masterJob = false;
  for (int i = 0; i < world().races().getCount(); ++i) masterRace = masterRace || world().races().at(i)->allowMaster();
  for (int i = 0; i < world().jobs().getCount(); ++i) masterJob = masterJob || world().jobs().at(i)->allowMaster();
  EXPECT_TRUE(masterRace && masterJob);

  Names models, usedModels;
  models = namesOf(world().models());
  // Besides checking a registry, the lambda adds each model it meets to usedModels. The comparison
  // at the end of the test depends on that, so a new source of characters must add its models as
  // well.
  auto checkTemplates = [&](const CCharacterTemplateRegistry& registry) {
    for (int i = 0; i < registry.getCount(); ++i) {
      CCharacterTemplate* t = registry.at(i);
      EXPECT_EQ(models.count(t->mModel), 1u) << t->mAlias << ": no model " << t->mModel;
      usedModels.insert(t->mModel);
      EXPECT_GE(t->mRace, 0) << t->mAlias;
      EXPECT_GE(t->mClass, 0) << t->mAlias;
      // The lists of emotion texts run parallel to gEmotions: entry e holds positions into the
      // texts of emotion e. With 3 texts, 0 to 2 are valid and 3 is already outside.
      for (int e = 0; e < t->mEmotionCount; ++e)
        for (int k = 0; k < t->mEmotionTextCounts[e]; ++k)
          EXPECT_LT(t->mEmotionTexts[e][k], gEmotions.at(e)->mTextCount) << t->mAlias << " " << gEmotions.at(e)->mName;
    }
  };
  checkTemplates(gCharacterTemplates);
  checkTemplates(gRivals);
  for (int i = 0; i < gSkillCatalog.count(skSummon); ++i) {
    // The cast rests on the catalog's sorting by kind: the records under skSummon are taken to be
    // summon skills, and no further check is made here.
    auto* summon = static_cast<CSummonSkill*>(gSkillCatalog.skill(skSummon, i));
    EXPECT_EQ(models.count(summon->mModel), 1u) << summon->mName;
    EXPECT_EQ(gameRaces.count(summon->mSummonRace), 1u) << summon->mName;
    EXPECT_EQ(gameClasses.count(summon->mSummonClass), 1u) << summon->mName;
    usedModels.insert(summon->mModel);
  }
  // The World's characters are of races and jobs the game knows.
  for (int a = 0; a < world().areas().getCount(); ++a) {
    CArea* area = world().areas().at(a);
    EXPECT_GT(area->characters().getCount() + area->objects().getCount(), 0) << area->name().c_str();
    for (int i = 0; i < area->characters().getCount(); ++i) {
      CCharacter* character = area->characters().at(i);
      ASSERT_NE(character->model(), nullptr) << character->identifierName().c_str();
      ASSERT_NE(character->race(), nullptr) << character->identifierName().c_str();
      ASSERT_NE(character->job(), nullptr) << character->identifierName().c_str();
      EXPECT_GE(findRace(character->race()->name()), 0);
      EXPECT_GE(findClass(character->job()->name()), 0);
      EXPECT_GT(character->model()->height(), 0) << character->model()->name();
      EXPECT_EQ(character->inventory().getCount(), 0) << "characters carry nothing";
      EXPECT_STRNE(character->className(), "Master");
      EXPECT_STRNE(character->className(), "Apprentice");
      usedModels.insert(character->model()->name());
    }
  }
  // The sets must be equal in both directions: a model that nobody uses fails, and so does one
  // that is used but missing. This works only after the templates, the rivals, the summons and the
  // placed characters have all added theirs.
  EXPECT_EQ(usedModels, models) << "every model is somebody's";
  for (int i = 0; i < world().models().getCount(); ++i)
    EXPECT_GT(world().models().at(i)->height(), 0) << world().models().at(i)->name();
}

TEST_F(StarterWorldTest, EveryAffectAndSkillNamedByAnotherRecordExists) {
  const CAffectRegistry& affects = gAffects;
  // The flag chooses which kind of affect the positions count in. The same number means different
  // affects for the two kinds, so a list passed with the wrong flag could pass on some other
  // affect's record.
  auto expectAffects = [&](const std::string& who, bool area, const int16_t* list, int count) {
    for (int i = 0; i < count; ++i)
      EXPECT_EQ(affectAt(affects, area, list[i]).front() == '<', false)
          << who << ": " << affectAt(affects, area, list[i]);
  };
  // Affects naming affects of their own kind.
  for (int position = 0; position < kAffectRegistrySize; ++position) {
    CAffectDefinition* affect = affects.at(position);
    if (!affect) continue;
    // The registry's first kAreaAffectCount places are area affects and the rest are character
    // affects. The lists inside a record hold positions within its own kind, so this one flag
    // serves for each list below.
    bool area = position < kAreaAffectCount;
    std::string who = affect->name();
    for (const CAffectIndexList* list :
         {&affect->required(), &affect->preventing(), &affect->competing(), &affect->removed()})
      expectAffects(who, area, list->affects, list->count);
    for (const CAffectValueList* list : {&affect->supporting(), &affect->remissive()})
      expectAffects(who, area, list->affects, list->count);
    // Pair lists keep two arrays of equal length, and both sides of a pair must exist.
    for (const CAffectPairList* list : {&affect->conversions(), &affect->mixes()}) {
      expectAffects(who, area, list->first, list->count);
      expectAffects(who, area, list->second, list->count);
    }
    for (int i = 0; i < affect->nativeRaces().count; ++i) EXPECT_GE(findRace(affect->nativeRaces().names[i]), 0) << who;
    for (int i = 0; i < affect->nativeClasses().count; ++i)
      EXPECT_GE(findClass(affect->nativeClasses().names[i]), 0) << who;
    // And each has its World twin.
    EXPECT_NE(area ? world().findGlobalAffect(affect->name()) : world().findCharacterAffect(affect->name()), nullptr)
        << who << " has no World affect";
  }
  for (CTemplateList<CAffectTemplate>* list : {&world().characterAffects(), &world().globalAffects()})
    for (int i = 0; i < list->getCount(); ++i) {
      bool area = list == &world().globalAffects();
      // The World knows affects by name only. The name's position in the fixed name table leads to
      // the registry, with the area count added for a character affect.
      int32_t position = indexOfName(list->at(i)->name(), area ? kAreaAffectNames : kCharacterAffectNames,
                                     area ? kAreaAffectCount : kCharacterAffectCount);
      EXPECT_NE(affects.at(area ? position : kAreaAffectCount + position), nullptr) << list->at(i)->name();
    }

  // Skills naming affects; each skill has its World twin and the reverse.
  Names gameSkills;
  for (int kind = 0; kind < kSkillKindCount; ++kind)
    for (int i = 0; i < gSkillCatalog.count(kind); ++i) {
      CSkill* skill = gSkillCatalog.skill(kind, i);
      std::string who = skill->mName;
      gameSkills.insert(who);
      expectAffects(who, true, skill->mRequiredAreaAffects, skill->mRequiredAreaAffectCount);
      expectAffects(who, true, skill->mPreventingAreaAffects, skill->mPreventingAreaAffectCount);
      expectAffects(who, true, skill->mSupportingAreaAffects, skill->mSupportingCount);
      expectAffects(who, true, skill->mRemissiveAreaAffects, skill->mRemissiveCount);
      expectAffects(who, false, skill->mRequiredCharacterAffects, skill->mRequiredCharacterAffectCount);
      expectAffects(who, false, skill->mPreventingCharacterAffects, skill->mPreventingCharacterAffectCount);
      // The flag must be tested before the cast: only a skill with this bit is treated as an
      // effect skill and has the lists of imposed affects read.
      if (skill->classFlags() & 2) {
        auto* effect = static_cast<CEffectSkill*>(skill);
        expectAffects(who, true, effect->mImposedAreaAffects.affects, effect->mImposedAreaAffects.count);
        expectAffects(who, false, effect->mImposedCharacterAffects.affects, effect->mImposedCharacterAffects.count);
      }
      EXPECT_NE(world().findSkill(skill->mName), nullptr) << who << " has no World skill";
    }
  Names worldSkills;
  for (int i = 0; i < world().skills().getCount(); ++i)
    worldSkills.insert(w().gameName(world().skills().at(i)->name()));
  // World names are converted first, so a skill may be called differently on the two sides. Equal
  // sets then mean that no skill exists on one side only.
  EXPECT_EQ(worldSkills, gameSkills);
  for (int i = 0; i < gWeaponTypes.getCount(); ++i)
    EXPECT_GE(gWeaponTypes.at(i)->skill(), 0) << gWeaponTypes.at(i)->name() << " has no weapon skill";

  // Races and items naming affects.
  for (int i = 0; i < gRaces.getCount(); ++i)
    expectAffects(gRaces.at(i)->mName, false, gRaces.at(i)->mAffects, gRaces.at(i)->mAffectCount);
  for (int i = 0; i < gItemTemplates.getCount(); ++i) {
    CItemTemplate* item = gItemTemplates.at(i);
    for (int a = 0; a < item->mAffectCount; ++a)
      EXPECT_EQ(affectAt(affects, false, item->mAffects[a].index).front() == '<', false) << item->mAlias;
  }

  // Skill sets of races, classes and templates: every entry is a skill.
  auto expectSkills = [&](const std::string& who, const CSkillSet& set) {
    for (int i = 0; i < set.count(); ++i) EXPECT_NE(set.skillAt(i), nullptr) << who << " entry " << i;
  };
  for (int i = 0; i < gRaces.getCount(); ++i) expectSkills(gRaces.at(i)->mName, gRaces.at(i)->mSkills);
  for (int i = 0; i < gClasses.getCount(); ++i) {
    expectSkills(gClasses.at(i)->mName, gClasses.at(i)->mSkills);
    // Favoured skills are positions in the class's own skill set, not in the catalog. A class with
    // 4 skills may favour 0 to 3, so shortening its list can break entries that were valid before.
    for (int f = 0; f < gClasses.at(i)->mFavouredSkillCount; ++f)
      EXPECT_LT(gClasses.at(i)->mFavouredSkills[f], gClasses.at(i)->mSkills.count()) << gClasses.at(i)->mName;
  }
  for (const CCharacterTemplateRegistry* registry : {&gCharacterTemplates, &gRivals})
    for (int i = 0; i < registry->getCount(); ++i) expectSkills(registry->at(i)->mAlias, registry->at(i)->mSkills);
}

// The World store's ids were all made in worldtool's run, whose serials began at 0
// as every run's do; the ids this run makes after loading must equal none of them.
TEST_F(StarterWorldTest, IdsMadeAfterLoadingEqualNoneOfTheStore) {
  EXPECT_EQ(w().loadedAtStart, 0);  // a game enters areas later
  std::vector<CUniqueId> stored;
  for (int i = 0; i < world().areas().getCount(); ++i) {
    CArea* area = world().areas().at(i);
    for (int k = 0; k < area->objects().getCount(); ++k) stored.push_back(area->objects().at(k)->id());
    for (int k = 0; k < area->characters().getCount(); ++k) stored.push_back(area->characters().at(k)->id());
    for (int k = 0; k < area->parties().getCount(); ++k) stored.push_back(area->parties().at(k)->id());
  }
  // The loops below prove nothing on an empty list, so a store that delivered hardly any ids is
  // refused first.
  ASSERT_GT(stored.size(), 10u);
  // Serials must be strictly below the counter: a stored serial of 57 needs a counter of at least
  // 58. The value was taken before the contents were loaded, so the store's ids have to be
  // accounted for by then.
  for (const CUniqueId& id : stored) EXPECT_LT(id.getSerial(), w().serialAfterLoad);
  for (int n = 0; n < 200; ++n) {
    CUniqueId made = CUniqueId::makeNew();
    // Whole ids are compared here, not just serials. This checks the outcome itself, while the
    // loop above checks the counter that brings it about.
    for (const CUniqueId& id : stored) ASSERT_FALSE(made.equals(id)) << n;
  }
}

TEST_F(StarterWorldTest, TheStarterPartyAndMonstersCanBeMade) {
  // A Master of a race and job the new-game screen offers, with the item set of
  // that race and class; an apprentice; a monster group.
  int16_t human = findRace("Human"), warrior = findClass("Warrior");
  ASSERT_GE(human, 0);
  ASSERT_GE(warrior, 0);
  EXPECT_TRUE(world().findRace("Human")->allowMaster());
  EXPECT_TRUE(world().findJob("Warrior")->allowMaster());
  CItemSet* set = findItemSetFor(gItemSets, human, warrior);
  ASSERT_NE(set, nullptr);
  // The set that was found is checked against the wanted race and class, so one that belongs to
  // another pair would not pass merely for being non-null.
  EXPECT_EQ(set->mRace, human);
  EXPECT_EQ(set->mClass, warrior);
  EXPECT_GT(set->mCount, 0);
  for (int i = 0; i < set->mCount; ++i) EXPECT_NE(itemTemplateAt(set->mTemplates[i]), nullptr);
  EXPECT_GE(randomTemplateOfType(gCharacterTemplates, ctApprentice), 0);
  int16_t wolf = findCharacterTemplate(gCharacterTemplates, "GreyWolf");
  ASSERT_GE(wolf, 0);
  EXPECT_EQ(gCharacterTemplates.at(wolf)->mCharacterType, ctNPC);

  // The World holds no Master or Apprentice, and its parties are there. The wood's
  // wolves are no placed party: its record's pack brings them, with their template.
  CArea* wood = world().findAreaByName("Whisperwood");
  ASSERT_NE(wood, nullptr);
  EXPECT_EQ(wood->parties().getCount(), 0);
  EXPECT_EQ(wood->characters().getCount(), 0);
  CArea* home = world().findAreaByName("Millbrook");
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(home->parties().getCount(), 1);
  // The World's own list is separate from those of its areas: Hob stands in Millbrook's list while
  // this one is empty.
  EXPECT_EQ(world().characters().getCount(), 0);
}

TEST_F(StarterWorldTest, EveryRaceJobAndApprenticeHasAHelpTopicWithAPage) {
  // A missing topic counts as one without a page, so callers can pass the result of a lookup
  // straight in.
  auto hasPage = [](const CDescriptionNode* topic) { return topic && topic->findChild(nullptr, "Page") != nullptr; };
  Names apprentices;
  for (int i = 0; i < gCharacterTemplates.getCount(); ++i) {
    const CCharacterTemplate* t = gCharacterTemplates.at(i);
    if (t->mCharacterType != ctApprentice) continue;
    // The new-game panel lists an apprentice by its first level's name.
    const CLevelInfo* first = t->levelInfoFor(1);
    // The first level's name is used when there is one, else the template's alias. The help topic
    // under "Stories" has to carry that same name, so renaming the first level means renaming its
    // topic.
    apprentices.insert(first && first->name ? first->name : t->mAlias);
  }
  EXPECT_FALSE(apprentices.empty());
  const struct {
    const char* topics;
    Names names;
  } groups[] = {
      {"RacesHelp", namesOf(world().races())},
      {"JobsHelp", namesOf(world().jobs())},
      {"Stories", apprentices},
  };
  for (const auto& group : groups) {
    const CDescriptionNode* topics = w().descriptions.findNode(group.topics);
    ASSERT_NE(topics, nullptr) << group.topics;
    for (const std::string& name : group.names)
      EXPECT_TRUE(hasPage(topics->findChild(name.c_str()))) << group.topics << "." << name;
  }
  // These two are top-level topics that hold their page themselves, unlike the groups above, where
  // each name has a topic of its own below the group.
  for (const char* topic : {"DifficultyHelp", "IntelligenceHelp"})
    EXPECT_TRUE(hasPage(w().descriptions.findNode(topic))) << topic;
}
