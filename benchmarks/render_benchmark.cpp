// What one whole pass of the program costs to draw at each adapter (drawing
// and rasterising, without the machine's pacing), what the simulated PC's
// recording adds on top, and the speaker's synthesis.
#include <benchmark/benchmark.h>

#include "app/disk_statistics.h"
#include "app/main_screen.h"
#include "app/start_graphics.h"
#include "app/usage_meter.h"
#include "platform/desktop/square_wave.h"
#include "platform/graphics.h"
#include "platform/sim/sim_pc.h"
#include "ui/layout.h"

namespace {

// Passes of drive C: drawn again and again on one screen, as the program's
// loop draws them; the screen and the fixed frame are made once.
void Passes(benchmark::State& state, sim::Adapter adapter, const sim::SimOutput& output) {
  sim::SimConfig config;
  config.adapter = adapter;
  config.drives['C'].answers = {{42991616, 12156928}};
  sim::RunOnSim(
      config,
      [&] {
        StartGraphics();
        const int32_t meter_right = GetMaxX() - MeterRightMargin;
        DrawFixedLayout(meter_right);
        for (auto _ : state) {
          DrawPassHead('C', meter_right);
          AnimateUsageMeter(ShowDiskStatistics('C', 3, meter_right), meter_right);
        }
      },
      output);
}

sim::SimOutput Dropped() {
  sim::SimOutput output;
  output.screens.drop = output.sound.drop = output.draws.drop = output.dos.drop =
      output.timeline.drop = true;
  return output;
}

void WholePass(benchmark::State& state, sim::Adapter adapter) { Passes(state, adapter, Dropped()); }
BENCHMARK_CAPTURE(WholePass, cga, sim::Adapter::Cga)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholePass, ega, sim::Adapter::Ega)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholePass, egamono, sim::Adapter::EgaMono)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholePass, vga, sim::Adapter::Vga)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholePass, herc, sim::Adapter::Herc)->Unit(benchmark::kMillisecond);

// The same pass with every log line and the timeline formatted and handed on,
// as volgauge-sim does when it writes them all: the sim's bookkeeping.
void RecordedPass(benchmark::State& state, sim::Adapter adapter) {
  sim::SimOutput output = Dropped();
  size_t lines = 0;
  const auto count = [&lines](const std::string& line) { lines += !line.empty(); };
  output.sound.drop = output.draws.drop = output.dos.drop = output.timeline.drop = false;
  output.sound.to = output.draws.to = output.dos.to = output.timeline.to = count;
  Passes(state, adapter, output);
  benchmark::DoNotOptimize(lines);
}
BENCHMARK_CAPTURE(RecordedPass, vga, sim::Adapter::Vga)->Unit(benchmark::kMillisecond);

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
