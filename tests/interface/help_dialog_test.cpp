// The help dialog on the headless program, built by the UI service's form class
// from a layout of the test's own, in the dialog tests' looks. Each topic opens
// modally; the steps inside it note what shows, then close it.
#include "interface/help_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/service_bus.h"
#include "interface/ui_service.h"
#include "support/dialog_fixture.h"
#include "ui/label.h"
#include "ui/message_box.h"
#include "ui/page_buttons.h"

namespace {

constexpr const char* kDescriptions =
    "CommonDialog { .Style(Dialogs);\n"
    "  BottomFrame:Frame(0, 16, alBottom) { ButtonsFrame:Frame { .Align(alClient);\n"
    "    AcceptButton:Button(4, 2, 40, 12, \"OK\") { .Default; }\n"
    "    CancelButton:Button(48, 2, 40, 12, \"Cancel\") { .Cancel; } } }\n"
    "}\n"
    "PageButtons(0, 14, alBottom) {\n"
    "  LeftButton:Button(0, 0, 14, 14, \"<\") { .Connect(Frame.DecPage); }\n"
    "  RightButton:Button(80, 0, 14, 14, \">\") { .Connect(Frame.IncPage); }\n"
    "  PageLabel:Label(16, 0, 60, 14, \"%d/%d\");\n"
    "}\n"
    "Messages { NoHelp(\"Help\", \"There is no help on this page.\"); }\n"
    "HelpDialog:HelpDialog(160, 200, \"Help\") { .Style(Dialogs); PageButtons:PageButtons; }\n"
    "Topics {\n"
    "  Single(\"Wolves\") { Only:Page { Text:Label(\"Grey wolves.\"); } }\n"
    "  Roads(\"Roads\") {\n"
    "    First:Page(\"Leaving town\") { Text:Label(\"East.\"); }\n"
    "    Second:Page { Text:Label(\"North.\"); }\n"
    "    Third:Page(\"Home\") { .Align(alTop); Text:Label(\"West.\"); }\n"
    "  }\n"
    "  Loose(\"No pages\") { Text:Label(\"Loose text.\"); }\n"
    "}\n";

std::string text(const char* s) { return s ? s : ""; }

// What the screen shows at one step.
struct Seen {
  std::string caption;          // the title bar's
  std::vector<int> shownPages;  // by index
  bool pageButtons = false;
  std::string pageLabel;
  bool allFillTheClient = false;
  std::string box;  // the caption of a message box on top, if any
  bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& s) {
  out << "{\"" << s.caption << "\" pages";
  for (int page : s.shownPages) out << " " << page;
  return out << (s.pageButtons ? " buttons " : " no buttons ") << s.pageLabel
             << (s.allFillTheClient ? " client" : " placed") << " box \"" << s.box << "\"}";
}

class HelpDialogTest : public DialogUITest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startWith());
    // Without a World store in its folder the service loads nothing of its own.
    bus = std::make_unique<CServiceBus>();
    ui = std::make_unique<CUIService>();
    std::string all = kDescriptions;
    CMemoryStream stream(all.data(), uint32_t(all.size()));
    gDescriptionRegistry->addDocument(new CDescriptionDocument(stream));
    help = dynamic_cast<CHelpDialog*>(gUIManager->createForm(*gDescriptionRegistry->findNode("HelpDialog")));
    ASSERT_NE(help, nullptr);
    ASSERT_EQ(gHelpDialog, help);
    ASSERT_NE(help->getPageButtons(), nullptr);
  }
  void TearDown() override {
    ui.reset();
    bus.reset();
    DialogUITest::TearDown();
  }

  const CDescriptionNode& topic(const char* name) {
    const CDescriptionNode* found = gDescriptionRegistry->findNode("Topics")->findChild(name);
    return found ? *found : CDescriptionNode::emptyNode();
  }
  void note() {
    Seen s;
    s.caption = help->getTitleBar() ? text(help->getTitleBar()->getCaption()) : "";
    s.allFillTheClient = help->pages().getCount() > 0;
    for (int i = 0; i < help->pages().getCount(); ++i) {
      CHelpPage* page = help->pages().at(i);
      if (page->isShowing(false)) s.shownPages.push_back(i);
      s.allFillTheClient = s.allFillTheClient && page->getAlign() == alClient;
    }
    CPageButtons* buttons = help->getPageButtons();
    s.pageButtons = buttons->isShowing(false);
    s.pageLabel = text(dynamic_cast<CLabel*>(buttons->getPageLabel())->getShownText());
    if (auto* box = dynamic_cast<CMessageBox*>(gUIManager->getModalTop()))
      s.box = text(box->getTitleBar()->getCaption());
    seen.push_back(s);
  }
  // Opens the topic; inside it `steps` (each a note after what it does), then the
  // top form closes.
  void open(const char* name, std::vector<std::function<void()>> steps = {nullptr}) {
    driver.act(std::string("opens ") + name, [this, name] { help->openTopic(topic(name)); });
    for (auto& step : steps)
      driver.act("notes", [this, step] {
        if (step) step();
        note();
      });
    driver.act("closes", [] { gUIManager->getModalTop()->Close(); });
  }

  std::unique_ptr<CServiceBus> bus;
  std::unique_ptr<CUIService> ui;
  CHelpDialog* help = nullptr;
  std::vector<Seen> seen;
};

}  // namespace

TEST_F(HelpDialogTest, PagesLeafThroughTheTopicWithTheirOwnTitlesOrTheTopics) {
  auto next = [this] { help->getPageButtons()->IncPage(); };
  open("Roads", {nullptr, next, next});
  // The second topic's pages replace the first's.
  open("Single");
  ASSERT_TRUE(driver.run());
  EXPECT_EQ(seen, (std::vector<Seen>{
                      {"Leaving town", {0}, true, "1/3", true, ""},
                      {"Roads", {1}, true, "2/3", true, ""},
                      {"Home", {2}, true, "3/3", true, ""},
                      {"Wolves", {0}, false, "1/1", true, ""},
                  }));
  EXPECT_EQ(help->pages().getCount(), 1);
  EXPECT_EQ(gUIManager->getModalDepth(), 0);
}

TEST_F(HelpDialogTest, ATopicWithoutPagesShowsNoHelpInstead) {
  // A topic that does not exist is the empty node.
  for (const char* name : {"Missing", "Loose"}) open(name);
  ASSERT_TRUE(driver.run());
  ASSERT_EQ(seen.size(), 2u);
  for (const Seen& s : seen) {
    EXPECT_EQ(s.box, "Help");
    EXPECT_TRUE(s.shownPages.empty());
  }
  EXPECT_FALSE(help->isOpen());
  EXPECT_EQ(gUIManager->getModalDepth(), 0);
}
