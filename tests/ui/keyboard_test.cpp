/*
 * Drives an on-screen keyboard, both as an overlay form and as a control on the active form, and
 * checks the events, captions and typed text that result. Each test first makes a keyboard through
 * keyboardForm() or deskKeyboard(), which store it in board, and then presses keys by name. Pen
 * taps and hardware keys are dispatched straight to the UI manager, the queue is run after each of
 * them, and an observer writes what was dispatched into events. A test then reads and empties that
 * list with taken(), so each expectation covers only what happened since the last read.
 */
#include "ui/keyboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/description.h"
#include "core/description_registry.h"
#include "core/stream.h"
#include "core/system_event.h"
#include "support/description_text.h"
#include "support/keyboard_layout.h"
#include "support/scheme_fixture.h"
#include "support/screen_picture.h"
#include "ui/console.h"
#include "ui/edit_box.h"
#include "ui/form.h"
#include "ui/signal.h"
#include "ui/ui_manager.h"

// The keys post their events into the UI manager's queue; the tests run the queue
// and read what the manager dispatched, in order: "char q", "keydown 81", "keyup 81"
// (printable characters as themselves, everything else by its code). The desk is
// the active window form below; the overlay keyboard form lies over its bottom.

namespace {

using Events = std::vector<std::string>;

// Shared state is the desk, the current board and the recorded events. key() and tap() dereference
// board without a check, so a test must have built a keyboard before it uses them.
class KeyboardTest : public SchemeUITest {
 protected:
  // The layout is loaded before a test can ask for a keyboard, since keyboardForm() dereferences
  // the node it finds for "TestKeyboard". The observer is attached last, so nothing dispatched
  // while the desk is built and opened lands in events.
  void SetUp() override {
    startWithSchemes(styles, {"Keys"});
    ASSERT_TRUE(keys::loadLayout());
    desk = new CForm(flWindow, 0, 0, 240, 320);
    desk->setClassName("Desk");
    desk->create();
    desk->setScheme(scheme("Keys"));
    desk->Open();
    gUIManager->setInputObserver(&KeyboardTest::note, this);
  }
  // The observer holds a bare pointer to this fixture, so it is detached before the base class
  // tears the UI down. The check on gUIManager covers a set-up that stopped before there was a
  // manager.
  void TearDown() override {
    if (gUIManager) gUIManager->setInputObserver(nullptr, nullptr);
    SchemeUITest::TearDown();
  }

  // The keyboard form of the layout, open at its place.
  CKeyboardForm* keyboardForm() {
    auto* form = dynamic_cast<CKeyboardForm*>(gUIManager->createForm(*gDescriptionRegistry->findNode("TestKeyboard")));
    if (!form) return nullptr;
    form->setScheme(scheme("Keys"));
    // With the form's corner at (0, 270) and a keyboard of 120 x 50, the keys cover y 270 to 319,
    // the bottom strip of the 320-high desk. The tests that compute screen points rely on this
    // place.
    form->showAt(0, 270);
    board = form->getKeyboard();
    return form;
  }
  // A keyboard of the layout on the desk itself, where hardware keys reach it.
  CKeyboard* deskKeyboard() {
    board = dynamic_cast<CKeyboard*>(gUIManager->createControl(desk, nodes.node("Board")));
    return board;
  }
  // Special keys are looked up first, then the board's children by name. The result is null when
  // neither search finds a CKeyButton, so callers assert on it where a miss is possible.
  CKeyButton* key(const char* name) const {
    if (CKeyButton* special = board->findSpecialKey(name)) return special;
    return dynamic_cast<CKeyButton*>(board->findChild(name, nullptr));
  }

  // The observer is a plain function, so the fixture comes back through self. Events that are
  // neither key nor character events are dropped without a line.
  static void note(const char* kind, const CSystemEvent* event, void* self) {
    auto* test = static_cast<KeyboardTest*>(self);
    std::string line = kind;
    if (auto* k = dynamic_cast<const CKeyEvent*>(event)) {
      line += " " + std::to_string(k->key());
    } else if (auto* c = dynamic_cast<const CCharEvent*>(event)) {
      const int code = c->character();
      // The bounds leave out the space: code 113 is written as "char q", but 32 becomes "char 32"
      // and 8 becomes "char 8".
      line += " " + (code > 32 && code < 127 ? std::string(1, char(code)) : std::to_string(code));
    } else {
      return;
    }
    if (test->recording) test->events.push_back(line);
  }
  // Runs the queue to its end; the marker keeps the platform from being asked.
  static void runQueue() {
    // The marker is a bare CSystemEvent, neither a key nor a character event, so note() writes no
    // line for it and the expected lists need not mention it.
    gUIManager->postEvent(new CSystemEvent());
    gUIManager->processEvents();
  }
  // Pen down on the key's middle and up again, each followed by the queue.
  void tap(const char* name) {
    CKeyButton* k = key(name);
    // A failed assertion leaves tap() only, not the test that called it; the test goes on and
    // fails again at its own expectations.
    ASSERT_NE(k, nullptr) << name;
    const CRect& r = k->getScreenRect();
    // Half the size is added to the screen corner, so a key of 12 x 10 at (42, 280) is hit at (48,
    // 285), well away from its neighbours.
    CPoint middle = r.topLeft() + CPoint(int16_t(r.width() / 2), int16_t(r.height() / 2));
    CPenDownEvent down(middle);
    gUIManager->dispatchPenDown(&down);
    // What the press posted is dispatched before the pen goes up. That keeps the recorded order
    // the same as for a real tap, where the release comes later.
    runQueue();
    CPenUpEvent up(middle);
    gUIManager->dispatchPenUp(&up);
    // The pen capture is dropped before the queue runs, so the next tap starts without a key still
    // holding the pen.
    gUIManager->cancelCapture();
    runQueue();
  }
  // Reading also empties the list. Tests call it without using the result when they want to throw
  // away events of a preparing step.
  Events taken() {
    Events out = events;
    events.clear();
    return out;
  }
  // The key event is dispatched directly instead of being posted, and the queue runs afterwards.
  // Anything the keyboard posts in answer therefore follows the hardware event in the list.
  static void hardwareDown(int32_t code) {
    CKeyDownEvent event(code);
    gUIManager->dispatchKeyDown(&event);
    runQueue();
  }
  static void hardwareUp(int32_t code) {
    CKeyUpEvent event(code);
    gUIManager->dispatchKeyUp(&event);
    runQueue();
  }
  // Time advances in steps of 10 ms, so 250 gives 25 ticks and a remainder below 10 is lost. The
  // queue runs once at the end, which is enough because only the order of the posted events is
  // compared, not their times.
  static void tick(int ms) {
    for (int i = 0; i < ms / 10; ++i) gUIManager->onTick(10);
    runQueue();
  }

  // The scheme is a member, so it is ready when SetUp() hands it to startWithSchemes(). The stored
  // pictures depend on these colours and on the font; a change here changes what the picture tests
  // see.
  DescriptionText styles{
      "Keys {"
      "  Window { Font(\"Test.Small\"); ForeColor(255, 255, 255); BackColor(0, 0, 128); TextColor(255, 255, 0); }"
      "  Desk { BackColor(0, 64, 0); }"
      "  Button { BackColor(100, 150, 200); }"
      "  KeyButton:Button { BackColor(200, 200, 200); ForeColor(0, 0, 0); TextColor(0, 0, 0); }"
      "  Keyboard:Frame { BackColor(60, 60, 60); }"
      "  KeyboardForm:Frame { BackColor(90, 90, 90); }"
      "  ScrollBar { BackColor(40, 40, 40); Size(8); }"
      "  Console { BackColor(0, 0, 0); TextColor(0, 255, 0); }"
      "  EditBox { BackColor(255, 255, 255); TextColor(0, 0, 0); ForeColor(0, 0, 0); Border(2); }"
      "}"};
  // Board and Con share the area from y 200 and are used in different tests. Ed ends at y 264,
  // just above the keyboard form at 270, so the edit box stays visible while the overlay is open.
  DescriptionText nodes{
      "Board:Keyboard(0, 200, \"TestKeys\");"
      "Con:Console(0, 200, 240, 62);"
      "Ed:EditBox(4, 250, 160, 14);"};
  CForm* desk = nullptr;
  // The keyboard built last. Making a second one, as the Enter and Escape test does, redirects
  // key() and tap() to it.
  CKeyboard* board = nullptr;
  Events events;
  bool recording = true;
};

}  // namespace

// ---- building ----

TEST_F(KeyboardTest, TheLayoutGivesTheKeysAndTheKeyboardItsShape) {
  CKeyboardForm* form = keyboardForm();
  ASSERT_NE(form, nullptr);
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(form->getLayer(), flOverlay);
  EXPECT_EQ(board->getExtent(), CSize(120, 50));
  EXPECT_EQ(board->getKeys().getCount(), 29);
  // The address is compared, so K1 has to be the very first entry of the list and not merely
  // present in it.
  EXPECT_EQ(board->getKeys().at(0), key("K1")) << "in the layout's order";
  for (const char* name : {"Back", "Tab", "Caps", "Return", "LShift", "RShift", "Ctrl"})
    EXPECT_NE(board->findSpecialKey(name), nullptr) << name;
  EXPECT_EQ(board->findSpecialKey("Intl"), nullptr);
  struct Case {
    const char* name;
    int type;
    int32_t code;
    bool keyOnly;
    int16_t width;
  };
  // Both shift keys carry code 0x10, which is why one hardware code moves the two together in
  // later tests. The modifiers are toggles marked key-only, while Back and Space repeat and also
  // type a character.
  const Case cases[] = {{"Q", btRepeat, 0x51, false, 12},     {"Back", btRepeat, 8, false, 26},
                        {"Caps", btToggle, 0x14, true, 24},   {"LShift", btToggle, 0x10, true, 30},
                        {"RShift", btToggle, 0x10, true, 30}, {"Ctrl", btToggle, 0x11, true, 24},
                        {"Space", btRepeat, 0x20, false, 72}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKeyButton* k = key(c.name);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->getType(), c.type);
    EXPECT_EQ(k->getKeyCode(), c.code);
    EXPECT_EQ(k->isKeyOnly(), c.keyOnly);
    EXPECT_EQ(k->getExtent(), CSize(c.width, 10)) << "the row gives the height";
  }
  EXPECT_STREQ(key("Q")->getCaption(), "q");
  // The form opens at y 270 and a row is 10 high, so y 280 places E in the second row.
  EXPECT_EQ(key("E")->getScreenRect().topLeft(), CPoint(42, 280));
}

// Only text beginning with a lower-case 0x is read as a code: "41", "0X41" and a missing value all
// give 0. For "0x4g" the expected result is 4 * 16 + 0 = 0x40, so the bad digit still takes up its
// place, with the value zero. Key A asks for btNormal in its description and must come out as
// btRepeat all the same.
TEST_F(KeyboardTest, AKeyReadsItsCodeAsHexadecimalAfter0xAndIsAlwaysARepeatingKey) {
  DescriptionText keys(
      "A:KeyButton(5, \"a\", \"A\", \"0x4a\") { .Type(btNormal); }"
      "B:KeyButton(5, \"b\", \"\", \"41\");"
      "C:KeyButton(5, \"c\", \"\", \"0X41\");"
      "D:KeyButton(5, \"d\", \"\", \"0x4g\", \"true\");"
      "E:KeyButton(5, \"e\");");
  auto* row = new CFrame(desk, 0, 0, 100, 10);
  row->create();
  struct Case {
    const char* name;
    int32_t code;
    bool keyOnly;
  };
  for (const Case& c :
       {Case{"A", 0x4A, false}, Case{"B", 0, false}, Case{"C", 0, false}, Case{"D", 0x40, true}, Case{"E", 0, false}}) {
    SCOPED_TRACE(c.name);
    auto* k = dynamic_cast<CKeyButton*>(gUIManager->createControl(row, keys.node(c.name)));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->getKeyCode(), c.code);
    EXPECT_EQ(k->isKeyOnly(), c.keyOnly);
    EXPECT_EQ(k->getType(), btRepeat);
    EXPECT_EQ(k->getAlign(), alLeft);
  }
}

// ---- typing on the screen ----

TEST_F(KeyboardTest, ATapPostsTheCharacterBeforeTheKeyDownAndAKeyOnlyKeyNoCharacter) {
  ASSERT_NE(keyboardForm(), nullptr);
  struct Case {
    std::vector<const char*> taps;
    Events events;
  };
  const Case cases[] = {
      {{"Q"}, {"char q", "keydown 81", "keyup 81"}},  {{"Space"}, {"char 32", "keydown 32", "keyup 32"}},
      {{"Back"}, {"char 8", "keydown 8", "keyup 8"}}, {{"Return"}, {"char 13", "keydown 13", "keyup 13"}},
      {{"Ctrl", "Ctrl"}, {"keydown 17", "keyup 17"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taps[0]);
    for (const char* name : c.taps) tap(name);
    EXPECT_EQ(taken(), c.events);
  }
  EXPECT_EQ(gUIManager->getActiveForm(), desk) << "the keyboard form never becomes active";
}

// The same steps run once from each shift key, to show that either one moves both. The second
// round works only because the first ends with both keys up and the captions back in lower case.
TEST_F(KeyboardTest, ShiftTypesOneShiftedCharacterAndBothShiftKeysComeBackUp) {
  ASSERT_NE(keyboardForm(), nullptr);
  for (const char* shift : {"LShift", "RShift"}) {
    SCOPED_TRACE(shift);
    tap(shift);
    EXPECT_TRUE(key("LShift")->isDown());
    EXPECT_TRUE(key("RShift")->isDown());
    EXPECT_STREQ(key("Q")->getCaption(), "Q");
    EXPECT_STREQ(key("K1")->getCaption(), "!");
    EXPECT_STREQ(key("Space")->getCaption(), " ") << "no shifted text: unchanged";
    // One tap gives two key-downs, one for each shift key, as both go down and share code 16.
    EXPECT_EQ(taken(), (Events{"keydown 16", "keydown 16"}));

    tap("Q");
    // The character is posted while Shift still holds, hence "Q". The two shift keys are released
    // next, and the key-down and key-up of Q follow after that.
    EXPECT_EQ(taken(), (Events{"char Q", "keyup 16", "keyup 16", "keydown 81", "keyup 81"}));
    EXPECT_FALSE(key("LShift")->isDown());
    EXPECT_FALSE(key("RShift")->isDown());
    EXPECT_STREQ(key("Q")->getCaption(), "q");
    EXPECT_STREQ(key("K1")->getCaption(), "1");
  }
}

// The caption follows an exclusive or of Caps and Shift. With both down the two cancel each other,
// and Q shows and types "q" again.
TEST_F(KeyboardTest, KeysShowTheirShiftedTextWhileExactlyOneOfCapsAndShiftIsDown) {
  ASSERT_NE(keyboardForm(), nullptr);
  struct Case {
    bool caps, shift;
    const char* caption;
    const char* typed;
  };
  const Case cases[] = {{false, false, "q", "char q"},
                        {true, false, "Q", "char Q"},
                        {false, true, "Q", "char Q"},
                        {true, true, "q", "char q"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.caps ? "Caps " : "") + (c.shift ? "Shift" : ""));
    if (c.caps) tap("Caps");
    if (c.shift) tap("LShift");
    EXPECT_STREQ(key("Q")->getCaption(), c.caption);
    // Drops the key-downs of the modifiers, so that the first event after the next tap is the
    // typed character.
    taken();
    tap("Q");
    EXPECT_EQ(taken().at(0), c.typed);
    // Shift came up by itself with the typed key, but Caps stays down until it is tapped again.
    // The assertions below stop the test if a modifier is left down, since every later case would
    // start from the wrong state.
    if (c.caps) tap("Caps");
    ASSERT_FALSE(key("Caps")->isDown());
    ASSERT_FALSE(key("LShift")->isDown());
    EXPECT_STREQ(key("Q")->getCaption(), "q");
  }
}

// ---- hardware keys ----

TEST_F(KeyboardTest, AHardwareKeyShowsOnItsKeyWithoutASecondCharacterAndRepeatsThroughItWhenHeld) {
  ASSERT_NE(deskKeyboard(), nullptr);
  hardwareDown(0x51);
  EXPECT_TRUE(key("Q")->isDown());
  EXPECT_EQ(taken(), (Events{"keydown 81"})) << "the key posts nothing of its own";
  // Nothing is repeated after 250 ms, and the first character has arrived at 300 ms in all. The
  // following 100 ms bring exactly one more.
  tick(250);
  EXPECT_EQ(taken(), Events{});
  tick(50);
  EXPECT_EQ(taken(), (Events{"char q"}));
  tick(100);
  EXPECT_EQ(taken(), (Events{"char q", "char q"}));
  hardwareUp(0x51);
  EXPECT_FALSE(key("Q")->isDown());
  // Waiting 200 ms is longer than the repeat interval just seen, so a repeat still running after
  // the release would add a "char q" here.
  tick(200);
  EXPECT_EQ(taken(), (Events{"keyup 81"})) << "the repeat stopped, and no key-up of its own";

  // Code 16 belongs to both shift keys, so they go down and up as a pair, and the captions change
  // with them just as after a tap.
  hardwareDown(16);
  EXPECT_TRUE(key("LShift")->isDown());
  EXPECT_TRUE(key("RShift")->isDown());
  EXPECT_STREQ(key("Q")->getCaption(), "Q");
  hardwareUp(16);
  EXPECT_FALSE(key("RShift")->isDown());
  EXPECT_STREQ(key("Q")->getCaption(), "q");
}

// The key-down posted by a tap on W is dispatched to the desk and so returns to the keyboard on
// it. Taken for a hardware key, it would press W again and start the repeat with no release to end
// it. The three checks below look for what such a press would leave behind: a last pressed key, a
// key shown down and a timer.
TEST_F(KeyboardTest, AKeyDownTheKeyboardPostedItselfIsPassedOverOnce) {
  ASSERT_NE(deskKeyboard(), nullptr);
  tap("W");
  EXPECT_EQ(taken(), (Events{"char w", "keydown 87", "keyup 87"}));
  EXPECT_EQ(board->getLastPressed(), nullptr) << "its own key-down came back";
  EXPECT_FALSE(key("W")->isDown());
  EXPECT_EQ(key("W")->getTimer(), nullptr);
}

TEST_F(KeyboardTest, EnterAndEscapeStillReachTheDefaultAndCancelButtons) {
  ASSERT_NE(deskKeyboard(), nullptr);
  int clicks[2] = {0, 0};
  std::vector<std::unique_ptr<CCallbackHandler>> counters;
  CButton* buttons[2];
  for (int i = 0; i < 2; ++i) {
    buttons[i] = new CButton(desk, int16_t(150 + 40 * i), 10, 30, 20, btNormal);
    buttons[i]->create();
    // The vector keeps the handlers alive for the whole test, while the buttons are given only a
    // bare pointer to them.
    counters.push_back(
        std::make_unique<CCallbackHandler>("Count", &clicks[i], [](void* n) { ++*static_cast<int*>(n); }));
    buttons[i]->connectDefault(counters.back().get());
  }
  buttons[0]->setDefault(true);
  buttons[1]->setCancel(true);
  // The order matters for what is tested: the keyboard sees code 13 before the default button
  // does, and has a Return key with that code, yet the button must still be clicked.
  ASSERT_EQ(desk->getKeyControls().at(0), board) << "the keyboard hears keys first";

  struct Case {
    int32_t code;
    int ok, cancel;
  };
  // The counts add up over the cases: Enter gives 1 and 0, then Escape leaves the first at 1 and
  // raises the second to 1.
  for (const Case& c : {Case{13, 1, 0}, Case{27, 1, 1}}) {
    SCOPED_TRACE(c.code);
    hardwareDown(c.code);
    hardwareUp(c.code);
    EXPECT_EQ(clicks[0], c.ok);
    EXPECT_EQ(clicks[1], c.cancel);
  }
  EXPECT_FALSE(key("Return")->isDown());

  // From here board is the overlay's keyboard, so the tap lands on its Return key. The key-down it
  // posts goes to the active desk, where it clicks the default button a second time.
  ASSERT_NE(keyboardForm(), nullptr);
  tap("Return");
  EXPECT_EQ(clicks[0], 2) << "the on-screen Return too";
}

// ---- the keyboard form ----

TEST_F(KeyboardTest, TheKeyboardFormTypesIntoTheFocusedControlBelowAndItsGapsDragIt) {
  auto* console = dynamic_cast<CConsole*>(gUIManager->createControl(desk, nodes.node("Con")));
  ASSERT_NE(console, nullptr);
  // The focus is set before the overlay opens, and the test checks at the end that typing left it
  // where it was.
  console->select();
  CKeyboardForm* form = keyboardForm();
  ASSERT_NE(form, nullptr);
  // Traced key by key: q and w, then Shift makes E and comes up, then a space, a 4 that Back
  // removes again, and r, which gives "qwE r".
  for (const char* name : {"Q", "W", "LShift", "E", "Space", "K4", "Back", "R"}) tap(name);
  EXPECT_STREQ(console->getCommandLine(), "qwE r");
  EXPECT_EQ(gUIManager->getActiveForm(), desk);
  EXPECT_EQ(desk->getFocus(), console);

  gUIManager->redraw();
  EXPECT_TRUE(expectPicture(driver.pictureFolders(), "keyboard_over_console", CRect(CPoint(0, 200), CSize(240, 120))));

  hardwareDown(0x51);
  EXPECT_FALSE(key("Q")->isDown()) << "keys reach the active form only";
  hardwareUp(0x51);

  // The top row's last ten pixels hold no key.
  CPenDownEvent down(CPoint(115, 275));
  gUIManager->dispatchPenDown(&down);
  EXPECT_TRUE(form->isDragging());
  // The pen moves by +20 and -30, from (115, 275) to (135, 245), so the form goes from (0, 270) to
  // (20, 240).
  CPenMoveEvent move(CPoint(135, 245));
  gUIManager->dispatchPenMove(&move);
  EXPECT_EQ(form->getTopLeft(), CPoint(20, 240));
  CPenUpEvent up(CPoint(135, 245));
  gUIManager->dispatchPenUp(&up);
  EXPECT_FALSE(form->isDragging());
  gUIManager->cancelCapture();
}

// Shift affects the T only, Tab adds no character, and Back removes the c. After Caps, K2 types
// its shifted text "?", so the box ends up with "Tea1 r?".
TEST_F(KeyboardTest, TypingOnTheKeyboardFillsTheFocusedEditBoxOfTheFormBelow) {
  auto* edit = dynamic_cast<CEditBox*>(gUIManager->createControl(desk, nodes.node("Ed")));
  ASSERT_NE(edit, nullptr);
  edit->select();
  ASSERT_NE(keyboardForm(), nullptr);
  for (const char* name : {"LShift", "T", "E", "A", "K1", "Space", "Tab", "C", "Back", "R", "Caps", "K2"}) tap(name);
  EXPECT_STREQ(edit->getText().c_str(), "Tea1 r?") << "Caps shifts every key with a shifted text";
  EXPECT_EQ(desk->getFocus(), edit) << "Tab found no other member of the focus";
  EXPECT_EQ(gUIManager->getActiveForm(), desk);

  gUIManager->redraw();
  EXPECT_TRUE(expectPicture(driver.pictureFolders(), "keyboard_over_edit_box", CRect(CPoint(0, 240), CSize(240, 80))));
}

// Each layout has a single shift key, once on the left and once on the right. The keyboard has to
// cope with the other one missing, both when Shift goes down and when it comes up after one
// character.
TEST_F(KeyboardTest, ALayoutWithOneShiftKeyUsesItAsShiftForOneKey) {
  const char* layouts =
      "Lefty(40, 10) { Row:Frame(0, 10, alTop) {"
      "  LShift:KeyButton(20, \"S\", \"\", \"0x10\", \"true\"); Q:KeyButton(20, \"q\", \"Q\", \"0x51\"); } }"
      "Righty(40, 10) { Row:Frame(0, 10, alTop) {"
      "  Q:KeyButton(20, \"q\", \"Q\", \"0x51\"); RShift:KeyButton(20, \"S\", \"\", \"0x10\", \"true\"); } }";
  CMemoryStream text(layouts, uint32_t(std::strlen(layouts)));
  // The document is registered before the boards are built, because each board's description names
  // its layout, "Lefty" or "Righty", only by text.
  gDescriptionRegistry->addDocument(new CDescriptionDocument(text));
  DescriptionText boards("Left:Keyboard(0, 200, \"Lefty\"); Right:Keyboard(50, 200, \"Righty\");");
  for (const char* name : {"Left", "Right"}) {
    SCOPED_TRACE(name);
    board = dynamic_cast<CKeyboard*>(gUIManager->createControl(desk, boards.node(name)));
    ASSERT_NE(board, nullptr);
    const char* shift = name[0] == 'L' ? "LShift" : "RShift";
    tap(shift);
    EXPECT_TRUE(key(shift)->isDown());
    EXPECT_STREQ(key("Q")->getCaption(), "Q");
    taken();
    tap("Q");
    EXPECT_EQ(taken().at(0), "char Q");
    EXPECT_FALSE(key(shift)->isDown());
    EXPECT_STREQ(key("Q")->getCaption(), "q");
    delete board;  // the next one alone hears the keys it posts
  }
}
