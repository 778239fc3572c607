// storetool: packs a folder tree into a block store (STORE.idx with STORE.img) and
// inspects stores through the engine's own block store.
//
//   storetool pack DIR STORE [--block-size B] [--blocks N]   defaults 256 and 1
//   storetool list STORE        blockSize, blockCount, freeHead, then PATH SIZE FIRSTBLOCK
//   storetool cat STORE PATH    the file's bytes on standard output
//   storetool check STORE       the index as opening reads it, then every chain rule
//
// Exits 1 on any failure with a one-line reason; a pack that fails leaves no store
// behind, and the inspecting commands never write to the store.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/block_store.h"
#include "core/log.h"
#include "tool_support.h"

namespace {

const char* kTool = "storetool";

int usage() {
  std::fprintf(stderr,
               "usage: storetool pack DIR STORE [--block-size B] [--blocks N]\n"
               "       storetool list STORE\n"
               "       storetool cat STORE PATH\n"
               "       storetool check STORE\n");
  return 2;
}

// ---- pack ----

struct CStoreCopy {
  std::vector<std::string> skip;
  std::string error;

  bool copy(CDirectory* source, CDirectory* target) {
    const CPtrList<CDirectory>& directories = source->subdirectories();
    for (int i = 0; i < directories.getCount(); ++i) {
      CDirectory* into = target->makeDirectory(directories.at(i)->name().c_str());
      if (!into) return fail(directories.at(i), "a directory cannot be made in the store");
      if (!copy(directories.at(i), into)) return false;
    }
    const CPtrList<CFileEntry>& files = source->files();
    for (int i = 0; i < files.getCount(); ++i) {
      CFileEntry* file = files.at(i);
      CString native, hostPath;
      file->fullPath(native);
      CNativeFileSystem::toHostPath(hostPath, native.c_str());
      bool skipped = false;
      for (const std::string& path : skip) skipped = skipped || path == (hostPath.c_str() ? hostPath.c_str() : "");
      if (skipped) continue;
      // copyTo makes the target with the source's size even when it copies nothing.
      CInputStream* probe = file->openRead();
      if (!probe) return fail(source, "a file cannot be opened");
      delete probe;
      CFileEntry* copied = file->copyTo(target, nullptr);
      // The scan's size is what the file held: a short copy means a full store or a
      // file that changed under the scan.
      if (!copied) return fail(source, "the store has no room for the files");
      if (copied->size() != file->size()) return fail(source, "a file could not be copied in full");
    }
    return true;
  }

  bool fail(CDirectory* where, const char* what) {
    CString path;
    where->path(path);
    error = std::string(what) + " (at " + printable(path) + ")";
    return false;
  }
};

int pack(int argc, char** argv) {
  std::vector<const char*> positional;
  uint32_t blockSize = 256, blocks = 1;
  for (int i = 0; i < argc; ++i) {
    bool isSize = std::strcmp(argv[i], "--block-size") == 0, isCount = std::strcmp(argv[i], "--blocks") == 0;
    if (isSize || isCount) {
      if (i + 1 >= argc || !parseNumber(argv[i + 1], 1, 0xFFFF, isSize ? blockSize : blocks)) {
        std::fprintf(stderr, "storetool: %s needs a number from 1 to 65535\n", argv[i]);
        return 2;
      }
      ++i;
    } else {
      positional.push_back(argv[i]);
    }
  }
  if (positional.size() != 2) return usage();
  std::string folder, store;
  if (!resolvePath(kTool, positional[0], true, folder) || !resolvePath(kTool, positional[1], false, store)) return 1;
  std::string index = store + ".idx", data = store + ".img";
  // Written beside the targets and moved over them only when complete.
  std::string partIndex = index + ".part", partData = data + ".part";

  CNativeFileSystem source(folder.c_str());
  CNativeFileStream* indexStream = openHostFile(kTool, partIndex, CNativeFileStream::kReadWrite, true);
  CNativeFileStream* dataStream = indexStream ? openHostFile(kTool, partData, CNativeFileStream::kReadWrite, true) : nullptr;
  if (!dataStream) {
    delete indexStream;
    unlink(partIndex.c_str());
    return 1;
  }
  CBlockFileSystem* blockStore =
      CBlockFileSystem::create(indexStream, dataStream, uint16_t(blockSize), uint16_t(blocks));
  CStoreCopy copy{{index, data, partIndex, partData}, {}};
  bool ok = blockStore && copy.copy(source.root(), blockStore->root()) && blockStore->flush();
  CString reason;
  if (ok && !blockStore->verify(&reason)) {
    copy.error = std::string("the new store breaks a rule: ") + reason.c_str();
    ok = false;
  }
  delete blockStore;
  if (ok) ok = std::rename(partIndex.c_str(), index.c_str()) == 0 && std::rename(partData.c_str(), data.c_str()) == 0;
  if (!ok) {
    std::fprintf(stderr, "storetool: %s\n", copy.error.empty() ? "the store cannot be written" : copy.error.c_str());
    unlink(partIndex.c_str());
    unlink(partData.c_str());
    return 1;
  }
  return 0;
}

// ---- list, cat, check ----

// The last log line of the open, which tells why an index was refused.
std::string gLastLog;
void keepLogLine(const char* line) { gLastLog = line; }

// Opens read-only: nothing the inspecting commands do can write to the store.
CBlockFileSystem* openStore(const char* argument, bool report) {
  std::string store;
  if (!resolvePath(kTool, argument, false, store)) return nullptr;
  CNativeFileStream* indexStream = openHostFile(kTool, store + ".idx", CNativeFileStream::kRead, false);
  CNativeFileStream* dataStream =
      indexStream ? openHostFile(kTool, store + ".img", CNativeFileStream::kRead, false) : nullptr;
  if (!dataStream) {
    delete indexStream;
    return nullptr;
  }
  gLastLog.clear();
  setLogSink(keepLogLine);
  CBlockFileSystem* blockStore = CBlockFileSystem::open(indexStream, dataStream);
  setLogSink(nullptr);
  if (blockStore && blockStore->isRefused()) {
    if (report) std::fprintf(stderr, "storetool: %s.idx: %s\n", store.c_str(), gLastLog.c_str());
  }
  return blockStore;
}

void printFiles(CDirectory* directory, const std::string& prefix) {
  const CPtrList<CFileEntry>& files = directory->files();
  for (int i = 0; i < files.getCount(); ++i) {
    auto* file = static_cast<CBlockFileEntry*>(files.at(i));
    std::printf("%s%s %u %u\n", prefix.c_str(), printable(file->name()).c_str(), file->size(), file->firstBlock());
  }
  const CPtrList<CDirectory>& directories = directory->subdirectories();
  for (int i = 0; i < directories.getCount(); ++i)
    printFiles(directories.at(i), prefix + printable(directories.at(i)->name()) + "/");
}

int list(int argc, char** argv) {
  if (argc != 1) return usage();
  CBlockFileSystem* store = openStore(argv[0], true);
  if (!store) return 1;
  bool ok = !store->isRefused();
  if (ok) {
    std::printf("blockSize %u\nblockCount %u\nfreeHead %u\n", store->blockSize(), store->blockCount(), store->freeHead());
    printFiles(store->root(), "");
  }
  delete store;
  return ok ? 0 : 1;
}

int cat(int argc, char** argv) {
  if (argc != 2) return usage();
  CBlockFileSystem* store = openStore(argv[0], true);
  if (!store) return 1;
  CFileEntry* file = store->isRefused() ? nullptr : store->root()->findFile(argv[1], false);
  CInputStream* in = file ? file->openRead() : nullptr;
  bool ok = in && copyToStdout(*in, file->size());
  if (!store->isRefused() && !file)
    std::fprintf(stderr, "storetool: %s: no such file\n", argv[1]);
  else if (file && !ok)
    std::fprintf(stderr, "storetool: %s: cannot be read in full\n", argv[1]);
  delete in;
  delete store;
  return ok ? 0 : 1;
}

int check(int argc, char** argv) {
  if (argc != 1) return usage();
  CBlockFileSystem* store = openStore(argv[0], false);
  if (!store) return 1;
  CString reason;
  bool ok = store->verify(&reason);
  if (store->isRefused())
    std::fprintf(stderr, "storetool: %s: %s\n", argv[0], gLastLog.c_str());
  else if (!ok)
    std::fprintf(stderr, "storetool: %s: %s\n", argv[0], reason.c_str());
  else
    std::printf("%s: ok, %u blocks of %u bytes\n", argv[0], store->blockCount(), store->blockSize());
  delete store;
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const char* command = argv[1];
  if (std::strcmp(command, "pack") == 0) return pack(argc - 2, argv + 2);
  if (std::strcmp(command, "list") == 0) return list(argc - 2, argv + 2);
  if (std::strcmp(command, "cat") == 0) return cat(argc - 2, argv + 2);
  if (std::strcmp(command, "check") == 0) return check(argc - 2, argv + 2);
  return usage();
}
