// The game's own data as start-up reads it: the whole program brought up in a copy of
// the packed program folder, then what a new game reads before it begins (the
// new-game files, the World's areas and sections, every area's contents with the
// game's side of it). Not one reader of the game or the AI may complain of the data,
// every area's record is bound to its descriptor, and every name the data or the
// program looks up is there: dialog blocks, templates, items, regions and the sets of
// random strings. The score's rubrics format their figures, and a whole tournament
// finds its rivals. A damaged copy shows each complaint, and the game still starts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ai/random_strings.h"
#include "core/service_bus.h"
#include "game/difficulty.h"
#include "game/game_manager.h"
#include "game/portals.h"
#include "game/rumours.h"
#include "game/score_board.h"
#include "game/tournament.h"
#include "program_copy.h"
#include "rules/area_descriptors.h"
#include "rules/character_templates.h"
#include "rules/dialogs.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/item_templates.h"
#include "rules/races_classes.h"
#include "rules/token_reader.h"
#include "support/headless_program.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"
#include "world/area.h"
#include "world/area_exit.h"
#include "world/character.h"
#include "world/game_requests.h"
#include "world/world_service.h"

namespace {

namespace fs = std::filesystem;

// Every failure line of the game's and the AI's data readers. Some write the offending
// token on a line of its own after the complaint.
const struct {
  const char* text;
  bool tokenFollows;
} kComplaints[] = {
    {"Cannot read file ", false},
    {"Trash (AreaDesc): ", true},
    {"Trash (WalkingGroup): ", true},
    {"Trash: ", false},
    {"Error in dialog format:", true},
    {"Error in dialog info for character template", false},
    {"Error in dialog info for item template", false},
    {"Dialog block \"", false},
    {"Unknown character template : ", false},
    {"Unknown item template ", false},
    {"Unknown area alias : ", false},
    {"Area alias cut to ", false},
    {"Container without Placement is dropped", false},
    {"Unknown string constant ", false},
    {"Unknown race: ", false},
    {"Unknown class: ", false},
    {"Unknown skill : ", false},
    {"Unknown school ", false},
    {"Unknown weapon: ", false},
    {"Unknown material:", true},
    {"Unknown item type:", true},
    {"Cannot find itemset ", false},
    {"Unknown emotion (", false},
    {"Unknown emotion string", false},
    {"Emotions are not loaded", false},
    {"ERROR in skills", false},
    {"Too many ", false},
    {"More than 127 ", false},
    {"List has more than 127 entries", false},
    {"Buffer overflow error", false},
    {"File name too long in ", false},
};

// The rubrics' keys, in the order of the score.
const char* const kRubrics[] = {"Killer", "Artefacter", "Explorer", "Worker", "Hero", "Landlord", "Sensei"};

// Replaces the first `from` in the file with `to`; false when the file lacks it.
bool edit(const std::string& path, const std::string& from, const std::string& to) {
  std::string text = TempFolder::read(path);
  size_t at = text.find(from);
  if (at == std::string::npos) return false;
  return TempFolder::write(path, text.replace(at, from.size(), to));
}

// The command tokens of every answer of the block.
std::vector<std::string> commandsOf(const CDialogBlock& block) {
  std::vector<std::string> commands;
  for (int p = 0; p < block.mPhrases.getCount(); ++p)
    for (int a = 0; a < block.mPhrases.at(p)->mAnswers.getCount(); ++a) {
      const CDialogAnswer& answer = *block.mPhrases.at(p)->mAnswers.at(a);
      for (int c = 0; c < answer.mCommands.getCount(); ++c) commands.push_back(answer.mCommands.at(c)->text());
    }
  return commands;
}

bool hasVariable(const CDialogVariableList& list, const char* name) {
  for (int i = 0; i < list.getCount(); ++i)
    if (list.at(i)->mName.equals(name)) return true;
  return false;
}

// The item templates of the objects placed in the area.
std::set<std::string> placedItems(CArea& area) {
  std::set<std::string> names;
  for (int i = 0; i < area.objects().getCount(); ++i)
    if (const char* name = area.objects().at(i)->objectTemplate()->templateName()) names.insert(name);
  return names;
}

// The item template of that alias, looked up without a log line.
const CItemTemplate* itemNamed(const char* alias) {
  for (int i = 0; i < gItemTemplates.getCount(); ++i)
    if (std::strcmp(gItemTemplates.at(i)->mAlias, alias) == 0) return gItemTemplates.at(i);
  return nullptr;
}

bool isScrollOfKind(const CItemTemplate* item, const char* kind) {
  return item && item->mItemType == itScroll && item->mConvertAlias && equalsIgnoreCase(item->mConvertAlias, kind);
}

const CRandomStringSet* stringSet(const char* name) {
  for (int i = 0; gRandomStrings && i < gRandomStrings->getCount(); ++i)
    if (equalsIgnoreCase(gRandomStrings->at(i)->mName, name)) return gRandomStrings->at(i);
  return nullptr;
}

// How often "%s" stands in the text, and how many other conversions.
std::pair<int, int> conversions(const std::string& text) {
  int strings = 0, others = 0;
  for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 2))
    ++(at + 1 < text.size() && text[at + 1] == 's' ? strings : others);
  return {strings, others};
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
      for (const auto& [text, tokenFollows] : kComplaints) {
        const std::string complaint = text;
        const std::string bare = complaint.substr(0, complaint.find_last_not_of(' ') + 1);
        if (tokenFollows && (lines[i] == complaint || lines[i] == bare)) {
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
  // Its gymnasium, trophies and pets have room there too, in places that lead nowhere.
  for (const char* region : {homeRules->gymnasium, homeRules->trophyRegion, homeRules->animalRegion}) {
    const CAreaExit* room = home->exitByName(region);
    ASSERT_NE(room, nullptr) << "no region \"" << region << "\"";
    EXPECT_EQ(room->targetArea(), nullptr) << region;
  }
  EXPECT_GT(homeRules->trophyCapacity, 0);
  EXPECT_GT(homeRules->petCapacity, 0);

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

TEST_F(GameDataTest, EveryNameTheDataAndTheProgramLookUpIsThere) {
  ASSERT_TRUE(copyProgramFolderWithGame(home.path(), ""));
  ASSERT_TRUE(startUp());
  const CDialogBlockList* blocks = dialogBlocks();
  ASSERT_NE(blocks, nullptr);

  // The blocks the program starts by their names. A candidate is taken on by the
  // first answer of the greeting, so that answer is offered whatever the variables.
  for (const char* name : {"TutorialDialog", "Greetings", "ChosenApp", "WalkingDialog", "GroupPetDialog",
                           "DefaultApprenticeDialog", "StupidApprenticeDialog"})
    EXPECT_GE(findDialogBlock(blocks, name), 0) << name;
  const CDialogBlock* greetings = blocks->at(findDialogBlock(blocks, "Greetings"));
  ASSERT_TRUE(greetings && greetings->mPhrases.getCount() > 0);
  const CDialogPhrase& greeting = *greetings->mPhrases.at(0);
  ASSERT_GE(greeting.mAnswers.getCount(), 2);
  EXPECT_EQ(greeting.mConditions.getCount() + greeting.mAnswers.at(0)->mConditions.getCount(), 0);
  const CDialogBlock* walking = blocks->at(findDialogBlock(blocks, "WalkingDialog"));
  ASSERT_TRUE(walking && walking->mPhrases.getCount() > 0 && walking->mPhrases.at(0)->mQuestions.getCount() > 0);
  EXPECT_TRUE(equalsIgnoreCase(walking->mPhrases.at(0)->mQuestions.at(0)->mText.text(), "@WalkTalk"));

  // Every block's commands find the variables they read, and every assignment names
  // a variable of its block (an unknown one would be dropped without a word).
  const struct {
    const char* command;
    std::vector<const char*> reads;
  } reading[] = {{"@Arena", {"$cost"}},         {"@ArTrial", {"$cost"}}, {"@Advise", {"$cost"}},
                 {"@Soul", {"$answer", "$cost"}}, {"@BuyHouse", {"$cost", "$Area"}}, {"@KnowledgeAI", {"$who"}}};
  for (int b = 0; b < blocks->getCount(); ++b) {
    const CDialogBlock& block = *blocks->at(b);
    auto known = [&](const char* name) { return hasVariable(block.mLocalVars, name) || hasVariable(block.mParameters, name); };
    for (const std::string& command : commandsOf(block))
      for (const auto& rule : reading)
        if (command.find(rule.command) != std::string::npos)
          for (const char* variable : rule.reads)
            EXPECT_TRUE(known(variable)) << block.mName.text() << ": " << command << " reads " << variable;
    for (int p = 0; p < block.mPhrases.getCount(); ++p)
      for (int a = 0; a < block.mPhrases.at(p)->mAnswers.getCount(); ++a) {
        const CDialogVariableList& assignments = block.mPhrases.at(p)->mAnswers.at(a)->mAssignments;
        for (int v = 0; v < assignments.getCount(); ++v)
          EXPECT_TRUE(known(assignments.at(v)->mName.text())) << block.mName.text() << " " << assignments.at(v)->mName.text();
      }
  }

  // The services a character offers through its template's dialogs: a trader, a quest
  // giver and an arena master among them.
  std::set<std::string> offered;
  for (const CCharacterTemplateRegistry* registry : {&gCharacterTemplates, &gRivals})
    for (int i = 0; i < registry->getCount(); ++i) {
      const CDialogLinkList& links = registry->at(i)->mDialogs;
      for (int l = 0; l < links.getCount(); ++l) {
        ASSERT_TRUE(links.at(l)->mBlock >= 0 && links.at(l)->mBlock < blocks->getCount()) << registry->at(i)->mAlias;
        for (const std::string& command : commandsOf(*blocks->at(links.at(l)->mBlock))) offered.insert(command);
      }
    }
  for (const char* service : {"@Trade", "@Quest(monster)", "@Quest(item)", "@Quest(clear)", "@Rumors", "@Locations",
                              "@Arena", "@ArTrial", "@Advise"})
    EXPECT_EQ(offered.count(service), 1u) << service;

  // The templates the rules make characters of by name, and the remains they leave.
  for (const char* name : {"ElfSpeller", "DarkElfShaman", "Knight", "Genie", "Efrit", "AstralSpirit", "DivineSpirit"})
    EXPECT_GE(findCharacterTemplate(gCharacterTemplates, name), 0) << name;
  const CItemTemplate* remains = itemNamed("ApprenticeRemains");
  ASSERT_NE(remains, nullptr);
  EXPECT_EQ(remains->mItemType, itSoulAsylum);
  EXPECT_TRUE(isScrollOfKind(itemNamed("Purification"), "Purification"));
  for (int i = 0; i < gCharacterTemplates.getCount(); ++i)
    if (gCharacterTemplates.at(i)->mRemains[0]) {
      const CItemTemplate* asylum = itemNamed(gCharacterTemplates.at(i)->mRemains);
      EXPECT_TRUE(asylum && asylum->mItemType == itSoulAsylum) << gCharacterTemplates.at(i)->mAlias;
    }
  // A soul asylum's rune and trophy are runes: only those hang in a home.
  for (int i = 0; i < gItemTemplates.getCount(); ++i)
    if (gItemTemplates.at(i)->mItemType == itSoulAsylum)
      for (const char* made : {gItemTemplates.at(i)->mRuneAlias, gItemTemplates.at(i)->mConvertAlias})
        if (made) EXPECT_TRUE(itemNamed(made) && itemNamed(made)->mItemType == itRune) << made;
  ASSERT_GE(gRivals.getCount(), 7);
  for (int i = 0; i < gRivals.getCount(); ++i) EXPECT_EQ(gRivals.at(i)->mCharacterType, ctNPC) << gRivals.at(i)->mAlias;

  // A character placed in an area is of the template its identifier names, and talks
  // with that template's dialogs.
  int placed = 0;
  for (int a = 0; a < gWorldService->areas().getCount(); ++a) {
    CArea* area = gWorldService->areas().at(a);
    for (int i = 0; i < area->characters().getCount(); ++i, ++placed) {
      CCharacter* placedOne = area->characters().at(i);
      const std::string identifier = placedOne->identifierName().c_str();
      const CGameCharacter* twin = gGameManager->findCharacter(placedOne->id());
      ASSERT_NE(twin, nullptr) << identifier;
      ASSERT_GE(twin->mMediator.mTemplate, 0) << identifier << " names no template";
      const CCharacterTemplate* own = gCharacterTemplates.at(twin->mMediator.mTemplate);
      EXPECT_EQ(identifier, own->mAlias);
      EXPECT_EQ(twin->mDialogState != nullptr, own->mDialogs.getCount() > 0) << identifier;
      // Who offers a fight has room for it where it stands.
      for (int l = 0; l < own->mDialogs.getCount(); ++l)
        for (const std::string& command : commandsOf(*blocks->at(own->mDialogs.at(l)->mBlock)))
          if (command.find("@Arena") != std::string::npos || command.find("@Train") != std::string::npos) {
            const CAreaDesc* rules = areaDescriptor(findAreaDescriptor(area->name().c_str()));
            EXPECT_TRUE(rules && rules->hasTrainingArea) << identifier << " offers " << command << " in "
                                                         << area->name().c_str();
          }
    }
  }
  EXPECT_GT(placed, 5);

  // The areas' rules: their creatures, loot and walkers, and the regions they name.
  int packs = 0, weakPacks = 0, loot = 0, walksToCleanse = 0, trainingGrounds = 0;
  for (int d = 0; d < gAreaDescriptors.getCount(); ++d) {
    const CAreaDesc& desc = *gAreaDescriptors.at(d);
    CArea* area = gWorldService->findAreaByName(desc.alias);
    ASSERT_NE(area, nullptr) << desc.alias;
    bool weak = false;
    for (const CNpcEntry* entry : collectNpcEntries(desc, false)) {
      EXPECT_TRUE(entry->templateIndex >= 0 && entry->templateIndex < gCharacterTemplates.getCount()) << desc.alias;
      weak = weak || (entry->minimumLevel >= 1 && entry->maximumLevel <= 3);
    }
    packs += desc.npcGroups.getCount() > 0;
    weakPacks += weak;
    for (int c = 0; c < desc.containers.getCount(); ++c)
      for (int k = 0; k < desc.containers.at(c)->items.getCount(); ++k)
        EXPECT_NE(itemTemplateAt(desc.containers.at(c)->items.at(k)->itemTemplate), nullptr) << desc.alias;
    loot += !collectFixedContainerItems(desc, true, itWeapon | itArmour).empty();
    for (int g = 0; g < desc.walking.getCount(); ++g) {
      const CWalkingGroup& group = *desc.walking.at(g);
      EXPECT_GT(group.members.getCount(), 0) << desc.alias;
      for (int m = 0; m < group.members.getCount(); ++m)
        EXPECT_TRUE(group.members.at(m)->walkingSet >= 0 && group.members.at(m)->walkingSet < gWalkingTemplates.getCount())
            << desc.alias;
      EXPECT_GE(group.points.getCount(), 2) << desc.alias;
      for (int p = 0; p < group.points.getCount(); ++p)
        EXPECT_NE(area->exitByName(group.points.at(p)->region), nullptr) << desc.alias << " " << group.points.at(p)->region;
    }
    walksToCleanse += desc.walking.getCount() > 0 && desc.startWalk == 0;
    if (desc.hasTrainingArea) {
      ++trainingGrounds;
      for (uint8_t column : {desc.trainingArea[0], desc.trainingArea[1]}) EXPECT_LT(column, area->columns());
      for (uint8_t row : {desc.trainingArea[2], desc.trainingArea[3]}) EXPECT_LT(row, area->rows());
    }
  }
  EXPECT_GE(packs, 2);
  EXPECT_GE(weakPacks, 1);
  EXPECT_GE(loot, 2);
  EXPECT_GE(walksToCleanse, 1) << "no area for a purification quest";
  EXPECT_GE(trainingGrounds, 1);
  ASSERT_GT(gWalkingTemplates.getCount(), 0);
  for (int w = 0; w < gWalkingTemplates.getCount(); ++w) {
    const CWalkingTemplate& walk = *gWalkingTemplates.at(w);
    ASSERT_GT(walk.templates.getCount(), 0) << walk.name;
    for (int k = 0; k < walk.templates.getCount(); ++k) {
      const CCharacterTemplate* walker = gCharacterTemplates.at(*walk.templates.at(k));
      ASSERT_NE(walker, nullptr) << walk.name;
      EXPECT_EQ(walker->mCharacterType, ctTraveller) << walk.name << " " << walker->mAlias;
    }
  }

  // The five obelisks: each stands in its area, is an item nobody can take, and names
  // items and guardians that exist.
  ASSERT_EQ(gObelisks.getCount(), 5);
  for (int i = 0; i < gObelisks.getCount(); ++i) {
    const CObeliskDesc& obelisk = *gObelisks.at(i);
    const CItemTemplate* item = itemNamed(obelisk.mTemplate);
    EXPECT_TRUE(isScrollOfKind(item, "obelisk")) << obelisk.mTemplate;
    CArea* area = gWorldService->findAreaByName(obelisk.mArea);
    ASSERT_NE(area, nullptr) << obelisk.mTemplate;
    EXPECT_EQ(placedItems(*area).count(obelisk.mTemplate), 1u) << obelisk.mTemplate << " is not in " << obelisk.mArea;
    EXPECT_NE(obelisk.mText, nullptr) << obelisk.mTemplate;
    ASSERT_GT(obelisk.mActTemplateCount, 0) << obelisk.mTemplate;
    for (int k = 0; k < obelisk.mActTemplateCount; ++k) EXPECT_NE(itemNamed(obelisk.mActTemplates[k]), nullptr);
    ASSERT_GT(obelisk.mSummonCount, 0) << obelisk.mTemplate;
    for (int k = 0; k < obelisk.mSummonCount; ++k)
      EXPECT_GE(findCharacterTemplate(gCharacterTemplates, obelisk.mSummon[k]), 0) << obelisk.mTemplate;
  }

  // Each portal's arrival region is a place of its area, beside a portal stone.
  ASSERT_GE(gPortals.getCount(), 2);
  for (int i = 0; i < gPortals.getCount(); ++i) {
    const CPortalDesc& portal = *gPortals.at(i);
    CArea* area = gWorldService->findAreaByName(portal.mArea);
    ASSERT_NE(area, nullptr) << portal.mArea;
    const CAreaExit* arrival = area->exitByName(portal.mArrivalRegion);
    ASSERT_NE(arrival, nullptr) << portal.mArea << " has no region " << portal.mArrivalRegion;
    EXPECT_EQ(arrival->targetArea(), nullptr) << portal.mArea;
    bool stone = false;
    for (const std::string& name : placedItems(*area)) stone = stone || isScrollOfKind(itemNamed(name.c_str()), "Portal");
    EXPECT_TRUE(stone) << "no portal stone in " << portal.mArea;
  }

  // Rumours name rumours, areas and texts.
  ASSERT_GT(gRumours.getCount(), 0);
  for (int i = 0; i < gRumours.getCount(); ++i) {
    const CRumour& rumour = *gRumours.at(i);
    EXPECT_TRUE(rumour.mAlias && rumour.mName && rumour.mText) << i;
    for (int k = 0; k < rumour.mAfterCount; ++k) EXPECT_NE(findRumour(rumour.mAfterNames[k]), nullptr);
    for (int k = 0; k < rumour.mVisitedCount; ++k) EXPECT_NE(gWorldService->findAreaByName(rumour.mVisited[k]), nullptr);
    for (int k = 0; k < rumour.mAddLocationCount; ++k)
      EXPECT_NE(gWorldService->findAreaByName(rumour.mAddLocations[k]), nullptr) << rumour.mAddLocations[k];
  }

  // The sets of random strings the game talks with.
  std::vector<std::string> sets = {"Passer0", "Passer1", "Passer2", "Passer3", "Passer4", "DirHere", "DirAround", "DirKnow"};
  for (const char* rubric : kRubrics)
    for (int b = 0; b < 3; ++b) sets.push_back(rubric + std::to_string(b));
  for (const std::string& name : sets) {
    const CRandomStringSet* set = stringSet(name.c_str());
    ASSERT_NE(set, nullptr) << name;
    EXPECT_GT(set->mTextCount, 0) << name;
    for (int t = 0; t < set->mTextCount; ++t)
      EXPECT_EQ(conversions(set->mTexts[t]), std::make_pair(name == "DirKnow" ? 2 : 0, 0)) << name << ": " << set->mTexts[t];
  }
  EXPECT_EQ(complaints(), std::vector<std::string>{});
}

TEST_F(GameDataTest, EveryRubricFormatsItsFiguresAndItsRanksRise) {
  ASSERT_TRUE(copyProgramFolderWithGame(home.path(), ""));
  ASSERT_TRUE(startUp());
  ASSERT_EQ(gRubrics.getCount(), int(std::size(kRubrics)));
  for (int i = 0; i < gRubrics.getCount(); ++i) {
    const CRubric& rubric = *gRubrics.at(i);
    EXPECT_STREQ(rubric.mAlias, kRubrics[i]);
    EXPECT_NE(rubric.mName, nullptr) << kRubrics[i];
    ASSERT_GE(rubric.mRanks.getCount(), 2) << kRubrics[i];
    EXPECT_LE(rubric.mRanks.at(0)->mThreshold, 0) << kRubrics[i] << ": a new game's score has no title";
    for (int r = 1; r < rubric.mRanks.getCount(); ++r)
      EXPECT_GT(rubric.mRanks.at(r)->mThreshold, rubric.mRanks.at(r - 1)->mThreshold) << kRubrics[i] << " rank " << r;
  }

  // A board with something in every category; the home's is the one the first
  // character of the game calls its home.
  CScoreBoard& board = *gScoreBoard;
  board.mKills = 3;
  board.mKillExperience = 60;
  board.mBestKillName = "Grey wolf";
  board.mBestKillLevel = 2;
  board.mSales = 2;
  board.mSalesValue = 90;
  board.mBestSaleGold = 50;
  board.mBestSaleName = "Short sword";
  board.mVisited.push_back({CUniqueId(), "Whisperwood"});
  board.mFarthestName = "Whisperwood";
  board.mAccomplishedQuests = 2;
  board.mQuestGems = 8;
  board.mStoryPoints = 77;
  board.mLandlordValue = 4321;
  ASSERT_GT(gGameManager->mCharacters.getCount(), 0);
  CGameCharacter* owner = gGameManager->mCharacters.at(0);
  owner->mHomeId = gWorldService->findAreaByName("Millbrook")->id();
  board.mMaster = owner->mId;

  // Request 48 gives each category's details: its AdditInfo with the figures in it.
  auto info = std::unique_ptr<CGameScoreInfoRequest>(createGameRequest<CGameScoreInfoRequest>());
  ASSERT_NE(info, nullptr);
  ASSERT_TRUE(info->execute());
  ASSERT_EQ(info->categoryCount(), gRubrics.getCount());
  const std::map<std::string, const char*> figure = {{"Killer", "Grey wolf"}, {"Artefacter", "Short sword"},
                                                     {"Explorer", "Whisperwood"}, {"Worker", "77"},
                                                     {"Landlord", "4321"}};
  for (int i = 0; i < info->categoryCount(); ++i) {
    const char* details = info->description(i);
    ASSERT_NE(details, nullptr) << kRubrics[i] << ": its AdditInfo does not fit its figures";
    EXPECT_EQ(std::strchr(details, '%'), nullptr) << details;
    if (figure.count(kRubrics[i])) EXPECT_NE(std::strstr(details, figure.at(kRubrics[i])), nullptr) << details;
    EXPECT_STRNE(info->rankTitle(i), "Unknown") << kRubrics[i];
  }
}

TEST_F(GameDataTest, SevenTournamentRoundsEachMeetARivalOfAModelOfItsOwn) {
  ASSERT_TRUE(copyProgramFolderWithGame(home.path(), ""));
  ASSERT_TRUE(startUp());
  int apprentices = 0;
  for (int16_t t = 0; t < gCharacterTemplates.getCount(); ++t) {
    const CCharacterTemplate* apprentice = gCharacterTemplates.at(t);
    if (apprentice->mCharacterType != ctApprentice) continue;
    ++apprentices;
    SCOPED_TRACE(apprentice->mAlias);
    CCreationRecord record;
    record.characterType = ctApprentice;
    record.templateIndex = t;
    record.world = 0;
    CGameCharacter* pupil = gGameManager->createCharacter(apprentice->mRace, apprentice->mClass, record);
    ASSERT_NE(pupil, nullptr);
    CTournament tournament(pupil->mId);
    std::set<std::string> models;
    for (int round = 0; round < 7; ++round) {
      const char* alias = tournament.rival();
      ASSERT_NE(alias, nullptr) << "round " << round + 1 << " has no rival";
      EXPECT_NE(tournament.rivalName(), "<<unknown>>");
      const CCharacterTemplate* rival = gRivals.at(findCharacterTemplate(gRivals, alias));
      ASSERT_NE(rival, nullptr) << alias;
      EXPECT_STRNE(rival->mModel, apprentice->mModel) << alias;
      EXPECT_TRUE(models.insert(rival->mModel).second) << alias << " looks like an earlier rival";
      tournament.mActive = 1;
      tournament.endRound(true);
    }
    EXPECT_EQ(tournament.mRounds, 7);
  }
  EXPECT_GE(apprentices, 2);
  // No rival looks like any apprentice, whichever the Master takes.
  for (int r = 0; r < gRivals.getCount(); ++r)
    for (int t = 0; t < gCharacterTemplates.getCount(); ++t)
      if (gCharacterTemplates.at(t)->mCharacterType == ctApprentice)
        EXPECT_STRNE(gRivals.at(r)->mModel, gCharacterTemplates.at(t)->mModel) << gRivals.at(r)->mAlias;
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
  // A rain nobody knows.
  ASSERT_TRUE(edit(areas, "  TrainingArea 3 6 3 6\n", "  TrainingArea 3 6 3 6\n  IMPOSEGAFF Drizzle 10 30 2 ~\n"));
  // A stray word in a block and one in a phrase, and a trader's dialog nobody wrote.
  const std::string dialogs = game + "/char/dialogs.tpl";
  ASSERT_TRUE(edit(dialogs, "  Name Greetings\n", "  Name Greetings\n  Hello\n"));
  ASSERT_TRUE(edit(dialogs, "    A ~ To the Arena", "    Maybe\n    A ~ To the Arena"));
  ASSERT_TRUE(edit(game + "/char/char_traders.lst", "Dialog TraderDialog ~ ~", "Dialog TradeDialog ~ ~"));
  ASSERT_TRUE(copyProgramFolderWithGame(home.path(), game));

  ASSERT_TRUE(startUp());
  const std::vector<std::string> expected = {"Trash: Hello",
                                             "Error in dialog format:Maybe",
                                             "Error in dialog info for character template",
                                             "Unknown item template Nothing",
                                             "Trash (AreaDesc): 1",
                                             "Trash (AreaDesc): 1",
                                             "Trash (AreaDesc): 0",
                                             "Unknown character template : GreyHound",
                                             "Trash (AreaDesc): 1",
                                             "Trash (AreaDesc): 3",
                                             "Trash (AreaDesc): 100",
                                             "Trash (AreaDesc): 4",
                                             "Trash (AreaDesc): Howl",
                                             "Unknown string constant Drizzle",
                                             "Unknown area alias : Whisperwood"};
  EXPECT_EQ(complaints(), expected);

  // The blocks around the stray words are whole; the trader only lost his dialog.
  const CDialogBlockList* blocks = dialogBlocks();
  for (const char* name : {"Greetings", "ChosenApp"}) {
    const int16_t block = findDialogBlock(blocks, name);
    ASSERT_GE(block, 0) << name;
    ASSERT_EQ(blocks->at(block)->mPhrases.getCount(), 1) << name;
    EXPECT_EQ(blocks->at(block)->mPhrases.at(0)->mAnswers.getCount(), 2) << name;
  }
  const int16_t hob = findCharacterTemplate(gCharacterTemplates, "Hob");
  ASSERT_GE(hob, 0);
  EXPECT_EQ(gCharacterTemplates.at(hob)->mDialogs.getCount(), 0);
  EXPECT_GT(gCharacterTemplates.at(hob)->mStoreSize, 0);

  // The game is there, at its difficulty, with the areas' records: the home's
  // still bound, the wood's without rules.
  ASSERT_NE(gScoreBoard, nullptr);
  EXPECT_STREQ(gScoreBoard->difficulty().name(), "Normal");
  ASSERT_TRUE(recordOf("Millbrook") && recordOf("Whisperwood"));
  EXPECT_NE(areaDescriptor(recordOf("Millbrook")->mDescriptorIndex), nullptr);
  EXPECT_EQ(recordOf("Whisperwood")->mDescriptorIndex, -1);
}
