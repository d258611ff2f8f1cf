#pragma once
// What the user can set: the command line and the two VOLGAUGE_ variables.
#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace host {

extern const char* const UsageText;
extern const char* const VersionText;

struct CommandLine {
  bool help = false;
  bool version = false;
  bool drives = false;  // print the drive letters and what each is
  std::vector<std::string> program_arguments;  // what the program sees as its parameters
};
// Anything that starts with '-' is an option (no drive letter is '-').
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);

// VOLGAUGE_ADAPTER: the names of volgauge-sim --adapter; unset or empty means vga.
std::optional<DisplayHardware> AdapterHardware(const std::string& name, std::string& error);

struct DriveSetting {
  char letter = 'C';
  std::string directory;
};
// VOLGAUGE_DRIVES: "C=/;D=/home;E=/mnt/usb", each letter once, absolute directories.
std::optional<std::vector<DriveSetting>> ParseDriveSetting(const std::string& text,
                                                           std::string& error);

}  // namespace host
