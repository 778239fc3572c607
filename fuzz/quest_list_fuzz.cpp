// Reads quest list chunks ("QLST") from arbitrary bytes. A chunk that is refused must
// leave the list as it was; one that is read must save to a chunk that reads back to
// the same bytes, every byte of it.
#include <cstdlib>
#include <string>

#include "core/stream.h"
#include "game/quests.h"

namespace {

std::string saved() {
  CMemoryStream out;
  if (!writeQuestList(out)) std::abort();
  return std::string(reinterpret_cast<const char*>(out.data()), out.getSize());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gQuests.clear();
  auto* kept = new CQuest;
  kept->mTarget = "Seed";
  gQuests.add(kept);
  const std::string before = saved();
  CMemoryStream in(data, uint32_t(size));
  if (!readQuestList(in)) {
    if (saved() != before) std::abort();
    gQuests.clear();
    return 0;
  }
  gQuests.remove(kept);
  const std::string first = saved();
  gQuests.clear();
  CMemoryStream again(reinterpret_cast<const uint8_t*>(first.data()), uint32_t(first.size()));
  if (!readQuestList(again) || bytesLeft(again) != 0 || saved() != first) std::abort();
  gQuests.clear();
  return 0;
}
