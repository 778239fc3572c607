#include "media/picture.h"

#include "core/file_system.h"
#include "core/memory_block.h"
#include "core/stream.h"
#include "media/canvas.h"
#include "media/color.h"
#include "media/filter.h"
#include "media/graphics.h"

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
uint16_t pack(uint8_t red, uint8_t green, uint8_t blue) { return CColor(red, green, blue).toRGB565(); }
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
}  // namespace

// ---- life ----

CPicture::CPicture(const char* name) : CDrawable(name), CCachedResource(false, 0) {}

CPicture::CPicture(const char* name, CFileEntry* file) : CDrawable(name), CCachedResource(false, 0), mFile(file) {
  if (gGraphicsRegistry) mRatio = gGraphicsRegistry->getGraphicsRatio();
}

CPicture::~CPicture() { releasePixels(); }

uint32_t CPicture::getSizeInBytes() { return mPixels ? mPixels->getSize() : 0; }

void CPicture::loadData() {
  if (!mFile) return;
  CInputStream* in = mFile->openRead();
  if (!in) return;
  if (readHeader(*in)) {
    in->rewind();
    if (!readPixels(*in)) releasePixels();
  }
  delete in;
}

void CPicture::unloadData() { releasePixels(); }

void CPicture::releasePixels() {
  if (mPixels) mPixels->release();
  mPixels = nullptr;
}

uint8_t* CPicture::allocatePixels() {
  releasePixels();
  int bpp = bytesPerPixel(mFormat);
  uint32_t stride = uint32_t(mSize.width < 0 ? 0 : mSize.width) * uint32_t(bpp);
  uint32_t height = uint32_t(mSize.height < 0 ? 0 : mSize.height);
  if (bpp == 0 || stride > 0xFFFF || !gMovableMemory) return nullptr;
  mStride = uint16_t(stride);
  uint32_t size = stride * height;
  if (isPaletteFormat()) {
    if (mPaletteCount == 0 || mPaletteCount > 256) mPaletteCount = 256;
    if (mAlphaCount > mPaletteCount) mAlphaCount = mPaletteCount;
    size += 2u * mPaletteCount + mAlphaCount;
  } else {
    mPaletteCount = mAlphaCount = 0;
  }
  mPixels = gMovableMemory->newBlock(size);
  if (mPixels && !mPixels->isValid()) releasePixels();
  return mPixels ? mPixels->getData() : nullptr;
}

// ---- pixel access ----

const uint8_t* CPicture::rows() {
  if (!mPixels || !mPixels->getData() || mSize.width <= 0 || mSize.height <= 0) return nullptr;
  int bpp = bytesPerPixel(mFormat);
  uint32_t header = isPaletteFormat() ? 2u * mPaletteCount + mAlphaCount : 0;
  if (bpp == 0 || mStride < uint32_t(mSize.width) * uint32_t(bpp) || mAlphaCount > mPaletteCount) return nullptr;
  if (uint64_t(header) + uint64_t(mStride) * uint64_t(mSize.height) > mPixels->getSize()) return nullptr;
  return mPixels->getData() + header;
}

uint16_t CPicture::paletteEntry(const uint8_t* data, uint8_t index) const {
  if (mPaletteOverride && index < mPaletteOverride->getCount()) return mPaletteOverride->getEntries()[index];
  return index < mPaletteCount ? le16(data + 2 * index) : 0;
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

bool CPicture::hasAlpha() {
  return (mFormat == pfPalette && mAlphaCount > 0) || mFormat == pfPaletteAlpha || mFormat == pfRGB565Alpha ||
         mFormat == pfRGBA8888;
}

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

void CPicture::drawRect(const CRect& source, const CPoint& destination) {
  load();
  CCanvas* canvas = currentCanvas;
  const uint8_t* first = rows();
  if (!canvas || !first) return;
  CRect from = source & CRect(CPoint(), mSize);
  if (from.isEmpty()) return;
  CRect wanted(destination + canvas->getOrigin(), from.size());
  CRect to = wanted & canvas->getClipRect();
  if (to.isEmpty()) return;
  int sourceX = from.left() + (to.left() - wanted.left());
  int sourceY = from.top() + (to.top() - wanted.top());
  int bpp = bytesPerPixel(mFormat);
  const uint8_t* data = mPixels->getData();
  CFilter* filter = canvas->getFilter();
  uint8_t opacity = canvas->getOpacity();

  for (int row = 0; row < to.height(); ++row) {
    const uint8_t* pixel = first + (sourceY + row) * mStride + sourceX * bpp;
    uint16_t* target = canvas->pixelAddress(to.left(), int16_t(to.top() + row));
    if (mFormat == pfRGB565 && !filter && opacity == 255) {
      for (int x = 0; x < to.width(); ++x, pixel += 2) target[x] = le16(pixel);
      continue;
    }
    for (int x = 0; x < to.width(); ++x, pixel += bpp) {
      uint16_t value;
      uint8_t alpha;
      pixelAt(data, pixel, value, alpha);
      if (opacity != 255) alpha = alpha == 255 ? opacity : uint8_t(alpha * opacity >> 8);
      if (alpha == 0) continue;
      if (filter) filter->filterPixel(value);
      if (alpha == 255)
        target[x] = value;
      else
        blendPixel(&target[x], value, alpha);
    }
  }
}
