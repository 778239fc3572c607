// storetool: packs a folder tree into a block store (STORE.idx with STORE.img) and
// inspects stores through the engine's own block store.
//
//   storetool pack DIR STORE [--block-size B] [--blocks N]   defaults 256 and 1
//   storetool list STORE        blockSize, blockCount, freeHead, then PATH SIZE FIRSTBLOCK
//   storetool cat STORE PATH    the file's bytes on standard output
//   storetool check STORE       the index as opening reads it, then every chain rule
//                               and every file's bytes against its chain and the .img
//
// Exits 1 on any failure with a one-line reason, 2 on a command line it does not
// understand. A pack writes both files in full beside their targets and replaces
// the old pair only then, so a pack that fails leaves the old store as it was; the
// inspecting commands never write to the store.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/block_store.h"
#include "core/host/host_files.h"
#include "tool_support.h"

namespace {

const char* kTool = "storetool";
const char* kUsage =
    "usage: storetool pack DIR STORE [--block-size B] [--blocks N]\n"
    "       storetool list STORE\n"
    "       storetool cat STORE PATH\n"
    "       storetool check STORE\n"
    "       storetool --help\n"
    "STORE names the pair STORE.idx (the index) and STORE.img (the blocks).\n";

int usage() { return usageError(kUsage); }

// ---- pack ----

class CStoreCopy {
 public:
  // The two names are the final targets, not the temporary files being written: they go into
  // messages and let copyFile recognise the store itself. The streams are borrowed. The block
  // store closes them when pack deletes it, so no method that touches them may run after that.
  CStoreCopy(const std::string& index, const std::string& data, CNativeFileStream& indexStream,
             CNativeFileStream& dataStream)
      : mIndex(index), mData(data), mIndexStream(indexStream), mDataStream(dataStream) {}

  bool copy(CDirectory* source, CDirectory* target);
  bool flush(CBlockFileSystem& store);

 private:
  bool copyFile(CFileEntry* file, CDirectory* target);
  // Goes through the engine's own path form and back, so the result can be compared with mIndex
  // and mData and opened by openHostFile. A null string becomes an empty one.
  std::string hostPathOf(CFileEntry* file) {
    CString native, hostPath;
    file->fullPath(native);
    CNativeFileSystem::toHostPath(hostPath, native.c_str());
    return hostPath.c_str() ? hostPath.c_str() : "";
  }
  // Returns false in every case, so that callers can report and fail in one expression.
  bool noRoom(CDirectory* where, const CString& name) {
    CString path;
    where->path(path);
    // The root gets no slash of its own here, or a name directly below it would show one too many.
    std::string what = "the store has no room for " + printable(path) + (where->parent() ? "/" : "") + printable(name) +
                       " (at most 65535 blocks)";
    report(kTool, mData, what.c_str());
    return false;
  }

  std::string mIndex, mData;
  CNativeFileStream& mIndexStream;
  CNativeFileStream& mDataStream;
};

// Depth first, subfolders before the files of each folder, stopping at the first failure. What was
// copied by then stays in the target; pack throws the temporary files away.
bool CStoreCopy::copy(CDirectory* source, CDirectory* target) {
  const CPtrList<CDirectory>& directories = source->subdirectories();
  for (int i = 0; i < directories.getCount(); ++i) {
    CDirectory* into = target->makeDirectory(directories.at(i)->name().c_str());
    // A null here is taken as a full store, since a new folder needs space in it as well.
    if (!into) return noRoom(target, directories.at(i)->name());
    if (!copy(directories.at(i), into)) return false;
  }
  const CPtrList<CFileEntry>& files = source->files();
  for (int i = 0; i < files.getCount(); ++i)
    if (!copyFile(files.at(i), target)) return false;
  return true;
}

bool CStoreCopy::copyFile(CFileEntry* file, CDirectory* target) {
  std::string path = hostPathOf(file);
  // Matters when STORE lies inside DIR: packing /a into /a/s would otherwise put the old /a/s.idx
  // and /a/s.img into the new store. The file is passed over and counts as success.
  if (path == mIndex || path == mData) return true;  // the store itself
  CNativeFileStream* in = openHostFile(kTool, path, CNativeFileStream::kRead, false);
  if (!in) return false;
  CFileEntry* copied = target->makeFile(file->name().c_str(), 0);
  COutputStream* out = copied ? copied->openWrite(true) : nullptr;
  // From here on ok guards each step instead of an early return, so that both streams are deleted
  // at the end on every path.
  bool ok = out != nullptr || noRoom(target, file->name());
  uint64_t total = 0;
  // readHostFile adds no message when the callback returns false, so the callback has to report
  // its own failure before it does.
  ok = ok && readHostFile(kTool, path, *in, "a store file", [&](const char* chunk, uint32_t length) {
    if (out->write(chunk, length) == length) return true;
    // A short write is the block file's fault, or no block was left.
    if (mDataStream.error())
      report(kTool, mData, "cannot be written", mDataStream.error());
    else
      noRoom(target, file->name());
    return false;
  }, total);
  // Both may be reached after a failure, and out may be null, which delete accepts.
  delete out;
  delete in;
  return ok;
}

// Runs after the last file is copied and before pack installs anything. The order is flush, check
// the rules, then sync both files, so a store that breaks a rule fails here while the old pair is
// still in place.
bool CStoreCopy::flush(CBlockFileSystem& store) {
  if (!store.flush()) {
    report(kTool, mIndex, "cannot be written", mIndexStream.error());
    return false;
  }
  CString reason;
  if (!store.verify(&reason) || !store.verifyFiles(&reason)) {
    std::string what = std::string("the new store breaks a rule: ") + (reason.c_str() ? reason.c_str() : "");
    report(kTool, mIndex, what.c_str());
    return false;
  }
  // The block file is synced only if the index was, so one failure gives one message.
  return finishWriting(kTool, mIndex, mIndexStream) && finishWriting(kTool, mData, mDataStream);
}

int pack(int argc, char** argv) {
  std::vector<const char*> positional;
  uint32_t blockSize = 256, blocks = 1;
  // Options may stand before, between or after the two names, and a repeated option keeps its last
  // value.
  for (int i = 0; i < argc; ++i) {
    bool isSize = std::strcmp(argv[i], "--block-size") == 0, isCount = std::strcmp(argv[i], "--blocks") == 0;
    if (isSize || isCount) {
      // The range makes the later casts to uint16_t lossless: 65535 passes, 65536 is refused here
      // instead of turning into 0.
      if (i + 1 >= argc || !parseNumber(argv[i + 1], 1, 0xFFFF, isSize ? blockSize : blocks)) {
        std::fprintf(stderr, "storetool: %s needs a number from 1 to 65535\n", argv[i]);
        return usage();
      }
      ++i;
    } else if (argv[i][0] == '-' && argv[i][1]) {
      std::fprintf(stderr, "storetool: %s: no such option\n", argv[i]);
      return usage();
    } else {
      positional.push_back(argv[i]);
    }
  }
  if (positional.size() != 2) return usage();
  std::string folder, store;
  // DIR has to exist. STORE is a name without extension, so only its folder must be there:
  // out/game becomes out/game.idx and out/game.img.
  if (!resolvePath(kTool, positional[0], true, folder) || !resolvePath(kTool, positional[1], false, store))
    return kExitFailed;
  host::FolderEntry info;
  if (!host::pathInfo(folder.c_str(), &info) || !info.isDirectory) {
    report(kTool, folder, "not a folder");
    return kExitFailed;
  }
  std::string index = store + ".idx", data = store + ".img";
  // Both targets are checked before anything is created, so a folder in the place of either one
  // stops the run early.
  if (!isReplaceable(kTool, index) || !isReplaceable(kTool, data)) return kExitFailed;

  // The scan has to come before createBeside. With STORE inside DIR, the new temporary files would
  // otherwise be listed as files to pack, and copyFile skips only the final names.
  std::unique_ptr<CNativeFileSystem> source(scanFolder(kTool, folder));
  if (!source) return kExitFailed;
  std::string newIndex, newData;
  // A name stays empty when its file could not be created, and the clean-up at the end relies on
  // that.
  CNativeFileStream* indexStream = createBeside(kTool, index, newIndex);
  CNativeFileStream* dataStream = indexStream ? createBeside(kTool, data, newData) : nullptr;
  bool ok = dataStream != nullptr;
  if (!ok) {
    // No block store exists yet to close the index stream, so it is deleted here. It is null if
    // the first creation failed.
    delete indexStream;
  } else {
    CStoreCopy copy(index, data, *indexStream, *dataStream);
    CBlockFileSystem* blockStore =
        CBlockFileSystem::create(indexStream, dataStream, uint16_t(blockSize), uint16_t(blocks));
    // The comma expression reports and then yields false, which keeps the whole chain in ok.
    ok = blockStore != nullptr || (report(kTool, index, "cannot be made: out of memory"), false);
    ok = ok && copy.copy(source->root(), blockStore->root()) && copy.flush(*blockStore);
    // Has to come before installPair, so that both files are closed when they are moved to their
    // final names.
    delete blockStore;  // closes both files
    ok = ok && installPair(kTool, index, data, newIndex, newData);
  }
  // Whatever is left under the temporary names is this run's own.
  if (!newIndex.empty()) host::deleteFile(newIndex.c_str());
  if (!newData.empty()) host::deleteFile(newData.c_str());
  return ok ? 0 : kExitFailed;
}

// ---- list, cat, check ----

void printFiles(CDirectory* directory, const std::string& prefix) {
  // Files come before subfolders, and the prefix grows by one folder per level: a file x in folder
  // a prints as "a/x" followed by its size and first block. The root starts with an empty prefix.
  const CPtrList<CFileEntry>& files = directory->files();
  for (int i = 0; i < files.getCount(); ++i) {
    // The cast holds because list passes only the root of a CBlockFileSystem.
    auto* file = static_cast<CBlockFileEntry*>(files.at(i));
    std::printf("%s%s %u %u\n", prefix.c_str(), printable(file->name()).c_str(), file->size(), file->firstBlock());
  }
  const CPtrList<CDirectory>& directories = directory->subdirectories();
  for (int i = 0; i < directories.getCount(); ++i)
    printFiles(directories.at(i), prefix + printable(directories.at(i)->name()) + "/");
}

int list(int argc, char** argv) {
  if (argc != 1) return usage();
  std::string path;
  CBlockFileSystem* store = openStore(kTool, argv[0], path);
  if (!store) return kExitFailed;
  std::printf("blockSize %u\nblockCount %u\nfreeHead %u\n", store->blockSize(), store->blockCount(), store->freeHead());
  printFiles(store->root(), "");
  delete store;
  // Output is buffered, so a full disk may show only at this flush; without it the command could
  // exit 0 with a cut listing.
  return finishStdout(kTool) ? 0 : kExitFailed;
}

int cat(int argc, char** argv) {
  if (argc != 2) return usage();
  std::string path;
  CBlockFileSystem* store = openStore(kTool, argv[0], path);
  if (!store) return kExitFailed;
  // Used in messages only: the store and the path inside it.
  std::string entry = path + ": " + argv[1];
  CFileEntry* file = store->root()->findFile(argv[1], false);
  CInputStream* in = file ? file->openRead() : nullptr;
  bool ok = false;
  if (!file)
    report(kTool, entry, "no such file");
  else if (!in)
    report(kTool, entry, "cannot be read");
  else
    ok = copyToStdout(kTool, entry, *in, file->size());
  // The reader goes first, while the store it reads from still exists.
  delete in;
  delete store;
  return ok ? 0 : kExitFailed;
}

int check(int argc, char** argv) {
  if (argc != 1) return usage();
  std::string path;
  CBlockFileSystem* store = openStore(kTool, argv[0], path);
  if (!store) return kExitFailed;
  CString reason;
  // verifyFiles runs only when verify passed, so reason holds the first rule that failed. An index
  // refused on opening never gets this far; openStore has reported it.
  bool ok = store->verify(&reason) && store->verifyFiles(&reason);
  if (ok) {
    std::printf("%s: ok, %u blocks of %u bytes\n", path.c_str(), store->blockCount(), store->blockSize());
    ok = finishStdout(kTool);
  } else {
    report(kTool, path, (std::string("damaged: ") + (reason.c_str() ? reason.c_str() : "")).c_str());
  }
  delete store;
  return ok ? 0 : kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before the count check, since help needs no command. Help counts only as the first
  // argument.
  if (askedForHelp(argc, argv, kUsage)) return finishStdout(kTool) ? 0 : kExitFailed;
  if (argc < 2) return usage();
  const char* command = argv[1];
  // Each command gets only the arguments after its own name, so argv[0] is its first operand
  // there.
  if (std::strcmp(command, "pack") == 0) return pack(argc - 2, argv + 2);
  if (std::strcmp(command, "list") == 0) return list(argc - 2, argv + 2);
  if (std::strcmp(command, "cat") == 0) return cat(argc - 2, argv + 2);
  if (std::strcmp(command, "check") == 0) return check(argc - 2, argv + 2);
  std::fprintf(stderr, "storetool: %s: no such command\n", command);
  return usage();
}
