// The whole program with the real game service on the headless host, over the
// starter world packed by the build.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/host/headless_host.h"
#include "core/host/host.h"
#include "core/platform/program.h"
#include "core/service_bus.h"
#include "game/game_manager.h"
#include "game/game_service.h"
#include "rules/character_templates.h"
#include "rules/item_templates.h"
#include "rules/materials.h"
#include "rules/races_classes.h"
#include "rules/skills.h"
#include "support/log_capture.h"
#include "support/program_folder.h"
#include "support/temp_folder.h"

namespace {

struct Seen {
  bool manager = false;
  bool fourth = false;
  int races = 0, classes = 0, items = 0, characters = 0, rivals = 0, materials = 0, skills = 0;
};

}  // namespace

TEST(GameProgram, TheProgramRunsWithTheGameAndItsStarterData) {
  TempFolder folder;
  ASSERT_TRUE(copyProgramFolder(VELDMARIS_PROGRAM_FOLDER, folder.path()));
  setenv("VELDMARIS_HOME", folder.path().c_str(), 1);
  host::useHeadless();
  host::CHeadlessHost* machine = host::headless();
  ASSERT_TRUE(machine->loadScriptText("wait 10\nquit\n"));
  Seen seen;
  bool first = true;
  machine->setIdleHook([&](host::CHeadlessHost&) {
    if (!first || !gServiceBus) return true;
    first = false;
    seen.manager = gGameManager != nullptr;
    seen.fourth = gServiceBus->getServiceCount() == 4 && gServiceBus->getService(3) == gGameService;
    seen.races = gRaces.getCount();
    seen.classes = gClasses.getCount();
    seen.items = gItemTemplates.getCount();
    seen.characters = gCharacterTemplates.getCount();
    seen.rivals = gRivals.getCount();
    seen.materials = gMaterials.getCount();
    for (int32_t kind = 0; kind < kSkillKindCount; ++kind) seen.skills += gSkillCatalog.count(kind);
    return true;
  });
  LogCapture log;
  EXPECT_EQ(runProgram(), 0);
  unsetenv("VELDMARIS_HOME");
  EXPECT_TRUE(seen.manager);
  EXPECT_TRUE(seen.fourth);
  EXPECT_GT(seen.races, 0);
  EXPECT_GT(seen.classes, 0);
  EXPECT_GT(seen.items, 0);
  EXPECT_GT(seen.characters, 0);
  EXPECT_GT(seen.materials, 0);
  EXPECT_GT(seen.skills, 0);
  // The registries go with the game manager.
  EXPECT_EQ(gGameManager, nullptr);
  EXPECT_EQ(gRaces.getCount(), 0);
  // Every line of the run; a missing game file is named, nothing else complains.
  // The program has no area view yet, so the tile templates cannot settle their
  // symmetry from its tile width and say so.
  std::vector<std::string> other;
  for (const std::string& line : log.text()) {
    bool symmetry = line.find(": no tile width to settle its symmetry") != std::string::npos;
    if (line.rfind("Cannot read file ", 0) != 0 && !symmetry) other.push_back(line);
  }
  EXPECT_EQ(other, std::vector<std::string>{});
}
