// Picture files written here, byte by byte for BMP and TGA and through libpng's writer
// for PNG, and a file entry that serves such bytes from memory.
#pragma once

#include <png.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/file_system.h"
#include "core/stream.h"

using Bytes = std::vector<uint8_t>;

// A file whose bytes live in memory; it joins the directory it is made in.
class CBytesFile : public CFileEntry {
 public:
  CBytesFile(CDirectory* directory, const char* name, Bytes bytes)
      : CFileEntry(directory, name, uint32_t(bytes.size())), mBytes(std::move(bytes)) {}
  CInputStream* openRead() override {
    ++mOpens;
    return new CMemoryStream(mBytes.data(), uint32_t(mBytes.size()));
  }
  void fullPath(CString& out) const override { out.assignText(name().c_str()); }
  int opens() const { return mOpens; }

 private:
  Bytes mBytes;
  int mOpens = 0;
};

namespace pictures {

inline void put16(Bytes& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
inline void put32(Bytes& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

using Rgb = std::array<uint8_t, 3>;

// An 8-bit BMP with a 40-byte header. `indexes` run row by row from the top; the
// rows are stored bottom-up, padded to 4 bytes with `padByte`. `coloursUsed` is
// written as given (0 means all 256, as does the palette written then).
inline Bytes bmp(int width, int height, const std::vector<Rgb>& palette, uint32_t coloursUsed,
                 const Bytes& indexes, uint8_t padByte = 0xEE) {
  Bytes out = {'B', 'M'};
  int pad = (4 - width % 4) % 4;
  uint32_t paletteBytes = uint32_t(palette.size()) * 4;
  uint32_t dataAt = 14 + 40 + paletteBytes;
  put32(out, dataAt + uint32_t((width + pad) * height));
  put32(out, 0);
  put32(out, dataAt);
  put32(out, 40);
  put32(out, uint32_t(width));
  put32(out, uint32_t(height));
  put16(out, 1);
  put16(out, 8);
  put32(out, 0);
  put32(out, uint32_t((width + pad) * height));
  put32(out, 2835);
  put32(out, 2835);
  put32(out, coloursUsed);
  put32(out, 0);
  for (const Rgb& c : palette) out.insert(out.end(), {c[2], c[1], c[0], 0});
  for (int row = height - 1; row >= 0; --row) {
    for (int x = 0; x < width; ++x) out.push_back(indexes[size_t(row * width + x)]);
    for (int i = 0; i < pad; ++i) out.push_back(padByte);
  }
  return out;
}

// An uncompressed 32-bit TGA; `stored` are the pixel bytes as they lie in the file
// (blue, green, red, alpha; bottom row first).
inline Bytes tga(int width, int height, const Bytes& stored) {
  Bytes out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  put16(out, uint32_t(width));
  put16(out, uint32_t(height));
  out.push_back(32);
  out.push_back(8);
  out.insert(out.end(), stored.begin(), stored.end());
  return out;
}

struct PngLayout {
  int width = 1, height = 1;
  int colourType = PNG_COLOR_TYPE_RGB;
  int depth = 8;
  Bytes rows;  // packed as the PNG stores them, row after row
  std::vector<Rgb> palette;
  Bytes transparency;  // tRNS of a palette picture
  bool rgbTransparency = false;
  bool interlaced = false;
};

inline void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
inline void noFlush(png_structp) {}

// Empty when libpng refused to write it.
inline Bytes png(const PngLayout& layout) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_color> palette;
  for (const Rgb& c : layout.palette) palette.push_back(png_color{c[0], c[1], c[2]});
  size_t rowBytes = layout.rows.size() / size_t(layout.height);
  std::vector<png_bytep> rows;
  for (int y = 0; y < layout.height; ++y) rows.push_back(const_cast<png_bytep>(layout.rows.data()) + size_t(y) * rowBytes);
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_set_write_fn(png, &out, appendBytes, noFlush);
    png_set_IHDR(png, info, png_uint_32(layout.width), png_uint_32(layout.height), layout.depth, layout.colourType,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!layout.transparency.empty())
      png_set_tRNS(png, info, layout.transparency.data(), int(layout.transparency.size()), nullptr);
    png_color_16 key{};
    if (layout.rgbTransparency) png_set_tRNS(png, info, nullptr, 0, &key);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
  } else {
    out.clear();
  }
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace pictures
