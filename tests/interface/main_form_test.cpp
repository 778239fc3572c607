// The title form built from the program's own layout, over a bus with the UI
// service, the World (a few races, jobs and models of the test's own), a game that
// answers the form's requests (main_form_game.h) and settings kept in memory. The
// slots and the hall of fame are files in a folder of the test's own.
#include "interface/main_form.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/block_store.h"
#include "core/description_registry.h"
#include "core/game_clock.h"
#include "core/memory_block.h"
#include "core/native_file_system.h"
#include "core/service_bus.h"
#include "core/settings.h"
#include "core/stream.h"
#include "core/system_event.h"
#include "interface/area_form.h"
#include "interface/area_view.h"
#include "interface/model_bar.h"
#include "interface/model_view.h"
#include "interface/ui_service.h"
#include "main_form_game.h"
#include "media/graphics.h"
#include "slot_files.h"
#include "support/memory_settings.h"
#include "support/temp_folder.h"
#include "ui/button.h"
#include "ui/check_box.h"
#include "ui/combo_box.h"
#include "ui/edit_box.h"
#include "ui/label.h"
#include "ui/signal.h"
#include "ui/ui_manager.h"
#include "world/area.h"
#include "world/character.h"
#include "world/character_kinds.h"
#include "world/world_service.h"

using namespace slot_files;

namespace {

// Builds the title form from its real layout, drives it through its handlers and child controls,
// and checks what reaches the screen, the settings, the game and the World. The descriptions are
// registered first, because the World and both forms are made after them and the forms are looked
// up by node name. The form then fills its combos from the races, jobs and apprentices that the
// fake game returns. Tests that need files write them into the temporary folder, call reopenFiles
// and show a menu again. The started game is observed through the globals gMaster and gAreaView.
constexpr const char* kTemplates =
    "Races:Races { Human { AllowMaster; } Wolf; Elf { AllowMaster; } }\n"
    "Jobs:Jobs { Warrior { AllowMaster; } Mage { AllowMaster; } Villager; }\n"
    "Models:Models { Hero; Heroine; Pup; }\n"
    "AreaForm:AreaForm(0, 0, 240, 320) { AreaView:AreaView(0, 0, 240, 320) { .CellSize(8); } }\n";

// A home area of 5 x 5 cells with a barrel on its centre.
constexpr const char* kHome =
    "area Home2\nsize 5 5\nlegend\ng floor=Grass\ngrid\nggggg\nggggg\nggggg\nggggg\nggggg\n"
    "object Barrel 2 2 0\n";
// The area above names Grass and Barrel, which are defined here. MainFormHomeTest uses this text
// twice: as a data file for the world tool and as a document in the registry.
constexpr const char* kLibrary =
    "Floors:Floors { Grass; }\nObjects:Objects { Barrel:Fixed { Symmetry(stPoint); Height(14); } }\n";

// Reads the whole file through its stream buffer. A file that cannot be opened gives an empty
// string and no error.
std::string programFile(const char* name) {
  std::ifstream in(std::string(VELDMARIS_PROGRAM_FOLDER) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Packs the three channels into one number so that a failed comparison prints plainly: CColor(10,
// 20, 30) becomes 0x0A141E.
uint32_t rgb(const CColor& c) { return uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue; }

// The UI service with a World store of the test's own.
class StoreUI : public CUIService {
 public:
  // Hands out whatever the test put in `world`. It stays null in MainFormTest, where games start
  // without a store, and MainFormHomeTest points it at the store it has built.
  CDirectory* worldFolder() override { return world; }
  CDirectory* world = nullptr;
};

// Holds the services, the two forms and the helpers that read the controls back. The constructor
// does the building and SetUp only checks the result, since gtest's fatal assertions cannot be
// used in a constructor.
class MainFormTest : public ::testing::Test {
 protected:
  MainFormTest() {
    // Wolf and Villager lack AllowMaster, so the tests can see that the form leaves them out of
    // the choices for a Master.
    add(kTemplates);
    add(programFile("MainForm.dat"));
    world = std::make_unique<CWorldService>();
    // The fields are name, model, race, job, whether a colour is set, and its red, green and blue.
    // Ann has a colour and Bob has none, so switching between them covers both cases.
    game.apprentices = {{"Ann", "Heroine", "Human", "Mage", true, 10, 20, 30},
                        {"Bob", "Pup", "Elf", "Warrior", false, 0, 0, 0}};
    // Models come first, then jobs. Villager leads the jobs although it does not allow masters, so
    // the form must skip it and choose Warrior.
    game.races["Human"] = {{"Hero", "Heroine"}, {"Villager", "Warrior", "Mage"}};
    game.races["Elf"] = {{"Heroine"}, {"Mage"}};
    // The node is dereferenced at once, so its document must already be registered. A control of
    // another type makes the cast null, which SetUp reports.
    areaForm = dynamic_cast<CAreaForm*>(manager.createForm(*gDescriptionRegistry->findNode("AreaForm")));
    form = dynamic_cast<CMainForm*>(manager.createForm(*gDescriptionRegistry->findNode("MainForm")));
    if (form) {
      // `files` is still null while the constructor runs, so the form starts without a data
      // folder. reopenFiles gives it one later.
      form->setDataFolder(files ? files->root() : nullptr);
      // Asks the game for its lists, so the apprentices and races above must be set before this
      // call.
      form->fillChoices();
    }
  }
  // The forms go before the descriptions their names point into, which the UI
  // manager keeps.
  ~MainFormTest() override {
    if (areaForm) areaForm->reset();
    delete form;
    delete areaForm;
    world.reset();
  }
  // A fatal failure here keeps the test body from running, so the tests use `form` and `areaForm`
  // without checking them again.
  void SetUp() override { ASSERT_TRUE(form && areaForm); }

  // The stream lives only for this call, so the document must read it while being constructed. The
  // document itself is handed to the registry and not deleted here.
  void add(const std::string& text) {
    CMemoryStream stream(text.data(), uint32_t(text.size()));
    gDescriptionRegistry->addDocument(new CDescriptionDocument(stream));
  }
  // Null means either that no child has this name or that it is of another type, so a single
  // non-null check covers both.
  template <class T>
  T* find(const char* name) const {
    return dynamic_cast<T*>(form->findChild(name, nullptr));
  }
  CControl* control(const char* name) const { return form->findChild(name, nullptr); }
  CComboBox* combo(const char* name) const { return find<CComboBox>(name); }
  static std::string selectedName(CComboBox* box) {
    CDropDownItem* item = box ? box->getList()->getSelected() : nullptr;
    return item && item->getName() ? item->getName() : "<none>";
  }
  // Lists the captions in the order of the drop-down. The box must exist, as it is not checked.
  static std::vector<std::string> entries(CComboBox* box) {
    std::vector<std::string> names;
    for (int i = 0; i < box->getList()->getItems().getCount(); ++i)
      names.push_back(box->getList()->getItems().at(i)->getCaption());
    return names;
  }
  // A missing bar gives an empty list, but the children of a bar that is found must all be model
  // buttons, because the cast is used unchecked.
  std::vector<std::string> models(const char* bar) const {
    std::vector<std::string> names;
    auto* found = find<CModelBar>(bar);
    for (int i = 0; found && i < found->getChildren().getCount(); ++i)
      names.push_back(dynamic_cast<CModelButton*>(found->getChildren().at(i))->model()->name());
    return names;
  }
  std::string viewModel(const char* view) const {
    auto* found = find<CModelView>(view);
    return found && found->model() ? found->model()->name() : "<none>";
  }
  // The rows of a panel's content frame.
  std::vector<CControl*> rows(const char* panel) const {
    // The panel must exist, while a panel without a ContentFrame counts as having no rows. Rows
    // come in child order, which the slot and fame tests rely on.
    std::vector<CControl*> found;
    auto* content = dynamic_cast<CFrame*>(form->panel(panel)->findChild("ContentFrame", nullptr));
    for (int i = 0; content && i < content->getChildren().getCount(); ++i)
      found.push_back(content->getChildren().at(i));
    return found;
  }
  static std::string label(CControl* row, const char* name) {
    auto* found = dynamic_cast<CLabel*>(row->findChild(name, nullptr));
    return found && found->getShownText() ? found->getShownText() : "<none>";
  }
  // Reopens the files after the test wrote them.
  void reopenFiles() {
    // The former file system is destroyed by this assignment, so the form must get the new root
    // before it next looks for a file.
    files = std::make_unique<CNativeFileSystem>(folder.path().c_str());
    form->setDataFolder(files->root());
  }

  // Members are built from top to bottom and destroyed in reverse, so the memory and the bus
  // outlast all the others. New members that depend on a service belong below it.
  CHostMovableMemory memory;
  CServiceBus bus;
  CUIManager manager;
  CGameClock clock;
  MemorySettings settings;
  CGraphicsRegistry graphics;
  StoreUI ui;
  MainFormGame game;
  TempFolder folder;
  std::unique_ptr<CNativeFileSystem> files;
  // Left empty at first and filled in the constructor's body, once the descriptions are
  // registered.
  std::unique_ptr<CWorldService> world;
  CAreaForm* areaForm = nullptr;
  CMainForm* form = nullptr;
};

}  // namespace

// ---- load ----

TEST_F(MainFormTest, TheLayoutHoldsEveryNamedPartAndTheFormItsHandlersInOrder) {
  for (const char* name : {"MainMenu", "NewGameMenu", "LoadMenu", "SaveMenu", "FameMenu", "GameOver", "Victory"}) {
    // Fatal, because the next line dereferences the panel.
    ASSERT_NE(form->panel(name), nullptr) << name;
    EXPECT_FALSE(form->panel(name)->isShowing(false)) << name << " starts hidden";
  }
  for (const char* name : {"MasterFrame", "ApprenticeFrame", "OptionsFrame", "Keyboard", "ContinueButton",
                           "LoadMenuButton", "MenuButton", "MasterButton", "ApprenticeButton", "StartButton",
                           "LoadButton", "SaveButton", "RaceLabel", "JobLabel", "NameLabel"})
    EXPECT_NE(control(name), nullptr) << name;
  EXPECT_NE(find<CModelBar>("MasterBar"), nullptr);
  EXPECT_NE(find<CModelBar>("ApprenticeBar"), nullptr);
  EXPECT_NE(find<CModelView>("MasterView"), nullptr);
  EXPECT_NE(find<CModelView>("ApprenticeView"), nullptr);
  EXPECT_NE(find<CCheckBox>("TutorialCheck"), nullptr);
  EXPECT_NE(find<CEditBox>("NameEdit"), nullptr);
  for (const char* name : {"RaceCombo", "JobCombo", "ApprenticeCombo", "DifficultyCombo", "IntelligenceCombo"})
    EXPECT_NE(combo(name), nullptr) << name;
  std::vector<std::string> handlers;
  // Only the first twenty handlers are compared, so more may be added after them without breaking
  // the test. Inserting or reordering among these twenty fails it.
  for (int i = 0; i < form->getHandlers().getCount() && i < 20; ++i)
    handlers.push_back(form->getHandlers().at(i)->getName());
  EXPECT_EQ(handlers, (std::vector<std::string>{"ShowMainMenu", "ShowNewGameMenu", "ShowLoadMenu", "ShowSaveMenu",
                                                "ShowFame", "Continue", "Load", "Save", "Quit", "Cancel",
                                                "StartNewGame", "UpdateModels", "ShowMaster", "ShowApprentice",
                                                "SelectColor", "ShowJobInfo", "ShowRaceInfo", "ShowDiffInfo",
                                                "ShowIntelInfo", "ShowStory"}));
  // The races that allow masters, in library order; the apprentices as the game lists them.
  EXPECT_EQ(entries(combo("RaceCombo")), (std::vector<std::string>{"Elf", "Human"}));
  EXPECT_EQ(entries(combo("ApprenticeCombo")), (std::vector<std::string>{"Ann", "Bob"}));
  EXPECT_EQ(selectedName(combo("RaceCombo")), "Elf") << "without a setting, the first race";
}

// ---- new game ----

TEST_F(MainFormTest, TheNewGamePanelSelectsTheSetRaceWithItsModelsAndTheFirstJobThatAllowsMasters) {
  // Must be set before the panel opens, which is when it is read. Human is not the default, Elf
  // is, so finding it selected proves that the setting was used.
  settings.strings["Race"] = "Human";
  form->ShowNewGameMenu();
  EXPECT_EQ(form->shownPanel(), form->panel("NewGameMenu"));
  EXPECT_EQ(selectedName(combo("RaceCombo")), "Human");
  EXPECT_EQ(models("MasterBar"), (std::vector<std::string>{"Hero", "Heroine"}));
  EXPECT_EQ(viewModel("MasterView"), "Hero") << "the bar's first button is chosen and the view shows it";
  // The game offers Villager, Warrior and Mage for Human; Villager is dropped and the order of the
  // rest is kept.
  EXPECT_EQ(entries(combo("JobCombo")), (std::vector<std::string>{"Warrior", "Mage"}));
  EXPECT_EQ(selectedName(combo("JobCombo")), "Warrior");
  EXPECT_STREQ(find<CEditBox>("NameEdit")->getText().c_str(), "Master");
  EXPECT_EQ(form->getFocus(), control("NameEdit"));
  // The panel opens on the Master's page, so the apprentice's page and the start button are still
  // hidden.
  for (const char* shown : {"MasterFrame", "Keyboard", "MenuButton", "ApprenticeButton"})
    EXPECT_TRUE(control(shown)->isShowing(false)) << shown;
  for (const char* hidden : {"ApprenticeFrame", "OptionsFrame", "MasterButton", "StartButton"})
    EXPECT_FALSE(control(hidden)->isShowing(false)) << hidden;

  // Choosing a model shows it; the apprentice's page shows the chosen apprentice.
  find<CModelBar>("MasterBar")->link().select(find<CModelBar>("MasterBar")->getChildren().at(1));
  EXPECT_EQ(viewModel("MasterView"), "Heroine");
  // ShowApprentice is not called anywhere in this test: selecting an apprentice must bring up that
  // page by itself, which the last two loops check.
  combo("ApprenticeCombo")->getList()->selectIndex(1);
  EXPECT_EQ(models("ApprenticeBar"), (std::vector<std::string>{"Pup"}));
  EXPECT_EQ(viewModel("ApprenticeView"), "Pup");
  EXPECT_STREQ(find<CLabel>("RaceLabel")->getShownText(), "Elf");
  EXPECT_STREQ(find<CLabel>("JobLabel")->getShownText(), "Warrior");
  EXPECT_FALSE(find<CModelView>("ApprenticeView")->isColoured());
  combo("ApprenticeCombo")->getList()->selectIndex(0);
  // Going from Bob back to Ann shows that the colour is switched on again and does not stay off
  // after an apprentice without one.
  EXPECT_TRUE(find<CModelView>("ApprenticeView")->isColoured());
  EXPECT_EQ(rgb(find<CModelView>("ApprenticeView")->colour()), rgb(CColor(10, 20, 30)));
  for (const char* shown : {"ApprenticeFrame", "OptionsFrame", "MasterButton", "StartButton"})
    EXPECT_TRUE(control(shown)->isShowing(false)) << shown;
  for (const char* hidden : {"MasterFrame", "Keyboard", "MenuButton", "ApprenticeButton"})
    EXPECT_FALSE(control(hidden)->isShowing(false)) << hidden;
}

TEST_F(MainFormTest, AStartedGameWritesItsChoicesAndTheNextPanelRestoresThem) {
  form->ShowNewGameMenu();
  // Changing the race also changes the jobs on offer. Elf has only Mage, so the race has to be
  // selected before the job.
  combo("RaceCombo")->getList()->selectByName("Elf");
  combo("JobCombo")->getList()->selectByName("Mage");
  combo("ApprenticeCombo")->getList()->selectIndex(1);
  combo("IntelligenceCombo")->getList()->selectIndex(2);
  find<CCheckBox>("TutorialCheck")->setChecked(false);
  form->StartNewGame();
  EXPECT_EQ(settings.strings["Race"], "Elf");
  EXPECT_EQ(settings.strings["Job"], "Mage");
  // The apprentice is stored as an index into the game's list, unlike the race and job, which are
  // stored by name. Index 1 is Bob.
  EXPECT_EQ(settings.integers["Apprentice"], 1);
  // The test leaves the difficulty combo alone, so this is its default choice being written.
  EXPECT_EQ(settings.strings["Difficulty"], "Normal");
  // The fallback is true, so a setting that was not written would fail here as well.
  EXPECT_FALSE(settings.getBoolean("Tutorial", true));
  ASSERT_EQ(game.newGames.size(), 1u);
  EXPECT_EQ(game.newGames[0].difficulty, "Normal");
  EXPECT_EQ(game.newGames[0].tutorial, 0u);
  EXPECT_EQ(game.newGames[0].apprentice, 1u);
  EXPECT_EQ(game.newGames[0].intelligence, 2u);
  EXPECT_GE(game.ensured, 1);
  EXPECT_FALSE(form->isOpen());
  EXPECT_TRUE(areaForm->isOpen());
  // Each busy state begun while the game was starting must have ended, or the count would stay
  // above zero.
  EXPECT_EQ(ui.busyCount(), 0);
  ASSERT_NE(gMaster, nullptr);
  EXPECT_STREQ(gMaster->displayName().c_str(), "Master");
  EXPECT_EQ(areaForm->character(), gMaster);

  // Everything moved away, then the panel opens again.
  combo("RaceCombo")->getList()->selectByName("Human");
  combo("ApprenticeCombo")->getList()->selectIndex(0);
  find<CCheckBox>("TutorialCheck")->setChecked(true);
  // The controls now differ from what was stored, so the values checked below can only have come
  // back from the settings.
  form->ShowNewGameMenu();
  EXPECT_EQ(selectedName(combo("RaceCombo")), "Elf");
  EXPECT_EQ(selectedName(combo("JobCombo")), "Mage");
  EXPECT_EQ(combo("ApprenticeCombo")->getList()->getSelectedIndex(), 1);
  EXPECT_EQ(selectedName(combo("DifficultyCombo")), "Normal");
  EXPECT_FALSE(find<CCheckBox>("TutorialCheck")->isChecked());
}

TEST_F(MainFormTest, WithoutAChosenColourEachMasterGetsARandomOneAndWithOneThatColour) {
  std::vector<uint32_t> colours;
  // The counter hides the fixture's `game`, which this test does not use. The second pass starts a
  // new game over the one from the first.
  for (int game = 0; game < 2; ++game) {
    form->ShowNewGameMenu();
    form->StartNewGame();
    ASSERT_NE(gMaster, nullptr);
    colours.push_back(rgb(gMaster->color()));
  }
  EXPECT_NE(colours[0], colours[1]);
  // Set before the panel opens again, so the chosen colour must survive ShowNewGameMenu and then
  // reach the new Master.
  find<CModelView>("MasterView")->setColor(true, CColor(1, 2, 3));
  form->ShowNewGameMenu();
  form->StartNewGame();
  ASSERT_NE(gMaster, nullptr);
  EXPECT_TRUE(gMaster->hasColor());
  EXPECT_EQ(rgb(gMaster->color()), rgb(CColor(1, 2, 3)));
}

TEST_F(MainFormTest, TheModelViewAttacksFor31OfEvery100TicksAndATapTurnsItAQuarter) {
  auto* view = find<CModelView>("MasterView");
  int attacking = 0;
  // Three full cycles of 100 ticks give 3 x 31 = 93 attacking ticks wherever in a cycle the view
  // begins. Pose 3 is the attack, and pose 1 is the only other one accepted.
  for (int tick = 0; tick < 300; ++tick) {
    view->onTimer();
    attacking += view->poseKind() == 3;
    EXPECT_TRUE(view->poseKind() == 3 || view->poseKind() == 1);
  }
  EXPECT_EQ(attacking, 93);
  std::vector<int> directions;
  // Each tap adds 2 to a direction counted modulo 8: 6, then 8 wraps to 0, then 2 and 4. The pen
  // going down is enough; no lift is needed.
  for (int tap = 0; tap < 4; ++tap) {
    view->penDown(CPenEvent(CPoint(1, 1)));
    directions.push_back(view->direction());
  }
  EXPECT_EQ(directions, (std::vector<int>{6, 0, 2, 4}));
}

TEST_F(MainFormTest, CancelOnTheLoadMenuGoesBackToTheMenuOrToTheRunningGame) {
  form->show();
  form->ShowLoadMenu();
  form->Cancel();
  EXPECT_EQ(form->shownPanel(), form->panel("MainMenu")) << "no game runs";

  form->ShowNewGameMenu();
  form->StartNewGame();
  ASSERT_NE(gMaster, nullptr);
  // The game is already paused once before the menu opens. The menu adds a second level, and
  // Cancel must take away only its own, so the depth goes 1, 2, 1 and the earlier pause remains.
  areaForm->pause(true);
  form->runOverPlay("ShowLoadMenu");
  EXPECT_EQ(areaForm->pauseDepth(), 2);
  EXPECT_TRUE(form->isOpen());
  EXPECT_FALSE(areaForm->isOpen());
  form->Cancel();
  EXPECT_FALSE(form->isOpen());
  EXPECT_TRUE(areaForm->isOpen());
  EXPECT_EQ(areaForm->pauseDepth(), 1);
}

// A World store built from the home area by the project's tool.
class MainFormHomeTest : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    std::filesystem::create_directories(folder / "src");
    std::filesystem::create_directories(folder / "data");
    ASSERT_TRUE(TempFolder::write(folder / "src/Home2.area", kHome));
    ASSERT_TRUE(TempFolder::write(folder / "data/Library.dat", kLibrary));
    // The same library goes into this process's registry, so that the grass and the barrel in the
    // built store can be resolved here too.
    add(kLibrary);
    // The World from the constructor was built before the library was registered, so a new one
    // takes its place.
    world = std::make_unique<CWorldService>();
    // The paths are quoted in case the folder's name contains spaces. The tool's normal output is
    // discarded, while its error output still reaches the test log.
    std::string command = std::string("\"") + VELDMARIS_WORLDTOOL + "\" build \"" + (folder / "src") + "\" \"" +
                          (folder / "World") + "\" --data \"" + (folder / "data") + "\" >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Opened after the tool has run, since World.idx and World.img do not exist before that.
    storeFiles = std::make_unique<CNativeFileSystem>(folder.path().c_str());
    CFileEntry* index = storeFiles->root()->fileNamed("World.idx");
    CFileEntry* blocks = storeFiles->root()->fileNamed("World.img");
    ASSERT_TRUE(index && blocks);
    store.reset(CBlockFileSystem::open(index->openReadWrite(false), blocks->openReadWrite(false)));
    ASSERT_NE(store, nullptr);
    ui.world = store->root();
  }
  // Members of this class are destroyed before the base destructor runs. The area form and the
  // World therefore let go of the store here, while it is still open. The base destructor repeats
  // both resets, which does no harm to the emptied World pointer.
  void TearDown() override {
    if (areaForm) areaForm->reset();
    world.reset();
    ui.world = nullptr;
  }

  // Declared before the store so that it is destroyed after it, because the store works on files
  // opened through it.
  std::unique_ptr<CNativeFileSystem> storeFiles;
  std::unique_ptr<CBlockFileSystem> store;
};

TEST_F(MainFormHomeTest, TheMasterStandsOnTheFreeCellNearestTheHomeCentreWithTheViewOnHim) {
  form->ShowNewGameMenu();
  form->StartNewGame();
  ASSERT_NE(gMaster, nullptr);
  ASSERT_NE(gMaster->location(), nullptr);
  CArea* home = gMaster->location()->area();
  ASSERT_NE(home, nullptr);
  EXPECT_STREQ(home->name().c_str(), "Home2");
  EXPECT_EQ(areaForm->area(), home);
  EXPECT_EQ(areaForm->character(), gMaster);
  const CCellPos& cell = gMaster->location()->cell();
  // The grid's centre is column 2, row 2. The larger of the two offsets is the distance in rings:
  // cell (3, 1) gives 1 and 1, hence 1, so any of the eight neighbours passes. Zero would mean
  // standing on the barrel.
  int dx = std::abs(int(cell.column()) - 2), dy = std::abs(int(cell.row()) - 2);
  EXPECT_EQ(std::max(dx, dy), 1) << "next to the barrel on the centre";
  ASSERT_NE(gAreaView, nullptr);
  CPoint origin = gAreaView->scrollOrigin();
  // Centring a second time on the Master's cell must leave the scroll as it was, which shows that
  // the view was already there.
  gAreaView->centerOnCell(cell, false);
  EXPECT_EQ(gAreaView->scrollOrigin(), origin) << "already centred on the Master";
  ASSERT_EQ(game.newGames.size(), 1u);
  EXPECT_EQ(game.newGames[0].homeSerial, home->id().getSerial());
}

// ---- slots ----

TEST_F(MainFormTest, TheMenuButtonsFollowTheFilesAndTheMenusListTheirSlots) {
  // 25 hours in milliseconds. Days count from 1, so this is one full day plus one hour, shown as
  // day 2 at 1:00.
  const std::string info = saveInfo("Aldric", 25u * 3600000u);
  ASSERT_TRUE(writeSlot(folder.path(), "Save3", &info));
  reopenFiles();
  form->show();
  form->ShowMainMenu();
  // The load menu below still lists Save3, so this button follows the slot named Saved and not the
  // number of rows.
  EXPECT_FALSE(control("LoadMenuButton")->isEnabled(false)) << "only the first slot counts";
  EXPECT_FALSE(control("ContinueButton")->isEnabled(false));
  form->ShowLoadMenu();
  ASSERT_EQ(rows("LoadMenu").size(), 1u);
  EXPECT_EQ(label(rows("LoadMenu")[0], "InfoLabel"), "Name: Aldric Day: 2 Time: 1:00");
  EXPECT_FALSE(control("LoadButton")->isEnabled(false));

  // A slot with no information text still counts as present; its row says so instead of reading as
  // empty.
  ASSERT_TRUE(writeSlot(folder.path(), "Saved", nullptr));
  // The content is arbitrary text: the Continue button is expected to follow the presence of this
  // file.
  ASSERT_TRUE(TempFolder::write(folder / "Cache.idx", "a running game"));
  reopenFiles();
  form->ShowMainMenu();
  EXPECT_TRUE(control("LoadMenuButton")->isEnabled(false));
  EXPECT_TRUE(control("ContinueButton")->isEnabled(false));

  form->ShowSaveMenu();
  std::vector<CControl*> saveRows = rows("SaveMenu");
  // Saving lists all ten slots, empty ones included, whereas loading listed only the one that
  // existed. Row 0 is Saved and row 3 is Save3.
  ASSERT_EQ(saveRows.size(), 10u);
  std::vector<std::string> infos;
  for (CControl* row : saveRows) infos.push_back(label(row, "InfoLabel"));
  EXPECT_EQ(infos[0], "(no information)");
  EXPECT_EQ(infos[1], "(empty slot)");
  EXPECT_EQ(infos[3], "Name: Aldric Day: 2 Time: 1:00");
  EXPECT_FALSE(control("SaveButton")->isEnabled(false));
  // One selection serves both menus, so it enables the save and load buttons together, and
  // clearing it disables both.
  form->slotLink().select(saveRows[3]);
  EXPECT_STREQ(form->selectedSlot(), "Save3");
  EXPECT_TRUE(control("SaveButton")->isEnabled(false));
  EXPECT_TRUE(control("LoadButton")->isEnabled(false));
  form->slotLink().select(nullptr);
  EXPECT_STREQ(form->selectedSlot(), "");
  EXPECT_FALSE(control("SaveButton")->isEnabled(false));
  EXPECT_FALSE(control("LoadButton")->isEnabled(false));
}

// ---- hall of fame ----

TEST_F(MainFormTest, TheHallOfFameListsLowestScoreFirstAndHighlightsTheNewestEntry) {
  // The header claims four entries but three follow. Ordered by score they are Cy with 20, Ann
  // with 50 and Bob with 700.
  ASSERT_TRUE(TempFolder::write(folder / "Veldmaris.hsc",
                                fameFile(4, {{"Ann", "General", 50, 3}, {"Bob", "General", 700, 49},
                                             {"Cy", "General", 20, 0}})));
  reopenFiles();
  form->show();
  // The index counts entries as stored in the file, not as shown. Entry 2 is Cy, who is in the
  // first row after sorting; row 2 would be Bob.
  form->showFame(2);
  EXPECT_EQ(form->shownPanel(), form->panel("FameMenu"));
  std::vector<std::string> names;
  for (CControl* row : rows("FameMenu")) names.push_back(label(row, "Name"));
  EXPECT_EQ(names, (std::vector<std::string>{"Cy", "Ann", "Bob"})) << "a count past the file makes no empty row";
  ASSERT_NE(form->fameLink().getCurrent(), nullptr);
  EXPECT_EQ(label(static_cast<CControl*>(form->fameLink().getCurrent()), "Name"), "Cy");
  // Opening the hall without an entry clears the earlier highlight and rebuilds the rows without
  // doubling them.
  form->ShowFame();
  EXPECT_EQ(form->fameLink().getCurrent(), nullptr);
  EXPECT_EQ(rows("FameMenu").size(), 3u);

  // Without its file the hall still opens, just with no rows.
  std::filesystem::remove(folder / "Veldmaris.hsc");
  reopenFiles();
  form->ShowFame();
  EXPECT_TRUE(rows("FameMenu").empty());
  EXPECT_EQ(form->shownPanel(), form->panel("FameMenu"));
}
