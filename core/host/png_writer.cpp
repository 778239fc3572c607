// Saves pictures as 8-bit PNG files: RGB565 frames as RGB, expanding each channel to
// full range, and the generated art as palette (with its transparency table), RGB or
// RGBA.
//
// The picture is made in memory first. A regular file (or a new one) is then
// replaced through a temporary file beside it, so a failed save leaves what was
// there; anything else the path names (a device, a pipe) is written as it stands
// and never removed.
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "core/host/host_system.h"

namespace host {

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<png_byte>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void noFlush(png_structp) {}

// The palette is made by the caller: nothing the setjmp frame holds may change
// between the jump's setting and its return.
bool encode(const PngImage& image, const std::vector<png_color>& palette, std::vector<png_byte>& out) {
  static const int kColorTypes[] = {PNG_COLOR_TYPE_PALETTE, PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA};
  static const int kBytesPerPixel[] = {1, 3, 4};
  const int kind = int(image.kind);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  volatile bool ok = false;  // read after a libpng error jumps back
  if (png && info && setjmp(png_jmpbuf(png)) == 0) {
    png_set_write_fn(png, &out, appendBytes, noFlush);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, kColorTypes[kind],
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (image.kind == PngImage::kPalette) {
      png_set_PLTE(png, info, palette.data(), image.paletteCount);
      if (image.alphaCount > 0) png_set_tRNS(png, info, const_cast<png_bytep>(image.alphas), image.alphaCount, nullptr);
    }
    png_write_info(png, info);
    const size_t rowBytes = size_t(image.width) * size_t(kBytesPerPixel[kind]);
    for (int y = 0; y < image.height; ++y) png_write_row(png, const_cast<png_bytep>(image.rows + size_t(y) * rowBytes));
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  return ok;
}

std::vector<png_color> paletteOf(const PngImage& image) {
  std::vector<png_color> palette(image.kind == PngImage::kPalette ? size_t(image.paletteCount) : 0);
  for (size_t i = 0; i < palette.size(); ++i)
    palette[i] = png_color{image.palette[i * 3], image.palette[i * 3 + 1], image.palette[i * 3 + 2]};
  return palette;
}

// 0, or the system's error code.
int writeAll(int fd, const std::vector<png_byte>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return wrote < 0 ? errno : EIO;
    done += size_t(wrote);
  }
  return 0;
}

}  // namespace

bool savePng(const char* path, const uint16_t* pixels, int width, int height, int stride, int* error) {
  if (error) *error = 0;
  if (!pixels || width <= 0 || height <= 0 || stride < width) return false;
  std::vector<uint8_t> rows(size_t(width) * size_t(height) * 3);
  for (int y = 0; y < height; ++y) {
    const uint16_t* source = pixels + size_t(y) * size_t(stride);
    uint8_t* row = rows.data() + size_t(y) * size_t(width) * 3;
    for (int x = 0; x < width; ++x) {
      uint16_t p = source[x];
      uint8_t r = uint8_t((p >> 11) & 0x1F), g = uint8_t((p >> 5) & 0x3F), b = uint8_t(p & 0x1F);
      row[size_t(x) * 3 + 0] = uint8_t((r << 3) | (r >> 2));
      row[size_t(x) * 3 + 1] = uint8_t((g << 2) | (g >> 4));
      row[size_t(x) * 3 + 2] = uint8_t((b << 3) | (b >> 2));
    }
  }
  PngImage image;
  image.kind = PngImage::kRGB;
  image.width = width;
  image.height = height;
  image.rows = rows.data();
  return savePngImage(path, image, error);
}

bool savePngImage(const char* path, const PngImage& image, int* error) {
  if (error) *error = 0;
  if (!path || !*path || !image.rows || image.width <= 0 || image.height <= 0) return false;
  if (image.kind == PngImage::kPalette &&
      (!image.palette || image.paletteCount < 1 || image.paletteCount > 256 || image.alphaCount < 0 ||
       image.alphaCount > image.paletteCount || (image.alphaCount > 0 && !image.alphas)))
    return false;
  std::vector<png_byte> bytes;
  int code = 0;
  struct stat st {};
  if (!encode(image, paletteOf(image), bytes)) {
    code = ENOMEM;
  } else if (::stat(path, &st) == 0 && !S_ISREG(st.st_mode)) {
    int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
      code = errno;
    } else {
      code = writeAll(fd, bytes);
      if (::close(fd) != 0 && !code) code = errno;
    }
  } else {
    std::string temporary = std::string(path) + ".XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
      code = errno;
    } else {
      ::fchmod(fd, 0644);  // a picture for people to look at, not a private file
      code = writeAll(fd, bytes);
      if (::close(fd) != 0 && !code) code = errno;
      if (!code && ::rename(temporary.c_str(), path) != 0) code = errno;
      if (code) ::unlink(temporary.c_str());
    }
  }
  if (error) *error = code;
  return code == 0;
}

}  // namespace host
