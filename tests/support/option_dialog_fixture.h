// The user and common dialog tests' world: the tests' looks (see look_fixture.h),
// the "UserOption" look factory registered as the UI service will register it, the
// look schemes "Options" (with a "UserOption" look) and "Bare" (without one), a
// "UserDialog" node and the common dialog templates "CommonDialog" (with its four
// parts) and "BareDialog" (without a bottom frame).
//
// User dialog geometry: a look of its own with Border 2 on each side, and "Extent"
// (8, 6), so the Caption,
// Text and OptionsFrame labels and frame are 4 narrower than the dialog; an entry is
// the font's line height plus 4 high.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/description_registry.h"
#include "core/stream.h"
#include "support/description_text.h"
#include "support/look_fixture.h"
#include "support/ui_fixture.h"
#include "ui/form.h"
#include "ui/look_registry.h"
#include "ui/ui_manager.h"
#include "ui/user_dialog.h"

namespace option_dialogs {

constexpr const char* kStyles =
    "Options:Style {\n"
    "  Window { Font(\"Test.Small\"); TextColor(255, 255, 255); BackColor(0, 0, 96); }\n"
    "  Label { Font(\"Test.Small\"); }\n"
    "  UserOption { Font(\"Test.Small\"); Extent(6, 4); BackColor(0, 0, 96); ForeColor(255, 255, 255);"
    " Selected { BackColor(200, 160, 0); } }\n"
    "  Dialog { Border(2); }\n"
    "  TitleBar { Height(10); }\n"
    "  CommonDialog:Dialog { Border(2); BackColor(0, 64, 0); }\n"
    "  Button { Font(\"Test.Small\"); Border(1); Side(4); Height(12); }\n"
    "}\n"
    "Bare:Style {\n"
    "  Window { Font(\"Test.Small\"); }\n"
    "  Label { Font(\"Test.Small\"); }\n"
    "}\n"
    // Accept the default button, Cancel the cancel one.
    "CommonDialog {\n"
    "  .Style(Options); .Modal(false);\n"
    "  BottomFrame:Frame(0, 16, alBottom) {\n"
    "    ButtonsFrame:Frame { .Align(alClient);\n"
    "      AcceptButton:Button(4, 2, 40, 12, \"OK\") { .Default; }\n"
    "      CancelButton:Button(48, 2, 40, 12, \"Cancel\") { .Cancel; }\n"
    "    }\n"
    "  }\n"
    "}\n"
    "BareDialog { .Style(Options); Body:Label { .Align(alClient); } }\n";

// The node's keys before its parts; the sizes and the scheme are what tests vary.
inline std::string userDialog(const std::string& keys = ".Style(Options); .MinSize(60, 30); .MaxSize(160, 120);") {
  return "UserDialog {\n"
         "  .Extent(8, 6); " +
         keys +
         " .Look { Border(2); ForeColor(160, 160, 255); }\n"
         "  Caption:Label { .Align(alTop); }\n"
         "  Text:Label { .Align(alTop); .WordWrap; }\n"
         "  OptionsFrame:Frame { .Align(alClient); }\n"
         "}\n";
}

}  // namespace option_dialogs

class OptionDialogUITest : public UITest {
 protected:
  // A screen of 240 x 320 with the schemes, the templates and this "UserDialog" node.
  void startWith(const std::string& userDialogNode = option_dialogs::userDialog()) {
    ASSERT_TRUE(start());
    gLookRegistry->addFactory(new CLookFactoryOf<CUserOptionLook>("UserOption"));
    std::string text = std::string(option_dialogs::kStyles) + userDialogNode;
    CMemoryStream stream(text.data(), uint32_t(text.size()));
    gDescriptionRegistry->addDocument(new CDescriptionDocument(stream));
    ASSERT_TRUE(looks.load());  // loads every "Style" node, ours too
    ASSERT_NE(gLookRegistry->findScheme("Options"), nullptr);
  }
  void TearDown() override {
    while (gUIManager && gUIManager->getFormList().getCount()) delete gUIManager->getFormList().at(0);
    UITest::TearDown();
  }

  // The first top-level node of the text; it lives as long as the test.
  const CDescriptionNode& node(const std::string& description) {
    texts.push_back(std::make_unique<DescriptionText>(description));
    return *texts.back()->root().childAt(0);
  }

  looks::TestLooks looks;
  std::vector<std::unique_ptr<DescriptionText>> texts;
};
