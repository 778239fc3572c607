/*
 * Implements the channel arithmetic, stream form and description loading of colours, and owns the
 * storage behind a palette. The saturating operations work in int and clamp before they store;
 * averaging and scaling stay within 0 to 255 by the way they divide. The arithmetic changes the
 * colour it is called on.
 */
#include "media/color.h"

#include <cstring>
#include <new>

#include "core/description.h"
#include "core/host/host.h"

namespace {

struct NamedColor {
  const char* name;
  uint8_t red, green, blue;
};

constexpr NamedColor kNamedColors[] = {
    {"clBlack", 0, 0, 0},
    {"clWhite", 255, 255, 255},
    {"clGray", 128, 128, 128},
};

uint8_t saturate(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

}  // namespace

CColor gBlackColor;
CColor gWhiteColor;
CColor gGrayColor;

void CColor::read(CInputStream& in) {
  red = in.readU8();
  green = in.readU8();
  blue = in.readU8();
  in.readU16();
}

void CColor::write(COutputStream& out) const {
  out.writeU8(red);
  out.writeU8(green);
  out.writeU8(blue);
  out.writeU16(0);
}

void CColor::load(const CDescriptionNode& node) {
  switch (node.valueCount()) {
    case 1: {
      const char* name = node.value(0);
      for (const NamedColor& named : kNamedColors) {
        if (name && std::strcmp(name, named.name) == 0) {
          setRGB(named.red, named.green, named.blue);
          // Leaves the loop only; the break below ends the case.
          break;
        }
      }
      break;
    }
    case 3:
      // The casts wrap and do not clamp: 300 gives 44 and -1 gives 255.
      setRGB(uint8_t(node.intValue(0, 0)), uint8_t(node.intValue(1, 0)), uint8_t(node.intValue(2, 0)));
      break;
    default:
      setRGB(0, 0, 0);
      break;
  }
}

void CColor::randomize() {
  red = uint8_t(host::random());
  green = uint8_t(host::random());
  blue = uint8_t(host::random());
}

void CColor::addSaturated(const CColor& other) {
  setRGB(saturate(red + other.red), saturate(green + other.green), saturate(blue + other.blue));
}

void CColor::subtractSaturated(const CColor& other) {
  setRGB(saturate(red - other.red), saturate(green - other.green), saturate(blue - other.blue));
}

void CColor::average(const CColor& other) {
  // Halving first costs both low bits: 255 with 255 gives 254, and 1 with 1 gives 0.
  setRGB(uint8_t(red / 2 + other.red / 2), uint8_t(green / 2 + other.green / 2), uint8_t(blue / 2 + other.blue / 2));
}

void CColor::scaleToMax(uint8_t level) {
  int m = red > green ? red : green;
  if (blue > m) m = blue;
  // Black would divide by zero below.
  if (m == 0) return;
  // (100, 50, 0) at level 200 becomes (200, 100, 0); no quotient exceeds `level`, as m is the
  // largest channel.
  setRGB(uint8_t(red * level / m), uint8_t(green * level / m), uint8_t(blue * level / m));
}

// ---- CPalette ----

CPalette::CPalette(uint16_t count) : mCount(count), mEntries(count ? new (std::nothrow) uint16_t[count] : nullptr) {}

CPalette::~CPalette() { delete[] mEntries; }
