/*
 * Checks the normal, toggle and repeat buttons, the bitmap and icon buttons, the button look and
 * the bevel, with the program brought up in-process. The fixture puts small pictures and a sound
 * into a file system of its own, loads them as sets, and opens a form whose scheme refers to them
 * by name. A test makes a control with button() or build(), calls its pen entries directly or the
 * form's key entries, and lets time pass with advance(), which moves a shared clock and ticks the
 * UI manager. Results come from the click times, the wave handles written to, or the pixels read
 * after a redraw.
 */
#include "ui/button.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/description.h"
#include "core/host/wave_out.h"
#include "core/system_event.h"
#include "media/color.h"
#include "media/font.h"
#include "media/graphics.h"
#include "media/sound_manager.h"
#include "media/sound_resource.h"
#include "media/sound_set.h"
#include "support/description_text.h"
#include "support/look_fixture.h"
#include "support/screen_picture.h"
#include "support/ui_fixture.h"
#include "ui/bevel.h"
#include "ui/button_look.h"
#include "ui/form.h"
#include "ui/look_registry.h"
#include "ui/ui_manager.h"

// The pen reaches the buttons here as the UI manager's routing hands it to the
// control that took it; keys go through the form, which offers them to its key
// controls.

namespace {

// ---- pictures and sounds ----

using Rgb = std::vector<uint8_t>;
const Rgb kWhite{255, 255, 255}, kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255},
    kGrey{160, 160, 160}, kDark{60, 60, 60};

// Rows of `height` pixels, each given as its colours from left to right.
Bytes strip(int width, int height, const std::vector<std::vector<Rgb>>& rows) {
  // Each entry of `rows` must hold at least `width` colours, as it is indexed without a check. The
  // picture stacks the entries from top to bottom: four entries of height 12 make it 48 pixels
  // high.
  Bytes rgb;
  for (const auto& row : rows)
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) rgb.insert(rgb.end(), row[size_t(x)].begin(), row[size_t(x)].end());
  return looks::rgbPicture(width, height * int(rows.size()), rgb);
}

std::vector<Rgb> plain(const Rgb& colour, int width) { return std::vector<Rgb>(size_t(width), colour); }

// Four columns: the mask lets the pen through the left two only.
const std::vector<Rgb> kHalfMask{kWhite, kWhite, kBlack, kBlack};

// A face six wide: white sides of two columns round the middle; the mask row
// shuts the first middle column.
std::vector<std::vector<Rgb>> faceRows() {
  // From top to bottom: up, down, disabled, mask. The mask's second middle column is white
  // although the first is black, so a hit test that reached that column would give a different
  // answer.
  return {{kWhite, kWhite, kGrey, kGrey, kWhite, kWhite},
          {kWhite, kWhite, kDark, kDark, kWhite, kWhite},
          plain(kDark, 6),
          {kWhite, kWhite, kBlack, kWhite, kWhite, kWhite}};
}

Bytes facePicture(bool withMaskRow) {
  // The mask has to stay the last row, since it is dropped from the end. With it the picture is 6
  // x 48, without it 6 x 36.
  auto rows = faceRows();
  if (!withMaskRow) rows.pop_back();
  return strip(6, 12, rows);
}

// A PCM wave of one channel, 8 bits and 8000 samples a second, so `bytes` is also the number of
// samples: 800 bytes last 100 ms. The RIFF size counts what follows its own 8 bytes, which is the
// remaining 36 of the 44 header bytes plus the samples.
std::string wav(uint32_t bytes) {
  // Both helpers append the low byte first, as the format wants it. For 800 bytes of sound the
  // RIFF size is 836, or 0x0344, written as 44 03 00 00.
  auto u16 = [](std::string& s, uint32_t v) { s += char(v & 0xFF), s += char(v >> 8 & 0xFF); };
  auto u32 = [&](std::string& s, uint32_t v) { u16(s, v & 0xFFFF), u16(s, v >> 16); };
  std::string out = "RIFF";
  u32(out, 36 + bytes);
  out += "WAVEfmt ";
  u32(out, 16), u16(out, 1), u16(out, 1), u32(out, 8000), u32(out, 8000), u16(out, 1), u16(out, 8);
  out += "data";
  u32(out, bytes);
  return out + std::string(bytes, char(0x40));
}

// The icons of Pads are named in the order of the cells in pads.png, 2 x 2 pixels each: red
// Normal, green Pressed, blue Disabled, then the Mask. Changing the order here or in the picture
// changes which face a state shows.
constexpr const char* kGraphics =
    "Graphics { Btn:GraphicsSet {\n"
    "  Strip4:PortableNG(\"strip4.png\"); Strip3:PortableNG(\"strip3.png\");\n"
    "  Face:PortableNG(\"face.png\"); Plain:PortableNG(\"plain.png\");\n"
    "  Pads:IconFamily(2) { .Bitmap:PortableNG(\"pads.png\"); Normal; Pressed; Disabled; Mask; }\n"
    "} }\n";

// A button that counts its clicks and notes when they came.
class CCountingButton : public CButton {
 public:
  using CButton::CButton;
  // The time is noted before the click is passed on. A click raised inside a tick carries the time
  // at that tick's end, because advance() moves the clock first.
  void click() override {
    times.push_back(gUIManager ? now : 0);
    CButton::click();
  }
  int clicks() const { return int(times.size()); }
  std::vector<uint32_t> times;
  // One clock for all the buttons, and it runs on from test to test. A test that compares times
  // sets it to 0 before its first press.
  static uint32_t now;
};
uint32_t CCountingButton::now = 0;

// Kept outside the fixture because the wave observer is a plain function and is given no pointer
// to the test. Being a set, it counts a handle once however many buffers are written to it.
std::set<host::WaveHandle>& soundHandles() {
  static std::set<host::WaveHandle> handles;
  return handles;
}

void noteWave(host::WaveEvent event, host::WaveHandle handle, uint32_t /*bytes*/) {
  if (event == host::WaveEvent::kWrite) soundHandles().insert(handle);
}

// Brings up the program, the pictures, the sound and an open form for each test. The form has to
// go before the program stops and before `scheme`, which it uses, is destroyed; TearDown sees to
// both.
class ButtonTest : public UITest {
 protected:
  void SetUp() override {
    // This comes first: the graphics registry, the sound manager and the UI manager used below
    // belong to the running program.
    ASSERT_TRUE(start());  // a screen of 240 x 320
    ASSERT_TRUE(looks.load());
    CDirectory* root = files.root();
    // The rows are up, down, disabled and mask. The second strip leaves out the blue disabled row,
    // so its mask is row 2, where the first strip has it in row 3.
    new CBytesFile(root, "strip4.png", strip(4, 2, {plain(kRed, 4), plain(kGreen, 4), plain(kBlue, 4), kHalfMask}));
    new CBytesFile(root, "strip3.png", strip(4, 2, {plain(kRed, 4), plain(kGreen, 4), kHalfMask}));
    new CBytesFile(root, "face.png", facePicture(true));
    new CBytesFile(root, "plain.png", facePicture(false));
    // Four 2 x 2 icons; the mask's right column is black.
    new CBytesFile(root, "pads.png",
                   strip(8, 2, {{kRed, kRed, kGreen, kGreen, kBlue, kBlue, kWhite, kBlack}}));
    std::string click = wav(800);
    new CBytesFile(root, "click.wav", Bytes(click.begin(), click.end()));
    graphics = std::make_unique<DescriptionText>(kGraphics);
    // The files must exist by now, as the description names them.
    gGraphicsRegistry->loadSets(graphics->node("Graphics"), root);
    ASSERT_NE(gSoundManager, nullptr);
    auto* set = new CSoundSet("Ui");
    sound = new CWave("Click", root->findFile("click.wav", false));
    set->addSound(sound);
    gSoundManager->addSet(set);
    // The handles outlive a test, so those of the previous one are dropped before the observer
    // starts to add new ones.
    soundHandles().clear();
    host::setWaveObserver(noteWave);
    // The styles name bitmaps, icons and a sound by their set entries, so the scheme follows both
    // sets.
    scheme = std::make_unique<CLookScheme>(styles.node("Buttons"));
    form = new CForm(flWindow, 0, 0, 240, 100);
    form->setClassName("Desk");
    form->create();
    form->setScheme(scheme.get());
    form->Open();
  }
  void TearDown() override {
    // The observer goes first, so nothing that happens while the forms and the program are torn
    // down is recorded. The loop after it takes the first form until the list is empty, which
    // relies on a form leaving the list when it is deleted. It is skipped when there is no UI
    // manager, as after a failed start.
    host::setWaveObserver(nullptr);
    while (gUIManager && gUIManager->getFormList().getCount()) delete gUIManager->getFormList().at(0);
    UITest::TearDown();
  }

  // A button of the look's class on the form.
  template <class Button = CCountingButton>
  Button* button(int type = btNormal, const char* lookClass = "Button", CRect rect = CRect(CPoint(10, 10), CSize(40, 12))) {
    // `lookClass` picks the style block: "Strip", for example, gives the button the masked bitmap.
    // Without a rectangle the button covers x 10 to 49 and y 10 to 21 of the form.
    auto* made = new Button(form, rect.left(), rect.top(), rect.width(), rect.height(), type);
    made->setClassName(lookClass);
    made->create();
    return made;
  }
  template <class Control = CCountingButton>
  Control* build(const char* description) {
    // The text is kept until the fixture goes, so the node stays valid after this call. The vector
    // holds pointers, so its growth does not move the texts already there.
    texts.push_back(std::make_unique<DescriptionText>(description));
    // The first entry of the description is the one used. The control gets the node twice, in its
    // constructor and again in load().
    const CDescriptionNode& node = *texts.back()->root().childAt(0);
    auto* control = new Control(form, node);
    control->load(node);
    return control;
  }
  static CPoint screenPoint(const CControl& control, int x, int y) {
    // The coordinates count from the control's top left corner and may lie outside it, which the
    // tests use for moves off a button and for misses.
    return control.getScreenRect().topLeft() + CPoint(int16_t(x), int16_t(y));
  }
  static void advance(uint32_t ms) {
    // Time passes in whole ticks, so an `ms` between two ticks is rounded up: with ticks of 10 ms,
    // 15 becomes 20.
    for (uint32_t t = 0; t < ms; t += CUIManager::kNominalTick) {
      CCountingButton::now += CUIManager::kNominalTick;
      gUIManager->onTick(CUIManager::kNominalTick);
    }
  }
  bool isKeyControl(CControl* control) const { return form->getKeyControls().indexOf(control) >= 0; }

  looks::TestLooks looks;
  CFileSystem files;
  std::unique_ptr<DescriptionText> graphics;
  // Strip and Unmasked differ in their bitmap alone: both ask for a mask, but Btn.Plain has no
  // fourth row to read it from. Faced names icons and no bitmap.
  DescriptionText styles{
      "Buttons {"
      "  Window { Font(\"Test.Small\"); }"
      "  Desk { BackColor(0, 0, 64); }"
      "  Button { Font(\"Test.Small\"); BackColor(100, 150, 200); ForeColor(255, 255, 255); TextColor(0, 0, 0);"
      "           Side(4); Height(12); Sound(\"Click\"); Disabled { TextColor(90, 90, 90); }"
      "           Default { BackColor(200, 100, 40); } }"
      "  Strip:Button { Bitmap(\"Btn.Face\"); Side(2); Height(12); Mask; }"
      "  Unmasked:Button { Bitmap(\"Btn.Plain\"); Side(2); Height(12); Mask; }"
      "  Faced:Button { Icons(\"Btn.Pads\"); }"
      "}"};
  std::unique_ptr<CLookScheme> scheme;
  std::vector<std::unique_ptr<DescriptionText>> texts;
  CForm* form = nullptr;
  CSoundResource* sound = nullptr;
};

}  // namespace

// ---- the pen and the kinds ----

TEST_F(ButtonTest, EachKindAnswersThePenAsItShould) {
  // d pen down on the button, u pen up, o a move off it, i a move back on.
  struct Case {
    int type;
    const char* gestures;
    int clicks;
    bool down;
  };
  // A normal button clicks when it comes up under the pen. A toggle changes and clicks at pen
  // down, and moves or pen up leave it alone, so "dud" gives two clicks and ends raised. A repeat
  // button clicks at each press, and moving back on is a new press, so "doi" gives two. No tick
  // passes here, so its timer adds none.
  const Case cases[] = {
      {btNormal, "d", 0, true},    {btNormal, "du", 1, false},  {btNormal, "dou", 0, false},
      {btNormal, "doi", 0, true},  {btNormal, "doiu", 1, false}, {btToggle, "d", 1, true},
      {btToggle, "du", 1, true},   {btToggle, "dud", 2, false}, {btToggle, "dou", 1, true},
      {btRepeat, "d", 1, true},    {btRepeat, "du", 1, false},  {btRepeat, "doi", 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.gestures);
    CCountingButton* b = button(c.type);
    for (const char* g = c.gestures; *g; ++g) {
      // The button is 40 wide, so x 60 is off it. Pen up is always sent at the point on the
      // button: "dou" gives a normal button no click because the move off had already raised it.
      CPoint on = screenPoint(*b, 5, 5), off = screenPoint(*b, 60, 5);
      switch (*g) {
        case 'd': EXPECT_TRUE(b->penDown(CPenDownEvent(on))); break;
        case 'u': EXPECT_TRUE(b->penUp(CPenUpEvent(on))); break;
        case 'o': EXPECT_TRUE(b->penMove(CPenMoveEvent(off))); break;
        case 'i': EXPECT_TRUE(b->penMove(CPenMoveEvent(on))); break;
      }
    }
    EXPECT_EQ(b->clicks(), c.clicks);
    EXPECT_EQ(b->isDown(), c.down);
    delete b;
  }
}

TEST_F(ButtonTest, ADisabledButtonIgnoresThePenAndPressButAHeldOneStillComesUp) {
  CCountingButton* b = button();
  b->press();
  b->disable();
  EXPECT_FALSE(b->penDown(CPenDownEvent(screenPoint(*b, 5, 5))));
  // Disabling leaves the button down, and the release that follows still clicks. The press after
  // that changes nothing.
  b->release();
  EXPECT_FALSE(b->isDown());
  EXPECT_EQ(b->clicks(), 1);
  b->press();
  EXPECT_FALSE(b->isDown());
  EXPECT_FALSE(b->penDown(CPenDownEvent(screenPoint(*b, 5, 5))));
}

TEST_F(ButtonTest, ARepeatButtonClicksAtThePressThenAfter250MsEvery50MsForTwentyClicksThenEvery15Ms) {
  CCountingButton::now = 0;
  CCountingButton* b = button(btRepeat);
  b->penDown(CPenDownEvent(screenPoint(*b, 5, 5)));
  // The run ends on the last expected click: twenty repeats of 50 ms bring the time to 1250, and
  // ten of 15 ms take another 150.
  advance(1250 + 150);
  std::vector<uint32_t> expected{0};
  // The first repeat comes at 300, the delay of 250 plus one interval of 50. From there to 1250
  // are twenty clicks, twenty-one with the one at the press.
  for (uint32_t t = 300; t <= 1250; t += 50) expected.push_back(t);
  ASSERT_EQ(expected.size(), 21u);
  // 15 ms on a 10 ms tick: each click at the first tick at or after it is due.
  for (uint32_t t : {1270u, 1280u, 1300u, 1310u, 1330u, 1340u, 1360u, 1370u, 1390u, 1400u}) expected.push_back(t);
  // The due times run on from the exact 15 ms, not from the tick that served them: 1265 is served
  // at 1270 and 1280 at 1280. Counting from the tick would give 1270, 1290, 1310.
  EXPECT_EQ(b->times, expected);
  b->penUp(CPenUpEvent(screenPoint(*b, 5, 5)));
  EXPECT_EQ(b->getTimer(), nullptr) << "the timer lives only while the button is down";
  advance(200);
  EXPECT_EQ(b->clicks(), int(expected.size())) << "nothing on release or after it";
}

// ---- keys ----

TEST_F(ButtonTest, EnterPressesTheDefaultButtonAndEscapeTheCancelOneThroughTheForm) {
  // The toggle shows how a key differs from the pen: key up releases the button and raises it,
  // where pen up leaves a toggle down.
  CCountingButton* toggle = button(btToggle);
  CCountingButton* cancel = button(btNormal, "Button", CRect(CPoint(60, 10), CSize(40, 12)));
  toggle->setDefault(true);
  cancel->setCancel(true);
  EXPECT_TRUE(form->keyDown(CKeyDownEvent(13)));
  EXPECT_EQ(toggle->clicks(), 1) << "a toggle clicks when pressed";
  EXPECT_TRUE(toggle->isDown());
  EXPECT_TRUE(form->keyUp(CKeyUpEvent(13)));
  EXPECT_EQ(toggle->clicks(), 2) << "and again when its release raises it";
  EXPECT_FALSE(toggle->isDown());

  EXPECT_TRUE(form->keyDown(CKeyDownEvent(27)));
  // The cancel button is a normal one, so Escape's key down presses it and the click waits for the
  // key up.
  EXPECT_EQ(cancel->clicks(), 0);
  EXPECT_TRUE(form->keyUp(CKeyUpEvent(27)));
  EXPECT_EQ(cancel->clicks(), 1);
  // A key that neither button answers is reported as not handled, and the total of three clicks
  // shows that it pressed nothing.
  EXPECT_FALSE(form->keyDown(CKeyDownEvent('A')));
  EXPECT_EQ(toggle->clicks() + cancel->clicks(), 3);
}

TEST_F(ButtonTest, DefaultAndCancelKeepAButtonAKeyControlUntilBothAreClear) {
  CCountingButton* b = button();
  b->setDefault(true);
  b->setCancel(true);
  // Having both roles puts the button into the list once, so clearing one of them must not take it
  // out.
  EXPECT_EQ(form->getKeyControls().getCount(), 1);
  b->setDefault(false);
  EXPECT_TRUE(isKeyControl(b));
  b->setCancel(false);
  EXPECT_FALSE(isKeyControl(b));

  // An entry without an argument, such as .Default, counts as true.
  auto* built = build("Ok:Button(10, 30, 40, 12, \"Ok\") { .Default; .Cancel(false); }");
  EXPECT_TRUE(built->isDefault());
  EXPECT_FALSE(built->isCancel());
  EXPECT_TRUE(isKeyControl(built));
  delete built;
  EXPECT_FALSE(isKeyControl(built)) << "a button leaves the list when it goes";
}

// ---- descriptions and size ----

TEST_F(ButtonTest, TheDescriptionGivesKindCaptionAndIconAndAnUnknownKindIsNormal) {
  struct Case {
    const char* description;
    int type;
  };
  for (const Case& c : {Case{"B:Button(0, 0, 40, 12, \"Go\", \"Test.Panel\") { .Type(btRepeat); }", btRepeat},
                        Case{"B:Button(0, 0, 40, 12, \"Go\", \"Test.Panel\") { .Type(btToggle); }", btToggle},
                        Case{"B:Button(0, 0, 40, 12, \"Go\", \"Test.Panel\") { .Type(btSideways); }", btNormal}}) {
    // The three descriptions differ in the type alone. The width of 40 makes the button a fixed
    // one; a width of 0 would make it size itself.
    SCOPED_TRACE(c.description);
    auto* b = build(c.description);
    EXPECT_EQ(b->getType(), c.type);
    EXPECT_STREQ(b->getCaption(), "Go");
    EXPECT_EQ(b->getIcon(), gGraphicsRegistry->findDrawable("Test.Panel"));
    EXPECT_FALSE(b->isAutoWidth());
    delete b;
  }
  // A name that is not found leaves the button without an icon; the button itself is still made.
  auto* missing = build("B:Button(0, 0, 40, 12, \"Go\", \"Test.Nowhere\");");
  EXPECT_EQ(missing->getIcon(), nullptr);
}

TEST_F(ButtonTest, AnAutoWidthButtonTakesItsPreferredWidthAtTheNextCaptionChange) {
  // The width of 0 is what asks for the automatic width.
  auto* b = build("B:Button(10, 10, 0, 12, \"Go\");");
  ASSERT_TRUE(b->isAutoWidth());
  ASSERT_NE(dynamic_cast<CButtonLook*>(b->getLook()), nullptr);
  CFont* font = gGraphicsRegistry->findFont("Test.Small");
  ASSERT_NE(font, nullptr);
  b->setCaption("Further");
  EXPECT_EQ(b->getWidth(), font->textWidth("Further") + 4) << "the caption and one Side";
  EXPECT_EQ(b->getPreferredExtent().height, 12);
  b->setIcon(gGraphicsRegistry->findDrawable("Test.Panel"));
  // The icon adds its own width of 4 and a space of 3, which the styles do not set, to the caption
  // and the Side of 4. What is checked after setIcon is the preferred width, not the button's own.
  EXPECT_EQ(b->getPreferredExtent().width, font->textWidth("Further") + 4 + 3 + 4) << "icon, IconSpace and Side";

  auto* fixed = build("B:Button(10, 30, 40, 12, \"Go\");");
  fixed->setCaption("Further");
  EXPECT_EQ(fixed->getWidth(), 40);
}

// ---- hit tests ----

TEST_F(ButtonTest, AMaskedBitmapButtonReadsItsMaskThreeRowsDownWithADisabledRowTwoWithout) {
  struct Case {
    const char* description;
    int rows;
  };
  // The disabled row is blue all over: read in place of the mask it would let the
  // right half through.
  for (const Case& c : {Case{"B:BitmapButton(20, 20, \"Btn.Strip4\", true, true);", 4},
                        Case{"B:BitmapButton(20, 20, \"Btn.Strip3\", false, true);", 3}}) {
    SCOPED_TRACE(c.description);
    auto* b = build<CBitmapButton>(c.description);
    EXPECT_EQ(b->getRowCount(), c.rows);
    // The height is the picture's divided by the row count, 8 / 4 and 6 / 3, so both strips give
    // rows of 2 pixels.
    EXPECT_EQ(b->getExtent(), CSize(4, 2));
    EXPECT_EQ(b->getTopLeft(), CPoint(20, 20));
    EXPECT_TRUE(b->hitTest(screenPoint(*b, 1, 1)));
    EXPECT_FALSE(b->hitTest(screenPoint(*b, 2, 0)));
    EXPECT_FALSE(b->hitTest(screenPoint(*b, 1, 2))) << "below the row";
    delete b;
  }
  auto* unmasked = build<CBitmapButton>("B:BitmapButton(20, 20, \"Btn.Strip3\");");
  // Without the two flags the same 6 pixel rows are shared by the up and down faces, 3 for each.
  // With no mask the whole rectangle takes the pen, even the columns on the right that a mask
  // would shut.
  EXPECT_EQ(unmasked->getExtent(), CSize(4, 3)) << "three rows when there is no mask row";
  EXPECT_TRUE(unmasked->hitTest(screenPoint(*unmasked, 3, 0)));
}

TEST_F(ButtonTest, ALookMaskMapsTheMiddleToItsFirstColumnAndAMaskOutsideThePictureIsAMiss) {
  // The button is 20 wide and its sides are 2, so x 0 and 1 read bitmap columns 0 and 1, x 18 and
  // 19 read columns 4 and 5, and x 2 to 17 all read column 2. Column 3 of the mask is white, yet x
  // 3 misses, which shows that the middle is not read from there.
  CCountingButton* strip = button(btNormal, "Strip", CRect(CPoint(10, 10), CSize(20, 12)));
  struct Case {
    int x;
    bool hits;
  };
  // Bitmap columns 0-1 and 4-5 are the sides; the mask shuts column 2, the last
  // column kept as it is and where the whole middle maps.
  for (const Case& c : {Case{0, true}, Case{1, true}, Case{2, false}, Case{3, false}, Case{10, false}, Case{17, false},
                        Case{18, true}, Case{19, true}}) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(strip->hitTest(screenPoint(*strip, c.x, 4)), c.hits);
  }
  EXPECT_FALSE(strip->hitTest(screenPoint(*strip, 0, 12)));
  // A strip of three rows has no mask where the test reads it.
  CCountingButton* plainStrip = button(btNormal, "Unmasked", CRect(CPoint(10, 30), CSize(20, 12)));
  // The mask would be the fourth row, so y 4 reads pixel row 3 * 12 + 4 = 40, and this picture
  // ends after 36. The button then takes the pen nowhere, not everywhere.
  for (int x : {0, 5, 19}) EXPECT_FALSE(plainStrip->hitTest(screenPoint(*plainStrip, x, 4))) << x;
}

TEST_F(ButtonTest, AnIconButtonTakesTheFamilysCellAndItsMaskIcon) {
  auto* b = build<CIconButton>("B:IconButton(30, 40, \"Btn.Pads\");");
  EXPECT_EQ(b->getExtent(), CSize(2, 2));
  EXPECT_TRUE(b->hitTest(screenPoint(*b, 0, 1)));
  EXPECT_FALSE(b->hitTest(screenPoint(*b, 1, 1)));
  EXPECT_FALSE(b->hitTest(screenPoint(*b, 2, 0)));
  // An unknown family leaves an empty button, which refuses even a pen at its own corner.
  auto* none = build<CIconButton>("B:IconButton(30, 40, \"Btn.Nowhere\");");
  EXPECT_EQ(none->getExtent(), CSize(0, 0));
  EXPECT_FALSE(none->penDown(CPenDownEvent(screenPoint(*none, 0, 0))));
}

// ---- the look ----

TEST_F(ButtonTest, WithoutBitmapTheFaceIsTheBackColourDarkenedWhenDownOrDisabled) {
  struct Case {
    const char* state;
    CColor colour;
  };
  // Each channel drops by 32 when down and by 64 when disabled: red goes from 100 to 68 and 36.
  // The default button has a back colour of its own in the styles and is not darkened.
  for (const Case& c : {Case{"up", CColor(100, 150, 200)}, Case{"down", CColor(68, 118, 168)},
                        Case{"disabled", CColor(36, 86, 136)}, Case{"default", CColor(200, 100, 40)}}) {
    SCOPED_TRACE(c.state);
    CCountingButton* b = button(btNormal, "Button", CRect(CPoint(10, 10), CSize(40, 12)));
    if (std::strcmp(c.state, "down") == 0) b->press();
    if (std::strcmp(c.state, "disabled") == 0) b->disable();
    if (std::strcmp(c.state, "default") == 0) b->setDefault(true);
    gUIManager->redraw();
    Screenshot screen;
    ASSERT_TRUE(readScreen(CRect(CPoint(10, 10), CSize(40, 12)), screen));
    // Index 41 is the second pixel of the second row, just inside the frame of one pixel. The
    // button has no caption that could cover it. The screen holds RGB565, so the expected colour
    // is converted before the comparison.
    EXPECT_EQ(screen.pixels[size_t(1 * 40 + 1)], c.colour.toRGB565());
    EXPECT_EQ(screen.pixels[0], CColor(255, 255, 255).toRGB565()) << "framed in the fore colour";
    delete b;
  }
}

TEST_F(ButtonTest, ALookWithIconsAndNoBitmapDrawsTheStatesFaceIconAtTheCorner) {
  // The button is larger than its icon, 6 x 6 against 2 x 2, so a point can be inside the button
  // and still outside the mask.
  CCountingButton* b = button(btNormal, "Faced", CRect(CPoint(10, 10), CSize(6, 6)));
  auto* look = dynamic_cast<CButtonLook*>(b->getLook());
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->getButtonHeight(), 2) << "the family's cell height";
  EXPECT_TRUE(look->hasMask());
  EXPECT_TRUE(b->hitTest(screenPoint(*b, 0, 0)));
  EXPECT_FALSE(b->hitTest(screenPoint(*b, 1, 0))) << "the family's Mask icon";
  EXPECT_FALSE(b->hitTest(screenPoint(*b, 3, 0))) << "outside the mask icon";
  b->press();
  gUIManager->redraw();
  Screenshot screen;
  ASSERT_TRUE(readScreen(CRect(CPoint(10, 10), CSize(2, 2)), screen));
  EXPECT_EQ(screen.pixels[0], CColor(0, 255, 0).toRGB565()) << "icon 1 while down";
}

TEST_F(ButtonTest, ScreenOfButtonsInTheirThreeStates) {
  const char* captions[] = {"Up", "Down", "Off"};
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < 3; ++i) {
      // Buttons of 36 x 12 stand at x 4, 44 and 84 and at y 4 and 20, ending at 120 and 32. The
      // compared area of 124 x 36 leaves a margin of 4 round them; moving a button changes the
      // stored picture.
      auto* b = button(btNormal, row ? "Strip" : "Button", CRect(CPoint(int16_t(4 + 40 * i), int16_t(4 + 16 * row)), CSize(36, 12)));
      b->setCaption(captions[i]);
      if (i == 1) b->press();
      if (i == 2) b->disable();
    }
  gUIManager->redraw();
  EXPECT_TRUE(expectPicture(driver.pictureFolders(), "buttons_states", CRect(CPoint(0, 0), CSize(124, 36))));
}

// ---- sound ----

TEST_F(ButtonTest, TheLooksSoundPlaysOncePerPressNotLooped) {
  CCountingButton* b = button(btRepeat);
  auto* look = dynamic_cast<CButtonLook*>(b->getLook());
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->getSound(), sound);
  b->penDown(CPenDownEvent(screenPoint(*b, 5, 5)));
  // The stream is looked up right after the press, while the sound of 100 ms has not had a tick to
  // end in.
  CSoundStream* stream = gSoundManager->findStream(sound);
  ASSERT_NE(stream, nullptr);
  EXPECT_FALSE(stream->isLooping());
  // The repeats from 300 to 600 add seven clicks to the first, yet the set still holds one handle:
  // the sound belongs to the press and not to the click. The second pen down below is a new press
  // and brings a second handle.
  advance(600);
  EXPECT_GT(b->clicks(), 1);
  EXPECT_EQ(soundHandles().size(), 1u) << "the repeated clicks play nothing";
  b->penUp(CPenUpEvent(screenPoint(*b, 5, 5)));
  EXPECT_EQ(soundHandles().size(), 1u) << "nor does the release";
  b->penDown(CPenDownEvent(screenPoint(*b, 5, 5)));
  EXPECT_EQ(soundHandles().size(), 2u);
}

// ---- the bevel ----

TEST_F(ButtonTest, ABevelTakesTwoPixelsAlongItsSideAndAlignedElsewhereKeepsItsSizeAndDrawsNothing) {
  struct Case {
    const char* description;
    int align;
    int style;
  };
  // A bevel without a style is lowered, and one without an alignment has alNone.
  for (const Case& c : {Case{"B:Bevel(alLeft, bsRaised);", alLeft, bsRaised}, Case{"B:Bevel(alTop);", alTop, bsLowered},
                        Case{"B:Bevel;", alNone, bsLowered}}) {
    SCOPED_TRACE(c.description);
    auto* bevel = build<CBevel>(c.description);
    EXPECT_EQ(bevel->getAlign(), c.align);
    EXPECT_EQ(bevel->getStyle(), c.style);
    if (c.align == alLeft) EXPECT_EQ(bevel->getWidth(), 2);
    if (c.align == alTop) EXPECT_EQ(bevel->getHeight(), 2);
    delete bevel;
  }

  // The picture is taken after the bevels above are deleted, so a centred bevel that drew anything
  // would be the one difference between the two hashes.
  gUIManager->redraw();
  Screenshot before;
  ASSERT_TRUE(readScreen(CRect(CPoint(0, 0), CSize(240, 100)), before));
  auto* centred = new CBevel(form, alCenter, bsLowered);
  centred->setExtent(CSize(30, 20));
  gUIManager->redraw();
  EXPECT_EQ(centred->getExtent(), CSize(30, 20));
  Screenshot after;
  ASSERT_TRUE(readScreen(CRect(CPoint(0, 0), CSize(240, 100)), after));
  EXPECT_EQ(pixelHash(after), pixelHash(before));
  delete centred;

  auto* left = new CBevel(form, alLeft, bsLowered);
  EXPECT_EQ(left->getWidth(), 2);
  gUIManager->redraw();
  Screenshot edge;
  // Three pixels of one row: the bevel's two columns, then the bare form beside them for
  // comparison.
  ASSERT_TRUE(readScreen(CRect(CPoint(0, 50), CSize(3, 1)), edge));
  CColor back = CColor::fromPixel(edge.pixels[2]);
  // The form is a dark blue without red or green, so the black column can be told from it by less
  // blue and the white one by more red. Another Desk colour in the styles may need other channels
  // here.
  EXPECT_LT(CColor::fromPixel(edge.pixels[0]).blue, back.blue) << "black first when lowered";
  EXPECT_GT(CColor::fromPixel(edge.pixels[1]).red, back.red) << "then white";
}
