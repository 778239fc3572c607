// The SDL window's pen mapping, as a pure function: it runs without a display.
#include "core/host/sdl_host.h"

#include <gtest/gtest.h>

namespace {

struct Size {
  int width, height;
};

}  // namespace

// The same spot of the picture is the same frame pixel at every window size,
// stretched unevenly as well.
TEST(SdlHostPen, ATapFollowsTheWindowAfterAResize) {
  struct Case {
    Size window;
    int x, y;
  } cases[] = {
      {{480, 640}, 101, 201},   // the window as it opened, at twice the frame
      {{720, 960}, 151, 301},   // made larger
      {{240, 320}, 50, 100},    // made as small as the frame
      {{180, 240}, 37, 75},     // smaller than the frame
      {{300, 960}, 63, 301},    // stretched unevenly
  };
  for (const Case& c : cases) {
    host::FramePoint point = host::windowToFrame(c.x, c.y, c.window.width, c.window.height, 240, 320);
    EXPECT_EQ(point.x, 50) << c.window.width << " x " << c.window.height;
    EXPECT_EQ(point.y, 100) << c.window.width << " x " << c.window.height;
  }
}

// Every frame pixel is hit by a tap at its centre on a window at least as large
// as the frame, whatever its size.
TEST(SdlHostPen, EveryPixelIsReachedAtEverySize) {
  const Size frames[] = {{240, 320}, {480, 640}};
  const Size windows[] = {{240, 320}, {480, 640}, {517, 703}, {1000, 900}, {2000, 661}};
  for (Size frame : frames)
    for (Size window : windows) {
      if (window.width < frame.width || window.height < frame.height) continue;
      int wrongX = 0, wrongY = 0;
      for (int i = 0; i < frame.width; ++i) {
        int at = int((2 * int64_t(i) + 1) * window.width / (2 * frame.width));
        if (host::windowToFrame(at, 0, window.width, window.height, frame.width, frame.height).x != i) ++wrongX;
      }
      for (int i = 0; i < frame.height; ++i) {
        int at = int((2 * int64_t(i) + 1) * window.height / (2 * frame.height));
        if (host::windowToFrame(0, at, window.width, window.height, frame.width, frame.height).y != i) ++wrongY;
      }
      EXPECT_EQ(wrongX + wrongY, 0) << frame.width << " in " << window.width << " x " << window.height;
    }
}

// A drag past the window's edge stays on the frame's edge; a window without a size
// yet reads as scale 1.
TEST(SdlHostPen, PointsOffTheWindowAreHeldToTheFrame) {
  struct Case {
    int x, y;
    Size window;
    int frameX, frameY;
  } cases[] = {
      {-7, -1, {480, 640}, 0, 0},
      {480, 640, {480, 640}, 239, 319},
      {5000, 300, {480, 640}, 239, 150},
      {479, 639, {480, 640}, 239, 319},
      {30, 40, {0, 0}, 30, 40},
  };
  for (const Case& c : cases) {
    host::FramePoint point = host::windowToFrame(c.x, c.y, c.window.width, c.window.height, 240, 320);
    EXPECT_EQ(point.x, c.frameX) << c.x << "," << c.y;
    EXPECT_EQ(point.y, c.frameY) << c.x << "," << c.y;
  }
}
