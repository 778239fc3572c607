// The readers of the game's three picture files. Each reads the header (format, size,
// palette and alpha counts) and then, on the same stream rewound, the pixels. All
// multi-byte fields are little-endian. A file is refused, with one log line naming it
// and why, when its size is not 1 to 32767 pixels a side (rows of at most 65535
// bytes) or its pixels cannot be had; the picture then has none.
//
//   "DIBitmap"    ".bmp"  8-bit palette BMP -> pfPalette
//     14  u32  header size: the palette starts at 14 + header size
//     18  u32  width, 22 u32 height (their low 16 bits); rows are stored bottom-up
//     46  u16  colours used: the palette count (0 or above 256 means 256)
//     palette  count x (blue, green, red, reserved)
//     rows     width indexes each, padded with 0 to 3 bytes to a multiple of 4
//   Bit count and compression are not read: any other depth gives a wrong picture,
//   not a failure. Palette entries 0 .. n - 1 are fully transparent, n being value 1
//   of the node (or the constructor's count), cut to the palette count.
//
//   "Targa"       ".tga"  uncompressed 32-bit TGA -> pfRGBA8888
//     12  i16  width, 14 i16 height
//     18       rows bottom-up, each pixel blue, green, red, alpha
//   The type and depth fields are not read either.
//
//   "PortableNG"  ".png"  through libpng: colour type 3 (palette, 1 to 8 bits, the
//   small depths widened to a byte a pixel) -> pfPalette with the PLTE entries and
//   the tRNS alphas (entries past the tRNS count are opaque); type 2 -> pfRGB888 and
//   type 6 -> pfRGBA8888, at 8 bits, any tRNS or suggested palette ignored. 16 bits
//   and the grey types have no format and are refused, as is every libpng error
//   (a file cut short among them) and a size beyond the limits even when only its
//   high bits are set.
//
// A short BMP or TGA leaves the rows it lacks 0.
#pragma once

#include "media/picture.h"

class CDIBitmap : public CPicture {
 public:
  CDIBitmap(const CDescriptionNode& node, CDirectory* folder, const char* fileName);
  // `transparentCount` leading palette entries are fully transparent.
  CDIBitmap(const char* name, CFileEntry* file, int transparentCount);

  bool readHeader(CInputStream& in) override;
  bool readPixels(CInputStream& in) override;
};

class CTarga : public CPicture {
 public:
  CTarga(const CDescriptionNode& node, CDirectory* folder, const char* fileName);
  CTarga(const char* name, CFileEntry* file) : CPicture(name, file) {}

  bool readHeader(CInputStream& in) override;
  bool readPixels(CInputStream& in) override;
};

struct PngJob;

class CPortableNG : public CPicture {
 public:
  CPortableNG(const CDescriptionNode& node, CDirectory* folder, const char* fileName);
  CPortableNG(const char* name, CFileEntry* file) : CPicture(name, file) {}

  bool readHeader(CInputStream& in) override;
  bool readPixels(CInputStream& in) override;

 private:
  bool read(CInputStream& in, bool withPixels);
  bool readWithin(PngJob& job, bool withPixels);
};
