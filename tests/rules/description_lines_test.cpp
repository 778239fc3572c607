/*
 * Compares the exact output of the description formatters with written-out texts, blanks included.
 * The format functions write into a caller's buffer and cut what does not fit, while the append
 * functions join such texts onto a CStringList, which linesOf turns into strings for comparison.
 * Affect names come from a string table and weapon types from a global registry, so the tests that
 * need them set them up first.
 */
#include "rules/description_lines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data_files.h"
#include "core/string_table.h"
#include "rules/affects.h"
#include "rules/weapon_types.h"
#include "support/description_text.h"

namespace {

std::vector<std::string> linesOf(const CStringList& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.count(); ++i) lines.push_back(list.line(i));
  return lines;
}

using Lines = std::vector<std::string>;

// A string table that knows two affect names, which the UI service looks texts up in.
class AffectTexts {
 public:
  AffectTexts() { table.addSection(text.root().findChild("AffectNames")); }

 private:
  // text is declared before table, so the parsed strings exist when the constructor adds their
  // section, and they outlive the table.
  DescriptionText text{"AffectNames:Strings { Poison(\"poisoned\"); Rain(\"rain\"); }"};
  CStringTable table;
};

// Equal ends are written once, and a signed zero gets a blank in place of its sign. The ends are
// cut to 16 bits: 70000 - 65536 = 4464.
TEST(DescriptionLines, Ranges) {
  struct Case {
    int32_t low, high;
    bool sign;
    const char* text;
  } cases[] = {
      {-3, 5, true, "-3-+5 "}, {0, 0, true, " 0 "}, {4, 4, false, "4 "},
      {2, 7, false, "2-7 "},   {-2, -2, true, "-2 "}, {70000, 70000, true, "+4464 "},
  };
  for (const Case& c : cases) {
    char buffer[32];
    formatRange(c.low, c.high, buffer, sizeof buffer, c.sign);
    EXPECT_STREQ(buffer, c.text);
  }
  char tiny[4];
  formatRange(-300, 400, tiny, sizeof tiny, true);
  EXPECT_STREQ(tiny, "-30");
}

// 61000 ms is 1m 1s and shows its seconds, but 301000 ms is 5m 1s and drops them. Seconds that are
// zero are left out, and so are zero minutes after an hour.
TEST(DescriptionLines, Times) {
  struct Case {
    int32_t ms;
    const char* text;
  } cases[] = {
      {61000, "Time: 1m 1s"},  {301000, "Time: 5m"},    {3600000, "Time: 1h"}, {5400000, "Time: 1h 30m"},
      {120000, "Time: 2m"},    {300999, "Time: 5m"},    {59000, "Time: 0m 59s"}, {999, "Time: 0m"},
      {3599000, "Time: 59m"},  {7260000, "Time: 2h 1m"},
  };
  for (const Case& c : cases) {
    char buffer[32];
    formatTime(c.ms, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, c.text) << c.ms;
  }
}

// The percentage is added to both amounts, so 5 and 2 at 100 become 10 and 4. The buffer starts
// with old text to show that the empty result overwrites it.
TEST(DescriptionLines, MoneyWritesTheEmptyTextWhenThereIsNone) {
  struct Case {
    int32_t gold, gems;
    int16_t percent;
    const char* text;
    bool any;
  } cases[] = {
      {10, 0, 0, "10 gold", true},  {0, 2, 0, "2 gems", true},  {5, 2, 0, "5 gold and 2 gems", true},
      {5, 2, 100, "10 gold and 4 gems", true},                  {10, -3, -50, "6 gold", true},
      {0, 0, 0, "", false},         {-4, 0, 0, "", false},      {1, 1, -100, "", false},
  };
  for (const Case& c : cases) {
    char buffer[64] = "previous line";
    EXPECT_EQ(formatMoney(c.gold, c.gems, c.percent, buffer, sizeof buffer), c.any);
    EXPECT_STREQ(buffer, c.text);
  }
}

TEST(DescriptionLines, ModifiersNameEveryValueThatIsNotZero) {
  const int8_t stats[8] = {2, 0, -1, 0, 0, 0, 0, 5};
  char buffer[128];
  EXPECT_TRUE(formatStatModifiers(stats, buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "Str: +2  Wis: -1  Lck: +5  ");
  const int8_t none[8] = {};
  EXPECT_FALSE(formatStatModifiers(none, buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "");
  // Eleven characters fit before the closing zero. The result is still true: it tells whether a
  // value was not zero, not whether the text fit.
  char small[12];
  EXPECT_TRUE(formatStatModifiers(stats, small, sizeof small));
  EXPECT_STREQ(small, "Str: +2  Wi");

  CStringList list;
  const int16_t combat[4] = {0, 3, 0, -300};
  const int16_t vitals[4] = {};
  appendCombatModifiers(combat, list, '\n');
  // These values are zero and add nothing, not even a separator, so a single newline stands
  // between the other two groups, inside one list line.
  appendVitalModifiers(vitals, list, '\n');
  appendStatModifiers(stats, list, '\n');
  EXPECT_EQ(linesOf(list), (Lines{"MDEF: +3  MATK: -300  \nStr: +2  Wis: -1  Lck: +5  "}));
}

TEST(DescriptionLines, ListsJoinLinesAndHeadings) {
  CStringList list;
  list.appendHeading("Effects");
  list.append("first", true, ' ');
  list.append("second", false, ' ');
  list.appendHeading("More");
  list.append(nullptr, true, ',');
  EXPECT_EQ(linesOf(list), (Lines{"\tEffects\t first", "second\tMore\t,"}));
  EXPECT_EQ(list.line(2), nullptr);
}

TEST(DescriptionLines, AffectNamesAreDisplayTextsJoinedWithCommas) {
  DataFiles files;
  AffectTexts texts;
  CStringList list;
  list.append("Cures:", false, ' ');
  // 42 and -1 are passed over silently, while Blind exists but has no text in this table and shows
  // as not found. Commas stand within one call, a blank between calls.
  const int16_t affects[] = {3, 42, -1, 0};  // Poison, no affect, no affect, Blind
  appendAffectNames(affects, 4, false, list);
  const int16_t area[] = {5};
  appendAffectNames(area, 1, true, list);
  appendAffectNames(affects, 256 + 1, false, list);  // a count of 257 reads as 1
  EXPECT_EQ(linesOf(list), (Lines{"Cures: poisoned, <<not found>> rain poisoned"}));
}

TEST(DescriptionLines, WithoutAStringTableEveryTextIsNotFound) {
  DataFiles files;
  CStringList list;
  const int16_t affects[] = {3};
  appendAffectNames(affects, 1, false, list);
  EXPECT_EQ(linesOf(list), (Lines{"<<not found>>"}));
}

TEST(DescriptionLines, WeaponTypesAndTimes) {
  gWeaponTypes.add(new CWeaponType("Hands"));
  gWeaponTypes.add(new CWeaponType("Sword"));
  CStringList list;
  list.append("Skill", false, ' ');
  const int16_t types[] = {1, 7, 0};
  appendWeaponTypes(types, 3, list);
  appendWeaponTypes(types, 0, list);
  appendTime(61000, list);
  EXPECT_EQ(linesOf(list), (Lines{"Skill\nWeapon types: Sword Hands\nTime: 1m 1s"}));
  // No fixture empties the global registry here, so types left behind would reach other tests.
  gWeaponTypes.clear();
}

}  // namespace
