// aiinfo.sav through requests 42 and 41 on the fake UI service's save files: the
// sizes of the smallest files, what each area's file holds, round trips, partial
// loads that leave the other areas alone, and the refusal of damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ai/ai_experience.h"
#include "ai/ai_manager.h"
#include "ai/personality.h"
#include "ai/talk_statistics.h"
#include "ai_bus.h"
#include "core/stream.h"

namespace {

using Lines = std::vector<std::string>;

// Formats an id as number and serial, so id(40) becomes "40:1".
std::string idOf(const CUniqueId& id) { return std::to_string(id.getRandom()) + ":" + std::to_string(id.getSerial()); }

// The manager's state as sorted lines: each mind (with its whole record), each group
// with its members, each battle with its groups and minds.
Lines describe(bool records = true) {
  // With records false the raw mind bytes are left out, so that a result can be compared with
  // lines written by hand.
  Lines lines;
  for (int i = 0; i < gAIManager->mCharacters.getCount(); ++i) {
    CAICharacter* mind = gAIManager->mCharacters.at(i);
    CMemoryStream record;
    mind->save(record);
    // The size is passed explicitly because a record may contain zero bytes, at which a plain C
    // string would end.
    lines.push_back("mind " + idOf(mind->mCharacterId) +
                    (records ? " " + std::string(reinterpret_cast<const char*>(record.data()), record.getSize()) : ""));
  }
  for (int i = 0; i < gAIManager->mGroups.getCount(); ++i) {
    CAIGroup* group = gAIManager->mGroups.at(i);
    std::string line = "group " + idOf(group->mId) + ":";
    // Members keep their list order within the line, so a changed order inside a group or battle
    // counts as a difference.
    for (int m = 0; m < group->mMembers.getCount(); ++m) line += " " + idOf(group->mMembers.at(m)->mCharacterId);
    lines.push_back(line);
  }
  for (int i = 0; i < gAIManager->mBattles.getCount(); ++i) {
    CAIBattle* battle = gAIManager->mBattles.at(i);
    std::string line = "battle " + idOf(battle->mId) + ":";
    for (int g = 0; g < battle->mGroups.getCount(); ++g) line += " " + idOf(battle->mGroups.at(g)->mId);
    line += " /";
    for (int c = 0; c < battle->mCharacters.getCount(); ++c)
      line += " " + idOf(battle->mCharacters.at(c)->mCharacterId);
    lines.push_back(line);
  }
  // Sorting makes the order of the manager's own lists irrelevant, since a partial load may put
  // reloaded minds, groups and battles in other places. Battles come first, then groups, then
  // minds.
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Little-endian pieces of a file written by hand.
std::string i16(int16_t v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; }
// For example 123456, which is 0x0001E240, becomes the bytes 40 E2 01 00. The top byte needs no
// mask because an unsigned 32-bit value shifted by 24 leaves at most 8 bits.
std::string i32(uint32_t v) {
  return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}
// An id takes 8 bytes: its number, then its serial, which is 1 for the ids used in these tests.
std::string idBytes(uint32_t word) { return i32(word) + i32(1); }

// Adds to the bus fixture the save and load requests, access to the stored files and a ready-made
// game. Files live in the fake UI service's map, so a test can read the bytes of a save or replace
// them before a load.
class AISaveTest : public AIBusTest {
 protected:
  static constexpr uint32_t kHome = 40, kField = 41;

  // Runs before the base fixture's destructor, so the manager is emptied while the fixture's
  // members still exist.
  ~AISaveTest() override { gAIManager->reset(); }

  // A null area and an empty one differ. With null no area is set and the whole state is written;
  // a pointer to an empty id selects the world level, meaning minds and parties in no area plus
  // the tail. With drop, what was written is deleted from the manager afterwards.
  bool save(const CUniqueId* area, bool drop = false) {
    std::unique_ptr<CAISaveRequest> request(createAIRequest<CAISaveRequest>());
    if (area) request->setArea(*area);
    *request->dropAfterSaving() = drop ? 1 : 0;
    return request->execute();
  }
  // Follows the same convention as save: null sets no area at all, while an empty id reads the
  // world-level file with its tail.
  bool load(const CUniqueId* area) {
    std::unique_ptr<CAILoadRequest> request(createAIRequest<CAILoadRequest>());
    if (area) request->setArea(*area);
    return request->execute();
  }
  // Word 0 stands for the world level and is turned into an empty id.
  bool saveArea(uint32_t word) {
    CUniqueId area = word ? id(word) : CUniqueId();
    return save(&area);
  }
  bool loadArea(uint32_t word) {
    CUniqueId area = word ? id(word) : CUniqueId();
    return load(&area);
  }
  // Returns a reference into the map, for instance to "40/aiinfo.sav", so assigning to it forges a
  // file. Asking for an absent name creates an empty entry.
  std::string& file(uint32_t word) { return ui.saves[std::to_string(word) + "/aiinfo.sav"]; }
  // Counts entries equal to the whole line, not lines that merely contain it.
  size_t logged(const std::string& line) const { return size_t(std::count(ui.log.begin(), ui.log.end(), line)); }

  template <class M>
  M* addMind(M* mind, uint32_t battle) {
    // Adds the object directly instead of going through the create request, so the caller picks
    // the exact class. The battle must already exist, because modifyBattle does nothing for an
    // unknown one; 0 leaves the mind outside every area.
    gAIManager->mCharacters.add(mind);
    if (battle) modifyBattle(battle, mind->mCharacterId.getRandom(), 0, true);
    return mind;
  }

  // Minds of every kind in two areas and in none; party 30 spans both areas, 31 is
  // at home, 32 in no area. Home's battle lists 30 and 31, the field's 30.
  void buildGame() {
    // Both battles come first, since placing minds and parties in them depends on finding them.
    gAIManager->addBattle(id(kHome), CUniqueId(), CUniqueId());
    gAIManager->addBattle(id(kField), CUniqueId(), CUniqueId());
    ASSERT_TRUE(createMind(5, 0));
    modifyBattle(kHome, 5, 0, true);
    ASSERT_TRUE(createMind(6, 2));
    modifyBattle(kHome, 6, 0, true);
    addMind(new CRandomAICharacter(id(7)), kField);
    auto* emotional = addMind(new CEmotionalAICharacter(id(8), nullptr), kField);
    emotional->mPersonality->mThreshold = 120;
    auto* learning = addMind(new CLearningAICharacter(id(9), nullptr), kHome);
    CAIExperience& experience = *learning->mExperience;
    experience.mContextTable.add(3000, 2);
    // Each table gets a row and a column before cell (0, 0) of table 0 is filled. Table 1 stays
    // without outcomes or pairs, so the round trip covers a filled and an unfilled table.
    for (int32_t t = 0; t < 2; ++t) {
      experience.table(t)->addRow();
      experience.table(t)->addColumn(0);
    }
    experience.table(0)->outcome(0, 0, 1001)->success = 2.5f;
    experience.table(0)->countPair(0, 0, 1)->count = 4;
    ASSERT_TRUE(createMind(10, 2));
    addMind(new CLearningAICharacter(id(11), nullptr), 0);
    // The leader joins first and the others follow, which fixes the member order the file tests
    // expect: 5 then 7 for party 30, 6 then 9 for party 31.
    ASSERT_FALSE(createParty(5, 30).equalsInt(0));
    ASSERT_TRUE(modifyParty(7, 30, true));
    ASSERT_FALSE(createParty(6, 31).equalsInt(0));
    ASSERT_TRUE(modifyParty(9, 31, true));
    ASSERT_FALSE(createParty(10, 32).equalsInt(0));
    modifyBattle(kHome, 0, 30, true);
    modifyBattle(kHome, 0, 31, true);
    modifyBattle(kField, 0, 30, true);
    // These two values form the tail of the world-level file.
    gAIManager->mTalking = 0;
    gAIManager->mClockTime = 123456;
  }
};

// ---- sizes and contents ----

TEST_F(AISaveTest, TheSmallestFilesHaveTheirSizes) {
  gAIManager->addBattle(id(kHome), CUniqueId(), CUniqueId());
  ASSERT_TRUE(saveArea(kHome));
  // The tags take 20 bytes, the five counts 10 and the battle's id 8, which makes 38.
  EXPECT_EQ(file(kHome), "CHARS" + i16(0) + "GROUPS" + i16(0) + "AREAS" + i16(1) + "AIBF" + idBytes(kHome) + i16(0) +
                             i16(0));
  EXPECT_EQ(file(kHome).size(), 38u);
  gAIManager->mClockTime = 7;
  ASSERT_TRUE(saveArea(0));
  // Battle 40 belongs to an area, so the world level lists none. The tail adds one byte for the
  // talking flag and four for the clock: 22 + 5 = 27.
  EXPECT_EQ(file(0), "CHARS" + i16(0) + "GROUPS" + i16(0) + "AREAS" + i16(0) + std::string(1, '\0') + i32(7));
  EXPECT_EQ(file(0).size(), 27u);
  // Without an area the whole state goes to the world-level folder, without a tail.
  ASSERT_TRUE(save(nullptr));
  // Battle 40 is the entire state here, so a save without an area matches the home's file byte for
  // byte.
  EXPECT_EQ(file(0), file(kHome));
  gAIManager->reset();
  EXPECT_TRUE(load(nullptr));
  EXPECT_EQ(describe(), (Lines{"battle 40:1: /"}));
  // Neither the reset nor a file without a tail touches the clock, so it keeps the 7 set above.
  EXPECT_EQ(gAIManager->mClockTime, 7);
}

TEST_F(AISaveTest, EachFileHoldsItsAreasMindsAndAPartySpanningTwoAreasStandsInBoth) {
  buildGame();
  for (uint32_t area : {kHome, kField, 0u}) ASSERT_TRUE(saveArea(area));
  auto holds = [&](uint32_t area, const std::string& bytes) { return file(area).find(bytes) != std::string::npos; };
  // A party is stored as tag, id, member count and member ids. Both files carry the full list, so
  // each names a mind that the file itself does not hold.
  const std::string party30 = "AIGR" + idBytes(30) + i16(2) + idBytes(5) + idBytes(7);
  EXPECT_TRUE(holds(kHome, party30));
  EXPECT_TRUE(holds(kField, party30));
  EXPECT_FALSE(holds(0, party30));
  EXPECT_TRUE(holds(0, "AIGR" + idBytes(32) + i16(1) + idBytes(10)));
  // A battle stores its groups first and its minds second, each list behind its own count.
  EXPECT_TRUE(holds(kHome, "AIBF" + idBytes(kHome) + i16(2) + idBytes(30) + idBytes(31) + i16(3) + idBytes(5) +
                               idBytes(6) + idBytes(9)));
  EXPECT_TRUE(holds(0, "AREAS" + i16(0) + std::string(1, '\0') + i32(123456)));
  // The first 7 bytes are the tag and the count: minds 5, 6 and 9 at home, 7 and 8 in the field,
  // 10 and 11 in neither.
  EXPECT_EQ(file(kHome).substr(0, 7), "CHARS" + i16(3));
  EXPECT_EQ(file(kField).substr(0, 7), "CHARS" + i16(2));
  EXPECT_EQ(file(0).substr(0, 7), "CHARS" + i16(2));
}

// ---- round trips ----

TEST_F(AISaveTest, EveryAreaAndTheWorldLevelComeBackIntoAnEmptyManager) {
  buildGame();
  const Lines before = describe();
  for (uint32_t area : {kHome, kField, 0u}) ASSERT_TRUE(saveArea(area));
  const std::string homeFile = file(kHome), fieldFile = file(kField), worldFile = file(0);
  gAIManager->reset();
  // A reset keeps the clock, so it is zeroed by hand; otherwise finding 123456 later would prove
  // nothing.
  gAIManager->mClockTime = 0;
  // Remembered after the reset, so it is the loading that has to clear it.
  gTalkStatistics->remember(4, CTalkStatistics::kActions);
  // When the home is read, mind 7 is not there yet and party 30 cannot list it. The field's file
  // names the party again and completes it, and the home's battle must still list the party
  // afterwards.
  for (uint32_t area : {0u, kHome, kField}) ASSERT_TRUE(loadArea(area)) << area;
  EXPECT_EQ(describe(), before);
  EXPECT_EQ(gAIManager->mClockTime, 123456);
  EXPECT_FALSE(gTalkStatistics->contains(4, CTalkStatistics::kActions));
  // Saved again, the same bytes.
  for (uint32_t area : {kHome, kField, 0u}) ASSERT_TRUE(saveArea(area));
  EXPECT_EQ(file(kHome), homeFile);
  EXPECT_EQ(file(kField), fieldFile);
  EXPECT_EQ(file(0), worldFile);
}

// The home is read again over itself: the field's minds keep their ids, its battle
// lists party 30 as read from the home's file, and the party keeps its field member.
TEST_F(AISaveTest, LoadingOneAreaLeavesTheOtherAreasMindsPartyAndBattle) {
  buildGame();
  ASSERT_TRUE(saveArea(kHome));
  const Lines before = describe();
  // Kept for comparing addresses: the load builds a new party object, and the field's battle,
  // which was not read, has to point to the new one.
  CAIGroup* oldParty = gAIManager->findGroup(id(30));
  ASSERT_TRUE(loadArea(kHome));
  EXPECT_EQ(describe(), before);
  CAIGroup* party = gAIManager->findGroup(id(30));
  EXPECT_NE(party, oldParty);
  CAIBattle* field = gAIManager->findBattle(id(kField));
  ASSERT_EQ(field->mGroups.getCount(), 1);
  EXPECT_EQ(field->mGroups.at(0), party);
  EXPECT_TRUE(party->mMembers.contains(mind(7)));
  EXPECT_TRUE(mind(7)->mGroupId.equals(id(30)));
  EXPECT_TRUE(mind(8)->mBattleId.equals(id(kField)));
  EXPECT_TRUE(gAIManager->findBattle(id(kHome))->mGroups.contains(party));
}

// Saving with drop deletes what was written; the minds outside keep their ids, and a
// battle outside loses the dropped party for good: reading the home back brings the
// party with its field member, but the field's battle no longer named it.
TEST_F(AISaveTest, DroppingTheSavedSetAndReadingItBack) {
  buildGame();
  const Lines before = describe();
  CUniqueId home = id(kHome);
  ASSERT_TRUE(save(&home, true));
  // Party 30 is gone from the field's battle as well, because it was written with the home and
  // then dropped.
  EXPECT_EQ(describe(false),
            (Lines{"battle 41:1: / 7:1 8:1", "group 32:1: 10:1", "mind 10:1", "mind 11:1", "mind 7:1", "mind 8:1"}));
  // Mind 7 keeps the id of a party that no longer exists, until the home's file brings that party
  // back.
  EXPECT_TRUE(mind(7)->mGroupId.equals(id(30)));
  ASSERT_TRUE(loadArea(kHome));
  Lines after = before;
  // In the sorted lines index 0 is battle 40 and index 1 battle 41, the one line expected to
  // differ from the start.
  after[1] = "battle 41:1: / 7:1 8:1";
  EXPECT_EQ(describe(), after);
}

// ---- bad files ----

TEST_F(AISaveTest, AnIdThatResolvesToNothingIsLoggedAndLeftOut) {
  gAIManager->addBattle(id(kHome), CUniqueId(), CUniqueId());
  // The negative count reads as no minds. Ids 99, 98 and 97 then lead nowhere: a party member, a
  // battle's group and a battle's mind. Each is skipped with its own log line, and the load still
  // succeeds with what could be resolved.
  file(kHome) = "CHARS" + i16(-3) + "GROUPS" + i16(1) + "AIGR" + idBytes(30) + i16(1) + idBytes(99) + "AREAS" +
                i16(1) + "AIBF" + idBytes(kHome) + i16(2) + idBytes(30) + idBytes(98) + i16(1) + idBytes(97);
  ASSERT_TRUE(loadArea(kHome));
  EXPECT_EQ(describe(), (Lines{"battle 40:1: 30:1 /", "group 30:1:"}));
  EXPECT_EQ(logged("ERROR aigrch"), 1u);
  EXPECT_EQ(logged("ERROR aigr"), 1u);
  EXPECT_EQ(logged("ERROR aichbat"), 1u);
}

TEST_F(AISaveTest, AFileCutAtAnyByteIsRefusedAndChangesNothing) {
  buildGame();
  for (uint32_t area : {kHome, 0u}) {
    ASSERT_TRUE(saveArea(area));
    const std::string whole = file(area);
    const Lines before = describe();
    // Runs from the empty file to one byte short of the whole. The state is compared after each
    // attempt, so a refused load that changed anything is caught at its own cut.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
      file(area) = whole.substr(0, cut);
      ui.log.clear();
      ASSERT_FALSE(loadArea(area)) << area << " cut at " << cut;
      ASSERT_EQ(describe(), before) << cut;
      ASSERT_EQ(logged("aiinfo.sav is damaged and was not loaded"), 1u) << cut;
    }
  }
  // A missing file reads as an empty one.
  ui.saves.clear();
  ui.log.clear();
  EXPECT_FALSE(loadArea(kField));
  EXPECT_EQ(ui.log, (Lines{"ERROR in aichars", "aiinfo.sav is damaged and was not loaded"}));
}

TEST_F(AISaveTest, AWrongTagOrAMindThatCannotBeReadRefusesTheFile) {
  buildGame();
  ASSERT_TRUE(saveArea(kHome));
  const std::string whole = file(kHome);
  const Lines before = describe();
  struct Case {
    const char* tag;
    const char* replacement;
    const char* message;
  } cases[] = {
      {"CHARS", "CHARZ", "ERROR in aichars"},
      {"GROUPS", "GROUPZ", "ERROR in aigroups"},
      {"AREAS", "AREAZ", "ERROR in aiareas"},
      {"AIGR", "AIGZ", "ERROR aigr"},
      {"AIBF", "AIBZ", "ERROR aibat"},
      {"AICD", "AICZ", "Incorrect AI character description format"},
      {"AIPI", "AIPZ", "Incorrect AI character description format"},
      {"AILD", "AILZ", "Incorrect AI character description format"},
      {"CWCS", "CWCZ", "Incorrect AI character description format"},
      {"CAAS", "CAAZ", "Error in AI save file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    std::string bytes = whole;
    // Changes the first occurrence of the tag, and the replacement has the same length, so the
    // bytes around it keep their offsets and the tag alone is wrong.
    size_t at = bytes.find(c.tag);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, std::strlen(c.tag), c.replacement);
    file(kHome) = bytes;
    ui.log.clear();
    EXPECT_FALSE(loadArea(kHome));
    EXPECT_EQ(describe(), before);
    // The specific message may appear more than once, but the general refusal has to be the last
    // line.
    EXPECT_GE(logged(c.message), 1u);
    EXPECT_EQ(ui.log.back(), "aiinfo.sav is damaged and was not loaded");
  }
  // A count larger than the bytes left is refused before anything is made.
  file(kHome) = "CHARS" + i16(32000) + whole.substr(7);
  // The 7 bytes replaced are the tag and the true count, 3; the rest of the file is unchanged.
  EXPECT_FALSE(loadArea(kHome));
  EXPECT_EQ(describe(), before);
}

TEST_F(AISaveTest, AShortWriteKeepsTheOldFileAndDropsNothing) {
  buildGame();
  ASSERT_TRUE(saveArea(kHome));
  const std::string old = file(kHome);
  const Lines before = describe();
  // Even the smallest home file takes 38 bytes, so room for 20 cuts the write short. Drop is
  // requested as well, to show that the minds go only after a complete write.
  ui.writeRoom = 20;
  CUniqueId home = id(kHome);
  EXPECT_FALSE(save(&home, true));
  EXPECT_EQ(logged("aiinfo.sav could not be written"), 1u);
  EXPECT_EQ(file(kHome), old);
  EXPECT_EQ(describe(), before);
}

// ---- aidump ----

// aidump reads each file as a load does and writes back the same bytes; a refused
// file exits 1 and writes nothing. Read alone, a file names only its own minds, so
// party 30 is kept to the home here.
TEST_F(AISaveTest, AidumpWritesBackTheFilesByteForByte) {
  buildGame();
  // Without this, the tool reading the home's file alone could not resolve member 7 and would
  // write the party back 8 bytes shorter. The next line removes party 30 from the field's battle
  // for the same reason.
  ASSERT_TRUE(modifyParty(7, 30, false));
  modifyBattle(kField, 0, 30, false);
  for (uint32_t area : {kHome, kField, 0u}) ASSERT_TRUE(saveArea(area));
  const std::filesystem::path folder = std::filesystem::path(VELDMARIS_TEST_TMP) / "aidump";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  auto put = [&](const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // tool opens it.
    std::ofstream(folder / name, std::ios::binary) << bytes;
  };
  auto get = [&](const std::string& name) {
    std::ifstream in(folder / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  auto run = [&](const std::string& arguments) {
    // Output and errors go to one file that each run overwrites, so reading "stdout" shows the
    // latest run alone.
    const std::string command = std::string("\"") + VELDMARIS_AIDUMP + "\" save " + arguments + " > \"" +
                                (folder / "stdout").string() + "\" 2>&1";
    return std::system(command.c_str());
  };
  struct Case {
    uint32_t area;
    const char* flags;
  } cases[] = {{kHome, ""}, {kField, ""}, {0, " --world"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.area);
    const std::string name = "area" + std::to_string(c.area) + ".sav";
    put(name, file(c.area));
    ASSERT_EQ(run("\"" + (folder / name).string() + "\"" + c.flags + " --write \"" + (folder / "out.sav").string() +
                  "\""),
              0)
        << get("stdout");
    EXPECT_EQ(get("out.sav"), file(c.area));
    // A leftover output could pass for the result of the next run, and the check after the cut
    // file relies on its absence.
    std::filesystem::remove(folder / "out.sav");
  }
  // The world-level file ran last and is the one with a tail, so its values are in the captured
  // output.
  EXPECT_NE(get("stdout").find("TAIL talking 0 clock 123456"), std::string::npos);

  put("cut.sav", file(kHome).substr(0, 40));
  EXPECT_NE(run("\"" + (folder / "cut.sav").string() + "\" --write \"" + (folder / "out.sav").string() + "\""), 0);
  EXPECT_FALSE(std::filesystem::exists(folder / "out.sav"));
  EXPECT_NE(get("stdout").find("LOG aiinfo.sav is damaged and was not loaded"), std::string::npos);
}

}  // namespace
