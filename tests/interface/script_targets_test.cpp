// The script's "tap CAPTION" target while a modal form runs: the pen reaches the
// modal form and what lies above it (a list it dropped down), never the forms
// beneath it, so neither does a caption.
#include <gtest/gtest.h>

#include "core/platform/script_targets.h"
#include "support/ui_fixture.h"
#include "ui/button.h"
#include "ui/form.h"
#include "ui/ui_manager.h"

namespace {

class ScriptTargetsTest : public UITest {
 protected:
  void SetUp() override { ASSERT_TRUE(start()); }
  void TearDown() override {
    if (gUIManager && modal) gUIManager->popModal(modal);
    while (gUIManager && gUIManager->getFormList().getCount()) delete gUIManager->getFormList().at(0);
    UITest::TearDown();
  }
  // A shown form of the layer holding one button of that caption.
  CForm* formWith(FormLayer layer, const char* caption) {
    auto* form = new CForm(layer, 0, 0, 240, 100);
    form->create();
    auto* button = new CButton(form, 10, 10, 60, 14, caption, nullptr);
    button->create();
    form->show();
    return form;
  }
  CForm* modal = nullptr;
};

TEST_F(ScriptTargetsTest, AModalFormHidesTheCaptionsBeneathItButNotThoseAbove) {
  CForm* beneath = formWith(flWindow, "Beneath");
  CForm* dialog = formWith(flWindow, "Dialog");
  CForm* above = formWith(flPopup, "Above");
  auto owner = [](CControl* control) { return control ? control->getForm() : nullptr; };
  EXPECT_EQ(owner(CScriptTargets::withCaption("Beneath")), beneath) << "no modal form: every open form counts";
  modal = dialog;
  gUIManager->pushModal(dialog);
  struct Case {
    const char* caption;
    CForm* found;
  };
  for (const Case& c : {Case{"Above", above}, Case{"Dialog", dialog}, Case{"Beneath", nullptr}})
    EXPECT_EQ(owner(CScriptTargets::withCaption(c.caption)), c.found) << c.caption;
}

}  // namespace
