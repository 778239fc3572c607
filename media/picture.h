// Pictures: bitmaps drawn onto the current canvas. A picture knows its name, size
// and file from its creation on; its pixels are a cached resource read from the file
// when first needed (the readers of the file formats supply readHeader and
// readPixels) and thrown away again by the cache manager while unlocked.
//
// Pixel block layout, one after the other: the embedded palette (palette count
// RGB565 values, 2 bytes each, little-endian), the alpha table (alpha count bytes:
// the alpha of palette entries 0 .. count - 1, the rest opaque), then height rows of
// stride bytes, top row first. Multi-byte values are little-endian. A block is never
// larger than kMaxPixelBytes and starts zeroed, so rows a short file leaves out are 0.
//
// Loading reads the header and the pixels at the file's own size, then scales them
// by the picture's ratio, once per load: shrinking summarises boxes of source pixels
// by the format's rule (scaleToRatio), an enlarging ratio repeats source pixels.
//
// Every access checks the block against the size and the counts: a picture whose
// pixels are missing draws nothing and answers black and alpha 0, and so does a
// point outside the picture. A palette index at or above the palette's count (the
// substitute palette's, when one is set) reads black.
//
// Sections: ---- pixel formats ----, ---- CPicture ----
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/resource_cache.h"
#include "media/drawable.h"
#include "media/ratio.h"

class CDescriptionNode;
class CDirectory;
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

// The largest pixel block a picture takes (12 MB), far above any of the game's; a
// larger one fails as a failed allocation does.
constexpr uint32_t kMaxPixelBytes = 0xC00000;

// ---- CPicture ----

class CPicture : public CDrawable, public CCachedResource {
 public:
  // Without a file: nothing to load, ratio 100/100.
  explicit CPicture(const char* name);
  // Pictures from files take the graphics registry's "Graphics" ratio.
  CPicture(const char* name, CFileEntry* file);
  // Named after the node; the file is value 0 of the node in `folder`, else
  // `fileName` (the node's name when null) followed by `extension`. The "Graphics"
  // ratio unless the node has ".NoScale".
  CPicture(const CDescriptionNode& node, CDirectory* folder, const char* fileName, const char* extension);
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

  // The header's size, scaled. False, with nothing read, without a file or when the
  // file cannot be opened.
  bool readSize();

  CFileEntry* getFile() const { return mFile; }
  int getFormat() const { return mFormat; }
  const CRatio& getRatio() const { return mRatio; }
  // Another ratio throws the pixels away and reads the size again.
  void setRatio(const CRatio& ratio);
  void resetRatio() { setRatio(CRatio()); }
  uint16_t getPaletteCount() const { return mPaletteCount; }
  uint16_t getAlphaCount() const { return mAlphaCount; }
  CPalette* getPaletteOverride() const { return mPaletteOverride; }
  // Used instead of the embedded palette for drawing and colour queries; not owned.
  void setPaletteOverride(CPalette* palette) { mPaletteOverride = palette; }
  // A new copy of the embedded palette for the two palette formats, else null.
  CPalette* copyPalette();
  // The alpha-weighted average of all pixels; black when every alpha is 0.
  CColor averageColor();

  // Repeats `source` (cut at the destination's right and bottom) over `destination`.
  void tileRect(const CRect& source, const CRect& destination);
  void tile(const CRect& destination) { tileRect(CRect(CPoint(), mSize), destination); }
  // The tiling shifted so that `destination`'s top-left shows the picture's pixel at
  // `offset`, taken modulo the size (a negative offset counts from the far side).
  void tileScrolled(const CRect& destination, const CPoint& offset);
  // Tiles `destination` (cut to the clip) with the picture, a tile's top-left at
  // `corner` (both from the origin), as drawing each tile would, for a picture whose
  // plain draw copies every pixel (RGB565, RGB888) onto a canvas with no filter at full
  // opacity: each row copied once from the picture, then doubled along the row. False,
  // with nothing drawn, for any other picture or draw, and when the pixels are missing.
  bool tileOpaque(const CRect& destination, const CPoint& corner);
  // A nine-part frame: the corners once, the edges and the middle tiled.
  void drawFramed(const CRect& destination, const CMargins& margins);

 protected:
  void loadData() override;
  void unloadData() override;
  // A new block for the current format, size and counts (counts normalised first);
  // its zeroed data, or null when it cannot be had.
  uint8_t* allocatePixels();
  void releasePixels();
  // Applies the ratio to the size and, when loaded, to the pixels.
  void scaleToRatio();
  // For the readers: one log line naming the file and why it is refused; false.
  bool refuse(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // For the readers: false, logged, unless the size is 1 to 32767 a side with rows
  // of `format` of at most 65535 bytes.
  bool checkReadableSize(int64_t width, int64_t height, int format);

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
  // The colour and alpha, at that opacity, that a palette index draws with.
  void paletteEntries(const uint8_t* data, uint8_t index, uint8_t opacity, uint16_t* colours, uint8_t* alphas) const;
  // paletteEntries for all 256 indices.
  void paletteTable(const uint8_t* data, uint8_t opacity, uint16_t* colours, uint8_t* alphas) const;
  uint16_t paletteEntry(const uint8_t* data, uint8_t index) const;
  void pixelAt(const uint8_t* data, const uint8_t* pixel, uint16_t& value, uint8_t& alpha) const;
  void colourAt(const uint8_t* data, const uint8_t* pixel, CColor& colour, uint8_t& alpha) const;
  void scalePixels(const uint8_t* old, const CSize& oldSize, uint16_t oldStride, uint8_t* data);
  // For the formats with an alpha byte per pixel, made on the first draw after the
  // pixels came: per row the first pixel whose alpha is not 0 and the one after the
  // last, so that drawing passes over clear edges; null for the other formats or
  // when it cannot be had.
  const uint16_t* visibleSpans(const uint8_t* first);

  // For RGB888 pictures and RGBA8888 ones whose alphas are all 0 or 255, made on the
  // first plain draw (no filter, full opacity): the pixels in the display's RGB565
  // and, for RGBA8888, each row's runs of opaque pixels, so that such a draw copies
  // runs; false for the others or when they cannot be had. Counted with the pixels by
  // the cache manager.
  bool makeDisplayCopy(const uint8_t* first);
  uint32_t displayBytes() const;

  uint16_t* mSpans = nullptr;        // owned, thrown away with the pixels
  uint16_t* mDisplay = nullptr;      // owned, thrown away with the pixels
  uint32_t* mRunStarts = nullptr;    // per row, its first run in mRuns; one more at the end
  uint16_t* mRuns = nullptr;         // first and one-past-last column of each opaque run
  uint8_t mSpansTried = 0;
  uint8_t mDisplayTried = 0;
};
