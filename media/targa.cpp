/*
 * Reads the size and then the pixels of a Targa picture from fixed offsets, turning bottom-up rows
 * of blue, green, red, alpha into top-down RGBA in place.
 */
#include "core/memory_block.h"
#include "core/stream.h"
#include "media/picture_readers.h"

CTarga::CTarga(const CDescriptionNode& node, CDirectory* folder, const char* fileName)
    : CPicture(node, folder, fileName, ".tga") {}

bool CTarga::readHeader(CInputStream& in) {
  mFormat = pfRGBA8888;
  // Width comes first, then height; the two declarators below are evaluated in that order.
  in.seek(12, CStreamBase::kFromStart);
  int16_t width = in.readI16(), height = in.readI16();
  mSize.set(width, height);
  return true;
}

bool CTarga::readPixels(CInputStream& in) {
  in.seek(18, CStreamBase::kFromStart);
  if (!checkReadableSize(mSize.width, mSize.height, pfRGBA8888)) return false;
  uint8_t* data = allocatePixels();
  if (!data) return refuse("no memory for %d x %d pixels", mSize.width, mSize.height);
  mPixels->lock();
  for (int stored = 0; stored < mSize.height; ++stored) {
    // The first stored row is the bottom one: with height 4 it lands in row 3.
    uint8_t* row = data + (mSize.height - 1 - stored) * mStride;
    in.read(row, mStride);
    // Blue, green, red, alpha on the disk.
    for (uint8_t* pixel = row; pixel < row + mStride; pixel += 4) {
      uint8_t blue = pixel[0];
      pixel[0] = pixel[2];
      pixel[2] = blue;
    }
  }
  mPixels->unlock();
  return true;
}
