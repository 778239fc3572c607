// Reads arbitrary bytes as a whole saved game: a u32 length, then that many bytes
// (at most what is left) as the index "Cache.idx" and the rest as the blocks
// "Cache.img", in place of the running game's cache files, then the title form's
// Continue as after a restart: the cache is checked to read whole and refused with
// a message, or loaded into the whole program, the World's sections, the game's and
// the AI's save files, every area's files and the view. Either way the program
// stands afterwards: a refused cache leaves no store open, a loaded one leaves it.
#include <cstdlib>
#include <cstring>

#include "core/host/headless_host.h"
#include "program_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  program_fuzz::start();
  uint32_t length = 0;
  if (size >= 4) std::memcpy(&length, data, 4);
  size_t rest = size >= 4 ? size - 4 : 0;
  if (length > rest) length = uint32_t(rest);
  const uint8_t* index = data + (size >= 4 ? 4 : size);
  gUIService->deleteCacheStore();
  program_fuzz::writeHomeFile("Cache.idx", index, length);
  program_fuzz::writeHomeFile("Cache.img", index + length, rest - length);
  size_t boxes = host::headless()->messageBoxes().size();
  program_fuzz::invoke(gMainForm, "Continue");
  bool refused = host::headless()->messageBoxes().size() != boxes;
  if (refused == (gUIService->cacheStore() != nullptr)) std::abort();
  return 0;
}
