// Reads a "Journal" section from arbitrary bytes. A section that loads must save
// to bytes that load to the same journal and save to the same bytes again.
#include <cstdlib>
#include <cstring>

#include "core/journal.h"
#include "core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setLogSink([](const char*) {});
  CJournal journal;
  CMemoryStream in(data, uint32_t(size));
  if (!journal.load(in)) return 0;
  CMemoryStream first;
  journal.save(first);
  CJournal again;
  first.rewind();
  if (!again.load(first)) std::abort();
  CMemoryStream second;
  again.save(second);
  if (first.getSize() != second.getSize() || std::memcmp(first.data(), second.data(), first.getSize()) != 0)
    std::abort();
  journal.findEntry("Quests", "Ring");
  return 0;
}
