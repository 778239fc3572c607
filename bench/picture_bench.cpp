// Whole 480 x 640 pictures drawn onto a canvas of that size at opacity 255 without a
// filter, against memcpy of the canvas's 614,400 bytes, comparing the medians of the
// five repetitions: an opaque pfRGB565 picture should stay within twice the memcpy;
// a pfRGBA8888 picture whose alphas are 255 in 60% of the pixels, 0 in 20% and other
// values in 20%, and a pfPalette picture whose alpha table mixes its indexes the
// same way, each within 32 times. The alphas are scattered, so no run of pixels is
// easier than another.
//
// Loading a 480 x 640 RGBA PNG through CPortableNG, both its reads (the header, then
// header and pixels), should stay within 1.5 times libpng reading the same bytes from
// memory into one buffer.
//
// A 480 x 640 canvas filled with the 300 32 x 32 icons of an RGBA sheet of that size
// (the alphas scattered as above), each drawn where it lies in the sheet, should stay
// within 1.5 times drawRect of the same rectangles of the picture.
#include <benchmark/benchmark.h>

#include "screen_baseline.h"
#include <png.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/description.h"
#include "core/file_system.h"
#include "core/memory_block.h"
#include "core/stream.h"
#include "media/canvas.h"
#include "media/icon_family.h"
#include "media/picture_readers.h"

namespace {

const CSize kScreen(480, 640);
constexpr size_t kPixels = 480 * 640;

// ---- drawing ----

// The same scattered numbers in every run.
struct Scatter {
  uint32_t state = 12345;
  uint32_t next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  // 255 six times in ten, 0 twice, else 1 to 254.
  uint8_t alpha() {
    uint32_t roll = next() % 10;
    return roll < 6 ? 255 : roll < 8 ? 0 : uint8_t(1 + next() % 254);
  }
};

// A picture whose block is filled here.
class CBenchPicture : public CPicture {
 public:
  CBenchPicture(int format, uint16_t paletteCount, uint16_t alphaCount) : CPicture("bench") {
    mFormat = format;
    mSize = kScreen;
    mPaletteCount = paletteCount;
    mAlphaCount = alphaCount;
    allocatePixels();
  }
  uint8_t* block() { return mPixels ? mPixels->getData() : nullptr; }
  bool readHeader(CInputStream&) override { return false; }
  bool readPixels(CInputStream&) override { return false; }
};

void drawWhole(benchmark::State& state, CPicture& picture) {
  CBufferCanvas canvas(kScreen);
  canvas.makeCurrent();
  if (!picture.getSizeInBytes()) {
    state.SkipWithError("no pixels");
    return;
  }
  for (auto _ : state) {
    picture.draw(CPoint(0, 0));
    benchmark::DoNotOptimize(canvas.pixelAddress(0, 0));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels) * 2);
}

void drawRGB565(benchmark::State& state) {
  CHostMovableMemory memory;
  CBenchPicture picture(pfRGB565, 0, 0);
  Scatter scatter;
  for (size_t i = 0; i < kPixels * 2; ++i) picture.block()[i] = uint8_t(scatter.next());
  drawWhole(state, picture);
}
BENCHMARK(drawRGB565)->Repetitions(5)->ReportAggregatesOnly(true);

void drawRGBA8888(benchmark::State& state) {
  CHostMovableMemory memory;
  CBenchPicture picture(pfRGBA8888, 0, 0);
  Scatter scatter;
  uint8_t* p = picture.block();
  for (size_t i = 0; i < kPixels; ++i, p += 4) {
    uint32_t colour = scatter.next();
    p[0] = uint8_t(colour), p[1] = uint8_t(colour >> 8), p[2] = uint8_t(colour >> 16), p[3] = scatter.alpha();
  }
  drawWhole(state, picture);
}
BENCHMARK(drawRGBA8888)->Repetitions(5)->ReportAggregatesOnly(true);

void drawPalette(benchmark::State& state) {
  CHostMovableMemory memory;
  CBenchPicture picture(pfPalette, 256, 256);
  Scatter scatter;
  uint8_t* p = picture.block();
  for (int i = 0; i < 256; ++i) {
    uint16_t entry = uint16_t(scatter.next());
    p[2 * i] = uint8_t(entry), p[2 * i + 1] = uint8_t(entry >> 8);
  }
  // Indexes below 154 opaque, 154-204 clear, the rest in between: 60, 20, 20 in 100.
  for (int i = 0; i < 256; ++i) p[512 + i] = i < 154 ? 255 : i < 205 ? 0 : uint8_t(i - 200);
  for (size_t i = 0; i < kPixels; ++i) p[512 + 256 + i] = uint8_t(scatter.next());
  drawWhole(state, picture);
}
BENCHMARK(drawPalette)->Repetitions(5)->ReportAggregatesOnly(true);

// ---- icons ----

// A 480 x 640 RGBA sheet cut into a matrix of 32 x 32 icons, 15 a row.
class CIconSheet {
 public:
  CIconSheet() {
    auto* picture = new CBenchPicture(pfRGBA8888, 0, 0);
    Scatter scatter;
    uint8_t* p = picture->block();
    for (size_t i = 0; p && i < kPixels; ++i, p += 4) {
      uint32_t colour = scatter.next();
      p[0] = uint8_t(colour), p[1] = uint8_t(colour >> 8), p[2] = uint8_t(colour >> 16), p[3] = scatter.alpha();
    }
    std::string text = "Sheet(ipMatrix, 32, 32) {";
    for (int i = 0; i < 15 * 20; ++i) text += " I" + std::to_string(i) + ";";
    text += " }";
    mText.assign(text.begin(), text.end());
    mText.push_back(0);
    char* cursor = mText.data();
    mRoot.parseBlock(cursor);
    family = std::make_unique<CIconFamily>(*mRoot.findChild("Sheet"), static_cast<CPicture*>(picture));
  }

 private:
  CHostMovableMemory mMemory;
  std::vector<char> mText;
  CDescriptionNode mRoot;

 public:
  std::unique_ptr<CIconFamily> family;
};

template <class Draw>
void drawSheet(benchmark::State& state, Draw drawOne) {
  CIconSheet sheet;
  const CObjectList<CIcon>& icons = sheet.family->getIcons();
  if (icons.getCount() != 300 || !sheet.family->getBitmap()->getSizeInBytes()) {
    state.SkipWithError("no sheet");
    return;
  }
  CBufferCanvas canvas(kScreen);
  canvas.makeCurrent();
  for (auto _ : state) {
    for (int i = 0; i < icons.getCount(); ++i) drawOne(*sheet.family->getBitmap(), *icons.at(i));
    benchmark::DoNotOptimize(canvas.pixelAddress(0, 0));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels) * 2);
}

void drawIcons(benchmark::State& state) {
  drawSheet(state, [](CPicture&, CIcon& icon) { icon.draw(icon.getOffset()); });
}
BENCHMARK(drawIcons)->Repetitions(5)->ReportAggregatesOnly(true);

void drawIconRects(benchmark::State& state) {
  drawSheet(state, [](CPicture& picture, CIcon& icon) {
    picture.drawRect(CRect(icon.getOffset(), icon.getSize()), icon.getOffset());
  });
}
BENCHMARK(drawIconRects)->Repetitions(5)->ReportAggregatesOnly(true);

// ---- loading a PNG ----

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
void noFlush(png_structp) {}

// A 480 x 640 RGBA picture of gradients with some grain, as art compresses.
const std::vector<uint8_t>& pngBytes() {
  static std::vector<uint8_t> bytes;
  if (!bytes.empty()) return bytes;
  std::vector<uint8_t> pixels(kPixels * 4);
  Scatter scatter;
  for (int y = 0; y < kScreen.height; ++y)
    for (int x = 0; x < kScreen.width; ++x) {
      uint8_t* p = &pixels[(size_t(y) * size_t(kScreen.width) + size_t(x)) * 4];
      uint8_t grain = uint8_t(scatter.next() % 8);
      p[0] = uint8_t(x / 2 + grain), p[1] = uint8_t(y / 3 + grain), p[2] = uint8_t((x + y) / 5), p[3] = scatter.alpha();
    }
  std::vector<png_bytep> rows;
  for (int y = 0; y < kScreen.height; ++y) rows.push_back(&pixels[size_t(y) * size_t(kScreen.width) * 4]);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_set_write_fn(png, &bytes, appendBytes, noFlush);
    png_set_IHDR(png, info, 480, 640, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
  } else {
    bytes.clear();
  }
  png_destroy_write_struct(&png, &info);
  return bytes;
}

// Reads the bytes in place, as a file stream hands them over.
class CViewStream : public CInputStream {
 public:
  CViewStream(const uint8_t* data, uint32_t size) : mData(data), mSize(size) {}
  void seek(int32_t offset, int whence) override { mPosition = seekTarget(mPosition, mSize, offset, whence); }
  uint32_t getSize() override { return mSize; }
  uint32_t getPosition() override { return mPosition; }
  uint32_t read(void* buffer, uint32_t length) override {
    uint32_t n = mPosition < mSize ? std::min(length, mSize - mPosition) : 0;
    std::memcpy(buffer, mData + mPosition, n);
    mPosition += n;
    return n;
  }

 private:
  const uint8_t* mData;
  uint32_t mSize;
  uint32_t mPosition = 0;
};

class CViewFile : public CFileEntry {
 public:
  CViewFile(CDirectory* directory, const std::vector<uint8_t>& bytes)
      : CFileEntry(directory, "bench.png", uint32_t(bytes.size())), mBytes(bytes) {}
  CInputStream* openRead() override { return new CViewStream(mBytes.data(), uint32_t(mBytes.size())); }

 private:
  const std::vector<uint8_t>& mBytes;
};

void loadThroughPortableNG(benchmark::State& state) {
  CHostMovableMemory memory;
  CFileSystem files;
  CPortableNG picture("bench", new CViewFile(files.root(), pngBytes()));
  for (auto _ : state) {
    picture.unload();
    picture.load();
    benchmark::DoNotOptimize(picture.getSizeInBytes());
  }
  if (picture.getSizeInBytes() != kPixels * 4) state.SkipWithError("the PNG did not load");
}
BENCHMARK(loadThroughPortableNG)->Repetitions(5)->ReportAggregatesOnly(true);

struct MemoryReader {
  const uint8_t* data;
  size_t size, position;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (reader->size - reader->position < length) png_error(png, "short");
  std::memcpy(out, reader->data + reader->position, length);
  reader->position += length;
}

void libpngFromMemory(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = pngBytes();
  std::vector<uint8_t> image(kPixels * 4);
  std::vector<png_bytep> rows;
  for (int y = 0; y < kScreen.height; ++y) rows.push_back(&image[size_t(y) * size_t(kScreen.width) * 4]);
  for (auto _ : state) {
    MemoryReader reader{bytes.data(), bytes.size(), 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) == 0) {
      png_set_read_fn(png, &reader, readFromMemory);
      png_read_info(png, info);
      png_read_image(png, rows.data());
    } else {
      state.SkipWithError("libpng failed");
    }
    png_destroy_read_struct(&png, &info, nullptr);
    benchmark::DoNotOptimize(image.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(libpngFromMemory)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
