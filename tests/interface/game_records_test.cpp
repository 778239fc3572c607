// The save slot and hall-of-fame rows over files written into a folder of their own.
#include "interface/game_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/native_file_system.h"
#include "slot_files.h"
#include "support/description_text.h"
#include "support/temp_folder.h"
#include "ui/label.h"
#include "ui/ui_manager.h"

using namespace slot_files;

namespace {

// The expected texts further down depend on these formats: the parentheses around a difficulty,
// for one, come from here. InfoLabel has no format, so a row must supply its whole text.
constexpr const char* kRows =
    "GameRecord:Frame(0, 28, alTop) { SlotLabel:Label(6, 2, 224, 12, \"Slot %s\"); "
    "InfoLabel:Label(6, 14, 224, 12, \"\"); }\n"
    "FameRecord:Frame(0, 28, alTop) { Name:Label(6, 2, 100, 12, \"%s\"); Score:Label(110, 2, 60, 12, \"%u\"); "
    "Difficulty:Label(6, 14, 100, 12, \"(%s)\"); Hours:Label(110, 14, 100, 12, \"%d d %d h\"); }\n";

std::string shown(const CFrame& row, const char* label) {
  auto* found = dynamic_cast<CLabel*>(row.findChild(label, nullptr));
  return found && found->getShownText() ? found->getShownText() : "<none>";
}

// GoogleTest builds a new fixture for each test, so no slot or row carries over from one to the
// next.
class GameRecordsTest : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse, so the manager is there before the
  // content frame and outlives it.
  CUIManager manager;
  TempFolder folder;
  DescriptionText rows{kRows};
  CFrame content{nullptr, 0, 0, 240, 300};
};

}  // namespace

TEST_F(GameRecordsTest, ASlotRowNamesItsSlotAndReadsWhatItsSaveInfoTells) {
  // 25 hours are one whole day and one hour; the row counts days from one, hence "Day: 2 Time:
  // 1:00".
  const std::string oneDay = saveInfo("Aldric", 25u * 3600000u);
  // 61 hours, 5 minutes and 59 seconds give day 3 at 13:05: the seconds are dropped, not rounded
  // up.
  const std::string later = saveInfo("Bryn", (2u * 24 + 13) * 3600000u + 5 * 60000u + 59000u);
  const std::string cut = text("Cara");
  ASSERT_TRUE(writeSlot(folder.path(), "Saved", &oneDay));
  ASSERT_TRUE(writeSlot(folder.path(), "Save1", &later));
  ASSERT_TRUE(writeSlot(folder.path(), "Save2", nullptr));
  ASSERT_TRUE(writeSlot(folder.path(), "Save3", &cut));
  ASSERT_TRUE(TempFolder::write(folder / "Save4.idx", "only the index"));
  // Not a block store at all: its index is refused and the slot stays as it is.
  ASSERT_TRUE(TempFolder::write(folder / "Save5.idx", "garbage index bytes"));
  ASSERT_TRUE(TempFolder::write(folder / "Save5.img", "garbage blocks"));
  CNativeFileSystem files(folder.path().c_str());

  // With the index or both files absent the row says the slot is empty; with both present but no
  // readable save info it says there is no information.
  struct Case {
    const char* slot;
    const char* info;
  } cases[] = {
      {"Saved", "Name: Aldric Day: 2 Time: 1:00"},  {"Save1", "Name: Bryn Day: 3 Time: 13:05"},
      {"Save2", "(no information)"},              {"Save3", "(no information)"},
      {"Save4", "(empty slot)"},                  {"Save5", "(no information)"},
      {"Save6", "(empty slot)"},
  };
  for (const Case& c : cases) {
    auto* row = new CGameRecord(&content, c.slot, files.root(), nullptr);
    row->load(rows.node("GameRecord"));
    EXPECT_EQ(shown(*row, "SlotLabel"), std::string("Slot ") + c.slot);
    EXPECT_EQ(shown(*row, "InfoLabel"), c.info) << c.slot;
  }
  // Loading a row must only read, so even a refused store keeps its bytes.
  EXPECT_EQ(TempFolder::read(folder / "Save5.idx"), "garbage index bytes");
  EXPECT_EQ(TempFolder::read(folder / "Save5.img"), "garbage blocks");
  // The index alone makes a slot exist here, although the row for Save4 reads "(empty slot)"; the
  // two answers are not interchangeable.
  EXPECT_TRUE(slotExists(files.root(), "Save4"));
  EXPECT_FALSE(slotExists(files.root(), "Save6"));
  // Index 0 is "Saved" and index n from 1 to 9 is "Save" followed by n.
  std::vector<std::string> names;
  for (int i = 0; i < kSlotCount; ++i) names.push_back(slotName(i).c_str());
  EXPECT_EQ(names, (std::vector<std::string>{"Saved", "Save1", "Save2", "Save3", "Save4", "Save5", "Save6", "Save7",
                                             "Save8", "Save9"}));
}

// A fuzzer's find: a whole name, then a second string longer than what is left.
TEST_F(GameRecordsTest, ASaveInfoCutShortKeepsNothingOfWhatItRead) {
  // The explicit length keeps the zero bytes, and the split literals stop a hex escape from
  // swallowing a following letter such as A or e.
  const std::string cut("\x07\x00" "A\x12r\xe6l\x00" "\x20\xc9" "e\x0b", 12);
  ASSERT_TRUE(writeSlot(folder.path(), "Saved", &cut));
  CNativeFileSystem files(folder.path().c_str());
  CSlotInfo info = readSlotInfo(files.root(), "Saved");
  EXPECT_EQ(info.state, CSlotInfo::kNoInformation);
  EXPECT_EQ(info.name.getLength(), 0);
  EXPECT_EQ(info.time, 0u);
}

TEST_F(GameRecordsTest, TheHallOfFameIsReadUpToTheFirstEntryThatIsNotWhole) {
  const std::vector<Fame> three = {{"Ann", "Normal", 50, 3}, {"Bob", "Hard", 700, 49}, {"Cy", "Easy", 20, 0}};
  // The count is given apart from the entries, so a case can claim nine and hold three. Cutting
  // four bytes off the end spoils just the third entry.
  const std::string whole = fameFile(3, three);
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> names;
  } cases[] = {
      {"whole", whole, {"Ann", "Bob", "Cy"}},
      {"a count past the entries", fameFile(9, three), {"Ann", "Bob", "Cy"}},
      {"the last entry cut in its score", whole.substr(0, whole.size() - 4), {"Ann", "Bob"}},
      {"a name longer than the file", u16(1) + u16(4000) + "Dan", {}},
      {"no count", "", {}},
  };
  for (const Case& c : cases) {
    CMemoryStream in(c.bytes.data(), uint32_t(c.bytes.size()));
    std::vector<std::string> names;
    // Entries come back in file order, not sorted by score: 50, 700, 20.
    for (const CFameEntry& entry : readFameEntries(in)) names.push_back(entry.name.c_str());
    EXPECT_EQ(names, c.names) << c.what;
  }
}

TEST_F(GameRecordsTest, AFameRowFillsItsLabelsWithDaysAndHours) {
  CFameEntry entry;
  entry.name.assignText("Bob");
  entry.difficulty.assignText("Hard");
  entry.score = 700;
  // 49 hours are two whole days and one hour; unlike the slot row's day, this count starts from
  // zero.
  entry.hours = 49;
  auto* row = new CFameRecord(&content, entry);
  row->load(rows.node("FameRecord"));
  EXPECT_EQ(shown(*row, "Name"), "Bob");
  EXPECT_EQ(shown(*row, "Difficulty"), "(Hard)");
  EXPECT_EQ(shown(*row, "Hours"), "2 d 1 h");
  EXPECT_EQ(shown(*row, "Score"), "700");
}
