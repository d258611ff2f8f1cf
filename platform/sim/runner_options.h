#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/hosted/result.h"
#include "platform/sim/sim_pc.h"

namespace sim {

struct RunnerOptions {
  SimConfig config;
  std::string screens_prefix;
  std::string sound_file;
  std::string draw_log;
  std::string dos_log;
  std::string timeline;
  bool help = false;
};

// The help text, made from the list of options and the adapter table.
std::string RunnerUsage();

// Parses the runner's command line (without the program name); a one-line
// message for anything the usage text does not describe.
hosted::Result<RunnerOptions> ParseRunnerOptions(const std::vector<std::string>& args);

// One --keys token ("d", "Esc", "F1", "0x41", "scan:72", "Break", "click:60,420", ...).
std::optional<SimKey> KeyFromToken(const std::string& token);
// A blank-separated run of tokens.
hosted::Result<std::vector<SimKey>> KeysFromText(const std::string& text);

// DOS's limits on the paths a PC can hold: "L:\" and names of at most 8
// characters with an optional extension of at most 3.
constexpr size_t MaxDirectoryPath = 66;  // "C:\" and the 63 characters DOS keeps as current directory
// --dir and --file may also name a desktop machine's files, long names and
// all, up to what the program's short strings hold.
constexpr size_t MaxLongPath = 255;
// An environment entry as the machine hands it to the program: a short string.
constexpr size_t MaxEnvironmentEntry = 255;
// The environment block, every entry with its terminating zero and one zero more.
constexpr size_t MaxEnvironment = 32768;

}  // namespace sim
