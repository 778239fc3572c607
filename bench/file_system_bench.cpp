// Mounting archives whose one directory holds many entries: the cost per entry must
// stay flat as the directory grows: items_per_second at 65,535 entries should stay
// within half of that at 1,000. Names arrive shuffled, as a packer that does not sort
// would write them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "core/archive_file_system.h"

namespace {

std::string archiveOfOneDirectory(int entries) {
  std::string bytes("ZorWAD\0Rev2\0\0\0\0\0", 16);
  auto u8 = [&bytes](uint32_t v) { bytes.push_back(char(v)); };
  auto u16 = [&u8](uint32_t v) { u8(v & 0xFF), u8(v >> 8); };
  auto u32 = [&u16](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  auto name = [&](const char* text) {
    uint32_t n = uint32_t(std::char_traits<char>::length(text)) + 1;
    u16(n);
    bytes.append(text, n);
  };
  u8(1);
  name("Data");
  char text[24];
  for (int i = 0; i < entries; ++i) {
    // A multiplier coprime with any count visits every number once, out of order.
    std::snprintf(text, sizeof text, "file%05d.dat", int((uint64_t(i) * 40503u) % uint32_t(entries)));
    u8(2);
    name(text);
    u32(1);
    u32(uint32_t(i));
    u8('x');
  }
  u8(0);
  return bytes;
}

void mountArchive(benchmark::State& state) {
  std::string bytes = archiveOfOneDirectory(int(state.range(0)));
  for (auto _ : state) {
    CArchiveFileSystem archive(new CMemoryStream(bytes.data(), uint32_t(bytes.size())));
    benchmark::DoNotOptimize(archive.root()->findFile("Data/file00000.dat", false));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(mountArchive)->Arg(1000)->Arg(65535)->Unit(benchmark::kMillisecond);

void mountOverlayOfTwoCopies(benchmark::State& state) {
  std::string bytes = archiveOfOneDirectory(int(state.range(0)));
  CArchiveFileSystem first(new CMemoryStream(bytes.data(), uint32_t(bytes.size())));
  CArchiveFileSystem second(new CMemoryStream(bytes.data(), uint32_t(bytes.size())));
  for (auto _ : state) {
    COverlayFileSystem overlay;
    overlay.lockUpdates();
    overlay.mount(&first);
    overlay.mount(&second);
    overlay.unlockUpdates();
    benchmark::DoNotOptimize(overlay.root()->findFile("Data/file00000.dat", false));
    overlay.unmountAll();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0) * 2);
}
BENCHMARK(mountOverlayOfTwoCopies)->Arg(1000)->Arg(65535)->Unit(benchmark::kMillisecond);

}  // namespace
