#include "rules/ui_requests.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>

#include "core/archive_file_system.h"
#include "core/debug_console.h"
#include "core/native_file_system.h"
#include "core/string_table.h"
#include "interface/ui_service.h"
#include "support/description_text.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"
#include "support/ui_fixture.h"
#include "support/world_store.h"
#include "ui/ui_manager.h"

namespace {

class UIRequestsTest : public ::testing::Test {
 protected:
  UIRequestsTest() {
    mkdir((folder / "world").c_str(), 0777);
    mkdir((folder / "world/items").c_str(), 0777);
    TempFolder::write(folder / "world/races.lst", "Human Elf $");
    TempFolder::write(folder / "world/items/swords.lst", "#ITEM_TEMPLATE");
    TempFolder::write(folder / "empty.lst", "");
    native = std::make_unique<CNativeFileSystem>(folder.path().c_str());
    overlay.mount(native.get());
    ui.setArchives(&overlay);
  }
  ~UIRequestsTest() override { overlay.unmountAll(); }

  // The bytes the request read, or "<failed>".
  static std::string contents(CUIReadFileRequest* request) {
    if (!request->execute()) return "<failed>";
    return std::string(reinterpret_cast<const char*>(request->data()), request->size());
  }

  CServiceBus bus;
  CUIService ui;
  TempFolder folder;
  COverlayFileSystem overlay;
  std::unique_ptr<CNativeFileSystem> native;
};

TEST_F(UIRequestsTest, ReadFileFindsPathsAndBareNamesBelowTheRoot) {
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"world/races.lst", "Human Elf $"},
      {"/world/races.lst", "Human Elf $"},
      {"swords.lst", "#ITEM_TEMPLATE"},  // no '/': searched in every folder
      {"items/swords.lst", "<failed>"},  // a path is taken from the root only
      {"empty.lst", ""},
      {"world/missing.lst", "<failed>"},
      {"World/races.lst", "<failed>"},  // names keep their case
  };
  for (const Case& c : cases) {
    CUIReadFileRequest* request = createUIRequest<CUIReadFileRequest>();
    ASSERT_NE(request, nullptr);
    *request->fileName() = c.name;
    EXPECT_EQ(contents(request), c.expected) << c.name;
    delete request;
  }
}

TEST_F(UIRequestsTest, ReadFileWithoutANameOrArchivesFails) {
  CUIReadFileRequest* request = createUIRequest<CUIReadFileRequest>();
  EXPECT_FALSE(request->execute());
  *request->fileName() = "world/races.lst";
  ui.setArchives(nullptr);
  EXPECT_FALSE(request->execute());
  EXPECT_EQ(request->data(), nullptr);
  EXPECT_EQ(request->size(), 0u);
  delete request;
}

// Under the sanitizer a first buffer that is not freed shows as a leak.
TEST_F(UIRequestsTest, ReadFileTwiceFreesTheFirstBufferAndFailureDropsIt) {
  CUIReadFileRequest* request = createUIRequest<CUIReadFileRequest>();
  *request->fileName() = "world/races.lst";
  EXPECT_EQ(contents(request), "Human Elf $");
  *request->fileName() = "swords.lst";
  EXPECT_EQ(contents(request), "#ITEM_TEMPLATE");
  *request->fileName() = "nothing";
  EXPECT_FALSE(request->execute());
  EXPECT_EQ(request->data(), nullptr);
  delete request;
}

TEST_F(UIRequestsTest, AKeptBufferBelongsToTheSender) {
  for (bool clearFirst : {true, false}) {
    CUIReadFileRequest* request = createUIRequest<CUIReadFileRequest>();
    *request->fileName() = "world/races.lst";
    if (clearFirst) *request->ownsData() = 0;
    ASSERT_TRUE(request->execute());
    const uint8_t* kept = request->data();
    *request->ownsData() = 0;
    delete request;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept), 11), "Human Elf $");
    delete[] kept;
  }
}

TEST_F(UIRequestsTest, MessagesEndInTheLogAsOneLine) {
  LogCapture log;
  const char* texts[] = {"Unknown string constant lava\n", "100% sure", "two\r\n", nullptr};
  for (const char* text : texts) {
    CUIMessageRequest* request = createUIRequest<CUIMessageRequest>();
    ASSERT_NE(request, nullptr);
    request->setText(text);
    EXPECT_TRUE(request->execute());
    delete request;
  }
  EXPECT_EQ(log.text(), (std::vector<std::string>{"Unknown string constant lava", "100% sure", "two"}));
}

TEST_F(UIRequestsTest, StringsComeFromTheTableElseFromTheDefault) {
  DescriptionText text(
      "Items:Strings { Sword(\"A sword\"); Bare; }"
      "Places:Strings { Sword(\"Swordfield\"); Inn(\"The inn\"); }");
  CStringTable table;
  table.addSection(text.root().findChild("Items"));
  table.addSection(text.root().findChild("Places"));
  const struct {
    const char* key;
    const char* fallback;
    const char* result;  // null: execute answers false
  } cases[] = {
      {"Places.Sword", nullptr, "Swordfield"},
      {"Sword", nullptr, "A sword"},  // a bare key: the first section that has it
      {"Inn", nullptr, "The inn"},
      {"Items.Inn", nullptr, nullptr},  // a named section only
      {"Lava", nullptr, nullptr},
      {"Lava", "<<lava>>", "<<lava>>"},
      {"Items.Bare", "no text", "no text"},  // a key without a text is not found
      {nullptr, "none", "none"},
      {nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    CUIStringRequest* request = createUIRequest<CUIStringRequest>();
    ASSERT_NE(request, nullptr);
    *request->key() = c.key;
    *request->defaultText() = c.fallback;
    const char* shown = c.key ? c.key : "(null)";
    EXPECT_EQ(request->execute(), c.result != nullptr) << shown;
    EXPECT_STREQ(request->resultText(), c.result) << shown;
    delete request;
  }
}

TEST(UIRequests, NoneWithoutTheUIService) {
  CServiceBus bus;
  EXPECT_EQ(createUIRequest<CUIMessageRequest>(), nullptr);
  EXPECT_EQ(createUIRequest<CUIReadFileRequest>(), nullptr);
  EXPECT_EQ(createUIRequest<CUIStringRequest>(), nullptr);
}

// ---- in the running program ----

class UIMessageProgramTest : public UITest {};

class RecordingTerminal : public CConsoleTerminal {
 public:
  RecordingTerminal() : CConsoleTerminal("tester") {}
  void print(const char* line) override { printed.push_back(line ? line : "(null)"); }
  std::vector<std::string> printed;
};

// A log line is the message line's whole effect: the screen, the forms and a
// terminal on the console endpoint "ui" see none of it.
TEST_F(UIMessageProgramTest, AMessageIsLoggedAndShownNowhere) {
  ASSERT_TRUE(writeEmptyWorldStore(home.path()));
  // The game's data readers log the files this folder lacks as it starts.
  LogCapture log;
  ASSERT_TRUE(start(240, true));
  ASSERT_NE(gDebugConsole, nullptr);
  RecordingTerminal terminal;
  terminal.connect(gDebugConsole->findService("ui"));
  ASSERT_TRUE(terminal.isConnected());
  const CRect screenRect(CPoint(), CSize(240, 320));
  Screenshot before, after;
  int forms = -1;
  driver.act("logs a line", [&] {
    log.reset();
    gUIManager->redraw();
    readScreen(screenRect, before);
    forms = gUIManager->getFormList().getCount();
    CUIMessageRequest* request = createUIRequest<CUIMessageRequest>();
    request->setText("rtUITrade failed");
    EXPECT_TRUE(request->execute());
    delete request;
  });
  driver.wait(200).act("looks again", [&] { readScreen(screenRect, after); });
  EXPECT_TRUE(driver.run());
  EXPECT_EQ(log.text(), std::vector<std::string>{"rtUITrade failed"});
  EXPECT_EQ(terminal.printed, std::vector<std::string>{});
  EXPECT_EQ(terminal.session()->queuedLines(), 0);
  EXPECT_EQ(gUIManager->getFormList().getCount(), forms);
  ASSERT_EQ(after.pixels.size(), 240u * 320u);
  EXPECT_EQ(after.pixels, before.pixels);
}

}  // namespace
