#include "rules/ui_requests.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>

#include "core/archive_file_system.h"
#include "core/native_file_system.h"
#include "interface/ui_service.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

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

TEST(UIRequests, NoneWithoutTheUIService) {
  CServiceBus bus;
  EXPECT_EQ(createUIRequest<CUIMessageRequest>(), nullptr);
  EXPECT_EQ(createUIRequest<CUIReadFileRequest>(), nullptr);
}

}  // namespace
