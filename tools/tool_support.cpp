#include "tool_support.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>

bool resolvePath(const char* tool, const char* argument, bool mustExist, std::string& out) {
  char resolved[PATH_MAX];
  if (realpath(argument, resolved)) {
    out = resolved;
  } else if (mustExist) {
    std::fprintf(stderr, "%s: %s: %s\n", tool, argument, std::strerror(errno));
    return false;
  } else {
    std::string path = argument;
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == ".." || !realpath(folder.c_str(), resolved)) {
      std::fprintf(stderr, "%s: %s: no such folder\n", tool, argument);
      return false;
    }
    out = std::string(resolved) + (std::strcmp(resolved, "/") == 0 ? "" : "/") + name;
  }
  if (out.find('\\') != std::string::npos) {
    std::fprintf(stderr, "%s: %s: a path with a backslash cannot be named\n", tool, argument);
    return false;
  }
  return true;
}

CNativeFileStream* openHostFile(const char* tool, const std::string& path, int mode, bool truncate) {
  auto* stream = new CNativeFileStream(path.c_str(), mode, truncate);
  if (stream && stream->isOpen()) return stream;
  std::fprintf(stderr, "%s: %s: %s\n", tool, path.c_str(), std::strerror(stream ? stream->error() : ENOMEM));
  delete stream;
  return nullptr;
}

std::string printable(const CString& name) {
  std::string out = name.c_str() ? name.c_str() : "";
  for (char& c : out)
    if (uint8_t(c) < 0x20 || c == 0x7F) c = '?';
  return out;
}

bool copyToStdout(CInputStream& in, uint32_t expected) {
  char chunk[4096];
  uint32_t total = 0, got;
  while ((got = in.read(chunk, sizeof chunk)) > 0) {
    if (std::fwrite(chunk, 1, got, stdout) != got) return false;
    total += got;
  }
  return std::fflush(stdout) == 0 && total >= expected;
}

bool parseNumber(const char* text, uint32_t low, uint32_t high, uint32_t& out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  errno = 0;
  unsigned long long value = std::strtoull(text, &end, 10);
  if (errno || *end || text[0] == '-' || value < low || value > high) return false;
  out = uint32_t(value);
  return true;
}
