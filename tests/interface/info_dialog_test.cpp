// The information dialog and the affect popup over a small area form on a 240 x 320
// headless screen, with layouts of the test's own and no looks (texts measure
// nothing), settings in memory, a World that knows the affects "Slow" (a
// character's) and "Fog" (an area's), and a game service that answers requests 8,
// 28 and 51 from the test's lists. Modal runs are driven by events posted before
// they start, which their loop takes in order.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/description_registry.h"
#include "core/game_clock.h"
#include "core/host/headless_host.h"
#include "core/host/host_system.h"
#include "core/memory_block.h"
#include "core/service_bus.h"
#include "core/stream.h"
#include "core/system_event.h"
#include "interface/affect_popup.h"
#include "interface/area_form.h"
#include "interface/hud_notes.h"
#include "interface/info_dialog.h"
#include "interface/item_slot.h"
#include "interface/ui_service.h"
#include "media/display.h"
#include "support/description_text.h"
#include "support/log_capture.h"
#include "support/memory_settings.h"
#include "support/pen_input.h"
#include "support/pixel_picture.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/page_control.h"
#include "ui/signal.h"
#include "ui/ui_manager.h"
#include "world/affect_template.h"
#include "world/area.h"
#include "world/character.h"
#include "world/game_requests.h"
#include "world/world_service.h"

namespace {

// Checks the information dialog and the affect popup from opening to closing: pages, sizes,
// placement, the stopped clock and the taps that open or close them. Opening one modally does not
// return until it closes, so a test first posts events with inRun() or pen() and then makes the
// call. The events run inside the modal loop, copy what they see into the test's locals and close
// the window. The popup gets its affects from AffectGame, whose lists a test fills beforehand, and
// AffectGame notes the descriptions it was asked for.
constexpr const char* kLayouts =
    "AreaForm:AreaForm(0, 0, 240, 320) {\n"
    "  TitleLabel:Label(0, 0, 160, 14);\n"
    "  AffectButton:Button(200, 0, 40, 14) { .Connect(Form.ShowAffects); }\n"
    "}\n"
    "InfoDialog {\n"
    "  .Extent(10, 40); .MinSize(100, 60); .MaxSize(200, 200);\n"
    "  ImageFrame:Frame(30, 0, alLeft) { Image:Image { .Align(alCenter); } }\n"
    "  PageControl:PageControl { .Align(alClient); }\n"
    "}\n"
    "AffectPopup {\n"
    "  .Extent(10, 20);\n"
    "  NameLabel:Label { .Align(alTop); }\n"
    "  AffectFrame:Frame { .Align(alClient); }\n"
    "}\n"
    "AffectControl:Frame(0, 22) { .Side(24); Picture:Image(2, 2, 18, 18); NameLabel:Label(22, 0, 60, 10, \"\");"
    " InfoLabel:Label(22, 10, 60, 10, \"Level %d, %s\"); }\n"
    "CharacterAffects:CharacterAffects { Slow(\"Slowed\"); }\n"
    "GlobalAffects:GlobalAffects { Fog(\"Thick fog\"); }\n";

struct Affect {
  std::string name;
  int16_t power, minutes;
};

// Requests 8 and 28 list the affects set here by character and area serial; 51
// describes an affect as "name for serial" (0 without a character), and notes it.
class AffectGame : public CService {
 public:
  // Registers a factory for each of the three codes, which Factory::create() tells apart.
  AffectGame() : CService(nullptr) {
    for (uint32_t code : {rtGameCharacterAffects, rtGameAreaAffects, rtGameAffectInfo})
      addRequestFactory(new Factory(*this, code));
  }
  // Keyed by the serial word of the character's or the area's id, such as 5 for Hero.
  std::map<uint32_t, std::vector<Affect>> characters, areas;
  // Grows with each description request, in the order asked, so a test can check both the order
  // and the number of requests.
  std::vector<std::string> described;

 private:
  // The caller sets the id, runs execute() and then reads the count and the entries by index.
  // Before execute() the count is 0, so read() refuses any index.
  class CharacterList final : public CGameCharacterAffectsRequest {
   public:
    explicit CharacterList(AffectGame& game) : mGame(game) {}
    bool execute() override {
      // The lookup adds an empty list for an unknown serial, so such a character is answered with
      // success and no affects rather than with a failure.
      mList = &mGame.characters[mId.getSerial()];
      mCount = int16_t(mList->size());
      return true;
    }
    CUniqueId* characterId() override { return &mId; }
    CGameCharacter** character() override { return &mCharacter; }
    int16_t* activeAffectCount() override { return &mCount; }
    bool activeAffect(int32_t index, const char** name, int16_t* power, int16_t* minutes) override {
      return read(mList, mCount, index, name, power, minutes);
    }

   private:
    AffectGame& mGame;
    CUniqueId mId;
    CGameCharacter* mCharacter = nullptr;
    std::vector<Affect>* mList = nullptr;
    int16_t mCount = 0;
  };
  // Works as CharacterList does, but looks the id up among the areas.
  class AreaList final : public CGameAreaAffectsRequest {
   public:
    explicit AreaList(AffectGame& game) : mGame(game) {}
    bool execute() override {
      mList = &mGame.areas[mId.getSerial()];
      mCount = int16_t(mList->size());
      return true;
    }
    CUniqueId* areaId() override { return &mId; }
    CGameBattle** battleRecord() override { return &mBattle; }
    int16_t* activeAffectCount() override { return &mCount; }
    bool activeAffect(int32_t index, const char** name, int16_t* power, int16_t* minutes) override {
      return read(mList, mCount, index, name, power, minutes);
    }

   private:
    AffectGame& mGame;
    CUniqueId mId;
    CGameBattle* mBattle = nullptr;
    std::vector<Affect>* mList = nullptr;
    int16_t mCount = 0;
  };
  // Builds its text in execute() from the name and the character the caller has set, for example
  // "Slow for 5".
  class Info final : public CGameAffectInfoRequest {
   public:
    explicit Info(AffectGame& game) : mGame(game) {}
    bool execute() override {
      // A null name becomes "?", since a std::string must not be built from a null pointer.
      mText = std::string(mName ? mName : "?") + " for " + std::to_string(mId.getSerial());
      mGame.described.push_back(mText);
      return true;
    }
    const char** affectName() override { return &mName; }
    CUniqueId* characterId() override { return &mId; }
    // Points into the request's own string, so a caller has to copy the text before the request
    // goes.
    const char* informationText() override { return mText.c_str(); }

   private:
    AffectGame& mGame;
    const char* mName = nullptr;
    CUniqueId mId;
    std::string mText;
  };
  // Shared by both list requests. Valid indexes run from 0 to count - 1; otherwise it returns
  // false and leaves the three outputs as they were.
  static bool read(std::vector<Affect>* list, int16_t count, int32_t index, const char** name, int16_t* power,
                   int16_t* minutes) {
    if (!list || index < 0 || index >= count) return false;
    // The name handed out points into this entry, so the list must not change while a caller uses
    // it.
    const Affect& a = (*list)[size_t(index)];
    *name = a.name.c_str();
    *power = a.power;
    *minutes = a.minutes;
    return true;
  }
  struct Factory : CRequestFactory {
    Factory(AffectGame& game, uint32_t type) : CRequestFactory(type), game(game) {}
    // Tests for two of the codes and takes what remains as the description request, so a further
    // code needs a test of its own before the last line.
    CBusRequest* create() override {
      if (getType() == rtGameCharacterAffects) return new CharacterList(game);
      if (getType() == rtGameAreaAffects) return new AreaList(game);
      return new Info(game);
    }
    AffectGame& game;
  };
};

// A headless screen of 240 x 320, which the popup keeps itself inside.
struct Screen {
  // The headless host has to be chosen and its window opened before the display is made on it.
  Screen() {
    host::useHeadless();
    host::headless()->openWindow("info", 240, 320);
    display = std::make_unique<CHostDisplay>();
  }
  std::unique_ptr<CHostDisplay> display;
};

// A character with serial 5, the key under which the tests enter its affects.
class Hero : public CCharacter {
 public:
  Hero() : CCharacter("NPC", 27) {
    setId(CUniqueId(7, 5));
    CCharacterCreation record;
    record.identifierName = "Hero";
    record.displayName = "Hero";
    setup(record);
  }
  // Nothing has to be drawn of the character in these tests.
  void draw() override {}
};

// Counts the taps that reach it.
class Probe : public CHandler {
 public:
  Probe() : CHandler("Probe") {}
  void invoke() override { ++taps; }
  int taps = 0;
};

// Owns the services, the form and an area titled "The Moor". The constructor builds what it can
// and leaves null where something failed; SetUp() then turns a null into a test failure.
class InfoTest : public ::testing::Test {
 protected:
  explicit InfoTest(const std::string& more = "") {
    // Extra layouts go in front, as the first node of a name is the one found; BareInfoTest relies
    // on that to replace two of them.
    std::string text = more + kLayouts;
    CMemoryStream stream(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()));
    if (gDescriptionRegistry) gDescriptionRegistry->addDocument(new CDescriptionDocument(stream));
    // Made here rather than as a plain member, so that the document naming the affects is
    // registered before the World exists.
    world = std::make_unique<CWorldService>();
    // A missing registry, a missing node or a form of another class all end as a null form, which
    // SetUp() reports.
    const CDescriptionNode* node = gDescriptionRegistry ? gDescriptionRegistry->findNode("AreaForm") : nullptr;
    form = node ? dynamic_cast<CAreaForm*>(manager.createForm(*node)) : nullptr;
    if (form) form->Open();
    CAreaCreation record;
    record.name = "Moor";
    record.title = "The Moor";
    record.columns = 2;
    record.rows = 2;
    moor.reset(CArea::create(record));
  }
  ~InfoTest() override {
    // The form goes in the destructor's body, while the manager, the services and the World it may
    // still use are alive; the members are destroyed after it.
    if (form) form->reset();
    delete form;
  }
  // The checks stand here because a fatal assertion cannot be used in a constructor.
  void SetUp() override {
    ASSERT_NE(gGameClock, nullptr) << "the World's";
    ASSERT_NE(form, nullptr);
    ASSERT_NE(moor, nullptr);
    ASSERT_EQ(manager.getScreenSize(), CSize(240, 320));
  }

  // Runs in the next modal loop, in the order posted: the check, then the modal
  // form closed, so that a failing check still ends the run.
  void inRun(std::function<void()> check) {
    // The check is copied into the event, as it runs after inRun() has returned. What it captures
    // by reference must still live when the loop runs. A failed ASSERT inside it leaves just the
    // check, so the Close() after it still happens.
    manager.postEvent(new StepEvent([this, check] {
      check();
      if (CForm* modal = manager.getModalTop()) modal->Close();
    }));
  }
  // Posts the two halves of a tap for a later loop to take; nothing is delivered here.
  void pen(const CPoint& p) {
    manager.postEvent(new CPenDownEvent(p));
    manager.postEvent(new CPenUpEvent(p));
  }
  template <class T>
  static T* top() {
    // Null when no modal form is open or the topmost one is of another class.
    return gUIManager ? dynamic_cast<T*>(gUIManager->getModalTop()) : nullptr;
  }
  static std::vector<std::string> tabs(const CInfoDialog* dialog) {
    std::vector<std::string> found;
    for (int i = 0; i < dialog->pageControl()->getPages().getCount(); ++i)
      found.push_back(dialog->pageControl()->getPages().at(i)->getCaption());
    return found;
  }
  // The texts of the labels on the pages, "" for a page without one.
  static std::vector<std::string> texts(const CInfoDialog* dialog) {
    std::vector<std::string> found;
    for (int i = 0; i < dialog->pageControl()->getPages().getCount(); ++i) {
      CPage* page = dialog->pageControl()->getPages().at(i);
      // Looks at a page's first child alone, so a label placed after another control would read as
      // "".
      auto* label = page->getChildren().getCount() ? dynamic_cast<CLabel*>(page->getChildren().at(0)) : nullptr;
      found.push_back(label && label->getShownText() ? label->getShownText() : "");
    }
    return found;
  }
  // Gives "" both without an active page and for a page without a caption.
  static std::string active(const CInfoDialog* dialog) {
    CPage* page = dialog->pageControl()->getActivePage();
    return page && page->getCaption() ? page->getCaption() : "";
  }

  // Members are built in this order and destroyed in reverse. The screen has to come before the
  // manager, whose size SetUp() expects to be the window's 240 x 320.
  MemorySettings settings;
  Screen screen;
  CHostMovableMemory memory;
  CServiceBus bus;
  CUIManager manager;
  CUIService ui;
  AffectGame game;
  std::unique_ptr<CWorldService> world;
  // Deleted by the destructor, so a test must not delete it.
  CAreaForm* form = nullptr;
  std::unique_ptr<CArea> moor;
};

}  // namespace

// After a leading tab the pieces are taken in turn as title and text. In "\tS\tOne\t\tN" the
// doubled tab makes no empty page, and N, being last, gets a page with an empty text. Without the
// leading tab, later tabs stay in the text as they are.
TEST_F(InfoTest, ABodyThatBeginsWithATabIsSplitIntoPagesAndAnyOtherIsOnePageUnderTheTitle) {
  struct Case {
    const char* name;
    const char* body;
    std::vector<std::string> tabs, texts;
  };
  const Case cases[] = {
      {"titles and texts", "\tS\tThe sword's tale.\tN\tNotes on it.", {"S", "N"}, {"The sword's tale.", "Notes on it."}},
      {"an odd last title", "\tS\tOne\t\tN", {"S", "N"}, {"One", ""}},
      {"no leading tab", "A plain\ttext", {"Sword"}, {"A plain\ttext"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built but not opened, so no modal loop runs and the pages can be read at once.
    CInfoDialog dialog("Sword", c.body, nullptr);
    ASSERT_NE(dialog.pageControl(), nullptr);
    EXPECT_EQ(tabs(&dialog), c.tabs);
    EXPECT_EQ(texts(&dialog), c.texts);
    EXPECT_EQ(active(&dialog), c.tabs.front()) << "the first page without a stored one";
    EXPECT_STREQ(dialog.getCaption(), "Sword");
    EXPECT_TRUE(dialog.isModal());
  }
}

TEST_F(InfoTest, TheDialogOpensOnThePageReadLastUnderItsTitleAndStandsTheClockMeanwhile) {
  const char* body = "\tS\tThe sword's tale.\tN\tNotes on it.";
  // The clock has to run beforehand, or finding it stopped in the dialog would prove nothing.
  gGameClock->start();
  std::vector<std::string> seen;
  inRun([&] {
    auto* dialog = top<CInfoDialog>();
    ASSERT_NE(dialog, nullptr);
    seen.push_back(active(dialog));
    EXPECT_EQ(form->pauseDepth(), 1);
    EXPECT_FALSE(gGameClock->isRunning());
    // Leaves N as the active page; closing the dialog then stores its caption under the title.
    dialog->pageControl()->setActivePage(dialog->pageControl()->getPages().at(1));
  });
  // Returns when the dialog has closed, so the checks below see the settings and the clock after
  // the run.
  CInfoDialog::showInfo("Sword", body, nullptr);
  EXPECT_EQ(settings.strings["InfoPage.Sword"], "N");
  EXPECT_TRUE(gGameClock->isRunning());
  EXPECT_EQ(form->pauseDepth(), 0);
  // Again under the same title it opens on N; another title, or a stored caption no
  // page has, opens on the first page.
  settings.strings["InfoPage.Shield"] = "Q";
  // Sword has N stored and opens on it; Shield has "Q", which no page bears, and Axe has nothing,
  // so both open on S. With the first run that makes S, N, S, S.
  for (const char* title : {"Sword", "Shield", "Axe"}) {
    inRun([&] {
      auto* dialog = top<CInfoDialog>();
      ASSERT_NE(dialog, nullptr);
      seen.push_back(active(dialog));
    });
    CInfoDialog::showInfo(title, body, nullptr);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"S", "N", "S", "S"}));
  EXPECT_EQ(manager.getModalDepth(), 0);
}

TEST_F(InfoTest, WithoutAPictureTheImageFrameIsHiddenAndWithOneItShowsIt) {
  // The test keeps the picture and declares it before the dialogs, so it outlives the one that
  // shows it.
  std::unique_ptr<CPixelPicture> picture(CPixelPicture::filled("Gem", 24, 24, 0xF800));
  CInfoDialog plain("Gem", "A gem.", nullptr);
  ASSERT_NE(plain.imageFrame(), nullptr);
  EXPECT_FALSE(plain.imageFrame()->isShowing(false));
  CInfoDialog pictured("Gem", "A gem.", picture.get());
  EXPECT_TRUE(pictured.imageFrame()->isShowing(false));
  EXPECT_EQ(pictured.image()->getPicture(), picture.get());
  // Texts measure nothing here, so neither dialog grows beyond the minimum width, even with the
  // picture's frame.
  EXPECT_EQ(plain.getWidth(), 100) << "MinSize";
  EXPECT_EQ(pictured.getWidth(), 100);
}

TEST_F(InfoTest, ASlotWithAnInformationTextOpensItsDialogAndAnAffectLineOpensItsAffects) {
  DescriptionText templates("Ring(\"Gold ring\");");
  // Serves as the slot's template; its "Gold ring" becomes the dialog's title.
  CAffectTemplate ring(templates.node("Ring"));
  // The test's layouts have no ObjectSlot node, so the registry's default is used.
  const CDescriptionNode* slotNode = gDescriptionRegistry->findNodeOrDefault("ObjectSlot");
  auto* slot = new CObjectSlot(form, *slotNode);
  slot->setBounds(CPoint(10, 100), CSize(24, 24));
  slot->create();
  slot->setTemplate(&ring);
  slot->setInformation("Worn on a finger.");
  auto* line = new CAffectControl(form, world->findCharacterAffect("Slow"), 2, 30, "Slower steps.");
  line->setBounds(CPoint(10, 200), CSize(100, 22));
  line->create();
  std::vector<std::string> shown;
  // Used for both dialogs; records title and first text as one string, so the final comparison
  // also proves the order in which they opened.
  auto note = [&] {
    auto* dialog = top<CInfoDialog>();
    ASSERT_NE(dialog, nullptr);
    shown.push_back(std::string(dialog->getCaption()) + ": " + texts(dialog).front());
  };
  // The queue alternates between a tap and a check. The tap opens a dialog, whose own loop takes
  // the check that closes it, and then the next tap is reached.
  pen(slot->getScreenRect().center());
  inRun(note);
  pen(line->getScreenRect().center());
  inRun(note);
  // An empty check at the end closes a dialog that might still be open, so that processEvents()
  // can return.
  inRun([] {});
  manager.processEvents();
  EXPECT_EQ(shown, (std::vector<std::string>{"Gold ring: Worn on a finger.", "Slowed: Slower steps."}));
  // The tap that opened the affect's dialog must not leave the line selected.
  EXPECT_FALSE(line->isSelected());
  // Without the text the slot is selected, as before.
  slot->setInformation("");
  CShortcutSlot shortcut(form, *slotNode);
  shortcut.setBounds(CPoint(50, 100), CSize(24, 24));
  shortcut.create();
  penDown(manager, shortcut.getScreenRect().center());
  penUp(manager, shortcut.getScreenRect().center());
  EXPECT_TRUE(shortcut.isSelected());
  EXPECT_EQ(manager.getModalDepth(), 0);
}

// Three affects are listed, but "Unheard" has no template in the World, so two lines remain, in
// the order of the list.
TEST_F(InfoTest, ACharactersPopupHasALineForEachAffectTheWorldKnowsSizedFromItsExtent) {
  Hero hero;
  game.characters[5] = {{"Slow", 3, 125}, {"Unheard", 1, 5}, {"Slow", 1, -1}};
  CAffectPopup popup(&hero);
  ASSERT_NE(popup.nameLabel(), nullptr);
  EXPECT_STREQ(popup.nameLabel()->getShownText(), "Hero");
  ASSERT_EQ(popup.lineCount(), 2) << "no line for an affect the World does not know";
  std::vector<std::string> infos;
  for (int i = 0; i < popup.affectFrame()->getChildren().getCount(); ++i) {
    auto* line = dynamic_cast<CAffectControl*>(popup.affectFrame()->getChildren().at(i));
    infos.push_back(line->infoLabel()->getShownText());
  }
  EXPECT_EQ(infos, (std::vector<std::string>{"Level 3, 2h 05m", "Level 1, infinite"}));
  // Descriptions are asked for the two known affects alone, with Hero's serial.
  EXPECT_EQ(game.described, (std::vector<std::string>{"Slow for 5", "Slow for 5"}));
  // That is 34 by 64: both known affects count for the height, the widest for the width.
  EXPECT_EQ(popup.getExtent(), CSize(10 + 24, 20 + 2 * 22)) << "Extent, the widest line (Side only), two lines";
  EXPECT_TRUE(popup.isModal());
}

TEST_F(InfoTest, TheAreaFormsAffectsAreTheAreasDescribedForItsCharacter) {
  game.areas[moor->id().getSerial()] = {{"Fog", 2, 60}};
  // Setting the area makes the form show its affect button, since the game lists an affect for
  // that area; the list therefore has to be filled first.
  form->setArea(moor.get());
  CButton* button = dynamic_cast<CButton*>(form->findChild("AffectButton", nullptr));
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isShowing(false)) << "the area reports an affect";
  std::string name;
  int lines = 0;
  // Posted before the tap, because the button's handler runs the popup's modal loop until this
  // check closes it.
  inRun([&] {
    auto* popup = top<CAffectPopup>();
    ASSERT_NE(popup, nullptr);
    name = popup->nameLabel()->getShownText();
    lines = popup->lineCount();
    // The button spans 200 to 240 across and 0 to 14 down, and a popup 34 wide fits there without
    // being moved.
    EXPECT_EQ(popup->getTopLeft(), CPoint(200, 14)) << "below the button";
  });
  penDown(manager, button->getScreenRect().center());
  penUp(manager, button->getScreenRect().center());
  EXPECT_EQ(name, "The Moor");
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(game.described, std::vector<std::string>{"Fog for 0"}) << "no current character";
  EXPECT_EQ(manager.getModalDepth(), 0);
}

// Each rectangle makes another placing rule decide, with a single affect so that the popup
// measures 10 + 24 by 20 + 22.
TEST_F(InfoTest, APopupOpensBelowItsRectangleOrAboveItNearTheBottomAndStaysOnTheScreen) {
  Hero hero;
  game.characters[5] = {{"Slow", 3, 10}};
  struct Case {
    const char* name;
    CRect rect;
    CPoint topLeft;  // for a popup of 34 x 42
  };
  // Near the bottom, 260 + 44 + 42 is 346, beyond 320, so the popup goes above at 260 - 42 = 218.
  // Near the right edge, 230 + 34 passes 240, so it moves left to 240 - 34 = 206. In the last case
  // below would end at 352 and above would start at -22, so it is held at 0.
  const Case cases[] = {
      {"room below", CRect(CPoint(20, 40), CSize(36, 44)), CPoint(20, 84)},
      {"near the bottom", CRect(CPoint(20, 260), CSize(36, 44)), CPoint(20, 218)},
      {"near the right edge", CRect(CPoint(230, 40), CSize(10, 10)), CPoint(206, 50)},
      {"taller than the room either way", CRect(CPoint(0, 20), CSize(10, 290)), CPoint(0, 0)},
  };
  // Started once, as each popup has to set the clock going again when it closes.
  gGameClock->start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPoint placed;
    bool stood = false;
    inRun([&] {
      auto* popup = top<CAffectPopup>();
      ASSERT_NE(popup, nullptr);
      EXPECT_EQ(popup->getExtent(), CSize(34, 42));
      placed = popup->getTopLeft();
      stood = !gGameClock->isRunning();
    });
    CAffectPopup::showCharacterAffects(c.rect, &hero);
    EXPECT_EQ(placed, c.topLeft);
    EXPECT_TRUE(stood) << "the clock stands while it is open";
    EXPECT_TRUE(gGameClock->isRunning());
  }
}

TEST_F(InfoTest, ATapOutsideThePopupClosesItAndReachesNothingBelow) {
  Hero hero;
  Probe probe;
  // The popup opens at (20, 84) and measures 34 x 42, so the tap at the button's centre, (130,
  // 210), falls well outside it.
  auto* below = new CButton(form, 100, 200, 60, 20, btNormal);
  below->create();
  below->connectDefault(&probe);
  bool closed = false;
  pen(below->getScreenRect().center());
  // Not inRun(), since the state has to be read before anything but the tap has closed the popup.
  manager.postEvent(new StepEvent([&] {
    auto* popup = top<CAffectPopup>();
    // The popup is still the topmost modal form here, though already closed by the tap, because
    // its loop has not ended yet.
    closed = popup && !popup->isOpen();
    // Ends the run even if the tap did not close the popup, so a failure cannot hang the test.
    if (popup) popup->Close();
  }));
  CAffectPopup::showCharacterAffects(CRect(CPoint(20, 40), CSize(36, 44)), &hero);
  EXPECT_TRUE(closed);
  // Takes what is still queued, so a tap passed on to the form would reach the probe before it is
  // counted.
  manager.processEvents();
  EXPECT_EQ(probe.taps, 0);
  EXPECT_EQ(manager.getModalDepth(), 0);
}

namespace {

// The dialog's and the popup's layouts without the children they use; they come
// first, so they are the ones found.
class BareInfoTest : public InfoTest {
 protected:
  // Keeps the size settings, so the windows can still be laid out, and drops the parts inside
  // them.
  BareInfoTest() : InfoTest("InfoDialog { .MinSize(100, 60); }\nAffectPopup { .Extent(10, 20); }\n") {}
};

}  // namespace

// The windows have to do without each missing part: no pages for the texts, no frame for the
// picture and none for the affect lines.
TEST_F(BareInfoTest, LayoutsWithoutTheirChildrenSaySoOnceEachAndTheWindowsStillOpenAndClose) {
  LogCapture log;
  std::unique_ptr<CPixelPicture> picture(CPixelPicture::filled("Gem", 24, 24, 0xF800));
  inRun([] { EXPECT_NE(top<CInfoDialog>(), nullptr); });
  CInfoDialog::showInfo("Gem", "\tS\tOne\tN\tTwo", picture.get());
  Hero hero;
  game.characters[5] = {{"Slow", 3, 10}};
  // The game does list an affect, but without an AffectFrame there is nothing to put its line in.
  inRun([] { EXPECT_EQ(top<CAffectPopup>()->lineCount(), 0); });
  CAffectPopup::showCharacterAffects(CRect(CPoint(20, 40), CSize(36, 44)), &hero);
  // Comparing the whole log proves that each message comes once, the dialog's before the popup's,
  // and that nothing else was logged.
  EXPECT_EQ(log.text(), (std::vector<std::string>{
                            "InfoDialog: no part ImageFrame, left out", "InfoDialog: no part Image, left out",
                            "InfoDialog: no part PageControl, left out", "AffectPopup: no part NameLabel, left out",
                            "AffectPopup: no part AffectFrame, left out"}));
  EXPECT_EQ(manager.getModalDepth(), 0);
  // The pause begun by the dialog and the popup has to be undone even when their parts are
  // missing.
  EXPECT_EQ(form->pauseDepth(), 0);
}
