// Colours: 8-bit red, green and blue. Pixels are 16-bit RGB565 values, red in bits
// 15-11, green in 10-5, blue in 4-0; a colour taken from a pixel has the low bits of
// each channel 0.
//
// Stream form (5 bytes): red, green, blue, then a u16 written as 0 and skipped on
// reading.
//
// Sections: ---- CColor ----, ---- blending ----, ---- CPalette ----
#pragma once

#include <cstdint>

#include "core/stream.h"

class CDescriptionNode;

// ---- CColor ----

class CColor : public CStreamable {
 public:
  CColor() = default;
  CColor(uint8_t red, uint8_t green, uint8_t blue) : red(red), green(green), blue(blue) {}
  static CColor fromRGB(uint8_t red, uint8_t green, uint8_t blue) { return CColor(red, green, blue); }
  static CColor fromPixel(uint16_t value) {
    CColor color;
    color.setPixel(value);
    return color;
  }

  void read(CInputStream& in) override;
  void write(COutputStream& out) const override;

  void setRGB(uint8_t r, uint8_t g, uint8_t b) { red = r, green = g, blue = b; }
  void getRGB(uint8_t* r, uint8_t* g, uint8_t* b) const { *r = red, *g = green, *b = blue; }
  void assign(const CColor& other) { setRGB(other.red, other.green, other.blue); }
  void setPixel(uint16_t value) {
    red = uint8_t(value >> 8 & 0xF8);
    green = uint8_t(value >> 3 & 0xFC);
    blue = uint8_t(value << 3 & 0xFF);
  }
  uint16_t toRGB565() const { return uint16_t((red & 0xF8) << 8 | (green & 0xFC) << 3 | blue >> 3); }

  // One value: the colour of that name ("clBlack", "clWhite", "clGray"), unchanged
  // for any other name; three values: red, green, blue, each decimal cut to its low
  // 8 bits; any other count: black.
  void load(const CDescriptionNode& node);
  // Red, green, blue each the low byte of the next host random number, in that order.
  void randomize();

  bool differs(const CColor& other) const { return red != other.red || green != other.green || blue != other.blue; }
  void addSaturated(const CColor& other);
  void subtractSaturated(const CColor& other);
  // Each channel halved before adding, so the sum never carries.
  void average(const CColor& other);
  uint8_t grayValue() const { return uint8_t((red + green + blue) / 3); }
  // Stretches the colour so its largest channel becomes `level`; black stays black.
  void scaleToMax(uint8_t level);

  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
};

// The colours the toolkit and the fonts take as defaults: black (0, 0, 0), white
// (255, 255, 255) and grey (128, 128, 128), set by the graphics registry's
// constructor; all 0 before.
extern CColor gBlackColor;
extern CColor gWhiteColor;
extern CColor gGrayColor;

// ---- blending ----
//
// Alpha is the weight of the new colour: the pixel keeps a share of (255 - alpha) /
// 256. Alpha 0 leaves the pixel, 255 replaces it, and 128 takes an exact half path
// that drops the low bit of each field before halving, so no half carries into the
// next field. Other values blend each channel with a signed product and an
// arithmetic shift, so the result rounds toward the pixel's old value.
//
// Both are called once per pixel by the drawing loops, hence inline.

namespace detail {
inline int blendChannel(int source, int destination, int w) { return source + (((destination - source) * w) >> 8); }
}  // namespace detail

// Blends at 8 bits per channel, the pixel expanded as setPixel does.
inline void blendColor(uint16_t* pixel, const CColor& color, uint8_t alpha) {
  switch (alpha) {
    case 0:
      return;
    case 255:
      *pixel = color.toRGB565();
      return;
    case 128:
      *pixel = uint16_t(((color.toRGB565() & 0xF7DF) >> 1) + ((*pixel & 0xF7DF) >> 1));
      return;
    default: {
      int w = 255 - alpha;
      CColor d = CColor::fromPixel(*pixel);
      *pixel = CColor(uint8_t(detail::blendChannel(color.red, d.red, w)),
                      uint8_t(detail::blendChannel(color.green, d.green, w)),
                      uint8_t(detail::blendChannel(color.blue, d.blue, w)))
                   .toRGB565();
      return;
    }
  }
}

// Blends each field at its own precision (5, 6, 5 bits), so it can end a step below
// blendColor of the same colour.
inline void blendPixel(uint16_t* pixel, uint16_t value, uint8_t alpha) {
  switch (alpha) {
    case 0:
      return;
    case 255:
      *pixel = value;
      return;
    case 128:
      *pixel = uint16_t(((value & 0xF7DF) >> 1) + ((*pixel & 0xF7DF) >> 1));
      return;
    default: {
      int w = 255 - alpha;
      int p = *pixel;
      int red = detail::blendChannel(value >> 11, p >> 11, w);
      int green = detail::blendChannel(value >> 5 & 0x3F, p >> 5 & 0x3F, w);
      int blue = detail::blendChannel(value & 0x1F, p & 0x1F, w);
      *pixel = uint16_t(red << 11 | green << 5 | blue);
      return;
    }
  }
}

// ---- CPalette ----

// RGB565 entries, owned. A picture gives out a copy of its palette; recoloured
// drawing runs a filter over such a copy and swaps it in.
class CPalette {
 public:
  // The entries are not initialised. When they cannot be allocated the palette has
  // none and its count is 0.
  explicit CPalette(uint16_t count);
  ~CPalette();
  CPalette(const CPalette&) = delete;
  CPalette& operator=(const CPalette&) = delete;

  uint16_t getCount() const { return mEntries ? mCount : 0; }
  uint16_t* getEntries() const { return mEntries; }
  // An index past the count is ignored.
  void setEntry(uint8_t index, uint16_t value) {
    if (index < getCount()) mEntries[index] = value;
  }

 private:
  uint16_t mCount;
  uint16_t* mEntries;
};
