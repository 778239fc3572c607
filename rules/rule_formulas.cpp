/*
 * Pure functions over their arguments; rollChance alone reaches outside, drawing from
 * host::random. The integer ones widen to 64 bits first and narrow through saturate where the
 * result could overflow.
 */
#include "rules/rule_formulas.h"

#include <cstdint>

#include "core/host/host.h"
#include "rules/rule_names.h"

namespace {

int32_t saturate(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return int32_t(value);
}

}  // namespace

// With p at 0 or below the divisor is at least 100, so it cannot be zero: (300, -50) gives 300 *
// 100 / 150 = 200.
int32_t percentModifier(int32_t value, int16_t percent) {
  int64_t v = value;
  int64_t p = percent;
  if (v <= 1000) return saturate(p > 0 ? v * (100 + p) / 100 : v * 100 / (100 - p));
  return saturate(p > 0 ? (v / 100) * (100 + p) : (v / (100 - p)) * 100);
}

double percentModifierReal(double value, double percent) {
  if (percent > 0) return value * (100 + percent) * 0.01;
  return value * 100 / (100 - percent);
}

bool rollChance(int32_t percent) {
  int chance = int8_t(uint8_t(uint32_t(percent) & 0xFF));
  return host::random() % 100 < chance;
}

bool isHarmfulVitalEffect(const int32_t amounts[4]) {
  if (amounts[vtHP] < 0) return false;
  if (amounts[vtHP] > 0) return true;
  return amounts[vtStamina] > 0 || amounts[vtMana] > 0 || amounts[vtTime] < 0;
}

// A current value at or above the maximum returns first, so 0 of 0 counts as full.
int32_t vitalGrade(int32_t current, int32_t maximum) {
  int64_t c = current;
  int64_t m = maximum;
  if (c >= m) return 0;
  if (c > m - m / 10) return 1;
  if (c > 7 * m / 10) return 2;
  if (c > 5 * m / 10) return 3;
  if (c > 3 * m / 10) return 4;
  if (c > m / 10) return 5;
  if (c > 0) return 6;
  return 7;
}

int32_t strengthRatioGrade(int32_t a, int32_t b) {
  int64_t x = a;
  int64_t y = b;
  if (x > 2 * y) return 0;
  if (x > 5 * y / 4) return 1;
  if (x > y) return 2;
  if (2 * x > y) return 3;
  return 4;
}

// For (60, 100) the quarter is 25: 16 * 25 + 9 * 25 + 4 * 10 = 665. For (120, 100) the full 750
// loses 20 / 4, giving 745.
int32_t bandedVitalScore(int32_t value, int32_t maximum) {
  static const int64_t kWeights[4] = {16, 9, 4, 1};
  int64_t v = value;
  int64_t q = maximum / 4;
  int64_t sum = 0;
  for (int64_t w : kWeights) {
    if (v < q) return saturate(sum + w * v);
    v -= q;
    sum += w * q;
  }
  return saturate(sum - v / 4);
}
