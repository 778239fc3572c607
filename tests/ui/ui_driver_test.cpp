/*
 * Checks the test driver itself: scripted pen and key steps must reach the UI manager at the right
 * millisecond, and the helpers that compare the screen with stored pictures and record canvas
 * copies must report exactly what happened. Steps are first queued on the driver and run only
 * inside driver.run(), which ends with the last step or at its time limit. An InputRecord collects
 * the events as text, such as "10 penup 5,5", where the first number is the elapsed time in ms.
 * start() must succeed before the driver or the globals are used.
 */
#include "support/ui_driver.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/host/headless_host.h"
#include "core/platform.h"
#include "core/service_bus.h"
#include "core/timer.h"
#include "media/canvas.h"
#include "media/display.h"
#include "support/screen_picture.h"
#include "support/ui_fixture.h"
#include "ui/ui_manager.h"

namespace {

class UIDriverTest : public UITest {};

struct GestureCase {
  const char* name;
  int screen;
  bool services;
  std::function<void(UIDriver&)> steps;
  std::vector<std::string> events;
  uint32_t ends;  // when the run ended, in ms
};

// A small scene in colours whose low bits matter, so that a picture that loses
// them shows it.
const CRect kScene(CPoint(100, 140), CSize(16, 12));

void drawScene() {
  gDisplay->beginDraw();
  // In 5-6-5 pixels these three parts become 5, 33 and 29, all odd, so losing the lowest bit of
  // any part changes the pixel.
  gDisplay->setBackColor(CColor(0x28, 0x84, 0xE8));
  gDisplay->fill(kScene);
  gDisplay->setBackColor(CColor(0xF8, 0x04, 0x08));
  gDisplay->fill(CRect(CPoint(104, 143), CSize(8, 6)));
  gDisplay->setForeColor(CColor(0x08, 0xFC, 0x00));
  gDisplay->line(100, 151, 115, 140);
  gDisplay->endDraw();
}

void changePixel(int16_t x, int16_t y) {
  gDisplay->beginDraw();
  gDisplay->setForeColor(CColor(0x08, 0x04, 0x08));
  gDisplay->putPixel(x, y);
  gDisplay->endDraw();
}

}  // namespace

TEST_F(UIDriverTest, GesturesReachTheUIManagersEntriesWithTheirEventsAndTimes) {
  // Steps keep their exact time and are not rounded to the 10 ms tick, as the tap at 253 shows.
  // Conditions and acts go with the ticks: five ticks give 50. In the last case the act starts at
  // 10 and sleeps until 110, so the tap due at 40 arrives at 110.
  const GestureCase cases[] = {
      {"tap", 240, false, [](UIDriver& d) { d.tap(10, 20); }, {"0 pendown 10,20", "0 penup 10,20"}, 0},
      {"tap between two ticks", 240, false, [](UIDriver& d) { d.wait(253).tap(1, 2); },
       {"253 pendown 1,2", "253 penup 1,2"}, 253},
      {"tap on the large screen, with the services", 480, true, [](UIDriver& d) { d.tap(470, 630); },
       {"0 pendown 470,630", "0 penup 470,630"}, 0},
      {"double tap", 240, false, [](UIDriver& d) { d.doubleTap(30, 40, 120); },
       {"0 pendown 30,40", "0 penup 30,40", "120 pendown 30,40", "120 penup 30,40"}, 120},
      {"hold", 240, false, [](UIDriver& d) { d.hold(5, 6, 900); }, {"0 pendown 5,6", "900 penup 5,6"}, 900},
      {"drag", 240, false, [](UIDriver& d) { d.drag({{10, 10, 0}, {16, 10, 30}, {40, 25, 75}}); },
       {"0 pendown 10,10", "30 penmove 16,10", "75 penmove 40,25", "75 penup 40,25"}, 75},
      {"drag that starts late", 240, false, [](UIDriver& d) { d.drag({{3, 4, 20}, {9, 4, 20}}); },
       {"20 pendown 3,4", "20 penmove 9,4", "20 penup 9,4"}, 20},
      {"key that makes a character", 240, false, [](UIDriver& d) { d.key(host::kKeyEnter); },
       {"0 keydown 13", "0 char 13", "0 keyup 13"}, 0},
      {"key that makes none", 240, false, [](UIDriver& d) { d.key('A'); }, {"0 keydown A", "0 keyup A"}, 0},
      {"key held", 240, false, [](UIDriver& d) { d.keyDown(host::kKeyEscape).wait(40).keyUp(host::kKeyEscape); },
       {"0 keydown 27", "0 char 27", "40 keyup 27"}, 40},
      {"text", 240, false, [](UIDriver& d) { d.text("Hi!"); }, {"0 char H", "0 char i", "0 char !"}, 0},
      {"a condition", 240, false,
       [](UIDriver& d) { d.until("five ticks", [] { return gUIManager->tickCount() >= 5; }).tap(7, 8); },
       {"50 pendown 7,8", "50 penup 7,8"}, 50},
      // The act runs with the first tick; the tap due 30 ms later waits out the sleep.
      {"a step due during the platform's sleep", 240, false,
       [](UIDriver& d) { d.act("sleeps", [] { gPlatform->sleep(100); }).wait(30).tap(7, 8); },
       {"110 pendown 7,8", "110 penup 7,8"}, 110},
  };
  for (const GestureCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts a new program, so that its times count from 0 again.
    ASSERT_TRUE(start(c.screen, c.services));
    EXPECT_EQ(gUIManager->getScreenSize(), CSize(int16_t(c.screen), int16_t(c.screen * 4 / 3)));
    EXPECT_EQ(gServiceBus != nullptr, c.services);
    {
      // The record lives in its own block, so it is gone before program.stop() runs.
      InputRecord input(driver);
      c.steps(driver);
      EXPECT_TRUE(driver.run());
      EXPECT_EQ(input.events(), c.events);
    }
    EXPECT_EQ(driver.elapsed(), c.ends);  // the last step ended the run
    EXPECT_EQ(gUIManager->getLoopDepth(), 0);
    program.stop();
  }
}

TEST_F(UIDriverTest, StepsAfterAnActRunInsideTheLoopItOpens) {
  ASSERT_TRUE(start());
  InputRecord input(driver);
  std::string answer;
  driver
      .act("runs a modal loop",
           [&] {
             // Blocks the act until this loop returns. The driver must therefore feed its
             // remaining steps from inside the loop, and the end of the last step must end the
             // loop.
             gUIManager->runLoop();  // as a dialog's run would
             answer = input.events().empty() ? "nothing" : input.events().back();
           })
      .until("the modal loop runs", [] { return gUIManager->getLoopDepth() == 2; })
      .tap(5, 5);
  EXPECT_TRUE(driver.run());
  // The act was dispatched with the first tick, and read what its loop was given.
  EXPECT_EQ(answer, "10 penup 5,5");
  EXPECT_EQ(gUIManager->getLoopDepth(), 0);
}

TEST_F(UIDriverTest, AStepWaitingForWhatNeverComesFailsOnceAtTheLimitAndTheNestedLoopReturns) {
  ASSERT_TRUE(start());
  // A timer runs a nested loop, as a modal form opened from a timer would.
  struct Nest {
    CTimer* timer = nullptr;
    bool returned = false;
  } nest;
  nest.timer = new CCallbackTimer(
      50, true,
      [](void* data) {
        auto* n = static_cast<Nest*>(data);
        // Stopped first, because the nested loop keeps ticking the timers and this one would
        // otherwise fire again and open another loop.
        n->timer->stop();
        gUIManager->runLoop();
        n->returned = true;
      },
      &nest);
  driver.until("the nested loop runs", [] { return gUIManager->getLoopDepth() == 2; })
      .until("a dialog that never opens", [] { return false; });
  // The macro demands exactly one failure, so the driver must not report again while the loops
  // unwind. The first step is met once the 50 ms timer has fired, and the second is still waiting
  // at 500.
  EXPECT_NONFATAL_FAILURE(
      driver.run(500),
      "The time limit of 500 ms was reached while step 2 of 2 waited: until a dialog that never opens");
  EXPECT_EQ(driver.elapsed(), 500u);
  EXPECT_TRUE(nest.returned);
  EXPECT_EQ(gUIManager->getLoopDepth(), 0);
  nest.timer->release();
}

TEST_F(UIDriverTest, AnUnchangedScreenMatchesItsStoredPictureAndHash) {
  ASSERT_TRUE(start());
  driver.act("draws the scene", drawScene).picture("scene", kScene);
  EXPECT_TRUE(driver.run());
  EXPECT_TRUE(expectPixelHash(driver.pictureFolders(), "scene", kScene, 0x9d7ff4364b396f59ull));
}

TEST_F(UIDriverTest, OneChangedPixelFailsWithAnExactScreenshotAndTheUpdateSwitchRewritesThePicture) {
  ASSERT_TRUE(start());
  TempFolder pictures;
  // The test works on a copy, because the update below overwrites the picture it is given.
  ASSERT_TRUE(TempFolder::write(pictures / "scene.png",
                                TempFolder::read(driver.pictureFolders().stored + "/scene.png")));
  PictureFolders folders{pictures.path(), pictures / "screenshots"};
  // A switch set outside the test would make the first comparison rewrite the picture instead of
  // failing.
  ScopedSetting switchedOff("VELDMARIS_UPDATE_PICTURES", nullptr);
  drawScene();
  // The pixel lies in the red block and off the green line. It goes from 0xf821 to 0x0821, so only
  // its red part changes.
  changePixel(107, 145);

  std::string shot;
  EXPECT_NONFATAL_FAILURE(expectPicture(folders, "scene", kScene, &shot),
                          "1 pixel differs from the stored picture " + pictures.path() +
                              "/scene.png, the first at 107,145: 0xf821 stored, 0x0821 on the screen; the screen "
                              "is in " + pictures.path() + "/screenshots/UIDriverTest.");
  EXPECT_EQ(shot, pictures.path() +
                      "/screenshots/"
                      "UIDriverTest.OneChangedPixelFailsWithAnExactScreenshotAndTheUpdateSwitchRewritesThePicture-"
                      "scene.png");
  Screenshot screen, written;
  ASSERT_TRUE(readScreen(kScene, screen));
  ASSERT_TRUE(readPicture(shot, written));
  EXPECT_EQ(written.width, 16);
  EXPECT_EQ(written.height, 12);
  EXPECT_EQ(written.pixels, screen.pixels);

  {
    // The switch is on only inside this block. The comparison after it is a real one and passes
    // because the stored picture now holds the changed pixel.
    ScopedSetting update("VELDMARIS_UPDATE_PICTURES", "1");
    EXPECT_TRUE(expectPicture(folders, "scene", kScene));
  }
  Screenshot stored;
  ASSERT_TRUE(readPicture(pictures / "scene.png", stored));
  EXPECT_EQ(stored.pixels, screen.pixels);
  EXPECT_TRUE(expectPicture(folders, "scene", kScene));
}

TEST_F(UIDriverTest, CopiesToTheDisplayAreRecordedInOrderOnlyWhileTheRecordIsOn) {
  ASSERT_TRUE(start());
  CBufferCanvas canvas(CSize(8, 8));
  canvas.setBackColor(CColor(255, 0, 0));
  canvas.fill(CRect(CPoint(0, 0), canvas.getSize()));
  const CRect whole(CPoint(0, 0), CSize(8, 8)), middle(CPoint(2, 2), CSize(4, 4)), row(CPoint(0, 7), CSize(8, 1));
  CopyRecord record;
  gDisplay->beginDraw();
  canvas.copyToDisplay(whole, CPoint(0, 0));
  record.on();
  // Only the two copies between on() and off() are expected in the record, each with its canvas,
  // source rectangle and target point.
  canvas.copyToDisplay(middle, CPoint(50, 60));
  canvas.copyToDisplay(row, CPoint(200, 300));
  record.off();
  canvas.copyToDisplay(whole, CPoint(10, 10));
  gDisplay->endDraw();
  EXPECT_EQ(record.copies(),
            (std::vector<CopyRecord::Copy>{{&canvas, middle, CPoint(50, 60)}, {&canvas, row, CPoint(200, 300)}}));
  // Recorded or not, each copy reached the screen.
  for (CPoint p : {CPoint(0, 0), CPoint(50, 60), CPoint(200, 300), CPoint(10, 10)}) {
    Screenshot at;
    ASSERT_TRUE(readScreen(CRect(p, CSize(1, 1)), at));
    // Full red is 31 in the top five bits, which gives 0xF800. The whole canvas is red, so each
    // source rectangle gives this pixel.
    EXPECT_EQ(at.pixels, std::vector<uint16_t>{0xF800}) << p.x << "," << p.y;
  }
}
