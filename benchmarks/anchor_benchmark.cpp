// Anchors: the least a program must do to give the same result as each figure
// of the other benchmarks, so that benchmarks/micro.sh can state each figure
// as a ratio measured in the same run.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/start_graphics.h"
#include "platform/graphics.h"
#include "platform/sim/sim_pc.h"

namespace {

// A pass leaves a whole screen drawn: the least that takes is writing every
// pixel of a screen of the same size once, in a plain byte-per-pixel buffer.
void AnchorScreenFill(benchmark::State& state, sim::Adapter adapter) {
  sim::SimConfig config;
  config.adapter = adapter;
  int32_t width = 0, height = 0;
  sim::RunOnSim(config, [&] {
    StartGraphics();
    width = GetMaxX() + 1;
    height = GetMaxY() + 1;
  });
  std::vector<uint8_t> screen(static_cast<size_t>(width) * static_cast<size_t>(height));
  uint8_t colour = 0;
  for (auto _ : state) {
    std::memset(screen.data(), ++colour & 15, screen.size());
    benchmark::ClobberMemory();
  }
}
BENCHMARK_CAPTURE(AnchorScreenFill, cga, sim::Adapter::Cga)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AnchorScreenFill, ega, sim::Adapter::Ega)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AnchorScreenFill, egamono, sim::Adapter::EgaMono)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AnchorScreenFill, vga, sim::Adapter::Vga)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AnchorScreenFill, herc, sim::Adapter::Herc)->Unit(benchmark::kMillisecond);

// 10 ms of a square wave at the click's frequency, computed sample by sample.
void AnchorSquareWave(benchmark::State& state) {
  int16_t buffer[441];
  const int64_t half = 44100 / (2 * 680);
  int64_t at = 0;
  for (auto _ : state) {
    for (int16_t& sample : buffer) sample = ((at++ / half) & 1) ? 8000 : -8000;
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(AnchorSquareWave);

// A forked child that stats what it is sent and answers over a socketpair: a
// helper process with nothing else to do.
void AnchorRoundTrip(benchmark::State& state) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
    state.SkipWithError("socketpair");
    return;
  }
  const pid_t child = fork();
  if (child == 0) {
    close(pair[0]);
    char path[256];
    for (;;) {
      const ssize_t got = read(pair[1], path, sizeof path - 1);
      if (got <= 0) _exit(0);
      path[got] = 0;
      struct stat info {};
      const int found = stat(path, &info) == 0;
      if (write(pair[1], &found, sizeof found) != sizeof found) _exit(0);
    }
  }
  close(pair[1]);
  for (auto _ : state) {
    int found = 0;
    if (write(pair[0], "/", 1) != 1 || read(pair[0], &found, sizeof found) != sizeof found) {
      state.SkipWithError("round trip");
      break;
    }
    benchmark::DoNotOptimize(found);
  }
  close(pair[0]);
  waitpid(child, nullptr, 0);
}
BENCHMARK(AnchorRoundTrip);

// The same path split at its backslashes into upper-cased parts, checking
// nothing: one pass over its characters.
void AnchorPathSplit(benchmark::State& state) {
  std::string path = "C:";
  while (path.size() + 2 <= static_cast<size_t>(state.range(0))) path += "\\A";
  char parts[256];
  for (auto _ : state) {
    size_t count = 0;
    for (const char c : path) parts[count++] = c == '\\' ? '\0' : (c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
    benchmark::DoNotOptimize(parts);
    benchmark::DoNotOptimize(count);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(AnchorPathSplit)->Arg(255);

}  // namespace
