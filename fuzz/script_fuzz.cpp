// Reads arbitrary text as a headless host script and runs it to its end on the
// virtual clock, as a test run does: a small window is open and the 10 ms ticker
// runs, for at most a minute of virtual time. A refused script leaves the host with
// nothing to do; a taken one must end in a quit within that time, after a bounded
// number of messages, and keep quitting when asked again.
//
// The harness works in a scratch folder (so libFuzzer must be given absolute
// paths) and turns every '/' of the text into '_' first, so a "save" line can only
// name a file right there; the frames saved must be there afterwards.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/host/headless_host.h"
#include "core/host/host.h"
#include "core/host/host_files.h"
#include "core/log.h"

namespace {

void quiet(const char*) {}

std::string gFolder;

void clearFolder() {
  std::vector<std::string> names;
  host::FolderListing* listing = host::openFolder(gFolder.c_str());
  host::FolderEntry entry;
  while (listing && host::nextFolderEntry(listing, &entry))
    if (!entry.isDirectory) names.push_back(entry.name);
  host::closeFolder(listing);
  for (const std::string& name : names) host::deleteFile((gFolder + "/" + name).c_str());
}

void dropFolder() {
  clearFolder();
  host::removeFolder(gFolder.c_str());
}

void enterFolder() {
  if (!gFolder.empty()) return;
  gFolder = std::string(VELDMARIS_FUZZ_SCRATCH) + "/run" + std::to_string(getpid());
  if (!host::makeFolder(gFolder.c_str()) || chdir(gFolder.c_str()) != 0) std::abort();
  std::atexit(dropFolder);
}

constexpr uint32_t kLimit = 60000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setLogSink(quiet);
  enterFolder();
  std::string text(reinterpret_cast<const char*>(data), size);
  for (char& c : text)
    if (c == '/') c = '_';

  host::useVirtualClock(0);
  std::vector<host::Message> seen;
  bool taken;
  std::vector<std::string> saved;
  {
    host::CHeadlessHost h;
    if (!h.openWindow("Quiset", 16, 12)) std::abort();
    taken = h.loadScriptText(text);
    h.setTicker(10);
    h.setTimeLimit(kLimit);
    // Every script line makes at most a line's worth of messages; the ticker one
    // per 10 ms; the window a paint or two. A "quit" line is one message like any
    // other: the run has ended when the host quits again at the next ask.
    size_t bound = text.size() + kLimit / 10 + 16;
    host::Message m;
    bool ended = false;
    while (!ended && seen.size() <= bound && h.getMessage(m)) {
      bool quit = m.kind == host::MessageKind::kQuit;
      ended = quit && !seen.empty() && seen.back().kind == host::MessageKind::kQuit;
      seen.push_back(m);
    }
    if (!ended) std::abort();
    if (host::tickCount() > kLimit || (!taken && !h.hasFailed())) std::abort();
    saved = h.savedFrames();
  }
  if (!taken && (seen.size() != 3 || seen[0].kind != host::MessageKind::kPaint)) std::abort();
  for (const host::Message& m : seen)
    if (uint8_t(m.kind) > uint8_t(host::MessageKind::kSoundDone)) std::abort();
  for (const std::string& name : saved) {
    host::FolderEntry entry;
    if (!host::pathInfo(name.c_str(), &entry) || entry.isDirectory || entry.size == 0) std::abort();
  }
  clearFolder();
  return 0;
}
