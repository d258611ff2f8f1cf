// volgauge-sim: the unchanged program on a simulated PC described by the
// command line; writes its screens, sounds and logs.
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/sim/png_file.h"
#include "platform/sim/runner_options.h"
#include "platform/sim/sim_pc.h"

namespace {

constexpr int BadArgument = 2;

bool WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  if (path.empty()) return true;
  std::ofstream out(path);
  for (const auto& line : lines) out << line << '\n';
  out.close();
  if (!out) std::cerr << "volgauge-sim: cannot write " << path << '\n';
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  sim::RunnerOptions options;
  std::string error;
  if (!sim::ParseRunnerOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    std::cerr << "volgauge-sim: " << error << "\n(volgauge-sim --help tells the options)\n";
    return BadArgument;
  }
  if (options.help) {
    std::cout << sim::RunnerUsage;
    return 0;
  }
  const sim::SimRecord record = sim::RunOnSim(options.config);
  std::cout << record.console << std::flush;

  bool written = WriteLines(options.sound_file, record.sound) &&
                 WriteLines(options.draw_log, record.draws) &&
                 WriteLines(options.dos_log, record.dos);
  if (!options.screens_prefix.empty()) {
    for (size_t i = 0; i < record.screens.size(); ++i) {
      const std::string path = options.screens_prefix + "-" + std::to_string(i + 1) + ".png";
      if (!sim::WriteScreenPng(path, record.screens[i], error)) {
        std::cerr << "volgauge-sim: " << error << '\n';
        written = false;
        break;
      }
    }
    if (written) std::cerr << "screens: " << record.screens.size() << " written as "
                           << options.screens_prefix << "-N.png\n";
  }
  if (record.keys_ran_out)
    std::cerr << "volgauge-sim: the keys ran out at key read " << record.screens.size()
              << " (give more with --keys)\n";
  std::cerr << "exit=" << record.exit_code << " drive=" << record.final_drive
            << " dir=" << record.final_dir << '\n';
  if (!written && record.exit_code == 0) return BadArgument;
  return record.exit_code;
}
