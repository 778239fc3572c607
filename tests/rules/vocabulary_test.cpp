// Body slots, weapon types and materials, read from their files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_files.h"
#include "rules/body_slots.h"
#include "rules/materials.h"
#include "rules/token_reader.h"
#include "rules/weapon_types.h"

namespace {

using Lines = std::vector<std::string>;

CTokenReader readerOf(const std::string& text) { return CTokenReader(text.data(), int32_t(text.size())); }

// The three tables are globals, so each test must leave them empty for the next. The destructor's
// body runs before its members are destroyed, so the tables are cleared while files still exists.
class VocabularyTest : public ::testing::Test {
 protected:
  ~VocabularyTest() override {
    gBodySlots.clear();
    gWeaponTypes.clear();
    gMaterials.clear();
  }
  DataFiles files;
};

TEST_F(VocabularyTest, BodySlotsAreNameAndWeightPairsUpToTheDollar) {
  // The cases share one fixture, so each load must replace the slots of the one before. The
  // newline before "Hands" makes no empty slot, and nothing behind the dollar is read. 300 is
  // stored in a byte as 300 - 256 = 44, and Tail, with no weight of its own, repeats that 44.
  struct Case {
    std::string text;
    Lines names;
    std::vector<int> weights;
  } cases[] = {
      {"Head 5 Body 10 $ Ring 1", {"Head", "Body"}, {5, 10}},
      {"\nHands 2 Feet -1", {"Hands", "Feet"}, {2, -1}},
      {"Neck 300 Tail", {"Neck", "Tail"}, {44, 44}},  // weights are bytes; a missing one repeats the last
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    files.write({{"world/body_slots.lst", c.text}});
    loadBodySlots("world/body_slots.lst");
    Lines names;
    std::vector<int> weights;
    for (int i = 0; i < gBodySlots.count(); ++i) {
      names.push_back(gBodySlots.name(i));
      weights.push_back(gBodySlots.weight(i));
    }
    EXPECT_EQ(names, c.names) << c.text;
    EXPECT_EQ(weights, c.weights) << c.text;
  }
  loadBodySlots("world/missing.lst");
  EXPECT_EQ(gBodySlots.count(), 0);
  EXPECT_EQ(gBodySlots.name(0), nullptr);
}

TEST_F(VocabularyTest, TheBodySlotTableHoldsAtMost127Slots) {
  std::string text;
  // Slots s0 to s126 fit; the three behind them share one log line.
  for (int i = 0; i < 130; ++i) text += "s" + std::to_string(i) + " 1 ";
  files.write({{"world/body_slots.lst", text}});
  loadBodySlots("world/body_slots.lst");
  EXPECT_EQ(gBodySlots.count(), 127);
  EXPECT_EQ(files.log.text(), (Lines{"More than 127 body slots; the rest is skipped"}));
}

TEST_F(VocabularyTest, ARaceSetNamesSlotsIgnoringCase) {
  files.write({{"world/body_slots.lst", "Head 5 Body 10 Ring 1"}});
  loadBodySlots("world/body_slots.lst");
  CBodySlotSet set;
  // Unlike the name lists, a slot set keeps an unknown name: "wing" is logged but still takes a
  // place, holding 3, the number of slots loaded. Code that uses at() must expect this index, for
  // which name() gives null.
  CTokenReader reader = readerOf("head body wing ~ next");
  set.read(reader);
  ASSERT_EQ(set.count(), 3);
  EXPECT_EQ(set.at(0), 0);
  EXPECT_EQ(set.at(1), 1);
  EXPECT_EQ(set.at(2), 3);  // the table's size: no slot
  EXPECT_TRUE(set.contains(1));
  EXPECT_FALSE(set.contains(2));
  EXPECT_EQ(gBodySlots.name(set.at(2)), nullptr);
  EXPECT_EQ(files.log.text(), (Lines{"Unknown string constant wing"}));
  set.add(2);
  EXPECT_TRUE(set.contains(2));
  reader.readWord(gTokenBuffer);
  EXPECT_STREQ(gTokenBuffer, "next");
}

TEST_F(VocabularyTest, WeaponTypesAreFoundByTheirExactName) {
  // Names are cut to 31 characters, so of these 40 letters the last nine are lost.
  std::string longName(40, 'L');
  files.write({{"world/weapons.lst", "Hands Sword Axe " + longName + " $ Bow"}});
  loadWeaponTypes("world/weapons.lst");
  ASSERT_EQ(gWeaponTypes.getCount(), 4);
  EXPECT_STREQ(gWeaponTypes.at(0)->name(), "Hands");  // position 0 is bare hands
  EXPECT_EQ(std::string(gWeaponTypes.at(3)->name()), std::string(31, 'L'));
  // -1 stands for no skill until setWeaponSkill gives the type one.
  EXPECT_EQ(gWeaponTypes.at(1)->skill(), -1);

  EXPECT_EQ(findWeaponType(gWeaponTypes, "Axe"), 2);
  // Case matters here, unlike in the slot names, and a miss gives -1, not the table's size.
  EXPECT_EQ(findWeaponType(gWeaponTypes, "sword"), -1);
  EXPECT_EQ(findWeaponType(gWeaponTypes, "Bow"), -1);
  EXPECT_EQ(files.log.text(), (Lines{"Unknown weapon: sword", "Unknown weapon: Bow"}));

  // A later WEAPON skill replaces an earlier one; positions that are none are ignored.
  setWeaponSkill(gWeaponTypes, 1, 0);
  setWeaponSkill(gWeaponTypes, 1, 4);
  // -1 is what findWeaponType gives for an unknown name, so its result can be passed on unchecked;
  // 9 lies past the four types.
  setWeaponSkill(gWeaponTypes, -1, 2);
  setWeaponSkill(gWeaponTypes, 9, 2);
  EXPECT_EQ(gWeaponTypes.at(1)->skill(), 4);

  files.log.reset();
  CTokenReader reader = readerOf("Axe Club Hands ~");
  int16_t* types = nullptr;
  int8_t count = 0;
  // Club is dropped, not stored as -1, so the entries that remain are positions in the table.
  readWeaponTypeList(reader, &types, &count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(types[0], 2);
  EXPECT_EQ(types[1], 0);
  EXPECT_EQ(files.log.text(), (Lines{"Unknown weapon: Club"}));
  std::free(types);
}

TEST_F(VocabularyTest, MaterialsAreRecordsUpToEnd) {
  // Keywords ignore case. Words that are no keyword are passed over, both inside a record ("junk")
  // and between records ("stray"). The dollar ends the file, so Stone is not loaded.
  files.write({{"world/materials.lst",
                "#Material Default #End\n"
                "#MATERIAL Iron\n"
                "  Resists 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18\n"
                "  junk DFMod 4 -3 2 -1\n"
                "#END\n"
                "stray #material Wood dfmod 1 1 1 1 #end\n"
                "$\n"
                "#Material Stone #End"}});
  loadMaterials("world/materials.lst");
  ASSERT_EQ(gMaterials.getCount(), 3);
  EXPECT_STREQ(gMaterials.at(0)->name(), "Default");
  // A record that leaves out a keyword keeps zeros for it.
  EXPECT_EQ(gMaterials.at(0)->resists()[17], 0);
  const CMaterial* iron = gMaterials.at(1);
  EXPECT_EQ(iron->resists()[0], 1);
  EXPECT_EQ(iron->resists()[17], 18);
  EXPECT_EQ(std::vector<int16_t>(iron->defenceModifiers(), iron->defenceModifiers() + 4),
            (std::vector<int16_t>{4, -3, 2, -1}));
  EXPECT_STREQ(gMaterials.at(2)->name(), "Wood");
  EXPECT_EQ(gMaterials.at(2)->defenceModifiers()[3], 1);
}

TEST_F(VocabularyTest, AMaterialRecordWithoutEndIsNotAdded) {
  // The data ends inside Gold's record, so what was read of it is dropped, while Iron, already
  // closed, stays.
  files.write({{"world/materials.lst", "#Material Iron #End #Material Gold Resists 1 2"}});
  loadMaterials("world/materials.lst");
  ASSERT_EQ(gMaterials.getCount(), 1);
  EXPECT_EQ(findMaterial("Iron"), 0);
  EXPECT_EQ(findMaterial("Gold"), -1);
  EXPECT_EQ(findMaterial("iron"), -1);
  // Each miss logs two lines, the message and then the name.
  EXPECT_EQ(files.log.text(), (Lines{"Unknown material:", "Gold", "Unknown material:", "iron"}));
}

TEST_F(VocabularyTest, AnEmptyMaterialRegistryFindsNothingSilently) {
  // With no materials loaded a miss gives the same -1 but logs nothing.
  EXPECT_EQ(findMaterial("Iron"), -1);
  EXPECT_EQ(files.log.lines(), 0);
}

TEST_F(VocabularyTest, MaterialValueLists) {
  files.write({{"world/materials.lst", "#Material Default #End #Material Iron #End #Material Wood #End"}});
  loadMaterials("world/materials.lst");
  CMaterialValueList list;
  CTokenReader reader = readerOf("Iron -1 Glass 3 Wood 5 Iron 7 ~");
  list.read(reader);
  // Glass goes together with its 3, but the second Iron is kept as an entry of its own: Iron -1,
  // Wood 5, Iron 7.
  EXPECT_EQ(list.count(), 3);
  // The first entry for a material wins, so the later 7 is not seen.
  EXPECT_EQ(list.valueOf(1), -1);
  EXPECT_EQ(list.valueOf(2), 5);
  // A material not in the list gives 0, the same as one listed with 0.
  EXPECT_EQ(list.valueOf(0), 0);
  EXPECT_EQ(files.log.text(), (Lines{"Unknown material:", "Glass"}));
}

}  // namespace
