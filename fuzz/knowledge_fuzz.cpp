// Reads knowledge lists from arbitrary bytes, with no score board behind them. A list
// that is refused must stay as it was; one that is read must save to bytes that read
// back to the same list.
#include <cstdlib>
#include <string>

#include "core/stream.h"
#include "game/knowledge.h"

namespace {

std::string saved(const CKnowledgeList& list) {
  CMemoryStream out;
  if (!list.write(out)) std::abort();
  return std::string(reinterpret_cast<const char*>(out.data()), out.getSize());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CMemoryStream in(data, uint32_t(size));
  CKnowledgeList list;
  list.add("Arena", CKnowledgeList::kTopic);
  const std::string before = saved(list);
  if (!list.read(in)) {
    if (saved(list) != before) std::abort();
    return 0;
  }
  const std::string first = saved(list);
  CMemoryStream again(reinterpret_cast<const uint8_t*>(first.data()), uint32_t(first.size()));
  CKnowledgeList back;
  if (!back.read(again) || saved(back) != first) std::abort();
  return 0;
}
