// The title form's hall of fame shown from a file of 500 and of 5,000 entries (the
// rows of the earlier showing deleted, the file read, sorted by score and a row made
// and laid out for each), in the program itself, run headless at its title form. After the table it
// prints how many times as long 5,000 entries take as 500: at most 15 wanted (ten
// times the rows; a layout per row would make it about a hundred).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "bench_medians.h"
#include "core/host/headless_host.h"
#include "core/native_file_system.h"
#include "core/platform/program.h"
#include "interface/main_form.h"

namespace {

// A hall of fame of `count` entries with scores in no order.
bool writeFame(const std::string& path, int count) {
  std::ofstream out(path, std::ios::binary);
  auto u16 = [&out](uint16_t v) { out.put(char(v & 0xFF)).put(char(v >> 8)); };
  auto text = [&](const std::string& s) {
    u16(uint16_t(s.size() + 1));
    out.write(s.c_str(), std::streamsize(s.size() + 1));
  };
  u16(uint16_t(count));
  for (int i = 0; i < count; ++i) {
    text("Master " + std::to_string(i));
    text("General");
    text("General");
    const int32_t score = (i * 7919) % 100003;
    for (int b = 0; b < 4; ++b) out.put(char((score >> (8 * b)) & 0xFF));
    u16(uint16_t(i % 500));
  }
  return bool(out);
}

// The hall of fame of `count` entries in a folder of its own, for the title form to
// read instead of the program folder's.
struct Fame {
  explicit Fame(const std::filesystem::path& where, int count) : folder(where) {
    std::filesystem::create_directories(folder);
    written = writeFame((folder / "Veldmaris.hsc").string(), count);
    files = std::make_unique<CNativeFileSystem>(folder.c_str());
  }
  std::filesystem::path folder;
  bool written = false;
  std::unique_ptr<CNativeFileSystem> files;
};

Fame* gFames[2] = {};

void showFame(benchmark::State& state, int which, int count) {
  if (!gMainForm || !gFames[which]->written) {
    state.SkipWithError("no title form or hall of fame");
    return;
  }
  gMainForm->setDataFolder(gFames[which]->files->root());
  for (auto _ : state) {
    gMainForm->showFame(count - 1);
    benchmark::ClobberMemory();
  }
  gMainForm->setDataFolder(nullptr);
}
void fame500(benchmark::State& state) { showFame(state, 0, 500); }
void fame5000(benchmark::State& state) { showFame(state, 1, 5000); }
BENCHMARK(fame500)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(fame5000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

// The program runs headless in a scratch copy of its folder; at the title form's
// first idle moment the benchmarks run, then the program quits.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  namespace fs = std::filesystem;
  const fs::path scratch = fs::temp_directory_path() / ("fame_bench_" + std::to_string(::getpid()));
  fs::create_directories(scratch / "program");
  for (const auto& entry : fs::directory_iterator(VELDMARIS_PROGRAM_FOLDER)) {
    const std::string extension = entry.path().extension().string();
    if (entry.is_regular_file() && (extension == ".dat" || extension == ".wad" || extension == ".idx" || extension == ".img"))
      fs::copy_file(entry.path(), scratch / "program" / entry.path().filename());
  }
  Fame small(scratch / "500", 500), large(scratch / "5000", 5000);
  gFames[0] = &small;
  gFames[1] = &large;
  setenv("VELDMARIS_HOME", (scratch / "program").c_str(), 1);
  setenv("VELDMARIS_LOG", "stderr", 1);
  host::useHeadless();
  MedianReporter reporter;
  host::headless()->setIdleHook([&reporter](host::CHeadlessHost&) {
    if (gMainForm && gMainForm->isOpen()) benchmark::RunSpecifiedBenchmarks(&reporter);
    return !(gMainForm && gMainForm->isOpen());
  });
  runProgram();
  host::headless()->setIdleHook(nullptr);
  const double fewer = reporter.medians["fame500"], more = reporter.medians["fame5000"];
  if (fewer > 0)
    std::printf("hall of fame: 500 entries %.2f ms, 5000 entries %.2f ms: %.1f times as long (at most 15 wanted)\n",
                fewer, more, more / fewer);
  small.files.reset();
  large.files.reset();
  fs::remove_all(scratch);
  benchmark::Shutdown();
  return 0;
}
