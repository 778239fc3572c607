/*
 * Tests how the kinds of mind choose an action, free what they hold and pass through a saved
 * record. The choice tests hand chooseAction a list of candidates and check the returned index and
 * often the target, an in-out argument that the kind-zero and random minds leave alone when they
 * choose nothing. The save tests build the expected bytes by hand with record and mindRecords,
 * read them through readMind, and check the mind's fields or the bytes it writes back. Some tests
 * also fill the global gAIManager, where groups and battle must exist before the choice is asked
 * for.
 */
#include "ai/ai_character.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "ai/ai_experience.h"
#include "ai/personality.h"
#include "ai/save_file_stream_p.h"
#include "ai_bus.h"
#include "core/stream.h"
#include "rules/character_templates.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"

namespace {

using AICharacterTest = AIBusTest;

// Sets only the two fields these tests vary; the rest keep what the constructor of
// CCandidateAction gives them.
CCandidateAction candidate(bool usable, int16_t targetType) {
  CCandidateAction action;
  action.usable = usable ? 1 : 0;
  action.targetType = targetType;
  return action;
}

// Copies each action to the heap, because the list stores pointers and the elements of the
// initializer list die with the full expression that made them.
struct Candidates : CCandidateList {
  Candidates(std::initializer_list<CCandidateAction> actions) {
    for (const CCandidateAction& action : actions) add(new CCandidateAction(action));
  }
};

// An AICD record as the file holds it.
std::string record(const char* tag, int32_t kind, uint8_t autonomous, CUniqueId character, CUniqueId group,
                   CUniqueId battle, int32_t type) {
  // Takes exactly four bytes without a terminator, so the tag must have at least four characters.
  std::string bytes(tag, 4);
  auto put = [&bytes](uint32_t value) {
    // Lowest byte first, whatever the machine: 0x81020304 becomes 04 03 02 81.
    for (int i = 0; i < 4; ++i) bytes += char((value >> (8 * i)) & 0xFF);
  };
  put(uint32_t(kind));
  bytes += char(autonomous);
  // The order is fixed: character, group, battle, each with its random part before its serial.
  // With the tag (4), kind (4), flag (1), three ids (24) and type (4), the record is 37 bytes.
  for (const CUniqueId& id : {character, group, battle}) {
    put(id.getRandom());
    put(id.getSerial());
  }
  put(uint32_t(type));
  return bytes;
}

// The personality record that follows AICD for kinds 3 and 4: a fresh one's.
std::string personalityRecord() {
  CPersonality personality(nullptr);
  CMemoryStream out;
  EXPECT_TRUE(personality.write(out));
  return std::string(reinterpret_cast<const char*>(out.data()), out.getSize());
}

// What follows the personality for kind 4: an empty experience and no contexts.
std::string learningRecord() {
  CAIExperience experience;
  CMemoryStream out;
  EXPECT_TRUE(experience.write(out));
  return "AILD" + std::string(reinterpret_cast<const char*>(out.data()), out.getSize()) + std::string(2, '\0');
}

// The records kinds 3 and 4 add to AICD.
std::string mindRecords(int32_t kind) {
  // Kind 3 gets the personality alone, kind 4 the personality and then the learning, and lower
  // kinds an empty string, so a caller can append the result for any kind.
  return (kind >= 3 ? personalityRecord() : std::string()) + (kind == 4 ? learningRecord() : std::string());
}

// The caller owns the mind; a refused record gives an empty pointer. The stream lives only for
// this call, so the mind has to be complete when it returns.
std::unique_ptr<CAICharacter> readMind(const std::string& bytes) {
  CMemoryStream in(bytes.data(), uint32_t(bytes.size()));
  return std::unique_ptr<CAICharacter>(CAICharacter::readFromSave(in));
}

// Usable candidates make no difference to this kind, and null for both battle and list must be
// accepted, since the second call passes neither. The target keeps the 77 it came with.
TEST_F(AICharacterTest, AMindOfKindZeroNeverChooses) {
  CAICharacter master(id(5));
  Candidates candidates{candidate(true, 1), candidate(true, 3)};
  CUniqueId target = id(77);
  CGameBattle battle(id(40));
  EXPECT_EQ(master.chooseAction(&battle, &candidates, &target), -1);
  EXPECT_EQ(master.chooseAction(nullptr, nullptr, &target), -1);
  EXPECT_TRUE(target.equals(id(77)));
}

// The scripted draws 0, 5 and 4 are 0, 2 and 1 modulo the three candidates: the first two land on
// unusable entries, the third on the usable one in the middle. The mind is in no group here, so
// for each target type the target falls back to its own id.
TEST_F(AICharacterTest, TheRandomMindDrawsUntilAUsableCandidate) {
  CRandomAICharacter random(id(5));
  CGameBattle battle(id(40));
  for (int16_t targetType : {0, 1, 2, 3}) {
    Candidates candidates{candidate(false, 1), candidate(true, targetType), candidate(false, 1)};
    const int draws[] = {0, 5, 4};
    host::scriptRandom(draws, 3);
    CUniqueId target;
    EXPECT_EQ(random.chooseAction(&battle, &candidates, &target), 1) << targetType;
    EXPECT_TRUE(target.equals(id(5))) << targetType;
  }
  Candidates none{candidate(false, 1)};
  Candidates empty{};
  CUniqueId target = id(77);
  // With nothing usable, or nothing at all, the drawing has to end by itself with -1; a loop that
  // only waited for a usable candidate would hang here.
  EXPECT_EQ(random.chooseAction(&battle, &none, &target), -1);
  EXPECT_EQ(random.chooseAction(&battle, &empty, &target), -1);
  EXPECT_TRUE(target.equals(id(77)));
}

// Groups A (the mind's own), B and C in the battle: the target is the first member of
// the last group other than its own, unless the action is on an item or on nobody.
TEST_F(AICharacterTest, TheRandomMindTargetsTheLastOtherGroupsFirstMember) {
  for (uint32_t word : {5u, 6u, 7u, 8u, 9u}) ASSERT_TRUE(createMind(word, 2));
  createParty(5, 30);
  createParty(6, 31);
  createParty(8, 32);
  modifyParty(9, 32, true);
  createParty(0, 33);
  send(AreaAddedEvent(id(40)));
  // The mind's own group 30 stands in the middle and group 33, created with character 0, comes
  // last. The expected target is 8, so 33 is passed over, and of group 32 it is 8 and not the
  // later 9 that counts.
  for (uint32_t group : {31u, 30u, 32u, 33u}) modifyBattle(40, 0, group, true);
  auto* random = new CRandomAICharacter(id(10));
  // The group is written straight into the field, so it is mGroupId that marks 30 as the mind's
  // own.
  random->mGroupId = id(30);
  gAIManager->mCharacters.add(random);

  CGameBattle battle(id(40));
  struct Case {
    int16_t targetType;
    uint32_t target;
  } cases[] = {{0, 8}, {1, 8}, {2, 10}, {3, 10}};
  for (const Case& c : cases) {
    Candidates candidates{candidate(true, c.targetType)};
    CUniqueId target;
    // With a single candidate each draw can only give index 0, so the target is the one thing that
    // varies between the cases.
    EXPECT_EQ(random->chooseAction(&battle, &candidates, &target), 0);
    EXPECT_EQ(target.getRandom(), c.target) << c.targetType;
  }
  // No group was added to battle 41, so there is no other group to aim at: the choice still
  // succeeds and the target is the mind itself.
  CGameBattle elsewhere(id(41));
  Candidates candidates{candidate(true, 1)};
  CUniqueId target;
  EXPECT_EQ(random->chooseAction(&elsewhere, &candidates, &target), 0);
  EXPECT_TRUE(target.equals(id(10)));
}

// Nobody stands in the battle: the planner finds no target for the candidate.
TEST_F(AICharacterTest, MindsChooseNothingInABattleWithoutTheirCharacter) {
  CGameBattle battle(id(40));
  Candidates candidates{candidate(true, 1)};
  CPlanningAICharacter planning(id(5));
  CEmotionalAICharacter emotional(id(6), nullptr);
  CLearningAICharacter learning(id(7), nullptr);
  // The casts give the list one element type, so that the three kinds go through the same base
  // call.
  for (CAICharacter* m : {static_cast<CAICharacter*>(&planning), static_cast<CAICharacter*>(&emotional),
                          static_cast<CAICharacter*>(&learning)}) {
    CUniqueId target;
    EXPECT_EQ(m->chooseAction(&battle, &candidates, &target), -1) << m->mKind;
  }
  // These are values the constructors set. The learning mind has its experience from the start,
  // and a choice that found no target has registered no context in it.
  EXPECT_EQ(emotional.mAutonomous, 1);
  EXPECT_EQ(learning.mKind, 4);
  ASSERT_NE(learning.mExperience, nullptr);
  EXPECT_EQ(learning.mExperience->mContextTable.getCount(), 0);
  EXPECT_EQ(learning.mExperience->mNewPairCount, 0);
}

// The memory comes from malloc, so whoever owns the array must release it with free and not
// delete[]. Copying into raw memory suits only plain types, here integers and pointers.
template <class T>
T* cArray(std::initializer_list<T> values) {
  auto* array = static_cast<T*>(std::malloc(sizeof(T) * values.size()));
  std::copy(values.begin(), values.end(), array);
  return array;
}

CContextRecord* contextRecord() {
  auto* context = new CContextRecord;
  context->featureIds = cArray<int32_t>({3000, 4001});
  context->values = cArray<int32_t>({2, 1});
  context->count = 2;
  return context;
}

// A learning mind frees what it learned (a row of one column in every table) and
// both context records; AddressSanitizer finds what is left or freed twice.
TEST_F(AICharacterTest, ALearningMindFreesWhatItHolds) {
  auto* learning = new CLearningAICharacter(id(7), nullptr);
  CAIExperience& experience = *learning->mExperience;
  auto* row = new CContextRow;
  row->mFeatureId = 3000;
  row->mValues = cArray<int32_t>({2});
  row->mCounters = cArray<int32_t>({1});
  row->mValueCount = 1;
  experience.mContextTable.add(row);
  // Each table is a row array of column arrays of list pointers, so outcomes and count pairs each
  // need four levels freed: rows, columns, list and record. The row and column counts are set to
  // match, as the arrays carry no length of their own.
  for (CActionStatistics* table : experience.mTables) {
    table->mRowCount = 1;
    table->mColumnCounts = cArray<int32_t>({1});
    table->mOutcomes = cArray<COutcomeList**>({cArray<COutcomeList*>({new COutcomeList(true)})});
    table->mCountPairs = cArray<CCountPairList**>({cArray<CCountPairList*>({new CCountPairList(true)})});
    table->mOutcomes[0][0]->add(new COutcomeRecord);
    table->mCountPairs[0][0]->add(new CCountPair);
  }
  experience.mNewPairCount = 1;
  experience.mNewPairFeatures = cArray<int32_t>({3000});
  experience.mNewPairValues = cArray<int32_t>({2});
  // Two separate records, because both fields are owned; one record shared by both would be freed
  // twice.
  learning->mPreviousContext = contextRecord();
  learning->mCurrentContext = contextRecord();
  // Deletes through the base type, as an owner of mixed kinds would, so the derived destructor
  // must be reached through a virtual one.
  delete static_cast<CAICharacter*>(learning);
}

// Only the character id is replaced when null; the group and battle ids stay null, which means
// none.
TEST_F(AICharacterTest, ANullIdTakesAFreshOne) {
  CAICharacter fresh{CUniqueId()};
  EXPECT_FALSE(fresh.mCharacterId.equalsInt(0));
  EXPECT_TRUE(fresh.mGroupId.equalsInt(0));
  EXPECT_TRUE(fresh.mBattleId.equalsInt(0));
}

// Each kind written through the save-character request reads back as its kind, and
// writing it again gives the same bytes (37, the personality for kinds 3 and 4, and
// the learning for kind 4); reading draws no id, and only moves the serial counter
// past the stored ids (7 the largest).
TEST_F(AICharacterTest, AnAICDRecordRoundTripsByteForByte) {
  for (int32_t kind = 0; kind <= 4; ++kind) {
    for (uint8_t autonomous : {0, 1}) {
      std::string bytes = record("AICD", kind, autonomous, CUniqueId(0x81020304u, 7), id(30), id(40), 3);
      bytes += mindRecords(kind);
      // The ids made before and after the read show what it did to the serial counter. If the
      // first has serial 3, the stored 7 moves the next one to 8; if it has 20, the next is 21.
      CUniqueId before = CUniqueId::makeNew();
      std::unique_ptr<CAICharacter> read = readMind(bytes);
      CUniqueId after = CUniqueId::makeNew();
      ASSERT_NE(read, nullptr) << kind;
      EXPECT_EQ(after.getSerial(), std::max(before.getSerial() + 1, 8u)) << kind;
      EXPECT_EQ(read->mKind, kind);
      EXPECT_EQ(read->mAutonomous, autonomous) << kind;
      EXPECT_EQ(read->personality() != nullptr, kind >= 3);

      // The manager's list takes a raw pointer, so the unique_ptr has to let go first, or the mind
      // would be deleted twice.
      CAICharacter* stored = read.release();
      gAIManager->mCharacters.add(stored);
      CMemoryStream out;
      std::unique_ptr<CAISaveCharacterRequest> save(createAIRequest<CAISaveCharacterRequest>());
      *save->characterId() = CUniqueId(0x81020304u, 7);
      // The character id alone is not enough: without a stream the request refuses.
      EXPECT_FALSE(save->execute());
      *save->stream() = &out;
      ASSERT_TRUE(save->execute());
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data()), out.getSize()), bytes) << kind;
      if (kind < 3) EXPECT_EQ(out.getSize(), uint32_t(CAICharacter::kRecordSize));
      // Each pass stores a mind under the same id, so this one must go before the next is added,
      // or the save request could find the old one.
      gAIManager->deleteCharacter(stored);
    }
  }
  std::unique_ptr<CAISaveCharacterRequest> save(createAIRequest<CAISaveCharacterRequest>());
  CMemoryStream out;
  *save->characterId() = id(99);
  *save->stream() = &out;
  EXPECT_FALSE(save->execute());
}

// The open-file request serves as the save stream: a record written through
// rtUIOpenFileWrite is the file, and reads back through rtUIOpenFileRead.
TEST_F(AICharacterTest, ARecordGoesThroughTheOpenSaveFile) {
  CAICharacter master(id(5));
  master.mGroupId = id(30);
  {
    // The inner block destroys the write request and its stream before the saved bytes are looked
    // at and the file is opened again for reading.
    std::unique_ptr<CUIOpenFileWriteRequest> file(createUIRequest<CUIOpenFileWriteRequest>());
    *file->areaId() = id(40);
    *file->fileName() = "aiinfo.sav";
    ASSERT_TRUE(file->execute());
    CAISaveFileStream stream(*file);
    ASSERT_TRUE(master.save(stream));
  }
  const std::string& saved = ui.saves[FakeUIService::saveKey(id(40), "aiinfo.sav")];
  EXPECT_EQ(saved, record("AICD", 0, 0, id(5), id(30), CUniqueId(), 0));

  std::unique_ptr<CUIOpenFileReadRequest> file(createUIRequest<CUIOpenFileReadRequest>());
  *file->areaId() = id(40);
  *file->fileName() = "aiinfo.sav";
  ASSERT_TRUE(file->execute());
  CAISaveFileStream stream(*file);
  std::unique_ptr<CAICharacter> read(CAICharacter::readFromSave(stream));
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->mGroupId.equals(id(30)));
  // Reading one byte more must fail, which shows that the mind consumed the whole file and that
  // the stream reports its end.
  uint8_t past = 0;
  EXPECT_FALSE(CAIService::readSaveData(&past, 1, 1, stream));
}

TEST_F(AICharacterTest, ABadRecordGivesNoMind) {
  // Covers a wrong tag, kinds just outside 0 to 4 on both sides, a tag one byte short, and a cut
  // kind. The last string ends at its first zero when it becomes a std::string, so it holds five
  // bytes: the tag and one byte of the kind.
  struct Case {
    std::string bytes;
    const char* line;
  } cases[] = {
      {record("AICX", 2, 1, id(5), id(0), id(0), 2), "Incorrect AI character description format"},
      {record("AICD", 5, 1, id(5), id(0), id(0), 2), "Error in saved game"},
      {record("AICD", -1, 1, id(5), id(0), id(0), 2), "Error in saved game"},
      {"AIC", "Incorrect AI character description format"},
      {"AICD\2\0", "Error in saved game"},
  };
  for (const Case& c : cases) {
    ui.log.clear();
    EXPECT_EQ(readMind(c.bytes), nullptr);
    EXPECT_EQ(ui.log, std::vector<std::string>{c.line}) << c.line;
  }
  // A record cut anywhere after its kind is refused whole.
  std::string full = record("AICD", 2, 1, id(5), id(30), id(40), 2);
  // Eight bytes are the tag and the kind, so the cuts run from a record with nothing after them to
  // one that lacks only its last byte (36 of 37).
  for (size_t size = 8; size < full.size(); ++size) {
    ui.log.clear();
    EXPECT_EQ(readMind(full.substr(0, size)), nullptr) << size;
    EXPECT_EQ(ui.log, std::vector<std::string>{"Error in saved game"}) << size;
  }
}

// The 0 in the flag byte must survive the read even though the mind is of a kind that plans for
// itself; the other fields are checked against their places in the record.
TEST_F(AICharacterTest, AStoredPlayerFlagStays) {
  std::unique_ptr<CAICharacter> planning = readMind(record("AICD", 2, 0, id(5), id(30), id(40), 2));
  ASSERT_NE(planning, nullptr);
  EXPECT_EQ(planning->mKind, 2);
  EXPECT_EQ(planning->mAutonomous, 0);
  EXPECT_TRUE(planning->mCharacterId.equals(id(5)));
  EXPECT_TRUE(planning->mGroupId.equals(id(30)));
  EXPECT_TRUE(planning->mBattleId.equals(id(40)));
  EXPECT_EQ(planning->mCharacterType, 2);
}

// A personality read from a save is bound to the game character's record by the
// stored id, keeping its traits: the template's coefficients are not applied again.
TEST_F(AICharacterTest, AReadEmotionalMindBindsItsCharacterOnce) {
  useGameManager(0);
  auto* wolfTemplate = new CCharacterTemplate;
  // A coefficient of 3 on trait 5 makes a second application visible, since the saved trait holds
  // the default weight.
  wolfTemplate->mPersonality[5] = 3.0f;
  gCharacterTemplates.add(wolfTemplate);
  auto* wolf = new CGameCharacter;
  wolf->mId = id(5);
  // The index is that of the template just added, the last in the list. The wolf has to be in the
  // game manager before the read, because binding happens during it.
  wolf->mMediator.mTemplate = int16_t(gCharacterTemplates.getCount() - 1);
  gameManager->mCharacters.add(wolf);
  ui.log.clear();
  for (int32_t kind : {3, 4}) {
    std::unique_ptr<CAICharacter> read =
        readMind(record("AICD", kind, 1, id(5), id(0), id(0), 1) + mindRecords(kind));
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->personality(), nullptr);
    EXPECT_EQ(read->personality()->mMediator, &wolf->mMediator) << kind;
    EXPECT_DOUBLE_EQ(read->personality()->mTraits[5], kDefaultWeights[5]) << kind;
    // Character 6 has no game character, so the personality stays unbound; that is no error, and
    // the log must remain empty.
    std::unique_ptr<CAICharacter> stranger =
        readMind(record("AICD", kind, 1, id(6), id(0), id(0), 1) + mindRecords(kind));
    ASSERT_NE(stranger, nullptr);
    EXPECT_EQ(stranger->personality()->mMediator, nullptr) << kind;
  }
  EXPECT_TRUE(ui.log.empty());
}

}  // namespace
