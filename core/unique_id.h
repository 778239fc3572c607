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
  // program-wide serial counter the serial word. The counter starts at 0 and is not
  // saved, and the generator is never seeded, so two runs draw the same words in the
  // same order: the counter is therefore kept past every stored id the program reads
  // (followStored), and no id made afterwards equals one that exists.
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

  // Serials from here up are never handed out and never followed: a stored serial
  // near 2^32 cannot carry the counter round onto the small serials in use. Should
  // the counter itself reach it, it stays on the last serial below, with one log line.
  static constexpr uint32_t kSerialCeiling = 0xF0000000u;
  // Moves the counter past the id's serial; a serial at or above the ceiling is not
  // followed and is said in one log line per program run.
  static void followStored(const CUniqueId& id);
  // Reads the two words; the id read is followed (followStored).
  void read(CInputStream& in);
  void write(COutputStream& out) const;

  // Tests restart the serial counter as a new program start does.
  static void resetSerialCounter();
  static uint32_t serialCounter();

 private:
  uint32_t mRandom = 0;
  uint32_t mSerial = 0;
};
