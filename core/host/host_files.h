// The host's files and folders: the one place the engine touches the machine's file
// system. Paths are the host's own ('/'-separated, absolute or relative to the
// working folder); the engine's native file system converts its '\\' form here.
//
// Every call but absolutePath refuses a path with a "." or ".." component, so a name taken from a
// file, an archive or a store can never climb out of the folder it was meant for.
// Only regular files and real folders are seen: links to folders, devices, pipes and
// sockets are left out of listings and cannot be opened.
#pragma once

#include <cstdint>

namespace host {

// ---- paths ----

// False for a null path or one with a "." or ".." component.
bool isSafePath(const char* path);

// ---- files ----

struct HostFile;

enum FileMode { kOpenRead = 0, kOpenWrite = 1, kOpenReadWrite = 2 };

// Read: an existing file (truncate has no effect). Write: truncate creates or
// empties the file; without it the file must exist. Read-write: truncate creates
// or empties; without it the file is opened or created. Null on failure, with the
// system's error code in `error` (when given); 0 there on success.
HostFile* openFile(const char* path, FileMode mode, bool truncate, int* error = nullptr);
void closeFile(HostFile* file);

// A new, empty file opened for reading and writing, named after `beside` with '.'
// and six random letters and digits added, in the same folder. It is created
// exclusively, so no existing file is ever opened or emptied. Its path goes to
// `path` (`capacity` bytes with the terminator). Null on failure, with the code.
HostFile* createUniqueFile(const char* beside, char* path, uint32_t capacity, int* error = nullptr);

// A new, empty file at `path` opened for reading and writing, for a temporary of a
// fixed name: a file left there (by a run that was killed) is deleted first, and the
// new one is created exclusively. Null on failure, with the code.
HostFile* createFreshFile(const char* path, int* error = nullptr);

// Both move bytes at the current position and return the count moved. When fewer
// bytes moved than asked, fileError tells why (0 at the end of a file).
uint32_t readFile(HostFile* file, void* buffer, uint32_t length);
uint32_t writeFile(HostFile* file, const void* buffer, uint32_t length);
int fileError(HostFile* file);
// The headless machine's full disk: after `bytes` more bytes, every write of every
// file falls short with `error` (ENOSPC, say), as a disk that filled up does. A
// negative count ends it; with no byte left, syncFile fails with `error` too. Returns
// the bytes that were left before this call (negative when no fault was set).
int64_t setWriteFault(int64_t bytes, int error);
// The headless machine out of file handles: while `error` is not 0, every openFile
// fails with it. Returns the error set before.
int setOpenFault(int error);
// A file system that stops taking renames: after `moves` more moves by movePath or
// replacePath, each fails with `error`. A negative count ends it.
void setMoveFault(int moves, int error);
// Waits until the file's bytes are on the disk.
bool syncFile(HostFile* file, int* error = nullptr);
bool seekFile(HostFile* file, uint64_t position);
uint64_t filePosition(HostFile* file);
uint64_t fileSize(HostFile* file);
// Cuts (or extends) the file at the current position.
bool setEndOfFile(HostFile* file);

// ---- whole files ----

// Reads a whole regular file of at most `maxBytes` into a new buffer from the
// current allocator (memFree it). False with the error code: ENOENT when the file
// does not exist, EFBIG when it is larger than `maxBytes`.
bool readWholeFile(const char* path, uint32_t maxBytes, uint8_t*& bytes, uint32_t& size, int* error = nullptr);

// Replaces the file with `size` bytes so that a crash leaves either the old file or
// the new one: the temporary `path`.tmp beside it (createFreshFile) is written,
// flushed to the disk and renamed over it, then the folder is flushed. On failure
// nothing changes and no temporary file is left; one that a crash left goes with the
// next replace. The new file has the permissions of the one it replaces. With `kept`, the temporary's handle stays open for
// reading and writing, positioned at the end, and goes there on success: the
// caller goes on with the new file without opening it again.
bool replaceFile(const char* path, const void* bytes, uint32_t size, int* error = nullptr, HostFile** kept = nullptr);

// ---- folders ----

struct FolderEntry {
  const char* name;  // valid until the next call on the same listing
  uint64_t size;
  uint32_t stamp;    // modification time, seconds since 1970 (low 32 bits)
  bool isDirectory;
};

struct FolderListing;

// Null when the folder cannot be listed. An empty path lists the working folder.
FolderListing* openFolder(const char* path);
// False at the end. "." and ".." are never reported.
bool nextFolderEntry(FolderListing* listing, FolderEntry* entry);
void closeFolder(FolderListing* listing);

// What a listing would report for one path; false when it does not exist or is
// neither a regular file nor a folder. The name is left null.
bool pathInfo(const char* path, FolderEntry* entry);

bool makeFolder(const char* path);
// Only an empty folder.
bool removeFolder(const char* path);
// Moves a file or folder; fails when `to` exists.
bool movePath(const char* from, const char* to);
// Moves a file over `to`, which it replaces in one step when it exists, then
// flushes the folder so that the move is on the disk.
bool replacePath(const char* from, const char* to, int* error = nullptr);
// Swaps two existing paths in one step. EINVAL where the file system cannot.
bool exchangePaths(const char* first, const char* second, int* error = nullptr);
// The absolute form of an existing path, with every link resolved. The one call that
// takes "." and "..": it is for paths a person typed, and its result has neither.
bool absolutePath(const char* path, char* out, uint32_t capacity, int* error = nullptr);
// Only a file.
bool deleteFile(const char* path);

}  // namespace host
