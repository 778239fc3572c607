#include "core/log.h"

#include <cstdarg>
#include <cstdio>

namespace {
LogSink gSink = nullptr;
}

void logLine(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (gSink)
    gSink(line);
  else
    std::fprintf(stderr, "%s\n", line);
}

void setLogSink(LogSink sink) { gSink = sink; }
