// The program's own data in a program folder of the test's, brought up on the
// headless machine with the UI and World services and, in place of the game and
// AI services, the game of flow_game.h. Files the test writes before start()
// replace the program's.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "core/block_store.h"
#include "core/file_system.h"
#include "core/service_bus.h"
#include "flow_game.h"
#include "interface/ui_service.h"
#include "support/program_archives.h"
#include "support/ui_fixture.h"
#include "world/world_service.h"

class FlowProgramTest : public UITest {
 protected:
  void TearDown() override {
    delete game;
    game = nullptr;
    delete gWorldService;
    gWorldService = nullptr;
    delete gUIService;
    gUIService = nullptr;
    delete gServiceBus;
    gServiceBus = nullptr;
    UITest::TearDown();
  }

  // The program folder's files, each unless the test wrote its own.
  bool copyProgram() {
    for (const char* file : {"Data.wad", "Interface.wad", "AreaForm.dat", "Interface.dat", "Preferences.dat",
                             "Strings.dat", "Templates.dat", "Tasks.dat", "CharacterCard.dat", "World.idx", "World.img"}) {
      if (written.count(file)) continue;
      if (!TempFolder::write(home / file, TempFolder::read(std::string(VELDMARIS_PROGRAM_FOLDER) + "/" + file))) {
        ADD_FAILURE() << "cannot copy " << file;
        return false;
      }
    }
    return true;
  }
  void writeFile(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(TempFolder::write(home / name, bytes));
    written[name] = true;
  }
  // In the world designer: "System" and "Designer" on, and the home area.
  void inDesigner() {
    writeFile("Preferences.dat",
              "Preferences { System:Boolean(true); Designer:Boolean(true); Home:String(Millbrook); }\n");
  }

  bool startFlow() {
    if (!copyProgram() || !start(240, false)) return false;
    new CServiceBus();
    new CUIService();
    if (!gUIService || !gUIService->worldFolder()) return false;
    new CWorldService();
    game = new FlowGame();
    return true;
  }

  std::string fileBytes(const std::string& name) const { return TempFolder::read(home / name); }
  bool exists(const std::string& name) const { return std::filesystem::exists(home / name); }

  // The file's bytes in a store, read whole; empty when it is missing.
  static std::string storeFile(CDirectory* root, const char* path) { return storedBytes(root, path); }

  FlowGame* game = nullptr;
  std::map<std::string, bool> written;
};
