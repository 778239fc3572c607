/*
 * Each test types lines into terminals or prints from services, then compares what the recorders
 * noted. A recording terminal writes connects, disconnects and printed lines into one trace, so a
 * single string comparison also checks their order. Printed lines wait in a session until the
 * console is flushed, while connecting and disconnecting show in the trace at once. Many tests
 * destroy a service, a session or the console at an awkward moment and check what the others still
 * see.
 */
#include "core/debug_console.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Records what reached it, one "|"-ended entry per line.
class CRecordingService : public CConsoleService {
 public:
  CRecordingService(const char* name, const char* prompt) : CConsoleService(name, prompt) {}
  void handleLine(CConsoleSession*, const char* line) override { lines += std::string(line) + "|"; }
  std::string lines;
};

class CRecordingTerminal : public CConsoleTerminal {
 public:
  CRecordingTerminal() : CConsoleTerminal("test") {}
  // Reads the prompt through the session, so the session must already be in place when this is
  // called. For "world>" the trace gets "<world>>".
  void onConnected() override { trace += std::string("<") + session()->service()->prompt() + ">"; }
  void onDisconnected() override { trace += "<off>"; }
  void print(const char* line) override { trace += std::string(line) + "|"; }
  std::string trace;
};

class ConsoleTest : public ::testing::Test {
 protected:
  // Clears the trace as it returns it, so each expectation covers just what happened since the
  // last call.
  std::string take() {
    std::string t = terminal.trace;
    terminal.trace.clear();
    return t;
  }

  // Declared first, so it is built before the services and destroyed after them. No test using
  // this fixture calls addService, yet "connect world" finds its service, so the console must
  // exist when a service is made.
  CDebugConsole console;
  CRecordingService world{"world", "world>"};
  CRecordingService ui{"ui", "ui>"};
  CRecordingTerminal terminal;
};

}  // namespace

TEST_F(ConsoleTest, ConnectSendsLinesAndDisconnect) {
  terminal.handleLine("look around");  // not connected: dropped without a word
  EXPECT_EQ(take(), "");

  terminal.handleLine("connect  world  extra");
  EXPECT_EQ(take(), "<world>>");
  ASSERT_TRUE(terminal.isConnected());
  EXPECT_EQ(terminal.session()->service(), &world);

  // The service gets the line with its outer and double spaces intact; splitting into words serves
  // just to recognise commands.
  terminal.handleLine("  say  hello ");
  terminal.handleLine("connect");           // too short to connect: an ordinary line
  terminal.handleLine("Connect ui");        // case matters
  terminal.handleLine("disconnect later");  // more than the one word: an ordinary line
  terminal.handleLine("   ");               // no words: ignored
  EXPECT_EQ(world.lines, "  say  hello |connect|Connect ui|disconnect later|");

  // A failed lookup must leave the present session running.
  terminal.handleLine("connect nowhere");
  EXPECT_EQ(take(), "service not found|");
  EXPECT_EQ(terminal.session()->service(), &world);

  // The old session ends before the new one starts, hence "<off>" ahead of "<ui>>".
  terminal.handleLine("connect ui");
  EXPECT_EQ(take(), "<off><ui>>");
  terminal.handleLine("who");
  EXPECT_EQ(ui.lines, "who|");

  terminal.handleLine(" disconnect ");
  EXPECT_EQ(take(), "<off>");
  EXPECT_FALSE(terminal.isConnected());
  EXPECT_EQ(console.sessions().getCount(), 0);
  terminal.handleLine("disconnect");  // nothing to end
  EXPECT_EQ(take(), "");
}

TEST_F(ConsoleTest, OutputShowsOneLinePerFlush) {
  CRecordingTerminal second;
  terminal.connect(&world);
  second.connect(&world);
  take();
  second.trace.clear();

  // Three lines are queued for each of the two sessions. A flush takes one line from each queue,
  // so the first shows "one", the next two show "two" and "three", and the fourth finds nothing.
  world.print("one");
  world.print("two");
  world.print("three");
  ui.print("not connected to ui");
  console.flushSessions();
  EXPECT_EQ(take(), "one|");
  EXPECT_EQ(second.trace, "one|");
  console.flushSessions();
  console.flushSessions();
  EXPECT_EQ(take(), "two|three|");
  console.flushSessions();
  EXPECT_EQ(take(), "");

  world.print("a");
  world.print("b");
  console.flushAll();
  EXPECT_EQ(take(), "a|b|");
}

TEST_F(ConsoleTest, ServiceThatGoesAwayDisconnectsItsTerminals) {
  auto* character = new CRecordingService("Alda", "Alda>");
  terminal.handleLine("connect Alda");
  EXPECT_EQ(take(), "<Alda>>");
  // Still queued when the service is deleted, so it is dropped: the trace then holds "<off>"
  // alone.
  character->print("queued when it went");
  delete character;
  EXPECT_EQ(take(), "<off>");
  EXPECT_FALSE(terminal.isConnected());
  EXPECT_EQ(console.sessions().getCount(), 0);
  terminal.handleLine("connect Alda");
  EXPECT_EQ(take(), "service not found|");
}

TEST_F(ConsoleTest, ServiceGoesAwayAfterAReconnectFromOnDisconnected) {
  // Reconnecting to "ui" from inside onDisconnected leaves that session behind
  // when the outer connect goes on to "world".
  class CReconnectingTerminal : public CRecordingTerminal {
   public:
    explicit CReconnectingTerminal(CConsoleService* to) : mTo(to) {}
    void onDisconnected() override {
      CRecordingTerminal::onDisconnected();
      // mTo is cleared before connect runs, so the reconnect happens once even if connect calls
      // this method again.
      if (mTo) connect(std::exchange(mTo, nullptr));
    }

   private:
    CConsoleService* mTo;
  };
  auto* other = new CRecordingService("other", "other>");
  CReconnectingTerminal reconnecting(other);
  reconnecting.connect(&ui);
  reconnecting.connect(&world);
  ASSERT_EQ(reconnecting.session()->service(), &world);
  delete other;  // must end, and must not cut the terminal off from "world"
  ASSERT_TRUE(reconnecting.isConnected());
  EXPECT_EQ(reconnecting.session()->service(), &world);
  // The session left behind on "other" is gone from the console too; just the one to "world"
  // remains.
  EXPECT_EQ(console.sessions().getCount(), 1);
}

TEST_F(ConsoleTest, TerminalPrintThatDisconnectsDuringFlush) {
  // A terminal whose print ends its own session (as closing the dialog would).
  class CClosingTerminal : public CRecordingTerminal {
   public:
    void print(const char* line) override {
      CRecordingTerminal::print(line);
      // Removes a session while the console is still flushing. "never shown" is queued in that
      // session and goes with it, yet the other terminal must still get both lines.
      disconnect();
    }
  } closing;
  closing.connect(&world);
  terminal.connect(&world);
  take();
  world.print("bye");
  world.print("never shown");
  console.flushAll();
  EXPECT_EQ(closing.trace, "<world>>bye|<off>");
  EXPECT_EQ(take(), "bye|never shown|");
}

TEST(Console, ConsoleGoingFirstLeavesTerminalsUnconnected) {
  CRecordingService world("world", "world>");
  CRecordingTerminal terminal;
  {
    CDebugConsole console;
    console.addService(&world);  // the service was made before the console
    terminal.handleLine("connect world");
    ASSERT_TRUE(terminal.isConnected());
    console.setDefaultService(&world);
  }
  EXPECT_FALSE(terminal.isConnected());
  terminal.handleLine("connect world");  // no console: nothing to find
  // There is no "<off>" here: when the console goes first, the terminal loses its session without
  // a call to onDisconnected.
  EXPECT_EQ(terminal.trace, "<world>>service not found|");
}

TEST(Console, NullServiceMeansTheDefault) {
  CDebugConsole console;
  CRecordingTerminal terminal;
  // With no default set, this does nothing and prints nothing, which the trace check further down
  // confirms.
  terminal.connect(nullptr);
  EXPECT_FALSE(terminal.isConnected());
  {
    CRecordingService world("world", "world>");
    console.setDefaultService(&world);
    terminal.connect(nullptr);
    EXPECT_EQ(terminal.trace, "<world>>");
  }
  // Destroying the default service also clears the console's pointer to it.
  EXPECT_EQ(console.defaultService(), nullptr);
  EXPECT_FALSE(terminal.isConnected());
}
