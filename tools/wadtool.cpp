// wadtool: packs a folder tree into a "ZorWAD" "Rev2" archive and inspects archives
// through the engine's own reader and overlay.
//
//   wadtool pack DIR OUT.wad [--priority N]   stamps are the files' modification times
//   wadtool list FILE.wad                     one line per entry: PATH SIZE STAMP
//   wadtool mount A.wad [B.wad ...]           the merged overlay tree, as list prints it
//   wadtool cat FILE.wad PATH                 the entry's bytes on standard output
//
// Directory lines end in '/' and show size and stamp 0. Exits 1 on any failure and
// on a damaged archive (after listing what could be read), 2 on a command line it
// does not understand. A pack is written to a new file beside OUT.wad and moved over
// it only when complete; a pack that fails leaves OUT.wad as it was.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/archive_file_system.h"
#include "core/host/host_files.h"
#include "core/log.h"
#include "tool_support.h"

namespace {

const char* kTool = "wadtool";
const char* kUsage =
    "usage: wadtool pack DIR OUT.wad [--priority N]\n"
    "       wadtool list FILE.wad\n"
    "       wadtool mount A.wad [B.wad ...]\n"
    "       wadtool cat FILE.wad PATH\n"
    "       wadtool --help\n";

int usage() { return usageError(kUsage); }

// ---- pack ----

class CPacker {
 public:
  CPacker(CNativeFileStream& out, const std::string& output, const std::string& temporary)
      : mOut(out), mOutput(output), mTemporary(temporary) {}

  bool writeEntries(CDirectory* directory);

 private:
  bool writeFile(CFileEntry* file);
  bool put(const void* bytes, uint32_t n) { return mOut.write(bytes, n) == n || writeFailed(); }
  bool putTag(uint8_t tag) { return put(&tag, 1); }
  bool putU32(uint32_t value) { return mOut.writeU32(value) == 4 || writeFailed(); }
  bool putName(const CString& name) {
    CMemoryStream form;
    name.write(form);
    return put(form.data(), form.getSize());
  }
  bool writeFailed() {
    report(kTool, mOutput, "cannot be written", mOut.error());
    return false;
  }

  CNativeFileStream& mOut;
  std::string mOutput, mTemporary;
};

bool CPacker::writeEntries(CDirectory* directory) {
  const CPtrList<CDirectory>& directories = directory->subdirectories();
  for (int i = 0; i < directories.getCount(); ++i) {
    if (!putTag(1) || !putName(directories.at(i)->name()) || !writeEntries(directories.at(i)) || !putTag(0))
      return false;
  }
  const CPtrList<CFileEntry>& files = directory->files();
  for (int i = 0; i < files.getCount(); ++i)
    if (!writeFile(files.at(i))) return false;
  return true;
}

bool CPacker::writeFile(CFileEntry* file) {
  CString native, hostPath;
  file->fullPath(native);
  if (!CNativeFileSystem::toHostPath(hostPath, native.c_str())) {
    report(kTool, printable(native), "a path the engine cannot name");
    return false;
  }
  std::string path = hostPath.c_str();
  if (path == mOutput || path == mTemporary) return true;  // the archive itself
  host::FolderEntry info;
  if (!host::pathInfo(path.c_str(), &info)) {
    report(kTool, path, "cannot be read: it is gone or no longer a regular file");
    return false;
  }
  CNativeFileStream* in = openHostFile(kTool, path, CNativeFileStream::kRead, false);
  if (!in) return false;

  bool ok = putTag(2) && putName(file->name());
  uint32_t sizeAt = mOut.getPosition();
  ok = ok && putU32(0) && putU32(info.stamp);  // the size is set once the data is in
  uint64_t total = 0;
  ok = ok && readHostFile(kTool, path, *in, "an archive entry",
                          [this](const char* chunk, uint32_t length) { return put(chunk, length); }, total);
  delete in;
  if (!ok) return false;
  uint32_t end = mOut.getPosition();
  if (end > 0x7FFFFFFFu) {
    report(kTool, mOutput, "cannot be written: the archive would pass 2 GiB");
    return false;
  }
  mOut.seek(int32_t(sizeAt), CStreamBase::kFromStart);
  ok = putU32(uint32_t(total));
  mOut.seek(int32_t(end), CStreamBase::kFromStart);
  return ok;
}

int pack(int argc, char** argv) {
  std::vector<const char*> positional;
  uint32_t priority = 0;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--priority") == 0) {
      if (i + 1 >= argc || !parseNumber(argv[i + 1], 0, 0xFFFFFFFFu, priority)) {
        std::fprintf(stderr, "wadtool: --priority needs a number from 0 to 4294967295\n");
        return usage();
      }
      ++i;
    } else if (argv[i][0] == '-' && argv[i][1]) {
      std::fprintf(stderr, "wadtool: %s: no such option\n", argv[i]);
      return usage();
    } else {
      positional.push_back(argv[i]);
    }
  }
  if (positional.size() != 2) return usage();
  std::string folder, output;
  if (!resolvePath(kTool, positional[0], true, folder) || !resolvePath(kTool, positional[1], false, output))
    return kExitFailed;
  host::FolderEntry info;
  if (!host::pathInfo(folder.c_str(), &info) || !info.isDirectory) {
    report(kTool, folder, "not a folder");
    return kExitFailed;
  }

  std::unique_ptr<CNativeFileSystem> source(scanFolder(kTool, folder));
  if (!source) return kExitFailed;
  std::string temporary;
  CNativeFileStream* out = createBeside(kTool, output, temporary);
  if (!out) return kExitFailed;
  CPacker packer(*out, output, temporary);
  bool ok = (out->write("ZorWAD", 7) == 7 && out->write("Rev2", 5) == 5 && out->writeU32(priority) == 4) ||
            (report(kTool, output, "cannot be written", out->error()), false);
  ok = ok && packer.writeEntries(source->root());
  ok = ok && (out->writeU8(0) == 1 || (report(kTool, output, "cannot be written", out->error()), false));
  return installBeside(kTool, output, temporary, out, ok);
}

// ---- list, mount, cat ----

void printTree(CDirectory* directory, const std::string& prefix) {
  const CPtrList<CFileEntry>& files = directory->files();
  for (int i = 0; i < files.getCount(); ++i)
    std::printf("%s%s %u %u\n", prefix.c_str(), printable(files.at(i)->name()).c_str(), files.at(i)->size(),
                files.at(i)->stamp());
  const CPtrList<CDirectory>& directories = directory->subdirectories();
  for (int i = 0; i < directories.getCount(); ++i) {
    std::string path = prefix + printable(directories.at(i)->name()) + "/";
    std::printf("%s 0 0\n", path.c_str());
    printTree(directories.at(i), path);
  }
}

// The tool says what is wrong with an archive itself, naming the file.
void dropLogLine(const char* /*line*/) {}

// Null (with a message) when the file cannot be opened or is no archive. `damaged`
// is set for an archive whose reading stopped early; what came before is kept.
CArchiveFileSystem* openArchive(const char* argument, bool& damaged) {
  std::string path;
  if (!resolvePath(kTool, argument, true, path)) return nullptr;
  CNativeFileStream* stream = openHostFile(kTool, path, CNativeFileStream::kRead, false);
  if (!stream) return nullptr;
  setLogSink(dropLogLine);
  auto* archive = new CArchiveFileSystem(stream);
  setLogSink(nullptr);
  if (!archive->hasHeader()) {
    report(kTool, path, "not a ZorWAD Rev2 archive");
    delete archive;
    return nullptr;
  }
  if (archive->damage()) {
    std::string what = std::string("damaged: ") + archive->damage() + "; only the entries before it are read";
    report(kTool, path, what.c_str());
    damaged = true;
  }
  return archive;
}

int list(int argc, char** argv) {
  if (argc != 1) return usage();
  bool damaged = false;
  CArchiveFileSystem* archive = openArchive(argv[0], damaged);
  if (!archive) return kExitFailed;
  printTree(archive->root(), "");
  delete archive;
  return finishStdout(kTool) && !damaged ? 0 : kExitFailed;
}

int mount(int argc, char** argv) {
  if (argc < 1) return usage();
  std::vector<CArchiveFileSystem*> archives;
  bool ok = true, damaged = false;
  for (int i = 0; i < argc && ok; ++i) {
    CArchiveFileSystem* archive = openArchive(argv[i], damaged);
    if (archive)
      archives.push_back(archive);
    else
      ok = false;
  }
  if (ok) {
    COverlayFileSystem overlay;
    overlay.lockUpdates();
    for (CArchiveFileSystem* archive : archives) overlay.mount(archive);
    overlay.unlockUpdates();
    printTree(overlay.root(), "");
    overlay.unmountAll();
    ok = finishStdout(kTool);
  }
  for (CArchiveFileSystem* archive : archives) delete archive;
  return ok && !damaged ? 0 : kExitFailed;
}

int cat(int argc, char** argv) {
  if (argc != 2) return usage();
  bool damaged = false;
  CArchiveFileSystem* archive = openArchive(argv[0], damaged);
  if (!archive) return kExitFailed;
  std::string entry = std::string(argv[0]) + ": " + argv[1];
  CFileEntry* file = archive->root()->findFile(argv[1], false);
  CInputStream* in = file ? file->openRead() : nullptr;
  bool ok = false;
  if (!file)
    report(kTool, entry, "no such entry");
  else if (!in)
    report(kTool, entry, "cannot be read");
  else
    ok = copyToStdout(kTool, entry, *in, file->size());
  delete in;
  delete archive;
  return ok && !damaged ? 0 : kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
  if (askedForHelp(argc, argv, kUsage)) return finishStdout(kTool) ? 0 : kExitFailed;
  if (argc < 2) return usage();
  const char* command = argv[1];
  if (std::strcmp(command, "pack") == 0) return pack(argc - 2, argv + 2);
  if (std::strcmp(command, "list") == 0) return list(argc - 2, argv + 2);
  if (std::strcmp(command, "mount") == 0) return mount(argc - 2, argv + 2);
  if (std::strcmp(command, "cat") == 0) return cat(argc - 2, argv + 2);
  std::fprintf(stderr, "wadtool: %s: no such command\n", command);
  return usage();
}
