// Reads arbitrary bytes as a slot's "/Void/SaveInfo": the bytes go into the running
// game's cache store, the cache is copied to the slot "Saved" as saving a slot does,
// and the title form's Load menu lists the slots, each row reading its slot's
// information from a copy of the slot's store.
#include <cstdlib>

#include "interface/game_records.h"
#include "program_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  program_fuzz::start();
  program_fuzz::writeCacheFile("Void", "SaveInfo", data, size);
  gUIService->copyCacheToSlot("Saved");
  program_fuzz::invoke(gMainForm, "ShowLoadMenu");
  // A slot whose SaveInfo is read whole has a name; one that is not has none.
  CSlotInfo info = readSlotInfo(gUIService->dataFolder(), "Saved");
  if (info.state == CSlotInfo::kEmpty) std::abort();
  if (info.state == CSlotInfo::kNoInformation && info.name.getLength() != 0) std::abort();
  return 0;
}
