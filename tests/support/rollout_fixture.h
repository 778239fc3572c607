// The rollout and page button tests' world: the tests' looks (see look_fixture.h),
// the control classes "Rollout" and "PageButtons" registered as the UI service will
// register them, the look scheme "Column", and the two layouts, which a test may
// replace. "Rollout": collapsed height 12, a caption strip of 12 holding the collapse
// button (at first hidden) and the expand button in one place at its left, and the
// caption label beside them. "PageButtons": 14 high at the bottom, the two buttons
// 14 wide, the label between them with the page format.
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
#include "ui/control_class.h"
#include "ui/form.h"
#include "ui/look_registry.h"
#include "ui/page_buttons.h"
#include "ui/rollout.h"
#include "ui/ui_manager.h"

namespace rollouts {

constexpr const char* kLayouts =
    "Column:Style {\n"
    "  Window { Font(\"Test.Small\"); TextColor(255, 255, 255); BackColor(0, 0, 96); }\n"
    "  Label { Font(\"Test.Small\"); }\n"
    "  Button { Font(\"Test.Small\"); Border(1); Side(2); Height(12); }\n"
    "  Panel { BackColor(0, 64, 0); }\n"
    "  Rollout:Panel { BackColor(0, 96, 0); }\n"
    "}\n";

constexpr const char* kRollout =
    "Rollout(12) {\n"
    "  CaptionFrame:Frame(0, 12, alTop) {\n"
    "    CollapseButton:Button(0, 0, 12, 12, \"-\") { .Hidden; .Connect(Frame.Frame.Collapse); }\n"
    "    ExpandButton:Button(0, 0, 12, 12, \"+\") { .Connect(Frame.Frame.Expand); }\n"
    "    CaptionLabel:Label(14, 0, 80, 12, \"\");\n"
    "  }\n"
    "}\n";

// The label's caption as the "PageButtons" node writes it, a placement's or a key.
inline std::string pageButtons(const std::string& label = "PageLabel:Label(16, 0, 60, 14, \"Page %d of %d\");") {
  return "PageButtons(0, 14, alBottom) {\n"
         "  LeftButton:Button(0, 0, 14, 14, \"<\") { .Connect(Frame.DecPage); }\n"
         "  RightButton:Button(80, 0, 14, 14, \">\") { .Connect(Frame.IncPage); }\n"
         "  " +
         label +
         "\n"
         "}\n";
}

}  // namespace rollouts

class RolloutUITest : public UITest {
 protected:
  // A screen of 240 x 320 with the classes, the scheme and the two layouts.
  void startWith(const std::string& pageButtonsNode = rollouts::pageButtons(),
                 const std::string& rolloutNode = rollouts::kRollout) {
    ASSERT_TRUE(start());
    gUIManager->addControlClass(new CControlClassOf<CRollout>("Rollout"));
    gUIManager->addControlClass(new CControlClassOf<CPageButtons>("PageButtons"));
    std::string text = std::string(rollouts::kLayouts) + rolloutNode + pageButtonsNode;
    CMemoryStream stream(text.data(), uint32_t(text.size()));
    gDescriptionRegistry->addDocument(new CDescriptionDocument(stream));
    ASSERT_TRUE(looks.load());  // loads every "Style" node, ours too
    ASSERT_NE(gLookRegistry->findScheme("Column"), nullptr);
  }
  void TearDown() override {
    while (gUIManager && gUIManager->getFormList().getCount()) delete gUIManager->getFormList().at(0);
    UITest::TearDown();
  }

  // An open background form in the scheme "Column".
  CForm* openForm() {
    auto* form = new CForm(flBackground, 0, 0, 240, 320);
    form->create();
    form->setScheme(gLookRegistry->findScheme("Column"));
    form->Open();
    return form;
  }
  // Built in `parent` by the class the first top-level node of the text names; the
  // text lives as long as the test.
  template <class Kind>
  Kind* build(CFrame* parent, const std::string& description) {
    texts.push_back(std::make_unique<DescriptionText>(description));
    return dynamic_cast<Kind*>(gUIManager->createControl(parent, *texts.back()->root().childAt(0)));
  }

  looks::TestLooks looks;
  std::vector<std::unique_ptr<DescriptionText>> texts;
};
