// The program's log: one plain line per event ("Cannot read file %s"). A line goes
// to the sink that the debug console or a test installs; without one, to the log
// file while the running program has one open; else to standard error.
#pragma once

void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A sink receives each formatted line without its line end; null removes it.
using LogSink = void (*)(const char* line);
void setLogSink(LogSink sink);

// Sends the lines to a new file at `path`; the file there from the run before is
// kept as "PATH.1", in place of the one kept before it. False when either cannot be
// done: the lines stay on standard error, the first saying why, and the earlier
// log is left as it was. A write that fails later moves the lines to standard
// error the same way.
bool openLogFile(const char* path);
// Closes the file; the lines go to standard error again.
void closeLogFile();
