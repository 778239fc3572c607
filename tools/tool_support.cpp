/*
 * Turns command line arguments into checked absolute paths, reads and writes host files, and puts
 * failures on standard error as one line through report. A new file is written in steps:
 * createBeside makes it under a temporary name, finishWriting syncs it, and after it is closed
 * installBeside moves one file into place or installPair moves an index with its block file.
 * scanFolder and openStore put their own log sink in place for the length of one call and gather
 * the lines in file-level variables, so they must not run at the same time.
 */
#include "tool_support.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/block_store.h"
#include "core/host/host_files.h"
#include "core/log.h"

namespace {

constexpr uint32_t kPathCapacity = 4096;

}  // namespace

// ---- messages and usage ----

void report(const char* tool, const std::string& file, const char* what, int code) {
  // A code of 0 means there is no system error to explain, so the last part is left out.
  if (code)
    std::fprintf(stderr, "%s: %s: %s: %s\n", tool, file.c_str(), what, std::strerror(code));
  else
    std::fprintf(stderr, "%s: %s: %s\n", tool, file.c_str(), what);
}

bool askedForHelp(int argc, char** argv, const char* usage) {
  // The count is tested first because argv[1] may be null when the tool is run without arguments.
  if (argc < 2 || (std::strcmp(argv[1], "-h") != 0 && std::strcmp(argv[1], "--help") != 0)) return false;
  std::fputs(usage, stdout);
  return true;
}

int usageError(const char* usage) {
  std::fputs(usage, stderr);
  return kExitUsage;
}

// ---- paths and host files ----

bool resolvePath(const char* tool, const char* argument, bool mustExist, std::string& out) {
  char resolved[kPathCapacity];
  int code = 0;
  // This succeeds for a path that exists, whatever mustExist says.
  if (host::absolutePath(argument, resolved, sizeof resolved, &code)) {
    out = resolved;
  } else if (mustExist || code != ENOENT) {
    report(tool, argument, mustExist ? "cannot be read" : "cannot be written", code);
    return false;
  } else {
    // The target does not exist yet, so its folder is resolved and the name put back: out/new
    // resolves out and appends /new.
    std::string path = argument;
    size_t slash = path.rfind('/');
    // A bare name lies in the current folder. A slash at position 0 means the root, where substr
    // would give an empty folder.
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A path such as out/ leaves no name to create, and "." or ".." would name a folder. In these
    // cases code still holds the ENOENT from above.
    if (name.empty() || name == "." || name == ".." ||
        !host::absolutePath(folder.c_str(), resolved, sizeof resolved, &code)) {
      report(tool, argument, "no such folder", code);
      return false;
    }
    // The root already ends in a slash, so /new does not become //new.
    out = std::string(resolved) + (std::strcmp(resolved, "/") == 0 ? "" : "/") + name;
  }
  // Tests the resolved path, not the argument, so a backslash in a folder above a relative path
  // counts too.
  if (out.find('\\') != std::string::npos) {
    report(tool, argument, "a path with a backslash cannot be named");
    return false;
  }
  return true;
}

// Returns an open stream that the caller must delete, or null once the reason has been reported.
CNativeFileStream* openHostFile(const char* tool, const std::string& path, int mode, bool truncate) {
  auto* stream = new CNativeFileStream(path.c_str(), mode, truncate);
  if (stream->isOpen()) return stream;
  // The error has to be taken before the stream that holds it is deleted.
  int code = stream->error();
  delete stream;
  // The host layer opens regular files only and says EISDIR for anything else.
  host::FolderEntry info;
  // For a real folder the system's text for EISDIR is right and is kept. For a device or a pipe it
  // would mislead, so those get their own message.
  if (code == EISDIR && !(host::pathInfo(path.c_str(), &info) && info.isDirectory))
    report(tool, path, "not a regular file");
  else
    report(tool, path, mode == CNativeFileStream::kRead ? "cannot be read" : "cannot be written", code);
  return nullptr;
}

int installBeside(const char* tool, const std::string& target, const std::string& temporary, CNativeFileStream* stream,
                  bool ok) {
  // Takes over the stream, which may be null, and deletes it on every path. With ok false from the
  // caller nothing is synced or moved, and no message is added.
  ok = ok && stream && finishWriting(tool, target, *stream);
  // Closed before the move, and only after finishWriting, which still needs the open file.
  delete stream;
  int code = 0;
  if (ok && !host::replacePath(temporary.c_str(), target.c_str(), &code)) {
    report(tool, target, "cannot be replaced", code);
    ok = false;
  }
  if (ok) return 0;
  // Every failure ends here, also one the caller passed in, so the temporary file does not stay
  // behind.
  host::deleteFile(temporary.c_str());
  return kExitFailed;
}

CNativeFileStream* createBeside(const char* tool, const std::string& target, std::string& temporary) {
  char path[kPathCapacity];
  int code = 0;
  host::HostFile* file = host::createUniqueFile(target.c_str(), path, sizeof path, &code);
  if (!file) {
    report(tool, target, "cannot be written", code);
    return nullptr;
  }
  // Set only on success, so callers can take an empty name to mean that there is nothing to
  // delete.
  temporary = path;
  return new CNativeFileStream(file);
}

bool finishWriting(const char* tool, const std::string& target, CNativeFileStream& stream) {
  // An error kept from an earlier write comes first, and then the sync is not tried. Otherwise the
  // outcome of the sync is read from code alone. The stream stays open.
  int code = stream.error();
  if (!code) host::syncFile(stream.hostFile(), &code);
  if (code) report(tool, target, "cannot be written", code);
  return code == 0;
}

namespace {

// The sink is handed nothing but the line, so the lines have to gather outside scanFolder.
std::vector<std::string> gScanLines;
void keepScanLine(const char* line) { gScanLines.push_back(line); }

// A list stops at its capacity without a word; only a full one can have lost entries.
bool checkFolderSizes(const char* tool, CDirectory* directory) {
  const int full = int(CPtrList<CFileEntry>::kMaxCapacity);
  // A full list may be exactly full or cut short, so the host folder is counted again to tell
  // which. With a capacity of N, N files on disk pass and N + 1 are refused.
  if (directory->files().getCount() >= full || directory->subdirectories().getCount() >= full) {
    CString native, hostPath;
    directory->nativePath(native);
    CNativeFileSystem::toHostPath(hostPath, native.c_str());
    const char* path = hostPath.c_str() ? hostPath.c_str() : "";
    uint32_t files = 0, folders = 0;
    host::FolderEntry entry;
    if (host::FolderListing* listing = host::openFolder(path)) {
      while (host::nextFolderEntry(listing, &entry)) ++(entry.isDirectory ? folders : files);
      host::closeFolder(listing);
    }
    const struct {
      uint32_t count;
      const char* kind;
    } lists[] = {{files, "files"}, {folders, "folders"}};
    for (const auto& list : lists) {
      if (list.count <= uint32_t(full)) continue;
      char what[128];
      std::snprintf(what, sizeof what, "holds %u %s, more than the %d one folder can keep", list.count, list.kind,
                    full);
      report(tool, path, what);
      return false;
    }
  }
  const CPtrList<CDirectory>& directories = directory->subdirectories();
  // Subfolders are checked to any depth, and the first one that is too large ends the walk.
  for (int i = 0; i < directories.getCount(); ++i)
    if (!checkFolderSizes(tool, directories.at(i))) return false;
  return true;
}

}  // namespace

CNativeFileSystem* scanFolder(const char* tool, const std::string& folder) {
  // The scan names each entry it skips in a log line.
  gScanLines.clear();
  // The folder is read in the constructor, so the sink is needed only around it.
  setLogSink(keepScanLine);
  auto* source = new CNativeFileSystem(folder.c_str());
  setLogSink(nullptr);
  // One skipped entry fails the whole scan, because a store packed from it would lack files
  // without notice. On success the caller owns the result.
  if (!gScanLines.empty()) {
    for (const std::string& line : gScanLines) std::fprintf(stderr, "%s: %s\n", tool, line.c_str());
    report(tool, folder, "holds what the engine cannot keep (above); nothing is written");
  } else if (checkFolderSizes(tool, source->root())) {
    return source;
  }
  delete source;
  return nullptr;
}

// ---- block stores ----

// Puts both finished files in place, or neither. The index is swapped in (the old one
// then lies under the temporary name) so that it can be swapped back when the block
// file cannot be moved.
// A temporary name is cleared once nothing of this run lies under it.
bool installPair(const char* tool, const std::string& index, const std::string& data, std::string& newIndex,
                 std::string& newData) {
  host::FolderEntry info;
  bool hadIndex = host::pathInfo(index.c_str(), &info);
  int code = 0;
  // After the exchange the old index lies under newIndex. That name is kept, both for swapping
  // back and for the caller to delete.
  bool swapped = hadIndex && host::exchangePaths(newIndex.c_str(), index.c_str(), &code);
  // Reached when there was no old index or the exchange failed. In the second case the old index
  // is overwritten and cannot be brought back.
  if (!swapped) {
    if (!host::replacePath(newIndex.c_str(), index.c_str(), &code)) {
      report(tool, index, "cannot be replaced", code);
      return false;
    }
    newIndex.clear();
  }
  if (host::replacePath(newData.c_str(), data.c_str(), &code)) {
    newData.clear();
  } else {
    report(tool, data, "cannot be replaced", code);
    // Only a swap can be undone. The names are exchanged again, which puts the new index under the
    // temporary name.
    if (swapped && host::exchangePaths(newIndex.c_str(), index.c_str()))
      return false;  // the old index is back; the new one goes with the temporaries
    if (!hadIndex) {
      host::deleteFile(index.c_str());  // the new index, which nothing else had
      return false;
    }
    // An old index existed but is gone or could not be swapped back, so the new index now stands
    // beside the old block file.
    report(tool, index, "was replaced and cannot be put back: the store does not match its block file");
    return false;
  }
  return true;  // a swapped-out old index goes with the temporaries
}

// A target that is there must be a file: a folder in its place would be swapped away.
bool isReplaceable(const char* tool, const std::string& path) {
  host::FolderEntry info;
  // A path that is not found counts as free to use.
  if (!host::pathInfo(path.c_str(), &info) || !info.isDirectory) return true;
  report(tool, path, "cannot be replaced: it is a folder");
  return false;
}

// The last log line of the open, which tells why an index was refused.
namespace {

// Each line replaces the one before, so after the open only the last is left.
std::string gLastLog;
void keepLogLine(const char* line) { gLastLog = line; }

}  // namespace

// Opens read-only: nothing the inspecting commands do can write to the store. Null
// (with a message) when a file cannot be opened or the index was refused.
CBlockFileSystem* openStore(const char* tool, const char* argument, std::string& store) {
  // STORE itself names no file, only the start of two names, so it need not exist. The result is
  // the absolute name that callers use in messages.
  if (!resolvePath(tool, argument, false, store)) return nullptr;
  CNativeFileStream* indexStream = openHostFile(tool, store + ".idx", CNativeFileStream::kRead, false);
  CNativeFileStream* dataStream =
      indexStream ? openHostFile(tool, store + ".img", CNativeFileStream::kRead, false) : nullptr;
  // Covers a failure of either file. openHostFile has already reported it, and indexStream is null
  // if the first one failed.
  if (!dataStream) {
    delete indexStream;
    return nullptr;
  }
  // Keeps a line from an earlier open from being given as the reason for this one.
  gLastLog.clear();
  setLogSink(keepLogLine);
  CBlockFileSystem* blockStore = CBlockFileSystem::open(indexStream, dataStream);
  setLogSink(nullptr);
  if (!blockStore) {
    report(tool, store + ".idx", "cannot be read: out of memory");
  } else if (blockStore->isRefused()) {
    report(tool, store + ".idx", gLastLog.c_str());
    delete blockStore;
    blockStore = nullptr;
  }
  return blockStore;
}

// ---- output ----

std::string printable(const CString& name) {
  // A control byte in a name, such as a newline, would break the one-line output, so a newline
  // between a and b prints as a?b. Bytes from 0x80 up are left alone, which keeps UTF-8 names
  // whole.
  std::string out = name.c_str() ? name.c_str() : "";
  for (char& c : out)
    if (uint8_t(c) < 0x20 || c == 0x7F) c = '?';
  return out;
}

bool readHostFile(const char* tool, const std::string& path, CNativeFileStream& in, const char* holder,
                  const std::function<bool(const char* chunk, uint32_t length)>& put, uint64_t& total) {
  // Static, so 64 KiB stay off the stack, but all calls share it: put must not call readHostFile
  // itself, or its chunk would be overwritten.
  static char chunk[65536];
  total = 0;
  uint32_t got = 0;
  while ((got = in.read(chunk, sizeof chunk)) > 0) {
    total += got;
    // Tested before put, so the callback never gets bytes past the limit. The sum needs 64 bits:
    // 65535 full chunks make 4294901760, and one more makes 4294967296, which would wrap to 0 in
    // 32 bits.
    if (total > 0xFFFFFFFFu) {
      std::string what = std::string("larger than the 4 GiB ") + holder + " can hold";
      report(tool, path, what.c_str());
      return false;
    }
    if (!put(chunk, got)) return false;
  }
  // A read of 0 bytes means either the end or an error, and only this test tells them apart.
  if (in.error()) {
    report(tool, path, "cannot be read", in.error());
    return false;
  }
  return true;
}

bool copyToStdout(const char* tool, const std::string& source, CInputStream& in, uint32_t expected) {
  char chunk[4096];
  uint32_t total = 0, got;
  while ((got = in.read(chunk, sizeof chunk)) > 0) {
    if (std::fwrite(chunk, 1, got, stdout) != got) {
      report(tool, "standard output", "cannot be written", errno);
      return false;
    }
    total += got;
  }
  // Flushed before the length is judged, so the bytes that could be read still reach the output. A
  // file of size 0 passes with no bytes at all.
  if (!finishStdout(tool)) return false;
  if (total < expected) {
    char what[96];
    std::snprintf(what, sizeof what, "cannot be read in full: %u of %u bytes", total, expected);
    report(tool, source, what);
    return false;
  }
  return true;
}

bool finishStdout(const char* tool) {
  // Cleared first, so that code cannot hold an error from some earlier call.
  errno = 0;
  bool flushed = std::fflush(stdout) == 0;
  int code = errno;
  // ferror also catches a write that failed before this flush, even if the flush itself succeeds.
  // No errno is left for it then, and report omits the reason.
  if (flushed && !std::ferror(stdout)) return true;
  report(tool, "standard output", "cannot be written", code);
  return false;
}

bool parseNumber(const char* text, uint32_t low, uint32_t high, uint32_t& out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  errno = 0;
  unsigned long long value = std::strtoull(text, &end, 10);
  // errno catches a value too large for the type and *end catches trailing text such as 12k. The
  // minus sign needs its own test because strtoull accepts it and wraps: -18446744073709551615
  // would come out as 1. On failure out keeps its old value.
  if (errno || *end || text[0] == '-' || value < low || value > high) return false;
  out = uint32_t(value);
  return true;
}
