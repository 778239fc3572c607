// PNG pictures through libpng. libpng reports an error by a long jump back to the
// setjmp of the reading function, so everything that must be released afterwards
// lives in a plain PngJob owned by the caller, and no object with a destructor is
// alive across the jump. The library's own version is passed, since libpng 1.6
// refuses an older one.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <new>

#include "core/memory_block.h"
#include "core/stream.h"
#include "media/picture_readers.h"

struct PngJob {
  png_structp png;
  png_infop info;
  png_bytep* rows;
  CMemoryBlock* locked;
  char message[160];
};

namespace {

// Allocation through the current allocator, as every other buffer of the program.
// libpng sizes some buffers by a chunk's length as the file states it, which may be
// gigabytes in a file of a hundred bytes; no picture the readers take needs more than
// a pixel block may hold, so a larger request fails as a failed allocation does.
png_voidp pngAllocate(png_structp, png_alloc_size_t size) {
  return size > kMaxPixelBytes ? nullptr : ::operator new(size, std::nothrow);
}
void pngFree(png_structp, png_voidp block) { ::operator delete(block); }

void pngReadFromStream(png_structp png, png_bytep buffer, png_size_t length) {
  auto* in = static_cast<CInputStream*>(png_get_io_ptr(png));
  if (length > 0xFFFFFFFFu || in->read(buffer, uint32_t(length)) != length) png_error(png, "the file is cut short");
}

// Keeps libpng's reason and jumps back; warnings are not the reader's business.
void pngError(png_structp png, png_const_charp message) {
  auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
  std::snprintf(job->message, sizeof job->message, "%s", message ? message : "libpng failed");
  png_longjmp(png, 1);
}
void pngWarning(png_structp, png_const_charp) {}

bool startJob(PngJob& job, CInputStream& in) {
  job = PngJob{};
  job.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &job, pngError, pngWarning, nullptr, pngAllocate, pngFree);
  if (!job.png) return false;
  job.info = png_create_info_struct(job.png);
  if (!job.info) return false;
  png_set_read_fn(job.png, &in, pngReadFromStream);
  return true;
}

void finishJob(PngJob& job) {
  if (job.locked) job.locked->unlock();
  delete[] job.rows;
  if (job.png) png_destroy_read_struct(&job.png, job.info ? &job.info : nullptr, nullptr);
  job = PngJob{};
}

}  // namespace

CPortableNG::CPortableNG(const CDescriptionNode& node, CDirectory* folder, const char* fileName)
    : CPicture(node, folder, fileName, ".png") {}

bool CPortableNG::readHeader(CInputStream& in) { return read(in, false); }

bool CPortableNG::readPixels(CInputStream& in) { return read(in, true); }

bool CPortableNG::read(CInputStream& in, bool withPixels) {
  PngJob job;
  bool ok = startJob(job, in) ? readWithin(job, withPixels) : refuse("no memory for libpng");
  finishJob(job);
  return ok;
}

// Sets nothing before the file has passed every check.
bool CPortableNG::readWithin(PngJob& job, bool withPixels) {
  if (setjmp(png_jmpbuf(job.png))) return refuse("%s", job.message);
  png_read_info(job.png, job.info);
  // libpng's own width and height: their low 16 bits alone could pass the check.
  png_uint_32 width = png_get_image_width(job.png, job.info), height = png_get_image_height(job.png, job.info);
  int type = png_get_color_type(job.png, job.info), depth = png_get_bit_depth(job.png, job.info);
  int format = type == PNG_COLOR_TYPE_PALETTE ? pfPalette
               : type == PNG_COLOR_TYPE_RGB   ? pfRGB888
               : type == PNG_COLOR_TYPE_RGBA  ? pfRGBA8888
                                              : -1;
  if (format < 0) return refuse("colour type %d (grey) has no picture format", type);
  if (depth > 8) return refuse("%d bits a channel have no picture format", depth);
  if (!checkReadableSize(width, height, format)) return false;
  png_colorp palette = nullptr;
  png_bytep transparency = nullptr;
  int paletteCount = 0, alphaCount = 0;
  if (format == pfPalette) {
    png_get_PLTE(job.png, job.info, &palette, &paletteCount);
    if (!png_get_tRNS(job.png, job.info, &transparency, &alphaCount, nullptr)) alphaCount = 0;
  }
  if (withPixels) {
    if (depth < 8) png_set_packing(job.png);
    png_set_interlace_handling(job.png);
    png_read_update_info(job.png, job.info);
    size_t rowBytes = png_get_rowbytes(job.png, job.info);
    if (rowBytes != size_t(width) * size_t(bytesPerPixel(format)))
      return refuse("libpng would give rows of %zu bytes for %u pixels", rowBytes, unsigned(width));
  }
  mFormat = format;
  mSize.set(int16_t(width), int16_t(height));
  mPaletteCount = uint16_t(paletteCount);
  mAlphaCount = uint16_t(alphaCount);
  if (!withPixels) return true;

  uint8_t* data = allocatePixels();
  if (!data) return refuse("no memory for %u x %u pixels", unsigned(width), unsigned(height));
  job.locked = mPixels;
  mPixels->lock();
  uint8_t* rows = data;
  if (format == pfPalette) {
    for (int i = 0; i < mPaletteCount; ++i) {
      uint16_t value = 0;
      if (i < paletteCount)
        value = uint16_t((palette[i].red >> 3) << 11 | (palette[i].green >> 2) << 5 | palette[i].blue >> 3);
      data[2 * i] = uint8_t(value);
      data[2 * i + 1] = uint8_t(value >> 8);
    }
    uint8_t* alphas = data + 2 * mPaletteCount;
    for (int i = 0; i < mAlphaCount; ++i) alphas[i] = transparency[i];
    rows = alphas + mAlphaCount;
  }
  job.rows = new (std::nothrow) png_bytep[height];
  if (!job.rows) return refuse("no memory for %u row addresses", unsigned(height));
  for (png_uint_32 y = 0; y < height; ++y) job.rows[y] = rows + size_t(y) * mStride;
  png_read_image(job.png, job.rows);
  return true;
}
