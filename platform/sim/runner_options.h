#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/sim/sim_pc.h"

namespace sim {

struct RunnerOptions {
  SimConfig config;
  std::string screens_prefix;
  std::string sound_file;
  std::string draw_log;
  std::string dos_log;
  bool help = false;
};

extern const char* const RunnerUsage;

// Parses the runner's command line (without the program name). false, with a
// message in `error`, for any argument it does not understand.
bool ParseRunnerOptions(const std::vector<std::string>& args, RunnerOptions& options,
                        std::string& error);

// One --keys token ("d", "Esc", "F1", "0x41", "scan:72", "Break", ...).
std::optional<KeyPress> KeyFromToken(const std::string& token);
// A blank-separated run of tokens.
bool KeysFromText(const std::string& text, std::vector<KeyPress>& keys, std::string& error);

}  // namespace sim
