/*
 * Tests how game items are built, sorted, aged, merged, described, saved and loaded. Materials,
 * templates and weapon types live in global catalogues that items refer to by position, so the
 * fixture fills the first two before a test body runs and empties all three afterwards. Two
 * helpers turn an item into bytes and bytes back into an item, so round trips are compared byte by
 * byte and damaged chunks are made by cutting or editing a string. Soul items also ask the running
 * game about characters, and a fake behind the rules hooks answers them.
 */
#include "rules/items.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/stream.h"
#include "rules/description_lines.h"
#include "rules/dialogs.h"
#include "rules/game_hooks.h"
#include "rules/materials.h"
#include "rules/weapon_types.h"
#include "rules/save_data.h"
#include "data_files.h"

namespace {

std::string bytesOf(CMemoryStream& stream) {
  // The size is passed explicitly because chunks contain zero bytes, where a plain C string would
  // end.
  return std::string(reinterpret_cast<const char*>(stream.data()), stream.getSize());
}

std::string saved(const CGameItem& item) {
  CMemoryStream out;
  // A failed save marks the test as failed but does not stop it, so the caller still gets whatever
  // bytes were written.
  EXPECT_TRUE(item.save(out));
  return bytesOf(out);
}

// Takes ownership of the item that loadItem creates. A refused chunk comes back as null, which the
// corruption tests rely on.
std::unique_ptr<CGameItem> loaded(const std::string& bytes) {
  CMemoryStream in(bytes.data(), uint32_t(bytes.size()));
  return std::unique_ptr<CGameItem>(loadItem(in));
}

bool logHas(const LogCapture& log, const std::string& part) {
  for (const auto& line : log.text())
    if (line.find(part) != std::string::npos) return true;
  return false;
}

class ItemsTest : public ::testing::Test {
 protected:
  ItemsTest() {
    // The order of adding fixes the positions that tests use as plain numbers: material 0 is Wood
    // and 1 is Iron, template 0 is sword and 1 is ring. Put new entries after these, or the
    // expected indices shift.
    gMaterials.add(new CMaterial("Wood"));
    gMaterials.add(new CMaterial("Iron"));
    auto* sword = new CItemTemplate;
    std::strcpy(sword->mAlias, "sword");
    gItemTemplates.add(sword);
    auto* ring = new CItemTemplate;
    std::strcpy(ring->mAlias, "ring");
    gItemTemplates.add(ring);
  }
  ~ItemsTest() override {
    // The catalogues outlive the fixture. Entries left behind would push the next test's own
    // entries to later positions.
    gWeaponTypes.clear();
    gMaterials.clear();
    gItemTemplates.clear();
  }

  // Gives an item its slot list as a malloc'ed copy and sets the matching count. It replaces
  // mSlots without releasing an earlier array, so use it on an item that has no slots yet. The
  // count is an int8_t, which limits the list to 127 entries.
  static void setSlots(CWearableItem& item, std::vector<int8_t> slots) {
    item.mSlots = static_cast<int8_t*>(std::malloc(slots.size() + 1));
    std::memcpy(item.mSlots, slots.data(), slots.size());
    item.mSlotCount = int8_t(slots.size());
  }

  // A sword with every field of its chunk set.
  std::unique_ptr<CWeaponItem> fullSword() {
    // Neighbouring fields get different values where possible, so a field read from the wrong
    // place shows up as a wrong number. Several tests expect these exact values, for example level
    // 7 and damage 3-9 in the descriptions.
    auto sword = std::make_unique<CWeaponItem>();
    sword->setName("Old sword");
    sword->mTemplate = 0;
    sword->mMaterial = 1;
    sword->mGold = 100;
    sword->mGems = 2;
    sword->mWeight = 4;
    sword->mLevel = 7;
    sword->mOwner = CUniqueId(5, 6);
    sword->mRemainingTime = 9000;
    sword->mStatModifiers[0] = 2;
    sword->mDefenceModifiers[2] = 8;
    sword->mVitalModifiers[3] = -1;
    sword->mSpecialFlags[sfItemVorpal] = 15;
    sword->mStatRequirements[7] = 4;
    // The array and mAffectCount must agree: two entries are allocated and the count is set to 2.
    sword->mAffects = static_cast<int16_t*>(std::malloc(2 * sizeof(int16_t)));
    sword->mAffects[0] = 0;
    sword->mAffects[1] = 3;
    sword->mAffectCount = 2;
    sword->mRequiredLevel = 9;
    setSlots(*sword, {2, 3});
    sword->mKindredMaterialBonus = 12;
    sword->mRuneCovered = 1;
    // Position 1 has a name only in the description test, which registers two weapon types. In the
    // other tests the weapon type catalogue is empty.
    sword->mWeaponType = 1;
    sword->mDamageMinimum[0] = 3;
    sword->mDamageMaximum[0] = 9;
    return sword;
  }

  DataFiles files;
  // Refers into files, so files has to stay declared above it: members are constructed in order of
  // declaration.
  LogCapture& log = files.log;
};

TEST_F(ItemsTest, ClassesCarryTheirTypeBits) {
  // The bits add up along the class hierarchy: a wearable is 1, a weapon 3 (1 + 2), a rune 35 (3 +
  // 32) and armour 5 (1 + 4). Saved chunks carry this number, so changing a value would change how
  // existing chunks load.
  struct Case {
    std::function<CGameItem*()> make;
    int32_t bits;
  } cases[] = {
      {[] { return new CGameItem; }, 0},           {[] { return new CWearableItem; }, 1},
      {[] { return new CWeaponItem; }, 3},         {[] { return new CRuneItem; }, 35},
      {[] { return new CArmourItem; }, 5},         {[] { return new CTrainItem; }, 64},
      {[] { return new CPotionItem; }, 8},         {[] { return new CSoulAsylumItem; }, 16},
      {[] { return new CGoldItem; }, 128},         {[] { return new CScrollItem; }, 256},
  };
  for (const auto& c : cases) {
    std::unique_ptr<CGameItem> item(c.make());
    EXPECT_EQ(item->typeBits(), c.bits);
    EXPECT_STREQ(item->mName, "noname");
    // A new item gets an id of its own; the default id is the empty one.
    EXPECT_FALSE(item->mId == CUniqueId());
    // The loaded item is of the same class.
    EXPECT_EQ(loaded(saved(*item))->typeBits(), c.bits);
  }
}

TEST_F(ItemsTest, InventoriesSortByTypeThenSlotThenValue) {
  COwningPtrList<CGameItem> items(true);
  auto* potion = new CPotionItem;
  potion->mGold = 300;
  auto* gem = new CPotionItem;
  gem->mGems = 2;  // 200 gold
  auto* sword = new CWeaponItem;
  auto* ring = new CWearableItem;
  ring->mTemplate = 1;
  setSlots(*ring, {4});
  auto* bare = new CWearableItem;
  bare->mTemplate = 0;
  bare->mGold = 1000;
  items.add(potion);
  items.add(sword);
  items.add(gem);
  items.add(ring);
  items.add(bare);
  sortItems(items);
  // Type bits decide first: wearables (1), then the weapon (3), then potions (8). Between the
  // wearables, bare has no slot and comes before ring with slot 4, although bare is worth 1000
  // gold. Between the potions the cheaper one comes first: 200 gold in gems against 300.
  std::vector<CGameItem*> order{bare, ring, sword, gem, potion};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(items.at(i), order[i]) << i;

  CWearableItem low, high;
  low.mTemplate = 0;
  high.mTemplate = 1;
  setSlots(low, {1});
  setSlots(high, {5});
  // A negative result puts the first item earlier, and swapping the arguments must flip the sign.
  EXPECT_LT(compareItems(&low, &high), 0);
  EXPECT_GT(compareItems(&high, &low), 0);
  // Saved prices at the ends of the range still compare in the right direction.
  CGameItem rich, poor;
  // At 100 gold a gem these values do not fit in 32 bits, and neither does the difference of the
  // two counts. Wrapped arithmetic could turn the order round.
  rich.mGems = INT32_MAX;
  poor.mGems = INT32_MIN;
  EXPECT_GT(compareItems(&rich, &poor), 0);
  EXPECT_LT(compareItems(&poor, &rich), 0);
}

TEST_F(ItemsTest, AgeingRunsOnlyWithoutAnOwner) {
  CGameItem item;
  item.mRemainingTime = 5000;
  // Any owner other than the default id stops the clock, so 5000 stays as it is.
  item.mOwner = CUniqueId(1, 1);
  item.age(3000);
  EXPECT_EQ(item.mRemainingTime, 5000);
  item.mOwner = CUniqueId();
  item.age(3000);
  EXPECT_EQ(item.mRemainingTime, 2000);
  // Only 2000 is left when 3000 passes; the time stops at 0 and does not run below it.
  item.age(3000);
  EXPECT_EQ(item.mRemainingTime, 0);
  // A remaining time of -1 is not counted down, so it must not be mistaken for a time that has run
  // out.
  item.mRemainingTime = -1;
  item.age(3000);
  EXPECT_EQ(item.mRemainingTime, -1);

  CPotionItem potion;
  // A potion's refill countdown runs even while somebody owns it, unlike the remaining time: 1000
  // - 400 = 600, and the next 900 stops at 0.
  potion.mOwner = CUniqueId(1, 1);
  potion.mRefillPeriod = 5;
  potion.mRefillCountdown = 1000;
  potion.age(400);
  EXPECT_EQ(potion.mRefillCountdown, 600);
  potion.age(900);
  EXPECT_EQ(potion.mRefillCountdown, 0);
  // With a refill period of -1 the countdown stands still.
  potion.mRefillPeriod = -1;
  potion.mRefillCountdown = 1000;
  potion.age(400);
  EXPECT_EQ(potion.mRefillCountdown, 1000);
}

TEST_F(ItemsTest, CombiningARuneAddsItsValues) {
  CWeaponItem sword;
  sword.setName("Sword");
  sword.mGold = 100;
  sword.mStatModifiers[1] = 2;
  sword.mDamageMaximum[0] = 10;
  CRuneItem rune;
  rune.setName("Fire");
  rune.mGold = 10;
  rune.mGems = 3;
  rune.mStatModifiers[1] = 1;
  rune.mSpecialFlags[sfItemVampiric] = 5;
  rune.mDamageMaximum[0] = 4;
  rune.mAffects = static_cast<int16_t*>(std::malloc(sizeof(int16_t)));
  rune.mAffects[0] = 7;
  rune.mAffectCount = 1;
  // The rune's values are added to the sword in place and its name is appended in quotes. The
  // price rises from 100 to 120 for a rune of 10 gold, so the rune's gold counts twice, while its
  // 3 gems arrive as 3.
  sword.combine(rune);
  EXPECT_STREQ(sword.mName, "Sword \"Fire\"");
  EXPECT_EQ(sword.mGold, 120);
  EXPECT_EQ(sword.mGems, 3);
  EXPECT_EQ(sword.mStatModifiers[1], 3);
  EXPECT_EQ(sword.mSpecialFlags[sfItemVampiric], 5);
  EXPECT_EQ(sword.mDamageMaximum[0], 14);
  EXPECT_EQ(sword.mRuneCovered, 1);
  // The sword had no affects of its own, so its list has to be created to receive the rune's
  // single entry. ASSERT is needed because the next line reads that entry.
  ASSERT_EQ(sword.mAffectCount, 1);
  EXPECT_EQ(sword.mAffects[0], 7);
}

TEST_F(ItemsTest, AVersionSixChunkRoundTripsByteForByte) {
  std::string sword = saved(*fullSword());
  // The header is a four-byte tag, the version as a little-endian int16 (6) and the type bits as
  // an int32 (3 for a weapon). The length 10 is given because the literal contains zero bytes.
  EXPECT_EQ(sword.substr(0, 10), std::string("ITMS\x06\0\x03\0\0\0", 10));
  auto back = loaded(sword);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(saved(*back), sword);
  auto* weapon = static_cast<CWeaponItem*>(back.get());
  EXPECT_EQ(weapon->mTemplate, 0);
  EXPECT_EQ(weapon->mMaterial, 1);
  EXPECT_EQ(weapon->mStatRequirements[7], 4);
  EXPECT_EQ(weapon->mAffects[1], 3);
  EXPECT_TRUE(weapon->hasSlot(3));
  EXPECT_EQ(weapon->mDamageMaximum[0], 9);

  CPotionItem potion;
  potion.mRestoreMaximum[0] = -50;
  potion.mRefillPeriod = 30;
  potion.mCharges = 3;
  // The three affect arrays run in parallel under one mAffectCount, so each needs an entry for
  // every affect.
  potion.mAffects = static_cast<int16_t*>(std::malloc(sizeof(int16_t)));
  potion.mAffectLevels = static_cast<int16_t*>(std::malloc(sizeof(int16_t)));
  potion.mAffectDurations = static_cast<int16_t*>(std::malloc(sizeof(int16_t)));
  potion.mAffects[0] = 5;
  potion.mAffectLevels[0] = 40;
  potion.mAffectDurations[0] = 12;
  potion.mAffectCount = 1;
  CGoldItem gold;
  gold.mHeldGold = 77;
  gold.mHeldGems = 1;
  CScrollItem scroll;
  scroll.mScrollKind = strdup("Experience");
  CSoulAsylumItem soul;
  soul.mSoul = CUniqueId(8, 9);
  CTrainItem train;
  train.mStatModifiers[4] = 3;
  // The element type is spelled out because pointers to five different classes give a braced list
  // no common type to deduce.
  for (const CGameItem* item : std::initializer_list<const CGameItem*>{&potion, &gold, &scroll, &soul, &train}) {
    std::string bytes = saved(*item);
    auto again = loaded(bytes);
    ASSERT_NE(again, nullptr) << item->typeBits();
    EXPECT_EQ(saved(*again), bytes) << item->typeBits();
  }
}

// An old wearable chunk: gold as one int16, no special flags, no requirements.
std::string versionThreeRing() {
  // Written field by field, so the byte offsets are fixed: the header takes 10 bytes, the counted
  // alias 6, the name's length sits at 16 and the has-dialogs byte at 53.
  // CorruptChunksAreRefusedWhole patches those offsets, so a change here must be carried over
  // there.
  CMemoryStream out;
  writeSaveData("ITMS", 1, 4, out);
  writeSaveInt16(3, out);
  writeSaveInt32(1, out);
  writeCountedString("ring", out);
  writeCountedString("Ring", out);
  // No material called Gold is registered, so loading has to log it and fall back to position -1.
  writeCountedString("Gold", out);
  writeSaveInt16(250, out);
  int8_t weight = 1;
  writeSaveData(&weight, 1, 1, out);
  writeSaveInt16(4, out);
  // Writes 1, 2, 3 and 4; the first pair becomes the item's id (1, 2).
  for (int i = 0; i < 4; ++i) writeSaveInt32(i + 1, out);
  writeSaveInt32(-1, out);
  // Not all zero despite the name: the second value gives stat 1 a modifier of 2. The writes of a
  // single byte take just the first value, which is 0.
  int8_t zeros[8] = {0, 2, 0, 0, 0, 0, 0, 0};
  writeSaveData(zeros, 1, 1, out);  // no dialogs
  writeSaveData(zeros, 1, 8, out);  // stats
  for (int i = 0; i < 8; ++i) writeSaveInt16(0, out);
  int8_t one = 1;
  writeSaveData(&one, 1, 1, out);
  writeCountedString("blind", out);
  writeSaveInt16(1, out);
  writeSaveData(&one, 1, 1, out);
  writeSaveData(&one, 1, 1, out);
  writeSaveInt16(0, out);
  writeSaveData(zeros, 1, 1, out);
  return bytesOf(out);
}

TEST_F(ItemsTest, AnItemsDialogStateTravelsInsideItsChunk) {
  // The block must be registered before start(0) can refer to it by position. Its $kills begins at
  // 0 and the conversation sets it to 12, so finding 12 after loading shows that the saved value
  // was used and not the initial one.
  registerDialogBlock("Sword talk")->mLocalVars.add("$kills", "0");
  auto sword = fullSword();
  sword->mDialogState = new CDialogState;
  auto* conversation = new CConversation;
  conversation->start(0);
  conversation->mVariables.set("$kills", "12");
  sword->mDialogState->mConversations.add(conversation);
  sword->mDialogState->mGlobals.add("$app", "Ann");
  std::string bytes = saved(*sword);
  size_t at = bytes.find("GDLG");
  ASSERT_NE(at, std::string::npos);
  // The byte just before the dialog state's tag says whether a state follows.
  EXPECT_EQ(bytes[at - 1], 1);
  auto back = loaded(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(saved(*back), bytes);
  ASSERT_NE(back->firstConversation(), nullptr);
  EXPECT_STREQ(back->firstConversation()->mVariables.find("$kills")->mValue.text(), "12");
  EXPECT_STREQ(back->mDialogState->mGlobals.at(0)->mValue.text(), "Ann");
  // The class's own fields still follow the dialog state.
  EXPECT_EQ(static_cast<CWeaponItem*>(back.get())->mDamageMaximum[0], 9);
  // Every shorter prefix is refused, including cuts that fall inside the embedded dialog state.
  for (size_t length = 0; length < bytes.size(); ++length) EXPECT_EQ(loaded(bytes.substr(0, length)), nullptr);

  // A first conversation without a block saves no state.
  conversation->mBlock = CConversation::kNone;
  std::string bare = saved(*sword);
  EXPECT_EQ(bare.find("GDLG"), std::string::npos);
  // Everything ahead of the has-dialogs byte is unchanged, so the offset found in the first save
  // still points at it.
  EXPECT_EQ(bare[at - 1], 0);
  EXPECT_EQ(loaded(bare)->mDialogState, nullptr);
  // Dialog blocks are global too and the fixture does not clear them, so this test does.
  deleteDialogBlocks();
}

TEST_F(ItemsTest, OlderVersionsReadByTheirOwnRules) {
  auto ring = loaded(versionThreeRing());
  ASSERT_NE(ring, nullptr);
  auto* wearable = static_cast<CWearableItem*>(ring.get());
  EXPECT_EQ(wearable->mTemplate, 1);
  EXPECT_EQ(wearable->mMaterial, -1);
  EXPECT_EQ(wearable->mGold, 250);
  EXPECT_EQ(wearable->mGems, 0);
  EXPECT_EQ(wearable->mId, CUniqueId(1, 2));
  EXPECT_EQ(wearable->mStatModifiers[1], 2);
  // The chunk names the affect "blind"; loading turns the name into position 0.
  EXPECT_EQ(wearable->mAffects[0], 0);
  // This version stores neither special flags nor stat requirements, so both have to come out as
  // zeros.
  for (int16_t flag : wearable->mSpecialFlags) EXPECT_EQ(flag, 0);
  for (int8_t requirement : wearable->mStatRequirements) EXPECT_EQ(requirement, 0);
  EXPECT_TRUE(logHas(log, "Unknown material:"));

  // Version 1: the name's length, the raw template position, then the name.
  for (int16_t position : {int16_t(1), int16_t(9), int16_t(-3)}) {
    CMemoryStream out;
    writeSaveData("ITMD", 1, 4, out);
    writeSaveInt32(128, out);
    writeSaveInt16(4, out);
    writeSaveInt16(position, out);
    writeSaveData("Gold", 1, 4, out);
    writeSaveInt16(0, out);
    writeSaveInt16(12, out);
    int8_t weight = 1;
    writeSaveData(&weight, 1, 1, out);
    writeSaveInt16(1, out);
    for (int i = 0; i < 4; ++i) writeSaveInt32(0, out);
    writeSaveData("\0", 1, 1, out);
    writeSaveData("\x08\0\0\0", 1, 4, out);
    writeSaveData("\x01\0\0\0\x07\0\0\0", 1, 8, out);
    auto gold = loaded(bytesOf(out));
    ASSERT_NE(gold, nullptr) << position;
    EXPECT_EQ(gold->mTemplate, position == 1 ? 1 : -1);
    EXPECT_STREQ(gold->mName, "Gold");
    EXPECT_EQ(gold->mGold, 12);
    // The chunk holds no remaining time, so -1 has to be supplied by the reader.
    EXPECT_EQ(gold->mRemainingTime, -1);
    EXPECT_EQ(static_cast<CGoldItem*>(gold.get())->mHeldGold, 8);
  }
}

TEST_F(ItemsTest, CorruptChunksAreRefusedWhole) {
  EXPECT_EQ(loaded("ITMX\x06\0"), nullptr);
  EXPECT_TRUE(logHas(log, "Wrong format for saving items"));
  // Version 7 is one above the version that items are saved with.
  EXPECT_EQ(loaded(std::string("ITMS\x07\0\0\0\0\0", 10)), nullptr);

  // Every cut of a whole chunk is refused.
  std::string sword = saved(*fullSword());
  for (size_t length = 0; length < sword.size(); ++length) EXPECT_EQ(loaded(sword.substr(0, length)), nullptr) << length;

  // A count or length beyond the data left.
  std::string ring = versionThreeRing();
  std::string longName = ring;
  // The name's length becomes 127 while only 75 bytes remain after it.
  longName[16] = '\x7f';
  EXPECT_EQ(loaded(longName), nullptr);
  std::string negativeName = ring;
  // Both bytes at 0xff make the length -1, which must not pass as a huge or an empty name.
  negativeName[16] = '\xff';
  negativeName[17] = '\xff';
  EXPECT_EQ(loaded(negativeName), nullptr);
  // A has-dialogs byte with no dialog state behind it.
  std::string dialog = ring;
  dialog[53] = 1;
  // Clears the lines from the refusals above, so the checks below see only this load.
  log.reset();
  EXPECT_EQ(loaded(dialog), nullptr);
  // One line says what was refused.
  EXPECT_TRUE(logHas(log, "Wrong format for saving dialogs"));
  EXPECT_FALSE(logHas(log, "Cannot read items"));
}

TEST_F(ItemsTest, ScrollExperienceAndTrainingModifiers) {
  CScrollItem scroll;
  scroll.mLevel = 3;
  // An exact figure for level 3; the experience scroll test below expects the same 260 in its
  // text.
  EXPECT_EQ(experienceOfScroll(&scroll), 260);
  CTrainItem train;
  EXPECT_FALSE(train.hasStatModifiers());
  // A negative modifier counts as well: the check is for any value other than zero, not for a
  // bonus.
  train.mStatModifiers[6] = -1;
  EXPECT_TRUE(train.hasStatModifiers());
}

// Joins the lines with "|" and deletes the list, so a describe call can be passed in directly. A
// null list gives an empty string.
std::string text(CStringList* list) {
  std::string joined;
  for (int i = 0; list && i < list->count(); ++i) joined += std::string(i ? "|" : "") + list->line(i);
  delete list;
  return joined;
}

TEST_F(ItemsTest, DescriptionsShowWhatTheItemHas) {
  gWeaponTypes.add(new CWeaponType("Hands"));
  // Must be added second: fullSword uses weapon type 1, and the description prints that entry's
  // name.
  gWeaponTypes.add(new CWeaponType("Sword"));
  // The temporary sword lives until the end of the statement, and by then the text has been copied
  // out.
  std::string sword = text(fullSword()->describeDetails(false));
  for (const char* part : {"\tGeneral\t", "Old sword", "Weight: 4", "Material: Iron", "\tParams\t",
                           "Level: 7 (Level 9 required)", "Required: Lck: +4", "Set affects:", "Mortal attack: +15%",
                           "Kindred material bonus: +12%", "Weapon type: Sword", "Damages: HP: 3-9"})
    EXPECT_NE(sword.find(part), std::string::npos) << part << " in " << sword;
  // Passing true leaves out the General section that false includes.
  std::string plain = text(fullSword()->describeDetails(true));
  EXPECT_EQ(plain.find("General"), std::string::npos);
  std::string comments = text(fullSword()->describeComments());
  EXPECT_EQ(comments, "Sword/Damages: HP: 3-9");

  CPotionItem potion;
  // Restoring is stored as negative numbers and shown without the sign: -5 and -10 read as "HP:
  // 5-10".
  potion.mRestoreMinimum[0] = -5;
  potion.mRestoreMaximum[0] = -10;
  potion.mCharges = 2;
  std::string noRefill = text(potion.describeDetails(false));
  EXPECT_NE(noRefill.find("Restores:"), std::string::npos) << noRefill;
  EXPECT_NE(noRefill.find("HP: 5-10"), std::string::npos) << noRefill;
  // The charges are already 2 here, but they are listed only once the potion has a refill period.
  EXPECT_EQ(noRefill.find("Charges left"), std::string::npos);
  potion.mRefillPeriod = 10;
  // The countdown is in milliseconds: 3,600,000 is the hour and 120,000 the two minutes.
  potion.mRefillCountdown = 3600000 + 120000;
  std::string refill = text(potion.describeDetails(false));
  EXPECT_NE(refill.find("Charges left: 2"), std::string::npos);
  EXPECT_NE(refill.find("Time left: 1 h 2 m"), std::string::npos);

  CArmourItem armour;
  armour.mDefenceModifiers[0] = 3;
  EXPECT_NE(text(armour.describeComments()).find("DEF"), std::string::npos);
  // A plain item still returns one line, holding a single space, rather than an empty text.
  EXPECT_EQ(text(CGameItem().describeComments()), " ");
  CGoldItem gold;
  gold.mHeldGold = 12;
  EXPECT_EQ(text(gold.describeDetails(false)), "12 gold");
}

TEST_F(ItemsTest, AnExperienceScrollFillsItsCommentsSafely) {
  struct Case {
    const char* comments;
    const char* expected;
  } cases[] = {{"Gives %d experience", "Gives 260 experience"},
               {"%s %n 100%% and %d then %d", "%s %n 100% and 260 then %d"}};
  for (const auto& c : cases) {
    gItemTemplates.at(0)->mComments = strdup(c.comments);
    CScrollItem scroll;
    scroll.mTemplate = 0;
    scroll.mLevel = 3;
    scroll.mScrollKind = strdup("experience");
    EXPECT_EQ(text(scroll.describeComments()), c.expected);
    // The comments were made with strdup, so they are released with free. Resetting the pointer
    // keeps the catalogue from holding freed memory when the fixture clears it.
    free(gItemTemplates.at(0)->mComments);
    gItemTemplates.at(0)->mComments = nullptr;
  }
}

// Plays the running game for soul items. It knows one character, under the id in soul, until gone
// is set, and it records the calls it receives so that tests can check them.
class FakeGame : public CRulesGameHooks {
 public:
  bool findCharacter(const CUniqueId& id, const char** name, int16_t* level, int32_t* type) override {
    // The output values are left untouched when the character is not found, so callers may read
    // them only after a true result.
    if (!(id == soul) || gone) return false;
    *name = "Ghoul";
    *level = 12;
    *type = characterType;
    return true;
  }
  void applySecondDeath(const CUniqueId&) override { ++secondDeaths; }
  void removeCharacter(const CUniqueId&, int32_t flag) override { removedWith = flag; }
  CGameItem* createItem(const char* alias, int32_t level, bool lenient) override {
    made = alias;
    madeLevel = level;
    EXPECT_TRUE(lenient);
    // The new item belongs to the caller.
    return new CGameItem;
  }
  void showMessage(const char*, const char* text) override { message = text; }

  CUniqueId soul{4, 4};
  bool gone = false;
  int32_t characterType = 2;
  int secondDeaths = 0;
  int32_t removedWith = 0;
  std::string made, message;
  int32_t madeLevel = 0;
};

class SoulTest : public ItemsTest {
 protected:
  SoulTest() { setRulesGameHooks(&game); }
  // The hooks point at a member of this fixture, so they are withdrawn before that member is
  // destroyed.
  ~SoulTest() override { setRulesGameHooks(nullptr); }
  FakeGame game;
};

TEST_F(SoulTest, ASoulRunsDownUnlessItsCharacterIsMasterOrApprentice) {
  CSoulAsylumItem item;
  item.mSoul = game.soul;
  item.mRemainingTime = 5000;
  // The character's type decides whether time passes: with type 1 the 5000 stays, with type 2
  // ageing by 3000 leaves 2000.
  game.characterType = 1;
  item.age(3000);
  EXPECT_EQ(item.mRemainingTime, 5000);
  game.characterType = 2;
  item.age(3000);
  EXPECT_EQ(item.mRemainingTime, 2000);
  EXPECT_EQ(game.secondDeaths, 0);
  item.age(3000);
  EXPECT_EQ(item.mRemainingTime, 0);
  // The second death is applied on the step that reaches 0, not while time is left.
  EXPECT_EQ(game.secondDeaths, 1);

  CSoulAsylumItem lost;
  lost.mSoul = game.soul;
  lost.mRemainingTime = 5000;
  game.gone = true;
  EXPECT_NE(text(lost.describeDetails(false)).find("Soul has left this asylum"), std::string::npos);
  // Once the character is gone, even 10 passing units take the remaining 5000 straight to 0 and
  // apply the second death.
  lost.age(10);
  EXPECT_EQ(lost.mRemainingTime, 0);
  EXPECT_EQ(game.secondDeaths, 2);
}

TEST_F(SoulTest, TrophiesAndRunesNeedTheirAlias) {
  // Only the trophy's alias is set. makeRune therefore returns null, shows a message and leaves
  // the item's time alone.
  gItemTemplates.at(0)->mConvertAlias = strdup("skull");
  CSoulAsylumItem item;
  item.mTemplate = 0;
  item.mSoul = game.soul;
  item.mLevel = 6;
  item.mRemainingTime = 5000;
  EXPECT_NE(text(item.describeComments()).find("Soul: Ghoul of 12 level"), std::string::npos);
  EXPECT_EQ(item.makeRune(), nullptr);
  EXPECT_EQ(game.message, "You cannot make a rune from remains of Ghoul");
  EXPECT_EQ(item.mRemainingTime, 5000);
  std::unique_ptr<CGameItem> trophy(item.makeTrophy());
  ASSERT_NE(trophy, nullptr);
  EXPECT_EQ(game.made, "skull");
  // The trophy takes the item's own level, 6, and not the soul's 12.
  EXPECT_EQ(game.madeLevel, 6);
  EXPECT_EQ(game.removedWith, 1);
  // Making the trophy uses the item up: its time goes to 0 and its soul id is emptied, so a second
  // attempt returns null.
  EXPECT_EQ(item.mRemainingTime, 0);
  EXPECT_TRUE(item.mSoul == CUniqueId());
  EXPECT_EQ(item.makeTrophy(), nullptr);
}

}  // namespace
