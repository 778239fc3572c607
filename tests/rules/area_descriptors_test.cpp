/*
 * Reads area descriptors and walking templates from text, checks the records they leave in the
 * global tables, and then lets such records drive the population of a battle. The fixture builds
 * on BattleWorld and adds the creature and item templates that the texts refer to. Names in the
 * texts become indexes while loading, so the templates and the walking file have to be in place
 * before the area file is read. The last test takes walking progress through a memory stream,
 * where the descriptor travels as its alias.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "battle_world.h"
#include "core/stream.h"
#include "rules/area_descriptors.h"

namespace {

class AreaDescriptorsTest : public BattleWorld {
 protected:
  // The order of the aliases matters: the tests expect wolf at template index 0 and bear at index
  // 1.
  AreaDescriptorsTest() {
    for (const char* alias : {"wolf", "bear"}) {
      auto* t = new CCharacterTemplate;
      std::strcpy(t->mAlias, alias);
      gCharacterTemplates.add(t);
    }
    auto* potion = new CItemTemplate;
    std::strcpy(potion->mAlias, "Potion");
    potion->mItemType = itPotion;
    gItemTemplates.add(potion);
  }

  // The walking file is loaded first because a Walking section of the area file names a walking
  // set, which is stored as an index.
  void read(const std::string& areas, const std::string& walking = "") {
    files.write({{"world/areatown.lst", areas}, {"char/walking.txt", walking}});
    loadWalkingTemplates("char/walking.txt");
    loadAreaDescriptors("world/areatown.lst");
  }
  // Counts the log lines equal to the whole text; a line that merely contains it does not count.
  int lines(const std::string& text) const {
    return int(std::count(files.log.text().begin(), files.log.text().end(), text));
  }
  // Turns the four bytes into numbers in their stored order, so that a failed comparison prints
  // readable values.
  static std::string rect(const uint8_t r[4]) {
    return std::to_string(r[0]) + " " + std::to_string(r[1]) + " " + std::to_string(r[2]) + " " + std::to_string(r[3]);
  }
};

TEST_F(AreaDescriptorsTest, EveryKeyOfARecordLandsInItsField) {
  read(
      "junk #AREADESC NAME Millhouse TrainingArea 1 9 2 8 Gymnasium Hall Trophery Shelf 4 AnimalPlace Pen 2\n"
      "ExitRegion Gate MasterPlace Hearth StartWalk 7 AddScore 3\n"
      "IMPOSEGAFF Grass 20 30 4 Rain 5 6 7 ~\n"
      "#NPCGROUP Character wolf 2 4 -1 3 Character bear 1 1 50 -1 InitialCount 2 RepopTime 100 Placement 1 2 3 4 #END\n"
      "#NPCGROUP #END\n"
      "#*Cont 4 7 Alias Chest NRandom 1 Item Potion 2 3 1 Item Potion 1 1 0 #END\n"
      "#Container Item Potion 1 1 0 Placement 5 6 7 8 #END\n"
      "#Walking Char Pilgrims 3 5 Point Square Walk 9 Point Gate Run 0 #END\n"
      "#END",
      "#Walking Name Pilgrims Char wolf Char bear #END $");
  ASSERT_EQ(gAreaDescriptors.getCount(), 1);
  const CAreaDesc& d = *gAreaDescriptors.at(0);
  EXPECT_STREQ(d.alias, "Millhouse");
  EXPECT_EQ(rect(d.trainingArea), "1 9 2 8");
  EXPECT_EQ(d.hasTrainingArea, 1);
  EXPECT_STREQ(d.gymnasium, "Hall");
  EXPECT_STREQ(d.trophyRegion, "Shelf");
  EXPECT_EQ(d.trophyCapacity, 4);
  EXPECT_STREQ(d.animalRegion, "Pen");
  EXPECT_EQ(d.petCapacity, 2);
  EXPECT_STREQ(d.exitRegion, "Gate");
  EXPECT_STREQ(d.masterPlace, "Hearth");
  // The file says 7 and the field holds 1: the number is reduced to a flag.
  EXPECT_EQ(d.startWalk, 1);
  EXPECT_EQ(d.addScore, 3);
  ASSERT_EQ(d.imposedCount, 2);
  // Rain's position among the area affects. The three numbers after the name are chance, minutes
  // and strength, in that order.
  EXPECT_EQ(d.imposed[1].affect, 5);
  EXPECT_EQ(d.imposed[1].chance, 5);
  EXPECT_EQ(d.imposed[1].minutes, 6);
  EXPECT_EQ(d.imposed[1].strength, 7);

  ASSERT_EQ(d.npcGroups.getCount(), 2);
  const CNpcGroupDesc& pack = *d.npcGroups.at(0);
  ASSERT_EQ(pack.entries.getCount(), 2);
  // The numbers in "wolf 2 4 -1 3" are minimum level, maximum level, chance and maximum count. A
  // chance of -1 marks a creature for the first population only.
  const CNpcEntry& wolf = *pack.entries.at(0);
  EXPECT_EQ(wolf.templateIndex, 0);
  EXPECT_EQ(wolf.minimumLevel, 2);
  EXPECT_EQ(wolf.maximumLevel, 4);
  EXPECT_EQ(wolf.chance, -1);
  EXPECT_EQ(wolf.maximumCount, 3);
  EXPECT_EQ(pack.initialCount, 2);
  EXPECT_EQ(pack.repopTime, 100);
  EXPECT_EQ(rect(pack.placement), "1 2 3 4");
  // A group without keys is still added and shows the defaults: 3000 for the repop time, one
  // initial creature and 255 in all four placement bytes.
  const CNpcGroupDesc& empty = *d.npcGroups.at(1);
  EXPECT_EQ(empty.entries.getCount(), 0);
  EXPECT_EQ(empty.repopTime, 3000);
  EXPECT_EQ(empty.initialCount, 1);
  EXPECT_EQ(rect(empty.placement), "255 255 255 255");

  ASSERT_EQ(d.containers.getCount(), 2);
  const CAreaContainer& chest = *d.containers.at(0);
  // "#*Cont 4 7" gives a single cell, stored as a rectangle whose two corners are the same.
  EXPECT_EQ(rect(chest.placement), "4 7 4 7");
  EXPECT_STREQ(chest.alias, "Chest");
  EXPECT_EQ(chest.randomCount, 1);
  ASSERT_EQ(chest.items.getCount(), 2);
  EXPECT_EQ(chest.items.at(0)->minimumLevel, 2);
  EXPECT_EQ(chest.items.at(0)->maximumLevel, 3);
  // The last number of an Item is its random flag, after the two levels.
  EXPECT_EQ(chest.items.at(0)->random, 1);
  EXPECT_EQ(chest.items.at(1)->random, 0);
  EXPECT_EQ(rect(d.containers.at(1)->placement), "5 6 7 8");
  EXPECT_STREQ(d.containers.at(1)->alias, "");

  ASSERT_EQ(d.walking.getCount(), 1);
  const CWalkingGroup& route = *d.walking.at(0);
  ASSERT_EQ(route.members.getCount(), 1);
  EXPECT_EQ(route.members.at(0)->walkingSet, 0);
  EXPECT_EQ(route.members.at(0)->minimumLevel, 3);
  EXPECT_EQ(route.members.at(0)->maximumLevel, 5);
  ASSERT_EQ(route.points.getCount(), 2);
  EXPECT_STREQ(route.points.at(0)->region, "Square");
  // The word after the region sets the flag, 1 for Walk and 0 for Run, and the number that follows
  // is kept as the value.
  EXPECT_EQ(route.points.at(0)->walk, 1);
  EXPECT_EQ(route.points.at(0)->value, 9);
  EXPECT_EQ(route.points.at(1)->walk, 0);
  CWalkingProgress progress;
  // A fresh progress stands on the first route. Index 1 is past the only route and gives null
  // instead of reading beyond the list.
  EXPECT_EQ(d.walkingPoints(progress), &route.points);
  progress.routeIndex = 1;
  EXPECT_EQ(d.walkingPoints(progress), nullptr);

  // With true, the entries whose chance is -1 are left out, so the wolf goes and the bear,
  // template 1, remains.
  EXPECT_EQ(collectNpcEntries(d, false).size(), 2u);
  ASSERT_EQ(collectNpcEntries(d, true).size(), 1u);
  EXPECT_EQ(collectNpcEntries(d, true)[0]->templateIndex, 1);
  // Three potions lie in the two containers together. With true, the chest's random one is left
  // out and two remain; the last argument filters by item type.
  EXPECT_EQ(collectFixedContainerItems(d, false, itPotion).size(), 3u);
  EXPECT_EQ(collectFixedContainerItems(d, true, itPotion).size(), 2u);
  EXPECT_EQ(collectFixedContainerItems(d, true, itWeapon).size(), 0u);
  // The word "junk" stands before the first record, and text there is skipped without a log line.
  EXPECT_FALSE(logHas("Trash"));
  EXPECT_FALSE(logHas("Unknown"));
}

TEST_F(AreaDescriptorsTest, BadEntriesAreDroppedWithALineAndTheirNumbersLogAsTrash) {
  read(
      "#AREADESC NAME Abcdefghijklmnopqrstuvwxyz0123456789\n"
      "IMPOSEGAFF Grass 1 2 3 Drizzle 4 5 6 ~\n"
      "Bogus #NPCGROUP Character ghost 1 2 3 4 Character wolf 1 1 0 -1 #END\n"
      "#Container Item Potion 1 1 0 #END\n"
      "#Container Item Elixir 1 1 0 Placement 0 0 1 1 #END\n"
      "#Walking Char Nobody 1 2 Char Pilgrims 1 1 Stray #END\n"
      "#END",
      "#Walking Name Pilgrims Char wolf Char ghost #END $ #Walking Name Late #END");
  ASSERT_EQ(gAreaDescriptors.getCount(), 1);
  const CAreaDesc& d = *gAreaDescriptors.at(0);
  // The alias has 36 characters and is cut to 34, so the final 8 and 9 are lost; the log line
  // keeps the full text.
  EXPECT_STREQ(d.alias, "Abcdefghijklmnopqrstuvwxyz01234567");
  EXPECT_EQ(lines("Area alias cut to 34 characters: Abcdefghijklmnopqrstuvwxyz0123456789"), 1);
  ASSERT_EQ(d.imposedCount, 1);
  EXPECT_EQ(d.imposed[0].affect, 0);
  EXPECT_TRUE(logHas("Unknown string constant Drizzle"));
  // The dropped creature's four numbers come as keys.
  ASSERT_EQ(d.npcGroups.at(0)->entries.getCount(), 1);
  EXPECT_EQ(d.npcGroups.at(0)->entries.at(0)->templateIndex, 0);
  // Once for the creature group and once for the walking template, which both name ghost.
  EXPECT_EQ(lines("Unknown character template : ghost"), 2);
  // One line for Bogus, four for the numbers after ghost and three for the "1 1 0" after Elixir.
  // The 4 5 6 after Drizzle add none, because the imposed list takes an unknown affect's numbers
  // along with its name.
  EXPECT_EQ(lines("Trash (AreaDesc): "), 1 + 4 + 3);
  for (const char* token : {"Bogus", "1", "2", "3", "4"}) EXPECT_GE(lines(token), 1) << token;
  // Without Placement there is nowhere to put the container.
  ASSERT_EQ(d.containers.getCount(), 1);
  // Its only item was unknown, yet the container itself stays because it has a placement.
  EXPECT_EQ(d.containers.at(0)->items.getCount(), 0);
  EXPECT_EQ(lines("Container without Placement is dropped"), 1);
  EXPECT_TRUE(logHas("Unknown item template Elixir"));
  ASSERT_EQ(d.walking.at(0)->members.getCount(), 1);
  // Two for the numbers after Nobody and one for Stray.
  EXPECT_EQ(lines("Trash (WalkingGroup): "), 2 + 1);

  // The walking file ends at its "$"; the unknown character stays as -1.
  ASSERT_EQ(gWalkingTemplates.getCount(), 1);
  EXPECT_EQ(findWalkingTemplate("PILGRIMS"), 0);
  EXPECT_EQ(findWalkingTemplate("Late"), -1);
  const CWalkingTemplate& pilgrims = *gWalkingTemplates.at(0);
  ASSERT_EQ(pilgrims.templates.getCount(), 2);
  EXPECT_EQ(*pilgrims.templates.at(1), -1);
  CWalkingMember member;
  member.walkingSet = 0;
  // With two members, a draw of 1 picks position 1, the unknown character, and a draw of 2 wraps
  // round to position 0, the wolf.
  script({1});
  EXPECT_EQ(CWalkingTemplate::randomCharacter(member), -1);
  script({2});
  EXPECT_EQ(CWalkingTemplate::randomCharacter(member), 0);
  // No walking set has this index, so the answer is -1, the same as for an unknown character.
  member.walkingSet = 5;
  EXPECT_EQ(CWalkingTemplate::randomCharacter(member), -1);
}

TEST_F(AreaDescriptorsTest, ADollarEndsTheFileEvenInsideARecord) {
  read("$ #AREADESC NAME Never #END");
  EXPECT_EQ(gAreaDescriptors.getCount(), 0);
  // Neither the group nor the record has reached its #END when the "$" comes, but what was read so
  // far stays, including RepopTime 5.
  read("#AREADESC NAME First #NPCGROUP RepopTime 5 $ #END #END #AREADESC NAME Second #END");
  ASSERT_EQ(gAreaDescriptors.getCount(), 1);
  EXPECT_EQ(gAreaDescriptors.at(0)->npcGroups.at(0)->repopTime, 5);
  EXPECT_EQ(findAreaDescriptor("Second"), -1);
  EXPECT_TRUE(logHas("Unknown area alias : Second"));
  // The failed search for Second left a line, so the log is emptied before the lines of the next
  // searches are counted.
  files.log.reset();
  // Exact, and null without a line.
  EXPECT_EQ(findAreaDescriptor("First"), 0);
  EXPECT_EQ(findAreaDescriptor("first"), -1);
  EXPECT_EQ(findAreaDescriptor(nullptr), -1);
  EXPECT_EQ(lines("Unknown area alias : first"), 1);
  EXPECT_EQ(files.log.text().size(), 1u);
}

TEST_F(AreaDescriptorsTest, ImposedListsStopAt127Entries) {
  std::string list;
  // Three entries more than fit. The reader must still run through them to the "~", or the
  // AddScore behind the list would not be read as a key.
  for (int i = 0; i < 130; ++i) list += "Rain 1 1 1 ";
  read("#AREADESC NAME Wet IMPOSEGAFF " + list + "~ AddScore 2 #END");
  const CAreaDesc& d = *gAreaDescriptors.at(0);
  EXPECT_EQ(d.imposedCount, 127);
  EXPECT_EQ(d.addScore, 2);
  EXPECT_TRUE(logHas("List has more than 127 entries"));
}

// ---- descriptors read from text drive the population ----

TEST_F(AreaDescriptorsTest, AFirstPopulationOnlyCreatureComesAtTheFirstPopulationOfAnOpenRecordOnly) {
  read("#AREADESC NAME forest #NPCGROUP Character wolf 2 2 -1 -1 #END #END");
  // Zeros for every random draw keep the chance and level rolls the same on each run.
  std::vector<int> zeros(40, 0);
  host::scriptRandom(zeros.data(), int(zeros.size()));
  battle.populate("forest");
  ASSERT_EQ(world.created.size(), 1u);
  EXPECT_EQ(world.created[0]->mLevel, 2);
  // Neither a second population nor a direct spawn of the group brings the wolf back.
  battle.populate("forest");
  battle.spawnCreatureGroup(*gAreaDescriptors.at(0)->npcGroups.at(0));
  EXPECT_EQ(world.created.size(), 1u);

  // A record first populated while closed never gets it.
  CGameBattle closed(CUniqueId(41, 0));
  // State 2 is closed and 0 is open. The first population is used up while closed, so opening the
  // record afterwards does not bring the wolf.
  closed.mState = 2;
  closed.populate("forest");
  closed.mState = 0;
  closed.populate("forest");
  EXPECT_EQ(world.created.size(), 1u);
}

TEST_F(AreaDescriptorsTest, RepopulationSkipsRepopTimeZeroAndMaximumAliveStopsAtThree) {
  // The bear group starts with no creature and its RepopTime of 0 keeps it out of repopulation,
  // although its chance is 100. The wolf group asks for five at the start, but its maximum of 3
  // alive stops it there.
  read(
      "#AREADESC NAME forest\n"
      "#NPCGROUP Character bear 1 1 100 -1 RepopTime 0 InitialCount 0 #END\n"
      "#NPCGROUP Character wolf 1 1 100 3 RepopTime 1 InitialCount 5 #END\n"
      "#END");
  std::vector<int> zeros(200, 0);
  host::scriptRandom(zeros.data(), int(zeros.size()));
  battle.populate("forest");
  EXPECT_EQ(world.created.size(), 3u);
  battle.mState = 1;
  for (int round = 0; round < 5; ++round) battle.rollRepopulation();
  EXPECT_EQ(world.created.size(), 3u);
  for (const auto& c : world.created) EXPECT_EQ(c->mMediator.mTemplate, 0);
}

// ---- walking progress ----

TEST_F(AreaDescriptorsTest, WalkingProgressRoundTripsAndRefusesABadAliasLength) {
  // The descriptor must be loaded: writing stores its alias, and reading turns that alias back
  // into an index.
  read("#AREADESC NAME road #END");
  CWalkingProgress progress;
  progress.descriptorIndex = 0;
  progress.routeIndex = 2;
  progress.step = 3;
  progress.leaderId = CUniqueId(7, 9);
  CMemoryStream out;
  ASSERT_TRUE(writeWalkingProgress(progress, out));
  // Two leading bytes, two for the alias length, the four letters of "road", one each for route
  // and step, and eight for the leader's id.
  EXPECT_EQ(out.getSize(), 2u + 2 + 4 + 1 + 1 + 8);
  out.rewind();
  CWalkingProgress back;
  ASSERT_TRUE(readWalkingProgress(&back, out));
  EXPECT_EQ(back.descriptorIndex, 0);
  EXPECT_EQ(back.routeIndex, 2);
  EXPECT_EQ(back.step, 3);
  EXPECT_TRUE(back.leaderId.equals(CUniqueId(7, 9)));

  // The length says 40, but four letters follow.
  const uint8_t longAlias[] = {1, 0, 40, 0, 'r', 'o', 'a', 'd'};
  // The length bytes FF FF are -1 as a signed number. The ten zeros after them are as many bytes
  // as route, step and leader take, so the stream is not too short for an empty alias.
  const uint8_t negative[] = {1, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (const auto& bytes : {std::string(longAlias, longAlias + sizeof longAlias),
                            std::string(negative, negative + sizeof negative)}) {
    CMemoryStream in;
    in.write(bytes.data(), uint32_t(bytes.size()));
    in.rewind();
    EXPECT_FALSE(readWalkingProgress(&back, in));
  }
}

}  // namespace
