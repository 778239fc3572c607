/*
 * Drives edit boxes by keys, characters, pen and timer, and checks their text, caret, focus and
 * emitted events. The box helper makes a box on the fixture's form and has its events recorded in
 * a shared list, which tests clear after their setup so that only the step at hand is counted.
 * Input sent through the UI manager reaches the focused box, so select must come first. Some tests
 * call the box's handlers directly instead, to see whether it took the input.
 */
#include "ui/edit_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "box_fixture.h"
#include "support/description_text.h"
#include "ui/button.h"

// Keys and characters reach the boxes through the UI manager, which hands them to the
// active form and so to its focused control and key controls.

namespace {

class EditBoxTest : public BoxUITest {
 protected:
  // Boxes made here all lie at (10, 10), which does not matter for key input, but a pen test must
  // move the others away.
  CEditBox* box(bool multiLine = false, int16_t width = 60) {
    auto* made = new CEditBox(form, 10, 10, width, 12, multiLine);
    made->create();
    note(made, "Change", "Change");
    note(made, nullptr, "Default");
    return made;
  }
  static void type(const std::string& characters) {
    for (char c : characters) {
      CCharEvent event{uint8_t(c)};
      gUIManager->dispatchChar(&event);
    }
  }
  // Down, the character the host makes with it, up; the answer to the key down.
  static bool press(int32_t key) {
    CKeyDownEvent down(key);
    bool taken = gUIManager->dispatchKeyDown(&down);
    // Backspace and the line break take effect through their character, Delete through its key
    // down. Without this dispatch the first two would edit nothing.
    if (key == 13 || key == 8) {
      CCharEvent character{uint8_t(key)};
      gUIManager->dispatchChar(&character);
    }
    CKeyUpEvent up(key);
    gUIManager->dispatchKeyUp(&up);
    return taken;
  }
  // c_str may be null for an empty text, and a std::string cannot be built from null.
  static std::string text(const CEditBox* box) { return box->getText().c_str() ? box->getText().c_str() : ""; }
};

}  // namespace

TEST_F(EditBoxTest, ADescriptionSetsTheFlagsTheLimitTheTextAndTheFilter) {
  DescriptionText nodes(
      "Name:EditBox(10, 10, 80, 12) { .ReadOnly; .MultiLine(false); "
      ".MaxLength(5); .Text(\"Ann\"); .Filter(\"An\"); }"
      "Plain:EditBox(10, 30, 80, 12);");
  auto* name = dynamic_cast<CEditBox*>(gUIManager->createControl(form, nodes.node("Name")));
  ASSERT_NE(name, nullptr);
  EXPECT_TRUE(name->isReadOnly());
  EXPECT_FALSE(name->isMultiLine());
  EXPECT_EQ(name->getMaxLength(), 5);
  EXPECT_EQ(text(name), "Ann");
  // Text set by a description leaves the caret at 0, unlike setText, which puts it at the end.
  EXPECT_EQ(name->getCaret(), 0);
  EXPECT_STREQ(name->getFilter().c_str(), "An");
  EXPECT_EQ(name->getLink(), &form->getFocusLink()) << "a member of its form's focus link";
  auto* plain = dynamic_cast<CEditBox*>(gUIManager->createControl(form, nodes.node("Plain")));
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->isReadOnly());
  EXPECT_EQ(plain->getMaxLength(), 0);
  EXPECT_EQ(text(plain), "");
  EXPECT_NE(plain->getTimer(), nullptr) << "the blink timer runs from the start";
}

TEST_F(EditBoxTest, TypingKeepsToTheFilterAndTheLimitButCodeDoesNot) {
  CEditBox* digits = box();
  digits->setFilter("0123456789");
  digits->select();
  // 1, 2 and 3 pass the filter with one Change each; the refused a, b and space emit nothing.
  type("a1b2 3");
  EXPECT_EQ(text(digits), "123");
  EXPECT_EQ(digits->getCaret(), 3);
  EXPECT_EQ(events, (boxes::Events{"Change null", "Change null", "Change null"}));
  events.clear();
  digits->setText("abc");
  EXPECT_EQ(text(digits), "abc") << "setText takes any text";
  EXPECT_EQ(digits->getCaret(), 3) << "the caret at its end";
  EXPECT_EQ(events, (boxes::Events{"Change null"}));

  CEditBox* short3 = box();
  short3->setMaxLength(3);
  short3->select();
  type("abcd");
  EXPECT_EQ(text(short3), "abc") << "a fourth character is refused";
  press(8);
  EXPECT_EQ(text(short3), "ab");
  short3->setCaret(0);
  press(46);
  EXPECT_EQ(text(short3), "b") << "Delete at the caret";
  type("xy");
  EXPECT_EQ(text(short3), "xyb");
  EXPECT_EQ(short3->getCaret(), 2);
}

TEST_F(EditBoxTest, EditsMoveTheCaretAndRefusedOnesChangeNothing) {
  CEditBox* edit = box();
  edit->select();
  edit->setText("abc");
  events.clear();
  struct Step {
    const char* what;
    int32_t key;     // a key pressed, or 0
    char character;  // else a character typed
    bool taken;
    const char* text;
    int caret;
    bool changed;
  };
  // The rows build on each other, starting from "abc" with the caret at 3. Left gives 2, backspace
  // then removes the b before the caret, and Delete the c after it. A row that changes no text
  // expects no event, even when the key was taken.
  const Step steps[] = {
      {"right at the end", 39, 0, false, "abc", 3, false},
      {"left", 37, 0, true, "abc", 2, false},
      {"backspace", 0, 8, true, "ac", 1, true},
      {"Delete", 46, 0, true, "a", 1, true},
      {"Delete at the end", 46, 0, false, "a", 1, false},
      {"left to the start", 37, 0, true, "a", 0, false},
      {"left at the start", 37, 0, false, "a", 0, false},
      {"backspace at the start", 0, 8, false, "a", 0, false},
      {"a character at the caret", 0, 'z', true, "za", 1, true},
      {"a line feed in one line", 0, 10, false, "za", 1, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    events.clear();
    bool taken;
    if (s.key) {
      CKeyDownEvent down(s.key);
      taken = edit->keyDown(down);
    } else {
      taken = edit->charInput(CCharEvent(uint8_t(s.character)));
    }
    EXPECT_EQ(taken, s.taken);
    EXPECT_EQ(text(edit), s.text);
    EXPECT_EQ(edit->getCaret(), s.caret);
    EXPECT_EQ(events.size(), s.changed ? 1u : 0u);
  }

  edit->setReadOnly(true);
  events.clear();
  EXPECT_FALSE(edit->charInput(CCharEvent('q')));
  EXPECT_FALSE(edit->charInput(CCharEvent(8)));
  EXPECT_FALSE(edit->keyDown(CKeyDownEvent(46)));
  EXPECT_EQ(text(edit), "za") << "a read-only box edits nothing";
  EXPECT_TRUE(edit->keyDown(CKeyDownEvent(37))) << "but its caret moves";
  EXPECT_TRUE(events.empty());
}

TEST_F(EditBoxTest, ClearingAnEmptyBoxAndSettingTheSameTextEmitNothing) {
  CEditBox* edit = box();
  edit->clear();
  edit->setText("");
  edit->setText(nullptr);
  EXPECT_TRUE(events.empty());
  edit->setText("same");
  edit->setText("same");
  EXPECT_EQ(events.size(), 1u);
  edit->clear();
  EXPECT_EQ(text(edit), "");
  EXPECT_EQ(edit->getCaret(), 0);
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(EditBoxTest, AnEditTheTextCannotTakeIsRefusedLikeAFilteredCharacter) {
  // Without a look nothing scrolls, which over so long a text would take a while.
  auto* edit = new CEditBox(form, 10, 10, 60, 12, false);
  // The class name has to be set before create, so box(), which creates at once, cannot be used.
  edit->setClassName("Bare");
  edit->create();
  note(edit, "Change", "Change");
  // This fills the string as far as it goes. The box itself sets no limit, since a maximum length
  // of 0 does not restrict typing, so the refusal below comes from the string.
  std::string full(CString::kMaxCapacity - 1, 'a');
  edit->setText(full.c_str());
  ASSERT_EQ(edit->getText().getLength(), full.size());
  edit->select();
  edit->setCaret(3);
  events.clear();
  EXPECT_FALSE(edit->charInput(CCharEvent('b')));
  EXPECT_EQ(edit->getCaret(), 3) << "the caret stays";
  EXPECT_EQ(edit->getText().getLength(), full.size());
  EXPECT_TRUE(events.empty()) << "no Change";
}

TEST_F(EditBoxTest, EnterIsALineBreakOnlyInAnEditableMultiLineBox) {
  auto* ok = new CButton(form, 150, 200, 40, 20, btNormal);
  ok->setCaption("OK");
  ok->create();
  ok->setDefault(true);
  note(ok, nullptr, "Button");
  struct Case {
    const char* what;
    bool multiLine, readOnly;
    bool taken;
    const char* text;
    boxes::Events events;
  };
  // A one-line box does not take Enter: it emits Default, then the default button clicks. With
  // several lines the box takes the key and the button stays quiet. A read-only box leaves the key
  // too, but emits no Default.
  const Case cases[] = {
      {"one line", false, false, false, "ab", {"Default null", "Button OK"}},
      {"several lines", true, false, true, "a\nb", {"Change null"}},
      {"read-only", false, true, false, "ab", {"Button OK"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CEditBox* edit = box(c.multiLine);
    edit->setText("ab");
    edit->setCaret(1);
    edit->setReadOnly(c.readOnly);
    edit->select();
    events.clear();
    // This direct call only asks for the answer; the edit comes from the character in press. The
    // case with several lines shows it: two key downs, yet one line break and one Change.
    EXPECT_EQ(edit->keyDown(CKeyDownEvent(13)), c.taken);
    press(13);
    EXPECT_EQ(text(edit), c.text);
    // The box's "Default" comes with the key up, before the button's click.
    EXPECT_EQ(events, c.events);
    delete edit;
  }
}

TEST_F(EditBoxTest, TypingPastTheRightEdgeKeepsTheCaretInsideTheBorder) {
  CEditBox* edit = box(false, 30);
  edit->select();
  // 2 is the Border. At 4 pixels a letter, six letters put the caret near 2 + 24 = 26 and a
  // seventh would pass 28, so the first visible character has to move on.
  const int16_t right = int16_t(edit->getWidth() - 2);
  for (char c : std::string("abcdefghijklmnop")) {
    type(std::string(1, c));
    const int16_t caretX = int16_t(2 + edit->textWidth(edit->getFirstVisible(), edit->getCaret()));
    EXPECT_LT(caretX, right) << "after " << c;
  }
  EXPECT_GT(edit->getFirstVisible(), 0);
  edit->setCaret(0);
  EXPECT_EQ(edit->getFirstVisible(), 0) << "back to the start";
}

TEST_F(EditBoxTest, ThePenPlacesTheCaretAndDraggingPastAnEdgeMovesItOneAtATime) {
  CEditBox* edit = box(false, 60);
  edit->setText("abcdef");
  edit->setCaret(0);
  // Takes the focus first, so that the tap below is what moves it to edit, and lies lower to stay
  // out of the pen's way.
  CEditBox* other = box();
  other->setTopLeft(CPoint(10, 40));
  other->select();
  const int16_t left = edit->getScreenRect().left();
  const int16_t top = edit->getScreenRect().top();
  // Glyphs of 3 pixels with 1 of tracking: 'c' spans 8 to 10 inside the Border.
  tap(CPoint(int16_t(left + 2 + 9), int16_t(top + 4)));
  EXPECT_TRUE(edit->isSelected()) << "the pen focuses the box";
  EXPECT_EQ(edit->getCaret(), 2) << "before the glyph whose middle is right of the pen";
  // 11 lies in the gap after c and left of the middle of d, which spans 12 to 14, so the caret
  // goes in front of d.
  tap(CPoint(int16_t(left + 2 + 11), int16_t(top + 4)));
  EXPECT_EQ(edit->getCaret(), 3);
  const CPoint beyond(int16_t(left + 1), int16_t(top + 4));
  stroke({CPoint(int16_t(left + 2 + 11), int16_t(top + 4)), beyond, beyond});
  EXPECT_EQ(edit->getCaret(), 1) << "down at 3, then two moves left of the Border";
}

TEST_F(EditBoxTest, TheCaretBlinksWithTheFocusInTheActiveFormOnly) {
  CEditBox* edit = box();
  CEditBox* other = box();
  CForm* cover = nullptr;
  std::vector<std::string> seen;
  // Returns a step to be run later, so the pointer when is copied while seen is captured by
  // reference. Where the state is wanted right after select, within the same step, the result is
  // called at once.
  auto look = [&](const char* when) {
    return [&seen, edit, when] { seen.push_back(std::string(when) + (edit->isCaretVisible() ? " shown" : " hidden")); };
  };
  driver
      .act("focus",
           [&] {
             edit->select();
             look("focused")();
           })
      .wait(100)
      .act("at 100", look("100"))
      .wait(200)
      .act("at 300", look("300"))
      .wait(200)
      .act("at 500", look("500"))
      .act("focus elsewhere",
           [&] {
             other->select();
             look("unfocused")();
           })
      .wait(300)
      .act("later", look("800"))
      .act("cover the form",
           [&] {
             // The cover opens on top and becomes the active form. Selecting edit then gives it
             // the focus within its own form, which alone is not enough to show the caret.
             cover = new CForm(flWindow, 0, 0, 100, 100);
             cover->create();
             cover->Open();
             edit->select();
             look("inactive")();
           })
      .wait(100)
      .act("inactive at 100", look("inactive 100"))
      .wait(200)
      .act("inactive at 300", look("inactive 300"));
  ASSERT_TRUE(driver.run());
  EXPECT_EQ(seen,
            (std::vector<std::string>{"focused shown", "100 shown", "300 hidden", "500 shown", "unfocused hidden",
                                      "800 hidden", "inactive hidden", "inactive 100 hidden", "inactive 300 hidden"}));
  EXPECT_FALSE(form->isActive());
}
