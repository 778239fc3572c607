// What the targets that drive the whole program share: the program brought up once
// for the run on the headless host, in a copy of the program folder inside the
// target's scratch folder, with the four services on the bus as the program makes
// them; and a new game begun from the title form and saved to the slot "Saved",
// so that the cache store and that slot hold a real game.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "ai/ai_service.h"
#include "core/block_store.h"
#include "core/file_system.h"
#include "core/host/host_system.h"
#include "core/log.h"
#include "core/platform/application.h"
#include "core/platform/program.h"
#include "core/platform/wince_platform.h"
#include "core/service_bus.h"
#include "core/stream.h"
#include "game/game_service.h"
#include "interface/main_form.h"
#include "interface/ui_service.h"
#include "ui/form.h"
#include "ui/signal.h"
#include "world/world_service.h"

#ifndef VELDMARIS_FUZZ_SCRATCH
#error "VELDMARIS_FUZZ_SCRATCH names the target's scratch folder"
#endif
#ifndef VELDMARIS_PROGRAM_FOLDER
#error "VELDMARIS_PROGRAM_FOLDER names the built program folder"
#endif

namespace program_fuzz {

inline void quiet(const char*) {}

inline std::string home() { return std::string(VELDMARIS_FUZZ_SCRATCH) + "/home"; }

inline void invoke(CForm* form, const char* name) {
  if (CHandler* handler = form ? form->findHandler(name) : nullptr) handler->invoke();
}

// The program folder's data files (never its saves or caches) in a fresh home.
inline void copyProgram() {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::remove_all(home(), error);
  fs::create_directories(home(), error);
  for (const auto& entry : fs::directory_iterator(VELDMARIS_PROGRAM_FOLDER, error)) {
    const std::string name = entry.path().filename().string();
    const std::string extension = entry.path().extension().string();
    bool data = extension == ".dat" || extension == ".wad" || name == "World.idx" || name == "World.img";
    if (entry.is_regular_file() && data) fs::copy_file(entry.path(), fs::path(home()) / name, error);
  }
  if (error || !fs::exists(fs::path(home()) / "World.idx")) std::abort();
}

// The program up, a game begun and saved to "Saved"; once per run.
inline void start() {
  static bool started = false;
  if (started) return;
  started = true;
  setLogSink(quiet);
  copyProgram();
  setenv("VELDMARIS_HOME", home().c_str(), 1);
  setenv("VELDMARIS_SCREEN", "240", 1);
  unsetenv("VELDMARIS_SCRIPT");
  unsetenv("VELDMARIS_LAYOUT");
  unsetenv("VELDMARIS_ORIENTATION");
  host::useHeadless();
  new CWinCEPlatform(kWindowName, kWindowTitle);
  host::system().bringToFront();
  new CApplication();
  new CServiceBus();
  new CUIService();
  if (!gUIService || !gUIService->worldFolder() || !gMainForm) std::abort();
  new CWorldService();
  new CAIService();
  new CGameService();
  invoke(gMainForm, "fillChoices");
  invoke(gMainForm, "ShowMainMenu");
  invoke(gMainForm, "ShowNewGameMenu");
  invoke(gMainForm, "StartNewGame");
  if (!gUIService->cacheStore()) std::abort();
  gUIService->saveSlot("Saved");
}

// The file at that path in the cache store (its folders made) holding the bytes,
// the store flushed.
inline void writeCacheFile(const char* folder, const char* name, const uint8_t* data, size_t size) {
  CBlockFileSystem* store = gUIService->cacheStore();
  CDirectory* root = store ? store->root() : nullptr;
  if (!root) std::abort();
  CDirectory* into = root->findDirectory(folder, false);
  if (!into) into = root->makeDirectory(folder);
  CFileEntry* file = into ? into->findFile(name, false) : nullptr;
  if (!file && into) file = into->makeFile(name, 0);
  COutputStream* out = file ? file->openWrite(true) : nullptr;
  if (!out) std::abort();
  if (size) out->write(data, uint32_t(size));
  delete out;
  store->flush();
}

// A file of the program data folder's root holding the bytes, written through the
// folder's own file system so that it knows of the file.
inline void writeHomeFile(const char* name, const uint8_t* data, size_t size) {
  CDirectory* root = gUIService->dataFolder();
  CFileEntry* file = root ? root->fileNamed(name) : nullptr;
  if (!file && root) file = root->makeFile(name, 0);
  COutputStream* out = file ? file->openWrite(true) : nullptr;
  if (!out) std::abort();
  if (size) out->write(data, uint32_t(size));
  delete out;
}

}  // namespace program_fuzz
