// A 480 x 640 canvas filled with 53 lines of text in a 12-pixel font at opacity 255,
// against memcpy of the canvas's 614,400 bytes, comparing the medians of the five
// repetitions, interleaved (printed after the table): drawing the page in the one-bit
// font should stay within 48 times the memcpy, in the smooth font within 32.
// Measuring the same page with textExtent should stay within a fifth of drawing it
// in the one-bit font: measuring never touches the glyph store.
//
// Both fonts come from the same 32-bit TGA sheet, the codes 32 to 126 between 3 and
// 8 pixels wide, their pixels clear in half the places, full in three of ten and
// in between in the rest (the smooth font takes those as coverage, the one-bit font
// inks the alphas above 128).
#include <benchmark/benchmark.h>

#include "bench_medians.h"
#include "screen_baseline.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/description.h"
#include "core/file_system.h"
#include "core/memory_block.h"
#include "core/stream.h"
#include "media/canvas.h"
#include "media/font.h"
#include "media/graphics.h"

namespace {

const CSize kScreen(480, 640);

// The same scattered numbers in every run.
struct Scatter {
  uint32_t state = 12345;
  uint32_t next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  // 0 five times in ten, 255 three times, else 1 to 254.
  uint8_t alpha() {
    uint32_t roll = next() % 10;
    return roll < 5 ? 0 : roll < 8 ? 255 : uint8_t(1 + next() % 254);
  }
};

class CSheetFile : public CFileEntry {
 public:
  CSheetFile(CDirectory* directory, std::vector<uint8_t> bytes)
      : CFileEntry(directory, "page.tga", uint32_t(bytes.size())), mBytes(std::move(bytes)) {}
  CInputStream* openRead() override { return new CMemoryStream(mBytes.data(), uint32_t(mBytes.size())); }

 private:
  std::vector<uint8_t> mBytes;
};

// The sheet, 12 rows: a key column (magenta, clear), the codes 0 to 31 empty (a key
// column each), then each glyph from 32 to 126 followed by a key column. The top row
// of a glyph is never the key, whatever its alpha.
std::vector<uint8_t> sheetBytes() {
  constexpr int kHeight = 12;
  Scatter scatter;
  std::vector<std::vector<uint8_t>> rows(kHeight);  // blue, green, red, alpha
  auto key = [&rows] {
    for (auto& row : rows) row.insert(row.end(), {255, 0, 255, 0});
  };
  for (int i = 0; i < 33; ++i) key();
  for (int c = 32; c < 127; ++c) {
    int width = c == ' ' ? 3 : int(3 + scatter.next() % 6);
    for (int x = 0; x < width; ++x)
      for (auto& row : rows) row.insert(row.end(), {0, 0, 0, c == ' ' ? uint8_t(0) : scatter.alpha()});
    key();
  }
  int width = int(rows[0].size() / 4);
  std::vector<uint8_t> out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  out.insert(out.end(), {uint8_t(width), uint8_t(width >> 8), kHeight, 0, 32, 8});
  for (int y = kHeight - 1; y >= 0; --y) out.insert(out.end(), rows[size_t(y)].begin(), rows[size_t(y)].end());
  return out;
}

// The two fonts, and the page: words of 2 to 8 letters and signs, as many to a line
// as fit in 480 pixels, 53 lines of 12 pixels.
class CPage {
 public:
  CPage() {
    new CSheetFile(mFiles.root(), sheetBytes());
    const char* description =
        "Crown:CrownFont { Tracking(1); Bitmap:Targa(\"page.tga\"); }"
        "Smooth:SmoothFont { Tracking(1); Bitmap:Targa(\"page.tga\"); }";
    mText.assign(description, description + std::strlen(description) + 1);
    char* cursor = mText.data();
    mNodes.parseBlock(cursor);
    crown = std::make_unique<CCrownFont>(*mNodes.findChild("Crown"), mFiles.root());
    smooth = std::make_unique<CSmoothFont>(*mNodes.findChild("Smooth"), mFiles.root());

    Scatter scatter;
    for (int line = 0; line < 53; ++line) {
      std::string text;
      for (;;) {
        std::string word;
        for (int n = int(2 + scatter.next() % 7); n > 0; --n) word += char(33 + scatter.next() % 94);
        std::string longer = text.empty() ? word : text + " " + word;
        if (crown->textWidth(longer.c_str()) > kScreen.width) break;
        text = longer;
      }
      page += text + "\n";
    }
  }

  CHostMovableMemory memory;
  CGraphicsRegistry registry;
  std::unique_ptr<CFont> crown, smooth;
  std::string page;

 private:
  CFileSystem mFiles;
  std::vector<char> mText;
  CDescriptionNode mNodes;
};

CPage& thePage() {
  static CPage page;
  return page;
}

void drawPage(benchmark::State& state, CFont& font) {
  CPage& page = thePage();
  CBufferCanvas canvas(kScreen);
  canvas.makeCurrent();
  canvas.setTextColor(CColor(255, 255, 255));
  if (font.textExtent(page.page.c_str()).height < 600) {
    state.SkipWithError("the page does not fill the canvas");
    return;
  }
  for (auto _ : state) {
    font.drawText(0, 0, page.page.c_str(), taLeft);
    benchmark::DoNotOptimize(canvas.pixelAddress(0, 0));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kScreen.area() * 2);
}

void drawPageOneBit(benchmark::State& state) { drawPage(state, *thePage().crown); }
BENCHMARK(drawPageOneBit)->Repetitions(5)->ReportAggregatesOnly(true);

void drawPageSmooth(benchmark::State& state) { drawPage(state, *thePage().smooth); }
BENCHMARK(drawPageSmooth)->Repetitions(5)->ReportAggregatesOnly(true);

void measurePage(benchmark::State& state) {
  CPage& page = thePage();
  for (auto _ : state) {
    CSize extent = page.crown->textExtent(page.page.c_str());
    benchmark::DoNotOptimize(extent);
  }
}
BENCHMARK(measurePage)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  // The repetitions of all four interleaved in random order, so that a change of load
  // on a shared machine reaches the baseline and the pages alike and the ratios hold
  // still; the same flag given on the command line wins.
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args(argv, argv + argc);
  args.insert(args.begin() + 1, interleave);
  int count = int(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const BenchMedians& m = reporter.medians;
  // The table is in nanoseconds (the memcpy baseline's unit); the figures in microseconds.
  auto median = [&m](const char* name) {
    auto found = m.find(name);
    return found == m.end() ? 0.0 : found->second / 1000;
  };
  const double copy = median("memcpyBaseline"), oneBit = median("drawPageOneBit"), smooth = median("drawPageSmooth"),
               measure = median("measurePage");
  if (copy > 0) {
    std::printf("\nmemcpy of the canvas: %.1f us (medians)\n", copy);
    if (oneBit > 0) std::printf("one-bit page: %.1f us, %.1f times the memcpy (wanted 48)\n", oneBit, oneBit / copy);
    if (smooth > 0) std::printf("smooth page: %.1f us, %.1f times the memcpy (wanted 32)\n", smooth, smooth / copy);
  }
  if (oneBit > 0 && measure > 0)
    std::printf("measuring the page: %.1f us, %.3f of the one-bit page (wanted 0.2)\n", measure, measure / oneBit);
  return 0;
}
