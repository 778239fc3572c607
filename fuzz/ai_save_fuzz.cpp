// Reads aiinfo.sav from arbitrary bytes into an empty AI manager, as the AI's load
// request does. The first byte chooses the file: odd for the world level (with the
// tail), even for an area's; the rest is the file. A refused file leaves the manager
// empty. An accepted one is saved; those bytes read back into an empty manager are
// accepted too and save to the same bytes again. (A file is not always saved as it
// came: a negative count reads as none, and an id that names nothing is left out.)
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ai/ai_manager.h"
#include "ai/ai_service.h"
#include "core/service_bus.h"
#include "core/stream.h"

namespace {

std::string bytesOf(CMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.data()), stream.getSize());
}

bool isEmpty() {
  return gAIManager->mCharacters.getCount() == 0 && gAIManager->mGroups.getCount() == 0 &&
         gAIManager->mBattles.getCount() == 0;
}

// Reads the file into the emptied manager; false when it was refused.
bool readInto(CMemoryStream& file, bool world) {
  gAIManager->reset();
  CAISaveSet set;
  if (world)
    gAIManager->collectForArea(CUniqueId(), &set);
  else
    gAIManager->collectAll(&set);
  return gAIManager->readSaveSet(file, set);
}

std::string saved(bool world) {
  CAISaveSet all;
  gAIManager->collectAll(&all);
  all.mWorldLevel = world ? 1 : 0;
  CMemoryStream out;
  if (!gAIManager->writeSaveSet(out, all)) std::abort();
  return bytesOf(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CServiceBus bus;
  static CAIService ai;
  if (size == 0) return 0;
  const bool world = (data[0] & 1) != 0;
  CMemoryStream file(data + 1, uint32_t(size - 1));
  if (!readInto(file, world)) {
    if (!isEmpty()) std::abort();
    return 0;
  }
  const std::string first = saved(world);
  CMemoryStream again(first.data(), uint32_t(first.size()));
  if (!readInto(again, world)) std::abort();
  if (saved(world) != first) std::abort();
  gAIManager->reset();
  return 0;
}
