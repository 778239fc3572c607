// The rules read their data files through the UI service: a bus with the UI service,
// whose archives are one folder that a test fills with data files, and the log lines
// that reached the program's log meanwhile.
#pragma once

#include <sys/stat.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "core/archive_file_system.h"
#include "core/native_file_system.h"
#include "core/service_bus.h"
#include "interface/ui_service.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

class DataFiles {
 public:
  DataFiles() { ui.setArchives(&overlay); }
  ~DataFiles() {
    ui.setArchives(nullptr);
    overlay.unmountAll();
  }

  // Writes each file (a path below the folder and its text), then mounts the folder
  // anew so that the archives hold them.
  void write(std::initializer_list<std::pair<const char*, std::string>> files) {
    for (const auto& [path, text] : files) {
      std::string full = folder / path;
      for (size_t slash = full.find('/', folder.path().size() + 1); slash != std::string::npos;
           slash = full.find('/', slash + 1))
        mkdir(full.substr(0, slash).c_str(), 0777);
      TempFolder::write(full, text);
    }
    overlay.unmountAll();
    native = std::make_unique<CNativeFileSystem>(folder.path().c_str());
    overlay.mount(native.get());
  }

  LogCapture log;

 private:
  CServiceBus bus;
  CUIService ui;
  TempFolder folder;
  COverlayFileSystem overlay;
  std::unique_ptr<CNativeFileSystem> native;
};
