// What the data tools share: command-line paths made absolute, host files opened as
// engine streams, outputs written beside their targets, entry names made printable,
// bytes sent to standard output, and the messages, which all read
// "TOOL: FILE: what happened: the system's reason".
//
// Exit codes: 0 done, 1 a file could not be read or written or holds damage, 2 a
// command line the tool does not understand.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/file_system.h"
#include "core/native_file_system.h"

class CBlockFileSystem;

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// One line on standard error: "tool: file: what", then ": reason" for a non-zero
// system error code.
void report(const char* tool, const std::string& file, const char* what, int code = 0);

// Prints the usage to standard output for "-h" or "--help" (true), else nothing.
bool askedForHelp(int argc, char** argv, const char* usage);
// Prints the usage to standard error; returns kExitUsage.
int usageError(const char* usage);

// The absolute form of a command-line path. An existing path is resolved fully;
// otherwise its folder must exist. False (with a message) for a path the engine
// cannot name: one holding a backslash.
bool resolvePath(const char* tool, const char* argument, bool mustExist, std::string& out);

// Null (with a message saying whether reading or writing failed) when the file
// cannot be opened.
CNativeFileStream* openHostFile(const char* tool, const std::string& path, int mode, bool truncate);

// A new file beside `target` under a unique name, created without touching any
// existing file; null with a message naming the target.
CNativeFileStream* createBeside(const char* tool, const std::string& target, std::string& temporary);
// After the last write: false with a message naming the target when a write fell
// short or the bytes cannot be brought to the disk.
bool finishWriting(const char* tool, const std::string& target, CNativeFileStream& stream);
// Ends a file written beside its target (createBeside): when `ok`, finishes writing
// and moves the temporary onto the target; otherwise, or when that fails (with a
// message), deletes the temporary. Deletes the stream; the tool's exit code.
int installBeside(const char* tool, const std::string& target, const std::string& temporary, CNativeFileStream* stream,
                  bool ok);

// The folder scanned as the engine scans it; null (with a message, and nothing
// made) when the scan had to leave something out: a name holding a backslash, a
// folder nested too deeply, or more files or more folders in one folder than one
// directory can keep.
CNativeFileSystem* scanFolder(const char* tool, const std::string& folder);

// ---- block stores ----

// A target that is there must be a file: a folder in its place would be swapped away.
bool isReplaceable(const char* tool, const std::string& path);
// Puts the finished pair (the temporaries newIndex and newData) in place of index
// and data, both or neither. A temporary name is cleared once nothing of this run
// lies under it; what is left there is the caller's to delete.
bool installPair(const char* tool, const std::string& index, const std::string& data, std::string& newIndex,
                 std::string& newData);
// Opens STORE.idx and STORE.img read-only, so nothing can write to the store. Null
// (with a message) when a file cannot be opened or the index is refused.
CBlockFileSystem* openStore(const char* tool, const char* argument, std::string& store);

// ---- output ----

// A name on one line: control characters become '?'; a null name is empty.
std::string printable(const CString& name);

// Reads the host file `in` (at `path`) to its end, handing each chunk to `put`, which
// answers false to stop once it has said why. A file past 4 GiB is refused as larger
// than `holder` can hold, and a failed read is said. `total` counts the bytes read.
bool readHostFile(const char* tool, const std::string& path, CNativeFileStream& in, const char* holder,
                  const std::function<bool(const char* chunk, uint32_t length)>& put, uint64_t& total);

// Copies the stream to standard output. False with a message: `source` could not
// be read in full (fewer than `expected` bytes came), or standard output could not
// be written.
bool copyToStdout(const char* tool, const std::string& source, CInputStream& in, uint32_t expected);

// Flushes standard output; false with a message when anything written to it was
// lost (a full disk, a closed pipe).
bool finishStdout(const char* tool);

// Parses a decimal number within [low, high]; false otherwise.
bool parseNumber(const char* text, uint32_t low, uint32_t high, uint32_t& out);
