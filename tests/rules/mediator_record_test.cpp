/*
 * Tests the mediator record, which keeps accumulated and recent values for each emotion together
 * with a character template and a control flag. Values gather in the recent set, fold moves them
 * into the accumulated one, and calmDown draws the accumulated ones towards zero. The rest checks
 * that records survive saving, that older chunks still load and that bad ones leave the target
 * alone. A last test counts usable candidate actions.
 */
#include "rules/mediator_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/stream.h"
#include "data_files.h"
#include "rules/candidate_actions.h"
#include "rules/character_templates.h"
#include "rules/save_data.h"

namespace {

std::string bytesOf(CMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.data()), stream.getSize());
}

class MediatorRecordTest : public ::testing::Test {
 protected:
  MediatorRecordTest() {
    // The only template, at position 0; records save its alias rather than the position.
    auto* ghost = new CCharacterTemplate;
    std::strcpy(ghost->mAlias, "ghost");
    gCharacterTemplates.add(ghost);
  }
  ~MediatorRecordTest() override { gCharacterTemplates.clear(); }
  DataFiles files;
};

TEST_F(MediatorRecordTest, CalmDownAndFold) {
  CMediatorRecord record;
  EXPECT_EQ(record.mTemplate, -1);
  EXPECT_EQ(record.mAutomaticControl, 0);
  // Values beyond 5 on either side move 5 towards zero, so -7 becomes -2 and 6 becomes 1. Values
  // from -5 to 5 stay, so 5 is not reduced to 0.
  int32_t before[] = {-7, 12, 5, -5, 0, 6, -6, 100, 0, 0, 0};
  int32_t after[] = {-2, 7, 5, -5, 0, 1, -1, 95, 0, 0, 0};
  std::memcpy(record.mAccumulated, before, sizeof before);
  record.calmDown();
  for (int i = 0; i < kEmotionCount; ++i) EXPECT_EQ(record.mAccumulated[i], after[i]) << i;
  record.mRecent[0] = 3;
  // 7 is already accumulated here, so a plain sum would overflow; fold has to stop at INT32_MAX.
  // The first entry is ordinary: -2 + 3 = 1.
  record.mRecent[1] = INT32_MAX;
  record.fold();
  EXPECT_EQ(record.mAccumulated[0], 1);
  EXPECT_EQ(record.mAccumulated[1], INT32_MAX);
  EXPECT_EQ(record.mRecent[0], 0);
  record.clear();
  EXPECT_EQ(record.mAccumulated[0], 0);
}

TEST_F(MediatorRecordTest, TheChunkRoundTripsAndOldChunksTakeControl) {
  CMediatorRecord record;
  record.mAccumulated[3] = -9;
  record.mRecent[10] = 44;
  record.mTemplate = 0;
  record.mAutomaticControl = 0;
  CMemoryStream out;
  ASSERT_TRUE(record.write(out));
  // Eight bytes of header, two sets of 11 int32 values (88), the counted alias "ghost" (2 + 5) and
  // the control byte.
  EXPECT_EQ(out.getSize(), 4u + 4 + 88 + 2 + 5 + 1);
  out.rewind();
  CMediatorRecord back;
  ASSERT_TRUE(back.read(out));
  EXPECT_EQ(back.mAccumulated[3], -9);
  EXPECT_EQ(back.mRecent[10], 44);
  EXPECT_EQ(back.mTemplate, 0);
  EXPECT_EQ(back.mAutomaticControl, 0);
  CMemoryStream again;
  back.write(again);
  EXPECT_EQ(bytesOf(again), bytesOf(out));

  for (const char* alias : {"ghost", "nobody"}) {
    CMemoryStream old;
    writeSaveData("NMED", 1, 4, old);
    // The first 11 numbers are the accumulated values and the next 11 the recent ones, so the last
    // recent value is 21.
    for (int i = 0; i < 22; ++i) writeSaveInt32(i, old);
    writeCountedString(alias, old);
    old.rewind();
    CMediatorRecord read;
    ASSERT_TRUE(read.read(old));
    EXPECT_EQ(read.mRecent[10], 21);
    // This older layout has no control byte. A known alias turns control on; an unknown one leaves
    // it off with template -1, yet the read succeeds.
    EXPECT_EQ(read.mAutomaticControl, std::string(alias) == "ghost" ? 1 : 0);
    EXPECT_EQ(read.mTemplate, std::string(alias) == "ghost" ? 0 : -1);
  }
}

TEST_F(MediatorRecordTest, BadChunksChangeNothing) {
  CMediatorRecord record;
  record.mRecent[0] = 7;
  CMemoryStream out;
  record.write(out);
  std::string whole = bytesOf(out);
  // A wrong tag, a cut inside the accumulated values and a chunk without its final control byte.
  // The last one fails only at the very end, so nothing may be stored in the target before
  // everything has been read.
  for (std::string bytes : {std::string("NMDX"), whole.substr(0, 50), whole.substr(0, whole.size() - 1)}) {
    CMemoryStream in(bytes.data(), uint32_t(bytes.size()));
    CMediatorRecord target;
    target.mAccumulated[2] = 3;
    EXPECT_FALSE(target.read(in));
    EXPECT_EQ(target.mAccumulated[2], 3);
    EXPECT_EQ(target.mRecent[0], 0);
  }
}

TEST(CandidateActions, CountUsableActionsCountsTheSetFlags) {
  CCandidateList list;
  EXPECT_EQ(countUsableActions(list), 0);
  for (uint8_t usable : {1, 0, 1, 1}) {
    auto* action = new CCandidateAction;
    // Three of the four flags are set; the empty list above must give 0.
    action->usable = usable;
    list.add(action);
  }
  EXPECT_EQ(countUsableActions(list), 3);
}

}  // namespace
