// What the picture targets share: arbitrary bytes as the file of a picture of one
// reader, its size read, then loaded and drawn whole, at a ratio that shrinks it and
// one that enlarges it, tiled, framed and asked for colours, onto a small canvas.
// A picture must keep its block within the limit and never read or write outside
// its block or the canvas.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "core/file_system.h"
#include "core/log.h"
#include "core/memory_block.h"
#include "core/stream.h"
#include "media/canvas.h"
#include "media/graphics.h"
#include "media/picture_readers.h"

namespace fuzzing {

inline void quiet(const char*) {}

constexpr int32_t kMaxFuzzedPixels = 1 << 12;

// A file whose bytes are the fuzzer's input.
class CInputFile : public CFileEntry {
 public:
  CInputFile(CDirectory* directory, const uint8_t* data, size_t size)
      : CFileEntry(directory, "input", uint32_t(size)), mData(data), mSize(uint32_t(size)) {}
  CInputStream* openRead() override { return new CMemoryStream(mData, mSize); }

 private:
  const uint8_t* mData;
  uint32_t mSize;
};

inline void exercise(CPicture& picture, CBufferCanvas& canvas) {
  picture.readSize();
  picture.draw(CPoint(-1, -1));
  if (picture.getSizeInBytes() > kMaxPixelBytes) std::abort();
  const CSize size = picture.getSize();
  picture.drawRect(CRect(CPoint(1, 1), size), CPoint(3, 2));
  picture.tileScrolled(CRect(CPoint(0, 0), CSize(40, 30)), CPoint(-7, 5));
  picture.drawFramed(CRect(CPoint(2, 2), CSize(37, 29)), CMargins(CSize(3, 2), CSize(1, 4)));
  picture.colorAt(int16_t(size.width - 1), int16_t(size.height - 1));
  picture.alphaAt(0, 0);
  picture.averageColor();
  canvas.setOpacity(100);
  picture.draw(CPoint(0, 0));
  canvas.setOpacity(255);
}

template <class T, class... Extra>
int fuzzPicture(const uint8_t* data, size_t size, Extra... extra) {
  setLogSink(quiet);
  CHostMovableMemory memory;
  CGraphicsRegistry registry;
  CFileSystem files;
  CBufferCanvas canvas(CSize(40, 30));
  canvas.makeCurrent();
  auto* file = new CInputFile(files.root(), data, size);
  // A BMP or TGA header asks for any size, whatever the file holds; large ones only
  // take time, spent on rows of zeros.
  {
    T probe("probe", file, extra...);
    probe.readSize();
    if (int32_t(probe.getWidth()) * probe.getHeight() > kMaxFuzzedPixels) return 0;
  }
  for (CRatio ratio : {CRatio(100, 100), CRatio(1, 3), CRatio(3, 2)}) {
    registry.setGraphicsRatio(ratio);
    T picture("fuzz", file, extra...);
    exercise(picture, canvas);
  }
  return 0;
}

}  // namespace fuzzing
