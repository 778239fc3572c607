// datdump: prints the node tree of description files, or what the string table
// answers for a key once the files are loaded as the game loads them. Exits 1 when a
// file cannot be read or malformed text ends a document before its end.
//
//   datdump FILE.dat [...]
//   datdump --lookup KEY FILE.dat [...]
#include <cstdio>
#include <cstring>
#include <string>

#include "core/description_registry.h"
#include "core/memory_block.h"
#include "core/stream.h"
#include "core/string_table.h"

namespace {

bool readFile(const char* path, std::string& bytes) {
  FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  char chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
  bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
}

std::string quoted(const char* text) {
  if (!text) return "null";
  std::string out = "\"";
  for (const char* p = text; *p; ++p) {
    switch (*p) {
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\x01': break;  // marks the escaped character after it
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      default: out += *p;
    }
  }
  return out + "\"";
}

std::string valuesOf(const CDescriptionNode& node) {
  std::string out = "(";
  for (int i = 0; i < node.valueCount(); ++i) out += (i ? ", " : "") + quoted(node.value(i));
  return out + ")";
}

void printNode(const CDescriptionNode& node, int depth) {
  std::string line(size_t(depth) * 2, ' ');
  line += node.name() ? node.name() : "null";
  if (node.className() && !node.classIsName()) line += std::string(":") + node.className();
  if (node.valueCount()) line += valuesOf(node);
  for (int i = 0; i < node.attributeCount(); ++i) {
    const CDescriptionNode& attribute = *node.attributeAt(i);
    line += std::string(" .") + (attribute.name() ? attribute.name() : "null") + valuesOf(attribute);
  }
  std::printf("%s\n", line.c_str());
  for (int i = 0; i < node.childCount(); ++i) printNode(*node.childAt(i), depth + 1);
}

int usage() {
  std::fprintf(stderr, "usage: datdump FILE.dat [...]\n       datdump --lookup KEY FILE.dat [...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const char* key = nullptr;
  int first = 1;
  if (std::strcmp(argv[1], "--lookup") == 0) {
    if (argc < 4) return usage();
    key = argv[2];
    first = 3;
  }

  CHostMovableMemory memory;
  CDescriptionRegistry registry;
  CStringTable strings;
  bool broken = false;
  for (int i = first; i < argc; ++i) {
    std::string bytes;
    if (!readFile(argv[i], bytes)) {
      std::fprintf(stderr, "datdump: cannot read %s\n", argv[i]);
      return 1;
    }
    CMemoryStream stream(bytes.data(), uint32_t(bytes.size()));
    auto* document = new CDescriptionDocument(stream);
    registry.addDocument(document);
    if (document->parsedLength() < document->textLength()) {
      // Malformed text ends a document silently in the game: say where.
      int line = 1;
      for (uint32_t k = 0; k < document->parsedLength(); ++k)
        if (bytes[k] == '\n') ++line;
      std::fprintf(stderr, "datdump: %s: the document ends early, at line %d\n", argv[i], line);
      broken = true;
    }
  }

  if (key) {
    registry.finishLoading();
    const char* text = strings.lookup(key, nullptr);
    if (!text) {
      std::fprintf(stderr, "datdump: %s not found\n", key);
      return 1;
    }
    std::printf("%s\n", text);
    return broken ? 1 : 0;
  }
  for (int i = 0; i < registry.getDocumentCount(); ++i) {
    const CDescriptionDocument& document = *registry.documentAt(i);
    if (argc - first > 1) std::printf("# %s\n", argv[first + i]);
    for (int k = 0; k < document.attributeCount(); ++k) {
      std::printf(".");
      printNode(*document.attributeAt(k), 0);
    }
    for (int k = 0; k < document.childCount(); ++k) printNode(*document.childAt(k), 0);
  }
  return broken ? 1 : 0;
}
