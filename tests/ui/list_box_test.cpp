/*
 * Exercises a list box: how its rows and scroll frame come about, when a selection is reported,
 * how a row blinks and how the looks are copied. The fixture builds a box with three rows and has
 * its Default signal noted in events, together with the milliseconds since a restartable start
 * time. Tests then select by pen, index, name or pointer and compare the whole list of events, so
 * a signal too many fails as surely as a missing one.
 */
#include "ui/list_box.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "box_fixture.h"
#include "core/host/host.h"
#include "support/description_text.h"
#include "support/screen_picture.h"
#include "ui/check_box.h"
#include "ui/combo_box.h"
#include "ui/edit_box.h"
#include "ui/look_registry.h"
#include "ui/scroll_bar.h"
#include "ui/scroll_frame.h"

namespace {

// The form, the events and the pen helpers come from the base fixture; this class adds the box and
// the start time that the notes count from.
class ListBoxTest : public BoxUITest {
 protected:
  // The attributes are put in front of the rows within the node, so a test can switch on something
  // like ".Flash;" without writing the rows again.
  CListBox* list(const char* attributes = "") {
    std::string node = std::string("Fruit:ListBox(10, 10, 80, 60) { ") + attributes +
                       " Apples:ListItem(\"Apples\"); Pears:ListItem(\"Pears\"); "
                       "Plums:ListItem(\"Plums\"); }";
    texts.push_back(std::make_unique<DescriptionText>(node));
    auto* made = dynamic_cast<CListBox*>(gUIManager->createControl(form, texts.back()->node("Fruit")));
    since = host::tickCount();
    // The address of since is passed, not its value, so a test can restart the count later by
    // assigning to it.
    if (made) note(made, nullptr, "Default", &since);
    return made;
  }
  CListItem* row(CListBox* box, int index) { return box->getItems().at(index); }

  std::vector<std::unique_ptr<DescriptionText>> texts;
  uint32_t since = 0;
};

}  // namespace

TEST_F(ListBoxTest, ADescriptionBuildsTheRowsInAScrollFrameWithABar) {
  CListBox* box = list();
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->getItems().getCount(), 3);
  CScrollFrame* frame = box->getScrollFrame();
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(frame->getScrollBar(), nullptr);
  EXPECT_EQ(frame->getScrollBar()->getAlign(), alRight);
  EXPECT_EQ(row(box, 0)->getParent(), frame);
  // The ten pixels are the row height of the scheme, which the look test below reads back as
  // getItemHeight().
  EXPECT_EQ(row(box, 1)->getScreenRect().top(), row(box, 0)->getScreenRect().top() + 10) << "rows stack from the top";
  EXPECT_STREQ(row(box, 2)->getName(), "Plums");
  EXPECT_EQ(box->findItem("Pears", 0), row(box, 1));
  EXPECT_EQ(box->getSelectedIndex(), -1);

  // When the description brings its own frame and bar, the box has to adopt them. Two children in
  // all shows that no second pair was made, and that the row went into the frame instead of beside
  // it.
  DescriptionText own(
      "Own:ListBox(10, 80, 80, 60) { ScrollFrame:ScrollFrame { "
      ".Step(2); } ScrollBar:ScrollBar(alLeft);"
      " One:ListItem(\"One\"); }");
  auto* kept = dynamic_cast<CListBox*>(gUIManager->createControl(form, own.node("Own")));
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(kept->getScrollFrame(), nullptr);
  EXPECT_EQ(kept->getScrollFrame()->getStep(), 2) << "the description's own frame";
  EXPECT_EQ(kept->getScrollFrame()->getScrollBar()->getAlign(), alLeft) << "the description's own bar";
  EXPECT_EQ(kept->getChildren().getCount(), 2) << "nothing made besides them";
  EXPECT_EQ(row(kept, 0)->getParent(), kept->getScrollFrame());
}

// Without a description there is no scroll frame after create(); the first addItem() makes it
// together with its bar. The second row must reuse them, so the box still has two children.
TEST_F(ListBoxTest, AListBoxFromBoundsMakesItsScrollFrameWithItsFirstRow) {
  auto* box = new CListBox(form, 10, 10, 80, 60, false);
  box->create();
  EXPECT_EQ(box->getScrollFrame(), nullptr);
  CListItem* first = box->addItem("First", nullptr, 5);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(box->getScrollFrame(), nullptr);
  EXPECT_NE(box->getScrollFrame()->getScrollBar(), nullptr);
  EXPECT_EQ(first->getParent(), box->getScrollFrame());
  box->addItem("Second", nullptr, 6);
  EXPECT_EQ(box->getChildren().getCount(), 2) << "one frame and one bar";
  // With a null name the search goes by the number given to addItem(). The std::string makes the
  // comparison one of letters instead of pointers.
  EXPECT_EQ(box->findItem(nullptr, 6)->getCaption(), std::string("Second"));
}

// Tapping Pears twice and then selecting it by name reports it once. Index 7 lies beyond the three
// rows and changes nothing, so the next event comes from selectFirst(). Selecting null clears the
// selection and, unlike a repeated row, does count as a change: it is reported as "Default null".
TEST_F(ListBoxTest, SelectingEmitsDefaultOnlyForANewRow) {
  CListBox* box = list();
  tap(inside(*row(box, 1)));
  EXPECT_EQ(events, (boxes::Events{"Default Pears at 0"}));
  EXPECT_TRUE(row(box, 1)->isSelected());
  tap(inside(*row(box, 1)));
  box->selectByName("Pears");
  EXPECT_EQ(events.size(), 1u) << "the selected row again";
  box->selectIndex(7);
  box->selectFirst();
  EXPECT_EQ(box->getSelectedIndex(), 0);
  box->select(nullptr);
  EXPECT_EQ(events, (boxes::Events{"Default Pears at 0", "Default Apples at 0", "Default null at 0"}));
}

TEST_F(ListBoxTest, ClearingTheRowsLeavesNoSelectionAndEmitsNothing) {
  CListBox* box = list();
  box->selectIndex(2);
  // Selecting the third row has emitted a Default of its own, which must not count against
  // clearItems().
  events.clear();
  box->clearItems();
  EXPECT_EQ(box->getItems().getCount(), 0);
  EXPECT_EQ(box->getSelected(), nullptr);
  EXPECT_EQ(box->getSelectedIndex(), -1);
  // The rows are gone from the frame as well as from the list, while the frame itself stays for
  // the rows to come. A row added afterwards is not selected by itself.
  EXPECT_EQ(box->getScrollFrame()->getChildren().getCount(), 0);
  EXPECT_TRUE(events.empty());
  box->addItem("Again", nullptr, 0);
  EXPECT_EQ(box->getSelected(), nullptr);
}

// Each step sets since again just before it selects, so both flashes are noted at 200, counted
// from their own selection. The first selection gives Default at 0 and then Flash; the second
// finds Pears already selected and gives Flash alone. The flags are read straight after each call,
// and the row must count as selected even while it blinks.
TEST_F(ListBoxTest, FlashBlinksTheRowForTwoHundredMillisecondsAfterDefault) {
  CListBox* box = list(".Flash;");
  ASSERT_TRUE(box->isFlash());
  note(box, "Flash", "Flash", &since);
  std::vector<bool> flags;
  driver
      .act("select Pears",
           [&] {
             since = host::tickCount();
             box->selectIndex(1);
             flags.push_back(row(box, 1)->isSelected());
           })
      .act("select Pears again", [&] {
        since = host::tickCount();
        box->selectIndex(1);
        flags.push_back(row(box, 1)->isSelected());
      });
  ASSERT_TRUE(driver.run());
  EXPECT_EQ(events, (boxes::Events{"Default Pears at 0", "Flash Pears at 200", "Flash Pears at 200"}))
      << "the selected row again blinks without a Default";
  EXPECT_EQ(flags, (std::vector<bool>{true, true})) << "the row's flag as before";
}

TEST_F(ListBoxTest, RowsWithIconsShiftTheirTextByTheIconRoom) {
  // The same caption in a list box with and without icons, no row with an icon.
  auto firstInk = [&](const char* attributes, int16_t top) {
    std::string node = std::string("Shift:ListBox(10, ") + std::to_string(top) + ", 80, 20) { " + attributes +
                       " One:ListItem(\"Ink\"); }";
    texts.push_back(std::make_unique<DescriptionText>(node));
    auto* box = dynamic_cast<CListBox*>(gUIManager->createControl(form, texts.back()->node("Shift")));
    EXPECT_NE(box, nullptr);
    gUIManager->redraw();
    Screenshot shown;
    const CRect rect = box->getItems().at(0)->getScreenRect();
    EXPECT_TRUE(readScreen(rect, shown));
    for (int x = 0; x < shown.width; ++x)
      for (int y = 0; y < shown.height; ++y)
        if (shown.pixels[size_t(y * shown.width + x)] == CColor(255, 255, 255).toRGB565()) return x;
    return -1;
  };
  // The boxes are 20 high and start at 10 and 40, so they do not overlap and each reads its own
  // row.
  const int plain = firstInk("", 10);
  const int icons = firstInk(".ShowIcons;", 40);
  EXPECT_EQ(plain, 1) << "TextOffset";
  // The space for icons is kept although this row has none, which lines its text up at 1 + 5 = 6.
  EXPECT_EQ(icons, 1 + 5) << "TextOffset and IconSpace";
}

// Looks with keys of their own are cloned and read back key by key, so a key left out of the
// copying shows up as a wrong value.
TEST_F(ListBoxTest, TheBoxLooksCopyWithTheirKeys) {
  CLookScheme* boxes = scheme("Boxes");
  auto copy = [](const CLook* look) { return std::unique_ptr<CLook>(gLookRegistry->cloneLook(look)); };
  auto row = copy(boxes->findLook("ListItem"));
  auto* rowLook = dynamic_cast<CListItemLook*>(row.get());
  ASSERT_NE(rowLook, nullptr);
  EXPECT_EQ(rowLook->getItemHeight(), 10);
  EXPECT_EQ(rowLook->getIconSpace(), 5);
  EXPECT_EQ(rowLook->getTextOffset(), 1);
  EXPECT_TRUE(rowLook->isTransparent()) << "a row's look is transparent by default";
  auto entry = copy(boxes->findLook("DropDownItem"));
  auto* entryLook = dynamic_cast<CDropDownItemLook*>(entry.get());
  ASSERT_NE(entryLook, nullptr);
  EXPECT_EQ(entryLook->getExtraSpace(), 4);
  auto combo = copy(boxes->findLook("ComboBox"));
  auto* comboLook = dynamic_cast<CComboBoxLook*>(combo.get());
  ASSERT_NE(comboLook, nullptr);
  EXPECT_EQ(comboLook->getButtonBitmap(), gGraphicsRegistry->findBitmap("Boxes.Arrow"));
  EXPECT_EQ(comboLook->getTextOffset(), 2);
  auto check = copy(boxes->findLook("CheckBox"));
  auto* checkLook = dynamic_cast<CCheckBoxLook*>(check.get());
  ASSERT_NE(checkLook, nullptr);
  EXPECT_EQ(checkLook->getSpace(), 3);
  for (const char* name : {"EditBox", "ListBox", "DropDownList"}) {
    SCOPED_TRACE(name);
    const CLook* look = boxes->findLook(name);
    ASSERT_NE(look, nullptr);
    auto other = copy(look);
    ASSERT_NE(other, nullptr);
    // The typeid of a reference gives the class of the object itself; applied to the pointer, it
    // would only give the declared pointer type.
    const CLook& made = *other;
    EXPECT_EQ(typeid(made), typeid(*look)) << "a copy keeps the look's class";
  }
  // The loop only shows that copy and original agree. These casts make sure that the originals
  // have the expected classes to begin with.
  EXPECT_NE(dynamic_cast<CEditBoxLook*>(boxes->findLook("EditBox")), nullptr);
  EXPECT_NE(dynamic_cast<CListBoxLook*>(boxes->findLook("ListBox")), nullptr);
  EXPECT_NE(dynamic_cast<CDropDownListLook*>(boxes->findLook("DropDownList")), nullptr);
}
