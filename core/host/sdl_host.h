// The SDL2 backend: a real window showing the frame buffer scaled by a whole factor,
// a 10 ms ticker, pen input from the mouse and keys from the keyboard.
#pragma once

#include "core/host/host_system.h"

namespace host {

// Null when SDL cannot start (no display, no driver).
CHostSystem* createSdlHost();

}  // namespace host
