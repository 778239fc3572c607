// Description lines: the texts that items, skills and affects build for the
// interface, and the small formatters they are built with. Every text built into a
// caller's buffer is cut to the buffer's capacity.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- CStringList ----

class CStringList {
 public:
  CStringList() = default;
  ~CStringList();
  CStringList(const CStringList&) = delete;
  CStringList& operator=(const CStringList&) = delete;

  // With join and a last line: that line becomes line + separator + text. Otherwise
  // a copy of the text becomes a new line. False when memory runs out or the list
  // already holds 32767 lines.
  bool append(const char* text, bool join, char separator);
  // TAB + text + TAB, joined to the last line when there is one.
  bool appendHeading(const char* text);

  int16_t count() const { return mCount; }
  // A line may itself hold line breaks; null past the end.
  const char* line(int32_t index) const { return index >= 0 && index < mCount ? mLines[index] : nullptr; }

 private:
  char** mLines = nullptr;
  int16_t mCount = 0;
};

// ---- formatters ----

// "%d " for one value, "%d-%d " for a range; signed, each with its sign character
// ("-", "+", or a blank for 0) and magnitude. The values are taken as int16.
void formatRange(int32_t low, int32_t high, char* buffer, size_t capacity, bool sign);
// "Str: +2  " and so on for every stat that is not 0; false when none is.
bool formatStatModifiers(const int8_t values[8], char* buffer, size_t capacity);
// "Time: 1m 1s", "Time: 5m", "Time: 1h 30m": minutes and seconds up to 300 seconds,
// above that minutes, or hours and minutes from an hour on.
void formatTime(int32_t ms, char* buffer, size_t capacity);
// "5 gold and 2 gems", "10 gold", "2 gems", both amounts first scaled by the percent.
// With neither above 0 the buffer holds the empty text and the result is false: the
// caller leaves the line out.
bool formatMoney(int32_t gold, int32_t gems, int16_t percent, char* buffer, size_t capacity);

// ---- appenders ----

// The modifiers that are not 0, joined to the last line with the separator.
void appendStatModifiers(const int8_t values[8], CStringList& list, char separator);
// "DEF" "MDEF" "ATK" "MATK".
void appendCombatModifiers(const int16_t values[4], CStringList& list, char separator);
// "HP" "MANA" "STAMINA" "TIME".
void appendVitalModifiers(const int16_t values[4], CStringList& list, char separator);
// The display texts "AffectNames." + name of the affects (area or character ones),
// "," after each but the last, joined with blanks. Positions that name no affect
// are left out. The count is taken as a signed byte.
void appendAffectNames(const int16_t* affects, int32_t count, bool area, CStringList& list);
// "Weapon types:" after a line break, then each weapon type's name after a blank.
void appendWeaponTypes(const int16_t* weaponTypes, int32_t count, CStringList& list);
void appendTime(int32_t ms, CStringList& list);
