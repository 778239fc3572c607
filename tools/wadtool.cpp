// wadtool: packs a folder tree into a "ZorWAD" "Rev2" archive and inspects archives
// through the engine's own reader and overlay.
//
//   wadtool pack DIR OUT.wad [--priority N]   stamps are the files' modification times
//   wadtool list FILE.wad                     one line per entry: PATH SIZE STAMP
//   wadtool mount A.wad [B.wad ...]           the merged overlay tree, as list prints it
//   wadtool cat FILE.wad PATH                 the entry's bytes on standard output
//
// Directory lines end in '/' and show size and stamp 0. Exits 1 on any failure; a
// pack that fails leaves no output file behind.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/archive_file_system.h"
#include "core/host/host_files.h"
#include "tool_support.h"

namespace {

const char* kTool = "wadtool";

int usage() {
  std::fprintf(stderr,
               "usage: wadtool pack DIR OUT.wad [--priority N]\n"
               "       wadtool list FILE.wad\n"
               "       wadtool mount A.wad [B.wad ...]\n"
               "       wadtool cat FILE.wad PATH\n");
  return 2;
}

// ---- pack ----

class CPacker {
 public:
  CPacker(COutputStream& out, const std::string& output, const std::string& partial)
      : mOut(out), mOutput(output), mPartial(partial) {}

  bool writeEntries(CDirectory* directory);
  const std::string& error() const { return mError; }

 private:
  bool writeFile(CFileEntry* file);
  bool put(const void* bytes, uint32_t n) { return mOut.write(bytes, n) == n || fail("the archive cannot be written"); }
  bool putTag(uint8_t tag) { return put(&tag, 1); }
  bool putU32(uint32_t value) { return mOut.writeU32(value) == 4 || fail("the archive cannot be written"); }
  bool putName(const CString& name) {
    CMemoryStream form;
    name.write(form);
    return put(form.data(), form.getSize());
  }
  bool fail(const std::string& what) {
    if (mError.empty()) mError = what;
    return false;
  }

  COutputStream& mOut;
  std::string mOutput, mPartial;
  std::string mError;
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
  if (!CNativeFileSystem::toHostPath(hostPath, native.c_str())) return fail("a path cannot be named");
  if (mOutput == hostPath.c_str() || mPartial == hostPath.c_str()) return true;  // the archive itself
  host::FolderEntry info;
  if (!host::pathInfo(hostPath.c_str(), &info)) return fail(std::string(hostPath.c_str()) + ": cannot be read");
  CInputStream* in = file->openRead();
  if (!in) return fail(std::string(hostPath.c_str()) + ": cannot be opened");

  bool ok = putTag(2) && putName(file->name());
  uint32_t sizeAt = mOut.getPosition();
  ok = ok && putU32(0) && putU32(info.stamp);  // the size is set once the data is in
  uint64_t total = 0;
  static char chunk[65536];
  for (uint32_t got; ok && (got = in->read(chunk, sizeof chunk)) > 0;) {
    total += got;
    ok = total <= 0xFFFFFFFFu && mOut.write(chunk, got) == got;
  }
  delete in;
  if (!ok) return fail(std::string(hostPath.c_str()) + ": too large or cannot be written");
  uint32_t end = mOut.getPosition();
  if (end > 0x7FFFFFFFu) return fail("the archive would pass 2 GiB");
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
        return 2;
      }
      ++i;
    } else {
      positional.push_back(argv[i]);
    }
  }
  if (positional.size() != 2) return usage();
  std::string folder, output;
  if (!resolvePath(kTool, positional[0], true, folder) || !resolvePath(kTool, positional[1], false, output)) return 1;
  host::FolderEntry info;
  if (!host::pathInfo(folder.c_str(), &info) || !info.isDirectory) {
    std::fprintf(stderr, "wadtool: %s: not a folder\n", folder.c_str());
    return 1;
  }

  // Written beside the target and moved over it only when complete.
  std::string partial = output + ".part";
  CNativeFileSystem source(folder.c_str());
  CNativeFileStream* out = openHostFile(kTool, partial, CNativeFileStream::kWrite, true);
  if (!out) return 1;
  CPacker packer(*out, output, partial);
  bool ok = out->write("ZorWAD", 7) == 7 && out->write("Rev2", 5) == 5 && out->writeU32(priority) == 4;
  ok = ok && packer.writeEntries(source.root()) && out->writeU8(0) == 1;
  delete out;
  if (ok && std::rename(partial.c_str(), output.c_str()) != 0) ok = false;
  if (!ok) {
    std::fprintf(stderr, "wadtool: %s\n", packer.error().empty() ? "the archive cannot be written" : packer.error().c_str());
    unlink(partial.c_str());
    return 1;
  }
  return 0;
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

CArchiveFileSystem* openArchive(const char* argument) {
  std::string path;
  if (!resolvePath(kTool, argument, true, path)) return nullptr;
  CNativeFileStream* stream = openHostFile(kTool, path, CNativeFileStream::kRead, false);
  if (!stream) return nullptr;
  auto* archive = new CArchiveFileSystem(stream);
  if (archive && !archive->hasHeader()) {
    std::fprintf(stderr, "wadtool: %s: not a ZorWAD Rev2 archive\n", path.c_str());
    delete archive;
    return nullptr;
  }
  return archive;
}

int list(int argc, char** argv) {
  if (argc != 1) return usage();
  CArchiveFileSystem* archive = openArchive(argv[0]);
  if (!archive) return 1;
  printTree(archive->root(), "");
  delete archive;
  return 0;
}

int mount(int argc, char** argv) {
  if (argc < 1) return usage();
  std::vector<CArchiveFileSystem*> archives;
  bool ok = true;
  for (int i = 0; i < argc && ok; ++i) {
    CArchiveFileSystem* archive = openArchive(argv[i]);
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
  }
  for (CArchiveFileSystem* archive : archives) delete archive;
  return ok ? 0 : 1;
}

int cat(int argc, char** argv) {
  if (argc != 2) return usage();
  CArchiveFileSystem* archive = openArchive(argv[0]);
  if (!archive) return 1;
  CFileEntry* file = archive->root()->findFile(argv[1], false);
  CInputStream* in = file ? file->openRead() : nullptr;
  bool ok = in && copyToStdout(*in, file->size());
  if (!file)
    std::fprintf(stderr, "wadtool: %s: no such entry\n", argv[1]);
  else if (!ok)
    std::fprintf(stderr, "wadtool: %s: cannot be read in full\n", argv[1]);
  delete in;
  delete archive;
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const char* command = argv[1];
  if (std::strcmp(command, "pack") == 0) return pack(argc - 2, argv + 2);
  if (std::strcmp(command, "list") == 0) return list(argc - 2, argv + 2);
  if (std::strcmp(command, "mount") == 0) return mount(argc - 2, argv + 2);
  if (std::strcmp(command, "cat") == 0) return cat(argc - 2, argv + 2);
  return usage();
}
