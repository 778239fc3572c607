// The settings file, in memory and on disk. The first input byte says how a scratch
// folder stands before the load: no file, the rest of the input as the file, that
// file padded with zeros past the size bound or up to it exactly, or a folder where
// the file should be; whether an older ".bad" copy lies beside it; or that the file
// lies in a folder that does not exist. The rest is the file.
//
// In memory, what parses must write back to the very same bytes. On disk,
// CSettingsStore must load what parsing the file gives (nothing for a refused file,
// reported once however often it is read), save a changed image so that the file
// holds exactly its written form, keep a refused file aside as ".bad" untouched
// (replacing an older copy) while a good or missing one leaves ".bad" alone, leave
// no temporary file behind, and read its own file back to the same image. A save
// that cannot be made returns false, says so, and leaves nothing.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/host/host_files.h"
#include "core/host/settings_store.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/stream.h"

namespace {

using Bytes = std::vector<uint8_t>;

int gLogLines = 0;
void countLine(const char*) { ++gLogLines; }

const char kScope[] = "Software\\Quorvale\\Quiset";

// ---- the scratch folder ----

std::string gFolder;

void removeTree(const std::string& path) {
  host::FolderListing* listing = host::openFolder(path.c_str());
  std::vector<std::pair<std::string, bool>> entries;
  host::FolderEntry entry;
  while (listing && host::nextFolderEntry(listing, &entry)) entries.push_back({entry.name, entry.isDirectory});
  host::closeFolder(listing);
  for (const auto& [name, isFolder] : entries) {
    std::string child = path + "/" + name;
    if (isFolder) {
      removeTree(child);
      host::removeFolder(child.c_str());
    } else {
      host::deleteFile(child.c_str());
    }
  }
}

void dropFolder() {
  removeTree(gFolder);
  host::removeFolder(gFolder.c_str());
}

const std::string& folder() {
  if (gFolder.empty()) {
    gFolder = std::string(VELDMARIS_FUZZ_SCRATCH) + "/run" + std::to_string(getpid());
    host::makeFolder(gFolder.c_str());
    std::atexit(dropFolder);
  }
  return gFolder;
}

std::vector<std::string> namesIn(const std::string& path) {
  std::vector<std::string> names;
  host::FolderListing* listing = host::openFolder(path.c_str());
  host::FolderEntry entry;
  while (listing && host::nextFolderEntry(listing, &entry)) names.push_back(entry.name);
  host::closeFolder(listing);
  return names;
}

bool writeBytes(const std::string& path, const Bytes& bytes) {
  host::HostFile* file = host::openFile(path.c_str(), host::kOpenWrite, true);
  bool ok = file && host::writeFile(file, bytes.data(), uint32_t(bytes.size())) == bytes.size();
  host::closeFile(file);
  return ok;
}

// The file's bytes, or false when it is no readable file.
bool readBytes(const std::string& path, Bytes& out) {
  uint8_t* bytes;
  uint32_t size;
  if (!host::readWholeFile(path.c_str(), 4u << 20, bytes, size)) return false;
  out.assign(bytes, bytes + size);
  memFree(bytes);
  return true;
}

Bytes serialized(const host::CSettingsImage& image) {
  CMemoryStream out;
  if (!image.serialize(out)) std::abort();
  return Bytes(out.data(), out.data() + out.getSize());
}

// ---- in memory ----

void inMemory(const uint8_t* data, size_t size) {
  host::CSettingsImage image;
  const char* error = nullptr;
  if (!image.parse(data, uint32_t(size), &error)) {
    if (!error || image.scopeCount() != 0) std::abort();
    return;
  }
  if (serialized(image) != Bytes(data, data + size)) std::abort();
  // A value found (names without regard to case) lies wholly inside its copy.
  uint32_t type = 0, length = 0;
  const uint8_t* bytes = nullptr;
  if (image.find("software\\quorvale\\quiset", "SYSTEM", &type, &bytes, &length)) {
    if (type != host::kSettingString && type != host::kSettingInteger) std::abort();
    volatile uint8_t last = length ? bytes[length - 1] : 0;
    (void)last;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  uint8_t setup = data[0];
  const uint8_t* fileData = data + 1;
  size_t fileSize = size - 1;
  if (fileSize > host::CSettingsStore::kMaxFile) return 0;
  inMemory(fileData, fileSize);

  setLogSink(countLine);
  const std::string& dir = folder();
  removeTree(dir);
  if (setup & 0x20) {
    // A file that cannot be written: nothing is made, and the save says so.
    host::CSettingsStore store((dir + "/absent/Settings.reg").c_str());
    host::CSettingsImage image;
    gLogLines = 0;
    store.load(image);
    if (image.scopeCount() || gLogLines) std::abort();
    image.parse(fileData, uint32_t(fileSize), nullptr);
    const uint8_t level[4] = {setup, 0, 0, 0};
    image.set(kScope, "Level", host::kSettingInteger, level, 4);
    if (store.save(image) || gLogLines != 1 || !namesIn(dir).empty()) std::abort();
    setLogSink(nullptr);
    return 0;
  }
  std::string path = dir + "/Settings.reg", kept = path + ".bad";
  const Bytes older = {'o', 'l', 'd'};
  bool olderKept = setup & 0x10;
  if (olderKept && !writeBytes(kept, older)) std::abort();

  // How the folder stands, and what parsing the file gives.
  Bytes file(fileData, fileData + fileSize);
  host::CSettingsImage expected;
  bool present = true, readable = false;
  switch (setup % 5) {
    case 0: present = false; break;
    case 1: readable = expected.parse(file.data(), uint32_t(file.size()), nullptr); break;
    case 2: file.resize(host::CSettingsStore::kMaxFile + 1); break;
    case 3:
      file.resize(host::CSettingsStore::kMaxFile);
      readable = expected.parse(file.data(), uint32_t(file.size()), nullptr);
      break;
    case 4: present = false; break;
  }
  bool folderInTheWay = setup % 5 == 4;
  if (folderInTheWay && !host::makeFolder(path.c_str())) std::abort();
  if (present && !writeBytes(path, file)) std::abort();
  bool broken = folderInTheWay || (present && !readable);

  host::CSettingsStore store(path.c_str());
  host::CSettingsImage image;
  gLogLines = 0;
  store.load(image);
  if (serialized(image) != serialized(expected)) std::abort();
  if (gLogLines != (broken ? 1 : 0)) std::abort();
  store.load(image);  // a damaged file is reported once
  if (gLogLines != (broken ? 1 : 0) || serialized(image) != serialized(expected)) std::abort();

  // A change made from the input: a value of a name from it, and a fixed one.
  std::string name(reinterpret_cast<const char*>(fileData), fileSize < 12 ? fileSize : 12);
  uint8_t level[4] = {setup, 0, 0, 0};
  image.set(kScope, name.c_str(), host::kSettingInteger, level, 4);
  const uint8_t home[] = {'H', 0, 'o', 0, 0, 0};
  image.set(kScope, "Home", host::kSettingString, home, sizeof home);
  Bytes written = serialized(image);
  if (written.size() > host::CSettingsStore::kMaxFile) return 0;

  gLogLines = 0;
  if (!store.save(image)) std::abort();
  Bytes onDisk, aside;
  if (!readBytes(path, onDisk) || onDisk != written) std::abort();
  if (broken) {
    // The refused file lies aside as it was; a folder is moved aside whole.
    if (folderInTheWay) {
      if (readBytes(kept, aside)) std::abort();
      host::FolderEntry entry;
      if (!host::pathInfo(kept.c_str(), &entry) || !entry.isDirectory) std::abort();
    } else if (!readBytes(kept, aside) || aside != file) {
      std::abort();
    }
    if (gLogLines != 1) std::abort();  // said so
  } else {
    bool there = readBytes(kept, aside);
    if (there != olderKept || (there && aside != older)) std::abort();
    if (gLogLines != 0) std::abort();
  }
  // Nothing else: no temporary file is left.
  size_t expectedNames = 1 + ((broken || olderKept) ? 1 : 0);
  if (namesIn(dir).size() != expectedNames) std::abort();

  // The file reads back as what was saved, and a second save keeps ".bad" as it is.
  host::CSettingsImage again;
  store.load(again);
  if (serialized(again) != written || gLogLines > 1) std::abort();
  if (!store.save(again) || !readBytes(path, onDisk) || onDisk != written) std::abort();
  if (namesIn(dir).size() != expectedNames) std::abort();
  if (broken && !folderInTheWay && (!readBytes(kept, aside) || aside != file)) std::abort();
  setLogSink(nullptr);
  return 0;
}
