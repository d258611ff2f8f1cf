// What one whole pass of the program costs to render at each adapter (drawing
// and rasterising, without the machine's pacing), and the speaker's synthesis.
#include <benchmark/benchmark.h>

#include "platform/desktop/square_wave.h"
#include "platform/sim/sim_pc.h"

namespace {

void WholePass(benchmark::State& state, sim::Adapter adapter) {
  sim::SimConfig config;
  config.adapter = adapter;
  config.drives['C'].answers = {{42991616, 12156928}};
  config.keys = {{27, 1, false}};
  for (auto _ : state) benchmark::DoNotOptimize(sim::RunOnSim(config).exit_code);
}
BENCHMARK_CAPTURE(WholePass, cga, sim::Adapter::Cga)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholePass, ega, sim::Adapter::Ega)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholePass, egamono, sim::Adapter::EgaMono)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholePass, vga, sim::Adapter::Vga)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholePass, herc, sim::Adapter::Herc)->Unit(benchmark::kMillisecond);

void SpeakerBuffer(benchmark::State& state) {
  desktop::SquareWave wave(44100);
  int16_t buffer[441];
  int64_t at = 0;
  for (auto _ : state) {
    wave.Schedule(at, 1754);
    wave.Schedule(at, 0);
    wave.Render(buffer, 441);
    at += 441;
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(SpeakerBuffer);

}  // namespace
