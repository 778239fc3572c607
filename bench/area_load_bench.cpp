// An area change's reading of the World store: the Cells file of a 64 x 64 and of a
// 255 x 255 area, every position holding a cell, read by CArea::readCells from a block
// store over two native files and from the same store in memory. Times are medians
// of 5 repetitions; after the table each native load is printed against the load
// from memory (within 2 times wanted).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_medians.h"
#include "core/block_store.h"
#include "core/log.h"
#include "core/native_file_system.h"
#include "core/stream.h"
#include "world/area.h"
#include "world/area_cell.h"

namespace {

namespace fs = std::filesystem;

constexpr uint16_t kBlockSize = 256;

void quiet(const char*) {}

// One area of n x n cells, written into a store in memory and into one on native
// files, which is then opened again for reading as the World store is.
struct StoredArea {
  explicit StoredArea(int n) {
    folder = fs::temp_directory_path() / ("veldmaris_area_load_" + std::to_string(n) + "_" +
                                          std::to_string(reinterpret_cast<uintptr_t>(this)));
    fs::create_directories(folder);
    std::string name = "Field" + std::to_string(n);
    CAreaCreation creation;
    creation.name = name.c_str();
    creation.columns = uint8_t(n);
    creation.rows = uint8_t(n);
    area.reset(CArea::create(creation));
    if (!area) return;
    for (int column = 0; column < n; ++column)
      for (int row = 0; row < n; ++row) area->makeCell(uint8_t(column), uint8_t(row));
    path = "Areas/" + name + "/Cells";
    memory.reset(CBlockFileSystem::create(new CMemoryStream, new CMemoryStream, kBlockSize, 1));
    std::string index = (folder / "World.idx").string(), data = (folder / "World.img").string();
    std::unique_ptr<CBlockFileSystem> written(
        CBlockFileSystem::create(new CNativeFileStream(index.c_str(), CNativeFileStream::kReadWrite, true),
                                 new CNativeFileStream(data.c_str(), CNativeFileStream::kReadWrite, true),
                                 kBlockSize, 1));
    if (!memory || !written || !write(*memory) || !write(*written)) return;
    written.reset();
    native.reset(CBlockFileSystem::open(new CNativeFileStream(index.c_str(), CNativeFileStream::kRead, false),
                                        new CNativeFileStream(data.c_str(), CNativeFileStream::kRead, false)));
  }

  ~StoredArea() {
    native.reset();
    memory.reset();
    area.reset();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  bool write(CBlockFileSystem& store) {
    CFileEntry* file = store.root()->makeFile(path.c_str(), 0);
    COutputStream* out = file ? file->openWrite(true) : nullptr;
    if (!out) return false;
    area->writeCells(*out);
    delete out;
    return store.flush();
  }

  // Reads the Cells file back into the area; false when it did not read whole.
  bool load(CBlockFileSystem& store) {
    CFileEntry* file = store.root()->findFile(path.c_str(), false);
    CInputStream* in = file ? file->openRead() : nullptr;
    bool whole = in && area->readCells(*in);
    delete in;
    return whole;
  }

  fs::path folder;
  std::string path;
  std::unique_ptr<CArea> area;
  std::unique_ptr<CBlockFileSystem> memory, native;
};

StoredArea& storedArea(int n) {
  static StoredArea* small = new StoredArea(64);
  static StoredArea* large = new StoredArea(255);
  return n == 64 ? *small : *large;
}

void loadArea(benchmark::State& state, bool fromFiles) {
  StoredArea& stored = storedArea(int(state.range(0)));
  CBlockFileSystem* store = fromFiles ? stored.native.get() : stored.memory.get();
  if (!store) {
    state.SkipWithError("the store could not be made");
    return;
  }
  for (auto _ : state)
    if (!stored.load(*store)) {
      state.SkipWithError("the Cells file did not read back");
      return;
    }
}

void loadFromMemory(benchmark::State& state) { loadArea(state, false); }
void loadFromFiles(benchmark::State& state) { loadArea(state, true); }

BENCHMARK(loadFromMemory)->Arg(64)->Arg(255)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(loadFromFiles)->Arg(64)->Arg(255)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The medians per benchmark and size, as "loadFromFiles/64".
class LoadReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.aggregate_name == "median") medians[run.run_name.function_name + "/" + run.run_name.args] =
          run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  BenchMedians medians;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  setLogSink(&quiet);
  LoadReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* n : {"64", "255"}) {
    double memory = reporter.medians[std::string("loadFromMemory/") + n];
    double files = reporter.medians[std::string("loadFromFiles/") + n];
    if (memory > 0)
      std::printf("%s x %s area: from memory %.2f ms, from native files %.2f ms, %.2f times (within 2 wanted)\n", n, n,
                  memory, files, files / memory);
  }
  setLogSink(nullptr);
  benchmark::Shutdown();
  return 0;
}
