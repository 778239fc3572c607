// Parses arbitrary bytes as a description document and walks the tree through the
// getters and finders; the parser must stay inside the text whatever it holds.
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/description.h"

namespace {

int walk(const CDescriptionNode& node, int depth) {
  int seen = 1;
  for (int i = 0; i < node.valueCount(); ++i) {
    if (const char* v = node.value(i)) seen += int(std::strlen(v) & 1);
    seen += node.intValue(i) & 1;
    seen += int(node.hexValue(i) & 1);
    seen += node.alignValue(i);
  }
  for (int i = 0; i < node.attributeCount(); ++i) seen += walk(*node.attributeAt(i), depth + 1);
  for (int i = 0; i < node.childCount(); ++i) seen += walk(*node.childAt(i), depth + 1);
  return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> text(data, data + size);
  text.push_back(0);
  char* cursor = text.data();
  CDescriptionNode root;
  root.parseBlock(cursor);
  if (cursor < text.data() || cursor > text.data() + size) __builtin_trap();
  walk(root, 0);
  CSubstitutionList substitutions;
  substitutions.add("a", "b");
  CDescriptionNode copy(root, substitutions);
  copy.sortChildren();
  if (root.childCount()) copy.findSortedChild(root.childAt(0)->name());
  root.findChild("x", nullptr, true);
  return 0;
}
