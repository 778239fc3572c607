// Pictures of the screen for tests: the screen, or a rectangle of it, upright in
// display coordinates as the headless host's "save" saves it, compared with a small
// stored PNG or with a hash of its pixels.
//
// A stored picture is stored/NAME.png. On a mismatch the test records a failure
// and the screen's picture is written with host::savePng, which is pixel-exact (it
// reads back to the same RGB565 values), as output/SUITE.TEST-NAME.png; the failure
// gives its path. With VELDMARIS_UPDATE_PICTURES set to anything but "0", a stored
// picture that differs or is missing is rewritten instead and the check passes:
// look at what it wrote before keeping it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/geometry.h"

// Each test executable keeps its stored pictures in its source folder's pictures/
// and writes the screenshots of mismatches into its build folder.
struct PictureFolders {
  std::string stored, output;
};

struct Screenshot {
  int width = 0, height = 0;
  std::vector<uint16_t> pixels;  // RGB565, row by row
};

// The rectangle of the headless screen; false when it leaves the screen or the
// process has no headless screen.
bool readScreen(const CRect& rect, Screenshot& out);
// A PNG file as RGB565, each channel cut to its top bits; false with the reason.
bool readPicture(const std::string& path, Screenshot& out, std::string* why = nullptr);
// FNV-1a over the size and the pixels.
uint64_t pixelHash(const Screenshot& picture);

// True when the screen's rectangle matches the stored picture `name` (or the update
// switch rewrote it); else one failure. `screenshot` gets the path written, if any.
bool expectPicture(const PictureFolders& folders, const std::string& name, const CRect& rect,
                   std::string* screenshot = nullptr);
// The same against a hash; a mismatch gives the hash the screen has. Hashes live in
// the test's code, so the update switch does not apply.
bool expectPixelHash(const PictureFolders& folders, const std::string& name, const CRect& rect, uint64_t expected,
                     std::string* screenshot = nullptr);
