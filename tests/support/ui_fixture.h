// The fixture of the UI tests: the program brought up in-process (see
// headless_program.h) in a program folder of the test's own, and the UI test driver
// with the executable's picture folders.
//
// A test executable that includes this header defines VELDMARIS_TEST_TMP (its
// temporary folders), VELDMARIS_TEST_PICTURES (its stored pictures) and
// VELDMARIS_TEST_OUTPUT (where the screenshots of mismatches go).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/headless_program.h"
#include "support/temp_folder.h"
#include "support/ui_driver.h"

#ifndef VELDMARIS_TEST_PICTURES
#error "VELDMARIS_TEST_PICTURES names the folder of the stored pictures"
#endif
#ifndef VELDMARIS_TEST_OUTPUT
#error "VELDMARIS_TEST_OUTPUT names the folder for screenshots of mismatches"
#endif

// The program folder is made first and removed last, after the program stopped.
class UITest : public ::testing::Test {
 protected:
  UITest() { driver.setPictureFolders({VELDMARIS_TEST_PICTURES, VELDMARIS_TEST_OUTPUT}); }
  void TearDown() override { program.stop(); }

  bool start(int screenWidth = 240, bool services = false) {
    return program.start(home.path(), screenWidth, services);
  }
  host::CHeadlessHost& machine() { return *program.machine(); }

  TempFolder home;
  HeadlessProgram program;
  UIDriver driver;
};
