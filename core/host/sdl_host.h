// The SDL2 backend: a real window showing the frame buffer, a 10 ms ticker, pen
// input from the mouse (a touch screen's taps arrive as SDL's mouse events) and keys
// from the keyboard. The window opens at a whole multiple of the frame's size; when
// the desktop resizes it, the picture is stretched over the whole window and the
// pen follows through windowToFrame.
#pragma once

#include "core/host/host_system.h"

namespace host {

// The frame-buffer pixel under window pixel (x, y) while a frame of frameWidth x
// frameHeight fills a window of windowWidth x windowHeight (its size now). A point
// off the window, as a drag past its edge gives, is held to the frame's edge.
struct FramePoint {
  int x, y;
};
FramePoint windowToFrame(int x, int y, int windowWidth, int windowHeight, int frameWidth, int frameHeight);

// Null when SDL cannot start (no display, no driver).
CHostSystem* createSdlHost();

}  // namespace host
