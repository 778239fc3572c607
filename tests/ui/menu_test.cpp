/*
 * Tests menu bars and popup menus: building them from descriptions or by code, arranging and
 * placing them, and opening, folding and choosing with the pen. Taps are sent through the UI
 * manager as down, move and up events, so the routing between overlapping forms is tested with
 * them. Handlers and a root menu write into one event list, adding how many popups were open at
 * that moment; this turns the order of closing and notifying into plain strings to compare.
 * Positions follow from the few sizes in the fixture's scheme and a screen of 240 by 320.
 */
#include "ui/menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/description.h"
#include "core/system_event.h"
#include "media/font.h"
#include "media/graphics.h"
#include "media/icon_family.h"
#include "support/description_text.h"
#include "support/scheme_fixture.h"
#include "support/screen_picture.h"
#include "ui/button.h"
#include "ui/form.h"
#include "ui/menu_looks.h"
#include "ui/scroll_bar.h"
#include "ui/scroll_frame.h"
#include "ui/signal.h"
#include "ui/ui_manager.h"

// The pen reaches the menus through the UI manager's routing, which walks the forms
// from the top and tells every popup the pen missed.

namespace {

// What happened, in order.
using Events = std::vector<std::string>;

// The data a callback receives through its void pointer. The state is a function and not a
// finished string because it has to be asked when the event fires, not when the note is made.
struct Note {
  Events* events;
  std::string what;
  std::function<std::string()> state;
};

// A menu opened by code: the root of its chain, which takes the choices.
class CRootMenu : public CPopupMenu {
 public:
  CRootMenu(Events& events, const std::function<std::string()>& state)
      : CPopupMenu(CDescriptionNode::emptyNode()), mEvents(events), mState(state) {}
  // Choices made anywhere in the chain arrive here, at the root. The state is read during the
  // call, so "chosen Deep, 0 open" proves that the popups had closed before the root was told.
  bool itemChosen(CMenuItem* item) override {
    mEvents.push_back(std::string("chosen ") + item->getCaption() + ", " + mState());
    return true;
  }

 private:
  Events& mEvents;
  std::function<std::string()> mState;
};

// Five entries have a submenu: File, Recent, Two, Edit and Off. Some lines are there for their
// edge cases: Quit is ticked by "true", Paste names an icon that does not exist, Stray is no menu
// entry and must be ignored, and Off is disabled although it has a submenu.
constexpr const char* kBarDescription =
    "Bar:MenuBar(alTop) {\n"
    "  File:MenuItem(\"File\") {\n"
    "    Open:MenuItem(\"Open\");\n"
    "    Recent:MenuItem(\"Recent\") { One:MenuItem(\"One\"); Two:MenuItem(\"Two\") { Deep:MenuItem(\"Deep\"); } }\n"
    "    Separator;\n"
    "    Quit:MenuItem(\"Quit\", \"true\");\n"
    "    Stray:Label(\"not an entry\");\n"
    "  }\n"
    "  Edit:MenuItem(\"Edit\") { Cut:MenuItem(\"Cut\", \"Faces.Happy\"); Paste:MenuItem(\"Paste\", \"Test.Nowhere\"); "
    "}\n"
    "  Help:MenuItem(\"Help\");\n"
    "  Off:MenuItem(\"Off\") { .Disabled; Gone:MenuItem(\"Gone\"); }\n"
    "}\n";

class MenuTest : public SchemeUITest {
 protected:
  void SetUp() override {
    // The styles member is already parsed here, since members are constructed before SetUp runs.
    // The form fills the screen and uses the class name Desk to pick up its look from the scheme.
    startWithSchemes(styles, {"Menus"});
    form = new CForm(flWindow, 0, 0, 240, 320);
    form->setClassName("Desk");
    form->create();
    form->setScheme(scheme("Menus"));
    form->Open();
  }

  CMenuBar* menuBar() {
    bar = new CMenuBar(form, description.node("Bar"));
    bar->load(description.node("Bar"));
    return bar;
  }
  // Needs menuBar() to have run, as bar is null until then. The search also goes down into
  // submenus, so "Deep" is found three levels below the bar, and an unknown name gives null.
  CMenuItem* item(const char* name) { return bar->getGroup().findItem(name); }
  // A root popup in the test scheme, not yet open.
  CRootMenu* root() {
    auto* menu = new CRootMenu(events, [] { return openPopups(); });
    menu->setScheme(scheme("Menus"));
    menu->create();
    return menu;
  }
  // Entries from a pattern: a word is a captioned entry, "-" a separator.
  static void fill(CPopupMenu* menu, const std::vector<const char*>& entries) {
    // A null caption is what makes an entry a separator; the two other arguments are left null
    // throughout.
    for (const char* entry : entries) menu->addItem(std::string(entry) == "-" ? nullptr : entry, nullptr, nullptr);
  }
  // The captions of the shown entries, "-" for a separator.
  static std::string shown(CPopupMenu* menu) {
    std::string text;
    const CPtrList<CMenuItem>& items = menu->getGroup().getItems();
    for (int i = 0; i < items.getCount(); ++i) {
      // Separators that the arranging has hidden stay in the group's list, so they must be skipped
      // here for the text to match what the user sees.
      if (!items.at(i)->isShowing(false)) continue;
      if (!text.empty()) text += " ";
      text += items.at(i)->hasCaption() ? items.at(i)->getCaption() : "-";
    }
    return text;
  }
  // How many popup menus are open.
  static std::string openPopups() {
    // The manager's list holds all kinds of forms, so the cast picks out the popups. Closed
    // submenus are in the list as well, which is why isOpen is asked too.
    int open = 0;
    for (int i = 0; i < gUIManager->getFormList().getCount(); ++i) {
      auto* menu = dynamic_cast<CPopupMenu*>(gUIManager->getFormList().at(i));
      if (menu && menu->isOpen()) ++open;
    }
    return std::to_string(open) + " open";
  }
  // Pen down and up at a point through the routing; `up` elsewhere when given.
  static void tap(const CPoint& down) { tap(down, down); }
  // The move is sent only when the pen lifts elsewhere, so a plain tap is just down and up.
  // Capture is dropped at the end, so that a control still holding the pen cannot swallow the next
  // tap.
  static void tap(const CPoint& down, const CPoint& up) {
    CPenDownEvent pressed(down);
    gUIManager->dispatchPenDown(&pressed);
    if (!(up == down)) {
      CPenMoveEvent moved(up);
      gUIManager->dispatchPenMove(&moved);
    }
    CPenUpEvent lifted(up);
    gUIManager->dispatchPenUp(&lifted);
    gUIManager->cancelCapture();
  }
  // The point is worked out from the current screen position, so a popup's entries must be asked
  // for only after it has opened. Three pixels in fits entries 15 or 16 high, but would miss a
  // separator, which is 3 high.
  static CPoint inside(const CControl& control) { return control.getScreenRect().topLeft() + CPoint(3, 3); }
  // Notes each "Default" of the control with what else holds at that moment.
  void note(CControl* control, const std::string& what) {
    // Each Note is allocated on its own so that its address, which the handler keeps, survives the
    // growth of the vector. The lambda captures nothing and gets all it needs through that
    // pointer.
    notes.push_back(std::make_unique<Note>(Note{&events, what, [] { return openPopups(); }}));
    handlers.push_back(std::make_unique<CCallbackHandler>("Note", notes.back().get(), [](void* data) {
      auto* n = static_cast<Note*>(data);
      n->events->push_back(n->what + ", " + n->state());
    }));
    control->connectDefault(handlers.back().get());
  }
  static CFont* font() { return gGraphicsRegistry->findFont("Test.Small"); }

  // The sizes here are the source of most numbers below: entries are 16 high, separators 3, and
  // the popup's Border adds 1 on each side. An entry's width is IconSpace 8, the caption and
  // ExtraSpace 4.
  DescriptionText styles{
      "Menus {"
      "  Window { Font(\"Test.Small\"); ForeColor(255, 255, 255); BackColor(0, 0, 128); TextColor(255, 255, 0); }"
      "  Desk { BackColor(0, 64, 0); }"
      "  Button { BackColor(100, 150, 200); }"
      "  ScrollBar { BackColor(40, 40, 40); Size(15); }"
      "  MenuBar { Bitmap(\"Test.Panel\"); Bevel(1); }"
      "  MenuBarItem { TextColor(255, 255, 255); Selected { BackColor(200, 100, 40); ForeColor(255, 255, 0); } }"
      "  PopupMenu { Bitmap(\"Test.Panel\"); Bevel(1); Border(1); }"
      "  PopupMenuItem { Height(16); Separator(3); IconSpace(8); TextOffset(2); ExtraSpace(4); IconColor(90, 90, 90);"
      "                  BackColor(0, 0, 80); ForeColor(200, 200, 200); TextColor(255, 255, 255); }"
      "}"};
  DescriptionText description{kBarDescription};
  CForm* form = nullptr;
  CMenuBar* bar = nullptr;
  // Handlers point to notes and notes point to events. Declared in this order they are destroyed
  // in reverse, so none of them outlasts what it points to.
  Events events;
  std::vector<std::unique_ptr<Note>> notes;
  std::vector<std::unique_ptr<CCallbackHandler>> handlers;
};

}  // namespace

// ---- building ----

TEST_F(MenuTest, ADescriptionBuildsTheBarItsEntriesAndTheirSubmenus) {
  menuBar();
  EXPECT_EQ(bar->getAlign(), alTop);
  EXPECT_EQ(bar->getHeight(), 19) << "the look's Size";
  EXPECT_EQ(bar->getBorder(), CMargins(2)) << "the bar look's own default";
  const CPtrList<CMenuItem>& entries = bar->getGroup().getItems();
  ASSERT_EQ(entries.getCount(), 4);
  CMenuItem* file = entries.at(0);
  EXPECT_STREQ(file->getCaption(), "File");
  EXPECT_EQ(file->getWidth(), font()->textWidth("File") + 10) << "caption and ExtraSpace";
  // The bar is 19 high and its Border takes 2 at the top and 2 at the bottom, which leaves 15. The
  // same 2 is where the first entry starts from the left.
  EXPECT_EQ(file->getHeight(), 15) << "the bar's height inside its Border";
  EXPECT_EQ(entries.at(1)->getScreenRect().left(), 2 + file->getWidth()) << "entries in a row";

  CPopupMenu* fileMenu = file->getSubmenu();
  ASSERT_NE(fileMenu, nullptr);
  EXPECT_EQ(fileMenu->getOwnerItem(), file);
  EXPECT_EQ(fileMenu->getScheme(), form->getScheme()) << "the owner entry's form's scheme";
  EXPECT_FALSE(fileMenu->isOpen());
  ASSERT_EQ(fileMenu->getGroup().getItems().getCount(), 4) << "Open, Recent, the separator, Quit; the label is none";
  auto* quit = dynamic_cast<CPopupMenuItem*>(item("Quit"));
  ASSERT_NE(quit, nullptr);
  EXPECT_TRUE(quit->isTicked());
  EXPECT_EQ(quit->getIcon(), nullptr);
  auto* cut = dynamic_cast<CPopupMenuItem*>(item("Cut"));
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->getIcon(), static_cast<CDrawable*>(gGraphicsRegistry->findIcon("Faces.Happy")));
  // Rules out that the comparison above passed only because both sides were null.
  EXPECT_NE(cut->getIcon(), nullptr);
  EXPECT_FALSE(cut->isTicked());
  EXPECT_EQ(dynamic_cast<CPopupMenuItem*>(item("Paste"))->getIcon(), nullptr) << "a name that names no icon";
  EXPECT_EQ(item("Quit")->getHeight(), 16);
  EXPECT_EQ(fileMenu->getGroup().getItems().at(2)->getHeight(), 3) << "a separator's height";

  // Depth first: each entry, then its submenu.
  ASSERT_NE(item("Deep"), nullptr);
  // Comparing groups shows where the entry was found: Deep belongs to the submenu of Two, not to
  // the bar, although the search began at the bar.
  EXPECT_EQ(item("Deep")->getGroup(), &item("Two")->getSubmenu()->getGroup());
  EXPECT_EQ(item("Nothing"), nullptr);
}

TEST_F(MenuTest, EntriesAndSubmenusGoWithTheirOwners) {
  menuBar();
  int forms = gUIManager->getFormList().getCount();
  ASSERT_EQ(forms, 1 + 5) << "the form and five submenus";
  CMenuItem* recent = item("Recent");
  // Recent already has a submenu, and Two inside it has another. Creating a new one removes both
  // and adds one, so the count goes from 6 to 5.
  CPopupMenu* fresh = recent->createSubmenu();
  EXPECT_EQ(recent->getSubmenu(), fresh);
  EXPECT_EQ(gUIManager->getFormList().getCount(), forms - 1) << "the old submenu and its own submenu went";
  // File takes its own submenu and the fresh one of Recent with it: 5 becomes 3, namely the form
  // and the submenus of Edit and Off.
  delete item("File");
  EXPECT_EQ(gUIManager->getFormList().getCount(), forms - 3);
  EXPECT_EQ(bar->getGroup().getItems().getCount(), 3);
  delete item("Edit")->getSubmenu();
  EXPECT_EQ(item("Edit")->getSubmenu(), nullptr) << "a submenu deleted by code leaves its entry";
  delete bar;
  EXPECT_EQ(gUIManager->getFormList().getCount(), 1);
}

// ---- arranging ----

TEST_F(MenuTest, SeparatorsShowOnlyAfterACaptionedEntryAndNeverEndTheMenu) {
  struct Case {
    std::vector<const char*> entries;
    const char* shown;
    int height;  // 0: the menu does not open
  };
  // Of two separators in a row only the first shows, and one at the start or the end is dropped:
  // "A - - B -" becomes 16 + 3 + 16, plus 2 for the Border, 37 in all. A menu left with nothing to
  // show stays closed with height 0.
  const Case cases[] = {
      {{"A", "-", "-", "B", "-"}, "A - B", 16 + 3 + 16 + 2},
      {{"-", "A"}, "A", 16 + 2},
      {{"A", "-", "-"}, "A", 16 + 2},
      {{"-", "-"}, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    CRootMenu* menu = root();
    fill(menu, c.entries);
    menu->popupAt(CPoint(10, 10));
    EXPECT_EQ(shown(menu), c.shown);
    EXPECT_EQ(menu->isOpen(), c.height != 0);
    EXPECT_EQ(menu->getHeight(), c.height);
    delete menu;
  }
}

TEST_F(MenuTest, AMenuTallerThanTheScreenTakesItsHeightAndScrollsItsEntries) {
  CRootMenu* menu = root();
  std::vector<std::string> captions;
  // All strings are made before the first c_str() is passed on, and the vector lives to the end of
  // the test, so the pointers stay valid for as long as the menu may use them.
  for (int i = 0; i < 40; ++i) captions.push_back("Entry " + std::to_string(i));
  for (const std::string& caption : captions) menu->addItem(caption.c_str(), nullptr, nullptr);
  menu->popupAt(CPoint(0, 0));
  ASSERT_TRUE(menu->isOpen());
  int widest = 8 + font()->textWidth("Entry 00") + 4;
  EXPECT_EQ(menu->getExtent(), CSize(int16_t(widest + 2 + 15), 320)) << "the screen's height, wider by the bar";
  CScrollBar* scrollBar = menu->getScrollBar();
  EXPECT_TRUE(scrollBar->isShowing(false));
  // The range is the height of all entries, 40 * 16 = 640, and the page is what fits between the
  // borders, 320 - 2 = 318. The scroll bar's 15 pixels are added to the menu's width, so the
  // entries keep theirs.
  EXPECT_EQ(scrollBar->getRange(), 40 * 16);
  EXPECT_EQ(scrollBar->getPage(), 318);
  EXPECT_EQ(menu->getScrollFrame()->getWidth(), widest);
  // The furthest scroll is 640 - 318 = 322. The last entry begins at 39 * 16 = 624, which puts its
  // top at 624 - 322 + 1 = 303 and its last row, 16 pixels high, at 318.
  scrollBar->toEnd();
  CMenuItem* last = menu->getGroup().getItems().at(39);
  EXPECT_EQ(last->getScreenRect().bottom(), 318) << "the last entry at the bottom, inside the Border";
}

TEST_F(MenuTest, APopupOpensBesideItsPlaceOrOnTheOtherSideWhereTheScreenEnds) {
  // A look that makes a popup of 50 x 60: three entries of 20, no Border.
  std::string sized =
      "Sized { Window { Font(\"Test.Small\"); } PopupMenu { }"
      "  PopupMenuItem { Height(20); ExtraSpace(" +
      std::to_string(50 - font()->textWidth("Go")) + "); } }";
  DescriptionText text(sized);
  schemes.push_back(std::make_unique<CLookScheme>(text.node("Sized")));
  struct Case {
    const char* what;
    bool beside, toTheRight;
    CRect place;
    CPoint opened;
  };
  // Along the opening direction a popup that does not fit flips over: right of 190 + 48 it would
  // end at 288, so it goes to 190 - 50 = 140. Across that direction it only shifts until it fits:
  // 320 - 60 = 260, or 240 - 50 = 190. At a bare point both axes flip, giving 230 - 50 = 180 and
  // 300 - 60 = 240.
  const Case cases[] = {
      {"at a point near the bottom right", false, false, CRect(CPoint(230, 300), CSize()), CPoint(180, 240)},
      {"at a point with room", false, false, CRect(CPoint(10, 20), CSize()), CPoint(10, 20)},
      {"right of an entry 2 pixels from the edge", true, true, CRect(CPoint(190, 100), CSize(48, 16)),
       CPoint(140, 100)},
      {"right of an entry with room", true, true, CRect(CPoint(10, 100), CSize(48, 16)), CPoint(58, 100)},
      {"right of an entry near the bottom", true, true, CRect(CPoint(10, 300), CSize(48, 16)), CPoint(58, 260)},
      {"below an entry", true, false, CRect(CPoint(10, 19), CSize(40, 16)), CPoint(10, 35)},
      {"below an entry at the bottom", true, false, CRect(CPoint(10, 300), CSize(40, 16)), CPoint(10, 240)},
      {"below an entry at the right", true, false, CRect(CPoint(220, 19), CSize(20, 16)), CPoint(190, 35)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRootMenu* menu = root();
    menu->setScheme(schemes.back().get());
    fill(menu, {"Go", "Go", "Go"});
    if (c.beside)
      menu->popupBeside(c.place, c.toTheRight);
    else
      menu->popupAt(c.place.topLeft());
    // The expected positions all assume a popup of 50 by 60, so a change in the font or the look's
    // defaults stops here instead of showing up as wrong coordinates.
    ASSERT_EQ(menu->getExtent(), CSize(50, 60));
    EXPECT_TRUE(menu->isOpen());
    EXPECT_EQ(menu->getTopLeft(), c.opened);
    delete menu;
  }
}

// ---- the pen ----

TEST_F(MenuTest, ATapOpensASubmenuBelowTheBarAndASecondTapFoldsIt) {
  menuBar();
  CMenuItem* file = item("File");
  note(file, "File");
  tap(inside(*file));
  CPopupMenu* fileMenu = file->getSubmenu();
  ASSERT_TRUE(fileMenu->isOpen());
  EXPECT_TRUE(file->isSelected());
  EXPECT_EQ(bar->getGroup().getCurrent(), file);
  // The entry starts at (2, 2) and is 15 high, so it ends at 17. Grown by the Border of 2 on each
  // side, its left edge is 0 and its bottom 19.
  EXPECT_EQ(fileMenu->getTopLeft(), CPoint(0, 19)) << "below the entry grown by the bar's Border";
  EXPECT_EQ(events, (Events{"File, 0 open"})) << "Default before the submenu opens";

  // This tap lies outside the open popup but on the entry that owns it. If the popup closed merely
  // for being missed and the entry then took the tap as a fresh one, the menu would open again at
  // once.
  tap(inside(*file));
  EXPECT_FALSE(fileMenu->isOpen());
  EXPECT_FALSE(file->isSelected());
  EXPECT_EQ(bar->getGroup().getCurrent(), nullptr);
  EXPECT_EQ(events.size(), 1u) << "folding emits nothing";

  tap(inside(*file));
  EXPECT_TRUE(fileMenu->isOpen()) << "and a third opens it again";
  tap(inside(*item("Edit")));
  EXPECT_FALSE(fileMenu->isOpen()) << "another entry of the bar closes it on the way";
  EXPECT_TRUE(item("Edit")->getSubmenu()->isOpen());
  EXPECT_EQ(bar->getGroup().getCurrent(), item("Edit"));
}

TEST_F(MenuTest, ATapElsewhereClosesThePopupAndStillReachesTheControlUnderIt) {
  menuBar();
  auto* button = new CButton(form, 150, 200, 40, 20, btNormal);
  button->setClassName("Button");
  button->create();
  note(button, "button");
  tap(inside(*item("File")));
  tap(inside(*item("Recent")));
  ASSERT_TRUE(item("Recent")->getSubmenu()->isOpen());
  // Two popups are open, and the pen misses both. One tap has to close them and still press the
  // button, and "0 open" in the event shows that the closing comes first.
  tap(inside(*button));
  EXPECT_EQ(openPopups(), "0 open");
  EXPECT_EQ(events, (Events{"button, 0 open"}));
  EXPECT_EQ(bar->getGroup().getCurrent(), nullptr) << "the bar's entry lost its highlight";
  EXPECT_FALSE(item("File")->isSelected());
}

TEST_F(MenuTest, SlidingOffAnEntryBeforeLiftingChoosesNothing) {
  menuBar();
  tap(inside(*item("File")));
  for (const char* name : {"Open", "Quit"}) note(item(name), name);
  // The pen goes down on Open and lifts over Quit. Neither emits: Open because the pen left it,
  // Quit because the press did not start there. Open stays current and the menu stays open for
  // another try.
  tap(inside(*item("Open")), inside(*item("Quit")));
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(item("File")->getSubmenu()->isOpen());
  EXPECT_EQ(item("File")->getSubmenu()->getGroup().getCurrent(), item("Open"));
  tap(inside(*item("Quit")));
  EXPECT_EQ(events, (Events{"Quit, 0 open"}));
}

TEST_F(MenuTest, ChoosingAnEntryThreeLevelsDownClosesTheChainBeforeTheRootAndTheEntryHear) {
  CRootMenu* menu = root();
  fill(menu, {"Top", "Recent"});
  CMenuItem* recent = menu->getGroup().getItems().at(1);
  // The chain is built before anything is open. Each submenu belongs to an entry of the menu above
  // it, and that link is how a choice in the third menu finds its way to the root.
  CPopupMenu* second = recent->createSubmenu();
  fill(second, {"One", "Two"});
  CMenuItem* two = second->getGroup().getItems().at(1);
  CPopupMenu* third = two->createSubmenu();
  fill(third, {"Deep"});
  CMenuItem* deep = third->getGroup().getItems().at(0);
  note(deep, "Default of Deep");
  menu->popupAt(CPoint(20, 40));
  tap(inside(*recent));
  ASSERT_TRUE(second->isOpen());
  EXPECT_EQ(second->getTopLeft().x, menu->getTopLeft().x + menu->getWidth()) << "to the right of the menu";
  tap(inside(*two));
  ASSERT_TRUE(third->isOpen());
  EXPECT_EQ(openPopups(), "3 open");
  tap(inside(*deep));
  // Checks order and state in one go: the root hears of the choice first, then the entry's own
  // Default fires, and for both the whole chain of three is already closed.
  EXPECT_EQ(events, (Events{"chosen Deep, 0 open", "Default of Deep, 0 open"}));
  EXPECT_EQ(menu->getGroup().getCurrent(), nullptr);
  EXPECT_FALSE(recent->isSelected());

  events.clear();
  menu->popupAt(CPoint(20, 40));
  tap(inside(*recent));
  // The second tap on Recent closes only its submenu. The root menu stays open, and neither
  // itemChosen nor Default is reported.
  tap(inside(*recent));
  EXPECT_TRUE(menu->isOpen());
  EXPECT_FALSE(second->isOpen()) << "an entry with a submenu folds it and is never chosen";
  EXPECT_TRUE(events.empty());
}

TEST_F(MenuTest, ADisabledEntryNeitherBecomesCurrentNorOpensItsSubmenu) {
  menuBar();
  CMenuItem* off = item("Off");
  ASSERT_FALSE(off->isEnabled(false));
  // The entry is asked directly first and must refuse the pen. The tap after it takes the normal
  // route through the manager, where nothing else may select the entry or open its submenu either.
  EXPECT_FALSE(off->penDown(CPenDownEvent(inside(*off))));
  tap(inside(*off));
  EXPECT_EQ(bar->getGroup().getCurrent(), nullptr);
  EXPECT_FALSE(off->isSelected());
  EXPECT_FALSE(off->getSubmenu()->isOpen());
  EXPECT_EQ(openPopups(), "0 open");
}

// ---- drawing ----

TEST_F(MenuTest, ScreenOfAMenuBarWithAnOpenSubmenu) {
  menuBar();
  tap(inside(*item("File")));
  tap(inside(*item("Recent")));
  // The screen is drawn afresh before the comparison, so the picture shows the bar with both
  // submenus open in their final state. Only the top left 120 by 80 pixels are compared.
  gUIManager->redraw();
  EXPECT_TRUE(expectPicture(driver.pictureFolders(), "menu_open", CRect(CPoint(0, 0), CSize(120, 80))));
}

// ---- registration ----

TEST_F(MenuTest, TheClassesAndLooksAreRegisteredUnderTheirNames) {
  DescriptionText nodes("Bar:MenuBar; Scroller:ScrollBar(alLeft); List:ScrollFrame;");
  auto* holder = new CFrame(form, 0, 100, 100, 100);
  holder->create();
  // Controls are created here from the class name in the node alone, so each cast succeeds only if
  // that name is registered for the right class.
  EXPECT_NE(dynamic_cast<CMenuBar*>(gUIManager->createControl(holder, nodes.node("Bar"))), nullptr);
  auto* built = dynamic_cast<CScrollBar*>(gUIManager->createControl(holder, nodes.node("Scroller")));
  ASSERT_NE(built, nullptr);
  // The alignment alLeft alone makes the scroll bar vertical; the description gives no direction
  // of its own.
  EXPECT_TRUE(built->isVertical());
  EXPECT_NE(dynamic_cast<CScrollFrame*>(gUIManager->createControl(holder, nodes.node("List"))), nullptr);

  CLookScheme* menus = scheme("Menus");
  EXPECT_NE(dynamic_cast<CMenuBarLook*>(menus->findLook("MenuBar")), nullptr);
  EXPECT_NE(dynamic_cast<CMenuBarItemLook*>(menus->findLook("MenuBarItem")), nullptr);
  EXPECT_NE(dynamic_cast<CPopupMenuLook*>(menus->findLook("PopupMenu")), nullptr);
  EXPECT_NE(dynamic_cast<CScrollBarLook*>(menus->findLook("ScrollBar")), nullptr);
  auto* entry = dynamic_cast<CPopupMenuItemLook*>(menus->findLook("PopupMenuItem"));
  ASSERT_NE(entry, nullptr);
  // Goes through the registry, which must find the entry look's factory by its base name. If it
  // fell back to a plain look, the cast below would give null and the heights and icon colour
  // would be lost.
  std::unique_ptr<CLook> copy(gLookRegistry->cloneLook(entry));
  auto* copied = dynamic_cast<CPopupMenuItemLook*>(copy.get());
  ASSERT_NE(copied, nullptr) << "a copy keeps the look's class and its keys";
  EXPECT_EQ(copied->getItemHeight(), 16);
  EXPECT_EQ(copied->getSeparatorHeight(), 3);
  EXPECT_EQ(copied->getIconColor().toRGB565(), CColor(90, 90, 90).toRGB565());
}
