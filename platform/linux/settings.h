#pragma once
// What the user can set: the command line and the two VOLGAUGE_ variables.
#include <string>
#include <vector>

#include "platform/desktop/settings.h"

namespace linux_machine {

// The shared settings (platform/desktop/settings.h) and VOLGAUGE_DRIVES of this desktop.
extern const std::string UsageText;
using desktop::AdapterHardware;
using desktop::CommandLine;
using desktop::ParseCommandLine;
using desktop::VersionText;

struct DriveSetting {
  char letter = 'C';
  std::string directory;
};
// VOLGAUGE_DRIVES: "C=/;D=/home;E=/mnt/usb", each letter once, absolute directories.
hosted::Result<std::vector<DriveSetting>> ParseDriveSetting(const std::string& text);

}  // namespace linux_machine
