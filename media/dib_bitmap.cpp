/*
 * Reads an 8-bit palette bitmap into one pixel block: the RGB565 palette, the alpha bytes of the
 * transparent entries, then the rows from the top down. The constructors fix the transparent count
 * and readHeader the size and palette count, and readPixels relies on them all. Its failures
 * return before the block is locked.
 */
#include <algorithm>
#include <cstring>

#include "core/description.h"
#include "core/memory_block.h"
#include "core/stream.h"
#include "media/picture_readers.h"

CDIBitmap::CDIBitmap(const CDescriptionNode& node, CDirectory* folder, const char* fileName)
    : CPicture(node, folder, fileName, ".bmp") {
  mAlphaCount = uint16_t(std::clamp(node.intValue(1, 0), 0, 256));
}

CDIBitmap::CDIBitmap(const char* name, CFileEntry* file, int transparentCount) : CPicture(name, file) {
  mAlphaCount = uint16_t(std::clamp(transparentCount, 0, 256));
}

bool CDIBitmap::readHeader(CInputStream& in) {
  mFormat = pfPalette;
  in.seek(18, CStreamBase::kFromStart);
  uint32_t width = in.readU32(), height = in.readU32();
  mSize.set(int16_t(width & 0xFFFF), int16_t(height & 0xFFFF));
  in.seek(46, CStreamBase::kFromStart);
  mPaletteCount = in.readU16();
  return true;
}

bool CDIBitmap::readPixels(CInputStream& in) {
  in.seek(14, CStreamBase::kFromStart);
  // Summed in 64 bits so a huge header size cannot wrap; a size of 40 puts the palette at 54.
  uint64_t paletteAt = 14 + uint64_t(in.readU32());
  if (!checkReadableSize(mSize.width, mSize.height, pfPalette)) return false;
  uint8_t* data = allocatePixels();
  if (!data) return refuse("no memory for %d x %d pixels", mSize.width, mSize.height);
  mPixels->lock();
  // A palette said to start past the end reads as black.
  in.seek(int32_t(std::min<uint64_t>(paletteAt, in.getSize())), CStreamBase::kFromStart);
  uint8_t entries[4 * 256] = {};
  in.read(entries, 4u * mPaletteCount);
  for (int i = 0; i < mPaletteCount; ++i) {
    const uint8_t* e = entries + 4 * i;
    // File entries hold blue, green, red and an unused byte.
    uint16_t value = uint16_t((e[2] >> 3) << 11 | (e[1] >> 2) << 5 | e[0] >> 3);
    data[2 * i] = uint8_t(value);
    data[2 * i + 1] = uint8_t(value >> 8);
  }
  uint8_t* alphas = data + 2 * mPaletteCount;
  std::memset(alphas, 0, mAlphaCount);  // the leading entries are transparent
  uint8_t* rows = alphas + mAlphaCount;
  // File rows are padded to a multiple of 4 bytes: width 5 gives 3, and the outer % turns 4 into
  // 0.
  int pad = (4 - mSize.width % 4) % 4;
  uint8_t skipped[3];
  for (int stored = 0; stored < mSize.height; ++stored) {
    // The file holds the bottom row first.
    in.read(rows + (mSize.height - 1 - stored) * mStride, uint32_t(mSize.width));
    in.read(skipped, uint32_t(pad));
  }
  mPixels->unlock();
  return true;
}
