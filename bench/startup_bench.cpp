// The program's start, headless in a scratch copy of its folder, until the title
// form shows: the archives mounted, the descriptions read, the services made, the
// settings applied and written, the title form opened; then it quits from its idle
// hook. Each start
// runs the whole program. As the baseline the same run reads the program folder's
// files once, byte for byte, which a start must at least do for its archives. After
// the table it prints the settings files written per start (at most one wanted).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench_medians.h"
#include "core/host/headless_host.h"
#include "core/host/settings_store.h"
#include "core/platform/program.h"
#include "interface/main_form.h"

namespace {

namespace fs = std::filesystem;

fs::path gProgram;
uint32_t gWrites = 0, gStarts = 0;

void startToTitle(benchmark::State& state) {
  for (auto _ : state) {
    host::useHeadless();
    bool titled = false;
    uint32_t before = host::CSettingsStore::savesMade();
    host::headless()->setIdleHook([&](host::CHeadlessHost&) {
      if (!titled && gMainForm && gMainForm->isOpen()) {
        titled = true;
        gWrites += host::CSettingsStore::savesMade() - before;
        ++gStarts;
      }
      return !titled;  // the title is up: the program quits
    });
    int code = runProgram();
    host::headless()->setIdleHook(nullptr);
    if (code != 0 || !titled) {
      std::fprintf(stderr, "start ended with %d, title %d\n", code, titled ? 1 : 0);
      state.SkipWithError("the program did not reach its title form");
      return;
    }
  }
}
BENCHMARK(startToTitle)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void readFolder(benchmark::State& state) {
  std::vector<char> buffer(1 << 16);
  for (auto _ : state) {
    size_t total = 0;
    for (const auto& entry : fs::directory_iterator(gProgram)) {
      std::ifstream in(entry.path(), std::ios::binary);
      while (in.read(buffer.data(), std::streamsize(buffer.size())) || in.gcount() > 0) total += size_t(in.gcount());
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(readFolder)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const fs::path scratch = fs::temp_directory_path() / ("startup_bench_" + std::to_string(::getpid()));
  gProgram = scratch / "program";
  fs::create_directories(gProgram);
  for (const auto& entry : fs::directory_iterator(VELDMARIS_PROGRAM_FOLDER)) {
    const std::string extension = entry.path().extension().string();
    if (entry.is_regular_file() && (extension == ".dat" || extension == ".wad" || extension == ".idx" || extension == ".img"))
      fs::copy_file(entry.path(), gProgram / entry.path().filename());
  }
  setenv("VELDMARIS_HOME", gProgram.c_str(), 1);
  setenv("VELDMARIS_LOG", "stderr", 1);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double start = reporter.medians["startToTitle"], read = reporter.medians["readFolder"];
  if (read > 0)
    std::printf("start to the title: %.1f ms, %.1f times reading the folder's files (%.1f ms)\n", start, start / read,
                read);
  if (gStarts > 0)
    std::printf("settings files written per start: %.2f (at most 1 wanted)\n", double(gWrites) / gStarts);
  fs::remove_all(scratch);
  benchmark::Shutdown();
  return 0;
}
