// What wadtool and storetool share: command-line paths made absolute, host files
// opened as engine streams, entry names made printable, bytes sent to stdout.
#pragma once

#include <cstdint>
#include <string>

#include "core/file_system.h"
#include "core/native_file_system.h"

// The absolute form of a command-line path. An existing path is resolved fully;
// otherwise its folder must exist. False (with a message) for a path the engine
// cannot name: one holding a backslash.
bool resolvePath(const char* tool, const char* argument, bool mustExist, std::string& out);

// Null (with a message) when the file cannot be opened.
CNativeFileStream* openHostFile(const char* tool, const std::string& path, int mode, bool truncate);

// A name on one line: control characters become '?'; a null name is empty.
std::string printable(const CString& name);

// Copies the stream to standard output; false when fewer than `expected` bytes came.
bool copyToStdout(CInputStream& in, uint32_t expected);

// Parses a decimal number within [low, high]; false otherwise.
bool parseNumber(const char* text, uint32_t low, uint32_t high, uint32_t& out);
