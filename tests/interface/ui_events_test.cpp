// The interface's UI events as the other services read them: a listening service
// on the bus sees them only through the accessor level the game and AI include.
#include "interface/ui_event_classes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/service_bus.h"
#include "interface/ui_service.h"
#include "rules/ui_events.h"
#include "world/area.h"
#include "world/character.h"
#include "world/game_interface.h"

namespace {

// The vector changes after the event is made, so argument 0 still reading "advance" shows that the
// event keeps its own texts. With two arguments the valid indexes are 0 and 1; both 2 and -1
// answer null, so a reader may probe one past either end.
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
  // Answers null for every call, so the event below has no character to take an id from and must
  // give the null id.
  CCharacter* controlledCharacter() override { return nullptr; }
};

TEST(UIEvents, WithoutAnAreaOrACharacterTheIdsAreNull) {
  CurrentCharacter none;
  // The interface is installed by address and lives on this test's stack, so it has to be taken
  // out again with install(nullptr) before the test returns.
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

// Keeps a null pointer out of std::string, which may not be built from one, and keeps null apart
// from an empty text: null reads "(null)", "" stays "".
std::string text(const char* t) { return t ? t : "(null)"; }
// The random part comes first, then the serial: CUniqueId(44, 5) reads "44:5" and the null id
// "0:0".
std::string id(const CUniqueId& i) { return std::to_string(i.getRandom()) + ":" + std::to_string(i.getSerial()); }

// Notes every UI event it hears as one line of what its getters give.
class Listener : public CService {
 public:
  Listener() : CService("Listener") {}

  // The line is built during the call, so nothing the getters point to is needed once the event is
  // gone.
  void onEvent(CBusEvent* event) override { heard.push_back(read(*event)); }

  // The type picks the accessor class and the cast must then succeed. A known type whose object is
  // not of that class falls out of the switch to "unreadable N", while a type without a case gives
  // "type N", so a failed comparison tells the two apart.
  static std::string read(CBusEvent& event) {
    switch (event.getType()) {
      case etUICommand:
        if (auto* e = dynamic_cast<CUICommandEvent*>(&event)) {
          std::string line = "command " + text(e->commandName());
          for (int i = 0; i < e->argumentCount(); ++i) line += " " + text(e->argument(i));
          return line + " | past the end " + text(e->argument(e->argumentCount())) + " " + text(e->argument(-1));
        }
        break;
      case etUIGameStarted:
        if (auto* e = dynamic_cast<CUIGameStartedEvent*>(&event)) return "started " + std::to_string(e->playFlag());
        break;
      case etUIGameClosed:
        if (dynamic_cast<CUIGameClosedEvent*>(&event)) return "closed";
        break;
      case etUIAreaSelected:
        if (auto* e = dynamic_cast<CUIAreaSelectedEvent*>(&event)) return "area " + id(e->areaId());
        break;
      case etUIControlSignal:
        if (auto* e = dynamic_cast<CUIControlSignalEvent*>(&event)) return "signal " + std::to_string(e->index());
        break;
      case etUINewGame:
        if (auto* e = dynamic_cast<CUINewGameEvent*>(&event))
          return "new game " + text(e->difficultyName()) + " " + std::to_string(e->tutorial()) + " " +
                 std::to_string(e->apprenticeIndex()) + " " + std::to_string(e->intelligenceIndex()) + " " +
                 id(e->homeAreaId());
        break;
      case etUIReset:
        if (dynamic_cast<CUIResetEvent*>(&event)) return "reset";
        break;
      case etUINarrationOption:
        if (auto* e = dynamic_cast<CUINarrationOptionEvent*>(&event))
          return "option for " + id(e->currentCharacterId()) + " from " + id(e->speakerId()) + " " +
                 std::to_string(e->optionIndex()) + " " + text(e->optionText());
        break;
      default: return "type " + std::to_string(event.getType());
    }
    return "unreadable " + std::to_string(event.getType());
  }

  std::vector<std::string> heard;
};

class Hero : public CCharacter {
 public:
  // The serial is fixed at 1, so Hero(22) appears as "22:1" in the listener's lines.
  explicit Hero(uint32_t word) : CCharacter("NPC", 27) { setId(CUniqueId(word, 1)); }
  void draw() override {}
};

class UIEventsTest : public ::testing::Test {
 protected:
  // The bus is declared first, so it is there before both services are constructed and outlives
  // them, members being destroyed in reverse order.
  CServiceBus bus;
  CUIService ui;
  Listener listener;
};

}  // namespace

TEST_F(UIEventsTest, AListenerReadsWhatEverySenderFilled) {
  CAreaCreation record;
  record.name = "Meadow";
  std::unique_ptr<CArea> meadow(CArea::create(record));
  ASSERT_NE(meadow, nullptr);
  // The command's texts are copied: the sender's change them before the event goes.
  char command[] = "clock";
  std::vector<std::string> arguments = {"advance", "90"};
  auto* commandEvent = new CUICommandEventImpl(command, arguments);
  command[0] = 'X';
  arguments = {"other"};

  // No tick runs in this test, so all nine lines are heard only because sendEvent delivers before
  // it returns. The test never deletes the events it passes.
  ui.sendEvent(commandEvent);
  ui.sendEvent(new CUIGameStartedEventImpl(1));
  ui.sendEvent(new CUIGameClosedEvent);
  ui.sendEvent(new CUIAreaSelectedEventImpl(meadow.get()));
  ui.sendEvent(new CUIAreaSelectedEventImpl(nullptr));
  ui.sendEvent(new CUIControlSignalEventImpl(-3));
  ui.sendEvent(new CUINewGameEventImpl("Hard", 1, 2, 3, CUniqueId(44, 5)));
  ui.sendEvent(new CUIResetEvent);
  ui.sendEvent(new CUICommandEventImpl("look", {}));
  EXPECT_EQ(listener.heard, (std::vector<std::string>{
                                "command clock advance 90 | past the end (null) (null)",
                                "started 1",
                                "closed",
                                "area " + id(meadow->id()),
                                "area 0:0",
                                "signal -3",
                                "new game Hard 1 2 3 44:5",
                                "reset",
                                "command look | past the end (null) (null)",
                            }));
}

// The narration option goes out on the service's next tick and names the current
// character of that moment, not of the moment it was made.
TEST_F(UIEventsTest, ANarrationOptionNamesTheCharacterCurrentWhenItIsRead) {
  Hero first(11), second(22);
  char option[] = "Yes, gladly";
  ui.setControlledCharacter(&first);
  // The option's text is changed right after posting, yet "Yes, gladly" is expected later: the
  // event took its copy when it was made.
  ui.postEvent(new CUINarrationOptionEventImpl(CUniqueId(7, 1), 2, option));
  option[0] = 'N';
  ui.setControlledCharacter(nullptr);
  ui.postEvent(new CUINarrationOptionEventImpl(CUniqueId(8, 1), 0, nullptr));
  // postEvent only queues: nothing may be heard until onTick.
  EXPECT_TRUE(listener.heard.empty());
  // Both waiting events were made under other conditions, one with the first hero and one with no
  // character. Since the id is looked up on reading, both lines name 22:1. The third event is read
  // with no character set and gives 0:0.
  ui.setControlledCharacter(&second);
  ui.onTick();
  ui.setControlledCharacter(nullptr);
  ui.postEvent(new CUINarrationOptionEventImpl(CUniqueId(7, 1), 1, "No"));
  ui.onTick();
  EXPECT_EQ(listener.heard, (std::vector<std::string>{
                                "option for 22:1 from 7:1 2 Yes, gladly",
                                "option for 22:1 from 8:1 0 ",  // no text reads as empty
                                "option for 0:0 from 7:1 1 No",
                            }));
}
