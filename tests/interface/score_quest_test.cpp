// The score and quest dialogs on the headless program, built by the UI service's
// form classes from layouts of the test's own, over a game that answers requests
// 48 and 52 from what the test sets. Filling is tested directly; the modal runs
// through the UI test driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/service_bus.h"
#include "interface/quest_dialog.h"
#include "interface/score_dialog.h"
#include "interface/ui_service.h"
#include "support/dialog_fixture.h"
#include "support/log_capture.h"
#include "ui/label.h"
#include "ui/message_box.h"
#include "world/area.h"
#include "world/game_requests.h"
#include "world/world_service.h"

namespace {

constexpr const char* kDescriptions =
    "CommonDialog { .Style(Dialogs);\n"
    "  BottomFrame:Frame(0, 16, alBottom) { ButtonsFrame:Frame { .Align(alClient);\n"
    "    AcceptButton:Button(4, 2, 40, 12, \"OK\") { .Default; }\n"
    "    CancelButton:Button(48, 2, 40, 12, \"Cancel\") { .Cancel; } } }\n"
    "}\n"
    "ScoreDialog:ScoreDialog(200, 200, \"Score\") { .Style(Dialogs);\n"
    "  Description:Label(0, 0, 200, 14, \"Pick one\");\n"
    "  BonusLabel:Label(0, 14, 200, 14, \"Bonus %d%%\");\n"
    "  TotalLabel:Label(0, 28, 200, 14, \"Total %d\");\n"
    "  ContentFrame:Frame(0, 42, 200, 100);\n"
    "}\n"
    "ScoreCategory(0, 14, alTop) { Name:Label(0, 0, 80, 14, \"%s\"); Rank:Label(80, 0, 80, 14, \"%s #%d\");\n"
    "  Score:Label(160, 0, 40, 14, \"%d\"); }\n"
    "QuestDialog:QuestDialog(200, 200, \"Quests\") { .Style(Dialogs); .Status(\"Active\", \"Offered\");\n"
    "  StatusLabel:Label(0, 0, 200, 14, \"-\"); QuestorLabel:Label(0, 14, 200, 14, \"-\");\n"
    "  AreaLabel:Label(0, 28, 200, 14, \"-\"); ContentFrame:Frame(0, 42, 200, 100);\n"
    "}\n"
    "QuestItem(0, 14, alTop) { Name:Label(0, 0, 80, 14, \"\"); Time:Label(80, 0, 60, 14, \"%dh %02dm\");\n"
    "  Reward:Label(140, 0, 60, 14, \"%d gold\"); }\n";

// The tests fill this by position: three strings, then rank number, then score. Swapping the last
// two still compiles and only shows up as wrong label texts.
struct Category {
  std::string name, rank, description;
  int32_t rankValue = 0, score = 0;
};

// Also filled by position: four strings, then status, reward and time left. The time is in
// milliseconds, as 5400000 is expected to show as 1h 30m.
struct Quest {
  std::string name, questor, area, details;
  int32_t status = 0, reward = 0, timeLeft = 0;
};

// Answers request 48 with `categories` and `percent`, request 52 with `quests`.
class RecordsGame : public CService {
 public:
  RecordsGame() : CService(nullptr) {
    addRequestFactory(new Factory(*this, rtGameScoreInfo));
    addRequestFactory(new Factory(*this, rtGameQuestList));
  }
  // The requests keep a reference to the game rather than a copy, so a change made here is what
  // the next fill reads. The text getters hand out pointers into these strings, which stay valid
  // only until the vector or its string is altered.
  std::vector<Category> categories;
  int32_t percent = 0;
  std::vector<Quest> quests;

 private:
  class Scores final : public CGameScoreInfoRequest {
   public:
    explicit Scores(RecordsGame& game) : g(game) {}
    bool execute() override { return true; }
    int32_t categoryCount() override { return int32_t(g.categories.size()); }
    // The index is not checked in this getter or its neighbours, so a caller must stay below
    // categoryCount.
    const char* categoryName(int32_t i) override { return g.categories[size_t(i)].name.c_str(); }
    const char* rankTitle(int32_t i) override { return g.categories[size_t(i)].rank.c_str(); }
    const char* description(int32_t i) override { return g.categories[size_t(i)].description.c_str(); }
    int32_t rankIndex(int32_t i) override { return g.categories[size_t(i)].rankValue; }
    int32_t categoryScore(int32_t i) override { return g.categories[size_t(i)].score; }
    int32_t scorePercent() override { return g.percent; }
    int32_t difficultyIndex() override { return 0; }
    RecordsGame& g;
  };
  // As the game's own: executing answers false, the values stand anyway.
  class Quests final : public CGameQuestListRequest {
   public:
    explicit Quests(RecordsGame& game) : g(game) {}
    bool execute() override { return false; }
    int32_t questCount() override { return int32_t(g.quests.size()); }
    const char* kindName(int32_t i) override { return g.quests[size_t(i)].name.c_str(); }
    const char* questorName(int32_t i) override { return g.quests[size_t(i)].questor.c_str(); }
    int32_t status(int32_t i) override { return g.quests[size_t(i)].status; }
    int32_t reward(int32_t i) override { return g.quests[size_t(i)].reward; }
    int32_t timeLeft(int32_t i) override { return g.quests[size_t(i)].timeLeft; }
    const char* destinationAreaName(int32_t i) override { return g.quests[size_t(i)].area.c_str(); }
    const char* taskText(int32_t i) override { return g.quests[size_t(i)].details.c_str(); }
    RecordsGame& g;
  };
  struct Factory : CRequestFactory {
    Factory(RecordsGame& game, uint32_t type) : CRequestFactory(type), game(game) {}
    // Anything but the score type gets a quest request. That holds because the constructor
    // registers just two types; a third one would need a branch of its own here.
    CBusRequest* create() override {
      if (getType() == rtGameScoreInfo) return new Scores(game);
      return new Quests(game);
    }
    RecordsGame& game;
  };
};

// A null control, a control that is not a label and a label without text all give "(none)", since
// dynamic_cast turns null into null. A label showing an empty text gives "", so a test can tell a
// blank label from a missing one.
std::string shown(CControl* control) {
  auto* label = dynamic_cast<CLabel*>(control);
  const char* text = label ? label->getShownText() : nullptr;
  return text ? text : "(none)";
}

class RecordsDialogTest : public DialogUITest {
 protected:
  void SetUp() override {
    // A fatal assertion inside a helper only leaves that helper. The wrapper makes SetUp stop as
    // well, instead of going on without a started UI.
    ASSERT_NO_FATAL_FAILURE(startWith());
    bus = std::make_unique<CServiceBus>();
    ui = std::make_unique<CUIService>();
    game = std::make_unique<RecordsGame>();
    world = std::make_unique<CWorldService>();
    CAreaCreation record;
    // Name and title differ on purpose: quests refer to the area by name, while the quest dialog
    // is expected to show the title.
    record.name = "Greenway";
    record.title = "The Greenway";
    record.columns = record.rows = 4;
    world->areas().add(CArea::create(record));
    std::string all = kDescriptions;
    CMemoryStream stream(all.data(), uint32_t(all.size()));
    gDescriptionRegistry->addDocument(new CDescriptionDocument(stream));
    scores = dynamic_cast<CScoreDialog*>(gUIManager->createForm(*gDescriptionRegistry->findNode("ScoreDialog")));
    quests = dynamic_cast<CQuestDialog*>(gUIManager->createForm(*gDescriptionRegistry->findNode("QuestDialog")));
    // Fails on a form of the wrong class, which the cast turns into null, and on a dialog that did
    // not become the global one.
    ASSERT_TRUE(scores && scores == gScoreDialog);
    ASSERT_TRUE(quests && quests == gQuestDialog);
  }
  // Deletes the first form until the list is empty, which ends only because a destroyed form
  // leaves the list. The services then go in the reverse order of their creation, and the base
  // fixture comes last. Resetting an empty pointer does nothing, so this also works after SetUp
  // stopped early.
  void TearDown() override {
    while (gUIManager && gUIManager->getFormList().getCount()) delete gUIManager->getFormList().at(0);
    world.reset();
    game.reset();
    ui.reset();
    bus.reset();
    DialogUITest::TearDown();
  }

  // Row i's child of that name, as it shows.
  static std::string rowText(CFrame* content, int i, const char* name) {
    // A missing row gives "(no row)", while a row without such a child gives "(none)" from shown,
    // so a failure tells which of the two was absent. Only the upper bound is checked; a negative
    // i must not be passed.
    if (!content || i >= content->getChildren().getCount()) return "(no row)";
    return shown(content->getChildren().at(i)->findChild(name, nullptr));
  }

  std::unique_ptr<CServiceBus> bus;
  std::unique_ptr<CUIService> ui;
  std::unique_ptr<RecordsGame> game;
  std::unique_ptr<CWorldService> world;
  // Plain pointers to forms that TearDown deletes through the form list, so the fixture must not
  // delete them itself.
  CScoreDialog* scores = nullptr;
  CQuestDialog* quests = nullptr;
};

}  // namespace

// ---- score ----

TEST_F(RecordsDialogTest, TheScoreTotalCountsANegativeSumAsNothingThenAddsTheBonus) {
  struct Case {
    std::vector<int32_t> points;
    int32_t percent;
    std::string bonus, total;
  };
  // 30 - 50 + 10 is -10, which counts as 0, and 20% of 0 adds nothing. 250 + 120 is 370, and a
  // bonus of -10% takes off 37, leaving 333. Without categories the sum is 0 whatever the
  // percentage.
  const Case cases[] = {
      {{30, -50, 10}, 20, "Bonus 20%", "Total 0"},
      {{250, 120}, -10, "Bonus -10%", "Total 333"},
      {{}, 15, "Bonus 15%", "Total 0"},
  };
  for (const Case& c : cases) {
    game->categories.clear();
    for (size_t i = 0; i < c.points.size(); ++i)
      game->categories.push_back({"C" + std::to_string(i), "R", "About C" + std::to_string(i), 1, c.points[i]});
    game->percent = c.percent;
    scores->fill();
    EXPECT_EQ(shown(scores->bonusLabel()), c.bonus);
    EXPECT_EQ(shown(scores->totalLabel()), c.total);
    // The same dialog is filled three times, with 3, 2 and 0 categories, so this also fails if
    // entries of an earlier fill are left behind.
    EXPECT_EQ(scores->contentFrame()->getChildren().getCount(), int(c.points.size()));
  }
}

TEST_F(RecordsDialogTest, ScoreEntriesShowTheirCategoryAndTheChosenOnesDescription) {
  // Rank numbers and scores differ between the two entries, so a value taken from the wrong row or
  // field shows up.
  game->categories = {{"Battles", "Veteran", "Won fights.", 2, 120}, {"Quests", "Novice", "Done quests.", 0, 5}};
  scores->fill();
  CFrame* content = scores->contentFrame();
  ASSERT_EQ(content->getChildren().getCount(), 2);
  EXPECT_EQ(rowText(content, 0, "Name"), "Battles");
  EXPECT_EQ(rowText(content, 0, "Rank"), "Veteran #2");
  EXPECT_EQ(rowText(content, 1, "Score"), "5");
  // The first is chosen at once; choosing the second shows its text.
  EXPECT_EQ(scores->entryLink().getCurrent(), content->getChildren().at(0));
  EXPECT_EQ(shown(scores->descriptionLabel()), "Won fights.");
  content->getChildren().at(1)->select();
  EXPECT_EQ(shown(scores->descriptionLabel()), "Done quests.");
  // Filled again without categories: no entries, and the description stays.
  game->categories.clear();
  scores->fill();
  EXPECT_EQ(content->getChildren().getCount(), 0);
  EXPECT_EQ(shown(scores->descriptionLabel()), "Done quests.");
}

// ---- quests ----

TEST_F(RecordsDialogTest, QuestRowsShowTheTimeLeftWholeAndTheChosenQuestsPlace) {
  struct Case {
    int32_t timeLeft;
    std::string time;
  };
  // Zero and negative times show a dash. 5400000 ms are 90 minutes, so 1h 30m; 1080000000 ms are
  // 300 hours, which are not split into days; 59999 ms fall just short of a minute and are cut
  // down to 0h 00m rather than rounded up.
  const Case cases[] = {
      {0, "-"}, {-60000, "-"}, {5400000, "1h 30m"}, {1080000000, "300h 00m"}, {59999, "0h 00m"},
  };
  game->quests.clear();
  for (const Case& c : cases)
    game->quests.push_back({"Slayer", "Old Tom", "Greenway", "Kill the wolves.", 1, 50, c.timeLeft});
  // Another area name, and a status past the list.
  game->quests.push_back({"Lost item", "Ann", "Nowhere", "Find it.", 7, 9, 1});
  ASSERT_TRUE(quests->fill());
  CFrame* content = quests->contentFrame();
  // Five timed rows plus the odd one added after them, which therefore sits at index 5, the size
  // of cases.
  ASSERT_EQ(content->getChildren().getCount(), int(std::size(cases)) + 1);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(rowText(content, int(i), "Time"), cases[i].time) << cases[i].timeLeft;
  EXPECT_EQ(rowText(content, 0, "Name"), "Slayer");
  EXPECT_EQ(rowText(content, 0, "Reward"), "50 gold");
  // The first row is chosen and shown.
  EXPECT_EQ(quests->chosenRow(), content->getChildren().at(0));
  // Status 1 picks the second text of the layout's Status list, counting from 0.
  EXPECT_EQ(shown(quests->findChild("StatusLabel", nullptr)), "Offered");
  EXPECT_EQ(shown(quests->findChild("QuestorLabel", nullptr)), "Old Tom");
  EXPECT_EQ(shown(quests->findChild("AreaLabel", nullptr)), "The Greenway");
  content->getChildren().at(int(std::size(cases)))->select();
  // Status 7 lies past the two texts, so the label goes blank instead of keeping "Offered" from
  // the row chosen before.
  EXPECT_EQ(shown(quests->findChild("StatusLabel", nullptr)), "");
  EXPECT_EQ(shown(quests->findChild("QuestorLabel", nullptr)), "Ann");
  // The world holds no area called "Nowhere", so the lookup finds no title and the label falls
  // back to "None".
  EXPECT_EQ(shown(quests->findChild("AreaLabel", nullptr)), "None");
}

TEST_F(RecordsDialogTest, WithoutQuestsOnlyTheMessageShowsAndWithQuestsTheDetailsBoxHasAClose) {
  std::vector<std::string> seen;
  // Records two entries per call: the message box on top of the modal stack, by caption and type,
  // and whether the quest dialog is open. If the top form is not a message box the cast gives null
  // and "no box" is noted. It captures by reference, so seen must outlive driver.run.
  auto note = [&] {
    auto* box = dynamic_cast<CMessageBox*>(gUIManager->getModalTop());
    seen.push_back(box ? std::string(box->getTitleBar()->getCaption()) + " type " + std::to_string(box->getType())
                       : "no box");
    seen.push_back(quests->isOpen() ? "dialog open" : "dialog closed");
  };
  // The game starts with no quests, so only a message box comes up, and the single close two steps
  // later is enough to end this part.
  driver.act("opens without quests", [this] { quests->showQuests(); });
  driver.act("notes", note);
  driver.act("closes", [] { gUIManager->getModalTop()->Close(); });
  driver.act("opens with one", [this] {
    game->quests = {{"Slayer", "Old Tom", "Greenway", "Kill the wolves.", 0, 50, 1}};
    quests->showQuests();
  });
  // The details box opens above the dialog, so two closes follow: the first takes the box, the
  // second the dialog beneath it.
  driver.act("details", [this] { quests->ShowDetails(); });
  driver.act("notes", note);
  driver.act("closes the box", [] { gUIManager->getModalTop()->Close(); });
  driver.act("closes the dialog", [] { gUIManager->getModalTop()->Close(); });
  ASSERT_TRUE(driver.run());
  EXPECT_EQ(seen, (std::vector<std::string>{"Quests type 0", "dialog closed", "Slayer type 2", "dialog open"}));
  // A count above 0 would mean that one of the modal forms was left open.
  EXPECT_EQ(gUIManager->getModalDepth(), 0);
}

TEST_F(RecordsDialogTest, ALayoutWithoutItsChildrenLogsThemAndShowsNothing) {
  // Starts before the form is built, so that messages from building and from filling are both
  // caught.
  LogCapture log;
  CForm* bare = buildForm("ScoreDialog:ScoreDialog(100, 100) { .Style(Dialogs); }");
  // Building a second score dialog replaces the fixture's one as the global, so the rest of the
  // test goes through gScoreDialog and not through scores.
  ASSERT_EQ(gScoreDialog, bare);
  // One category gives fill an entry to place, so the missing content frame is really put to the
  // test.
  game->categories = {{"Battles", "Veteran", "Won fights.", 2, 120}};
  gScoreDialog->fill();
  EXPECT_EQ(gScoreDialog->contentFrame(), nullptr);
  for (const char* part : {"ContentFrame", "Description", "BonusLabel", "TotalLabel"}) {
    std::string line = std::string("ScoreDialog: no part ") + part + ", left out";
    // Exactly one matching line per part: none would hide a broken layout, and two would mean the
    // same part is reported repeatedly.
    EXPECT_EQ(std::count(log.text().begin(), log.text().end(), line), 1) << part;
  }
}
