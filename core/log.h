// The program's log: one plain line per event ("Cannot read file %s"). Lines go to
// standard error, or to the sink that the debug console or a test installs.
#pragma once

void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A sink receives each formatted line without its line end; null restores stderr.
using LogSink = void (*)(const char* line);
void setLogSink(LogSink sink);
