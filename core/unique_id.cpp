/*
 * Makes ids and keeps one program-wide serial counter ahead of every followable serial read from a
 * stream. Both generate() and read() work on that counter, so stored ids must be read before new
 * ones are made for the new serials to lie above them.
 */
#include "core/unique_id.h"

#include "core/host/host.h"
#include "core/log.h"
#include "core/stream.h"

namespace {
uint32_t gSerialCounter = 0;
// Shared by both ceiling cases: whichever comes first is logged, the other then stays silent.
bool gCeilingSaid = false;

void sayCeiling(const char* why, uint32_t serial) {
  if (gCeilingSaid) return;
  gCeilingSaid = true;
  logLine("Id serial %u %s: new ids keep below %u", unsigned(serial), why, unsigned(CUniqueId::kSerialCeiling));
}
}  // namespace

void CUniqueId::generate() {
  uint32_t first = uint32_t(host::random());
  uint32_t second = uint32_t(host::random());
  // Draws of 0x1234 and 0x5678 give 0x12345678.
  mRandom = (first << 16) | second;
  if (gSerialCounter < kSerialCeiling) {
    mSerial = gSerialCounter++;
  } else {
    sayCeiling("reached by the counter", gSerialCounter);
    // From here on ids share this serial and differ only in their random word.
    mSerial = kSerialCeiling - 1;
  }
}

// With the counter at 5, a stored serial 9 moves it to 10 and a stored 3 leaves it. The ceiling
// test comes first, so the + 1 cannot wrap.
void CUniqueId::followStored(const CUniqueId& id) {
  if (id.mSerial >= kSerialCeiling)
    sayCeiling("of a stored id lies above the serials this program makes", id.mSerial);
  else if (id.mSerial >= gSerialCounter)
    gSerialCounter = id.mSerial + 1;
}

CUniqueId CUniqueId::makeNew() {
  CUniqueId id;
  id.generate();
  return id;
}

void CUniqueId::read(CInputStream& in) {
  mRandom = in.readU32();
  mSerial = in.readU32();
  followStored(*this);
}

void CUniqueId::write(COutputStream& out) const {
  out.writeU32(mRandom);
  out.writeU32(mSerial);
}

void CUniqueId::resetSerialCounter() {
  gSerialCounter = 0;
  gCeilingSaid = false;
}

uint32_t CUniqueId::serialCounter() { return gSerialCounter; }
