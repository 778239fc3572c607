/*
 * Drives CHostDisplay on the headless machine and checks both the calls it makes to the provider
 * and the pixels that reach the frame buffer. The window has to be open and the provider set up
 * before the display is made, because its constructor already asks for the orientation and the
 * size. Tests that walk through several cases run SetUp, start and TearDown themselves, so each
 * case gets a display of its own. The last test draws one scene in three layouts and compares the
 * saved pictures with an upright canvas.
 */
#include "media/display.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/host/headless_host.h"
#include "media/canvas.h"
#include "media/filter.h"
#include "support/temp_folder.h"

namespace {

using Calls = std::vector<std::string>;
using host::FrameLayout;

// A display on a fresh headless machine whose provider records its calls.
class DisplayTest : public ::testing::Test {
 protected:
  // The looping tests call this again right after gtest has run it, so it must bear two runs with
  // no TearDown between.
  void SetUp() override {
    host::useHeadless();
    machine = host::headless();
  }
  // The display goes while the window is still open, since its destructor calls the provider.
  // After a looping test this runs once more, with display already null.
  void TearDown() override {
    display.reset();
    machine->closeWindow();
  }
  // A screen `width` wide and 4/3 as high, laid out as `layout` and turned to
  // `orientation` when the display is made.
  void start(int width, FrameLayout layout = FrameLayout::kPortrait, int32_t orientation = host::kOrientation0) {
    // Set before the display is made, since its constructor asks for the orientation. Recording
    // starts here too, so the creation calls are in the record.
    machine->display().setLayout(layout);
    machine->display().setOrientation(orientation);
    machine->display().recordCalls(true);
    // A failure here leaves start but not the test that called it, and display stays null.
    ASSERT_TRUE(machine->openWindow("Quiset", width, width * 4 / 3));
    host::Message paint;
    while (machine->peekMessage(paint)) {
    }
    display = std::make_unique<CHostDisplay>();
  }
  // Taking the calls empties the record, so a comparison covers what came since the last take, and
  // a bare calls() drops the creation calls.
  Calls calls() { return machine->display().takeCalls(); }

  host::CHeadlessHost* machine = nullptr;
  std::unique_ptr<CHostDisplay> display;
};

const Calls kCreation = {"openDisplay", "orientation", "screenWidth", "screenHeight", "properties"};
const Calls kCreationTurned = {"openDisplay", "orientation", "resetOrientation", "screenWidth", "screenHeight",
                               "properties"};

}  // namespace

TEST_F(DisplayTest, ATurnedScreenIsSetBackAtStartAndResumeAndStaysSoAfterExit) {
  for (int32_t turned : {host::kOrientation0, host::kOrientation90, host::kOrientation180, host::kOrientation270}) {
    SCOPED_TRACE(turned);
    SetUp();
    start(240, FrameLayout::kPortrait, turned);
    EXPECT_EQ(calls(), turned ? kCreationTurned : kCreation);
    EXPECT_EQ(display->getSavedOrientation(), turned);
    EXPECT_EQ(machine->display().currentOrientation(), host::kOrientation0);

    display->suspend();
    EXPECT_TRUE(display->isSuspended());
    // Not part of the record. The resume below has to read the orientation afresh, whatever it was
    // at the start, and turn the screen back before the provider resumes.
    machine->display().setOrientation(host::kOrientation270);  // turned while the program was away
    display->resume();
    EXPECT_FALSE(display->isSuspended());
    EXPECT_EQ(calls(), (Calls{"suspend", "orientation", "resetOrientation", "resume"}));
    EXPECT_EQ(display->getSavedOrientation(), host::kOrientation270);
    // Resuming a display that is not suspended still reaches the provider; the screen is upright
    // by now, so there is no reset.
    display->resume();
    EXPECT_EQ(calls(), (Calls{"orientation", "resume"}));

    // The display is active, so its destructor suspends it before closing. The saved 270 is not
    // put back.
    display.reset();
    EXPECT_EQ(calls(), (Calls{"suspend", "closeDisplay"}));
    EXPECT_EQ(machine->display().currentOrientation(), host::kOrientation0);
    TearDown();
  }
}

TEST_F(DisplayTest, OnAScreen480WideEveryFirstBeginDrawTakesTheRawFrameBufferAnew) {
  struct Case {
    int width;
    Calls bracket;
  } cases[] = {
      {240, {"beginDraw", "endDraw", "frameDone"}},
      {480, {"rawFrameBuffer", "frameDone"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    SetUp();
    start(c.width);
    calls();
    EXPECT_EQ(display->isRawMode(), c.width == 480);
    EXPECT_EQ(display->getSize(), CSize(int16_t(c.width), int16_t(c.width * 4 / 3)));
    // The second round must record the same calls as the first: the outermost beginDraw maps or
    // fetches the buffer again, and the inner pair adds nothing.
    for (int i = 0; i < 2; ++i) {
      display->beginDraw();
      EXPECT_EQ(display->getPixels(), machine->frameBuffer());
      display->beginDraw();
      display->endDraw();
      display->endDraw();
      EXPECT_EQ(calls(), c.bracket);
    }
    TearDown();
  }
}

TEST_F(DisplayTest, NestedBracketsMapOnceAndTheOutermostEndShowsTheFrameOnce) {
  start(240);
  calls();
  int presents = machine->presentCount();
  EXPECT_EQ(display->getPixels(), nullptr);
  display->beginDraw();
  display->beginDraw();
  display->beginDraw();
  display->endDraw();
  display->endDraw();
  EXPECT_EQ(display->getPixels(), machine->frameBuffer());
  EXPECT_EQ(machine->presentCount(), presents);
  display->endDraw();
  EXPECT_EQ(display->getPixels(), nullptr);
  EXPECT_EQ(machine->presentCount(), presents + 1);
  EXPECT_EQ(calls(), (Calls{"beginDraw", "endDraw", "frameDone"}));

  display->endDraw();  // without a beginDraw: nothing
  EXPECT_EQ(calls(), Calls{});
  EXPECT_EQ(machine->presentCount(), presents + 1);
}

TEST_F(DisplayTest, TheLayoutSetsTheOffsetTheStrideAndTheMapping) {
  struct Case {
    FrameLayout layout;
    bool landscape;
    // The offset undoes pointerAhead: for kLandscape the provider's pointer is 320 pixels in, and
    // 320 - 320 = 0 is the buffer's start. The stride is the length of a stored row, 240 upright
    // and 320 sideways.
    int16_t offset, stride;
    int pointerAhead;  // pixels the provider's pointer lies past the frame buffer's start
  } cases[] = {
      {FrameLayout::kPortrait, false, 0, 240, 0},
      {FrameLayout::kLandscape, true, -320, 320, 320},
      {FrameLayout::kLandscapePitch2, true, 0, 320, 0},
  };
  const CRect some(CPoint(5, 7), CSize(30, 40));
  for (const Case& c : cases) {
    SCOPED_TRACE(host::frameLayoutName(c.layout));
    SetUp();
    start(240, c.layout);
    EXPECT_EQ(display->isNativeLandscape(), c.landscape);
    EXPECT_EQ(display->getPixelOffset(), c.offset);
    EXPECT_EQ(display->getStride(), c.stride);
    EXPECT_EQ(display->getSize(), CSize(240, 320));
    EXPECT_EQ(display->getClipRect(), CRect(CPoint(0, 0), CSize(240, 320)));
    EXPECT_EQ(machine->display().beginDraw(), machine->frameBuffer() + c.pointerAhead);
    display->beginDraw();
    EXPECT_EQ(display->getPixels(), machine->frameBuffer());
    display->endDraw();

    // Points and keys pass through unchanged in all three layouts, and a point off the screen is
    // not clamped.
    EXPECT_EQ(display->mapPoint(CPoint(-3, 400)), CPoint(-3, 400));
    EXPECT_EQ(display->mapKey(0x25), 0x25);
    EXPECT_EQ(display->mapRect(display->mapRect(some, true), false), some);
    if (!c.landscape) {
      EXPECT_EQ(display->mapRect(some, true), some);
      EXPECT_EQ(display->mapRect(some, false), some);
    } else {
      // The window's paint rectangles are sideways.
      EXPECT_EQ(display->mapRect(CRect(CPoint(0, 0), CSize(320, 240)), false), CRect(CPoint(0, 0), CSize(240, 320)));
      // With true, x becomes 320 - y - height, y becomes the old x, and width and height swap: (5,
      // 7) sized 30 x 40 goes to (273, 5) sized 40 x 30. With false the turn is undone.
      EXPECT_EQ(display->mapRect(some, true), CRect(CPoint(320 - 7 - 40, 5), CSize(40, 30)));
    }
    TearDown();
  }
}

TEST_F(DisplayTest, EveryLayoutSavesTheSameFrame) {
  TempFolder folder;
  CBufferCanvas pattern(CSize(64, 48));
  // The sums run up to 437147 and are cut to 16 bits. A shift by one pixel in x or y changes the
  // value, so a misplaced copy shows.
  for (int16_t y = 0; y < 48; ++y)
    for (int16_t x = 0; x < 64; ++x) *pattern.pixelAddress(x, y) = uint16_t(x * 1031 + y * 7919 + 1);
  const CRect whole(CPoint(0, 0), pattern.getSize());
  CGrayFilter gray;
  // The scene on a canvas of the screen's size; `copy` blits the pattern onto it.
  auto scene = [&](CCanvas& c, const std::function<void(const CRect&, const CPoint&)>& copy) {
    copy(whole, CPoint(10, 20));
    c.setClip(CRect(CPoint(100, 60), CSize(30, 25)));
    copy(whole, CPoint(90, 50));
    c.resetClip();
    copy(CRect(CPoint(-8, -4), CSize(64, 48)), CPoint(200, 290));  // cut by the source and the screen's edges
    c.setFilter(&gray);
    copy(whole, CPoint(20, 150));
    c.setFilter(nullptr);
    c.setForeColor(CColor(255, 0, 0));
    c.hline(-5, 5, 300);
    c.vline(230, -10, 400);
    c.frame(CRect(CPoint(3, 300), CSize(50, 17)));
    c.line(0, 319, 100, 250);
    c.putPixel(239, 319);
    c.setBackColor(CColor(0, 0, 255));
    c.fill(CRect(CPoint(150, 200), CSize(120, 20)));
    c.setOpacity(128);
    c.fill(CRect(CPoint(140, 190), CSize(40, 40)));
    c.setOpacity(255);
    // Source and target overlap in these three moves, so copying in the wrong order would read
    // pixels already overwritten.
    c.move(CRect(CPoint(10, 20), CSize(64, 48)), CPoint(30, 35));  // overlapping, down and right
    c.move(CRect(CPoint(20, 150), CSize(64, 48)), CPoint(12, 140));  // overlapping, up and left
    c.move(CRect(CPoint(0, 10), CSize(100, 40)), CPoint(25, 10));    // overlapping along the rows
    c.blit(&c, CRect(CPoint(0, 0), CSize(240, 40)), CPoint(-20, 270));
  };

  CBufferCanvas expected(CSize(240, 320));
  expected.setBackColor(CColor(255, 255, 255));  // the window's first colour
  expected.fill(CRect(CPoint(0, 0), expected.getSize()));
  scene(expected, [&](const CRect& r, const CPoint& p) { expected.blit(&pattern, r, p); });
  ASSERT_TRUE(host::savePng((folder / "expected.png").c_str(), expected.getPixels(), 240, 320, 240));
  std::string wanted = TempFolder::read(folder / "expected.png");

  for (FrameLayout layout : {FrameLayout::kPortrait, FrameLayout::kLandscape, FrameLayout::kLandscapePitch2}) {
    const char* name = host::frameLayoutName(layout);
    SCOPED_TRACE(name);
    SetUp();
    start(240, layout);
    display->beginDraw();
    scene(*display, [&](const CRect& r, const CPoint& p) { pattern.copyToDisplay(r, p); });
    display->endDraw();
    std::string path = folder / (std::string(name) + ".png");
    ASSERT_TRUE(machine->loadScriptText("save " + path + "\n"));
    // One peekMessage must be enough for the script's save to have run; the message itself is not
    // used.
    host::Message m;
    machine->peekMessage(m);
    ASSERT_EQ(machine->savedFrames(), std::vector<std::string>{path});
    EXPECT_TRUE(TempFolder::read(path) == wanted) << name << " differs from the upright canvas";
    TearDown();
  }
}
