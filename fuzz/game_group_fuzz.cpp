// Reads "GGRD" group chunks from arbitrary bytes, with no game behind the rules, so
// every saved member is unknown. A chunk that loads must save to one that loads
// again to the same bytes; one that is refused must leave the group as it was.
#include <cstdlib>
#include <string>

#include "core/stream.h"
#include "rules/game_group.h"

namespace {

std::string bytesOf(CMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.data()), stream.getSize());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CMemoryStream in(data, uint32_t(size));
  // Chunks follow each other as in a save file, until one is refused.
  while (bytesLeft(in) > 0) {
    CGameGroup group(CUniqueId(1, 1));
    if (!group.load(in)) {
      if (!group.mId.equals(CUniqueId(1, 1)) || group.count() != 0) std::abort();
      return 0;
    }
    if (group.count() != 0 || group.isCopy()) std::abort();
    CMemoryStream first;
    if (!group.save(first)) std::abort();
    first.rewind();
    CGameGroup again(CUniqueId(1, 1));
    if (!again.load(first)) std::abort();
    CMemoryStream second;
    again.save(second);
    if (bytesOf(first) != bytesOf(second)) std::abort();
  }
  return 0;
}
