// What a look at a drive costs: parsing a DOS path (linear in its length) and
// one round trip to the helper process that makes the filesystem calls.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/dos_path.h"
#include "platform/linux/file_helper.h"

namespace {

void BM_ParseDosPath(benchmark::State& state) {
  std::string path = "C:";
  while (path.size() + 2 <= static_cast<size_t>(state.range(0))) path += "\\A";
  DosPath parsed;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseDosPath(path.data(), path.size(), parsed));
    benchmark::ClobberMemory();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseDosPath)->RangeMultiplier(2)->Range(16, 255)->Complexity(benchmark::oN);

void BM_HelperRoundTrip(benchmark::State& state) {
  linux_machine::HelperFileCalls helper;
  const linux_machine::FileQuestion question{linux_machine::FileOp::Stat, "/", ""};
  for (auto _ : state) benchmark::DoNotOptimize(helper.Ask(question));
}
BENCHMARK(BM_HelperRoundTrip);

}  // namespace
