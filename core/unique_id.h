// Identity of world and game objects across services and in saved data: a random
// word and a serial word. Both zero is null. On a stream it is its 8 bytes: the
// random word, then the serial word, each a little-endian u32.
#pragma once

#include <cstdint>

class CInputStream;
class COutputStream;

class CUniqueId {
 public:
  CUniqueId() = default;
  CUniqueId(uint32_t random, uint32_t serial) : mRandom(random), mSerial(serial) {}

  void initNull() { mRandom = mSerial = 0; }
  void assign(const CUniqueId& other) { *this = other; }
  // A fresh value: two draws of the program's generator make the random word, the
  // program-wide serial counter (0 at every start, not saved) the serial word.
  void generate();
  static CUniqueId makeNew();
  void assignInt(uint32_t n) { mRandom = n; mSerial = 0; }

  bool equals(const CUniqueId& other) const { return mRandom == other.mRandom && mSerial == other.mSerial; }
  bool differs(const CUniqueId& other) const { return !equals(other); }
  bool equalsInt(uint32_t n) const { return mRandom == n && mSerial == 0; }
  bool differsFromInt(uint32_t n) const { return !equalsInt(n); }
  bool operator==(const CUniqueId& other) const { return equals(other); }

  uint32_t& randomPart() { return mRandom; }
  uint32_t getRandom() const { return mRandom; }
  uint32_t getSerial() const { return mSerial; }
  CUniqueId& ref() { return *this; }
  const CUniqueId& constRef() const { return *this; }

  void read(CInputStream& in);
  void write(COutputStream& out) const;

  // Tests restart the serial counter as a new program start does.
  static void resetSerialCounter();

 private:
  uint32_t mRandom = 0;
  uint32_t mSerial = 0;
};
