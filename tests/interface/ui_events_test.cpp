// The interface's UI events as the other services read them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/ui_event_classes.h"
#include "world/game_interface.h"

namespace {

TEST(UIEvents, ACommandCarriesItsWordsAsCopies) {
  std::vector<std::string> words = {"advance", "60"};
  CUICommandEventImpl command("clock", words);
  words[0] = "changed";
  EXPECT_STREQ(command.commandName(), "clock");
  ASSERT_EQ(command.argumentCount(), 2);
  EXPECT_STREQ(command.argument(0), "advance");
  EXPECT_STREQ(command.argument(1), "60");
  EXPECT_EQ(command.argument(2), nullptr);
  EXPECT_EQ(command.argument(-1), nullptr);
  EXPECT_EQ(command.getType(), etUICommand);
}

// The current character is the game interface's at the time of the call.
class CurrentCharacter : public CGameInterface {
 public:
  CCharacter* controlledCharacter() override { return nullptr; }
};

TEST(UIEvents, WithoutAnAreaOrACharacterTheIdsAreNull) {
  CurrentCharacter none;
  CGameInterface::install(&none);
  CUIAreaSelectedEventImpl selected(nullptr);
  EXPECT_TRUE(selected.areaId().equalsInt(0));
  CUINarrationOptionEventImpl option(CUniqueId(7, 1), 2, "Bye");
  EXPECT_TRUE(option.currentCharacterId().equalsInt(0));
  EXPECT_TRUE(option.speakerId().equals(CUniqueId(7, 1)));
  EXPECT_EQ(option.optionIndex(), 2);
  EXPECT_STREQ(option.optionText(), "Bye");
  CGameInterface::install(nullptr);
}

}  // namespace
