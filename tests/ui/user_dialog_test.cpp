#include "ui/user_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "core/strings.h"

namespace {

struct Asked {
  std::string caption, text, options;
  uint8_t answer = 0;
};

uint8_t answer(const char* caption, const char* text, const CStringArray& options, void* data) {
  auto* asked = static_cast<Asked*>(data);
  asked->caption = caption;
  asked->text = text;
  asked->options.clear();
  for (int i = 0; i < options.getCount(); ++i) asked->options += std::string(i ? "|" : "") + options.textAt(i);
  return asked->answer;
}

}  // namespace

TEST(UserDialog, AnswersFromTheHookAndNoneWithout) {
  EXPECT_EQ(showUserDialog("Area Change", "Do you wish to enter Ford?", "Enter\nStay"), kNoUserOption);

  Asked asked;
  asked.answer = 1;
  setUserDialogHook(answer, &asked);
  EXPECT_EQ(showUserDialog("Area Change", "Do you wish to enter Ford?", "Enter\nStay"), 1);
  EXPECT_EQ(asked.caption, "Area Change");
  EXPECT_EQ(asked.text, "Do you wish to enter Ford?");
  EXPECT_EQ(asked.options, "Enter|Stay") << "one option per line";

  CStringArray list;
  list.appendText("OK");
  asked.answer = 0;
  EXPECT_EQ(showUserDialog("Sign", "Inn ahead", list), 0);
  EXPECT_EQ(asked.options, "OK");
  setUserDialogHook(nullptr, nullptr);
  EXPECT_EQ(showUserDialog("Sign", "Inn ahead", list), kNoUserOption);
}
