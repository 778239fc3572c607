// The arithmetic every rule shares. Integer division truncates toward zero; random
// numbers come from host::random (0..32767) reduced by modulo. Where a product
// could pass 32 bits, a 64-bit intermediate carries it and the result saturates at
// the int32 limits; every result that fits is what 32-bit arithmetic gives.
#pragma once

#include <cstdint>

// The length of one round of game time in ms: affect durations count down by it.
constexpr int32_t kRoundLength = 8000;

// Raises v by p percent when p > 0, else divides it by (100 - p) percent (-100
// halves, +100 doubles). Above 1000 the division comes first, so the digits below
// the divisor are lost: (1001, 50) gives 1500.
int32_t percentModifier(int32_t value, int16_t percent);
double percentModifierReal(double value, double percent);

// True when host::random() % 100 is below the percentage, read as a signed byte:
// 0 or less never succeeds, 100 to 127 always, and 200 reads as -56. One random
// value is drawn in every case.
bool rollChance(int32_t percent);

// The per-tick amounts an effect takes off HP, MANA, STAMINA and TIME (positive
// lowers the vital): harmful when it takes HP, or, without HP, takes MANA or
// STAMINA or delays the character (a negative TIME amount).
bool isHarmfulVitalEffect(const int32_t amounts[4]);

// 0 (full) to 7 (empty) by tenths of the maximum.
int32_t vitalGrade(int32_t current, int32_t maximum);
// 0 (a far above b) to 4 (a at most half of b).
int32_t strengthRatioGrade(int32_t a, int32_t b);
// Bands of a quarter of the maximum weigh 16, 9, 4 and 1 per unit; each unit above
// the maximum takes off a quarter.
int32_t bandedVitalScore(int32_t value, int32_t maximum);
