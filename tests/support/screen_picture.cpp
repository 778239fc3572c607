/*
 * Compares a rectangle of the headless screen with a stored PNG or a hash, and leaves evidence
 * when they differ. Both expect functions begin with readScreen(); readPicture() brings a PNG to
 * the same RGB565 form, so pixels are compared exactly, with no tolerance. A mismatch goes through
 * screenshotNote(), which writes the screen and puts the path, or the reason it could not be
 * written, in the failure text. In update mode expectPicture() overwrites the stored file instead.
 */
#include "support/screen_picture.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/host/headless_host.h"
#include "core/host/host_system.h"

namespace {

// Unset, empty and "0" mean off; another value, even "no", switches rewriting on.
bool updating() {
  const char* value = std::getenv("VELDMARIS_UPDATE_PICTURES");
  return value && *value && std::strcmp(value, "0") != 0;
}

std::string describe(const CRect& rect) {
  return std::to_string(rect.left()) + "," + std::to_string(rect.top()) + " " + std::to_string(rect.width()) + "x" +
         std::to_string(rect.height());
}

// Pads with zeros to the given digits: 31 with 4 digits gives 0x001f. A 64-bit value has at most
// 16 digits, which with the prefix and terminator takes 19 bytes of text.
std::string hex(uint64_t value, int digits) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%0*llx", digits, static_cast<unsigned long long>(value));
  return text;
}

// Makes the folder and those above it; true when it is there.
bool makeFolders(const std::string& path) {
  // Starts at 1 so that the leading slash of an absolute path gives no empty part: "/a/b" makes
  // "/a", then "/a/b".
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '/') continue;
    std::string part = path.substr(0, at);
    if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  // mkdir reports EEXIST for a plain file of that name too, so the path is checked to be a folder.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool save(const std::string& path, const Screenshot& picture, std::string& why) {
  int error = 0;
  if (host::savePng(path.c_str(), picture.pixels.data(), picture.width, picture.height, picture.width, &error))
    return true;
  why = error ? std::strerror(error) : "nothing to save";
  return false;
}

// The screenshot of the running test: output/SUITE.TEST-NAME.png; empty when it
// cannot be written, with the reason in `why`.
std::string writeScreenshot(const PictureFolders& folders, const std::string& name, const Screenshot& picture,
                            std::string& why) {
  std::string test = "test";
  if (const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info())
    test = std::string(info->test_suite_name()) + "." + info->name();
  // "Suite/0.Works/1" becomes "Suite_0.Works_1"; a slash left in would name a folder that
  // makeFolders() has not made.
  for (char& c : test)
    if (c == '/') c = '_';  // parameterised tests
  if (!makeFolders(folders.output)) {
    why = "cannot make " + folders.output + ": " + std::strerror(errno);
    return "";
  }
  std::string path = folders.output + "/" + test + "-" + name + ".png";
  return save(path, picture, why) ? path : "";
}

std::string screenshotNote(const PictureFolders& folders, const std::string& name, const Screenshot& got,
                           std::string* written) {
  std::string why;
  std::string path = writeScreenshot(folders, name, got, why);
  if (written) *written = path;
  return path.empty() ? "; the screen could not be written: " + why : "; the screen is in " + path;
}

}  // namespace

bool readScreen(const CRect& rect, Screenshot& out) {
  out = Screenshot();
  host::CHeadlessHost* machine = host::headless();
  if (!machine || !machine->readScreen(rect.left(), rect.top(), rect.width(), rect.height(), out.pixels)) return false;
  // The size is set only after a successful read, so a failed one leaves it at 0 x 0.
  out.width = rect.width();
  out.height = rect.height();
  return true;
}

bool readPicture(const std::string& path, Screenshot& out, std::string* why) {
  out = Screenshot();
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<png_byte> rgb;
  bool ok = png_image_begin_read_from_file(&image, path.c_str()) != 0;
  if (ok) {
    image.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(image));
    // On success this call also frees what libpng holds for the image; on failure the branch below
    // copies the message and then frees it.
    ok = png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
  }
  if (!ok) {
    if (why) *why = image.message[0] ? image.message : "cannot be read";
    png_image_free(&image);
    return false;
  }
  out.width = int(image.width);
  out.height = int(image.height);
  out.pixels.resize(size_t(out.width) * size_t(out.height));
  for (size_t i = 0; i < out.pixels.size(); ++i) {
    const png_byte* p = &rgb[i * 3];
    // Keeps the top 5, 6 and 5 bits: 255, 128, 8 become 31, 32, 1, and 63488 + 1024 + 1 is 0xfc01.
    out.pixels[i] = uint16_t(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
  }
  return true;
}

uint64_t pixelHash(const Screenshot& picture) {
  uint64_t hash = 0xcbf29ce484222325ull;
  // Takes the low byte first by shifting, so the hash is the same whatever the machine's byte
  // order; stored hashes depend on this order and on the size coming before the pixels.
  auto add = [&hash](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      hash ^= (value >> (8 * i)) & 0xFF;
      hash *= 0x100000001b3ull;
    }
  };
  add(uint32_t(picture.width), 4);
  add(uint32_t(picture.height), 4);
  for (uint16_t p : picture.pixels) add(p, 2);
  return hash;
}

bool expectPicture(const PictureFolders& folders, const std::string& name, const CRect& rect,
                   std::string* screenshot) {
  // Cleared first, so a path left from an earlier check is not taken for this one's; it stays
  // empty on a match or a rewrite.
  if (screenshot) screenshot->clear();
  Screenshot got;
  if (!readScreen(rect, got)) {
    ADD_FAILURE() << "Picture " << name << ": the rectangle " << describe(rect) << " is not on the screen";
    return false;
  }
  std::string stored = folders.stored + "/" + name + ".png";
  Screenshot want;
  std::string why;
  std::string difference;
  if (!readPicture(stored, want, &why)) {
    difference = "the stored picture " + stored + " cannot be read (" + why + ")";
  } else if (want.width != got.width || want.height != got.height) {
    difference = "the stored picture " + stored + " is " + std::to_string(want.width) + "x" +
                 std::to_string(want.height) + ", the screen's rectangle " + describe(rect);
  } else {
    // The sizes are equal here, so one index serves both pixel arrays.
    size_t count = 0, first = 0;
    // Walks backwards so that first ends as the lowest differing index, the leftmost such pixel of
    // the topmost such row, while count takes in the rest.
    for (size_t i = got.pixels.size(); i-- > 0;) {
      if (got.pixels[i] == want.pixels[i]) continue;
      ++count;
      first = i;
    }
    if (count == 0) return true;
    // Turns the index back into screen coordinates: in a picture 10 wide, index 23 is column 3 of
    // row 2, to which the rectangle's corner is added.
    int x = rect.left() + int(first % size_t(got.width)), y = rect.top() + int(first / size_t(got.width));
    difference = std::to_string(count) + (count == 1 ? " pixel differs" : " pixels differ") +
                 " from the stored picture " + stored + ", the first at " + std::to_string(x) + "," +
                 std::to_string(y) + ": " + hex(want.pixels[first], 4) + " stored, " + hex(got.pixels[first], 4) +
                 " on the screen";
  }
  // A missing, unreadable, wrongly sized or differing picture comes here alike; a rectangle off
  // the screen has already failed above and is not stored.
  if (updating()) {
    if (!makeFolders(folders.stored)) {
      why = std::strerror(errno);
    } else if (save(stored, got, why)) {
      std::printf("Rewrote the stored picture %s\n", stored.c_str());
      return true;
    }
    ADD_FAILURE() << "Picture " << name << ": cannot rewrite " << stored << ": " << why;
    return false;
  }
  ADD_FAILURE() << "Picture " << name << ": " << difference << screenshotNote(folders, name, got, screenshot)
                << " (VELDMARIS_UPDATE_PICTURES=1 stores it)";
  return false;
}

bool expectPixelHash(const PictureFolders& folders, const std::string& name, const CRect& rect, uint64_t expected,
                     std::string* screenshot) {
  if (screenshot) screenshot->clear();
  Screenshot got;
  if (!readScreen(rect, got)) {
    ADD_FAILURE() << "Picture " << name << ": the rectangle " << describe(rect) << " is not on the screen";
    return false;
  }
  uint64_t hash = pixelHash(got);
  if (hash == expected) return true;
  ADD_FAILURE() << "Picture " << name << ": the screen's rectangle " << describe(rect) << " hashes to "
                << hex(hash, 16) << ", not " << hex(expected, 16) << screenshotNote(folders, name, got, screenshot);
  return false;
}
