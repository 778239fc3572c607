// Pictures: bitmaps drawn onto the current canvas. A picture knows its name, size
// and file from its creation on; its pixels are a cached resource read from the file
// when first needed (the readers of the file formats supply readHeader and
// readPixels) and thrown away again by the cache manager while unlocked.
//
// Pixel block layout, one after the other: the embedded palette (palette count
// RGB565 values, 2 bytes each, little-endian), the alpha table (alpha count bytes:
// the alpha of palette entries 0 .. count - 1, the rest opaque), then height rows of
// stride bytes, top row first. Multi-byte values are little-endian.
//
// Every access checks the block against the size and the counts, and a picture whose
// pixels are missing or short draws nothing, is black and fully transparent.
//
// Sections: ---- pixel formats ----, ---- CPicture ----
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/resource_cache.h"
#include "media/drawable.h"
#include "media/ratio.h"

class CFileEntry;
class CInputStream;
class CMemoryBlock;
class CPalette;

// ---- pixel formats ----

enum {
  pfPalette = 0,       // 1 byte: palette index, alpha from the alpha table
  pfPaletteAlpha = 1,  // 2 bytes: palette index, alpha
  pfRGB565 = 2,        // 2 bytes: RGB565, opaque
  pfRGB565Alpha = 3,   // 3 bytes: RGB565, alpha
  pfRGB888 = 4,        // 3 bytes: red, green, blue, opaque
  pfRGBA8888 = 5,      // 4 bytes: red, green, blue, alpha
};

// Bytes per pixel of a format; 0 for an unknown one.
int bytesPerPixel(int format);

// ---- CPicture ----

class CPicture : public CDrawable, public CCachedResource {
 public:
  // Without a file: nothing to load, ratio 100/100.
  explicit CPicture(const char* name);
  // Pictures from files take the graphics registry's "Graphics" ratio.
  CPicture(const char* name, CFileEntry* file);
  ~CPicture() override;

  using CDrawable::alphaAt;
  using CDrawable::colorAt;
  using CDrawable::draw;
  CColor colorAt(int16_t x, int16_t y) override;
  bool hasAlpha() override;
  uint8_t alphaAt(int16_t x, int16_t y) override;
  void draw(int16_t x, int16_t y) override { drawRect(CRect(CPoint(), mSize), CPoint(x, y)); }

  // Sets the format, the size and the counts from the file; false refuses it.
  virtual bool readHeader(CInputStream& in) = 0;
  // Draws the part `source` with its top-left at `destination` of the current canvas,
  // with clipping, pixel alpha, canvas opacity and filter.
  virtual void drawRect(const CRect& source, const CPoint& destination);
  // Allocates the pixel block and fills it; false refuses the file.
  virtual bool readPixels(CInputStream& in) = 0;

  uint32_t getSizeInBytes() override;

  int getFormat() const { return mFormat; }
  const CRatio& getRatio() const { return mRatio; }
  CPalette* getPaletteOverride() const { return mPaletteOverride; }
  // Used instead of the embedded palette for drawing and colour queries; not owned.
  void setPaletteOverride(CPalette* palette) { mPaletteOverride = palette; }
  // A new copy of the embedded palette for the two palette formats, else null.
  CPalette* copyPalette();
  // The alpha-weighted average of all pixels; black when every alpha is 0.
  CColor averageColor();

 protected:
  void loadData() override;
  void unloadData() override;
  // A new block for the current format, size and counts (counts normalised first);
  // its zeroed data, or null when it cannot be had.
  uint8_t* allocatePixels();
  void releasePixels();

  int mFormat = pfRGB565;
  CFileEntry* mFile = nullptr;
  CMemoryBlock* mPixels = nullptr;
  CPalette* mPaletteOverride = nullptr;
  CRatio mRatio;
  uint16_t mPaletteCount = 0;
  uint16_t mAlphaCount = 0;
  uint16_t mStride = 0;

 private:
  bool isPaletteFormat() const { return mFormat == pfPalette || mFormat == pfPaletteAlpha; }
  // The first row, or null when the block cannot hold the rows the size promises.
  const uint8_t* rows();
  uint16_t paletteEntry(const uint8_t* data, uint8_t index) const;
  void pixelAt(const uint8_t* data, const uint8_t* pixel, uint16_t& value, uint8_t& alpha) const;
  void colourAt(const uint8_t* data, const uint8_t* pixel, CColor& colour, uint8_t& alpha) const;
};
