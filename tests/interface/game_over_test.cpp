// A finished game on the program's own data with the title form's layout: the
// title form shows the victory or game-over panel while the game's last words are
// read, then the hall of fame with the entry just appended chosen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_clock.h"
#include "core/host/headless_host.h"
#include "flow_program.h"
#include "interface/main_form.h"
#include "rules/game_events.h"
#include "slot_files.h"
#include "ui/frame.h"
#include "ui/label.h"
#include "ui/ui_manager.h"
#include "world/character.h"
#include "world/character_kinds.h"

using namespace slot_files;

namespace {

class GameOverTest : public FlowProgramTest {
 protected:
  bool startWithTitle() {
    writeFile("MainForm.dat", TempFolder::read(std::string(VELDMARIS_PROGRAM_FOLDER) + "/MainForm.dat"));
    if (!startFlow() || !gMainForm) return false;
    CCharacterCreation record;
    record.identifierName = "Master";
    record.displayName = "Aldric";
    return gWorldService->createCharacter(gWorldService->findCharacterClass("Master"), record) != nullptr;
  }
  static std::string name(CControl* row) {
    auto* label = row ? dynamic_cast<CLabel*>(row->findChild("Name", nullptr)) : nullptr;
    return label && label->getShownText() ? label->getShownText() : "<none>";
  }
  std::vector<std::string> fameNames() const {
    std::vector<std::string> names;
    auto* content = dynamic_cast<CFrame*>(gMainForm->panel("FameMenu")->findChild("ContentFrame", nullptr));
    for (int i = 0; content && i < content->getChildren().getCount(); ++i)
      names.push_back(name(content->getChildren().at(i)));
    return names;
  }
  // The game ends, its text read on the panel of its ending, then the hall of fame.
  void endAndCheck(bool won, const char* panel) {
    writeFile("Veldmaris.hsc", fameFile(2, {{"Ann", "General", 10, 3}, {"Bob", "General", 900, 49}}));
    ASSERT_TRUE(startWithTitle());
    game->categories = {50};
    std::string during;
    driver.act("ends the game", [&] { gUIService->gameOver(won, "The tale is told."); });
    auto readPanel = [&during] {
      CControl* now = gMainForm->shownPanel();
      during = now && now->getName() ? now->getName() : "<none>";
    };
    driver.act("reads the panel behind the box", readPanel).key(host::kKeyEnter);
    ASSERT_TRUE(driver.run());
    EXPECT_EQ(during, panel);
    EXPECT_TRUE(gMainForm->isOpen());
    EXPECT_EQ(gMainForm->shownPanel(), gMainForm->panel("FameMenu"));
    EXPECT_EQ(fameNames(), (std::vector<std::string>{"Ann", "Aldric", "Bob"})) << "the new entry sorts between";
    EXPECT_EQ(name(static_cast<CControl*>(gMainForm->fameLink().getCurrent())), "Aldric");
  }
};

}  // namespace

TEST_F(GameOverTest, ALostGameShowsGameOverThenTheHallOfFameWithTheNewEntryChosen) {
  endAndCheck(false, "GameOver");
}

TEST_F(GameOverTest, AWonGameShowsVictoryThenTheHallOfFameWithTheNewEntryChosen) { endAndCheck(true, "Victory"); }


// A Master who dies alone posts the lost game without a text: it is heard at the
// UI service's next tick and ends the game with no box before the hall of fame.
TEST_F(GameOverTest, ThePostedLostGameEndsInTheHallOfFameWithTheCacheFilesGone) {
  writeFile("Veldmaris.hsc", fameFile(1, {{"Bob", "General", 900, 49}}));
  ASSERT_TRUE(startWithTitle());
  gUIService->createCacheStore();
  ASSERT_TRUE(exists("Cache.idx") && exists("Cache.img"));
  gGameClock->start();
  game->categories = {50};
  driver.act("the Master falls alone", [] { postGameEvent(new CGameOverEvent(0, nullptr)); });
  driver.until("the hall of fame", [] { return gMainForm->shownPanel() == gMainForm->panel("FameMenu"); });
  ASSERT_TRUE(driver.run());
  EXPECT_TRUE(gMainForm->isOpen());
  EXPECT_EQ(fameNames(), (std::vector<std::string>{"Aldric", "Bob"}));
  EXPECT_EQ(name(static_cast<CControl*>(gMainForm->fameLink().getCurrent())), "Aldric");
  EXPECT_FALSE(exists("Cache.idx") || exists("Cache.img"));
  EXPECT_FALSE(gGameClock->isRunning());
}

// The count is 16 bits wide: one more entry would read as none at all.
TEST_F(GameOverTest, AFullHallOfFameKeepsItsEntriesAndTakesNoMore) {
  const std::string full = fameFile(0xFFFF, {{"Ann", "General", 10, 3}, {"Bob", "General", 900, 49}});
  writeFile("Veldmaris.hsc", full);
  ASSERT_TRUE(startWithTitle());
  game->categories = {50};
  driver.act("ends the game", [] { gUIService->gameOver(false, nullptr); });
  ASSERT_TRUE(driver.run());
  EXPECT_EQ(fileBytes("Veldmaris.hsc"), full);
  EXPECT_EQ(gMainForm->shownPanel(), gMainForm->panel("FameMenu"));
  EXPECT_EQ(fameNames(), (std::vector<std::string>{"Ann", "Bob"}));
}
