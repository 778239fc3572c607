/*
 * Builds description texts in two layers: formatters write into a caller's buffer, and appenders
 * pass such text on to a CStringList, which keeps its own copies. Stat, combat and vital values
 * are widened to int32_t so that formatModifiers can serve all three. The appenders join to the
 * last line, so one entry of the list may hold several visible lines; on an empty list the first
 * text starts an entry and its separator is not used.
 */
#include "rules/description_lines.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rules/affects.h"
#include "rules/rule_formulas.h"
#include "rules/rule_names.h"
#include "rules/service_calls.h"
#include "rules/weapon_types.h"

namespace {

char signOf(int32_t value) { return value < 0 ? '-' : value > 0 ? '+' : ' '; }
// The callers pass values widened from 8 or 16 bits, so even -32768 can be negated without
// overflow.
int32_t magnitudeOf(int32_t value) { return value < 0 ? -value : value; }

// Appends "%s: %c%d  " for every value that is not 0; false when none is.
bool formatModifiers(const char* const* names, const int32_t* values, int n, char* buffer, size_t capacity) {
  if (capacity == 0) return false;
  // Terminates the buffer at once, so it holds the empty text when every value is 0.
  buffer[0] = 0;
  bool any = false;
  size_t used = 0;
  for (int i = 0; i < n; ++i) {
    if (values[i] == 0) continue;
    any = true;
    if (used + 1 >= capacity) continue;
    int written =
        std::snprintf(buffer + used, capacity - used, "%s: %c%d  ", names[i], signOf(values[i]), magnitudeOf(values[i]));
    // snprintf returns the length it wanted, not what fitted. After a cut, used becomes capacity -
    // 1 and the test above skips further writing: with capacity 8, "Str: +2  " wants 9 and used
    // becomes 7.
    if (written > 0) used += size_t(written) < capacity - used ? size_t(written) : capacity - used - 1;
  }
  return any;
}

void appendModifiers(const char* const* names, const int32_t* values, int n, CStringList& list, char separator) {
  char text[kGameLogBuffer];
  if (formatModifiers(names, values, n, text, sizeof text)) list.append(text, true, separator);
}

}  // namespace

// ---- CStringList ----

CStringList::~CStringList() {
  for (int i = 0; i < mCount; ++i) std::free(mLines[i]);
  std::free(mLines);
}

bool CStringList::append(const char* text, bool join, char separator) {
  if (!text) text = "";
  size_t length = std::strlen(text);
  if (join && mCount > 0) {
    char* last = mLines[mCount - 1];
    size_t lastLength = std::strlen(last);
    // The sizes are the old line, the separator, the new text and the terminator. The old line is
    // released only after the copy, so it survives a failed allocation, and text may even point
    // into it.
    auto* joined = static_cast<char*>(std::malloc(lastLength + 1 + length + 1));
    if (!joined) return false;
    std::memcpy(joined, last, lastLength);
    joined[lastLength] = separator;
    std::memcpy(joined + lastLength + 1, text, length + 1);
    std::free(last);
    mLines[mCount - 1] = joined;
    return true;
  }
  // The limit is that of the int16_t count. Joining adds no line and is therefore not subject to
  // it.
  if (mCount >= INT16_MAX) return false;
  auto* copy = static_cast<char*>(std::malloc(length + 1));
  if (!copy) return false;
  std::memcpy(copy, text, length + 1);
  // A failed realloc leaves the old array valid, so mLines is replaced only after the check and
  // just the new copy is freed.
  auto* grown = static_cast<char**>(std::realloc(mLines, sizeof(char*) * size_t(mCount + 1)));
  if (!grown) {
    std::free(copy);
    return false;
  }
  mLines = grown;
  mLines[mCount++] = copy;
  return true;
}

bool CStringList::appendHeading(const char* text) {
  if (!text) text = "";
  size_t length = std::strlen(text);
  // The 3 extra bytes are two TABs and the terminator. With a last line "A", the heading "B" is
  // passed on without its first TAB and the line becomes "A", TAB, "B", TAB.
  auto* heading = static_cast<char*>(std::malloc(length + 3));
  if (!heading) return false;
  heading[0] = '\t';
  std::memcpy(heading + 1, text, length);
  heading[length + 1] = '\t';
  heading[length + 2] = 0;
  // Joined, the separator is the first TAB.
  bool done = mCount > 0 ? append(heading + 1, true, '\t') : append(heading, false, 0);
  std::free(heading);
  return done;
}

// ---- formatters ----

void formatRange(int32_t low, int32_t high, char* buffer, size_t capacity, bool sign) {
  if (capacity == 0) return;
  // The narrowing comes before the comparison, so values that differ only above the low 16 bits
  // print as one. A signed range of -2 to 3 gives "-2-+3 ".
  int32_t a = int16_t(low);
  int32_t b = int16_t(high);
  if (a == b) {
    if (sign)
      std::snprintf(buffer, capacity, "%c%d ", signOf(a), magnitudeOf(a));
    else
      std::snprintf(buffer, capacity, "%d ", a);
  } else if (sign) {
    std::snprintf(buffer, capacity, "%c%d-%c%d ", signOf(a), magnitudeOf(a), signOf(b), magnitudeOf(b));
  } else {
    std::snprintf(buffer, capacity, "%d-%d ", a, b);
  }
}

bool formatStatModifiers(const int8_t values[8], char* buffer, size_t capacity) {
  int32_t wide[kStatCount];
  for (int i = 0; i < kStatCount; ++i) wide[i] = values[i];
  return formatModifiers(kStatNames, wide, kStatCount, buffer, capacity);
}

void formatTime(int32_t ms, char* buffer, size_t capacity) {
  if (capacity == 0) return;
  int32_t seconds = ms / 1000;
  int32_t minutes = seconds / 60;
  // Exactly 300 seconds still takes this branch and shows "Time: 5m"; 301 seconds takes the next
  // one and shows the same, its odd second dropped. Parts of a second are cut off by the division
  // above.
  if (seconds <= 300) {
    int32_t rest = seconds - minutes * 60;
    if (rest != 0)
      std::snprintf(buffer, capacity, "Time: %dm %ds", minutes, rest);
    else
      std::snprintf(buffer, capacity, "Time: %dm", minutes);
  } else if (minutes < 60) {
    std::snprintf(buffer, capacity, "Time: %dm", minutes);
  } else {
    int32_t hours = minutes / 60;
    int32_t rest = minutes - hours * 60;
    if (rest != 0)
      std::snprintf(buffer, capacity, "Time: %dh %dm", hours, rest);
    else
      std::snprintf(buffer, capacity, "Time: %dh", hours);
  }
}

bool formatMoney(int32_t gold, int32_t gems, int16_t percent, char* buffer, size_t capacity) {
  if (capacity == 0) return false;
  // Scaling comes first, so the tests below see the final amounts, and one that scales to 0
  // disappears from the text.
  gold = percentModifier(gold, percent);
  gems = percentModifier(gems, percent);
  if (gold > 0 && gems > 0)
    std::snprintf(buffer, capacity, "%d gold and %d gems", gold, gems);
  else if (gold > 0)
    std::snprintf(buffer, capacity, "%d gold", gold);
  else if (gems > 0)
    std::snprintf(buffer, capacity, "%d gems", gems);
  else
    buffer[0] = 0;
  return gold > 0 || gems > 0;
}

// ---- appenders ----

void appendStatModifiers(const int8_t values[8], CStringList& list, char separator) {
  int32_t wide[kStatCount];
  for (int i = 0; i < kStatCount; ++i) wide[i] = values[i];
  appendModifiers(kStatNames, wide, kStatCount, list, separator);
}

void appendCombatModifiers(const int16_t values[4], CStringList& list, char separator) {
  int32_t wide[kCombatValueCount];
  for (int i = 0; i < kCombatValueCount; ++i) wide[i] = values[i];
  appendModifiers(kCombatValueNames, wide, kCombatValueCount, list, separator);
}

void appendVitalModifiers(const int16_t values[4], CStringList& list, char separator) {
  int32_t wide[kVitalCount];
  for (int i = 0; i < kVitalCount; ++i) wide[i] = values[i];
  appendModifiers(kVitalNames, wide, kVitalCount, list, separator);
}

void appendAffectNames(const int16_t* affects, int32_t count, bool area, CStringList& list) {
  const char* const* names = area ? kAreaAffectNames : kCharacterAffectNames;
  int32_t size = area ? kAreaAffectCount : kCharacterAffectCount;
  // A count of 130 becomes -126 here, and then neither loop runs.
  int n = int8_t(count);
  // The last valid position is found beforehand, so that invalid entries at the end leave no
  // trailing comma. If 2 and 5 name affects, {2, -1, 5, -1} gives last = 2: a comma follows the
  // first text and none the second.
  int last = -1;
  for (int i = 0; i < n; ++i)
    if (affects[i] >= 0 && affects[i] < size) last = i;
  for (int i = 0; i <= last; ++i) {
    if (affects[i] < 0 || affects[i] >= size) continue;
    char key[kGameLogBuffer];
    std::snprintf(key, sizeof key, "AffectNames.%s", names[affects[i]]);
    const char* text = lookupText(key);
    char shown[kGameLogBuffer];
    std::snprintf(shown, sizeof shown, i < last ? "%s," : "%s", text);
    list.append(shown, true, ' ');
  }
}

void appendWeaponTypes(const int16_t* weaponTypes, int32_t count, CStringList& list) {
  int n = int8_t(count);
  // Leaves before the label, so that an empty list adds nothing.
  if (n <= 0) return;
  list.append("Weapon types:", true, '\n');
  for (int i = 0; i < n; ++i)
    if (const char* name = weaponTypeName(weaponTypes[i])) list.append(name, true, ' ');
}

void appendTime(int32_t ms, CStringList& list) {
  // The greatest int32_t gives "Time: 596h 31m", which fits easily.
  char text[64];
  formatTime(ms, text, sizeof text);
  list.append(text, true, '\n');
}
