// The program brought up in-process on a fresh headless machine: the platform and
// the application with its UI manager, and the service bus with the four services
// only when a test asks for them, made and deleted in the program's own order, in
// the program folder the test gives. As in the program, a folder without a World
// store gets the UI service alone.
#pragma once

#include <memory>
#include <string>

#include "support/scoped_setting.h"

namespace host {
class CHeadlessHost;
}

class HeadlessProgram {
 public:
  HeadlessProgram() = default;
  ~HeadlessProgram() { stop(); }
  HeadlessProgram(const HeadlessProgram&) = delete;
  HeadlessProgram& operator=(const HeadlessProgram&) = delete;

  // A screen 240 x 320, or 480 x 640 when `screenWidth` is 480; false, with a
  // failure, when something is missing. A running program is stopped first.
  bool start(const std::string& home, int screenWidth, bool services);
  // Deletes what start made: the services, the bus, the application, the platform.
  void stop();
  bool isRunning() const { return mRunning; }
  // The machine of the last start.
  host::CHeadlessHost* machine() const { return mMachine; }

 private:
  bool mRunning = false;
  host::CHeadlessHost* mMachine = nullptr;
  // The host reads these while the program runs; a script, layout or orientation
  // of the developer's environment stays out of it.
  std::unique_ptr<ScopedSetting> mHome, mScreen, mScript, mLayout, mOrientation;
};
