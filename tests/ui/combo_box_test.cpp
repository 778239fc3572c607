/*
 * Works a combo box through its closed box and its drop-down list, which is a form of its own that
 * the manager lists beside the others. combo() makes the box with its entries on the fixture's
 * form and records its default signal in events. Most checks then open the list, by DropDown() or
 * a tap, and look at where it lies, what is chosen and which events came in what order. The
 * arithmetic in them rests on entries 10 pixels high, a Border of 1 on each side and a screen of
 * 240 by 320.
 */
#include "ui/combo_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "box_fixture.h"
#include "support/description_text.h"
#include "support/screen_picture.h"
#include "ui/button.h"
#include "ui/check_box.h"
#include "ui/edit_box.h"
#include "ui/list_box.h"
#include "ui/scroll_bar.h"
#include "ui/scroll_frame.h"

namespace {

class ComboBoxTest : public BoxUITest {
 protected:
  CComboBox* combo(int16_t x, int16_t y, int16_t width, const std::vector<const char*>& entries) {
    auto* made = new CComboBox(form, x, y, width, 14, false);
    made->create();
    for (const char* entry : entries) made->getList()->addItem(entry, nullptr, 0);
    note(made, nullptr, "Default");
    return made;
  }
  // The index is not checked here; the entry has to exist.
  CDropDownItem* entry(CComboBox* box, int index) { return box->getList()->getItems().at(index); }
  // The widest entry with its ExtraSpace and the list's Border.
  static int16_t listWidth(const char* caption) { return int16_t(font()->textWidth(caption) + 4 + 2); }
};

}  // namespace

TEST_F(ComboBoxTest, TheListOpensBelowAboveNearTheBottomAndNeverPastTheScreen) {
  struct Case {
    const char* what;
    CRect box;
    int entries;
    const char* caption;
    CRect list;  // a width of 0: the widest entry's
  };
  const char* wide = "A rather long entry";
  // Below: the list starts at 20 + 14 = 34 and is 3 * 10 + 2 = 32 high. Near the bottom 314 + 32
  // would pass 320, so it ends at the box's top instead: 300 - 32 = 268. A list wider than its box
  // moves left until it ends at 240. Forty entries need 402 pixels, so the list takes all 320 from
  // the top and gains the scroll bar.
  const Case cases[] = {
      {"below", CRect(CPoint(10, 20), CSize(80, 14)), 3, "One", CRect(CPoint(10, 34), CSize(80, 32))},
      {"above near the bottom", CRect(CPoint(10, 300), CSize(80, 14)), 3, "One", CRect(CPoint(10, 268), CSize(80, 32))},
      {"inside the right edge", CRect(CPoint(180, 20), CSize(50, 14)), 2, wide,
       CRect(CPoint(int16_t(240 - listWidth(wide)), 34), CSize(listWidth(wide), 22))},
      {"taller than the screen", CRect(CPoint(10, 20), CSize(20, 14)), 40, "One",
       CRect(CPoint(10, 0), CSize(int16_t(listWidth("One") + 8), 320))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CComboBox* box = combo(c.box.left(), c.box.top(), c.box.width(), {});
    for (int i = 0; i < c.entries; ++i) box->getList()->addItem(c.caption, nullptr, i + 1);
    box->DropDown();
    CDropDownList* list = box->getList();
    ASSERT_TRUE(list->isOpen());
    EXPECT_EQ(list->getFormScreenRect(), c.list);
    EXPECT_EQ(list->getScheme(), form->getScheme()) << "the scheme of the box's form";
    // The list is closed and its box deleted, so the next case opens its own with nothing in the
    // way.
    list->Close();
    delete box;
  }
}

TEST_F(ComboBoxTest, AListOpensScrolledToItsChoice) {
  CComboBox* box = combo(10, 20, 20, {});
  for (int i = 0; i < 40; ++i) box->getList()->addItem("Row", nullptr, i + 1);
  box->getList()->selectIndex(39);
  box->DropDown();
  const CRect last = entry(box, 39)->getScreenRect();
  EXPECT_EQ(last.height(), 10) << "wholly shown";
  // bottom() is the last row inside the rectangle: the screen ends at row 319, the Border takes
  // that one, and the entry ends at 318.
  EXPECT_EQ(last.bottom(), 320 - 2) << "at the bottom, inside the Border";
  // The entries take 400 pixels and 318 show between the Borders, so the furthest position is 82.
  EXPECT_EQ(box->getList()->getScrollBar()->getPosition(), 40 * 10 - 318) << "the bar in step";
}

TEST_F(ComboBoxTest, TheChoiceTakesEffectOnPenDownAndTheLiftClosesTheList) {
  CComboBox* box = combo(10, 20, 80, {"One", "Two", "Three"});
  CDropDownList* list = box->getList();
  note(entry(box, 2), nullptr, "Entry");
  tap(inside(*box));
  ASSERT_TRUE(list->isOpen()) << "a tap on the box opens it";
  // The pen goes down on Two and lifts at (200, 200), outside the list. The press alone makes the
  // choice; the lift closes the list only when it falls on an entry.
  stroke({inside(*entry(box, 1)), CPoint(200, 200)});
  EXPECT_EQ(events, (boxes::Events{"Default Two"})) << "touching an entry chose it";
  EXPECT_TRUE(list->isOpen()) << "sliding off left it open";
  EXPECT_EQ(list->getSelectedIndex(), 1);

  events.clear();
  tap(inside(*entry(box, 2)));
  // The order shows the two halves of a tap: the box's Default comes with the press, the entry's
  // own with the lift.
  EXPECT_EQ(events, (boxes::Events{"Default Three", "Entry Three"}));
  EXPECT_FALSE(list->isOpen());
  tap(inside(*box));
  // Cleared after the tap that reopens the list, so only the tap on the entry is judged.
  events.clear();
  tap(inside(*entry(box, 2)));
  EXPECT_EQ(events, (boxes::Events{"Entry Three"})) << "the chosen entry again: only its own Default";
}

TEST_F(ComboBoxTest, ATapOutsideTheOpenListClosesItAndGoesNoFurther) {
  CComboBox* box = combo(10, 20, 80, {"One", "Two"});
  auto* button = new CButton(form, 150, 200, 40, 20, btNormal);
  button->setCaption("Go");
  button->setClassName("Button");
  button->create();
  note(button, nullptr, "Button");
  box->DropDown();
  ASSERT_TRUE(box->getList()->isOpen());
  tap(inside(*button));
  EXPECT_FALSE(box->getList()->isOpen());
  EXPECT_TRUE(events.empty()) << "the tap was used";
  // The same tap now reaches the button, which shows that the first one was held back by the open
  // list and not lost on a button that could not answer.
  tap(inside(*button));
  EXPECT_EQ(events, (boxes::Events{"Button Go"}));
}

TEST_F(ComboBoxTest, TheDropDownButtonComesFromTheLookAndWorksOnlyWithEntries) {
  CComboBox* box = combo(10, 20, 80, {});
  CBitmapButton* button = box->getDropDownButton();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->getBitmap(), gGraphicsRegistry->findBitmap("Boxes.Arrow"));
  EXPECT_EQ(button->getWidth(), 8) << "the strip's width";
  EXPECT_EQ(button->getAlign(), alRight);
  // 80 - 2 - 8 leaves 70 pixels for the caption.
  EXPECT_EQ(box->getClientRect().width(), 80 - 2 - 8) << "the Border and the button";
  EXPECT_FALSE(button->isEnabled(false));
  tap(inside(*box));
  EXPECT_FALSE(box->getList()->isOpen()) << "an empty list does not open";

  box->getList()->addItem("One", nullptr, 7);
  box->getList()->selectFirst();
  EXPECT_TRUE(button->isEnabled(false)) << "a selection change enables it";
  tap(inside(*button));
  EXPECT_TRUE(box->getList()->isOpen()) << "the button drops the list down";
  // A null name leaves only the number to search by. The search after it finds nothing, as the one
  // entry is named One and carries 7.
  EXPECT_EQ(box->getList()->findItem(nullptr, 7), entry(box, 0));
  EXPECT_EQ(box->getList()->findItem("Nobody", 0), nullptr);
}

TEST_F(ComboBoxTest, ADescriptionBuildsTheEntriesAndTheFirstDefaultIsTheChoice) {
  DescriptionText text(
      "Pick:ComboBox(10, 20, 80, 14) { .ShowIcons; Plain:ListItem(\"Plain\");"
      "  Sun:ListItem(\"Sun\", \"Faces.Happy\") { .Default; } "
      "Rain:ListItem(\"Rain\", \"Faces.Sad\") { .Default; } }");
  auto* box = dynamic_cast<CComboBox*>(gUIManager->createControl(form, text.node("Pick")));
  ASSERT_NE(box, nullptr);
  CDropDownList* list = box->getList();
  EXPECT_TRUE(list->isShowIcons());
  ASSERT_EQ(list->getItems().getCount(), 3);
  // Plain is entry 0, so the first .Default is on entry 1. Rain keeps its Default flag without
  // being selected.
  EXPECT_EQ(list->getSelectedIndex(), 1) << "the first Default entry";
  EXPECT_TRUE(entry(box, 2)->isDefault());
  EXPECT_FALSE(entry(box, 2)->isSelected());
  // The cast brings both sides to the same pointer type. The null check after it is needed, since
  // two failed lookups would also compare equal.
  EXPECT_EQ(entry(box, 1)->getIcon(), static_cast<CDrawable*>(gGraphicsRegistry->findIcon("Faces.Happy")));
  EXPECT_NE(entry(box, 1)->getIcon(), nullptr);
  EXPECT_EQ(entry(box, 1)->preferredWidth(), font()->textWidth("Sun") + 4 + 4) << "with the icon's room";
  EXPECT_TRUE(box->getDropDownButton()->isEnabled(false));
  list->selectByName("Rain");
  EXPECT_EQ(list->getSelectedIndex(), 2);
}

TEST_F(ComboBoxTest, ClearingTheEntriesLeavesNoChoiceAndTheBoxWithoutText) {
  CComboBox* box = combo(10, 20, 80, {"One", "Two"});
  box->getList()->selectIndex(1);
  // Drops the event of the selection above, so the empty list below speaks for clearItems() and
  // addItem() alone.
  events.clear();
  box->getList()->clearItems();
  box->getList()->addItem("Fresh", nullptr, 0);
  EXPECT_EQ(box->getList()->getSelected(), nullptr);
  EXPECT_EQ(box->getList()->getSelectedIndex(), -1);
  EXPECT_TRUE(events.empty());
  // The entries' text is white; inside the frame's ring and left of the button nothing
  // else is.
  const CRect screen = box->getScreenRect();
  // One pixel is cut off on every side and 8 more on the right for the button: 70 by 12 for a box
  // of 80 by 14.
  const CRect middle(CPoint(int16_t(screen.left() + 1), int16_t(screen.top() + 1)),
                     CSize(int16_t(screen.width() - 2 - 8), int16_t(screen.height() - 2)));
  // Redraws and counts the white pixels. It uses EXPECT_TRUE because a gtest ASSERT returns
  // without a value, which a lambda that returns a count does not allow.
  auto inked = [&] {
    gUIManager->redraw();
    Screenshot shown;
    EXPECT_TRUE(readScreen(middle, shown));
    int count = 0;
    for (uint16_t pixel : shown.pixels) count += pixel == CColor(255, 255, 255).toRGB565();
    return count;
  };
  EXPECT_EQ(inked(), 0) << "no text in the box";
  box->getList()->selectFirst();
  // Ink in the same area shows that the zero before meant an empty box and not a wrong rectangle.
  EXPECT_GT(inked(), 0) << "and the choice's caption once there is one";
}

TEST_F(ComboBoxTest, TheBoxGoesWithItsListAndTheListWithItsEntries) {
  int forms = gUIManager->getFormList().getCount();
  CComboBox* box = combo(10, 20, 80, {"One", "Two"});
  EXPECT_EQ(gUIManager->getFormList().getCount(), forms + 1) << "the list is a form";
  CDropDownItem* two = entry(box, 1);
  box->getList()->selectIndex(1);
  // Deletes the chosen entry directly, not through the list. The list has to drop it from its
  // items and from the selection, or both would keep a dangling pointer.
  delete two;
  EXPECT_EQ(box->getList()->getItems().getCount(), 1);
  EXPECT_EQ(box->getList()->getSelected(), nullptr);
  box->DropDown();
  // The list is open at this point; deleting the box still has to take it out of the manager's
  // forms.
  delete box;
  EXPECT_EQ(gUIManager->getFormList().getCount(), forms);
}

// ---- drawing ----

TEST_F(ComboBoxTest, ScreenOfAFormWithEachKindOfBox) {
  auto* check = new CCheckBox(form, 6, 6, "Checked", true);
  check->create();
  auto* edit = new CEditBox(form, 6, 20, 70, 12, false);
  edit->create();
  edit->setText("Text");
  edit->select();
  DescriptionText text(
      "List:ListBox(90, 6, 60, 44) { Apples:ListItem(\"Apples\"); "
      "Pears:ListItem(\"Pears\"); Plums:ListItem(\"Plums\"); }");
  auto* list = dynamic_cast<CListBox*>(gUIManager->createControl(form, text.node("List")));
  ASSERT_NE(list, nullptr);
  list->selectIndex(1);
  CComboBox* box = combo(6, 40, 70, {"Red", "Green", "Blue"});
  box->getList()->selectIndex(2);
  // The open list covers rows 54 to 85 (40 + 14, then 32 rows), so it fits in the 90 rows that are
  // compared.
  box->DropDown();
  gUIManager->redraw();
  // The caret is part of the stored picture, so a hidden one would make the comparison fail; this
  // check names that cause first.
  ASSERT_TRUE(edit->isCaretVisible());
  EXPECT_TRUE(expectPicture(driver.pictureFolders(), "boxes", CRect(CPoint(0, 0), CSize(160, 90))));
}
