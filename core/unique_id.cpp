#include "core/unique_id.h"

#include "core/host/host.h"
#include "core/stream.h"

namespace {
uint32_t gSerialCounter = 0;
}

void CUniqueId::generate() {
  uint32_t first = uint32_t(host::random());
  uint32_t second = uint32_t(host::random());
  mRandom = (first << 16) | second;
  mSerial = gSerialCounter++;
}

CUniqueId CUniqueId::makeNew() {
  CUniqueId id;
  id.generate();
  return id;
}

void CUniqueId::read(CInputStream& in) {
  mRandom = in.readU32();
  mSerial = in.readU32();
}

void CUniqueId::write(COutputStream& out) const {
  out.writeU32(mRandom);
  out.writeU32(mSerial);
}

void CUniqueId::resetSerialCounter() { gSerialCounter = 0; }
