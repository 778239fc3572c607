// Saves an RGB565 frame as an 8-bit RGB PNG, expanding each channel to full range.
#include <png.h>

#include <cstdio>
#include <vector>

#include "core/host/host_system.h"

namespace host {

bool savePng(const char* path, const uint16_t* pixels, int width, int height, int stride) {
  if (!path || !pixels || width <= 0 || height <= 0 || stride < width) return false;
  FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  volatile bool ok = false;  // read after a libpng error jumps back
  std::vector<png_byte> row(size_t(width) * 3);
  if (png && info && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
      const uint16_t* source = pixels + size_t(y) * size_t(stride);
      for (int x = 0; x < width; ++x) {
        uint16_t p = source[x];
        uint8_t r = uint8_t((p >> 11) & 0x1F), g = uint8_t((p >> 5) & 0x3F), b = uint8_t(p & 0x1F);
        row[size_t(x) * 3 + 0] = png_byte((r << 3) | (r >> 2));
        row[size_t(x) * 3 + 1] = png_byte((g << 2) | (g >> 4));
        row[size_t(x) * 3 + 2] = png_byte((b << 3) | (b >> 2));
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  if (std::fclose(file) != 0) ok = false;
  if (!ok) std::remove(path);
  return ok;
}

}  // namespace host
