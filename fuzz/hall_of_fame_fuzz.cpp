// Reads arbitrary bytes as "Veldmaris.hsc" in the program data folder through the
// title form's hall of fame, with no entry highlighted or with one, as a finished
// game shows it; the rows are at most the entries the file can hold whole.
#include <cstdlib>

#include "core/stream.h"
#include "interface/game_records.h"
#include "program_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  program_fuzz::start();
  program_fuzz::writeHomeFile("Veldmaris.hsc", data, size);
  gMainForm->showFame(int(size % 4) - 1);
  // Each entry takes at least three empty strings (a zero capacity each), a score
  // and hours: 12 bytes.
  CMemoryStream in(data, uint32_t(size));
  size_t entries = readFameEntries(in).size();
  if (size < 2 ? entries != 0 : entries > (size - 2) / 12) std::abort();
  return 0;
}
