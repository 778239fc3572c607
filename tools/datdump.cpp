// datdump: prints the node tree of description files, or what the string table
// answers for a key once the files are loaded as the game loads them; prints the
// tree of compiled documents the same way, and compiles a description file. Exits 1
// when a file cannot be read, is larger than a description may be, malformed text
// ends a document before its end, or a compiled document is refused; 2 on a command
// line it does not understand.
//
//   datdump FILE.dat [...]
//   datdump --lookup KEY FILE.dat [...]
//   datdump --compiled FILE [...]
//   datdump --compile FILE.dat OUT
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/description_registry.h"
#include "core/host/host_files.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/memory_block.h"
#include "core/stream.h"
#include "core/string_table.h"
#include "tool_support.h"

namespace {

const char* kTool = "datdump";
const char* kUsage =
    "usage: datdump FILE.dat [...]\n"
    "       datdump --lookup KEY FILE.dat [...]\n"
    "       datdump --compiled FILE [...]\n"
    "       datdump --compile FILE.dat OUT\n"
    "       datdump --help\n";

// A compiled document holds a text of at most 16 MiB and its tree, each node of which
// takes at most 53 bytes; real ones are far smaller than this bound.
constexpr uint32_t kMaxCompiledBytes = 256u << 20;

// The game's own bound holds here too: a larger file is refused before it is read.
bool readDescription(const char* argument, std::string& bytes, uint32_t maxBytes = CDescriptionDocument::kMaxFileBytes,
                     std::string* resolved = nullptr) {
  std::string path;
  if (!resolvePath(kTool, argument, true, path)) return false;
  if (resolved) *resolved = path;
  uint8_t* data = nullptr;
  uint32_t size = 0;
  int code = 0;
  if (!host::readWholeFile(path.c_str(), maxBytes, data, size, &code)) {
    host::FolderEntry info;
    if (code == EFBIG)
      report(kTool, path,
             maxBytes == kMaxCompiledBytes ? "larger than the 256 MiB a compiled description may hold"
                                           : "larger than the 16 MiB a description file may hold");
    else if (code == EISDIR && !(host::pathInfo(path.c_str(), &info) && info.isDirectory))
      report(kTool, path, "not a regular file");
    else
      report(kTool, path, "cannot be read", code);
    return false;
  }
  bytes.assign(reinterpret_cast<const char*>(data), size);
  memFree(data);
  return true;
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

// The refusal a document read says in the log, kept to say it as this tool says things.
std::string gLastLogLine;
void keepLogLine(const char* line) { gLastLogLine = line; }

// The document ends early when malformed text cut it: says where, on standard error.
bool endsEarly(const char* argument, const CDescriptionDocument& document, const std::string& bytes) {
  if (document.parsedLength() >= document.textLength()) return false;
  int line = 1;
  for (uint32_t k = 0; k < document.parsedLength(); ++k)
    if (bytes[k] == '\n') ++line;
  std::fprintf(stderr, "datdump: %s: the document ends early, at line %d\n", argument, line);
  return true;
}

// Writes the compiled form of the description file to a temporary beside OUT, then
// puts it in OUT's place; a document that malformed text ends early is not written.
int compile(const char* source, const char* target) {
  std::string bytes, output;
  if (!readDescription(source, bytes) || !resolvePath(kTool, target, false, output)) return kExitFailed;
  if (!isReplaceable(kTool, output)) return kExitFailed;
  CMemoryStream stream(bytes.data(), uint32_t(bytes.size()));
  if (stream.getSize() != bytes.size()) {
    report(kTool, source, "cannot be read: out of memory");
    return kExitFailed;
  }
  CDescriptionDocument document(stream);
  if (endsEarly(source, document, bytes)) return kExitFailed;
  CMemoryStream compiled;
  setLogSink(keepLogLine);
  bool made = document.write(compiled);
  setLogSink(nullptr);
  if (!made) {
    report(kTool, source, gLastLogLine.empty() ? "cannot be compiled" : gLastLogLine.c_str());
    return kExitFailed;
  }
  std::string temporary;
  CNativeFileStream* out = createBeside(kTool, output, temporary);
  if (!out) return kExitFailed;
  bool ok = out->write(compiled.data(), compiled.getSize()) == compiled.getSize() ||
            (report(kTool, output, "cannot be written", out->error()), false);
  return installBeside(kTool, output, temporary, out, ok);
}

}  // namespace

int main(int argc, char** argv) {
  if (askedForHelp(argc, argv, kUsage)) return finishStdout(kTool) ? 0 : kExitFailed;
  if (argc < 2) return usageError(kUsage);
  const char* key = nullptr;
  int first = 1;
  bool compiled = false;
  if (std::strcmp(argv[1], "--lookup") == 0) {
    if (argc < 4) return usageError(kUsage);
    key = argv[2];
    first = 3;
  } else if (std::strcmp(argv[1], "--compiled") == 0) {
    if (argc < 3) return usageError(kUsage);
    compiled = true;
    first = 2;
  } else if (std::strcmp(argv[1], "--compile") == 0) {
    if (argc != 4) return usageError(kUsage);
    CHostMovableMemory memory;
    return compile(argv[2], argv[3]);
  }

  CHostMovableMemory memory;
  CDescriptionRegistry registry;
  CStringTable strings;
  bool broken = false;
  for (int i = first; i < argc; ++i) {
    std::string bytes, path;
    if (!readDescription(argv[i], bytes, compiled ? kMaxCompiledBytes : CDescriptionDocument::kMaxFileBytes, &path))
      return kExitFailed;
    CMemoryStream stream(bytes.data(), uint32_t(bytes.size()));
    if (stream.getSize() != bytes.size()) {
      report(kTool, argv[i], "cannot be read: out of memory");
      return kExitFailed;
    }
    if (compiled) {
      auto* document = new CDescriptionDocument();
      registry.addDocument(document);
      setLogSink(keepLogLine);
      bool read = document->read(stream);
      setLogSink(nullptr);
      if (!read) {
        report(kTool, path, gLastLogLine.c_str());
        return kExitFailed;
      }
      continue;
    }
    auto* document = new CDescriptionDocument(stream);
    registry.addDocument(document);
    // Malformed text ends a document silently in the game: say where.
    if (endsEarly(argv[i], *document, bytes)) broken = true;
  }

  if (key) {
    registry.finishLoading();
    const char* text = strings.lookup(key, nullptr);
    if (!text) {
      std::fprintf(stderr, "datdump: %s: no such string\n", key);
      return kExitFailed;
    }
    std::printf("%s\n", text);
    return finishStdout(kTool) && !broken ? 0 : kExitFailed;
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
  return finishStdout(kTool) && !broken ? 0 : kExitFailed;
}
