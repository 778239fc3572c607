/*
 * Sends keys, characters and ticks to a console control and reads back its output entries, scroll
 * bar, command line, caret and pixels. Line totals count each line of each output entry plus one
 * for the command line, and with ten lines in view a console at its end has the bar at total minus
 * ten. Most input goes through the UI manager and so depends on the focus that makeConsole() sets;
 * where a return value matters, the console's own method is called instead. Output, history and
 * prompt then follow from the lines entered, and a connected service answers on a later tick.
 */
#include "ui/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/description.h"
#include "core/system_event.h"
#include "media/color.h"
#include "media/font.h"
#include "support/description_text.h"
#include "support/scheme_fixture.h"
#include "support/screen_picture.h"
#include "support/test_console_service.h"
#include "ui/form.h"
#include "ui/scroll_bar.h"
#include "ui/ui_manager.h"

// The console lies at (10, 10), 100 x 60, on an open window form, and holds the
// focus there, so typed keys reach it through the UI manager's routing. The font is
// six pixels high: ten lines fit.

namespace {

constexpr int16_t kLeft = 10, kTop = 10, kWidth = 100, kHeight = 60;

class ConsoleControlTest : public SchemeUITest {
 protected:
  // The console comes last because it has to take the focus on a form that is already open with
  // its scheme set.
  void SetUp() override {
    startWithSchemes(styles, {"Consoles"});
    form = new CForm(flWindow, 0, 0, 240, 320);
    form->setClassName("Desk");
    form->create();
    form->setScheme(scheme("Consoles"));
    form->Open();
    ASSERT_TRUE(makeConsole());
  }

  // A new console in place of the old one, with the focus.
  bool makeConsole() {
    // The pointer is null on the first call, where delete does nothing. If creation fails it
    // becomes null again, so a later call cannot delete the old console twice.
    delete console;
    console = dynamic_cast<CConsole*>(gUIManager->createControl(form, nodes.node("Con")));
    if (!console) return false;
    console->select();
    return form->getFocus() == console;
  }

  CScrollBar& bar() { return *console->getScrollBar(); }

  static void type(const std::string& text) {
    for (char c : text) {
      // The cast to an unsigned byte keeps characters above 127 from turning negative.
      CCharEvent event{uint8_t(c)};
      gUIManager->dispatchChar(&event);
    }
  }
  static void press(int32_t key) {
    CKeyDownEvent down(key);
    gUIManager->dispatchKeyDown(&down);
    CKeyUpEvent up(key);
    gUIManager->dispatchKeyUp(&up);
  }
  static void enter(const std::string& text) {
    type(text);
    // Enter goes in as a key press, since charInput() refuses character 13.
    press(13);
  }
  static void tick(int ms) {
    // Time advances in whole steps of 10 ms and a remainder is dropped: tick(200) makes 20 calls,
    // tick(25) would make 2.
    for (int i = 0; i < ms / 10; ++i) gUIManager->onTick(10);
  }
  std::string lastOutput() const {
    const CStringArray& output = console->getOutput();
    const char* text = output.textAt(output.getCount() - 1);
    // A std::string must not be built from null, so a missing text reads as an empty one.
    return text ? text : "";
  }
  // Pixels of the text colour in the console's bottom line from x = 20 on, where
  // the command line reaches and the one-letter output lines do not.
  int inkOnTheBottomLine() {
    gUIManager->redraw();
    Screenshot shot;
    // Covers x 30 to 89 and y 64 to 69 on the screen. A failed read gives -1, which fails the
    // checks for ink as well as those for none.
    if (!readScreen(CRect(CPoint(kLeft + 20, kTop + kHeight - 6), CSize(60, 6)), shot)) return -1;
    int ink = 0;
    // Compares with the Console TextColor in the styles below, reduced to the screen's 16 bits;
    // the two colours have to be changed together.
    for (uint16_t pixel : shot.pixels) ink += pixel == CColor(0, 255, 0).toRGB565();
    return ink;
  }

  DescriptionText styles{
      "Consoles {"
      "  Window { Font(\"Test.Small\"); ForeColor(255, 255, 255); BackColor(0, 0, 128); TextColor(255, 255, 0); }"
      "  Desk { BackColor(0, 64, 0); }"
      "  Button { BackColor(100, 150, 200); }"
      "  ScrollBar { BackColor(40, 40, 40); Size(8); }"
      "  Console { BackColor(0, 0, 0); TextColor(0, 255, 0); }"
      "}"};
  DescriptionText nodes{"Con:Console(10, 10, 100, 60);"};
  CForm* form = nullptr;
  CConsole* console = nullptr;
};

}  // namespace

// ---- output and the view ----

TEST_F(ConsoleControlTest, TheRegisteredConsoleStartsWithATwoLineBannerAndTheCommandLine) {
  EXPECT_NE(dynamic_cast<CConsoleLook*>(console->getLook()), nullptr);
  ASSERT_EQ(console->getOutput().getCount(), 1);
  std::string banner = console->getOutput().textAt(0);
  EXPECT_EQ(banner.substr(0, banner.find('\n')), "Ostrane Console");
  EXPECT_EQ(std::count(banner.begin(), banner.end(), '\n'), 1);
  // Two banner lines and the command line.
  EXPECT_EQ(console->getTotalLines(), 3);
  EXPECT_EQ(bar().getRange(), 3);
  EXPECT_EQ(bar().getPage(), 10);
  EXPECT_STREQ(console->getTerminal()->name(), "Con");
  EXPECT_FALSE(console->getTerminal()->isConnected());
}

TEST_F(ConsoleControlTest, NewOutputMovesOnlyAViewAtTheEndAndEnterBringsItBack) {
  for (int i = 0; i < 20; ++i) console->addLine(i % 2 ? "odd" : "two\nlines");
  // The 3 lines from the start, ten entries of two lines and ten of one: 3 + 20 + 10 = 33. The bar
  // then stands at 33 - 10 = 23, and the last line in view is 23 + 9 = 32, counted from zero.
  EXPECT_EQ(console->getTotalLines(), 33);
  EXPECT_EQ(bar().getPosition(), 23);
  EXPECT_EQ(console->getLastVisibleLine(), 32) << "the command line";

  bar().setPosition(5);
  console->addLine("more");
  EXPECT_EQ(bar().getPosition(), 5) << "a view scrolled up stays";
  EXPECT_EQ(bar().getRange(), 34);
  // The echo makes 35 lines, and Enter moves the view to the end although it had been scrolled up:
  // 35 - 10 = 25.
  enter("x");
  EXPECT_EQ(lastOutput(), "x") << "the echo";
  EXPECT_EQ(console->getTotalLines(), 35);
  EXPECT_EQ(bar().getPosition(), 25);
  console->addLine("after");
  EXPECT_EQ(bar().getPosition(), 26) << "at the end it follows again";

  console->scrollToLine(12);
  EXPECT_EQ(console->getLastVisibleLine(), 12);
  console->scrollToEnd();
  EXPECT_TRUE(bar().atEnd());
}

TEST_F(ConsoleControlTest, ScrolledUpByALineTheCommandLineAndCaretAreNotDrawn) {
  // One-letter entries end before the strip that is measured, so ink found there belongs to the
  // command line or the caret.
  for (int i = 0; i < 20; ++i) console->addLine("i");
  type("mmmmmm");
  ASSERT_TRUE(console->isCaretVisible());
  EXPECT_GT(inkOnTheBottomLine(), 0);
  // One step up puts the command line just below the view, and an output entry takes the bottom
  // row.
  bar().setPosition(bar().getPosition() - 1);
  EXPECT_EQ(inkOnTheBottomLine(), 0);
  bar().setPosition(0);
  EXPECT_EQ(inkOnTheBottomLine(), 0);
  console->scrollToEnd();
  EXPECT_GT(inkOnTheBottomLine(), 0);
}

TEST_F(ConsoleControlTest, PastTheBarsRangeTheOldestLinesGoAndTheCommandLineStillShows) {
  struct Case {
    const char* what;
    int entries;
    int linesEach;
  };
  for (const Case& c : {Case{"one entry too long alone", 1, 40000}, Case{"many short entries", 33000, 1}}) {
    SCOPED_TRACE(c.what);
    // A fresh console for each case, so that the lines of the case before do not count.
    ASSERT_TRUE(makeConsole());
    // An entry of n lines needs n - 1 line breaks: 39999 for the long one, none for the short
    // ones, which are empty strings.
    std::string entry(size_t(c.linesEach - 1), '\n');
    for (int i = 0; i < c.entries; ++i) console->addLine(entry.c_str());
    EXPECT_EQ(console->getTotalLines(), CConsole::kMaxLines);
    EXPECT_EQ(bar().getRange(), CConsole::kMaxLines);
    EXPECT_EQ(bar().getPosition(), CConsole::kMaxLines - 10);
    // Recounts the lines from the entries, starting at 1 for the command line, to check the total
    // the console keeps. For the single long entry this can only agree if the entry itself was
    // shortened rather than dropped whole.
    int lines = 1;
    for (int i = 0; i < console->getOutput().getCount(); ++i) lines += console->getOutput().at(i)->countLines();
    EXPECT_EQ(lines, CConsole::kMaxLines);
    type("mmmmmm");
    EXPECT_GT(inkOnTheBottomLine(), 0);
  }
  // A view scrolled up keeps its lines while the oldest go.
  bar().setPosition(1000);
  console->addLine("one\ntwo");
  EXPECT_EQ(console->getTotalLines(), CConsole::kMaxLines);
  // The two new lines push out the two oldest, so the lines in view move down by two numbers: 1000
  // - 2 = 998.
  EXPECT_EQ(bar().getPosition(), 998);
}

// ---- the command line ----

TEST_F(ConsoleControlTest, EditingKeysWorkAtTheCaret) {
  // Letters are typed; '<' left, '>' right, 'D' Delete, 'B' Backspace.
  struct Case {
    const char* keys;
    const char* line;
    int caret;
  };
  // In "abc<<x" the caret goes from 3 to 1, x is inserted there and the caret ends at 2. In
  // "abc<<B" Backspace at 1 removes the a. Moving left at 0, Delete at the end and Backspace on an
  // empty line change nothing.
  const Case cases[] = {
      {"abc<<x", "axbc", 2}, {"abc<<<<", "abc", 0}, {"abc<D", "ab", 2}, {"abcD", "abc", 3},
      {"abc<<B", "bc", 0},   {"aB", "", 0},         {"B", "", 0},       {"ab<>>c", "abc", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    console->setCommandLine("");
    for (const char* k = c.keys; *k; ++k) {
      if (*k == '<')
        press(37);
      else if (*k == '>')
        press(39);
      else if (*k == 'D')
        press(46);
      else if (*k == 'B')
        type("\b");
      else
        type(std::string(1, *k));
    }
    EXPECT_STREQ(console->getCommandLine(), c.line);
    EXPECT_EQ(console->getCaret(), c.caret);
  }
  EXPECT_FALSE(console->charInput(CCharEvent(0))) << "a zero would end the text early";
  EXPECT_FALSE(console->charInput(CCharEvent(13)));
}

TEST_F(ConsoleControlTest, TheHistoryKeepsARepeatOnceAndGivesBackTheUnfinishedLine) {
  for (const char* line : {"one", "one", "two"}) enter(line);
  ASSERT_EQ(console->getHistory().getCount(), 2);
  EXPECT_STREQ(console->getHistory().textAt(0), "one");
  EXPECT_STREQ(console->getHistory().textAt(1), "two");

  // Not entered, so it is no part of the history; the first step up has to set it aside for the
  // way back down.
  type("dra");
  struct Step {
    int32_t key;
    bool taken;
    const char* line;
  };
  // 38 steps to older lines and 40 to newer ones. At either end the key is not taken and the line
  // stays as it was.
  const Step steps[] = {{38, true, "two"}, {38, true, "one"}, {38, false, "one"},
                        {40, true, "two"}, {40, true, "dra"}, {40, false, "dra"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.line);
    // Called directly because press() drops the answer.
    EXPECT_EQ(console->keyDown(CKeyDownEvent(s.key)), s.taken);
    EXPECT_STREQ(console->getCommandLine(), s.line);
    EXPECT_EQ(console->getCaret(), int32_t(std::string(s.line).size()));
  }
}

TEST_F(ConsoleControlTest, TheFirstVisibleCharacterKeepsTheCaretInTheRoomThePromptLeaves) {
  CFont* font = console->getLook()->getFont();
  ASSERT_NE(font, nullptr);
  type(std::string(40, 'm'));
  const std::string line = console->getCommandLine();
  const int32_t first = console->getFirstVisible();
  // Measured in the console's own font, from the given character to the end of the line.
  auto width = [&](int32_t from) { return font->plainTextWidth(line.substr(size_t(from)).c_str()); };
  EXPECT_GT(first, 0);
  EXPECT_LT(width(first), kWidth);
  // One character more at the front would no longer fit, so the first visible one is the smallest
  // that does.
  EXPECT_GE(width(first - 1), kWidth) << "it moved no further than it had to";
  press(37);  // left: the caret stays in view
  EXPECT_EQ(console->getFirstVisible(), first);

  console->setCommandLine("");
  // Thirty wide letters leave the command line no room, so the first visible character follows the
  // caret: 3 after "abc", 1 after two steps left.
  console->setPrompt(std::string(30, 'M').c_str());
  type("abc");
  EXPECT_EQ(console->getFirstVisible(), 3) << "no room: the caret's own place";
  press(37);
  press(37);
  EXPECT_EQ(console->getFirstVisible(), 1);
}

TEST_F(ConsoleControlTest, TheCaretBlinksOnlyWhileTheConsoleHasTheFocusInTheActiveForm) {
  EXPECT_FALSE(console->isCaretVisible());
  // Each 200 ms turns the caret over once: on here, off after the next.
  tick(200);
  EXPECT_TRUE(console->isCaretVisible());
  tick(200);
  EXPECT_FALSE(console->isCaretVisible());
  type("a");
  EXPECT_TRUE(console->isCaretVisible()) << "typing shows it at once";
  form->getFocusLink().select(nullptr);
  tick(200);
  EXPECT_FALSE(console->isCaretVisible()) << "without the focus it goes out";
  tick(400);
  EXPECT_FALSE(console->isCaretVisible()) << "and stays out";
}

// ---- the terminal ----

TEST_F(ConsoleControlTest, ConnectShowsTheServicesPromptAndLinesAndAnEmptyLineIsOnlyEchoed) {
  // A local of the test, so it is gone before the fixture's console; the disconnect at the end
  // comes while it still exists.
  TestConsoleService service;
  enter("connect nowhere");
  EXPECT_EQ(lastOutput(), "service not found");
  EXPECT_STREQ(console->getPrompt(), nullptr);

  enter("connect test");
  EXPECT_STREQ(console->getPrompt(), "test> ");
  // Counted after connecting, so the numbers below cover just what follows the connection.
  const int entries = console->getOutput().getCount();
  const int32_t total = console->getTotalLines();
  enter("");
  EXPECT_EQ(console->getOutput().getCount(), entries + 1);
  EXPECT_EQ(lastOutput(), "");
  EXPECT_EQ(console->getTotalLines(), total + 1);
  EXPECT_TRUE(service.lines.empty());
  // The empty line was echoed but went neither to the service nor into the history.
  EXPECT_EQ(console->getHistory().getCount(), 2) << "the two connects";

  enter("hello");
  EXPECT_EQ(service.lines, (std::vector<std::string>{"hello"}));
  EXPECT_EQ(lastOutput(), "hello") << "the service's answer comes with a tick";
  tick(10);
  EXPECT_EQ(lastOutput(), "got hello");
  enter("two lines");
  tick(10);
  EXPECT_EQ(lastOutput(), "one\ntwo");
  // The empty echo, "hello", "got hello" and "two lines" give one line each and "one\ntwo" gives
  // two: 6.
  EXPECT_EQ(console->getTotalLines(), total + 6) << "each line of each entry";

  enter("disconnect");
  EXPECT_STREQ(console->getPrompt(), nullptr);
  EXPECT_FALSE(console->getTerminal()->isConnected());
}
