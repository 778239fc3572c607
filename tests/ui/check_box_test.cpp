/*
 * Checks check boxes from several sides: the size and state a look and a description give them,
 * the pen paths that toggle them, the changes that emit, and the strip row that is drawn. box()
 * puts a created check box on the fixture's form and has note() add a line to events for its
 * default signal, so a test compares events with the lines it expects. A test with several steps
 * clears events in between, since the list keeps growing otherwise.
 */
#include "ui/check_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "box_fixture.h"
#include "support/description_text.h"
#include "support/screen_picture.h"
#include "ui/look_registry.h"

namespace {

class CheckBoxTest : public BoxUITest {
 protected:
  CCheckBox* box(bool checked = false) {
    auto* made = new CCheckBox(form, 20, 30, "Agree", checked);
    made->create();
    note(made, nullptr, "Default");
    return made;
  }
};

}  // namespace

TEST_F(CheckBoxTest, TheLookSizesTheBoxAndADescriptionPlacesItChecked) {
  DescriptionText text("Agree:CheckBox(12, 40, \"Agree\", \"true\"); Plain:CheckBox(1, 2);");
  auto* agree = dynamic_cast<CCheckBox*>(gUIManager->createControl(form, text.node("Agree")));
  ASSERT_NE(agree, nullptr);
  EXPECT_TRUE(agree->isChecked());
  EXPECT_STREQ(agree->getCaption(), "Agree");
  EXPECT_EQ(agree->getTopLeft(), CPoint(12, 40));
  EXPECT_EQ(agree->getExtent(), CSize(int16_t(8 + font()->textWidth("Agree") + 3), 8)) << "box, caption, Space";
  auto* plain = dynamic_cast<CCheckBox*>(gUIManager->createControl(form, text.node("Plain")));
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->isChecked());
  // The Space of 3 stays even without a caption: 8 + 0 + 3 = 11.
  EXPECT_EQ(plain->getExtent(), CSize(8 + 3, 8));

  agree->setCaption("No");
  EXPECT_EQ(agree->getWidth(), 8 + font()->textWidth("No") + 3) << "the width follows the caption";

  auto* look = dynamic_cast<CCheckBoxLook*>(scheme("Boxes")->findLook("CheckBox"));
  ASSERT_NE(look, nullptr);
  EXPECT_TRUE(look->isTransparent()) << "transparent by default";
  // The CheckBox look here names neither Height nor Space, so the values checked below are its
  // defaults. Solid shows that Opaque turns the default transparency off.
  DescriptionText bare(
      "Bare { Window { Font(\"Test.Small\"); } CheckBox { } "
      "Solid:CheckBox { Opaque; } }");
  CLookScheme defaults(bare.node("Bare"));
  auto* plainLook = dynamic_cast<CCheckBoxLook*>(defaults.findLook("CheckBox"));
  ASSERT_NE(plainLook, nullptr);
  EXPECT_EQ(plainLook->getBoxHeight(), font()->getHeight()) << "the font's height without a Height";
  EXPECT_EQ(plainLook->getSpace(), 0);
  EXPECT_FALSE(defaults.findLook("Solid")->isTransparent());
}

TEST_F(CheckBoxTest, OnlyALiftInsideTheBoxToggles) {
  struct Case {
    const char* what;
    CPoint path[3];  // from the box's top-left, but `off`
    int count;
    bool checked;
  };
  const CPoint off(100, 100);
  const Case cases[] = {
      {"a tap", {CPoint(2, 2)}, 1, true},
      {"down, slide off, lift", {CPoint(2, 2), off}, 2, false},
      {"down, slide off and back, lift", {CPoint(2, 2), off, CPoint(4, 3)}, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    CCheckBox* check = box();
    CPoint path[3];
    // `off` is a screen point and is used as it stands. The other points are moved by the box's
    // corner, so (2, 2) lies two pixels inside wherever the form puts the box.
    for (int i = 0; i < c.count; ++i) path[i] = c.path[i] == off ? off : check->getScreenRect().topLeft() + c.path[i];
    stroke(path, c.count);
    EXPECT_EQ(check->isChecked(), c.checked);
    EXPECT_FALSE(check->isPressed());
    EXPECT_EQ(events, c.checked ? boxes::Events{"Default Agree"} : boxes::Events{});
    // The next case puts its box at the same place, so this one has to be gone before the next
    // stroke.
    delete check;
  }
}

TEST_F(CheckBoxTest, SlidingOffReleasesThePressedLookAndBackPressesIt) {
  CCheckBox* check = box();
  CPenDownEvent down(inside(*check));
  gUIManager->dispatchPenDown(&down);
  EXPECT_TRUE(check->isPressed());
  CPenMoveEvent away(CPoint(200, 200));
  gUIManager->dispatchPenMove(&away);
  EXPECT_FALSE(check->isPressed());
  CPenMoveEvent back(inside(*check));
  gUIManager->dispatchPenMove(&back);
  EXPECT_TRUE(check->isPressed());
  CPenUpEvent up(inside(*check));
  gUIManager->dispatchPenUp(&up);
  // The value is read after the capture is cancelled, so cancelling must not undo the toggle.
  gUIManager->cancelCapture();
  EXPECT_TRUE(check->isChecked());
}

TEST_F(CheckBoxTest, CodeSetsTheValueAndOnlyAChangeEmits) {
  CCheckBox* check = box(true);
  check->setChecked(true);
  EXPECT_TRUE(events.empty()) << "the value it has";
  check->toggle();
  // toggle() has already unchecked the box, so this call changes nothing and adds no second event.
  check->uncheck();
  EXPECT_FALSE(check->isChecked());
  EXPECT_EQ(events, (boxes::Events{"Default Agree"}));

  events.clear();
  check->disable();
  tap(inside(*check));
  EXPECT_FALSE(check->isChecked()) << "a disabled box ignores the pen";
  EXPECT_FALSE(check->isPressed());
  EXPECT_TRUE(events.empty());
  check->setChecked(true);
  EXPECT_TRUE(check->isChecked()) << "but code still sets it";
  EXPECT_EQ(events, (boxes::Events{"Default Agree"}));
}

TEST_F(CheckBoxTest, AStripLookDrawsTheRowOfTheBoxsState) {
  struct Case {
    const char* what;
    bool checked, pressed, disabled;
    int row;
  };
  // Disabled outranks pressed, and checked adds one: 4 when disabled, else 2 when pressed, else 0,
  // plus 1 when checked. The last case is disabled, pressed and unchecked: 4 + 0 = 4.
  const Case cases[] = {
      {"unchecked", false, false, false, 0},
      {"checked", true, false, false, 1},
      {"pressed", false, true, false, 2},
      {"pressed and checked", true, true, false, 3},
      {"disabled", false, false, true, 4},
      {"disabled and checked", true, false, true, 5},
      {"disabled while pressed", false, true, true, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* check = new CCheckBox(form, 30, 40, "Go", c.checked);
    check->setClassName("Strip");
    check->create();
    ASSERT_EQ(check->getExtent(), CSize(int16_t(4 + font()->textWidth("Go")), 4)) << "the strip's width";
    // The press comes before disable(), as a disabled box ignores the pen. No lift follows, so the
    // box is still held down when it is drawn.
    if (c.pressed) check->penDown(CPenDownEvent(inside(*check)));
    if (c.disabled) check->disable();
    gUIManager->redraw();
    Screenshot shown;
    ASSERT_TRUE(readScreen(CRect(CPoint(31, 41), CSize(1, 1)), shown));
    const uint8_t level = boxes::checkLevel(c.row);
    // The screen holds 16-bit pixels, so the expected grey goes through the same RGB565 rounding
    // before it is compared.
    EXPECT_EQ(shown.pixels[0], CColor(level, level, level).toRGB565());
    delete check;
  }
}
