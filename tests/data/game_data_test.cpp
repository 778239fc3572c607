// The game's own data as start-up reads it: the whole program brought up in a copy of
// the packed program folder, then what a new game reads before it begins (the
// new-game files, the World's areas and sections, every area's contents with the
// game's side of it). Not one reader may complain of the data, every area's record
// is bound to its descriptor, and the descriptors name what the World has. A damaged
// copy shows each complaint, and the game still starts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/service_bus.h"
#include "game/difficulty.h"
#include "game/game_manager.h"
#include "game/score_board.h"
#include "program_copy.h"
#include "rules/area_descriptors.h"
#include "rules/character_templates.h"
#include "rules/game_battle.h"
#include "rules/races_classes.h"
#include "support/headless_program.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"
#include "world/area.h"
#include "world/area_exit.h"
#include "world/game_requests.h"
#include "world/world_service.h"

namespace {

namespace fs = std::filesystem;

const char* const kComplaints[] = {"Trash (AreaDesc): ", "Unknown character template : ", "Unknown item template ",
                                   "Unknown area alias : "};

// Replaces the first `from` in the file with `to`; false when the file lacks it.
bool edit(const std::string& path, const std::string& from, const std::string& to) {
  std::string text = TempFolder::read(path);
  size_t at = text.find(from);
  if (at == std::string::npos) return false;
  return TempFolder::write(path, text.replace(at, from.size(), to));
}

class GameDataTest : public ::testing::Test {
 protected:
  // Start-up, then what a new game reads before it begins. False when something is
  // missing or the new-game files are refused.
  bool startUp() {
    if (!program.start(home.path(), 240, true) || !gWorldService || !gGameManager) return false;
    auto ensure = std::unique_ptr<CGameEnsureLoadedRequest>(createGameRequest<CGameEnsureLoadedRequest>());
    bool loaded = ensure && ensure->execute();
    gWorldService->loadAreas();
    gWorldService->loadSections();
    for (int i = 0; i < gWorldService->areas().getCount(); ++i) gWorldService->areas().at(i)->loadContents();
    return loaded && gWorldService->areas().getCount() > 0;
  }

  // The data readers' complaints in the log; a trash line is joined with the token
  // on the line after it.
  std::vector<std::string> complaints() const {
    std::vector<std::string> found;
    const std::vector<std::string>& lines = log.text();
    for (size_t i = 0; i < lines.size(); ++i)
      for (const char* text : kComplaints) {
        const std::string complaint = text;
        const std::string bare = complaint.substr(0, complaint.find_last_not_of(' ') + 1);
        if (lines[i] == complaint || lines[i] == bare) {
          found.push_back(complaint + (i + 1 < lines.size() ? lines[i + 1] : ""));
          ++i;
          break;
        }
        if (lines[i].compare(0, complaint.size(), complaint) == 0) {
          found.push_back(lines[i]);
          break;
        }
      }
    return found;
  }

  // The record of the area, or null.
  static CGameBattle* recordOf(const char* area) {
    CArea* found = gWorldService->findAreaByName(area);
    return found ? gGameManager->findBattle(found->id(), false) : nullptr;
  }

  TempFolder home;
  LogCapture log;
  HeadlessProgram program;
};

}  // namespace

TEST_F(GameDataTest, TheProgramFolderLoadsWithoutAComplaintAndEveryAreaHasItsDescriptor) {
  ASSERT_TRUE(copyProgramFolderWithGame(home.path(), ""));
  ASSERT_TRUE(startUp());
  EXPECT_EQ(complaints(), std::vector<std::string>{});

  // One difficulty, every number given, and a new game plays at it.
  ASSERT_EQ(gDifficulties.getCount(), 1);
  const CDifficulty& normal = *gDifficulties.at(0);
  EXPECT_STREQ(normal.name(), "Normal");
  const int16_t numbers[] = {normal.mDayDelay,
                             normal.mLevelRound,
                             normal.mMonsterDefence,
                             normal.mMonsterPower,
                             normal.mMonsterDefencePerLevel,
                             normal.mMonsterPowerPerLevel,
                             normal.mScorePercent,
                             normal.mExperienceStart,
                             normal.mExperienceStep,
                             normal.mItemLevel};
  const int16_t expected[] = {5, 5, 0, 0, 0, 0, 0, 0, 0, 0};
  for (size_t i = 0; i < std::size(numbers); ++i) EXPECT_EQ(numbers[i], expected[i]) << "number " << i;
  ASSERT_NE(gScoreBoard, nullptr);
  EXPECT_STREQ(gScoreBoard->difficulty().name(), "Normal");

  // Each area's record, as the store holds it, is bound to the descriptor of its name.
  for (int i = 0; i < gWorldService->areas().getCount(); ++i) {
    const char* name = gWorldService->areas().at(i)->name().c_str();
    CGameBattle* record = recordOf(name);
    ASSERT_NE(record, nullptr) << name;
    const CAreaDesc* desc = areaDescriptor(record->mDescriptorIndex);
    ASSERT_NE(desc, nullptr) << name;
    EXPECT_STREQ(desc->alias, name);
  }

  // The home's regions are the home area's own; the Master's place leads nowhere.
  CArea* home = gWorldService->findAreaByName("Millbrook");
  const CAreaDesc* homeRules = areaDescriptor(recordOf("Millbrook")->mDescriptorIndex);
  const CAreaExit* place = home->exitByName(homeRules->masterPlace);
  const CAreaExit* out = home->exitByName(homeRules->exitRegion);
  ASSERT_TRUE(place && out) << homeRules->masterPlace << " " << homeRules->exitRegion;
  EXPECT_EQ(place->targetArea(), nullptr);
  ASSERT_NE(out->targetArea(), nullptr);

  // The hunting area is the one the home's exit leads to. Its pack is placed inside
  // it, clear of every exit, and even the weakest pack attacks a lone level-1 Master
  // within a few cells.
  CArea* hunting = out->targetArea();
  const CAreaDesc* huntingRules = areaDescriptor(recordOf(hunting->name().c_str())->mDescriptorIndex);
  ASSERT_EQ(huntingRules->npcGroups.getCount(), 1);
  const CNpcGroupDesc& pack = *huntingRules->npcGroups.at(0);
  // One spawn of two wolves: a spawn makes one character of each entry.
  EXPECT_EQ(pack.initialCount, 1);
  EXPECT_EQ(pack.repopTime, 3000);
  ASSERT_EQ(pack.entries.getCount(), 2);
  for (int i = 0; i < pack.entries.getCount(); ++i) {
    const CNpcEntry& entry = *pack.entries.at(i);
    EXPECT_EQ(entry.templateIndex, findCharacterTemplate(gCharacterTemplates, "GreyWolf"));
    EXPECT_EQ(entry.minimumLevel, 1);
    EXPECT_EQ(entry.maximumLevel, 3);
    EXPECT_EQ(entry.chance, 100);
    EXPECT_EQ(entry.maximumCount, 4);
  }
  const CNpcEntry& entry = *pack.entries.at(0);
  const uint8_t* rect = pack.placement;
  ASSERT_TRUE(rect[0] <= rect[2] && rect[1] <= rect[3] && rect[2] < hunting->columns() && rect[3] < hunting->rows());
  for (int i = 0; i < hunting->exits().getCount(); ++i) {
    const CCellRect& exit = hunting->exits().at(i)->cellRect();
    for (int column = rect[0]; column <= rect[2]; ++column)
      for (int row = rect[1]; row <= rect[3]; ++row)
        EXPECT_FALSE(exit.contains(CCellPos(uint8_t(column), uint8_t(row)))) << column << "," << row;
  }
  const CCharacterTemplate* wolf = gCharacterTemplates.at(entry.templateIndex);
  ASSERT_NE(wolf, nullptr);
  EXPECT_EQ(wolf->mCharacterType, ctNPC);
  EXPECT_GE(wolf->mAttackRadius, 2);
  EXPECT_LE(wolf->mAttackRadius, 5);
  const int32_t weakestPack = entry.minimumLevel + 1;
  EXPECT_LE(1 - weakestPack, wolf->mAttackLevelDifference);

  // Its race, class and model are the World's names.
  ASSERT_TRUE(gRaces.at(wolf->mRace) && gClasses.at(wolf->mClass));
  EXPECT_NE(gWorldService->findRace(gRaces.at(wolf->mRace)->mName), nullptr);
  EXPECT_NE(gWorldService->findJob(gClasses.at(wolf->mClass)->mName), nullptr);
  EXPECT_NE(gWorldService->findModel(wolf->mModel), nullptr);
}

TEST_F(GameDataTest, ADamagedCopyShowsEachComplaintAndTheGameStillStarts) {
  TempFolder staging;
  const std::string game = staging / "game";
  std::error_code error;
  fs::copy(std::string(VELDMARIS_DATA_SOURCE) + "/game", game, fs::copy_options::recursive, error);
  ASSERT_FALSE(error) << error.message();
  const std::string areas = game + "/world/areatown.lst";
  // A template nobody defines, a stray word, an item nobody defines and a record
  // under a name no area has.
  ASSERT_TRUE(edit(areas, "Character GreyWolf ", "Character GreyHound "));
  ASSERT_TRUE(edit(areas, "InitialCount 1", "InitialCount 1 Howl"));
  ASSERT_TRUE(edit(areas, "  ExitRegion East\n",
                   "  ExitRegion East\n  #Container\n    Item Nothing 1 1 0\n    Placement 1 1 1 1\n  #END\n"));
  ASSERT_TRUE(edit(areas, "NAME Whisperwood", "NAME Whisperwold"));
  ASSERT_TRUE(copyProgramFolderWithGame(home.path(), game));

  ASSERT_TRUE(startUp());
  const std::vector<std::string> expected = {"Unknown item template Nothing",
                                             "Trash (AreaDesc): 1",
                                             "Trash (AreaDesc): 1",
                                             "Trash (AreaDesc): 0",
                                             "Unknown character template : GreyHound",
                                             "Trash (AreaDesc): 1",
                                             "Trash (AreaDesc): 3",
                                             "Trash (AreaDesc): 100",
                                             "Trash (AreaDesc): 4",
                                             "Trash (AreaDesc): Howl",
                                             "Unknown area alias : Whisperwood"};
  EXPECT_EQ(complaints(), expected);

  // The game is there, at its difficulty, with the areas' records: the home's
  // still bound, the wood's without rules.
  ASSERT_NE(gScoreBoard, nullptr);
  EXPECT_STREQ(gScoreBoard->difficulty().name(), "Normal");
  ASSERT_TRUE(recordOf("Millbrook") && recordOf("Whisperwood"));
  EXPECT_NE(areaDescriptor(recordOf("Millbrook")->mDescriptorIndex), nullptr);
  EXPECT_EQ(recordOf("Whisperwood")->mDescriptorIndex, -1);
}
