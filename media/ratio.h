// A scale ratio numerator/denominator (u16 each); 100/100 is the identity and
// changes nothing. A numerator or denominator of 0 counts as 100, so scaling never
// divides by zero.
#pragma once

#include <cstdint>

#include "core/description.h"

class CRatio {
 public:
  constexpr CRatio() = default;
  constexpr CRatio(uint16_t numerator, uint16_t denominator) : mNumerator(numerator), mDenominator(denominator) {}

  void set(uint16_t numerator, uint16_t denominator) { mNumerator = numerator, mDenominator = denominator; }
  void assign(const CRatio& other) { *this = other; }
  // Values 0 and 1 of the node, each 100 when missing, cut to 16 bits.
  void load(const CDescriptionNode& node) {
    mNumerator = uint16_t(node.intValue(0, 100));
    mDenominator = uint16_t(node.intValue(1, 100));
  }
  uint16_t numerator() const { return mNumerator; }
  uint16_t denominator() const { return mDenominator; }

  // (numerator * v + denominator / 2) / denominator, truncated toward zero, cut to int16.
  int16_t scale(int16_t v) const {
    int n = effective(mNumerator), d = effective(mDenominator);
    if (n == d) return int16_t(v);
    return int16_t((n * v + d / 2) / d);
  }
  // denominator * v / numerator, the same way.
  int16_t unscale(int16_t v) const {
    int n = effective(mNumerator), d = effective(mDenominator);
    if (n == d) return int16_t(v);
    return int16_t(d * v / n);
  }
  // Each product cut to 16 bits.
  void multiply(const CRatio& other) {
    mNumerator = uint16_t(uint32_t(effective(mNumerator)) * uint32_t(effective(other.mNumerator)));
    mDenominator = uint16_t(uint32_t(effective(mDenominator)) * uint32_t(effective(other.mDenominator)));
  }
  bool isScaling() const { return effective(mNumerator) != effective(mDenominator); }
  bool operator==(const CRatio& other) const {
    return mNumerator == other.mNumerator && mDenominator == other.mDenominator;
  }

 private:
  static int effective(uint16_t part) { return part ? part : 100; }

  uint16_t mNumerator = 100;
  uint16_t mDenominator = 100;
};
