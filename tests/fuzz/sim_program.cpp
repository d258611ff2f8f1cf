// The whole program on the simulated PC, from a command line: the runner's
// options (the words of the input, separated by zero bytes) and, when they
// are accepted, the program run on the PC they describe.
#include "platform/sim/runner_options.h"
#include "platform/sim/sim_pc.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/layout_colours.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parsed = sim::ParseRunnerOptions(fuzz::Split(data, size, '\0'));
  if (!parsed) {
    fuzz::CheckOneLine(parsed.Error(), "a refusal is one line");
    return 0;
  }
  sim::RunnerOptions& options = *parsed;
  if (options.help) return 0;
  // Enough keys for every path of the key loop; each one more is another whole pass.
  if (options.config.keys.size() > 24) options.config.keys.resize(24);
  sim::SimOutput output;
  output.sound.drop = output.draws.drop = output.dos.drop = output.timeline.drop = true;
  output.screens.to = [](const sim::Screen& screen) { fuzz::CheckScreenColours(screen); };
  const sim::SimRecord record = sim::RunOnSim(options.config, output);
  if (record.last_graphics) fuzz::CheckScreenColours(*record.last_graphics);
  fuzz::Check(record.final_drive >= 'A' && record.final_drive <= 'Z', "the final drive is a letter");
  return 0;
}
