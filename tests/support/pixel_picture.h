// Pictures whose pixels are written by the test instead of read from a file. They
// need a movable memory for their pixel block, as every picture does.
#pragma once

#include <vector>

#include "media/picture.h"

class CPixelPicture : public CPicture {
 public:
  // An RGB565 picture, pixels row by row.
  static CPixelPicture* rgb565(const char* name, int16_t width, int16_t height, const std::vector<uint16_t>& pixels) {
    auto* picture = new CPixelPicture(name, pfRGB565, width, height, 0, 0);
    uint8_t* rows = picture->mPixels->getData();
    for (size_t i = 0; i < pixels.size() && i < size_t(width * height); ++i) {
      rows[2 * i] = uint8_t(pixels[i]);
      rows[2 * i + 1] = uint8_t(pixels[i] >> 8);
    }
    return picture;
  }
  // One colour everywhere.
  static CPixelPicture* filled(const char* name, int16_t width, int16_t height, uint16_t value) {
    return rgb565(name, width, height, std::vector<uint16_t>(size_t(width * height), value));
  }
  // A pfPalette picture: palette entries, alpha table, indices row by row.
  static CPixelPicture* palette(const char* name, int16_t width, int16_t height, const std::vector<uint16_t>& entries,
                                const std::vector<uint8_t>& alphas, const std::vector<uint8_t>& indices) {
    auto* picture = new CPixelPicture(name, pfPalette, width, height, uint16_t(entries.size()),
                                      uint16_t(alphas.size()));
    uint8_t* data = picture->mPixels->getData();
    for (size_t i = 0; i < entries.size(); ++i) {
      data[2 * i] = uint8_t(entries[i]);
      data[2 * i + 1] = uint8_t(entries[i] >> 8);
    }
    uint8_t* alphaTable = data + 2 * picture->mPaletteCount;
    for (size_t i = 0; i < alphas.size(); ++i) alphaTable[i] = alphas[i];
    for (size_t i = 0; i < indices.size(); ++i) alphaTable[picture->mAlphaCount + i] = indices[i];
    return picture;
  }
  // A pfRGBA8888 picture: red, green, blue, alpha per pixel.
  static CPixelPicture* rgba(const char* name, int16_t width, int16_t height, const std::vector<uint8_t>& bytes) {
    auto* picture = new CPixelPicture(name, pfRGBA8888, width, height, 0, 0);
    for (size_t i = 0; i < bytes.size(); ++i) picture->mPixels->getData()[i] = bytes[i];
    return picture;
  }

  // Any format: the block's bytes as they stand (palette, alpha table, rows).
  static CPixelPicture* raw(const char* name, int format, int16_t width, int16_t height, uint16_t paletteCount,
                            uint16_t alphaCount, const std::vector<uint8_t>& block) {
    auto* picture = new CPixelPicture(name, format, width, height, paletteCount, alphaCount);
    for (size_t i = 0; i < block.size() && i < picture->mPixels->getSize(); ++i) picture->mPixels->getData()[i] = block[i];
    return picture;
  }

  // Scales the pixels in memory as a load would.
  void rescale(const CRatio& ratio) {
    mRatio = ratio;
    scaleToRatio();
  }

  bool readHeader(CInputStream&) override { return false; }
  bool readPixels(CInputStream&) override { return false; }

 private:
  CPixelPicture(const char* name, int format, int16_t width, int16_t height, uint16_t paletteCount,
                uint16_t alphaCount)
      : CPicture(name) {
    mFormat = format;
    mSize.set(width, height);
    mPaletteCount = paletteCount;
    mAlphaCount = alphaCount;
    allocatePixels();
  }
};
