#include "core/log.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/host/host_files.h"

namespace {

LogSink gSink = nullptr;
host::HostFile* gFile = nullptr;
std::string gPath;

// The lines go back to standard error, the first one saying why.
void fallBack(const std::string& what, int error) {
  closeLogFile();
  logLine("%s: %s; the log goes to standard error", what.c_str(), std::strerror(error));
}

}  // namespace

void logLine(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (gSink) {
    gSink(line);
    return;
  }
  if (gFile) {
    // One write per line, so that a line is whole in the file even if the program dies.
    size_t length = std::strlen(line);
    line[length] = '\n';  // vsnprintf left room for its terminator, which this replaces
    if (host::writeFile(gFile, line, uint32_t(length + 1)) == length + 1) return;
    int error = host::fileError(gFile);
    fallBack("Cannot write the log file " + gPath, error ? error : EIO);
    line[length] = 0;
  }
  std::fprintf(stderr, "%s\n", line);
}

void setLogSink(LogSink sink) { gSink = sink; }

bool openLogFile(const char* path) {
  closeLogFile();
  std::string name = path ? path : "";
  std::string kept = name + ".1";
  host::FolderEntry entry;
  int error = 0;
  if (host::pathInfo(name.c_str(), &entry) && !entry.isDirectory &&
      !host::replacePath(name.c_str(), kept.c_str(), &error)) {
    fallBack("Cannot keep the last log as " + kept, error);
    return false;
  }
  // Made beside it and moved into place, so that whatever else stands at the path
  // (a link, say) is replaced rather than written through.
  char fresh[4096];
  host::HostFile* file = host::createUniqueFile(name.c_str(), fresh, sizeof fresh, &error);
  if (file && !host::replacePath(fresh, name.c_str(), &error)) {
    host::closeFile(file);
    host::deleteFile(fresh);
    file = nullptr;
  }
  if (!file) {
    fallBack("Cannot write the log file " + name, error);
    return false;
  }
  gFile = file;
  gPath = name;
  return true;
}

void closeLogFile() {
  host::closeFile(gFile);
  gFile = nullptr;
  gPath.clear();
}
