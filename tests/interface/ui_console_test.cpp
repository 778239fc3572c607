// Lines typed at the console endpoint "ui": the game clock's "clock advance N" and
// the command event every line with a word sends to all services.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/debug_console.h"
#include "core/game_clock.h"
#include "core/service_bus.h"
#include "interface/ui_service.h"
#include "rules/ui_events.h"

namespace {

// The commands it hears, as "name arg arg ...", read through the accessor level; the
// argument at the count must read as null.
class CommandListener : public CService {
 public:
  CommandListener() : CService("Listener") {}
  void onEvent(CBusEvent* event) override {
    auto* command = dynamic_cast<CUICommandEvent*>(event);
    if (!command) return;
    std::string line = command->commandName() ? command->commandName() : "(null)";
    for (int i = 0; i < command->argumentCount(); ++i) line += std::string(" ") + command->argument(i);
    if (command->argument(command->argumentCount())) line += " <argument past the count>";
    heard.push_back(line);
  }
  std::vector<std::string> heard;
};

class UIConsoleTest : public ::testing::Test {
 protected:
  UIConsoleTest() { terminal.connect(console.findService("ui")); }

  // The game time that typing the line added.
  uint32_t advanceOf(const char* line) {
    uint32_t before = clock.time();
    terminal.handleLine(line);
    return clock.time() - before;
  }

  CDebugConsole console;
  CServiceBus bus;
  CUIService ui;
  CommandListener listener;
  CGameClock clock;
  CConsoleTerminal terminal{"tester"};
};

constexpr uint32_t kMinute = 60000, kHour = 60 * kMinute;

}  // namespace

TEST_F(UIConsoleTest, ClockAdvanceTakesHoursAndMinutesFromTheNumber) {
  ASSERT_TRUE(terminal.isConnected());
  const struct {
    const char* line;
    uint32_t advance;
    const char* heard;
  } cases[] = {
      {"clock advance 130", kHour + 30 * kMinute, "clock advance 130"},
      {"clock advance 90", 90 * kMinute, "clock advance 90"},  // minutes may pass 59
      {"  clock   advance 2405 ", 24 * kHour + 5 * kMinute, "clock advance 2405"},
      {"clock advance +7", 7 * kMinute, "clock advance +7"},
      {"clock advance 15min", 15 * kMinute, "clock advance 15min"},  // the leading digits
      {"clock advance x5", 0, "clock advance x5"},
      {"clock advance", 0, "clock advance"},
      {"clock advance 130 now", 0, "clock advance 130 now"},
      {"clock back 130", 0, "clock back 130"},
      {"Clock advance 130", 0, "Clock advance 130"},
      {"list ai chars", 0, "list ai chars"},
  };
  for (const auto& c : cases) {
    listener.heard.clear();
    EXPECT_EQ(advanceOf(c.line), c.advance) << c.line;
    EXPECT_EQ(listener.heard, std::vector<std::string>{c.heard}) << c.line;
  }
}

// Past 32 bits the number wraps instead of running off; a minus sign counts back
// through the same wrap, as an unsigned number.
TEST_F(UIConsoleTest, AHugeOrNegativeNumberStaysWithin32Bits) {
  const struct {
    const char* line;
    uint32_t n;
  } cases[] = {
      {"clock advance 4294967396", 100},  // 2^32 + 100
      {"clock advance 100000000000000000000000000", 3825205248u},  // 10^26 mod 2^32
      {"clock advance -100", 4294967196u},
  };
  for (const auto& c : cases) {
    uint32_t expected = c.n / 100 * kHour + c.n % 100 * kMinute;
    EXPECT_EQ(advanceOf(c.line), expected) << c.line;
  }
}

TEST_F(UIConsoleTest, ALineWithoutWordsSendsNothing) {
  for (const char* line : {"", " ", "      "}) EXPECT_EQ(advanceOf(line), 0u) << '"' << line << '"';
  ui.onConsoleLine(nullptr, nullptr);
  EXPECT_TRUE(listener.heard.empty());
}

// Without a game clock the command still goes out.
TEST(UIConsole, WithoutAClockTheCommandStillGoesOut) {
  CServiceBus bus;
  CUIService ui;
  CommandListener listener;
  ui.onConsoleLine(nullptr, "clock advance 130");
  EXPECT_EQ(listener.heard, std::vector<std::string>{"clock advance 130"});
}
