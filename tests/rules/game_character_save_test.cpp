/*
 * Checks how a game character is written to a stream and read back, including older, damaged and
 * shortened data. A fixture builds one richly filled character, helpers turn it into a byte
 * string, and the tests load that string, edited or not, into another character. Edits find their
 * place from known contents such as the id or the name, or by counting back from the end, so they
 * depend on the field order and widths of the chunk. The item record needs the game's items to
 * exist at load time, since loading looks them up there.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "character_world.h"
#include "core/stream.h"
#include "rules/game_character.h"
#include "rules/save_data.h"

namespace {

std::string bytesOf(CMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.data()), stream.getSize());
}

class GameCharacterSaveTest : public CharacterWorld {
 protected:
  GameCharacterSaveTest() {
    auto* shirt = new CItemTemplate;
    std::strcpy(shirt->mAlias, "shirt");
    gItemTemplates.add(shirt);
  }

  // A character with a value in nearly every field, wearing one item and carrying
  // another.
  std::unique_ptr<CGameCharacter> full() {
    auto c = make();
    c->setName("Ilwen");
    // The two halves have eight distinct bytes, which lets afterId find the id by searching the
    // chunk. Changing this value means changing the literal there too.
    c->mId = CUniqueId(0x11223344, 0x55667788);
    c->mAffects.store(3, 16000, 40);
    c->mMediator.mRecent[emDmg] = -4;
    c->mVitals[vtTime] = 6;
    c->mStateFlags = sfParked;
    c->mLifetime = 300;
    c->mBonusStats[stDex] = -2;
    c->mItemDef = 4;
    c->mGold = 250;
    c->mGems = 3;
    c->mDominantMaterial = 1;
    c->mWeaponMax[vtHP] = 9;
    c->mTurnPending = 1;
    c->mTrainingRole = 2;
    c->mExperience = 777;
    c->mResists[dtDeath] = -30;
    c->mGroupId = CUniqueId(1, 2);
    c->mHomeId = CUniqueId(3, 4);
    c->mLastActionId = 3002;
    c->mRouteFlag = 1;
    c->mRouteStep = 4;
    c->mTalkCooldown = 12;
    c->mSpecials[sfItemVorpal] = 2;
    worn = game.adopt(new CWearableItem);
    carried = game.adopt(new CGameItem);
    c->mInventory->add(worn);
    c->mInventory->add(carried);
    // The worn item is in the inventory as well as in slot 1, so the saved record refers to it
    // twice and the carried item once.
    c->mEquipment[1] = worn;
    return c;
  }

  static std::string saved(const CGameCharacter& c) {
    CMemoryStream out;
    EXPECT_TRUE(c.save(out));
    return bytesOf(out);
  }
  // Gives only what saveCommon writes, without the item record that save adds. Tests that count
  // back from the end need this form.
  static std::string chunk(const CGameCharacter& c) {
    CMemoryStream out;
    EXPECT_TRUE(c.saveCommon(out));
    return bytesOf(out);
  }
  static bool load(CGameCharacter& c, const std::string& bytes) {
    CMemoryStream in(bytes.data(), uint32_t(bytes.size()));
    return c.load(in);
  }
  static bool loadCommon(CGameCharacter& c, const std::string& bytes) {
    CMemoryStream in(bytes.data(), uint32_t(bytes.size()));
    return c.loadCommon(in);
  }
  // Where the field after the id starts: the id's bytes are unique in the chunk.
  static size_t afterId(const std::string& bytes) {
    // Each 32-bit half of the id is stored low byte first, so 0x11223344 appears as 44 33 22 11.
    const char id[] = "\x44\x33\x22\x11\x88\x77\x66\x55";
    size_t at = bytes.find(std::string(id, 8));
    EXPECT_NE(at, std::string::npos);
    return at + 8;
  }
  // Overwrites two bytes in place, low byte first, to match the stream. The string keeps its
  // length, so later offsets stay valid.
  static void putInt16(std::string& bytes, size_t at, int16_t value) {
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char((value >> 8) & 0xFF);
  }

  CGameItem* worn = nullptr;
  CGameItem* carried = nullptr;
};

TEST_F(GameCharacterSaveTest, ASavedCharacterLoadsAndSavesToTheSameBytes) {
  auto c = full();
  std::string first = saved(*c);
  CGameCharacter back;
  ASSERT_TRUE(load(back, first));
  // Equal bytes alone would miss a field that save leaves out, because both strings would lack it.
  // The checks on single fields below cover that case.
  EXPECT_EQ(saved(back), first);
  EXPECT_STREQ(back.mName, "Ilwen");
  EXPECT_EQ(back.mAffects.duration(3), 16000);
  EXPECT_EQ(back.mMediator.mAutomaticControl, 1);
  EXPECT_EQ(back.mGems, 3);
  EXPECT_EQ(back.mDominantMaterial, 1);
  EXPECT_EQ(back.mTalkCooldown, 12);
  EXPECT_EQ(back.mSpecials[sfItemVorpal], 2);
  EXPECT_EQ(back.equipped(1), worn);
  EXPECT_EQ(back.equipped(0), nullptr);
  ASSERT_EQ(back.mInventory->getCount(), 2);
  EXPECT_EQ(back.mInventory->at(1), carried);
  EXPECT_EQ(back.mDialogState, nullptr);
  EXPECT_TRUE(events.types.empty());
}

TEST_F(GameCharacterSaveTest, ConversationsAreSavedWithTheCharacter) {
  addTalker();
  CGameCharacterCreation record;
  record.id = CUniqueId(4, 4);
  record.templateIndex = 0;
  std::unique_ptr<CGameCharacter> talker(createGameCharacter(0, 0, record));
  ASSERT_NE(talker->firstConversation(), nullptr);
  std::string first = saved(*talker);
  CGameCharacter back;
  ASSERT_TRUE(load(back, first));
  ASSERT_NE(back.firstConversation(), nullptr);
  EXPECT_STREQ(back.mDialogState->mGlobals.find("$met")->mValue.text(), "0");
  EXPECT_EQ(saved(back), first);
}

TEST_F(GameCharacterSaveTest, TheChunkHoldsItsFieldsWhereTheFormatPutsThem) {
  auto c = full();
  c->setName("Abcdefghijklmnopqrstuvwxyz01234");
  std::string bytes = chunk(*c);
  EXPECT_EQ(bytes.substr(0, 4), "GCHD");
  EXPECT_EQ(bytes[4], 4);
  size_t name = bytes.find("Abcdefghij");
  ASSERT_NE(name, std::string::npos);
  // A 16-bit length stands right before the text and counts the closing NUL, so its low byte is at
  // name - 2.
  EXPECT_EQ(bytes[name - 2], 32) << "31 characters and the NUL";
  EXPECT_EQ(bytes[name + 31], 0);
  // has-dialogs 0, then the talk cooldown and the five specials end the chunk.
  EXPECT_EQ(bytes[bytes.size() - 15], 0);
  EXPECT_EQ(bytes[bytes.size() - 14], 12);
  // The last 14 bytes are a 4-byte cooldown and five 2-byte specials. The specials start 10 from
  // the end, so the second one is 8 from the end.
  EXPECT_EQ(bytes[bytes.size() - 8], 2);
}

TEST_F(GameCharacterSaveTest, AVersionOneChunkReadsWithoutGemsCooldownOrSpecials) {
  std::string bytes = chunk(*full());
  // Byte 4, right after the tag, is the version. Lowering it alone is not enough: the fields a
  // version 1 reader skips must also be cut out below.
  bytes[4] = 1;
  // Four bytes lie between the id and the gems. The offset is taken before the tail is cut, and
  // the gems come out first.
  size_t gems = afterId(bytes) + 4;
  bytes.erase(gems, 4);
  bytes.erase(bytes.size() - 14);
  CGameCharacter back;
  ASSERT_TRUE(loadCommon(back, bytes));
  EXPECT_EQ(back.mGold, 250);
  EXPECT_EQ(back.mGems, 0);
  EXPECT_EQ(back.mTalkCooldown, 0);
  EXPECT_EQ(back.mSpecials[sfItemVorpal], 0);
  EXPECT_EQ(back.mExperience, 777);
}

TEST_F(GameCharacterSaveTest, CorruptChunksAreRefusedAndChangeNothing) {
  std::string good = chunk(*full());
  // Loads the bytes into a freshly made character and checks that its experience, maximum HP and
  // id keep their starting values. The log is reset first, so an error from an earlier case cannot
  // satisfy the check.
  auto refused = [&](const std::string& bytes) {
    auto c = make();
    files.log.reset();
    bool loaded = loadCommon(*c, bytes);
    EXPECT_TRUE(logHas("ERROR in loadcommon"));
    EXPECT_EQ(c->mExperience, 0);
    EXPECT_EQ(c->mMaxVitals[vtHP], 73);
    EXPECT_TRUE(c->mId.equals(CUniqueId(7, 1)));
    return !loaded;
  };
  EXPECT_TRUE(refused("GCHX" + good.substr(4)));
  // Cuts the chunk at every seventh length, starting with an empty one. The line after it adds the
  // hardest cut, a single missing byte.
  for (size_t n = 0; n < good.size(); n += 7) EXPECT_TRUE(refused(good.substr(0, n))) << n;
  EXPECT_TRUE(refused(good.substr(0, good.size() - 1)));

  std::string future = good;
  future[4] = 5;
  EXPECT_TRUE(refused(future));

  size_t name = good.find("Ilwen");
  std::string longName = good;
  putInt16(longName, name - 2, 32767);
  EXPECT_TRUE(refused(longName)) << "a length beyond the data left";
  std::string negative = good;
  putInt16(negative, name - 2, -1);
  EXPECT_TRUE(refused(negative));

  std::string level = good;
  // The name takes 6 bytes with its NUL, and the 16-bit level starts 32 bytes after that. A level
  // of 0 is refused.
  putInt16(level, name + 6 + 32, 0);
  EXPECT_TRUE(refused(level));

  std::string dialogs = good;
  dialogs[dialogs.size() - 15] = 1;
  EXPECT_TRUE(refused(dialogs)) << "no dialog state follows";
}

TEST_F(GameCharacterSaveTest, NamesThatNoLongerFitAreMended) {
  std::string bytes = chunk(*full());
  size_t name = bytes.find("Ilwen");
  std::string longer = bytes.substr(0, name - 2);
  // 0x28 is 40, the 39 letters and the NUL. The explicit length 2 keeps the zero byte of the
  // literal, which would otherwise end the string early.
  longer += std::string("\x28\x00", 2) + std::string(39, 'n') + std::string(1, '\0');
  longer += bytes.substr(name + 6);
  CGameCharacter back;
  ASSERT_TRUE(loadCommon(back, longer));
  EXPECT_EQ(std::strlen(back.mName), 31u);
  EXPECT_TRUE(logHas("Character name is too long"));
  EXPECT_EQ(back.mExperience, 777) << "reading stays in step";

  std::string race = bytes;
  size_t elf = race.find("Elf");
  // The replacement has as many letters as the old name, so the stored length in front of it still
  // holds.
  race.replace(elf, 3, "Orc");
  ASSERT_TRUE(loadCommon(back, race));
  EXPECT_EQ(back.mRace, 0);
  EXPECT_TRUE(logHas("Unknown race: Orc"));
}

TEST_F(GameCharacterSaveTest, TheItemRecordSkipsItemsTheGameNoLongerHas) {
  auto c = full();
  std::string bytes = saved(*c);
  // The bytes are saved before the items go, so they still name both items. Each inventory entry
  // then logs an error, two in all, while the empty equipment slot adds none.
  game.items.clear();
  CGameCharacter back;
  ASSERT_TRUE(load(back, bytes));
  EXPECT_EQ(back.equipped(1), nullptr) << "silently";
  EXPECT_EQ(back.mInventory->getCount(), 0);
  int errors = 0;
  for (const auto& line : files.log.text()) errors += line.find("ERROR in item") != std::string::npos;
  EXPECT_EQ(errors, 2);

  CGameCharacter cut;
  // The full bytes loaded with the same empty item list, so this failure comes from the three
  // missing bytes and not from the items.
  EXPECT_FALSE(load(cut, bytes.substr(0, bytes.size() - 3)));
}

}  // namespace
