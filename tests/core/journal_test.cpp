/*
 * Pins down the journal's saved bytes, its handling of repeated entries, and that a refused load
 * leaves the journal as it was. The fixture turns sections into byte vectors and back through
 * memory streams, so a test can compare whole journals by comparing bytes. Entries take their time
 * from the fixture's clock, which moves only when a test advances it.
 */
#include "core/journal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_clock.h"
#include "support/log_capture.h"

namespace {

class JournalTest : public ::testing::Test {
 protected:

  std::vector<uint8_t> saved() const {
    CMemoryStream out;
    journal.save(out);
    return std::vector<uint8_t>(out.data(), out.data() + out.getSize());
  }
  bool load(const std::vector<uint8_t>& bytes) {
    CMemoryStream in(bytes.data(), uint32_t(bytes.size()));
    return journal.load(in);
  }

  // Members are built in this order and destroyed in reverse, so the capture is there for the
  // whole life of the clock and the journal.
  LogCapture log;
  CGameClock clock;
  CJournal journal;
};

}  // namespace

TEST_F(JournalTest, SectionBytes) {
  // Four different bytes make the byte order visible: the time is saved lowest byte first, as 4,
  // 3, 2, 1.
  clock.advance(0x01020304);
  ASSERT_TRUE(journal.addEntry("Quests", "Ring", nullptr, 7));
  const std::vector<uint8_t> expected = {
      1, 0,                                       // count
      7, 0, 'Q', 'u', 'e', 's', 't', 's', 0,      // topic, with its terminator
      5, 0, 'R', 'i', 'n', 'g', 0,                // title
      0, 0,                                       // null text
      7,                                          // kind
      4, 3, 2, 1,                                 // game time when written
  };
  EXPECT_EQ(saved(), expected);
}

TEST_F(JournalTest, RepeatedTopicAndTitleKeepTheFirstEntry) {
  EXPECT_TRUE(journal.addEntry("Quests", "The Lost Ring", "Find it.", 1));
  // Moving the clock would expose an overwrite: the entry found below must still have time 0, not
  // 60000.
  clock.advance(60000);
  EXPECT_FALSE(journal.addEntry("Quests", "The Lost Ring", "Found it.", 2));
  EXPECT_TRUE(journal.addEntry("Rumours", "The Lost Ring", "Someone lost it.", 1));
  EXPECT_TRUE(journal.addEntry(nullptr, "The Lost Ring", "No topic.", 1));
  EXPECT_TRUE(journal.addEntry("", "The Lost Ring", "Empty topic.", 1));  // empty is not null

  ASSERT_EQ(journal.entries().getCount(), 4);
  CJournalEntry* first = journal.findEntry("Quests", "The Lost Ring");
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->text().c_str(), "Find it.");
  EXPECT_EQ(first->kind(), 1);
  EXPECT_EQ(first->time(), 0u);
  // The null topic was added third, at index 2. The entry with the empty topic at index 3 must not
  // be found in its place.
  EXPECT_EQ(journal.findEntry(nullptr, "The Lost Ring"), journal.entries().at(2));
  EXPECT_EQ(journal.findEntry("Quests", "the lost ring"), nullptr);
}

TEST_F(JournalTest, SavedJournalReadsBackInOrder) {
  journal.addEntry("Quests", "Ring", "Find the ring.", 1);
  clock.advance(1000);
  journal.addEntry("Quests", "Sword", "Forge a sword.", 2);
  clock.advance(86400000);
  journal.addEntry("People", "Alda", "", 3);
  const std::vector<uint8_t> bytes = saved();

  CJournal other;  // the most recent journal is the global one
  CMemoryStream in(bytes.data(), uint32_t(bytes.size()));
  ASSERT_TRUE(other.load(in));
  ASSERT_EQ(other.entries().getCount(), 3);
  const char* titles[] = {"Ring", "Sword", "Alda"};
  // The times add up along the clock: 1000 + 86400000 = 86401000.
  const uint32_t times[] = {0, 1000, 86401000};
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(other.entries().at(i)->title().c_str(), titles[i]);
    EXPECT_EQ(other.entries().at(i)->time(), times[i]);
  }
  CMemoryStream out;
  other.save(out);
  EXPECT_EQ(std::vector<uint8_t>(out.data(), out.data() + out.getSize()), bytes);

  // A count of zero is a valid section. Loading replaces the three entries the journal held
  // instead of adding to them.
  EXPECT_TRUE(load({0, 0}));
  EXPECT_EQ(journal.entries().getCount(), 0);
}

TEST_F(JournalTest, BadSectionsAreRefusedAndLoseNothing) {
  journal.addEntry("Quests", "Ring", "Find the ring.", 1);
  const std::vector<uint8_t> kept = saved();
  // The third case claims 65535 entries but has bytes for just one empty entry: three lengths of
  // 2, a kind of 1 and a time of 4 make 11. In the last case the first entry is complete and the
  // second title claims 20 bytes with 2 left, so entries already read must not reach the journal.
  const std::vector<std::vector<uint8_t>> bad = {
      {},                                               // no count
      {1},                                              // half a count
      {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},     // more entries than bytes
      {1, 0, 0xFF, 0x7F, 'a', 0, 0, 0, 0, 0, 0, 0, 0},  // topic longer than the section
      {1, 0, 3, 0, 'a', 'b', 0, 0, 0, 0, 0, 1, 2, 3},   // time cut short
      {2, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 3, 4,           // a whole first entry,
       5, 0, 'a', 'b', 'c', 'd', 0, 20, 0, 'x', 'y'},   // a second whose title runs out
  };
  for (const auto& bytes : bad) {
    // Clearing the capture lets each bad section be checked for exactly one log line of its own.
    log.reset();
    EXPECT_FALSE(load(bytes));
    EXPECT_EQ(saved(), kept);
    ASSERT_EQ(log.lines(), 1);
    EXPECT_NE(log.text()[0].find("Journal section refused"), std::string::npos);
  }
}
