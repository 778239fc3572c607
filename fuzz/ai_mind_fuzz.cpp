// Reads a mind record (AICD, for kinds 3 and 4 the personality, AIPI or AIPD, and
// for kind 4 what it learned, AILD) from arbitrary bytes through
// CAICharacter::readFromSave. A refused record gives no mind. An accepted mind
// writes a record that reads back and writes the same bytes again; one whose record
// is already in the written form (kinds 0 to 2, or kind 3 with AIPI version 2 with
// as many states as the catalogue, which is empty here) writes exactly the bytes it
// took, and kind 4 in that form with AILD as many bytes as it took (a negative
// count is written as 0).
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "ai/ai_character.h"
#include "core/stream.h"

namespace {

std::string bytesOf(CMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.data()), stream.getSize());
}

constexpr size_t kRecordSize = 37;
// The AIPI tag, version, 11 traits, threshold, last value, current emotion.
constexpr size_t kCountAt = kRecordSize + 4 + 2 + 88 + 2 + 4 + 4;

bool hasLearning(const uint8_t* data, size_t size) {
  if (size < kCountAt + 6) return false;
  int32_t kind = int32_t(data[4] | data[5] << 8 | data[6] << 16 | uint32_t(data[7]) << 24);
  return kind == 4 && std::memcmp(data + kRecordSize, "AIPI\2\0", 6) == 0 && data[kCountAt] == 0 &&
         data[kCountAt + 1] == 0 && std::memcmp(data + kCountAt + 2, "AILD", 4) == 0;
}

bool inWrittenForm(const uint8_t* data, size_t size) {
  if (size < kRecordSize) return false;
  int32_t kind = int32_t(data[4] | data[5] << 8 | data[6] << 16 | uint32_t(data[7]) << 24);
  if (kind < 3) return true;
  return kind == 3 && size >= kCountAt + 2 && std::memcmp(data + kRecordSize, "AIPI\2\0", 6) == 0 && data[kCountAt] == 0 &&
         data[kCountAt + 1] == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CMemoryStream in(data, uint32_t(size));
  std::unique_ptr<CAICharacter> mind(CAICharacter::readFromSave(in));
  if (!mind) return 0;
  CMemoryStream first;
  if (!mind->save(first)) std::abort();
  if (inWrittenForm(data, size) &&
      bytesOf(first) != std::string(reinterpret_cast<const char*>(data), in.getPosition()))
    std::abort();
  if (hasLearning(data, size) && first.getSize() != in.getPosition()) std::abort();
  first.rewind();
  std::unique_ptr<CAICharacter> again(CAICharacter::readFromSave(first));
  if (!again || again->mKind != mind->mKind) std::abort();
  CMemoryStream second;
  if (!again->save(second) || bytesOf(first) != bytesOf(second)) std::abort();
  return 0;
}
