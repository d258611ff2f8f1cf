#pragma once
// What the user can set on either desktop: the command line and VOLGAUGE_ADAPTER.
#include <string>
#include <vector>

#include "platform/hosted/result.h"
#include "platform/machine.h"

namespace desktop {

inline constexpr const char* AdapterSetting = "VOLGAUGE_ADAPTER";
inline constexpr const char* DebugSetting = "VOLGAUGE_DEBUG";
// Every option's and setting's name as the user writes it ("--help", "-h",
// "VOLGAUGE_DEBUG"), from the table the usage and the parser read.
std::vector<std::string> OptionNames();

// The --help text of `program`. `drives_option`: what --drives prints, after
// the option's name, its lines indented as the others; `drives_setting`: the
// settings of drive letters, if the machine has any (lines ending in newlines).
std::string UsageText(const std::string& program, const std::string& drives_option,
                      const std::string& drives_setting);
extern const char* const VersionText;

struct CommandLine {
  bool help = false;
  bool version = false;
  bool drives = false;  // print the drive letters and what each is
  std::vector<std::string> program_arguments;  // what the program sees as its parameters
};
// Anything that starts with '-' is an option (no drive letter is '-').
hosted::Result<CommandLine> ParseCommandLine(const std::vector<std::string>& args);

// VOLGAUGE_ADAPTER: the names of volgauge-sim --adapter; unset or empty means vga.
hosted::Result<DisplayHardware> AdapterHardware(const std::string& name);

}  // namespace desktop
