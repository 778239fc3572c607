// A UI test with the tests' looks loaded (see look_fixture.h) and look schemes made
// from the test's own styles. The forms left open go before the schemes their
// controls point into.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "support/description_text.h"
#include "support/look_fixture.h"
#include "support/ui_fixture.h"
#include "ui/form.h"
#include "ui/look_registry.h"
#include "ui/ui_manager.h"

class SchemeUITest : public UITest {
 protected:
  // A screen of 240 x 320, then a scheme for each named node of the styles.
  void startWithSchemes(const DescriptionText& styles, std::initializer_list<const char*> names) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(looks.load());
    for (const char* name : names) schemes.push_back(std::make_unique<CLookScheme>(styles.node(name)));
  }
  void TearDown() override {
    while (gUIManager && gUIManager->getFormList().getCount()) delete gUIManager->getFormList().at(0);
    UITest::TearDown();
  }

  CLookScheme* scheme(const char* name) {
    for (auto& s : schemes)
      if (namesEqual(s->getName(), name)) return s.get();
    return nullptr;
  }

  looks::TestLooks looks;
  std::vector<std::unique_ptr<CLookScheme>> schemes;
};
