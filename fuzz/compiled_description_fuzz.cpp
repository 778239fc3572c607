// Reads the bytes as a compiled description document. A refused stream must leave
// the document empty, without its text block. An accepted one must keep every string
// inside its text, be written again, read back to the same tree, and give the same
// bytes when written a second time.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/description_registry.h"
#include "core/log.h"
#include "core/memory_block.h"
#include "core/stream.h"

namespace {

void quiet(const char*) {}

CHostMovableMemory gMemory;

void mustHold(const char* text, const CMemoryBlock* block) {
  if (!text) return;
  const char* start = block ? reinterpret_cast<const char*>(block->getData()) : nullptr;
  if (!start || text < start || text >= start + block->getSize()) std::abort();
  if (!std::memchr(text, 0, size_t(start + block->getSize() - text))) std::abort();
}

int offsetOf(const char* text, const CMemoryBlock* block) {
  return text ? int(text - reinterpret_cast<const char*>(block->getData())) : -1;
}

void check(const CDescriptionNode& node, const CMemoryBlock* block, int depth) {
  if (depth > CDescriptionNode::kMaxDepth + 1) std::abort();
  mustHold(node.name(), block);
  mustHold(node.className(), block);
  if (node.valueCount() > CDescriptionNode::kMaxValues) std::abort();
  for (int i = 0; i < node.valueCount(); ++i) mustHold(node.value(i), block);
  for (int i = 0; i < node.attributeCount(); ++i) check(*node.attributeAt(i), block, depth + 1);
  for (int i = 0; i < node.childCount(); ++i) check(*node.childAt(i), block, depth + 1);
}

// The same strings at the same offsets of each one's own text, the same shape.
void same(const CDescriptionNode& a, const CMemoryBlock* ta, const CDescriptionNode& b, const CMemoryBlock* tb) {
  if (offsetOf(a.name(), ta) != offsetOf(b.name(), tb) || offsetOf(a.className(), ta) != offsetOf(b.className(), tb) ||
      a.classIsName() != b.classIsName() || a.valueCount() != b.valueCount() ||
      a.attributeCount() != b.attributeCount() || a.childCount() != b.childCount())
    std::abort();
  for (int i = 0; i < a.valueCount(); ++i)
    if (offsetOf(a.value(i), ta) != offsetOf(b.value(i), tb)) std::abort();
  for (int i = 0; i < a.attributeCount(); ++i) same(*a.attributeAt(i), ta, *b.attributeAt(i), tb);
  for (int i = 0; i < a.childCount(); ++i) same(*a.childAt(i), ta, *b.childAt(i), tb);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setLogSink(quiet);
  {
    CMemoryStream in(data, uint32_t(size));
    CDescriptionDocument document;
    if (!document.read(in)) {
      if (document.textBlock() || document.childCount() || document.attributeCount() || document.valueCount())
        std::abort();
    } else {
      if (document.name() || document.className()) std::abort();
      check(document, document.textBlock(), 0);
      CMemoryStream first;
      if (!document.write(first)) std::abort();
      CMemoryStream back(first.data(), first.getSize());
      CDescriptionDocument again;
      if (!again.read(back) || back.getPosition() != back.getSize()) std::abort();
      const CMemoryBlock* ta = document.textBlock();
      const CMemoryBlock* tb = again.textBlock();
      if ((ta ? ta->getSize() : 0) != (tb ? tb->getSize() : 0)) std::abort();
      if (ta && std::memcmp(ta->getData(), tb->getData(), ta->getSize()) != 0) std::abort();
      same(document, ta, again, tb);
      CMemoryStream second;
      if (!again.write(second) || second.getSize() != first.getSize() ||
          std::memcmp(second.data(), first.data(), first.getSize()) != 0)
        std::abort();
    }
  }
  if (gMemory.getBlockCount() != 0) std::abort();
  return 0;
}
