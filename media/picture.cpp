// Sections: ---- life ----, ---- loading and scaling ----, ---- pixel access ----,
// ---- drawing ----, ---- tiling and frames ----
#include "media/picture.h"

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/description.h"
#include "core/file_system.h"
#include "core/log.h"
#include "core/memory_block.h"
#include "core/stream.h"
#include "core/strings.h"
#include "media/canvas.h"
#include "media/color.h"
#include "media/filter.h"
#include "media/graphics.h"

// An unknown format gives 0, which allocatePixels and rows both treat as a reason to return null.
// In the formats with alpha per pixel the alpha is the last byte, after the palette index, the two
// bytes of RGB565 or the three colour bytes.
int bytesPerPixel(int format) {
  switch (format) {
    case pfPalette: return 1;
    case pfPaletteAlpha: return 2;
    case pfRGB565: return 2;
    case pfRGB565Alpha: return 3;
    case pfRGB888: return 3;
    case pfRGBA8888: return 4;
    default: return 0;
  }
}

namespace {

// Keeps the top 5, 6 and 5 bits of channels from 0 to 255. For example (255, 128, 8) gives 0xF800
// | 0x0400 | 0x0001 = 0xFC01.
inline uint16_t pack(int red, int green, int blue) {
  return uint16_t((red & 0xF8) << 8 | (green & 0xFC) << 3 | blue >> 3);
}
inline uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline void putLe16(uint8_t* p, uint16_t value) {
  p[0] = uint8_t(value);
  p[1] = uint8_t(value >> 8);
}
// A ratio part of 0 counts as 100, as CRatio takes it.
inline int effective(uint16_t part) { return part ? part : 100; }

}  // namespace

// ---- life ----

CPicture::CPicture(const char* name) : CDrawable(name), CCachedResource(false, 0) {}

CPicture::CPicture(const char* name, CFileEntry* file) : CDrawable(name), CCachedResource(false, 0), mFile(file) {
  if (gGraphicsRegistry) mRatio = gGraphicsRegistry->getGraphicsRatio();
}

CPicture::CPicture(const CDescriptionNode& node, CDirectory* folder, const char* fileName, const char* extension)
    : CDrawable(node.name()), CCachedResource(false, 0) {
  if (folder) {
    if (node.hasValue(0)) {
      // Value 0 is taken as the complete file name; the extension is added only to the default
      // name or the node's name below.
      mFile = folder->findFile(node.value(0), false);
    } else {
      CString name(fileName ? fileName : node.name() ? node.name() : "");
      if (name.append(extension ? extension : "")) mFile = folder->findFile(name.c_str(), false);
    }
  }
  if (gGraphicsRegistry && !node.attributeBoolValue("NoScale", false)) mRatio = gGraphicsRegistry->getGraphicsRatio();
}

CPicture::~CPicture() { releasePixels(); }

uint32_t CPicture::getSizeInBytes() { return mPixels ? mPixels->getSize() + displayBytes() : 0; }

// Two bytes a pixel, four for each of the height + 1 row starts and four for each run, whose total
// stands in the last row start. A 10 x 4 picture with 6 runs counts 80 + 20 + 24 = 124 bytes.
uint32_t CPicture::displayBytes() const {
  if (!mDisplay) return 0;
  uint32_t bytes = uint32_t(mSize.width) * uint32_t(mSize.height) * 2u;
  if (mRunStarts) bytes += (uint32_t(mSize.height) + 1) * 4u + mRunStarts[mSize.height] * 4u;
  return bytes;
}

// The spans, the display copy and its runs are all derived from the pixels, so they go with them,
// and the two "tried" marks are cleared so that the next pixels get their own. Size, format,
// stride and palette counts stay.
void CPicture::releasePixels() {
  if (mPixels) mPixels->release();
  mPixels = nullptr;
  delete[] mSpans;
  mSpans = nullptr;
  mSpansTried = 0;
  delete[] mDisplay;
  delete[] mRunStarts;
  delete[] mRuns;
  mDisplay = nullptr;
  mRunStarts = nullptr;
  mRuns = nullptr;
  mDisplayTried = 0;
}

// Makes one block for the current size and format: for palette formats two bytes per palette
// entry, then one byte per alpha entry, then the rows. The old pixels are released first, so a
// caller that still needs them must copy them beforehand, as scaleToRatio does. A 100 x 50 palette
// picture with 256 colours and no alphas takes 512 + 5000 bytes.
uint8_t* CPicture::allocatePixels() {
  releasePixels();
  int bpp = bytesPerPixel(mFormat);
  uint32_t stride = uint32_t(mSize.width < 0 ? 0 : mSize.width) * uint32_t(bpp);
  uint32_t height = uint32_t(mSize.height < 0 ? 0 : mSize.height);
  // The stride has to fit its 16-bit member. This limit also keeps the product below within 32
  // bits, as 65535 * 32767 is 2147385345.
  if (bpp == 0 || stride > 0xFFFF || !gMovableMemory) return nullptr;
  mStride = uint16_t(stride);
  uint32_t size = stride * height;
  if (isPaletteFormat()) {
    // The counts are settled before the size is worked out, because rows and the palette lookups
    // derive the offsets of the alpha table and of the first row from them.
    if (mPaletteCount == 0 || mPaletteCount > 256) mPaletteCount = 256;
    if (mAlphaCount > mPaletteCount) mAlphaCount = mPaletteCount;
    size += 2u * mPaletteCount + mAlphaCount;
  } else {
    mPaletteCount = mAlphaCount = 0;
  }
  if (size > kMaxPixelBytes) return nullptr;
  mPixels = gMovableMemory->newBlock(size);
  if (mPixels && !mPixels->isValid()) releasePixels();
  return mPixels ? mPixels->getData() : nullptr;
}

// Logs the reason with the file's full path, or the picture's name when there is no path, and
// returns false in every case so that a check can end with "return refuse(...)". A reason longer
// than 255 characters is cut.
bool CPicture::refuse(const char* format, ...) {
  char why[256];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(why, sizeof why, format, arguments);
  va_end(arguments);
  CString path;
  if (mFile) mFile->fullPath(path);
  const char* shown = path.c_str() ? path.c_str() : mName ? mName : "";
  logLine("Cannot read picture %s: %s", shown, why);
  return false;
}

// Takes 64-bit sizes so that large values from a header are compared before anything narrows them.
// The row check is separate from the side check: at four bytes a pixel a width of 16383 needs
// 65532 bytes and passes, while 20000 would need 80000 and is refused.
bool CPicture::checkReadableSize(int64_t width, int64_t height, int format) {
  if (width < 1 || width > 32767 || height < 1 || height > 32767)
    return refuse("a size of %lld x %lld is not 1 to 32767 pixels a side", static_cast<long long>(width),
                  static_cast<long long>(height));
  if (width * bytesPerPixel(format) > 0xFFFF)
    return refuse("rows of %lld pixels need more than 65535 bytes", static_cast<long long>(width));
  return true;
}

// ---- loading and scaling ----

void CPicture::loadData() {
  if (!mFile) return;  // pixels made in memory stay as they are
  // The file is opened before the old pixels are released, so a failed open leaves the picture as
  // it was.
  CInputStream* in = mFile->openRead();
  if (!in) {
    refuse("it cannot be opened");
    return;
  }
  releasePixels();
  if (readHeader(*in)) {
    // readPixels starts from the beginning of the file again, not from where the header ended. If
    // it fails the pixels go, but the size from the header remains and still has to be scaled,
    // which is why scaleToRatio runs in both cases.
    in->rewind();
    if (!readPixels(*in)) releasePixels();
    scaleToRatio();
  }
  delete in;
}

void CPicture::unloadData() { releasePixels(); }

// True means that the file could be opened; what readHeader made of its content is not passed on.
// Without loaded pixels only the header is read, and scaleToRatio then changes nothing but the
// size.
bool CPicture::readSize() {
  if (!mFile) return false;
  // Pixels that stayed loaded (a locked picture) are read again with the header,
  // so that they always match the size.
  if (mPixels) {
    CInputStream* probe = mFile->openRead();
    if (!probe) return false;
    delete probe;
    loadData();
    return true;
  }
  CInputStream* in = mFile->openRead();
  if (!in) return false;
  if (readHeader(*in)) scaleToRatio();
  delete in;
  return true;
}

void CPicture::setRatio(const CRatio& ratio) {
  if (ratio == mRatio) return;
  mRatio = ratio;
  // The order matters: readSize fetches the unscaled size from the file and applies the new ratio
  // to that. Scaling the present size instead would apply the new ratio on top of the old one.
  unload();
  readSize();
}

void CPicture::scaleToRatio() {
  if (!mRatio.isScaling()) return;
  CSize oldSize = mSize;
  uint16_t oldStride = mStride;
  // Asked before the size changes, because rows checks the block against mSize and would judge the
  // old pixels by the new size afterwards.
  bool hadRows = mPixels && rows();
  mSize.scale(mRatio);
  if (!mPixels) return;
  if (!hadRows || mSize.isEmpty()) {
    releasePixels();
    return;
  }
  // allocatePixels releases the block it replaces, so the old tables and rows are copied out
  // first. If there is no memory for the copy, the pixels are dropped and the scaled size stays.
  uint32_t bytes = mPixels->getSize();
  auto* old = new (std::nothrow) uint8_t[bytes];
  if (!old) {
    releasePixels();
    return;
  }
  std::memcpy(old, mPixels->getData(), bytes);
  if (uint8_t* data = allocatePixels()) {
    // Scaling leaves the palette and alpha tables as they are; only the rows behind them are
    // computed anew.
    std::memcpy(data, old, isPaletteFormat() ? 2u * mPaletteCount + mAlphaCount : 0u);
    scalePixels(old, oldSize, oldStride, data);
  }
  delete[] old;
}

// Each new pixel (x, y) starts at the old pixel (x * d / n, y * d / n). Shrinking by
// a factor of 2 or more summarises the factor x factor box from there, cut at the old
// picture's edges; otherwise the pixel is copied.
void CPicture::scalePixels(const uint8_t* old, const CSize& oldSize, uint16_t oldStride, uint8_t* data) {
  const int64_t n = effective(mRatio.numerator()), d = effective(mRatio.denominator());
  // The factor is rounded down. For 50/200 it is 4, and new column 3 summarises old columns 12 to
  // 15. For 40/100 it is 2 with starts at 0, 2, 5 and 7, so the boxes need not touch. At 60/100 it
  // is 1 and pixels are simply copied.
  const int factor = n < d ? int(d / n) : 1;
  const int bpp = bytesPerPixel(mFormat);
  const uint32_t header = isPaletteFormat() ? 2u * mPaletteCount + mAlphaCount : 0u;
  const uint8_t* from = old + header;
  uint8_t* to = data + header;
  for (int y = 0; y < mSize.height; ++y) {
    int sy = int(std::min<int64_t>(y * d / n, oldSize.height - 1));
    int boxHeight = std::min(factor, oldSize.height - sy);
    for (int x = 0; x < mSize.width; ++x) {
      int sx = int(std::min<int64_t>(x * d / n, oldSize.width - 1));
      const uint8_t* first = from + sy * oldStride + sx * bpp;
      uint8_t* target = to + y * mStride + x * bpp;
      if (factor < 2) {
        std::memcpy(target, first, size_t(bpp));
        continue;
      }
      int boxWidth = std::min(factor, oldSize.width - sx);
      // Palette indexes cannot be averaged, since neighbouring numbers may be unrelated colours,
      // so the box's last pixel, at its lower right, stands for all of it.
      if (mFormat == pfPalette) {
        target[0] = first[(boxHeight - 1) * oldStride + (boxWidth - 1)];
        continue;
      }
      // The most opaque pixel of the box supplies both index and alpha. On equal alphas the first
      // one met stays, and a wholly clear box gives index 0 with alpha 0.
      if (mFormat == pfPaletteAlpha) {
        uint8_t index = 0, best = 0;
        for (int by = 0; by < boxHeight; ++by)
          for (int bx = 0; bx < boxWidth; ++bx) {
            const uint8_t* p = first + by * oldStride + bx * 2;
            if (p[1] > best) best = p[1], index = p[0];
          }
        target[0] = index;
        target[1] = best;
        continue;
      }
      uint64_t red = 0, green = 0, blue = 0, alphas = 0;
      uint8_t highest = 0;
      for (int by = 0; by < boxHeight; ++by)
        for (int bx = 0; bx < boxWidth; ++bx) {
          const uint8_t* p = first + by * oldStride + bx * bpp;
          int r, g, b, a;
          switch (mFormat) {
            case pfRGB565:
            case pfRGB565Alpha: {
              uint16_t value = le16(p);
              r = value >> 8 & 0xF8, g = value >> 3 & 0xFC, b = value << 3 & 0xF8;
              a = mFormat == pfRGB565 ? 255 : p[2];
              break;
            }
            default:
              r = p[0], g = p[1], b = p[2];
              a = mFormat == pfRGB888 ? 255 : p[3];
              break;
          }
          // Colours are weighted by alpha so that clear pixels do not darken the result, and the
          // highest alpha is kept instead of the mean so that thin lines do not fade. One opaque
          // pixel with red 200 among three clear ones gives red 200 * 255 / 255 = 200 at alpha
          // 255.
          red += uint64_t(r * a), green += uint64_t(g * a), blue += uint64_t(b * a), alphas += uint64_t(a);
          highest = std::max(highest, uint8_t(a));
        }
      int r = 0, g = 0, b = 0;
      // A box without any opacity keeps colour 0, which also avoids dividing by a sum of 0.
      if (alphas) r = int(red / alphas), g = int(green / alphas), b = int(blue / alphas);
      switch (mFormat) {
        case pfRGB565: putLe16(target, pack(r, g, b)); break;
        case pfRGB565Alpha:
          putLe16(target, pack(r, g, b));
          target[2] = highest;
          break;
        case pfRGB888: target[0] = uint8_t(r), target[1] = uint8_t(g), target[2] = uint8_t(b); break;
        default:
          target[0] = uint8_t(r), target[1] = uint8_t(g), target[2] = uint8_t(b), target[3] = highest;
          break;
      }
    }
  }
}

// ---- pixel access ----

const uint8_t* CPicture::rows() {
  // The gate before every pixel access here: it returns the first row only when the stride covers
  // the width and the tables plus all rows fit in the block, added up in 64 bits. It does not load
  // anything, so callers that need pixels call load first. Null also covers an empty size and an
  // unknown format.
  if (!mPixels || !mPixels->getData() || mSize.width <= 0 || mSize.height <= 0) return nullptr;
  int bpp = bytesPerPixel(mFormat);
  uint32_t header = isPaletteFormat() ? 2u * mPaletteCount + mAlphaCount : 0;
  if (bpp == 0 || mStride < uint32_t(mSize.width) * uint32_t(bpp) || mAlphaCount > mPaletteCount) return nullptr;
  if (uint64_t(header) + uint64_t(mStride) * uint64_t(mSize.height) > mPixels->getSize()) return nullptr;
  return mPixels->getData() + header;
}

uint16_t CPicture::paletteEntry(const uint8_t* data, uint8_t index) const {
  // An override replaces the picture's palette completely; an index it does not have gives 0 and
  // does not fall back to the picture's own colour. Alphas still come from the picture.
  if (mPaletteOverride) return index < mPaletteOverride->getCount() ? mPaletteOverride->getEntries()[index] : 0;
  return index < mPaletteCount ? le16(data + 2 * index) : 0;
}

void CPicture::paletteEntries(const uint8_t* data, uint8_t index, uint8_t opacity, uint16_t* colours,
                              uint8_t* alphas) const {
  colours[index] = paletteEntry(data, index);
  // The alpha table lies behind the palette's two-byte entries and may be shorter than the
  // palette; indexes past its end are opaque.
  uint8_t alpha = index < mAlphaCount ? data[2 * mPaletteCount + index] : 255;
  // The shift divides by 256, so full alpha is handled apart: 255 * 128 >> 8 would be 127, while
  // the opacity itself, 128, is wanted. An alpha of 128 at opacity 128 becomes 64.
  alphas[index] = opacity == 255 ? alpha : alpha == 255 ? opacity : uint8_t(alpha * opacity >> 8);
}

void CPicture::paletteTable(const uint8_t* data, uint8_t opacity, uint16_t* colours, uint8_t* alphas) const {
  // paletteEntries for every index, in loops over the tables.
  int count = 0;
  if (mPaletteOverride) {
    count = std::min(int(mPaletteOverride->getCount()), 256);
    if (count > 0) std::memcpy(colours, mPaletteOverride->getEntries(), size_t(count) * 2);
  } else {
    count = std::min(int(mPaletteCount), 256);
    for (int i = 0; i < count; ++i) colours[i] = le16(data + 2 * i);
  }
  for (int i = count; i < 256; ++i) colours[i] = 0;
  int alphaCount = std::min(int(mAlphaCount), 256);
  if (alphaCount > 0) std::memcpy(alphas, data + 2 * mPaletteCount, size_t(alphaCount));
  for (int i = alphaCount; i < 256; ++i) alphas[i] = 255;
  if (opacity == 255) return;
  for (int i = 0; i < 256; ++i)
    alphas[i] = alphas[i] == 255 ? opacity : uint8_t(alphas[i] * opacity >> 8);
}

void CPicture::pixelAt(const uint8_t* data, const uint8_t* pixel, uint16_t& value, uint8_t& alpha) const {
  switch (mFormat) {
    case pfPalette:
      value = paletteEntry(data, pixel[0]);
      alpha = pixel[0] < mAlphaCount ? data[2 * mPaletteCount + pixel[0]] : 255;
      break;
    case pfPaletteAlpha:
      value = paletteEntry(data, pixel[0]);
      alpha = pixel[1];
      break;
    case pfRGB565:
      value = le16(pixel);
      alpha = 255;
      break;
    case pfRGB565Alpha:
      value = le16(pixel);
      alpha = pixel[2];
      break;
    case pfRGB888:
      value = pack(pixel[0], pixel[1], pixel[2]);
      alpha = 255;
      break;
    default:
      value = pack(pixel[0], pixel[1], pixel[2]);
      alpha = pixel[3];
      break;
  }
}

// Like pixelAt, but the 8-bit formats keep their exact channels.
void CPicture::colourAt(const uint8_t* data, const uint8_t* pixel, CColor& colour, uint8_t& alpha) const {
  if (mFormat == pfRGB888 || mFormat == pfRGBA8888) {
    colour.setRGB(pixel[0], pixel[1], pixel[2]);
    alpha = mFormat == pfRGBA8888 ? pixel[3] : 255;
    return;
  }
  uint16_t value;
  pixelAt(data, pixel, value, alpha);
  colour.setPixel(value);
}

// Loads the picture if needed and gives a default colour when there are no pixels or the point
// lies outside. The size is checked after load, because loading can change it.
CColor CPicture::colorAt(int16_t x, int16_t y) {
  load();
  CColor colour;
  const uint8_t* first = rows();
  if (!first || !mSize.contains(CPoint(x, y))) return colour;
  uint8_t alpha;
  colourAt(mPixels->getData(), first + y * mStride + x * bytesPerPixel(mFormat), colour, alpha);
  return colour;
}

uint8_t CPicture::alphaAt(int16_t x, int16_t y) {
  load();
  const uint8_t* first = rows();
  if (!first || !mSize.contains(CPoint(x, y))) return 0;
  uint16_t value;
  uint8_t alpha;
  pixelAt(mPixels->getData(), first + y * mStride + x * bytesPerPixel(mFormat), value, alpha);
  return alpha;
}

// Judged by the format and the alpha count alone, without loading or looking at pixels, so an RGBA
// picture whose pixels are all opaque still says true.
bool CPicture::hasAlpha() {
  return (mFormat == pfPalette && mAlphaCount > 0) || mFormat == pfPaletteAlpha || mFormat == pfRGB565Alpha ||
         mFormat == pfRGBA8888;
}

// Copies the picture's own colours even while an override is set. The caller receives a new
// object, or null for a format without palette or when the pixels are not available.
CPalette* CPicture::copyPalette() {
  load();
  if (!isPaletteFormat() || !rows()) return nullptr;
  CPalette* copy = new CPalette(mPaletteCount);
  if (!copy) return nullptr;
  const uint8_t* data = mPixels->getData();
  for (int i = 0; i < copy->getCount(); ++i) copy->getEntries()[i] = le16(data + 2 * i);
  return copy;
}

CColor CPicture::averageColor() {
  load();
  const uint8_t* first = rows();
  if (!first) return CColor();
  int bpp = bytesPerPixel(mFormat);
  // The sums need 64 bits: one opaque white pixel already adds 255 * 255 = 65025 to each, so about
  // 66000 of them would overflow 32 bits.
  uint64_t red = 0, green = 0, blue = 0, alphas = 0;
  for (int y = 0; y < mSize.height; ++y) {
    const uint8_t* pixel = first + y * mStride;
    for (int x = 0; x < mSize.width; ++x, pixel += bpp) {
      CColor colour;
      uint8_t alpha;
      colourAt(mPixels->getData(), pixel, colour, alpha);
      red += uint64_t(colour.red) * alpha;
      green += uint64_t(colour.green) * alpha;
      blue += uint64_t(colour.blue) * alpha;
      alphas += alpha;
    }
  }
  if (alphas == 0) return CColor();
  return CColor(uint8_t(red / alphas), uint8_t(green / alphas), uint8_t(blue / alphas));
}

// ---- drawing ----

namespace {

// What one run of pixels draws with. For pfPalette the opacity is already in the
// alpha table.
struct Run {
  const uint16_t* colours;
  const uint8_t* alphas;
  const CFilter* filter;
  uint8_t opacity;
};

inline uint8_t withOpacity(uint8_t alpha, uint8_t opacity) {
  return opacity == 255 ? alpha : alpha == 255 ? opacity : uint8_t(alpha * opacity >> 8);
}

template <int Format>
inline void fetch(const uint8_t* pixel, const Run& run, uint16_t& value, uint8_t& alpha) {
  if constexpr (Format == pfPalette) {
    value = run.colours[pixel[0]];
    // Returns before withOpacity below, since the table's alphas already include the opacity.
    // Applied twice, an opacity of 128 would turn an opaque pixel into 64 instead of 128.
    alpha = run.alphas[pixel[0]];
    return;
  } else if constexpr (Format == pfPaletteAlpha) {
    value = run.colours[pixel[0]];
    alpha = pixel[1];
  } else if constexpr (Format == pfRGB565) {
    value = le16(pixel);
    alpha = 255;
  } else if constexpr (Format == pfRGB565Alpha) {
    value = le16(pixel);
    alpha = pixel[2];
  } else if constexpr (Format == pfRGB888) {
    value = pack(pixel[0], pixel[1], pixel[2]);
    alpha = 255;
  } else {
    value = pack(pixel[0], pixel[1], pixel[2]);
    alpha = pixel[3];
  }
  alpha = withOpacity(alpha, run.opacity);
}

// ---- eight pixels at a time ----
//
// The same blend in 16-bit lanes (the compiler's vector extensions, so SSE2 or NEON):
// every field difference times a weight of at most 256 fits in 16 signed bits.

typedef uint16_t U16x8 __attribute__((vector_size(16)));
typedef int16_t I16x8 __attribute__((vector_size(16)));
typedef uint32_t U32x8 __attribute__((vector_size(32)));

// Draws `value` over `pixel`, the old target. The weight of the old pixel is 255 - alpha; a true
// comparison is -1 in its lane, so alpha 0 gets 256 and returns the old pixel exactly. For a field
// of 31 over 0 at alpha 64 the weight is 191 and the result 31 + (-5921 >> 8) = 31 - 24 = 7.
inline U16x8 blended8(U16x8 value, U16x8 pixel, U16x8 alpha) {
  I16x8 w = (I16x8)(255 - alpha) - (I16x8)(alpha == 0);
  I16x8 sr = (I16x8)(value >> 11), sg = (I16x8)((value >> 5) & 0x3F), sb = (I16x8)(value & 0x1F);
  I16x8 dr = (I16x8)(pixel >> 11), dg = (I16x8)((pixel >> 5) & 0x3F), db = (I16x8)(pixel & 0x1F);
  I16x8 red = sr + (((dr - sr) * w) >> 8), green = sg + (((dg - sg) * w) >> 8), blue = sb + (((db - sb) * w) >> 8);
  U16x8 general = ((U16x8)red << 11) | ((U16x8)green << 5) | (U16x8)blue;
  // Alpha 128 is computed as the sum of both halves. The mask clears bits 5 and 11, the lowest of
  // green and red, which the shift would otherwise push into the top of the field below. Two reds
  // of 31 give 15 + 15 = 30.
  U16x8 half = ((value & 0xF7DF) >> 1) + ((pixel & 0xF7DF) >> 1);
  U16x8 isHalf = (U16x8)(alpha == 128);
  return (half & isHalf) | (general & ~isHalf);
}

inline U16x8 withOpacity8(U16x8 alpha, uint8_t opacity) {
  if (opacity == 255) return alpha;
  // The product fits an unsigned 16-bit lane, being at most 255 * 254 = 64770. Lanes with full
  // alpha take the opacity itself, as in withOpacity.
  U16x8 scaled = (alpha * opacity) >> 8;
  U16x8 isFull = (U16x8)(alpha == 255);
  return (isFull & opacity) | (scaled & ~isFull);
}

// Whether every lane of a comparison's result is set.
inline bool allLanes(U16x8 mask) {
#if defined(__SSE2__)
  return _mm_movemask_epi8(__m128i(mask)) == 0xFFFF;
#else
  uint64_t halves[2];
  std::memcpy(halves, &mask, sizeof halves);
  return (halves[0] & halves[1]) == ~uint64_t(0);
#endif
}

// Eight pixels at their final alphas onto the target. Pictures are mostly fully
// transparent or fully opaque pixels: a wholly opaque group is stored, as the inside
// of a shape is; a group of clear and opaque pixels is picked lane by lane without a
// branch (the edges of shapes defeat any guess); only a group with some other alpha
// is blended, and blended8 gives 0 and 255 the same results.
inline void put8(uint16_t* target, U16x8 value, U16x8 alpha) {
  U16x8 full = (U16x8)(alpha == 255);
  if (allLanes(full)) {
    std::memcpy(target, &value, sizeof value);
    return;
  }
  U16x8 old;
  std::memcpy(&old, target, sizeof old);
  U16x8 result = allLanes((U16x8)(alpha == 0) | full) ? (value & full) | (old & ~full) : blended8(value, old, alpha);
  std::memcpy(target, &result, sizeof result);
}

// Packs the low three bytes of each lane (red, green, blue) to RGB565.
inline U16x8 packed8(const U32x8& bytes) {
  // Red sits in bits 0 to 7, green in 8 to 15 and blue in 16 to 23. The shifts move their top 5, 6
  // and 5 bits into place and the masks remove the rest, including any alpha in the high byte, so
  // each lane equals what pack gives.
  U32x8 value = ((bytes & 0xF8) << 8) | ((bytes >> 5) & 0x7E0) | ((bytes >> 19) & 0x1F);
  return __builtin_convertvector(value, U16x8);
}

inline uint32_t le32(const uint8_t* p) {
  if constexpr (std::endian::native == std::endian::little) {
    uint32_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
  } else {
    return uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24);
  }
}

// The compile-time counterpart of bytesPerPixel. The two must agree, as drawRect finds a row's
// first pixel with one and drawRun steps along it with the other.
template <int Format>
constexpr int kPixelBytes = Format == pfPalette                                ? 1
                            : Format == pfPaletteAlpha || Format == pfRGB565 ? 2
                            : Format == pfRGBA8888                           ? 4
                                                                             : 3;

// The values and final alphas of eight pixels from `pixel` on.
template <int Format>
inline void fetch8(const uint8_t* pixel, const Run& run, U16x8& value, U16x8& alpha) {
  constexpr int kBytes = kPixelBytes<Format>;
  if constexpr (Format == pfRGBA8888) {
    U32x8 bytes;
    if constexpr (std::endian::native == std::endian::little)
      std::memcpy(&bytes, pixel, sizeof bytes);
    else
      for (int i = 0; i < 8; ++i) bytes[i] = le32(pixel + 4 * i);
    value = packed8(bytes);
    alpha = withOpacity8(__builtin_convertvector(bytes >> 24, U16x8), run.opacity);
  } else if constexpr (Format == pfRGB888) {
    // Four bytes a pixel, the last one read from a byte earlier so that nothing past
    // the eight pixels is read.
    U32x8 bytes;
    for (int i = 0; i < 7; ++i) bytes[i] = le32(pixel + 3 * i);
    bytes[7] = le32(pixel + 20) >> 8;
    value = packed8(bytes);
    alpha = withOpacity8(U16x8{} + 255, run.opacity);
  } else if constexpr (Format == pfRGB565) {
    for (int i = 0; i < 8; ++i) value[i] = le16(pixel + 2 * i);
    alpha = withOpacity8(U16x8{} + 255, run.opacity);
  } else {
    // The remaining formats go through fetch pixel by pixel. It has applied the opacity already,
    // so withOpacity8 must not follow here.
    uint16_t values[8];
    uint8_t alphas[8];
    for (int i = 0; i < 8; ++i) fetch<Format>(pixel + i * kBytes, run, values[i], alphas[i]);
    std::memcpy(&value, values, sizeof value);
    for (int i = 0; i < 8; ++i) alpha[i] = alphas[i];
  }
}

inline bool clearOrOpaque(U16x8 alpha) { return allLanes((U16x8)(alpha == 0) | (U16x8)(alpha == 255)); }

template <int Format, bool Filtered>
void drawRun(const uint8_t* pixel, uint16_t* target, int count, const Run& run) {
  constexpr int kBytes = kPixelBytes<Format>;
  int x = 0;
  if constexpr (!Filtered) {
    U16x8 value = {}, alpha = {};
    for (; x + 8 <= count; x += 8, pixel += 8 * kBytes) {
      fetch8<Format>(pixel, run, value, alpha);
      put8(target + x, value, alpha);
    }
    int rest = count - x;
    if (rest <= 0) return;
    // The last eight pixels of the run again, when every one of them is clear or
    // opaque: those drawn already come out the same a second time.
    if (count >= 8) {
      // With 13 pixels the loop has drawn 0 to 7 and 5 are left, so this steps back 3 and takes 5
      // to 12. Pixels 5 to 7 are then drawn twice, which is harmless for clear and opaque ones; a
      // partial alpha would be blended twice, hence the test before put8.
      fetch8<Format>(pixel - (8 - rest) * kBytes, run, value, alpha);
      if (clearOrOpaque(alpha)) {
        put8(target + count - 8, value, alpha);
        return;
      }
    }
    // Else the rest as one group whose missing lanes are clear.
    uint16_t values[8] = {}, olds[8] = {};
    uint8_t alphas[8] = {};
    for (int i = 0; i < rest; ++i, pixel += kBytes) fetch<Format>(pixel, run, values[i], alphas[i]);
    std::memcpy(&value, values, sizeof value);
    for (int i = 0; i < 8; ++i) alpha[i] = alphas[i];
    // The target's pixels pass through a local group of eight, so that nothing past the end of the
    // run is read or written.
    std::memcpy(olds, target + x, size_t(rest) * 2);
    put8(olds, value, alpha);
    std::memcpy(target + x, olds, size_t(rest) * 2);
    return;
  }
  // Filtered runs go one pixel at a time, because filterPixel takes and changes a single value.
  for (; x < count; ++x, pixel += kBytes) {
    uint16_t value;
    uint8_t alpha;
    fetch<Format>(pixel, run, value, alpha);
    // The filter sees only the pixels that are drawn.
    if (alpha == 0) continue;
    run.filter->filterPixel(value);
    if (alpha == 255)
      target[x] = value;
    else
      blendPixel(&target[x], value, alpha);
  }
}

using RunFunction = void (*)(const uint8_t*, uint16_t*, int, const Run&);

// Picks the loop once for a whole rectangle, so no pixel has to test the format. The default is
// reached only by RGBA in drawRect, as rows has turned unknown formats away by then.
template <bool Filtered>
RunFunction runFor(int format) {
  switch (format) {
    case pfPalette: return drawRun<pfPalette, Filtered>;
    case pfPaletteAlpha: return drawRun<pfPaletteAlpha, Filtered>;
    case pfRGB565: return drawRun<pfRGB565, Filtered>;
    case pfRGB565Alpha: return drawRun<pfRGB565Alpha, Filtered>;
    case pfRGB888: return drawRun<pfRGB888, Filtered>;
    default: return drawRun<pfRGBA8888, Filtered>;
  }
}

}  // namespace

const uint16_t* CPicture::visibleSpans(const uint8_t* first) {
  // The attempt is remembered even when it yields no table, so a null result is not worked out
  // again until releasePixels clears the mark. Null means that rows have to be drawn at full
  // width.
  if (mSpansTried) return mSpans;
  mSpansTried = 1;
  if (mFormat != pfRGBA8888 && mFormat != pfRGB565Alpha && mFormat != pfPaletteAlpha) return nullptr;
  const int bpp = bytesPerPixel(mFormat), width = mSize.width;
  mSpans = new (std::nothrow) uint16_t[2 * size_t(mSize.height)];
  if (!mSpans) return nullptr;
  for (int y = 0; y < mSize.height; ++y) {
    // Points at the alpha of the row's first pixel, which is the last byte of a pixel in all three
    // formats admitted above.
    const uint8_t* alpha = first + y * mStride + bpp - 1;
    int from = 0, to = width;
    while (from < width && alpha[from * bpp] == 0) ++from;
    while (to > from && alpha[(to - 1) * bpp] == 0) --to;
    // The end is exclusive: in a row of 8 with pixels 2 to 5 visible the pair is 2, 6. A wholly
    // clear row stores the width twice, an empty span that drawRect skips.
    mSpans[2 * y] = uint16_t(from);
    mSpans[2 * y + 1] = uint16_t(to);
  }
  return mSpans;
}

namespace {
template <size_t Bytes>
inline void copyBytes(void* target, const void* source) {
  uint8_t chunk[Bytes];
  std::memcpy(chunk, source, Bytes);
  std::memcpy(target, chunk, Bytes);
}

// Runs of a tile's row are short: copied inline in chunks of up to 8 pixels, the last
// chunk ending at the run's end (overlapping the one before, which writes the same
// pixels again), so that the length costs few guesses.
inline void copyPixels(uint16_t* target, const uint16_t* source, int count) {
  if (count >= 64) {
    std::memcpy(target, source, size_t(count) * 2);
  } else if (count >= 8) {
    // For 20 pixels the loop copies 0 to 7 and 8 to 15, and the line after it 12 to 19. For
    // exactly 16 the loop stops after one chunk and the last one follows without overlap.
    for (int i = 0; i + 8 < count; i += 8) copyBytes<16>(target + i, source + i);
    copyBytes<16>(target + count - 8, source + count - 8);
  } else if (count >= 4) {
    copyBytes<8>(target, source);
    copyBytes<8>(target + count - 4, source + count - 4);
  } else if (count >= 2) {
    copyBytes<4>(target, source);
    copyBytes<4>(target + count - 2, source + count - 2);
  } else if (count == 1) {
    target[0] = source[0];
  }
}

// The first of `count` runs from `first` on whose end (the second of each pair) lies
// past `left`: a binary search whose steps depend only on the count, the comparisons
// picked without a branch (the runs an atlas row cut starts in defeat any guess).
inline uint32_t firstRunPast(const uint16_t* runs, uint32_t first, uint32_t count, int left) {
  // Relies on the runs of a row being in ascending order. With ends 4, 10 and 20 and left = 10 it
  // returns the third run, because ends are exclusive and a run ending at 10 shows nothing from 10
  // on. If no run qualifies the result is first + count, and for a count of 0 it is first.
  uint32_t base = first;
  while (count > 1) {
    uint32_t half = count / 2;
    base = runs[2 * (base + half - 1) + 1] <= left ? base + half : base;
    count -= half;
  }
  return base + (count == 1 && runs[2 * base + 1] <= left ? 1 : 0);
}
}  // namespace

// Converts 24 and 32-bit pixels to RGB565 once, so that later plain draws are copies. RGBA
// qualifies only when every alpha is 0 or 255; its opaque stretches are then listed as runs. A
// refusal or failed allocation is remembered as well, and drawRect uses its general loop instead.
bool CPicture::makeDisplayCopy(const uint8_t* first) {
  if (mDisplayTried) return mDisplay != nullptr;
  mDisplayTried = 1;
  if (mFormat != pfRGB888 && mFormat != pfRGBA8888) return false;
  const bool runs = mFormat == pfRGBA8888;
  const int bpp = bytesPerPixel(mFormat), width = mSize.width, height = mSize.height;
  uint32_t runCount = 0;
  for (int y = 0; runs && y < height; ++y) {
    const uint8_t* alpha = first + y * mStride + 3;
    uint8_t before = 0;
    for (int x = 0; x < width; ++x, alpha += 4) {
      if (*alpha != 0 && *alpha != 255) return false;
      // A run begins where an opaque pixel follows a clear one. `before` starts at 0 in each row,
      // so a run never continues from one row into the next. The count sizes the array that the
      // second pass fills and must follow the same rule.
      if (*alpha == 255 && before == 0) ++runCount;
      before = *alpha;
    }
  }
  auto* copy = new (std::nothrow) uint16_t[size_t(width) * size_t(height)];
  auto* starts = runs ? new (std::nothrow) uint32_t[size_t(height) + 1] : nullptr;
  auto* pairs = runs ? new (std::nothrow) uint16_t[2 * size_t(runCount) + 1] : nullptr;
  if (!copy || (runs && (!starts || !pairs))) {
    delete[] copy;
    delete[] starts;
    delete[] pairs;
    return false;
  }
  // The packing of the drawing loops, so a copied run matches a drawn one.
  uint32_t next = 0;
  for (int y = 0; y < height; ++y) {
    const uint8_t* pixel = first + y * mStride;
    uint16_t* out = copy + size_t(y) * size_t(width);
    if (runs) starts[y] = next;
    bool inRun = false;
    for (int x = 0; x < width; ++x, pixel += bpp) {
      out[x] = CColor(pixel[0], pixel[1], pixel[2]).toRGB565();
      // Acts only where opacity changes. Alphas 0, 255, 255, 0, 255 give the pairs 1, 3 and 4, 5,
      // the last closed after the loop at the width, 5. The runs of row y are those from starts[y]
      // up to starts[y + 1].
      if (!runs || (pixel[3] == 255) == inRun) continue;
      inRun = !inRun;
      pairs[2 * next + (inRun ? 0 : 1)] = uint16_t(x);
      if (!inRun) ++next;
    }
    if (inRun) pairs[2 * next++ + 1] = uint16_t(width);
  }
  if (runs) starts[height] = next;
  mDisplay = copy;
  mRunStarts = starts;
  mRuns = pairs;
  // Comes after the three pointers are set, because getSizeInBytes includes the display copy from
  // then on.
  recount();
  return true;
}

// Draws a part of the picture on the current canvas, choosing the cheapest way that gives the
// right pixels: a straight copy, the display copy, or a fetch and blend loop. The destination is
// moved by the canvas origin and cut to its clip; without canvas or pixels nothing happens.
void CPicture::drawRect(const CRect& source, const CPoint& destination) {
  load();
  CCanvas* canvas = currentCanvas;
  const uint8_t* first = rows();
  if (!canvas || !canvas->getPixels() || !first) return;
  CRect from = source & CRect(CPoint(), mSize);
  if (from.isEmpty()) return;
  CRect wanted(destination + canvas->getOrigin(), from.size());
  CRect to = wanted & canvas->getClipRect();
  if (to.isEmpty()) return;
  // What the clip cuts off at the left or top is skipped in the source too. With the wanted left
  // edge at -5 and the clip starting at 0, drawing begins 5 columns further into the source.
  int sourceX = from.left() + (to.left() - wanted.left());
  int sourceY = from.top() + (to.top() - wanted.top());
  int bpp = bytesPerPixel(mFormat);
  const uint8_t* data = mPixels->getData();
  CFilter* filter = canvas->getFilter();
  uint8_t opacity = canvas->getOpacity();
  if (opacity == 0) return;  // every alpha becomes 0

  if (mFormat == pfRGB565 && !filter && opacity == 255) {
    for (int row = 0; row < to.height(); ++row) {
      const uint8_t* pixel = first + (sourceY + row) * mStride + sourceX * 2;
      uint16_t* target = canvas->pixelAddress(to.left(), int16_t(to.top() + row));
      if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(target, pixel, size_t(to.width()) * 2);
      } else {
        for (int x = 0; x < to.width(); ++x) target[x] = le16(pixel + 2 * x);
      }
    }
    return;
  }

  // The filter and opacity are tested first, so the copy is built only for a draw that can use it.
  // When makeDisplayCopy says no, control falls through to the general loop.
  if (!filter && opacity == 255 && (mFormat == pfRGB888 || mFormat == pfRGBA8888) && makeDisplayCopy(first)) {
    const int left = sourceX, right = sourceX + to.width();
    for (int row = 0; row < to.height(); ++row) {
      const int y = sourceY + row;
      const uint16_t* line = mDisplay + size_t(y) * size_t(mSize.width);
      uint16_t* target = canvas->pixelAddress(to.left(), int16_t(to.top() + row));
      if (!mRunStarts) {
        copyPixels(target, line + left, to.width());
        continue;
      }
      // An atlas row holds many runs: start at the first that ends past the left edge.
      uint32_t last = mRunStarts[y + 1];
      uint32_t r = firstRunPast(mRuns, mRunStarts[y], last - mRunStarts[y], left);
      for (; r < last && mRuns[2 * r] < right; ++r) {
        // Cuts the run to the wanted columns. With left 10, right 30 and a run from 5 to 18,
        // columns 10 to 17 go to the start of the target row.
        int from = std::max(left, int(mRuns[2 * r])), end = std::min(right, int(mRuns[2 * r + 1]));
        copyPixels(target + (from - left), line + from, end - from);
      }
    }
    return;
  }

  uint16_t colours[256];
  uint8_t alphas[256];
  // Both tables start out unset. From 256 pixels on they are filled completely; below that only
  // the indexes in this rectangle are filled, so the loop here has to cover the same pixels that
  // are drawn afterwards.
  if (isPaletteFormat() && to.width() * to.height() >= 256) {
    paletteTable(data, opacity, colours, alphas);
  } else if (isPaletteFormat()) {
    // A small part (a tile, a glyph) needs only the entries it shows.
    for (int row = 0; row < to.height(); ++row) {
      const uint8_t* pixel = first + (sourceY + row) * mStride + sourceX * bpp;
      for (int x = 0; x < to.width(); ++x, pixel += bpp) paletteEntries(data, pixel[0], opacity, colours, alphas);
    }
  }
  Run run{colours, alphas, filter, opacity};
  RunFunction draw = filter ? runFor<true>(mFormat) : runFor<false>(mFormat);
  // Clear pixels draw nothing, so each row starts and ends where its span does.
  const uint16_t* spans = visibleSpans(first);
  for (int row = 0; row < to.height(); ++row) {
    int y = sourceY + row, from = sourceX, end = sourceX + to.width();
    if (spans) {
      // Spans count columns of the picture, not of the target. Moving the start to the right
      // therefore also moves the target address by from - sourceX below.
      from = std::max(from, int(spans[2 * y]));
      end = std::min(end, int(spans[2 * y + 1]));
      if (from >= end) continue;
    }
    const uint8_t* pixel = first + y * mStride + from * bpp;
    draw(pixel, canvas->pixelAddress(int16_t(to.left() + from - sourceX), int16_t(to.top() + row)), end - from, run);
  }
}

// ---- tiling and frames ----

namespace {

// A rectangle of int coordinates; pieces are worked out here so that no sum is cut
// to 16 bits before it is clipped.
struct Area {
  int x, y, w, h;
  bool isEmpty() const { return w <= 0 || h <= 0; }
};

// `area` cut to 16-bit coordinates; false when nothing of it remains.
bool toRect(Area area, CRect& out) {
  int left = std::max(area.x, -32768), top = std::max(area.y, -32768);
  int right = std::min(area.x + area.w, 32767), bottom = std::min(area.y + area.h, 32767);
  if (right <= left || bottom <= top) return false;
  out.set(int16_t(left), int16_t(top), int16_t(right - left), int16_t(bottom - top));
  return true;
}

Area areaOf(const CRect& r) { return Area{r.left(), r.top(), r.width(), r.height()}; }

// The % operator keeps the sign of the value, so -3 % 8 is -3; adding the modulus gives 5. The
// tiling code needs a position within the picture for negative distances too. The modulus must be
// positive.
int floorMod(int value, int modulus) {
  int rest = value % modulus;
  return rest < 0 ? rest + modulus : rest;
}

}  // namespace

void CPicture::tileRect(const CRect& source, const CRect& destination) {
  if (source.isEmpty() || destination.isEmpty()) return;
  CCanvas* canvas = currentCanvas;
  if (!canvas) return;
  const int tw = source.width(), th = source.height();
  const Area to = areaOf(destination);
  // Only tiles that reach into the clip can draw anything.
  const CRect& clip = canvas->getClipRect();
  // The clip is in canvas coordinates and the destination is not yet moved by the origin, so the
  // origin is taken off the clip before the two are compared.
  int visibleLeft = std::max(to.x, clip.left() - canvas->getOrigin().x);
  int visibleTop = std::max(to.y, clip.top() - canvas->getOrigin().y);
  int visibleRight = std::min(to.x + to.w, clip.left() + clip.width() - canvas->getOrigin().x);
  int visibleBottom = std::min(to.y + to.h, clip.top() + clip.height() - canvas->getOrigin().y);
  if (visibleRight <= visibleLeft || visibleBottom <= visibleTop) return;
  // Skips whole tiles before the visible part while keeping the pattern anchored at the
  // destination's corner. With tiles 16 wide, a destination at 0 and visible pixels from 50 on,
  // column 3 is first and starts at 48.
  int firstColumn = (visibleLeft - to.x) / tw, firstRow = (visibleTop - to.y) / th;
  for (int y = to.y + firstRow * th; y < visibleBottom; y += th) {
    int h = std::min(th, to.y + to.h - y);
    for (int x = to.x + firstColumn * tw; x < visibleRight; x += tw) {
      int w = std::min(tw, to.x + to.w - x);
      if (x < -32768 || y < -32768 || x > 32767 || y > 32767) continue;
      drawRect(CRect(source.topLeft(), CSize(int16_t(w), int16_t(h))), CPoint(int16_t(x), int16_t(y)));
    }
  }
}

// Fills the destination with repeats of an opaque picture whose upper left pixel falls on
// `corner`. False is returned before anything is drawn, so a caller can still draw another way;
// true also covers a destination wholly outside the clip.
bool CPicture::tileOpaque(const CRect& destination, const CPoint& corner) {
  CCanvas* canvas = currentCanvas;
  if (!canvas || !canvas->getPixels() || canvas->getFilter() || canvas->getOpacity() != 255) return false;
  if (mFormat != pfRGB888 && !(mFormat == pfRGB565 && std::endian::native == std::endian::little)) return false;
  load();
  const uint8_t* first = rows();
  if (!first || (mFormat == pfRGB888 && !makeDisplayCopy(first))) return false;
  const int W = mSize.width, H = mSize.height;
  if (W <= 0 || H <= 0) return false;
  const CPoint& origin = canvas->getOrigin();
  const CRect& clip = canvas->getClipRect();
  const int left = std::max(destination.left() + origin.x, int(clip.left()));
  const int top = std::max(destination.top() + origin.y, int(clip.top()));
  const int right = std::min(destination.left() + destination.width() + origin.x, clip.left() + clip.width());
  const int bottom = std::min(destination.top() + destination.height() + origin.y, clip.top() + clip.height());
  if (right <= left || bottom <= top) return true;
  // The phase is the picture column shown at the left edge. With the edge at 10, the corner at 4
  // and a width of 8 it is 6, and sourceY starts in the same manner.
  const int n = right - left, phase = floorMod(left - (corner.x + origin.x), W);
  int sourceY = floorMod(top - (corner.y + origin.y), H);
  for (int y = top; y < bottom; ++y, sourceY = sourceY + 1 == H ? 0 : sourceY + 1) {
    uint16_t* target = canvas->pixelAddress(int16_t(left), int16_t(y));
    auto copy = [&](uint16_t* to, int from, int count) {
      if (mDisplay) {
        copyPixels(to, mDisplay + size_t(sourceY) * size_t(W) + from, count);
      } else {
        std::memcpy(to, first + sourceY * mStride + from * 2, size_t(count) * 2);
      }
    };
    // The row from the phase to the picture's edge, then from its start: one period.
    int done = std::min(W - phase, n);
    if (done > 0) copy(target, phase, done);
    if (done < n && phase > 0) {
      int more = std::min(phase, n - done);
      copy(target + done, 0, more);
      done += more;
    }
    // The rest repeats what is there, a whole number of periods at a time.
    while (done < n) {
      // Each step doubles the finished part. For a width of 8, a phase of 3 and 40 pixels, 5 and 3
      // are copied from the picture, then 8, 16 and 8 from the target. The two ranges never
      // overlap, as no more is copied than is already done.
      int more = std::min(done, n - done);
      std::memcpy(target + done, target, size_t(more) * 2);
      done += more;
    }
  }
  return true;
}

// Tiles the destination so that the picture pixel at `offset`, wrapped into the picture, appears
// in its upper left corner. Up to four pieces are drawn: the cut corner, a top strip, a left strip
// and the whole tiles. Splitting it this way lets tileRect repeat each strip from its own source
// rectangle.
void CPicture::tileScrolled(const CRect& destination, const CPoint& offset) {
  const int W = mSize.width, H = mSize.height;
  if (destination.isEmpty() || W <= 0 || H <= 0) return;
  const int ox = floorMod(offset.x, W), oy = floorMod(offset.y, H);
  if (ox == 0 && oy == 0) {
    tile(destination);
    return;
  }
  const Area to = areaOf(destination);
  // For a width of 10 and an offset of 3, columns 3 to 9 fill the first 7 pixels and whole tiles
  // start at 7. The outer % makes an offset of 0 give 0 instead of the full width.
  const int restX = (W - ox) % W, restY = (H - oy) % H;  // where the whole tiles start
  // Each piece cut to the destination.
  auto cut = [&](Area piece) {
    int right = std::min(piece.x + piece.w, to.x + to.w), bottom = std::min(piece.y + piece.h, to.y + to.h);
    return Area{piece.x, piece.y, right - piece.x, bottom - piece.y};
  };
  CRect rect;
  if (ox > 0 && oy > 0) {
    Area corner = cut(Area{to.x, to.y, W - ox, H - oy});
    if (!corner.isEmpty() && toRect(corner, rect))
      drawRect(CRect(CPoint(int16_t(ox), int16_t(oy)), rect.size()), rect.topLeft());
  }
  if (oy > 0) {
    Area strip = cut(Area{to.x + restX, to.y, to.w - restX, H - oy});
    if (!strip.isEmpty() && toRect(strip, rect))
      tileRect(CRect(CPoint(0, int16_t(oy)), CSize(int16_t(W), int16_t(H - oy))), rect);
  }
  if (ox > 0) {
    Area strip = cut(Area{to.x, to.y + restY, W - ox, to.h - restY});
    if (!strip.isEmpty() && toRect(strip, rect))
      tileRect(CRect(CPoint(int16_t(ox), 0), CSize(int16_t(W - ox), int16_t(H))), rect);
  }
  Area rest = cut(Area{to.x + restX, to.y + restY, to.w - restX, to.h - restY});
  if (!rest.isEmpty() && toRect(rest, rect)) tile(rect);
}

// Draws a frame of any size from one picture: the margins cut it into nine pieces, the corners are
// drawn once and the edges and middle are tiled. With a 30 x 30 picture, margins of 10 and a
// destination of 100 x 50, the middle 10 x 10 pixels fill 80 x 30.
void CPicture::drawFramed(const CRect& destination, const CMargins& margins) {
  const int x = destination.left(), y = destination.top(), w = destination.width(), h = destination.height();
  const int W = mSize.width, H = mSize.height;
  const int L = margins.leftTop().width, T = margins.leftTop().height;
  const int R = margins.rightBottom().width, B = margins.rightBottom().height;
  CRect rect;
  auto once = [&](int sx, int sy, int sw, int sh, int dx, int dy) {
    // The 1 x 1 area only tests that the corner's position fits 16 bits; the piece keeps its own
    // size and is not cut to the destination.
    if (sw > 0 && sh > 0 && toRect(Area{dx, dy, 1, 1}, rect))
      drawRect(CRect(CPoint(int16_t(sx), int16_t(sy)), CSize(int16_t(sw), int16_t(sh))), rect.topLeft());
  };
  auto tiled = [&](int sx, int sy, int sw, int sh, Area into) {
    // When the margins use up the destination or the picture, a width or height here is 0 or
    // negative, and that edge or middle is left out.
    if (sw <= 0 || sh <= 0 || into.isEmpty() || !toRect(into, rect)) return;
    // A piece reaching past 16 bits is cut at its far side only.
    if (rect.left() != into.x || rect.top() != into.y) return;
    tileRect(CRect(CPoint(int16_t(sx), int16_t(sy)), CSize(int16_t(sw), int16_t(sh))), rect);
  };
  if (T > 0) {
    if (L > 0) once(0, 0, L, T, x, y);
    tiled(L, 0, W - L - R, T, Area{x + L, y, w - L - R, T});
    if (R > 0) once(W - R, 0, R, T, x + w - R, y);
  }
  if (L > 0) tiled(0, T, L, H - T - B, Area{x, y + T, L, h - T - B});
  tiled(L, T, W - L - R, H - T - B, Area{x + L, y + T, w - L - R, h - T - B});
  if (R > 0) tiled(W - R, T, R, H - T - B, Area{x + w - R, y + T, R, h - T - B});
  if (B > 0) {
    if (L > 0) once(0, H - B, L, B, x, y + h - B);
    tiled(L, H - B, W - L - R, B, Area{x + L, y + h - B, w - L - R, B});
    if (R > 0) once(W - R, H - B, R, B, x + w - R, y + h - B);
  }
}
